#pragma once
// The side story's result movie and report. For now a stand-in.
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class Report : public eng::Layer {
public:
    [[nodiscard]] static Report* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void Movie_create(bool clear) {}
    bool update(const float& dt) { return true; }
    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }

private:
    eng::Layer* hub_ = nullptr;
    Sub_1_GameState State = 0;
};
