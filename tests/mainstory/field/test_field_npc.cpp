// The inmates: who is placed under which story state, the NPC step's turns, holding the talk
// partner and letting it go, John's patrol and the facing frames.
#include "mainstory/field/field_support.h"

#include <algorithm>

namespace fieldtest {
namespace {

using FieldNpc = FieldTest;

bool has(const std::vector<std::string>& names, const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
}

// A point on the hero's row far from every inmate, so that leaving is sideways.
eng::Vec2 sidewaysAway(Stage1Scene* f, eng::Vec2 from) {
    MapInfo* info = f->getMapInfo();
    eng::Vec2 best = from;
    float bestGap = 0;
    for (int id = 0; id < info->cellCount(); ++id) {
        const eng::Vec2 c = info->cellCenter(id);
        if (info->typeAt(id) == -1 || c.y != from.y) continue;
        float gap = 1e9f;
        for (testNPC* n : f->getNpcList()) gap = std::min(gap, n->position().distance(c));
        if (gap > bestGap) { bestGap = gap; best = c; }
    }
    return best;
}

// Lets the NPC step run by hand until it holds the partner.
void holdPartner(Stage1Scene* f) {
    for (int i = 0; i < 200 && !f->isPartnerHeld(); ++i) f->ActionNPC(0);
}

struct PresenceCase {
    const char* what;
    int lee, kyle;       // "19_EventNo2_3", "19_EventNo2_2"
    int clock;           // "39_EventNo2_120"
    bool sidMedical;
    std::vector<int> present, absent;
};

TEST_F(FieldNpc, MissionTwoFirstFloorFollowsTheStory) {
    const PresenceCase cases[] = {
        {"start", 0, 0, 0, false, {4, 14, 22}, {5, 15, 23, 24, 25}},
        {"released", 3, 0, 0, false, {5, 14, 15, 22, 24}, {4, 23, 25}},
        {"Chan's task", 0, 2, 0, true, {4, 23}, {5, 14, 15, 22, 24, 25}},
        {"clock's task", 0, 2, 120, false, {4, 22, 25}, {5, 14, 15, 23, 24}},
    };
    for (const PresenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SaveData::saveInt("19_EventNo2_3", c.lee);
        SaveData::saveInt("19_EventNo2_2", c.kyle);
        SaveData::saveInt("39_EventNo2_120", c.clock);
        SaveData::saveBool("Sid_Medical", c.sidMedical);
        Stage1Scene* f = start(2, "1Fα.tmx");
        for (int n : c.present) {
            EXPECT_TRUE(f->isNpcPresent(n)) << n;
            EXPECT_NE(f->getMapLayer()->childByTag(n), nullptr) << n;
        }
        for (int n : c.absent) {
            EXPECT_FALSE(f->isNpcPresent(n)) << n;
            EXPECT_EQ(f->getMapLayer()->childByTag(n), nullptr) << n;
        }
        EXPECT_EQ(SaveData::loadBool("Kyle_1F"), c.lee == 3);
    }
}

TEST_F(FieldNpc, KyleOnTheFirstFloorKeepsHimOffTheYard) {
    SaveData::saveInt("19_EventNo2_2", 2);
    Stage1Scene* f = start(2, "Ground.tmx");
    EXPECT_TRUE(f->isNpcPresent(57));
    TearDown();
    SetUp();
    SaveData::saveInt("19_EventNo2_2", 2);
    SaveData::saveBool("Kyle_1F", true);
    f = start(2, "Ground.tmx");
    EXPECT_FALSE(f->isNpcPresent(57));
    EXPECT_FALSE(has(npcNames(), "Kyle"));
}

TEST_F(FieldNpc, PosesAndDrawOrderOfTheTable) {
    Stage1Scene* f = start(1, "Ground.tmx");
    EXPECT_EQ(npc("Bart")->getCurActionState(), action_status::Kensui);
    EXPECT_EQ(npc("Kenny")->getCurActionState(), action_status::Bench);
    EXPECT_EQ(npc("Robin")->globalZ(), 17);
    EXPECT_EQ(f->getFirstNpcNumber(), 40);
    TearDown();
    SetUp();
    SaveData::saveInt("39_EventNo2_120", 120);
    f = start(2, "1Fα.tmx");
    EXPECT_EQ(npc("MobL")->getCurActionState(), action_status::Shower);
    EXPECT_EQ(npc("George")->globalZ(), 20);
    EXPECT_EQ(npc("Clock")->getCurActionState(), action_status::Idle);
    TearDown();
    SetUp();
    f = start(2, "Cell.tmx");
    EXPECT_EQ(npc("Jonas")->globalZ(), 12);
    EXPECT_EQ(f->getFirstNpcNumber(), 58);
}

// The turn numbers skip the missing variants, so every inmate walks in his own area.
TEST_F(FieldNpc, TheTurnOfAMissingVariantPassesToThePresentOne) {
    SaveData::saveInt("19_EventNo2_3", 3);
    Stage1Scene* f = start(2, "1Fα.tmx");
    f->unschedule("ActionNPC");
    ASSERT_EQ(f->getNpcList()[3]->tag(), 5);
    while (f->getNpcTurn() != 3) f->ActionNPC(0);
    EXPECT_EQ(f->getNpcTurnNumber(), 4);
    f->ActionNPC(0);
    // Lee (4) is absent: the entry took 5, Lee2's number.
    EXPECT_EQ(f->getNpcTurnNumber(), 6);
}

TEST_F(FieldNpc, OneInmateAlternatesWithTheRestartOfTheCycle) {
    Stage1Scene* f = start(1, "Juiler_room_C.tmx");
    ASSERT_EQ(npcNames(), std::vector<std::string>{"Tom"});
    EXPECT_EQ(f->getFirstNpcNumber(), 56);
    std::vector<int> turns;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        turns.push_back(f->getNpcTurn());
    }
    EXPECT_TRUE(turns == std::vector<int>({0, 1, 0, 1}) || turns == std::vector<int>({1, 0, 1, 0}));
}

TEST_F(FieldNpc, SidInTheMedicalOfficeStopsEveryWalk) {
    SaveData::saveInt("29_EventNo2_128", 128);
    Stage1Scene* f = start(2, "Medical_office.tmx");
    f->unschedule("ActionNPC");
    ASSERT_TRUE(f->isNpcPresent(67));
    for (int i = 0; i < 4; ++i) {
        f->ActionNPC(0);
        EXPECT_FALSE(f->isWanderStopped());
    }
    f->ActionNPC(0);
    EXPECT_TRUE(f->isWanderStopped());
}

// The partner bumped into and left before the NPC step held it, or left once held: it walks on,
// the knob is a stick again and no flag is left for the next inmate.
TEST_F(FieldNpc, APartnerLeftBehindIsReleased) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "bumped only");
        TearDown();
        SetUp();
        Stage1Scene* f = start(1, "Juiler_room_C.tmx");
        f->unschedule("ActionNPC");
        testNPC* tom = npc("Tom");
        teleport(tom->position());
        f->update(0);
        ASSERT_EQ(f->getPartnerName(), "Tom");
        f->update(0);
        ASSERT_TRUE(f->isPartnerTouched());
        EXPECT_TRUE(tom->isPaused());
        EXPECT_EQ(knobPicture(), "Pad_Button.png");
        if (held) {
            holdPartner(f);
            ASSERT_TRUE(f->isPartnerHeld());
        }
        teleport(sidewaysAway(f, heroAt()));
        f->update(0);
        EXPECT_FALSE(tom->isPaused());
        EXPECT_EQ(knobPicture(), "Pad_Stick.png");
        EXPECT_FALSE(f->isPartnerTouched());
        EXPECT_FALSE(f->isPartnerHeld());
        EXPECT_FALSE(f->isNearNpc());
        EXPECT_EQ(f->getPartnerName(), "");
    }
}

// The clock held for a talk and left sideways lets the floor walk again.
TEST_F(FieldNpc, TheClockIsLetGoWhenTheHeroWalksAway) {
    SaveData::saveInt("39_EventNo2_120", 120);
    Stage1Scene* f = start(2, "1Fα.tmx");
    f->unschedule("ActionNPC");
    testNPC* clock = npc("Clock");
    teleport(clock->position());
    f->update(0);
    f->update(0);
    ASSERT_EQ(f->getPartnerName(), "Clock");
    holdPartner(f);
    ASSERT_TRUE(f->isPartnerHeld());
    teleport(sidewaysAway(f, heroAt()));
    f->update(0);
    EXPECT_FALSE(f->isPartnerHeld());
    EXPECT_FALSE(f->isNearNpc());
    EXPECT_EQ(f->getPartnerName(), "");
    EXPECT_EQ(knobPicture(), "Pad_Stick.png");
}

// John blocked by the hero can be talked to; once the hero steps aside the yard walks again.
TEST_F(FieldNpc, JohnsHoldGoesWhenTheHeroStepsAside) {
    Stage1Scene* f = start(1, "Ground.tmx");
    testNPC* john = npc("John");
    ASSERT_NE(john, nullptr);
    f->unschedule("ActionNPC");
    // Coming near shows the talk button; standing in his way stops him.
    const float reach = f->getHero()->contentSize().width / 2 + john->contentSize().width / 2;
    teleport(john->position() + eng::Vec2(reach - 2, 0));
    f->update(0);
    EXPECT_EQ(knobPicture(), "Pad_Button.png");
    teleport(john->position() + eng::Vec2(4, 0));
    const eng::Vec2 stand = john->position();
    f->update(0);
    EXPECT_EQ(f->getPartnerName(), "John");
    EXPECT_TRUE(f->isPartnerHeld());
    EXPECT_EQ(john->position(), stand);
    teleport(sidewaysAway(f, heroAt()));
    f->update(0);
    EXPECT_FALSE(f->isPartnerHeld());
    EXPECT_EQ(f->getPartnerName(), "");
    EXPECT_EQ(knobPicture(), "Pad_Stick.png");
    EXPECT_NE(john->position(), stand);
}

TEST_F(FieldNpc, JohnWalksHisCircuit) {
    Stage1Scene* f = start(1, "Ground.tmx");
    testNPC* john = npc("John");
    f->unschedule("ActionNPC");
    float minX = 1e9f, maxX = 0, minY = 1e9f, maxY = 0;
    for (int i = 0; i < 1500; ++i) {
        f->update(0);
        const eng::Vec2 p = john->position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(maxX, 1711);
    EXPECT_EQ(minY, 850);
    EXPECT_EQ(minX, 1200);
    EXPECT_EQ(maxY, 1009);
}

TEST_F(FieldNpc, ThePartnerTurnsToTheHero) {
    Stage1Scene* f = start(1, "Juiler_room_C.tmx");
    f->unschedule("ActionNPC");
    testNPC* tom = npc("Tom");
    teleport(tom->position());
    f->update(0);
    f->getHero()->runRightIdleAction();
    f->NpcDirect();
    EXPECT_EQ(tom->shownFrameName(), "Tom_1_0.png");
    EXPECT_TRUE(tom->isPaused());
    f->getHero()->runUpIdleAction();
    f->NpcDirect();
    EXPECT_EQ(tom->shownFrameName(), "Tom_0_0.png");
}

}  // namespace
}  // namespace fieldtest
