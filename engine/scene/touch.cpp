/*
 * Turns batches of touch positions into ordered handler calls on registered listeners. Adding a
 * listener takes a reference that its removal gives back, and dispatch() walks a sorted snapshot,
 * so handlers may add, remove or disable listeners while it runs. A touch first passes the
 * one-touch listeners, whose claims are kept by touch id, and what nobody swallows goes on to the
 * all-touches listeners. The records in active_ supply start and previous positions, and drop()
 * keeps them and the claims in step for events that reach no handler.
 */
#include "engine/scene/touch.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace eng {

OneTouchListener* OneTouchListener::create() { return createObject<OneTouchListener>(); }
AllTouchesListener* AllTouchesListener::create() { return createObject<AllTouchesListener>(); }

void TouchDispatcher::addForNode(TouchListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) remove(listener);
    // A listener removed during the running dispatch is still in listeners_ with its reference, so
    // clearing the flag is enough. Another retain() and push_back() would list it twice.
    if (listener->pendingRemoval_) listener->pendingRemoval_ = false;  // still held from before
    else {
        listener->retain();
        listeners_.push_back(listener);
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
}

void TouchDispatcher::addAtPriority(TouchListener* listener, int priority) {
    if (!listener) return;
    if (listener->registered_) remove(listener);
    if (listener->pendingRemoval_) listener->pendingRemoval_ = false;
    else {
        listener->retain();
        listeners_.push_back(listener);
    }
    // dispatch() tells the two kinds apart by node_ alone, so a fixed priority of 0 is not
    // mistaken for scene-graph order.
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
}

void TouchDispatcher::remove(TouchListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Claims end with the registration: if added again, the listener gets no moved or ended call
    // for a touch it claimed before.
    if (auto* one = dynamic_cast<OneTouchListener*>(listener)) one->claimed_.clear();
    if (dispatching_ > 0) {
        // The dispatch in flight holds it; it is released when the dispatch ends.
        listener->pendingRemoval_ = true;
        pending_ = true;
        return;
    }
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
    listener->release();
}

void TouchDispatcher::removeAllFor(Node* node) {
    if (!node || listeners_.empty()) return;
    bool any = false;
    for (TouchListener* l : listeners_)
        if (l->registered_ && l->node_ == node) {
            any = true;
            break;
        }
    if (!any) return;
    // remove() can erase from listeners_ and invalidate a loop over it, so the matches are copied
    // first.
    std::vector<TouchListener*> mine;
    for (TouchListener* l : listeners_)
        if (l->registered_ && l->node_ == node) mine.push_back(l);
    for (TouchListener* l : mine) remove(l);
}

void TouchDispatcher::removeAll() {
    std::vector<TouchListener*> all;
    for (TouchListener* l : listeners_)
        if (l->registered_) all.push_back(l);
    for (TouchListener* l : all) remove(l);
}

std::size_t TouchDispatcher::listenerCount() const {
    std::size_t n = 0;
    for (TouchListener* l : listeners_)
        if (l->registered_) ++n;
    return n;
}

void TouchDispatcher::forgetActiveTouches() {
    active_.clear();
    for (TouchListener* l : listeners_)
        if (auto* one = dynamic_cast<OneTouchListener*>(l)) one->claimed_.clear();
}

void TouchDispatcher::drop(TouchPhase phase, const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
        auto it = std::find_if(active_.begin(), active_.end(), [&](const Touch& a) { return a.id == t.id; });
        // A dropped move still shifts the stored position. If x goes from 10 to 20 in a dropped
        // event and to 30 in a dispatched one, handlers see a previous x of 20.
        if (phase == TouchPhase::Moved) {
            if (it != active_.end()) {
                it->previousLocation = it->location;
                it->location = t.location;
            }
            continue;
        }
        // Ended or cancelled: the touch is over. Began: a new touch nobody saw, so claims on an
        // earlier touch with this id are stale as well.
        if (it != active_.end()) active_.erase(it);
        for (TouchListener* l : listeners_)
            if (auto* one = dynamic_cast<OneTouchListener*>(l)) {
                auto& c = one->claimed_;
                c.erase(std::remove(c.begin(), c.end(), t.id), c.end());
            }
    }
}

void TouchDispatcher::releasePending() {
    // A nested dispatch gets here with dispatching_ still above 0 and must release nothing,
    // because the outer loop's sorted list still points at these listeners.
    if (!pending_ || dispatching_ > 0) return;
    pending_ = false;
    std::vector<TouchListener*> gone;
    auto keep = std::remove_if(listeners_.begin(), listeners_.end(), [&](TouchListener* l) {
        if (!l->pendingRemoval_) return false;
        l->pendingRemoval_ = false;
        gone.push_back(l);
        return true;
    });
    listeners_.erase(keep, listeners_.end());
    // Released after the erase, so whatever a listener's destruction sets off finds no dying entry
    // in listeners_.
    for (TouchListener* l : gone) l->release();
}

TouchDispatcher::~TouchDispatcher() {
    // An entry holds one reference whether it is registered or awaiting release, so one release()
    // each balances them.
    for (TouchListener* l : listeners_) {
        l->registered_ = false;
        l->pendingRemoval_ = false;
        l->release();
    }
    listeners_.clear();
}

namespace {

bool hasClaim(const OneTouchListener* l, int id) {
    return std::find(l->claimedIds().begin(), l->claimedIds().end(), id) != l->claimedIds().end();
}

struct Ordered {
    TouchListener* listener;
    int group;       // 0 fixed < 0, 1 scene graph, 2 fixed >= 0
    long key;        // ascending within the group
    unsigned order;  // registration, ascending
};

}  // namespace

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch>& incoming) {
    if (incoming.empty()) return;

    // Per-id tracking: start and previous locations.
    std::vector<Touch> touches(incoming);
    for (Touch& t : touches) {
        auto it = std::find_if(active_.begin(), active_.end(), [&](const Touch& a) { return a.id == t.id; });
        // A move or end with an untracked id, say after forgetActiveTouches(), is treated as
        // starting here, with all three positions equal.
        if (phase == TouchPhase::Began || it == active_.end()) {
            t.startLocation = t.location;
            t.previousLocation = t.location;
            if (phase == TouchPhase::Began) {
                // A new touch with this id: old claims on it are stale.
                for (TouchListener* l : listeners_)
                    if (auto* one = dynamic_cast<OneTouchListener*>(l)) {
                        auto& c = one->claimed_;
                        c.erase(std::remove(c.begin(), c.end(), t.id), c.end());
                    }
            }
            if (it == active_.end()) active_.push_back(t);
            else *it = t;
        } else {
            t.startLocation = it->startLocation;
            t.previousLocation = it->location;
            *it = t;
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            // Searched again because the push_back() above may have invalidated the first
            // iterator.
            auto at = std::find_if(active_.begin(), active_.end(), [&](const Touch& a) { return a.id == t.id; });
            if (at != active_.end()) active_.erase(at);
        }
    }

    // Tracking is finished before this exit, so a listener added in mid-touch still sees the true
    // start and previous positions.
    if (listeners_.empty()) return;

    // Touch order of the running scene: by own global z, reversed, hidden nodes included.
    bool anyNode = false;
    for (TouchListener* l : listeners_)
        if (l->registered_ && l->node_) {
            anyNode = true;
            break;
        }
    // A fresh stamp marks the nodes placed in this order, so indexes left by earlier events are
    // ignored without resetting them. The counter skips 0 when it wraps.
    ++stamp_;
    if (stamp_ == 0) stamp_ = 1;
    std::vector<Node*> localOrder;
    std::vector<Node*>& order = dispatching_ == 0 ? orderScratch_ : localOrder;
    if (anyNode) {
        collectTouchOrder(Engine::get().runningScene(), order);
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i]->orderStamp_ = stamp_;
            order[i]->orderIndex_ = static_cast<unsigned>(i);
        }
    }

    const unsigned serial = nextOrder_;  // listeners registered from here on miss this event
    std::vector<Ordered> sorted;
    sorted.reserve(listeners_.size());
    for (TouchListener* l : listeners_) {
        if (!l->registered_ || !l->enabled_) continue;
        if (l->node_) {
            Node* n = l->node_;
            if (n->orderStamp_ != stamp_ || !n->running_ || n->paused_) continue;
            // Negating the index reverses the order: nodes at 0, 1 and 2 get keys 0, -1 and -2, so
            // the node at 2 comes first.
            sorted.push_back({l, 1, -static_cast<long>(n->orderIndex_), l->order_});
        } else {
            // Priorities -5, 0 and 3 fall into groups 0, 2 and 2: -5 runs before the scene graph,
            // then after it 0 and 3.
            sorted.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_, l->order_});
        }
    }
    if (sorted.empty()) return;
    std::sort(sorted.begin(), sorted.end(), [](const Ordered& a, const Ordered& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.key != b.key) return a.key < b.key;
        return a.order < b.order;
    });

    ++dispatching_;
    // Asked again before each call, since an earlier handler may have changed what was sorted.
    // With serial at 7, numbers 0 to 6 pass; a listener removed and re-added by a handler gets 7
    // or more and is refused, although sorted still lists it.
    auto live = [serial](TouchListener* l) {
        if (!l->registered_ || !l->enabled_ || l->order_ >= serial) return false;
        if (Node* n = l->node_) return n->running_ && !n->paused_;
        return true;
    };

    // One-touch listeners, each touch in turn.
    std::vector<char> swallowed(touches.size(), 0);
    for (std::size_t ti = 0; ti < touches.size(); ++ti) {
        Touch* touch = &touches[ti];
        for (const Ordered& o : sorted) {
            auto* l = dynamic_cast<OneTouchListener*>(o.listener);
            if (!l || !live(l)) continue;
            Retained<TouchListener> keepListener(l);
            Retained<Node> keepNode(l->node_);
            bool stop = false;
            if (phase == TouchPhase::Began) {
                // Called through a copy, so a handler that replaces its own onBegan does not
                // destroy the closure it is running in.
                auto fn = l->onBegan;
                bool claimed = fn ? fn(touch) : false;
                // A listener that removed itself in began gets no claim, but its answer still
                // counts for swallowing below.
                if (claimed && l->registered_) {
                    if (!hasClaim(l, touch->id)) l->claimed_.push_back(touch->id);
                }
                stop = claimed && l->swallows;  // read after began returned
            } else if (hasClaim(l, touch->id)) {
                std::function<void(Touch*)> fn;
                if (phase == TouchPhase::Moved) fn = l->onMoved;
                else {
                    // The claim goes before the handler runs, so a dispatch started from that
                    // handler no longer finds it.
                    auto& c = l->claimed_;
                    c.erase(std::remove(c.begin(), c.end(), touch->id), c.end());
                    fn = phase == TouchPhase::Ended ? l->onEnded : l->onCancelled;
                }
                if (fn) fn(touch);
                stop = l->swallows;
            }
            if (stop) {
                swallowed[ti] = 1;
                break;
            }
        }
    }

    // All-touches listeners with what nobody swallowed.
    std::vector<Touch*> rest;
    // With three touches and the second swallowed, rest holds the first and third, and each
    // all-touches listener gets both in one call.
    for (std::size_t ti = 0; ti < touches.size(); ++ti)
        if (!swallowed[ti]) rest.push_back(&touches[ti]);
    if (!rest.empty()) {
        for (const Ordered& o : sorted) {
            auto* l = dynamic_cast<AllTouchesListener*>(o.listener);
            if (!l || !live(l)) continue;
            Retained<TouchListener> keepListener(l);
            Retained<Node> keepNode(l->node_);
            std::function<void(const std::vector<Touch*>&)> fn;
            switch (phase) {
            case TouchPhase::Began: fn = l->onBegan; break;
            case TouchPhase::Moved: fn = l->onMoved; break;
            case TouchPhase::Ended: fn = l->onEnded; break;
            case TouchPhase::Cancelled: fn = l->onCancelled; break;
            }
            if (fn) fn(rest);
        }
    }

    --dispatching_;
    releasePending();
}

}  // namespace eng
