#pragma once
// A fresh engine, resource pack and store per test, and small helpers that drive frames and taps.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/geometry.h"
#include "engine/scene/node.h"

namespace shelltest {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The launch's set-up without the application object: view, design size, search paths.
    void prepareDisplay();
    // Runs a new title as the first scene and lets it settle.
    void runTitle();

    void frames(int n);
    void tap(eng::Vec2 at);
    // The centre of a node found by tags below the running scene (depth-first, child order).
    eng::Node* find(std::initializer_list<int> tags) const;
    void tapTag(std::initializer_list<int> tags);
    // Frames enough for a 0.5 s fade to finish.
    void settle() { frames(40); }

    int sceneTag() const;
    std::string rootClass() const;
    std::size_t depth() const;
    bool soundPlayed(const std::string& file, float gain) const;
    std::size_t effectCount() const;

    std::string data_;  // the writable folder of this test, ending in '/'
};

// Depth-first search in child order, as the driver's tap-tag does.
eng::Node* findByTag(eng::Node* root, int tag);

std::string makeTempFolder();
void removeFolder(const std::string& path);

} // namespace shelltest
