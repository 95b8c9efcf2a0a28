#pragma once
// The memo stage rules: whether the line s just heard from prisoner c completes one of his memo
// stages in the mission's prisoner memo table, with the progress kept in stored keys. The rules
// are the same for every prisoner and both missions.
#include <string>
#include <vector>

#include "dialogue/CsvTable.h"

class MemoStages {
public:
    static constexpr const char* kTableMission1 = "M1_囚人メモ.csv";
    static constexpr const char* kTableMission2 = "M2_囚人メモ.csv";

    // The table of the current mission ("NextMission"), read afresh.
    static CsvTable currentTable();
    // Scans the rows in file order; the first row whose stage rule holds completes: its
    // progress keys are stored and its "MEMO" lines returned. Empty when nothing completes.
    // `file` only labels data errors.
    static std::vector<std::string> complete(const CsvTable& table, int c, int s, const std::string& file);
    // Pieces between delimiters, as a stream read up to each one: "" gives none, a trailing
    // delimiter adds none, two in a row give an empty piece.
    static std::vector<std::string> split(const std::string& text, char delimiter);
    // Lines joined with a line feed between them.
    static std::string join(const std::vector<std::string>& lines);
};
