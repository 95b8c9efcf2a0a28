#include "shell/shell_test_support.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/capture.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "shell/game_application.h"
#include "shell/save_data.h"
#include "shell/title_scene.h"

namespace shelltest {

std::string makeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "osterlake-shell-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return std::string(made ? made : pattern.c_str()) + "/";
}

void removeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

eng::Node* findByTag(eng::Node* root, int tag) {
    if (!root) return nullptr;
    for (eng::Node* child : root->children()) {
        if (child->tag() == tag) return child;
        if (eng::Node* deeper = findByTag(child, tag)) return deeper;
    }
    return nullptr;
}

void ShellTest::SetUp() {
    eng::Engine::reset();
    eng::Engine::get().setFrameDrawer(&eng::SoftwareRenderer::shared());
    data_ = makeTempFolder();
    eng::Files::setWritableFolder(data_);
    eng::KeyValueStore::shared().close();
    SaveData::openStore();
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::clearSearchPaths();
    eng::PlatformBridge::clear();
    eng::Audio::clearCalls();
    eng::clearOpenedUrls();
    eng::clearLog();
}

void ShellTest::TearDown() {
    eng::finishCaptures();
    eng::Engine::reset();
    eng::PlatformBridge::clear();
    eng::KeyValueStore::shared().close();
    eng::Files::clearSearchPaths();
    removeFolder(data_);
}

void ShellTest::prepareDisplay() {
    eng::Engine& e = eng::Engine::get();
    if (!e.hasView()) e.createView("newgame");
    e.setAnimationInterval(1.0f / 60.0f);
    e.setDesignResolution(kDesignSize, eng::ResolutionPolicy::ShowAll);
    for (const std::string& path : GameApplication::searchPaths()) eng::Files::addSearchPath(path);
}

void ShellTest::runTitle() {
    prepareDisplay();
    eng::Engine::get().runWithScene(TitleScene::createScene());
    frames(2);
}

void ShellTest::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
}

void ShellTest::tap(eng::Vec2 at) {
    eng::Engine::get().queueTouch(eng::TouchPhase::Began, 1, at);
    frames(1);
    eng::Engine::get().queueTouch(eng::TouchPhase::Ended, 1, at);
    frames(1);
}

eng::Node* ShellTest::find(std::initializer_list<int> tags) const {
    eng::Node* node = eng::Engine::get().runningScene();
    for (int tag : tags) {
        node = findByTag(node, tag);
        if (!node) return nullptr;
    }
    return node;
}

void ShellTest::tapTag(std::initializer_list<int> tags) {
    eng::Node* node = find(tags);
    ASSERT_NE(node, nullptr) << "no node with the tags";
    tap(node->worldBoundingBox().center());
}

int ShellTest::sceneTag() const {
    eng::Scene* s = eng::Engine::get().runningScene();
    return s ? s->tag() : -2;
}

std::string ShellTest::rootClass() const {
    eng::Scene* s = eng::Engine::get().runningScene();
    eng::Node* root = s ? s->rootLayer() : nullptr;
    return root ? root->className() : std::string();
}

std::size_t ShellTest::depth() const { return eng::Engine::get().stackDepth(); }

bool ShellTest::soundPlayed(const std::string& file, float gain) const {
    for (const eng::AudioCall& c : eng::Audio::calls()) {
        if (c.op == "playEffect" && c.file == file && c.gain == gain && !c.loop && c.pitch == 1.0f && c.pan == 0.0f) {
            return true;
        }
    }
    return false;
}

std::size_t ShellTest::effectCount() const {
    std::size_t n = 0;
    for (const eng::AudioCall& c : eng::Audio::calls()) n += c.op == "playEffect";
    return n;
}

} // namespace shelltest
