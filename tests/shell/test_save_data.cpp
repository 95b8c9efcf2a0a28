// Stored progress: defaults, type tolerance, durability and the new-game wipe.
#include <csignal>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/store.h"
#include "engine/core/value.h"
#include "shell/SaveData.h"
#include "shell/shell_test_support.h"

namespace {

using shelltest::ShellTest;

// Fixture for the stored values. Most tests write and read within one process, while the
// durability tests go through a child that dies without any cleanup, so that what they read
// afterwards comes from the file.
class ShellSaveData : public ShellTest {
protected:
    // Runs the body in a child process that is killed by SIGKILL when the body returns, then
    // reopens the store file in this process.
    template <class Body>
    void inKilledChild(Body body) {
        const std::string path = SaveData::storePath();
        // The store is closed before the fork, so parent and child don't share one open file; each
        // opens its own.
        eng::KeyValueStore::shared().close();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            eng::KeyValueStore::shared().open(path);
            body();
            // SIGKILL can't be caught, so no destructor or exit handler gets to write anything
            // late. The _exit() after it is a backstop that keeps the child from running on into
            // the rest of the tests.
            raise(SIGKILL);
            _exit(0);
        }
        int status = 0;
        // The wait ends when the child is gone, so the store is not reopened while another process
        // still holds it.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Death by exactly this signal shows that the body ran to its end; a crash or an early
        // exit inside it would give another status.
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        eng::KeyValueStore::shared().open(path);
    }
};

TEST_F(ShellSaveData, MissingKeysReadAsDefaults) {
    EXPECT_EQ(SaveData::loadInt("never"), 0);
    EXPECT_FALSE(SaveData::loadBool("never"));
    EXPECT_EQ(SaveData::loadString("never"), "");
    SaveData::DeleteKey("never");  // deleting a missing key changes nothing
    // Neither the reads nor the delete may leave an entry behind.
    EXPECT_TRUE(eng::KeyValueStore::shared().entries().empty());
}

TEST_F(ShellSaveData, TypeToleranceRows) {
    // Piece keys: bool written, int read: exactly 1 and 0; missing reads 0.
    SaveData::saveBool("M1_3pice", true);
    SaveData::saveBool("M2_4pice", false);
    EXPECT_EQ(SaveData::loadInt("M1_3pice"), 1);
    // Through loadInt() a stored false and a missing key look the same: both give 0.
    EXPECT_EQ(SaveData::loadInt("M2_4pice"), 0);
    EXPECT_EQ(SaveData::loadInt("M1_5pice"), 0);
    SaveData::DeleteKey("M1_3pice");
    EXPECT_EQ(SaveData::loadInt("M1_3pice"), 0);

    // Int written, bool read.
    SaveData::saveInt("61_EventNo2_1", 1);
    EXPECT_TRUE(SaveData::loadBool("61_EventNo2_1"));
    SaveData::saveInt("61_EventNo2_1", 0);
    EXPECT_FALSE(SaveData::loadBool("61_EventNo2_1"));
    // Any value but 0 counts as true, negative ones included.
    SaveData::saveInt("61_EventNo2_1", -3);
    EXPECT_TRUE(SaveData::loadBool("61_EventNo2_1"));

    // Text, then int, then text again: the last write wins.
    SaveData::saveFileName("ItemNo_12", "パン");
    EXPECT_EQ(SaveData::loadString("ItemNo_12"), "パン");
    // A key holds one value whatever its type, so the number replaces the text instead of standing
    // beside it.
    SaveData::saveInt("ItemNo_12", 5);
    EXPECT_EQ(SaveData::loadInt("ItemNo_12"), 5);
    SaveData::saveFileName("ItemNo_12", "石鹸");
    EXPECT_EQ(SaveData::loadString("ItemNo_12"), "石鹸");

    // Bool, then int.
    SaveData::saveBool("EventNo_149", true);
    SaveData::saveInt("EventNo_149", 149);
    EXPECT_EQ(SaveData::loadInt("EventNo_149"), 149);

    // A reference-counted string reads back unchanged, as does a Japanese key.
    eng::Retained<eng::RcString> text(eng::RcString::create("Memo line 1\nline 2"));
    SaveData::saveString("Memo_listNo_7.png", text.get());
    EXPECT_EQ(SaveData::loadString("Memo_listNo_7.png"), "Memo line 1\nline 2");
    SaveData::saveInt("所持金", 200);
    EXPECT_EQ(SaveData::loadInt("所持金"), 200);
}

TEST_F(ShellSaveData, SavesAndDeletesSurviveAKillRightAfter) {
    // Two values exist before the fork: the child deletes one and leaves the other alone, so the
    // reopened file must show old and new state together.
    SaveData::saveBool("Sid_Mission", true);
    SaveData::saveInt("41_EventNo_Item", 1);
    inKilledChild([] {
        SaveData::saveInt("所持金", 350);
        SaveData::saveFileName("Guard_Rank1", "A");
        SaveData::DeleteKey("Sid_Mission");
    });
    EXPECT_EQ(SaveData::loadInt("所持金"), 350);
    EXPECT_EQ(SaveData::loadString("Guard_Rank1"), "A");
    // Asks for the key itself, since loadBool() would also give false for a stored false.
    EXPECT_FALSE(eng::KeyValueStore::shared().has("Sid_Mission"));
    EXPECT_EQ(SaveData::loadInt("41_EventNo_Item"), 1);
}

// Every key the wipe must remove, built from the key families independently of the wipe.
std::vector<std::string> wipedKeys() {
    std::vector<std::string> keys = {
        "NextMission", "Sentakxi", "testa", "Itemget", "ICRecorder", "Choice::testGo", "Choice_Push2",
        "Choice_Push", "Serif_END2", "1Ftouch", "2Ftouch", "Groundtouch", "所持金", "direction", "MUKOU",
        "CharNo", "Info_Click", "Bart_Mission", "Bart_Mission1", "Bart_Mission2", "Bart_Mission3",
        "Jesse_Mission", "Jesse_Mission1", "Jesse_Mission2", "Jesse_Mission3", "Leroy_Mission",
        "Leroy_Mission1", "Leroy_Mission2", "Leroy_Mission3", "Max_Mission", "Max_Mission1", "Max_Mission2",
        "Max_Mission3", "Sid_Mission", "Sid_Mission1", "Sid_Mission2", "Sid_Mission3", "Sammy_Mission",
        "Sammy_Mission1", "Sammy_Mission2", "Sammy_Mission3", "Robin_Mission", "Robin_Mission1",
        "Robin_Mission2", "Robin_Mission3", "MonitorFLG", "MoniRec:x", "MoniRec:y", "MoniRec:width",
        "MoniRec:height", "MonitorOpen", "RoomRec:x", "RoomRec:y", "RoomRec:width", "RoomRec:height",
        "MonitorFLG4", "MonitorTouchON", "HaninChoice_Push", "HaninChoice_Push2", "Hanin", "Hint_Char",
        "Hint_Serif", "Choice_Hint", "Choice_Hint2", "Failed", "Haninsuccess", "Rank_settei",
        "Mission1_Clear", "Mission1_Clear_Record", "Record_touch", "Record_update", "Clear", "omaturi",
        "LoadGame", "Hanin1", "Hanin2", "Hanin3", "Mission2_Clear", "Mission2_Clear_Record",
        "Mission2_Faild", "NextMonitorScene", "Pazuru", "TmxFileName", "Mission1_Record", "Mission2_Record",
        "Mob", "seatBool", "eateBool", "walkBool", "Guard_Rank1", "Guard_Rank2", "RecordforPazuru",
        "Play_Pazuru", "RankName", "RankName2", "minimap", "Tutorial_End", "EventCount", "Lee_Pazuru",
        "Kyle_Pazuru", "Leroy_Pazuru", "ItemName", "I", "Tokei_1F", "Sid_Medical", "Chan_1F", "Lee_1F",
        "Kyle_1F", "Leroy_1F", "Kyle_Ground", "GAMESTART", "DoorFlag", "SerifNo", "SerifFlag", "outCount",
        "npc_resume", "Serif_END3", "ItemgetNow", "OpenGateName", "contact", "ITEM_SUSI", "SetItem",
        "movie_touch", "newgame", "Moveas", "NewGameChoice", "Tutorial_Button", "Tutorial2_Button",
        "Tutorial_first", "touch_cntrl", "Tutorial2_first", "Choice_Button_OK", "41_EventNo_Item",
        "Nikman", "Hamburger", "mission1", "mission2", "mission3", "mission4", "mission5", "mission6",
        "mission7", "mission8", "mission9", "mission10", "32_Event2_129", "RoomMemo", "FileNo",
    };
    // Numbers run from 0 to 151, both included, which makes 152 of them. Twenty names are built
    // from each number, 20 * 152 = 3040 in all.
    for (int n = 0; n <= 151; ++n) {
        const std::string i = std::to_string(n);
        for (const std::string& k :
             {"ItemName_" + i, "EventNo_" + i, "ItemNo_" + i, i + "_EventNo1", i + "_EventNo2", i + "_Second-Info",
              i + "_thred-Info", i + "_force-Info", i + "_First-Info", i + "_Final-Info", i + "_MemoInfo",
              "Memo_charNo_" + i + ".png", "ItemgetName_" + i, "Memo_InfoNo_" + i, "Memo_listNo_" + i + ".png",
              i + "_MemoInfoSecond", i + "_MemoInfoThred", i, "M1_" + i + "pice", "M2_" + i + "pice"}) {
            keys.push_back(k);
        }
        // Three more families take a pair of numbers: 3 * 152 * 152 = 69312 names.
        for (int m = 0; m <= 151; ++m) {
            const std::string j = std::to_string(m);
            keys.push_back(i + "_EventNo2_" + j);
            keys.push_back(i + "_EventNo_" + j);
            keys.push_back(i + "_MemoInfo_" + j);
        }
    }
    return keys;
}

// Keys that lie just outside the wiped families, such as number 152 in the first or second place,
// or "nextmission", which differs from a wiped key in its case alone. The wipe must match names
// exactly.
const std::vector<std::string> kSurvivors = {
    "All_End", "Mission2_All_Clear", "TitleWindow", "EventNo_152", "1_EventNo_200", "152_EventNo_1",
    "ItemName_152", "M2_152pice", "152", "152_MemoInfo_0", "Memo_charNo_152.png", "nextmission",
};

// Returned as a set, so comparisons don't depend on the order in which the store lists its
// entries.
std::set<std::string> storedKeys() {
    std::set<std::string> keys;
    for (const auto& e : eng::KeyValueStore::shared().entries()) keys.insert(e.key);
    return keys;
}

TEST_F(ShellSaveData, WipeRemovesTheThreeGroupsAndNothingElse) {
    const std::vector<std::string> wiped = wipedKeys();
    // The total is 148 fixed names + 3040 + 69312 = 72500. Counting through a set shows that no
    // name was built twice.
    ASSERT_EQ(std::set<std::string>(wiped.begin(), wiped.end()).size(), 72500u);

    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    int i = 0;
    for (const std::string& key : wiped) {
        // All three value types, spread over the families.
        switch (i++ % 3) {
        // `i` has already been raised by the switch, so the stored numbers start at 1 and none of
        // them is 0.
        case 0: store.setInt(key, i); break;
        case 1: store.setBool(key, true); break;
        default: store.setString(key, "x"); break;
        }
    }
    for (const std::string& key : kSurvivors) store.setBool(key, true);
    // The keys were set directly on the store, so one flush after the loops covers them all.
    store.flush();

    SaveData::DeleteVec();
    // Equal sets rule out both a wiped key left behind and a survivor lost.
    EXPECT_EQ(storedKeys(), std::set<std::string>(kSurvivors.begin(), kSurvivors.end()));
    EXPECT_FALSE(SaveData::loadBool("NextMission"));
    EXPECT_FALSE(SaveData::loadBool("GAMESTART"));
    EXPECT_EQ(SaveData::loadInt("所持金"), 0);
    EXPECT_TRUE(SaveData::loadBool("All_End"));
    EXPECT_TRUE(SaveData::loadBool("Mission2_All_Clear"));

    // Wiping again changes nothing; an empty store stays empty.
    SaveData::DeleteVec();
    EXPECT_EQ(storedKeys(), std::set<std::string>(kSurvivors.begin(), kSurvivors.end()));
    // The survivors are removed by hand, because the wipe leaves them, to give the next call an
    // empty store.
    for (const std::string& key : kSurvivors) store.remove(key);
    SaveData::DeleteVec();
    EXPECT_TRUE(storedKeys().empty());
}

TEST_F(ShellSaveData, WipeIsCommittedByTheNextSaveOnly) {
    SaveData::saveBool("GAMESTART", true);
    SaveData::saveInt("1_EventNo_5", 5);
    SaveData::saveBool("All_End", true);

    // Killed before any save: the wipe never reached the file.
    inKilledChild([] { SaveData::DeleteVec(); });
    // The old values come from the reopened file: the child's wipe was lost with the process.
    EXPECT_TRUE(SaveData::loadBool("GAMESTART"));
    EXPECT_EQ(SaveData::loadInt("1_EventNo_5"), 5);

    // The title's next save commits the whole wipe with it.
    inKilledChild([] {
        SaveData::DeleteVec();
        // This key is itself one of those wiped, so the save has to come after the wipe for its
        // 200 to remain.
        SaveData::saveInt("所持金", 200);
    });
    // Keys the save never touched are gone too, so the deletions were committed together with it.
    EXPECT_FALSE(eng::KeyValueStore::shared().has("GAMESTART"));
    EXPECT_FALSE(eng::KeyValueStore::shared().has("1_EventNo_5"));
    EXPECT_EQ(SaveData::loadInt("所持金"), 200);
    EXPECT_TRUE(SaveData::loadBool("All_End"));
}

} // namespace
