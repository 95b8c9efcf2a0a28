#pragma once
// The desktop window: shows the software renderer's frame letterboxed, feeds mouse and touch
// input to the engine and runs the frame loop at 60 frames a second.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

namespace eng {

class SdlWindow {
public:
    // Starts SDL's video; false with the reason when there is no display.
    static bool initVideo(std::string& error);
    // Opens the window (initVideo first); null with the reason on failure.
    static std::unique_ptr<SdlWindow> open(const std::string& title, Size design, std::string& error);
    ~SdlWindow();
    void setTitle(const std::string& title);
    // Called with true when the window is minimised and false when it comes back (sound output).
    void setBackgroundHook(std::function<void(bool)> hook);
    // Runs frames until the window is closed, the game ends or maxFrames (when >= 0) have run.
    // Returns the number of frames run.
    long run(long maxFrames);

private:
    SdlWindow();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
