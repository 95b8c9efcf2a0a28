/*
 * Drives game screens frame by frame for the ending tests, with the real resource pack but a save
 * folder of their own. SetUp resets the engine, opens a fresh store and hooks in recorders;
 * startWith() then puts the tested scene on the stack, and frames() and the taps move it on. Store
 * writes collect in writes_ and share calls in shares_, for tests to compare. The free functions
 * search the node tree below a given root.
 */
#include "mainstory/ending_support.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/capture.h"
#include "engine/media/sprite.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "support/screen_support.h"

namespace endingtest {

// GoogleTest picks this up by its name to print a Write in failure messages. A null value stands
// for a removed key.
void PrintTo(const Write& w, std::ostream* os) {
    *os << w.key << "=" << (w.value.isNull() ? "(removed)" : w.value.asString());
}

eng::Node* findByTag(eng::Node* root, int tag) { return testsupport::findByTag(root, tag); }

// Searches depth first and does not test the root itself. A null root gives null.
eng::Node* findByName(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Node* c : root->children()) {
        if (c->name() == name) return c;
        if (eng::Node* d = findByName(c, name)) return d;
    }
    return nullptr;
}

// Adds matches to out, parents before their children, and searches below a match too. Unlike
// findByName(), it needs a root that is not null.
void collect(eng::Node* root, const std::function<bool(eng::Node*)>& pick, std::vector<eng::Node*>& out) {
    for (eng::Node* c : root->children()) {
        if (pick(c)) out.push_back(c);
        collect(c, pick, out);
    }
}

void EndingTest::SetUp() {
    eng::Engine::reset();
    eng::dropUnusedMedia();
    eng::Engine::get().setFrameDrawer(&eng::SoftwareRenderer::shared());
    // mkdtemp writes the final name over the X's, so the string must be modifiable.
    std::string pattern = (std::filesystem::temp_directory_path() / "osterlake-ending-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data_ = pattern + "/";
    eng::Files::setWritableFolder(data_);
    // An earlier store is closed and the writable folder set before opening, so that saves go to
    // this test's folder.
    eng::KeyValueStore::shared().close();
    SaveData::openStore();
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::clearSearchPaths();
    for (const std::string& path : GameApplication::searchPaths()) eng::Files::addSearchPath(path);
    eng::PlatformBridge::clear();
    eng::PlatformBridge::registerStrings3Method(
        "Twitter_Android", "twitter_Android", [this](const std::string& a, const std::string& b, const std::string& c) {
            shares_.push_back({a, b, c});
        });
    eng::Audio::clearCalls();
    eng::clearLog();
    eng::Engine& e = eng::Engine::get();
    if (!e.hasView()) e.createView("ending");
    e.setDesignResolution(kDesignSize, eng::FitMode::ShowWhole);
    // Hooked in last, so writes made while the store opens are not recorded.
    eng::KeyValueStore::shared().setWriteObserver([this](const std::string& k, const eng::Value& v) {
        writes_.push_back({k, v});
    });
}

void EndingTest::TearDown() {
    // The observer captures this fixture, so it goes first, before the teardown of scenes could
    // still write.
    eng::KeyValueStore::shared().setWriteObserver(nullptr);
    eng::finishCaptures();
    eng::Engine::reset();
    eng::PlatformBridge::clear();
    eng::KeyValueStore::shared().close();
    eng::Files::clearSearchPaths();
    eng::dropUnusedMedia();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
}

void EndingTest::startWith(const std::function<eng::Scene*()>& make) {
    // An empty scene goes underneath, so the tested one is pushed as it would be over another
    // screen and can be popped.
    eng::Engine::get().runFirstScene(eng::Scene::create());
    frames(1);
    eng::Scene* scene = make();
    ASSERT_NE(scene, nullptr);
    eng::Engine::get().pushScene(scene);
    frames(2);
    // Forgets what the scene wrote while being made and in its first two frames; shares_ is kept.
    writes_.clear();
}

void EndingTest::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
}

// Press and release each get a frame of their own, with the same touch id to pair them, so a tap
// takes two frames.
void EndingTest::tap(eng::Vec2 at) {
    eng::Engine::get().queueTouch(eng::TouchPhase::Began, 1, at);
    frames(1);
    eng::Engine::get().queueTouch(eng::TouchPhase::Ended, 1, at);
    frames(1);
}

void EndingTest::tapNode(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(node->worldBoundingBox().center());
}

eng::Node* EndingTest::root() const {
    eng::Scene* s = eng::Engine::get().runningScene();
    return s ? s->rootLayer() : nullptr;
}

std::string EndingTest::rootClass() const {
    eng::Node* r = root();
    return r ? r->className() : "";
}

// Slot 3 uses the key "Memo_charNo_3.png". The text is stored under the character number alone, so
// slots with the same number share it, and an empty text leaves the stored one as it was.
void EndingTest::memo(int slot, int charNo, const std::string& name, const std::string& text) {
    SaveData::saveInt(eng::format("Memo_charNo_%i.png", slot), charNo);
    SaveData::saveFileName(eng::format("Memo_listNo_%i.png", slot), name);
    if (!text.empty()) SaveData::saveFileName(std::to_string(charNo), text);
}

} // namespace endingtest
