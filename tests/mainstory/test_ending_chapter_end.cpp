// The chapter end: the keys each outcome writes, in order, the wipe and the next screen.
#include <set>

#include "engine/core/store.h"
#include "engine/core/value.h"
#include "engine/scene/engine.h"
#include "mainstory/ending/MonitorScene.h"
#include "mainstory/ending_support.h"
#include "shell/SaveData.h"

using endingtest::EndingTest;
using endingtest::Write;
using eng::Value;

namespace {

// Every key the mission-1 clear wipe removes.
std::vector<std::string> wipedKeys() {
    std::vector<std::string> keys;
    // Twelve keys for each of 52 numbers make 624, and the eight single keys below bring the list
    // to 632. The order counts as well, since the wipe test compares this list with the recorded
    // removals one by one: all twelve keys of number 1, then those of number 2, and so on.
    for (int c = 1; c <= 52; ++c) {
        for (const char* f : {"Memo_charNo_%i.png", "Memo_listNo_%i.png", "Memo_InfoNo_%i", "%i_MemoInfo",
                              "%i_Second-Info", "%i_thred-Info", "%i_force-Info", "%i_First-Info", "%i_Final-Info",
                              "%i_MemoInfoSecond", "%i_MemoInfoThred", "%i"})
            keys.push_back(eng::format(f, c));
    }
    for (const char* k : {"Pazuru", "Bart_Mission", "Jesse_Mission", "Leroy_Mission", "Max_Mission", "Sid_Mission",
                          "TmxFileName", "Failed"})
        keys.push_back(k);
    return keys;
}

class ChapterEnd : public EndingTest {
protected:
    // The writes that set a value, in order; removals are checked on their own.
    std::vector<Write> sets() const {
        std::vector<Write> out;
        // A recorded write with a null value stands for a removal.
        for (const Write& w : writes_)
            if (!w.value.isNull()) out.push_back(w);
        return out;
    }
};

// One row of the table: the state saved before the monitor starts, how the movie ended, the value
// writes expected in order, and the root class of the screen that follows.
struct OutcomeCase {
    const char* what;
    bool mission2;
    bool succeeded;
    int pieces;
    std::vector<Write> expected;
    const char* next;
};

TEST_F(ChapterEnd, EachOutcomeWritesItsKeysInOrderAndOpensItsScreen) {
    // The letter written first depends on the piece count as well as on the outcome: here 5 pieces
    // give A, 0 give D, 10 give S and 4 give B. The lists are compared whole, so an extra, missing
    // or reordered write fails the row.
    const OutcomeCase cases[] = {
        {"mission 1 cleared",
         false,
         true,
         5,
         {{"Guard_Rank1", Value("A")},
          {"Rank_settei", Value(true)},
          {"Mission1_Clear", Value(true)},
          {"Mission1_Clear_Record", Value(true)},
          {"NextMission", Value(true)},
          {"HaninChoice_Push", Value(false)},
          {"HaninChoice_Push2", Value(false)},
          {"Record_update", Value(true)},
          {"所持金", Value(300)}},
         "Reporter"},
        {"mission 1 failed",
         false,
         false,
         0,
         {{"Guard_Rank1", Value("D")},
          {"LoadGame", Value(false)},
          {"Rank_settei", Value(false)},
          {"HaninChoice_Push", Value(false)},
          {"HaninChoice_Push2", Value(false)},
          {"Mission1_Clear", Value(false)}},
         "Result"},
        {"mission 2 cleared",
         true,
         true,
         10,
         {{"Guard_Rank2", Value("S")},
          {"Mission1_Clear", Value(false)},
          {"Mission2_Clear", Value(true)},
          {"Rank_settei", Value(true)},
          {"HaninChoice_Push", Value(false)},
          {"HaninChoice_Push2", Value(false)},
          {"Record_update", Value(true)},
          {"Mission2_Clear_Record", Value(true)},
          {"Mission2_All_Clear", Value(true)}},
         "Reporter"},
        {"mission 2 failed",
         true,
         false,
         4,
         {{"Guard_Rank2", Value("B")},
          {"Mission2_Clear", Value(false)},
          {"Mission2_Faild", Value(true)},
          {"HaninChoice_Push", Value(false)},
          {"HaninChoice_Push2", Value(false)},
          {"Rank_settei", Value(false)}},
         "Result"},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a fresh store and engine, so no key from the row before can reach this
        // one.
        TearDown();
        SetUp();
        // Saved before startWith. The expected lists hold neither of these two keys, so the
        // recording must not include them.
        SaveData::saveBool("NextMission", c.mission2);
        SaveData::saveInt("Pazuru", c.pieces);
        startWith(&MonitorScene::createScene);
        if (c.mission2)
            MonitorScene::mission2MovieEnded(c.succeeded);
        else
            MonitorScene::mission1MovieEnded(c.succeeded);
        // Compared before settle(), so the writes have to happen inside the movie-ended call
        // itself and not during the change of screen.
        EXPECT_EQ(sets(), c.expected);
        settle();
        EXPECT_EQ(rootClass(), c.next);
        // The field the monitor was pushed over stays below.
        EXPECT_EQ(eng::Engine::get().stackDepth(), 2u);
    }
}

TEST_F(ChapterEnd, MissionOneClearWipesTheMemosBeforeTheReportAndSetsTheMoney) {
    // Every key is given a value first, so that the removals have something to remove and the
    // has() checks below mean something.
    for (const std::string& k : wipedKeys()) SaveData::saveBool(k, true);
    // Near misses that must survive: 0 and 53 lie just outside 1 to 52, Bart_Mission1 only begins
    // like a wiped key, and 29_EventNo_4 has a number in range but another ending. A wipe by
    // prefix or by number alone would take some of them.
    const std::vector<std::string> kept{"Guard_Rank2",        "M1_3pice",    "ItemName_3", "53_MemoInfo",
                                        "Memo_charNo_53.png", "0",           "53",         "Bart_Mission1",
                                        "Mission2_Faild",     "29_EventNo_4"};
    for (const std::string& k : kept) SaveData::saveBool(k, true);
    // Replaces the true that the loop above stored under this key. The key is itself wiped, yet
    // the letter S checked at the end comes from these 6 pieces, so the count has to be read
    // before the wipe.
    SaveData::saveInt("Pazuru", 6);
    startWith(&MonitorScene::createScene);
    MonitorScene::mission1MovieEnded(true);

    std::vector<std::string> removed;
    // firstRemoval starts past the last index so that std::min can lower it to the first removal
    // found.
    std::size_t firstRemoval = writes_.size(), lastRemoval = 0, money = 0, recordUpdate = 0;
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        if (writes_[i].value.isNull()) {
            removed.push_back(writes_[i].key);
            firstRemoval = std::min(firstRemoval, i);
            lastRemoval = i;
        }
        if (writes_[i].key == "所持金") money = i;
        if (writes_[i].key == "Record_update") recordUpdate = i;
    }
    // Equal lists mean the same keys in the same order, with nothing removed twice and nothing
    // else removed.
    EXPECT_EQ(removed, wipedKeys());
    // Together these two checks fix the order: record flag, then the whole wipe, then the money.
    EXPECT_LT(recordUpdate, firstRemoval);
    EXPECT_LT(lastRemoval, money);
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    for (const std::string& k : wipedKeys()) EXPECT_FALSE(store.has(k)) << k;
    for (const std::string& k : kept) EXPECT_TRUE(store.has(k)) << k;
    EXPECT_EQ(SaveData::loadInt("所持金"), 300);
    EXPECT_EQ(SaveData::loadString("Guard_Rank1"), "S");
}

TEST_F(ChapterEnd, FailedReplayOfAClearedMissionKeepsTheLetterTheClearEarned) {
    struct Case {
        bool mission2;
        bool clearRecord;
        const char* stored; // after a failure with 0 pieces
    };
    // For each mission, once with the clear record and once without. The stored letter is A and a
    // failure with 0 pieces is worth D, so A at the end means the old letter was kept and D that
    // it was overwritten.
    for (const Case c :
         {Case{true, true, "A"}, Case{true, false, "D"}, Case{false, true, "A"}, Case{false, false, "D"}}) {
        SCOPED_TRACE(testing::Message() << "mission " << (c.mission2 ? 2 : 1) << ", record " << c.clearRecord);
        TearDown();
        SetUp();
        const char* letterKey = c.mission2 ? "Guard_Rank2" : "Guard_Rank1";
        SaveData::saveBool("NextMission", c.mission2);
        SaveData::saveBool(c.mission2 ? "Mission2_Clear_Record" : "Mission1_Clear_Record", c.clearRecord);
        // The letter is saved before the monitor starts, as an earlier play would have left it.
        SaveData::saveFileName(letterKey, "A");
        SaveData::saveInt("Pazuru", 0);
        startWith(&MonitorScene::createScene);
        if (c.mission2)
            MonitorScene::mission2MovieEnded(false);
        else
            MonitorScene::mission1MovieEnded(false);
        EXPECT_EQ(SaveData::loadString(letterKey), c.stored);
    }
}

// The counterpart of the table's mission 2 clear, which does write Mission1_Clear as false. A
// failure must leave that key alone and only mark mission 2 as failed.
TEST_F(ChapterEnd, MissionTwoFailureLeavesTheMissionOneClearAsItWas) {
    SaveData::saveBool("NextMission", true);
    SaveData::saveBool("Mission1_Clear", true);
    startWith(&MonitorScene::createScene);
    MonitorScene::mission2MovieEnded(false);
    EXPECT_TRUE(SaveData::loadBool("Mission1_Clear"));
    EXPECT_TRUE(SaveData::loadBool("Mission2_Faild"));
}

} // namespace
