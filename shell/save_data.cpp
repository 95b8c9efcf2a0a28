/*
 * Reads and writes the game's progress as single keys in one shared key-value store kept in the
 * writable folder. Every load and save gets the store through store(), which opens it on first
 * use, so no caller has to open it beforehand. The single-key writers flush straight after their
 * change. DeleteVec removes the main story's keys in bulk by going through a fixed list and then
 * every numbered key name that its format tables can form.
 */
#include "shell/save_data.h"

#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/store.h"
#include "engine/core/value.h"

namespace {

// openStore goes to the shared store directly and not through this function, since the two would
// otherwise call each other without end while the store is closed.
eng::KeyValueStore& store() {
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    if (!s.isOpen()) SaveData::openStore();
    return s;
}

// Keys of the main story that hold no number.
const char* const kFixedKeys[] = {
    "NextMission", "Sentakxi", "testa", "Itemget", "ICRecorder", "Choice::testGo", "Choice_Push2",
    "Choice_Push", "Serif_END2", "1Ftouch", "2Ftouch", "Groundtouch", "所持金", "direction", "MUKOU",
    "CharNo", "Info_Click", "Bart_Mission", "Bart_Mission1", "Bart_Mission2", "Bart_Mission3",
    "Jesse_Mission", "Jesse_Mission1", "Jesse_Mission2", "Jesse_Mission3", "Leroy_Mission",
    "Leroy_Mission1", "Leroy_Mission2", "Leroy_Mission3", "Max_Mission", "Max_Mission1",
    "Max_Mission2", "Max_Mission3", "Sid_Mission", "Sid_Mission1", "Sid_Mission2", "Sid_Mission3",
    "Sammy_Mission", "Sammy_Mission1", "Sammy_Mission2", "Sammy_Mission3", "Robin_Mission",
    "Robin_Mission1", "Robin_Mission2", "Robin_Mission3", "MonitorFLG", "MoniRec:x", "MoniRec:y",
    "MoniRec:width", "MoniRec:height", "MonitorOpen", "RoomRec:x", "RoomRec:y", "RoomRec:width",
    "RoomRec:height", "MonitorFLG4", "MonitorTouchON", "HaninChoice_Push", "HaninChoice_Push2",
    "Hanin", "Hint_Char", "Hint_Serif", "Choice_Hint", "Choice_Hint2", "Failed", "Haninsuccess",
    "Rank_settei", "Mission1_Clear", "Mission1_Clear_Record", "Record_touch", "Record_update",
    "Clear", "omaturi", "LoadGame", "Hanin1", "Hanin2", "Hanin3", "Mission2_Clear",
    "Mission2_Clear_Record", "Mission2_Faild", "NextMonitorScene", "Pazuru", "TmxFileName",
    "Mission1_Record", "Mission2_Record", "Mob", "seatBool", "eateBool", "walkBool", "Guard_Rank1",
    "Guard_Rank2", "RecordforPazuru", "Play_Pazuru", "RankName", "RankName2", "minimap",
    "Tutorial_End", "EventCount", "Lee_Pazuru", "Kyle_Pazuru", "Leroy_Pazuru", "ItemName", "I",
    "Tokei_1F", "Sid_Medical", "Chan_1F", "Lee_1F", "Kyle_1F", "Leroy_1F", "Kyle_Ground",
    "GAMESTART", "DoorFlag", "SerifNo", "SerifFlag", "outCount", "npc_resume", "Serif_END3",
    "ItemgetNow", "OpenGateName", "contact", "ITEM_SUSI", "SetItem", "movie_touch", "newgame",
    "Moveas", "NewGameChoice", "Tutorial_Button", "Tutorial2_Button", "Tutorial_first",
    "touch_cntrl", "Tutorial2_first", "Choice_Button_OK", "41_EventNo_Item", "Nikman", "Hamburger",
    "mission1", "mission2", "mission3", "mission4", "mission5", "mission6", "mission7", "mission8",
    "mission9", "mission10", "32_Event2_129", "RoomMemo", "FileNo",
};

// Keys of one number n, 0 to 151; "%i" alone is the memo text of slot n.
const char* const kNumberKeys[] = {
    "ItemName_%i", "EventNo_%i", "ItemNo_%i", "%i_EventNo1", "%i_EventNo2", "%i_Second-Info",
    "%i_thred-Info", "%i_force-Info", "%i_First-Info", "%i_Final-Info", "%i_MemoInfo",
    "Memo_charNo_%i.png", "ItemgetName_%i", "Memo_InfoNo_%i", "Memo_listNo_%i.png",
    "%i_MemoInfoSecond", "%i_MemoInfoThred", "%i", "M1_%ipice", "M2_%ipice",
};

// Keys of two numbers n and m, each 0 to 151, n first.
const char* const kPairKeys[] = {"%i_EventNo2_%i", "%i_EventNo_%i", "%i_MemoInfo_%i"};

// Inclusive: the loops in DeleteVec run over 152 values, and a key with a higher number, such as
// "ItemName_152", is left in place.
constexpr int kHighestNumber = 151;

} // namespace

void SaveData::openStore() {
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    // A store already open is left as it is, so this may be called again at any time.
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
    // Null is stored as empty text; the key stays present and loadString gives "" for it, the same
    // as for a key never saved.
    saveFileName(key, value ? value->str() : std::string());
}

void SaveData::saveFileName(const std::string& key, const std::string& value) {
    eng::KeyValueStore& s = store();
    s.setString(key, value);
    s.flush();
}

// A key never saved reads as 0, so callers cannot tell it from a stored 0. The bool and string
// forms do likewise with false and empty text.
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
    for (const char* key : kFixedKeys) s.remove(key);

    // The longest name formed, "Memo_listNo_151.png", has 19 characters. A new format must stay
    // under 64 as well: snprintf returns the full length even when it cuts the text, and assign
    // below would then read past the buffer.
    char buffer[64];
    std::string key;
    key.reserve(sizeof buffer);
    for (int n = kHighestNumber; n >= 0; --n) {
        for (const char* format : kNumberKeys) {
            int len = std::snprintf(buffer, sizeof buffer, format, n);
            key.assign(buffer, (std::size_t)len);
            s.remove(key);
        }
        // Every n meets every m: 152 * 152 pairs with 3 formats make 69312 removals, against 3040
        // for the one-number keys.
        for (int m = kHighestNumber; m >= 0; --m) {
            for (const char* format : kPairKeys) {
                int len = std::snprintf(buffer, sizeof buffer, format, n, m);
                key.assign(buffer, (std::size_t)len);
                s.remove(key);
            }
        }
    }
}
