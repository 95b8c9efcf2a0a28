#pragma once
// Between the renderer and the capture queue.
#include "engine/media/texture.h"

namespace eng::capture_detail {

// Called by the renderer once a frame is complete: pending screen captures take their copy, and
// finished encodes are handed to the frame loop.
void afterFrame(const Image& frame);

}  // namespace eng::capture_detail
