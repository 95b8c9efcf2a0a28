#pragma once
// The guard's rank letters: from the pieces found, and the check every reader applies.
#include <string>

class Rank {
public:
    Rank() = delete;
    // "D" to "S" from the number of puzzle pieces found in the mission.
    static std::string forPieces(bool mission2, int pieces);
    // Exactly one of "D", "C", "B", "A", "S": a stored letter that is not goes into no file name.
    static bool isLetter(const std::string& text);
};
