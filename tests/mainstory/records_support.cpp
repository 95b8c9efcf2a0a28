/*
 * Runs a screen as the engine's first scene, drives it with queued touches and answers questions
 * about the running scene. Every touch helper steps a frame after each phase it queues, so the
 * screen has handled the touch when the helper returns. SetUp and TearDown bracket each case, and
 * restart() calls the pair again inside a test, so TearDown has to undo all that a case changed,
 * including the resource root that usePackWithout moves.
 */
#include "mainstory/records_support.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/sprite.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "support/screen_support.h"

namespace recordstest {

namespace fs = std::filesystem;

eng::Node* findByTag(eng::Node* root, int tag) { return testsupport::findByTag(root, tag); }

void ScreenTest::SetUp() {
    eng::FrameCache::shared().clear();
    data_ = testsupport::freshGame("records");
    testsupport::prepareDisplay("records");
}

void ScreenTest::TearDown() {
    eng::Engine::reset();
    eng::KeyValueStore::shared().close();
    eng::Files::clearSearchPaths();
    // A case may have left the root on a copy from usePackWithout. It returns to the real pack,
    // and cached look-ups are dropped, before the copies are deleted below.
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::dropLookupCache();
    eng::FrameCache::shared().clear();
    eng::dropUnusedMedia();
    std::error_code ec;
    for (const std::string& copy : copies_) fs::remove_all(copy, ec);
    fs::remove_all(data_, ec);
}

void ScreenTest::run(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    eng::Engine::get().runFirstScene(scene);
    frames(2);
}

void ScreenTest::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
}

void ScreenTest::tap(eng::Vec2 at) { tapTogether({at}); }

// Ids run from 1 in the order of the points, and the same ids are used for both phases, so each
// end matches its beginning.
void ScreenTest::tapTogether(const std::vector<eng::Vec2>& points) {
    std::vector<eng::Touch> touches;
    for (std::size_t i = 0; i < points.size(); ++i) {
        eng::Touch t;
        t.id = static_cast<int>(i) + 1;
        t.location = t.previousLocation = t.startLocation = points[i];
        touches.push_back(t);
    }
    eng::Engine::get().queueTouches(eng::TouchPhase::Began, touches);
    frames(1);
    eng::Engine::get().queueTouches(eng::TouchPhase::Ended, touches);
    frames(1);
}

void ScreenTest::drag(eng::Vec2 from, eng::Vec2 to) {
    eng::Engine& e = eng::Engine::get();
    e.queueTouch(eng::TouchPhase::Began, 1, from);
    frames(1);
    for (int step = 1; step <= 4; ++step) {
        // Four equal moves, one per frame: a drag from x 0 to x 100 passes 25, 50, 75 and 100, and
        // then ends at 100.
        e.queueTouch(eng::TouchPhase::Moved, 1, from + (to - from) * (step / 4.0f));
        frames(1);
    }
    e.queueTouch(eng::TouchPhase::Ended, 1, to);
    frames(1);
}

eng::Node* ScreenTest::find(std::initializer_list<int> tags) const { return testsupport::findInRunningScene(tags); }

void ScreenTest::tapNode(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(node->worldBoundingBox().center());
}

std::string ScreenTest::rootClass() const { return testsupport::runningRootClass(); }

std::size_t ScreenTest::depth() const { return eng::Engine::get().stackDepth(); }

int ScreenTest::effects(const std::string& file, float gain) const { return testsupport::plainEffects(file, gain); }

void ScreenTest::usePackWithout(const std::string& name) {
    const fs::path pack(OSTERLAKE_PACK_DIR);
    const std::string found = eng::Files::fullPath(name);
    ASSERT_FALSE(found.empty()) << name << " is not in the pack";
    // Both paths are normalised first, since lexically_relative compares them part by part and
    // never looks at the disk.
    const fs::path relative = fs::path(found).lexically_normal().lexically_relative(pack.lexically_normal());
    const std::string root = testsupport::linkPackCopy(pack, relative, std::nullopt, "records");
    // Remembered so that TearDown can delete the copy; a test may make more than one.
    copies_.push_back(root);
    eng::Files::setResourceRoot(root);
    eng::Files::dropLookupCache();
}

} // namespace recordstest
