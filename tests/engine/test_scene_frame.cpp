// The frame loop: phase order, scheduling rules, stopping and restarting the loop.
#include "scene_support.h"

using namespace eng;
using scenetest::EngineTest;
using scenetest::Probe;

namespace {

// These tests pin the order of phases inside one frame and what scheduling, pausing and scene
// changes do when asked for in the middle of one. Recorder stands in for the renderer and keeps
// what it was told to draw; Marker shows when the autorelease pool drains. Most cases follow one
// pattern: set closures on a Probe, step a known number of frames, then compare a log or a
// counter. The phases run as input, actions, updates, custom steps, scene change, draw and pool
// drain, and whether a request counts for this frame or the next depends on the phase it is made
// in.
class Recorder : public FrameDrawer {
public:
    // Optional: tests that only look at the drawn scenes leave it null.
    std::vector<std::string>* log = nullptr;
    std::vector<Scene*> scenes;
    std::vector<float> progress;
    void drawFrame(Scene* scene, const Transition* t, float p) override {
        if (log) log->push_back("draw " + std::to_string(Engine::get().frameCount()));
        scenes.push_back(scene);
        // Frames drawn without a transition are stored as -1, which keeps them apart from a
        // transition at progress 0.
        progress.push_back(t ? p : -1.0f);
    }
};

// Records its own destruction: shows when the autorelease pool drains.
class Marker : public RefCounted {
public:
    // The log is held by reference and written in the destructor, so it must outlive the pool
    // drain.
    explicit Marker(std::vector<std::string>& log) : log_(log) {}
    ~Marker() override { log_.push_back("drained"); }
private:
    std::vector<std::string>& log_;
};

using FrameTest = EngineTest;

TEST_F(FrameTest, OneFrameRunsInputActionsUpdatesStepsSceneChangeDrawCountDrain) {
    std::vector<std::string> log;
    Scene* first = startScene(1);
    Node* layer = first->rootLayer();

    auto* listener = OneTouchListener::create();
    listener->onBegan = [&](Touch*) {
        log.push_back("touch");
        return true;
    };
    engine().touches().addForNode(listener, layer);

    Probe* probe = Probe::create();
    layer->addChild(probe);
    probe->onUpdate = [&](float) { log.push_back("update"); };
    probe->startUpdate();
    probe->schedule([&](float) { log.push_back("step"); }, "custom");
    // The push is made while actions run, and the running scene is read straight after it to show
    // that nothing has changed yet.
    probe->runAction(CallBack::create([&] {
        log.push_back("action");
        // A scene change asked in the action phase waits for the scene-change point.
        engine().pushScene(makeScene(2));
        log.push_back(engine().runningScene()->tag() == 1 ? "still first" : "already changed");
    }));
    // Posted before the touch, yet logged after it: the order comes from the loop and not from the
    // order of queuing.
    engine().postPlatformEvent([&] { log.push_back("platform"); });
    engine().queueTouch(TouchPhase::Began, 1, Vec2(10, 10));

    Recorder drawer;
    drawer.log = &log;
    engine().setFrameDrawer(&drawer);
    engine().setSceneObserver([&](const Engine::SceneChange& c) { log.push_back("scene " + c.operation); });
    (new Marker(log))->autorelease();

    // The draw entry below carries this old value, so the count goes up only after the scene has
    // been drawn.
    unsigned before = engine().frameCount();
    engine().stepFrame();
    EXPECT_EQ(engine().frameCount(), before + 1);
    std::vector<std::string> want = {"touch",  "platform", "action", "still first",
                                     "update", "step",     "scene push",
                                     "draw " + std::to_string(before), "drained"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(engine().runningScene()->tag(), 2);
    ASSERT_EQ(drawer.scenes.size(), 1u);
    // The scene change comes before the draw, so the pushed scene is drawn in the very frame that
    // asked for it.
    EXPECT_EQ(drawer.scenes[0], engine().runningScene());
}

TEST_F(FrameTest, ActionRunDuringAFrameFirstStepsInTheNextFrameAtElapsedZero) {
    Scene* s = startScene();
    Node* layer = s->rootLayer();
    Probe* probe = Probe::create();
    layer->addChild(probe);

    // Its clone gives null, so this action can't be used anywhere that needs a copy.
    struct Custom : TimedAction {
        std::vector<float>* seen;
        void progress(float t) override { seen->push_back(t); }
        Action* clone() const override { return nullptr; }
    };
    std::vector<float> seen;
    auto* custom = new Custom();
    custom->seen = &seen;
    // Two frames of duration give three steps: 0, 0.5 and 1.
    custom->initDuration(2 * kFrameSeconds);
    custom->autorelease();

    int frame = 0;
    probe->onUpdate = [&](float) {
        // Updates come after the action phase, so an action started here has missed its chance in
        // this frame. The counter keeps it from being run again on later updates.
        if (++frame == 1) probe->runAction(custom);  // during frame 1
    };
    probe->startUpdate();
    frames(1);  // scheduled between frames: runs in this frame
    EXPECT_EQ(frame, 1);
    EXPECT_TRUE(seen.empty());
    frames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 0.0f);
    // Only two of these five frames add a value; the action has ended by then.
    frames(5);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(probe->runningActionCount(), 0u);
}

TEST_F(FrameTest, UpdatesFollowRegistrationAndScheduleChangesWithinAFrame) {
    Scene* s = startScene();
    Node* layer = s->rootLayer();
    std::vector<std::string> log;
    Probe* a = Probe::create();
    Probe* b = Probe::create();
    Probe* c = Probe::create();
    for (Probe* p : {a, b, c}) layer->addChild(p);

    // In frame 1 this stops b before its turn and registers c too late to run. In frame 2 both
    // calls change nothing, and c runs after a.
    a->onUpdate = [&](float) {
        log.push_back("a");
        b->stopUpdate();  // b must not run later in this frame
        c->startUpdate();    // c first runs next frame
    };
    b->onUpdate = [&](float) { log.push_back("b"); };
    c->onUpdate = [&](float) { log.push_back("c"); };
    a->startUpdate();
    b->startUpdate();
    // A second registration would show up as "a" twice in the log.
    a->startUpdate();  // a no-op
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(FrameTest, UnscheduleThenScheduleInTheActionPhaseStillUpdatesThatFrame) {
    Scene* s = startScene();
    Probe* p = Probe::create();
    s->rootLayer()->addChild(p);
    int updates = 0;
    p->onUpdate = [&](float) { ++updates; };
    p->startUpdate();
    frames(1);
    ASSERT_EQ(updates, 1);
    // The action phase comes before updates, so the new registration is in time for this frame.
    // Compare c in the test above, which was started during the update phase and had to wait.
    p->runAction(CallBack::create([&] {
        p->stopUpdate();
        p->startUpdate();
    }));
    frames(1);
    EXPECT_EQ(updates, 2);
}

// A node whose leaving the running scene runs a closure (a hook in the scene-change phase).
class ExitHook : public Node {
public:
    static ExitHook* create() { return createObject<ExitHook>(); }
    std::function<void()> onLeave;
    // The base call goes first, so the closure sees a node that has already left. It runs on each
    // exit while set, so tests set it only when the next exit is the one they want.
    void onExit() override {
        Node::onExit();
        if (onLeave) onLeave();
    }
};

// A step stopped in one phase and scheduled again in a later phase is a new registration: it
// first runs in the same frame as a node scheduled for the first time at that moment.
TEST_F(FrameTest, UpdateStoppedInAnEarlierPhaseStartsLikeAFreshOne) {
    // When p loses its registration.
    enum class Stop { CustomStep, SceneChange, TouchHandler, BetweenFrames };
    // When p and q are registered together: in the input phase of a later frame, in its action
    // phase, or in the action phase of the same frame.
    enum class Again { NextInput, NextAction, SameFrameAction };
    struct Case {
        const char* name;
        Stop stop;
        Again again;
    };
    const Case cases[] = {
        {"custom step, next input", Stop::CustomStep, Again::NextInput},
        {"custom step, next action", Stop::CustomStep, Again::NextAction},
        {"scene change, next action", Stop::SceneChange, Again::NextAction},
        {"scene change, next input", Stop::SceneChange, Again::NextInput},
        {"touch handler, same frame's action", Stop::TouchHandler, Again::SameFrameAction},
        {"between frames, next input", Stop::BetweenFrames, Again::NextInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new engine, so registrations and frame counts from the case
        // before can't leak in.
        Engine::reset();
        Scene* base = startScene(1);
        Node* layer = base->rootLayer();
        Probe* p = Probe::create();   // scheduled, stopped and scheduled again
        Probe* q = Probe::create();   // scheduled for the first time alongside
        Node* runner = Node::create();
        for (Node* n : {static_cast<Node*>(p), static_cast<Node*>(q), runner}) layer->addChild(n);
        bool armed = false;
        std::vector<unsigned> pSeen, qSeen;
        p->onUpdate = [&](float) {
            // p is updated from the start, so its frames count only once it has been scheduled
            // again; earlier ones could have no match in qSeen.
            if (armed) pSeen.push_back(engine().frameCount());
        };
        q->onUpdate = [&](float) { qSeen.push_back(engine().frameCount()); };
        p->startUpdate();

        // Starting both at the same moment makes q the yardstick for p, so no frame number has to
        // be written down.
        auto scheduleBoth = [&] {
            armed = true;
            p->startUpdate();
            q->startUpdate();
        };
        auto stopAndArm = [&] {
            p->stopUpdate();
            if (c.again == Again::NextInput) engine().postPlatformEvent(scheduleBoth);
            if (c.again == Again::NextAction) runner->runAction(CallBack::create(scheduleBoth));
        };
        // Put on the runner before the frame starts, so it steps in the action phase of the same
        // frame whose touch stops p.
        if (c.again == Again::SameFrameAction) runner->runAction(CallBack::create(scheduleBoth));

        switch (c.stop) {
        case Stop::CustomStep:
            runner->schedule(
                [&, runner](float) {
                    // The step removes itself, otherwise it would stop p again in every later
                    // frame.
                    runner->unschedule("stop");
                    stopAndArm();
                },
                "stop");
            frames(1);
            break;
        case Stop::SceneChange: {
            Scene* top = makeScene(2);
            ExitHook* hook = ExitHook::create();
            top->rootLayer()->addChild(hook);
            engine().pushScene(top);
            frames(1);
            // Set after the push has taken effect, so the closure runs in the scene-change phase
            // of the pop, after that frame's actions and updates are over.
            hook->onLeave = stopAndArm;
            engine().popScene();
            frames(1);
            ASSERT_EQ(engine().runningScene(), base);
            break;
        }
        case Stop::TouchHandler: {
            auto* listener = OneTouchListener::create();
            listener->onBegan = [&](Touch*) {
                stopAndArm();
                return false;
            };
            engine().touches().addForNode(listener, layer);
            engine().queueTouch(TouchPhase::Began, 1, Vec2(5, 5));
            frames(1);
            break;
        }
        case Stop::BetweenFrames:
            frames(1);
            // Runs outside any frame; the posted event then registers both nodes in the input
            // phase of the next one.
            stopAndArm();
            break;
        }
        frames(3);
        // Two empty lists would compare equal, so the comparison needs proof that q ran at all.
        ASSERT_FALSE(qSeen.empty());
        EXPECT_EQ(pSeen, qSeen);
    }
}

TEST_F(FrameTest, CustomStepsHonourTheirInterval) {
    Scene* s = startScene();
    Probe* p = Probe::create();
    s->rootLayer()->addChild(p);
    std::vector<float> calls;
    // 0.05 s is three frames of 1/60 s, so nine frames give three calls.
    p->schedule([&](float dt) { calls.push_back(dt); }, 0.05f, "slow");
    EXPECT_TRUE(p->isScheduled("slow"));
    frames(9);
    ASSERT_EQ(calls.size(), 3u);  // every third frame
    // The step receives the time gathered since its last call, not the length of a single frame.
    EXPECT_NEAR(calls[0], 3 * kFrameSeconds, 1e-5);
    p->unschedule("slow");
    // Long enough for two more calls if the step were still registered.
    frames(6);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(FrameTest, StoppedLoopRunsAndDrawsNothing) {
    Scene* s = startScene();
    Probe* p = Probe::create();
    s->rootLayer()->addChild(p);
    int updates = 0;
    p->onUpdate = [&](float) { ++updates; };
    p->startUpdate();
    p->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    // Installed after the scene is up, so only the two frames below are in its list.
    Recorder drawer;
    engine().setFrameDrawer(&drawer);
    frames(2);
    Vec2 at = p->position();
    unsigned count = engine().frameCount();

    engine().stopFrameLoop();
    EXPECT_FALSE(engine().isFrameLoopRunning());
    // Asking for frames is harmless while the loop is stopped: count, updates, actions and drawing
    // all stand still.
    frames(10);
    EXPECT_EQ(engine().frameCount(), count);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(p->position(), at);
    EXPECT_EQ(drawer.scenes.size(), 2u);

    engine().startFrameLoop();
    frames(1);
    // One frame gives one update; the ten skipped frames are not made up.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(engine().frameCount(), count + 1);
}

TEST_F(FrameTest, FrameCountIsUnsigned32BitAndUpdatesSeeTheCountBeforeTheirFrame) {
    Scene* s = startScene();
    Probe* p = Probe::create();
    s->rootLayer()->addChild(p);
    std::vector<unsigned> seen;
    p->onUpdate = [&](float) { seen.push_back(Engine::get().frameCount()); };
    p->startUpdate();
    frames(2);
    // Starting the scene has already used frame 0, so the first update sees 1.
    EXPECT_EQ(seen, (std::vector<unsigned>{1u, 2u}));
    static_assert(sizeof(decltype(Engine::get().frameCount())) == 4);
}

TEST_F(FrameTest, PausedAndDetachedNodesGetNoUpdatesStepsOrActions) {
    Scene* s = startScene();
    Probe* p = Probe::create();
    s->rootLayer()->addChild(p);
    int updates = 0, steps = 0;
    p->onUpdate = [&](float) { ++updates; };
    p->startUpdate();
    p->schedule([&](float) { ++steps; }, "s");
    p->pause();
    p->runAction(MoveBy::create(0.1f, Vec2(10, 0)));  // starts paused
    frames(10);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(p->position(), Vec2(0, 0));
    EXPECT_EQ(p->runningActionCount(), 1u);  // paused ones count
    p->resume();
    frames(1);
    // Time spent paused is not caught up: ten paused frames and one live one give a single call.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(steps, 1);

    // Pausing a parent does not pause its children.
    Probe* child = Probe::create();
    p->addChild(child);
    int childUpdates = 0;
    child->onUpdate = [&](float) { ++childUpdates; };
    child->startUpdate();
    p->pause();
    frames(1);
    EXPECT_EQ(childUpdates, 1);

    // Removed without clean-up: not running, nothing runs; back in the tree, it runs again.
    p->resume();
    // Removal drops the tree's reference, and p is added back further down.
    Retained<Probe> keep(p);
    // Keeping clean-up off leaves the update registered, so adding the node back is enough and
    // startUpdate isn't needed again.
    p->removeFromParent(false);
    EXPECT_FALSE(p->isRunning());
    frames(1);
    EXPECT_EQ(updates, 1);
    s->rootLayer()->addChild(p);
    frames(1);
    EXPECT_EQ(updates, 2);
}

TEST_F(FrameTest, QueuedEventsFromHandlersWaitForTheNextFrame) {
    startScene();
    std::vector<int> seen;
    // The inner event is posted while the queue is being worked through, so it goes to the next
    // frame. A handler that keeps posting therefore can't hold a frame open.
    engine().postPlatformEvent([&] {
        seen.push_back(1);
        engine().postPlatformEvent([&] { seen.push_back(2); });
    });
    frames(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(FrameTest, DisplaySetUpIsRecorded) {
    Engine& e = engine();
    EXPECT_FALSE(e.hasView());
    e.createView("newgame");
    e.showFrameStatistics(true);
    // The statistics and depth-test switches are each set on and then off, so the checks below
    // must see the later call.
    e.showFrameStatistics(false);
    e.setDepthTest(true);
    e.setFrameInterval(1.0 / 60);
    e.setDesignResolution(Size(375, 667), FitMode::ShowWhole);
    e.setContentScaleFactor(1.0f);
    e.setProjection2D();
    e.setDepthTest(false);
    EXPECT_TRUE(e.hasView());
    EXPECT_EQ(e.viewName(), "newgame");
    EXPECT_DOUBLE_EQ(e.frameInterval(), 1.0 / 60);
    EXPECT_EQ(e.visibleSize(), Size(375, 667));
    EXPECT_EQ(e.visibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(e.windowSize(), Size(375, 667));
    EXPECT_EQ(e.designResolution(), Size(375, 667));
    EXPECT_FALSE(e.frameStatisticsShown());
    EXPECT_FLOAT_EQ(e.contentScaleFactor(), 1.0f);
    EXPECT_TRUE(e.projection2D());
    EXPECT_FALSE(e.depthTest());
}

}  // namespace
