#pragma once
// Reads a movie file through the system's FFmpeg libraries (any container and codecs they know).
// Pictures are decoded into RGBA on a worker thread, a few frames ahead of the clock; the sound
// track is decoded whole when the movie opens, as PCM in the format the sound backend asks for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/texture.h"
#include "engine/scene/audio.h"

namespace eng {

class MovieDecoder {
public:
    // Pictures come scaled to fit `fit` (keeping their shape unless told not to), so drawing
    // them is a plain copy. Null, with `error` saying why, when the file cannot be read as a
    // movie with a picture.
    static std::unique_ptr<MovieDecoder> open(const std::string& path, Size fit, bool keepAspect, int soundRate,
                                              int soundChannels, std::string& error);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    int width() const;   // of the pictures handed out
    int height() const;
    double duration() const;  // seconds, from the container (else the longest stream)
    // The picture on screen `seconds` after the start: the last frame that begins no later.
    // Waits for the worker when it has not got that far; the first picture before any frame.
    // Times must not go back. Null only when no frame could be decoded at all.
    const Image* pictureAt(double seconds);
    unsigned pictureNumber() const;  // counts the pictures shown so far: a change means a new one
    // The whole sound track, or null when the movie has none (or it cannot be decoded).
    std::shared_ptr<const PcmSound> sound() const;

    struct State;

private:
    explicit MovieDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

} // namespace eng
