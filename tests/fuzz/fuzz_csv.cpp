// CSV tables as the choice and memo tables read them: any file gives rows or a fatal data error.
#include "dialogue/CsvTable.h"
#include "fuzz/fuzz_support.h"

namespace {

void seeds(fuzz::SeedWriter& w) {
    for (const char* rel : {"images/M1_選択肢.csv", "images/M2_選択肢.csv", "Memo1/M1_囚人メモ.csv"})
        w.add(std::filesystem::path(rel).filename().string(), w.packText(rel));
    w.add("edges.csv", "a,b,,\r\n1,-2147483649,+7, x\n,,\n\nlast");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::place("table.csv", data, size);
    fuzz::guarded([&] {
        const CsvTable rows = readCsvTable("table.csv");
        if (rows.empty()) return;
        const CsvRow& header = rows.front();
        for (const CsvRow& row : rows) {
            for (const auto& [column, cell] : row) (void)csvInt(cell);
            // Strict look-ups as the tables make them: a short line is a fatal data error.
            for (const auto& [column, name] : header) (void)csvInt(csvCell(row, column, "table.csv"));
        }
    });
    return 0;
}
