/*
 * Checks services that keep their state for the whole process: the log, the stop on fatal data,
 * the random generator and the clock. Tests therefore swap in their own hook or mode and take it
 * out again before they end. The fatal stop in exit mode would end the test program, so it runs in
 * a forked child, and the parent judges it by its pipes, its exit status and the store it leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "data_support.h"
#include "engine/core/fatal.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/store.h"

namespace {

// Stands in for the engine's frame counter. An entry takes the value current when it is logged, so
// the steps 41 and 42 show up in the first two entries.
unsigned gFrame = 0;
unsigned frameNow() { return gFrame; }

TEST(DataLog, EntriesCarryPriorityTagAndFrame) {
    auto* oldSource = eng::logFrameSource();
    eng::clearLog();
    eng::setLogFrameSource(&frameNow);
    std::vector<eng::LogEntry> seen;
    eng::setLogObserver([&](const eng::LogEntry& e) { seen.push_back(e); });
    gFrame = 41;
    eng::logLine(eng::LogPriority::Debug, "main", "start-up");
    gFrame = 42;
    eng::logf("Twitter path %s", "/cache/ShareTitle.png");
    // An empty function removes the observer, which holds a reference to the local vector. The
    // next line is thus stored but not observed: three entries, two seen.
    eng::setLogObserver({});
    eng::logLine(eng::LogPriority::Warn, "engine", "after the observer left");
    eng::setLogFrameSource(oldSource);

    const auto& entries = eng::logEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].priority, eng::LogPriority::Debug);
    EXPECT_EQ(entries[0].tag, "main");
    EXPECT_EQ(entries[0].message, "start-up");
    EXPECT_EQ(entries[0].frame, 41u);
    EXPECT_EQ(entries[1].tag, "engine");
    EXPECT_EQ(entries[1].message, "Twitter path /cache/ShareTitle.png");
    EXPECT_EQ(entries[1].frame, 42u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, entries[1].message);
    EXPECT_TRUE(eng::logContains("observer left"));
    EXPECT_FALSE(eng::logContains("never written"));
    eng::clearLog();
    EXPECT_TRUE(eng::logEntries().empty());
}

TEST(DataLog, StderrMirrorCanBeSwitched) {
    testing::internal::CaptureStderr();
    eng::setLogToStderr(true);
    eng::logLine(eng::LogPriority::Error, "engine", "to stderr");
    eng::setLogToStderr(false);
    // Logged while stderr is still captured, so its absence from the text proves the switch works.
    eng::logLine(eng::LogPriority::Error, "engine", "silent");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("engine"), std::string::npos);
    EXPECT_NE(err.find("to stderr"), std::string::npos);
    EXPECT_EQ(err.find("silent"), std::string::npos);
}

TEST(DataFatal, ThrowsInTests) {
    // Asserted first because in exit mode the next call would end the whole test program.
    ASSERT_EQ(eng::fatalMode(), eng::FatalMode::Throw);
    EXPECT_THROW(eng::fatalDataError("Member", "Story_MemberList.plist"), eng::DataError);
}

// In play the process ends with code 70 after a clear line, flushing what was buffered and
// committing what the store holds.
TEST(DataFatal, ExitModeLogsFlushesAndExits70) {
    datatest::TempDir dir;
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    store.close();  // the child opens its own connection
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    ASSERT_TRUE(store.open(dir / "store.db"));
    store.setBool("GAMESTART", true);
    store.setBool("saved", true);
    store.close();
    // Empties the buffers before the fork. Otherwise the child would inherit pending output and
    // flush it into its pipe, and the exact comparison of stdout would fail.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        eng::setFatalMode(eng::FatalMode::Exit);
        store.open(dir / "store.db");
        store.remove("GAMESTART");  // not flushed: the stop commits it
        std::printf("{\"event\":\"pending\"}");  // buffered: no newline, stdout is a pipe
        eng::fatalDataError("CharID", "Serif.plist");
    }
    ::close(out[1]);
    ::close(err[1]);
    // Reads up to end of file, which comes only once every write end is closed; the parent has to
    // close its own copies first or this would wait forever.
    auto drain = [](int fd) {
        std::string s;
        char buf[512];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        return s;
    };
    // Drained before the wait, since a child blocked on a full pipe would never exit.
    std::string stdoutText = drain(out[0]);
    std::string stderrText = drain(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 70);
    EXPECT_EQ(stdoutText, "{\"event\":\"pending\"}");
    EXPECT_NE(stderrText.find("fatal data error: CharID in Serif.plist"), std::string::npos) << stderrText;
    // Both keys were on disk before the fork, so the missing one shows that the child's unflushed
    // removal was committed.
    ASSERT_TRUE(store.open(dir / "store.db"));
    EXPECT_TRUE(store.has("saved"));
    EXPECT_FALSE(store.has("GAMESTART"));
    store.close();
}

TEST(DataRandom, SeededSequenceIsReproducibleAndSpansTheFullRange) {
    eng::seedRandom(1234);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(eng::randomInt());
    eng::seedRandom(1234);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(eng::randomInt(), first[i]);
    eng::seedRandom(1235);
    EXPECT_NE(eng::randomInt(), first[0]);

    // rand() / 2^31 must cover [0, 1): values near both ends appear, none outside.
    int low = eng::kRandMax, high = 0;
    // A double, because the sum of 200,000 draws would overflow an int.
    double sum = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        int v = eng::randomInt();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, eng::kRandMax);
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
    }
    // About 200 of the 200,000 draws should fall in the lowest thousandth of the range and as many
    // in the highest, so missing either end by chance is practically impossible.
    EXPECT_LT(low, eng::kRandMax / 1000);
    EXPECT_GT(high, eng::kRandMax - eng::kRandMax / 1000);
    EXPECT_NEAR(sum / n / eng::kRandMax, 0.5, 0.01);
}

TEST(DataRandom, ClockCanBeReplaced) {
    long real = static_cast<long>(std::time(nullptr));
    // Two seconds of slack cover a tick between the two readings.
    EXPECT_LE(std::labs(eng::clockSeconds() - real), 2);
    eng::setClock([] { return 1700000000L; });
    EXPECT_EQ(eng::clockSeconds(), 1700000000L);
    // An empty function brings the system clock back.
    eng::setClock({});
    EXPECT_LE(std::labs(eng::clockSeconds() - real), 2);
}

}  // namespace
