#include "engine/core/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Stored type names: readable in a dump of the file and stable for data already written.
constexpr const char* kInt = "int";
constexpr const char* kBool = "bool";
constexpr const char* kString = "string";
constexpr const char* kFloat = "float";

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

// Why a store file could not be used; only a damaged file is moved aside.
enum class OpenResult { Ok, Damaged, Failed };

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

    std::string error() const { return db ? sqlite3_errmsg(db) : "no database"; }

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
    }

    bool exec(const char* sql) {
        char* msg = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            logStore(LogPriority::Error, std::string(sql) + ": " + (msg ? msg : sqlite3_errstr(rc)));
            sqlite3_free(msg);
            return false;
        }
        return true;
    }

    static bool damagedCode(int rc) {
        rc &= 0xff;
        return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM ||
               rc == SQLITE_READONLY;
    }

    // One-row pragma result as text; empty on failure (rc tells why).
    std::string pragmaText(const char* sql, int& rc) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        std::string out;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                out = t ? reinterpret_cast<const char*>(t) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return out;
    }

    OpenResult openFile(const std::string& file, bool memory) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            logStore(LogPriority::Error, "cannot open " + file + ": " + error());
            closeDb();
            return damagedCode(rc) && pathExists(file) ? OpenResult::Damaged : OpenResult::Failed;
        }
        sqlite3_busy_timeout(db, 2000);
        // Until the file is known to be sound, closing must not checkpoint into it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The full check: the quick one misses rows out of key order, where look-ups go astray.
        std::string check = pragmaText("PRAGMA integrity_check", rc);
        if (rc != SQLITE_OK || check != "ok") {
            logStore(LogPriority::Error, file + " failed its check: " + (rc != SQLITE_OK ? error() : check));
            bool damaged = rc == SQLITE_OK || damagedCode(rc);
            closeDb();
            return damaged ? OpenResult::Damaged : OpenResult::Failed;
        }
        if (!memory) {
            std::string mode = pragmaText("PRAGMA journal_mode=WAL", rc);
            if (rc != SQLITE_OK || mode != "wal") {
                logStore(LogPriority::Error, "cannot use WAL for " + file + ": " + (rc != SQLITE_OK ? error() : mode));
                bool damaged = rc != SQLITE_OK && damagedCode(rc);
                closeDb();
                return damaged ? OpenResult::Damaged : OpenResult::Failed;
            }
        }
        if (!exec("PRAGMA synchronous=NORMAL") ||
            !exec("CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)"
                  " WITHOUT ROWID")) {
            closeDb();
            return OpenResult::Damaged;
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
        // A file SQLite will only read (its header names a newer write format) passes the check
        // but would refuse every write of the session.
        if (sqlite3_db_readonly(db, "main") != 0) {
            logStore(LogPriority::Error, file + " can only be read");
            closeDb();
            return OpenResult::Damaged;
        }
        // Nor does the check see two rows under one key; a write would reach only one of them.
        int dupRc = SQLITE_OK;
        if (pragmaText("SELECT EXISTS (SELECT 1 FROM store GROUP BY key HAVING count(*) > 1)", dupRc) != "0") {
            logStore(LogPriority::Error, file + " holds a key twice");
            closeDb();
            return OpenResult::Damaged;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        path = file;
        begin();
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
            logStore(LogPriority::Error, "cannot move " + file + " aside: " + std::strerror(errno));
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
        if (db && sqlite3_get_autocommit(db)) {
            int rc = step(beginStmt);
            if (rc != SQLITE_DONE) logStore(LogPriority::Error, "cannot begin a transaction: " + error());
        }
    }

    bool write(sqlite3_stmt* st, const std::string& what) {
        if (!db) return false;
        begin();
        int rc = step(st);
        if (rc != SQLITE_DONE) {
            logStore(LogPriority::Error, what + " failed: " + error());
            return false;
        }
        return true;
    }

    bool set(const std::string& key, const char* type, auto bindValue) {
        if (!db) {
            logStore(LogPriority::Warn, "set \"" + key + "\" while no store is open");
            return false;
        }
        sqlite3_bind_text(setStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(setStmt, 2, type, -1, SQLITE_STATIC);
        bindValue(setStmt, 3);
        return write(setStmt, "set \"" + key + "\"");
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
    std::string folder = parentFolder(path);
    if (!folder.empty() && !Files::createFolders(folder))
        logStore(LogPriority::Error, "cannot create the folder of " + path);
    OpenResult r = impl_->openFile(path, false);
    if (r == OpenResult::Damaged && Impl::moveAside(path)) r = impl_->openFile(path, false);
    if (r == OpenResult::Ok) return true;
    // Keep the game playable for this session; nothing will persist.
    logStore(LogPriority::Error, "cannot use " + path + "; keeping values in memory only");
    if (impl_->openFile(":memory:", true) != OpenResult::Ok) impl_->closeDb();
    impl_->path = path;
    return false;
}

void KeyValueStore::close() {
    if (!impl_->db) return;
    flushCommit();
    impl_->closeDb();
}

void KeyValueStore::closeWithoutCommit() { impl_->closeDb(); }  // closing rolls the open transaction back

bool KeyValueStore::isOpen() const { return impl_->db != nullptr; }
const std::string& KeyValueStore::path() const { return impl_->path; }

void KeyValueStore::setWriteObserver(WriteObserver observer) { impl_->observer = std::move(observer); }

void KeyValueStore::setInt(const std::string& key, int value) {
    if (impl_->observer) impl_->observer(key, Value(value));
    impl_->set(key, kInt, [value](sqlite3_stmt* st, int i) { sqlite3_bind_int(st, i, value); });
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    if (impl_->observer) impl_->observer(key, Value(value));
    impl_->set(key, kBool, [value](sqlite3_stmt* st, int i) { sqlite3_bind_int(st, i, value ? 1 : 0); });
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    if (impl_->observer) impl_->observer(key, Value(value));
    impl_->set(key, kString, [&value](sqlite3_stmt* st, int i) {
        sqlite3_bind_text(st, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void KeyValueStore::setFloat(const std::string& key, float value) {
    if (impl_->observer) impl_->observer(key, Value(value));
    impl_->set(key, kFloat, [value](sqlite3_stmt* st, int i) { sqlite3_bind_double(st, i, value); });
}

void KeyValueStore::remove(const std::string& key) {
    if (impl_->observer) impl_->observer(key, Value());
    if (!impl_->db) return;
    sqlite3_bind_text(impl_->removeStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    impl_->write(impl_->removeStmt, "remove \"" + key + "\"");
}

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

bool KeyValueStore::flushCommit() {
    Impl& m = *impl_;
    if (!m.db) return false;
    bool ok = true;
    if (!sqlite3_get_autocommit(m.db)) {
        int rc = m.step(m.commitStmt);
        if (rc != SQLITE_DONE) {
            logStore(LogPriority::Error, "commit failed: " + m.error());
            ok = false;
        }
    }
    return ok;
}

void KeyValueStore::flush() {
    flushCommit();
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
    return out;
}

}  // namespace eng
