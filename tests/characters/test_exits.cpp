// Floor exits and entry points.
#include <gtest/gtest.h>

#include "characters/MapInfo.h"
#include "engine/core/fatal.h"
#include "support.h"

using namespace chartest;

namespace {

// Writes small floors as TMX files and checks how MapInfo finds the exit under a point and the
// hero's place on the next floor. floor() builds a map and a MapInfo and calls Current(), which
// reads the exits that CurrentPoint() then searches. Taking an exit stores its id under "FileNo",
// may store a direction and sets nextmap to 1; HeroPosGet() on the following floor looks for the
// entry point with that stored id. The store and nextmap outlive a single test, so the fixture
// resets them before and after.
TmxObject exitObject(float x, float y, float w, float h, const std::string& id, const std::string& direction) {
    return TmxObject{x, y, w, h, {{"FileName", id}, {"Direction", direction}}};
}
TmxObject entryObject(float x, float y, const std::string& id) { return TmxObject{x, y, 0, 0, {{"Startpoint", id}}}; }

class ExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        noPack();
        removeKeys({"FileNo", "direction"});
        nextmap = 0;
    }
    void TearDown() override {
        for (eng::RefCounted* o : kept_) o->release();
        removeKeys({"FileNo", "direction"});
        nextmap = 0;
        eng::drainAutoreleasePool();
    }
    // A 10 x 10 floor of 32-point cells with the given exits and entry points.
    void floor(const std::string& name, std::vector<TmxObject> exits, std::vector<TmxObject> entries) {
        // Both groups are written even when their lists are empty: an empty group is accepted,
        // while a missing one makes Current() and HeroPosGet() throw.
        const std::string path = writeGrid(name, 10, 10, std::vector<int>(100, 0), 32,
                                           {TmxGroup{"Exitpoints", std::move(exits)},
                                            TmxGroup{"Startpoint", std::move(entries)}});
        map_ = eng::TileMap::create(path);
        ASSERT_NE(map_, nullptr);
        map_->retain();
        kept_.push_back(map_);
        info_ = MapInfo::create(path);
        info_->retain();
        kept_.push_back(info_);
        // Current() has to run before CurrentPoint(), because it fills the exit list; here it is
        // expected to return an empty name.
        EXPECT_EQ(info_->Current(map_), "");
    }
    // Asks for the key itself, since loading alone cannot tell an absent key from a stored empty
    // string.
    bool stored(const char* key) { return eng::KeyValueStore::shared().has(key); }

    eng::TileMap* map_ = nullptr;
    MapInfo* info_ = nullptr;
    // One reference is held here for each map and info that floor() makes. A test may call floor()
    // again: map_ and info_ then point at the newest pair, and the older ones live until
    // TearDown().
    std::vector<eng::RefCounted*> kept_;
};

}  // namespace

TEST_F(ExitTest, ReadsTheExitsInOrder) {
    // The fraction of a coordinate is dropped, so x 10.7 is read as 10. The y goes through the
    // file's top-down form: 320 - 20 - 40 = 260 is written and 20 must come back.
    floor("read-exits.tmx", {exitObject(10.7f, 20, 30, 40, "1024", "up"), exitObject(0, 0, 5, 5, "10321", "null")}, {});
    ASSERT_EQ(info_->exitIds(), (std::vector<int>{1024, 10321}));
    EXPECT_EQ(info_->exitRects()[0], eng::Rect(10, 20, 30, 40));
    EXPECT_EQ(info_->exitDirections()[1], "null");
}

TEST_F(ExitTest, ExitChangesFloorAndTheEntryPointPlacesTheHero) {
    floor("exit-a.tmx", {exitObject(100, 100, 64, 32, "1024", "left")}, {});
    EXPECT_EQ(info_->CurrentPoint(eng::Vec2(120, 110)), "Cell.tmx");
    EXPECT_EQ(nextmap, 1);
    EXPECT_EQ(SaveData::loadInt("FileNo"), 1024);
    EXPECT_EQ(SaveData::loadString("direction"), "left");

    // The 1024 stored by the exit above picks the second entry point, although 1026 is listed
    // first. Its x of 200.9 becomes 200, and the position passed in is not used.
    floor("exit-b.tmx", {}, {entryObject(10, 10, "1026"), entryObject(200.9f, 300, "1024")});
    EXPECT_EQ(info_->HeroPosGet(map_, eng::Vec2(1, 2)), eng::Vec2(200, 300));
    EXPECT_EQ(nextmap, 1);
}

TEST_F(ExitTest, EdgesCountAndTheLastExitWins) {
    // The second exit covers 50 to 100 on both axes and lies inside the first. The three points
    // are on its corners and right edge, so both exits contain them and the later one must win.
    floor("exit-edges.tmx",
          {exitObject(0, 0, 100, 100, "1031", "down"), exitObject(50, 50, 50, 50, "10302", "right")}, {});
    for (eng::Vec2 p : {eng::Vec2(50, 50), eng::Vec2(100, 100), eng::Vec2(100, 75)}) {
        EXPECT_EQ(info_->CurrentPoint(p), "1Fα.tmx");
        EXPECT_EQ(SaveData::loadInt("FileNo"), 10302);
        EXPECT_EQ(SaveData::loadString("direction"), "right");
    }
    // The corner (0, 0) belongs to the first exit alone, while x 100.5 is half a point past the
    // right edge of both.
    EXPECT_EQ(info_->CurrentPoint(eng::Vec2(0, 0)), "2F.tmx");
    EXPECT_EQ(SaveData::loadInt("FileNo"), 1031);
    EXPECT_EQ(info_->CurrentPoint(eng::Vec2(100.5f, 10)), "");
}

TEST_F(ExitTest, NullDirectionKeepsTheStoredOne) {
    SaveData::saveFileName("direction", "up");
    floor("exit-null.tmx", {exitObject(0, 0, 50, 50, "10325", "null"), exitObject(60, 0, 50, 50, "1027", "")}, {});
    EXPECT_EQ(info_->CurrentPoint(eng::Vec2(10, 10)), "Ground.tmx");
    EXPECT_EQ(SaveData::loadString("direction"), "up");
    // An empty direction is not "null": it is stored.
    EXPECT_EQ(info_->CurrentPoint(eng::Vec2(70, 10)), "Medical_office.tmx");
    EXPECT_TRUE(stored("direction"));
    EXPECT_EQ(SaveData::loadString("direction"), "");
}

TEST_F(ExitTest, AnIdOutsideTheTableIsNoExit) {
    // The point (10, 10) lies in both exits. 1025 comes last but leads to no floor, so it must not
    // override 1029, although the same id is valid for an entry point.
    floor("exit-unknown.tmx", {exitObject(0, 0, 50, 50, "1029", "up"), exitObject(0, 0, 500, 500, "1025", "down")}, {});
    // A table exit listed before an unknown id still works.
    EXPECT_EQ(info_->CurrentPoint(eng::Vec2(10, 10)), "Juiler_room_C.tmx");
    EXPECT_EQ(nextmap, 1);
    EXPECT_EQ(SaveData::loadInt("FileNo"), 1029);
    EXPECT_EQ(SaveData::loadString("direction"), "up");

    // Standing elsewhere: nothing is stored, frame after frame, and nextmap keeps its value.
    removeKeys({"FileNo", "direction"});
    nextmap = 0;
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(info_->CurrentPoint(eng::Vec2(300, 300)), "");
    EXPECT_FALSE(stored("FileNo"));
    EXPECT_FALSE(stored("direction"));
    EXPECT_EQ(nextmap, 0);
    // Starting from 1 as well shows that a miss does not clear the flag.
    nextmap = 1;
    info_->CurrentPoint(eng::Vec2(300, 300));
    EXPECT_EQ(nextmap, 1);
}

TEST_F(ExitTest, BeforeAnyCurrentNothingIsFound) {
    const std::string path = writeGrid("exit-none.tmx", 2, 2, std::vector<int>(4, 0));
    MapInfo* m = MapInfo::create(path);
    nextmap = 1;
    EXPECT_EQ(m->CurrentPoint(eng::Vec2(1, 1)), "");
    EXPECT_EQ(nextmap, 1);
    EXPECT_FALSE(stored("FileNo"));
}

TEST_F(ExitTest, EntryIds) {
    // The values sit on both sides of the gaps: 1028 is refused between 1027 and 1029, and 10303
    // is accepted where 10304 is not.
    for (int id : {1024, 1025, 1026, 1027, 1029, 1030, 1031, 1032, 10301, 10303, 10321, 10326})
        EXPECT_TRUE(MapInfo::isValidEntryId(id)) << id;
    for (int id : {1023, 1028, 1033, 10300, 10304, 10320, 10327, 0, -1}) EXPECT_FALSE(MapInfo::isValidEntryId(id)) << id;
}

TEST_F(ExitTest, InvalidEntryIdOrNoMatchSendsTheHeroToTheStartArea) {
    SaveData::saveInt("FileNo", 1030);
    floor("entry-valid.tmx", {}, {entryObject(64, 96, "1030")});
    nextmap = 1;
    EXPECT_EQ(info_->HeroPosGet(map_, {}), eng::Vec2(64, 96));
    EXPECT_EQ(nextmap, 1);

    // The match for 1030 still gives the position, but the invalid 1028 in the same group is
    // enough to set nextmap to 0.
    floor("entry-invalid.tmx", {}, {entryObject(64, 96, "1030"), entryObject(5, 5, "1028")});
    nextmap = 1;
    EXPECT_EQ(info_->HeroPosGet(map_, {}), eng::Vec2(64, 96));
    EXPECT_EQ(nextmap, 0);

    // No entry point of the stored id: the map's corner is no place for the hero.
    floor("entry-missing.tmx", {}, {entryObject(64, 96, "1024")});
    nextmap = 1;
    EXPECT_EQ(info_->HeroPosGet(map_, {}), eng::Vec2(0, 0));
    EXPECT_EQ(nextmap, 0);
}

TEST_F(ExitTest, MissingGroupsAreFatalDataErrors) {
    // This floor has an "Object" group, so creating the MapInfo succeeds and the error comes from
    // the later calls.
    const std::string path = writeGrid("exit-nogroups.tmx", 2, 2, std::vector<int>(4, 0));
    eng::TileMap* map = eng::TileMap::create(path);
    ASSERT_NE(map, nullptr);
    MapInfo* m = MapInfo::create(path);
    EXPECT_THROW(m->Current(map), eng::DataError);
    EXPECT_THROW(m->HeroPosGet(map, {}), eng::DataError);
}
