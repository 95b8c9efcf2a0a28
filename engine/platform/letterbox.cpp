/*
 * Fits a design area into a window at one scale and maps window pixels back to design points.
 * Scale 0 marks a box without usable area, and both mappings test for it before dividing.
 */
#include "engine/platform/letterbox.h"

#include <algorithm>

namespace eng {

Letterbox computeLetterbox(float windowWidth, float windowHeight, Size design) {
    Letterbox b;
    b.design = design;
    if (windowWidth <= 0 || windowHeight <= 0 || design.width <= 0 || design.height <= 0) {
        b.scale = 0;
        return b;
    }
    // The smaller ratio fits both ways: 400 x 300 in 1000 x 600 gives min(2.5, 2) = 2, width 800
    // and left 100.
    b.scale = std::min(windowWidth / design.width, windowHeight / design.height);
    b.width = design.width * b.scale;
    b.height = design.height * b.scale;
    b.left = (windowWidth - b.width) / 2;
    b.top = (windowHeight - b.height) / 2;
    return b;
}

Vec2 windowToDesign(const Letterbox& box, float x, float y) {
    if (box.scale <= 0) return Vec2();
    return Vec2((x - box.left) / box.scale, box.design.height - (y - box.top) / box.scale);
}

std::optional<Vec2> windowToDesignInside(const Letterbox& box, float x, float y) {
    if (box.scale <= 0) return std::nullopt;
    if (x < box.left || x > box.left + box.width || y < box.top || y > box.top + box.height) return std::nullopt;
    Vec2 p = windowToDesign(box, x, y);
    // Absorbs float rounding at the edges.
    p.x = std::clamp(p.x, 0.0f, box.design.width);
    p.y = std::clamp(p.y, 0.0f, box.design.height);
    return p;
}

} // namespace eng
