// Tile maps with numbers out of range: each is refused with a log line naming the file and the
// attribute, and what loads draws without overflow whatever the numbers and the transform.
#include <cmath>
#include <string>
#include <vector>
#include <zlib.h>

#include <gtest/gtest.h>

#include "characters/MapInfo.h"
#include "engine/core/fatal.h"
#include "engine/media/canvas.h"
#include "engine/ui/tilemap.h"
#include "test_widgets_support.h"
#include "support/base64_support.h"

using namespace eng;

namespace {

using testsupport::base64;

// Returns raw as base64 over a zlib stream, the form that a layer with compression="zlib" carries.
// compress2 needs the buffer's capacity in size and overwrites it with the length it really wrote,
// so the buffer has to shrink to that before encoding. Otherwise the unused tail of the
// compressBound estimate would end up in the map data.
std::string zlibBase64(const std::vector<unsigned char>& raw) {
    uLongf size = compressBound((uLong)raw.size());
    std::vector<unsigned char> out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), (uLong)raw.size(), 9), Z_OK);
    out.resize(size);
    return base64(out);
}

// 4 bytes of GID 1 per cell.
std::vector<unsigned char> ones(std::size_t cells) {
    std::vector<unsigned char> raw(cells * 4, 0);
    // A GID is stored with its low byte first, so setting byte 0 of each group of four gives 1, 0,
    // 0, 0, which reads as 1. Three cells make 12 bytes.
    for (std::size_t i = 0; i < cells; ++i) raw[i * 4] = 1;
    return raw;
}

// A 2 x 1 map of 16-point cells over a 32 x 16 picture of two tiles; the parts can be swapped.
struct MapParts {
    // Only the attributes of the map element are held here, while the other parts are whole
    // elements. The defaults agree with each other, so a case that swaps one part is refused for
    // that part alone.
    std::string map = "width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\"";
    std::string tileset =
        "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\" columns=\"2\"><image source=\"t.png\"/></tileset>";
    // No width or height is given, so the layer has the map's 2 x 1 cells and needs exactly two
    // ids.
    std::string layers = "<layer name=\"Background\"><data encoding=\"csv\">1,2</data></layer>";
    std::string objects =
        "<objectgroup name=\"Object\"><object x=\"0\" y=\"0\" width=\"16\" height=\"16\"/></objectgroup>";
    // The parts are joined as they stand, without escaping or checking, which lets a case put in
    // any XML it likes. The tileset comes before the layers that use its ids.
    std::string text() const { return "<map " + map + ">" + tileset + layers + objects + "</map>"; }
};

MapParts withMap(std::string attrs) {
    MapParts p;
    p.map = std::move(attrs);
    return p;
}
MapParts withTileset(std::string xml) {
    MapParts p;
    p.tileset = std::move(xml);
    return p;
}
MapParts withLayers(std::string xml) {
    MapParts p;
    p.layers = std::move(xml);
    return p;
}
MapParts withObjects(std::string xml) {
    MapParts p;
    p.objects = std::move(xml);
    return p;
}

// Builds one layer named L, the name the drawing test looks up. An empty attrs leaves the layer at
// the map's size, and an empty dataAttrs gives plain data whose cells are tile elements, as in the
// xml-gid case.
std::string layer(const std::string& attrs, const std::string& dataAttrs, const std::string& data) {
    return "<layer name=\"L\" " + attrs + "><data " + dataAttrs + ">" + data + "</data></layer>";
}

class TileMapLimitsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The picture is 32 pixels wide, so the pixel at (x, y) has index y * 32 + x. Columns 0 to
        // 15 stay red as tile 1, and columns 16 to 31 turn green as tile 2.
        Image img = uitest::solid(32, 16, 0xff0000ffu);
        for (int y = 0; y < 16; ++y)
            for (int x = 16; x < 32; ++x) img.pixels[(std::size_t)y * 32 + x] = 0xff00ff00u;
        picture("maps/t.png", img);
    }

    // One error line that names both texts.
    static bool loggedTogether(const std::string& a, const std::string& b) {
        // Both texts must stand in the same error entry. A file name in one line and the attribute
        // in another do not count, because the reader of the log could not connect them.
        for (const LogEntry& e : logEntries())
            if (e.priority == LogPriority::Error && e.message.find(a) != std::string::npos &&
                e.message.find(b) != std::string::npos)
                return true;
        return false;
    }

    // Writes the map, then loads it by the same name. The log is cleared between the two, so a
    // later loggedTogether sees only what this load reported.
    TileMap* load(const std::string& name, const MapParts& parts) {
        write(name, parts.text());
        clearLog();
        return TileMap::create(name);
    }

    // Draws onto a canvas as large as the default map, 2 x 16 by 16 points. Nothing is compared
    // afterwards: the check is that draw comes back whatever transform it was given.
    void drawOnce(TileLayer* l, const Affine& toWorld) {
        Canvas canvas(32, 16);
        DrawState state;
        state.toWorld = toWorld;
        l->draw(canvas, state);
    }
};

TEST_F(TileMapLimitsTest, OutOfRangeNumbersAreRefusedNamingFileAndAttribute) {
    // Only 64 bytes lie behind this text, yet the huge-zlib case claims 100000 x 100000 cells, or
    // 40,000,000,000 bytes. The refusal must therefore come from the stated size, before memory is
    // reserved for it.
    const std::string zeros = zlibBase64(std::vector<unsigned char>(64, 0));
    // Every opened group is closed again, so the XML is well formed and the depth of 200 is the
    // only thing to refuse.
    const std::string nested = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "<group>";
        for (int i = 0; i < 200; ++i) s += "</group>";
        return s;
    }();
    struct Case {
        const char* name;
        MapParts parts;
        const char* logged; // the attribute, or what the line says instead
    };
    // Several cases sit right beside a limit. 1025 x 1024 is 1,049,600 cells, 1024 more than a
    // layer may have. A 16-point tile with spacing -16 gives a step of 0. The picture holds 32 /
    // 16 = 2 tiles, so id 3 is the first past the set. 4294967296 is 2 to the 32nd, one more than
    // 32 bits hold. Two cells need 8 bytes, so 6 are too few and the 12 from ones(3) too many.
    const std::vector<Case> cases = {
        // Sizes that used to reach the allocator unchecked.
        {"neg-width", withLayers(layer("width=\"-1\" height=\"1\"", "encoding=\"csv\"", "1")), "width=\"-1\""},
        {"huge-width", withLayers(layer("width=\"99999999999\" height=\"1\"", "encoding=\"csv\"", "1")), "width"},
        {"huge-zlib",
         withLayers(layer("width=\"100000\" height=\"100000\"", "encoding=\"base64\" compression=\"zlib\"", zeros)),
         "cells"},
        {"just-over",
         withLayers(layer("width=\"1025\" height=\"1024\"", "encoding=\"base64\" compression=\"zlib\"", zeros)),
         "cells"},
        {"map-height", withMap("width=\"2\" height=\"0\" tilewidth=\"16\" tileheight=\"16\""), "height=\"0\""},
        {"map-width-text", withMap("width=\"2px\" height=\"1\" tilewidth=\"16\" tileheight=\"16\""), "width=\"2px\""},
        {"map-width-missing", withMap("height=\"1\" tilewidth=\"16\" tileheight=\"16\""), "width missing"},
        // The spacing that divided by zero, and its neighbours.
        {"spacing",
         withTileset("<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\" spacing=\"-16\"><image "
                     "source=\"t.png\"/></tileset>"),
         "spacing"},
        {"margin",
         withTileset("<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\" margin=\"-3\"><image "
                     "source=\"t.png\"/></tileset>"),
         "margin"},
        {"firstgid",
         withTileset("<tileset firstgid=\"0\" tilewidth=\"16\" tileheight=\"16\"><image source=\"t.png\"/></tileset>"),
         "firstgid"},
        {"tilecount",
         withTileset("<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"9\" columns=\"2\"><image "
                     "source=\"t.png\"/></tileset>"),
         "tilecount"},
        // Huge tile sizes.
        {"map-tile", withMap("width=\"2\" height=\"1\" tilewidth=\"1e30\" tileheight=\"16\""), "tilewidth"},
        {"set-tile",
         withTileset(
             "<tileset firstgid=\"1\" tilewidth=\"100000\" tileheight=\"16\"><image source=\"t.png\"/></tileset>"),
         "tilewidth"},
        // Tile ids: a large id with one column, an id past the set, ids that do not fit 32 bits.
        {"big-gid", withLayers(layer("", "encoding=\"csv\"", "4000000000,1")), "tile id"},
        {"past-set", withLayers(layer("", "encoding=\"csv\"", "3,1")), "tile id 3"},
        {"gid-33-bits", withLayers(layer("", "encoding=\"csv\"", "4294967296,1")), "out of range"},
        {"gid-minus", withLayers(layer("", "encoding=\"csv\"", "-1,1")), "bad CSV"},
        {"xml-gid", withLayers(layer("", "", "<tile gid=\"-5\"/><tile gid=\"1\"/>")), "gid"},
        // Floats that reach int conversions when drawn.
        {"offset-nan", withLayers(layer("offsetx=\"nan\"", "encoding=\"csv\"", "1,2")), "offsetx"},
        {"offset-inf", withLayers(layer("offsety=\"-inf\"", "encoding=\"csv\"", "1,2")), "offsety"},
        {"offset-huge", withLayers(layer("offsetx=\"3e38\"", "encoding=\"csv\"", "1,2")), "offsetx"},
        {"opacity", withLayers(layer("opacity=\"nan\"", "encoding=\"csv\"", "1,2")), "opacity"},
        {"object-x", withObjects("<objectgroup name=\"Object\"><object x=\"nan\" y=\"0\"/></objectgroup>"),
         "<object> attribute x"},
        // Data of the wrong length.
        {"b64-short", withLayers(layer("", "encoding=\"base64\"", base64({1, 0, 0, 0, 2, 0}))), "6 bytes"},
        {"zlib-long", withLayers(layer("", "encoding=\"base64\" compression=\"zlib\"", zlibBase64(ones(3)))),
         "bad zlib"},
        {"csv-long", withLayers(layer("", "encoding=\"csv\"", "1,2,1")), "more tiles"},
        {"no-data", withLayers("<layer name=\"L\"/>"), "without data"},
        {"nesting", withLayers(nested), "nested"},
    };
    for (const Case& c : cases) {
        const std::string file = std::string("maps/") + c.name + ".tmx";
        // Names the map in any failure below, since all cases share the same two checks.
        SCOPED_TRACE(file);
        EXPECT_EQ(load(file, c.parts), nullptr);
        EXPECT_TRUE(loggedTogether(file, c.logged));
    }
}

TEST_F(TileMapLimitsTest, TheLimitsThemselvesLoad) {
    // Every layer at the cell limit, as many as the map limit allows; one more is refused.
    const int side = 1024;
    // The layer text below spells out 1024, so this stops the test if the limit changes and that
    // text no longer describes a layer exactly at it.
    ASSERT_EQ((long long)side * side, kTileMapLayerCells);
    const std::string full = layer("width=\"1024\" height=\"1024\"", "encoding=\"base64\" compression=\"zlib\"",
                                   zlibBase64(ones(kTileMapLayerCells)));
    std::string layers;
    // The loop adds as many full layers as the map's total allows, which uses up the whole
    // allowance.
    for (long long n = 0; n < kTileMapCells / kTileMapLayerCells; ++n) layers += full;
    TileMap* map = load("maps/full.tmx", withLayers(layers));
    ASSERT_NE(map, nullptr);
    // The last cell of the last row holds 1 only if the data was unpacked to its very end.
    EXPECT_EQ(map->layers().front()->gidAt(side - 1, side - 1), 1u);
    // The extra layer has just the map's two cells, but the total is already used up, so even this
    // small one tips it over.
    EXPECT_EQ(load("maps/over.tmx", withLayers(layers + layer("", "encoding=\"csv\"", "1,1"))), nullptr);
    EXPECT_TRUE(loggedTogether("maps/over.tmx", "cells"));

    // Large but permitted values: an offset of -1e9 and map tiles of 4096 load, whereas the table
    // above refuses 3e38 and 1e30. Opacity 0 is a valid value too.
    MapParts edge = withLayers(layer("offsetx=\"-1e9\" opacity=\"0\"", "encoding=\"csv\"", "2,1"));
    edge.map = "width=\"2\" height=\"1\" tilewidth=\"4096\" tileheight=\"4096\"";
    ASSERT_NE(load("maps/edge.tmx", edge), nullptr);
}

TEST_F(TileMapLimitsTest, DrawingSurvivesLargeIdsAndCollapsedTransforms) {
    // With one column, a tile's row in the picture grows as fast as its id, so a large id gives
    // the largest possible position. The 16-high picture then holds a single tile, which is why
    // both cells below use id 1.
    MapParts parts = withTileset(
        "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\" columns=\"1\"><image source=\"t.png\"/></tileset>");
    parts.layers = layer("", "encoding=\"csv\"", "1,1");
    TileMap* map = load("maps/draw.tmx", parts);
    ASSERT_NE(map, nullptr);
    TileLayer* l = map->layer("L");
    ASSERT_NE(l, nullptr);
    // Set at run time past what loading allows: the picture position must not overflow.
    EXPECT_EQ(l->gidAt(Vec2(-0.5f, 0.9f)), 1u); // truncated toward zero
    // Converting NaN or 3e9 to int is undefined in C++, so the range has to be checked on the
    // float first. (2, 0) is the plain case, one past the last column. All four answer 0, the
    // empty cell.
    for (Vec2 far : {Vec2(std::nanf(""), 0), Vec2(0, 3e9f), Vec2(-3e9f, 0), Vec2(2, 0)}) EXPECT_EQ(l->gidAt(far), 0u);
    // At 16 points a row, this id would lie about 64,000,000,000 pixels down the picture, far
    // beyond 32 bits. The cell keeps the id for the draws below, and tileAt answers null for it.
    l->setGidAt(0, 0, 4000000000u);
    EXPECT_EQ(l->tileAt(0, 0), nullptr);
    Affine collapsed;
    // Scaling both axes to 0 leaves a transform without an inverse.
    collapsed.a = collapsed.d = 0;
    // 3e38 is still a finite float, close to the largest one, but far outside the range of int.
    Affine far = Affine::translation(3e38f, -3e38f);
    Affine tiny;
    // The entries are not zero, but their product of 1e-60 is too small for a float and becomes 0,
    // so testing the entries alone would not reveal the collapse.
    tiny.a = tiny.d = 1e-30f;
    for (const Affine& m : {Affine(), collapsed, far, tiny}) drawOnce(l, m);
}

TEST_F(TileMapLimitsTest, ARequiredFloorThatIsMalformedIsAFatalDataError) {
    // MapInfo::create is given the full path, and the log line is expected to carry that same
    // text, while write takes the name relative to the test directory.
    const std::string file = (std::filesystem::path(dir_) / "maps/floor.tmx").string();
    write("maps/floor.tmx", withTileset("<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\" spacing=\"-16\">"
                                        "<image source=\"t.png\"/></tileset>")
                                .text());
    // The same bad spacing makes TileMap::create return null, but a floor cannot be done without,
    // so here it becomes an exception. The line naming the attribute must be logged as well.
    EXPECT_THROW((void)MapInfo::create(file), DataError);
    EXPECT_TRUE(loggedTogether(file, "spacing"));
}

} // namespace
