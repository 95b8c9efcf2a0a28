// Timed actions stepped by the frame loop.
#include <cmath>

#include "scene_support.h"

using namespace eng;
using scenetest::EngineTest;

namespace {

// These tests drive timed actions on a node by stepping whole frames and checking values, frame
// counts and leftovers. Recording writes each progress value it is given into a vector owned by
// the test, and Follow copies one node's position onto another. ActionTest puts a fresh node under
// the running scene's root layer, and runOut steps frames until that node has no action left. The
// frame arithmetic rests on one rule: the first step happens at elapsed 0, so an action of n
// frames needs n + 1 steps.
class Recording : public TimedAction {
public:
    // The vector is borrowed, so it must outlive the action and its clones. The result is
    // autoreleased: a caller that needs it after the next pool drain must retain it.
    static Recording* create(float seconds, std::vector<float>* out) {
        auto* r = new Recording();
        r->initDuration(seconds);
        r->out_ = out;
        r->autorelease();
        return r;
    }
    void progress(float t) override { out_->push_back(t); }
    // The copy writes to the same vector, so values from the original and its clones land in one
    // list.
    Action* clone() const override { return create(duration_, out_); }
private:
    std::vector<float>* out_ = nullptr;
};

class Follow : public FollowBase {
public:
    static Follow* create(Node* followed) {
        auto* f = new Follow();
        f->initFollowing(followed);
        f->autorelease();
        return f;
    }
    // Positions are copied raw, without conversion between spaces, so the two nodes line up only
    // if they share a parent, as they do in the test below.
    void follow(float) override { target_->setPosition(followed_->position()); }
    Action* clone() const override { return create(followed_); }
};

class ActionTest : public EngineTest {
protected:
    Node* node = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        Scene* s = startScene();
        node = Node::create();
        s->rootLayer()->addChild(node);
    }
    // Frames until no action is left on the node; the number of frames it took.
    int runOut(int limit = 10000) {
        // The limit keeps an endless action, such as a Loop, from hanging the test: the count then
        // comes back equal to the limit.
        int n = 0;
        while (node->runningActionCount() > 0 && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

TEST_F(ActionTest, IntervalEndsExactlyAtOneAfterDurationTimesSixtyFrames) {
    for (float seconds : {0.5f, 0.7f, 1.0f, 2.0f}) {
        std::vector<float> seen;
        node->runAction(Recording::create(seconds, &seen));
        int took = runOut();
        // For 0.5 s this gives 30 + 1 = 31 steps, for 0.7 s 42 + 1 = 43. Rounding matters because
        // a float product just under a whole number would lose a frame if truncated.
        int steps = static_cast<int>(std::lround(seconds * 60)) + 1;  // first step at elapsed 0
        EXPECT_EQ(took, steps) << seconds;
        // This must stop the test on an empty list, since front() and back() below are undefined
        // there.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0.0f);
        EXPECT_EQ(seen.back(), 1.0f) << seconds;
        // The end value is delivered once: overshooting the duration must not produce a second
        // 1.0.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1.0f), 1);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
}

TEST_F(ActionTest, FinishedOrStoppedActionRestartsWhenRunAgain) {
    Action* move = MoveBy::create(10 * kFrameSeconds, Vec2(10, 0));
    // The node lets go of a finished action, so without this reference the action could be freed
    // before it is run again.
    Retained<Action> keep(move);
    node->runAction(move);
    runOut();
    EXPECT_NEAR(node->position().x, 10, 1e-4);
    node->runAction(move);  // finished: starts over from the new position
    runOut();
    EXPECT_NEAR(node->position().x, 20, 1e-4);

    node->runAction(move);
    // The first of these frames is at elapsed 0, so 3 of the 10 frames of movement are done and x
    // is about 23.
    frames(4);
    node->stopAction(move);
    node->stopAction(move);  // not running: no effect
    float stoppedAt = node->position().x;
    EXPECT_GT(stoppedAt, 20);
    frames(3);
    EXPECT_EQ(node->position().x, stoppedAt);
    node->runAction(move);  // stopped: restarts, with the full delta
    runOut();
    EXPECT_NEAR(node->position().x, stoppedAt + 10, 1e-4);
}

TEST_F(ActionTest, SequenceOfInstantsFinishesInOneStepAndLeadingCallBacksRunFirst) {
    std::vector<std::string> log;
    node->runAction(Sequence::create({CallBack::create([&] { log.push_back("a"); }),
                                      CallBack::createForNode([&](Node* n) { log.push_back(n == node ? "b" : "?"); })}));
    // A sequence counts as one running action, however many parts it holds.
    EXPECT_EQ(node->runningActionCount(), 1u);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(node->runningActionCount(), 0u);

    // Delay then call-back: the call-back runs on the step where the delay reaches its end.
    log.clear();
    node->runAction(Sequence::create({Wait::create(0.5f), CallBack::create([&] { log.push_back("late"); })}));
    // After 30 frames the elapsed time is 29/60 s, one step short of the delay's end; the 31st
    // frame reaches 30/60 s.
    frames(30);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST_F(ActionTest, TwoSequencesOnOneNodeStepIndependentlyAndTheLaterWins) {
    node->setOpacity(0);
    node->runAction(Sequence::create({FadeTo::create(0.5f, 100), CallBack::create([] {})}));
    node->runAction(Sequence::create({FadeTo::create(1.0f, 100)}));
    // On frame 31 elapsed time is 0.5 s. The first fade reaches 100 and its call-back ends the
    // sequence in that same step; the second is halfway and then writes 50 over it.
    frames(31);
    EXPECT_EQ(node->runningActionCount(), 1u);
    EXPECT_EQ(node->opacity(), 50);  // the first ended at 100, the later-run one wrote last
    runOut();
    EXPECT_EQ(node->opacity(), 100);
}

TEST_F(ActionTest, FadesBlinkAndRepeat) {
    node->setOpacity(0);
    node->runAction(FadeIn::create(1.0f));
    frames(31);
    // Half of 255 is 127.5, so the tolerance allows either rounding.
    EXPECT_NEAR(node->opacity(), 128, 1);
    runOut();
    EXPECT_EQ(node->opacity(), 255);
    node->runAction(FadeOut::create(0.1f));
    runOut();
    EXPECT_EQ(node->opacity(), 0);

    // Blink: 5 blinks over 2 s; hidden in the first half of each slice; restores when stopped.
    node->setVisible(true);
    // Each slice lasts 2.0 / 5 = 0.4 s, or 24 frames, with the node hidden for the first 12.
    // Frames 2, 22 and 32 fall at 1, 21 and 31 frames elapsed: hidden, visible, then hidden again
    // in the second slice.
    Action* blink = node->runAction(Loop::create(Blink::create(2.0f, 5)));
    frames(2);
    EXPECT_FALSE(node->isVisible());
    frames(20);
    EXPECT_TRUE(node->isVisible());
    frames(10);
    EXPECT_FALSE(node->isVisible());
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());

    // Repeat: each round restarts in the frame the last ended, so n rounds of d take n*d*60 + 1.
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create({CallBack::create([&] { ++calls; }), Wait::create(0.25f)}), 3));
    // Three rounds of 15 frames plus the step at elapsed 0 make 46.
    int took = runOut();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(took, 46);
}

TEST_F(ActionTest, RepeatForeverLoopsWithoutSpinningAndSpawnRunsTogether) {
    int calls = 0;
    node->runAction(Loop::create(CallBack::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);  // an instant loop runs once a frame
    node->stopAllActions();

    node->setPosition(0, 0);
    node->setOpacity(0);
    node->runAction(Parallel::create({MoveTo::create(0.5f, Vec2(30, 0)), FadeIn::create(1.0f)}));
    // The move is over after 31 frames while the fade is halfway, so the group lasts as long as
    // its longest member.
    frames(31);
    EXPECT_EQ(node->position(), Vec2(30, 0));
    EXPECT_LT(node->opacity(), 255);
    runOut();
    EXPECT_EQ(node->opacity(), 255);
}

TEST_F(ActionTest, RunOnStepsAnotherNode) {
    Node* other = Node::create();
    node->parent()->addChild(other);
    // The action is counted on node, which is why runOut can wait for it, but it moves other.
    node->runAction(RunOn::create(other, MoveTo::create(0.1f, Vec2(5, 5))));
    runOut();
    EXPECT_EQ(other->position(), Vec2(5, 5));
    EXPECT_EQ(node->position(), Vec2(0, 0));
}

TEST_F(ActionTest, FollowEndsWhenTheFollowedNodeStopsRunning) {
    Node* hero = Node::create();
    node->parent()->addChild(hero);
    node->runAction(Follow::create(hero));
    hero->setPosition(7, 8);
    frames(2);
    EXPECT_EQ(node->position(), Vec2(7, 8));

    // A push over the scene pauses both: the follow is not tested and survives.
    engine().pushScene(makeScene());
    // The push and the pop each take effect inside a later frame, so frames must run after both
    // calls.
    frames(5);
    engine().popScene();
    frames(2);
    EXPECT_EQ(node->runningActionCount(), 1u);

    hero->removeFromParent();
    frames(1);
    EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST_F(ActionTest, CallBackMayRemoveItsOwnNodeOrAnAncestor) {
    // The destructor writes through gone, so the node has to die before the test's local flag
    // does.
    struct Watched : Node {
        bool* gone;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    Node* parent = Node::create();
    node->addChild(parent);
    auto* w = new Watched();
    w->gone = &gone;
    parent->addChild(w);
    // An object made with new starts with a reference of its own; giving it up leaves the parent
    // as owner.
    w->release();
    // A reference left in the pool would keep the nodes alive during the call-back and make the
    // aliveInside check prove nothing.
    drainAutoreleasePool();  // only the tree holds them now
    bool aliveInside = false;
    w->runAction(Sequence::create({CallBack::create([&] {
                                       parent->removeFromParent();  // the ancestor goes
                                       // The node must survive until its own call-back returns,
                                       // even though the tree has already dropped it.
                                       aliveInside = !gone;
                                   }),
                                   CallBack::create([&] { ADD_FAILURE() << "stopped by the clean-up"; })}));
    frames(1);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(gone);
}

TEST_F(ActionTest, ActionOnPausedNodeStartsPausedAndCleanupStopsEverything) {
    node->pause();
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    node->runAction(Wait::create(1.0f))->setTag(4);
    frames(10);
    EXPECT_EQ(node->position(), Vec2(0, 0));
    EXPECT_EQ(node->runningActionCount(), 2u);
    ASSERT_NE(node->actionByTag(4), nullptr);
    node->stopActionByTag(4);
    EXPECT_EQ(node->runningActionCount(), 1u);
    node->resume();
    runOut();
    EXPECT_NEAR(node->position().x, 10, 1e-4);

    Node* kid = Node::create();
    node->addChild(kid);
    kid->runAction(Wait::create(1.0f));
    kid->startUpdate();
    kid->schedule([](float) {}, "k");
    // Removal drops the tree's reference, and the checks below still read kid.
    Retained<Node> keep(kid);
    node->removeFromParent();  // clean-up walks the subtree
    EXPECT_EQ(kid->runningActionCount(), 0u);
    EXPECT_FALSE(kid->isUpdateScheduled());
    EXPECT_FALSE(kid->isScheduled("k"));
}

}  // namespace
