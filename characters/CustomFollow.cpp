/*
 * Shifts the target against the followed node's movement, measuring from half the window size
 * taken once at init.
 */
#include "characters/CustomFollow.h"

#include "engine/scene/engine.h"

CustomFollow* CustomFollow::create(eng::Node* node, ScrollType type) {
    if (!node) return nullptr;
    return eng::createObject<CustomFollow>(node, type);
}

bool CustomFollow::init(eng::Node* node, ScrollType type) {
    if (!initFollowing(node)) return false;
    type_ = type;
    eng::Size window = eng::Engine::get().windowSize();
    // Without a usable window size the design resolution stands in.
    if (window.width <= 0 || window.height <= 0) window = eng::Engine::get().designResolution();
    halfScreen_ = eng::Vec2(window.width / 2, window.height / 2);
    return true;
}

void CustomFollow::follow(float) {
    if (!target_ || !followed_) return;
    const eng::Vec2 world = target_->toWorldTransform().apply(followed_->position());
    if (deadZone_.containsPoint(world)) return;
    const float x = halfScreen_.x - followed_->position().x;
    const float y = halfScreen_.y - followed_->position().y;
    // With a half screen of (240, 160) and the node at (300, 200), an unscaled layer goes to (-60,
    // 10), which shows the node at (240, 210).
    target_->setPosition(eng::Vec2(x, y + 50));
}

eng::Action* CustomFollow::clone() const {
    CustomFollow* copy = eng::createObject<CustomFollow>(followed_, type_);
    // The clone keeps the original's centre even if the window size has changed.
    if (copy) copy->halfScreen_ = halfScreen_;
    return copy;
}
