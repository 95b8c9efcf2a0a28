/*
 * Gives each shell test a fresh game and drives it as a player would, through queued touches and
 * single frames. SetUp makes the game and its data folder, prepareDisplay or runTitle then brings
 * up the display, and the tap helpers find a node, touch its centre and step the engine. No time
 * passes by itself: a screen changes only when a helper steps frames. The engine, store, files and
 * bridge are shared by the whole process, so TearDown must undo what a test did to them.
 */
#include "shell/shell_test_support.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/capture.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "platform/boot.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "shell/TitleScene.h"
#include "support/screen_support.h"

namespace shelltest {

std::string makeTempFolder() { return testsupport::makeTempFolder("shell"); }

// The error code form does not throw, so a folder that is already gone or cannot be removed does
// not fail the test.
void removeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// A button gives up to three entries, normal, pressed and disabled in that order; a picture
// without a texture is left out. A null node matches no cast and gives an empty list.
std::vector<eng::Filter> filtersOf(eng::Node* node) {
    std::vector<eng::Filter> out;
    auto add = [&out](const eng::Sprite* sprite) {
        if (sprite && sprite->texture()) out.push_back(sprite->texture()->filter());
    };
    if (auto* label = dynamic_cast<eng::Label*>(node)) {
        out.push_back(label->atlasFilter());
    } else if (auto* button = dynamic_cast<eng::Button*>(node)) {
        add(button->normalSprite());
        add(button->pressedSprite());
        add(button->disabledSprite());
    } else if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        add(sprite);
    }
    return out;
}

const char* filterName(eng::Filter f) { return f == eng::Filter::Nearest ? "nearest" : "linear"; }

eng::Node* findByTag(eng::Node* root, int tag) { return testsupport::findByTag(root, tag); }

void ShellTest::SetUp() {
    // Filtering belongs to the shared textures and atlases: the fresh game starts from fresh ones.
    data_ = testsupport::freshGame("shell");
    eng::clearOpenedUrls();
    installStoryScreens();  // as the boot does, so the title can open them
}

// The order matters. The store is closed before the data folder that holds it is removed, and the
// resource root goes back to the real pack before the linked copies are deleted.
void ShellTest::TearDown() {
    eng::finishCaptures();
    eng::Engine::reset();
    eng::PlatformBridge::clear();
    eng::KeyValueStore::shared().close();
    eng::Files::clearSearchPaths();
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::dropUnusedMedia();
    for (const std::string& copy : packCopies_) removeFolder(copy);
    packCopies_.clear();
    removeFolder(data_);
}

// A failed ASSERT returns from here with the old resource root still in place.
void ShellTest::usePackCopy(const std::string& name, const std::optional<std::string>& content) {
    namespace fs = std::filesystem;
    const fs::path pack(OSTERLAKE_PACK_DIR);
    const std::string found = eng::Files::fullPath(name);
    ASSERT_FALSE(found.empty()) << name << " is not in the pack";
    const fs::path target = fs::path(found).lexically_normal();
    // For a pack at /p, the file /p/UI/a.png gives UI/a.png, while /q/a.png gives ../q/a.png and
    // is refused. Both paths are normalised first, as the comparison is purely textual.
    const fs::path relative = target.lexically_relative(pack.lexically_normal());
    ASSERT_TRUE(!relative.empty() && *relative.begin() != "..") << found << " lies outside the pack";
    const std::string root = testsupport::linkPackCopy(pack, relative, content, "shell");
    packCopies_.push_back(root);
    eng::Files::setResourceRoot(root);
    // Names looked up earlier would otherwise still lead to the files of the old root.
    eng::Files::dropLookupCache();
}

void ShellTest::prepareDisplay() { testsupport::prepareDisplay("newgame"); }

void ShellTest::runTitle() {
    prepareDisplay();
    eng::Engine::get().runFirstScene(TitleScene::createScene());
    frames(2);
}

void ShellTest::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
}

// The touch begins and ends in separate frames under the same id, so each tap moves the game on by
// two frames.
void ShellTest::tap(eng::Vec2 at) {
    eng::Engine::get().queueTouch(eng::TouchPhase::Began, 1, at);
    frames(1);
    eng::Engine::get().queueTouch(eng::TouchPhase::Ended, 1, at);
    frames(1);
}

eng::Node* ShellTest::find(std::initializer_list<int> tags) const { return testsupport::findInRunningScene(tags); }

// The touch goes to a place, not to the node, so whatever lies on top at that point may take it.
void ShellTest::tapTag(std::initializer_list<int> tags) {
    eng::Node* node = find(tags);
    ASSERT_NE(node, nullptr) << "no node with the tags";
    tap(node->worldBoundingBox().center());
}

// Gives -2 when no scene runs.
int ShellTest::sceneTag() const {
    eng::Scene* s = eng::Engine::get().runningScene();
    return s ? s->tag() : -2;
}

std::string ShellTest::rootClass() const { return testsupport::runningRootClass(); }

std::size_t ShellTest::depth() const { return eng::Engine::get().stackDepth(); }

bool ShellTest::soundPlayed(const std::string& file, float gain) const {
    return testsupport::plainEffects(file, gain) > 0;
}

// Counts effects of every file since the calls were last cleared; the comparison adds 0 or 1.
std::size_t ShellTest::effectCount() const {
    std::size_t n = 0;
    for (const eng::AudioCall& c : eng::Audio::calls()) n += c.op == "playEffect";
    return n;
}

} // namespace shelltest
