// The event judgement: which line a character says for the story state, and what the talk stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <variant>

#include "dialogue/Judgment.h"
#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/object.h"
#include "engine/core/plist.h"
#include "engine/core/store.h"
#include "engine/scene/engine.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::map<int, std::vector<int>>;  // character -> its line numbers, in table order

// Renders both missions' tables as plist XML. With dropSerifNo the entries keep CharID and Serif
// but lose their line number, which gives the broken-table test well-formed XML with incomplete
// data.
std::string serifPlist(const Lines& m1, const Lines& m2, bool dropSerifNo = false) {
    auto array = [&](const Lines& lines) {
        std::string out = "<array>\n";
        // The map sorts by character, but the numbers of one character keep the order given. {9,
        // {5, 2, 3}} is therefore written as 5, 2, 3, which the counter walk test relies on.
        for (auto& [c, numbers] : lines)
            for (int s : numbers) {
                out += "<dict><key>CharID</key><integer>" + std::to_string(c) + "</integer>";
                if (!dropSerifNo) out += "<key>SerifNo</key><integer>" + std::to_string(s) + "</integer>";
                out += "<key>Serif</key><string>line " + std::to_string(c) + "-" + std::to_string(s) +
                       "</string></dict>\n";
            }
        return out + "</array>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n<key>Mission1</key>\n" +
           array(m1) + "<key>Mission2</key>\n" + array(m2) + "</dict></plist>\n";
}

// Every character has lines 1 to 3 unless a test says otherwise; George (11) and Gary (13) have none.
Lines defaultLines() {
    Lines lines;
    // Runs up to 61, the Clock's number, so the mobs from 42 to 60 have lines as well.
    for (int c = 1; c <= 61; ++c)
        if (c != 11 && c != 13) lines[c] = {1, 2, 3};
    return lines;
}

// Gives each test its own resource folder, dialogue table and key-value store. The members are
// public because runCases, a free function, calls talk().
class JudgmentTest : public ::testing::Test {
public:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("judgment-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of the same name, and its old
        // store would otherwise be opened again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::Files::setResourceRoot(dir_.string());
        eng::Files::clearSearchPaths();
        // The file lookup is shared by the whole process, so paths remembered from an earlier test
        // have to go before Serif.plist is looked for in the new folder.
        eng::Files::dropLookupCache();
        eng::KeyValueStore::shared().open((dir_ / "store.sqlite").string());
        writeLines(defaultLines(), defaultLines());
    }
    void TearDown() override {
        // Pooled objects are released while the store is still open, and the store is closed
        // before the folder that holds its file is removed.
        eng::drainAutoreleasePool();
        eng::KeyValueStore::shared().close();
        fs::remove_all(dir_);
    }
    void writeLines(const Lines& m1, const Lines& m2, bool dropSerifNo = false) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can read it.
        std::ofstream(dir_ / "Serif.plist") << serifPlist(m1, m2, dropSerifNo);
        eng::Files::dropLookupCache();
    }
    // A tap on the talk button: the touch start sets the pending-tap flag first.
    static int talk(const std::string& name, int mission, eng::Node* npc = nullptr) {
        // Set again before each talk, because a named character's row consumes the flag. Without
        // it the second talk of a run would answer 0.
        SaveData::saveBool("MUKOU", true);
        return Judgment::GetEvent(nullptr, {}, nullptr, npc, name, nullptr, mission);
    }
    // Asks without setting the flag, so the result depends on what the last talk or the test left
    // in MUKOU.
    static int again(const std::string& name, int mission) {
        return Judgment::GetEvent(nullptr, {}, nullptr, nullptr, name, nullptr, mission);
    }
    // Makes n taps in a row and keeps the answers in order. The store is not reset in between, so
    // each talk sees the counters and records of the one before.
    static std::vector<int> talks(const std::string& name, int mission, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(talk(name, mission));
        return out;
    }
    // Asks for the key itself and not its value, which tells a stored 0 or empty string from a key
    // that was never written.
    static bool stored(const std::string& key) { return eng::KeyValueStore::shared().has(key); }

    fs::path dir_;
};

using V = std::variant<int, bool, std::string>;
// Serves both as a setup step and as an expectation. Text values are written as std::string in the
// tables, since a bare literal is a pointer and may turn into the bool alternative under older
// variant rules.
struct Key {
    std::string key;
    std::optional<V> value;  // nullopt: the key must be missing
};

// Writes a story state into the store. The alternative held by the variant picks the save
// function, so 1 and true in a table are different setups; a nullopt deletes the key.
void apply(const std::vector<Key>& keys) {
    for (auto& k : keys) {
        if (!k.value) {
            SaveData::DeleteKey(k.key);
        } else if (auto* i = std::get_if<int>(&*k.value)) {
            SaveData::saveInt(k.key, *i);
        } else if (auto* b = std::get_if<bool>(&*k.value)) {
            SaveData::saveBool(k.key, *b);
        } else {
            SaveData::saveString(k.key, eng::RcString::create(std::get<std::string>(*k.value)));
        }
    }
}

// Checks only the keys that are listed; anything else a talk has written goes unnoticed. The trace
// names the case and the key, as many cases share the same lines here.
void expectKeys(const std::vector<Key>& keys, const std::string& title) {
    for (auto& k : keys) {
        SCOPED_TRACE(title + ": " + k.key);
        if (!k.value) {
            // Absence is asked of the store directly, since a loaded value alone would not prove
            // that the key is gone.
            EXPECT_FALSE(eng::KeyValueStore::shared().has(k.key));
        } else if (auto* i = std::get_if<int>(&*k.value)) {
            EXPECT_EQ(SaveData::loadInt(k.key), *i);
        } else if (auto* b = std::get_if<bool>(&*k.value)) {
            EXPECT_EQ(SaveData::loadBool(k.key), *b);
        } else {
            EXPECT_EQ(SaveData::loadString(k.key), std::get<std::string>(*k.value));
        }
    }
}

// A story state, a run of talks with one character, the answers and what the store holds after.
struct StoryCase {
    // The title reaches the failure trace and is the only way to tell two cases of the same
    // character apart, so keep it distinct where possible.
    const char* title;
    int mission;
    const char* name;
    std::vector<Key> before;
    // Also sets the length of the run: one talk is made for each answer, and the keys in after
    // describe the store once the last of them is done.
    std::vector<int> answers;
    std::vector<Key> after;
};

// Empties the open store between cases without touching the dialogue table, so a table written at
// the start of a test serves all of its cases.
void wipeStore() {
    auto& store = eng::KeyValueStore::shared();
    for (auto& e : store.entries()) store.remove(e.key);
    store.flush();
}

// Takes each case through the same order: reset, apply the state, talk, compare. Resetting after
// apply would wipe the setup, and skipping it would let one character's records steer the next
// case.
void runCases(const std::vector<StoryCase>& cases, const std::function<void()>& reset) {
    for (const StoryCase& c : cases) {
        SCOPED_TRACE(c.title);
        reset();
        apply(c.before);
        std::vector<int> got;
        // These talks pass no NPC node, so what happens to paused nodes has a test of its own.
        for (std::size_t i = 0; i < c.answers.size(); ++i) got.push_back(JudgmentTest::talk(c.name, c.mission));
        // A wrong answer does not end the case: the stored keys are still compared and the
        // following cases still run, so one run shows the failures together.
        EXPECT_EQ(got, c.answers);
        expectKeys(c.after, c.title);
    }
}

}  // namespace

TEST_F(JudgmentTest, CounterWalkFindsLinesInTableOrderAndAdvancesOnMisses) {
    // First call: line 1 whatever its number, counter 2; then the counter names the next line.
    writeLines({{9, {5, 2, 3}}}, {});
    // The first entry of character 9 is number 5, yet the answer is 1: the opening call does not
    // report the number it found.
    EXPECT_EQ(Judgment::GetSerifNo(9, 1), 1);
    EXPECT_EQ(Judgment::str(), "9_EventNo1");
    EXPECT_EQ(SaveData::loadInt("9_EventNo1"), 2);
    EXPECT_EQ(Judgment::GetSerifNo(9, 1), 2);
    EXPECT_EQ(Judgment::GetSerifNo(9, 1), 3);
    EXPECT_EQ(Judgment::GetSerifNo(9, 1), 0);  // no line 4
    EXPECT_EQ(SaveData::loadInt("9_EventNo1"), 5);
    EXPECT_EQ(Judgment::GetSerifNo(9, 1), 5);
    // Mission 2 keeps its own counter.
    EXPECT_EQ(Judgment::GetSerifNo(9, 2), 0);
    EXPECT_EQ(Judgment::str(), "9_EventNo2");
    // Mission 2 has no lines here, so its very first call is a miss. It leaves 1 behind, where a
    // first call that finds a line leaves 2.
    EXPECT_EQ(SaveData::loadInt("9_EventNo2"), 1);
}

// Separates damage from absence: a missing array or a missing key in an entry throws, while an
// empty array is valid and simply answers 0.
TEST_F(JudgmentTest, BrokenDialogueTableIsAFatalDataError) {
    std::ofstream(dir_ / "Serif.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                           "<key>Mission2</key><array/></dict></plist>";
    // The file was replaced directly and not through writeLines, so the lookup cache has to be
    // dropped by hand. The two rewrites below need the same step.
    eng::Files::dropLookupCache();
    EXPECT_THROW(Judgment::GetSerifNo(7, 1), eng::DataError);  // no "Mission1"
    EXPECT_EQ(Judgment::GetSerifNo(7, 2), 0);                  // an empty "Mission2" only has no line

    writeLines({{7, {1}}}, {{7, {1}}}, /*dropSerifNo=*/true);
    // Character 7 has an entry in both tables, so the walk gets as far as reading its number and
    // finds the key missing.
    EXPECT_THROW(Judgment::GetSerifNo(7, 1), eng::DataError);

    // "Mission2" is read even for mission 1; an entry without "CharID" is as bad.
    std::ofstream(dir_ / "Serif.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                           "<key>Mission1</key><array/></dict></plist>";
    eng::Files::dropLookupCache();
    EXPECT_THROW(Judgment::GetSerifNo(7, 1), eng::DataError);
    std::ofstream(dir_ / "Serif.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                           "<key>Mission1</key><array/><key>Mission2</key><array><dict>"
                                           "<key>SerifNo</key><integer>1</integer></dict></array></dict></plist>";
    eng::Files::dropLookupCache();
    EXPECT_THROW(Judgment::GetSerifNo(7, 2), eng::DataError);
}

TEST_F(JudgmentTest, MissionOneRows) {
    // Two key shapes matter here. "7_EventNo1" is Jack's counter in mission 1, while
    // "2_EventNo_4", with an underscore before the number, records that Brian's event 4 took
    // place. "ItemName_83" and its like hold an item, and a row that takes the item deletes the
    // key. Answers above 3 cannot come from the table, whose lines end at 3, but from the
    // character's own rule.
    const std::vector<StoryCase> cases = {
        {"hold rule: line 1, then line 2 for good, with the memo slot keys",
         1, "Jack", {}, {1, 2, 2, 2},
         {{"CharNo", 7}, {"7_EventNo1", 2}, {"Memo_charNo_7.png", 7}, {"Memo_listNo_7.png", std::string("Jack")},
          {"Memo_InfoNo_7", 2}, {"MUKOU", false}}},
        {"Mike answers 4 while his counter moves", 1, "Mike", {}, {4, 4, 4},
         {{"1_EventNo1", 4}, {"CharNo", 1}, {"Memo_InfoNo_1", std::nullopt}, {"Memo_charNo_1.png", std::nullopt}}},
        {"Marco alternates his first two lines", 1, "Marco", {}, {1, 2, 1, 2},
         {{"3_EventNo1", 0}, {"Memo_InfoNo_3", 2}, {"Memo_charNo_3.png", std::nullopt}}},
        {"Marco after one of his records", 1, "Marco", {{"3_EventNo_5", 5}}, {2, 2}, {}},
        {"Bart without records says what his counter finds", 1, "Bart", {}, {1, 2, 3, 0}, {{"9_EventNo1", 5}}},
        {"Bart takes the protein", 1, "Bart", {{"ItemName_83", std::string("Lewisのプロテイン")}}, {5, 6},
         {{"ItemName_83", std::nullopt}, {"Itemget", true}, {"9_EventNo_5", 5}}},
        {"Brian and Tom answer 2 once a choice was taken", 1, "Brian", {{"2_EventNo_4", 4}}, {2, 2}, {}},
        {"Chris is not held", 1, "Chris", {}, {1, 2, 2, 2}, {{"4_EventNo1", 5}}},
        {"Lewis keeps memo info without an entry", 1, "Lewis", {}, {1, 2},
         {{"Memo_InfoNo_6", 2}, {"Memo_charNo_6.png", std::nullopt}, {"Memo_listNo_6.png", std::nullopt}}},
        {"Kyle with the memo from his room, without touching other counters", 1, "Kyle",
         {{"ItemName_19", std::string("Kyleの部屋で見つけたメモ")}}, {1, 20, 5},
         {{"14_EventNo_20", 20}, {"20_EventNo1", std::nullopt}, {"1_EventNo1", std::nullopt},
          {"2_EventNo1", std::nullopt}, {"5_EventNo1", std::nullopt}}},
        {"Leroy is capped at line 2 and answers 8 once the goods are in", 1, "Leroy", {{"31_EventNo_11", 11}},
         {8, 8}, {{"15_EventNo_8", 8}}},
        {"Leroy without records", 1, "Leroy", {}, {1, 2, 2}, {}},
        {"Sid before the drug", 1, "Sid", {{"19_EventNo_19", 19}}, {1, 2, 7}, {}},
        {"Sid takes the drug", 1, "Sid", {{"19_EventNo_19", 19}, {"ItemName_20", std::string("怪しいクスリ")}},
         {1, 2, 5, 6}, {{"ItemName_20", std::nullopt}, {"19_EventNo_6", 6}}},
        {"Clark before the book is handed over", 1, "Clark", {}, {1, 10, 10}, {{"24_EventNo_1", 1}}},
        {"Clark after the book", 1, "Clark", {{"41_EventNo_Item", 2}}, {2, 3, 3}, {{"24_EventNo1", 3}}},
        {"Clark after the book and a choice", 1, "Clark", {{"41_EventNo_Item", 2}, {"24_EventNo_5", 5}}, {9}, {}},
        {"Jonas is held at 3", 1, "Jonas", {}, {1, 2, 2}, {{"29_EventNo1", 3}}},
        {"Tony", 1, "Tony", {{"31_EventNo_8", 8}}, {1, 3}, {}},
        {"Chan holding the drug", 1, "Chan", {{"ItemName_20", std::string("怪しいクスリ")}}, {1, 3}, {}},
        {"Sammy", 1, "Sammy", {}, {1, 4}, {}},
        {"Sammy after his item", 1, "Sammy", {{"34_EventNo_44", 44}}, {1, 5}, {}},
        {"Sandy", 1, "Sandy", {{"30_EventNo_4", 4}}, {1, 2}, {}},
        {"Sandy after the letter", 1, "Sandy", {{"35_EventNo_45", 45}}, {1, 3}, {}},
        {"Raphael hands over his part once", 1, "Raphael", {{"31_EventNo_8", 8}}, {1, 51, 3},
         {{"36_EventNo_51", 51}}},
        {"Jesse takes the book after his first talk", 1, "Jesse",
         {{"ItemName_56", std::string("気難しそうな心理学の本")}}, {1, 5, 2},
         {{"ItemName_56", std::nullopt}, {"41_EventNo_Item", 2}, {"Itemget", true}}},
        {"George keeps no memo info for line 0", 1, "George", {}, {0},
         {{"Memo_InfoNo_11", std::nullopt}, {"Memo_charNo_11.png", 11}}},
        {"a mob answers 1", 1, "MobC", {}, {1, 1}, {{"CharNo", 44}, {"44_EventNo1", std::nullopt}}},
        {"Tom", 1, "Tom", {}, {1, 2, 2}, {{"5_EventNo1", 2}}},
        {"Tom after a choice", 1, "Tom", {{"5_EventNo_3", 3}}, {2, 2}, {}},
        {"Kenny", 1, "Kenny", {}, {1, 2, 2}, {}},
        {"Adam keeps memo info when there is a line", 1, "Adam", {}, {1, 2}, {{"Memo_InfoNo_18", 2}}},
        {"Bart after the protein was promised", 1, "Bart", {{"9_EventNo_83", 83}}, {4}, {}},
        {"Bart after his choice", 1, "Bart", {{"9_EventNo_3", 3}}, {2}, {}},
        {"Kyle once the memo was handed over", 1, "Kyle", {{"14_EventNo_20", 20}}, {1, 5}, {}},
        {"Leroy after his request", 1, "Leroy", {{"15_EventNo_6", 6}}, {7}, {}},
        {"Leroy after his choice", 1, "Leroy", {{"15_EventNo_6", 6}, {"15_EventNo_4", 4}}, {9}, {}},
        {"Sid without the memo request", 1, "Sid", {}, {1, 2, 2}, {}},
        {"Clark after the book and his choice", 1, "Clark", {{"41_EventNo_Item", 2}, {"24_EventNo_7", 7}}, {3}, {}},
        {"Clark after the book on his third line", 1, "Clark", {{"41_EventNo_Item", 2}, {"24_EventNo1", 2}}, {2},
         {{"24_EventNo1", 3}}},
        {"Tony", 1, "Tony", {}, {1, 2}, {}},
        {"Tony after his part", 1, "Tony", {{"30_EventNo_41", 41}}, {1, 3}, {}},
        {"Max on his second line after Leroy's request", 1, "Max", {{"15_EventNo_6", 6}}, {1, 3, 3}, {}},
        {"Max after his choice 9", 1, "Max", {{"31_EventNo_9", 9}}, {1, 2, 10}, {}},
        {"Max after his choice 7", 1, "Max", {{"31_EventNo_7", 7}}, {1, 2, 3}, {}},
        {"Max after his choice 6", 1, "Max", {{"31_EventNo_6", 6}}, {1, 2, 6}, {}},
        {"Max waiting for the goods", 1, "Max", {{"31_EventNo_8", 8}}, {1, 2, 8}, {}},
        {"Sammy after his choice", 1, "Sammy", {{"34_EventNo_3", 3}}, {1, 2}, {}},
        {"Sandy", 1, "Sandy", {}, {1, 8}, {}},
        {"Sandy after her choice", 1, "Sandy", {{"35_EventNo_7", 7}}, {1, 3}, {}},
        {"Raphael before the goods", 1, "Raphael", {}, {1, 2}, {}},
        {"Jesse after the book record", 1, "Jesse", {{"41_EventNo_56", 56}}, {1, 4}, {}},
    };
    runCases(cases, wipeStore);
}

// Plays one continuous story instead of separate cases. The store is not wiped between the talks,
// so Leroy and Chan react to what Max himself has recorded.
TEST_F(JudgmentTest, MaxCompletesTheGoodsAndTheOthersFollow) {
    EXPECT_EQ(talk("Max", 1), 1);
    EXPECT_EQ(talk("Max", 1), 2);
    // Event 8 is on record and the three parts are held, so Max's next talk takes them all and
    // answers 11. With the record alone he would answer 8, as his row in the mission 1 table
    // shows.
    apply({{"31_EventNo_8", 8},
           {"ItemName_41", std::string("ブツの一部1")},
           {"ItemName_51", std::string("ブツの一部2")},
           {"ItemName_44", std::string("ブツの一部3")}});
    EXPECT_EQ(talk("Max", 1), 11);
    expectKeys({{"ItemName_41", std::nullopt}, {"ItemName_51", std::nullopt}, {"ItemName_44", std::nullopt},
                {"31_EventNo_11", 11}, {"Itemget", true}},
               "max");
    // The parts are gone from the store by now, so the repeated 11 cannot depend on holding them.
    EXPECT_EQ(talk("Max", 1), 11);
    // Leroy says 8 on his very first talk, where he would start with 1 if nothing were recorded.
    EXPECT_EQ(talk("Leroy", 1), 8);
    EXPECT_EQ(talk("Chan", 1), 1);
    // Chan reaches 3 without holding the drug that his row in the mission 1 table uses; here only
    // the completed goods can have led him there.
    EXPECT_EQ(talk("Chan", 1), 3);
}

TEST_F(JudgmentTest, MissionTwoRows) {
    Lines m2 = defaultLines();
    m2[19] = {1, 2};  // Sid
    m2[29] = {1, 2};  // Jonas
    // Both tables are written even though only mission 2 is played, since a lookup reads both
    // arrays whatever the mission.
    writeLines(defaultLines(), m2);
    const std::string recorder = "Sidの部屋で見つけたICレコーダー";
    // Mission 2 has its own keys: "19_EventNo2" is the counter and "19_EventNo2_3" a record. Sid
    // and Sid2 share number 19, as Chan and Chan2 share 32, so either name sees the other's
    // records. "32_Event2_129", a bool, and "32_EventNo2_129", a number, are two different keys,
    // and the cases use both. George has no lines, so he answers 0 twice before the hold rule
    // gives 2.
    const std::vector<StoryCase> cases = {
        {"Clock at every talk", 2, "Clock", {}, {1, 1},
         {{"CharNo", 61}, {"61_EventNo2_1", 1}, {"61_EventNo2", std::nullopt}, {"MUKOU", false}}},
        {"Chan once the clock was talked to, with memo info and the tap consumed", 2, "Chan",
         {{"61_EventNo2_1", 1}}, {2, 2},
         {{"32_EventNo2_2", 2}, {"Memo_InfoNo_32", 2}, {"MUKOU", false}, {"Memo_listNo_32.png", std::string("Chan")}}},
        {"Tom with the recorder rewards once (the money itself is the chain test's)", 2, "Tom",
         {{"ItemName_124", recorder}, {"32_EventNo2_2", 2}}, {8, 9}, {{"5_EventNo2_8", 8}}},
        {"Tom with the recorder before Chan", 2, "Tom", {{"ItemName_124", recorder}}, {3, 3}, {}},
        {"Tom with the recorder bool", 2, "Tom", {{"ICRecorder", true}, {"5_EventNo2_5", 5}}, {7}, {}},
        {"Tom after the recorder's choice", 2, "Tom", {{"ICRecorder", true}, {"5_EventNo2_10", 10}}, {6}, {}},
        {"Bart after the protein record", 2, "Bart", {{"9_EventNo2_123", 123}}, {1, 4}, {}},
        {"George without the pizza holds", 2, "George", {}, {0, 0, 2}, {}},
        {"Kyle", 2, "Kyle", {}, {1, 2}, {}},
        {"Kyle after his own record", 2, "Kyle", {{"19_EventNo2_2", 2}, {"14_EventNo2_5", 5}}, {7}, {}},
        {"Leroy without records", 2, "Leroy", {}, {1, 2}, {}},
        {"Leroy waits for Max", 2, "Leroy", {{"15_EventNo2_3", 3}}, {1, 5}, {}},
        {"Leroy once Sid confessed, from the first talk on", 2, "Leroy", {{"19_EventNo2_3", 3}}, {7, 7},
         {{"15_EventNo2_7", 7}}},
        {"Sid2 after the drug was bought", 2, "Sid2", {{"29_EventNo2_128", 128}, {"32_EventNo2_129", 129}}, {5}, {}},
        {"Sid2 after his choice", 2, "Sid2", {{"29_EventNo2_128", 128}, {"19_EventNo2_4", 4}}, {3}, {}},
        {"Sid2 after his request", 2, "Sid2", {{"29_EventNo2_128", 128}, {"19_EventNo2_2", 2}}, {6}, {}},
        {"Sid2 with the memo asks", 2, "Sid2", {{"29_EventNo2_128", 128}}, {2}, {{"19_EventNo2_2", 2}}},
        {"Simon after his choice", 2, "Simon", {{"23_EventNo2_4", 4}}, {1, 4}, {}},
        {"Gordon after his choice", 2, "Gordon", {{"27_EventNo2_3", 3}}, {1, 5}, {}},
        {"Jonas gives the memo only once", 2, "Jonas", {{"RoomMemo", true}}, {1, 128},
         {{"ItemName_128", std::nullopt}}},
        {"Max once Sid confessed", 2, "Max", {{"19_EventNo2_3", 3}}, {1, 7}, {}},
        {"Max after his choice", 2, "Max", {{"31_EventNo2_4", 4}}, {1, 6}, {}},
        {"Max after Leroy's choice", 2, "Max", {{"15_EventNo2_3", 3}}, {1, 3}, {}},
        {"Chan before the clock follows his counter", 2, "Chan", {}, {1, 2, 3, 0}, {{"32_EventNo2_2", std::nullopt}}},
        {"Chan after the drug deal", 2, "Chan", {{"61_EventNo2_1", 1}, {"32_Event2_129", true}}, {5}, {}},
        {"Chan after his choice", 2, "Chan", {{"61_EventNo2_1", 1}, {"32_EventNo2_4", 4}}, {3}, {}},
        {"Chan2 before Sid's request", 2, "Chan2", {}, {2, 2}, {}},
        {"Jude after his choice", 2, "Jude", {{"ItemName_110", std::string("怪しいクスリ4")}, {"33_EventNo2_4", 4}},
         {1, 6}, {}},
        {"Sammy", 2, "Sammy", {}, {1, 3}, {}},
        {"Robin asks for the food after the other choice", 2, "Robin",
         {{"Leroy_Mission3", true}, {"32_EventNo2_124", 124}, {"5_EventNo2_10", 10}}, {1, 119}, {}},
        {"Robin without Leroy's mission", 2, "Robin", {{"32_EventNo2_124", 124}, {"5_EventNo2_10", 10}}, {1, 2},
         {{"39_EventNo2_119", std::nullopt}}},
        {"Michael", 2, "Michael", {{"39_EventNo2_119", 119}}, {1, 3}, {}},
        {"Danny", 2, "Danny", {{"39_EventNo2_119", 119}}, {1, 3}, {}},
        {"Jesse", 2, "Jesse", {{"39_EventNo2_119", 119}}, {1, 3}, {}},
        {"Mick", 2, "Mick", {{"32_EventNo2_129", 129}}, {1, 3}, {}},
        {"Tony once Sid confessed", 2, "Tony", {{"19_EventNo2_3", 3}}, {1, 2}, {}},
        {"Ray", 2, "Ray", {}, {1, 2}, {}},
        {"one-time line of Liam", 2, "Liam", {}, {1, 109, 2}, {{"16_EventNo2_109", 109}}},
        {"one-time line of John", 2, "John", {}, {1, 110, 2}, {{"17_EventNo2_110", 110}}},
        {"one-time line of Adam", 2, "Adam", {}, {1, 111, 2}, {{"18_EventNo2_111", 111}}},
        {"Tom without the recorder holds", 2, "Tom", {}, {1, 2, 2}, {{"5_EventNo2", 2}}},
        {"Sid is held at 5", 2, "Sid", {}, {1, 5, 5, 5}, {{"19_EventNo2", 5}}},
        {"Sid2 before the memo passes the counter on", 2, "Sid2", {}, {1, 2},
         {{"19_EventNo2_2", 2}, {"Memo_listNo_19.png", std::string("Sid")}}},
        {"Sid2 takes the drug once it was bought", 2, "Sid2",
         {{"29_EventNo2_128", 128}, {"32_Event2_129", true}, {"ItemName_129", std::string("大量のクスリ")}}, {3, 4},
         {{"ItemName_129", std::nullopt}, {"19_EventNo2_3", 3}, {"19_EventNo2_2", std::nullopt}}},
        {"Brian: counter held at 3", 2, "Brian", {}, {1, 2, 2}, {{"2_EventNo2", 3}}},
        {"Brian gives the bun once the pizza was asked for", 2, "Brian", {{"39_EventNo2_119", 119}}, {130, 7},
         {{"ItemName_130", std::string("肉まん")}, {"Nikman", true}, {"2_EventNo2_130", 130}}},
        {"Brian gives the bun only once", 2, "Brian", {{"39_EventNo2_119", 119}, {"Nikman", true}}, {130},
         {{"ItemName_130", std::nullopt}}},
        {"Jonas hands over the memo", 2, "Jonas", {}, {1, 128},
         {{"29_EventNo2", 128}, {"Sid_Medical", true}, {"ItemName_128", std::string("Sidの部屋で見つけたメモ")},
          {"RoomMemo", true}, {"29_EventNo2_128", 128}}},
        {"Chris always answers 1", 2, "Chris", {}, {1, 1, 1}, {}},
        {"Mike answers 2", 2, "Mike", {}, {2, 2}, {}},
        {"Bart takes the protein", 2, "Bart", {{"ItemName_123", std::string("怪しいプロテイン")}}, {1, 5, 9},
         {{"ItemName_123", std::nullopt}, {"9_EventNo2_5", 5}}},
        {"Jude with a drug leaves Bart's record alone", 2, "Jude",
         {{"ItemName_109", std::string("怪しいクスリ3")}, {"9_EventNo2_5", 5}}, {1, 2},
         {{"9_EventNo2_5", 5}}},
        {"Jude without a drug", 2, "Jude", {}, {1, 5}, {}},
        {"Jude after a sale", 2, "Jude", {{"ItemName_107", std::string("怪しいクスリ1")}, {"33_EventNo2_8", 8}},
         {1, 6}, {}},
        {"George gives the burger", 2, "George", {{"39_EventNo2_119", 119}}, {127, 3},
         {{"ItemName_127", std::string("ハンバーガー")}, {"Hamburger", true}}},
        {"George once the food was delivered", 2, "George", {{"39_EventNo2_119", 119}, {"39_EventNo2_120", 120}},
         {127, 127}, {}},
        {"Kyle after Sid's talk", 2, "Kyle", {{"19_EventNo2_2", 2}}, {4, 4}, {}},
        {"Kyle once Sid confessed", 2, "Kyle", {{"19_EventNo2_3", 3}}, {8}, {{"14_EventNo2_8", 8}}},
        {"Leroy", 2, "Leroy", {{"15_EventNo2_3", 3}, {"31_EventNo2_4", 4}}, {1, 6}, {{"15_EventNo2_6", 6}}},
        {"Roman after Sammy", 2, "Roman", {{"34_EventNo2_2", 2}}, {121, 3}, {{"22_EventNo2_121", 121}}},
        {"Roman is held at 2", 2, "Roman", {}, {2, 2, 2}, {{"22_EventNo2", 2}}},
        {"Lee after Sid confessed", 2, "Lee", {{"19_EventNo2_3", 3}}, {2}, {{"28_EventNo2_2", 2}}},
        {"Lee", 2, "Lee", {}, {1, 3}, {}},
        {"one-time line of Jack", 2, "Jack", {}, {1, 107, 2}, {{"7_EventNo2_107", 107}}},
        {"one-time line of Lewis keeps memo info only", 2, "Lewis", {}, {1, 108, 2},
         {{"Memo_InfoNo_6", 2}, {"Memo_charNo_6.png", std::nullopt}}},
        {"Max", 2, "Max", {{"31_EventNo2_5", 5}}, {1, 3}, {}},
        {"Chan2 hands over the recorder", 2, "Chan2", {{"19_EventNo2_2", 2}}, {124, 6},
         {{"32_EventNo2_124", 124}, {"Memo_listNo_32.png", std::string("Chan")}}},
        {"Sammy takes the hand cream", 2, "Sammy", {{"ItemName_121", std::string("女性用ハンドクリーム")}}, {1, 4, 4},
         {{"34_EventNo2_4", 4}, {"ItemName_121", std::nullopt}}},
        {"Sammy after the food", 2, "Sammy", {{"39_EventNo2_120", 120}}, {1, 2, 8}, {{"34_EventNo2_2", 2}}},
        {"Robin asks for the food", 2, "Robin",
         {{"Leroy_Mission3", true}, {"32_EventNo2_124", 124}, {"5_EventNo2_4", 4}}, {1, 119, 3},
         {{"39_EventNo2_119", 119}}},
        {"Robin without the conditions", 2, "Robin", {}, {1, 2}, {{"39_EventNo2_2", 2}}},
        {"Robin with the feast", 2, "Robin",
         {{"39_EventNo2_119", 119}, {"ItemName_119", std::string("ピザ")}, {"ItemName_127", std::string("ハンバーガー")},
          {"ItemName_130", std::string("肉まん")}, {"ItemName_149", std::string("お寿司")}},
         {1, 4}, {}},
        {"Robin after the delivery takes the food", 2, "Robin",
         {{"39_EventNo2_120", 120}, {"ItemName_119", std::string("ピザ")}, {"ItemName_149", std::string("お寿司")}},
         {1, 9}, {{"ItemName_119", std::nullopt}, {"ItemName_149", std::nullopt}}},
        {"Edy's comparison with 130 never fires on a real record", 2, "Edy", {{"39_EventNo2_120", 120}}, {1, 2}, {}},
        {"Edgar holds in mission 2", 2, "Edgar", {}, {1, 2, 2}, {}},
        {"Peter", 2, "Peter", {{"34_EventNo2_121", 121}}, {1, 5}, {}},
        {"Gordon", 2, "Gordon", {{"39_EventNo2_120", 1}}, {1, 6}, {}},
        {"Simon", 2, "Simon", {{"39_EventNo2_120", 120}}, {1, 3}, {}},
        {"Tony", 2, "Tony", {}, {1, 3}, {}},
    };
    // Where a case lists several talks, the later answers often show that the first one was
    // recorded: Tom with the recorder says 8, which stores "5_EventNo2_8", and then 9. A case with
    // a single answer shows the starting state only.
    runCases(cases, wipeStore);
}

TEST_F(JudgmentTest, CharacterWithoutLinesCountsUp) {
    // Gary (13) has no lines: 0 and counter 1, 0 and counter 2, then the hold rule gives 2.
    EXPECT_EQ(talk("Gary", 1), 0);
    // As in the counter walk, a miss on an unset counter leaves 1.
    EXPECT_EQ(SaveData::loadInt("13_EventNo1"), 1);
    EXPECT_EQ(talk("Gary", 1), 0);
    EXPECT_EQ(SaveData::loadInt("13_EventNo1"), 2);
    EXPECT_EQ(talk("Gary", 1), 2);
    EXPECT_EQ(SaveData::loadInt("13_EventNo1"), 2);
}

// Named characters answer only to a pending tap, mobs answer without one. The flag therefore
// guards the counters against moving when the judgement runs again for the same tap.
TEST_F(JudgmentTest, NoPendingTapActsOnNoNamedRow) {
    EXPECT_EQ(talk("Jack", 1), 1);
    // The talk before has consumed the flag, so this call finds no tap and answers 0.
    EXPECT_EQ(again("Jack", 1), 0);
    EXPECT_EQ(SaveData::loadInt("7_EventNo1"), 2);  // no counter moved
    EXPECT_EQ(SaveData::loadInt("CharNo"), 0);       // Jack's own number is cleared
    // Mobs act whatever the flag holds and leave it alone.
    SaveData::saveBool("MUKOU", false);
    EXPECT_EQ(again("MobB", 2), 1);
    EXPECT_FALSE(SaveData::loadBool("MUKOU"));
    EXPECT_EQ(SaveData::loadInt("CharNo"), 43);
}

TEST_F(JudgmentTest, ClearingRuleWhenNoRowActs) {
    // The expected value is what CharNo holds after the call, not the answer, which is 0 in all of
    // these cases.
    struct Case {
        int mission;
        int remembered;
        const char* name;
        int expected;
    };
    // A remembered number is dropped when it belongs to the character being asked, so 7 with Jack
    // becomes 0 while 7 with Ray stays. The other entries pin down the exceptions, above all 14,
    // which mission 1 keeps for Kyle only and mission 2 clears for Kyle only.
    const Case cases[] = {
        {1, 14, "Lee", 0},      // 14 in mission 1 unless the name is Kyle
        {1, 14, "Kyle", 14},    // Kyle's own row keeps it
        {1, 7, "Jack", 0},      // the matching row's own number
        {1, 28, "Lee", 0},      // Lee clears like the others
        {1, 7, "Ray", 7},       // another character's number is kept
        {1, 45, "Clock", 0},    // a mob's number, with a name the mission has no row for
        {1, 7, "Clock", 7},
        {2, 21, "Nobody", 0},   // 21 in mission 2 whatever the name
        {2, 19, "Sid2", 0},     // Sid and Sid2 share a number
        {2, 32, "Chan", 0},
        {2, 14, "Kyle", 0},     // Kyle clears in mission 2
        {2, 14, "Lee", 14},
        {2, 50, "Ray", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " remembering " + std::to_string(c.remembered));
        SaveData::saveInt("CharNo", c.remembered);
        // Keeps the named rows from acting, so the clearing rule alone decides what becomes of
        // CharNo.
        SaveData::saveBool("MUKOU", false);
        EXPECT_EQ(again(c.name, c.mission), 0);
        EXPECT_EQ(SaveData::loadInt("CharNo"), c.expected);
    }
    // Lee was asked twice above. That no counter of his exists proves a call without a tap does
    // not even create one.
    EXPECT_FALSE(stored("28_EventNo1"));
}

TEST_F(JudgmentTest, MissionTwoMobResumesTheNpcAndItsChildren) {
    eng::Node* npc = eng::Node::create();
    eng::Node* child = eng::Node::create();
    eng::Node* grandchild = eng::Node::create();
    // The tree is three levels deep, so resuming only the NPC and its direct children would not be
    // enough to pass.
    npc->addChild(child);
    child->addChild(grandchild);
    // Each node is paused on its own, so the check below cannot pass for a child that was never
    // paused.
    for (eng::Node* n : {npc, child, grandchild}) n->pause();

    // The flag is raised first so that the check further down can show a mob leaves it standing,
    // where a named character would clear it.
    SaveData::saveBool("MUKOU", true);
    EXPECT_EQ(Judgment::GetEvent(nullptr, {}, nullptr, npc, "MobE", nullptr, 2), 1);
    EXPECT_EQ(SaveData::loadInt("CharNo"), 46);
    EXPECT_TRUE(SaveData::loadBool("MUKOU"));
    for (eng::Node* n : {npc, child, grandchild}) EXPECT_FALSE(n->isPaused());

    // Mission 1 mobs resume nothing.
    npc->pause();
    EXPECT_EQ(Judgment::GetEvent(nullptr, {}, nullptr, npc, "MobE", nullptr, 1), 1);
    EXPECT_TRUE(npc->isPaused());

    // Resuming depends on the mob as well as on the mission: in mission 2, A, L and M resume the
    // NPC, B and S do not, yet they all answer 1 and store their number.
    struct Mob {
        const char* name;
        int number;
        bool resumes;
    };
    for (Mob m : {Mob{"MobA", 42, true}, Mob{"MobL", 53, true}, Mob{"MobM", 54, true}, Mob{"MobB", 43, false},
                  Mob{"MobS", 60, false}}) {
        SCOPED_TRACE(m.name);
        // An earlier pass may have resumed the node, so it is paused again; otherwise MobB would
        // seem to resume it after MobM had done so.
        npc->pause();
        EXPECT_EQ(Judgment::GetEvent(nullptr, {}, nullptr, npc, m.name, nullptr, 2), 1);
        EXPECT_EQ(SaveData::loadInt("CharNo"), m.number);
        EXPECT_EQ(npc->isPaused(), !m.resumes);
    }
}

// Covers the characters that follow the plain hold rule with one shared check. A character with
// conditions of its own belongs in the story tables instead.
TEST_F(JudgmentTest, HoldRowsOfBothMissions) {
    // Each answers 1, then 2 for good; the memo column decides the slot keys.
    enum Memo { EntryInfo, InfoOnly };
    // With EntryInfo a talk stores number, name and last line for the memo; with InfoOnly it
    // stores the last line alone.
    struct Row {
        int mission;
        const char* name;
        int c;
        Memo memo;
    };
    const Row rows[] = {
        {1, "Jack", 7, EntryInfo},    {1, "Edy", 8, EntryInfo},     {1, "Ray", 12, EntryInfo},
        {1, "Liam", 16, EntryInfo},   {1, "John", 17, EntryInfo},   {1, "Michael", 20, EntryInfo},
        {1, "Peter", 21, EntryInfo},  {1, "Roman", 22, EntryInfo},  {1, "Simon", 23, EntryInfo},
        {1, "Danny", 25, EntryInfo},  {1, "Edgar", 26, EntryInfo},  {1, "Gordon", 27, EntryInfo},
        {1, "Lee", 28, EntryInfo},    {1, "Jude", 33, EntryInfo},   {1, "Samuel", 37, EntryInfo},
        {1, "Mick", 38, EntryInfo},   {1, "Robin", 39, EntryInfo},  {1, "Spencer", 40, EntryInfo},
        {1, "Adam", 18, EntryInfo},   {1, "Lewis", 6, InfoOnly},    {2, "Clark", 24, EntryInfo},
        {2, "Sandy", 35, EntryInfo},  {2, "Spencer", 40, EntryInfo}, {2, "Edgar", 26, EntryInfo},
        {2, "Edy", 8, EntryInfo},     {2, "Marco", 3, InfoOnly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " in mission " + std::to_string(row.mission));
        // Needed because the memo keys and CharNo do not name the mission. Edy is listed for both
        // missions, and his "Memo_charNo_8.png" from the first would satisfy the check for the
        // second.
        wipeStore();
        EXPECT_EQ(talks(row.name, row.mission, 4), (std::vector<int>{1, 2, 2, 2}));
        // Only the counter key depends on the mission: Edy counts in "8_EventNo1" and then in
        // "8_EventNo2".
        const std::string counter = eng::format(row.mission == 1 ? "%i_EventNo1" : "%i_EventNo2", row.c);
        // Four talks leave the counter at 2: the first one sets it, and the hold keeps it from
        // moving on to 3.
        EXPECT_EQ(SaveData::loadInt(counter), 2);
        EXPECT_EQ(SaveData::loadInt("CharNo"), row.c);
        // The memo holds the line said last, so the 1 of the first talk has been overwritten by 2.
        EXPECT_EQ(SaveData::loadInt(eng::format("Memo_InfoNo_%i", row.c)), 2);
        EXPECT_EQ(stored(eng::format("Memo_charNo_%i.png", row.c)), row.memo == EntryInfo);
        // For an InfoOnly row the name slot must read back as empty text, in line with the number
        // slot that must not exist.
        EXPECT_EQ(SaveData::loadString(eng::format("Memo_listNo_%i.png", row.c)),
                  row.memo == EntryInfo ? row.name : "");
    }
}

TEST_F(JudgmentTest, OtherMissionNumbersTakeTheSecondMissionsRowsLiterally) {
    // Edgar and Chris depend on the mission number being exactly 2.
    EXPECT_EQ(talks("Edgar", 3, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(talks("Chris", 3, 3), (std::vector<int>{1, 2, 3}));
    // Mission 3 counts under the mission 2 key. Three lines found leave the counter at 4, which
    // also means that such a call changes the state of mission 2.
    EXPECT_EQ(SaveData::loadInt("4_EventNo2"), 4);
    // These three hold in mission 2 as well and complete the hold rows tested above.
    for (const char* name : {"Kenny", "Raphael", "Samuel"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(talks(name, 2, 3), (std::vector<int>{1, 2, 2}));
    }
}

// The number is part of the counter, record and memo keys, so changing one would cut a character
// off from what is already stored.
TEST_F(JudgmentTest, CharacterNumbersOfBothMissions) {
    EXPECT_EQ(Judgment::characterNumber("Mike", 1), 1);
    EXPECT_EQ(Judgment::characterNumber("Jesse", 1), 41);
    EXPECT_EQ(Judgment::characterNumber("MobA", 1), 42);
    EXPECT_EQ(Judgment::characterNumber("MobS", 2), 60);
    // Sid2 and Chan2 are second names for Sid and Chan in mission 2 and give the same numbers,
    // which lets them continue the same counters.
    EXPECT_EQ(Judgment::characterNumber("Sid2", 2), 19);
    EXPECT_EQ(Judgment::characterNumber("Chan2", 2), 32);
    EXPECT_EQ(Judgment::characterNumber("Clock", 2), 61);
    // A name that the mission has no row for gives 0, a number no character uses.
    EXPECT_EQ(Judgment::characterNumber("Clock", 1), 0);
    EXPECT_EQ(Judgment::characterNumber("Sid2", 1), 0);
    // Every named character 1 to 41 has a row in both missions.
    for (int mission : {1, 2}) {
        std::set<int> numbers;
        for (const char* name : {"Mike", "Brian", "Marco", "Chris", "Tom", "Lewis", "Jack", "Edy", "Bart", "Kenny",
                                 "George", "Ray", "Gary", "Kyle", "Leroy", "Liam", "John", "Adam", "Sid", "Michael",
                                 "Peter", "Roman", "Simon", "Clark", "Danny", "Edgar", "Gordon", "Lee", "Jonas",
                                 "Tony", "Max", "Chan", "Jude", "Sammy", "Sandy", "Raphael", "Samuel", "Mick",
                                 "Robin", "Spencer", "Jesse"})
            numbers.insert(Judgment::characterNumber(name, mission));
        // Together the three checks prove a full set: 41 different whole numbers between 1 and 41
        // leave no gap and no double. An unknown name would add a 0 and fail the check of the
        // smallest number.
        EXPECT_EQ(numbers.size(), 41u);
        EXPECT_EQ(*numbers.begin(), 1);
        EXPECT_EQ(*numbers.rbegin(), 41);
    }
}

// The counter walk over the stand-in pack's own dialogue table: each character's lines come in
// table order, 1 first.
TEST(JudgmentPack, CounterWalksEveryCharactersLinesInThePack) {
    // This test does not use the fixture, which would write its own Serif.plist, so it sets up
    // folder, search paths and store itself. Only the store lives in the temporary folder; the
    // table comes from the pack.
    const fs::path dir = fs::temp_directory_path() / ("judgment-pack-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::clearSearchPaths();
    // Uses the game's own search paths, so the table is found by the same route as in the
    // application.
    for (const std::string& p : GameApplication::searchPaths()) eng::Files::addSearchPath(p);
    eng::Files::dropLookupCache();
    // A pack without a dialogue table skips the test instead of failing it. Without this check the
    // plist read below would have no file to work on.
    if (eng::Files::fullPath("Serif.plist").empty()) GTEST_SKIP() << "no Serif.plist in the pack";
    eng::KeyValueStore::shared().open((dir / "store.sqlite").string());

    eng::ValueMap table = eng::readPlistDict("Serif.plist");
    for (int mission : {1, 2}) {
        std::map<int, std::vector<int>> lines;
        // Collects the numbers straight from the plist, independently of Judgment, so that the
        // walk is compared with the table and not with itself.
        for (const eng::Value& e : table[mission == 1 ? "Mission1" : "Mission2"].asVector())
            lines[e.asMap().at("CharID").asInt()].push_back(e.asMap().at("SerifNo").asInt());
        for (auto& [c, numbers] : lines) {
            SCOPED_TRACE("mission " + std::to_string(mission) + " character " + std::to_string(c));
            std::set<int> have(numbers.begin(), numbers.end());
            // Character and mission are both part of the counter key, so each pair starts with an
            // unset counter although the store is never wiped in this loop.
            EXPECT_EQ(Judgment::GetSerifNo(c, mission), 1);
            // From 2 on, the counter finds each consecutive line it has and stops at the first gap.
            int line = 2;
            for (; have.count(line); ++line) EXPECT_EQ(Judgment::GetSerifNo(c, mission), line);
            EXPECT_EQ(Judgment::GetSerifNo(c, mission), 0);
        }
    }
    // Closed before the folder is removed, because the store's file lies inside it.
    eng::KeyValueStore::shared().close();
    fs::remove_all(dir);
}
