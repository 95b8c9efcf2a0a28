#pragma once
// Touch input in design points, origin bottom-left.
#include <functional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchListener : public RefCounted {
public:
    Node* node() const { return node_; }       // scene-graph priority when set
    int fixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
private:
    friend class TouchDispatcher;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool registered_ = false;
    bool enabled_ = true;
    bool pendingRemoval_ = false;  // removed during a dispatch, released when it ends
    unsigned order_ = 0;
protected:
    TouchListener() = default;
};

// began returns whether it claims the touch; moved / ended / cancelled go only to the claimant.
// The swallow flag may change at any time; it is read after began returns.
class OneTouchListener : public TouchListener {
public:
    [[nodiscard]] static OneTouchListener* create();
    bool init() { return true; }
    std::function<bool(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onEnded;
    std::function<void(Touch*)> onCancelled;
    bool swallows = false;
    void setClaimsTouches(bool s) { swallows = s; }
    const std::vector<int>& claimedIds() const { return claimed_; }
private:
    friend class TouchDispatcher;
    std::vector<int> claimed_;
};

// Receives, per phase, the touches of an event that no one-touch listener swallowed.
class AllTouchesListener : public TouchListener {
public:
    [[nodiscard]] static AllTouchesListener* create();
    bool init() { return true; }
    std::function<void(const std::vector<Touch*>&)> onBegan;
    std::function<void(const std::vector<Touch*>&)> onMoved;
    std::function<void(const std::vector<Touch*>&)> onEnded;
    std::function<void(const std::vector<Touch*>&)> onCancelled;
};

// Order: one-touch listeners first, then all-touches listeners. Scene-graph listeners in the
// reverse of the tree order sorted by own global z (higher first; equal: later first). Fixed
// priorities below 0 come before them and the others after, lower value first. Listeners added during a dispatch miss the event in
// flight; one removed during it gets nothing more and stays alive until its handler returns.
class TouchDispatcher {
public:
    // Retains the listener. Re-adding a registered listener moves it.
    void addForNode(TouchListener* listener, Node* node);
    void addAtPriority(TouchListener* listener, int priority);
    void remove(TouchListener* listener);  // idempotent
    void removeAllFor(Node* node);
    void removeAll();
    std::size_t listenerCount() const;

    // Called by the engine in the input phase.
    void dispatch(TouchPhase phase, const std::vector<Touch>& touches);
    // Forgets the touches in progress and every claim (a fresh process, or input dropped).
    void forgetActiveTouches();
    // An event the engine does not dispatch (a transition runs): no handler is called, but the
    // tracking follows it, so a touch that ended meanwhile leaves no claim behind.
    void drop(TouchPhase phase, const std::vector<Touch>& touches);
    ~TouchDispatcher();

private:
    void releasePending();
    std::vector<TouchListener*> listeners_;
    unsigned nextOrder_ = 0;
    int dispatching_ = 0;
    std::vector<Touch> active_;  // touches that began and have not ended, by id
    unsigned stamp_ = 0;         // marks the nodes of the last computed touch order
    bool pending_ = false;       // some listener waits for release after the dispatch
    std::vector<Node*> orderScratch_;
};

} // namespace eng
