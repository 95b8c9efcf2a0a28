#pragma once
// The guard the player walks. The field builds two: "HeroDOWN" and "HeroUP".
#include <string>

#include "characters/BaseSprite.h"

class Hero : public BaseSprite {
public:
    // Null when the sprite cannot be initialised. The character sheets must already be loaded.
    [[nodiscard]] static Hero* create(const std::string& name);
    using eng::Sprite::init;
    virtual bool init(const std::string& name);
};
