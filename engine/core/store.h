#pragma once
// The persistent key-value store over SQLite. One value per key; the last write wins whatever its
// type. Writes and deletes go into one open transaction; flush() commits it. What was written
// since the last good commit is also kept in memory, so a commit that fails (a full disk) hides
// nothing: reads still see every write, and later flushes try the commit again.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace eng {

class KeyValueStore {
public:
    static KeyValueStore& shared();

    // Opens (or creates) the store file, closing any store open before. A damaged file is
    // logged, moved aside as "<path>.corrupt-<n>" and replaced by an empty store (an empty one in
    // memory when it cannot be moved). A sound file that can only be read is read, and the
    // session's changes stay in memory. False when no file can be written: values are then kept
    // in memory for this session.
    bool open(const std::string& path);
    void close();  // commits what is pending (one more try when saving has been failing)
    void closeWithoutCommit();  // what was not flushed is lost, as when the process is killed
    bool isOpen() const;
    const std::string& path() const;

    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    void setFloat(const std::string& key, float value);
    void remove(const std::string& key);

    // Reads across types: bool as int 1/0, int as bool != 0, int as string its decimal text,
    // string as int its leading integer, string as bool non-empty and not "false"/"0".
    int getInt(const std::string& key, int fallback = 0);
    bool getBool(const std::string& key, bool fallback = false);
    std::string getString(const std::string& key, const std::string& fallback = "");
    float getFloat(const std::string& key, float fallback = 0.0f);
    bool has(const std::string& key);
    Value get(const std::string& key);  // typed value, null when missing

    // Commits the open transaction and opens the next. While commits fail, the writes since the
    // last good one stay pending and a flush tries them again, at most once a second.
    void flush();

    // Seconds of a steady clock, for spacing the retries; an empty function restores the real one.
    void setRetryClock(std::function<double()> clock);

    // Told of every write as it is made (a removal with a null value), in order; tests use it
    // to check the order of a sequence of writes. One observer; an empty function removes it.
    using WriteObserver = std::function<void(const std::string& key, const Value& value)>;
    void setWriteObserver(WriteObserver observer);

    struct Entry { std::string key; Value value; };
    std::vector<Entry> entries();  // sorted by key (the driver's store dump)

    ~KeyValueStore();
private:
    KeyValueStore();
    struct Impl;
    Impl* impl_;
};

} // namespace eng
