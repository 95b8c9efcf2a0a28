#pragma once
// A fresh engine, store and pack per test for the records screens and the tutorials, with taps,
// touches of one event and look-ups by tag.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/geometry.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace recordstest {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh engine, store and pack, for one case of a table.
    void restart() {
        TearDown();
        SetUp();
    }
    // Runs the scene as the first one and lets it start.
    void run(eng::Scene* scene);
    void frames(int n);
    void tap(eng::Vec2 at);
    // Several touches that begin (and then end) in one event.
    void tapTogether(const std::vector<eng::Vec2>& points);
    // A drag from one point to another, ended there.
    void drag(eng::Vec2 from, eng::Vec2 to);
    eng::Node* find(std::initializer_list<int> tags) const;
    void tapNode(eng::Node* node);

    template <class T>
    T* root() const {
        eng::Scene* s = eng::Engine::get().runningScene();
        return s ? dynamic_cast<T*>(s->rootLayer()) : nullptr;
    }
    std::string rootClass() const;
    std::size_t depth() const;
    int effects(const std::string& file, float gain) const;

    // The pack without one resource (found as the search paths find it) for the rest of the test.
    void usePackWithout(const std::string& name);

    eng::Vec2 centre() const { return {375.0f / 2, 667.0f / 2}; }

private:
    std::string data_;
    std::vector<std::string> copies_;
};

eng::Node* findByTag(eng::Node* root, int tag);
// Every node below root (depth first, child order) whose class is T.
template <class T>
void collect(eng::Node* root, std::vector<T*>& out) {
    for (eng::Node* child : root->children()) {
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        collect(child, out);
    }
}

} // namespace recordstest
