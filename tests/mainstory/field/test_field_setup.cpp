// Building the field: the stored floor, layer order, doors, hero placement and music.
#include "mainstory/field/field_support.h"

#include "engine/core/value.h"

namespace fieldtest {
namespace {

// The comparison is exact, so the point must equal the centre of one of the cells listed under
// type 1000. A hero standing half a pixel off counts as not on a start cell.
bool onStartCell(Stage1Scene* f, eng::Vec2 p) {
    MapInfo* info = f->getMapInfo();
    for (const eng::Value& id : info->getMapInfoTypeVec(1000))
        if (info->cellCenter(id.asInt()) == p) return true;
    return false;
}

// A missing layer reads as -1 instead of crashing, which lets a table row state that a floor has
// no such layer.
float layerZ(Stage1Scene* f, const char* name) {
    eng::TileLayer* l = f->getTiledMap()->layer(name);
    return l ? l->globalZ() : -1;
}

using FieldSetup = FieldTest;

TEST_F(FieldSetup, FirstStartOfEachMissionLoadsItsFirstFloor) {
    for (int mission : {1, 2}) {
        SCOPED_TRACE(mission);
        // The framework has already run SetUp before the body and runs TearDown after it, so each
        // pass tears down first to keep the calls paired. Without this, mission 2 would start on
        // the keys that mission 1 stored.
        TearDown();
        SetUp();
        Stage1Scene* f = start(mission, "");
        ASSERT_NE(f, nullptr);
        // TmxFileName holds the path with the mission folder, for mission 2 "M2/map/1Fα.tmx",
        // while minimap holds the bare file name.
        const std::string path = "M" + std::to_string(mission) + "/map/1Fα.tmx";
        EXPECT_EQ(SaveData::loadString("TmxFileName"), path);
        EXPECT_EQ(SaveData::loadString("minimap"), "1Fα.tmx");
        EXPECT_EQ(f->getTiledMap()->filePath(), path);
        EXPECT_EQ(layerZ(f, "Order1"), 17);
        EXPECT_EQ(layerZ(f, "Order2"), 18);
        EXPECT_EQ(eng::Engine::get().runningScene()->tag(), 2);
        EXPECT_TRUE(SaveData::loadBool("GAMESTART"));
        EXPECT_FALSE(SaveData::loadBool("TitleWindow"));
        EXPECT_EQ(lastMusic(), "ヒューマン.mp3");
        // Both hero sprites on one start cell, both tagged, the lower one first.
        BaseSprite* lower = f->lowerHero();
        ASSERT_NE(lower, nullptr);
        // The cast brings both pointers to one type. The lower sprite must be a second object, not
        // the hero returned twice.
        EXPECT_NE(lower, static_cast<BaseSprite*>(f->getHero()));
        EXPECT_EQ(lower->position(), heroAt());
        EXPECT_EQ(f->getHero()->tag(), Stage1Scene::kHeroTag);
        // Both values stay under the 17 and 18 of the floor's two order layers, with the upper
        // sprite at 16 over the lower at 13.
        EXPECT_EQ(lower->globalZ(), 13);
        EXPECT_EQ(f->getHero()->globalZ(), 16);
        EXPECT_TRUE(onStartCell(f, heroAt()));
    }
}

// One continued floor and what layerZ must return for its two layers.
struct OrderCase {
    int mission;
    const char* file;
    float order1, order2;  // -1: the floor has no such layer; 0: the layer's own order
};

TEST_F(FieldSetup, FloorLayersTakeTheirDrawOrderOnAContinuedGame) {
    // Mission and file together decide the order: Cell.tmx gives 17 and no Order2 in mission 1,
    // but 13 and 17 in mission 2. Ground.tmx gives 17 and 15 in both.
    const OrderCase cases[] = {
        {1, "1Fα.tmx", 17, 18}, {1, "2F.tmx", 17, 17}, {1, "Work_warehouse2.tmx", 17, 17},
        {1, "Ground.tmx", 17, 15}, {1, "Juiler_room_C.tmx", 17, -1}, {1, "Medical_office.tmx", 17, -1},
        {1, "Cell.tmx", 17, -1}, {2, "Cell.tmx", 13, 17}, {2, "Ground.tmx", 17, 15},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string("M") + std::to_string(c.mission) + " " + c.file);
        TearDown();
        SetUp();
        Stage1Scene* f = start(c.mission, c.file);
        EXPECT_EQ(f->getFloorFile(), c.file);
        EXPECT_EQ(layerZ(f, "Order1"), c.order1);
        EXPECT_EQ(layerZ(f, "Order2"), c.order2);
        EXPECT_FALSE(f->getTiledMap()->layer("Wall")->isVisible());
    }
}

TEST_F(FieldSetup, DoorsStandWhereTheirObjectsSayAndTheOneAtTheStartOpens) {
    for (const char* file : {"1Fα.tmx", "2F.tmx", "Ground.tmx"}) {
        SCOPED_TRACE(file);
        TearDown();
        SetUp();
        Stage1Scene* f = start(1, file);
        eng::ObjectGroup* flags = f->getTiledMap()->objectGroup("Flag");
        ASSERT_NE(flags, nullptr);
        // Equal sizes mean that no object on these floors was skipped, so door i belongs to object
        // i. The loop below relies on that when it indexes getDoors() with the object's index.
        ASSERT_EQ(f->getDoors().size(), flags->objects().size());
        int opened = 0;
        for (std::size_t i = 0; i < flags->objects().size(); ++i) {
            const eng::ValueMap& o = flags->objects()[i].asMap();
            const std::string picture = eng::lookup(o, "OpenGateName").asString();
            const bool narrow = picture == "door1.png" || picture == "door2.png" || picture == "door3.png" ||
                                picture == "door4.png";
            // The object gives a corner and the door is placed by its centre, 16 to the side when
            // narrow, 32 otherwise, and 48 in y. An object at (100, 200) with door4.png gives
            // (116, 248), with door5.png (132, 248).
            const eng::Vec2 at(eng::lookup(o, "x").asFloat() + (narrow ? 16 : 32), eng::lookup(o, "y").asFloat() + 48);
            const Stage1Scene::Door& door = f->getDoors()[i];
            EXPECT_EQ(door.tag, static_cast<int>(i) * 118);
            EXPECT_EQ(door.rect.center(), at);
            eng::Node* sprite = f->getMapLayer()->childByTag(door.tag);
            // The rectangle stays in the list after its door opens; only the sprite leaves the map
            // layer. This is why the rectangle can still be checked above while the lookup by tag
            // gives null here.
            if (door.rect.containsPoint(heroAt())) {
                // Opened while the hero was placed on it.
                EXPECT_EQ(sprite, nullptr);
                ++opened;
                continue;
            }
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->name(), picture);
            EXPECT_EQ(sprite->globalZ(), 12);
            EXPECT_EQ(sprite->position(), at);
        }
        EXPECT_EQ(SaveData::loadBool("DoorFlag"), !flags->objects().empty());
        // Just the first floor is held to exactly one opened door. On the other two the count is
        // left open.
        if (std::string(file) == "1Fα.tmx") {
            EXPECT_EQ(opened, 1);
        }
    }
}

// A door object without a picture is skipped but counts for the tags: each rectangle still
// opens its own door.
TEST_F(FieldSetup, ADoorAfterAnObjectWithoutPictureOpensWhenWalkedInto) {
    const std::string rel = "M1/map/2F.tmx";
    std::string tmx = readPackFile(rel);
    const std::size_t group = tmx.find("name=\"Flag\"");
    ASSERT_NE(group, std::string::npos);
    // From the group's name the search goes to the first closing object tag, then to the next
    // opening one, so the new text lands between the group's first and second objects. The space
    // in "<object " keeps it from matching "<objectgroup".
    const std::size_t second = tmx.find("<object ", tmx.find("</object>", group));
    tmx.insert(second, "<object id=\"9999\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"><properties>"
                       "<property name=\"OpenGateName\" value=\"\"/></properties></object>\n   ");
    // The changed map must be in place before start, which reads the floor.
    usePackWith(rel, tmx);
    Stage1Scene* f = start(1, "2F.tmx");
    const auto& doors = f->getDoors();
    ASSERT_GE(doors.size(), 3u);
    EXPECT_EQ(doors[0].tag, 0);
    // The inserted object has index 1 and would own tag 118. The door after it comes from object
    // 2, so its tag is 2 * 118 = 236 although it is second in the list.
    EXPECT_EQ(doors[1].tag, 236);
    EXPECT_EQ(f->getMapLayer()->childByTag(118), nullptr);
    // From index 1 on, list position and tag no longer agree: doors[i] carries (i + 1) * 118. A
    // lookup by i * 118 would open the neighbouring door or none.
    for (std::size_t i = 1; i < doors.size(); ++i) {
        SCOPED_TRACE(i);
        eng::Node* door = f->getMapLayer()->childByTag(doors[i].tag);
        if (!door) continue;  // the one the hero was placed on
        const std::string sound = door->name() == "door10.png" || door->name() == "door11.png" ? "dooropen.mp3"
                                  : door->name() == "door4.png" || door->name() == "door6.png" ||
                                          door->name() == "door7.png" || door->name() == "door8.png" ||
                                          door->name() == "door9.png"
                                      ? "se_maoudamashii_se_door02.mp3"
                                      : "jail-door-close1.mp3";
        // Several doors can share a sound, so the count is taken anew before each one and must
        // grow by exactly one.
        const int before = effectsOf(sound);
        teleport(doors[i].rect.center());
        frames(1);
        EXPECT_EQ(f->getMapLayer()->childByTag(doors[i].tag), nullptr);
        EXPECT_EQ(effectsOf(sound), before + 1);
    }
}

TEST_F(FieldSetup, RoomsReadNoDoors) {
    for (const char* file : {"Juiler_room_C.tmx", "Medical_office.tmx", "Work_warehouse2.tmx", "Cell.tmx"}) {
        SCOPED_TRACE(file);
        TearDown();
        SetUp();
        Stage1Scene* f = start(2, file);
        EXPECT_TRUE(f->getDoors().empty());
        // The flag goes with the door list: it is false here, and true on floors whose Flag group
        // has objects.
        EXPECT_FALSE(SaveData::loadBool("DoorFlag"));
    }
}

// A game ended between the two floor keys resumes on the stored map, whole: music, layer order
// and the mini-map name follow the map, not the stale name.
TEST_F(FieldSetup, ContinuedGameFollowsTheStoredMapWhenTheNamesDisagree) {
    // The helper start takes a single file name, so the two keys are written by hand to make them
    // disagree, and the scene is run directly.
    SaveData::saveFileName("TmxFileName", "M1/map/Ground.tmx");
    SaveData::saveFileName("minimap", "2F.tmx");
    eng::Engine::get().runFirstScene(Stage1Scene::createScene());
    frames(1);
    Stage1Scene* f = field();
    EXPECT_EQ(f->getFloorFile(), "Ground.tmx");
    EXPECT_EQ(SaveData::loadString("minimap"), "Ground.tmx");
    EXPECT_EQ(lastMusic(), "聞き込み調査.mp3");
    // 15 is Ground.tmx's value; the stale 2F.tmx would give 17.
    EXPECT_EQ(layerZ(f, "Order2"), 15);
    EXPECT_FALSE(f->getDoors().empty());
}

// A floor change left pending by a field that never rebuilt neither places the hero at the map's
// corner nor sends him to a floor without a name.
TEST_F(FieldSetup, PendingFloorChangeOfAnEarlierFieldIsForgotten) {
    // nextmap is a global and outlives the scene, so setting it before start imitates the
    // leftover. The new field must clear it while it is being built.
    nextmap = 1;
    Stage1Scene* f = start(1, "2F.tmx");
    EXPECT_EQ(nextmap, 0);
    EXPECT_TRUE(onStartCell(f, heroAt()));
    // A floor change could also start some frames later. The same scene pointer and a still
    // scheduled update show that none did.
    frames(5);
    EXPECT_EQ(field(), f);
    EXPECT_TRUE(f->isUpdateScheduled());
    EXPECT_EQ(f->getFloorFile(), "2F.tmx");
}

}  // namespace
}  // namespace fieldtest
