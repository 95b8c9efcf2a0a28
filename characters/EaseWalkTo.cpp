/*
 * Turns the action's progress from 0 to 1 into a position on a point list, and tells a testNPC
 * target which walking state fits the current leg.
 */
#include "characters/EaseWalkTo.h"

#include "characters/testNPC.h"

EaseWalkTo* EaseWalkTo::create(float duration, eng::PointList* points) {
    return eng::createObject<EaseWalkTo>(duration, points);
}

EaseWalkTo::~EaseWalkTo() = default;

bool EaseWalkTo::init(float duration, eng::PointList* points) {
    if (!initDuration(duration)) return false;
    setPointArr(points);
    return true;
}

eng::Action* EaseWalkTo::clone() const {
    // The list is cloned so that the two actions do not share one.
    return create(duration_, points_ ? points_->clone() : eng::PointList::create());
}

void EaseWalkTo::startOn(eng::Node* target) {
    eng::TimedAction::startOn(target);
    if (target && points_ && points_->count() > 0) target->setPosition(points_->at(0));
}

void EaseWalkTo::progress(float t) {
    // Nothing to walk along: the walker stays where it is.
    if (!target_ || !points_ || points_->count() == 0) return;
    const std::vector<eng::Vec2>& pts = points_->points();
    const int n = static_cast<int>(pts.size());
    testNPC* npc = dynamic_cast<testNPC*>(target_);

    // Time is split into one slice per point: with 3 points, t = 0.5 gives 1.5, halfway from point
    // 1 to point 2.
    const float nt = static_cast<float>(n) * t;
    const int i = static_cast<int>(nt);
    if (i < n) {
        const eng::Vec2 p = pts[i];
        // The last slice has no next point, so the walker rests on the final one.
        const eng::Vec2 q = pts[i + 1 < n ? i + 1 : n - 1];
        target_->setPosition(p + (q - p) * (nt - static_cast<float>(i)));
        const eng::Vec2 d = q - p;
        ActionStatus s = action_status::None;
        // Vertical movement wins on diagonal legs; legs of 5 units or less per axis keep the
        // previous state.
        if (d.y > 5) s = action_status::UpWalk;
        else if (d.y < -5) s = action_status::DownWalk;
        else if (d.x > 5) s = action_status::RightWalk;
        else if (d.x < -5) s = action_status::LeftWalk;
        if (npc && s != action_status::None) npc->playAction(s);
    } else {
        target_->setPosition(pts[n - 1]);
        if (npc) npc->playAction(action_status::None);
    }
}
