#pragma once
// What the options and recommended-apps screens share.
#include "engine/core/geometry.h"
#include "engine/media/sprite.h"
#include "engine/scene/node.h"

namespace shell {

// The credit animation of both screens: 40 frames of 0.2 s, repeated forever, centred on the
// position.
eng::Sprite* creditAnimation(eng::Vec2 position);

// Everything these screens show goes on one inner layer under the tag.
eng::Layer* addInnerLayer(eng::Layer* screen, int tag);

} // namespace shell
