// Touch dispatch: order, claiming, swallowing, changes during dispatch, who gets nothing.
#include "scene_support.h"

using namespace eng;
using scenetest::EngineTest;

namespace {

// Starts one scene for the tests and collects in log what the listeners report. Order is checked
// by comparing the whole log, so a callback too many fails a test just as a missing one does.
class TouchTest : public EngineTest {
protected:
    std::vector<std::string> log;
    Scene* scene = nullptr;
    Node* layer = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        layer = scene->rootLayer();
    }

    // A one-touch listener on node that logs "<name> <phase>" and claims when asked to.
    OneTouchListener* listen(Node* node, const std::string& name, bool claims = true, bool swallows = false) {
        auto* l = OneTouchListener::create();
        // The name and the claim flag are captured by value because the closures run long after
        // this call has returned.
        l->onBegan = [this, name, claims](Touch*) {
            log.push_back(name + " began");
            return claims;
        };
        l->onMoved = [this, name](Touch*) { log.push_back(name + " moved"); };
        l->onEnded = [this, name](Touch*) { log.push_back(name + " ended"); };
        l->onCancelled = [this, name](Touch*) { log.push_back(name + " cancelled"); };
        // Despite its name, this call sets the swallow flag, which keeps a claimed touch from
        // listeners further on. Whether the touch is claimed is decided separately, by what
        // onBegan returns.
        l->setClaimsTouches(swallows);
        engine().touches().addForNode(l, node);
        return l;
    }

    Node* child(Node* parent, int localZ = 0, float globalZ = 0) {
        Node* n = Node::create();
        n->setGlobalZ(globalZ);
        parent->addChild(n, localZ);
        return n;
    }

    // The event waits in the queue until a frame dispatches it, so each call also moves the engine
    // on by one frame. Tests that count the frames of a fade must include these.
    void touch(TouchPhase phase, int id = 1, Vec2 at = Vec2(5, 5)) {
        engine().queueTouch(phase, id, at);
        frames(1);
    }
};

// No listener claims, so one touch passes through all of them and the log shows the full order.
// Negative fixed priorities come before the nodes and positive ones after. Among the nodes, high
// leads by its global z of 10; then come hidden (2), front (1) with its child behind after it,
// back (0), and last the layer that holds them.
TEST_F(TouchTest, OrderIsReverseDrawOrderWithGlobalZFirst) {
    Node* back = child(layer, 0);
    Node* front = child(layer, 1);
    Node* high = child(back, 0, 10);     // global z wins over tree order
    Node* behind = child(front, -1);     // drawn before its parent
    Node* hidden = child(layer, 2);
    hidden->setVisible(false);           // hidden nodes still receive
    listen(layer, "layer", false);
    listen(back, "back", false);
    listen(front, "front", false);
    listen(high, "high", false);
    listen(behind, "behind", false);
    listen(hidden, "hidden", false);
    auto* fixedAfter = OneTouchListener::create();
    fixedAfter->onBegan = [&](Touch*) {
        log.push_back("fixed 5");
        return false;
    };
    engine().touches().addAtPriority(fixedAfter, 5);
    auto* fixedFirst = OneTouchListener::create();
    fixedFirst->onBegan = [&](Touch*) {
        log.push_back("fixed -1");
        return false;
    };
    engine().touches().addAtPriority(fixedFirst, -1);

    touch(TouchPhase::Began);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed -1", "high began", "hidden began", "front began", "behind began",
                                             "back began", "layer began", "fixed 5"}));
}

TEST_F(TouchTest, LocalZReorderAndSeveralListenersOnOneNode) {
    Node* a = child(layer, 0);
    Node* b = child(layer, 0);
    listen(a, "a1", false);
    listen(a, "a2", false);
    listen(b, "b", false);
    touch(TouchPhase::Began);
    // With equal z the later sibling is drawn last and so hears of the touch first. Listeners on
    // the same node are not reversed: they keep the order in which they were registered.
    EXPECT_EQ(log, (std::vector<std::string>{"b began", "a1 began", "a2 began"}));
    log.clear();
    // Setting the value it already has is not a no-op: it moves the node behind its equals in
    // drawing order, which puts both of its listeners ahead of b.
    a->setLocalZ(0);  // newest arrival among equals: now drawn last
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1 began", "a2 began", "b began"}));
}

TEST_F(TouchTest, ClaimsRouteLaterPhasesAndSwallowingStopsTheRest) {
    Node* top = child(layer, 1);
    Node* under = child(layer, 0);
    listen(top, "top", true, true);
    listen(under, "under", true, false);
    auto* all = AllTouchesListener::create();
    std::vector<int> allIds;
    all->onBegan = [&](const std::vector<Touch*>& ts) {
        for (Touch* t : ts) allIds.push_back(t->id);
    };
    // The same closure notes ids for both phases, so an empty list at the end shows that neither
    // the began nor the ended event got past top.
    all->onEnded = all->onBegan;
    engine().touches().addForNode(all, layer);

    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "top moved", "top ended"}));
    EXPECT_TRUE(allIds.empty());
}

// The first listener declines and the second claims without swallowing. The decline costs top the
// moved event, and since nothing is swallowed the all-touches listener still sees every touch.
TEST_F(TouchTest, OnlyClaimantsGetMovedAndUnswallowedTouchesReachTheAllTouchesListener) {
    Node* top = child(layer, 1);
    Node* under = child(layer, 0);
    listen(top, "top", false);
    listen(under, "under", true);
    auto* all = AllTouchesListener::create();
    std::vector<std::string> allLog;
    all->onBegan = [&](const std::vector<Touch*>& ts) { allLog.push_back("began " + std::to_string(ts.size())); };
    all->onMoved = [&](const std::vector<Touch*>& ts) { allLog.push_back("moved " + std::to_string(ts.size())); };
    engine().touches().addForNode(all, layer);

    // Two touches in one event: both go to each one-touch listener in turn.
    engine().queueTouches(TouchPhase::Began, {Touch{1, Vec2(1, 1), {}, {}}, Touch{2, Vec2(2, 2), {}, {}}});
    frames(1);
    touch(TouchPhase::Moved, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "under began", "top began", "under began", "under moved"}));
    EXPECT_EQ(allLog, (std::vector<std::string>{"began 2", "moved 1"}));
}

TEST_F(TouchTest, SwallowFlagIsReadAfterBeganReturns) {
    Node* top = child(layer, 1);
    Node* under = child(layer, 0);
    auto* panel = listen(top, "panel", true, false);
    listen(under, "under", true);
    // Replaces the closure that listen() installed. The flag starts false; the first touch turns
    // it on inside the handler and is itself swallowed, so under hears nothing. The second turns
    // it off and does reach under. A flag read before the call would give the opposite result both
    // times.
    panel->onBegan = [&, panel](Touch*) {
        log.push_back("panel began");
        panel->setClaimsTouches(!panel->swallows);  // opens: swallow; closes: stop swallowing
        return true;
    };
    touch(TouchPhase::Began, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"panel began"}));
    touch(TouchPhase::Ended, 1);
    log.clear();
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"panel began", "under began"}));
}

TEST_F(TouchTest, ListenersAddedDuringDispatchMissTheEventRemovedOnesGetNothingMore) {
    Node* top = child(layer, 1);
    Node* under = child(layer, 0);
    Node* third = child(layer, -1);
    OneTouchListener* lateAdded = nullptr;
    auto* first = listen(top, "top", true);
    // The extra reference keeps the listener alive once the dispatcher has dropped it, so that
    // isRegistered() can still be asked afterwards.
    Retained<OneTouchListener> victim(listen(under, "under", true));
    listen(third, "third", false);
    first->onBegan = [&](Touch*) {
        log.push_back("top began");
        engine().touches().remove(victim);   // removed during dispatch: nothing more
        lateAdded = listen(layer, "late");   // added during dispatch: misses this event
        return true;
    };
    touch(TouchPhase::Began, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "third began"}));
    EXPECT_FALSE(victim->isRegistered());
    ASSERT_NE(lateAdded, nullptr);
    log.clear();
    // The handler of top runs again here: it removes victim a second time, which must do no harm,
    // and adds another "late" listener. That new one misses this event in turn, so "late began"
    // appears once.
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"top began", "late began", "third began"}));  // third is behind the layer
}

TEST_F(TouchTest, NodeRemovedInsideItsOwnHandlerStaysAliveUntilItReturns) {
    struct Watched : Node {
        bool* gone;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    auto* holder = Node::create();
    layer->addChild(holder);
    auto* w = new Watched();
    w->gone = &gone;
    w->autorelease();
    holder->addChild(w);
    // Drops the reference left by autorelease(), so that w is kept by holder alone. Without this
    // the pool could keep w alive through the handler and the test would prove nothing about the
    // dispatcher.
    drainAutoreleasePool();
    auto* l = OneTouchListener::create();
    bool aliveAfterRemoval = false;
    l->onBegan = [&, w](Touch*) {
        holder->removeFromParent();  // the ancestor, with clean-up: drops w's listener too
        // Reading w is valid here only because dispatch keeps the node alive while its handler
        // runs. Its parent has already let it go, so it has stopped running but must not be
        // destroyed yet.
        aliveAfterRemoval = !gone && !w->isRunning();
        engine().touches().remove(l);  // idempotent after the clean-up
        return true;
    };
    engine().touches().addForNode(l, w);
    touch(TouchPhase::Began);
    EXPECT_TRUE(aliveAfterRemoval);
    // Checked after the frame is over: the hold lasts for the dispatch and must not turn into a
    // leak.
    EXPECT_TRUE(gone);
    EXPECT_EQ(engine().touches().listenerCount(), 0u);
}

// Goes through a paused node and a node in a covered scene. In both cases the listener stays
// registered, so resume() or the pop is enough to make it receive again. Every touch has a new id,
// so no claim from an earlier step can influence the result.
TEST_F(TouchTest, PausedCoveredAndDetachedNodesReceiveNothing) {
    Node* n = child(layer);
    listen(n, "n");
    n->pause();
    touch(TouchPhase::Began, 1);
    EXPECT_TRUE(log.empty());
    n->resume();
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"n began"}));
    touch(TouchPhase::Ended, 2);
    log.clear();

    engine().pushScene(makeScene());
    frames(1);
    touch(TouchPhase::Began, 3);
    EXPECT_TRUE(log.empty());
    engine().popScene();
    frames(1);
    touch(TouchPhase::Began, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"n began"}));
}

TEST_F(TouchTest, NothingIsDispatchedWhileATransitionRuns) {
    Node* n = child(layer);
    listen(n, "old");
    Scene* next = makeScene();
    listen(next->rootLayer(), "new");
    // The fade is 30 frames long. The next frame starts it, the loop below spends 29 with a touch
    // in each, and the one after the loop ends it.
    engine().pushScene(next, Transition::fade(0.5f));
    frames(1);
    for (int i = 0; i < 29; ++i) {
        ASSERT_TRUE(engine().inTransition());
        touch(TouchPhase::Began, 10 + i);
    }
    EXPECT_TRUE(log.empty());
    // Queued in the transition's last frame: dropped too.
    engine().queueTouch(TouchPhase::Began, 99, Vec2(1, 1));
    // The event is handled while the fade is still on, and the fade ends later in the same frame.
    // It must be dropped, not kept for the new scene.
    frames(1);
    EXPECT_FALSE(engine().inTransition());
    EXPECT_TRUE(log.empty());
    // The first touch after the fade reaches the new scene alone; the old listener is still
    // registered, but its scene is now covered.
    touch(TouchPhase::Began, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"new began"}));
}

// Events during a fade are not delivered, but the end of a touch must still clear the claim on it.
// Otherwise old would keep id 1 and take a later touch with that id for its own.
TEST_F(TouchTest, TouchEndedDuringATransitionLeavesNoClaim) {
    for (TouchPhase end : {TouchPhase::Ended, TouchPhase::Cancelled}) {
        SCOPED_TRACE(end == TouchPhase::Ended ? "ended" : "cancelled");
        log.clear();
        Node* n = child(layer);
        OneTouchListener* old = listen(n, "old");
        touch(TouchPhase::Began, 1);
        ASSERT_EQ(old->claimedIds(), std::vector<int>{1});

        // 0.2 seconds is about a dozen frames: long enough for the two touches below to fall
        // inside the fade, and short enough for the 20 frames after them to finish it.
        engine().pushScene(makeScene(), Transition::fade(0.2f));
        frames(1);
        ASSERT_TRUE(engine().inTransition());
        touch(TouchPhase::Moved, 1);
        touch(end, 1);
        frames(20);
        ASSERT_FALSE(engine().inTransition());
        EXPECT_TRUE(old->claimedIds().empty());

        // Back on the first scene, a later event with that id does not reach the old claimant.
        engine().popScene();
        frames(1);
        touch(TouchPhase::Moved, 1);
        touch(TouchPhase::Ended, 1);
        // The listener is never told that its touch ended: neither "old ended" nor "old cancelled"
        // is logged. Code that relies on one of them to tidy up gets no call when a fade
        // intervenes.
        EXPECT_EQ(log, (std::vector<std::string>{"old began"}));
        // Takes the listener away with its node, so the second round starts with a single "old"
        // and not two.
        n->removeFromParent();
    }
}

// Four events for two ids are dispatched in one frame, in the order queued. The began event of id
// 8 lies between those of id 7, so a location shared between ids would give (100, 200) as the
// previous place of the move instead of (10, 20).
TEST_F(TouchTest, LocationsAreTrackedPerId) {
    std::vector<Touch> seen;
    auto* l = OneTouchListener::create();
    l->onBegan = [&](Touch* t) {
        // Stores a copy, so that each entry keeps the locations as they were at that event.
        seen.push_back(*t);
        return true;
    };
    l->onMoved = [&](Touch* t) { seen.push_back(*t); };
    // The ended phase records in the same way. Its previous location must be the (15, 25) of the
    // move, not the starting point.
    l->onEnded = l->onMoved;
    engine().touches().addForNode(l, layer);
    engine().queueTouch(TouchPhase::Began, 7, Vec2(10, 20));
    engine().queueTouch(TouchPhase::Began, 8, Vec2(100, 200));
    engine().queueTouch(TouchPhase::Moved, 7, Vec2(15, 25));
    engine().queueTouch(TouchPhase::Ended, 7, Vec2(30, 40));
    frames(1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].id, 7);
    EXPECT_EQ(seen[2].previousLocation, Vec2(10, 20));
    EXPECT_EQ(seen[2].startLocation, Vec2(10, 20));
    EXPECT_EQ(seen[3].previousLocation, Vec2(15, 25));
    EXPECT_EQ(seen[3].location, Vec2(30, 40));
}

TEST_F(TouchTest, ReRegisteringKeepsClosuresAndCleanupRemovesListeners) {
    Node* n = child(layer);
    Retained<OneTouchListener> l(listen(n, "n", false));  // the owner keeps it, as the field does
    engine().touches().removeAllFor(n);
    EXPECT_FALSE(l->isRegistered());
    engine().touches().remove(l);  // idempotent
    touch(TouchPhase::Began, 1);
    EXPECT_TRUE(log.empty());
    engine().touches().addForNode(l, n);  // the same object, closures intact
    touch(TouchPhase::Began, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"n began"}));
    EXPECT_EQ(engine().touches().listenerCount(), 1u);
    // Removing a node with clean-up also unregisters its listeners. The test's own reference to l
    // does not keep it registered.
    n->removeFromParent();
    EXPECT_EQ(engine().touches().listenerCount(), 0u);
}

}  // namespace
