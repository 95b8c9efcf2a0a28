// Story NPCs: tables, builder, direction switching.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "characters/testNPC.h"
#include "engine/core/fatal.h"
#include "support.h"

using namespace chartest;

namespace {

// Builds story NPCs from small sets of registered frames and saved story values, then checks which
// frames, speeds and loops end up in their action slots, and how direction changes start and stop
// those actions. A typical test registers frames in the shared frame cache, writes the mission and
// story keys to the shared store, and then calls create, so all of that input has to be in place
// first. The helpers unwrap a slot into plain data that can be compared. Because the cache, the
// store and the autorelease pool outlive a test, the fixture resets them around the tests that
// build NPCs.
struct SlotInfo {
    bool loops = false;
    std::vector<std::string> frames;
    float fps = 0;
};
// An empty slot gives a default SlotInfo, since dynamic_cast of a null pointer yields null and
// both branches are skipped. A comparison with wanted frames then fails with a readable mismatch
// instead of a crash.
SlotInfo slotInfo(eng::Action* a) {
    SlotInfo info;
    if (auto* rf = dynamic_cast<eng::Loop*>(a)) {
        info.loops = true;
        // The loop wrapper has to come off before the next cast, because the animation is the
        // action inside it. A slot that plays once goes straight to that cast and keeps loops
        // false.
        a = rf->inner();
    }
    if (auto* animate = dynamic_cast<eng::Animate*>(a)) {
        for (eng::SheetFrame* f : animate->animation()->frames()) info.frames.push_back(f->name());
        // The animation holds seconds per frame, so the rate is its reciprocal: a delay of 0.2
        // reads as 5. The division can round, which is why tests compare fps with EXPECT_FLOAT_EQ.
        info.fps = 1.0f / animate->animation()->delayPerFrame();
    }
    return info;
}
// Expands a pattern from 0 up to count - 1: "Lee_1_%i.png" with 4 gives Lee_1_0.png to
// Lee_1_3.png. The pattern must contain %i, since otherwise find returns npos and replace throws
// std::out_of_range. Just the first %i is replaced.
std::vector<std::string> names(const std::string& pattern, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string s = pattern;
        s.replace(s.find("%i"), 2, std::to_string(i));
        out.push_back(s);
    }
    return out;
}

// The mission is stored as one flag, so 2 sets it and every other number clears it. The test store
// is selected before the write.
void setMission(int m) {
    useTestStore();
    SaveData::saveBool("NextMission", m == 2);
}

// Story keys that are wiped between tests. A test that saves a further key must add it here, or
// the value stays in the store for the tests that follow. The mission flag is not in the list and
// is reset through setMission.
const char* const kStoryKeys[] = {"19_EventNo2_2", "19_EventNo2_3", "39_EventNo2_120", "29_EventNo2_128",
                                  "Sid_Medical", "Kyle_1F"};
// Removes the keys instead of writing 0, so a test starts from a save in which the story has not
// touched them.
void clearStory() {
    useTestStore();
    for (const char* k : kStoryKeys) eng::KeyValueStore::shared().remove(k);
    eng::KeyValueStore::shared().flush();
}

// Plain frames of a name: four directions of four frames.
void addPlain(const std::string& name) {
    // The first digit is the direction: 0 down, 1 left, 2 right, 3 up. For "Ray" this registers
    // Ray_0_0.png to Ray_3_3.png, sixteen frames.
    for (int d = 0; d < 4; ++d) addFrames(name, "_" + std::to_string(d) + "_%i.png", 4);
}

class NPCBuild : public ::testing::Test {
protected:
    // Emptying the frame cache keeps a frame registered by an earlier test from satisfying a
    // lookup here. Mission 1 is the default, so a test that needs the other table calls
    // setMission(2) before create.
    void SetUp() override {
        eng::Engine::reset();
        noPack();
        eng::FrameCache::shared().clear();
        clearStory();
        setMission(1);
    }
    // The mission flag goes back to 1 because the store is shared. Draining the pool comes last
    // and ends the test's hold on autoreleased objects.
    void TearDown() override {
        setMission(1);
        eng::drainAutoreleasePool();
    }
};

}  // namespace

// Runs without the fixture, because StartPoint takes the mission as an argument and no NPC is
// built.
TEST(NPCTables, SizesNamesAndCodes) {
    EXPECT_STREQ(NPCName[0], "DUMMY");
    EXPECT_STREQ(NPCName2[0], "DUMMY");
    EXPECT_STREQ(NPCName[60], "Danny");
    EXPECT_STREQ(NPCName2[67], "Sid2");
    // Entry 0 is the DUMMY row with code 0 in both tables. It would fail the digit checks, so the
    // loop below starts at 1.
    EXPECT_EQ(testNPC::StartPoint(0, 1), 0);
    EXPECT_EQ(testNPC::StartPoint(0, 2), 0);
    // The third digit of 11158104 is 1 although this is mission 2, which the loop below admits for
    // the name MobQ alone.
    EXPECT_EQ(testNPC::StartPoint(44, 2), 11158104);
    EXPECT_EQ(testNPC::StartPoint(44, 1), 41110014);
    // Mission 3 gives the same code as mission 2, while mission 1 has its own row.
    EXPECT_EQ(testNPC::StartPoint(44, 3), 11158104);
    EXPECT_EQ(testNPC::StartPoint(1, 1), 41112016);
    EXPECT_EQ(testNPC::StartPoint(67, 2), 41219010);

    // Every code: kind 1 or 4, then 1, then the mission digit (MobQ of mission 2 excepted), and a
    // serial no other entry of its table repeats.
    for (int m = 1; m <= 2; ++m) {
        const int count = m == 1 ? kNPCCount1 : kNPCCount2;
        // A fresh set for each mission, so a serial may occur once in each table without counting
        // as a repeat.
        std::set<int> serials;
        for (int n = 1; n < count; ++n) {
            const int code = testNPC::StartPoint(n, m);
            const std::string name = m == 1 ? NPCName[n] : NPCName2[n];
            // The digit arithmetic below relies on exactly eight digits, so a code of another
            // length ends the test here.
            ASSERT_GE(code, 10000000) << name;
            ASSERT_LT(code, 100000000) << name;
            // The digits split as kind, 1, mission, two for the character and three for the
            // serial: 41206094 reads as 4, 1, 2, 06, 094.
            const int kind = code / 10000000;
            EXPECT_TRUE(kind == 1 || kind == 4) << name;
            EXPECT_EQ(code / 1000000 % 10, 1) << name;
            if (!(m == 2 && name == "MobQ")) {
                EXPECT_EQ(code / 100000 % 10, m) << name;
            }
            // insert reports false in second when the serial is already in the set, so the failure
            // names the later of the two entries.
            EXPECT_TRUE(serials.insert(code % 1000).second) << name << " repeats serial " << code % 1000;
        }
    }
    // A name keeps its character number across missions and variants.
    auto charNo = [](int code) { return code / 1000 % 100; };
    // charNo drops the serial and keeps the next two digits: 41206094 / 1000 is 41206, and % 100
    // leaves 6.
    EXPECT_EQ(charNo(testNPC::StartPoint(5, 2)), charNo(testNPC::StartPoint(4, 2)));    // Lee2, Lee
    EXPECT_EQ(charNo(testNPC::StartPoint(23, 2)), charNo(testNPC::StartPoint(27, 2)));  // Chan2, Chan
    EXPECT_EQ(charNo(testNPC::StartPoint(4, 1)), charNo(testNPC::StartPoint(4, 2)));
}

TEST(NPCTables, NumbersOutsideTheTableMatchNoCell) {
    eng::clearLog();
    // 61 and 68 are the first numbers past the end of the mission 1 and mission 2 tables. The pair
    // with mission 3 shows that the longer table's limit holds there too. Negative and very large
    // numbers must be refused as well.
    for (auto [n, m] : {std::pair{61, 1}, {-1, 1}, {68, 2}, {68, 3}, {-5, 2}, {1000000, 1}}) {
        EXPECT_EQ(testNPC::StartPoint(n, m), testNPC::kNoStartPoint) << n << " in mission " << m;
    }
    // The log was cleared before the loop, so the message comes from these calls. It shows that at
    // least one of them logged, not that each did.
    EXPECT_TRUE(eng::logContains("outside the table"));
    // The mission-2 table is longer: 61 is valid there.
    EXPECT_EQ(testNPC::StartPoint(61, 2), 41206094);
}

// create takes no mission argument and goes by the saved flag, so 61 is refused under the
// fixture's mission 1, and 68 is tried after the switch to mission 2.
TEST_F(NPCBuild, NumberOutsideTheTableBuildsNothing) {
    eng::clearLog();
    EXPECT_EQ(testNPC::create(61), nullptr);
    EXPECT_EQ(testNPC::create(-1), nullptr);
    EXPECT_TRUE(eng::logContains("outside the table"));
    setMission(2);
    EXPECT_EQ(testNPC::create(68), nullptr);
}

TEST_F(NPCBuild, SeatedMobAInBothMissions) {
    // The size matters here: both boxes checked at the end are derived from a 20 x 30 frame.
    for (int s = 0; s < 4; ++s) addFrame("MobA_S_" + std::to_string(s) + ".png", 20, 30);
    // The same character has number 5 in one table and 6 in the other. The mission must be saved
    // before create, or the number is looked up in the wrong table.
    for (auto [mission, n] : {std::pair{1, 5}, {2, 6}}) {
        setMission(mission);
        testNPC* npc = testNPC::create(n);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->name(), "MobA");
        // The sprite first shows frame 3, the one that also fills the up idle slot, and not frame
        // 0.
        EXPECT_EQ(npc->shownFrameName(), "MobA_S_3.png");
        EXPECT_EQ(npc->getSpriteName()->str(), "MobA_S_3.png");
        SlotInfo down = slotInfo(npc->getDownIdleAction());
        EXPECT_EQ(down.frames, std::vector<std::string>{"MobA_S_0.png"});
        EXPECT_FALSE(down.loops);
        EXPECT_FLOAT_EQ(down.fps, 12);
        EXPECT_EQ(slotInfo(npc->getUpIdleAction()).frames, std::vector<std::string>{"MobA_S_3.png"});
        EXPECT_EQ(npc->getDownWalkAction(), nullptr);
        // Boxes from the 20 x 30 frame.
        EXPECT_EQ(npc->getBodyBox().relative, eng::Rect(-10, -15, 20, 30));
        EXPECT_EQ(npc->getHitBox().relative, eng::Rect(10, -5, 25, 20));
    }
}

// Only one Lee2 frame is registered, so the walk and idle frames can come only from the base name.
// The variant shows in the first frame alone, and the node is named Lee.
TEST_F(NPCBuild, PlainBlockOfAVariantUsesTheBaseName) {
    setMission(2);
    addFrame("Lee2_0_0.png");
    addPlain("Lee");
    testNPC* npc = testNPC::create(5);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->name(), "Lee");
    EXPECT_EQ(npc->getSpriteName()->str(), "Lee2_0_0.png");
    SlotInfo walk = slotInfo(npc->getLeftWalkAction());
    EXPECT_TRUE(walk.loops);
    EXPECT_EQ(walk.frames, names("Lee_1_%i.png", 4));
    EXPECT_FLOAT_EQ(walk.fps, 3);
    SlotInfo idle = slotInfo(npc->getUpIdleAction());
    EXPECT_FALSE(idle.loops);
    EXPECT_EQ(idle.frames, std::vector<std::string>{"Lee_3_0.png"});
    EXPECT_FLOAT_EQ(idle.fps, 20);

    // With this value at 3 even the first frame comes from the base name. A new NPC is built after
    // the change, and the test says nothing about one that already exists.
    SaveData::saveInt("19_EventNo2_3", 3);
    npc = testNPC::create(5);
    EXPECT_EQ(npc->getSpriteName()->str(), "Lee_0_0.png");
    EXPECT_EQ(npc->name(), "Lee");
    EXPECT_EQ(slotInfo(npc->getDownWalkAction()).frames, names("Lee_0_%i.png", 4));
}

// Both names have full plain sets, so the choice follows the saved values and not which frames
// happen to exist.
TEST_F(NPCBuild, Chan2TurnsPosedWithTheStory) {
    setMission(2);
    addPlain("Chan2");
    addPlain("Chan");
    addFrames("Chan2", "_W_%i.png", 4);
    testNPC* npc = testNPC::create(23);
    EXPECT_EQ(npc->name(), "Chan2");
    EXPECT_EQ(npc->getSpriteName()->str(), "Chan2_0_0.png");
    EXPECT_EQ(slotInfo(npc->getDownWalkAction()).frames, names("Chan2_0_%i.png", 4));

    // Three names now mix: the node stays Chan2, the first frame is taken from Chan, and the pose
    // comes from the Chan2 working frames.
    SaveData::saveInt("19_EventNo2_2", 2);
    npc = testNPC::create(23);
    EXPECT_EQ(npc->name(), "Chan2");
    EXPECT_EQ(npc->getSpriteName()->str(), "Chan_0_0.png");
    // Pose block on "Chan2": the working family, no plain walk.
    EXPECT_EQ(npc->getDownWalkAction(), nullptr);
    SlotInfo idle = slotInfo(npc->getDownIdleAction());
    EXPECT_TRUE(idle.loops);
    EXPECT_EQ(idle.frames, std::vector<std::string>{"Chan2_W_0.png"});

    // The value 2 saved above is still in the store, so this key overrides it and the first frame
    // returns to Chan2.
    SaveData::saveInt("39_EventNo2_120", 120);
    npc = testNPC::create(23);
    EXPECT_EQ(npc->getSpriteName()->str(), "Chan2_0_0.png");
}

TEST_F(NPCBuild, ClockLoopsItsElevenFramesOnceTheTaskIsDone) {
    setMission(2);
    addPlain("Clock");
    // Clock_0.png and Clock_0_0.png are different frames. With both families registered, only the
    // saved value decides between them.
    addFrames("Clock", "_%i.png", 11);
    testNPC* npc = testNPC::create(25);
    EXPECT_EQ(npc->getSpriteName()->str(), "Clock_0_0.png");
    // This general idle slot is separate from the four directional idles, and the plain build
    // leaves it empty.
    EXPECT_EQ(npc->getIdleAction(), nullptr);
    EXPECT_NE(npc->getDownWalkAction(), nullptr);

    SaveData::saveInt("39_EventNo2_120", 120);
    npc = testNPC::create(25);
    EXPECT_EQ(npc->getSpriteName()->str(), "Clock_0.png");
    SlotInfo idle = slotInfo(npc->getIdleAction());
    EXPECT_TRUE(idle.loops);
    EXPECT_EQ(idle.frames, names("Clock_%i.png", 11));
    EXPECT_FLOAT_EQ(idle.fps, 5);
    EXPECT_EQ(npc->getDownWalkAction(), nullptr);
}

TEST_F(NPCBuild, SidIsPosedUntilHeLeavesTheMedicalOffice) {
    setMission(2);
    addPlain("Sid");
    testNPC* npc = testNPC::create(22);
    // The first frame is the same before and after the flag is saved, so the walk slot is what
    // tells the posed Sid from the plain one.
    EXPECT_EQ(npc->getSpriteName()->str(), "Sid_0_0.png");
    EXPECT_EQ(npc->getDownWalkAction(), nullptr);  // pose block: no plain frames used
    SaveData::saveBool("Sid_Medical", true);
    npc = testNPC::create(22);
    EXPECT_EQ(npc->getSpriteName()->str(), "Sid_0_0.png");
    EXPECT_NE(npc->getDownWalkAction(), nullptr);
}

TEST_F(NPCBuild, LaterFamilyWinsAndOwnSlots) {
    // Sammy: seated and working frames; the working ones end in the idle slots.
    addFrames("Sammy", "_S_%i.png", 4);
    addFrames("Sammy", "_W_%i.png", 4);
    // The numbers in this test belong to the mission 1 table that the fixture selects.
    testNPC* sammy = testNPC::create(29);
    EXPECT_EQ(sammy->getSpriteName()->str(), "Sammy_W_0.png");
    SlotInfo idle = slotInfo(sammy->getLeftIdleAction());
    EXPECT_TRUE(idle.loops);
    EXPECT_EQ(idle.frames, std::vector<std::string>{"Sammy_W_1.png"});
    EXPECT_FLOAT_EQ(idle.fps, 3);

    // Kenny's talk sits in the bench slot; Bart's pull-ups in the pull-up slot.
    addFrames("Kenny", "_T_%i.png", 8);
    // Kenny and Bart have the same _T_ pattern with eight frames but use different slots. Each
    // test for null makes sure that the frames did not also land in the other one's slot.
    testNPC* kenny = testNPC::create(44);
    EXPECT_EQ(slotInfo(kenny->getBenchAction()).frames, names("Kenny_T_%i.png", 8));
    EXPECT_EQ(kenny->getKensuiAction(), nullptr);
    addFrames("Bart", "_T_%i.png", 8);
    testNPC* bart = testNPC::create(41);
    EXPECT_EQ(slotInfo(bart->getKensuiAction()).frames, names("Bart_T_%i.png", 8));
    EXPECT_EQ(bart->getBenchAction(), nullptr);

    // MobL showers.
    addFrames("MobL", "_B_0_%i.png", 2);
    // Direction 3 gets a single frame, which is enough for the up idle, while the shower loops on
    // the two frames of direction 0.
    addFrame("MobL_B_3_0.png");
    testNPC* mobL = testNPC::create(18);
    EXPECT_EQ(mobL->getSpriteName()->str(), "MobL_B_0_0.png");
    SlotInfo shower = slotInfo(mobL->getShowerAction());
    EXPECT_TRUE(shower.loops);
    EXPECT_EQ(shower.frames, names("MobL_B_0_%i.png", 2));
    EXPECT_FLOAT_EQ(shower.fps, 5);
    EXPECT_EQ(slotInfo(mobL->getUpIdleAction()).frames, std::vector<std::string>{"MobL_B_3_0.png"});

    // Clark: the seated frames go left, up, down, and the general seated family is skipped.
    addFrames("Clark", "_S_%i.png", 4);
    // Here the digit does not follow the usual order: 0 is left, 1 up and 2 down. Clark_S_3.png is
    // registered too, and the empty right slot shows that it goes unused.
    testNPC* clark = testNPC::create(36);
    EXPECT_EQ(slotInfo(clark->getLeftIdleAction()).frames, std::vector<std::string>{"Clark_S_0.png"});
    EXPECT_EQ(slotInfo(clark->getUpIdleAction()).frames, std::vector<std::string>{"Clark_S_1.png"});
    EXPECT_EQ(slotInfo(clark->getDownIdleAction()).frames, std::vector<std::string>{"Clark_S_2.png"});
    EXPECT_EQ(clark->getRightIdleAction(), nullptr);

    // Sandy walks on its diagonal work frames.
    for (int d = 0; d < 4; ++d) addFrames("Sandy", "_W_" + std::to_string(d) + "_%i.png", 4);
    testNPC* sandy = testNPC::create(30);
    // The sprite starts on direction 2, not on direction 0.
    EXPECT_EQ(sandy->getSpriteName()->str(), "Sandy_W_2_0.png");
    SlotInfo walk = slotInfo(sandy->getRightWalkAction());
    EXPECT_EQ(walk.frames, names("Sandy_W_2_%i.png", 4));
    EXPECT_FLOAT_EQ(walk.fps, 5);
    SlotInfo down = slotInfo(sandy->getDownIdleAction());
    EXPECT_EQ(down.frames, std::vector<std::string>{"Sandy_W_0_0.png"});
    EXPECT_FLOAT_EQ(down.fps, 5);
    // The left idle runs at 10 per second while the down idle above runs at 5, so the idles of one
    // NPC need not share a rate. Left takes frame 1 of row 1, the diagonal.
    EXPECT_FLOAT_EQ(slotInfo(sandy->getLeftIdleAction()).fps, 10);
    EXPECT_EQ(slotInfo(sandy->getLeftIdleAction()).frames, std::vector<std::string>{"Sandy_W_1_1.png"});
}

TEST_F(NPCBuild, MissingFirstFrameIsAFatalDataError) {
    // The fixture has emptied the cache and nothing is registered, so the lookup of Ray's first
    // frame fails. Unlike a number outside the table, this throws and does not return null.
    EXPECT_THROW((void)testNPC::create(1), eng::DataError);
}

TEST_F(NPCBuild, RangesFollowTheNumber) {
    addPlain("Spencer");
    addPlain("Ray");
    EXPECT_EQ(testNPC::create(45)->getRangW(), 10.0f);
    EXPECT_EQ(testNPC::create(1)->getRangW(), 0.0f);
}

namespace {
// An NPC with tagged walk and idle slots in a running scene.
testNPC* taggedNPC(eng::Scene* scene) {
    // Ray gets the full plain set because all four walk slots must be filled: their pointers are
    // used below without a null check.
    addPlain("Ray");
    testNPC* npc = testNPC::create(1);
    scene->addChild(npc);
    // Each tag equals the state number of its slot, so a test can pass one number both to
    // playAction and to running.
    npc->getUpWalkAction()->setTag(3);
    npc->getLeftWalkAction()->setTag(4);
    npc->getRightWalkAction()->setTag(5);
    npc->getDownWalkAction()->setTag(6);
    // Looping idles, as the working families have.
    const char* idles[] = {"Ray_3_0.png", "Ray_0_0.png", "Ray_2_0.png", "Ray_1_0.png"};
    // i follows the state order up, down, right, left, giving tags 11 to 14. The frame list has
    // the same order, hence direction digits 3, 0, 2, 1.
    for (int i = 0; i < 4; ++i) {
        eng::Action* a = BaseSprite::loopAnimation(BaseSprite::createAnimation3(idles[i], 10));
        a->setTag(11 + i);
        switch (i) {
            case 0: npc->setUpIdleAction(a); break;
            case 1: npc->setDownIdleAction(a); break;
            case 2: npc->setRightIdleAction(a); break;
            default: npc->setLeftIdleAction(a); break;
        }
    }
    return npc;
}
bool running(testNPC* npc, int tag) { return npc->actionByTag(tag) != nullptr; }
}  // namespace

TEST_F(NPCBuild, PlayActionSwitchesOnlyTheDirectionalSlots) {
    eng::Scene* scene = runningScene();
    testNPC* npc = taggedNPC(scene);
    // Stands for movement that runs beside the frame animation. Tag 99 lies outside the slot tags,
    // so it can be looked up on its own.
    eng::Action* move = eng::MoveBy::create(5, eng::Vec2(0, 100));
    move->setTag(99);
    npc->runAction(move);

    npc->playAction(3);
    EXPECT_TRUE(running(npc, 3));
    EXPECT_EQ(npc->directionState(), 3);
    npc->playAction(3);
    // The two actions are the move and one walk. Repeating the current state must not start a
    // second copy.
    EXPECT_EQ(npc->runningActionCount(), 2u);

    npc->playAction(11);  // the walk stops, the idle starts
    EXPECT_FALSE(running(npc, 3));
    EXPECT_TRUE(running(npc, 11));

    npc->playAction(4);
    // State 9 has no directional slot, but it still replaces the recorded state and stops the
    // walk, which leaves the move as the single running action.
    npc->playAction(9);  // recorded, nothing starts
    EXPECT_FALSE(running(npc, 4));
    EXPECT_EQ(npc->directionState(), 9);
    EXPECT_EQ(npc->runningActionCount(), 1u);

    npc->playAction(3);
    npc->playAction(0);
    EXPECT_FALSE(running(npc, 3));
    EXPECT_EQ(npc->directionState(), 0);
    // The walk movement is not a directional slot.
    EXPECT_TRUE(running(npc, 99));
    EXPECT_EQ(npc->getCurActionState(), 0);  // the runners' state is separate
}

TEST_F(NPCBuild, PlayActionStopsAPreviousIdleLoop) {
    eng::Scene* scene = runningScene();
    testNPC* npc = taggedNPC(scene);
    for (int idle = 11; idle <= 14; ++idle) {
        npc->playAction(idle);
        ASSERT_TRUE(running(npc, idle));
        npc->playAction(6);
        // Only the walk draws frames now.
        EXPECT_FALSE(running(npc, idle)) << "idle " << idle;
        EXPECT_TRUE(running(npc, 6));
        EXPECT_EQ(npc->runningActionCount(), 1u);
        // Stops the walk and records 0, so the next idle starts with nothing running.
        npc->playAction(0);
    }
}

// Called directly with nothing pending, ActionRetern stops the walk and returns 0 but leaves the
// recorded state at 5. A following playAction(5) would count as the same state and start nothing;
// playAction(0) keeps the record and the running action in step.
TEST_F(NPCBuild, ActionReternAloneOnlyStops) {
    eng::Scene* scene = runningScene();
    testNPC* npc = taggedNPC(scene);
    npc->playAction(5);
    EXPECT_EQ(npc->ActionRetern(), 0);
    EXPECT_FALSE(running(npc, 5));
    EXPECT_EQ(npc->directionState(), 5);
}

TEST_F(NPCBuild, EmptySlotsOnlyRecord) {
    eng::Scene* scene = runningScene();
    // The one frame this MobA needs to be built. No walk frames exist, so state 3 finds an empty
    // slot.
    addFrame("MobA_S_3.png");
    testNPC* npc = testNPC::create(5);
    scene->addChild(npc);
    npc->playAction(3);
    EXPECT_EQ(npc->directionState(), 3);
    EXPECT_EQ(npc->runningActionCount(), 0u);
}

namespace {

struct SlotWant {
    ActionStatus state;  // names the slot: 3..6 walks, 7 shower, 11..14 idles
    std::vector<std::string> frames;
    float fps;
    bool loops;
};

// Slots in want must be filled and match, and slots in empty must be null; a slot in neither list
// goes unchecked. A failed ASSERT_NE leaves only this helper, so the calling test continues with
// its next case.
void expectSlots(testNPC* npc, const std::vector<SlotWant>& want, const std::vector<ActionStatus>& empty,
                 const std::string& label) {
    for (const SlotWant& w : want) {
        eng::Action* a = npc->slotForState(w.state);
        ASSERT_NE(a, nullptr) << label << ": slot of state " << w.state;
        SlotInfo info = slotInfo(a);
        EXPECT_EQ(info.frames, w.frames) << label << ": slot of state " << w.state;
        EXPECT_FLOAT_EQ(info.fps, w.fps) << label << ": slot of state " << w.state;
        EXPECT_EQ(info.loops, w.loops) << label << ": slot of state " << w.state;
    }
    for (ActionStatus s : empty) EXPECT_EQ(npc->slotForState(s), nullptr) << label << ": slot of state " << s;
}

std::vector<std::string> one(const std::string& frame) { return {frame}; }

}  // namespace

TEST_F(NPCBuild, PoseFamiliesFillTheirSlots) {
    struct Case {
        int mission;
        int n;
        std::string name;
        std::vector<std::pair<std::string, int>> frames;  // suffix pattern, count
        std::string first;
        std::vector<SlotWant> slots;
        std::vector<ActionStatus> empty;
    };
    std::vector<Case> cases;
    // Expression frames: idle of direction i, one frame at 20 per second, played once; the plain
    // frames that are also there stay unused.
    for (auto [mission, n, name] : {std::tuple{1, 8, "Jack"}, {1, 9, "George"}, {2, 11, "Edgar"}, {2, 12, "Adam"}}) {
        // The tuple deduces name as const char*, so a std::string copy is needed for the +
        // concatenations below.
        const std::string b = name;
        cases.push_back({mission, n, b,
                         {{"_E_%i.png", 4}, {"_0_%i.png", 4}, {"_1_%i.png", 4}, {"_2_%i.png", 4}, {"_3_%i.png", 4}},
                         b + "_E_0.png",
                         {{12, one(b + "_E_0.png"), 20, false},
                          {14, one(b + "_E_1.png"), 20, false},
                          {13, one(b + "_E_2.png"), 20, false},
                          {11, one(b + "_E_3.png"), 20, false}},
                         {3, 4, 5, 6, 7}});
    }
    // Bare numbered frames: down, left and right only; a fourth frame is no up idle.
    for (auto [mission, n, name] : {std::tuple{1, 20, "MobP"}, {1, 33, "MobC"}, {2, 56, "MobS"}, {2, 63, "MobK"}}) {
        const std::string b = name;
        // The fourth frame, MobP_3.png for instance, is registered on purpose: state 11 is in the
        // empty list, so using it as an up idle would fail.
        cases.push_back({mission, n, b,
                         {{"_%i.png", 4}},
                         b + "_0.png",
                         {{12, one(b + "_0.png"), 20, false},
                          {14, one(b + "_1.png"), 20, false},
                          {13, one(b + "_2.png"), 20, false}},
                         {11, 3, 4, 5, 6, 7}});
    }
    // MobM probes its up-facing shower frame and showers on the up-facing pair.
    for (auto [mission, n] : {std::pair{1, 19}, {2, 20}}) {
        // The down pair is registered as well, yet the shower slot must hold the up pair. The down
        // frames supply only the down idle.
        cases.push_back({mission, n, "MobM",
                         {{"_B_3_%i.png", 2}, {"_B_0_%i.png", 2}},
                         "MobM_B_3_0.png",
                         {{7, {"MobM_B_3_0.png", "MobM_B_3_1.png"}, 5, true},
                          {12, one("MobM_B_0_0.png"), 10, true},
                          {11, one("MobM_B_3_0.png"), 10, true}},
                         {3, 4, 5, 6, 13, 14}});
    }
    // John walks on his training frames and idles on the diagonal ones at 10 per second.
    for (auto [mission, n] : {std::pair{1, 48}, {2, 52}}) {
        // Each idle takes the frame whose index equals its direction digit, such as John_T_2_2.png
        // for right, while the walk uses the whole row.
        cases.push_back({mission, n, "John",
                         {{"_T_0_%i.png", 4}, {"_T_1_%i.png", 4}, {"_T_2_%i.png", 4}, {"_T_3_%i.png", 4}},
                         "John_T_0_0.png",
                         {{6, names("John_T_0_%i.png", 4), 5, true},
                          {4, names("John_T_1_%i.png", 4), 5, true},
                          {5, names("John_T_2_%i.png", 4), 5, true},
                          {3, names("John_T_3_%i.png", 4), 5, true},
                          {12, one("John_T_0_0.png"), 10, true},
                          {14, one("John_T_1_1.png"), 10, true},
                          {13, one("John_T_2_2.png"), 10, true},
                          {11, one("John_T_3_3.png"), 10, true}},
                         {7}});
    }

    for (const Case& c : cases) {
        const std::string label = c.name + " (mission " + std::to_string(c.mission) + ", NPC " + std::to_string(c.n) + ")";
        // Without this, frames left by an earlier case could fill a slot that the present case
        // expects to be empty.
        eng::FrameCache::shared().clear();
        for (const auto& [pattern, count] : c.frames) addFrames(c.name, pattern, count);
        setMission(c.mission);
        testNPC* npc = testNPC::create(c.n);
        ASSERT_NE(npc, nullptr) << label;
        EXPECT_EQ(npc->name(), c.name) << label;
        EXPECT_EQ(npc->shownFrameName(), c.first) << label;
        EXPECT_EQ(npc->getSpriteName()->str(), c.first) << label;
        expectSlots(npc, c.slots, c.empty, label);
        // The NPC was never added to a scene, so the pointer must not be used after the pool is
        // drained.
        eng::drainAutoreleasePool();
    }
}

TEST_F(NPCBuild, MissionTwoVariantsFollowTheStory) {
    struct Case {
        int n;
        std::vector<std::pair<const char*, int>> ints;
        std::vector<std::pair<const char*, bool>> bools;
        // The first frame, the node name and the base of the plain frames are kept apart because
        // they can differ: NPC 57 may show Kyle3_0_0.png while its node and walk frames are Kyle.
        std::string first;
        std::string node;
        std::string plainBase;  // the plain block's frames
    };
    // The rows for 19_EventNo2_3 pin an exact match: 3 selects the base name's first frame, while
    // 2 for Kyle2 and 4 for Leroy2 keep the variant's own.
    const Case cases[] = {
        // Kyle3 looks like Kyle only while Chan's task stands and Kyle has not gone to the first floor.
        {57, {{"19_EventNo2_2", 2}}, {{"Kyle_1F", true}}, "Kyle3_0_0.png", "Kyle", "Kyle"},
        {57, {{"19_EventNo2_2", 2}}, {{"Kyle_1F", false}}, "Kyle_0_0.png", "Kyle", "Kyle"},
        {57, {{"19_EventNo2_2", 1}}, {}, "Kyle3_0_0.png", "Kyle", "Kyle"},
        // Kyle2 and Leroy2 keep their own first frame until the release; they are never posed,
        // although Leroy himself is.
        {15, {}, {}, "Kyle2_0_0.png", "Kyle", "Kyle"},
        {15, {{"19_EventNo2_3", 2}}, {}, "Kyle2_0_0.png", "Kyle", "Kyle"},
        {15, {{"19_EventNo2_3", 3}}, {}, "Kyle_0_0.png", "Kyle", "Kyle"},
        {24, {}, {}, "Leroy2_0_0.png", "Leroy", "Leroy"},
        {24, {{"19_EventNo2_3", 4}}, {}, "Leroy2_0_0.png", "Leroy", "Leroy"},
        {24, {{"19_EventNo2_3", 3}}, {}, "Leroy_0_0.png", "Leroy", "Leroy"},
        // Chan2 with the clock task done but without Chan's task: plain on its own frames.
        {23, {{"19_EventNo2_2", 1}, {"39_EventNo2_120", 120}}, {}, "Chan2_0_0.png", "Chan2", "Chan2"},
        {23, {{"39_EventNo2_120", 120}}, {}, "Chan2_0_0.png", "Chan2", "Chan2"},
    };
    // Once is enough for the whole loop, because clearStory does not remove the mission flag.
    setMission(2);
    addPlain("Kyle");
    addFrame("Kyle2_0_0.png");
    addFrame("Kyle3_0_0.png");
    addPlain("Leroy");
    // Leroy's working frames are present so that a wrongly posed Leroy2 would find them and show
    // up in the slot checks.
    addFrames("Leroy", "_W_%i.png", 4);
    addFrame("Leroy2_0_0.png");
    addPlain("Chan2");
    addFrames("Chan2", "_W_%i.png", 4);
    addFrame("Chan_0_0.png");
    for (const Case& c : cases) {
        // Cases differ in which keys they save, so a key left from the previous row would change
        // the result of a row that does not mention it.
        clearStory();
        std::string label = "NPC " + std::to_string(c.n);
        for (const auto& [key, value] : c.ints) {
            SaveData::saveInt(key, value);
            label += std::string(", ") + key + "=" + std::to_string(value);
        }
        for (const auto& [key, value] : c.bools) {
            SaveData::saveBool(key, value);
            label += std::string(", ") + key + (value ? " true" : " false");
        }
        testNPC* npc = testNPC::create(c.n);
        ASSERT_NE(npc, nullptr) << label;
        EXPECT_EQ(npc->shownFrameName(), c.first) << label;
        EXPECT_EQ(npc->getSpriteName()->str(), c.first) << label;
        EXPECT_EQ(npc->name(), c.node) << label;
        const std::string b = c.plainBase;
        // Samples two walks and two idles. The empty list has no entries, so nothing is claimed
        // about the other slots.
        expectSlots(npc,
                    {{6, names(b + "_0_%i.png", 4), 3, true},
                     {4, names(b + "_1_%i.png", 4), 3, true},
                     {12, one(b + "_0_0.png"), 20, false},
                     {11, one(b + "_3_0.png"), 20, false}},
                    {}, label);
        eng::drainAutoreleasePool();
    }
}

TEST_F(NPCBuild, HitBoxMirrorsWhenTheNPCIsFlipped) {
    for (int d = 0; d < 4; ++d) addFrames("Ray", "_" + std::to_string(d) + "_%i.png", 4, 20, 30);
    struct Case {
        bool flipped;
        eng::Vec2 at;
        eng::Rect hit;
        eng::Rect body;
    };
    // Hit box offset (10, -5) from the 20 x 30 frame, size 25 x 20; body offset (-10, -15).
    const Case cases[] = {
        {false, {100, 50}, {110, 45, 25, 20}, {90, 35, 20, 30}},
        {true, {100, 50}, {90, 45, 25, 20}, {90, 35, 20, 30}},
        {true, {0, 0}, {-10, -5, 25, 20}, {-10, -15, 20, 30}},
        {false, {-40, 7}, {-30, 2, 25, 20}, {-50, -8, 20, 30}},
    };
    testNPC* npc = testNPC::create(1);
    ASSERT_NE(npc, nullptr);
    // Flipping negates only the hit box's x offset: at x = 100 the box starts at 110 unflipped and
    // at 90 flipped, and it keeps its width of 25 to the right. The body box is centred, so it is
    // the same both ways.
    for (const Case& c : cases) {
        npc->setFlippedX(c.flipped);
        npc->setPosition(c.at);
        EXPECT_EQ(npc->getHitBox().placed, c.hit) << (c.flipped ? "flipped at " : "at ") << c.at.x << "," << c.at.y;
        EXPECT_EQ(npc->getBodyBox().placed, c.body) << (c.flipped ? "flipped at " : "at ") << c.at.x << "," << c.at.y;
        // The relative box keeps its unflipped offset; the flip appears only in the placed one.
        EXPECT_EQ(npc->getHitBox().relative, eng::Rect(10, -5, 25, 20));
    }
}

namespace {
// Records what every call of ActionRetern returns, also the one inside playAction.
class ReturnProbe : public testNPC {
public:
    // Forwards to the base and keeps the result. This sees the calls inside playAction because
    // they are dispatched virtually; the log is emptied before each step.
    ActionStatus ActionRetern() override {
        const ActionStatus r = testNPC::ActionRetern();
        returns.push_back(r);
        return r;
    }
    std::vector<ActionStatus> returns;
};
}  // namespace

TEST_F(NPCBuild, ActionReternReturnsThePendingStateEvenWithoutASlot) {
    eng::Scene* scene = runningScene();
    // MobA seated: only its up idle is filled; the walks are empty.
    addFrame("MobA_S_3.png");
    // createObject builds the probe type itself, with 5 as its NPC number, so the override is in
    // effect.
    ReturnProbe* npc = eng::createObject<ReturnProbe>(5);
    ASSERT_NE(npc, nullptr);
    scene->addChild(npc);
    // The step table depends on this mix of one filled idle and empty walks, so the test stops
    // here if the build differs.
    ASSERT_EQ(npc->getUpWalkAction(), nullptr);
    ASSERT_NE(npc->getUpIdleAction(), nullptr);

    struct Step {
        ActionStatus play;
        std::vector<ActionStatus> returned;  // by the calls inside playAction
        std::size_t running;
    };
    // The rows form one sequence on one NPC, and each starts from the state the row before left.
    // The second 3 is a repeat only because of the first, and 16 has an idle to stop only because
    // 11 started it.
    const Step steps[] = {
        {3, {3}, 0},   // empty walk slot: nothing starts, the state is still returned
        {3, {}, 0},    // same state: no call
        {9, {9}, 0},   // a state without a directional slot
        {11, {11}, 1}, // a filled slot starts
        {16, {16}, 0}, // the idle stops, nothing starts
        {0, {}, 0},    // stopping records 0 and calls nothing
        {12, {12}, 0}, // empty idle slot
    };
    for (const Step& s : steps) {
        npc->returns.clear();
        npc->playAction(s.play);
        EXPECT_EQ(npc->returns, s.returned) << "playAction(" << s.play << ")";
        EXPECT_EQ(npc->directionState(), s.play);
        EXPECT_EQ(npc->runningActionCount(), s.running) << "playAction(" << s.play << ")";
    }
    // Nothing pending afterwards.
    EXPECT_EQ(npc->ActionRetern(), 0);
}
