#pragma once
// The animated character: one ready-made action per animation state, switched by ActionStatus,
// with a body box and a hit box that follow the position.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/value.h"
#include "engine/media/sprite.h"
#include "engine/scene/action.h"

// Animation state of a character.
using ActionStatus = int32_t;
namespace action_status {
constexpr ActionStatus None = 0;
constexpr ActionStatus Idle = 1;
constexpr ActionStatus Walk = 2;
constexpr ActionStatus UpWalk = 3;
constexpr ActionStatus LeftWalk = 4;
constexpr ActionStatus RightWalk = 5;
constexpr ActionStatus DownWalk = 6;
constexpr ActionStatus Shower = 7;
constexpr ActionStatus Work = 8;
constexpr ActionStatus Bench = 9;
constexpr ActionStatus Kensui = 10;
constexpr ActionStatus UpIdle = 11;
constexpr ActionStatus DownIdle = 12;
constexpr ActionStatus RightIdle = 13;
constexpr ActionStatus LeftIdle = 14;
constexpr ActionStatus Locked = 15;
constexpr ActionStatus Removed = 16;
}  // namespace action_status

struct _BoundingBox {
    eng::Rect placed;    // in the parent's coordinates
    eng::Rect relative;  // origin = offset from the position, size = box size
};

class BaseSprite : public eng::Sprite {
public:
    BaseSprite();
    ~BaseSprite() override;

    virtual float getRangW() const { return rangW_; }
    virtual void setRangW(float v) { rangW_ = v; }
    virtual float getRangH() const { return rangH_; }
    virtual void setRangH(float v) { rangH_ = v; }

    virtual eng::Action* getIdleAction() const { return idle_; }
    virtual void setIdleAction(eng::Action* a) { idle_ = a; }
    virtual eng::Action* getWalkAction() const { return walk_; }
    virtual void setWalkAction(eng::Action* a) { walk_ = a; }
    virtual eng::Action* getUpWalkAction() const { return upWalk_; }
    virtual void setUpWalkAction(eng::Action* a) { upWalk_ = a; }
    virtual eng::Action* getLeftWalkAction() const { return leftWalk_; }
    virtual void setLeftWalkAction(eng::Action* a) { leftWalk_ = a; }
    virtual eng::Action* getRightWalkAction() const { return rightWalk_; }
    virtual void setRightWalkAction(eng::Action* a) { rightWalk_ = a; }
    virtual eng::Action* getDownWalkAction() const { return downWalk_; }
    virtual void setDownWalkAction(eng::Action* a) { downWalk_ = a; }
    virtual eng::Action* getShowerAction() const { return shower_; }
    virtual void setShowerAction(eng::Action* a) { shower_ = a; }
    virtual eng::Action* getWorkAction() const { return work_; }
    virtual void setWorkAction(eng::Action* a) { work_ = a; }
    virtual eng::Action* getBenchAction() const { return bench_; }
    virtual void setBenchAction(eng::Action* a) { bench_ = a; }
    virtual eng::Action* getKensuiAction() const { return kensui_; }
    virtual void setKensuiAction(eng::Action* a) { kensui_ = a; }
    virtual eng::Action* getUpIdleAction() const { return upIdle_; }
    virtual void setUpIdleAction(eng::Action* a) { upIdle_ = a; }
    virtual eng::Action* getLeftIdleAction() const { return leftIdle_; }
    virtual void setLeftIdleAction(eng::Action* a) { leftIdle_ = a; }
    virtual eng::Action* getRightIdleAction() const { return rightIdle_; }
    virtual void setRightIdleAction(eng::Action* a) { rightIdle_ = a; }
    virtual eng::Action* getDownIdleAction() const { return downIdle_; }
    virtual void setDownIdleAction(eng::Action* a) { downIdle_ = a; }

    virtual eng::RcString* getSpriteName() const { return spriteName_; }
    virtual void setSpriteName(eng::RcString* s) { spriteName_ = s; }
    virtual ActionStatus getCurActionState() const { return curState_; }
    virtual void setCurActionState(ActionStatus s) { curState_ = s; }
    virtual eng::Vec2 getVelocity() const { return velocity_; }
    virtual void setVelocity(eng::Vec2 v) { velocity_ = v; }
    virtual _BoundingBox getBodyBox() const { return body_; }
    virtual void setBodyBox(const _BoundingBox& b) { body_ = b; }
    virtual _BoundingBox getHitBox() const { return hit_; }
    virtual void setHitBox(const _BoundingBox& b) { hit_ = b; }
    virtual void onDead();

    // Nothing in the game assigns these yet; onDead needs the first.
    void setDeadCallback(std::function<void()> fn) { onDead_ = std::move(fn); }
    void setSecondCallback(std::function<void()> fn) { second_ = std::move(fn); }

    using eng::Sprite::setPosition;
    void setPosition(eng::Vec2 p) override;

    // Runners: each switches to its state and plays its slot (see runState).
    void runIdleAction() { runState(action_status::Idle, idle_); }
    void runUpWalkAction() { runState(action_status::UpWalk, upWalk_); }
    void runLeftWalkAction() { runState(action_status::LeftWalk, leftWalk_); }
    void runRightWalkAction() { runState(action_status::RightWalk, rightWalk_); }
    void runDownWalkAction() { runState(action_status::DownWalk, downWalk_); }
    void runShowerAction() { runState(action_status::Shower, shower_); }
    void runBenchAction() { runState(action_status::Bench, bench_); }
    void runKensuiAction() { runState(action_status::Kensui, kensui_); }
    void runUpIdleAction() { runState(action_status::UpIdle, upIdle_); }
    void runDownIdleAction() { runState(action_status::DownIdle, downIdle_); }
    void runRightIdleAction() { runState(action_status::RightIdle, rightIdle_); }
    void runLeftIdleAction() { runState(action_status::LeftIdle, leftIdle_); }

    // Frames named by a format with one integer conversion (%i or %d), i = 0 .. count - 1, each shown
    // 1/fps seconds, played once. Every frame must be in the frame cache (fatal data error otherwise).
    [[nodiscard]] static eng::Animation* createAnimation(const std::string& format, int count, float framesPerSecond);
    [[nodiscard]] static eng::Animation* createAnimation3(const std::string& frameName, float framesPerSecond);

    // A repeat-forever animate of an animation, and a plain animate played once.
    static eng::Action* loopAnimation(eng::Animation* animation);
    static eng::Action* onceAnimation(eng::Animation* animation);

    _BoundingBox createBoundingBox(eng::Vec2 offset, eng::Size size) const;

    void ActionRangeW(int n);
    void ActionRangeH(int n);

    // The slot that plays a state (1, 2 .. 14), null for states without a slot.
    eng::Action* slotForState(ActionStatus s) const;

protected:
    // Does nothing while the state is already s or locked; otherwise stops every action of the
    // node, records s and runs the slot (an empty slot still records s).
    void runState(ActionStatus s, eng::Action* slot);

private:
    float rangW_ = 0, rangH_ = 0;
    eng::Retained<eng::Action> idle_;
    eng::Retained<eng::Action> walk_;
    eng::Retained<eng::Action> upWalk_;
    eng::Retained<eng::Action> leftWalk_;
    eng::Retained<eng::Action> rightWalk_;
    eng::Retained<eng::Action> downWalk_;
    eng::Retained<eng::Action> shower_;
    eng::Retained<eng::Action> work_;
    eng::Retained<eng::Action> bench_;
    eng::Retained<eng::Action> kensui_;
    eng::Retained<eng::Action> upIdle_;
    eng::Retained<eng::Action> leftIdle_;
    eng::Retained<eng::Action> rightIdle_;
    eng::Retained<eng::Action> downIdle_;
    eng::Retained<eng::RcString> spriteName_;
    ActionStatus curState_ = action_status::None;
    eng::Vec2 velocity_;
    _BoundingBox body_;
    _BoundingBox hit_;
    std::function<void()> onDead_;
    std::function<void()> second_;
};
