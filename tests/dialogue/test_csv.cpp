// The CSV reader and how Choice::read finds and collects a choice block.
#include "dialogue/Choice.h"
#include "dialogue/CsvTable.h"

#include "engine/core/fatal.h"
#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

using Ints = std::vector<int>;
using Texts = std::vector<std::string>;

// The tables of the ChoiceReadTest cases put their rows under this header, seven cells to a row.
const char* const kHeader = "charID,SerifNo,CategoryNo,ChoiceNo,ChoiceMsg,Serif,Money\n";

class CsvTest : public DialogueTest {};

// Row 0 maps each column name to itself, so data starts at index 1 and code that walks the rows
// has to step over the header.
TEST_F(CsvTest, LinesEndAtLineFeedAndTheHeaderIsRowZero) {
    const CsvTable rows = parseCsvTable("a,b\n1,2\n3\n", "t.csv");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (CsvRow{{"a", "a"}, {"b", "b"}}));
    EXPECT_EQ(rows[1], (CsvRow{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(rows[2], (CsvRow{{"a", "3"}}));  // fewer cells: the column is absent

    // The text after the last LF is never a row.
    EXPECT_EQ(parseCsvTable("a,b\n1,2", "t.csv").size(), 1u);
    // The same rule applies to the header: without a line feed it is no row either, and the table
    // is empty.
    EXPECT_TRUE(parseCsvTable("a,b", "t.csv").empty());
    EXPECT_TRUE(parseCsvTable("", "t.csv").empty());
}

// Nothing is trimmed. In a file with CRLF ends the last column is named "b\r", so a lookup of "b"
// would find nothing.
TEST_F(CsvTest, CarriageReturnsSpacesAndRepeatedNamesStayAsWritten) {
    const CsvTable crlf = parseCsvTable("a,b\r\n1,2\r\n", "t.csv");
    ASSERT_EQ(crlf.size(), 2u);
    EXPECT_EQ(crlf[1], (CsvRow{{"a", "1"}, {"b\r", "2\r"}}));

    const CsvTable spaced = parseCsvTable(" x ,y,z\n 1 ,\"q,r\"\n", "t.csv");
    ASSERT_EQ(spaced.size(), 2u);
    EXPECT_EQ(spaced[1].at(" x "), " 1 ");
    EXPECT_EQ(spaced[1].at("y"), "\"q");  // no quoting: the comma splits
    EXPECT_EQ(spaced[1].at("z"), "r\"");

    // Both cells go to the same key and the later one wins, so 1 is replaced by 2.
    const CsvTable repeated = parseCsvTable("a,a\n1,2\n", "t.csv");
    EXPECT_EQ(repeated[1], (CsvRow{{"a", "2"}}));
}

// The second line fits the two columns and the third has one cell too many. The error carries the
// name given to the parser, which tells the reader of the log which table is broken.
TEST_F(CsvTest, MoreCellsThanTheHeaderIsFatal) {
    try {
        parseCsvTable("a,b\n1,2\n1,2,3\n", "wide.csv");
        FAIL() << "no error";
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.file(), "wide.csv");
    }
}

TEST_F(CsvTest, ReadsResourceFilesAndMissingFilesGiveNoRows) {
    writeFile("images/t.csv", "n,m\n1,2\n");
    // With this folder on the search path the same file is found both by its path from the root
    // and by its bare name.
    eng::Files::addSearchPath("images");
    EXPECT_EQ(readCsvTable("images/t.csv").size(), 2u);
    EXPECT_EQ(readCsvTable("t.csv").size(), 2u);
    EXPECT_TRUE(readCsvTable("none.csv").empty());
}

// Leading blanks are skipped, one sign is allowed, and reading stops at the first character that
// is not a digit: "5\r" gives 5. Without a digit right after the sign the value is 0, as for "-
// 1", so an empty cell and a real 0 look alike.
TEST_F(CsvTest, CellsReadAsTheirLeadingInteger) {
    struct Case {
        const char* cell;
        int value;
    };
    for (Case c : {Case{"12", 12}, Case{" 7x", 7}, Case{"-3", -3}, Case{"+4", 4}, Case{"", 0}, Case{"abc", 0},
                   Case{"\t9", 9}, Case{"5\r", 5}, Case{"- 1", 0}})
        EXPECT_EQ(csvInt(c.cell), c.value) << "'" << c.cell << "'";
}

// Covers read alone: no money counter is linked and no buttons are built.
class ChoiceReadTest : public DialogueTest {
protected:
    Choice* box = nullptr;
    void SetUp() override {
        DialogueTest::SetUp();
        writeChoicePictures();
        box = Choice::create();
        ASSERT_TRUE(box);
    }
    // Writes the table but does not choose the mission; a test that wants the second table has to
    // store NextMission itself.
    void table(const std::string& rows, bool mission2 = false) {
        writeFile(mission2 ? "images/M2_選択肢.csv" : "images/M1_選択肢.csv", kHeader + rows);
    }
};

// Rows of character 3 are passed over, row (9, 5) opens the block, two options follow, and the row
// of character 10 closes it with result 5.
TEST_F(ChoiceReadTest, BlockInTheMiddleOfTheTable) {
    table("3,1,0,,Other?,,0\n"
          "3,2,0,1,No,x,0\n"
          "9,5,2,,Buy it?,,0\n"
          "9,6,2,1,Yes,s,500\n"
          "9,7,2,2,No,s,0\n"
          "10,1,0,,Later,,0\n"
          "9999,0,0,,,,0\n");
    EXPECT_EQ(box->read(9, 5), 5);
    // The lists run in parallel and index 0 is the question. Its empty ChoiceNo cell reads as 0 in
    // getChoiceNo but stays "" in getStringNo, which tells it apart from a written 0.
    EXPECT_EQ(box->getSaveItem(), (Ints{5, 6, 7}));
    EXPECT_EQ(box->getChoiceNo(), (Ints{0, 1, 2}));
    EXPECT_EQ(box->getCategoryNo(), (Ints{2, 2, 2}));
    EXPECT_EQ(box->getStringNo(), (Texts{"", "1", "2"}));
    EXPECT_EQ(box->getchoiceMsg(), (Texts{"Buy it?", "Yes", "No"}));
    EXPECT_EQ(box->getSerifs(), (Texts{"", "s", "s"}));
    EXPECT_EQ(box->getGolds(), (Ints{0, 500, 0}));
    EXPECT_EQ(box->MessageText, "Buy it?");
    EXPECT_EQ(box->ChoiceCharNo, 9);
    EXPECT_TRUE(box->BlockReady);
}

// Without a match the result tells how the search ended: 0 when the 9999 row was reached, 1 when
// the rows ran out before it.
TEST_F(ChoiceReadTest, LineWithoutBlockRunsToTheEndRow) {
    table("9,5,0,,Q,,0\n9,6,0,1,A,s,0\n10,1,0,,R,,0\n9999,0,0,,,,0\n");
    EXPECT_EQ(box->read(9, 99), 0);
    EXPECT_TRUE(box->getSaveItem().empty());
    // The header cells "charID" and "SerifNo" have no digits and would read as 0 and 0, so they
    // would match this call if row 0 were not left out.
    EXPECT_EQ(box->read(0, 0), 0);  // the header row never matches
    EXPECT_TRUE(box->getSaveItem().empty());
    EXPECT_FALSE(box->BlockReady);

    table("9,5,0,,Q,,0\n9,6,0,1,A,s,0\n10,1,0,,R,,0\n");
    EXPECT_EQ(box->read(9, 99), 1);
    table("9,5,0,,Q,,0\n9,6,0,1,A,s,0\n10,1,0,,R,,0\n9999,0,0,,,,0");  // end row without LF: not read
    EXPECT_EQ(box->read(9, 99), 1);
}

// The 9999 row ends the search with 0 even though rows were collected, and BlockReady stays false.
// The next read has to start from empty lists, or it would give 1, 2, 3, 4 instead of 3, 4.
TEST_F(ChoiceReadTest, BlockRunningIntoTheEndRowDoesNotLeakIntoTheNextBox) {
    table("4,1,0,,First?,,0\n"
          "4,2,0,1,Yes,s,0\n"
          "9999,0,0,,,,0\n");
    EXPECT_EQ(box->read(4, 1), 0);
    EXPECT_EQ(box->getSaveItem(), (Ints{1, 2}));  // collected, but no box
    EXPECT_FALSE(box->BlockReady);

    table("5,3,0,,Second?,,0\n5,4,0,1,Ok,s,100\n6,1,0,,x,,0\n9999,0,0,,,,0\n");
    EXPECT_EQ(box->read(5, 3), 5);
    EXPECT_EQ(box->getSaveItem(), (Ints{3, 4}));
    EXPECT_EQ(box->getGolds(), (Ints{0, 100}));
    EXPECT_EQ(box->MessageText, "Second?");
}

TEST_F(ChoiceReadTest, ListsAreKeptWhileABoxIsShown) {
    table("5,3,0,,Q,,0\n5,4,0,1,Ok,s,0\n6,1,0,,x,,0\n9999,0,0,,,,0\n");
    ASSERT_EQ(box->read(5, 3), 5);
    // Set by hand to stand for a box on screen. The lists belong to its buttons then, so a read in
    // the meantime must not clear them.
    box->BoxShown = true;
    EXPECT_EQ(box->read(5, 0), 0);
    EXPECT_EQ(box->getSaveItem(), (Ints{3, 4}));
    EXPECT_EQ(box->MessageText, "Q");
}

// As long as just the head is collected, a row of another character does not close the block. Row
// (10, 1) is skipped and (9, 8) is taken; after that first option the row of character 11 does
// close it.
TEST_F(ChoiceReadTest, HeadWithoutOptionsTakesTheNextRowsOfItsCharacter) {
    table("9,5,0,,Q,,0\n"
          "10,1,0,1,Other,s,0\n"
          "9,8,0,1,Late option,s,0\n"
          "11,1,0,,x,,0\n"
          "9999,0,0,,,,0\n");
    EXPECT_EQ(box->read(9, 5), 5);
    EXPECT_EQ(box->getSaveItem(), (Ints{5, 8}));
}

// The head's category 3 is not compared with the options. The first option sets category 1, so
// rows 7 and 9 are skipped without ending the block, and row 8 still gets in.
TEST_F(ChoiceReadTest, FirstOptionFixesTheCategory) {
    table("9,5,3,,Q,,0\n"
          "9,6,1,1,A,s,0\n"
          "9,7,2,2,B,s,0\n"
          "9,8,1,2,C,s,0\n"
          "9,9,7,3,D,s,0\n"
          "10,1,0,,x,,0\n"
          "9999,0,0,,,,0\n");
    EXPECT_EQ(box->read(9, 5), 5);
    EXPECT_EQ(box->getSaveItem(), (Ints{5, 6, 8}));
    EXPECT_EQ(box->getCategoryNo(), (Ints{3, 1, 1}));
}

TEST_F(ChoiceReadTest, HeadRowsOfTheLine) {
    // A head of another category range is not taken; a second head after options closes the block.
    table("9,5,5,,Bad,,0\n"
          "9,5,0,1,Not a head,s,0\n"
          "9,5,0,,Good,,0\n"
          "9,6,0,1,A,s,0\n"
          "9,5,0,,Again,,0\n"
          "9,7,0,2,B,s,0\n"
          "9999,0,0,,,,0\n");
    EXPECT_EQ(box->read(9, 5), 5);
    EXPECT_EQ(box->getSaveItem(), (Ints{5, 6}));
    EXPECT_EQ(box->getchoiceMsg(), (Texts{"Good", "A"}));
    // The head that closes the block has already replaced the message, while the list still holds
    // "Good" as its first entry.
    EXPECT_EQ(box->MessageText, "Again");
}

// The tables differ in the question alone, so the message shows which of them was read.
TEST_F(ChoiceReadTest, MissionTwoTableIsChosenByTheStoredMission) {
    table("9,5,0,,One,,0\n9,6,0,1,A,s,0\n10,1,0,,x,,0\n9999,0,0,,,,0\n");
    table("9,5,0,,Two,,0\n9,6,0,1,A,s,0\n10,1,0,,x,,0\n9999,0,0,,,,0\n", true);
    SaveData::saveBool("NextMission", true);
    EXPECT_EQ(box->read(9, 5), 5);
    EXPECT_EQ(box->MessageText, "Two");
}

// A missing file gives no rows, so the search runs out at once and returns 1, as it does for a
// table without an end row.
TEST_F(ChoiceReadTest, MissingFileGivesOneAndAMissingColumnIsFatal) {
    EXPECT_EQ(box->read(9, 5), 1);
    table("9,5,0,,Q,,0\n\n9999,0,0,,,,0\n");  // a blank line lacks six columns
    EXPECT_THROW(box->read(9, 5), eng::DataError);
    // The header has no Money column, and the one row under it is the end row, so the lack is
    // fatal even though no block is there to collect.
    writeFile("images/M1_選択肢.csv", "charID,SerifNo,CategoryNo,ChoiceNo,ChoiceMsg,Serif\n9999,0,0,,,\n");
    EXPECT_THROW(box->read(9, 5), eng::DataError);
}

// Calls read for each head row above the end row, with one box throughout. choiceupdate is never
// called, so BoxShown stays false and each read may replace the lists of the one before.
TEST_F(ChoiceReadTest, EveryHeadRowOfTheStandInTablesOpensABox) {
    usePack();
    for (bool mission2 : {false, true}) {
        SaveData::saveBool("NextMission", mission2);
        const std::string file = mission2 ? Choice::kTableMission2 : Choice::kTableMission1;
        const CsvTable rows = readCsvTable(file);
        ASSERT_GT(rows.size(), 2u) << file;
        int heads = 0;
        // Starts at 1 because row 0 is the header.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const CsvRow& r = rows[i];
            ASSERT_EQ(r.size(), 7u) << file << " row " << i;
            const int c = csvInt(r.at("charID"));
            // Rows below the end row are out of reach for read, so they are not checked.
            if (c == 9999) break;
            // A head has both cells empty; options and other rows are left out.
            if (!r.at("ChoiceNo").empty() || !r.at("Serif").empty()) continue;
            const int s = csvInt(r.at("SerifNo"));
            ++heads;
            EXPECT_EQ(box->read(c, s), 5) << file << " (" << c << ", " << s << ")";
            ASSERT_FALSE(box->getSaveItem().empty());
            EXPECT_EQ(box->getSaveItem()[0], s);
            // The question and at least one option, since a box without a button could not be
            // answered.
            EXPECT_GE(box->getSaveItem().size(), 2u);
        }
        // Without this check a table in which no head was recognised would pass unnoticed.
        EXPECT_GT(heads, 0) << file;
    }
}

} // namespace
