// The pack's manifest.json agrees with what the engine and the field's own rules read from each
// floor, so tests that take positions from the manifest see the floor the game sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "characters/MapInfo.h"
#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/ui/tilemap.h"
#include "pack/pack_support.h"
#include "support/manifest_support.h"

namespace {

// Loads each floor under both mission folders and compares it with its manifest entry, section by
// section: grid, start cells, exits, entries, hero clearance, doors, items and monitor. The
// manifest side comes from packgeo, the other side from the tile map and from MapInfo. Ordered
// lists have their lengths asserted first and are then compared index by index; start cells are
// compared as sets. The helpers repeat the field's own arithmetic for wall points and the foot
// rectangle, so they have to change together with it.
const char* const kFloors[] = {"1Fα.tmx", "2F.tmx", "Ground.tmx", "Work_warehouse2.tmx",
                               "Juiler_room_C.tmx", "Medical_office.tmx", "Cell.tmx"};

using PointSet = std::set<std::pair<float, float>>;

// Order and repeats do not count in the comparison, since the walkable grid and the manifest may
// list the same cells differently. Coordinates are compared as exact floats.
PointSet asSet(const std::vector<eng::Vec2>& v) {
    PointSet out;
    for (eng::Vec2 p : v) out.insert({p.x, p.y});
    return out;
}

bool sameRect(const eng::Rect& a, const eng::Rect& b) {
    return a.origin == b.origin && a.size == b.size;
}

// x and y are already the lower-left corner in y-up map points, as the reader converts them, so
// the rectangle needs no flip.
eng::Rect objectRect(const eng::ValueMap& o) {
    return eng::Rect(o.at("x").asFloat(), o.at("y").asFloat(), o.at("width").asFloat(), o.at("height").asFloat());
}

// The field's wall points: each "Wall" tile's lower-left corner + half a tile + (32, 32).
std::vector<eng::Vec2> wallPoints(eng::TileMap* map) {
    std::vector<eng::Vec2> out;
    // A map without the layer gives no points. The test therefore also expects the list not to be
    // empty, because with no points stopsAt would let every position pass.
    eng::TileLayer* wall = map->layer("Wall");
    if (!wall) return out;
    const eng::Size t = map->tileSize();
    // On 32-point tiles the shift is 16 + 32 = 48 each way: a tile whose corner is at (64, 96)
    // gives the wall point (112, 144).
    for (int x = 0; x < wall->columns(); ++x)
        for (int y = 0; y < wall->rows(); ++y)
            if (wall->gidAt(x, y)) out.push_back(wall->positionAt(x, y) + eng::Vec2(t.width / 2 + 32, t.height / 2 + 32));
    return out;
}

// The field's foot rectangle at a hero position stops on any wall point, edges included.
bool stopsAt(const std::vector<eng::Vec2>& walls, eng::Vec2 hero) {
    // For a hero at (100, 100) the rectangle runs from 105 to 163 across and from 95 to 165 up, so
    // a wall point at (112, 144) stops him and one at (170, 144) does not.
    const eng::Rect foot(hero.x + 5, hero.y - 5, 58, 70);
    return std::any_of(walls.begin(), walls.end(), [&](eng::Vec2 w) { return foot.containsPoint(w); });
}

class PackGeometry : public packtest::EngineOnPack {};

TEST_F(PackGeometry, ManifestAgreesWithTheFloors) {
    // Seven names in two missions make 14 floors. A floor that only the manifest knows would never
    // be visited by the loops below, so it has to show up here.
    EXPECT_EQ(packgeo::floors().size(), 2 * std::size(kFloors));
    for (int mission = 1; mission <= 2; ++mission) {
        for (const char* file : kFloors) {
            // The same string is the manifest's key and the path the engine loads, for example
            // M1/map/2F.tmx.
            const std::string path = "M" + std::to_string(mission) + "/map/" + file;
            SCOPED_TRACE(path);
            const packgeo::Floor& f = packgeo::floor(path);
            eng::TileMap* map = eng::TileMap::create(path);
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(map->tileSize(), f.cell);
            EXPECT_EQ(map->layer("Background")->columns(), f.columns);
            EXPECT_EQ(map->layer("Background")->rows(), f.rows);

            // start cells and NPC start areas as the walkable grid has them
            MapInfo* info = MapInfo::create(path);
            ASSERT_NE(info, nullptr);
            // Goes from a type code to the ids of its cells and from each id to the cell's centre,
            // the form in which the manifest keeps its points.
            auto centres = [&](int type) {
                std::vector<eng::Vec2> out;
                for (const eng::Value& id : info->getMapInfoTypeVec(type)) out.push_back(info->cellCenter(id.asInt()));
                return out;
            };
            // Without this, two empty sets would agree and a floor with no start cell would pass.
            EXPECT_FALSE(f.start.empty());
            EXPECT_EQ(asSet(centres(1000)), asSet(f.start));
            for (const auto& [code, cells] : f.npcs) EXPECT_EQ(asSet(centres(code)), asSet(cells)) << code;

            // The exit lists are read from info only after it has been given the map, so this call
            // stays ahead of them.
            info->Current(map);
            // Asserted, not just expected: the loop indexes info's lists by the manifest's length.
            ASSERT_EQ(info->exitIds().size(), f.exits.size());
            for (std::size_t i = 0; i < f.exits.size(); ++i) {
                EXPECT_EQ(info->exitIds()[i], f.exits[i].id);
                EXPECT_TRUE(sameRect(info->exitRects()[i], f.exits[i].rect)) << f.exits[i].id;
                EXPECT_EQ(info->exitDirections()[i], f.exits[i].direction);
            }
            const eng::ValueVector& starts = map->objectGroup("Startpoint")->objects();
            ASSERT_EQ(starts.size(), f.entries.size());
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const eng::ValueMap& o = starts[i].asMap();
                EXPECT_EQ(o.at("Startpoint").asInt(), f.entries[i].id);
                EXPECT_EQ(eng::Vec2(o.at("x").asFloat(), o.at("y").asFloat()), f.entries[i].point);
            }

            // the hero is never stopped where he is placed
            const std::vector<eng::Vec2> walls = wallPoints(map);
            EXPECT_FALSE(walls.empty());
            for (eng::Vec2 p : f.start) EXPECT_FALSE(stopsAt(walls, p)) << p.x << "," << p.y;
            for (const packgeo::Entry& e : f.entries) EXPECT_FALSE(stopsAt(walls, e.point)) << e.id;

            // doors: the sprite's box from its object and picture, as the field places it
            eng::ObjectGroup* flag = map->objectGroup("Flag");
            std::vector<packgeo::Door> doors;
            // On the other floors the list stays empty, so the manifest must name no doors there
            // even if the map has a Flag group.
            const bool doorFloor = std::string(file) == "1Fα.tmx" || std::string(file) == "2F.tmx" ||
                                   std::string(file) == "Ground.tmx";
            if (flag && doorFloor) {
                for (const eng::Value& v : flag->objects()) {
                    const eng::ValueMap& o = v.asMap();
                    const std::string pic = o.at("OpenGateName").asString();
                    const bool narrow = pic == "door1.png" || pic == "door2.png" || pic == "door3.png" || pic == "door4.png";
                    // This is the centre of the sprite, not its corner. On M1's 2F, door11.png has
                    // its object at (592, 128) and is not narrow, so its centre is (624, 176), the
                    // point of entry 1031.
                    const eng::Vec2 at(o.at("x").asFloat() + (narrow ? 16 : 32), o.at("y").asFloat() + 48);
                    eng::Sprite* s = eng::Sprite::create(pic);
                    ASSERT_NE(s, nullptr) << pic;
                    const eng::Size size = s->contentSize();
                    // Back from the centre to the lower-left corner: a picture 64 by 96 centred on
                    // (624, 176) gives a box starting at (592, 128).
                    doors.push_back({pic, eng::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height)});
                }
            }
            ASSERT_EQ(doors.size(), f.doors.size());
            for (std::size_t i = 0; i < doors.size(); ++i) {
                EXPECT_EQ(doors[i].picture, f.doors[i].picture);
                EXPECT_TRUE(sameRect(doors[i].rect, f.doors[i].rect)) << doors[i].picture;
            }

            eng::ObjectGroup* items = map->objectGroup("Itemtile");
            // A floor without the group counts as having no items. The sizes then agree only at
            // zero, so the loop never touches the null pointer.
            ASSERT_EQ(items ? items->objects().size() : 0u, f.items.size());
            for (std::size_t i = 0; i < f.items.size(); ++i) {
                const eng::ValueMap& o = items->objects()[i].asMap();
                EXPECT_EQ(o.at("ItemNo").asInt(), f.items[i].no);
                EXPECT_EQ(o.at("ItemName").asString(), f.items[i].name);
                EXPECT_TRUE(sameRect(objectRect(o), f.items[i].rect)) << f.items[i].no;
            }

            eng::ObjectGroup* monitor = map->objectGroup("Monitor");
            // Both sides have the monitor or neither has, and the next check ties the room to it.
            // Together they make the dereferences below valid whenever the group exists.
            ASSERT_EQ(monitor != nullptr, f.monitor.has_value());
            ASSERT_EQ(f.room.has_value(), f.monitor.has_value());
            if (monitor) {
                EXPECT_TRUE(sameRect(objectRect(monitor->object("Monitor")), *f.monitor));
                EXPECT_TRUE(sameRect(objectRect(monitor->object("Room")), *f.room));
            }
            // Ends the life of this floor's autoreleased objects before the next one loads, so
            // nothing taken from map or info may be used past this point.
            eng::drainAutoreleasePool();
        }
    }
}

}  // namespace
