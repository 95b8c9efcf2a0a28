#pragma once
// The two large figures of a talk, on the hub layer: the hero on the right, the partner on the left.
// Shown in the opening talk and in a talk with a tapped character, hidden otherwise.
#include <string>

#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class Charctor;

class Players : public eng::Layer {
public:
    [[nodiscard]] static Players* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void CreateCharctor(std::string name);
    bool update(const float& dt);

    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }

    enum Tag { kHero = 100, kPartner = 101 };

private:
    eng::Layer* hub_ = nullptr;  // owns the figures
    Sub_1_GameState State = 0;
    Charctor* last_ = nullptr;
};
