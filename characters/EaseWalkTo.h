#pragma once
// Walks its target along a list of points in a given time; a story NPC turns with each leg.
#include "engine/core/value.h"
#include "engine/scene/action.h"

class EaseWalkTo : public eng::TimedAction {
public:
    [[nodiscard]] static EaseWalkTo* create(float duration, eng::PointList* points);
    EaseWalkTo() = default;
    ~EaseWalkTo() override;
    bool init(float duration, eng::PointList* points);

    eng::Action* clone() const override;
    void startOn(eng::Node* target) override;
    void progress(float t) override;

    virtual eng::PointList* getPointArr() const { return points_; }
    virtual void setPointArr(eng::PointList* points) { points_ = points; }

private:
    eng::Retained<eng::PointList> points_;
};
