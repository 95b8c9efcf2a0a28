/*
 * Changes nodes over time through actions that can be nested. An action goes through startOn(),
 * then step() once per frame until isDone(), then stop(), and compositions take their children
 * through the same cycle. Starting values are read in startOn(), so an action can be started
 * again. Sequence, Parallel, Repeat and Loop change run_ on every start and stop, which lets a
 * step in progress notice that a callback has stopped or restarted it.
 */
#include "engine/scene/action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace eng {

namespace {
// Tolerance for "elapsed >= duration": float frame steps summed in double.
constexpr double kTimeEpsilon = 1e-6;

// Hands the creation reference to the pool; whoever keeps the action must retain it.
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

unsigned char lerpOpacity(unsigned char from, unsigned char to, float t) {
    // Rounds to nearest: from 255 to 0 at t = 0.25 is 191.25, so 191.
    float v = from + (float(to) - float(from)) * t;
    return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

// ---- base classes ----------------------------------------------------------------------------

void Action::startOn(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

void InstantAction::startOn(Node* target) {
    Action::startOn(target);
    done_ = false;
}

void InstantAction::step(float) {
    if (done_) return;
    // Set before execute(), so that a restart from inside it is not overwritten and a nested step
    // does not run it twice.
    done_ = true;
    execute();
}

bool TimedAction::initDuration(float seconds) {
    // Negative and NaN durations become 0, which finishes in the first step.
    duration_ = seconds > 0 ? seconds : 0;
    return true;
}

void TimedAction::startOn(Node* target) {
    Action::startOn(target);
    elapsed_ = 0;
    total_ = 0;
    first_ = true;
    done_ = false;
}

// The first step ignores dt and shows progress 0, so the frame in which an action starts does not
// eat into its time. One second at dt 0.25 takes five steps: 0, 0.25, 0.5, 0.75 and 1.
void TimedAction::step(float dt) {
    if (done_) return;
    if (first_) {
        first_ = false;
        total_ = 0;
    } else {
        total_ += dt;
    }
    elapsed_ = static_cast<float>(total_);
    // A zero duration ends here too, so the division below is not reached with 0.
    if (total_ + kTimeEpsilon >= duration_) {
        // Set before progress(), because Blink reads it there to recognise the last step.
        done_ = true;
        progress(1.0f);
        return;
    }
    progress(std::clamp(static_cast<float>(total_ / duration_), 0.0f, 1.0f));
}

bool TimedAction::isDone() const { return done_; }

// ---- moves and fades -------------------------------------------------------------------------

MoveTo* MoveTo::create(float seconds, Vec2 to) {
    auto* a = new MoveTo();
    a->initDuration(seconds);
    a->to_ = to;
    return autoreleased(a);
}
void MoveTo::startOn(Node* target) {
    TimedAction::startOn(target);
    // Read at start, not at creation, so a move inside a Sequence begins where the previous one
    // left the node.
    from_ = target ? target->position() : Vec2();
}
void MoveTo::progress(float t) {
    if (target_) target_->setPosition(from_ + (to_ - from_) * t);
}
Action* MoveTo::clone() const { return MoveTo::create(duration_, to_); }

MoveBy* MoveBy::create(float seconds, Vec2 delta) {
    auto* a = new MoveBy();
    a->initDuration(seconds);
    a->delta_ = delta;
    return autoreleased(a);
}
void MoveBy::startOn(Node* target) {
    TimedAction::startOn(target);
    start_ = target ? target->position() : Vec2();
}
void MoveBy::progress(float t) {
    // Computed from the start position, not added to the current one, so rounding does not build
    // up and other changes to the position during the move are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}
Action* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

FadeTo* FadeTo::create(float seconds, unsigned char opacity) {
    auto* a = new FadeTo();
    a->initDuration(seconds);
    a->to_ = opacity;
    return autoreleased(a);
}
void FadeTo::startOn(Node* target) {
    TimedAction::startOn(target);
    from_ = target ? target->opacity() : 0;
}
void FadeTo::progress(float t) {
    if (target_) target_->setOpacity(t >= 1.0f ? to_ : lerpOpacity(from_, to_, t));
}
Action* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

FadeIn* FadeIn::create(float seconds) {
    auto* a = new FadeIn();
    a->initDuration(seconds);
    a->to_ = 255;
    return autoreleased(a);
}
Action* FadeIn::clone() const { return FadeIn::create(duration_); }

FadeOut* FadeOut::create(float seconds) {
    auto* a = new FadeOut();
    a->initDuration(seconds);
    a->to_ = 0;
    return autoreleased(a);
}
Action* FadeOut::clone() const { return FadeOut::create(duration_); }

Wait* Wait::create(float seconds) {
    auto* a = new Wait();
    a->initDuration(seconds);
    return autoreleased(a);
}
Action* Wait::clone() const { return Wait::create(duration_); }

Blink* Blink::create(float seconds, int blinks) {
    auto* a = new Blink();
    a->initDuration(seconds);
    // At least one blink, as progress() divides by the count.
    a->blinks_ = blinks > 0 ? blinks : 1;
    return autoreleased(a);
}
void Blink::startOn(Node* target) {
    TimedAction::startOn(target);
    originalVisible_ = target ? target->isVisible() : true;
}
void Blink::progress(float t) {
    if (!target_) return;
    if (done_) {  // the last step ends as it began
        target_->setVisible(originalVisible_);
        return;
    }
    // Each of the n slices: hidden in its first half, shown in its second.
    double slice = 1.0 / blinks_;
    // With two blinks a slice is 0.5: t = 0.6 leaves 0.1 and hides the node, t = 0.8 leaves 0.3
    // and shows it.
    double m = std::fmod(static_cast<double>(t), slice);
    target_->setVisible(m > slice / 2);
}
void Blink::stop() {
    // An interrupted blink must not leave the node hidden. This has to come before
    // TimedAction::stop(), which clears target_.
    if (target_) target_->setVisible(originalVisible_);
    TimedAction::stop();
}
Action* Blink::clone() const { return Blink::create(duration_, blinks_); }

// ---- composition -----------------------------------------------------------------------------

namespace {
// Skips null entries, so the stored list has none and later loops need no test. Each reference
// taken here is given back by releaseAll() in the destructor.
std::vector<Action*> retainAll(const std::vector<Action*>& in) {
    std::vector<Action*> out;
    out.reserve(in.size());
    for (Action* a : in)
        if (a) {
            a->retain();
            out.push_back(a);
        }
    return out;
}
void releaseAll(std::vector<Action*>& v) {
    for (Action* a : v) a->release();
    v.clear();
}
// The clones made in this file are autoreleased; the create() that receives the list retains them.
std::vector<Action*> cloneAll(const std::vector<Action*>& in) {
    std::vector<Action*> out;
    out.reserve(in.size());
    for (Action* a : in) out.push_back(a->clone());
    return out;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = new Sequence();
    s->actions_ = retainAll(actions);
    return autoreleased(s);
}

void Sequence::startOn(Node* target) {
    Action::startOn(target);
    ++run_;
    current_ = 0;
    // An empty sequence is done as soon as it starts.
    done_ = actions_.empty();
    // Only the first child starts now. The others start when their turn comes and so read the
    // node's state at that moment.
    if (!done_) actions_[0]->startOn(target);
}

// The next action gets its first step (elapsed 0) in the frame the previous one ends, so a run
// of instant actions completes in one step.
void Sequence::step(float dt) {
    if (done_) return;
    // Compared after each call that may run foreign code; a difference means that current_ and
    // target_ now belong to another run.
    unsigned run = run_;
    Node* target = target_;
    float d = dt;
    while (current_ < actions_.size()) {
        Action* a = actions_[current_];
        a->step(d);
        if (run != run_) return;  // stopped or restarted from inside the step
        if (!a->isDone()) return;
        a->stop();
        if (++current_ == actions_.size()) break;
        actions_[current_]->startOn(target);
        if (run != run_) return;
        // The rest of the frame's time is not carried over to the next child.
        d = 0;
    }
    done_ = true;
}

void Sequence::stop() {
    ++run_;
    // Earlier children were stopped by step() when they ended, and later ones have not started, so
    // only the current one needs it.
    if (!done_ && current_ < actions_.size()) actions_[current_]->stop();
    done_ = true;
    Action::stop();
}

bool Sequence::isDone() const { return done_; }
Action* Sequence::clone() const { return Sequence::create(cloneAll(actions_)); }
Sequence::~Sequence() { releaseAll(actions_); }

Parallel* Parallel::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

Parallel* Parallel::create(const std::vector<Action*>& actions) {
    auto* s = new Parallel();
    s->actions_ = retainAll(actions);
    // All true until started: an unstarted Parallel counts as done, and stop() leaves its children
    // alone.
    s->finished_.assign(s->actions_.size(), true);
    return autoreleased(s);
}

void Parallel::startOn(Node* target) {
    Action::startOn(target);
    ++run_;
    finished_.assign(actions_.size(), false);
    for (Action* a : actions_) a->startOn(target);
}

// A child is stopped in the frame it ends while the others run on, so the whole lasts as long as
// its slowest child. An empty Parallel is done at once.
void Parallel::step(float dt) {
    unsigned run = run_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        actions_[i]->step(dt);
        if (run != run_) return;
        if (actions_[i]->isDone()) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

void Parallel::stop() {
    ++run_;
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) {
            // Marked before the call, so a nested stop() does not stop the same child twice.
            finished_[i] = true;
            actions_[i]->stop();
        }
    Action::stop();
}

bool Parallel::isDone() const {
    for (bool f : finished_)
        if (!f) return false;
    return true;
}
Action* Parallel::clone() const { return Parallel::create(cloneAll(actions_)); }
Parallel::~Parallel() { releaseAll(actions_); }

Repeat* Repeat::create(Action* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->inner_ = action;
    r->times_ = times;
    r->done_ = times;  // done until started
    return autoreleased(r);
}

void Repeat::startOn(Node* target) {
    Action::startOn(target);
    ++run_;
    done_ = 0;
    innerSteps_ = 0;
    // With times_ 0 the inner action is not started, and isDone() is true straight away.
    if (times_ > 0) inner_->startOn(target);
}

namespace {
// One frame of a loop over `inner`. When the inner action ends it restarts at once (if
// `again()` says another round follows) and gets its elapsed-0 step in the same frame, so a
// loop of a 30-frame animation lasts 30 frames. An inner action that ends in its first step
// (instant) restarts only on the next frame, so a loop never spins within one frame.
// `run` is the loop's counter bumped by start and stop: a change means it was stopped or
// restarted from inside a step, and nothing more is done.
template <class Again>
void stepLoop(Action* inner, Node* target, float dt, const unsigned& run, unsigned& innerSteps, Again again) {
    // `run` refers to the live counter, so this copy is what later changes are measured against.
    unsigned started = run;
    inner->step(dt);
    if (started != run) return;
    ++innerSteps;
    if (!inner->isDone()) return;
    inner->stop();
    if (!again()) return;
    // Must be worked out before the counter is reset for the next round.
    bool instant = innerSteps == 1;
    innerSteps = 0;
    inner->startOn(target);
    if (instant || started != run) return;
    inner->step(0);
    if (started != run) return;
    ++innerSteps;
}
}  // namespace

void Repeat::step(float dt) {
    if (done_ >= times_) return;
    // The condition also counts the finished round: with times_ 3 it gives true at 1 and 2, and
    // false at 3.
    stepLoop(inner_, target_, dt, run_, innerSteps_, [this] { return ++done_ < times_; });
}

void Repeat::stop() {
    ++run_;
    // After the last round stepLoop() has already stopped the inner action, so it is not stopped
    // again.
    if (done_ < times_) inner_->stop();
    done_ = times_;
    Action::stop();
}

bool Repeat::isDone() const { return done_ >= times_; }
Action* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }
Repeat::~Repeat() = default;

Loop* Loop::create(Action* action) {
    if (!action) return nullptr;
    auto* r = new Loop();
    r->inner_ = action;
    return autoreleased(r);
}

void Loop::startOn(Node* target) {
    Action::startOn(target);
    ++run_;
    innerSteps_ = 0;
    inner_->startOn(target);
}

void Loop::step(float dt) {
    // Another round always follows, so the loop runs until it is stopped from outside.
    stepLoop(inner_, target_, dt, run_, innerSteps_, [] { return true; });
}

void Loop::stop() {
    ++run_;
    inner_->stop();
    Action::stop();
}

Action* Loop::clone() const { return Loop::create(inner_->clone()); }
Loop::~Loop() = default;

// ---- call-backs and targets ------------------------------------------------------------------

CallBack* CallBack::create(std::function<void()> fn) {
    auto* c = new CallBack();
    c->fn_ = std::move(fn);
    return autoreleased(c);
}

CallBack* CallBack::createForNode(std::function<void(Node*)> fn) {
    auto* c = new CallBack();
    c->fnNode_ = std::move(fn);
    return autoreleased(c);
}

void CallBack::execute() {
    // The plain function takes precedence; the create functions set one of the two. With neither,
    // nothing happens.
    if (fn_) fn_();
    else if (fnNode_) fnNode_(target_);
}

// Copies the function objects: values captured by copy are duplicated, while captured pointers and
// references still lead to the same objects.
Action* CallBack::clone() const {
    auto* c = new CallBack();
    c->fn_ = fn_;
    c->fnNode_ = fnNode_;
    return autoreleased(c);
}

RunOn* RunOn::create(Node* other, Action* action) {
    if (!other || !action) return nullptr;
    auto* r = new RunOn();
    r->other_ = other;
    r->inner_ = action;
    return autoreleased(r);
}

void RunOn::startOn(Node* target) {
    Action::startOn(target);
    // The inner action works on other_; the node this action was started on is only remembered as
    // target_.
    inner_->startOn(other_);
}

void RunOn::step(float dt) {
    // Holds a reference for the length of the step, so the node survives even if the inner action
    // makes its other owners let go.
    Retained<Node> keep(other_);
    inner_->step(dt);
}

void RunOn::stop() {
    inner_->stop();
    Action::stop();
}

bool RunOn::isDone() const { return inner_->isDone(); }
// The clone gets its own inner action but acts on the same node.
Action* RunOn::clone() const { return RunOn::create(other_, inner_->clone()); }
RunOn::~RunOn() = default;

// Animate lives with the sprites (engine/media).

// ---- follow ----------------------------------------------------------------------------------

bool FollowBase::initFollowing(Node* followed) {
    followed_ = followed;
    return followed_ != nullptr;
}

void FollowBase::step(float dt) {
    if (isDone()) return;
    follow(dt);
}

// Following ends when the followed node is no longer running, or when there was none to begin
// with.
bool FollowBase::isDone() const { return !followed_ || !followed_->isRunning(); }

FollowBase::~FollowBase() = default;

}  // namespace eng
