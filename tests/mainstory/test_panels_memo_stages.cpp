// The memo stage rules over a prisoner memo table: which row a heard line completes, and the
// progress keys it leaves.
#include <optional>

#include "dialogue/CsvTable.h"
#include "engine/core/value.h"
#include "mainstory/panels/MemoStages.h"
#include "panels_support.h"

namespace panels_test {
namespace {

// Runs MemoStages::complete over small memo tables and compares both the lines it returns and the
// progress keys it leaves. Each case stores its starting progress, parses its rows under one fixed
// header, reports one heard line for one prisoner and reads the keys back. Since all eight keys
// are written first, no case depends on the one before. The later tests cover the lookup of
// columns, short rows, the splitting of memo text and whole chains of talks through
// MemoList::MemoUpDate.
constexpr int kC = 14;

// The progress of one prisoner. The flags mark, in order, the first memo, a further single memo,
// and the two-line, three-line and four-line stages. The numbers are the lines remembered for the
// next stage.
struct Progress {
    bool first = false, final = false, second = false, thred = false, force = false;
    int m1 = 0, m2 = 0, m3 = 0;
    // Compares all eight members, so a key changed by mistake fails a case even when the returned
    // lines are right.
    bool operator==(const Progress&) const = default;
};

// Puts kC into the format: "%i_MemoInfo" becomes "14_MemoInfo".
std::string key(const char* fmt) { return eng::format(fmt, kC); }

// Writes false and 0 as well, otherwise a flag set by one case would carry over into the next.
void store(const Progress& p) {
    SaveData::saveBool(key("%i_First-Info"), p.first);
    SaveData::saveBool(key("%i_Final-Info"), p.final);
    SaveData::saveBool(key("%i_Second-Info"), p.second);
    SaveData::saveBool(key("%i_thred-Info"), p.thred);
    SaveData::saveBool(key("%i_force-Info"), p.force);
    SaveData::saveInt(key("%i_MemoInfo"), p.m1);
    SaveData::saveInt(key("%i_MemoInfoSecond"), p.m2);
    SaveData::saveInt(key("%i_MemoInfoThred"), p.m3);
}

// Has to read back each key that store writes: a member left out would keep its default and could
// hide a change.
Progress stored() {
    Progress p;
    p.first = SaveData::loadBool(key("%i_First-Info"));
    p.final = SaveData::loadBool(key("%i_Final-Info"));
    p.second = SaveData::loadBool(key("%i_Second-Info"));
    p.thred = SaveData::loadBool(key("%i_thred-Info"));
    p.force = SaveData::loadBool(key("%i_force-Info"));
    p.m1 = SaveData::loadInt(key("%i_MemoInfo"));
    p.m2 = SaveData::loadInt(key("%i_MemoInfoSecond"));
    p.m3 = SaveData::loadInt(key("%i_MemoInfoThred"));
    return p;
}

// The test framework finds this overload by the type's namespace and prints readable progress when
// a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Progress& p) {
    return os << "{first " << p.first << " final " << p.final << " second " << p.second << " thred " << p.thred
              << " force " << p.force << " M " << p.m1 << "/" << p.m2 << "/" << p.m3 << "}";
}

// One call and its outcome. Empty lines mean that no text was returned, not that the keys stay as
// they were: one case returns nothing and still moves m1 from 5 to 1.
struct Case {
    const char* name;
    std::vector<std::string> rows; // after the header
    Progress before;
    int c, s;
    std::vector<std::string> lines; // returned
    Progress after;
};

const Progress kNone{};
const Progress kFirst1{.first = true, .m1 = 1};

// A row holds the prisoner, five line columns with 0 for an unused one, and the text, which is
// split at slashes. For the two-line stage, take the row 10,20 with 20 stored: hearing 10
// completes it, because the other line is the stored one. The numbers become 10 and 20 in column
// order, and the first flag is cleared. With 30 stored, the same row gives nothing. The three-line
// stage needs the second flag and both other lines stored, in either order. The four-line stage
// also needs the thred flag and leaves the numbers alone.
const Case kCases[] = {
    {"no character", {"14,1,0,0,0,0,a"}, kNone, 0, 1, {}, kNone},
    {"a line no row names", {"14,1,0,0,0,0,a"}, kNone, kC, 2, {}, kNone},
    {"another prisoner's row", {"15,1,0,0,0,0,a"}, kNone, kC, 1, {}, kNone},
    {"first memo", {"14,1,0,0,0,0,a"}, kNone, kC, 1, {"a"}, kFirst1},
    {"slashes: empty line between, none at the end", {"14,1,0,0,0,0,a//b/"}, kNone, kC, 1, {"a", "", "b"}, kFirst1},
    {"a fifth line never completes", {"14,1,0,0,0,7,a"}, kNone, kC, 1, {}, kNone},
    {"a line only in the fifth column is not heard", {"14,1,0,0,0,7,a"}, kNone, kC, 7, {}, kNone},
    {"the first completing row wins", {"14,1,0,0,0,0,a", "14,1,0,0,0,0,b"}, kNone, kC, 1, {"a"}, kFirst1},
    {"the first memo's line again gives the further memo",
     {"14,1,0,0,0,0,a"},
     kFirst1,
     kC,
     1,
     {"a"},
     {.first = true, .final = true, .m1 = 1}},
    {"a third time nothing",
     {"14,1,0,0,0,0,a"},
     {.first = true, .final = true, .m1 = 1},
     kC,
     1,
     {},
     {.first = true, .final = true, .m1 = 1}},
    {"a further single memo moves M1",
     {"14,1,0,0,0,0,a", "14,2,0,0,0,0,b"},
     kFirst1,
     kC,
     2,
     {"b"},
     {.first = true, .final = true, .m1 = 2}},
    {"no single memo once the two-line stage is done",
     {"14,3,0,0,0,0,a"},
     {.second = true, .m1 = 1, .m2 = 2},
     kC,
     3,
     {},
     {.second = true, .m1 = 1, .m2 = 2}},
    {"two-line on the stored line, stored in column order",
     {"14,10,20,0,0,0,x/y"},
     {.first = true, .m1 = 20},
     kC,
     10,
     {"x", "y"},
     {.second = true, .m1 = 10, .m2 = 20}},
    {"two-line needs the stored line",
     {"14,10,20,0,0,0,x"},
     {.first = true, .m1 = 30},
     kC,
     10,
     {},
     {.first = true, .m1 = 30}},
    {"three-line, stored lines in one order",
     {"14,10,20,30,0,0,t"},
     {.second = true, .m1 = 30, .m2 = 20},
     kC,
     10,
     {"t"},
     {.second = true, .thred = true, .m1 = 10, .m2 = 20, .m3 = 30}},
    {"three-line, stored lines in the other",
     {"14,10,20,30,0,0,t"},
     {.second = true, .m1 = 20, .m2 = 30},
     kC,
     10,
     {"t"},
     {.second = true, .thred = true, .m1 = 10, .m2 = 20, .m3 = 30}},
    {"three-line before the two-line stage",
     {"14,10,20,30,0,0,t"},
     {.first = true, .m1 = 30, .m2 = 20},
     kC,
     10,
     {},
     {.first = true, .m1 = 30, .m2 = 20}},
    {"four-line before the three-line stage",
     {"14,1,2,3,4,0,f"},
     {.second = true, .m1 = 1, .m2 = 2, .m3 = 3},
     kC,
     4,
     {},
     {.second = true, .m1 = 1, .m2 = 2, .m3 = 3}},
    {"four-line stores no numbers",
     {"14,1,2,3,4,0,f"},
     {.second = true, .thred = true, .m1 = 3, .m2 = 1, .m3 = 2},
     kC,
     4,
     {"f"},
     {.second = true, .thred = true, .force = true, .m1 = 3, .m2 = 1, .m3 = 2}},
    {"a four-line row that does not fit moves M1 when M1 = M2",
     {"14,1,2,3,4,0,f"},
     {.second = true, .thred = true, .m1 = 5, .m2 = 5, .m3 = 3},
     kC,
     4,
     {},
     {.second = true, .thred = true, .m1 = 1, .m2 = 5, .m3 = 3}},
    {"a four-line stage only once",
     {"14,1,2,3,4,0,f"},
     {.second = true, .thred = true, .force = true, .m1 = 1, .m2 = 2, .m3 = 3},
     kC,
     4,
     {},
     {.second = true, .thred = true, .force = true, .m1 = 1, .m2 = 2, .m3 = 3}},
    // A stage without text is not completed, and the scan goes on to the next row.
    {"an empty memo completes nothing", {"14,1,0,0,0,0,"}, kNone, kC, 1, {}, kNone},
    {"an empty memo gives way to the next row", {"14,1,0,0,0,0,", "14,1,0,0,0,0,b"}, kNone, kC, 1, {"b"}, kFirst1},
    {"a memo of slashes only completes nothing", {"14,1,0,0,0,0,//"}, kNone, kC, 1, {}, kNone},
    // Line 0 is what an item pick-up reports; it would otherwise match the unused columns.
    {"line 0 considers no row", {"14,,2,0,0,0,a", "14,1,0,0,0,0,b"}, kNone, kC, 0, {}, kNone},
    {"unused columns are not lines", {"14,10,20,0,0,0,x"}, {.first = true, .m1 = 0}, kC, 10, {}, {.first = true}},
};

class MemoStagesTest : public StoreTest {};

TEST_F(MemoStagesTest, RuleTable) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        store(k.before);
        std::string text = "charID,SerifNo,SerifNo2,SerifNo3,SerifNo4,SerifNo5,MEMO\n";
        // Rows keep the order of the case, which matters where the first completing row wins.
        for (const std::string& r : k.rows) text += r + "\n";
        const CsvTable table = parseCsvTable(text, "memo-test.csv");
        // Must come before the progress is read back, as this call is what changes the keys.
        EXPECT_EQ(MemoStages::complete(table, k.c, k.s, "memo-test.csv"), k.lines);
        EXPECT_EQ(stored(), k.after);
    }
}

TEST_F(MemoStagesTest, ColumnsAreFoundByName) {
    // MEMO first and the line columns shuffled: the same rules apply.
    const CsvTable table = parseCsvTable(
        "MEMO,SerifNo3,charID,SerifNo,extra,SerifNo5,SerifNo2,SerifNo4\nm,0,14,5,z,0,0,0\n", "memo-test.csv");
    // Here the prisoner's number stands third and the heard line fourth. Read by position, the
    // text "m" would be taken for the prisoner.
    EXPECT_EQ(MemoStages::complete(table, kC, 5, "memo-test.csv"), std::vector<std::string>{"m"});
    EXPECT_TRUE(SaveData::loadBool("14_First-Info"));
    EXPECT_EQ(SaveData::loadInt("14_MemoInfo_5"), 5);
}

TEST_F(MemoStagesTest, ARowLackingAColumnIsADataError) {
    // The row has three of the seven fields. Parsing stands outside the expectation below, so it
    // must accept the short row, and the error has to come from complete.
    const CsvTable table = parseCsvTable("charID,SerifNo,SerifNo2,SerifNo3,SerifNo4,SerifNo5,MEMO\n14,1,0\n", "t.csv");
    EXPECT_ANY_THROW(MemoStages::complete(table, kC, 1, "t.csv"));
}

TEST_F(MemoStagesTest, SplitReadsLikeAStream) {
    // As with std::getline and a separator, empty text has no piece at all, a lone slash gives one
    // empty piece, and a slash at the end opens no further piece.
    EXPECT_EQ(MemoList::split2("", '/'), std::vector<std::string>{});
    EXPECT_EQ(MemoList::split2("/", '/'), std::vector<std::string>{""});
    EXPECT_EQ(MemoList::split2("a//b/", '/'), (std::vector<std::string>{"a", "", "b"}));
}

// The chains of the stand-in table, heard in the orders the judgement gives them: Kyle's two
// orders, and Mick, who says line 1 and then line 2 at every talk. Each talk gives a new text and
// the last stage is reached.
TEST_F(MemoStagesTest, PackChainsReachTheLastStage) {
    // A repeated number is another talk with the same line: {1, 20, 5, 5} must give four texts,
    // the second 5 a different one from the first.
    const std::pair<int, std::vector<int>> chains[] = {{14, {1, 20, 5, 5}}, {14, {1, 2, 20, 5, 5}}, {38, {1, 2, 2, 2}}};
    for (const auto& [c, heard] : chains) {
        SCOPED_TRACE(testing::Message() << "prisoner " << c << ", " << heard.size() << " talks");
        const std::string textKey = std::to_string(c);
        // Prisoner 14 runs through two chains, so the flags set by the first must be taken back
        // before the second. The helper key cannot be used here, as it is bound to 14 and the last
        // chain belongs to 38.
        for (const char* f : {"%i_First-Info", "%i_Final-Info", "%i_Second-Info", "%i_thred-Info", "%i_force-Info"})
            SaveData::saveBool(eng::format(f, c), false);
        MemoList* memo = MemoList::create();
        ASSERT_TRUE(memo);
        SaveData::saveInt("CharNo", c);
        std::string last;
        for (int s : heard) {
            // Emptied before each talk, so a talk that stores nothing shows as empty text and not
            // as the text of the talk before.
            SaveData::saveFileName(textKey, "");
            memo->MemoUpDate(s);
            const std::string text = SaveData::loadString(textKey);
            EXPECT_FALSE(text.empty()) << "line " << s;
            // Compared with the talk just before only. The first comparison is with an empty
            // string.
            EXPECT_NE(text, last) << "line " << s;
            last = text;
        }
        EXPECT_TRUE(SaveData::loadBool(eng::format("%i_force-Info", c)));
        // Two slashes in a row make an empty line, which becomes two line breaks in a row in the
        // stored text.
        EXPECT_NE(last.find("\n\n"), std::string::npos) << last; // the "//" of the last stage
        // Line breaks stand between the lines, with none after the last.
        EXPECT_NE(last.back(), '\n');
    }
}

} // namespace
} // namespace panels_test
