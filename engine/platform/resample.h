#pragma once
// Pitch change by resampling: the sound played faster (higher, shorter) or slower.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Interleaved 16-bit samples, `channels` per frame, linearly interpolated so that the result
// lasts 1 / pitch as long. Pitch <= 0 or fewer than two frames: a copy.
std::vector<int16_t> resamplePitch(const int16_t* samples, std::size_t frames, int channels, float pitch);

} // namespace eng
