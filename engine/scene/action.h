#pragma once
// Timed actions. An action is run on one node; the engine steps it once per frame in the action
// phase. An action run during frame N gets its first step (elapsed 0) in frame N+1.
// A stopped or finished action object can be run again and restarts from its beginning.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace eng {

class Node;
class Animation;

class Action : public RefCounted {
public:
    virtual void startOn(Node* target);  // (re)starts from the beginning
    virtual void step(float dt) = 0;             // one frame
    virtual void stop();                         // called when removed from its node
    virtual bool isDone() const = 0;
    virtual Action* clone() const = 0;           // autoreleased copy, not started
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;  // not retained: the node owns its running actions
    int tag_ = -1;
private:
    friend class Engine;
    bool managed_ = false;  // registered with the engine on some node
};

// Finishes at once in its first step.
class InstantAction : public Action {
public:
    void startOn(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    virtual void execute() = 0;

private:
    bool done_ = false;
};

// Base for actions with a duration: progress(t) with t in [0, 1]; the last call is exactly t = 1.
class TimedAction : public Action {
public:
    bool initDuration(float seconds);
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    void startOn(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    virtual void progress(float t) = 0;

protected:
    float duration_ = 0;
    float elapsed_ = 0;
    bool first_ = true;
    bool done_ = false;
    double total_ = 0;  // elapsed time accumulated in double precision
};

class MoveTo : public TimedAction {
public:
    [[nodiscard]] static MoveTo* create(float seconds, Vec2 to);
    void startOn(Node* target) override;
    void progress(float t) override;
    Action* clone() const override;
private:
    Vec2 from_, to_;
};

class MoveBy : public TimedAction {
public:
    [[nodiscard]] static MoveBy* create(float seconds, Vec2 delta);
    void startOn(Node* target) override;
    void progress(float t) override;
    Action* clone() const override;
private:
    Vec2 start_, delta_;
};

class FadeTo : public TimedAction {
public:
    [[nodiscard]] static FadeTo* create(float seconds, unsigned char opacity);
    void startOn(Node* target) override;
    void progress(float t) override;
    Action* clone() const override;
protected:
    unsigned char from_ = 0, to_ = 0;
};
// Fade in: to 255; fade out: to 0; both from the current opacity.
class FadeIn : public FadeTo {
public:
    [[nodiscard]] static FadeIn* create(float seconds);
    Action* clone() const override;
};
class FadeOut : public FadeTo {
public:
    [[nodiscard]] static FadeOut* create(float seconds);
    Action* clone() const override;
};

class Wait : public TimedAction {
public:
    [[nodiscard]] static Wait* create(float seconds);
    void progress(float) override {}
    Action* clone() const override;
};

// n blinks over the duration; restores the original visibility when stopped.
class Blink : public TimedAction {
public:
    [[nodiscard]] static Blink* create(float seconds, int blinks);
    void startOn(Node* target) override;
    void progress(float t) override;
    void stop() override;
    Action* clone() const override;
private:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

class Sequence : public Action {
public:
    [[nodiscard]] static Sequence* create(std::initializer_list<Action*> actions);
    [[nodiscard]] static Sequence* create(const std::vector<Action*>& actions);
    void startOn(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;
    Action* clone() const override;
    ~Sequence() override;
private:
    std::vector<Action*> actions_;  // retained
    std::size_t current_ = 0;
    bool done_ = false;
    unsigned run_ = 0;  // bumped by start and stop, to notice a restart from inside a step
};

class Parallel : public Action {
public:
    [[nodiscard]] static Parallel* create(std::initializer_list<Action*> actions);
    [[nodiscard]] static Parallel* create(const std::vector<Action*>& actions);
    void startOn(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;
    Action* clone() const override;
    ~Parallel() override;
private:
    std::vector<Action*> actions_;
    std::vector<bool> finished_;
    unsigned run_ = 0;
};

class Repeat : public Action {
public:
    [[nodiscard]] static Repeat* create(Action* action, unsigned times);
    void startOn(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;
    Action* clone() const override;
    ~Repeat() override;
private:
    Retained<Action> inner_;
    unsigned times_ = 1, done_ = 0;
    unsigned run_ = 0;
    unsigned innerSteps_ = 0;  // steps of the inner action since it was last started
};

class Loop : public Action {
public:
    [[nodiscard]] static Loop* create(Action* action);
    void startOn(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    Action* clone() const override;
    Action* inner() const { return inner_; }
    ~Loop() override;
private:
    Retained<Action> inner_;
    unsigned run_ = 0;
    unsigned innerSteps_ = 0;
};

// Call back, with or without the node.
class CallBack : public InstantAction {
public:
    [[nodiscard]] static CallBack* create(std::function<void()> fn);
    [[nodiscard]] static CallBack* createForNode(std::function<void(Node*)> fn);
    void execute() override;
    Action* clone() const override;
private:
    std::function<void()> fn_;
    std::function<void(Node*)> fnNode_;
};

// Runs an action on another node (retained) as if it were its own.
class RunOn : public Action {
public:
    [[nodiscard]] static RunOn* create(Node* other, Action* action);
    void startOn(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;
    Action* clone() const override;
    ~RunOn() override;
private:
    Retained<Node> other_;
    Retained<Action> inner_;
};

// Shows the frames of an animation: frame index floor(t x count), ending on the last frame.
class Animate : public TimedAction {
public:
    [[nodiscard]] static Animate* create(Animation* animation);
    void startOn(Node* target) override;
    void progress(float t) override;
    Action* clone() const override;
    Animation* animation() const { return animation_; }
    ~Animate() override;
private:
    Retained<Animation> animation_;
    int lastIndex_ = -1;
};

// Base for follow actions: holds the followed node retained, steps every frame, ends by itself
// when the followed node is no longer running.
class FollowBase : public Action {
public:
    bool initFollowing(Node* followed);
    Node* followed() const { return followed_; }
    void step(float dt) override;
    bool isDone() const override;
    virtual void follow(float dt) = 0;
    ~FollowBase() override;
protected:
    Retained<Node> followed_;
};

} // namespace eng
