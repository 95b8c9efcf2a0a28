#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/platform/letterbox.h"

using namespace eng;

namespace {

const Size kDesign(375, 667);

TEST(Letterbox, ShowsTheDesignAreaWholeAndCentred) {
    struct Case {
        float w, h;
        float scale, left, top;
    };
    const std::vector<Case> cases = {
        {375, 667, 1, 0, 0},
        {750, 1334, 2, 0, 0},
        {800, 667, 1, 212.5f, 0},           // wide: bars left and right
        {375, 1000, 1, 0, 166.5f},          // tall: bars above and below
        {1000, 1000, 1000.0f / 667, (1000 - 375 * 1000.0f / 667) / 2, 0},
        {187.5f, 667, 0.5f, 0, 166.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Letterbox b = computeLetterbox(c.w, c.h, kDesign);
        EXPECT_FLOAT_EQ(b.scale, c.scale);
        EXPECT_NEAR(b.left, c.left, 1e-3);
        EXPECT_NEAR(b.top, c.top, 1e-3);
        EXPECT_NEAR(b.width, 375 * c.scale, 1e-3);
        EXPECT_NEAR(b.height, 667 * c.scale, 1e-3);
    }
}

TEST(Letterbox, MapsWindowPixelsToDesignPoints) {
    struct Case {
        float w, h;       // window
        float px, py;     // pixel, origin top-left
        std::optional<Vec2> inside;
        Vec2 touch;       // where a touch there is delivered, in any phase, Began included
    };
    const std::vector<Case> cases = {
        {375, 667, 0, 0, Vec2(0, 667), Vec2(0, 667)},
        {375, 667, 375, 667, Vec2(375, 0), Vec2(375, 0)},
        {375, 667, 100, 600, Vec2(100, 67), Vec2(100, 67)},
        {750, 1334, 100, 200, Vec2(50, 567), Vec2(50, 567)},
        {800, 667, 212.5f, 667, Vec2(0, 0), Vec2(0, 0)},
        {800, 667, 400, 333.5f, Vec2(187.5f, 333.5f), Vec2(187.5f, 333.5f)},
        // A touch beginning on a bar is delivered, beyond 0..375 or 0..667.
        {800, 667, 100, 300, std::nullopt, Vec2(-112.5f, 367)},   // on the left bar
        {800, 667, 700, 300, std::nullopt, Vec2(487.5f, 367)},    // on the right bar
        {375, 1000, 10, 166.5f, Vec2(10, 667), Vec2(10, 667)},
        {375, 1000, 10, 100, std::nullopt, Vec2(10, 733.5f)},     // above the picture
        {375, 1000, 10, 900, std::nullopt, Vec2(10, -66.5f)},     // below it
        {0, 0, 10, 10, std::nullopt, Vec2(0, 0)},                 // no window area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.px << ", " << c.py);
        Letterbox b = computeLetterbox(c.w, c.h, kDesign);
        std::optional<Vec2> p = windowToDesignInside(b, c.px, c.py);
        ASSERT_EQ(p.has_value(), c.inside.has_value());
        if (p) {
            EXPECT_NEAR(p->x, c.inside->x, 1e-3);
            EXPECT_NEAR(p->y, c.inside->y, 1e-3);
        }
        Vec2 q = windowToDesign(b, c.px, c.py);
        EXPECT_NEAR(q.x, c.touch.x, 1e-3);
        EXPECT_NEAR(q.y, c.touch.y, 1e-3);
    }
}

} // namespace
