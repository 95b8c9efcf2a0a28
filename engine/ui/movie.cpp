#include "engine/ui/movie.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/media/label.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"
#include "engine/scene/touch.h"

namespace eng {

namespace {

constexpr float kDefaultSeconds = 2.0f;
// The caption of the stand-in picture; without this font the movie is plain black.
constexpr const char* kCaptionFont = "PixelMplus10-Regular.ttf";
MoviePlayer* gCurrent = nullptr;

float durationFor(const std::string& file, bool& found) {
    std::string path = file.empty() ? std::string() : Files::fullPath(file);
    found = !path.empty();
    if (!found) return kDefaultSeconds;
    std::string side = path + ".duration";
    if (!Files::exists(side)) return kDefaultSeconds;
    std::string text = Files::readText(side);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || !(v > 0) || !std::isfinite(v)) {
        logf("movie duration unreadable: %s", side.c_str());
        return kDefaultSeconds;
    }
    return v;
}

} // namespace

MoviePlayer* MoviePlayer::create() { return createObject<MoviePlayer>(); }

bool MoviePlayer::init() {
    if (!Node::init()) return false;
    alive_ = std::make_shared<int>(0);
    setAnchor(Vec2(0.5f, 0.5f));
    return true;
}

MoviePlayer::~MoviePlayer() {
    if (gCurrent == this) gCurrent = nullptr;
    if (blocker_) {
        if (blocker_->isRegistered()) Engine::get().touches().remove(blocker_);
        blocker_->release();
    }
    if (caption_) caption_->release();
}

MoviePlayer* MoviePlayer::current() { return gCurrent; }

void MoviePlayer::setFileName(const std::string& file) {
    if (file != file_ && caption_) {
        caption_->release();
        caption_ = nullptr;
    }
    file_ = file;
}

void MoviePlayer::blockTouches(bool on) {
    if (on) {
        if (!blocker_) {
            blocker_ = OneTouchListener::create();
            if (!blocker_) return;
            blocker_->retain();
            blocker_->onBegan = [](Touch*) { return true; };
            blocker_->setClaimsTouches(true);
        }
        if (!blocker_->isRegistered()) Engine::get().touches().addAtPriority(blocker_, INT_MIN);
    } else if (blocker_ && blocker_->isRegistered()) {
        Engine::get().touches().remove(blocker_);
    }
}

void MoviePlayer::play() {
    bool found = false;
    duration_ = durationFor(file_, found);
    if (!found) logLine(LogPriority::Warn, "engine", "movie file missing: " + file_);
    ++generation_;
    playing_ = true;
    paused_ = false;
    completed_ = false;
    announced_ = false;
    framesLeft_ = (unsigned)std::max(1L, std::lround(duration_ * 60.0f));
    startFrame_ = Engine::get().frameCount();
    gCurrent = this;
    blockTouches(true);
    emitPlatformEvent("movie", "play " + file_);
    postTick();
}

void MoviePlayer::postTick() {
    std::weak_ptr<int> alive = alive_;
    unsigned gen = generation_;
    Engine::get().postPlatformEvent([this, alive, gen] {
        if (alive.expired() || gen != generation_) return;
        tick();
    });
}

void MoviePlayer::post(MovieEvent e) {
    std::weak_ptr<int> alive = alive_;
    Engine::get().postPlatformEvent([this, alive, e] {
        if (!alive.expired()) deliver(e);
    });
}

// Runs in the input phase of each frame while the movie plays.
void MoviePlayer::tick() {
    if (!playing_) return;
    if (Engine::get().frameCount() == startFrame_) {  // still the frame of play()
        postTick();
        return;
    }
    if (!announced_) {
        announced_ = true;
        unsigned gen = generation_;
        Retained<MoviePlayer> keep(this);
        deliver(MovieEvent::Playing);
        if (gen != generation_ || !playing_) return;  // the listener stopped or restarted it
    }
    // Off stage (its scene covered) the movie waits; a detached player keeps its clock.
    bool offStage = parent() && !isRunning();
    if (!paused_ && !offStage && framesLeft_ > 0) --framesLeft_;
    if (framesLeft_ == 0) finish();
    else postTick();
}

void MoviePlayer::finish() {
    if (!playing_) return;
    halt();
    completed_ = true;
    emitPlatformEvent("movie", "completed " + file_);
    deliver(MovieEvent::Completed);
}

void MoviePlayer::halt() {
    playing_ = false;
    paused_ = false;
    ++generation_;
    if (gCurrent == this) gCurrent = nullptr;
    blockTouches(false);
}

// Always through the next input phase, like a natural end, so what the listener starts runs
// the same way whether the movie ran out or was ended early; never in the frame of play().
void MoviePlayer::completeNow() {
    if (!playing_) return;
    framesLeft_ = 1;  // a tick already queued for that input phase ends it there
    std::weak_ptr<int> alive = alive_;
    unsigned gen = generation_;
    Engine::get().postPlatformEvent([this, alive, gen] {
        if (alive.expired() || gen != generation_) return;
        if (Engine::get().frameCount() == startFrame_) return;  // the tick chain finishes it
        finish();
    });
}

void MoviePlayer::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    post(MovieEvent::Paused);
}

void MoviePlayer::resume() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    post(MovieEvent::Playing);
}

void MoviePlayer::stop() {
    if (!playing_) return;
    halt();
    post(MovieEvent::Stopped);
}

void MoviePlayer::deliver(MovieEvent e) {
    auto listener = listener_;  // the listener may be replaced while it runs
    if (!listener) return;
    Retained<MoviePlayer> keep(this);
    listener(this, e);
}

void MoviePlayer::onEnter() {
    Node::onEnter();
    if (playing_) blockTouches(true);
}

void MoviePlayer::onExit() {
    blockTouches(false);
    Node::onExit();
}

void MoviePlayer::draw(Canvas& canvas, const DrawState& state) {
    if (!playing_ || !isVisibleInTree()) return;
    // Full screen over everything: black with the movie's name in the middle.
    float w = (float)canvas.width(), h = (float)canvas.height();
    canvas.fillRect(Affine::identity(), Rect(0, 0, w, h), Color4{0, 0, 0, 255}, 1.0f);
    static bool fontMissing = false;
    if (!caption_ && !fontMissing && !file_.empty()) {
        if (Files::exists(kCaptionFont)) caption_ = Label::create(file_, kCaptionFont, 20);
        if (caption_) caption_->retain();
        else fontMissing = true;
    }
    if (!caption_) return;
    Size cs = caption_->contentSize();
    DrawState s;
    s.toWorld = Affine::translation(std::round((w - cs.width) / 2), std::round((h - cs.height) / 2));
    caption_->draw(canvas, s);
}

void MoviePlayer::describe(ValueMap& out) const {
    out["movie"] = file_;
    out["playing"] = playing_;
    out["paused"] = paused_;
    out["fullScreen"] = fullScreen_;
    out["keepAspect"] = keepAspect_;
}

} // namespace eng
