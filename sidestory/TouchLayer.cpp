/*
 * Records touches for other layers to poll: the listener's callbacks write the points, the getters
 * read them, and readers clear them with reset() and movereset(). The points are shared by all
 * fingers and the latest writer wins, while held_ and forgotten_ keep their state per touch id.
 */
#include "sidestory/TouchLayer.h"

#include "shell/screen_kit.h"

TouchLayer* TouchLayer::create() { return eng::createObject<TouchLayer>(); }

bool TouchLayer::init() {
    if (!eng::Layer::init()) return false;
    touchON();
    return true;
}

void TouchLayer::touchON() {
    listener = shell::listenForTouches(this, {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                              .moved = [this](eng::Touch* t) { onTouchMoved(t); },
                                              .ended = [this](eng::Touch* t) { onTouchEnded(t); },
                                              .cancelled = [this](eng::Touch* t) { onTouchCancelled(t); }});
}

bool TouchLayer::onTouchBegan(eng::Touch* touch) {
    touchId = touch->id;
    touchPoint = touch->location;
    held_[touch->id] = false;
    // An id can come back for a new touch, which must not inherit the old mark.
    forgotten_.erase(touch->id);
    return true;
}

void TouchLayer::onTouchMoved(eng::Touch* touch) {
    if (forgotten_.count(touch->id)) return;
    preTouchPoint = touch->previousLocation;
    preMovePoint = touch->location;
    held_[touch->id] = true;
}

void TouchLayer::onTouchEnded(eng::Touch* touch) {
    const bool moved = held_[touch->id];
    held_.erase(touch->id);
    // A forgotten touch leaves no end point, and its mark goes with it.
    if (forgotten_.erase(touch->id)) return;
    endPoint = touch->location;
    // With finger 1 down and then finger 2, touchId is 2: lifting 1 gives false, lifting an
    // unmoved 2 gives true.
    endedStill_ = touch->id == touchId && !moved;
}

void TouchLayer::onTouchCancelled(eng::Touch* touch) {
    held_.erase(touch->id);
    forgotten_.erase(touch->id);
    // Cancelling an older finger leaves the newer one's points alone.
    if (touch->id != touchId) return;
    reset();
}

void TouchLayer::reset() {
    touchPoint = eng::Vec2(kNone, kNone);
    endPoint = eng::Vec2(kNone, kNone);
    // A finger still down no longer matches this id, so its lift writes endPoint but does not
    // count as a tap.
    touchId = -1;
    endedStill_ = false;
}

void TouchLayer::forgetHeld() {
    for (const auto& held : held_) forgotten_.insert(held.first);
}

void TouchLayer::movereset() {
    preMovePoint = eng::Vec2(kNone, kNone);
    preTouchPoint = eng::Vec2(kNone, kNone);
}
