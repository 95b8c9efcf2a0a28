#include "mainstory/panels/MemoStages.h"

#include "shell/SaveData.h"

CsvTable MemoStages::currentTable() {
    return readCsvTable(SaveData::loadBool("NextMission") ? kTableMission2 : kTableMission1);
}

std::vector<std::string> MemoStages::complete(const CsvTable&, int, int, const std::string&) { return {}; }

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
    if (!piece.empty()) out.push_back(piece);
    return out;
}

std::string MemoStages::join(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}
