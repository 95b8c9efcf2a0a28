/*
 * Exercises the shared key-value store against a real database file: conversion between types,
 * overwriting and ordering, what flush and close make durable, and what open does with damaged or
 * unusable files. The fixture opens the store in its own temporary folder before a test and closes
 * it afterwards; the store object itself is one per process, so state such as an observer carries
 * over unless a test undoes it. Tests write through the setters and remove, read back in the same
 * session, and often read again after a reopen. Durability tests do their writes in a forked child
 * that dies without closing, then read the file from the parent.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "data_support.h"
#include "engine/core/value.h"
#include "engine/core/log.h"
#include "engine/core/store.h"

using eng::KeyValueStore;
using eng::Value;

namespace {

// Any stat failure counts as absent, a missing parent folder included; a directory counts as
// present.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// googletest builds a new fixture object for each test, so dir_ and path_ start fresh while
// store() keeps returning the same object.
class DataStore : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_ / "store.db";
        ASSERT_TRUE(store().open(path_));
        // Cleared after the open, so a later logContains can match only what the test itself
        // caused.
        eng::clearLog();
    }
    // Also runs when an ASSERT ended the test early, and comes before dir_ is destroyed, so the
    // store is closed while its folder still belongs to the test.
    void TearDown() override { store().close(); }
    static KeyValueStore& store() { return KeyValueStore::shared(); }
    // Makes the next reads come from the file instead of the session's memory. There is no flush
    // here because close commits pending writes itself; tests that call flush first do so on their
    // own account.
    void reopen() {
        store().close();
        ASSERT_TRUE(store().open(path_));
    }

    // Runs body in a child process that the child then kills with SIGKILL.
    void runKilledChild(const std::function<void(KeyValueStore&)>& body) {
        store().close();  // the child must not share the parent's connection
        // The child gets a copy of the already closed store and opens a connection of its own,
        // while the parent stays closed until the child is dead.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            KeyValueStore& s = KeyValueStore::shared();
            // _exit skips static destructors and exit handlers, which would otherwise run on the
            // child's copy of the test program. Codes 3 (open failed) and 4 (the kill did not
            // work) turn up in the parent's failure message.
            if (!s.open(path_)) _exit(3);
            body(s);
            ::kill(::getpid(), SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that exits by itself has not been killed, so the durability checks after it
        // would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        // The caller's expectations then read what the dead child left on disk. If an assertion
        // above fails, this is not reached and the store stays closed.
        ASSERT_TRUE(store().open(path_));
    }

    datatest::TempDir dir_;
    std::string path_;
};

// One row: write a value of one type, read it back as every type.
struct ToleranceCase {
    // Also forms the key ("k " plus this text), so it must differ between rows or one row would
    // overwrite another.
    const char* what;
    std::function<void(KeyValueStore&, const std::string&)> write;
    // Fractions are cut toward zero (2.75 gives 2, -0.5 gives 0), and text gives its leading
    // number: "123abc" is 123, text without one is 0.
    int asInt;
    // Not derived from asInt: -0.5 and "寿司" read as int 0 yet are true. The false rows are false,
    // 0, "", "0" and "false".
    bool asBool;
    std::string asString;
    float asFloat;
};

TEST_F(DataStore, ReadsAcrossTypes) {
    using S = KeyValueStore;
    const ToleranceCase cases[] = {
        {"bool true", [](S& s, auto& k) { s.setBool(k, true); }, 1, true, "true", 1.0f},
        {"bool false", [](S& s, auto& k) { s.setBool(k, false); }, 0, false, "false", 0.0f},
        {"int 5", [](S& s, auto& k) { s.setInt(k, 5); }, 5, true, "5", 5.0f},
        {"int 0", [](S& s, auto& k) { s.setInt(k, 0); }, 0, false, "0", 0.0f},
        {"int -3", [](S& s, auto& k) { s.setInt(k, -3); }, -3, true, "-3", -3.0f},
        {"int max", [](S& s, auto& k) { s.setInt(k, 2147483647); }, 2147483647, true, "2147483647", 2147483647.0f},
        {"string 123abc", [](S& s, auto& k) { s.setString(k, "123abc"); }, 123, true, "123abc", 123.0f},
        {"string -9", [](S& s, auto& k) { s.setString(k, "-9"); }, -9, true, "-9", -9.0f},
        {"string Sushi", [](S& s, auto& k) { s.setString(k, "寿司"); }, 0, true, "寿司", 0.0f},
        {"string empty", [](S& s, auto& k) { s.setString(k, ""); }, 0, false, "", 0.0f},
        {"string false", [](S& s, auto& k) { s.setString(k, "false"); }, 0, false, "false", 0.0f},
        {"string 0", [](S& s, auto& k) { s.setString(k, "0"); }, 0, false, "0", 0.0f},
        {"string 2.5", [](S& s, auto& k) { s.setString(k, "2.5"); }, 2, true, "2.5", 2.5f},
        {"float 2.75", [](S& s, auto& k) { s.setFloat(k, 2.75f); }, 2, true, "2.75", 2.75f},
        {"float -0.5", [](S& s, auto& k) { s.setFloat(k, -0.5f); }, 0, true, "-0.5", -0.5f},
        {"float 0.1", [](S& s, auto& k) { s.setFloat(k, 0.1f); }, 0, true, "0.1", 0.1f},
    };
    // The first pass reads values in the session that wrote them; the second writes them again and
    // reads them after a reopen, so the stored type must survive the file too.
    for (bool afterReopen : {false, true}) {
        for (const ToleranceCase& c : cases) c.write(store(), std::string("k ") + c.what);
        if (afterReopen) {
            store().flush();
            reopen();
        }
        for (const ToleranceCase& c : cases) {
            std::string key = std::string("k ") + c.what;
            SCOPED_TRACE(key + (afterReopen ? " (reopened)" : ""));
            EXPECT_TRUE(store().has(key));
            // 77 is no row's expected value, so a store that wrongly fell back would fail even
            // where 0 is expected. The bool check does the same by passing the opposite of the
            // expected answer.
            EXPECT_EQ(store().getInt(key, 77), c.asInt);
            EXPECT_EQ(store().getBool(key, !c.asBool), c.asBool);
            EXPECT_EQ(store().getString(key, "fallback"), c.asString);
            // For int max both sides round to the nearest float, 2147483648, so exact comparison
            // still holds.
            EXPECT_EQ(store().getFloat(key, 77.0f), c.asFloat);
        }
    }
}

TEST_F(DataStore, WriteObserverSeesEveryWriteInOrderUntilRemoved) {
    std::vector<std::pair<std::string, Value>> seen;
    // The lambda refers to the local seen and the store outlives this test, so it has to be
    // removed before the function returns.
    store().setWriteObserver([&](const std::string& k, const Value& v) { seen.emplace_back(k, v); });
    store().setBool("b", true);
    store().setInt("i", 7);
    store().setString("s", "x");
    store().remove("b");
    // A removal is reported as a null Value, even when there was no such key.
    store().remove("never-there");
    store().setWriteObserver(nullptr);
    store().setInt("after", 1);
    const std::vector<std::pair<std::string, Value>> want{
        {"b", Value(true)}, {"i", Value(7)}, {"s", Value("x")}, {"b", Value()}, {"never-there", Value()}};
    EXPECT_EQ(seen, want);
}

TEST_F(DataStore, MissingKeysGiveDefaultsOrFallbacks) {
    EXPECT_FALSE(store().has("never"));
    EXPECT_TRUE(store().get("never").isNull());
    EXPECT_EQ(store().getInt("never"), 0);
    EXPECT_FALSE(store().getBool("never"));
    EXPECT_EQ(store().getString("never"), "");
    EXPECT_EQ(store().getFloat("never"), 0.0f);
    EXPECT_EQ(store().getInt("never", 9), 9);
    EXPECT_TRUE(store().getBool("never", true));
    EXPECT_EQ(store().getString("never", "x"), "x");
    store().remove("never");  // removing a missing key does nothing
    // Neither the reads with fallbacks nor the removal may leave an entry behind.
    EXPECT_TRUE(store().entries().empty());
}

TEST_F(DataStore, LastWriteWinsWhateverItsType) {
    store().setString("ItemNo_3", "Sushi");
    EXPECT_EQ(store().getString("ItemNo_3"), "Sushi");
    store().setInt("ItemNo_3", 3);
    EXPECT_EQ(store().getInt("ItemNo_3"), 3);
    // Comparing Values checks the type as well; getInt alone would also accept the text "3".
    EXPECT_EQ(store().get("ItemNo_3"), Value(3));
    store().setString("ItemNo_3", "Tea");
    EXPECT_EQ(store().getString("ItemNo_3"), "Tea");

    store().setBool("EventNo_149", true);
    store().setInt("EventNo_149", 149);
    EXPECT_EQ(store().getInt("EventNo_149"), 149);

    store().setBool("M1_3pice", true);
    store().remove("M1_3pice");
    EXPECT_EQ(store().getInt("M1_3pice"), 0);
    store().flush();
    reopen();
    EXPECT_EQ(store().get("ItemNo_3"), Value("Tea"));
    EXPECT_EQ(store().get("EventNo_149"), Value(149));
    EXPECT_FALSE(store().has("M1_3pice"));
}

TEST_F(DataStore, KeysAreExactUtf8AndEntriesAreSortedWithTypes) {
    store().setInt("所持金", 300);
    store().setString("151", "memo text");
    store().setBool("a", true);
    store().setBool("A", false);
    store().setFloat("f", 1.5f);
    // The length is given because construction from a plain C string would stop at the NUL and
    // keep only "nul".
    std::string withNul("nul\0inside", 10);
    store().setString("bin", withNul);
    auto entries = store().entries();
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    // The order is by UTF-8 bytes: '1' is 0x31, 'A' 0x41, 'a' 0x61, 'b' 0x62, 'f' 0x66, and "所"
    // begins with 0xE6.
    EXPECT_EQ(keys, (std::vector<std::string>{"151", "A", "a", "bin", "f", "所持金"}));
    EXPECT_EQ(entries[0].value, Value("memo text"));
    EXPECT_EQ(entries[1].value, Value(false));
    EXPECT_EQ(entries[2].value, Value(true));
    EXPECT_EQ(entries[3].value.asString(), withNul);
    EXPECT_EQ(entries[4].value, Value(1.5f));
    EXPECT_EQ(entries[5].value, Value(300));
}

TEST_F(DataStore, FlushedValueSurvivesSigkillRightAfterFlush) {
    runKilledChild([](KeyValueStore& s) {
        s.setInt("所持金", 300);
        s.setString("RankName", "B");
        s.flush();
    });
    EXPECT_EQ(store().getInt("所持金"), 300);
    EXPECT_EQ(store().getString("RankName"), "B");
}

TEST_F(DataStore, WritesAfterTheLastFlushAreNotDurable) {
    store().setBool("GAMESTART", true);
    store().flush();
    runKilledChild([](KeyValueStore& s) {
        s.setInt("saved", 1);
        s.flush();
        s.setInt("pending", 2);
        // A removal waits for a flush just like a set, so the value flushed by the parent must
        // still be there afterwards.
        s.remove("GAMESTART");
    });
    EXPECT_EQ(store().getInt("saved"), 1);
    EXPECT_FALSE(store().has("pending"));
    EXPECT_TRUE(store().getBool("GAMESTART"));
}

TEST_F(DataStore, CloseAndReopenElsewhereCommitPendingWrites) {
    store().setInt("pending", 5);
    std::string other = dir_ / "other/second.db";
    ASSERT_TRUE(store().open(other));  // closes the first store, committing it
    EXPECT_EQ(store().path(), other);
    EXPECT_FALSE(store().has("pending"));
    store().setInt("second", 1);
    store().close();
    EXPECT_FALSE(store().isOpen());
    ASSERT_TRUE(store().open(path_));
    // No flush was called for this value: opening the second store is what committed it.
    EXPECT_EQ(store().getInt("pending"), 5);
    EXPECT_FALSE(store().has("second"));
}

// The wipe is one commit: killed before its flush nothing of it is kept, after its one flush all
// of it is, and only the keys outside the families survive. (Its time is in bench_wipe.)
TEST_F(DataStore, WipeOf72500KeysTakesOneFlush) {
    const std::vector<std::string> keys = datatest::wipeKeys();
    ASSERT_EQ(keys.size(), 72500u);
    for (const auto& k : keys) store().setBool(k, true);
    store().setBool("All_End", true);
    store().flush();
    auto wipe = [&keys](KeyValueStore& s, bool flush) {
        for (const auto& k : keys) s.remove(k);
        s.setInt("所持金", 200);
        if (flush) s.flush();
    };

    // This child leaves all 72501 entries in place, so the next one starts from the same full
    // store.
    runKilledChild([&](KeyValueStore& s) { wipe(s, false); });
    EXPECT_EQ(store().entries().size(), keys.size() + 1);
    EXPECT_FALSE(store().has("所持金"));

    runKilledChild([&](KeyValueStore& s) { wipe(s, true); });
    auto entries = store().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "All_End");
    EXPECT_EQ(entries[1].key, "所持金");
}

TEST_F(DataStore, SavingAnUnchangedValueWritesNothing) {
    store().setInt("HaninChoice_Push2", 1);
    store().flush();
    struct stat before;
    // SQLite appends commits to this write-ahead log, so an unchanged size after 50 rounds of set
    // and flush is the sign that they wrote nothing.
    ASSERT_EQ(::stat((path_ + "-wal").c_str(), &before), 0);
    for (int i = 0; i < 50; ++i) {
        store().setInt("HaninChoice_Push2", 1);
        store().flush();
    }
    struct stat after;
    ASSERT_EQ(::stat((path_ + "-wal").c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    store().setBool("HaninChoice_Push2", true);  // same number, other type: a real change
    EXPECT_EQ(store().get("HaninChoice_Push2"), Value(true));
}

TEST_F(DataStore, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    store().close();
    std::string garbage(8192, 'x');
    dir_.write("store.db", garbage);
    // True although the old content was unusable: the store now works on a new file at the same
    // path, as the later reopen confirms.
    ASSERT_TRUE(store().open(path_));
    EXPECT_TRUE(store().entries().empty());
    EXPECT_TRUE(eng::logContains("corrupt-1"));
    ASSERT_TRUE(exists(path_ + ".corrupt-1"));
    EXPECT_EQ(datatest::slurp(path_ + ".corrupt-1"), garbage);
    store().setInt("fresh", 1);
    store().flush();
    reopen();
    EXPECT_EQ(store().getInt("fresh"), 1);

    // A database whose pages are damaged behind a valid header: the next free number is used.
    for (int i = 0; i < 2000; ++i) store().setString(eng::format("key%04d", i), std::string(100, 'v'));
    // Closing brings the logged pages into the main file, which is the one read and damaged next.
    store().close();
    {
        std::string bytes = datatest::slurp(path_);
        ASSERT_GT(bytes.size(), 40000u);
        // Overwrites bytes 8192, 8199, 8206 and so on, leaving the start of the file with its
        // header intact, so the damage lies only in later pages.
        for (std::size_t i = 4096 * 2; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Without this, messages from the first recovery would still be in the log.
    eng::clearLog();
    ASSERT_TRUE(store().open(path_));
    EXPECT_TRUE(store().entries().empty());
    EXPECT_TRUE(exists(path_ + ".corrupt-1"));
    EXPECT_TRUE(exists(path_ + ".corrupt-2"));
    EXPECT_TRUE(eng::logContains("corrupt-2"));
}

TEST_F(DataStore, UnusableLocationKeepsValuesInMemory) {
    store().close();
    dir_.write("plainfile", "x");
    // A path through a regular file cannot be created. False here means that nothing will be
    // saved, not that the store is closed: it stays open and usable.
    EXPECT_FALSE(store().open(dir_ / "plainfile/store.db"));
    EXPECT_TRUE(store().isOpen());
    store().setInt("x", 4);
    // With no file to write to, flush must still leave the value readable.
    store().flush();
    EXPECT_EQ(store().getInt("x"), 4);
    EXPECT_TRUE(exists(dir_ / "plainfile"));  // nothing moved: the file was never the store
}

}  // namespace
