/*
 * Turns a piece count into a letter; "S" takes 6 pieces in mission 1 and 10 in mission 2.
 */
#include "mainstory/ending/Rank.h"

std::string Rank::forPieces(bool mission2, int n) {
    if (n == 0) return "D";
    if (!mission2) {
        if (n <= 2) return "C";
        if (n <= 4) return "B";
        if (n == 5) return "A";
        return "S";
    }
    if (n <= 3) return "C";
    if (n <= 6) return "B";
    if (n <= 9) return "A";
    return "S";
}
