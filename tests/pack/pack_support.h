#pragma once
// What the pack-checker tests share: the built pack, the checker, file edits on a broken copy and
// one run of the checker over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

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

// A pack at `work` whose named top folders are copies (to be broken) and the rest links.
inline void linkedCopy(const fs::path& work, std::initializer_list<std::string> copied) {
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

} // namespace packtest
