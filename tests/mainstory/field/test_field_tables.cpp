// The field's tables: every inmate on exactly one floor, the facing frames, music and door sounds.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "characters/testNPC.h"
#include "mainstory/field/field_tables.h"

namespace {

// Both missions use these seven file names under their own folders, M1/map and M2/map.
const char* const kFloors[] = {"1Fα.tmx", "2F.tmx", "Ground.tmx", "Cell.tmx", "Juiler_room_C.tmx",
                               "Medical_office.tmx", "Work_warehouse2.tmx"};

// Each mission's NPC numbers 1 .. last appear once, ascending, each floor starting at its first.
TEST(FieldTables, EveryInmateStandsOnExactlyOneFloor) {
    for (int mission : {1, 2}) {
        SCOPED_TRACE(mission);
        std::set<int> seen;
        for (const char* file : kFloors) {
            const std::string path = "M" + std::to_string(mission) + "/map/" + file;
            const field::FloorPopulation* row = field::populationOf(mission, path);
            // Mission 1 has a Cell.tmx floor but no population row for it, so null is the right
            // answer there and the loop moves on before using the row.
            if (mission == 1 && std::string(file) == "Cell.tmx") {
                EXPECT_EQ(row, nullptr);
                continue;
            }
            ASSERT_NE(row, nullptr) << path;
            ASSERT_FALSE(row->npcs.empty());
            EXPECT_EQ(row->npcs.front().npc, row->firstNpc) << path;
            // Starting one below the floor's first number lets the first placement pass the same
            // check as the rest. A floor whose firstNpc is 5 must list 5, 6, 7 and so on without a
            // gap.
            int previous = row->firstNpc - 1;
            for (const field::Placement& p : row->npcs) {
                EXPECT_EQ(p.npc, previous + 1) << path;
                previous = p.npc;
                // The set spans all floors of the mission, so insert reports false when a number
                // already stood on an earlier floor.
                EXPECT_TRUE(seen.insert(p.npc).second) << p.npc;
            }
        }
        // The count constant is one more than the highest NPC number. With distinct numbers from 1
        // up, size and largest both equal to last leave no hole: for last = 3, the set 1, 2, 4 has
        // the right size but the wrong largest.
        const int last = (mission == 1 ? kNPCCount1 : kNPCCount2) - 1;
        EXPECT_EQ(static_cast<int>(seen.size()), last);
        EXPECT_EQ(*seen.rbegin(), last);
        EXPECT_EQ(field::populationOf(mission, "M3/map/1Fα.tmx"), nullptr);
    }
}

TEST(FieldTables, OnlyMissionTwosVariantsHaveConditions) {
    for (int mission : {1, 2}) {
        for (const char* file : kFloors) {
            const field::FloorPopulation* row = field::populationOf(mission, "M" + std::to_string(mission) + "/map/" + file);
            if (!row) continue;
            for (const field::Placement& p : row->npcs) {
                // presenceIndex sees only the number, and both missions number their NPCs from 1.
                // The mission test is therefore needed, or mission 1's placements with the same
                // numbers would be expected to have conditions.
                const bool conditional = mission == 2 && field::presenceIndex(p.npc) >= 0;
                EXPECT_EQ(!p.condition.empty(), conditional) << mission << " " << p.npc;
            }
        }
    }
}

struct FacingCase {
    const char* spriteName;
    const char* name;
    int heroState;
    // Tells the two null suffixes apart: true means the partner is left alone, false with a null
    // suffix means he is resumed.
    bool untouched;
    const char* suffix;  // null: resumed, picture kept
};

TEST(FieldTables, ThePartnerFacesTheHero) {
    // The marker and the name both matter. In state 12 Leroy and Sammy show the same kind of
    // picture, yet Leroy is resumed and Sammy gets "_W_0". The name need not match the picture's
    // prefix, as with Sid2 and Chan2.
    const FacingCase cases[] = {
        {"Danny_S_1.png", "Danny", 11, false, "_S_2"},  {"Danny_S_1.png", "Danny", 4, false, nullptr},
        {"Robin_S_0.png", "Robin", 14, false, "_S_2"},  {"Tony_S_0.png", "Tony", 1, false, "_S_0"},
        {"MobB_S_0.png", "MobB", 12, false, "_S_3"},    {"John_T_0_0.png", "John", 5, false, "_T_1_0"},
        {"Bart_T_0.png", "Bart", 11, true, nullptr},    {"Kenny_T_0.png", "Kenny", 11, true, nullptr},
        {"MobL_B_0_0.png", "MobL", 6, false, "_B_3_0"}, {"MobM_B_3_0.png", "MobM", 1, false, "_B_0_0"},
        {"Leroy_W_0.png", "Leroy", 12, false, nullptr}, {"Sammy_W_0.png", "Sammy", 12, false, "_W_0"},
        {"Sandy_W_2_0.png", "Sandy", 13, false, "_W_1_0"}, {"Jack_E_0.png", "Jack", 3, false, nullptr},
        {"George_E_0.png", "George", 3, false, "_E_0"}, {"Mick_M_0.png", "Mick", 11, true, nullptr},
        {"Sid_M_0.png", "Sid2", 11, true, nullptr},     {"MobS_0.png", "MobS", 1, false, "_0"},
        {"MobP_0.png", "MobP", 12, false, nullptr},     {"MobK_0.png", "MobK", 12, false, "_3"},
        {"Chan_0_0.png", "Chan2", 13, false, "_1_0"},   {"Tom_0_0.png", "Tom", 14, false, "_2_0"},
        {"Clock_0.png", "Clock", 11, true, nullptr},
    };
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.heroState));
        const field::Facing f = field::facingOf(field::markerOf(c.spriteName), c.name, c.heroState);
        EXPECT_EQ(f.untouched, c.untouched);
        // This compares text, not addresses, and accepts null: two nulls are equal, while null and
        // any string differ.
        EXPECT_STREQ(f.suffix, c.suffix);
    }
}

TEST(FieldTables, MusicAndDoorSoundsByName) {
    // musicOf takes the bare file name, unlike populationOf, which takes the path with the mission
    // folder. An unknown name gives null.
    EXPECT_STREQ(field::musicOf("Medical_office.tmx"), "ヒューマン.mp3");
    EXPECT_STREQ(field::musicOf("Cell.tmx"), "迷走～Vagus～.mp3");
    EXPECT_STREQ(field::musicOf("Ground.tmx"), "聞き込み調査.mp3");
    EXPECT_EQ(field::musicOf("Roof.tmx"), nullptr);
    // door4 is narrow and sounds like the iron doors.
    EXPECT_STREQ(field::doorSoundOf("door4.png"), "se_maoudamashii_se_door02.mp3");
    // This is the x distance from a door object to the door's centre: an object at x = 100 puts
    // door4.png at 116 and door10.png at 132.
    EXPECT_EQ(field::doorOffsetX("door4.png"), 16);
    EXPECT_STREQ(field::doorSoundOf("door11.png"), "dooropen.mp3");
    EXPECT_STREQ(field::doorSoundOf("door5.png"), "jail-door-close1.mp3");
    EXPECT_EQ(field::doorOffsetX("door10.png"), 32);
}

}  // namespace
