#pragma once
// What a character says when the hero talks to him: the line number for the story state in the
// store, with the story effects of that talk (counters, records, memo slots, items, money).
#include <string>

#include "engine/core/geometry.h"
#include "engine/scene/node.h"

namespace eng {
struct Touch;
}
class Hero;
class Gold;

// The step by which a dialogue-progress counter advances.
extern int k;
extern const char* const eventNoFormat1;  // "%i_EventNo1", mission-1 counters
extern const char* const eventNoFormat2;  // "%i_EventNo2", mission-2 counters

class Judgment : public eng::Node {
public:
    // touch, touchPoint and hero are passed by the field and not used. npc is the NPC talked to
    // (mission-2 mob rows resume it); gold moves money (Tom's mission-2 row); mission 1 selects
    // the mission-1 rows, anything else the mission-2 rows. Returns the line, 0 for none.
    static int GetEvent(eng::Touch* touch, eng::Vec2 touchPoint, Hero* hero, eng::Node* npc, std::string name,
                        Gold* gold, int mission);

    // Advances character c's dialogue-progress counter over the mission's lines in "Serif.plist"
    // and returns the line found (0 when none). Leaves the counter's key in str().
    static int GetSerifNo(int c, int mission);

    // The key of the counter GetSerifNo built last.
    static const std::string& str();

    // Character number of a row name in a mission, 0 when the mission has no such row.
    static int characterNumber(const std::string& name, int mission);

private:
    Judgment() = default;
};

class ActionMG {
public:
    // Resumes the node, then each child in child order, depth first.
    static void resumeAll(eng::Node* node);
};
