#pragma once
// The side story's accusation screen. For now a stand-in that never confirms.
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class Griminal : public eng::Layer {
public:
    [[nodiscard]] static Griminal* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    bool update(const float& dt) { return true; }
    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }
    bool romanFlag = false;

private:
    eng::Layer* hub_ = nullptr;
    Sub_1_GameState State = 0;
};
