/*
 * Forms the names of the story's numbered stored keys from one table of formats, lists the plain
 * keys beside them, and tells the current mission from a stored flag. The formatting goes through
 * formatOf, which uses the family's enum value as a table index, so enum and table must keep the
 * same order. Key names are only made here; reading and writing their values is SaveData's work.
 */
#include "shell/save_keys.h"

#include "engine/core/value.h"
#include "shell/SaveData.h"

namespace keys {

namespace {

// formatOf does not search. Were two rows swapped, say ItemName and EventFlag, itemName(12) would
// give "EventNo_12"; this stops the build instead.
static_assert([] {
    for (int i = 0; i < static_cast<int>(std::size(kFamilies)); ++i)
        if (static_cast<int>(kFamilies[i].family) != i) return false;
    return true;
}(), "kFamilies lists the families in their own order");

const char* const kProgressKeys[] = {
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

} // namespace

// For families whose numbers field is 1, as the format has a single "%i" to fill: Piece2 with 4
// gives "M2_4pice".
std::string key(Family f, int n) { return eng::format(formatOf(f), n); }

// For two-number families, n filling the first place: MemoInfoPair with 7 and 2 gives
// "7_MemoInfo_2".
std::string key(Family f, int n, int m) { return eng::format(formatOf(f), n, m); }

std::span<const char* const> progressKeys() { return kProgressKeys; }

// loadBool gives false for a missing key, so a fresh store is mission 1.
int missionNumber() { return SaveData::loadBool("NextMission") ? 2 : 1; }

} // namespace keys
