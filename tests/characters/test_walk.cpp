// Walk and follow actions, driven frame by frame.
#include <gtest/gtest.h>

#include "characters/CustomFollow.h"
#include "characters/EaseWalkTo.h"
#include "characters/testNPC.h"
#include "support.h"

using namespace chartest;

namespace {

eng::PointList* list(std::initializer_list<eng::Vec2> pts) { return eng::PointList::create(pts); }

// Gives each test a running scene, because stepFrames only drives nodes that hang under one. The
// pack is off, so tests that create an NPC add its frames themselves.
class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        noPack();
        scene_ = runningScene();
    }
    void TearDown() override {
        eng::Engine::reset();
        eng::drainAutoreleasePool();
    }
    eng::Scene* scene_ = nullptr;
};

}  // namespace

TEST_F(WalkTest, WalksLegByLegAndTurnsTheNPC) {
    eng::FrameCache::shared().clear();
    // These sixteen frames must be in the cache before create(1), which builds its sprite from
    // them.
    for (int d = 0; d < 4; ++d) addFrames("Ray", "_" + std::to_string(d) + "_%i.png", 4);
    testNPC* npc = testNPC::create(1);
    scene_->addChild(npc);
    // Right, right, up: three legs of one second, then a second on the last point.
    EaseWalkTo* walk = EaseWalkTo::create(4, list({{0, 0}, {32, 0}, {64, 0}, {64, 32}}));
    walk->setTag(50);
    npc->setPosition(500, 500);
    npc->runAction(walk);
    EXPECT_EQ(npc->position(), eng::Vec2(0, 0));  // put on the first point at its start

    std::vector<ActionStatus> seen;
    int frames = 0;
    // The tag disappears when the walk ends. The limit of 400 frames turns a walk that never ends
    // into a failed check instead of a hang.
    while (npc->actionByTag(50) && frames < 400) {
        stepFrames(1);
        ++frames;
        // Only changes are recorded, so the two legs to the right leave a single entry.
        if (seen.empty() || seen.back() != npc->directionState()) seen.push_back(npc->directionState());
        // The first step only starts the clock of the action, hence the 1. Sixty more frames make
        // one second, the end of the first leg at x = 32.
        if (frames == 1 + 60) {
            EXPECT_NEAR(npc->position().x, 32, 0.6f);
        }
        // At 2.5 seconds the walk is halfway up the third leg, so y is 16 while x has settled on
        // 64.
        if (frames == 1 + 150) {
            EXPECT_NEAR(npc->position().x, 64, 0.01f);
            EXPECT_NEAR(npc->position().y, 16, 0.6f);
        }
        // About 3.3 seconds in, the legs are done and the NPC stands on the last point for the
        // rest of the fourth second.
        if (frames == 1 + 200) {
            EXPECT_EQ(npc->position(), eng::Vec2(64, 32));
        }
    }
    // n points last n seconds: 240 frames after the first step, one frame of tolerance.
    EXPECT_NEAR(frames, 241, 1);
    // Right is 5, up is 3, and 0 is the state once the walk is over.
    EXPECT_EQ(seen, (std::vector<ActionStatus>{5, 3, 0}));
    EXPECT_EQ(npc->position(), eng::Vec2(64, 32));
}

TEST_F(WalkTest, LegDirectionThresholdsAreStrict) {
    struct Case {
        eng::Vec2 to;
        ActionStatus expected;
    };
    // A leg turns the NPC only if it covers more than 5 on an axis: 5 gives no turn, 5.5 does. On
    // a diagonal the vertical part wins, so (20, 20) counts as up and (-20, -20) as down.
    const Case cases[] = {
        {{0, 5}, 0}, {{0, -5}, 0}, {{5, 0}, 0}, {{-5, 0}, 0},   {{0, 5.5f}, 3},
        {{0, -6}, 6}, {{6, 0}, 5},  {{-6, 0}, 4}, {{20, 20}, 3}, {{-20, -20}, 6},
    };
    eng::FrameCache::shared().clear();
    for (int d = 0; d < 4; ++d) addFrames("Ray", "_" + std::to_string(d) + "_%i.png", 4);
    for (const Case& c : cases) {
        testNPC* npc = testNPC::create(1);
        scene_->addChild(npc);
        npc->runAction(EaseWalkTo::create(2, list({{0, 0}, c.to})));
        // The first frame starts the walk and the second is inside the leg, well before its end
        // would reset the state.
        stepFrames(2);
        EXPECT_EQ(npc->directionState(), c.expected) << c.to.x << "," << c.to.y;
        npc->removeFromParent();
    }
}

TEST_F(WalkTest, OnePointListStandsAndStopsTheWalkAtTheEnd) {
    eng::FrameCache::shared().clear();
    for (int d = 0; d < 4; ++d) addFrames("Ray", "_" + std::to_string(d) + "_%i.png", 4);
    testNPC* npc = testNPC::create(1);
    scene_->addChild(npc);
    // A direction is set beforehand so that an unwanted turn or an early stop would show.
    npc->playAction(3);
    npc->runAction(EaseWalkTo::create(1, list({{40, 40}})));
    stepFrames(30);
    EXPECT_EQ(npc->position(), eng::Vec2(40, 40));
    EXPECT_EQ(npc->directionState(), 3);  // no turn call
    // Seventy frames in all are past the one second of the walk. Its end must also stop the NPC's
    // own animation, which is why no action may be left.
    stepFrames(40);
    EXPECT_EQ(npc->directionState(), 0);
    EXPECT_EQ(npc->runningActionCount(), 0u);
}

TEST_F(WalkTest, PlainNodeAndEmptyList) {
    eng::Node* node = eng::Node::create();
    scene_->addChild(node);
    // The node is not an NPC, so the walk has to move it without any turn calls.
    node->runAction(EaseWalkTo::create(1, list({{0, 0}, {100, 0}})));
    stepFrames(16);
    // Two points in one second make a leg of half a second. Fifteen counted frames are a quarter
    // of a second, half the leg. The tolerance is one frame of movement, 100 / 30 = 3.33.
    EXPECT_NEAR(node->position().x, 50, 3.4f);

    eng::Node* still = eng::Node::create();
    scene_->addChild(still);
    still->setPosition(7, 8);
    // With no points there is nowhere to put the node, so it keeps its place, but the action must
    // still run out after its half second.
    still->runAction(EaseWalkTo::create(0.5f, list({})));
    stepFrames(40);
    EXPECT_EQ(still->position(), eng::Vec2(7, 8));
    EXPECT_EQ(still->runningActionCount(), 0u);
}

TEST_F(WalkTest, CloneHasItsOwnPoints) {
    eng::PointList* pts = list({{0, 0}, {10, 0}});
    EaseWalkTo* walk = EaseWalkTo::create(3, pts);
    auto* copy = dynamic_cast<EaseWalkTo*>(walk->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->duration(), 3);
    // The list object must be a new one with equal points, or a change to one walk's points would
    // reach the other.
    EXPECT_NE(copy->getPointArr(), pts);
    EXPECT_EQ(copy->getPointArr()->points(), pts->points());
}

TEST_F(WalkTest, FollowKeepsTheHeroAboveTheCentreOneFrameBehind) {
    eng::Layer* layer = eng::Layer::create();
    scene_->addChild(layer);
    eng::Node* hero = eng::Node::create();
    layer->addChild(hero);
    hero->setPosition(100, 200);
    EXPECT_EQ(CustomFollow::create(nullptr, 2), nullptr);
    CustomFollow* follow = CustomFollow::create(hero, 2);
    // Half of the screen, 375 by 667 here. The follow places its layer relative to this point.
    EXPECT_EQ(follow->halfScreen(), eng::Vec2(187.5f, 333.5f));
    layer->runAction(follow);
    // The hero moves in its update, after the actions of the frame.
    hero->schedule([hero](float) { hero->setPosition(hero->position() + eng::Vec2(4, 0)); }, "walk");
    stepFrames(1);
    for (int i = 0; i < 5; ++i) {
        // Taken before the step, because the follow runs before the hero's update and so sees
        // where the hero stood at the end of the previous frame.
        const eng::Vec2 before = hero->position();
        stepFrames(1);
        // The layer goes to half the screen minus the hero's position, plus 50 upwards.
        EXPECT_EQ(layer->position(), eng::Vec2(187.5f - before.x, 333.5f - before.y + 50));
    }
    hero->unschedule("walk");
    // With the hero standing still, one more frame removes the lag, and the hero appears at 333.5
    // + 50 = 383.5.
    stepFrames(1);
    EXPECT_EQ(hero->toWorld(eng::Vec2()), eng::Vec2(187.5f, 383.5f));
}

TEST_F(WalkTest, HeroAtTheWorldOriginIsNotFollowed) {
    eng::Layer* layer = eng::Layer::create();
    scene_->addChild(layer);
    eng::Node* hero = eng::Node::create();
    layer->addChild(hero);
    layer->runAction(CustomFollow::create(hero, 2));
    stepFrames(3);
    EXPECT_EQ(layer->position(), eng::Vec2(0, 0));
    // One coordinate off zero is enough to start the follow: 187.5 - 1 = 186.5 across and 333.5 +
    // 50 = 383.5 up.
    hero->setPosition(1, 0);
    stepFrames(2);
    EXPECT_EQ(layer->position(), eng::Vec2(186.5f, 383.5f));
}

TEST_F(WalkTest, ClonedWalkBehavesLikeTheOriginal) {
    eng::FrameCache::shared().clear();
    for (int d = 0; d < 4; ++d) addFrames("Ray", "_" + std::to_string(d) + "_%i.png", 4);
    testNPC* first = testNPC::create(1);
    testNPC* second = testNPC::create(1);
    scene_->addChild(first);
    scene_->addChild(second);
    // Position and state after one frame. The comparison is exact, so the copy has to repeat the
    // original's steps without any drift.
    struct Sample {
        eng::Vec2 at;
        ActionStatus state;
        bool operator==(const Sample& o) const { return at == o.at && state == o.state; }
    };
    // Up, left, down: every leg turns.
    eng::PointList* pts = list({{10, 10}, {10, 42}, {-22, 42}, {-22, 10}});
    // Four points in two seconds give each leg half a second, or 30 frames. The 20 frames recorded
    // below therefore stay within the first leg.
    EaseWalkTo* walk = EaseWalkTo::create(2, pts);
    walk->setTag(1);
    first->runAction(walk);
    std::vector<Sample> original, cloned;
    for (int i = 0; i < 20; ++i) {
        stepFrames(1);
        original.push_back({first->position(), first->directionState()});
    }
    // Cloned halfway through its first leg: the copy starts from the beginning, on its own points.
    auto* copy = dynamic_cast<EaseWalkTo*>(walk->clone());
    ASSERT_NE(copy, nullptr);
    // Changed after cloning. A copy that shared the list would head for (500, 500) and leave the
    // original's record.
    pts->points()[1] = eng::Vec2(500, 500);
    copy->setTag(1);
    // A start far from the path shows that the copy puts its node on the first point by itself.
    second->setPosition(-300, -300);
    second->runAction(copy);
    EXPECT_EQ(second->position(), eng::Vec2(10, 10));
    for (int frames = 0; second->actionByTag(1) && frames < 400; ++frames) {
        stepFrames(1);
        cloned.push_back({second->position(), second->directionState()});
    }
    // The original's record until its points changed.
    ASSERT_GE(cloned.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i)
        EXPECT_TRUE(cloned[i] == original[i]) << "frame " << i << ": " << cloned[i].at.x << "," << cloned[i].at.y;
    // Two seconds, then stopped on the last point.
    EXPECT_NEAR(static_cast<double>(cloned.size()), 121, 1);
    std::vector<ActionStatus> turns;
    for (const Sample& s : cloned)
        if (turns.empty() || turns.back() != s.state) turns.push_back(s.state);
    // One turn for each leg, up, left and down, then the stop.
    EXPECT_EQ(turns, (std::vector<ActionStatus>{3, 4, 6, 0}));
    EXPECT_EQ(second->position(), eng::Vec2(-22, 10));
}

TEST_F(WalkTest, FollowEndsWhenTheFollowedNodeLeavesTheScene) {
    eng::Layer* layer = eng::Layer::create();
    scene_->addChild(layer);
    eng::Node* hero = eng::Node::create();
    layer->addChild(hero);
    hero->setPosition(40, 60);
    layer->runAction(CustomFollow::create(hero, 2));
    stepFrames(2);
    // 187.5 - 40 = 147.5 and 333.5 - 60 + 50 = 323.5.
    EXPECT_EQ(layer->position(), eng::Vec2(147.5f, 323.5f));
    ASSERT_EQ(layer->runningActionCount(), 1u);

    // Leaving the parent gives up the parent's reference. This one keeps the hero alive until the
    // layer holds it again, and only then is it released.
    hero->retain();
    hero->removeFromParent();
    // A follow that was still running would now move the layer to (187.5, 283.5), so an unchanged
    // position shows that it has ended.
    hero->setPosition(0, 100);
    stepFrames(2);
    EXPECT_EQ(layer->runningActionCount(), 0u);
    EXPECT_EQ(layer->position(), eng::Vec2(147.5f, 323.5f));
    // Back in the scene, the ended follow does not come back.
    layer->addChild(hero);
    hero->release();
    stepFrames(2);
    EXPECT_EQ(layer->position(), eng::Vec2(147.5f, 323.5f));
}

TEST_F(WalkTest, FollowConvertsThroughTheTargetsWholeChain) {
    // The layer's parent is off the origin: the dead zone is tested on the hero's world position,
    // while the layer is placed from the hero's own position.
    eng::Node* holder = eng::Node::create();
    scene_->addChild(holder);
    holder->setPosition(100, 40);
    eng::Layer* layer = eng::Layer::create();
    holder->addChild(layer);
    eng::Node* hero = eng::Node::create();
    layer->addChild(hero);
    // The holder's offset cancels out, 100 - 100 and 40 - 40, so the hero lies in the dead zone
    // although its own position is not zero.
    hero->setPosition(-100, -40);  // world origin
    layer->runAction(CustomFollow::create(hero, 2));
    stepFrames(3);
    EXPECT_EQ(layer->position(), eng::Vec2(0, 0));

    hero->setPosition(0, 0);  // at the layer's origin, not the world's
    stepFrames(2);
    EXPECT_EQ(layer->position(), eng::Vec2(187.5f, 383.5f));
    // The holder's offset stays in the result, 100 + 187.5 and 40 + 383.5, since the layer is
    // placed without regard to its parent.
    EXPECT_EQ(hero->toWorld(eng::Vec2()), eng::Vec2(287.5f, 423.5f));

    hero->setPosition(30, -20);
    stepFrames(2);
    // 187.5 - 30 = 157.5 and 333.5 + 20 + 50 = 403.5.
    EXPECT_EQ(layer->position(), eng::Vec2(157.5f, 403.5f));
}

TEST_F(WalkTest, ClonedFollowTracksTheSameNode) {
    eng::Layer* a = eng::Layer::create();
    eng::Layer* b = eng::Layer::create();
    scene_->addChild(a);
    scene_->addChild(b);
    eng::Node* hero = eng::Node::create();
    // The hero belongs to the first layer only, so the copy on the second follows a node outside
    // its own layer.
    a->addChild(hero);
    hero->setPosition(12, 34);
    CustomFollow* follow = CustomFollow::create(hero, 2);
    auto* copy = dynamic_cast<CustomFollow*>(follow->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, follow);
    EXPECT_EQ(copy->followed(), hero);
    EXPECT_EQ(copy->scrollType(), 2);
    EXPECT_EQ(copy->halfScreen(), follow->halfScreen());
    a->runAction(follow);
    b->runAction(copy);
    for (eng::Vec2 at : {eng::Vec2(12, 34), eng::Vec2(-50, 8), eng::Vec2(300, -2)}) {
        hero->setPosition(at);
        stepFrames(2);
        // Both layers get the same position because it depends on the hero's own position alone.
        // For (-50, 8) that is (237.5, 375.5).
        const eng::Vec2 want(187.5f - at.x, 333.5f - at.y + 50);
        EXPECT_EQ(a->position(), want);
        EXPECT_EQ(b->position(), want);
    }
    // The copy ends with the original's node.
    hero->removeFromParent();
    // Each follow has to notice by itself that the hero has left the scene; neither is stopped by
    // the test.
    stepFrames(2);
    EXPECT_EQ(a->runningActionCount(), 0u);
    EXPECT_EQ(b->runningActionCount(), 0u);
}
