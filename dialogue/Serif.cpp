/*
 * Looks up one dialogue line in a table, cuts its text into pages and records the story progress
 * tied to it. pagesa resets the paging state, calls ReplaceString until no full page is left, then
 * hands the line to applyEffects. The first two share restText, pageList and pageIndex, so each
 * pagesa call discards the previous pages. Progress goes to SaveData when the pages are fetched,
 * before any of them is shown.
 */
#include "dialogue/Serif.h"

#include <new>

#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "shell/SaveData.h"

namespace {

const char* const kMoneyShort = "所持金が足りなかった...";

struct LineFlag {
    int mission, charNo, serifNo;
    const char* key;
};

// Flags written on every play of their line.
const LineFlag kFlags[] = {
    {1, 9, 83, "Bart_Mission"},     {1, 41, 2, "Jesse_Mission"},    {1, 15, 6, "Leroy_Mission"},
    {1, 31, 8, "Max_Mission"},      {1, 19, 19, "Sid_Mission"},     {2, 28, 2, "Lee_Pazuru"},
    {2, 14, 8, "Kyle_Pazuru"},      {2, 15, 7, "Leroy_Pazuru"},     {2, 9, 123, "Bart_Mission2"},
    {2, 15, 3, "Leroy_Mission2"},   {2, 19, 2, "Sid_Mission2"},     {2, 39, 119, "Robin_Mission2"},
    {2, 34, 2, "Sammy_Mission2"},
};

struct Piece {
    int mission, charNo, serifNo, altSerifNo;  // altSerifNo -1: one line only
    const char* key;
};

// In ascending piece number per mission.
const Piece kPieces[] = {
    {1, 9, 5, -1, "M1_1pice"},  {1, 24, 4, 5, "M1_2pice"},  {1, 26, 2, -1, "M1_3pice"},
    {1, 35, 45, -1, "M1_4pice"}, {1, 15, 6, -1, "M1_5pice"}, {1, 39, 2, -1, "M1_6pice"},
    {2, 9, 5, -1, "M2_1pice"},  {2, 5, 4, 10, "M2_2pice"},  {2, 39, 120, -1, "M2_3pice"},
    {2, 14, 4, -1, "M2_4pice"}, {2, 31, 4, -1, "M2_5pice"}, {2, 34, 4, -1, "M2_6pice"},
    {2, 61, 1, -1, "M2_7pice"}, {2, 24, 2, -1, "M2_8pice"}, {2, 12, 3, -1, "M2_9pice"},
};

void award(const char* piece) {
    // Re-read per award, so two pieces in one call count twice.
    SaveData::saveInt("Pazuru", SaveData::loadInt("Pazuru") + 1);
    SaveData::saveBool(piece, true);
}

} // namespace

Serif* Serif::create(int charNo, int serifNo) { return eng::createObject<Serif>(charNo, serifNo); }

Serif::~Serif() {
    restText.clear();
    pageList.clear();
}

// Builds the page at pageIndex. False means the marks ran out, with any lines gathered so far
// already stored as the last page. Seven lines without "$" take two calls: true after the fourth,
// then false with three lines stored.
bool Serif::ReplaceString(std::string text, std::string mark, std::string replacement) {
    std::size_t pos = 0;
    for (int line = 0;; ++line) {
        const std::size_t at = text.find(mark, pos);
        if (at == std::string::npos) return false;
        text.replace(at, mark.size(), replacement);
        pos = at + replacement.size();
        const std::string soFar = text.substr(0, at);
        // Earlier lines hold no "$", so one found here lies on the line that just ended.
        const std::size_t dollar = soFar.find('$');
        if (line <= 2) {
            if (dollar != std::string::npos) {
                // The first line creates the page's entry; later lines overwrite that same entry.
                if (line == 0)
                    pageList.push_back(soFar.substr(0, dollar));
                else
                    pageList[pageIndex] = soFar.substr(0, dollar);
                restText = text.substr(pos);
                ++pageIndex;
                return true;
            }
            if (line == 0)
                pageList.push_back(text);  // provisional: everything still to be paged
            else
                pageList[pageIndex] = soFar;
        } else {
            // A fourth line ends the page; a "$" on it drops the rest of the line, as on the others.
            pageList.erase(pageList.begin() + pageIndex);
            pageList.push_back(dollar != std::string::npos ? soFar.substr(0, dollar) : soFar);
            restText = text.substr(pos);
            ++pageIndex;
            return true;
        }
    }
}

std::vector<std::string> Serif::pagesa(int charNo, int serifNo, int mission) {
    const eng::ValueMap root = eng::readPlistDict(kTableFile);
    const eng::ValueVector* entries = &eng::require(root, "Mission1", kTableFile).asVector();
    if (mission == 2) entries = &eng::require(root, "Mission2", kTableFile).asVector();

    restText.clear();
    pageList.clear();
    pageIndex = 0;
    std::vector<std::string> result;

    for (const eng::Value& entryValue : *entries) {
        const eng::ValueMap& entry = entryValue.asMap();
        if (eng::require(entry, "CharID", kTableFile).asInt() != charNo) continue;
        if (eng::require(entry, "SerifNo", kTableFile).asInt() != serifNo) continue;
        // The added mark closes the last line, which the search would otherwise miss. If that line
        // completes a page, restText ends up empty and the next call adds nothing.
        restText = eng::require(entry, "Serif", kTableFile).asString() + kBreakMark;
        while (ReplaceString(restText, kBreakMark, "\n")) {
        }
        result = pageList;
        applyEffects(charNo, serifNo, mission == 2 ? 2 : 1);
        break;
    }

    // Both extra pages are added even when the table holds no such line.
    if (serifNo == 200) result.push_back(kMoneyShort);
    if (serifNo == 100) result.push_back("《" + SaveData::loadString("ItemName") + "》を手に入れた！");
    return result;
}

void Serif::applyEffects(int charNo, int serifNo, int mission) {
    for (const LineFlag& f : kFlags)
        if (f.mission == mission && f.charNo == charNo && f.serifNo == serifNo) SaveData::saveBool(f.key, true);

    // Tested once, before any award: in mission 1 a count of 5 still lets a piece through, 6 does
    // not. The line flags above are written either way.
    const int cap = mission == 2 ? 10 : 5;
    if (SaveData::loadInt("Pazuru") > cap) return;

    for (const Piece& p : kPieces) {
        if (p.mission != mission || p.charNo != charNo) continue;
        if (p.serifNo != serifNo && p.altSerifNo != serifNo) continue;
        if (!SaveData::loadBool(p.key)) award(p.key);
    }
    // No single line gives this piece. The flags are stored first, so the line that sets the last
    // of the three also earns it in the same call.
    if (mission == 2 && !SaveData::loadBool("M2_10pice") && SaveData::loadBool("Leroy_Pazuru") &&
        SaveData::loadBool("Kyle_Pazuru") && SaveData::loadBool("Lee_Pazuru"))
        award("M2_10pice");
}
