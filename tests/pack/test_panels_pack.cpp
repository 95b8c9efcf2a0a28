// The checker's rules for the field panels' content, each shown firing on a broken copy.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pack/pack_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;




// Makes a full copy of the pack for each case, breaks it in one way, and runs the checker on all
// copies at once through a single shell command. Each run leaves a log and an exit code beside its
// copy, which the test reads after the shell has waited for them. A case's name is also its
// directory name, so names must differ and hold no single quote. A case passes when the checker
// fails and its log names the expected rule; further rules may speak too.
const fs::path kMemo1 = fs::u8path("Memo1/M1_囚人メモ.csv");
const fs::path kMemo2 = fs::u8path("Memo2/M2_囚人メモ.csv");

// Removes every line of a memo table whose first cell is the character number.
void dropRowsOf(const fs::path& p, const std::string& c) {
    // The whole file is in memory before the same path is written again.
    std::istringstream in(readFile(p));
    std::string line, out;
    // The comma belongs to the prefix, so 28 does not match a row starting with 280. getline
    // strips the line feed, which is put back on each kept row so the table still ends with one.
    while (std::getline(in, line))
        if (line.rfind(c + ",", 0) != 0) out += line + "\n";
    writeFile(p, out);
}

TEST(PanelsPackCheck, NamesTheRuleOfEachBreakage) {
    const Breakage cases[] = {
        {"memo-crlf", "csv-lf", [](const fs::path& d) { replaceOnce(d / kMemo1, "MEMO\n", "MEMO\r\n"); }},
        {"memo-no-final-lf", "csv-lf",
         [](const fs::path& d) {
             // Drops the last byte, the final line feed, and leaves the rest as it was.
             std::string t = readFile(d / kMemo2);
             t.pop_back();
             writeFile(d / kMemo2, t);
         }},
        {"memo-lacks-a-column", "memo-table",
         [](const fs::path& d) { replaceOnce(d / kMemo1, "SerifNo4,SerifNo5,", "SerifNo4,"); }},
        {"memo-short-row", "memo-table",
         [](const fs::path& d) {
             // Three cells where the rows of the next cases have seven. Appending relies on the
             // table ending in a line feed; otherwise the text would join the last row.
             std::string t = readFile(d / kMemo2);
             writeFile(d / kMemo2, t + "9,1,0\n");
         }},
        {"memo-line-0", "memo-table",
         [](const fs::path& d) {
             // All seven cells are there, so the line number 0 in the second cell is what breaks
             // the row.
             std::string t = readFile(d / kMemo1);
             writeFile(d / kMemo1, t + "9,0,2,0,0,0,text\n");
         }},
        {"memo-no-text", "memo-table",
         [](const fs::path& d) {
             // The slash marks a line break in memo text, so this row has a filled last cell but
             // nothing to read.
             std::string t = readFile(d / kMemo1);
             writeFile(d / kMemo1, t + "9,3,0,0,0,0,/\n");
         }},
        {"memo-culprit-missing", "memo-table", [](const fs::path& d) { dropRowsOf(d / kMemo2, "28"); }},
        {"floor-item-without-picture", "item-pictures",
         [](const fs::path& d) {
             // an item name no picture carries, on a floor map
             replaceOnce(d / fs::u8path("M1/map/1Fα.tmx"), "name=\"ItemName\" value=\"",
                         "name=\"ItemName\" value=\"名無しの品");
         }},
        {"portrait-missing", "memo-portraits",
         [](const fs::path& d) { fs::remove(d / "Memo1" / "MEMO_RedFrame" / "Kyle.png"); }},
        {"request-picture-missing", "request-pictures",
         [](const fs::path& d) { fs::remove(d / "Mission" / "M2" / "Robin_request.png"); }},
        {"memo-background-not-screen-sized", "panel-sizes",
         [](const fs::path& d) {
             fs::copy_file(d / "images" / "MessageBox.png", d / "images" / "memo_background.png",
                           fs::copy_options::overwrite_existing);
         }},
        {"close-and-back-icons-differ", "panel-sizes",
         [](const fs::path& d) {
             // Only the back icon is replaced; the rule is about the pair, so changing one is
             // enough.
             fs::copy_file(d / "images" / "Pad_frame.png", d / "images" / "back_icon.png",
                           fs::copy_options::overwrite_existing);
         }},
        {"small-map-second-layer", "small-maps",
         [](const fs::path& d) {
             replaceOnce(d / "images" / "S_map_2F.tmx", "name=\"background\"", "name=\"Order1\"");
         }},
        {"small-map-room-unmarked", "small-maps",
         [](const fs::path& d) {
             replaceOnce(d / "images" / "S_map_ground.tmx", "value=\"Medical_office.tmx\"", "value=\"x.tmx\"");
         }},
        // Tiles packed edge to edge: scaled down smoothly, each shows a seam of its neighbour.
        {"small-map-tiles-without-rim", "small-maps",
         [](const fs::path& d) {
             replaceOnce(d / "images" / "S_map_1F.tmx", "spacing=\"4\" margin=\"2\"", "spacing=\"0\" margin=\"0\"");
         }},
        // The exits drawn as plain floor: the plan no longer shows the way out.
        {"small-map-exits-unmarked", "small-maps",
         [](const fs::path& d) {
             const fs::path p = d / "images" / "S_map_2F.tmx";
             std::string t = readFile(p);
             // Keeps the change between the data tags, so a 3 in a size or an id elsewhere in the
             // map stays. If the tag were not found, nothing would change and the case would fail
             // for want of the rule.
             const std::size_t from = t.find("<data"), to = t.find("</data>");
             for (std::size_t i = from; i < to; ++i)
                 if (t[i] == '3') t[i] = '1';
             writeFile(p, t);
         }},
    };
    // The process id keeps test processes that run at the same time apart; what an earlier process
    // with the same id left is removed first.
    const fs::path work = fs::temp_directory_path() / ("osterlake-panels-pack-" + std::to_string(::getpid()));
    fs::remove_all(work);
    // Copies broken one way each, checked side by side.
    std::string cmd;
    for (const Breakage& c : cases) {
        const fs::path dir = work / c.name;
        // The recursive copy creates its target directory but not the parent, so work must exist.
        fs::create_directories(work);
        fs::copy(kPack, dir, fs::copy_options::recursive);
        c.apply(dir);
        // Each run goes to the background in its own group. The log and code files lie next to the
        // copy, not in it, so the checker does not meet them as pack content.
        cmd += "('" + kChecker.string() + "' '" + dir.string() + "' > '" + dir.string() + ".log' 2>&1; echo $? > '" +
               dir.string() + ".rc') & ";
    }
    // A bare wait returns 0 whatever the runs returned, so this checks the shell alone. The
    // checkers' own results are in the .rc files.
    ASSERT_EQ(std::system((cmd + "wait").c_str()), 0);
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = readFile(work / (std::string(c.name) + ".log"));
        // echo adds a line feed, hence the newline in the text for success. A checker that could
        // not start would also give a code other than 0, which is why the log must name the rule
        // as well.
        EXPECT_NE(readFile(work / (std::string(c.name) + ".rc")), "0\n") << out;
        EXPECT_NE(out.find(std::string("check-pack: ") + c.rule + ":"), std::string::npos) << out;
    }
    // Reached after failed expectations too, since those do not leave the test.
    fs::remove_all(work);
}

} // namespace
