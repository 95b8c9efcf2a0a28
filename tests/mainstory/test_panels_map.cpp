// The mini map: the view of the hero's floor with its marker, the floor tabs, one view at a time.
#include "engine/ui/tilemap.h"
#include "panels_support.h"

namespace panels_test {
namespace {

// Drives the mini map through taps and reads the outcome back from the nodes under its background.
// The small map is found by its tag, and the marker by the start of its frame name. Expected
// files, scales and marker places come from easyMap::floorOf and from the map files themselves, so
// the tests follow the data instead of repeating it. Each test calls buildField before it uses the
// helpers, since they all read the map through its background.
class MiniMapTest : public FieldTest {
protected:
    int count(int tag) const {
        int n = 0;
        // The comparison adds 0 or 1. Only direct children are looked at, so a small map stacked
        // on another would give 2.
        for (eng::Node* c : map->getBackground()->children()) n += c->tag() == tag;
        return n;
    }
    eng::TileMap* smallMap() const {
        // Null both when nothing has the tag and when the tagged node is not a tile map.
        return dynamic_cast<eng::TileMap*>(map->getBackground()->childByTag(easyMap::kSmallMapTag));
    }
    // The marker on the small map shown, or null.
    eng::Sprite* marker() const {
        eng::TileMap* m = smallMap();
        if (!m) return nullptr;
        for (eng::Node* c : m->children()) {
            auto* s = dynamic_cast<eng::Sprite*>(c);
            if (s && s->shownFrameName().starts_with("icon_")) return s;
        }
        return nullptr;
    }
    std::string shownSmallMap() const {
        eng::TileMap* m = smallMap();
        if (!m) return "";
        std::string f = m->filePath();
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
        // returned.
        return f.substr(f.rfind('/') + 1);
    }
    static eng::Vec2 tab(int n) { return easyMap::tabCentre(n); }
    // A named place of a small map in the pack, as its "Object" group gives it.
    static std::optional<eng::Vec2> place(const std::string& smallMap, const std::string& floor) {
        eng::TileMap* m = eng::TileMap::create(smallMap);
        if (!m || !m->objectGroup("Object")) return std::nullopt;
        for (const eng::Value& v : m->objectGroup("Object")->objects()) {
            const eng::ValueMap& o = v.asMap();
            auto it = o.find("FileName");
            if (it != o.end() && it->second.asString() == floor)
                return eng::Vec2((float)eng::leadingInt(o.at("x").asString()),
                                 (float)eng::leadingInt(o.at("y").asString()));
        }
        return std::nullopt;
    }
};

TEST_F(MiniMapTest, OpensOnTheHerosFloorWithTheMarkerWhereTheFloorSays) {
    const char* floors[] = {
        "1Fα.tmx",           "2F.tmx", "Ground.tmx", "Cell.tmx", "Work_warehouse2.tmx", "Juiler_room_C.tmx",
        "Medical_office.tmx"};
    buildField();
    const eng::Vec2 walked(400, 300);
    for (const char* floor : floors) {
        SCOPED_TRACE(floor);
        const auto f = easyMap::floorOf(floor);
        ASSERT_TRUE(f);
        map->upFile(floor);
        map->upPoint(walked);
        tap(iconOf(map));
        ASSERT_TRUE(map->isOpen());
        EXPECT_EQ(shownSmallMap(), f->smallMap);
        EXPECT_FLOAT_EQ(smallMap()->scale(), f->scale);
        ASSERT_NE(marker(), nullptr);
        // A floor that the small map file does not name puts the marker at the walked point
        // itself, here (400, 300), with no scaling.
        const eng::Vec2 expected = place(f->smallMap, floor).value_or(walked);
        EXPECT_EQ(marker()->position(), expected);
        if (f->number == 3 && std::string(floor) != "Ground.tmx") {
            // Needed on its own, because value_or above would hide a missing room by expecting the
            // walked point instead.
            EXPECT_TRUE(place(f->smallMap, floor).has_value()) << "the pack marks every outside room";
        }
        // The same map object is reopened for every floor, so a small map left by the opening
        // before would make this 2.
        EXPECT_EQ(count(easyMap::kSmallMapTag), 1);
        tap(closeOf(map));
        EXPECT_FALSE(map->isOpen());
    }
}

TEST_F(MiniMapTest, TabsShowEachFloorOnceInARowAndTheMarkerOnlyOnTheHerosFloor) {
    buildField("2F.tmx");
    tap(iconOf(map));
    tap(tab(2)); // no tab is taken right after opening
    EXPECT_EQ(shownSmallMap(), "S_map_2F.tmx");
    EXPECT_NE(marker(), nullptr);
    EXPECT_EQ(effects("poka03.mp3"), 1);
    tap(tab(2));
    EXPECT_EQ(effects("poka03.mp3"), 1) << "the same tab twice in a row does nothing";

    tap(tab(1));
    EXPECT_EQ(shownSmallMap(), "S_map_1F.tmx");
    EXPECT_EQ(marker(), nullptr);
    tap(tab(3));
    EXPECT_EQ(shownSmallMap(), "S_map_ground.tmx");
    EXPECT_EQ(marker(), nullptr);
    tap(tab(2));
    EXPECT_NE(marker(), nullptr);
    // One for each accepted tab: 2, 1, 3 and 2 again. The repeated tap on tab 2 adds none.
    EXPECT_EQ(effects("Book02-1.mp3"), 4);
    // One view at a time, one set of tabs and one close icon per opening.
    EXPECT_EQ(count(easyMap::kSmallMapTag), 1);
    EXPECT_EQ(count(easyMap::kBackdropTag), 1);
    EXPECT_EQ(map->getBackground()->children().size(), 3u + 3u + 1u); // backdrop, plan, map; tabs; close

    tap(closeOf(map));
    tap(iconOf(map));
    tap(tab(2));
    // Four taps were accepted before closing and one after. Tab 2 was also the last taken before,
    // so if it were remembered the count would stay at 4.
    EXPECT_EQ(effects("poka03.mp3"), 5) << "closing forgets the tab taken";
}

TEST_F(MiniMapTest, ANewMapTakesNoTabFromTheStore) {
    SaveData::saveBool("2Ftouch", true); // left by an app killed with the map open
    buildField("2F.tmx");
    tap(iconOf(map));
    tap(tab(2));
    // If the stored flag were believed, tab 2 would pass for already taken and the count would be
    // 0.
    EXPECT_EQ(effects("poka03.mp3"), 1);
}

TEST_F(MiniMapTest, TabsDoNothingWhileTheMapIsClosed) {
    buildField();
    const std::size_t closed = map->getBackground()->children().size();
    for (int n = 1; n <= 3; ++n) tap(tab(n));
    EXPECT_EQ(map->getBackground()->children().size(), closed);
    EXPECT_EQ(effects("poka03.mp3"), 0);
    // All three taps reach the field, so a closed map does not swallow touches on the places of
    // its tabs.
    EXPECT_EQ(fieldBegan, 3);
}

} // namespace
} // namespace panels_test
