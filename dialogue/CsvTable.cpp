/*
 * Turns comma-separated text into rows keyed by column name: it splits at LF, takes the first
 * piece as the header, then splits each line at commas.
 */
#include "dialogue/CsvTable.h"

#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/value.h"

namespace {

// Text with n separators gives n + 1 pieces, empty ones included: "a,,b" gives three, and empty
// text gives one empty piece.
std::vector<std::string> splitAll(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace

CsvTable parseCsvTable(const std::string& text, const std::string& name) {
    CsvTable rows;
    std::vector<std::string> pieces = splitAll(text, '\n');
    // Text with no LF is a single piece, so even a lone header gives no rows.
    if (pieces.size() < 2) return rows;
    const std::vector<std::string> header = splitAll(pieces[0], ',');
    rows.reserve(pieces.size() - 1);
    // The last piece follows the last LF and never becomes a row.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        std::vector<std::string> cells = splitAll(pieces[i], ',');
        if (cells.size() > header.size())
            eng::fatalDataError(eng::format("line %zu has %zu cells, the header %zu", i + 1, cells.size(),
                                            header.size()),
                                name);
        CsvRow row;
        // A line shorter than the header leaves its last columns out of the row, so csvCell
        // reports them as missing. Under a repeated header name the later cell wins.
        for (std::size_t j = 0; j < cells.size(); ++j) row[header[j]] = std::move(cells[j]);
        rows.push_back(std::move(row));
    }
    return rows;
}

CsvTable readCsvTable(const std::string& name) {
    return parseCsvTable(eng::Files::readText(name), name);
}

int csvInt(const std::string& cell) { return eng::leadingInt(cell); }

const std::string& csvCell(const CsvRow& row, const std::string& column, const std::string& file) {
    auto it = row.find(column);
    if (it == row.end()) eng::fatalDataError("column " + column, file);
    return it->second;
}
