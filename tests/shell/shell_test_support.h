#pragma once
// A fresh engine, resource pack and store per test, and small helpers that drive frames and taps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/media/texture.h"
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

    // Makes a copy of the pack (by links) the resource root for the rest of the test: without
    // the resource `name`, or with `content` in its place. Call after prepareDisplay, so the
    // name is found where the search paths find it.
    void usePackWithout(const std::string& name) { usePackCopy(name, std::nullopt); }
    void usePackWith(const std::string& name, const std::string& content) { usePackCopy(name, content); }

    int sceneTag() const;
    std::string rootClass() const;
    std::size_t depth() const;
    bool soundPlayed(const std::string& file, float gain) const;
    std::size_t effectCount() const;

    std::string data_;  // the writable folder of this test, ending in '/'

private:
    void usePackCopy(const std::string& name, const std::optional<std::string>& content);
    std::vector<std::string> packCopies_;
};

// The filters a node draws with: a sprite's texture, every picture of a button, a label's atlas;
// empty for other nodes.
std::vector<eng::Filter> filtersOf(eng::Node* node);
const char* filterName(eng::Filter f);

// Depth-first search in child order, as the driver's tap-tag does.
eng::Node* findByTag(eng::Node* root, int tag);

std::string makeTempFolder();
void removeFolder(const std::string& path);

} // namespace shelltest
