// The scene stack: run / push / replace / pop, fades in frames, deferred requests, covered scenes.
#include "scene_support.h"

using namespace eng;
using scenetest::EngineTest;
using scenetest::OtherLayer;
using scenetest::Probe;
using scenetest::ProbeLayer;

namespace {

// Records draw calls so that a test can inspect them after the fade. The transition pointer is
// reduced to a flag during the call, so nothing here depends on the transition living on. The
// scene pointers are identities to compare: by the time the fade test reads them, a replaced scene
// has been destroyed.
class Drawn : public FrameDrawer {
public:
    struct Entry {
        Scene* scene;
        bool fading;
        float progress;
    };
    std::vector<Entry> frames;
    void drawFrame(Scene* scene, const Transition* t, float p) override { frames.push_back({scene, t != nullptr, p}); }
};

// A scene whose destruction is observable.
class WatchedScene : public Scene {
public:
    // The scene gets a plain Layer because the tests use rootLayer() at once, to run an action or
    // add a probe. The flag is written by the destructor alone, so it tells a destroyed scene from
    // one that is merely covered or stopped.
    static WatchedScene* create(bool* gone) {
        auto* s = createObject<WatchedScene>();
        s->gone_ = gone;
        s->addChild(Layer::create());
        return s;
    }
    ~WatchedScene() override {
        if (gone_) *gone_ = true;
    }
private:
    bool* gone_ = nullptr;
};

using StackTest = EngineTest;

TEST_F(StackTest, RequestsTakeEffectAtTheSceneChangePoint) {
    Scene* title = makeScene(1);
    engine().runFirstScene(title);
    // The two getters answer different questions. The depth counts the request as soon as it is
    // made, while runningScene() changes when a frame applies it, so here the depth is 1 with
    // nothing running.
    EXPECT_EQ(engine().runningScene(), nullptr);
    EXPECT_EQ(engine().stackDepth(), 1u);
    frames(1);
    EXPECT_EQ(engine().runningScene(), title);
    EXPECT_TRUE(title->isRunning());
    EXPECT_TRUE(title->rootLayer()->isRunning());

    Scene* field = makeScene(2);
    engine().pushScene(field);
    EXPECT_EQ(engine().runningScene(), title);  // the asking handler finishes on the old scene
    EXPECT_EQ(engine().stackDepth(), 2u);
    frames(1);
    EXPECT_EQ(engine().runningScene(), field);
    EXPECT_FALSE(title->isRunning());
    EXPECT_FALSE(title->rootLayer()->isRunning());

    engine().popScene();
    frames(1);
    EXPECT_EQ(engine().runningScene(), title);
    EXPECT_TRUE(title->rootLayer()->isRunning());
    EXPECT_EQ(engine().stackDepth(), 1u);
}

// Both requests come from one action inside a frame. The pop takes options off, so the replace
// acts on title, the scene below: the depth goes 2, 1, 1, and both old scenes are destroyed
// although title never gets another frame of its own.
TEST_F(StackTest, PopThenReplaceInOneHandlerEndsWithTheNewScene) {
    bool titleGone = false, optionsGone = false;
    Scene* title = WatchedScene::create(&titleGone);
    engine().runFirstScene(title);
    frames(1);
    Scene* options = WatchedScene::create(&optionsGone);
    engine().pushScene(options);
    frames(1);
    ASSERT_EQ(engine().stackDepth(), 2u);

    std::vector<Engine::SceneChange> changes;
    // Installed after the run and the push have been applied, so the list starts with the pop.
    // Both requests are reported, in the order made, rather than merged into one change.
    engine().setSceneObserver([&](const Engine::SceneChange& c) { changes.push_back(c); });
    // A different root class makes the report recognisable: the watched scenes have a plain Layer
    // as root, so "OtherLayer" can come from this scene alone.
    Scene* fresh = makeScene<OtherLayer>(1);
    options->rootLayer()->runAction(CallBack::create([&] {
        engine().popScene();
        EXPECT_EQ(engine().stackDepth(), 1u);
        engine().replaceScene(fresh);
        EXPECT_EQ(engine().stackDepth(), 1u);
    }));
    frames(1);
    EXPECT_EQ(engine().runningScene(), fresh);
    EXPECT_EQ(engine().stackDepth(), 1u);
    EXPECT_TRUE(titleGone);
    EXPECT_TRUE(optionsGone);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].operation, "pop");
    EXPECT_EQ(changes[1].operation, "replace");
    EXPECT_EQ(changes[1].rootClass, "OtherLayer");
    EXPECT_EQ(changes[1].tag, 1);
}

// One fade to try. The expected length is seconds times 60 as a whole number of frames: 0.5 gives
// 30 and 1.0 gives 60, while 0.51 gives 30.6 and must last 31 frames, not be cut to 30. An op
// other than "pop" or "push" is treated as a replace.
struct FadeCase {
    const char* op;
    float seconds;
    unsigned frames;
};

class FadeTest : public StackTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, FadesLastSecondsTimesSixtyFramesOutThenIn) {
    const FadeCase& c = GetParam();
    bool firstGone = false;
    Scene* first = WatchedScene::create(&firstGone);
    engine().runFirstScene(first);
    frames(1);
    Scene* second = makeScene();
    std::string op = c.op;
    // A pop needs something on top of first, so second is pushed without a fade and given a frame
    // to become the running scene before the fading pop is requested.
    if (op == "pop") {
        engine().pushScene(second);
        frames(1);
        engine().popScene(Transition::fade(c.seconds, kWhite));
    } else if (op == "push") {
        engine().pushScene(second, Transition::fade(c.seconds, kWhite));
    } else {
        engine().replaceScene(second, Transition::fade(c.seconds));
    }
    // Read before the next frame applies the request; after that frame runningScene() already
    // names the incoming scene.
    Scene* outgoing = engine().runningScene();
    Scene* incoming = op == "pop" ? first : second;

    Drawn drawn;
    engine().setFrameDrawer(&drawn);
    // The incoming scene's updates run from the start of the transition.
    Probe* probe = Probe::create();
    incoming->rootLayer()->addChild(probe);
    int updates = 0;
    probe->onUpdate = [&](float) { ++updates; };
    probe->startUpdate();

    frames(1);
    EXPECT_TRUE(engine().inTransition());
    // The switch of running scene happens at the start of the fade, not at its middle. Until the
    // halfway point the drawer is still handed the outgoing scene, although that one has stopped
    // running.
    EXPECT_EQ(engine().runningScene(), incoming);
    EXPECT_FALSE(outgoing->isRunning());
    unsigned fading = 1;
    // A 30-frame fade takes 31 frames here: the one that applies the request and 30 more, the last
    // of which is drawn without the fade. The limit of 1000 turns a fade that never ends into a
    // failed check instead of a hang.
    while (engine().inTransition() && fading < 1000) {
        frames(1);
        ++fading;
    }
    // Frames drawn with the fade: exactly the transition's length.
    unsigned withFade = 0;
    for (auto& f : drawn.frames) withFade += f.fading;
    EXPECT_EQ(withFade, c.frames);
    EXPECT_FALSE(engine().inTransition());
    // Guards the index c.frames - 1 used below, which is the last frame drawn with the fade.
    ASSERT_GE(drawn.frames.size(), c.frames);
    EXPECT_EQ(drawn.frames[0].scene, outgoing);                  // first half: the old scene
    EXPECT_EQ(drawn.frames[c.frames - 1].scene, incoming);       // second half: the new one
    EXPECT_FALSE(drawn.frames.back().fading);
    // The frame that applies the request has done its updates before the switch, so the probe
    // misses it. It then gets one update in each later frame including the final one without a
    // fade, which again makes c.frames.
    EXPECT_EQ(updates, static_cast<int>(c.frames));
    // After a push, first lies covered on the stack, and after a pop it is the running scene, so a
    // replace is the one case that may destroy it.
    if (op == "replace") EXPECT_TRUE(firstGone);
    else EXPECT_FALSE(firstGone);
    // The drawer is a local of this test, so the engine must let go of it before the function
    // returns.
    engine().setFrameDrawer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Transitions, FadeTest,
                         ::testing::Values(FadeCase{"push", 0.5f, 30}, FadeCase{"replace", 1.0f, 60},
                                           FadeCase{"pop", 0.5f, 30}, FadeCase{"push", 0.51f, 31}));

// Pins the exact frame of release. One frame applies the replace, 59 more leave the 60-frame fade
// unfinished with the old scene alive, and the next one ends the fade and frees the scene.
TEST_F(StackTest, ReplacedSceneIsReleasedWhenItsTransitionEnds) {
    bool gone = false;
    engine().runFirstScene(WatchedScene::create(&gone));
    frames(1);
    engine().replaceScene(makeScene(), Transition::fade(1.0f));
    frames(1);   // the replace applies: the fade starts
    frames(59);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(engine().inTransition());
    frames(1);
    EXPECT_FALSE(engine().inTransition());
    EXPECT_TRUE(gone);
}

TEST_F(StackTest, CoveredSceneIsPausedAndResumedOnPop) {
    Scene* field = startScene(2);
    Probe* p = Probe::create();
    field->rootLayer()->addChild(p);
    int updates = 0, steps = 0;
    p->onUpdate = [&](float) { ++updates; };
    p->startUpdate();
    p->schedule([&](float) { ++steps; }, "npc");
    // 60 points in one second is one point per frame, which makes the position a count of the
    // action's steps.
    p->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(2);
    Vec2 at = p->position();
    engine().pushScene(makeScene(), Transition::fade(0.5f));
    frames(1);  // the push applies at the end of this frame
    // Taken after the frame of the push, because the old scene still gets its updates in that
    // frame. The 100 frames that follow cover the 30-frame fade as well as the time spent fully
    // covered.
    int u = updates, s = steps;
    frames(100);
    EXPECT_EQ(updates, u);
    EXPECT_EQ(steps, s);
    EXPECT_NEAR(p->position().x, at.x + 1.0f, 1e-4);  // one step in the frame of the push request
    // The action is held, not dropped, so it can go on from where it stopped.
    EXPECT_EQ(p->runningActionCount(), 1u);
    engine().popScene();
    // The first frame applies the pop after its updates are done, and the second is the first in
    // which field runs again. Hence exactly one more update.
    frames(2);
    EXPECT_EQ(updates, u + 1);
    EXPECT_GT(p->position().x, at.x + 1.0f);
}

// Scene 2 is pushed and covered within the same frame. It must still keep its place, and start
// running properly once the pop uncovers it.
TEST_F(StackTest, SeveralPushesInOneFrameStack) {
    startScene(1);
    engine().pushScene(makeScene(2));
    engine().pushScene(makeScene(3));
    EXPECT_EQ(engine().stackDepth(), 3u);
    frames(1);
    EXPECT_EQ(engine().runningScene()->tag(), 3);
    engine().popScene();
    frames(1);
    EXPECT_EQ(engine().runningScene()->tag(), 2);
    EXPECT_TRUE(engine().runningScene()->rootLayer()->isRunning());
}

TEST_F(StackTest, PoppingTheLastSceneRequestsAnEnd) {
    bool gone = false;
    engine().runFirstScene(WatchedScene::create(&gone));
    frames(1);
    EXPECT_FALSE(engine().endRequested());
    engine().popScene();
    frames(1);
    EXPECT_TRUE(engine().endRequested());
    EXPECT_EQ(engine().runningScene(), nullptr);
    EXPECT_EQ(engine().stackDepth(), 0u);
    EXPECT_TRUE(gone);
}

TEST_F(StackTest, ResetEmptiesStackTransitionAndListeners) {
    Scene* s = startScene();
    auto* l = OneTouchListener::create();
    engine().touches().addForNode(l, s->rootLayer());
    // A 0.5 second fade lasts 30 frames, so after three frames the reset hits it midway, with two
    // scenes on the stack and a listener registered.
    engine().pushScene(makeScene(), Transition::fade(0.5f));
    frames(3);
    ASSERT_TRUE(engine().inTransition());
    Engine::reset();
    EXPECT_EQ(engine().runningScene(), nullptr);
    EXPECT_EQ(engine().stackDepth(), 0u);
    EXPECT_FALSE(engine().inTransition());
    EXPECT_EQ(engine().frameCount(), 0u);
    EXPECT_EQ(engine().touches().listenerCount(), 0u);
}

TEST_F(StackTest, LayersFillTheVisibleSizeAndRootLayerIsTheFirstLayer) {
    Scene* s = makeScene<ProbeLayer>(1);
    Node* plain = Node::create();
    // At z -5 this node sorts before the layer, yet rootLayer() must pass over it because it is
    // not a Layer.
    s->addChild(plain, -5);
    EXPECT_EQ(s->rootLayer()->className(), "ProbeLayer");
    Node* layer = s->rootLayer();
    EXPECT_EQ(layer->contentSize(), Size(375, 667));
    EXPECT_EQ(layer->anchor(), Vec2(0, 0));
    EXPECT_TRUE(layer->positionsAtCorner());
    EXPECT_EQ(layer->position(), Vec2(0, 0));
    EXPECT_EQ(plain->scene(), s);
    EXPECT_EQ(s->tag(), 1);
}

}  // namespace
