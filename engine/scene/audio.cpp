/*
 * Front end for sound: playback and volume calls become AudioCall records stamped with the
 * engine's frame count, and go on to the backend if one is installed. All state sits in one
 * process-wide AudioState, so without a backend calls are still recorded and sounds still get ids.
 * Most calls record first and forward second; the two that return an id ask the backend first,
 * because the record has to carry that id. Volumes are remembered here, so a backend installed
 * later starts at the current levels.
 */
#include "engine/scene/audio.h"

#include <set>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace eng {

namespace {
struct AudioState {
    std::unique_ptr<AudioBackend> backend;
    std::vector<AudioCall> calls;
    void (*observer)(const AudioCall&) = nullptr;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    int nextId = 1;
    std::set<std::string> missing;  // named once in the log, not at every play
};

AudioState& state() {
    static AudioState* s = new AudioState();  // never destroyed: late callers stay safe
    return *s;
}

// The frame count goes up at the end of a frame, so a call made during the first frame is stamped
// 0. Fields not set here or by the caller keep the defaults of AudioCall.
AudioCall makeCall(const char* op, const std::string& file = std::string()) {
    AudioCall c;
    c.op = op;
    c.file = file;
    c.frame = Engine::get().frameCount();
    return c;
}

// Trimming happens before the append: with kCallsKept at 4096, a list that has reached 8192 loses
// its oldest 4096 and then holds 4097.
void record(const AudioCall& c) {
    AudioState& s = state();
    // Dropped in halves, so a call costs O(1) on average and the list stays contiguous.
    if (s.calls.size() >= 2 * Audio::kCallsKept)
        s.calls.erase(s.calls.begin(), s.calls.begin() + static_cast<std::ptrdiff_t>(Audio::kCallsKept));
    s.calls.push_back(c);
    // The observer gets the caller's own record, not the stored element, so it may clear the list
    // without losing its argument.
    if (s.observer) s.observer(c);
}

// The backend gets the resolved path; the record keeps the name as the game gave it.
std::string resolve(const std::string& file) {
    std::string full = Files::fullPath(file);
    if (full.empty()) {
        // insert().second is true only for a name not yet in the set, which limits the log to one
        // line per name. The unresolved name is still returned, so the backend gets the request.
        // Callers resolve only when a backend exists, so nothing is logged in recording-only use.
        if (state().missing.insert(file).second) logf("audio: file not found: %s", file.c_str());
        return file;
    }
    return full;
}
}  // namespace

void Audio::playMusic(const std::string& file, bool loop) {
    AudioState& s = state();
    AudioCall c = makeCall("playMusic", file);
    c.loop = loop;
    c.volume = s.musicVolume;
    // Recorded before the name is resolved, so a missing file still shows up in the calls.
    record(c);
    if (s.backend) s.backend->playMusic(resolve(file), loop);
}

void Audio::stopMusic() {
    AudioState& s = state();
    AudioCall c = makeCall("stopMusic");
    c.volume = s.musicVolume;
    record(c);
    if (s.backend) s.backend->stopMusic();
}

void Audio::pauseMusic() {
    AudioState& s = state();
    AudioCall c = makeCall("pauseMusic");
    c.volume = s.musicVolume;
    record(c);
    if (s.backend) s.backend->pauseMusic();
}

void Audio::resumeMusic() {
    AudioState& s = state();
    AudioCall c = makeCall("resumeMusic");
    c.volume = s.musicVolume;
    record(c);
    if (s.backend) s.backend->resumeMusic();
}

void Audio::setMusicVolume(float v) {
    AudioState& s = state();
    // Stored as given, without clamping, before the backend hears of it; later records and a later
    // backend use this value.
    s.musicVolume = v;
    AudioCall c = makeCall("musicVolume");
    c.volume = v;
    record(c);
    if (s.backend) s.backend->setMusicVolume(v);
}

float Audio::musicVolume() { return state().musicVolume; }

void Audio::preloadMusic(const std::string& file) {
    AudioState& s = state();
    AudioCall c = makeCall("preloadMusic", file);
    c.volume = s.musicVolume;
    record(c);
    if (s.backend) s.backend->preloadMusic(resolve(file));
}

void Audio::preloadEffect(const std::string& file) {
    AudioState& s = state();
    AudioCall c = makeCall("preload", file);
    c.volume = s.effectsVolume;
    record(c);
    if (s.backend) s.backend->preloadEffect(resolve(file));
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioState& s = state();
    int id = 0;
    if (s.backend) id = s.backend->playEffect(resolve(file), loop, pitch, pan, gain);
    // A missing backend, or one that returns 0 or less, gets an id from the counter. The counter
    // stays above every positive id the backend returned: with nextId at 3, a returned 7 moves it
    // to 8, while a returned 2 leaves it at 3.
    if (id <= 0) id = s.nextId++;
    else if (id >= s.nextId) s.nextId = id + 1;
    AudioCall c = makeCall("playEffect", file);
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;  // as given; only an audible backend clamps
    c.volume = s.effectsVolume;
    c.id = id;
    record(c);
    return id;
}

void Audio::stopEffect(int id) {
    AudioState& s = state();
    AudioCall c = makeCall("stopEffect");
    c.id = id;
    c.volume = s.effectsVolume;
    record(c);
    if (s.backend) s.backend->stopEffect(id);
}

void Audio::stopAllEffects() {
    AudioState& s = state();
    AudioCall c = makeCall("stopAllEffects");
    c.volume = s.effectsVolume;
    record(c);
    if (s.backend) s.backend->stopAllEffects();
}

void Audio::setEffectsVolume(float v) {
    AudioState& s = state();
    s.effectsVolume = v;
    AudioCall c = makeCall("effectsVolume");
    c.volume = v;
    record(c);
    if (s.backend) s.backend->setEffectsVolume(v);
}

float Audio::effectsVolume() { return state().effectsVolume; }

void Audio::soundFormat(int& rate, int& channels) {
    AudioState& s = state();
    // Defaults are written first, so both outputs are set even with no backend.
    rate = 44100, channels = 2;
    if (s.backend) s.backend->soundFormat(rate, channels);
}

int Audio::playMovieSound(const std::string& movie, std::shared_ptr<const PcmSound> pcm) {
    AudioState& s = state();
    int id = 0;
    // Without decoded sound the backend is not asked, but the call is still recorded and still
    // gets an id. Movie sounds and effects draw on the same counter.
    if (s.backend && pcm) id = s.backend->playSound(std::move(pcm));
    if (id <= 0) id = s.nextId++;
    else if (id >= s.nextId) s.nextId = id + 1;
    AudioCall c = makeCall("playMovieSound", movie);
    c.id = id;
    c.volume = s.musicVolume;
    record(c);
    return id;
}

void Audio::pauseMovieSound(int id, bool paused) {
    AudioState& s = state();
    // One entry point, two record names: the flag decides which one is logged, and the backend
    // gets the flag itself.
    AudioCall c = makeCall(paused ? "pauseMovieSound" : "resumeMovieSound");
    c.id = id;
    record(c);
    if (s.backend) s.backend->pauseSound(id, paused);
}

void Audio::stopMovieSound(int id) {
    AudioState& s = state();
    AudioCall c = makeCall("stopMovieSound");
    c.id = id;
    record(c);
    if (s.backend) s.backend->stopSound(id);
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    AudioState& s = state();
    // The previous backend is destroyed here. The new one receives the remembered volumes, but
    // music or effects already started are not started again on it.
    s.backend = std::move(backend);
    if (s.backend) {
        s.backend->setMusicVolume(s.musicVolume);
        s.backend->setEffectsVolume(s.effectsVolume);
    }
}

// Refers to the live list, so the next recorded call or a clear changes what the caller sees; copy
// it to keep a snapshot.
const std::vector<AudioCall>& Audio::calls() { return state().calls; }

void Audio::clearCalls() { state().calls.clear(); }

void Audio::setObserver(void (*observer)(const AudioCall&)) { state().observer = observer; }

// Volumes and ids back to a fresh process (tests); the backend stays.
void Audio::resetState() {
    // The observer stays installed too. Emptying the missing set lets a file that is still absent
    // be logged once more.
    AudioState& s = state();
    s.calls.clear();
    s.musicVolume = 1.0f;
    s.effectsVolume = 1.0f;
    s.nextId = 1;
    s.missing.clear();
}

}  // namespace eng
