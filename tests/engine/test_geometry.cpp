// Vector normalisation: unit length in the same direction, and a zero vector stays zero.
#include <gtest/gtest.h>

#include "engine/core/geometry.h"

namespace {

using eng::Vec2;

TEST(Geometry, NormalizedKeepsTheDirectionAndLeavesZeroAlone) {
    const std::pair<Vec2, Vec2> cases[] = {
        {Vec2(3, 4), Vec2(0.6f, 0.8f)},
        {Vec2(0, -2), Vec2(0, -1)},
        {Vec2(-1e-3f, 0), Vec2(-1, 0)},
        {Vec2(0, 0), Vec2(0, 0)},  // a joystick at rest: no direction, no NaN
    };
    for (const auto& [v, want] : cases) {
        Vec2 n = v.normalized();
        EXPECT_FLOAT_EQ(n.x, want.x) << v.x << ", " << v.y;
        EXPECT_FLOAT_EQ(n.y, want.y) << v.x << ", " << v.y;
    }
}

}  // namespace
