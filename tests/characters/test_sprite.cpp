// Character sprite base and the hero.
#include <gtest/gtest.h>

#include "characters/BaseSprite.h"
#include "characters/Hero.h"
#include "engine/core/fatal.h"
#include "support.h"

using namespace chartest;

namespace {

// The frame names shown by a slot: a plain animate or a repeat-forever around one.
struct SlotInfo {
    bool loops = false;
    std::vector<std::string> frames;
    float delay = 0;
};
// Reads a slot in a form that can be compared. A null slot passes through both casts and comes
// back as the defaults: no loop, no frames, a delay of 0.
SlotInfo slotInfo(eng::Action* a) {
    SlotInfo info;
    if (auto* rf = dynamic_cast<eng::Loop*>(a)) {
        info.loops = true;
        a = rf->inner();
    }
    auto* animate = dynamic_cast<eng::Animate*>(a);
    // A loop around something other than an animate returns here with loops set and no frames, so
    // a comparison of the frame lists still fails.
    if (!animate) return info;
    for (eng::SheetFrame* f : animate->animation()->frames()) info.frames.push_back(f->name());
    info.delay = animate->animation()->delayPerFrame();
    return info;
}

// Adds only a create() to the base class, so the runners and boxes can be tested with just the
// slots a test fills itself.
class TestSprite : public BaseSprite {
public:
    static TestSprite* create() { return eng::createObject<TestSprite>(); }
};

// Adds four frames for each of four directions, "HeroDOWN_0_0.png" to "HeroDOWN_3_3.png" for
// "HeroDOWN". The "%i" stays in the pattern for addFrames to fill in.
void addHeroFrames(const std::string& name) {
    for (int d = 0; d < 4; ++d) addFrames(name, "_" + std::to_string(d) + "_%i.png", 4);
}

}  // namespace

TEST(BaseSprite, RunnerKeepsRunningStateAndOtherActions) {
    eng::Scene* scene = runningScene();
    noPack();
    eng::FrameCache::shared().clear();
    addHeroFrames("HeroDOWN");
    Hero* hero = Hero::create("HeroDOWN");
    ASSERT_NE(hero, nullptr);
    scene->addChild(hero);
    EXPECT_EQ(hero->getCurActionState(), 0);

    hero->runDownWalkAction();
    EXPECT_EQ(hero->getCurActionState(), action_status::DownWalk);
    eng::Action* move = eng::MoveBy::create(10, eng::Vec2(100, 0));
    // The tag lets the test find the movement again after the state changes.
    move->setTag(77);
    hero->runAction(move);
    stepFrames(3);
    // The walk animation and the movement run side by side.
    ASSERT_EQ(hero->runningActionCount(), 2u);
    // Same state again: nothing is stopped or restarted.
    hero->runDownWalkAction();
    // A restart would have stopped everything first and left only the walk animation, so a count
    // of 2 shows that the movement survived.
    EXPECT_EQ(hero->runningActionCount(), 2u);
    EXPECT_EQ(hero->getCurActionState(), action_status::DownWalk);

    // A new state stops everything on the node, the movement included.
    hero->runUpWalkAction();
    EXPECT_EQ(hero->getCurActionState(), action_status::UpWalk);
    // Only the new walk animation is left. Code that moves a sprite therefore has to start the
    // movement after the runner that changes the state.
    EXPECT_EQ(hero->runningActionCount(), 1u);
    EXPECT_EQ(hero->actionByTag(77), nullptr);
}

TEST(BaseSprite, LockedStateIgnoresRunnersAndEmptySlotStillSetsState) {
    eng::Scene* scene = runningScene();
    noPack();
    eng::FrameCache::shared().clear();
    TestSprite* s = TestSprite::create();
    scene->addChild(s);
    // An animation without frames is enough here, since the test looks only at states and at the
    // number of running actions.
    s->setIdleAction(BaseSprite::loopAnimation(eng::Animation::create({}, 0.1f)));

    s->runIdleAction();
    EXPECT_EQ(s->runningActionCount(), 1u);
    // Empty shower slot: the idle stops, the state is set, nothing runs.
    s->runShowerAction();
    EXPECT_EQ(s->getCurActionState(), action_status::Shower);
    EXPECT_EQ(s->runningActionCount(), 0u);

    s->runIdleAction();
    s->setCurActionState(action_status::Locked);
    // The idle started before the lock must outlive all four calls. The up walk, bench and left
    // idle slots were never filled, so a runner that got through would stop the idle and leave a
    // count of 0. For the idle runner it is the state check that would catch it.
    for (int k = 0; k < 4; ++k) {
        if (k == 0) s->runIdleAction();
        if (k == 1) s->runUpWalkAction();
        if (k == 2) s->runBenchAction();
        if (k == 3) s->runLeftIdleAction();
        EXPECT_EQ(s->getCurActionState(), action_status::Locked);
        EXPECT_EQ(s->runningActionCount(), 1u);
    }
}

TEST(BaseSprite, RunnerTableOfStatesAndSlots) {
    using Set = void (*)(BaseSprite*, eng::Action*);
    using Run = void (*)(BaseSprite*);
    // One runner, the setter of the slot it should play, and the state it should leave behind. The
    // lambdas capture nothing, so they convert to plain function pointers.
    struct Row {
        Run run;
        Set set;
        ActionStatus state;
    };
    // The states are written as numbers, so renumbering a state constant makes its row fail.
    const Row rows[] = {
        {[](BaseSprite* s) { s->runIdleAction(); }, [](BaseSprite* s, eng::Action* a) { s->setIdleAction(a); }, 1},
        {[](BaseSprite* s) { s->runUpWalkAction(); }, [](BaseSprite* s, eng::Action* a) { s->setUpWalkAction(a); }, 3},
        {[](BaseSprite* s) { s->runLeftWalkAction(); }, [](BaseSprite* s, eng::Action* a) { s->setLeftWalkAction(a); }, 4},
        {[](BaseSprite* s) { s->runRightWalkAction(); }, [](BaseSprite* s, eng::Action* a) { s->setRightWalkAction(a); }, 5},
        {[](BaseSprite* s) { s->runDownWalkAction(); }, [](BaseSprite* s, eng::Action* a) { s->setDownWalkAction(a); }, 6},
        {[](BaseSprite* s) { s->runShowerAction(); }, [](BaseSprite* s, eng::Action* a) { s->setShowerAction(a); }, 7},
        {[](BaseSprite* s) { s->runBenchAction(); }, [](BaseSprite* s, eng::Action* a) { s->setBenchAction(a); }, 9},
        {[](BaseSprite* s) { s->runKensuiAction(); }, [](BaseSprite* s, eng::Action* a) { s->setKensuiAction(a); }, 10},
        {[](BaseSprite* s) { s->runUpIdleAction(); }, [](BaseSprite* s, eng::Action* a) { s->setUpIdleAction(a); }, 11},
        {[](BaseSprite* s) { s->runDownIdleAction(); }, [](BaseSprite* s, eng::Action* a) { s->setDownIdleAction(a); }, 12},
        {[](BaseSprite* s) { s->runRightIdleAction(); }, [](BaseSprite* s, eng::Action* a) { s->setRightIdleAction(a); }, 13},
        {[](BaseSprite* s) { s->runLeftIdleAction(); }, [](BaseSprite* s, eng::Action* a) { s->setLeftIdleAction(a); }, 14},
    };
    eng::Scene* scene = runningScene();
    TestSprite* s = TestSprite::create();
    scene->addChild(s);
    int tag = 100;
    // All slots are filled before any runner is called. Each action carries its own tag, 100 for
    // the idle up to 111 for the left idle, so a runner that plays a neighbour's slot is found
    // out.
    for (const Row& r : rows) {
        eng::Action* a = BaseSprite::loopAnimation(eng::Animation::create({}, 0.1f));
        a->setTag(tag++);
        r.set(s, a);
    }
    // Counting restarts so that the tags line up with the rows again. The shower in the sixth row,
    // for example, must run the action tagged 105.
    tag = 100;
    for (const Row& r : rows) {
        r.run(s);
        EXPECT_EQ(s->getCurActionState(), r.state);
        EXPECT_NE(s->actionByTag(tag), nullptr) << "state " << r.state;
        // Every row has a state different from the one before, so no call is skipped as a repeat,
        // and the previous row's action must have been stopped.
        EXPECT_EQ(s->runningActionCount(), 1u);
        ++tag;
    }
}

TEST(BaseSprite, BoxesFollowThePositionAndTheHitBoxMirrors) {
    TestSprite* s = TestSprite::create();
    s->setHitBox(s->createBoundingBox(eng::Vec2(20, -5), eng::Size(25, 20)));
    s->setBodyBox(s->createBoundingBox(eng::Vec2(-8, -12), eng::Size(16, 24)));

    s->setPosition(eng::Vec2(100, 50));
    // The placed box is the position plus the relative origin: 100 + 20 = 120 and 50 - 5 = 45. The
    // size is unchanged.
    EXPECT_EQ(s->getHitBox().placed, eng::Rect(120, 45, 25, 20));
    EXPECT_EQ(s->getBodyBox().placed, eng::Rect(92, 38, 16, 24));

    s->setFlippedX(true);
    // The position is set again after the flip, this time through the overload with two floats,
    // and the boxes are read after that.
    s->setPosition(100, 50);
    // Flipping negates the horizontal offset of the hit box, 100 - 20 = 80. The body box stays at
    // 100 - 8 = 92.
    EXPECT_EQ(s->getHitBox().placed, eng::Rect(80, 45, 25, 20));
    EXPECT_EQ(s->getBodyBox().placed, eng::Rect(92, 38, 16, 24));
    // The relative box keeps its unflipped values, so repeated moves while flipped do not mirror
    // it back and forth.
    EXPECT_EQ(s->getHitBox().relative, eng::Rect(20, -5, 25, 20));
}

TEST(BaseSprite, Ranges) {
    TestSprite* s = TestSprite::create();
    EXPECT_EQ(s->getRangH(), 0.0f);
    s->setRangH(7);
    // The two calls treat the same argument differently. A 3 leaves the H range at 7 but sets the
    // W range to 0, while 45 sets W to 10 and H to 0.
    s->ActionRangeH(3);
    EXPECT_EQ(s->getRangH(), 7.0f);
    s->setRangW(7);
    s->ActionRangeW(3);
    EXPECT_EQ(s->getRangW(), 0.0f);
    s->ActionRangeH(45);
    s->ActionRangeW(45);
    EXPECT_EQ(s->getRangW(), 10.0f);
    EXPECT_EQ(s->getRangH(), 0.0f);
}

TEST(BaseSprite, CreateAnimationReadsFramesAndRefusesMissingOnes) {
    noPack();
    eng::FrameCache::shared().clear();
    addFrames("Odd%i%%Name", "_0_%i.png", 3);
    // The name is plain text: its "%i" and "%%" are not conversions.
    eng::Animation* a = BaseSprite::createAnimation("Odd%i%%Name_0_%i.png", 3, 4);
    ASSERT_EQ(a->frames().size(), 3u);
    // Numbering starts at 0, so three frames end at 2. The "%i" inside the name stays as it is,
    // and only the one before ".png" is replaced.
    EXPECT_EQ(a->frames()[2]->name(), "Odd%i%%Name_0_2.png");
    // The last argument is a rate in frames per second, so 4 gives 1 / 4 = 0.25 seconds per frame.
    EXPECT_FLOAT_EQ(a->delayPerFrame(), 0.25f);
    EXPECT_EQ(a->loops(), 1u);
    // Four frames would need number 3, which was not added. A gap throws; it does not shorten the
    // animation.
    EXPECT_THROW((void)BaseSprite::createAnimation("Odd%i%%Name_0_%i.png", 4, 4), eng::DataError);
    EXPECT_THROW((void)BaseSprite::createAnimation3("Missing.png", 4), eng::DataError);
}

TEST(Hero, FirstFrameFollowsTheStoredDirection) {
    useTestStore();
    noPack();
    eng::FrameCache::shared().clear();
    addHeroFrames("HeroUP");
    // Only the exact lower-case words select a direction. Other spellings, "null" and an empty
    // string all fall back to direction 0, the same as "down".
    const std::pair<const char*, const char*> cases[] = {
        {"right", "HeroUP_2_0.png"}, {"down", "HeroUP_0_0.png"}, {"left", "HeroUP_1_0.png"},
        {"up", "HeroUP_3_0.png"},    {"Up", "HeroUP_0_0.png"},   {"RIGHT", "HeroUP_0_0.png"},
        {"null", "HeroUP_0_0.png"},  {"", "HeroUP_0_0.png"},
    };
    for (const auto& c : cases) {
        // Saved before create(), because the first frame is picked while the hero is built.
        SaveData::saveFileName("direction", c.first);
        Hero* hero = Hero::create("HeroUP");
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->shownFrameName(), c.second) << "direction \"" << c.first << "\"";
        EXPECT_EQ(hero->name(), "updownHero");
    }
    // A key that was never stored must behave like an unknown word.
    removeKeys({"direction"});
    EXPECT_EQ(Hero::create("HeroUP")->shownFrameName(), "HeroUP_0_0.png");
    eng::drainAutoreleasePool();
}

TEST(Hero, SlotsHoldTheIdleAndWalkAnimations) {
    removeKeys({"direction"});
    noPack();
    eng::FrameCache::shared().clear();
    addHeroFrames("HeroDOWN");
    Hero* hero = Hero::create("HeroDOWN");
    ASSERT_NE(hero, nullptr);

    struct Row {
        eng::Action* action;
        std::vector<std::string> frames;
        float fps;
    };
    auto walk = [](int d) {
        std::vector<std::string> f;
        for (int i = 0; i < 4; ++i) f.push_back("HeroDOWN_" + std::to_string(d) + "_" + std::to_string(i) + ".png");
        return f;
    };
    auto idle = [](int d) { return std::vector<std::string>{"HeroDOWN_" + std::to_string(d) + "_0.png"}; };
    // Directions are numbered 0 down, 1 left, 2 right and 3 up. An idle is the single first frame
    // of its direction at 12 frames per second, a walk all four at 10.
    const Row rows[] = {
        {hero->getIdleAction(), idle(0), 12},      {hero->getDownIdleAction(), idle(0), 12},
        {hero->getLeftIdleAction(), idle(1), 12},  {hero->getRightIdleAction(), idle(2), 12},
        {hero->getUpIdleAction(), idle(3), 12},    {hero->getWalkAction(), walk(0), 10},
        {hero->getDownWalkAction(), walk(0), 10},  {hero->getUpWalkAction(), walk(3), 10},
        {hero->getLeftWalkAction(), walk(1), 10},  {hero->getRightWalkAction(), walk(2), 10},
    };
    for (const Row& r : rows) {
        SlotInfo info = slotInfo(r.action);
        EXPECT_TRUE(info.loops);
        EXPECT_EQ(info.frames, r.frames);
        EXPECT_FLOAT_EQ(info.delay, 1.0f / r.fps);
    }
    // These pairs show the same frames, but each slot must own a separate action object.
    EXPECT_NE(hero->getIdleAction(), hero->getDownIdleAction());
    EXPECT_NE(hero->getWalkAction(), hero->getDownWalkAction());
    EXPECT_EQ(hero->getShowerAction(), nullptr);
    EXPECT_EQ(hero->getWorkAction(), nullptr);
    EXPECT_EQ(hero->getBenchAction(), nullptr);
    EXPECT_EQ(hero->getKensuiAction(), nullptr);
    eng::drainAutoreleasePool();
}

TEST(Hero, MissingSheetsAreAFatalDataError) {
    removeKeys({"direction"});
    noPack();
    // The cache is shared, and other tests put HeroDOWN frames into it. Without this clear the
    // hero could be built from those and nothing would be thrown.
    eng::FrameCache::shared().clear();
    EXPECT_THROW((void)Hero::create("HeroDOWN"), eng::DataError);
}
