#pragma once
// Small helpers the shell's screens share.
#include <string>

#include "engine/core/geometry.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"

namespace shell {

inline constexpr const char* kFont = "PixelMplus10-Regular.ttf";

// A picture centred on its position. A missing file gives an empty sprite (logged), so the
// screen keeps its layout and tags.
eng::Sprite* picture(const std::string& file, eng::Vec2 position, bool nearest = true);

// A label in the game's font, anchored at its middle; an empty node stands in when the font
// cannot be loaded.
eng::Node* label(const std::string& text, float size, eng::Vec2 position, bool nearest);

// The credit animation shared by the options and recommended-apps screens: 40 frames of
// 0.2 s, repeated forever, centred on the position.
eng::Sprite* creditAnimation(eng::Vec2 position);

// Effects are played once at pitch 1 and pan 0.
void playEffect(const std::string& file, float gain);

} // namespace shell
