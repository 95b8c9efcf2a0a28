#pragma once
// What the pack tests share: the built pack as the engine reads it, the checker, file edits on a
// broken copy and one run of the checker over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "shell/GameApplication.h"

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

// A copy of the pack broken one way, and the rule the checker must name for it (null: none).
struct Breakage {
    const char* name;
    const char* rule;
    std::function<void(const fs::path&)> apply;
};

// The same, for a breakage that needs only one top folder copied.
struct FolderBreakage {
    const char* name;
    const char* folder;
    const char* rule;
    std::function<void(const fs::path&)> apply;
};

// One breakage case (a name, a rule, an edit): the checker over a linked copy (`copied` entries
// copied whole) broken by the case's edit. With a rule it must fail and name it; without, none of
// the area's `rules` is named.
template <class Case>
void expectBreakage(const std::string& area, std::size_t index, const std::vector<std::string>& copied, const Case& c,
                    const std::vector<std::string>& rules) {
    SCOPED_TRACE(c.name);
    const fs::path work = fs::temp_directory_path() / ("osterlake-" + area + "-pack-" + std::to_string(::getpid()) +
                                                       "-" + std::to_string(index));
    linkedCopy(work, copied);
    c.apply(work);
    const CheckRun run = check(work);
    if (!c.rule) {
        EXPECT_EQ(run.status, 0) << run.output;
        for (const std::string& r : rules)
            EXPECT_EQ(run.output.find("check-pack: " + r + ":"), std::string::npos) << run.output;
    } else {
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(std::string("check-pack: ") + c.rule + ":"), std::string::npos) << run.output;
    }
    fs::remove_all(work);
}

// Tests that read the built pack through the engine, with the game's search paths.
class EngineOnPack : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
        eng::Files::clearSearchPaths();
        for (const std::string& p : GameApplication::searchPaths()) eng::Files::addSearchPath(p);
    }
    void TearDown() override {
        eng::FrameCache::shared().clear();
        eng::drainAutoreleasePool();
        eng::Files::clearSearchPaths();
        eng::Files::dropLookupCache();
    }
};

} // namespace packtest
