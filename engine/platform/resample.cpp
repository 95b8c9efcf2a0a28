/*
 * Resamples interleaved audio by stepping through the source `pitch` frames at a time.
 */
#include "engine/platform/resample.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::vector<int16_t> resamplePitch(const int16_t* samples, std::size_t frames, int channels, float pitch) {
    std::size_t ch = channels > 0 ? (std::size_t)channels : 1;
    // Written as a negation so that NaN is caught too.
    if (!(pitch > 0) || frames < 2) return std::vector<int16_t>(samples, samples + frames * ch);
    // Five frames at pitch 2 give floor(4 / 2) + 1 = 3, read at 0, 2 and 4.
    std::size_t outFrames = std::max<std::size_t>(1, (std::size_t)std::floor((double)(frames - 1) / pitch) + 1);
    std::vector<int16_t> out(outFrames * ch);
    for (std::size_t i = 0; i < outFrames; ++i) {
        double pos = (double)i * pitch;
        // Keeps f + 1 in range: position 4 of five frames becomes f = 3, t = 1.
        std::size_t f = std::min((std::size_t)pos, frames - 2);
        double t = std::min(1.0, pos - (double)f);
        for (std::size_t c = 0; c < ch; ++c) {
            double a = samples[f * ch + c], b = samples[(f + 1) * ch + c];
            out[i * ch + c] = (int16_t)std::lround(a + (b - a) * t);
        }
    }
    return out;
}

} // namespace eng
