// Stored key families: the exact key texts, the new-game wipe against the table, the mission.
#include <string>
#include <vector>

#include "dialogue/Judgment.h"
#include "engine/core/store.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/shell_test_support.h"

namespace {

using shelltest::ShellTest;
using keys::Family;

// The expected texts are spelled out as literals, so a changed format shows here even when the
// code that writes and the code that reads a key change together. The place of each number
// matters: eventRecord(1, 5) puts its first number in front and gives "1_EventNo_5", while
// counter(1, 14) puts its second number in front and gives "14_EventNo1".
TEST(SaveKeys, BuildersGiveTheStoredTexts) {
    struct Case {
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {keys::itemName(101), "ItemName_101"},
        {keys::eventRecord(1, 5), "1_EventNo_5"},
        {keys::eventRecord2(32, 129), "32_EventNo2_129"},
        {keys::eventFlag(149), "EventNo_149"},
        {keys::counter(1, 14), "14_EventNo1"},
        {keys::counter(2, 14), "14_EventNo2"},
        {keys::memoCharacter(7), "Memo_charNo_7.png"},
        {keys::memoList(41), "Memo_listNo_41.png"},
        {keys::memoInfo(0), "Memo_InfoNo_0"},
        {keys::memoText(151), "151"},
        {keys::piece(1, 6), "M1_6pice"},
        {keys::piece(2, 10), "M2_10pice"},
        {keys::key(Family::ThirdInfo, 3), "3_thred-Info"},
        {keys::key(Family::MemoInfoPair, 32, 7), "32_MemoInfo_7"},
        {keys::key(Family::MemoInfo, -1), "-1_MemoInfo"},
        {eng::format(eventNoFormat1, 9), "9_EventNo1"},
        {eng::format(eventNoFormat2, 9), "9_EventNo2"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

class ShellSaveKeys : public ShellTest {};

// Every family of the table at both ends of the wiped numbers goes; one past the end stays.
TEST_F(ShellSaveKeys, WipeRemovesEveryFamilyOfTheTable) {
    // The highest wiped number is inclusive: a key with top must go, a key with top + 1 must stay.
    const int top = keys::kHighestWipedNumber;
    std::vector<std::string> wiped, kept;
    for (const keys::FamilyEntry& f : keys::kFamilies) {
        if (f.numbers == 1) {
            wiped.push_back(keys::key(f.family, 0));
            wiped.push_back(keys::key(f.family, top));
            kept.push_back(keys::key(f.family, top + 1));
        } else {
            // Each number of a pair is taken to its end while the other stays 0, so a wipe that
            // covers only one of the two ranges fails here.
            wiped.push_back(keys::key(f.family, 0, top));
            wiped.push_back(keys::key(f.family, top, 0));
            kept.push_back(keys::key(f.family, top + 1, 0));
            kept.push_back(keys::key(f.family, 0, top + 1));
        }
    }
    for (const char* key : keys::progressKeys()) wiped.push_back(key);

    // All keys are stored before the wipe; a key that was never there would pass the removal check
    // without proving anything.
    for (const std::string& key : wiped) SaveData::saveInt(key, 1);
    for (const std::string& key : kept) SaveData::saveInt(key, 1);
    SaveData::DeleteVec();
    // Presence is tested, not the value, so a wipe that merely stored 0 would fail.
    for (const std::string& key : wiped) EXPECT_FALSE(eng::KeyValueStore::shared().has(key)) << key;
    for (const std::string& key : kept) EXPECT_TRUE(eng::KeyValueStore::shared().has(key)) << key;
}

TEST_F(ShellSaveKeys, MissionNumberFollowsNextMission) {
    EXPECT_EQ(keys::missionNumber(), 1);  // nothing stored
    SaveData::saveBool("NextMission", true);
    EXPECT_EQ(keys::missionNumber(), 2);
    // A stored false gives the same mission as no entry at all.
    SaveData::saveBool("NextMission", false);
    EXPECT_EQ(keys::missionNumber(), 1);
    // The stored number is not the mission's number: 5 still gives mission 2.
    SaveData::saveInt("NextMission", 5);  // an int reads as true when not 0
    EXPECT_EQ(keys::missionNumber(), 2);
}

} // namespace
