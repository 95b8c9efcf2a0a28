// The monitor screen: the grid, the card, the picks and the accusation.
#include <algorithm>

#include "engine/core/value.h"
#include "engine/media/label.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "mainstory/ending/MonitorScene.h"
#include "mainstory/ending/Result.h"
#include "mainstory/ending_support.h"
#include "shell/SaveData.h"

using endingtest::EndingTest;
using endingtest::findByName;
using endingtest::findByTag;

namespace {

// Helpers that work the monitor as a player does, by tapping what is on screen. Each looks its
// node up again at the time of the call, because cards come and go between taps.
class Monitor : public EndingTest {
protected:
    // Null once another screen runs, since the cast then fails; card() and nameButton() pass that
    // null on.
    MonitorScene* screen() const { return dynamic_cast<MonitorScene*>(root()); }
    eng::Node* card() const { return screen() ? screen()->getBackGround1()->childByTag(MonitorScene::kCard) : nullptr; }
    // The card's first child that is a button, or null when no card is open. accuse() taps it, so
    // a card must be open by then.
    eng::Button* nameButton() const {
        eng::Node* c = card();
        if (!c) return nullptr;
        for (eng::Node* n : c->children())
            if (auto* b = dynamic_cast<eng::Button*>(n)) return b;
        return nullptr;
    }
    void open(const std::string& prisoner) { tapNode(findByName(root(), prisoner)); }
    void accuse() { tapNode(nameButton()); }
    // The close icon hangs on getBackGround() and the back icon on getBackGround1(), the node that
    // also holds the card.
    void tapCloseIcon() { tapNode(screen()->getBackGround()->childByTag(MonitorScene::kCloseIcon)); }
    void tapBackIcon() { tapNode(screen()->getBackGround1()->childByTag(MonitorScene::kBackIcon)); }
    std::string movie() const {
        eng::MoviePlayer* m = eng::MoviePlayer::current();
        return m ? m->fileName() : "";
    }
    // Counts every recorded write of the key, removals included.
    int writesOf(const std::string& key) const {
        return static_cast<int>(std::count_if(writes_.begin(), writes_.end(), [&](auto& w) { return w.key == key; }));
    }
    // The gain has to match exactly, so the same sound at another volume doesn't count as played.
    bool played(const std::string& file, float gain) const {
        for (const eng::AudioCall& c : eng::Audio::calls())
            if (c.op == "playEffect" && c.file == file && c.gain == gain) return true;
        return false;
    }
    // Four suspects in slots 1 to 4: Lee, Leroy and Kyle are the three whose naming clears mission
    // 2, and Bart is a wrong pick. All is saved before startWith, so the screen is built from it.
    void missionTwoSuspects() {
        SaveData::saveBool("NextMission", true);
        memo(1, 28, "Lee");
        memo(2, 15, "Leroy");
        memo(3, 14, "Kyle");
        memo(4, 9, "Bart");
        startWith(&MonitorScene::createScene);
    }
};

std::vector<eng::Node*> nodesOf(eng::Node* root, const std::function<bool(eng::Node*)>& pick) {
    std::vector<eng::Node*> out;
    endingtest::collect(root, pick, out);
    return out;
}

TEST_F(Monitor, WithoutMemosThirtyFivePlaceholdersAndOnlyTheCloseIconWorks) {
    startWith(&MonitorScene::createScene);
    eng::PageView* pages = screen()->getPageView();
    ASSERT_EQ(pages->pageCount(), 3u);
    // Twelve places on each of the first two pages and eleven on the last make the 35.
    const std::size_t perPage[] = {12, 12, 11};
    for (std::size_t p = 0; p < 3; ++p) {
        auto saru = nodesOf(pages->page(p), [](eng::Node* n) { return n->name() == "saru"; });
        EXPECT_EQ(saru.size(), perPage[p]) << "page " << p;
    }
    EXPECT_TRUE(nodesOf(root(), [](eng::Node* n) { return dynamic_cast<eng::Button*>(n); }).empty());
    tapCloseIcon();
    frames(1);
    // The monitor was pushed over the field, so closing it takes the stack from 2 to 1.
    EXPECT_EQ(eng::Engine::get().stackDepth(), 1u);
    EXPECT_TRUE(SaveData::loadBool("MonitorFLG"));
    EXPECT_TRUE(played("cancel8.mp3", 0.65f));
}

TEST_F(Monitor, DistinctFilledSlotsInSlotOrderAndAtMostThirtyFiveButtons) {
    memo(5, 29, "Jonas");
    memo(2, 10, "Kenny");
    memo(9, 29, "Jonas"); // the same prisoner heard again
    // Slots 11 to 48 add 38 more prisoners. With Kenny and Jonas, and slot 9's repeat left out,
    // that makes the 40 names expected below.
    for (int slot = 11; slot <= 48; ++slot) memo(slot, 100 + slot, "P" + std::to_string(slot));
    startWith(&MonitorScene::createScene);
    const std::vector<std::string> names = screen()->getSaveMemoList();
    ASSERT_EQ(names.size(), 40u);
    // Slot 2 comes before slot 5 although it was filled later, so the list follows the slots and
    // not the order of saving.
    EXPECT_EQ(names[0], "Kenny");
    EXPECT_EQ(names[1], "Jonas");
    EXPECT_EQ(screen()->characterNumbers().front(), 10);
    EXPECT_EQ(screen()->characterNumbers()[1], 29);

    eng::PageView* pages = screen()->getPageView();
    const int tags[] = {48, 96, 140};
    int buttons = 0;
    for (std::size_t p = 0; p < 3; ++p) {
        for (eng::Node* b : nodesOf(pages->page(p), [](eng::Node* n) { return dynamic_cast<eng::Button*>(n); })) {
            EXPECT_EQ(b->tag(), tags[p]) << b->name();
            EXPECT_EQ(b->globalZ(), 100);
            ++buttons;
        }
    }
    EXPECT_EQ(buttons, 35);
    // Of the 40 names only indices 0 to 34 get a button; index 35 is the first one left out.
    EXPECT_NE(findByName(root(), names[34]), nullptr);
    EXPECT_EQ(findByName(root(), names[35]), nullptr);
    // With more names than places, no placeholder is left on any page.
    EXPECT_TRUE(nodesOf(root(), [](eng::Node* n) { return n->name() == "saru"; }).empty());
}

TEST_F(Monitor, CardShowsPortraitMemoAndNameAndASecondTapOpensNoSecondCard) {
    memo(1, 29, "Jonas", "計画を\n話していた");
    memo(2, 9, "Bart");
    // The stored card key does not lock the cards: the guard is the screen's own.
    SaveData::saveBool("HaninChoice_Push2", true);
    startWith(&MonitorScene::createScene);
    open("Jonas");
    ASSERT_NE(card(), nullptr);
    // The portrait's tag is the prisoner's number, 29 for Jonas. The same look-up after the second
    // tap shows whose card is still open.
    EXPECT_NE(card()->childByTag(29), nullptr);
    EXPECT_EQ(nameButton()->titleText(), "脱獄犯はJonasだ！");
    EXPECT_EQ(screen()->getText()->string(), "計画を\n話していた");
    EXPECT_NE(root()->childByTag(MonitorScene::kMemoView), nullptr);
    EXPECT_TRUE(played("decision29.mp3", 0.4f));

    // Ten more frames with the card open must not write the key again.
    frames(10);
    EXPECT_EQ(writesOf("HaninChoice_Push2"), 1);
    EXPECT_TRUE(SaveData::loadBool("HaninChoice_Push2"));

    // Forgets the sound of the first card, so the check below hears only what the second tap
    // causes.
    eng::Audio::clearCalls();
    // Two touches in one event on another prisoner: still the one card.
    eng::Vec2 at = findByName(root(), "Bart")->worldBoundingBox().center();
    eng::Engine::get().queueTouches(eng::TouchPhase::Began, {{1, at, at, at}, {2, at, at, at}});
    frames(1);
    eng::Engine::get().queueTouches(eng::TouchPhase::Ended, {{1, at, at, at}, {2, at, at, at}});
    frames(1);
    // Counted over the whole tree, because childByTag returns one node and would hide a second
    // card.
    auto cards = nodesOf(screen()->getBackGround1(), [](eng::Node* n) { return n->tag() == MonitorScene::kCard; });
    EXPECT_EQ(cards.size(), 1u);
    EXPECT_NE(card()->childByTag(29), nullptr);
    EXPECT_FALSE(played("decision29.mp3", 0.4f));
    EXPECT_FLOAT_EQ(eng::Audio::effectsVolume(), 0.5f);
    EXPECT_FALSE(screen()->getPageView()->isTouchEnabled());
}

// The same icon is tapped twice. With a card open the tap closes the card and its memo view and
// lets the pages take touches again; the screen itself stays until the next tap.
TEST_F(Monitor, OnTheSharedPlaceTheFirstTapClosesTheCardTheNextTheScreen) {
    memo(1, 29, "Jonas");
    startWith(&MonitorScene::createScene);
    open("Jonas");
    tapCloseIcon();
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(root()->childByTag(MonitorScene::kMemoView), nullptr);
    EXPECT_FALSE(SaveData::loadBool("HaninChoice_Push"));
    EXPECT_FALSE(SaveData::loadBool("HaninChoice_Push2"));
    EXPECT_TRUE(screen()->getPageView()->isTouchEnabled());
    EXPECT_EQ(rootClass(), "MonitorScene");
    tapCloseIcon();
    frames(1);
    EXPECT_EQ(eng::Engine::get().stackDepth(), 1u);
}

TEST_F(Monitor, MissionTwoPicksAreNumberedAndAfterTheFirstTheScreenCannotBeClosed) {
    missionTwoSuspects();
    // Before any pick the back icon gives the close icon back.
    open("Bart");
    // The number in the title is the picks made so far plus one. Opening a card and going back is
    // no pick, so Lee's card below still reads 1.
    EXPECT_EQ(nameButton()->titleText(), "1人目はBartだ！");
    tapBackIcon();
    EXPECT_TRUE(screen()->isCloseEnabled());

    open("Lee");
    EXPECT_EQ(nameButton()->titleText(), "1人目はLeeだ！");
    // Drops the writes made so far. The first accusation may then write only the two card keys,
    // and must neither start a movie nor store an outcome.
    writes_.clear();
    accuse();
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(movie(), "");
    for (const auto& w : writes_) EXPECT_TRUE(w.key == "HaninChoice_Push" || w.key == "HaninChoice_Push2") << w.key;

    open("Bart");
    EXPECT_EQ(nameButton()->titleText(), "2人目はBartだ！");
    tapBackIcon();
    // Unlike before the first pick, going back no longer enables closing. The tap that follows on
    // the close icon must therefore leave the monitor running.
    EXPECT_FALSE(screen()->isCloseEnabled());
    tapCloseIcon();
    // Gives a scene change, had the tap caused one, a frame to take effect before the check.
    frames(1);
    EXPECT_EQ(rootClass(), "MonitorScene");

    open("Kyle");
    EXPECT_EQ(nameButton()->titleText(), "2人目はKyleだ！");
    accuse();
    open("Leroy");
    EXPECT_EQ(nameButton()->titleText(), "3人目はLeroyだ！");
}

TEST_F(Monitor, EachAccusationPlaysItsMovie) {
    struct Case {
        bool mission2;
        std::vector<std::string> named;
        const char* movie;
        const char* listed = nullptr; // the name the list holds under the first button
    };
    // Names are compared exactly: a small j or a trailing space makes Jonas wrong. In mission 2
    // the order of the three picks doesn't matter, but they must be three different prisoners, so
    // Lee named twice with Kyle fails.
    const Case cases[] = {
        {false, {"Jonas"}, "clear.mp4"},
        {false, {"Jonas"}, "failed.mp4", "jonas"},
        {false, {"Jonas"}, "failed.mp4", "Jonas "},
        {false, {"Bart"}, "failed.mp4"},
        {true, {"Lee", "Leroy", "Kyle"}, "clear_2.mp4"},
        {true, {"Kyle", "Lee", "Leroy"}, "clear_2.mp4"},
        {true, {"Lee", "Lee", "Kyle"}, "failed_2.mp4"},
        {true, {"Lee", "Bart", "Kyle"}, "failed_2.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie + std::string(" ") + c.named[0]);
        TearDown();
        SetUp();
        SaveData::saveBool("NextMission", c.mission2);
        memo(1, 28, "Lee");
        memo(2, 15, "Leroy");
        memo(3, 14, "Kyle");
        memo(4, 9, "Bart");
        memo(5, 29, "Jonas");
        startWith(&MonitorScene::createScene);
        if (c.listed) {
            std::vector<std::string> names = screen()->getSaveMemoList();
            // Jonas is the fifth distinct name, in slot 5, so he has index 4. The buttons are
            // already built and his is still found as Jonas, while the accusation has to go by the
            // changed list.
            names[4] = c.listed;
            screen()->setSaveMemoList(names);
        }
        for (std::size_t k = 0; k < c.named.size(); ++k) {
            // Checked before every pick, so in mission 2 the first two accusations must not start
            // a movie.
            EXPECT_EQ(movie(), "") << "before pick " << k + 1;
            open(c.named[k]);
            accuse();
        }
        EXPECT_EQ(movie(), c.movie);
        // A prefix test: failed.mp4 and failed_2.mp4 both count as failures, clear_2.mp4 does not.
        const bool failed = std::string(c.movie).find("failed") == 0;
        EXPECT_EQ(SaveData::loadBool("Failed"), failed);
        EXPECT_TRUE(played("poka03.mp3", 0.4f));
    }
}

TEST_F(Monitor, OneAccusationGivesOneMovieAndOneChapterEndWhateverIsTapped) {
    memo(1, 29, "Jonas");
    memo(2, 9, "Bart");
    startWith(&MonitorScene::createScene);
    std::vector<std::string> changes;
    // Records the root class of every scene change from here on, so a second chapter end would
    // show up as an extra entry.
    eng::Engine::get().setSceneObserver([&](const eng::Engine::SceneChange& c) { changes.push_back(c.rootClass); });
    open("Jonas");
    // Two fingers lift off the name button together.
    eng::Vec2 at = nameButton()->worldBoundingBox().center();
    eng::Engine::get().queueTouches(eng::TouchPhase::Began, {{1, at, at, at}, {2, at, at, at}});
    frames(1);
    eng::Engine::get().queueTouches(eng::TouchPhase::Ended, {{1, at, at, at}, {2, at, at, at}});
    frames(1);
    ASSERT_EQ(movie(), "clear.mp4");
    eng::MoviePlayer* first = eng::MoviePlayer::current();
    // Kept as points, not nodes, because the same places are tapped again after the movie, when
    // the nodes may be gone. The first is where the name button was.
    const eng::Vec2 places[] = {
        at, screen()->getBackGround()->childByTag(MonitorScene::kCloseIcon)->worldBoundingBox().center(),
        findByName(root(), "Bart")->worldBoundingBox().center(), eng::Vec2(10, 10)};
    // Taps during the movie must neither start another one nor close the monitor, so the player
    // object and the stack depth stay the same.
    for (eng::Vec2 p : places) tap(p);
    EXPECT_EQ(eng::MoviePlayer::current(), first);
    EXPECT_EQ(eng::Engine::get().stackDepth(), 2u);
    first->completeNow();
    frames(2);
    // The second round falls between the movie's end and the settled next screen, when a stray tap
    // could still set off another chapter end.
    for (eng::Vec2 p : places) tap(p);
    settle();
    // A chapter end writes this key once, so a count of 1 means it ran once.
    EXPECT_EQ(writesOf("Rank_settei"), 1);
    EXPECT_EQ(changes, std::vector<std::string>{"Reporter"});
    EXPECT_EQ(rootClass(), "Reporter");
}

TEST_F(Monitor, AnOutOfRangePrisonerNamesNobody) {
    memo(1, 29, "Jonas");
    memo(2, 0, "Bart"); // a name whose number slot is empty
    startWith(&MonitorScene::createScene);
    // A name without its number: the card opens, with no memo text to show.
    open("Bart");
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(root()->childByTag(MonitorScene::kMemoView), nullptr);
    tapBackIcon();
    // The list shrinks under the buttons: Jonas's button now points past its end.
    screen()->setSaveMemoList({});
    open("Jonas");
    ASSERT_NE(card(), nullptr);
    accuse();
    // The index no longer has a name behind it, which counts as a wrong accusation: the failure
    // movie plays and Failed is set.
    EXPECT_EQ(movie(), "failed.mp4");
    EXPECT_TRUE(SaveData::loadBool("Failed"));
}

} // namespace

namespace {

// Pixel art: every picture and font atlas the screens draw is sampled nearest-neighbour.
TEST_F(Monitor, EveryPictureOfTheScreensIsDrawnNearest) {
    memo(1, 29, "Jonas", "text");
    // What the report and result screens are to show is saved up front: the clear, a rank letter
    // and the six pieces M1_1pice to M1_6pice.
    SaveData::saveBool("Mission1_Clear", true);
    SaveData::saveBool("Rank_settei", true);
    SaveData::saveBool("NextMission", true);
    SaveData::saveFileName("Guard_Rank1", "S");
    for (int i = 1; i <= 6; ++i) SaveData::saveBool(eng::format("M1_%ipice", i), true);
    // Walks every node below the root and returns the names of those not drawn nearest, so a
    // failure lists the culprits. Labels are judged by their font atlas and buttons by both their
    // normal and pressed sprites. A sprite or texture that is null is skipped.
    auto linear = [](eng::Node* root) {
        std::vector<std::string> found;
        std::vector<eng::Node*> all;
        endingtest::collect(
            root, [](eng::Node*) { return true; }, all);
        for (eng::Node* n : all) {
            std::vector<const eng::Texture*> textures;
            if (auto* l = dynamic_cast<eng::Label*>(n)) {
                if (l->atlasFilter() != eng::Filter::Nearest) found.push_back("label " + l->string());
            } else if (auto* b = dynamic_cast<eng::Button*>(n)) {
                for (eng::Sprite* s : {b->normalSprite(), b->pressedSprite()})
                    if (s && s->texture() && s->texture()->filter() != eng::Filter::Nearest)
                        found.push_back(s->shownFile());
            } else if (auto* s = dynamic_cast<eng::Sprite*>(n)) {
                if (s->texture() && s->texture()->filter() != eng::Filter::Nearest) found.push_back(s->shownFile());
            } else if (auto* v = dynamic_cast<eng::ImageView*>(n)) {
                if (v->sprite() && v->sprite()->texture() && v->sprite()->texture()->filter() != eng::Filter::Nearest)
                    found.push_back(v->sprite()->shownFile());
            }
        }
        return found;
    };
    // Back to mission 1 for the monitor; the key was set to true with the other seeds above.
    SaveData::saveBool("NextMission", false);
    startWith(&MonitorScene::createScene);
    // With the card open, its portrait, button and labels are checked along with the grid.
    open("Jonas");
    EXPECT_EQ(linear(root()), std::vector<std::string>{}) << "monitor";
    SaveData::saveBool("NextMission", true);
    MonitorScene::mission1MovieEnded(true);
    settle();
    // Without the assert a failed change of screen would check the monitor's pictures a second
    // time and call them the report's.
    ASSERT_EQ(rootClass(), "Reporter");
    EXPECT_EQ(linear(root()), std::vector<std::string>{}) << "report";
    // The result screen is put in directly, since the clear just played leads to the report and
    // not to it.
    eng::Engine::get().replaceScene(Result::createScene());
    frames(2);
    ASSERT_EQ(rootClass(), "Result");
    EXPECT_EQ(linear(root()), std::vector<std::string>{}) << "result";
}

} // namespace
