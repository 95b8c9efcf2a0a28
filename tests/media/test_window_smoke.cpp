/*
 * Starts the real window program as a child process and judges it from outside, by its exit code
 * and the file it leaves behind. One test runs it under a virtual display, the other with the
 * display variables removed. Both skip when the window build does not exist, and both go through
 * runQuietly, which discards output and limits the run to a minute.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Tries each colon-separated piece of PATH. For "/a:/b" (5 characters) the pieces start at 0 and
// 3, then start becomes 6 and the loop ends. An empty piece gives the bare program name, which is
// looked up in the current directory.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        fs::path candidate = fs::path(p.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs a program quietly; its exit code, or -1 when it could not run or took over a minute.
int runQuietly(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which is taken by value and so stays alive and
    // writable through the spawn. The list must end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group: killed whole on a hang
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The group id equals the child's pid because the group was set to 0 above, so the
            // negative pid reaches the processes started under env as well. The blocking wait then
            // reaps the child.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal has no exit code and gives -1, so a crash matches neither the 0
    // nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowSmoke, RunsThirtyFramesUnderXvfb) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path game = fs::path(OSTERLAKE_HEADLESS_BIN).parent_path() / "osterlake";
    if (!fs::exists(game)) GTEST_SKIP() << "the window build is off: no " << game;
    std::string tmpl = (fs::temp_directory_path() / "osterlake-window-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    // Under the sanitizers the X and D-Bus client libraries report leaks of their own at exit;
    // the game's code is checked by the unit tests, so the child skips the leak report.
    std::string asan = "ASAN_OPTIONS=";
    // Options already given are kept and ours goes last, where it overrides an earlier setting:
    // "a=1" becomes "ASAN_OPTIONS=a=1:detect_leaks=0".
    if (const char* given = std::getenv("ASAN_OPTIONS")) asan += std::string(given) + ":";
    asan += "detect_leaks=0";
    int rc = runQuietly({"env", asan, "xvfb-run", "-a", game.string(), "--frames", "30", "--data", tmpl});
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(fs::exists(fs::path(tmpl) / "store.sqlite"));
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

TEST(WindowSmoke, WithoutADisplayItSaysSoAndExitsOne) {
    fs::path game = fs::path(OSTERLAKE_HEADLESS_BIN).parent_path() / "osterlake";
    if (!fs::exists(game)) GTEST_SKIP() << "the window build is off: no " << game;
    int rc = runQuietly({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "-u", "XDG_RUNTIME_DIR",
                         game.string(),
                         "--frames", "1", "--data", fs::temp_directory_path().string()});
    EXPECT_EQ(rc, 1);
}

} // namespace
