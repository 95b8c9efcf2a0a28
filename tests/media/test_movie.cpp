/*
 * Runs a movie player inside a stepped scene and checks when its events arrive, what it draws,
 * which sound calls it makes and how it treats touches. The fixture's listener stores events with
 * their frame numbers, and an observer collects the platform's movie events. A test names a file,
 * starts it with playInFrame(), steps frames and then reads those records. Time is counted in game
 * frames at 60 to the second, so expected durations translate directly into frame counts. Tests
 * that play more than once clear the recorded events first where they wait for or count
 * completions.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <filesystem>

#include "engine/media/canvas.h"
#include "engine/media/movie_decoder.h"
#include "engine/scene/audio.h"
#include "engine/platform/bridge.h"
#include "engine/scene/action.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "test_widgets_support.h"

using namespace eng;

namespace {

// An event with the frame it arrived in, so that a test can check its timing as well as its order.
struct Seen {
    MovieEvent event;
    unsigned frame;
};

class MovieTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        player_ = MoviePlayer::create();
        player_->setContentSize(Size(375, 667));
        player_->setPosition(Vec2(187.5f, 333.5f));
        player_->setEventListener([this](MoviePlayer*, MovieEvent e) { seen_.push_back({e, Engine::get().frameCount()}); });
        root_->addChild(player_);
        // Other kinds of platform event are filtered out, so the list can be compared whole.
        setPlatformEventObserver([this](const std::string& kind, const std::string& detail) {
            if (kind == "movie") platform_.push_back(detail);
        });
    }
    void TearDown() override {
        // The observer captures this fixture and is removed before the base class takes the scene
        // down.
        setPlatformEventObserver(nullptr);
        UiTest::TearDown();
    }

    // Plays inside a frame, as game code does; returns that frame's number.
    unsigned playInFrame(std::function<void()> also = nullptr) {
        unsigned frame = 0;
        bool done = false;
        // The scheduled lambda refers to locals of this function, so it must be unscheduled before
        // the return. The done flag keeps a second call within the frame from starting the movie
        // again.
        root_->schedule(
            [&, also](float) {
                if (done) return;
                done = true;
                frame = Engine::get().frameCount();
                player_->play();
                if (also) also();
            },
            "start");
        frames(1);
        root_->unschedule("start");
        return frame;
    }

    // Frames until the completed event arrives (at most `limit`).
    int framesUntilCompleted(int limit) {
        // The result counts from 1. The whole list is searched each time, so a Completed left from
        // an earlier run would end the wait after one frame; clear seen_ first.
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            for (auto& s : seen_)
                if (s.event == MovieEvent::Completed) return i;
        }
        return -1;
    }

    int count(MovieEvent e) const {
        int n = 0;
        // The comparison yields 0 or 1, which is added to the sum.
        for (auto& s : seen_) n += s.event == e;
        return n;
    }

    // A movie of the stand-in pack, copied in under movies/.
    std::string packMovie(const std::string& rel) {
        // The source folder is dropped: "Result/clear.mp4" becomes "movies/clear.mp4". The
        // returned name is relative to the resource folder, as the player expects it.
        std::string name = "movies/" + std::filesystem::path(rel).filename().string();
        std::filesystem::create_directories(dir_ + "/movies");
        std::filesystem::copy_file(std::string(OSTERLAKE_PACK_DIR) + "/" + rel, path(name),
                                   std::filesystem::copy_options::overwrite_existing);
        return name;
    }

    // What the player shows now, as one number.
    uint64_t shownHash() {
        Canvas canvas(375, 667);
        canvas.clear(Color4{255, 255, 255, 255});
        // The white ground makes an idle player, which draws nothing, differ from one showing
        // black.
        player_->draw(canvas, DrawState());
        uint64_t h = 1469598103934665603ull;
        // Multiplying after each pixel makes the hash depend on pixel order as well as values; the
        // unsigned product simply wraps.
        for (uint32_t px : canvas.image().pixels) h = (h ^ px) * 1099511628211ull;
        return h;
    }

    MoviePlayer* player_ = nullptr;
    std::vector<Seen> seen_;
    std::vector<std::string> platform_;
};

TEST_F(MovieTest, MissingFileCompletesOnceAfterTheDefaultDuration) {
    player_->setFileName("gone.mp4");
    unsigned playFrame = playInFrame();
    EXPECT_TRUE(player_->isPlaying());
    EXPECT_EQ(MoviePlayer::current(), player_);
    EXPECT_TRUE(logContains("movie gone.mp4 cannot be played: file not found"));
    EXPECT_FLOAT_EQ(player_->duration(), 2.0f);
    int waited = framesUntilCompleted(200);
    // The default of 2 s is 120 frames at 60 per second; the range leaves a little room for which
    // frame starts and which ends the count.
    EXPECT_GE(waited, 119);
    EXPECT_LE(waited, 122);
    frames(200);
    EXPECT_EQ(count(MovieEvent::Completed), 1);
    EXPECT_EQ(count(MovieEvent::Playing), 1);
    // Even the Playing event must come after the frame that called play(), so a listener is not
    // entered from inside that call.
    for (auto& s : seen_) EXPECT_GT(s.frame, playFrame);
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(MoviePlayer::current(), nullptr);
    EXPECT_EQ(platform_, (std::vector<std::string>{"play gone.mp4", "completed gone.mp4"}));
}

// Files that exist but hold no playable movie: each is named in the log once and still
// completes, after the default, so whatever waits for the movie goes on.
TEST_F(MovieTest, UnplayableFilesAreLoggedOnceAndCompleteAfterTheDefault) {
    std::string good = packMovie("Result/clear.mp4");
    std::string bytes = Files::readText(path(good));
    const std::pair<const char*, std::string> cases[] = {
        {"movies/empty.mp4", std::string()},
        {"movies/truncated.mp4", bytes.substr(0, bytes.size() / 3)},
        {"movies/text.mp4", "not really a movie"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        write(name, content);
        // The second run plays the same name again: the log must stay silent, while the timing
        // must not change.
        for (int run = 0; run < 2; ++run) {
            seen_.clear();
            clearLog();
            player_->setFileName(name);
            playInFrame();
            EXPECT_FLOAT_EQ(player_->duration(), 2.0f);
            EXPECT_EQ(logContains(std::string("movie ") + name + " cannot be played"), run == 0);
            int waited = framesUntilCompleted(200);
            EXPECT_GE(waited, 119);
            EXPECT_LE(waited, 122);
        }
    }
}

TEST_F(MovieTest, CompletesAtTheContainersDurationWithItsSound) {
    std::string name = packMovie("Result/failed_2.mp4");
    std::string why;
    // Opened separately from the player to obtain the container's duration and sound as a
    // reference.
    auto decoder = MovieDecoder::open(path(name), Size(), true, 44100, 2, why);
    ASSERT_TRUE(decoder) << why;
    ASSERT_TRUE(decoder->sound());
    EXPECT_NEAR(decoder->sound()->seconds(), decoder->duration(), 0.05);
    Audio::clearCalls();
    player_->setFileName(name);
    unsigned playFrame = playInFrame();
    // The reference is narrowed to float first; compared as a double it could differ from the
    // player's value by rounding alone.
    EXPECT_DOUBLE_EQ(player_->duration(), (float)decoder->duration());
    int expected = (int)std::lround(decoder->duration() * 60);
    int waited = framesUntilCompleted(expected + 10);
    EXPECT_GE(waited, expected - 1);
    EXPECT_LE(waited, expected + 2);
    EXPECT_EQ(count(MovieEvent::Completed), 1);
    std::vector<std::string> ops;
    // Keeps just the movie sound calls, since other audio calls may be logged as well.
    for (const AudioCall& c : Audio::calls())
        if (c.op.find("MovieSound") != std::string::npos) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"playMovieSound", "stopMovieSound"}));
    ASSERT_FALSE(Audio::calls().empty());
    // The sound has to start in the very frame of play(), unlike the events, which come later.
    EXPECT_EQ(Audio::calls().front().frame, playFrame);
    EXPECT_EQ(Audio::calls().front().file, name);
}

// The picture follows the game clock: the same frames at the same times in every run, and
// they move.
TEST_F(MovieTest, PicturesFollowTheGameClock) {
    std::string name = packMovie("images/OP_音修正版.mp4");
    player_->setFileName(name);
    std::vector<uint64_t> first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::vector<uint64_t> hashes;
        playInFrame();
        // Taken before any further frame, so this is the picture at 0 s.
        hashes.push_back(shownHash());
        for (int step : {30, 45}) {
            frames(step);
            hashes.push_back(shownHash());
        }
        // The steps of 30 and 45 frames add up to 75, or 1.25 s. The same value in the second run
        // shows that play() after stop() begins again at zero.
        EXPECT_DOUBLE_EQ(player_->playedSeconds(), 75 / 60.0);
        EXPECT_NE(hashes[0], hashes[1]);
        EXPECT_NE(hashes[1], hashes[2]);
        if (run == 0) first = hashes;
        else EXPECT_EQ(hashes, first);
        player_->stop();
        frames(1);
    }
    // Golden: the decoded pictures of the pack's opening movie at 0, 0.5 and 1.25 s.
    EXPECT_EQ(first, (std::vector<uint64_t>{4621068645157758786ull, 4894793373357891792ull, 6588214901178994244ull}));
}

TEST_F(MovieTest, PausedAndCoveredTimeHoldsThePictureAndTheSound) {
    std::string name = packMovie("Result/clear.mp4");
    player_->setFileName(name);
    playInFrame();
    frames(20);
    // Cleared after the start, so that only the calls made by pausing and resuming remain for the
    // comparison below.
    Audio::clearCalls();
    player_->pause();
    uint64_t held = shownHash();
    frames(50);
    EXPECT_EQ(shownHash(), held);
    // The 50 frames spent paused add nothing: the clock still stands at the 20 frames played
    // before.
    EXPECT_DOUBLE_EQ(player_->playedSeconds(), 20 / 60.0);
    player_->resume();
    frames(20);
    EXPECT_NE(shownHash(), held);
    std::vector<std::string> ops;
    for (const AudioCall& c : Audio::calls()) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseMovieSound", "resumeMovieSound"}));
}

TEST_F(MovieTest, CompleteNowNeverInTheFrameOfPlay) {
    player_->setFileName("gone.mp4");
    // Here completeNow() runs right after play() in the same callback; the end is held back until
    // the next frame, so Completed cannot overtake the start.
    unsigned playFrame = playInFrame([this] { player_->completeNow(); });
    EXPECT_EQ(count(MovieEvent::Completed), 0);
    frames(1);
    ASSERT_EQ(count(MovieEvent::Completed), 1);
    EXPECT_GT(seen_.back().frame, playFrame);
    frames(200);
    EXPECT_EQ(count(MovieEvent::Completed), 1);

    // Between frames (the driver's "video complete") it ends in the next frame's input phase.
    seen_.clear();
    playInFrame();
    frames(3);
    MoviePlayer::current()->completeNow();
    EXPECT_EQ(count(MovieEvent::Completed), 0);
    EXPECT_TRUE(player_->isPlaying());
    frames(1);
    EXPECT_EQ(count(MovieEvent::Completed), 1);
    frames(200);
    EXPECT_EQ(count(MovieEvent::Completed), 1);
}

// What the completion listener starts (an action, an update) runs on the same frames after the
// event whether the movie ran out or was ended early from between frames or inside a frame.
TEST_F(MovieTest, ForcedEndStartsTheListenersWorkLikeANaturalEnd) {
    struct Probe : Node {
        std::function<void()> onUpdate;
        void update(float) override { onUpdate(); }
    };
    Retained<Probe> probe(createObject<Probe>());
    root_->addChild(probe.get());
    enum class End { Natural, BetweenFrames, InAFrame };
    // Absolute frame numbers differ between the three ways of ending, so only distances from the
    // Completed event are compared.
    std::vector<std::vector<long>> offsets;  // action and update frames, minus the completed one
    for (End end : {End::Natural, End::BetweenFrames, End::InAFrame}) {
        long completed = -1, action = -1, update = -1;
        probe->onUpdate = [&] {
            // Only the first update counts; later ones would overwrite the distance.
            if (update < 0) update = Engine::get().frameCount();
        };
        player_->setEventListener([&](MoviePlayer*, MovieEvent e) {
            if (e != MovieEvent::Completed) return;
            completed = Engine::get().frameCount();
            probe->runAction(CallBack::create([&] {
                if (action < 0) action = Engine::get().frameCount();
            }));
            probe->startUpdate();
        });
        player_->setFileName("gone.mp4");
        playInFrame();
        frames(10);
        if (end == End::BetweenFrames) player_->completeNow();
        // Run as an action, the forced end happens in the middle of a frame, while the call above
        // it comes between two frames.
        if (end == End::InAFrame) probe->runAction(CallBack::create([this] { player_->completeNow(); }));
        for (int i = 0; i < 200 && update < 0; ++i) frames(1);
        ASSERT_GE(completed, 0);
        offsets.push_back({action - completed, update - completed});
        // The update callback refers to locals of this loop round, so updates must stop before the
        // round ends.
        probe->stopUpdate();
        frames(1);
    }
    EXPECT_EQ(offsets[1], offsets[0]);
    EXPECT_EQ(offsets[2], offsets[0]);
}

TEST_F(MovieTest, TakesEveryTouchWhilePlaying) {
    std::vector<TouchEventKind> log;
    Button* b = Button::create("btn.png");
    b->setPosition(Vec2(100, 100));
    // A higher global z would normally give the button the touch first; the player has to win
    // regardless while it plays.
    b->setGlobalZ(100);  // above the player in the scene
    b->setTouchCallback([&](Node*, TouchEventKind k) { log.push_back(k); });
    root_->addChild(b);
    player_->setFileName("gone.mp4");
    playInFrame();
    tap({100, 100});
    EXPECT_TRUE(log.empty());
    player_->completeNow();
    frames(1);
    tap({100, 100});
    // The touch made during the movie leaves no trace, so the log holds exactly one press and
    // release.
    EXPECT_EQ(log, (std::vector<TouchEventKind>{TouchEventKind::Began, TouchEventKind::Ended}));
}

TEST_F(MovieTest, StopAndDestructionEndWithoutCompleted) {
    player_->setFileName("gone.mp4");
    playInFrame();
    frames(5);
    player_->stop();
    // Well past the 120 frames of the default duration, so a completion that stop() failed to
    // cancel would show up.
    frames(200);
    EXPECT_EQ(count(MovieEvent::Stopped), 1);
    EXPECT_EQ(count(MovieEvent::Completed), 0);
    EXPECT_EQ(MoviePlayer::current(), nullptr);

    seen_.clear();
    playInFrame();
    player_->removeFromParent();  // the last owner: destroyed with its pending events
    // The pointer is dead after the removal; clearing it keeps later code from using it.
    player_ = nullptr;
    drainAutoreleasePool();
    frames(200);
    EXPECT_EQ(MoviePlayer::current(), nullptr);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(MovieTest, ListenerCanBeReplacedAndPausedTimeDoesNotCount) {
    player_->setFileName("gone.mp4");
    int replaced = 0;
    // The first event to arrive makes the listener replace itself while it is running. The new one
    // must receive the later events, Completed among them.
    player_->setEventListener([&](MoviePlayer* p, MovieEvent) {
        p->setEventListener([&](MoviePlayer*, MovieEvent e) { replaced += e == MovieEvent::Completed; });
    });
    playInFrame();
    frames(60);
    player_->pause();
    frames(200);
    EXPECT_TRUE(player_->isPlaying());
    player_->resume();
    // 60 + 40 = 100 frames have counted, short of 120. Had the 200 paused frames counted, the
    // movie would be over already; another 40 bring it to 140 and past the end.
    frames(40);
    EXPECT_EQ(replaced, 0);
    frames(40);
    EXPECT_EQ(replaced, 1);
}

TEST_F(MovieTest, DrawsBlackOverTheScreenWhilePlaying) {
    Canvas canvas(375, 667);
    canvas.clear(Color4{255, 255, 255, 255});
    DrawState state;
    player_->draw(canvas, state);
    EXPECT_EQ(canvas.image().pixels[0], 0xffffffffu);  // idle: nothing
    player_->setFileName("gone.mp4");
    playInFrame();
    player_->draw(canvas, state);
    // The missing file has no picture, so opaque black alone covers the white; the first and last
    // pixels are opposite corners of the screen.
    EXPECT_EQ(canvas.image().pixels[0], 0xff000000u);
    EXPECT_EQ(canvas.image().pixels.back(), 0xff000000u);
    ValueMap d;
    player_->describe(d);
    EXPECT_EQ(d["movie"].asString(), "gone.mp4");
    EXPECT_TRUE(d["playing"].asBool());
}

} // namespace
