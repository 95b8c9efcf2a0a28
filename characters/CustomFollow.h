#pragma once
// The field's camera: moves its target (the map layer) so that the followed node (the hero) stays
// 50 units above the centre of the screen.
#include "engine/core/geometry.h"
#include "engine/scene/action.h"

using ScrollType = int;

class CustomFollow : public eng::FollowBase {
public:
    // Null when node is null. Type 2 follows on both axes; no caller passes another.
    [[nodiscard]] static CustomFollow* create(eng::Node* node, ScrollType type);
    CustomFollow() = default;
    bool init(eng::Node* node, ScrollType type);

    void follow(float dt) override;
    eng::Action* clone() const override;

    ScrollType scrollType() const { return type_; }
    eng::Vec2 halfScreen() const { return halfScreen_; }

private:
    ScrollType type_ = 2;
    eng::Rect deadZone_;  // world coordinates; the zero rectangle
    eng::Vec2 halfScreen_;
};
