// The engine reads every floor, sheet and table of the built pack without a data error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/object.h"
#include "engine/core/plist.h"
#include "engine/media/sprite.h"
#include "engine/ui/tilemap.h"
#include "pack/pack_support.h"

namespace {

// Reads maps, sprite sheets, property lists and text tables through the engine's own loaders and
// checks the shape of what comes back. Loader calls that may throw are wrapped, so a data error is
// reported at the call with the name of the file. Each test loads what it needs; the sheets go
// into the engine's shared frame cache, where the frames are then looked up by name. Fixed numbers
// such as the ten icons or entry 1031 belong to the pack's content and change with it.
const char* const kFloors[] = {"1Fα.tmx", "2F.tmx", "Ground.tmx", "Work_warehouse2.tmx",
                               "Juiler_room_C.tmx", "Medical_office.tmx", "Cell.tmx"};

class PackLoad : public packtest::EngineOnPack {};

TEST_F(PackLoad, EveryFloorOfBothMissions) {
    for (int mission = 1; mission <= 2; ++mission) {
        for (const char* floor : kFloors) {
            const std::string path = "M" + std::to_string(mission) + "/map/" + floor;
            SCOPED_TRACE(path);
            // Declared outside the macro, because the statement inside ASSERT_NO_THROW has a scope
            // of its own.
            eng::TileMap* map = nullptr;
            ASSERT_NO_THROW(map = eng::TileMap::create(path));
            ASSERT_NE(map, nullptr);
            eng::TileLayer* bg = map->layer("Background");
            ASSERT_NE(bg, nullptr);
            // The limit is on cells, not on sides: 100 by 100 just passes, 101 by 100 makes 10100
            // and fails.
            EXPECT_LE(bg->columns() * bg->rows(), 10000);
            EXPECT_EQ(map->tileSize().width, 32);
            eng::ObjectGroup* cells = map->objectGroup("Object");
            ASSERT_NE(cells, nullptr);
            // One object for each background cell, so a floor of 40 by 30 needs exactly 1200. The
            // cast avoids comparing signed with unsigned.
            EXPECT_EQ((int)cells->objects().size(), bg->columns() * bg->rows());
            EXPECT_NE(map->objectGroup("Exitpoints"), nullptr);
            EXPECT_NE(map->objectGroup("Startpoint"), nullptr);
            EXPECT_NE(map->layer("Wall"), nullptr);
            EXPECT_NE(map->layer("Order1"), nullptr);
            // Has to hold before the first tileset is indexed on the next line.
            ASSERT_FALSE(map->tilesets().empty());
            EXPECT_NE(map->tilesets()[0].texture, nullptr) << "tileset picture not loaded";
            // the first object is the top-left cell: its converted lower-left corner is the top row's
            const eng::ValueMap& first = cells->objects().front().asMap();
            EXPECT_EQ(first.at("x").asInt(), 0);
            // In y-up points the top row has the largest y: with 30 rows its lower-left corner is
            // at 29 * 32 = 928.
            EXPECT_EQ(first.at("y").asInt(), (bg->rows() - 1) * 32);
            EXPECT_EQ(first.at("objectid").asInt(), -1);
        }
    }
    // Drained once after both missions, so the maps of all the floors stay alive together until
    // here.
    eng::drainAutoreleasePool();
}

// The reader's lower-left, y-up conversion puts entry points on cell centres and doors where the
// field expects them (2F: exit cells (19..20, 2..3), entry 1031 at cell (19, 5), door11 over it).
TEST_F(PackLoad, ObjectsConvertToMapPoints) {
    eng::TileMap* map = eng::TileMap::create("M1/map/2F.tmx");
    ASSERT_NE(map, nullptr);
    // Each check in this test takes the first object of its group, so the order of objects in the
    // map file matters. The copies are held by value and do not depend on the group.
    const eng::ValueMap entry = map->objectGroup("Startpoint")->objects().front().asMap();
    EXPECT_EQ(entry.at("Startpoint").asInt(), 1031);
    // Half a cell is added to reach the centre: 19 * 32 + 16 = 624 across and 5 * 32 + 16 = 176
    // up.
    EXPECT_EQ(entry.at("x").asInt(), 19 * 32 + 16);
    EXPECT_EQ(entry.at("y").asInt(), 5 * 32 + 16);
    const eng::ValueMap exit = map->objectGroup("Exitpoints")->objects().front().asMap();
    EXPECT_EQ(exit.at("FileName").asInt(), 10301);
    EXPECT_EQ(exit.at("x").asInt(), 19 * 32);
    EXPECT_EQ(exit.at("y").asInt(), 2 * 32);
    // Two cells each way, so the exit covers 608 to 672 across and 64 to 128 up.
    EXPECT_EQ(exit.at("width").asInt(), 64);
    EXPECT_EQ(exit.at("height").asInt(), 64);
    const eng::ValueMap door = map->objectGroup("Flag")->objects().front().asMap();
    EXPECT_EQ(door.at("OpenGateName").asString(), "door11.png");
    // The offset (32, 48) leads from the door's object to the centre of its sprite: 592 + 32 = 624
    // and 128 + 48 = 176, exactly the entry point.
    EXPECT_EQ(door.at("x").asInt() + 32, entry.at("x").asInt());
    EXPECT_EQ(door.at("y").asInt() + 48, entry.at("y").asInt());
    eng::drainAutoreleasePool();
}

TEST_F(PackLoad, EverySheet) {
    auto& cache = eng::FrameCache::shared();
    const char* const sheets[] = {"Walk.plist", "Hero.plist", "Seat.plist", "Other.plist", "Clock.plist",
                                  "Credit_Animation_png1.plist", "Credit_Animation_png2.plist",
                                  "Credit_Animation_png3.plist", "kirakira.plist", "icon.plist"};
    for (const char* s : sheets) {
        SCOPED_TRACE(s);
        // Starts as false, and a sheet can fail in two ways, by throwing or by returning false;
        // each has its own check.
        bool ok = false;
        ASSERT_NO_THROW(ok = cache.addSheet(s));
        EXPECT_TRUE(ok);
    }
    // A sample of frame names from different sheets. The lookup takes no sheet name, so it finds a
    // frame only if some sheet above brought it in.
    for (const char* f : {"HeroDOWN_2_3.png", "HeroUP_0_0.png", "Ray_0_0.png", "Jack_E_0.png", "Danny_S_1.png",
                          "Sandy_W_2_0.png", "Kenny_T_7.png", "John_T_3_3.png", "Mick_M_0.png",
                          "MobL_B_3_0.png", "MobC_3.png", "Clock_10.png", "Sid_M_0.png", "Lee2_0_0.png",
                          "credit_animation_39.png", "kirakira2.png", "icon_7.png"}) {
        eng::SheetFrame* frame = cache.find(f);
        ASSERT_NE(frame, nullptr) << f;
    }
    // A lower bound of 787 frames in total; sheets may grow without touching this line.
    EXPECT_GE(cache.count(), 736u + 40u + 3u + 8u);
}

TEST_F(PackLoad, EveryTable) {
    eng::ValueMap serif;
    ASSERT_NO_THROW(serif = eng::readPlistDict("Serif.plist"));
    // Both keys are asserted here because the loop reads them with at().
    ASSERT_TRUE(serif.count("Mission1") && serif.count("Mission2"));
    for (const char* key : {"Mission1", "Mission2"}) {
        const eng::ValueVector& lines = serif.at(key).asVector();
        ASSERT_FALSE(lines.empty()) << key;
        for (const eng::Value& e : lines) {
            const eng::ValueMap& m = e.asMap();
            ASSERT_TRUE(m.count("CharID") && m.count("SerifNo") && m.count("Serif"));
            // Line numbers count from 1, so zero or a negative number is a data error.
            EXPECT_GT(m.at("SerifNo").asInt(), 0);
        }
    }
    eng::ValueMap icons;
    ASSERT_NO_THROW(icons = eng::readPlistDict("Icon_Random.plist"));
    ASSERT_TRUE(icons.count("Icon"));
    const eng::ValueVector& list = icons.at("Icon").asVector();
    ASSERT_EQ(list.size(), 10u);
    // One entry carries the literal text null and another an empty text. They are counted apart,
    // since the pack must hold exactly one of each; a bool adds 0 or 1.
    int nullOs = 0, emptyOs = 0;
    for (const eng::Value& e : list) {
        const std::string os = e.asMap().at("OS").asString();
        nullOs += os == "null";
        emptyOs += os.empty();
        EXPECT_TRUE(eng::Files::exists(e.asMap().at("Icon_Name").asString()));
    }
    EXPECT_EQ(nullOs, 1);
    EXPECT_EQ(emptyOs, 1);
    for (const char* csv : {"images/M1_選択肢.csv", "images/M2_選択肢.csv", "M1_囚人メモ.csv", "M2_囚人メモ.csv"}) {
        const std::string text = eng::Files::readText(csv);
        // back() on an empty string is undefined, so emptiness has to stop the test first.
        ASSERT_FALSE(text.empty()) << csv;
        EXPECT_EQ(text.back(), '\n') << csv;
        // Lines end in a bare line feed; a carriage return would otherwise stay attached to the
        // last cell of its row.
        EXPECT_EQ(text.find('\r'), std::string::npos) << csv;
    }
    EXPECT_TRUE(eng::Files::exists("PixelMplus10-Regular.ttf"));
    EXPECT_TRUE(eng::Files::exists("OP_音修正版.mp4"));
    for (const char* sound : {"poka03.mp3", "cancel8.mp3", "regi.mp3", "ヒューマン.mp3", "迷走～Vagus～.mp3"})
        EXPECT_TRUE(eng::Files::exists(sound)) << sound;
}

}  // namespace
