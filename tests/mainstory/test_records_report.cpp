// The record and puzzle screen: the ending text of each mission and letter with its layout, the
// tabs, puzzle mode and the close, also when a second touch of the same event follows it.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "mainstory/records/ending_texts.h"
#include "mainstory/records/Pazuru.h"
#include "mainstory/records/report.h"
#include "mainstory/records_support.h"
#include "shell/SaveData.h"

namespace {

using recordstest::ScreenTest;

// Drives the screen by taps and compares what it built with what was saved. Each test writes its
// save keys first and then calls open(), because the screen picks mission, letter and puzzle
// pieces from those keys while it builds a page. Keys, scene stack and counted sounds carry over
// within a test, so a loop over cases calls restart() before it sets the keys of the next one. The
// expected strings come from records::endingText, which the EndingTexts test checks without a
// screen.
class RecordScreen : public ScreenTest {
protected:
    report* screen() const { return root<report>(); }
    // A plain scene below, so that the close has somewhere to pop to.
    void open(bool puzzle) {
        // This scene stays at the bottom of the stack: depth is 2 while the report is open and 1
        // after its close.
        run(eng::Scene::create());
        eng::Engine::get().pushScene(report::createScene(puzzle));
        frames(2);
        // A failed ASSERT leaves open() but not the test that called it, and it compiles here
        // because open() returns void.
        ASSERT_EQ(rootClass(), "report");
    }
    // Null when the frame has no child with that tag, which the puzzle mode test uses to show that
    // the tabs are absent.
    eng::Node* tab(int tag) const { return screen()->frame()->childByTag(tag); }
};

// Counts line breaks and adds one: "a\nb" gives 2 and an empty text gives 1. A break at the very
// end of a text would count as one more line.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1; }

TEST(EndingTexts, OnePerMissionAndLetterWithItsLineCountAndFirstLine) {
    const struct {
        int mission;
        const char* letter;
        int lines;
    } cases[] = {{1, "D", 5}, {1, "C", 5}, {1, "B", 6},  {1, "A", 11}, {1, "S", 17},
                 {2, "D", 5}, {2, "C", 5}, {2, "B", 10}, {2, "A", 20}, {2, "S", 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mission) + c.letter);
        const std::string& text = records::endingText(c.mission, c.letter);
        EXPECT_EQ(lineCount(text), c.lines);
        // For a text without a line break find() returns npos, and substr() then takes the whole
        // text.
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  c.mission == 1 ? "脱獄犯はJonasだった。" : "脱獄犯はLee,Kyle,Leroyだった。");
    }
    // The letter has to match exactly: empty, doubled, unknown, lower-case and space-padded
    // letters all give the empty text, with no trimming or case folding.
    for (const char* bad : {"", "SS", "E", "s", "A "}) EXPECT_EQ(records::endingText(1, bad), "") << bad;
    // The letter is valid here, so the empty text comes from the mission number alone, tried just
    // above and just below the range 1 to 2.
    EXPECT_EQ(records::endingText(3, "A"), "");
    EXPECT_EQ(records::endingText(0, "A"), "");
}

TEST_F(RecordScreen, ShowsTheRecordedMissionsTextWhereItsLetterPutsIt) {
    const struct {
        int mission;
        const char* letter;
        eng::Vec2 offset; // of the label from the centre (in the scroll view's inner container)
        bool scrolls;
        // Added to 667 / 2 = 333.5. For mission 1 with S the view is 333.5 - 50 = 283.5 high and
        // its inner container 333.5 + 200 = 533.5, so the text can scroll; for mission 2 with S
        // they are 333.5 and 1133.5.
        float viewH, innerH;  // beyond H/2
        eng::Vec2 viewOffset; // of the scroll view from the centre
    } cases[] = {
        {1, "D", {0, 40}, false, 0, 0, {}},
        {1, "C", {0, 40}, false, 0, 0, {}},
        {1, "B", {0, 20}, false, 0, 0, {}},
        {1, "A", {20, -20}, false, 0, 0, {}},
        {1, "S", {15, 0}, true, -50, 200, {-10, -60}},
        {2, "D", {0, 40}, false, 0, 0, {}},
        {2, "C", {0, 40}, false, 0, 0, {}},
        {2, "B", {0, -10}, false, 0, 0, {}},
        {2, "A", {10, -10}, true, -20, 225, {0, -60}},
        {2, "S", {10, 300}, true, 0, 800, {0, -60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mission) + c.letter);
        // Mission 1 wins when both record keys are set, so a Mission1_Record left over from the
        // first five cases would make the mission 2 cases show the wrong text.
        restart();
        SaveData::saveBool(c.mission == 1 ? "Mission1_Record" : "Mission2_Record", true);
        SaveData::saveFileName(c.mission == 1 ? "Guard_Rank1" : "Guard_Rank2", c.letter);
        // The other mission's letter must not matter.
        SaveData::saveFileName(c.mission == 1 ? "Guard_Rank2" : "Guard_Rank1", "D");
        open(false);
        eng::Label* label = screen()->text();
        ASSERT_NE(label, nullptr);
        // Compares with the same lookup, so this proves the choice of mission and letter; the
        // wording itself is covered by the EndingTexts test.
        EXPECT_EQ(label->string(), records::endingText(c.mission, c.letter));
        EXPECT_EQ(label->tag(), report::kText);
        EXPECT_EQ(label->position(), centre() + c.offset);
        EXPECT_EQ(label->scale(), 0.5f);
        EXPECT_EQ(label->lineHeight(), 45);
        EXPECT_EQ(label->textColor(), (eng::Color4{0, 0, 0, 255}));
        // The scroll view is on the page for the short texts too; what differs is whether the
        // label hangs inside it.
        auto* scroll = dynamic_cast<eng::ScrollView*>(screen()->textPage()->childByTag(report::kScroll));
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->globalZ(), 20);
        if (c.scrolls) {
            // The label's position is relative to its parent, so the same offset check above means
            // a place in the inner container here and a place on the page in the other branch.
            EXPECT_EQ(label->parent(), scroll->inner());
            EXPECT_EQ(scroll->contentSize(), eng::Size(375, 667.0f / 2 + c.viewH));
            EXPECT_EQ(scroll->innerSize(), eng::Size(375, 667.0f / 2 + c.innerH));
            EXPECT_EQ(scroll->position(), centre() + c.viewOffset);
        } else {
            EXPECT_EQ(label->parent(), screen()->textPage());
            // For a text that does not scroll, the view keeps its place at the centre and the
            // label is a direct child of the page.
            EXPECT_EQ(scroll->position(), centre());
        }
    }
}

TEST_F(RecordScreen, MissionOneWinsWhenBothRecordsAreAskedForOnBothPages) {
    SaveData::saveBool("Mission1_Record", true);
    SaveData::saveBool("Mission2_Record", true);
    // The two letters differ, so the text on screen tells which mission was chosen.
    SaveData::saveFileName("Guard_Rank1", "B");
    SaveData::saveFileName("Guard_Rank2", "S");
    open(false);
    ASSERT_NE(screen()->text(), nullptr);
    EXPECT_EQ(screen()->text()->string(), records::endingText(1, "B"));
    tapNode(tab(report::kPuzzleTab));
    ASSERT_NE(screen()->puzzle(), nullptr);
    // The puzzle page makes its own choice of mission, and the file of this frame shows which one
    // it took.
    auto* frame = dynamic_cast<eng::Sprite*>(screen()->puzzle()->getBackGround()->childByTag(Pazuru::kRecordFrame));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->shownFile(), "waku.png");
}

TEST_F(RecordScreen, ALetterThatIsNotOneOfTheFiveLeavesTheBackgroundAlone) {
    for (const char* letter : {"", "AA", "X"}) {
        SCOPED_TRACE(letter);
        restart();
        SaveData::saveBool("Mission2_Record", true);
        SaveData::saveFileName("Guard_Rank2", letter);
        open(false);
        EXPECT_EQ(screen()->text(), nullptr);
        // text() could be null although a label had been added, so the page is searched for the
        // tag as well.
        EXPECT_EQ(recordstest::findByTag(screen()->textPage(), report::kText), nullptr);
        EXPECT_TRUE(screen()->isTextPageShown());
    }
}

TEST_F(RecordScreen, TabsSwitchPagesWithFreshLayersAndTheOldPuzzleGoesWithItsPage) {
    SaveData::saveBool("Mission1_Record", true);
    SaveData::saveFileName("Guard_Rank1", "C");
    open(false);
    auto* background = dynamic_cast<eng::Sprite*>(screen()->frame()->childByTag(report::kBackground));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->shownFile(), "report_bg.png");

    // The tab of the page on screen: sound only.
    eng::Layer* firstText = screen()->textPage();
    tapNode(tab(report::kTextTab));
    EXPECT_EQ(effects("Book02-1.mp3", 1.0f), 1);
    // The same pointer means that the page was kept; a rebuilt page would be another layer.
    EXPECT_EQ(screen()->textPage(), firstText);

    tapNode(tab(report::kPuzzleTab));
    EXPECT_EQ(effects("Book02-1.mp3", 1.0f), 2);
    EXPECT_TRUE(screen()->isPuzzlePageShown());
    EXPECT_FALSE(screen()->isTextPageShown());
    EXPECT_EQ(background->shownFile(), "pazuru_bg.png");
    // Holds a reference so that the old puzzle can still be examined after its page is gone. It
    // also keeps that address occupied, so the comparison with the new puzzle below cannot be
    // fooled by reused memory.
    eng::Retained<Pazuru> first(screen()->puzzle());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tag(), report::kPuzzle);
    EXPECT_EQ(first->parent(), screen()->puzzlePage());

    // A piece earned meanwhile shows in the next build.
    SaveData::saveBool("M1_2pice", true);
    tapNode(tab(report::kTextTab));
    EXPECT_EQ(background->shownFile(), "report_bg.png");
    ASSERT_NE(screen()->text(), nullptr);
    tapNode(tab(report::kPuzzleTab));
    EXPECT_NE(screen()->puzzle(), first.get());
    EXPECT_NE(screen()->puzzle()->getBackGround()->childByTag(2), nullptr);
    // The old picture has no piece 2 because pieces are placed when the puzzle is built, not when
    // the key changes.
    EXPECT_EQ(first->getBackGround()->childByTag(2), nullptr);
    // Nothing but this test holds the old picture once its page has gone.
    eng::drainAutoreleasePool();
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->referenceCount(), 1u);
}

TEST_F(RecordScreen, PuzzleModeShowsTheCurrentPuzzleWithoutTabs) {
    // No record key is set here: NextMission makes the second mission's puzzle the current one, so
    // the M2_4pice key shows up as the child with tag 4.
    SaveData::saveBool("NextMission", true);
    SaveData::saveBool("M2_4pice", true);
    open(true);
    EXPECT_TRUE(screen()->isPuzzleMode());
    EXPECT_NE(screen()->frame()->childByTag(report::kTitle), nullptr);
    EXPECT_EQ(tab(report::kTextTab), nullptr);
    EXPECT_EQ(tab(report::kPuzzleTab), nullptr);
    Pazuru* puzzle = screen()->puzzle();
    ASSERT_NE(puzzle, nullptr);
    // Without tabs there are no pages to switch, and the puzzle hangs directly from the frame.
    EXPECT_EQ(puzzle->parent(), screen()->frame());
    EXPECT_NE(puzzle->getBackGround()->childByTag(4), nullptr);
    // Where the tabs would be, nothing happens.
    tap(centre() + eng::Vec2(-139, 235));
    tap(centre() + eng::Vec2(-69, 235));
    // A tab sounds even when its page is already shown, so zero sounds means that neither tap met
    // a tab.
    EXPECT_EQ(effects("Book02-1.mp3", 1.0f), 0);
    EXPECT_EQ(rootClass(), "report");
}

TEST_F(RecordScreen, CloseClearsBothRecordKeysAndPopsEvenInPuzzleMode) {
    for (bool puzzle : {false, true}) {
        SCOPED_TRACE(puzzle ? "puzzle" : "record");
        restart();
        // The record round starts with the key set and has to see it cleared; the puzzle round
        // starts with both keys unset and checks that they stay so.
        SaveData::saveBool("Mission2_Record", !puzzle);
        SaveData::saveFileName("Guard_Rank2", "A");
        open(puzzle);
        tapNode(screen()->frame()->childByTag(report::kClose));
        EXPECT_EQ(effects("cancel8.mp3", 0.65f), 1);
        EXPECT_FALSE(SaveData::loadBool("Mission1_Record"));
        EXPECT_FALSE(SaveData::loadBool("Mission2_Record"));
        frames(2);
        EXPECT_EQ(depth(), 1u);
        // The plain scene from open() has an empty class name, so this shows that the pop landed
        // on it.
        EXPECT_EQ(rootClass(), "");
    }
}

TEST_F(RecordScreen, ASecondTouchOfTheClosingEventReachesNothingOfTheClosedScreen) {
    SaveData::saveBool("Mission1_Record", true);
    SaveData::saveFileName("Guard_Rank1", "S");
    open(false);
    // Both points are worked out before the touch, while the screen and its nodes are still in
    // place.
    const eng::Vec2 close = screen()->frame()->childByTag(report::kClose)->worldBoundingBox().center();
    const eng::Vec2 puzzleTab = tab(report::kPuzzleTab)->worldBoundingBox().center();
    // Close and a tab together, and close twice: one close, one pop, no page built after it.
    tapTogether({close, puzzleTab, close});
    EXPECT_EQ(effects("cancel8.mp3", 0.65f), 1);
    EXPECT_EQ(effects("Book02-1.mp3", 1.0f), 0);
    frames(2);
    // A second pop would have taken the plain scene as well and left a depth of 0.
    EXPECT_EQ(depth(), 1u);
}

TEST_F(RecordScreen, WithoutTheFontTheTextIsLeftOutAndTheScreenStillWorks) {
    usePackWithout("PixelMplus10-Regular.ttf");
    SaveData::saveBool("Mission1_Record", true);
    // S is the letter whose text goes into the scroll view, so the missing label is tried on the
    // longer of the two layouts.
    SaveData::saveFileName("Guard_Rank1", "S");
    open(false);
    EXPECT_EQ(screen()->text(), nullptr);
    tapNode(tab(report::kPuzzleTab));
    EXPECT_TRUE(screen()->isPuzzlePageShown());
    tapNode(screen()->frame()->childByTag(report::kClose));
    frames(2);
    EXPECT_EQ(depth(), 1u);
}

} // namespace
