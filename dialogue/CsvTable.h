#pragma once
// The CSV reader shared by the choice tables and the prisoner memo tables.
// Lines end at LF alone (a CR stays in its cell), cells split at every comma with no quoting,
// the header line is row 0 and the text after the last LF is never a row.
#include <map>
#include <string>
#include <vector>

using CsvRow = std::map<std::string, std::string>;
using CsvTable = std::vector<CsvRow>;

// Reads a resource file whole. A missing file gives no rows; a line with more cells than the
// header is a fatal data error.
CsvTable readCsvTable(const std::string& name);

// The same rules on text already in memory; `name` only labels errors.
CsvTable parseCsvTable(const std::string& text, const std::string& name);

// A cell as a number: its leading decimal integer, 0 when there is none.
int csvInt(const std::string& cell);

// Strict cell lookup: a missing column is a fatal data error.
const std::string& csvCell(const CsvRow& row, const std::string& column, const std::string& file);
