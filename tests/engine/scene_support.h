#pragma once
// Small helpers for the scene, touch and driver tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/action.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

namespace scenetest {

// A node whose per-frame update runs a closure.
class Probe : public eng::Node {
public:
    static Probe* create() { return eng::createObject<Probe>(); }
    std::function<void(float)> onUpdate;
    void update(float dt) override {
        if (onUpdate) onUpdate(dt);
    }
};

// A layer class with a name of its own (root class checks).
class ProbeLayer : public eng::Layer {};
class OtherLayer : public eng::Layer {};

// Every test starts and ends in a fresh engine.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Engine::reset(); }
    void TearDown() override { eng::Engine::reset(); }

    eng::Engine& engine() { return eng::Engine::get(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().stepFrame();
    }

    // A scene with one layer of class L, tagged; not yet on the stack.
    template <class L = ProbeLayer>
    eng::Scene* makeScene(int tag = eng::kInvalidTag) {
        eng::Scene* s = eng::sceneWithLayer<L>();
        s->setTag(tag);
        return s;
    }

    // Runs a fresh scene and steps one frame so that it is on top and running.
    eng::Scene* startScene(int tag = eng::kInvalidTag) {
        eng::Scene* s = makeScene(tag);
        engine().runFirstScene(s);
        frames(1);
        return s;
    }

    eng::Node* layerOf(eng::Scene* s) { return s->rootLayer(); }
};

}  // namespace scenetest
