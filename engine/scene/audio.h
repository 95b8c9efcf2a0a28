#pragma once
// Sound effects and music. The game calls Audio; a backend does the work. The front keeps the
// recent calls with the frame each was made in (bounded, as the log is: a long play stays small).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Decoded sound (a movie's track), signed 16-bit, interleaved.
struct PcmSound {
    int rate = 44100;
    int channels = 2;
    std::vector<int16_t> samples;
    double seconds() const { return channels > 0 && rate > 0 ? (double)samples.size() / channels / rate : 0; }
};

struct AudioCall {
    std::string op;    // "playMusic", "preloadMusic", "stopMusic", "pauseMusic", "resumeMusic",
                       // "musicVolume", "preload", "playEffect", "stopEffect", "stopAllEffects",
                       // "effectsVolume", "playMovieSound", "pauseMovieSound", "resumeMovieSound",
                       // "stopMovieSound"
    std::string file;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1, volume = 1;
    int id = 0;
    unsigned frame = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;
    virtual void pauseOutput(bool paused) {}
    virtual void preloadMusic(const std::string& path) {}  // music streams; loading ahead is optional
    // A movie's sound track, in the rate and channels the backend asks for.
    virtual void soundFormat(int& rate, int& channels) const { rate = 44100, channels = 2; }
    virtual int playSound(std::shared_ptr<const PcmSound> pcm) { return 0; }
    virtual void pauseSound(int id, bool paused) {}
    virtual void stopSound(int id) {}
};

class Audio {
public:
    // File names resolve through Files; the call is recorded with the name as given.
    static void playMusic(const std::string& file, bool loop = true);  // restarts even the same file
    static void preloadMusic(const std::string& file);  // recorded like an effect preload
    static void stopMusic();
    static void pauseMusic();
    static void resumeMusic();
    static void setMusicVolume(float v);
    static float musicVolume();
    static void preloadEffect(const std::string& file);
    static int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    static void stopEffect(int id);
    static void stopAllEffects();
    static void setEffectsVolume(float v);
    static float effectsVolume();
    // A movie's sound track: recorded under the movie's name; silent without a backend.
    static void soundFormat(int& rate, int& channels);
    static int playMovieSound(const std::string& movie, std::shared_ptr<const PcmSound> pcm);
    static void pauseMovieSound(int id, bool paused);
    static void stopMovieSound(int id);

    static void setBackend(std::unique_ptr<AudioBackend> backend);  // null: recording only
    // At least the last kCallsKept calls, oldest first; the observer is told of every one.
    static constexpr std::size_t kCallsKept = 4096;
    static const std::vector<AudioCall>& calls();
    static void clearCalls();
    static void setObserver(void (*observer)(const AudioCall&));
    static void resetState();  // calls, volumes and ids as in a fresh process (Engine::reset)
};

} // namespace eng
