// The store when the disk is full or the player may only read the store: nothing written is
// hidden, nothing sound is moved aside, and a kill never costs the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "data_support.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/core/value.h"

using eng::KeyValueStore;
using eng::Value;

namespace {

KeyValueStore& store() { return KeyValueStore::shared(); }

std::size_t logCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(eng::logEntries().begin(), eng::logEntries().end(),
                                                  [&](const eng::LogEntry& e) {
                                                      return e.message.find(text) != std::string::npos;
                                                  }));
}

constexpr const char* kFailing = "cannot save progress";
constexpr const char* kSavedAgain = "progress is saved again";
constexpr const char* kReadOnly = "can only be read: progress will not be saved";

off_t sizeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The value a fresh reader of the file finds under key (as text), nothing when it is missing.
std::optional<std::string> onDisk(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// No file may grow past `limit` bytes while it lives; writes then fail instead of the signal
// ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(off_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit r = before_;
        r.rlim_cur = static_cast<rlim_t>(limit);
        active_ = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~FileSizeLimit() { lift(); }
    void lift() {
        if (!active_) return;
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, oldSignal_);
        active_ = false;
    }
    bool active() const { return active_; }

private:
    rlimit before_{};
    sighandler_t oldSignal_ = SIG_DFL;
    bool active_ = false;
};

// Runs body in a child process once setUp (run there first) has made the conditions it needs;
// setUp returns why it could not ("" when it could). Result: "" passed, "skip: ..." could not be
// set up, anything else failed (the child printed its failures).
std::string inChild(const std::function<std::string()>& setUp, const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        std::string why = setUp();
        if (!why.empty()) {
            (void)!::write(fds[1], why.data(), why.size());
            _exit(77);
        }
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(fds[1]);
    std::string why;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) why.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return "skip: " + why;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed (see above)";
    return {};
}

bool skipped(const std::string& result, const char* what) {
    if (result.rfind("skip: ", 0) != 0) return false;
    std::printf("[  SKIPPED ] %s: %s\n", what, result.c_str() + 6);
    return true;
}

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The folder in a mount of this process's own (the rest of the system does not see it).
std::string ownMount(const std::string& folder, const char* type, const char* options, unsigned long flags) {
    if (::unshare(CLONE_NEWNS) != 0) return failed("no mount namespace");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("cannot make mounts private");
    if (::mount(type ? type : folder.c_str(), folder.c_str(), type, type ? 0 : MS_BIND, options) != 0)
        return failed("cannot mount the folder");
    if (flags && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | flags, nullptr) != 0)
        return failed("cannot remount the folder");
    return {};
}

// A disk that fills up under the store: a file-size limit at the log's end (SQLite reports an
// I/O error), or a small volume of its own that a filler takes up (SQLite reports a full disk).
enum class Fill { FileSizeLimit, SmallVolume };
struct FullDisk {
    const char* what;
    Fill fill;
    const char* error;
};
const FullDisk kFullDisks[] = {
    {"a file-size limit", Fill::FileSizeLimit, "disk I/O error"},
    {"a small volume filled up", Fill::SmallVolume, "database or disk is full"},
};

class Filled {
public:
    Filled(const FullDisk& disk, const std::string& folder, const std::string& storePath) : disk_(disk) {
        if (disk.fill == Fill::FileSizeLimit) {
            // The log is already there, so every later commit must grow it.
            limit_ = std::make_unique<FileSizeLimit>(sizeOf(storePath + "-wal"));
            ok = limit_->active();
            return;
        }
        filler_ = folder + "filler";
        int fd = ::open(filler_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) continue;
        ok = fd >= 0 && errno == ENOSPC;
        if (fd >= 0) ::close(fd);
    }
    void spaceBack() {
        if (limit_) limit_->lift();
        if (!filler_.empty()) ::unlink(filler_.c_str());
    }
    bool ok = false;

private:
    const FullDisk& disk_;
    std::unique_ptr<FileSizeLimit> limit_;
    std::string filler_;
};

std::string prepareDisk(const FullDisk& disk, const std::string& folder) {
    if (disk.fill == Fill::SmallVolume) return ownMount(folder, "tmpfs", "size=256k", 0);
    return {};
}

// A store file with a little progress, flushed, over a clock the test moves.
class Opened {
public:
    explicit Opened(const std::string& folder) : path(folder + "store.sqlite") {
        store().setRetryClock([this] { return now; });
        ok = store().open(path);
        store().setInt("before", 1);
        store().setString("gone", "x");
        store().setInt("changed", 1);
        store().flush();
        eng::clearLog();
    }
    ~Opened() {
        store().close();
        store().setRetryClock({});
    }

    const std::string path;
    double now = 100;
    bool ok = false;
};

std::map<std::string, Value> entryMap() {
    std::map<std::string, Value> out;
    for (const auto& e : store().entries()) out.emplace(e.key, e.value);
    return out;
}

TEST(DataStoreFailures, AFailedSaveHidesNoWriteAndTheNextGoodOneWritesThemAll) {
    for (const FullDisk& disk : kFullDisks) {
        SCOPED_TRACE(disk.what);
        datatest::TempDir dir;
        std::string result = inChild([&] { return prepareDisk(disk, dir.path()); }, [&] {
            Opened s(dir.path());
            ASSERT_TRUE(s.ok);
            ASSERT_GT(sizeOf(s.path + "-wal"), 0);
            std::map<std::string, Value> want = {{"before", Value(1)}, {"changed", Value(std::string("two"))},
                                                 {"probe1", Value(5)}, {"probe2", Value(6)},
                                                 {"again", Value(3)},  {"flag", Value(true)}};
            Filled full(disk, dir.path(), s.path);
            ASSERT_TRUE(full.ok);
            store().setInt("probe1", 5);
            store().flush();
            EXPECT_EQ(store().getInt("probe1"), 5);
            store().setInt("probe2", 6);
            store().flush();
            EXPECT_EQ(store().getInt("probe2"), 6);
            store().remove("gone");
            store().flush();
            EXPECT_FALSE(store().has("gone"));
            // In order, whatever the types, removals included.
            store().setInt("changed", 2);
            store().setString("changed", "two");
            store().setInt("again", 1);
            store().remove("again");
            store().setInt("again", 3);
            store().setInt("brief", 1);
            store().remove("brief");
            store().setBool("flag", true);
            for (int i = 0; i < 5; ++i) {
                s.now += 2;  // each flush tries the commit again, and fails again
                store().flush();
            }
            EXPECT_EQ(store().getString("changed"), "two");
            EXPECT_EQ(store().getInt("again"), 3);
            EXPECT_FALSE(store().has("brief"));
            EXPECT_EQ(entryMap(), want);
            // Nothing of it is on the disk, and the failure was told once.
            EXPECT_EQ(onDisk(s.path, "probe1"), std::nullopt);
            EXPECT_EQ(onDisk(s.path, "gone"), "x");
            EXPECT_EQ(logCount(kFailing), 1u);
            EXPECT_TRUE(eng::logContains(disk.error));
            EXPECT_EQ(logCount(kSavedAgain), 0u);

            full.spaceBack();
            s.now += 2;
            store().flush();
            EXPECT_EQ(logCount(kSavedAgain), 1u);
            EXPECT_EQ(onDisk(s.path, "probe2"), "6");
            EXPECT_EQ(onDisk(s.path, "gone"), std::nullopt);
            store().setInt("after", 9);
            store().flush();
            EXPECT_EQ(onDisk(s.path, "after"), "9");
            EXPECT_EQ(logCount(kFailing), 1u);
            store().close();
            ASSERT_TRUE(store().open(s.path));
            want["after"] = Value(9);
            EXPECT_EQ(entryMap(), want);
        });
        if (skipped(result, disk.what)) continue;
        EXPECT_EQ(result, "");
    }
}

// While saving fails a flush tries again at most once a second; closing tries once more at once.
TEST(DataStoreFailures, RetriesAreSpacedAndClosingTriesOnceMore) {
    datatest::TempDir dir;
    Opened s(dir.path());
    ASSERT_TRUE(s.ok);
    FileSizeLimit limit(sizeOf(s.path + "-wal"));
    store().setInt("probe1", 5);
    store().flush();  // fails: the first try
    limit.lift();
    s.now += 0.5;
    store().flush();
    EXPECT_EQ(onDisk(s.path, "probe1"), std::nullopt);
    s.now += 0.6;
    store().flush();
    EXPECT_EQ(onDisk(s.path, "probe1"), "5");

    FileSizeLimit again(sizeOf(s.path + "-wal"));
    store().setInt("probe2", 6);
    store().flush();
    again.lift();
    store().flush();  // too soon
    EXPECT_EQ(onDisk(s.path, "probe2"), std::nullopt);
    store().close();
    EXPECT_EQ(onDisk(s.path, "probe2"), "6");
    EXPECT_EQ(logCount(kFailing), 2u);
    EXPECT_EQ(logCount(kSavedAgain), 2u);
}

// A kill while saves fail loses what was not saved, never the file or what it held.
TEST(DataStoreFailures, AKillWhileSavesFailKeepsTheFile) {
    datatest::TempDir dir;
    Opened s(dir.path());
    ASSERT_TRUE(s.ok);
    store().close();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!store().open(s.path)) _exit(3);
        store().setInt("saved", 2);
        store().flush();
        FileSizeLimit limit(sizeOf(s.path + "-wal"));
        for (int i = 0; i < 50; ++i) {
            store().setInt("lost", i);
            store().setString(eng::format("lost%d", i), std::string(3000, 'v'));
            s.now += 2;
            store().flush();
        }
        if (store().getInt("lost") != 49) _exit(5);
        ::kill(::getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    eng::clearLog();
    ASSERT_TRUE(store().open(s.path));
    EXPECT_EQ(store().getInt("saved"), 2);
    EXPECT_EQ(store().getString("gone"), "x");
    EXPECT_FALSE(store().has("lost"));
    EXPECT_FALSE(std::filesystem::exists(s.path + ".corrupt-1"));
    EXPECT_FALSE(eng::logContains("failed its check"));
}

// ---- a store the player may read but not write -------------------------------------------------

// Whoever runs the tests may be root, whom file modes do not stop: the body then runs in a child
// that is someone else, or in a mount of its own that is read-only. Exit 77: it could not be set up.
enum class Denial { Folder, File, Filesystem };
struct DenialCase {
    const char* what;
    Denial denial;
};
const DenialCase kDenials[] = {
    {"the folder is not the player's", Denial::Folder},
    {"the file is not the player's", Denial::File},
    {"the filesystem is read-only", Denial::Filesystem},
};

constexpr uid_t kOtherUser = 65534;

std::string denyAndRun(const DenialCase& c, const datatest::TempDir& dir, const std::string& file,
                       const std::function<void()>& body) {
    // The folder and the file as the player meets them.
    const std::string folder = dir.path();
    ::chmod(folder.c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    const bool root = ::geteuid() == 0;
    if (root && c.denial == Denial::File) {
        if (::chown(folder.c_str(), kOtherUser, kOtherUser) != 0)
            return "skip: " + failed("cannot hand the folder over");
    } else if (root && c.denial == Denial::Folder) {
        if (::chown(file.c_str(), kOtherUser, kOtherUser) != 0) return "skip: " + failed("cannot hand the file over");
    } else if (!root && c.denial == Denial::Folder) {
        ::chmod(folder.c_str(), 0555);
    } else if (!root && c.denial == Denial::File) {
        ::chmod(file.c_str(), 0444);
    }
    std::string result = inChild(
        [&]() -> std::string {
            if (c.denial == Denial::Filesystem) return ownMount(folder, nullptr, nullptr, MS_RDONLY);
            if (root && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
                return failed("cannot become another user");
            return {};
        },
        body);
    ::chmod(folder.c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    if (root) {
        (void)!::chown(folder.c_str(), 0, 0);
        (void)!::chown(file.c_str(), 0, 0);
    }
    return result;
}

TEST(DataStoreReadOnly, ASoundStoreIsPlayedFromAndLeftInPlace) {
    for (const DenialCase& c : kDenials) {
        SCOPED_TRACE(c.what);
        datatest::TempDir dir;
        const std::string path = dir / "store.sqlite";
        ASSERT_TRUE(store().open(path));
        store().setInt("所持金", 70);
        store().setString("TmxFileName", "M1/map/1F.tmx");
        store().close();
        const std::string before = datatest::slurp(path);
        std::string result = denyAndRun(c, dir, path, [&] {
            eng::clearLog();
            EXPECT_FALSE(store().open(path));
            EXPECT_EQ(store().getInt("所持金"), 70);
            EXPECT_EQ(store().getString("TmxFileName"), "M1/map/1F.tmx");
            store().setInt("所持金", 40);
            store().setInt("new", 1);
            store().remove("TmxFileName");
            store().flush();
            EXPECT_EQ(store().getInt("所持金"), 40);
            EXPECT_EQ(store().getInt("new"), 1);
            EXPECT_FALSE(store().has("TmxFileName"));
            EXPECT_EQ(store().entries().size(), 2u);
            store().close();
            EXPECT_EQ(logCount(kReadOnly), 1u);
            EXPECT_FALSE(eng::logContains("corrupt"));
        });
        if (skipped(result, c.what)) continue;
        EXPECT_EQ(result, "");
        // Still there, unmoved and unchanged, holding what it held.
        EXPECT_EQ(datatest::slurp(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
        ASSERT_TRUE(store().open(path));
        EXPECT_EQ(store().getInt("所持金"), 70);
        EXPECT_FALSE(store().has("new"));
        store().close();
    }
}

// A damaged store that cannot be moved aside is named in the log and left alone; the game goes
// on with an empty store in memory.
TEST(DataStoreReadOnly, ADamagedStoreThatCannotBeMovedAsideIsLeftAlone) {
    for (const DenialCase& c : kDenials) {
        if (c.denial == Denial::File) continue;  // a file in a folder the player may write can be moved
        SCOPED_TRACE(c.what);
        datatest::TempDir dir;
        const std::string path = dir / "store.sqlite";
        const std::string garbage(8192, 'x');
        dir.write("store.sqlite", garbage);
        std::string result = denyAndRun(c, dir, path, [&] {
            eng::clearLog();
            EXPECT_FALSE(store().open(path));
            EXPECT_TRUE(eng::logContains("cannot move"));
            EXPECT_TRUE(store().entries().empty());
            store().setInt("x", 4);
            store().flush();
            EXPECT_EQ(store().getInt("x"), 4);
            store().close();
        });
        if (skipped(result, c.what)) continue;
        EXPECT_EQ(result, "");
        EXPECT_EQ(datatest::slurp(path), garbage);
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    }
}

}  // namespace
