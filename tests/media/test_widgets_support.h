/*
 * Gives each test a freshly reset engine with one running scene, a unique temporary resource
 * folder and three small button pictures in it. SetUp points the file lookup at that folder before
 * it makes the pictures, then starts the scene and steps one frame, so tests begin with the scene
 * already run. Input goes through the engine's touch queue, and a frame is stepped after each
 * touch.
 */
#pragma once
// Fixtures for the widget, tile-map and movie tests: a fresh engine with a running scene and a
// scratch resource folder with generated pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "media/test_render_support.h"

namespace uitest {

namespace fs = std::filesystem;

using mediatest::solid;  // a picture of one colour

class UiTest : public ::testing::Test, protected mediatest::ResourceFolder {
protected:
    void SetUp() override {
        eng::Engine::reset();
        eng::clearLog();
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string. A null result ends SetUp before any path is set.
        std::string tmpl = (fs::temp_directory_path() / "osterlake-ui-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        ASSERT_NE(made, nullptr);
        dir_ = made;
        eng::Files::setResourceRoot(dir_);
        eng::Files::clearSearchPaths();
        eng::Files::setWritableFolder(dir_ + "/data");
        eng::Files::dropLookupCache();
        eng::TextureRegistry::shared().clear();
        picture("btn.png", solid(40, 20, 0xff0000ffu));
        picture("btn_p.png", solid(40, 20, 0xff00ff00u));
        picture("btn_d.png", solid(40, 20, 0xff808080u));
        scene_ = eng::Scene::create();
        root_ = eng::Layer::create();
        scene_->addChild(root_);
        eng::Engine::get().runFirstScene(scene_);
        frames(1);
    }
    void TearDown() override {
        eng::Engine::reset();
        eng::drainAutoreleasePool();
        eng::TextureRegistry::shared().clear();
        eng::dropUnusedFontAtlases();
        // With an error_code, remove_all reports a failed removal through ec instead of throwing,
        // so leftover files do not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
    }
    void down(eng::Vec2 p, int id = 1) { eng::Engine::get().queueTouch(eng::TouchPhase::Began, id, p); frames(1); }
    void move(eng::Vec2 p, int id = 1) { eng::Engine::get().queueTouch(eng::TouchPhase::Moved, id, p); frames(1); }
    void up(eng::Vec2 p, int id = 1) { eng::Engine::get().queueTouch(eng::TouchPhase::Ended, id, p); frames(1); }
    // Takes two frames: the press is stepped on its own before the release is queued.
    void tap(eng::Vec2 p) {
        down(p);
        up(p);
    }

    eng::Scene* scene_ = nullptr;
    eng::Node* root_ = nullptr;
};

} // namespace uitest
