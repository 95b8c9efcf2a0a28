/*
 * Drives a character as a small state machine: each state owns one ready-made action, and
 * switching states stops the old action before the new one plays. The static builders turn cached
 * sheet frames into animations and then into looping or one-shot actions, which a subclass puts
 * into the slots during its setup. Moving the sprite also moves its two boxes, which keep an
 * offset relative to the position and a placed rectangle derived from it.
 */
#include "characters/BaseSprite.h"

#include <vector>

#include "engine/core/fatal.h"

BaseSprite::BaseSprite() = default;

BaseSprite::~BaseSprite() = default;

void BaseSprite::onDead() {
    // The callback is optional, and calling an empty std::function would throw.
    if (onDead_) onDead_();
}

// Placed boxes are recomputed here from the relative ones, so a changed relative box or flip takes
// effect at the next call.
void BaseSprite::setPosition(eng::Vec2 p) {
    eng::Sprite::setPosition(p);
    body_.placed.size = body_.relative.size;
    body_.placed.origin = p + body_.relative.origin;
    hit_.placed.size = hit_.relative.size;
    // Only the hit box is mirrored with the sprite: at p.x = 100 an offset of 20 gives 120, or 80
    // when flipped.
    float hx = flippedX() ? -hit_.relative.origin.x : hit_.relative.origin.x;
    hit_.placed.origin = eng::Vec2(p.x + hx, p.y + hit_.relative.origin.y);
}

eng::Action* BaseSprite::slotForState(ActionStatus s) const {
    switch (s) {
        case action_status::Idle: return idle_;
        case action_status::Walk: return walk_;
        case action_status::UpWalk: return upWalk_;
        case action_status::LeftWalk: return leftWalk_;
        case action_status::RightWalk: return rightWalk_;
        case action_status::DownWalk: return downWalk_;
        case action_status::Shower: return shower_;
        case action_status::Work: return work_;
        case action_status::Bench: return bench_;
        case action_status::Kensui: return kensui_;
        case action_status::UpIdle: return upIdle_;
        case action_status::DownIdle: return downIdle_;
        case action_status::RightIdle: return rightIdle_;
        case action_status::LeftIdle: return leftIdle_;
        default: return nullptr;
    }
}

void BaseSprite::runState(ActionStatus s, eng::Action* slot) {
    // Asking for the running state again must not restart its animation, so callers may repeat a
    // request every frame. Locked is left only through setCurActionState.
    if (curState_ == s || curState_ == action_status::Locked) return;
    // Has to come before runAction, or it would stop the new action as well.
    stopAllActions();
    curState_ = s;
    if (slot) runAction(slot);
}

namespace {
// Fills the frame number into a frame-name pattern: the last %i or %d, the one the suffix carries.
// Everything before it is taken as plain text, so a character's name can never act as a format.
std::string fillPattern(const std::string& format, int value) {
    std::size_t at = std::string::npos;
    // Scans from the end, with i on the conversion letter and i - 1 on the percent sign; strings
    // shorter than two characters skip the loop. With value 3, "a_1_%i.png" becomes "a_1_3.png".
    for (std::size_t i = format.size(); i-- > 1;) {
        if (format[i - 1] == '%' && (format[i] == 'i' || format[i] == 'd')) {
            at = i - 1;
            break;
        }
    }
    if (at == std::string::npos) return format;
    return format.substr(0, at) + std::to_string(value) + format.substr(at + 2);
}

eng::SheetFrame* requireFrame(const std::string& name) {
    eng::SheetFrame* f = eng::FrameCache::shared().find(name);
    if (!f) eng::fatalDataError("sprite frame \"" + name + "\"", "sprite-frame cache");
    return f;
}
}  // namespace

eng::Animation* BaseSprite::createAnimation(const std::string& format, int count, float framesPerSecond) {
    std::vector<eng::SheetFrame*> frames;
    // A negative count would turn into a huge unsigned size, so it reserves nothing and yields no
    // frames.
    frames.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) frames.push_back(requireFrame(fillPattern(format, i)));
    // The rate is turned into seconds per frame, so it must be above zero: 4 frames at 10 per
    // second last 0.4 seconds.
    return eng::Animation::create(frames, 1.0f / framesPerSecond, 1);
}

eng::Animation* BaseSprite::createAnimation3(const std::string& frameName, float framesPerSecond) {
    return eng::Animation::create({requireFrame(frameName)}, 1.0f / framesPerSecond, 1);
}

eng::Action* BaseSprite::loopAnimation(eng::Animation* animation) {
    return eng::Loop::create(eng::Animate::create(animation));
}

eng::Action* BaseSprite::onceAnimation(eng::Animation* animation) { return eng::Animate::create(animation); }

_BoundingBox BaseSprite::createBoundingBox(eng::Vec2 offset, eng::Size size) const {
    _BoundingBox b;
    b.relative = eng::Rect(offset, size);
    // Placed at the current position, without mirroring; the caller stores the result as body or
    // hit box.
    b.placed = eng::Rect(position() + offset, size);
    return b;
}

void BaseSprite::ActionRangeW(int n) { rangW_ = (n == 45) ? 10.0f : 0.0f; }

void BaseSprite::ActionRangeH(int n) {
    if (n == 45) rangH_ = 0.0f;
}
