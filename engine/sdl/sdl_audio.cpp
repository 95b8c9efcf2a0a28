/*
 * Plays music, effects and a movie's sound track through SDL_mixer. Music uses the mixer's music
 * stream, the movie track has channel 0 to itself, and effects share the remaining channels.
 * Effect files are decoded once and cached by path, with resampled copies cached by path and
 * pitch, and both live until the backend is destroyed. Tracks and effects are known to callers by
 * ids from one counter, where 0 means that nothing was started.
 */
#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/resample.h"

namespace eng {

namespace {

constexpr int kChannels = 32;
constexpr int kMovieChannel = 0;  // reserved: effects never take it, so a movie's track is not cut

// Maps 0..1 to the mixer's 0..128 and clamps the rest: 0.5 gives 64, and 1.5 gives 128.
int mixVolume(float v) { return (int)std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

class SdlAudio : public AudioBackend {
public:
    // Needs the mixer to be open already, as createSdlAudioBackend() ensures. The format is read
    // back from the device because playSound() and pitched() hand over raw samples that must match
    // it.
    SdlAudio() {
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1);
        channelIds_.assign(kChannels, 0);
        channelGains_.assign(kChannels, 1.0f);
        int freq = 0, channels = 0;
        Mix_QuerySpec(&freq, &format_, &channels);
        deviceRate_ = freq;
        deviceChannels_ = channels;
    }

    ~SdlAudio() override {
        // Playback stops before any chunk is freed, and the chunks go before the mixer closes. For
        // chunks made with Mix_QuickLoad_RAW, Mix_FreeChunk leaves the samples alone; their owners
        // here free them afterwards.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (trackChunk_) Mix_FreeChunk(trackChunk_);
        if (music_) Mix_FreeMusic(music_);
        for (auto& [key, r] : pitched_) Mix_FreeChunk(r.chunk);
        for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        Mix_HaltMusic();
        if (music_) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
        // The old music is gone by now, so a path that cannot be played leaves silence. The
        // failure list is shared with effects.
        if (failed(path)) return;
        if (path.empty() || access(path.c_str(), R_OK) != 0) {
            fail(path, "file not found");
            return;
        }
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            fail(path, Mix_GetError());
            return;
        }
        Mix_VolumeMusic(mixVolume(musicVolume_));
        // Always from the beginning, even when the same file was playing.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) logf("cannot play music %s: %s", path.c_str(), Mix_GetError());
        musicPaused_ = false;
    }

    void stopMusic() override { Mix_HaltMusic(); }

    void pauseMusic() override {
        musicPaused_ = true;
        Mix_PauseMusic();
    }

    void resumeMusic() override {
        musicPaused_ = false;
        // While the output is paused only the flag changes; pauseOutput(false) then resumes the
        // music.
        if (!outputPaused_) Mix_ResumeMusic();
    }

    void setMusicVolume(float v) override {
        musicVolume_ = v;
        Mix_VolumeMusic(mixVolume(v));
        // The movie track follows the music volume, not the effects volume.
        Mix_Volume(kMovieChannel, mixVolume(v));
    }

    void soundFormat(int& rate, int& channels) const override {
        rate = deviceRate_ > 0 ? deviceRate_ : 44100;
        channels = deviceChannels_ > 0 ? deviceChannels_ : 2;
    }

    int playSound(std::shared_ptr<const PcmSound> pcm) override {
        stopTrack();
        // The samples go to the mixer unconverted, so the sample format and channel count must
        // match the device. The rate is not checked here; callers can get it from soundFormat().
        if (!pcm || format_ != AUDIO_S16SYS || pcm->channels != deviceChannels_ || pcm->samples.empty()) return 0;
        // Mix_QuickLoad_RAW does not copy, so track_ has to keep the samples alive for as long as
        // the chunk exists.
        track_ = std::move(pcm);
        trackChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(track_->samples.data())),
                                        (Uint32)(track_->samples.size() * sizeof(int16_t)));
        if (!trackChunk_) {
            track_.reset();
            return 0;
        }
        Mix_Volume(kMovieChannel, mixVolume(musicVolume_));
        if (Mix_PlayChannel(kMovieChannel, trackChunk_, 0) < 0) {
            stopTrack();
            return 0;
        }
        if (outputPaused_) Mix_Pause(kMovieChannel);
        trackId_ = nextId_++;
        return trackId_;
    }

    void pauseSound(int id, bool paused) override {
        if (id <= 0 || id != trackId_) return;
        if (paused) Mix_Pause(kMovieChannel);
        else if (!outputPaused_) Mix_Resume(kMovieChannel);
    }

    void stopSound(int id) override {
        if (id > 0 && id == trackId_) stopTrack();
    }

    void preloadEffect(const std::string& path) override { chunk(path); }

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        Mix_Chunk* c = chunk(path);
        if (!c) return 0;
        // Pitches within 0.001 of normal use the decoded chunk as it is, which saves a resampled
        // copy.
        if (pitch > 0 && std::fabs(pitch - 1.0f) > 0.001f) c = pitched(path, c, pitch);
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return 0;  // every channel busy
        int id = nextId_++;
        channelIds_[(std::size_t)ch] = id;
        channelGains_[(std::size_t)ch] = gain;
        // Gains above 1 are kept as given; only the mixer's volume is clamped.
        Mix_Volume(ch, mixVolume(gain * effectsVolume_));
        // Panning only lowers the far side: 0.5 gives left 128 and right 255, and -1 gives left
        // 255 and right 0.
        float p = std::clamp(pan, -1.0f, 1.0f);
        auto left = (Uint8)std::lround(255 * std::min(1.0f, 1.0f - p));
        auto right = (Uint8)std::lround(255 * std::min(1.0f, 1.0f + p));
        Mix_SetPanning(ch, left, right);
        return id;
    }

    void stopEffect(int id) override {
        if (id <= 0) return;
        // Ids stay in the table after an effect ends, so Mix_Playing is checked too. Once the
        // channel is reused, the old id no longer matches anything.
        for (int ch = 0; ch < kChannels; ++ch)
            if (channelIds_[(std::size_t)ch] == id && Mix_Playing(ch)) Mix_HaltChannel(ch);
    }

    void stopAllEffects() override {
        for (int ch = kMovieChannel + 1; ch < kChannels; ++ch) Mix_HaltChannel(ch);
    }

    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        for (int ch = kMovieChannel + 1; ch < kChannels; ++ch)
            if (Mix_Playing(ch)) Mix_Volume(ch, mixVolume(channelGains_[(std::size_t)ch] * v));
    }

    void pauseOutput(bool paused) override {
        outputPaused_ = paused;
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            if (!musicPaused_) Mix_ResumeMusic();
        }
    }

private:
    void stopTrack() {
        // The order matters: the channel must stop reading before the chunk is freed, and the
        // chunk must go before the samples it points to.
        Mix_HaltChannel(kMovieChannel);
        if (trackChunk_) Mix_FreeChunk(trackChunk_);
        trackChunk_ = nullptr;
        track_.reset();
        trackId_ = 0;
    }

    // The chunk points into samples, so the two are kept together. Moving the vector into the map
    // keeps its buffer, and the pointer stays valid.
    struct Pitched {
        std::vector<Uint8> samples;
        Mix_Chunk* chunk = nullptr;
    };

    bool failed(const std::string& path) const { return failed_.count(path) != 0; }

    void fail(const std::string& path, const char* why) {
        // Logged once; later plays of the same file are skipped quietly.
        if (failed_.insert(path).second)
            logLine(LogPriority::Warn, "engine",
                    "sound " + (path.empty() ? std::string("(missing file)") : path) + " skipped: " + why);
    }

    // The cache owns the returned chunk, so callers must not free it. Null means that the file
    // failed now or earlier.
    Mix_Chunk* chunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        if (failed(path)) return nullptr;
        if (path.empty() || access(path.c_str(), R_OK) != 0) {
            fail(path, "file not found");
            return nullptr;
        }
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) {
            fail(path, Mix_GetError());
            return nullptr;
        }
        chunks_[path] = c;
        return c;
    }

    // The decoded chunk played faster or slower by linear resampling; cached per pitch.
    Mix_Chunk* pitched(const std::string& path, Mix_Chunk* base, float pitch) {
        // Pitch is rounded to thousandths for the key, so 1.2496 and 1.2504 both become 1250 and
        // share the copy made first.
        auto key = std::make_pair(path, (int)std::lround(pitch * 1000));
        auto it = pitched_.find(key);
        if (it != pitched_.end()) return it->second.chunk;
        if (format_ != AUDIO_S16SYS || deviceChannels_ <= 0) return base;
        // One frame is a 16-bit sample per channel: in stereo, 4000 bytes are 1000 frames. Under
        // two frames there is nothing to interpolate between, and the original is played.
        std::size_t frames = base->alen / (sizeof(Sint16) * (std::size_t)deviceChannels_);
        if (frames < 2) return base;
        std::vector<int16_t> out =
            resamplePitch(reinterpret_cast<const int16_t*>(base->abuf), frames, deviceChannels_, pitch);
        Pitched r;
        r.samples.resize(out.size() * sizeof(int16_t));
        std::memcpy(r.samples.data(), out.data(), r.samples.size());
        r.chunk = Mix_QuickLoad_RAW(r.samples.data(), (Uint32)r.samples.size());
        if (!r.chunk) return base;
        Mix_Chunk* c = r.chunk;
        pitched_.emplace(key, std::move(r));
        return c;
    }

    Mix_Music* music_ = nullptr;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool musicPaused_ = false, outputPaused_ = false;
    Uint16 format_ = 0;
    int deviceRate_ = 0, deviceChannels_ = 0;
    std::shared_ptr<const PcmSound> track_;  // the movie's samples, played in place
    Mix_Chunk* trackChunk_ = nullptr;
    int trackId_ = 0;
    int nextId_ = 1;
    std::vector<int> channelIds_;
    std::vector<float> channelGains_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, int>, Pitched> pitched_;
    std::set<std::string> failed_;
};

} // namespace

std::unique_ptr<AudioBackend> createSdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine(LogPriority::Warn, "engine", std::string("no audio device: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // A buffer of 1024 frames at 44100 Hz is about 23 ms of sound. On failure the steps already
    // taken are undone here, since no SdlAudio exists yet to do it in its destructor.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logLine(LogPriority::Warn, "engine", std::string("cannot open audio: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudio>();
}

} // namespace eng
