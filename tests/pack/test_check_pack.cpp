// tools/check-pack accepts the built pack and names the rule when a copy is broken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <vector>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kPack = fs::u8path(OSTERLAKE_PACK_DIR);
const fs::path kChecker = fs::u8path(OSTERLAKE_SOURCE_DIR) / "tools" / "check-pack";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Replaces the first occurrence of `from`; fails the test when it is absent.
void replaceOnce(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = readFile(p);
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << p;
    text.replace(at, from.size(), to);
    writeFile(p, text);
}

struct CheckRun {
    int status;
    std::string output;
};

CheckRun check(const fs::path& dir) {
    const fs::path log = dir.parent_path() / (dir.filename().string() + ".log");
    const std::string cmd = "'" + kChecker.string() + "' '" + dir.string() + "' > '" + log.string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    return {rc, readFile(log)};
}

class CheckPack : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("osterlake-check-pack-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override { fs::remove_all(work_); }
    fs::path copyPack(const std::string& name) {
        fs::path dst = work_ / name;
        fs::copy(kPack, dst, fs::copy_options::recursive);
        return dst;
    }
    fs::path work_;
};

TEST_F(CheckPack, AcceptsTheBuiltPack) {
    CheckRun r = check(kPack);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

struct Breakage {
    const char* name;
    const char* rule;  // must be named in the report
    std::function<void(const fs::path&)> apply;
};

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
             const fs::path p = d / fs::u8path("M1/map/2F.tmx");
             std::string t = readFile(p);
             auto at = t.find("name=\"Startpoint\">");
             ASSERT_NE(at, std::string::npos);
             for (const auto& [attr, value] : {std::pair<std::string, std::string>{" x=\"", "640"}, {" y=\"", "864"}}) {
                 auto v = t.find(attr, at) + attr.size();
                 t.replace(v, t.find('"', v) - v, value);
             }
             writeFile(p, t);
         }},
        {"unknown-exit-id", "exit-ids", [](const fs::path& d) {
             replaceOnce(d / fs::u8path("M2/map/Cell.tmx"), "value=\"10323\"", "value=\"1025\"");
         }},
        {"broken-family", "frame-families", [](const fs::path& d) {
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
        {"truncated-movie", "movies", [](const fs::path& d) {
             fs::path movie = d / "Result" / "clear.mp4";
             fs::resize_file(movie, fs::file_size(movie) / 3);
         }},
        {"picture-only-movie", "movies", [](const fs::path& d) {
             fs::copy_file(d / "images" / "MessageBox.png", d / "Result" / "failed.mp4",
                           fs::copy_options::overwrite_existing);
         }},
    };
    // Each broken copy is checked at the same time as the others: the checker's runs dominate.
    std::vector<fs::path> dirs;
    for (const Breakage& c : cases) {
        dirs.push_back(copyPack(c.name));
        c.apply(dirs.back());
    }
    std::vector<std::future<CheckRun>> runs;
    for (const fs::path& dir : dirs) runs.push_back(std::async(std::launch::async, [dir] { return check(dir); }));
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        CheckRun r = runs[i].get();
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("check-pack: ") + cases[i].rule + ":"), std::string::npos) << r.output;
        fs::remove_all(dirs[i]);
    }
}

}  // namespace
