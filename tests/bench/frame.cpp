// One frame step of a busy scene: 2,000 nodes, 500 of them with a running action, a few
// updates and listeners; no drawer. Also the touch dispatch and the draw-order collection alone.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/scene/action.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

namespace {

using namespace eng;

class Ticker : public Node {
public:
    static Ticker* create() { return createObject<Ticker>(); }
    void update(float dt) override { setRotation(rotation() + dt); }
};

// A tree of 2,000 nodes: 20 groups of 99 leaves under the root layer (2,000 with the groups,
// the layer and the scene), every fourth leaf animated, a listener on every group.
Scene* buildScene() {
    Engine::reset();
    setLogToStderr(false);
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    int made = 2;
    int actions = 0;
    for (int g = 0; g < 20; ++g) {
        Node* group = Node::create();
        group->setGlobalZ(static_cast<float>(g % 3));
        layer->addChild(group, g % 4);
        ++made;
        auto* l = OneTouchListener::create();
        l->onBegan = [](Touch*) { return false; };
        Engine::get().touches().addForNode(l, group);
        for (int i = 0; i < 99 && made < 2000; ++i, ++made) {
            Node* leaf = (i % 10 == 0) ? Ticker::create() : Node::create();
            leaf->setContentSize(Size(10, 10));
            leaf->setPosition(static_cast<float>(i * 3), static_cast<float>(g * 30));
            group->addChild(leaf, i % 3);
            if (i % 10 == 0) leaf->startUpdate();
            if (i % 4 == 0 && actions < 500) {
                ++actions;
                leaf->runAction(Loop::create(Sequence::create(
                    {MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.25f, 100), MoveBy::create(0.5f, Vec2(-10, 0)),
                     CallBack::create([] {})})));
            }
        }
    }
    Engine::get().runFirstScene(scene);
    Engine::get().stepFrame();
    return scene;
}

void BM_FrameStep(benchmark::State& state) {
    buildScene();
    Engine& e = Engine::get();
    for (auto _ : state) e.stepFrame();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Engine::reset();
}
BENCHMARK(BM_FrameStep);

void BM_FrameStepWithTouch(benchmark::State& state) {
    buildScene();
    Engine& e = Engine::get();
    int id = 0;
    for (auto _ : state) {
        e.queueTouch(TouchPhase::Began, ++id, Vec2(50, 50));
        e.queueTouch(TouchPhase::Ended, id, Vec2(50, 50));
        e.stepFrame();
    }
    Engine::reset();
}
BENCHMARK(BM_FrameStepWithTouch);

void BM_CollectDrawOrder(benchmark::State& state) {
    Scene* scene = buildScene();
    std::vector<Node*> order;
    for (auto _ : state) {
        collectDrawOrder(scene, order);
        benchmark::DoNotOptimize(order.data());
    }
    Engine::reset();
}
BENCHMARK(BM_CollectDrawOrder);

}  // namespace

BENCHMARK_MAIN();
