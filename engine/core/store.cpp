#include "engine/core/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Stored type names: readable in a dump of the file and stable for data already written.
constexpr const char* kInt = "int";
constexpr const char* kBool = "bool";
constexpr const char* kString = "string";
constexpr const char* kFloat = "float";

// While commits fail, a flush tries again at most this often: a full disk is not retried every frame.
constexpr double kRetrySeconds = 1.0;

void logStore(LogPriority p, const std::string& message) { logLine(p, "engine", "store: " + message); }

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string parentFolder(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    return path.substr(0, slash);
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Why a store file could not be used: only a damaged file is moved aside; one that cannot be
// written is read instead.
enum class OpenResult { Ok, Damaged, Unwritable, Failed };

bool damagedCode(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// One-row result as text; empty on failure (rc tells why).
std::string queryText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::string out;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return out;
}

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "no database"; }

// A file name as an SQLite URI path ("file:" form): only these characters end or escape the path.
std::string uriPath(const std::string& file) {
    std::string out = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

const char* kDuplicateKeys = "SELECT EXISTS (SELECT 1 FROM store GROUP BY key HAVING count(*) > 1)";

}  // namespace

struct KeyValueStore::Impl {
    KeyValueStore::WriteObserver observer;
    sqlite3* db = nullptr;
    std::string path;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* removeStmt = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* allStmt = nullptr;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;

    // Every write since the last good commit, the last one per key (null: removed). SQLite rolls
    // a failed transaction back; reads look here first, and a retry writes all of it again.
    std::unordered_map<std::string, Value> pending;
    bool failing = false;
    double lastTry = 0;
    std::function<double()> clock;

    double now() const { return clock ? clock() : steadySeconds(); }

    std::string error() const { return errorOf(db); }

    void finalizeAll() {
        for (sqlite3_stmt** s : {&setStmt, &removeStmt, &getStmt, &allStmt, &beginStmt, &commitStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
    }

    void closeDb() {
        finalizeAll();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        pending.clear();
        failing = false;
    }

    int exec(const char* sql) {
        char* msg = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) logStore(LogPriority::Error, std::string(sql) + ": " + (msg ? msg : sqlite3_errstr(rc)));
        sqlite3_free(msg);
        return rc;
    }

    // What a failure to read or set up an existing file means: a file that is there but cannot be
    // written is read instead; anything but damage is no reason to move it aside.
    OpenResult notUsable(int rc, const std::string& file) const {
        if (damagedCode(rc)) return OpenResult::Damaged;
        return pathExists(file) ? OpenResult::Unwritable : OpenResult::Failed;
    }

    OpenResult openFile(const std::string& file, bool memory) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            logStore(LogPriority::Error, "cannot open " + file + ": " + error());
            closeDb();
            return notUsable(rc, file);
        }
        sqlite3_busy_timeout(db, 2000);
        // Until the file is known to be sound, closing must not checkpoint into it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The full check: the quick one misses rows out of key order, where look-ups go astray.
        std::string check = queryText(db, "PRAGMA integrity_check", rc);
        if (rc != SQLITE_OK && !damagedCode(rc)) {
            // Not known to be damaged: it may only be unreadable this way (no write access).
            logStore(LogPriority::Info, "cannot read " + file + " for writing: " + error());
            closeDb();
            return notUsable(rc, file);
        }
        if (rc != SQLITE_OK || check != "ok") {
            logStore(LogPriority::Error, file + " failed its check: " + (rc != SQLITE_OK ? error() : check));
            closeDb();
            return OpenResult::Damaged;
        }
        // The folder or the file is not the player's to write, or the header names a newer write
        // format: the file is sound but takes no write.
        if (!memory && sqlite3_db_readonly(db, "main") != 0) {
            closeDb();
            return OpenResult::Unwritable;
        }
        if (!memory) {
            std::string journal = queryText(db, "PRAGMA journal_mode=WAL", rc);
            if (rc != SQLITE_OK || journal != "wal") {
                logStore(LogPriority::Error,
                         "cannot use WAL for " + file + ": " + (rc != SQLITE_OK ? error() : journal));
                closeDb();
                return rc == SQLITE_OK ? OpenResult::Unwritable : notUsable(rc, file);
            }
        }
        rc = exec("PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK)
            rc = exec("CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)"
                      " WITHOUT ROWID");
        if (rc != SQLITE_OK) {
            closeDb();
            return damagedCode(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : notUsable(rc, file);
        }
        // An unchanged value is not written again, so saving the same value every frame costs
        // a look-up, not a page write.
        const char* setSql =
            "INSERT INTO store (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE SET"
            " type = excluded.type, value = excluded.value"
            " WHERE type IS NOT excluded.type OR value IS NOT excluded.value";
        bool prepared = prepare(setSql, &setStmt) && prepare("DELETE FROM store WHERE key = ?1", &removeStmt) &&
                        prepare("SELECT type, value FROM store WHERE key = ?1", &getStmt) &&
                        prepare("SELECT key, type, value FROM store ORDER BY key", &allStmt) &&
                        prepare("BEGIN", &beginStmt) && prepare("COMMIT", &commitStmt);
        if (!prepared) {
            // A table of another shape: not ours to reuse.
            closeDb();
            return OpenResult::Damaged;
        }
        // Nor does the check see two rows under one key; a write would reach only one of them.
        int dupRc = SQLITE_OK;
        if (queryText(db, kDuplicateKeys, dupRc) != "0") {
            logStore(LogPriority::Error, file + " holds a key twice");
            closeDb();
            return OpenResult::Damaged;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        path = file;
        begin();
        return OpenResult::Ok;
    }

    // A sound file that cannot be written is copied into a store in memory; the file itself is
    // only read, here, and never touched again.
    OpenResult openReadOnlyCopy(const std::string& file) {
        sqlite3* ro = nullptr;
        // Without write access there may be no way to make the log's index; a file without a
        // log is then read as it lies.
        struct stat wal;
        bool walFrames = ::stat((file + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
        std::string why;
        for (const char* how : {"?mode=ro", "?immutable=1"}) {
            if (walFrames && !std::strcmp(how, "?immutable=1")) break;
            int rc = sqlite3_open_v2((uriPath(file) + how).c_str(), &ro,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
            std::string check;
            if (rc == SQLITE_OK) check = queryText(ro, "PRAGMA integrity_check", rc);
            if (rc == SQLITE_OK && check == "ok") break;
            why = rc != SQLITE_OK ? errorOf(ro) : "failed its check: " + check;
            sqlite3_close_v2(ro);
            ro = nullptr;
            if (rc == SQLITE_OK || damagedCode(rc)) {
                logStore(LogPriority::Error, file + " " + why);
                return OpenResult::Damaged;
            }
        }
        if (!ro) {
            logStore(LogPriority::Error, "cannot read " + file + ": " + why);
            return OpenResult::Failed;
        }
        int rc = SQLITE_OK;
        bool hasTable = queryText(ro, "SELECT count(*) FROM sqlite_master WHERE name = 'store'", rc) == "1";
        OpenResult r = OpenResult::Ok;
        sqlite3_stmt* rows = nullptr;
        if (hasTable) {
            if (queryText(ro, kDuplicateKeys, rc) != "0") {
                logStore(LogPriority::Error, file + " holds a key twice");
                r = OpenResult::Damaged;
            } else if (sqlite3_prepare_v2(ro, "SELECT key, type, value FROM store", -1, &rows, nullptr) != SQLITE_OK) {
                logStore(LogPriority::Error, file + " holds a table of another shape");
                r = OpenResult::Damaged;
            }
        }
        if (r == OpenResult::Ok && openFile(":memory:", true) != OpenResult::Ok) r = OpenResult::Failed;
        while (r == OpenResult::Ok && rows && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            for (int i = 0; i < 3; ++i) sqlite3_bind_value(setStmt, i + 1, sqlite3_column_value(rows, i));
            if (step(setStmt) != SQLITE_DONE) r = OpenResult::Failed;
        }
        if (r == OpenResult::Ok && rows && rc != SQLITE_DONE) {
            logStore(LogPriority::Error, "cannot read " + file + ": " + errorOf(ro));
            r = damagedCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
        sqlite3_finalize(rows);
        sqlite3_close_v2(ro);
        if (r != OpenResult::Ok) {
            if (db) closeDb();
            return r;
        }
        step(commitStmt);
        begin();
        path = file;
        return OpenResult::Ok;
    }

    bool prepare(const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK) {
            logStore(LogPriority::Error, std::string("cannot prepare \"") + sql + "\": " + error());
            return false;
        }
        return true;
    }

    // Keeps the damaged file and its journal files for inspection; never deletes them.
    static bool moveAside(const std::string& file) {
        std::string target;
        for (int n = 1;; ++n) {
            target = file + ".corrupt-" + std::to_string(n);
            if (!pathExists(target) && !pathExists(target + "-wal") && !pathExists(target + "-shm")) break;
        }
        if (::rename(file.c_str(), target.c_str()) != 0) {
            logStore(LogPriority::Error, "cannot move the damaged store " + file + " aside: " + std::strerror(errno));
            return false;
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string side = file + suffix;
            if (pathExists(side)) ::rename(side.c_str(), (target + suffix).c_str());
        }
        logStore(LogPriority::Error, "moved the damaged store " + file + " to " + target + "; starting empty");
        return true;
    }

    int step(sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc;
    }

    // An I/O error can make SQLite roll the transaction back on its own; writes must stay inside one.
    void begin() {
        if (db && !failing && sqlite3_get_autocommit(db)) {
            int rc = step(beginStmt);
            if (rc != SQLITE_DONE) logStore(LogPriority::Error, "cannot begin a transaction: " + error());
        }
    }

    // The row of one pending write; false when SQLite refuses it.
    bool writeRow(const std::string& key, const Value& v) {
        sqlite3_stmt* st = v.isNull() ? removeStmt : setStmt;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (v.type()) {
        case Value::Type::Null: break;
        case Value::Type::Int:
            sqlite3_bind_text(st, 2, kInt, -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, v.asInt());
            break;
        case Value::Type::Bool:
            sqlite3_bind_text(st, 2, kBool, -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, v.asBool() ? 1 : 0);
            break;
        case Value::Type::Float:
            sqlite3_bind_text(st, 2, kFloat, -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, v.asFloat());
            break;
        default: {
            const std::string text = v.asString();
            sqlite3_bind_text(st, 2, kString, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        return step(st) == SQLITE_DONE;
    }

    // Saving stopped working: what SQLite still holds of the transaction goes, the pending writes stay.
    void startFailing(const std::string& why) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        lastTry = now();
        if (failing) return;
        failing = true;
        logStore(LogPriority::Warn, "cannot save progress (" + why +
                                        "); the changes are kept in memory and saved once it works again");
    }

    void put(const std::string& key, Value v) {
        if (observer) observer(key, v);
        if (!db) {
            logStore(LogPriority::Warn, "write \"" + key + "\" while no store is open");
            return;
        }
        if (!failing) {
            begin();
            if (!writeRow(key, v)) startFailing((v.isNull() ? "remove \"" : "set \"") + key + "\": " + error());
        }
        pending[key] = std::move(v);
    }

    // Commits the open transaction; while saving fails, writes all that is pending in one
    // transaction again (at most once a retry interval, unless retryNow).
    bool commitPending(bool retryNow) {
        if (!db) return false;
        if (!failing) {
            if (!sqlite3_get_autocommit(db) && step(commitStmt) != SQLITE_DONE) {
                startFailing("commit: " + error());
                return false;
            }
            pending.clear();
            return true;
        }
        if (!retryNow && now() - lastTry < kRetrySeconds) return false;
        lastTry = now();
        bool ok = step(beginStmt) == SQLITE_DONE;
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) ok = writeRow(it->first, it->second);
        ok = ok && step(commitStmt) == SQLITE_DONE;
        if (!ok) {
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        pending.clear();
        failing = false;
        logStore(LogPriority::Warn, "progress is saved again");
        return true;
    }

    // Typed value of a row (columns type, value at i, i + 1).
    static Value rowValue(sqlite3_stmt* st, int i) {
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        if (!type) return {};
        if (!std::strcmp(type, kInt)) return Value(sqlite3_column_int(st, i + 1));
        if (!std::strcmp(type, kBool)) return Value(sqlite3_column_int(st, i + 1) != 0);
        if (!std::strcmp(type, kFloat)) {
            // SQLite keeps a NaN as NULL, which would read back as 0.
            if (sqlite3_column_type(st, i + 1) == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
            return Value(static_cast<float>(sqlite3_column_double(st, i + 1)));
        }
        const unsigned char* text = sqlite3_column_text(st, i + 1);
        int size = sqlite3_column_bytes(st, i + 1);
        return Value(std::string(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(size)));
    }

    Value lookup(const std::string& key) {
        if (!db) return {};
        auto held = pending.find(key);
        if (held != pending.end()) return held->second;
        sqlite3_bind_text(getStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Value v;
        int rc = sqlite3_step(getStmt);
        if (rc == SQLITE_ROW)
            v = rowValue(getStmt, 0);
        else if (rc != SQLITE_DONE)
            logStore(LogPriority::Error, "read \"" + key + "\" failed: " + error());
        sqlite3_reset(getStmt);
        sqlite3_clear_bindings(getStmt);
        return v;
    }
};

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore s;
    return s;
}

KeyValueStore::KeyValueStore() : impl_(new Impl) {}

KeyValueStore::~KeyValueStore() {
    close();
    delete impl_;
}

bool KeyValueStore::open(const std::string& path) {
    close();
    Impl& m = *impl_;
    std::string folder = parentFolder(path);
    if (!folder.empty() && !Files::createFolders(folder))
        logStore(LogPriority::Error, "cannot create the folder of " + path);
    OpenResult r = m.openFile(path, false);
    if (r == OpenResult::Unwritable) {
        r = m.openReadOnlyCopy(path);
        if (r == OpenResult::Ok) {
            logStore(LogPriority::Warn, path + " can only be read: progress will not be saved");
            return false;
        }
    }
    if (r == OpenResult::Damaged && Impl::moveAside(path)) r = m.openFile(path, false);
    if (r == OpenResult::Ok) return true;
    // Keep the game playable for this session; nothing will persist.
    logStore(LogPriority::Error, "cannot use " + path + "; keeping values in memory only");
    if (m.openFile(":memory:", true) != OpenResult::Ok) m.closeDb();
    m.path = path;
    return false;
}

void KeyValueStore::close() {
    Impl& m = *impl_;
    if (!m.db) return;
    // A last try, whenever the one before was.
    if (!m.commitPending(true))
        logStore(LogPriority::Error, std::to_string(m.pending.size()) + " changed keys could not be saved");
    m.closeDb();
}

void KeyValueStore::closeWithoutCommit() { impl_->closeDb(); }  // closing rolls the open transaction back

bool KeyValueStore::isOpen() const { return impl_->db != nullptr; }
const std::string& KeyValueStore::path() const { return impl_->path; }

void KeyValueStore::setWriteObserver(WriteObserver observer) { impl_->observer = std::move(observer); }

void KeyValueStore::setRetryClock(std::function<double()> clock) { impl_->clock = std::move(clock); }

void KeyValueStore::setInt(const std::string& key, int value) { impl_->put(key, Value(value)); }

void KeyValueStore::setBool(const std::string& key, bool value) { impl_->put(key, Value(value)); }

void KeyValueStore::setString(const std::string& key, const std::string& value) { impl_->put(key, Value(value)); }

void KeyValueStore::setFloat(const std::string& key, float value) { impl_->put(key, Value(value)); }

void KeyValueStore::remove(const std::string& key) { impl_->put(key, Value()); }

int KeyValueStore::getInt(const std::string& key, int fallback) {
    Value v = impl_->lookup(key);
    return v.isNull() ? fallback : v.asInt();
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) {
    Value v = impl_->lookup(key);
    if (v.isNull()) return fallback;
    // The store keeps its own rule for text: empty reads as false.
    if (v.type() == Value::Type::String && v.asString().empty()) return false;
    return v.asBool();
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) {
    Value v = impl_->lookup(key);
    return v.isNull() ? fallback : v.asString();
}

float KeyValueStore::getFloat(const std::string& key, float fallback) {
    Value v = impl_->lookup(key);
    return v.isNull() ? fallback : v.asFloat();
}

bool KeyValueStore::has(const std::string& key) { return !impl_->lookup(key).isNull(); }

Value KeyValueStore::get(const std::string& key) { return impl_->lookup(key); }

void KeyValueStore::flush() {
    impl_->commitPending(false);
    impl_->begin();
}

std::vector<KeyValueStore::Entry> KeyValueStore::entries() {
    std::vector<Entry> out;
    Impl& m = *impl_;
    if (!m.db) return out;
    while (sqlite3_step(m.allStmt) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(m.allStmt, 0);
        int size = sqlite3_column_bytes(m.allStmt, 0);
        out.push_back({std::string(key ? reinterpret_cast<const char*>(key) : "", static_cast<std::size_t>(size)),
                       Impl::rowValue(m.allStmt, 1)});
    }
    sqlite3_reset(m.allStmt);
    if (!m.failing) return out;  // otherwise the open transaction already holds every pending write
    std::map<std::string, Value> merged;
    for (Entry& e : out) merged.emplace(std::move(e.key), std::move(e.value));
    for (const auto& [key, value] : m.pending) {
        if (value.isNull())
            merged.erase(key);
        else
            merged[key] = value;
    }
    out.clear();
    for (auto& [key, value] : merged) out.push_back({key, value});
    return out;
}

}  // namespace eng
