// Dialogue lines: paging, the fixed lines 100 and 200, and the story effects of lines.
#include "dialogue/Serif.h"

#include "engine/core/fatal.h"
#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

using Pages = std::vector<std::string>;

class SerifTest : public DialogueTest {
protected:
    Pages pages(int c, int s, int mission = 1) {
        Serif* serif = Serif::create(c, s);
        EXPECT_NE(serif, nullptr);
        return serif ? serif->pagesa(c, s, mission) : Pages{};
    }
};

TEST_F(SerifTest, CutsTextsIntoPagesOfAtMostFourLines) {
    struct Case {
        const char* text;
        Pages expected;
    };
    const std::vector<Case> cases = {
        {"one", {"one\n"}},
        {"", {"\n"}},
        {"a\\nb", {"a\nb"}},
        {"a\\nb\\nc", {"a\nb\nc"}},
        {"a\\nb\\nc\\nd", {"a\nb\nc\nd"}},
        {"a\\nb\\nc\\nd\\ne", {"a\nb\nc\nd", "e\n"}},
        {"1\\n2\\n3\\n4\\n5\\n6", {"1\n2\n3\n4", "5\n6"}},
        {"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8", {"1\n2\n3\n4", "5\n6\n7\n8"}},
        {"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9", {"1\n2\n3\n4", "5\n6\n7\n8", "9\n"}},
        // the page mark
        {"a$\\nb", {"a", "b\n"}},
        {"a\\nb$x\\nd", {"a\nb", "d\n"}},
        {"a\\nb\\nc$tail\\nd\\ne", {"a\nb\nc", "d\ne"}},
        {"a\\nb$", {"a\nb"}},
        {"end$", {"end"}},
        {"$a\\nb", {"", "b\n"}},
        {"a\\n$b\\nc", {"a\n", "c\n"}},
        // a mark on the fourth line drops the rest of that line, like on the others
        {"a\\nb\\nc\\nd$x\\ne", {"a\nb\nc\nd", "e\n"}},
        {"a\\nb\\nc\\n$x", {"a\nb\nc\n"}},
        // multi-byte text and a lone backslash are not breaks
        {"こんにちは\\n世界\\\\", {"こんにちは\n世界\\\\"}},
    };
    std::vector<Line> table;
    for (std::size_t i = 0; i < cases.size(); ++i) table.push_back({1, int(i) + 1, cases[i].text});
    writeSerifTable(table);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(pages(1, int(i) + 1), cases[i].expected) << "text: " << cases[i].text;
}

TEST_F(SerifTest, FirstEntryOfAPairWinsAndNumbersMayBeStrings) {
    writeFile("Serif.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Mission1</key><array>"
              "<dict><key>CharID</key><integer>2</integer></dict>"  // another character: never read further
              "<dict><key>CharID</key><string>5</string><key>SerifNo</key><string>7</string>"
              "<key>Serif</key><string>first</string></dict>"
              "<dict><key>CharID</key><integer>5</integer><key>SerifNo</key><integer>7</integer>"
              "<key>Serif</key><string>second</string></dict>"
              "</array></dict></plist>");
    EXPECT_EQ(pages(5, 7), Pages{"first\n"});
    EXPECT_EQ(pages(5, 8), Pages{});
}

TEST_F(SerifTest, MissionTwoReadsItsOwnArray) {
    writeSerifTable({{3, 1, "mission one"}}, {{3, 1, "mission two"}});
    EXPECT_EQ(pages(3, 1, 1), Pages{"mission one\n"});
    EXPECT_EQ(pages(3, 1, 2), Pages{"mission two\n"});
}

TEST_F(SerifTest, MoneyShortAndItemGotLinesAddTheirFixedPage) {
    writeSerifTable({{4, 200, "no cash"}, {4, 100, "look"}});
    SaveData::saveFileName("ItemName", "鍵");
    EXPECT_EQ(pages(9, 200), Pages{"所持金が足りなかった..."});
    EXPECT_EQ(pages(9, 100), Pages{"《鍵》を手に入れた！"});
    EXPECT_EQ(pages(4, 200), (Pages{"no cash\n", "所持金が足りなかった..."}));
    EXPECT_EQ(pages(4, 100), (Pages{"look\n", "《鍵》を手に入れた！"}));
    SaveData::DeleteKey("ItemName");
    EXPECT_EQ(pages(9, 100), Pages{"《》を手に入れた！"});
}

TEST_F(SerifTest, ReplaceStringIsOneStepOverItsOwnCopy) {
    Serif* s = Serif::create(0, 0);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->ReplaceString("no marks", "\\n", "\n"));
    EXPECT_TRUE(s->getPageList().empty());
    EXPECT_TRUE(s->ReplaceString("1\\n2\\n3\\n4\\n5\\n", "\\n", "\n"));
    EXPECT_EQ(s->getPageList(), Pages{"1\n2\n3\n4"});
    EXPECT_EQ(s->getRestText(), "5\\n");
    EXPECT_EQ(s->getPageIndex(), 1);
}

TEST_F(SerifTest, MissionGiverFlagsAreWrittenOnEveryPlayPiecesOnlyOnce) {
    writeSerifTable({{9, 83, "job"}, {9, 5, "piece"}, {15, 6, "both"}, {24, 5, "alt"}});
    pages(9, 83);
    EXPECT_TRUE(SaveData::loadBool("Bart_Mission"));
    SaveData::saveBool("Bart_Mission", false);
    pages(9, 83);
    EXPECT_TRUE(SaveData::loadBool("Bart_Mission"));
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 0);

    pages(9, 5);
    pages(9, 5);
    EXPECT_TRUE(SaveData::loadBool("M1_1pice"));
    EXPECT_NE(SaveData::loadInt("M1_1pice"), 0);  // the puzzle picture reads pieces as ints
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 1);

    pages(15, 6);
    EXPECT_TRUE(SaveData::loadBool("Leroy_Mission"));
    EXPECT_TRUE(SaveData::loadBool("M1_5pice"));
    pages(24, 5);
    EXPECT_TRUE(SaveData::loadBool("M1_2pice"));
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 3);
}

TEST_F(SerifTest, EffectsNeedATableEntryAndTheRightMission) {
    writeSerifTable({{1, 1, "tutorial"}}, {{9, 83, "not a mission-two giver line"}});
    pages(9, 83);      // no entry in mission 1
    pages(9, 83, 2);   // an entry, but (9, 83) gives nothing in mission 2
    pages(1, 1);
    EXPECT_FALSE(SaveData::loadBool("Bart_Mission"));
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 0);
}

TEST_F(SerifTest, NoPieceAboveTheCapButFlagsStillWritten) {
    writeSerifTable({{9, 5, "p"}, {19, 19, "job"}}, {{9, 5, "p"}, {19, 2, "job"}});
    SaveData::saveInt("Pazuru", 6);
    pages(9, 5, 1);
    pages(19, 19, 1);
    EXPECT_FALSE(SaveData::loadBool("M1_1pice"));
    EXPECT_TRUE(SaveData::loadBool("Sid_Mission"));
    SaveData::saveInt("Pazuru", 5);  // not greater than the cap
    pages(9, 5, 1);
    EXPECT_TRUE(SaveData::loadBool("M1_1pice"));

    SaveData::saveInt("Pazuru", 11);
    pages(9, 5, 2);
    pages(19, 2, 2);
    EXPECT_FALSE(SaveData::loadBool("M2_1pice"));
    EXPECT_TRUE(SaveData::loadBool("Sid_Mission2"));
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 11);
}

TEST_F(SerifTest, TheThirdConditionAwardsTheTenthPieceInTheSameCall) {
    writeSerifTable({}, {{28, 2, "lee"}, {14, 8, "kyle"}, {15, 7, "leroy"}});
    pages(28, 2, 2);
    pages(14, 8, 2);
    EXPECT_FALSE(SaveData::loadBool("M2_10pice"));
    pages(15, 7, 2);
    EXPECT_TRUE(SaveData::loadBool("M2_10pice"));
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 1);
    pages(15, 7, 2);
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 1);
}

TEST_F(SerifTest, TwoPiecesInOneCallCountTwice) {
    writeSerifTable({}, {{14, 4, "kyle piece"}});
    for (const char* k : {"Lee_Pazuru", "Kyle_Pazuru", "Leroy_Pazuru"}) SaveData::saveBool(k, true);
    SaveData::saveInt("Pazuru", 3);
    pages(14, 4, 2);
    EXPECT_TRUE(SaveData::loadBool("M2_4pice"));
    EXPECT_TRUE(SaveData::loadBool("M2_10pice"));
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 5);
}

TEST_F(SerifTest, TenthPieceIsTestedOnEveryMissionTwoLineWithAnEntry) {
    writeSerifTable({{1, 1, "tutorial one"}}, {{1, 1, "tutorial two"}});
    for (const char* k : {"Lee_Pazuru", "Kyle_Pazuru", "Leroy_Pazuru"}) SaveData::saveBool(k, true);
    pages(1, 1, 1);
    EXPECT_FALSE(SaveData::loadBool("M2_10pice"));
    pages(1, 2, 2);  // no entry: no effects
    EXPECT_FALSE(SaveData::loadBool("M2_10pice"));
    pages(1, 1, 2);
    EXPECT_TRUE(SaveData::loadBool("M2_10pice"));
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 1);
}

TEST_F(SerifTest, MissingTableOrKeysAreFatal) {
    EXPECT_THROW(pages(1, 1), eng::DataError);  // no file: fails at "Mission1"

    writeFile("Serif.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Mission1</key><array/>"
                             "</dict></plist>");
    EXPECT_NO_THROW(pages(1, 1, 1));
    EXPECT_THROW(pages(1, 1, 2), eng::DataError);

    writeFile("Serif.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Mission1</key><array>"
                             "<dict><key>CharID</key><integer>1</integer></dict></array></dict></plist>");
    EXPECT_THROW(pages(1, 1), eng::DataError);  // SerifNo of the asked character
    EXPECT_NO_THROW(pages(2, 1));

    writeFile("Serif.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Mission1</key><array>"
                             "<dict><key>SerifNo</key><integer>1</integer></dict></array></dict></plist>");
    EXPECT_THROW(pages(2, 1), eng::DataError);  // CharID of every entry read

    writeFile("Serif.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Mission1</key><array>"
                             "<dict><key>CharID</key><integer>1</integer><key>SerifNo</key><integer>1</integer>"
                             "</dict></array></dict></plist>");
    EXPECT_THROW(pages(1, 1), eng::DataError);  // Serif of the match
}

TEST_F(SerifTest, StandInPackTableGivesTheTutorialLines) {
    usePack();
    for (int s = 1; s <= 3; ++s) {
        const Pages p = pages(1, s, 1);
        EXPECT_FALSE(p.empty()) << "line (1, " << s << ")";
        for (const std::string& page : p) EXPECT_EQ(page.find('$'), std::string::npos);
    }
    EXPECT_FALSE(pages(1, 1, 2).empty());
    EXPECT_EQ(SaveData::loadInt("Pazuru"), 0);
}

} // namespace
