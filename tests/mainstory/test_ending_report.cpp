// The case report: which mission, the frame and pieces, the text, and the way on.
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "mainstory/ending/Reporter.h"
#include "mainstory/ending_support.h"
#include "mainstory/records/ending_texts.h"
#include "shell/SaveData.h"

using endingtest::EndingTest;
using endingtest::findByName;
using endingtest::findByTag;

namespace {

// Fixture that fills the save store, starts the report scene and then looks up what was drawn
// inside its scroll view.
class Report : public EndingTest {
protected:
    // Null when the root holds no node with that tag, or when the node is not a scroll view.
    eng::ScrollView* view() const { return dynamic_cast<eng::ScrollView*>(findByTag(root(), Reporter::kView)); }
    // Looks a sprite up by the file it shows, among the nodes under the scroll view's inner node.
    // The first match wins, and null means the picture is not drawn, which several tests rely on.
    // The static_cast at the end is sound because the filter accepted sprites only.
    eng::Sprite* sprite(const std::string& file) const {
        std::vector<eng::Node*> found;
        endingtest::collect(
            view()->inner(),
            [&](eng::Node* n) {
                auto* s = dynamic_cast<eng::Sprite*>(n);
                return s && s->shownFile() == file;
            },
            found);
        return found.empty() ? nullptr : static_cast<eng::Sprite*>(found.front());
    }
    // Writes the keys first and starts the scene last. One mission flag is set and the other
    // cleared, and the letter goes to that mission's rank key alone. Piece flags are only ever
    // switched on: mission 2 with {2, 5} sets M2_2pice and M2_5pice, and pieces stored earlier
    // remain until the fixture is reset.
    void clearedWith(int mission, const std::string& letter, const std::vector<int>& pieces) {
        SaveData::saveBool("Mission1_Clear", mission == 1);
        SaveData::saveBool("Mission2_Clear", mission == 2);
        SaveData::saveFileName(mission == 1 ? "Guard_Rank1" : "Guard_Rank2", letter);
        for (int i : pieces) SaveData::saveBool(eng::format("M%i_%ipice", mission, i), true);
        startWith(&Reporter::createScene);
    }
};

struct LayoutCase {
    int mission;
    const char* letter;
    // The Y values count from half the visible height. Mission 1 with A puts the text at height /
    // 2 + 500 and makes the inner container height / 2 + 800 tall.
    float frameY, textX, textY, innerH; // from the report layer's centre
};

TEST_F(Report, FrameTextAndContainerPlacedByMissionAndLetter) {
    const LayoutCase cases[] = {
        {1, "D", 100, 0, 400, 600},  {1, "C", 100, 10, 400, 600}, {1, "B", 100, 10, 400, 600},
        {1, "A", 100, 10, 500, 800}, {1, "S", 100, 10, 550, 800}, {2, "D", 100, 0, 400, 600},
        {2, "C", 100, 10, 400, 600}, {2, "B", 100, 10, 400, 600}, {2, "A", 50, 10, 500, 800},
        {2, "S", 50, 10, 800, 1400},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " " << c.letter);
        // gtest runs these two once around the whole test, so the loop calls them itself to give
        // each case a fresh start.
        TearDown();
        SetUp();
        clearedWith(c.mission, c.letter, {});
        const eng::Size s = eng::Engine::get().visibleSize();
        // The frame picture tells the missions apart, so finding it also proves which mission the
        // report chose.
        eng::Sprite* frame = sprite(c.mission == 1 ? "waku.png" : "background.png");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->position(), eng::Vec2(s.width / 2, s.height / 2 + c.frameY));
        auto* text = dynamic_cast<eng::Label*>(view()->inner()->childByTag(Reporter::kText));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->string(), records::endingText(c.mission, c.letter));
        EXPECT_EQ(text->position(), eng::Vec2(s.width / 2 + c.textX, s.height / 2 + c.textY));
        EXPECT_FLOAT_EQ(text->scale(), 0.5f);
        EXPECT_EQ(view()->innerSize(), eng::Size(s.width, s.height / 2 + c.innerH));
        // The view itself stays the size of the screen; only its inner container changes height
        // with the letter.
        EXPECT_EQ(view()->contentSize(), s);
        eng::Node* next = findByName(view(), "next");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->position(), eng::Vec2(s.width / 2 + 10, s.height / 2 - 200));
    }
}

TEST_F(Report, OnlyTheStoredPiecesLieOnTheFrameAndNoneForD) {
    struct Case {
        int mission;
        const char* letter;
        // Kept apart because the letter can hide what is stored: the D row stores pieces 1 to 3
        // and expects none on the frame.
        std::vector<int> stored, shown;
    };
    const Case cases[] = {
        {1, "S", {2, 5}, {2, 5}},
        {1, "D", {1, 2, 3}, {}},
        {2, "S", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2, "C", {10}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " " << c.letter);
        TearDown();
        SetUp();
        clearedWith(c.mission, c.letter, c.stored);
        eng::Sprite* frame = sprite(c.mission == 1 ? "waku.png" : "background.png");
        ASSERT_NE(frame, nullptr);
        std::vector<int> shown;
        // Walks through every piece number of the mission, 6 or 10, rather than just the expected
        // ones, so a piece drawn without being stored fails the comparison too.
        for (int i = 1; i <= (c.mission == 1 ? 6 : 10); ++i) {
            eng::Sprite* piece = sprite(eng::format("M%i_puz_%i.png", c.mission, i));
            if (!piece) continue;
            shown.push_back(i);
            EXPECT_EQ(piece->tag(), i);
            // Pieces have no offset of their own; each one is expected exactly where the frame is.
            EXPECT_EQ(piece->position(), frame->position());
            EXPECT_EQ(piece->globalZ(), 21);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Report, AfterMissionTwoItReportsMissionTwoThoughMissionOneWasCleared) {
    // Leftovers of an earlier mission 1 win. clearedWith(2, ...) writes neither of these two keys,
    // so they are still there when the scene starts, and the mission 1 frame would appear if the
    // report went by them.
    SaveData::saveBool("Mission1_Clear_Record", true);
    SaveData::saveFileName("Guard_Rank1", "S");
    clearedWith(2, "B", {});
    EXPECT_NE(sprite("background.png"), nullptr);
    EXPECT_EQ(sprite("waku.png"), nullptr);
}

TEST_F(Report, UnusableKeysStillLeaveTheNextButtonToTheResult) {
    struct Case {
        const char* what;
        bool m1, m2;
        const char* letter;
    };
    for (const Case& c : {Case{"no mission cleared", false, false, "S"}, Case{"letter too long", true, false, "SS"},
                          Case{"letter a path", false, true, "../x"}, Case{"no letter", true, false, ""}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SaveData::saveBool("Mission1_Clear", c.m1);
        SaveData::saveBool("Mission2_Clear", c.m2);
        // The same letter goes under both rank keys, so the outcome does not depend on which of
        // them is read.
        SaveData::saveFileName("Guard_Rank1", c.letter);
        SaveData::saveFileName("Guard_Rank2", c.letter);
        startWith(&Reporter::createScene);
        EXPECT_EQ(view()->inner()->childByTag(Reporter::kText), nullptr);
        // The text is dropped for these keys, but the back sprite and the next button must still
        // be built, or the player would be stuck here.
        EXPECT_NE(findByTag(root(), Reporter::kBackSprite), nullptr);
        eng::Node* next = findByName(view(), "next");
        ASSERT_NE(next, nullptr);
        // Within the first view, so it can be tapped at once.
        tapNode(next);
        settle();
        EXPECT_EQ(rootClass(), "Result");
    }
}

} // namespace
