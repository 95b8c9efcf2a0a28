// The whole program under the headless driver: what reaches the platform side (links opened,
// shares) as the driver's event stream reports it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/plist.h"
#include "shell/links.h"
#include "shell/shell_test_support.h"

namespace {

// Holds what one run of the driver left behind. `status` stays -1 when the pipe can't be opened,
// so the tests' check for 0 also catches a driver that never started.
struct DriverRun {
    int status = -1;
    std::vector<std::string> lines;
    std::string data;
    // Both texts must stand in the same line, so the key of one event can't pair with a value from
    // another.
    bool has(const std::string& a, const std::string& b = "") const {
        for (const std::string& l : lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }
};

class ShellDriverEvents : public ::testing::Test {
protected:
    void TearDown() override {
        // The folders outlive run() because the tests read the driver's logs from them afterwards.
        for (const std::string& d : folders_) shelltest::removeFolder(d);
    }
    DriverRun run(const std::string& script) {
        DriverRun r;
        r.data = shelltest::makeTempFolder();
        folders_.push_back(r.data);
        const std::string file = r.data + "test.script";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the driver starts.
        std::ofstream(file) << script;
        const std::string command = std::string("'") + OSTERLAKE_HEADLESS_BIN + "' --resources '" + OSTERLAKE_PACK_DIR +
                                    "' --data '" + r.data + "' --clock 1000 --script '" + file + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        std::array<char, 4096> buffer{};
        // Output is gathered whole and split afterwards: a line longer than the buffer arrives in
        // several pieces and must still count as one event.
        std::string out;
        while (std::fgets(buffer.data(), (int)buffer.size(), pipe)) out += buffer.data();
        // pclose() waits for the shell and returns its wait status, which is 0 after a normal exit
        // with code 0.
        r.status = pclose(pipe);
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) r.lines.push_back(line);
        return r;
    }
    std::vector<std::string> folders_;
};

TEST_F(ShellDriverEvents, OptionsOpenTheReviewAndSocialPages) {
    DriverRun r = run("frames 2\ntap-tag 13\nframes 40\ntap-tag 5\ntap-tag 7\nframes 2\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.has("\"url\"", links::kReviewPage));
    EXPECT_TRUE(r.has("\"url\"", links::kSocialPage));
    // The desktop side records every link; no browser is started unless the window is asked to.
    std::ifstream log(r.data + "url_log.txt");
    std::string first, second, more;
    ASSERT_TRUE(std::getline(log, first) && std::getline(log, second));
    EXPECT_EQ(first, links::kReviewPage);
    EXPECT_EQ(second, links::kSocialPage);
    // A failing third read proves that the log holds two links and no more.
    EXPECT_FALSE(std::getline(log, more));
}

TEST_F(ShellDriverEvents, EachRecommendedAppOpensItsOwnPage) {
    std::string script = "frames 2\ntap-tag 16\nframes 40\n";
    // Icon n carries tag 3 * n, so the script taps 0, 3, 6 and so on up to 24.
    for (int n = 0; n < 9; ++n) script += "tap-tag " + std::to_string(3 * n) + "\n";
    DriverRun r = run(script);
    ASSERT_EQ(r.status, 0);
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::clearSearchPaths();
    eng::Files::addSearchPath("images");
    const eng::ValueVector icons = eng::readPlistDict("Icon_Random.plist")["Icon"].asVector();
    ASSERT_GE(icons.size(), 9u);
    for (std::size_t n = 0; n < icons.size(); ++n) {
        const std::string url = eng::lookup(icons[n].asMap(), "URL").asString();
        // The first nine open; entries after them are not shown.
        EXPECT_EQ(r.has("\"url\"", url), n < 9) << url;
    }
    eng::Files::clearSearchPaths();
}

TEST_F(ShellDriverEvents, ShareReachesThePlatformSideWithTheScreenshot) {
    DriverRun r = run("frames 2\ntap-tag 14\nframes 2\n");
    ASSERT_EQ(r.status, 0);
    const std::string path = r.data + "external_cache/ShareTitle.png";
    EXPECT_TRUE(r.has("\"share\"", "ShareTitle.png"));
    EXPECT_TRUE(std::filesystem::exists(path));
    std::ifstream log(r.data + "share_log.txt");
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_EQ(line, " #Osterlake #Ostlak\t" + path + "\t");
    EXPECT_FALSE(std::getline(log, line));
}

} // namespace
