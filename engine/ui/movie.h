#pragma once
// Full-screen movie player. Pictures follow the game clock (at the N-th frame after play, the
// picture of N/60 s, so every run shows the same frames) and the sound track goes through the
// sound backend; it completes at the container's duration. A file that cannot be played (missing,
// empty, truncated, not a movie) is logged once, shows black with its name and completes after
// 2 s. While playing it takes every touch and is drawn above the whole scene. Events arrive on
// the game thread in a frame's input phase; completed is delivered once, never in the frame of
// play().
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace eng {

class Label;
class MovieDecoder;
class OneTouchListener;
class Texture;

enum class MovieEvent { Playing, Paused, Stopped, Completed };

class MoviePlayer : public Node {
public:
    static MoviePlayer* create();
    bool init() override;
    void setFileName(const std::string& file);
    const std::string& fileName() const { return file_; }
    void setKeepAspectRatio(bool on) { keepAspect_ = on; }
    void setFullScreen(bool on) { fullScreen_ = on; }
    bool isFullScreen() const { return fullScreen_; }
    void setEventListener(std::function<void(MoviePlayer*, MovieEvent)> listener) { listener_ = std::move(listener); }
    void play();
    void pause();
    void resume();
    void stop();
    bool isPlaying() const { return playing_; }
    float duration() const { return duration_; }
    void draw(Canvas& canvas, const DrawState& state) override;
    void describe(ValueMap& out) const override;
    void onExit() override;
    ~MoviePlayer() override;

    // The movie playing now (the driver's "video complete"), or null.
    static MoviePlayer* current();
    void completeNow();  // completed in the next frame's input phase, as a natural end
    bool isPaused() const { return paused_; }
    double playedSeconds() const { return elapsedFrames_ / 60.0; }
    void onEnter() override;
private:
    void tick();
    void deliver(MovieEvent e);
    void postTick();
    void post(MovieEvent e);
    void finish();
    void halt();  // stop without an event
    void blockTouches(bool on);
    void holdSound(bool held);
    void drawPicture(Canvas& canvas);
    unsigned generation_ = 0;      // bumped by play and stop: events of an older run are dropped
    std::shared_ptr<int> alive_;   // posted events hold it weakly
    bool announced_ = false;
    OneTouchListener* blocker_ = nullptr;
    Label* caption_ = nullptr;
    std::string file_;
    bool keepAspect_ = true, fullScreen_ = false, playing_ = false, paused_ = false, completed_ = false;
    float duration_ = 2.0f;
    unsigned startFrame_ = 0;
    unsigned framesLeft_ = 0;
    unsigned elapsedFrames_ = 0;
    std::unique_ptr<MovieDecoder> decoder_;
    Retained<Texture> picture_;
    unsigned pictureNumber_ = 0;
    int soundId_ = 0;
    bool soundHeld_ = false;
    std::function<void(MoviePlayer*, MovieEvent)> listener_;
};

} // namespace eng
