#pragma once
// The ten ending texts, one per mission and rank letter, shared by the case report and the
// record screen. The better the letter, the more of the case the text tells.
#include <string>

namespace records {

// A stored rank letter counts only when it is exactly one of "D", "C", "B", "A", "S".
bool isRankLetter(const std::string& stored);

// The ending text of mission 1 or 2 for a rank letter, lines separated by line feeds; empty
// for any other mission or letter.
const std::string& endingText(int mission, const std::string& letter);

} // namespace records
