#pragma once
// Show-all scaling of the design area into a window: uniform scale, centred, bars elsewhere.
#include <optional>

#include "engine/core/geometry.h"

namespace eng {

struct Letterbox {
    float scale = 1;            // window pixels per design point
    float left = 0, top = 0;    // the design area's top-left corner in window pixels
    float width = 0, height = 0;  // the design area's size in window pixels
    Size design;
};

Letterbox computeLetterbox(float windowWidth, float windowHeight, Size design);

// Window pixel (origin top-left, y down) to design point (origin bottom-left, y up), letterbox
// removed. The point may lie outside the design area. Mouse and touch input in every phase map
// through this, so a touch that begins on a bar is delivered beyond 0..width or 0..height.
Vec2 windowToDesign(const Letterbox& box, float x, float y);

// The same, but null when the pixel lies on a bar (outside the design area), clamped inside
// otherwise. Not for input: touches on a bar are delivered.
std::optional<Vec2> windowToDesignInside(const Letterbox& box, float x, float y);

} // namespace eng
