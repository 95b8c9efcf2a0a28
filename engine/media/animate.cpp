/*
 * Shows a list of sheet frames on a sprite over time: Animation holds the retained frames, delay
 * and loop count, and Animate maps an action's progress to one of them.
 */
#include "engine/media/sprite.h"
#include "engine/scene/action.h"

#include <algorithm>
#include <cmath>

namespace eng {

Animation* Animation::create(const std::vector<SheetFrame*>& frames, float delayPerFrame, unsigned loops) {
    Animation* a = new Animation();
    for (SheetFrame* f : frames) a->addFrame(f);
    a->delay_ = delayPerFrame;
    a->loops_ = loops;
    a->autorelease();
    return a;
}
void Animation::addFrame(SheetFrame* frame) {
    // Null frames are dropped here, so the destructor can release every entry unchecked.
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
}
Animation::~Animation() {
    for (SheetFrame* f : frames_) f->release();
}

Animate* Animate::create(Animation* animation) {
    Animate* a = new Animate();
    a->animation_ = animation;
    a->initDuration(animation ? animation->duration() : 0);
    a->autorelease();
    return a;
}
void Animate::startOn(Node* target) {
    TimedAction::startOn(target);
    // No index equals -1, so a restarted action sets its first frame even where the last run ended
    // on the same index.
    lastIndex_ = -1;
}
void Animate::progress(float t) {
    if (!animation_ || animation_->frames().empty()) return;
    Sprite* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto& frames = animation_->frames();
    // A loop count of 0 plays once. With 3 frames and 2 loops count is 6, and t = 0.5 gives index
    // 3, frame 0 again.
    std::size_t count = frames.size() * std::max(1u, animation_->loops());
    // Frame floor(t x count); t = 1 lands on the last frame and stays there.
    double pos = std::floor((double)std::clamp(t, 0.0f, 1.0f) * (double)count);
    std::size_t index = std::min(count - 1, (std::size_t)pos);
    if ((int)index == lastIndex_) return;
    lastIndex_ = (int)index;
    sprite->setFrame(frames[index % frames.size()]);
}
Action* Animate::clone() const { return Animate::create(animation_); }
Animate::~Animate() = default;

}  // namespace eng
