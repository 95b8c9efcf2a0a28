#pragma once
// The main story's stored keys that are formed with numbers, in one table, and the mission.
//
//   keys::itemName(12)            "ItemName_12"       the held item's name, empty when not held
//   keys::eventRecord(5, 3)       "5_EventNo_3"       character 5 has had line 3 (holds 3)
//   keys::eventRecord2(5, 3)      "5_EventNo2_3"      the same in the mission-2 form
//   keys::eventFlag(41)           "EventNo_41"        releases map item 41
//   keys::counter(1, 5)           "5_EventNo1"        character 5's next line in mission 1
//   keys::memoCharacter(7) "Memo_charNo_7.png", memoList(7) "Memo_listNo_7.png",
//   memoInfo(7) "Memo_InfoNo_7", memoText(7) "7"      the memo slot of character 7
//   keys::key(keys::Family::FirstInfo, 7)  "7_First-Info"   any family of the table
//   keys::missionNumber()         2 when "NextMission" is true, else 1
//
// The new-game wipe removes every family of kFamilies for every number 0 to 151 (both numbers
// of a pair), and the plain keys of progressKeys(): a family added to the table is wiped with
// no further edit.
#include <span>
#include <string>

namespace keys {

enum class Family {
    ItemName, EventFlag, ItemNo, Counter1, Counter2, SecondInfo, ThirdInfo, FourthInfo, FirstInfo,
    FinalInfo, MemoInfo, MemoCharacter, ItemGetName, MemoInfoNo, MemoList, MemoInfoSecond,
    MemoInfoThird, MemoText, Piece1, Piece2,
    // two numbers
    EventRecord2, EventRecord, MemoInfoPair,
};

struct FamilyEntry {
    Family family;
    const char* format;  // printf form, one "%i" per number
    int numbers;         // 1 or 2
};

// In the wipe's order; entry i is Family i.
inline constexpr FamilyEntry kFamilies[] = {
    {Family::ItemName, "ItemName_%i", 1},
    {Family::EventFlag, "EventNo_%i", 1},
    {Family::ItemNo, "ItemNo_%i", 1},
    {Family::Counter1, "%i_EventNo1", 1},
    {Family::Counter2, "%i_EventNo2", 1},
    {Family::SecondInfo, "%i_Second-Info", 1},
    {Family::ThirdInfo, "%i_thred-Info", 1},
    {Family::FourthInfo, "%i_force-Info", 1},
    {Family::FirstInfo, "%i_First-Info", 1},
    {Family::FinalInfo, "%i_Final-Info", 1},
    {Family::MemoInfo, "%i_MemoInfo", 1},
    {Family::MemoCharacter, "Memo_charNo_%i.png", 1},
    {Family::ItemGetName, "ItemgetName_%i", 1},
    {Family::MemoInfoNo, "Memo_InfoNo_%i", 1},
    {Family::MemoList, "Memo_listNo_%i.png", 1},
    {Family::MemoInfoSecond, "%i_MemoInfoSecond", 1},
    {Family::MemoInfoThird, "%i_MemoInfoThred", 1},
    {Family::MemoText, "%i", 1},
    {Family::Piece1, "M1_%ipice", 1},
    {Family::Piece2, "M2_%ipice", 1},
    {Family::EventRecord2, "%i_EventNo2_%i", 2},
    {Family::EventRecord, "%i_EventNo_%i", 2},
    {Family::MemoInfoPair, "%i_MemoInfo_%i", 2},
};

inline constexpr int kHighestWipedNumber = 151;

constexpr const char* formatOf(Family f) { return kFamilies[static_cast<int>(f)].format; }

[[nodiscard]] std::string key(Family f, int n);
[[nodiscard]] std::string key(Family f, int n, int m);

inline std::string itemName(int item) { return key(Family::ItemName, item); }
inline std::string eventRecord(int c, int line) { return key(Family::EventRecord, c, line); }
inline std::string eventRecord2(int c, int line) { return key(Family::EventRecord2, c, line); }
inline std::string eventFlag(int line) { return key(Family::EventFlag, line); }
// Mission 1 counts in "%i_EventNo1", any other mission in "%i_EventNo2".
inline std::string counter(int mission, int c) {
    return key(mission == 1 ? Family::Counter1 : Family::Counter2, c);
}
inline std::string memoCharacter(int c) { return key(Family::MemoCharacter, c); }
inline std::string memoList(int c) { return key(Family::MemoList, c); }
inline std::string memoInfo(int c) { return key(Family::MemoInfoNo, c); }
inline std::string memoText(int c) { return key(Family::MemoText, c); }
// Mission 1 pieces are "M1_%ipice", any other mission's "M2_%ipice".
inline std::string piece(int mission, int n) { return key(mission == 1 ? Family::Piece1 : Family::Piece2, n); }

// The plain keys of the main story's progress that the new-game wipe removes, in its order.
std::span<const char* const> progressKeys();

// The current mission: 2 when the stored bool "NextMission" is true, else 1.
int missionNumber();

} // namespace keys
