#include "sidestory/FileManager.h"

#include <algorithm>
#include <map>

#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

std::string pathOf(const std::string& file) { return eng::Files::writableFolder() + file; }

// What the game holds of the save files and the disk does not have yet (a write failed): read
// before the disk, written again at every save. It belongs to one writable folder.
struct Unsaved {
    std::string folder;
    std::map<std::string, ValueVector> files;  // by full path
    bool failing = false;
};

Unsaved& unsaved() {
    static Unsaved* u = new Unsaved();  // never destroyed: the game may be torn down in any order
    Unsaved& s = *u;
    if (s.folder != eng::Files::writableFolder()) {
        s.folder = eng::Files::writableFolder();
        s.files.clear();
        s.failing = false;
    }
    return s;
}

ValueVector readSave(const std::string& file) {
    std::string path = pathOf(file);
    Unsaved& u = unsaved();
    if (auto it = u.files.find(path); it != u.files.end()) return it->second;
    if (!eng::Files::exists(path)) return {};
    return eng::readPlistArray(path);
}

// Writes every file held in memory only; one line when saving starts to fail, one when it works
// again.
bool writeUnsaved() {
    Unsaved& u = unsaved();
    for (auto it = u.files.begin(); it != u.files.end();) {
        if (eng::writePlistArray(it->second, it->first)) it = u.files.erase(it);
        else ++it;
    }
    const bool saved = u.files.empty();
    if (!saved && !u.failing)
        eng::logLine(eng::LogPriority::Warn, "side", "the side story cannot be saved now; it goes on and is saved when it can be");
    if (saved && u.failing) eng::logLine(eng::LogPriority::Info, "side", "the side story is saved again");
    u.failing = !saved;
    return saved;
}

// The change is the game's at once; the disk gets it now or at a later save.
void writeSave(const std::string& file, const ValueVector& array) {
    unsaved().files[pathOf(file)] = array;
    writeUnsaved();
}

// The seed list's names, group by group.
std::vector<std::string> seedNames() {
    ValueMap seed = eng::readPlistDict(FileManager::kSeed);
    auto it = seed.find("Member");
    if (it == seed.end() || it->second.type() != Value::Type::Vector)
        eng::fatalDataError("no \"Member\" list", FileManager::kSeed);
    std::vector<std::string> names;
    for (const Value& group : it->second.asVector()) {
        if (group.type() != Value::Type::Vector) eng::fatalDataError("a \"Member\" group is not a list", FileManager::kSeed);
        for (const Value& name : group.asVector()) {
            if (name.type() != Value::Type::String) eng::fatalDataError("a member's name is not text", FileManager::kSeed);
            names.push_back(name.asString());
        }
    }
    return names;
}

std::string field(const Value& record, const char* key) {
    if (record.type() != Value::Type::Map) return {};
    auto it = record.asMap().find(key);
    return it == record.asMap().end() ? std::string() : it->second.asString();
}

const Value& strictField(const Value& record, const char* key, const char* file) {
    if (record.type() == Value::Type::Map) {
        auto it = record.asMap().find(key);
        if (it != record.asMap().end()) return it->second;
    }
    eng::fatalDataError(std::string("a record without \"") + key + "\"", file);
}

Value memberRecord(const std::string& name) {
    return ValueMap{{"Name", Value(name)}, {"Window", Value(name == "Mike" ? "true" : "false")}, {"Talk_END", Value("false")}};
}

bool freeItem(const std::string& id) { return id == "NULL"; }
bool freeMemo(const std::string& id) { return id == "NULL" || id == "kara"; }

// Held: an exact match with a slot that holds something. Free markers and the empty id are
// never held.
bool held(const ValueVector& slots, const std::string& id, const char* key, const char* file) {
    if (id.empty() || id == "NULL" || id == "kara") return false;
    for (const Value& slot : slots)
        if (strictField(slot, key, file).asString() == id) return true;
    return false;
}

// Stores an id in the first free slot and writes the file once.
bool store(const std::string& file, const std::string& id, const char* key, bool (*isFree)(const std::string&),
           void (*seed)(const std::string&)) {
    if (id.empty() || id == "NULL" || id == "kara") return false;
    ValueVector slots = readSave(file);
    if (slots.empty()) {  // a lost file is seeded again before the id goes in
        seed(file);
        slots = readSave(file);
    }
    if (held(slots, id, key, file.c_str())) return true;
    for (Value& slot : slots) {
        if (!isFree(field(slot, key))) continue;
        ValueMap m = slot.type() == Value::Type::Map ? slot.asMap() : ValueMap();
        m[key] = Value(id);
        slot = Value(std::move(m));
        writeSave(file, slots);
        return true;
    }
    return false;  // full
}

} // namespace

void FileManager::FirstCreate(const std::string& file) {
    ValueVector records = readSave(file);
    std::vector<std::string> names = seedNames();
    bool changed = false;
    for (const std::string& name : names) {
        bool present = std::any_of(records.begin(), records.end(), [&](const Value& r) { return field(r, "Name") == name; });
        if (present) continue;
        records.push_back(memberRecord(name));
        changed = true;
    }
    if (changed) writeSave(file, records);
}

void FileManager::ItemListCreate(const std::string& file) {
    ValueVector slots = readSave(file);
    if ((int)slots.size() >= kItemSlots) return;
    while ((int)slots.size() < kItemSlots) slots.push_back(ValueMap{{"Item", Value("NULL")}});
    writeSave(file, slots);
}

void FileManager::MemoListCreate(const std::string& file) {
    ValueVector slots = readSave(file);
    std::size_t members = seedNames().size();
    if (slots.size() >= members) return;
    while (slots.size() < members) slots.push_back(ValueMap{{"Memo", Value("NULL")}});
    writeSave(file, slots);
}

std::vector<std::string> FileManager::FileItemRead() {
    std::vector<std::string> out;
    for (const Value& slot : readSave(kItems)) out.push_back(field(slot, "Item"));
    return out;
}

std::vector<std::string> FileManager::FileMemoRead() {
    std::vector<std::string> out;
    for (const Value& slot : readSave(kMemos)) out.push_back(field(slot, "Memo"));
    return out;
}

bool FileManager::FileTutorialCheck() {
    for (const Value& record : readSave(kCharacters)) {
        if (strictField(record, "Name", kCharacters).asString() != "Mike") continue;
        return !strictField(record, "Talk_END", kCharacters).asBool();
    }
    return false;
}

bool FileManager::FileUpdate(const std::string& file, const ValueVector& nextNames, const std::string& name) {
    ValueVector records = readSave(file);
    if (records.empty()) {  // a lost file is seeded again, then the talk is saved into it
        FirstCreate(file);
        records = readSave(file);
    }
    for (Value& record : records) {
        if (record.type() != Value::Type::Map) continue;
        ValueMap m = record.asMap();
        std::string who = field(record, "Name");
        if (who == name) m["Talk_END"] = Value("true");
        for (const Value& next : nextNames)
            if (next.asString() == who) m["Window"] = Value("true");
        record = Value(std::move(m));
    }
    writeSave(file, records);
    return true;
}

ValueVector FileManager::records(const std::string& file) { return readSave(file); }

bool FileManager::saveNow() { return writeUnsaved(); }

bool FileManager::allSaved() { return unsaved().files.empty(); }

bool FileManager::Item_Check(const ValueVector& slots, const std::string& item) { return held(slots, item, "Item", kItems); }

bool FileManager::Memo_Check(const ValueVector& slots, const std::string& memo) { return held(slots, memo, "Memo", kMemos); }

bool FileManager::FileItemUpdate(const std::string& file, const std::string& item) {
    return store(file, item, "Item", freeItem, ItemListCreate);
}

bool FileManager::FileMemoUpdate(const std::string& file, const std::string& memo) {
    return store(file, memo, "Memo", freeMemo, MemoListCreate);
}

bool FileManager::ItemRoom(const std::string& item) {
    ValueVector slots = readSave(kItems);
    if (slots.empty()) return !item.empty();  // seeded again at the next store
    if (held(slots, item, "Item", kItems)) return false;
    return std::any_of(slots.begin(), slots.end(), [](const Value& s) { return freeItem(field(s, "Item")); });
}
