/*
 * Looks up a mission and letter in a fixed table and builds the ending text to the line count
 * found there.
 */
#include "mainstory/ending/EndingText.h"

#include <array>

namespace {

struct Entry {
    int mission;
    const char* letter;
    int lines;
};

// Line counts of the stand-in texts, as the screens lay them out.
constexpr std::array<Entry, 10> kTexts{{
    {1, "D", 5}, {1, "C", 5}, {1, "B", 6}, {1, "A", 11}, {1, "S", 17},
    {2, "D", 5}, {2, "C", 5}, {2, "B", 10}, {2, "A", 20}, {2, "S", 44},
}};

const Entry* find(int mission, const std::string& letter) {
    for (const Entry& e : kTexts)
        if (e.mission == mission && letter == e.letter) return &e;
    return nullptr;
}

} // namespace

std::string EndingText::of(int mission, const std::string& letter) {
    const Entry* e = find(mission, letter);
    if (!e) return "";
    std::string text = mission == 1 ? "脱獄犯はJonasだった。" : "脱獄犯はLee,Kyle,Leroyだった。";
    for (int i = 2; i <= e->lines; ++i)
        text += "\n【ランク" + letter + "】報告 その" + std::to_string(i - 1);
    return text;
}
