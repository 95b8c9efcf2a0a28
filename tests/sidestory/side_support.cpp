/*
 * Gives each side-story test a throwaway game and drives it by frames and touches. SetUp creates a
 * fresh writable folder and resource root and opens the store there, with the pack on the search
 * paths; TearDown deletes both folders. A test prepares its files with openedBy or override, calls
 * start, and then acts through the touch helpers. Touches are only queued, so each helper steps a
 * frame for them to arrive.
 */
#include "side_support.h"

#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/core/value.h"
#include "engine/media/canvas.h"
#include "engine/media/sprite.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "sidestory/FileManager.h"
#include "sidestory/GameScene.h"
#include "sidestory/MultiLayerScene.h"
#include "sidestory/Sentence.h"
#include "sidestory/TouchLayer.h"

namespace fs = std::filesystem;

namespace {
fs::path freshFolder(const char* stem) {
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, hence the writable string. An empty path reports
    // failure, and SetUp stops on it.
    if (!::mkdtemp(pattern.data())) return {};
    return fs::path(pattern);
}
}  // namespace

void SideTest::SetUp() {
    eng::Engine::reset();
    eng::dropUnusedMedia();
    eng::Engine::get().setFrameDrawer(&eng::SoftwareRenderer::shared());
    data_ = freshFolder("osterlake-side");
    root_ = freshFolder("osterlake-side-root");
    ASSERT_FALSE(data_.empty());
    ASSERT_FALSE(root_.empty());
    eng::Files::setWritableFolder(data_.string() + "/");
    // Closed and reopened only after the writable folder is set, so the store belongs to this
    // test's folder.
    eng::KeyValueStore::shared().close();
    SaveData::openStore();
    eng::Files::setResourceRoot(root_.string());
    eng::Files::clearSearchPaths();
    eng::Files::addSearchPath(OSTERLAKE_PACK_DIR);
    for (const std::string& p : GameApplication::searchPaths())
        eng::Files::addSearchPath(std::string(OSTERLAKE_PACK_DIR) + "/" + p);
    eng::Files::dropLookupCache();
    eng::Audio::clearCalls();
    eng::clearLog();
    eng::Engine& e = eng::Engine::get();
    if (!e.hasView()) e.createView("side");
    e.setDesignResolution(eng::Size(375, 667), eng::FitMode::ShowWhole);
}

void SideTest::TearDown() {
    // Lifted first, so that a write fault set by a test cannot reach the next one.
    eng::Files::setWriteFault(nullptr);
    eng::Engine::reset();
    eng::KeyValueStore::shared().close();
    eng::Files::clearSearchPaths();
    eng::dropUnusedMedia();
    std::error_code ec;
    fs::remove_all(data_, ec);
    fs::remove_all(root_, ec);
}

// The names are stored through FileManager itself, so the screens read them in the format the game
// writes.
void SideTest::openedBy(const std::vector<std::string>& names) {
    FileManager::FirstCreate(FileManager::kCharacters);
    FileManager::ItemListCreate(FileManager::kItems);
    FileManager::MemoListCreate(FileManager::kMemos);
    eng::ValueVector next;
    for (const std::string& n : names) next.push_back(eng::Value(n));
    ASSERT_TRUE(FileManager::FileUpdate(FileManager::kCharacters, next, "Mike"));
}

void SideTest::override(const std::string& name, const std::string& text) {
    ASSERT_TRUE(eng::Files::writeText((root_ / name).string(), text));
    // An earlier lookup may have remembered another place for this name.
    eng::Files::dropLookupCache();
}

void SideTest::start() {
    eng::Scene* scene = MultiLayerScene::scene();
    ASSERT_NE(scene, nullptr);
    eng::Engine::get().runFirstScene(scene);
    frames(2);
}

void SideTest::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
}

void SideTest::touch(eng::Vec2 began, eng::Vec2 ended) {
    eng::Engine::get().queueTouch(eng::TouchPhase::Began, 1, began);
    frames(1);
    // A tap sends no Moved phase, because its two points are equal.
    if (began != ended) {
        eng::Engine::get().queueTouch(eng::TouchPhase::Moved, 1, ended);
        frames(1);
    }
    eng::Engine::get().queueTouch(eng::TouchPhase::Ended, 1, ended);
    frames(1);
}

void SideTest::tap(eng::Vec2 at) { touch(at, at); }

void SideTest::drag(eng::Vec2 from, eng::Vec2 to) {
    eng::Engine::get().queueTouch(eng::TouchPhase::Began, 1, from);
    frames(1);
    for (int i = 1; i <= 4; ++i) {
        // Moves in quarters: from 0 to 100 the touch passes 25, 50, 75 and 100.
        eng::Engine::get().queueTouch(eng::TouchPhase::Moved, 1, from + (to - from) * (i / 4.0f));
        frames(1);
    }
    eng::Engine::get().queueTouch(eng::TouchPhase::Ended, 1, to);
    frames(1);
}

void SideTest::tapNode(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(node->worldBoundingBox().center());
}

// Needs a started scene. Taps until the talk leaves the state it was in, at most 40 times, so a
// talk that never ends fails instead of hanging.
void SideTest::readTalk(eng::Vec2 at) {
    Sentence* talks = hub()->talkLayer();
    const int talking = talks->getState();
    ASSERT_TRUE(talking == 1 || talking == 3 || talking == 6) << talking;
    for (int i = 0; i < 40 && talks->getState() == talking; ++i) tap(at);
    ASSERT_NE(talks->getState(), talking);
}

// Null before start, or when the child with that tag is not a GameScene.
GameScene* SideTest::hub() const {
    MultiLayerScene* root = MultiLayerScene::sharedLayer();
    return root ? dynamic_cast<GameScene*>(root->childByTag(MultiLayerScene::kHub)) : nullptr;
}

TouchLayer* SideTest::tracker() const { return sideTouches(); }

eng::Node* SideTest::hubChild(int tag) const { return hub() ? hub()->childByTag(tag) : nullptr; }
