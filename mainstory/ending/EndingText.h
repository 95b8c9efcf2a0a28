#pragma once
// The ten ending texts, one per mission and rank letter; the case report and the record screen
// show the same texts.
#include <string>

class EndingText {
public:
    EndingText() = delete;
    // Lines separated by line feeds; "" for a mission or letter that has no text.
    static std::string of(int mission, const std::string& letter);
};
