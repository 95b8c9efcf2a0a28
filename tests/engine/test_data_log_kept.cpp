#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

// A long session (or a stream of refused files) keeps only the recent entries in memory; every
// entry still reaches the observer.
TEST(DataLog, MemoryKeepsARecentRunOfEntries) {
    eng::clearLog();
    std::size_t observed = 0;
    eng::setLogObserver([&](const eng::LogEntry&) { ++observed; });
    const std::size_t written = 5 * eng::kLogKept + 17;
    for (std::size_t i = 0; i < written; ++i) eng::logLine(eng::LogPriority::Debug, "t", std::to_string(i));
    eng::setLogObserver({});

    const auto& entries = eng::logEntries();
    EXPECT_EQ(observed, written);
    EXPECT_GE(entries.size(), eng::kLogKept);
    EXPECT_LE(entries.size(), 2 * eng::kLogKept);
    // The newest entries, in order, without a gap.
    const std::size_t first = written - entries.size();
    EXPECT_GT(first, 0u);
    for (std::size_t i = 0; i < entries.size(); ++i) ASSERT_EQ(entries[i].message, std::to_string(first + i));
    EXPECT_TRUE(eng::logContains(std::to_string(written - 1)));
    eng::clearLog();
    EXPECT_TRUE(eng::logEntries().empty());
}

} // namespace
