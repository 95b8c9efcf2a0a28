#pragma once
// SDL_mixer sound: music and effects for the Audio front.
#include <memory>

#include "engine/scene/audio.h"

namespace eng {

// Null when the audio device cannot be opened (logged); the game then plays silently.
[[nodiscard]] std::unique_ptr<AudioBackend> createSdlAudioBackend();

} // namespace eng
