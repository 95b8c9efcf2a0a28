// Story effects of dialogue lines, one case per line that has an effect: which mission-giver flag
// and which puzzle piece a line gives in each mission, with the piece cap and the three flags of
// the tenth piece of mission 2. Every case checks the whole family of effect keys, so a line that
// awards a second piece or the other mission's piece shows up as well.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/Serif.h"
#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

// Every key that a line's story effect may write, besides the counter "Pazuru".
std::vector<std::string> effectKeys() {
    std::vector<std::string> keys = {
        "Bart_Mission",   "Jesse_Mission",  "Leroy_Mission",  "Max_Mission",    "Sid_Mission",
        "Lee_Pazuru",     "Kyle_Pazuru",    "Leroy_Pazuru",   "Bart_Mission2",  "Leroy_Mission2",
        "Sid_Mission2",   "Robin_Mission2", "Sammy_Mission2",
    };
    for (int i = 1; i <= 6; ++i) keys.push_back("M1_" + std::to_string(i) + "pice");
    for (int i = 1; i <= 10; ++i) keys.push_back("M2_" + std::to_string(i) + "pice");
    return keys;
}

bool isPiece(const std::string& key) { return key.find("pice") != std::string::npos; }

struct EffectCase {
    const char* name;
    int mission;
    int charNo;
    int serifNo;
    std::vector<std::string> before;  // bools stored true before the line is played
    int pazuruBefore;
    std::vector<std::string> after;   // bools that must read true afterwards, beyond `before`
    int pazuruAfter;
};

const std::vector<std::string> kTenthConditions = {"Lee_Pazuru", "Kyle_Pazuru", "Leroy_Pazuru"};

const std::vector<EffectCase>& effectCases() {
    static const std::vector<EffectCase> cases = {
        // mission 1: mission-giver flags
        {"Bart gives his job", 1, 9, 83, {}, 0, {"Bart_Mission"}, 0},
        {"Jesse gives his job", 1, 41, 2, {}, 0, {"Jesse_Mission"}, 0},
        {"Leroy gives his job and a piece", 1, 15, 6, {}, 0, {"Leroy_Mission", "M1_5pice"}, 1},
        {"Max gives his job", 1, 31, 8, {}, 0, {"Max_Mission"}, 0},
        {"Sid gives his job", 1, 19, 19, {}, 0, {"Sid_Mission"}, 0},
        // mission 1: pieces
        {"M1 piece 1", 1, 9, 5, {}, 0, {"M1_1pice"}, 1},
        {"M1 piece 2 on line 4", 1, 24, 4, {}, 0, {"M1_2pice"}, 1},
        {"M1 piece 2 on line 5", 1, 24, 5, {}, 2, {"M1_2pice"}, 3},
        {"M1 piece 3", 1, 26, 2, {}, 1, {"M1_3pice"}, 2},
        {"M1 piece 4", 1, 35, 45, {}, 0, {"M1_4pice"}, 1},
        {"M1 piece 6", 1, 39, 2, {}, 4, {"M1_6pice"}, 5},
        {"M1 piece 2 after the other line gave it", 1, 24, 4, {"M1_2pice"}, 1, {}, 1},
        {"M1 piece at the cap itself", 1, 39, 2, {}, 5, {"M1_6pice"}, 6},
        {"M1 above the cap: the flag but no piece", 1, 15, 6, {}, 6, {"Leroy_Mission"}, 6},
        {"M1 above the cap: no piece", 1, 35, 45, {}, 7, {}, 7},

        // mission 2: the three conditions of the tenth piece
        {"Lee's condition", 2, 28, 2, {}, 0, {"Lee_Pazuru"}, 0},
        {"Kyle's condition", 2, 14, 8, {}, 0, {"Kyle_Pazuru"}, 0},
        {"Leroy's condition", 2, 15, 7, {}, 0, {"Leroy_Pazuru"}, 0},
        {"Lee's condition last", 2, 28, 2, {"Kyle_Pazuru", "Leroy_Pazuru"}, 3, {"Lee_Pazuru", "M2_10pice"}, 4},
        {"Kyle's condition last", 2, 14, 8, {"Lee_Pazuru", "Leroy_Pazuru"}, 0, {"Kyle_Pazuru", "M2_10pice"}, 1},
        // mission 2: mission-giver flags
        {"Bart gives his second job", 2, 9, 123, {}, 0, {"Bart_Mission2"}, 0},
        {"Leroy gives his second job", 2, 15, 3, {}, 0, {"Leroy_Mission2"}, 0},
        {"Sid gives his second job", 2, 19, 2, {}, 0, {"Sid_Mission2"}, 0},
        {"Robin gives his second job", 2, 39, 119, {}, 0, {"Robin_Mission2"}, 0},
        {"Sammy gives his second job", 2, 34, 2, {}, 0, {"Sammy_Mission2"}, 0},
        // mission 2: pieces
        {"M2 piece 1", 2, 9, 5, {}, 0, {"M2_1pice"}, 1},
        {"M2 piece 2 on line 4", 2, 5, 4, {}, 0, {"M2_2pice"}, 1},
        {"M2 piece 2 on line 10", 2, 5, 10, {}, 4, {"M2_2pice"}, 5},
        {"M2 piece 3", 2, 39, 120, {}, 0, {"M2_3pice"}, 1},
        {"M2 piece 4", 2, 14, 4, {}, 0, {"M2_4pice"}, 1},
        {"M2 piece 5", 2, 31, 4, {}, 0, {"M2_5pice"}, 1},
        {"M2 piece 6", 2, 34, 4, {}, 0, {"M2_6pice"}, 1},
        {"M2 piece 7", 2, 61, 1, {}, 0, {"M2_7pice"}, 1},
        {"M2 piece 8", 2, 24, 2, {}, 0, {"M2_8pice"}, 1},
        {"M2 piece 9", 2, 12, 3, {}, 8, {"M2_9pice"}, 9},
        {"M2 piece 10 on any line once all three hold", 2, 3, 7, kTenthConditions, 2, {"M2_10pice"}, 3},
        {"M2 piece 10 not with two of three", 2, 3, 7, {"Lee_Pazuru", "Kyle_Pazuru"}, 2, {}, 2},
        {"M2 piece 10 already held", 2, 3, 7,
         {"Lee_Pazuru", "Kyle_Pazuru", "Leroy_Pazuru", "M2_10pice"}, 2, {}, 2},
        {"M2 piece 2 after the other line gave it", 2, 5, 10, {"M2_2pice"}, 1, {}, 1},
        {"M2 piece at the cap itself", 2, 24, 2, {}, 10, {"M2_8pice"}, 11},
        // the cap is tested once per call, so both pieces of this line still come at 10
        {"M2 two pieces from the cap itself", 2, 31, 4, kTenthConditions, 10, {"M2_5pice", "M2_10pice"}, 12},
        {"M2 above the cap: the flag but no piece", 2, 15, 7, {"Lee_Pazuru", "Kyle_Pazuru"}, 11,
         {"Leroy_Pazuru"}, 11},
        {"M2 above the cap: no piece", 2, 61, 1, {}, 11, {}, 11},

        // lines without effects: the tutorials' lines and lines of effect characters in the
        // other mission
        {"tutorial line 1", 1, 1, 1, {}, 0, {}, 0},
        {"tutorial line 2", 1, 1, 2, {}, 0, {}, 0},
        {"tutorial line 3", 1, 1, 3, {}, 0, {}, 0},
        {"second tutorial line", 2, 1, 1, {}, 0, {}, 0},
        {"Leroy's second job line in mission 1", 1, 15, 3, {}, 0, {}, 0},
        {"Leroy's condition line in mission 1", 1, 15, 7, {}, 0, {}, 0},
        {"Leroy's first job line in mission 2", 2, 15, 6, {}, 0, {}, 0},
        {"mission-2 piece line of 24 in mission 1", 1, 24, 2, {}, 0, {}, 0},
        {"mission-1 piece line of 24 in mission 2", 2, 24, 4, {}, 0, {}, 0},
        {"mission-1 piece line of 39 in mission 2", 2, 39, 2, {}, 0, {}, 0},
        {"Sid's mission-2 job line in mission 1", 1, 19, 2, {}, 0, {}, 0},
        {"mission-2 piece 7 line in mission 1", 1, 61, 1, {}, 0, {}, 0},
    };
    return cases;
}

class SerifEffectsTest : public DialogueTest {
protected:
    void play(const EffectCase& c) {
        Serif* serif = Serif::create(c.charNo, c.serifNo);
        ASSERT_NE(serif, nullptr);
        const std::vector<std::string> pages = serif->pagesa(c.charNo, c.serifNo, c.mission);
        EXPECT_EQ(pages, std::vector<std::string>{"line\n"});
    }

    // Every effect key not in `on` reads false, every key in `on` true, and the counter is `pazuru`.
    void expectState(const std::set<std::string>& on, int pazuru) {
        for (const std::string& key : effectKeys())
            EXPECT_EQ(SaveData::loadBool(key), on.count(key) == 1) << "key " << key;
        EXPECT_EQ(SaveData::loadInt("Pazuru"), pazuru);
    }
};

TEST_F(SerifEffectsTest, EachLineGivesItsOwnFlagAndPieceOnlyOnce) {
    std::vector<Line> mission1, mission2;
    std::set<std::pair<int, int>> seen1, seen2;
    for (const EffectCase& c : effectCases()) {
        auto& seen = c.mission == 1 ? seen1 : seen2;
        if (seen.insert({c.charNo, c.serifNo}).second)
            (c.mission == 1 ? mission1 : mission2).push_back({c.charNo, c.serifNo, "line"});
    }
    writeSerifTable(mission1, mission2);

    for (const EffectCase& c : effectCases()) {
        SCOPED_TRACE(std::string(c.name) + ": mission " + std::to_string(c.mission) + ", line (" +
                     std::to_string(c.charNo) + ", " + std::to_string(c.serifNo) + ")");
        for (const std::string& key : effectKeys()) SaveData::DeleteKey(key);
        SaveData::DeleteKey("Pazuru");
        for (const std::string& key : c.before) SaveData::saveBool(key, true);
        if (c.pazuruBefore != 0) SaveData::saveInt("Pazuru", c.pazuruBefore);

        std::set<std::string> on(c.before.begin(), c.before.end());
        on.insert(c.after.begin(), c.after.end());
        play(c);
        expectState(on, c.pazuruAfter);

        // Played again: the flags are written again, no piece comes a second time.
        for (const std::string& key : c.after)
            if (!isPiece(key)) SaveData::saveBool(key, false);
        play(c);
        expectState(on, c.pazuruAfter);
    }
}

} // namespace
