#pragma once
// The side story's one view of touch input: where the current touch began, where it last moved
// and where the last one ended. The map, the menus and the accusation poll it each frame instead
// of listening themselves, and reset it once they have acted on a touch.
#include <map>
#include <set>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class TouchLayer : public eng::Layer {
public:
    [[nodiscard]] static TouchLayer* create();
    bool init() override;
    void touchON();

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);

    eng::Vec2 getTouchPoint() const { return touchPoint; }
    eng::Vec2 getPreMovePoint() const { return preMovePoint; }
    eng::Vec2 getPreTouchPoint() const { return preTouchPoint; }
    eng::Vec2 getEndPoint() const { return endPoint; }
    int getTouchId() const { return touchId; }
    void reset();
    void movereset();
    // Whether the touch that ended last is the one that began last and never moved: only such a
    // touch can be a tap. False after reset.
    bool endedWithoutMoving() const { return endedStill_; }
    // The touches held now record nothing more: a menu that closes under a finger leaves it no
    // drag to hand the map.
    void forgetHeld();

    static constexpr float kNone = -1;  // what reset, movereset and a cancel write

private:
    eng::Retained<eng::OneTouchListener> listener;
    eng::Vec2 touchPoint{0, 0};
    eng::Vec2 preMovePoint{0, 0};
    eng::Vec2 preTouchPoint{0, 0};
    eng::Vec2 endPoint{0, 0};
    int touchId = 0;
    std::map<int, bool> held_;  // touches down now: id -> whether it moved
    std::set<int> forgotten_;  // held touches that record nothing more
    bool endedStill_ = false;
};
