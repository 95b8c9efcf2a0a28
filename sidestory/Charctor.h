#pragma once
// A side-story character: the pictures "<name>_<pose>_<i>.png", pose 0 on the map and the
// accusation cards, 1 for the hero in talks, 2 for the partner. Frames 0 to 3 make the idle loop.
#include <string>

#include "characters/BaseSprite.h"

class Charctor : public BaseSprite {
public:
    [[nodiscard]] static Charctor* create(std::string& name, int pose);
    bool init(const std::string& name, int pose);
};
