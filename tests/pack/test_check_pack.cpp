// tools/check-pack accepts the built pack and names the rule when a copy is broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "pack/pack_support.h"
#include "support/manifest_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;




// Sets attributes of the first tag at or after `after` (e.g. an object group's first object).
void setAttributes(const fs::path& p, const std::string& after,
                   std::initializer_list<std::pair<std::string, std::string>> attrs) {
    std::string t = readFile(p);
    // The position is the start of the `after` text, so an attribute named inside that text, such
    // as the x in name="Monitor" x=, can still be found.
    const auto at = t.find(after);
    ASSERT_NE(at, std::string::npos) << after << " not in " << p;
    for (const auto& [name, value] : attrs) {
        // The leading space keeps a short name from matching the tail of a longer one: x must not
        // match inside max. The tag must already have the attribute, since the search does not
        // stop at the tag's end.
        const std::string key = " " + name + "=\"";
        const auto v = t.find(key, at);
        ASSERT_NE(v, std::string::npos) << name;
        // Replaces only what stands between the quotes. For x="96" the key is 4 characters long
        // and the closing quote is at v + 6, so 2 characters are replaced.
        t.replace(v + key.size(), t.find('"', v + key.size()) - v - key.size(), value);
    }
    // Written once after the loop, so a missing attribute leaves the file as it was.
    writeFile(p, t);
}


// Holds the broken copies in a folder named after the process id, so test processes running side
// by side do not share it. SetUp deletes it first, in case an earlier process with the same id
// left one.
class CheckPack : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("osterlake-check-pack-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override { fs::remove_all(work_); }
    // Copies real files instead of linking them, so an edit cannot reach the built pack. The name
    // must be new within the test, because fs::copy throws on files that already exist.
    fs::path copyPack(const std::string& name) {
        fs::path dst = work_ / name;
        fs::copy(kPack, dst, fs::copy_options::recursive);
        return dst;
    }
    fs::path work_;
};

TEST_F(CheckPack, AcceptsTheBuiltPack) {
    // Success must also be silent: check() captures both output streams, so a stray warning fails
    // the test even with status 0.
    CheckRun r = check(kPack);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

// Each row gives a case name, the rule the checker must report and the edit that breaks it. The
// case name is also the name of the copy's folder, so it must be unique and usable as a file name.
TEST_F(CheckPack, NamesTheRuleOfEachBreakage) {
    const Breakage cases[] = {
        {"crlf", "csv-lf", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("images/M1_選択肢.csv"), "Money\n", "Money\r\n");
         }},
        {"no-final-lf", "csv-lf", [](const fs::path& d) {
             const fs::path p = d / fs::u8path("images/M2_選択肢.csv");
             std::string t = readFile(p);
             t.pop_back();
             writeFile(p, t);
         }},
        {"comma-in-text", "csv-cells", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("images/M2_選択肢.csv"), "聞く", "聞く,はい");
         }},
        {"uncovered-cell", "grid-cover", [](const fs::path& d) {
             const fs::path p = d / fs::u8path("M1/map/Cell.tmx");
             std::string t = readFile(p);
             // The closing quote after the 1 keeps ids such as 10 from matching. The erase runs
             // through the end tag, whose 9 characters are the 9 in the length.
             auto a = t.find("<object id=\"1\"");
             auto b = t.find("</object>", a);
             ASSERT_NE(a, std::string::npos);
             t.erase(a, b + 9 - a);
             writeFile(p, t);
         }},
        {"missing-start-code", "start-codes", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("M2/map/Juiler_room_C.tmx"), "value=\"41205095\"", "value=\"1\"");
         }},
        {"entry-in-exit", "entry-points", [](const fs::path& d) {
             // 2F's only exit covers cells (19..20, 2..3), file y 832 to 896; its entry point moves into it
             setAttributes(d / fs::u8path("M1/map/2F.tmx"), "name=\"Startpoint\">", {{"x", "640"}, {"y", "864"}});
         }},
        {"unknown-exit-id", "exit-ids", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("M2/map/Cell.tmx"), "value=\"10323\"", "value=\"1025\"");
         }},
        {"broken-family", "frame-families", [](const fs::path& d) {
             // Renames one frame's key, so the numbered Kenny_T pictures no longer have a number
             // 5.
             replaceOnce(d / "charcter" / "Other.plist", "<key>Kenny_T_5.png</key>", "<key>Kenny_T_5x.png</key>");
         }},
        {"tall-title-button", "title-pictures", [](const fs::path& d) {
             fs::copy_file(d / "images" / "MessageBox.png", d / "images" / "load_game.png",
                           fs::copy_options::overwrite_existing);
         }},
        {"name-twice", "unique-names", [](const fs::path& d) {
             fs::copy_file(d / "images" / "MessageBox.png", d / "UI" / "MessageBox.png");
         }},
        {"loose-file", "folders", [](const fs::path& d) { writeFile(d / "stray.txt", "x\n"); }},
        {"wall-off-a-blocked-cell", "walls", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("M2/map/2F.tmx"), "value=\"-1\"", "value=\"1\"");
         }},
        {"doors-where-the-field-reads-none", "doors", [](const fs::path& d) {
             // The new group goes in just before the closing map tag, so the file stays
             // well-formed and the checker gets as far as the doors.
             replaceOnce(d / fs::u8path("M1/map/Juiler_room_C.tmx"), "</map>",
                         "<objectgroup id=\"99\" name=\"Flag\"><object id=\"9999\" x=\"64\" y=\"64\" width=\"32\" "
                         "height=\"32\"><properties><property name=\"OpenGateName\" value=\"door1.png\"/></properties>"
                         "</object></objectgroup>\n</map>");
         }},
        {"unknown-door-picture", "doors", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("M1/map/Ground.tmx"), "value=\"door9.png\"", "value=\"door99.png\"");
         }},
        {"item-number-out-of-range", "items", [](const fs::path& d) {
             // The match stops right after the opening quote, so a 9 is put in front of whatever
             // number stands there: 3 becomes 93.
             replaceOnce(d / fs::u8path("M1/map/1Fα.tmx"), "name=\"ItemNo\" type=\"int\" value=\"", "name=\"ItemNo\" type=\"int\" value=\"9");
         }},
        {"item-without-picture", "items", [](const fs::path& d) {
             // The picture's name comes from the floor's first item instead of being written here,
             // so the case needs at least one item on that floor.
             fs::remove(d / "images" / fs::u8path(packgeo::floor("M2/map/Medical_office.tmx").items.at(0).name + "_gray.png"));
         }},
        {"item-larger-than-its-sparkle", "items", [](const fs::path& d) {
             setAttributes(d / fs::u8path("M1/map/2F.tmx"), "name=\"Itemtile\">", {{"width", "64"}});
         }},
        {"no-monitor-object", "monitor", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("M2/map/1Fα.tmx"), "name=\"Monitor\" x=", "name=\"Screen\" x=");
         }},
        {"one-monitor-for-both-missions", "monitor", [](const fs::path& d) {
             // Reads the monitor's x in M1 and gives it to the one in M2, so both missions have it
             // at the same x.
             const int x = (int)packgeo::floor("M1/map/1Fα.tmx").monitor->origin.x;
             setAttributes(d / fs::u8path("M2/map/1Fα.tmx"), "name=\"Monitor\" x=", {{"x", std::to_string(x)}});
         }},
        {"wall-on-johns-circuit", "john-circuit", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("M2/map/Ground.tmx"), "value=\"11217049\"", "value=\"-1\"");
         }},
        {"hidden-order-layer", "order-layers", [](const fs::path& d) {
             // The layer stays in the map and is only marked invisible, so what gets reported is
             // the hiding and not a missing layer.
             replaceOnce(d / fs::u8path("M1/map/Work_warehouse2.tmx"), "name=\"Order2\" width", "name=\"Order2\" visible=\"0\" width");
         }},
        {"exit-in-the-border-wall", "reach", [](const fs::path& d) {
             setAttributes(d / fs::u8path("M1/map/Juiler_room_C.tmx"), "name=\"Exitpoints\">", {{"x", "0"}, {"width", "32"}});
         }},
        {"facing-frame-missing", "facing-frames", [](const fs::path& d) {
             replaceOnce(d / "charcter" / "Seat.plist", "<key>Danny_S_2.png</key>", "<key>Danny_S_9.png</key>");
         }},
        {"inmate-too-narrow-to-talk-to", "figure-sizes", [](const fs::path& d) {
             replaceOnce(d / "charcter" / "Walk.plist", "<string>{48,64}</string>", "<string>{20,64}</string>");
         }},
        {"no-line-for-the-sushi-release", "field-lines", [](const fs::path& d) {
             replaceOnce(d / "images" / "Serif.plist", "<integer>119</integer>", "<integer>118</integer>");
         }},
        {"nothing-affordable", "choice-money", [](const fs::path& d) {
             // The pattern holds the comma before the price and the line end after it, so only a
             // price of exactly 100 matches, not 1000.
             replaceOnce(d / fs::u8path("images/M2_選択肢.csv"), ",選択2,100\n", ",選択2,300\n");
         }},
        {"stale-manifest", "manifest", [](const fs::path& d) {
             // Only the manifest changes and the maps stay as built, so the two disagree.
             replaceOnce(d / "manifest.json", "\"direction\": \"up\"", "\"direction\": \"down\"");
         }},
        {"no-manifest", "manifest", [](const fs::path& d) { fs::remove(d / "manifest.json"); }},
        {"truncated-movie", "movies", [](const fs::path& d) {
             // Keeps the first third of the file: the movie still exists and begins as before, but
             // its data breaks off.
             fs::path movie = d / "Result" / "clear.mp4";
             fs::resize_file(movie, fs::file_size(movie) / 3);
         }},
        {"picture-only-movie", "movies", [](const fs::path& d) {
             fs::copy_file(d / "images" / "MessageBox.png", d / "Result" / "failed.mp4",
                           fs::copy_options::overwrite_existing);
         }},
    };
    // Each case breaks its own copy; the checker runs on a few copies at a time.
    constexpr std::size_t kAtOnce = 8;
    const std::size_t n = std::size(cases);
    // Works in batches of at most eight; 20 cases would start batches at 0, 8 and 16, the last
    // holding four. Copying and editing stay on the test's thread, and only the checker runs in
    // parallel.
    for (std::size_t first = 0; first < n; first += kAtOnce) {
        std::vector<fs::path> dirs;
        std::vector<std::future<CheckRun>> runs;
        for (std::size_t i = first; i < std::min(n, first + kAtOnce); ++i) {
            SCOPED_TRACE(cases[i].name);
            dirs.push_back(copyPack(cases[i].name));
            cases[i].apply(dirs.back());
        }
        // launch::async starts the checks at once instead of when get() is called. check() writes
        // its log beside the folder under the folder's name, so the distinct case names also keep
        // parallel logs apart.
        for (const fs::path& dir : dirs) runs.push_back(std::async(std::launch::async, check, dir));
        for (std::size_t k = 0; k < runs.size(); ++k) {
            // Results are read in the order they were started, so run k belongs to case first + k:
            // in the batch starting at 8, run 2 is case 10.
            const Breakage& c = cases[first + k];
            SCOPED_TRACE(c.name);
            CheckRun r = runs[k].get();
            EXPECT_NE(r.status, 0) << r.output;
            // The colon after the rule makes the match exact, so a longer rule name that begins
            // the same way does not count.
            EXPECT_NE(r.output.find(std::string("check-pack: ") + c.rule + ":"), std::string::npos) << r.output;
            // Deleting each copy once its result is read means no more than eight full packs are
            // on disk together.
            fs::remove_all(dirs[k]);
        }
    }
}

}  // namespace
