/*
 * Wraps the engine's shared key-value store for the game's progress. Saves and loads reach it
 * through store(), which opens it on first use, and each save ends in commit(), which flushes
 * unless writes are held. The held flag is one for the whole program, so holdWrites affects saves
 * made from any screen.
 */
#include "shell/SaveData.h"

#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/store.h"
#include "engine/core/value.h"
#include "shell/save_keys.h"

namespace {

eng::KeyValueStore& store() {
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    if (!s.isOpen()) SaveData::openStore();
    return s;
}

constexpr int kHighestNumber = keys::kHighestWipedNumber;

bool held = false;

void commit(eng::KeyValueStore& s) {
    if (!held) s.flush();
}

} // namespace

void SaveData::openStore() {
    held = false;  // a store opened afresh starts with nothing held
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    if (!s.isOpen()) s.open(storePath());
}

std::string SaveData::storePath() { return eng::Files::writableFolder() + "store.sqlite"; }

void SaveData::saveInt(const std::string& key, int value) {
    eng::KeyValueStore& s = store();
    s.setInt(key, value);
    commit(s);
}

void SaveData::saveBool(const std::string& key, bool value) {
    eng::KeyValueStore& s = store();
    s.setBool(key, value);
    commit(s);
}

// A null value is stored as an empty string.
void SaveData::saveString(const std::string& key, const eng::RcString* value) {
    saveFileName(key, value ? value->str() : std::string());
}

void SaveData::saveFileName(const std::string& key, const std::string& value) {
    eng::KeyValueStore& s = store();
    s.setString(key, value);
    commit(s);
}

int SaveData::loadInt(const std::string& key) { return store().getInt(key, 0); }

bool SaveData::loadBool(const std::string& key) { return store().getBool(key, false); }

std::string SaveData::loadString(const std::string& key) { return store().getString(key, ""); }

void SaveData::DeleteKey(const std::string& key) {
    eng::KeyValueStore& s = store();
    s.remove(key);
    commit(s);
}

void SaveData::holdWrites() { held = true; }

void SaveData::releaseWrites() {
    // Without this check a stray release would flush, and so commit a DeleteVec still waiting for
    // its save.
    if (!held) return;
    held = false;
    // A store closed meanwhile (a restart) has already dropped or committed what was held.
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    if (s.isOpen()) s.flush();
}

bool SaveData::writesHeld() { return held; }

// Formatted keys are not listed anywhere, so every number from the highest down to 0 is tried.
// With a highest number of 2, a one-number family takes 3 removals and a two-number family 9.
void SaveData::DeleteVec() {
    eng::KeyValueStore& s = store();
    for (const char* key : keys::progressKeys()) s.remove(key);

    // A formatted key must fit in 63 characters, since snprintf returns the full length even when
    // it cuts the text.
    char buffer[64];
    std::string key;
    // One string is reused for all the removals, which spares an allocation for each key.
    key.reserve(sizeof buffer);
    auto remove = [&](int len) {
        key.assign(buffer, (std::size_t)len);
        s.remove(key);
    };
    for (int n = kHighestNumber; n >= 0; --n) {
        for (const keys::FamilyEntry& f : keys::kFamilies)
            if (f.numbers == 1) remove(std::snprintf(buffer, sizeof buffer, f.format, n));
        for (int m = kHighestNumber; m >= 0; --m) {
            for (const keys::FamilyEntry& f : keys::kFamilies)
                if (f.numbers == 2) remove(std::snprintf(buffer, sizeof buffer, f.format, n, m));
        }
    }
}
