#pragma once
// The guard's rank letter from the pieces found (every reader checks a stored letter with
// records::isRankLetter before using it).
#include <string>

class Rank {
public:
    Rank() = delete;
    // "D" to "S" from the number of puzzle pieces found in the mission.
    static std::string forPieces(bool mission2, int pieces);
};
