/*
 * Runs the resource lookup, the readers and writers, and the choice of writable folder against
 * real files in a scratch folder. The fixture moves the resource root to "res/" inside that
 * folder, so a test writes its files there, adds search paths and then asks where a name resolves.
 * Root, search paths and lookup cache belong to the whole process, which is why the fixture puts
 * the first two back. Found names are remembered, so a file added later under an earlier search
 * path stays hidden until the cache is dropped.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "data_support.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

using eng::Files;

namespace {

// Saves and restores the process-wide resource settings around each test.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Both are held as copies, since the calls below change the settings they came from.
        oldRoot_ = Files::resourceRoot();
        oldPaths_ = Files::searchPaths();
        Files::clearSearchPaths();
        Files::setResourceRoot(dir_.path() + "res");
        eng::clearLog();
    }
    void TearDown() override {
        Files::clearSearchPaths();
        Files::setResourceRoot(oldRoot_);
        // Added back in their saved order, because the order decides which folder wins.
        for (const auto& p : oldPaths_) Files::addSearchPath(p);
    }
    std::string res(const std::string& name) const { return dir_.path() + "res/" + name; }

    // As a member it is built before SetUp and removed after TearDown, so the root no longer
    // points into the folder when it is deleted.
    datatest::TempDir dir_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

TEST_F(DataFiles, RootFirstThenSearchPathsInOrder) {
    dir_.write("res/images/M1_選択肢.csv", "root csv");
    dir_.write("res/fonts/shared.png", "fonts");
    dir_.write("res/images/shared.png", "images");
    dir_.write("res/images/Item/BlackShadow.png", "in images");
    dir_.write("res/Item/BlackShadow.png", "at root");
    dir_.write("res/M1/map/1Fα.tmx", "floor");
    // Trying "fonts" before the root would turn "images/M1_選択肢.csv" into this file; its different
    // text and path make such a mix-up visible.
    dir_.write("res/fonts/images/M1_選択肢.csv", "shadowed");
    dir_.write("abs/only-here.txt", "absolute folder");
    Files::addSearchPath("fonts");
    Files::addSearchPath("images");
    Files::addSearchPath("M1/map");
    Files::addSearchPath(dir_.path() + "abs");
    ASSERT_EQ(Files::searchPaths().size(), 4u);

    struct Case {
        std::string name, path;
    };
    const Case cases[] = {
        {"images/M1_選択肢.csv", res("images/M1_選択肢.csv")},  // from the root, before "fonts/images/..."
        {"shared.png", res("fonts/shared.png")},                // first folder that holds it
        {"Item/BlackShadow.png", res("Item/BlackShadow.png")},  // folder names resolve from the root first
        {"1Fα.tmx", res("M1/map/1Fα.tmx")},
        {"M1/map/1Fα.tmx", res("M1/map/1Fα.tmx")},
        {"only-here.txt", dir_ / "abs/only-here.txt"},          // absolute search path as given
        {dir_ / "abs/only-here.txt", dir_ / "abs/only-here.txt"},  // absolute name as it is
        {"missing.png", ""},
        {"images", ""},  // a folder is no file
        {"", ""},
    };
    // An empty expected path means not found, so exists must be false for exactly those names.
    for (const Case& c : cases) {
        EXPECT_EQ(Files::fullPath(c.name), c.path) << c.name;
        EXPECT_EQ(Files::exists(c.name), !c.path.empty()) << c.name;
    }
    EXPECT_EQ(Files::readText("1Fα.tmx"), "floor");
    EXPECT_EQ(Files::readBytes("shared.png"), (std::vector<unsigned char>{'f', 'o', 'n', 't', 's'}));
}

TEST_F(DataFiles, RelativeRootIsKeptAbsolute) {
    // Full paths handed out stay valid whatever the working directory is later.
    dir_.write("res/images/sheet.plist", "sheet");
    // With a null buffer getcwd allocates the result itself, hence the free below. The working
    // directory is shared by the whole process and is put back before the checks.
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    Files::setResourceRoot("res");
    Files::addSearchPath("images");
    const std::string full = Files::fullPath("sheet.plist");
    ASSERT_EQ(::chdir(before), 0);
    std::free(before);
    EXPECT_TRUE(Files::isAbsolute(Files::resourceRoot()));
    EXPECT_EQ(full, res("images/sheet.plist"));
    EXPECT_EQ(Files::readText(full), "sheet");
}

TEST_F(DataFiles, CachedLookupsArePurgedAndMissesAreNotCached) {
    dir_.write("res/b/name.txt", "b");
    Files::addSearchPath("a");
    Files::addSearchPath("b");
    EXPECT_EQ(Files::fullPath("name.txt"), res("b/name.txt"));
    // Folder "a" comes before "b", so a fresh search would now pick this file; the remembered "b"
    // path hides it.
    dir_.write("res/a/name.txt", "a");
    EXPECT_EQ(Files::fullPath("name.txt"), res("b/name.txt"));  // cached
    Files::dropLookupCache();
    EXPECT_EQ(Files::fullPath("name.txt"), res("a/name.txt"));

    EXPECT_FALSE(Files::exists("late.txt"));
    dir_.write("res/b/late.txt", "late");
    EXPECT_TRUE(Files::exists("late.txt"));  // a file written after a miss is found
}

TEST_F(DataFiles, MissingFileReadsEmptyAndLogsOncePerCall) {
    EXPECT_EQ(Files::readText("M1_囚人メモ.csv"), "");
    EXPECT_TRUE(Files::readBytes("M1_囚人メモ.csv").empty());
    // One readText and one readBytes were made since SetUp cleared the log, so two lines must name
    // the file.
    int lines = 0;
    for (const auto& e : eng::logEntries())
        if (e.message.find("M1_囚人メモ.csv") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 2);
}

TEST_F(DataFiles, WriteAndReadBackAbsolute) {
    std::string path = dir_ / "out/ファイル.txt";
    EXPECT_FALSE(Files::writeText(path, "x"));  // no such folder: reported, not crashed
    ASSERT_TRUE(Files::createFolders(dir_ / "out"));
    // The length is given because construction from a plain literal would stop at the zero byte:
    // five single bytes plus three for the UTF-8 character make 8.
    std::string text("a\0b\r\n終", 8);
    ASSERT_TRUE(Files::writeText(path, text));
    EXPECT_EQ(Files::readText(path), text);
    ASSERT_TRUE(Files::writeText(path, "short"));  // replaces the whole file
    EXPECT_EQ(datatest::slurp(path), "short");
    EXPECT_TRUE(Files::isAbsolute(path));
    EXPECT_FALSE(Files::isAbsolute("images/a.png"));
}

TEST_F(DataFiles, WritableFolderOverrideIsCreated) {
    Files::setWritableFolder(dir_ / "data/deep");
    // The folder was set without a trailing slash and is reported with one, so file names can be
    // appended directly.
    EXPECT_EQ(Files::writableFolder(), dir_ / "data/deep/");
    struct stat st;
    EXPECT_EQ(::stat((dir_ / "data/deep").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Leave a folder that outlives this test's scratch folder.
    Files::setWritableFolder((std::filesystem::temp_directory_path() / "osterlake-data-tests").string());
}

// Temporaries of the atomic write that a kill left are removed when the writable folder is set;
// one a living process may still be writing, and files merely named alike, stay.
TEST_F(DataFiles, LeftoverTemporariesOfAnInterruptedWriteAreRemoved) {
    // This child exits at once and is reaped, which leaves a pid that no longer names a running
    // process. _exit keeps it from running the test program's exit handlers or flushing its copied
    // buffers.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    // The second child sleeps until it is killed, so its pid belongs to a live process during the
    // clean-up.
    pid_t living = ::fork();
    ASSERT_GE(living, 0);
    if (living == 0) {
        ::pause();
        _exit(0);
    }
    struct Case {
        std::string name;
        bool kept;
    };
    // The digits after ".tmp-" are taken as the writer's pid. An exited process's file goes, and
    // so does one with this process's own pid, while that of another living process stays. A
    // suffix that is no number, a name with nothing before ".tmp-" and a file in a subfolder are
    // left alone.
    const Case cases[] = {
        {"charctor.plist.tmp-" + std::to_string(gone), false},
        {"itemlist.plist.tmp-" + std::to_string(::getpid()), false},
        {"memolist.plist.tmp-" + std::to_string(living), true},
        {"charctor.plist", true},
        {"notes.tmp-draft", true},
        {".tmp-" + std::to_string(gone), true},
        {"deeper/memolist.plist.tmp-" + std::to_string(gone), true},  // the game writes none there
    };
    for (const Case& c : cases) dir_.write("data/" + c.name, "<plist/>");
    eng::clearLog();
    // Setting the folder triggers the clean-up, so it must happen before the living child is
    // killed.
    Files::setWritableFolder(dir_ / "data");
    ::kill(living, SIGKILL);
    ::waitpid(living, nullptr, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st;
        EXPECT_EQ(::stat((dir_ / ("data/" + c.name)).c_str(), &st) == 0, c.kept);
        // The log must name each removed file and stay silent about each kept one.
        EXPECT_EQ(eng::logContains("/" + c.name + ", left by an interrupted write"), !c.kept);
    }
    Files::setWritableFolder((std::filesystem::temp_directory_path() / "osterlake-data-tests").string());
}

TEST(DataFilesEnv, WritableFolderFromEnvironment) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The first variable wins and is used as it is, plus a slash. An empty one counts as unset, so
    // row two falls to "/x/share" and gains "osterlake/". A relative second value is skipped, and
    // row three ends under "/h/.local/share".
    const Case cases[] = {
        {"/o/data", "/x", "/h", "/o/data/"},
        {"", "/x/share", "/h", "/x/share/osterlake/"},
        {nullptr, "relative/ignored", "/h", "/h/.local/share/osterlake/"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/osterlake/"},
    };
    const char* names[] = {"OSTERLAKE_DATA", "XDG_DATA_HOME", "HOME"};
    // The flag tells an unset variable from one set to empty, so the last loop can restore either
    // state. The text is copied because setenv may invalidate the pointer getenv returned.
    std::vector<std::pair<bool, std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.emplace_back(v != nullptr, v ? v : "");
    }
    for (const Case& c : cases) {
        const char* values[] = {c.own, c.xdg, c.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        EXPECT_EQ(Files::defaultWritableFolder(), c.expected);
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i].first)
            ::setenv(names[i], saved[i].second.c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

}  // namespace
