#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/media/canvas.h"
#include "engine/platform/bridge.h"
#include "engine/scene/action.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "test_widgets_support.h"

using namespace eng;

namespace {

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
        setPlatformEventObserver([this](const std::string& kind, const std::string& detail) {
            if (kind == "movie") platform_.push_back(detail);
        });
    }
    void TearDown() override {
        setPlatformEventObserver(nullptr);
        UiTest::TearDown();
    }

    // Plays inside a frame, as game code does; returns that frame's number.
    unsigned playInFrame(std::function<void()> also = nullptr) {
        unsigned frame = 0;
        bool done = false;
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
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            for (auto& s : seen_)
                if (s.event == MovieEvent::Completed) return i;
        }
        return -1;
    }

    int count(MovieEvent e) const {
        int n = 0;
        for (auto& s : seen_) n += s.event == e;
        return n;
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
    EXPECT_TRUE(logContains("movie file missing: gone.mp4"));
    EXPECT_FLOAT_EQ(player_->duration(), 2.0f);
    int waited = framesUntilCompleted(200);
    EXPECT_GE(waited, 119);
    EXPECT_LE(waited, 122);
    frames(200);
    EXPECT_EQ(count(MovieEvent::Completed), 1);
    EXPECT_EQ(count(MovieEvent::Playing), 1);
    for (auto& s : seen_) EXPECT_GT(s.frame, playFrame);
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(MoviePlayer::current(), nullptr);
    EXPECT_EQ(platform_, (std::vector<std::string>{"play gone.mp4", "completed gone.mp4"}));
}

TEST_F(MovieTest, DurationFileBesideTheMovie) {
    write("movies/intro.mp4", "not really a movie");
    write("movies/intro.mp4.duration", "0.5\n");
    player_->setFileName("movies/intro.mp4");
    playInFrame();
    EXPECT_FLOAT_EQ(player_->duration(), 0.5f);
    int waited = framesUntilCompleted(100);
    EXPECT_GE(waited, 29);
    EXPECT_LE(waited, 32);
}

TEST_F(MovieTest, CompleteNowNeverInTheFrameOfPlay) {
    player_->setFileName("gone.mp4");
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
    std::vector<std::vector<long>> offsets;  // action and update frames, minus the completed one
    for (End end : {End::Natural, End::BetweenFrames, End::InAFrame}) {
        long completed = -1, action = -1, update = -1;
        probe->onUpdate = [&] {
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
        if (end == End::InAFrame) probe->runAction(CallBack::create([this] { player_->completeNow(); }));
        for (int i = 0; i < 200 && update < 0; ++i) frames(1);
        ASSERT_GE(completed, 0);
        offsets.push_back({action - completed, update - completed});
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
    EXPECT_EQ(log, (std::vector<TouchEventKind>{TouchEventKind::Began, TouchEventKind::Ended}));
}

TEST_F(MovieTest, StopAndDestructionEndWithoutCompleted) {
    player_->setFileName("gone.mp4");
    playInFrame();
    frames(5);
    player_->stop();
    frames(200);
    EXPECT_EQ(count(MovieEvent::Stopped), 1);
    EXPECT_EQ(count(MovieEvent::Completed), 0);
    EXPECT_EQ(MoviePlayer::current(), nullptr);

    seen_.clear();
    playInFrame();
    player_->removeFromParent();  // the last owner: destroyed with its pending events
    player_ = nullptr;
    drainAutoreleasePool();
    frames(200);
    EXPECT_EQ(MoviePlayer::current(), nullptr);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(MovieTest, ListenerCanBeReplacedAndPausedTimeDoesNotCount) {
    player_->setFileName("gone.mp4");
    int replaced = 0;
    player_->setEventListener([&](MoviePlayer* p, MovieEvent) {
        p->setEventListener([&](MoviePlayer*, MovieEvent e) { replaced += e == MovieEvent::Completed; });
    });
    playInFrame();
    frames(60);
    player_->pause();
    frames(200);
    EXPECT_TRUE(player_->isPlaying());
    player_->resume();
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
    EXPECT_EQ(canvas.image().pixels[0], 0xff000000u);
    EXPECT_EQ(canvas.image().pixels.back(), 0xff000000u);
    ValueMap d;
    player_->describe(d);
    EXPECT_EQ(d["movie"].asString(), "gone.mp4");
    EXPECT_TRUE(d["playing"].asBool());
}

} // namespace
