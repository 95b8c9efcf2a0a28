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

} // namespace

void SaveData::openStore() {
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    if (!s.isOpen()) s.open(storePath());
}

std::string SaveData::storePath() { return eng::Files::writableFolder() + "store.sqlite"; }

void SaveData::saveInt(const std::string& key, int value) {
    eng::KeyValueStore& s = store();
    s.setInt(key, value);
    s.flush();
}

void SaveData::saveBool(const std::string& key, bool value) {
    eng::KeyValueStore& s = store();
    s.setBool(key, value);
    s.flush();
}

void SaveData::saveString(const std::string& key, const eng::RcString* value) {
    saveFileName(key, value ? value->str() : std::string());
}

void SaveData::saveFileName(const std::string& key, const std::string& value) {
    eng::KeyValueStore& s = store();
    s.setString(key, value);
    s.flush();
}

int SaveData::loadInt(const std::string& key) { return store().getInt(key, 0); }

bool SaveData::loadBool(const std::string& key) { return store().getBool(key, false); }

std::string SaveData::loadString(const std::string& key) { return store().getString(key, ""); }

void SaveData::DeleteKey(const std::string& key) {
    eng::KeyValueStore& s = store();
    s.remove(key);
    s.flush();
}

void SaveData::DeleteVec() {
    eng::KeyValueStore& s = store();
    for (const char* key : keys::progressKeys()) s.remove(key);

    char buffer[64];
    std::string key;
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
