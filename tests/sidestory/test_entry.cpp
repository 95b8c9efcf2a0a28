// The side story's selection screen over the screen that pushed it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "side_support.h"
#include "sidestory/SideMainScene.h"

namespace {

class EntryTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        below_ = eng::Scene::create();
        eng::Engine::get().runFirstScene(below_);
        frames(1);
        eng::Scene* entry = SideMainScene::createScene();
        ASSERT_NE(entry, nullptr);
        eng::Engine::get().pushScene(entry);
        frames(2);
        ASSERT_EQ(eng::Engine::get().stackDepth(), 2u);
    }
    // The node of the screen's layer with the tag.
    eng::Node* node(int tag) const { return eng::Engine::get().runningScene()->children().front()->childByTag(tag); }
    eng::Scene* below_ = nullptr;
};

// Fingers lifted together on the back icon go back once: the screen below stays.
TEST_F(EntryTest, TwoFingersOnTheBackIconGoBackOnce) {
    const eng::Vec2 at = node(SideMainScene::kBack)->worldBoundingBox().center();
    eng::Engine& e = eng::Engine::get();
    eng::Touch finger;
    finger.location = finger.previousLocation = finger.startLocation = at;
    std::vector<eng::Touch> fingers(2, finger);
    fingers[1].id = 1;
    e.queueTouches(eng::TouchPhase::Began, fingers);  // one event, as a screen reports them
    frames(1);
    e.queueTouches(eng::TouchPhase::Ended, fingers);
    frames(2);
    EXPECT_FALSE(e.endRequested());
    EXPECT_EQ(e.stackDepth(), 1u);
    EXPECT_EQ(e.runningScene(), below_);
}

} // namespace
