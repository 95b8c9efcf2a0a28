#pragma once
// A side story running on the pack, with its save files and store in a fresh folder and a
// resource root of its own searched first, so a test can put a file of its own over the pack's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/node.h"

class GameScene;
class TouchLayer;

class SideTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Save files as after the opening talk: Mike's talk over, the names given open.
    void openedBy(const std::vector<std::string>& names);
    void start();  // the side story's scene, two frames on
    void frames(int n);
    void tap(eng::Vec2 at);
    void touch(eng::Vec2 began, eng::Vec2 ended);
    // A finger down at from, moved to to in a few steps, lifted there.
    void drag(eng::Vec2 from, eng::Vec2 to);
    void tapNode(eng::Node* node);
    // The talk open now, read to its end by taps at the given point.
    void readTalk(eng::Vec2 at);
    void override(const std::string& name, const std::string& text);  // a resource of the test's own
    GameScene* hub() const;
    TouchLayer* tracker() const;
    eng::Node* hubChild(int tag) const;
    std::filesystem::path data_, root_;
};
