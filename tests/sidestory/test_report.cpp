// The side story's result movie and report.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "side_support.h"
#include "sidestory/Report.h"

namespace {

class ReportTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        eng::Scene* scene = eng::Scene::create();
        hub_ = eng::Layer::create();
        scene->addChild(hub_);
        eng::Engine::get().runFirstScene(scene);
        report_ = Report::create(hub_);
        ASSERT_NE(report_, nullptr);
        report_->retain();
        frames(1);
    }
    void TearDown() override {
        report_->release();
        SideTest::TearDown();
    }
    // The hub's state 8 step: the movie for the verdict, started.
    void play(bool clear) {
        report_->setState(8);
        report_->Movie_create(clear);
        report_->update(1 / 60.0f);
        ASSERT_EQ(report_->getState(), 9);
    }
    eng::MoviePlayer* player() const { return dynamic_cast<eng::MoviePlayer*>(hub_->childByTag(Report::kPlayer)); }
    eng::Node* picture() const { return hub_->childByTag(Report::kPicture); }
    eng::Layer* hub_ = nullptr;
    Report* report_ = nullptr;
};

// The completion is heard with no further step of the report: its listener is there before play.
TEST_F(ReportTest, AFailedMovieReturnsToExploringAndTheNextUsesTheSamePlayer) {
    play(false);
    eng::MoviePlayer* first = player();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isFullScreen());
    first->completeNow();
    frames(2);
    EXPECT_EQ(report_->getState(), 2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(picture()->isVisible());
    play(true);
    EXPECT_EQ(player(), first);
    EXPECT_TRUE(first->isFullScreen());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->fileName(), "Side_clear.mp4");
    frames(60);
    EXPECT_FALSE(picture()->isVisible());  // only once the movie has ended
    first->completeNow();
    frames(2);
    EXPECT_EQ(report_->getState(), 9);
    EXPECT_TRUE(picture()->isVisible());
    EXPECT_FALSE(first->isVisible());
}

// A movie that cannot be played still completes, so the game goes on.
TEST_F(ReportTest, AnUnplayableMovieCountsAsCompleted) {
    override("Side_failed.mp4", "not a movie\n");
    play(false);
    frames(60 * 3);
    EXPECT_EQ(report_->getState(), 2);
}

// Two taps on the title button before the screen changes leave the side story once.
TEST_F(ReportTest, TheTitleButtonActsOnce) {
    play(true);
    player()->completeNow();
    frames(2);
    ASSERT_TRUE(picture()->isVisible());
    int replaces = 0;
    eng::Engine::get().setSceneObserver([&](const eng::Engine::SceneChange& c) {
        if (c.operation == "replace") ++replaces;
    });
    const eng::Vec2 at = picture()->childByTag(Report::kTitleButton)->worldBoundingBox().center();
    eng::Engine& e = eng::Engine::get();
    e.queueTouch(eng::TouchPhase::Began, 1, at);
    frames(1);
    e.queueTouch(eng::TouchPhase::Ended, 1, at);
    e.queueTouch(eng::TouchPhase::Began, 2, at);
    e.queueTouch(eng::TouchPhase::Ended, 2, at);
    frames(60);
    e.setSceneObserver(nullptr);
    EXPECT_EQ(replaces, 1);
    ASSERT_NE(e.runningScene(), nullptr);
    EXPECT_EQ(e.runningScene()->tag(), 1);
}

} // namespace
