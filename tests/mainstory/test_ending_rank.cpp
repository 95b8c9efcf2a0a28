#include <gtest/gtest.h>

#include <algorithm>

#include "mainstory/ending/EndingText.h"
#include "mainstory/ending/Rank.h"

namespace {

struct RankCase {
    bool mission2;
    int pieces;
    const char* letter;
};

TEST(EndingRank, LetterByPiecesOfEachMission) {
    const RankCase cases[] = {
        {false, 0, "D"}, {false, 1, "C"}, {false, 2, "C"}, {false, 3, "B"}, {false, 4, "B"},
        {false, 5, "A"}, {false, 6, "S"}, {false, 7, "S"},
        {true, 0, "D"},  {true, 1, "C"},  {true, 3, "C"},  {true, 4, "B"},  {true, 6, "B"},
        {true, 7, "A"},  {true, 9, "A"},  {true, 10, "S"}, {true, 11, "S"},
    };
    for (const RankCase& c : cases)
        EXPECT_EQ(Rank::forPieces(c.mission2, c.pieces), c.letter) << "mission " << (c.mission2 ? 2 : 1) << ", "
                                                                    << c.pieces << " pieces";
}

TEST(EndingRank, OnlyTheFiveSingleLettersCount) {
    for (const char* ok : {"D", "C", "B", "A", "S"}) EXPECT_TRUE(Rank::isLetter(ok)) << ok;
    for (const char* bad : {"", "d", "s", "E", "DD", "S ", "A\n", "../x", "B/", "%s"})
        EXPECT_FALSE(Rank::isLetter(bad)) << '"' << bad << '"';
}

TEST(EndingRank, TenTextsWithTheirFirstLinesAndLineCounts) {
    struct TextCase {
        int mission;
        const char* letter;
        int lines;
    };
    const TextCase cases[] = {{1, "D", 5}, {1, "C", 5}, {1, "B", 6}, {1, "A", 11}, {1, "S", 17},
                              {2, "D", 5}, {2, "C", 5}, {2, "B", 10}, {2, "A", 20}, {2, "S", 44}};
    for (const TextCase& c : cases) {
        const std::string text = EndingText::of(c.mission, c.letter);
        const std::string first = c.mission == 1 ? "脱獄犯はJonasだった。" : "脱獄犯はLee,Kyle,Leroyだった。";
        EXPECT_EQ(text.substr(0, text.find('\n')), first) << c.mission << c.letter;
        EXPECT_EQ(1 + std::count(text.begin(), text.end(), '\n'), c.lines) << c.mission << c.letter;
    }
    EXPECT_EQ(EndingText::of(3, "S"), "");
    EXPECT_EQ(EndingText::of(1, "E"), "");
}

} // namespace
