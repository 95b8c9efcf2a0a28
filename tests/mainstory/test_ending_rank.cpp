/*
 * Pins down the ranking rule of the ending from both sides: the letter worked out from a number of
 * pieces, and the check that decides whether a string counts as such a letter at all.
 */
#include <gtest/gtest.h>

#include "mainstory/ending/Rank.h"
#include "mainstory/records/ending_texts.h"

namespace {

struct RankCase {
    // Selects the scale: 7 pieces give S in mission 1 but only A in mission 2.
    bool mission2;
    int pieces;
    const char* letter;
};

TEST(EndingRank, LetterByPiecesOfEachMission) {
    const RankCase cases[] = {
        {false, 0, "D"}, {false, 1, "C"}, {false, 2, "C"}, {false, 3, "B"}, {false, 4, "B"}, {false, 5, "A"},
        {false, 6, "S"}, {false, 7, "S"}, {true, 0, "D"},  {true, 1, "C"},  {true, 3, "C"},  {true, 4, "B"},
        {true, 6, "B"},  {true, 7, "A"},  {true, 9, "A"},  {true, 10, "S"}, {true, 11, "S"},
    };
    for (const RankCase& c : cases)
        EXPECT_EQ(Rank::forPieces(c.mission2, c.pieces), c.letter)
            << "mission " << (c.mission2 ? 2 : 1) << ", " << c.pieces << " pieces";
}

TEST(EndingRank, OnlyTheFiveSingleLettersCount) {
    for (const char* ok : {"D", "C", "B", "A", "S"}) EXPECT_TRUE(records::isRankLetter(ok)) << ok;
    // Near misses, so the match must be exact and over the whole string.
    for (const char* bad : {"", "d", "s", "E", "DD", "S ", "A\n", "../x", "B/", "%s"})
        EXPECT_FALSE(records::isRankLetter(bad)) << '"' << bad << '"';
}

} // namespace
