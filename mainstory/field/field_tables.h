#pragma once
// The field's data: who stands on which floor in each mission (with the story conditions of
// mission 2), the floors' layer order and music, the door sounds, and the facing frames a talk
// partner turns to.
#include <span>
#include <string>

namespace field {

enum class Pose { None, Shower, Kensui, Bench, Idle };

// One stored-key test: ints compare with a value, bools must be true (or false when negated).
struct KeyTest {
    enum Kind { IntIs, IntIsNot, BoolIs } kind;
    const char* key;
    int value;  // for BoolIs: 1 true, 0 false
};

struct Placement {
    int npc;
    int globalZ = 14;
    Pose pose = Pose::None;
    std::span<const KeyTest> condition = {};  // all must hold; empty: always placed
    const char* flagOnPlacing = nullptr;      // a bool stored true when this NPC is placed
};

struct FloorPopulation {
    const char* path;
    int firstNpc;
    std::span<const Placement> npcs;
};

// The floors of a mission (1 or 2); null when the path is none of them.
const FloorPopulation* populationOf(int mission, const std::string& path);
bool conditionHolds(std::span<const KeyTest> condition);

// Mission 2's NPCs that are placed only under a condition, in the order of their presence flags.
std::span<const int> conditionalNpcs();
int presenceIndex(int npc);  // -1 for an NPC placed unconditionally

// Global z of the "Order1" / "Order2" layers; 0 means the layer keeps its own order.
struct LayerOrder {
    int order1, order2;
};
LayerOrder layerOrderOf(const std::string& floorFile, int mission, bool firstBuild);

// Music of a floor, null for none.
const char* musicOf(const std::string& floorFile);
// The sound of a door by its picture.
const char* doorSoundOf(const std::string& picture);
// Offset from the door object's corner to the sprite's centre.
float doorOffsetX(const std::string& picture);
// Floors whose "Flag" group is read.
bool floorHasDoors(const std::string& floorFile);

// The facing frame suffix of a partner for the hero's state, or null when it keeps its picture.
// marker is the first of "_S_", "_T_", "_B_", "_W_", "_E_", "_M_" in the sprite name ("" for none).
struct Facing {
    bool untouched;      // nothing at all happens (no resume, no frame)
    const char* suffix;  // null: resumed, picture unchanged
};
Facing facingOf(const std::string& marker, const std::string& name, int heroState);
std::string markerOf(const std::string& spriteName);

}  // namespace field
