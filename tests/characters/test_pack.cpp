// The stand-in pack: every NPC of both missions, every floor's start areas and paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "characters/MapInfo.h"
#include "characters/testNPC.h"
#include "support.h"

using namespace chartest;

namespace {

// First frame of a name before the story changes it.
std::string firstFrame(const std::string& n) {
    // Only names whose first frame breaks the usual pattern are listed. A new NPC needs an entry
    // here only if its first frame does not end in "_0_0".
    static const std::map<std::string, std::string> posed = {
        {"Jack", "_E_0"},   {"George", "_E_0"}, {"Edgar", "_E_0"}, {"Adam", "_E_0"},  {"MobB", "_S_0"},
        {"Clark", "_S_0"},  {"Liam", "_S_0"},   {"Tony", "_S_0"},  {"Robin", "_S_0"}, {"Lewis", "_S_0"},
        {"Danny", "_S_1"},  {"MobG", "_S_2"},   {"Chris", "_S_2"}, {"Simon", "_S_2"}, {"MobA", "_S_3"},
        {"MobD", "_S_3"},   {"Sammy", "_W_0"},  {"Leroy", "_W_0"}, {"MobR", "_W_0"},  {"Sandy", "_W_2_0"},
        {"Raphael", "_W_2_0"}, {"Samuel", "_W_2_0"}, {"Bart", "_T_0"}, {"Kenny", "_T_0"}, {"John", "_T_0_0"},
        {"Mick", "_M_0"},   {"MobL", "_B_0_0"}, {"MobM", "_B_3_0"}, {"MobP", "_0"},   {"MobC", "_0"},
        {"MobS", "_0"},     {"MobK", "_0"}};
    // "Jack" is listed and gives "Jack_E_0.png". "Lee2" is not, and gives "Lee2_0_0.png", because
    // the lookup takes the full name with its number.
    auto it = posed.find(n);
    return n + (it == posed.end() ? "_0_0" : it->second) + ".png";
}

// Maps numbered variants of a character to the name the sprite must report. "Kyle3" has frames of
// its own but is still expected to answer name() with "Kyle".
std::string baseName(const std::string& n) {
    if (n == "Lee2") return "Lee";
    if (n == "Kyle2" || n == "Kyle3") return "Kyle";
    if (n == "Leroy2") return "Leroy";
    return n;
}

// Returns the bare file names of a mission's floors, so callers put "M1/map/" or "M2/map/" in
// front again. A missing directory gives an empty list, since directory_iterator would throw on
// it.
std::vector<std::string> floorFiles(int mission) {
    std::vector<std::string> out;
    const std::filesystem::path dir = std::filesystem::path(OSTERLAKE_PACK_DIR) / ("M" + std::to_string(mission)) / "map";
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".tmx") out.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified. Sorting makes the floors run, and fail, in
    // the same order on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Stored values that change which frame an NPC starts with. They are removed before and after each
// test, so a test that sets a further story key should add it here.
const char* const kStoryKeys[] = {"19_EventNo2_2", "19_EventNo2_3", "39_EventNo2_120", "29_EventNo2_128",
                                  "Sid_Medical", "Kyle_1F"};

class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so without the pack
        // the tests count as skipped, not failed.
        if (!usePack()) GTEST_SKIP() << "stand-in pack not built at " << OSTERLAKE_PACK_DIR;
        useTestStore();
        for (const char* k : kStoryKeys) eng::KeyValueStore::shared().remove(k);
        eng::Engine::reset();
        eng::FrameCache::shared().clear();
    }
    void TearDown() override {
        // The mission flag is not among the story keys, so it is put back to mission one
        // separately.
        SaveData::saveBool("NextMission", false);
        for (const char* k : kStoryKeys) eng::KeyValueStore::shared().remove(k);
        eng::KeyValueStore::shared().flush();
        noPack();
        eng::FrameCache::shared().clear();
        eng::drainAutoreleasePool();
    }
};

}  // namespace

TEST_F(PackTest, EveryNPCOfBothMissionsIsBuilt) {
    for (int mission = 1; mission <= 2; ++mission) {
        // create() takes only an index. The stored flag decides which mission's NPC that index
        // means, so it has to be saved before the inner loop.
        SaveData::saveBool("NextMission", mission == 2);
        const int count = mission == 1 ? kNPCCount1 : kNPCCount2;
        // Index 0 is left out and the count is an exclusive bound, so the last NPC checked is
        // count - 1.
        for (int n = 1; n < count; ++n) {
            const std::string name = mission == 1 ? NPCName[n] : NPCName2[n];
            testNPC* npc = nullptr;
            // The pointer is declared outside because the macro wraps the call in a block of its
            // own. An exception is reported together with the NPC's name.
            ASSERT_NO_THROW(npc = testNPC::create(n)) << name;
            ASSERT_NE(npc, nullptr) << name;
            const std::string expected = firstFrame(name);
            EXPECT_EQ(npc->getSpriteName()->str(), expected) << "mission " << mission << " NPC " << n;
            EXPECT_EQ(npc->shownFrameName(), expected) << name;
            EXPECT_EQ(npc->name(), baseName(name));
            EXPECT_GT(npc->contentSize().width, 0) << name;
        }
        eng::drainAutoreleasePool();
    }
}

TEST_F(PackTest, StoryVariantsOfMissionTwo) {
    SaveData::saveBool("NextMission", true);
    SaveData::saveInt("19_EventNo2_3", 3);
    SaveData::saveInt("19_EventNo2_2", 2);
    SaveData::saveInt("29_EventNo2_128", 128);
    SaveData::saveBool("Sid_Medical", true);
    // Pairs of NPC index and expected first frame under the story values saved above. Whatever
    // frame the story picks, name() must still give the base name.
    const std::pair<int, const char*> before[] = {{5, "Lee_0_0.png"},  {15, "Kyle_0_0.png"}, {24, "Leroy_0_0.png"},
                                                  {57, "Kyle_0_0.png"}, {23, "Chan_0_0.png"}, {67, "Sid_M_0.png"},
                                                  {22, "Sid_0_0.png"},  {25, "Clock_0_0.png"}};
    for (const auto& c : before) {
        testNPC* npc = testNPC::create(c.first);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->getSpriteName()->str(), c.second) << NPCName2[c.first];
        EXPECT_EQ(npc->name(), baseName(NPCName2[c.first]));
    }
    // The variant is chosen when the sprite is created, so new sprites are made after this save.
    // NPC 25 goes from "Clock_0_0.png" to "Clock_0.png", and NPC 23 from "Chan_0_0.png" to
    // "Chan2_0_0.png".
    SaveData::saveInt("39_EventNo2_120", 120);
    EXPECT_EQ(testNPC::create(25)->getSpriteName()->str(), "Clock_0.png");
    EXPECT_NE(testNPC::create(25)->getIdleAction(), nullptr);
    EXPECT_EQ(testNPC::create(23)->getSpriteName()->str(), "Chan2_0_0.png");
}

TEST_F(PackTest, EveryStartPointCodeHasCellsOnAFloorOfItsMission) {
    for (int mission = 1; mission <= 2; ++mission) {
        const auto floors = floorFiles(mission);
        ASSERT_FALSE(floors.empty()) << "no floors for mission " << mission;
        // Collected over all floors of the mission, because an NPC needs a start area on just one
        // of them.
        std::set<int> types;
        for (const std::string& f : floors) {
            MapInfo* m = MapInfo::create("M" + std::to_string(mission) + "/map/" + f);
            ASSERT_NE(m, nullptr) << f;
            for (int id = 0; id < m->cellCount(); ++id) types.insert(m->typeAt(id));
        }
        const int count = mission == 1 ? kNPCCount1 : kNPCCount2;
        for (int n = 1; n < count; ++n) {
            EXPECT_TRUE(types.count(testNPC::StartPoint(n, mission)))
                << "mission " << mission << ": no start area for " << (mission == 1 ? NPCName[n] : NPCName2[n])
                << " (" << testNPC::StartPoint(n, mission) << ")";
        }
        eng::drainAutoreleasePool();
    }
}

TEST_F(PackTest, EveryFloorConnectsItsStartAreas) {
    for (int mission = 1; mission <= 2; ++mission) {
        for (const std::string& f : floorFiles(mission)) {
            const std::string path = "M" + std::to_string(mission) + "/map/" + f;
            MapInfo* m = MapInfo::create(path);
            ASSERT_NE(m, nullptr) << path;
            // Start areas: the hero's (1000) and the eight-digit NPC codes.
            std::map<int, std::vector<int>> areas;
            for (int id = 0; id < m->cellCount(); ++id) {
                const int t = m->typeAt(id);
                // The upper bound is exclusive, so exactly the codes 10000000 to 99999999 count as
                // eight digits.
                if (t == 1000 || (t >= 10000000 && t < 100000000)) areas[t].push_back(id);
            }
            EXPECT_TRUE(areas.count(1000)) << path << " has no hero start area";
            for (auto a = areas.begin(); a != areas.end(); ++a) {
                // Within an area, as an NPC wanders, and to every other area.
                const int from = a->second.front();
                // Cell ids were added in rising order, so this is the path from the area's lowest
                // cell to its highest. For an area of one cell it is a path from the cell to
                // itself.
                std::vector<int> targets{a->second.back()};
                // Starting after the current area tests each pair once and in one direction. Areas
                // A, B and C give A to B, A to C and B to C.
                for (auto b = std::next(a); b != areas.end(); ++b) targets.push_back(b->second.front());
                for (int to : targets) {
                    MapPath* p = m->getMapPath(from, to);
                    ASSERT_NE(p, nullptr) << path << ": " << from << " -> " << to;
                    // A path object alone does not prove that the target was reached. Its last
                    // point has to be the centre of the target cell.
                    EXPECT_EQ(p->getPointArr()->points().back(), m->cellCenter(to))
                        << path << ": no way from area " << a->first << " (cell " << from << ") to cell " << to
                        << " of type " << m->typeAt(to);
                }
            }
            eng::drainAutoreleasePool();
        }
    }
}

TEST_F(PackTest, PlacementIsReproducibleUnderAFixedClock) {
    eng::setClock([] { return 1767225600L; });
    // Loads the map afresh on each call and draws the hero's spot first, then the NPCs' in index
    // order, so two calls make the same requests in the same order.
    auto place = [](const std::string& path, int mission) {
        MapInfo* m = MapInfo::create(path);
        std::vector<eng::Vec2> spots{m->getRandomPointMidByType(1000)};
        const int count = mission == 1 ? kNPCCount1 : kNPCCount2;
        for (int n = 1; n < count; ++n) spots.push_back(m->getRandomPointMidByType(testNPC::StartPoint(n, mission)));
        return spots;
    };
    for (int mission = 1; mission <= 2; ++mission) {
        for (const std::string& f : floorFiles(mission)) {
            const std::string path = "M" + std::to_string(mission) + "/map/" + f;
            EXPECT_EQ(place(path, mission), place(path, mission)) << path;
        }
    }
    // Drops the fixed clock so that it does not carry over into later tests.
    eng::setClock({});
}
