/*
 * Holds constant tables about floors, NPCs, doors and facing frames, and the lookups that read
 * them. populationOf gives the rows of one floor, and a row may carry a condition that
 * conditionHolds checks against SaveData at the moment of the call. The other lookups depend on
 * their arguments alone and end in a default or null when no entry matches. For a talk, markerOf
 * reduces a sprite name to the marker that facingOf needs. Pointers and spans handed out refer to
 * static tables, so callers must not free them.
 */
#include "mainstory/field/field_tables.h"

#include <array>
#include <initializer_list>

#include "shell/SaveData.h"

namespace field {

namespace {

using K = KeyTest;

// Mission 2's story conditions.
constexpr KeyTest kLee[] = {{K::IntIsNot, "19_EventNo2_3", 3}};
// The exact opposite of kLee on the same key, so one stored value never admits both NPC 4 and NPC
// 5 of mission 2.
constexpr KeyTest kReleased[] = {{K::IntIs, "19_EventNo2_3", 3}};
constexpr KeyTest kKyle[] = {{K::IntIsNot, "19_EventNo2_2", 2}};
constexpr KeyTest kSid[] = {{K::BoolIs, "Sid_Medical", 0}};
// Both tests must hold. kClock asks the second key for the value refused here, so at 120 NPC 23
// stops qualifying and NPC 25 starts.
constexpr KeyTest kChan2[] = {{K::IntIs, "19_EventNo2_2", 2}, {K::IntIsNot, "39_EventNo2_120", 120}};
constexpr KeyTest kClock[] = {{K::IntIs, "39_EventNo2_120", 120}};
constexpr KeyTest kChan[] = {{K::BoolIs, "61_EventNo2_1", 1}};
constexpr KeyTest kKyle3[] = {{K::IntIs, "19_EventNo2_2", 2}, {K::BoolIs, "Kyle_1F", 0}, {K::IntIsNot, "19_EventNo2_3", 3}};
constexpr KeyTest kSid2[] = {{K::IntIs, "29_EventNo2_128", 128}};

constexpr Placement p(int n, int z = 14, Pose pose = Pose::None) { return Placement{n, z, pose, {}, nullptr}; }
// The span only points at the tests, so cond has to outlive the table, as the namespace-level
// arrays above do.
constexpr Placement c(int n, std::span<const KeyTest> cond, int z = 14, Pose pose = Pose::None,
                      const char* flag = nullptr) {
    return Placement{n, z, pose, cond, flag};
}

// Mission 1.
constexpr Placement m1First[] = {p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8), p(9, 20), p(10),
                                 p(11), p(12), p(13), p(14), p(15), p(16), p(17),
                                 p(18, 14, Pose::Shower), p(19, 14, Pose::Shower), p(20)};
constexpr Placement m1Second[] = {p(21), p(22), p(23), p(24), p(25), p(26), p(27), p(28), p(29), p(30),
                                  p(31, 20), p(32), p(33), p(34), p(35), p(36), p(37), p(38), p(39)};
constexpr Placement m1Ground[] = {p(40), p(41, 14, Pose::Kensui), p(42), p(43), p(44, 14, Pose::Bench), p(45),
                                  p(46), p(47, 17), p(48), p(49), p(50), p(51), p(52)};
constexpr Placement m1Warehouse[] = {p(53), p(54), p(55, 20)};
constexpr Placement m1Jailers[] = {p(56)};
constexpr Placement m1Medical[] = {p(57), p(58), p(59), p(60)};

// Mission 2.
constexpr Placement m2First[] = {p(1), p(2), p(3), c(4, kLee), c(5, kReleased), p(6), p(7), p(8), p(9),
                                 p(10, 20), p(11), p(12), p(13), c(14, kKyle),
                                 c(15, kReleased, 14, Pose::None, "Kyle_1F"), p(16), p(17), p(18),
                                 p(19, 14, Pose::Shower), p(20, 14, Pose::Shower), p(21), c(22, kSid),
                                 c(23, kChan2), c(24, kReleased), c(25, kClock, 14, Pose::Idle)};
constexpr Placement m2Second[] = {p(26), c(27, kChan), p(28), p(29), p(30), p(31), p(32), p(33), p(34), p(35),
                                  c(36, kLee, 20), p(37), p(38), p(39), p(40), p(41), p(42), p(43), p(44)};
constexpr Placement m2Ground[] = {p(45), p(46, 14, Pose::Kensui), p(47), p(48), p(49, 14, Pose::Bench), p(50),
                                  p(51, 17), p(52), p(53), p(54), p(55), p(56), c(57, kKyle3)};
constexpr Placement m2Cell[] = {p(58, 12)};
constexpr Placement m2Warehouse[] = {p(59), p(60), p(61, 20)};
constexpr Placement m2Jailers[] = {p(62)};
constexpr Placement m2Medical[] = {p(63), p(64), p(65), p(66), c(67, kSid2, 20)};

// The second column repeats the number of the first NPC in the list beside it. Numbers run on from
// floor to floor: the first list ends at 20, so the next starts at 21. Keep both in step when a
// list grows.
const FloorPopulation kMission1[] = {
    {"M1/map/1Fα.tmx", 1, m1First},          {"M1/map/2F.tmx", 21, m1Second},
    {"M1/map/Ground.tmx", 40, m1Ground},     {"M1/map/Work_warehouse2.tmx", 53, m1Warehouse},
    {"M1/map/Juiler_room_C.tmx", 56, m1Jailers}, {"M1/map/Medical_office.tmx", 57, m1Medical},
};
const FloorPopulation kMission2[] = {
    {"M2/map/1Fα.tmx", 1, m2First},          {"M2/map/2F.tmx", 26, m2Second},
    {"M2/map/Ground.tmx", 45, m2Ground},     {"M2/map/Cell.tmx", 58, m2Cell},
    {"M2/map/Work_warehouse2.tmx", 59, m2Warehouse}, {"M2/map/Juiler_room_C.tmx", 62, m2Jailers},
    {"M2/map/Medical_office.tmx", 63, m2Medical},
};

// Has to match the NPC numbers built with c() in mission 2's lists. The position in this array is
// the presence index, so a number inserted in the middle moves the index of those after it.
constexpr int kConditional[] = {4, 5, 14, 15, 22, 23, 24, 25, 27, 36, 57, 67};

bool isOneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// The hero's state as a direction: 0 up, 1 down, 2 right, 3 left, 4 any other.
int directionOf(int state) {
    switch (state) {
        case 11: case 3: return 0;
        case 12: case 6: return 1;
        case 13: case 5: return 2;
        case 14: case 4: return 3;
        default: return 4;
    }
}

// A row applies when its marker is equal and the name is among names. A null suffix leaves the
// picture unchanged for that direction.
struct FacingRow {
    const char* marker;
    std::array<const char*, 3> names;  // all null: any other name
    std::array<const char*, 5> suffix;         // up, down, right, left, other
};

// In the order they are tried: named rows of a marker before its catch-all.
const FacingRow kFacing[] = {
    {"_S_", {"Danny", "Clark"}, {"_S_2", "_S_1", "_S_0", nullptr, nullptr}},
    {"_S_", {"Robin"}, {nullptr, "_S_0", "_S_1", "_S_2", nullptr}},
    {"_S_", {"Tony", "Liam", "Lewis"}, {"_S_0", "_S_0", "_S_1", "_S_2", "_S_0"}},
    {"_S_", {}, {"_S_0", "_S_3", "_S_1", "_S_2", nullptr}},
    {"_T_", {"John"}, {"_T_0_0", "_T_3_0", "_T_1_0", "_T_2_0", nullptr}},
    {"_T_", {}, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"_B_", {}, {"_B_0_0", "_B_3_0", "_B_0_0", "_B_0_0", "_B_0_0"}},
    {"_W_", {"Leroy"}, {"_W_0", nullptr, "_W_1", "_W_2", nullptr}},
    {"_W_", {"MobR", "Sammy"}, {nullptr, "_W_0", "_W_1", "_W_2", nullptr}},
    {"_W_", {}, {"_W_0_0", "_W_3_0", "_W_1_0", "_W_2_0", nullptr}},
    {"_E_", {"Adam", "Jack", "Edgar"}, {nullptr, "_E_0", "_E_1", "_E_2", nullptr}},
    {"_E_", {"George"}, {"_E_0", nullptr, "_E_1", "_E_2", nullptr}},
    {"_E_", {}, {nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"", {"MobS"}, {"_0", "_0", "_1", "_2", "_0"}},
    {"", {"MobP"}, {"_0", nullptr, "_1", "_2", nullptr}},
    {"", {"MobC", "MobK"}, {"_0", "_3", "_1", "_2", nullptr}},
    {"", {"Chan2"}, {"_0_0", "_3_0", "_1_0", "_2_0", nullptr}},
    {"", {}, {"_0_0", "_3_0", "_1_0", "_2_0", nullptr}},
};

}  // namespace

const FloorPopulation* populationOf(int mission, const std::string& path) {
    // Any mission other than 2 is looked up in mission 1's table. The paths include the mission
    // folder, so "M2/map/2F.tmx" with mission 1 gives null.
    std::span<const FloorPopulation> rows = mission == 2 ? std::span<const FloorPopulation>(kMission2)
                                                         : std::span<const FloorPopulation>(kMission1);
    for (const FloorPopulation& row : rows)
        if (path == row.path) return &row;
    return nullptr;
}

bool conditionHolds(std::span<const KeyTest> condition) {
    // The tests are joined by "and", stopping at the first failure; an empty condition skips the
    // loop and holds. With 19_EventNo2_2 at 2 and 39_EventNo2_120 at 0, kChan2 passes; once the
    // second key is 120 it fails.
    for (const KeyTest& t : condition) {
        switch (t.kind) {
            case KeyTest::IntIs: if (SaveData::loadInt(t.key) != t.value) return false; break;
            case KeyTest::IntIsNot: if (SaveData::loadInt(t.key) == t.value) return false; break;
            case KeyTest::BoolIs: if (SaveData::loadBool(t.key) != (t.value != 0)) return false; break;
        }
    }
    return true;
}

std::span<const int> conditionalNpcs() { return kConditional; }

int presenceIndex(int npc) {
    // NPC 57 gives 10, its place in the array. The mission is not an argument and mission 1 uses
    // the same numbers, so the result has meaning for mission 2 only.
    for (std::size_t i = 0; i < std::size(kConditional); ++i)
        if (kConditional[i] == npc) return static_cast<int>(i);
    return -1;
}

// Takes the bare file name, without the mission folder that populationOf expects.
LayerOrder layerOrderOf(const std::string& f, int mission, bool firstBuild) {
    if (f == "1Fα.tmx") return {17, 18};
    if (f == "2F.tmx" || f == "Work_warehouse2.tmx") return {17, 17};
    if (f == "Ground.tmx") return {17, firstBuild ? 15 : 0};
    if (f == "Juiler_room_C.tmx" || f == "Medical_office.tmx") return {17, 0};
    if (f == "Cell.tmx") return mission == 2 ? LayerOrder{13, 17} : LayerOrder{17, 0};
    return {0, 0};
}

const char* musicOf(const std::string& f) {
    if (isOneOf(f, {"1Fα.tmx", "Juiler_room_C.tmx", "Medical_office.tmx", "Work_warehouse2.tmx"}))
        return "ヒューマン.mp3";
    if (isOneOf(f, {"2F.tmx", "Cell.tmx"})) return "迷走～Vagus～.mp3";
    if (f == "Ground.tmx") return "聞き込み調査.mp3";
    return nullptr;
}

const char* doorSoundOf(const std::string& picture) {
    if (isOneOf(picture, {"door10.png", "door11.png"})) return "dooropen.mp3";
    if (isOneOf(picture, {"door4.png", "door6.png", "door7.png", "door8.png", "door9.png"}))
        return "se_maoudamashii_se_door02.mp3";
    return "jail-door-close1.mp3";
}

float doorOffsetX(const std::string& picture) {
    return isOneOf(picture, {"door1.png", "door2.png", "door3.png", "door4.png"}) ? 16.0f : 32.0f;
}

bool floorHasDoors(const std::string& f) { return isOneOf(f, {"2F.tmx", "Ground.tmx", "1Fα.tmx"}); }

std::string markerOf(const std::string& spriteName) {
    // The order of this list decides, not the position in the name: a name with both "_T_" and
    // "_S_" gives "_S_".
    for (const char* m : {"_S_", "_T_", "_B_", "_W_", "_E_", "_M_"})
        if (spriteName.find(m) != std::string::npos) return m;
    return "";
}

Facing facingOf(const std::string& marker, const std::string& name, int heroState) {
    // Kept apart from the table because a null suffix still resumes the partner, while untouched
    // means not even that.
    if (isOneOf(name, {"Clock", "Kenny", "Bart", "Mick"}) || marker == "_M_") return {true, nullptr};
    const int d = directionOf(heroState);
    // Marker "_S_", name "Robin" and state 12 give direction 1: the row of Danny and Clark is
    // passed over and Robin's row yields "_S_0". State 11 gives direction 0, where that row holds
    // null.
    for (const FacingRow& row : kFacing) {
        if (marker != row.marker) continue;
        // A null first name marks the catch-all, so a named row has to fill names from the front.
        bool named = row.names[0] == nullptr;
        for (const char* n : row.names)
            if (n && name == n) named = true;
        if (named) return {false, row.suffix[d]};
    }
    return {false, nullptr};
}

}  // namespace field
