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
    return true;
}

void TouchLayer::onTouchMoved(eng::Touch* touch) {
    preTouchPoint = touch->previousLocation;
    preMovePoint = touch->location;
}

void TouchLayer::onTouchEnded(eng::Touch* touch) { endPoint = touch->location; }

void TouchLayer::onTouchCancelled(eng::Touch* touch) {
    if (touch->id != touchId) return;
    reset();
}

void TouchLayer::reset() {
    touchPoint = eng::Vec2(kNone, kNone);
    endPoint = eng::Vec2(kNone, kNone);
    touchId = -1;
}

void TouchLayer::movereset() {
    preMovePoint = eng::Vec2(kNone, kNone);
    preTouchPoint = eng::Vec2(kNone, kNone);
}
