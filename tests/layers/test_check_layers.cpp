// tools/check-layers: the tree keeps to the arrows between layers, and a tree that breaks one is
// told which include does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kChecker = fs::u8path(OSTERLAKE_SOURCE_DIR) / "tools" / "check-layers";

// The checker's exit code, or -1 if the command did not exit normally, with its standard output
// and error together.
struct CheckRun {
    int status;
    std::string output;
};

// Runs the checker through the shell and reads its output back from a log. The log lies beside the
// root, not in it, so it does not become part of the tree being checked.
CheckRun check(const fs::path& root) {
    const fs::path log = root.parent_path() / (root.filename().string() + ".log");
    const std::string cmd = "'" + kChecker.string() + "' '" + root.string() + "' > '" + log.string() + "' 2>&1";
    // This is a wait status, not an exit code, hence the unpacking below.
    const int rc = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ss.str()};
}

TEST(CheckLayers, TheTreeKeepsToTheArrows) {
    const CheckRun run = check(fs::u8path(OSTERLAKE_SOURCE_DIR));
    EXPECT_EQ(run.status, 0) << run.output;
}

// Builds a small tree of one-line files, six against the arrows and four allowed, and checks them
// in a single run. This shows that the checker goes on after its first finding and leaves allowed
// includes unnamed.
TEST(CheckLayers, NamesEachIncludeAgainstAnArrow) {
    // The process id keeps test runs at the same time out of each other's tree.
    const fs::path root = fs::temp_directory_path() / ("osterlake-layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"shell/Title.cpp", "\"mainstory/field/Stage1Scene.h\"", false},  // a story screen from the shell
        {"dialogue/Talk.cpp", "\"sidestory/SideMainScene.h\"", false},     // a story screen from dialogue
        {"sidestory/Hub.cpp", "\"dialogue/Serif.h\"", false},              // more than Talk
        {"sidestory/Map.cpp", "\"characters/MapInfo.h\"", false},          // more than BaseSprite
        {"engine/scene/node.cpp", "\"engine/media/canvas.h\"", false},     // up the engine
        {"characters/Hero.cpp", "<SDL2/SDL.h>", false},                    // a library only the engine uses
        {"sidestory/Menu.cpp", "\"dialogue/Talk.h\"", true},
        {"sidestory/Save.cpp", "\"shell/SaveData.h\"", true},
        {"mainstory/panels/Item.cpp", "\"dialogue/Choice.h\"", true},
        {"engine/ui/movie.cpp", "\"engine/media/canvas.h\"", true},
    };
    for (const Case& c : cases) {
        fs::create_directories((root / c.file).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the checker reads it.
        std::ofstream(root / c.file) << "#include " << c.include << "\n";
    }
    const CheckRun run = check(root);
    EXPECT_EQ(run.status, 1) << run.output;
    for (const Case& c : cases) {
        // The include is the file's only line, so a report must read, for example,
        // "shell/Title.cpp:1:".
        const bool named = run.output.find(std::string(c.file) + ":1:") != std::string::npos;
        EXPECT_EQ(named, !c.allowed) << c.file << " " << c.include << "\n" << run.output;
    }
    fs::remove_all(root);
    // The log lies outside the root and needs its own removal.
    fs::remove(root.parent_path() / (root.filename().string() + ".log"));
}

} // namespace
