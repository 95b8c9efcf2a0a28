#pragma once
// What the pack-checker tests share: the built pack, the checker, file edits on a broken copy and
// one run of the checker over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace packtest {

namespace fs = std::filesystem;

inline const fs::path kPack = fs::u8path(OSTERLAKE_PACK_DIR);
inline const fs::path kChecker = fs::u8path(OSTERLAKE_SOURCE_DIR) / "tools" / "check-pack";

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first occurrence of `from`; fails the test when it is absent.
inline void replaceOnce(const fs::path& p, const std::string& from, const std::string& to) {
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

// The checker over a pack folder; its output lands beside the folder.
inline CheckRun check(const fs::path& dir) {
    const fs::path log = dir.parent_path() / (dir.filename().string() + ".log");
    const std::string cmd = "'" + kChecker.string() + "' '" + dir.string() + "' > '" + log.string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    CheckRun r{rc, readFile(log)};
    fs::remove(log);
    return r;
}

// A pack at `work` whose named top folders or files are copies (to be broken) and the rest links.
inline void linkedCopy(const fs::path& work, const std::vector<std::string>& copied) {
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& entry : fs::directory_iterator(kPack)) {
        const fs::path to = work / entry.path().filename();
        bool copy = false;
        for (const std::string& c : copied) copy = copy || entry.path().filename() == fs::u8path(c);
        if (copy) fs::copy(entry.path(), to, fs::copy_options::recursive);
        else if (entry.is_directory()) fs::create_directory_symlink(entry.path(), to);
        else fs::create_symlink(entry.path(), to);
    }
}

// One breakage case: the checker over a linked copy (`copied` entries copied whole) broken by
// `apply`. With a rule it must fail and name it; without, none of the area's `rules` is named.
inline void expectBreakage(const std::string& area, std::size_t index, const std::vector<std::string>& copied,
                           const std::function<void(const fs::path&)>& apply, const char* rule,
                           const std::vector<std::string>& rules) {
    const fs::path work = fs::temp_directory_path() / ("osterlake-" + area + "-pack-" + std::to_string(::getpid()) +
                                                       "-" + std::to_string(index));
    linkedCopy(work, copied);
    apply(work);
    const CheckRun run = check(work);
    if (!rule) {
        EXPECT_EQ(run.status, 0) << run.output;
        for (const std::string& r : rules)
            EXPECT_EQ(run.output.find("check-pack: " + r + ":"), std::string::npos) << run.output;
    } else {
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(std::string("check-pack: ") + rule + ":"), std::string::npos) << run.output;
    }
    fs::remove_all(work);
}

} // namespace packtest
