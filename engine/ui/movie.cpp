#include "engine/ui/movie.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/media/label.h"
#include "engine/media/movie_decoder.h"
#include "engine/media/texture.h"
#include "engine/scene/audio.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"
#include "engine/scene/touch.h"

namespace eng {

namespace {

constexpr float kDefaultSeconds = 2.0f;
// The caption of the stand-in picture; without this font the movie is plain black.
constexpr const char* kCaptionFont = "PixelMplus10-Regular.ttf";
MoviePlayer* gCurrent = nullptr;

// Each unplayable file is named in the log once, however often it is played.
void logUnplayable(const std::string& file, const std::string& why) {
    static std::set<std::string> named;
    if (named.insert(file).second) logLine(LogPriority::Warn, "engine", "movie " + file + " cannot be played: " + why);
}

} // namespace

MoviePlayer* MoviePlayer::create() { return createObject<MoviePlayer>(); }

bool MoviePlayer::init() {
    if (!Node::init()) return false;
    // The playing movie is drawn over everything, the fade included.
    static const bool drawn = [] {
        SoftwareRenderer::shared().setOverlaySource([]() -> Node* {
            MoviePlayer* movie = current();
            return movie && movie->isPlaying() ? movie : nullptr;
        });
        return true;
    }();
    (void)drawn;
    alive_ = std::make_shared<int>(0);
    setAnchor(Vec2(0.5f, 0.5f));
    return true;
}

MoviePlayer::~MoviePlayer() {
    if (gCurrent == this) gCurrent = nullptr;
    if (soundId_) Audio::stopMovieSound(soundId_);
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
    halt();
    picture_ = nullptr;
    pictureNumber_ = 0;
    duration_ = kDefaultSeconds;
    std::string path = file_.empty() ? std::string() : Files::fullPath(file_);
    std::string why = "file not found";
    if (!path.empty()) {
        int rate = 0, channels = 0;
        Audio::soundFormat(rate, channels);
        // Scaled once by the decoder to the size it is shown at, off the game thread.
        Size screen = Engine::get().designResolution();
        decoder_ = MovieDecoder::open(path, screen, keepAspect_, rate, channels, why);
    }
    if (decoder_) duration_ = (float)decoder_->duration();
    else logUnplayable(file_.empty() ? std::string("(no file)") : file_, why);
    ++generation_;
    playing_ = true;
    paused_ = false;
    completed_ = false;
    announced_ = false;
    framesLeft_ = (unsigned)std::max(1L, std::lround(duration_ * 60.0f));
    elapsedFrames_ = 0;
    startFrame_ = Engine::get().frameCount();
    gCurrent = this;
    blockTouches(true);
    emitPlatformEvent("movie", "play " + file_);
    if (decoder_ && decoder_->sound()) soundId_ = Audio::playMovieSound(file_, decoder_->sound());
    soundHeld_ = false;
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
    holdSound(paused_ || offStage);
    if (!paused_ && !offStage && framesLeft_ > 0) {
        --framesLeft_;
        ++elapsedFrames_;
    }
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

void MoviePlayer::holdSound(bool held) {
    if (!soundId_ || held == soundHeld_) return;
    soundHeld_ = held;
    Audio::pauseMovieSound(soundId_, held);
}

void MoviePlayer::halt() {
    if (soundId_) Audio::stopMovieSound(soundId_);
    soundId_ = 0;
    soundHeld_ = false;
    decoder_.reset();  // ends the worker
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
    holdSound(true);
    post(MovieEvent::Paused);
}

void MoviePlayer::resume() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    holdSound(false);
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

// The picture fills the screen, keeping its shape unless told not to (black bars).
void MoviePlayer::drawPicture(Canvas& canvas) {
    const Image* image = decoder_->pictureAt(elapsedFrames_ / 60.0);
    if (!image || image->width <= 0 || image->height <= 0) return;
    if (!picture_ || decoder_->pictureNumber() != pictureNumber_) {
        pictureNumber_ = decoder_->pictureNumber();
        if (!picture_ || picture_->width() != image->width || picture_->height() != image->height) {
            picture_ = Texture::createFromImage(*image, file_);
            if (!picture_) return;
            picture_->setLinear();
        } else {
            picture_->image().pixels = image->pixels;
        }
    }
    float w = (float)canvas.width(), h = (float)canvas.height();
    float iw = (float)image->width, ih = (float)image->height;
    float dw = w, dh = h;
    if (keepAspect_) {
        float k = std::min(w / iw, h / ih);
        dw = std::round(iw * k);
        dh = std::round(ih * k);
    }
    Affine at = Affine::translation(std::round((w - dw) / 2), std::round((h - dh) / 2));
    canvas.drawTexture(*picture_, Rect(0, 0, iw, ih), false, at, Size(dw, dh), 1.0f, Color3{255, 255, 255});
}

void MoviePlayer::draw(Canvas& canvas, const DrawState& state) {
    if (!playing_ || !isVisibleInTree()) return;
    float w = (float)canvas.width(), h = (float)canvas.height();
    canvas.fillRect(Affine::identity(), Rect(0, 0, w, h), Color4{0, 0, 0, 255}, 1.0f);
    if (decoder_) {
        drawPicture(canvas);
        return;
    }
    // Nothing to show: black with the movie's name in the middle.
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
    out["duration"] = duration_;
    out["playing"] = playing_;
    out["paused"] = paused_;
    out["fullScreen"] = fullScreen_;
    out["keepAspect"] = keepAspect_;
}

} // namespace eng
