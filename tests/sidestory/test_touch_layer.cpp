/*
 * Checks what the touch tracker remembers of touches sent through the engine's queue, and when the
 * side story's shared tracker exists. The fixture runs a scene holding a single tracker, and
 * touch() delivers one phase per frame so that each is handled before the next is queued. The
 * tests then read back the recorded points, the touch id and the tap result. The last test builds
 * a whole side story scene instead and follows the shared tracker through that scene's lifetime.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/core/files.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "sidestory/MultiLayerScene.h"
#include "sidestory/TouchLayer.h"

using eng::Vec2;

namespace {

class TouchLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Engine::reset();
        eng::Scene* scene = eng::Scene::create();
        tracker_ = TouchLayer::create();
        scene->addChild(tracker_);
        eng::Engine::get().runFirstScene(scene);
        frames(1);
    }
    void TearDown() override { eng::Engine::reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
    }
    // Steps a frame after queueing, so the tracker has already seen the touch when this returns.
    void touch(eng::TouchPhase phase, int id, Vec2 at) {
        eng::Engine::get().queueTouch(phase, id, at);
        frames(1);
    }
    // Held by the running scene, so it is valid until the engine is reset.
    TouchLayer* tracker_ = nullptr;
};

// The two move points are the latest move and the one before it: after moves to (15, 22) and (30,
// 40), getPreMovePoint() gives (30, 40) and getPreTouchPoint() gives (15, 22). Points start at (0,
// 0), but a cleared point is (-1, -1).
TEST_F(TouchLayerTest, RecordsWhereTouchesBeganMovedAndEnded) {
    EXPECT_EQ(tracker_->getTouchPoint(), Vec2(0, 0));
    EXPECT_EQ(tracker_->getPreMovePoint(), Vec2(0, 0));
    EXPECT_EQ(tracker_->getEndPoint(), Vec2(0, 0));
    touch(eng::TouchPhase::Began, 3, Vec2(10, 20));
    touch(eng::TouchPhase::Moved, 3, Vec2(15, 22));
    touch(eng::TouchPhase::Moved, 3, Vec2(30, 40));
    touch(eng::TouchPhase::Ended, 3, Vec2(30, 40));
    EXPECT_EQ(tracker_->getTouchPoint(), Vec2(10, 20));
    EXPECT_EQ(tracker_->getPreTouchPoint(), Vec2(15, 22));
    EXPECT_EQ(tracker_->getPreMovePoint(), Vec2(30, 40));
    EXPECT_EQ(tracker_->getEndPoint(), Vec2(30, 40));

    // A tap without moves leaves the move points of the drag before.
    touch(eng::TouchPhase::Began, 4, Vec2(100, 100));
    touch(eng::TouchPhase::Ended, 4, Vec2(100, 100));
    EXPECT_EQ(tracker_->getPreMovePoint(), Vec2(30, 40));

    // Clearing comes in two halves: reset() clears the began and ended points and leaves the move
    // points, which need movereset().
    tracker_->reset();
    EXPECT_EQ(tracker_->getTouchPoint(), Vec2(-1, -1));
    EXPECT_EQ(tracker_->getEndPoint(), Vec2(-1, -1));
    EXPECT_EQ(tracker_->getPreMovePoint(), Vec2(30, 40));
    tracker_->movereset();
    EXPECT_EQ(tracker_->getPreMovePoint(), Vec2(-1, -1));
    EXPECT_EQ(tracker_->getPreTouchPoint(), Vec2(-1, -1));
}

// With two fingers down the tracker follows the one that began last. Cancelling touch 1 therefore
// leaves (50, 60) in place, and cancelling touch 2 clears the points and sets the id to -1.
TEST_F(TouchLayerTest, OnlyTheCancelOfTheLatestTouchClearsIt) {
    touch(eng::TouchPhase::Began, 1, Vec2(5, 5));
    touch(eng::TouchPhase::Began, 2, Vec2(50, 60));
    touch(eng::TouchPhase::Cancelled, 1, Vec2(5, 5));
    EXPECT_EQ(tracker_->getTouchPoint(), Vec2(50, 60));
    touch(eng::TouchPhase::Cancelled, 2, Vec2(50, 60));
    EXPECT_EQ(tracker_->getTouchPoint(), Vec2(-1, -1));
    EXPECT_EQ(tracker_->getEndPoint(), Vec2(-1, -1));
    EXPECT_EQ(tracker_->getTouchId(), -1);
}

// Only a touch that began last and never moved ends as a tap.
TEST_F(TouchLayerTest, OnlyAStillTouchThatBeganLastEndsAsATap) {
    struct Step {
        eng::TouchPhase phase;
        int id;
    };
    using P = eng::TouchPhase;
    // Every step is sent at the same spot, (40, 40), so a Moved phase rules out a tap even when
    // the position has not changed. Moves of another finger do not count: touch 2 still ends as a
    // tap after touch 1 has moved.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool resetAfter, tap;
    } cases[] = {
        {"still", {{P::Began, 1}, {P::Ended, 1}}, false, true},
        {"moved", {{P::Began, 1}, {P::Moved, 1}, {P::Ended, 1}}, false, false},
        {"moved and back", {{P::Began, 1}, {P::Moved, 1}, {P::Moved, 1}, {P::Ended, 1}}, false, false},
        {"an older touch ends", {{P::Began, 1}, {P::Began, 2}, {P::Ended, 1}}, false, false},
        {"the other finger moved", {{P::Began, 1}, {P::Began, 2}, {P::Moved, 1}, {P::Ended, 2}}, false, true},
        {"reset", {{P::Began, 1}, {P::Ended, 1}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Step& s : c.steps) touch(s.phase, s.id, Vec2(40, 40));
        if (c.resetAfter) tracker_->reset();
        EXPECT_EQ(tracker_->endedWithoutMoving(), c.tap);
        // Some cases leave a finger down, such as touch 2 in "an older touch ends"; cancelling
        // both ids keeps it from reaching into the next case.
        for (int id : {1, 2}) touch(eng::TouchPhase::Cancelled, id, Vec2(40, 40));
    }
}

// Touches held when they are forgotten record nothing more; the next touch records as ever.
TEST_F(TouchLayerTest, ForgottenTouchesRecordNothingMore) {
    touch(eng::TouchPhase::Began, 1, Vec2(10, 10));
    // Both clearings put the points at (-1, -1) first, so anything recorded from the forgotten
    // touch would show. The later touch reuses id 1, which proves that forgetting applies to the
    // held touch and not to its id.
    tracker_->reset();
    tracker_->movereset();
    tracker_->forgetHeld();
    touch(eng::TouchPhase::Moved, 1, Vec2(30, 10));
    touch(eng::TouchPhase::Ended, 1, Vec2(30, 10));
    EXPECT_EQ(tracker_->getPreMovePoint(), Vec2(-1, -1));
    EXPECT_EQ(tracker_->getEndPoint(), Vec2(-1, -1));
    touch(eng::TouchPhase::Began, 1, Vec2(50, 50));
    touch(eng::TouchPhase::Moved, 1, Vec2(60, 50));
    touch(eng::TouchPhase::Ended, 1, Vec2(60, 50));
    EXPECT_EQ(tracker_->getPreMovePoint(), Vec2(60, 50));
    EXPECT_EQ(tracker_->getEndPoint(), Vec2(60, 50));
}

// Nothing reaches the tracker of a side story that has gone.
TEST_F(TouchLayerTest, TheSharedRootIsNullOnceItsSceneIsGone) {
    // The fixture's own tracker is already running, yet it does not count as the shared one.
    EXPECT_EQ(sideTouches(), nullptr);
    std::string tmpl = (std::filesystem::temp_directory_path() / "osterlake-side-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::clearSearchPaths();
    for (const char* d : {"images", "FirstStory", "SideStory", "charcter", "UI"}) eng::Files::addSearchPath(d);
    eng::Files::setWritableFolder(tmpl);
    {
        // Holds the scene without running it, so its lifetime is set by this block alone.
        eng::Retained<eng::Scene> side(MultiLayerScene::scene());
        ASSERT_TRUE(side);
        ASSERT_NE(sideTouches(), nullptr);
        EXPECT_EQ(sideTouches(), MultiLayerScene::sharedLayer()->touchLayer());
        // Drops the pool's reference while `side` still holds the scene, so that leaving the block
        // releases the last one and destroys it. Without this the scene would outlive the block
        // and the null checks below would fail.
        eng::drainAutoreleasePool();
    }
    EXPECT_EQ(MultiLayerScene::sharedLayer(), nullptr);
    EXPECT_EQ(sideTouches(), nullptr);
    std::filesystem::remove_all(tmpl);
}

} // namespace
