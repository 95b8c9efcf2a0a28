// A write fault makes the chosen writes fail as a full disk would: the old file stays whole, the
// failure is logged, nobody is told of a write, and lifting the fault writes again.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data_support.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

using eng::Files;

namespace {

class WriteFault : public ::testing::Test {
protected:
    void SetUp() override { eng::clearLog(); }
    void TearDown() override {
        Files::setWriteFault(nullptr);
        Files::setWriteObserver(nullptr);
    }
    datatest::TempDir dir_;
};

TEST_F(WriteFault, AFaultedWriteFailsAndKeepsTheOldFile) {
    const std::string full = dir_ / "full.plist", other = dir_ / "other.txt";
    ASSERT_TRUE(Files::writeText(full, "old"));
    std::vector<std::string> asked, told;
    Files::setWriteObserver([&](const std::string& p) { told.push_back(p); });
    Files::setWriteFault([&](const std::string& p) {
        asked.push_back(p);
        return p == full ? ENOSPC : 0;
    });

    EXPECT_FALSE(Files::writeText(full, "new"));
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_FALSE(Files::writeBytes(full, bytes, sizeof bytes));
    EXPECT_EQ(datatest::slurp(full), "old");
    EXPECT_TRUE(eng::logContains("cannot write file: " + full));
    EXPECT_TRUE(eng::logContains(std::strerror(ENOSPC)));
    EXPECT_TRUE(Files::writeText(other, "fine"));  // only the writes the fault picks fail
    EXPECT_EQ(asked, (std::vector<std::string>{full, full, other}));
    EXPECT_EQ(told, (std::vector<std::string>{other}));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))  // no temporary left
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();

    Files::setWriteFault(nullptr);
    EXPECT_TRUE(Files::writeText(full, "new"));
    EXPECT_EQ(datatest::slurp(full), "new");
}

} // namespace
