// The mission panel: the request step over the request table, and the rows of the open panel.
#include <algorithm>

#include "panels_support.h"

namespace panels_test {
namespace {

// Tests the mission panel from two sides: SavedMission called directly for each entry of the
// request table, and the open panel read back through the sprites in its scroll view. A request
// ties a start flag and a counter with its target to a clear flag and a record flag. The tests set
// flags and counters in the store, and SavedMission then lists the givers and marks what is
// fulfilled. Its list may repeat a giver, while the open panel shows each one once.
class MissionPanelTest : public FieldTest {};

TEST_F(MissionPanelTest, ARequestIsFulfilledOnlyOnceGivenAndOnlyAtItsExactTarget) {
    for (int m : {1, 2}) {
        SaveData::saveBool("NextMission", m == 2);
        for (const MissionRequest& r : Mission::requests(m)) {
            SCOPED_TRACE(std::string(r.giver) + " in mission " + std::to_string(m));
            // The open panel finds the clear flag by the giver's name.
            EXPECT_EQ(Mission::clearFlagOf(m, r.giver), r.clearFlag);

            // A new panel for each request starts with an empty list, so the names counted at the
            // end come from this request alone.
            Mission* panel = Mission::create();
            ASSERT_TRUE(panel);
            // The counter stands at its target before the start flag is set, which shows that the
            // counter alone does not fulfil a request.
            SaveData::saveInt(r.counter, r.target);
            panel->SavedMission();
            EXPECT_FALSE(SaveData::loadBool(r.clearFlag)) << "not given yet";
            EXPECT_TRUE(panel->getSaveMission().empty());

            SaveData::saveBool(r.startFlag, true);
            // The comparison is for equality, not for "at least": with a target of 3, both 2 and 4
            // leave the request open.
            for (int off : {-1, 1}) {
                SaveData::saveInt(r.counter, r.target + off);
                panel->SavedMission();
                EXPECT_FALSE(SaveData::loadBool(r.clearFlag)) << "counter " << r.target + off;
                EXPECT_FALSE(SaveData::loadBool(r.recordFlag));
            }
            SaveData::saveInt(r.counter, r.target);
            panel->SavedMission();
            EXPECT_TRUE(SaveData::loadBool(r.clearFlag));
            EXPECT_TRUE(SaveData::loadBool(r.recordFlag));
            // Fulfilled stays fulfilled when the counter moves on.
            SaveData::saveInt(r.counter, r.target + 1);
            panel->SavedMission();
            EXPECT_TRUE(SaveData::loadBool(r.clearFlag));
            const auto list = panel->getSaveMission();
            // Four steps ran with the start flag set: one below the target, one above, one at it
            // and one past it. Each adds the giver again, and the step before the flag was set
            // added nothing.
            EXPECT_EQ(std::count(list.begin(), list.end(), r.giver), 4);
            // Left set, the flag would put this giver into the next panel's list, which is
            // expected to be empty at first.
            SaveData::saveBool(r.startFlag, false);
        }
    }
}

TEST_F(MissionPanelTest, OpenPanelListsGiversAlphabeticallyOnceEachWithChecks) {
    SaveData::saveBool("NextMission", true);
    for (const MissionRequest& r : Mission::requests(2)) SaveData::saveBool(r.startFlag, true);
    const MissionRequest& robin = Mission::requests(2)[3];
    // Only this counter is brought to its target, so exactly one check mark is expected further
    // down.
    SaveData::saveInt(robin.counter, robin.target);
    buildField();
    mission->SavedMission(); // a talk's request step: names repeat in the list
    tap(iconOf(mission));

    eng::Node* content = mission->getScrollView()->inner();
    std::vector<std::pair<float, std::string>> rows; // (y, picture) of the giver pictures
    std::vector<eng::Vec2> checks;
    for (eng::Node* n : content->children()) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        if (!s) continue;
        if (s->shownFile().ends_with("_request.png")) rows.push_back({s->position().y, s->shownFile()});
        if (s->shownFile() == "Check.png") checks.push_back(s->position());
    }
    // Larger y is higher up, so descending order reads the rows from top to bottom, whatever order
    // the sprites were added in.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::string> order;
    for (auto& r : rows) order.push_back(r.second);
    EXPECT_EQ(order, (std::vector<std::string>{"Mission/M2/Bart_request.png", "Mission/M2/Leroy_request.png",
                                               "Mission/M2/Robin_request.png", "Mission/M2/Sammy_request.png",
                                               "Mission/M2/Sid_request.png"}));
    ASSERT_EQ(checks.size(), 1u);
    // Index 2 is Robin in the order checked above, and the mark's position is 26 higher than that
    // of the row's picture.
    EXPECT_NEAR(checks[0].y - rows[2].first, 26, 0.01) << "beside Robin's row";
}

TEST_F(MissionPanelTest, BeforeAnyRequestOnlyTheEmptyFramesShow) {
    buildField();
    tap(iconOf(mission));
    int frames = 0, givers = 0;
    for (eng::Node* n : mission->getScrollView()->inner()->children()) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        if (s && s->shownFile() == "Frame_Request.png") ++frames;
        // The match is case-sensitive, so "Frame_Request.png" does not count as a giver.
        if (s && s->shownFile().ends_with("_request.png")) ++givers;
    }
    EXPECT_EQ(frames, Mission::kRowCount);
    EXPECT_EQ(givers, 0);
}

} // namespace
} // namespace panels_test
