// Before the tests: a store of their own. After them: the frame and texture caches emptied, so
// that what they hold is freed before the process ends and no leak check mistakes it for lost
// memory, and the fixture files removed.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/store.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/scene/engine.h"
#include "support.h"

namespace {

class CharacterEnvironment : public ::testing::Environment {
public:
    void SetUp() override { chartest::useTestStore(); }
    void TearDown() override {
        eng::Engine::reset();
        eng::drainAutoreleasePool();
        eng::FrameCache::shared().clear();
        eng::TextureRegistry::shared().clear();
        eng::drainAutoreleasePool();
        eng::KeyValueStore::shared().close();
        std::error_code ignored;
        std::filesystem::remove_all(chartest::tempDir(), ignored);
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CharacterEnvironment);

}  // namespace
