#pragma once
// The story NPC of the field, built from its NPC number in the current mission.
#include <cstdint>
#include <string>

#include "characters/BaseSprite.h"

using AiState = int32_t;

// NPC names by NPC number; entry 0 is "DUMMY".
constexpr int kNPCCount1 = 61;
constexpr int kNPCCount2 = 68;
extern const char* const NPCName[kNPCCount1];
extern const char* const NPCName2[kNPCCount2];

class testNPC : public BaseSprite {
public:
    // Null when the sprite cannot be initialised, or when n is not a number of the current
    // mission's table (logged).
    [[nodiscard]] static testNPC* create(int n);
    using eng::Sprite::init;
    virtual bool init(int n);

    // Start-point code of NPC n: mission 1's table for mission 1, mission 2's for any other value.
    // A number outside the table gives kNoStartPoint (logged), a code that no cell carries.
    static int32_t StartPoint(int n, int mission);
    static constexpr int32_t kNoStartPoint = INT32_MIN;

    virtual eng::Vec2 getMoveDirection() const { return moveDirection_; }
    virtual void setMoveDirection(eng::Vec2 v) { moveDirection_ = v; }
    virtual float getEyeArea() const { return eyeArea_; }
    virtual void setEyeArea(float v) { eyeArea_ = v; }
    virtual float getAttackArea() const { return attackArea_; }
    virtual void setAttackArea(float v) { attackArea_ = v; }
    virtual AiState getAiState() const { return aiState_; }
    virtual void setAiState(AiState v) { aiState_ = v; }

    // Switches the directional animation: stops the previous state's walk or idle, records s and,
    // unless s is 0, starts the slot of s.
    void playAction(ActionStatus s);
    // Stops the slot of the recorded state and starts the pending one; returns it, or 0.
    // Virtual so that a caller can see what playAction's call returned.
    virtual ActionStatus ActionRetern();

    ActionStatus directionState() const { return directionState_; }

private:
    void buildPlainBlock(const std::string& base);
    void buildPoseBlock(const std::string& base);
    // The walk or idle slot of a frame direction (0 down, 1 left, 2 right, 3 up).
    void setWalkSlot(int d, eng::Action* a);
    void setIdleSlot(int d, eng::Action* a);
    // The walk or idle slot that playAction drives for a state (3..6, 11..14), else null.
    eng::Action* directionalSlot(ActionStatus s) const;

    eng::Vec2 moveDirection_;
    float eyeArea_ = 0;
    float attackArea_ = 0;
    AiState aiState_ = 0;
    bool posed_ = false;
    ActionStatus pendingState_ = action_status::None;
    ActionStatus directionState_ = action_status::None;
    bool pending_ = false;
};
