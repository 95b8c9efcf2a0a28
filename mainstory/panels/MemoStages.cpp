/*
 * Works out whether a line just heard from a prisoner finishes one of his memo stages, and returns
 * the memo text if so. The rows from currentTable go into complete, which compares them with the
 * line and with the progress kept in SaveData, stores the new progress and returns the text cut up
 * by split. A pair builds on the stored single line, three lines on the stored pair, four on the
 * stored three. Nothing is held in memory between calls, so the stored keys alone decide which
 * stage can come next.
 */
#include "mainstory/panels/MemoStages.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"

namespace {

const char* const kColumns[] = {"charID", "SerifNo", "SerifNo2", "SerifNo3", "SerifNo4", "SerifNo5", "MEMO"};

using keys::Family;
using keys::key;

// Same values, each the same number of times, in any order.
template <std::size_t N>
bool arrangement(std::array<int, N> a, std::array<int, N> b) {
    // Both arrays are copies, so sorting leaves the caller's order alone. Repeats count: {5, 2, 5}
    // matches {2, 5, 5} but not {2, 2, 5}.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// A snapshot of prisoner c's stored progress: thred holds ThirdInfo, force holds FourthInfo, and
// m1 to m3 are the line numbers kept by earlier stages. Later saves don't change it, so it must be
// built again to see them.
struct Progress {
    int c;
    bool first, final, second, thred, force;
    int m1, m2, m3;
    explicit Progress(int ch)
        : c(ch), first(SaveData::loadBool(key(Family::FirstInfo, ch))),
          final(SaveData::loadBool(key(Family::FinalInfo, ch))),
          second(SaveData::loadBool(key(Family::SecondInfo, ch))),
          thred(SaveData::loadBool(key(Family::ThirdInfo, ch))), force(SaveData::loadBool(key(Family::FourthInfo, ch))),
          m1(SaveData::loadInt(key(Family::MemoInfo, ch))), m2(SaveData::loadInt(key(Family::MemoInfoSecond, ch))),
          m3(SaveData::loadInt(key(Family::MemoInfoThird, ch))) {}
};

} // namespace

// Any mission number other than 2 reads the mission 1 table.
CsvTable MemoStages::currentTable() {
    return readCsvTable(keys::missionNumber() == 2 ? kTableMission2 : kTableMission1);
}

// At most one stage completes per call, because the first row that holds returns. Once SecondInfo,
// ThirdInfo and FourthInfo are all set, no row can complete for this prisoner: each kind of row
// needs one of them to be false.
std::vector<std::string> MemoStages::complete(const CsvTable& table, int c, int s, const std::string& file) {
    // Line 0 is what an item pick-up or an empty talk reports; unused columns are 0 too, so
    // it would consider every row through them.
    if (c == 0 || s == 0) return {};
    for (const CsvRow& row : table) {
        for (const char* column : kColumns) csvCell(row, column, file);
        if (csvInt(row.at("charID")) != c) continue;
        const int s1 = csvInt(row.at("SerifNo")), s2 = csvInt(row.at("SerifNo2")), s3 = csvInt(row.at("SerifNo3")),
                  s4 = csvInt(row.at("SerifNo4")), s5 = csvInt(row.at("SerifNo5"));
        const bool heard = (s1 != 0 && s1 == s) || (s2 != 0 && s2 == s) || (s3 != 0 && s3 == s) || (s4 != 0 && s4 == s);
        if (!heard || s5 != 0) continue;

        // Progress is read per row: an earlier four-line row may have moved M1.
        const Progress p(c);
        std::vector<std::string> lines = split(row.at("MEMO"), '/');
        const bool hasText = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
        // The highest column in use sets the kind, so a row with 4, 9, 0, 0 is a pair.
        enum class Kind {
            Single,
            Two,
            Three,
            Four
        } kind = s4   ? Kind::Four
                 : s3 ? Kind::Three
                 : s2 ? Kind::Two
                      : Kind::Single;
        bool holds = false;
        switch (kind) {
        case Kind::Four:
            if (!(p.thred && p.second && !p.force)) continue;
            holds = arrangement<4>({p.m2, p.m1, p.m3, s}, {s1, s2, s3, s4});
            // This write happens although the row doesn't complete: when the first two stored
            // lines are equal, the first becomes this row's s1. The scan goes on, and later rows
            // are tested against the new value.
            if (!holds && p.m1 == p.m2) SaveData::saveInt(key(Family::MemoInfo, c), s1);
            break;
        case Kind::Three: holds = !p.thred && p.second && arrangement<3>({p.m2, p.m1, s}, {s1, s2, s3}); break;
        case Kind::Two: holds = !p.second && arrangement<2>({p.m1, s}, {s1, s2}); break;
        case Kind::Single:
            holds = s1 == s && (p.first ? !p.final && !p.second && !p.thred : !p.second && !p.thred && !p.force);
            break;
        }
        if (!holds) continue;
        // A stage without text would end the chain with nothing to show for it.
        if (!hasText) {
            // Skipping before any flag is stored leaves the progress as it was, so a later row can
            // still complete with the same line.
            eng::logLine(eng::LogPriority::Warn, "main",
                         eng::format("%s: memo row of %d for line %d has no text", file.c_str(), c, s));
            continue;
        }
        switch (kind) {
        case Kind::Four: SaveData::saveBool(key(Family::FourthInfo, c), true); break;
        case Kind::Three:
            SaveData::saveInt(key(Family::MemoInfo, c), s1);
            SaveData::saveInt(key(Family::MemoInfoSecond, c), s2);
            SaveData::saveInt(key(Family::MemoInfoThird, c), s3);
            SaveData::saveBool(key(Family::ThirdInfo, c), true);
            break;
        case Kind::Two:
            // The lines are stored in the row's order, not the order heard. With 9 stored and 4
            // heard, a row 4, 9 saves 4 and 9; hearing 6 later then completes a row 4, 9, 6.
            SaveData::saveInt(key(Family::MemoInfo, c), s1);
            SaveData::saveInt(key(Family::MemoInfoSecond, c), s2);
            SaveData::saveBool(key(Family::FirstInfo, c), false);
            SaveData::saveBool(key(Family::SecondInfo, c), true);
            break;
        case Kind::Single:
            // The first single sets FirstInfo, the next one FinalInfo, and then singles are
            // closed. MemoInfo keeps only the latest: after singles 3 and 8, a pair has to contain
            // 8.
            SaveData::saveInt(keys::key(Family::MemoInfoPair, c, s1), s1);
            SaveData::saveInt(key(Family::MemoInfo, c), s1);
            SaveData::saveBool(key(p.first ? Family::FinalInfo : Family::FirstInfo, c), true);
            break;
        }
        return lines;
    }
    return {};
}

std::vector<std::string> MemoStages::split(const std::string& text, char delimiter) {
    std::vector<std::string> out;
    std::string piece;
    for (char ch : text) {
        if (ch == delimiter) {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += ch;
        }
    }
    // Text after the last delimiter has no delimiter to push it, so it is added here.
    if (!piece.empty()) out.push_back(piece);
    return out;
}

std::string MemoStages::join(const std::vector<std::string>& lines) {
    std::string out;
    // The line feed goes in before every piece but the first. An empty piece therefore shows as a
    // blank line, and an empty list gives "".
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}
