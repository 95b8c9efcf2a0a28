/*
 * Checks pitch change by resampling on short sample lists whose results can be worked out by hand,
 * first in mono, then in interleaved stereo.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/resample.h"

using namespace eng;

namespace {

TEST(PitchResample, FasterIsShorterAndSlowerIsLonger) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 10; ++i) ramp.push_back((int16_t)(i * 100));
    EXPECT_EQ(resamplePitch(ramp.data(), 10, 1, 1.0f), ramp);
    EXPECT_EQ(resamplePitch(ramp.data(), 10, 1, 2.0f), (std::vector<int16_t>{0, 200, 400, 600, 800}));
    std::vector<int16_t> slow = resamplePitch(ramp.data(), 10, 1, 0.5f);
    // Half speed reads at 0, 0.5, 1 and so on up to the last sample, 9: 9 / 0.5 + 1 = 19 values.
    ASSERT_EQ(slow.size(), 19u);
    for (std::size_t i = 0; i < slow.size(); ++i) EXPECT_EQ(slow[i], (int16_t)(i * 50));
    EXPECT_EQ(resamplePitch(ramp.data(), 10, 1, 0.0f), ramp);  // no pitch: unchanged
}

TEST(PitchResample, KeepsStereoChannelsApart) {
    // Left rises, right falls.
    std::vector<int16_t> in = {0, 1000, 100, 900, 200, 800, 300, 700, 400, 600};
    EXPECT_EQ(resamplePitch(in.data(), 5, 2, 2.0f), (std::vector<int16_t>{0, 1000, 200, 800, 400, 600}));
    std::vector<int16_t> walk = resamplePitch(in.data(), 5, 2, 2.5f);  // the walking sound's pitch
    // Reads fall at frames 0 and 2.5; left is midway between 200 and 300, and 5.0 is past the end.
    EXPECT_EQ(walk, (std::vector<int16_t>{0, 1000, 250, 750}));
}

} // namespace
