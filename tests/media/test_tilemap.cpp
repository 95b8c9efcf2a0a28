/*
 * Builds small tile maps as text, writes them to files and checks what the loader and the layers
 * make of them. The fixture stores one grid of tile numbers (GIDs) four times, as CSV and as
 * base64 that is plain, zlib or gzip packed, so one table of expected values serves all four
 * layers. Map files count rows from the top while positions and objects are reported from the
 * lower left, so many expected numbers are flipped against the map height of 24. The last test
 * feeds in damaged maps and expects null together with a telling log line.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/media/canvas.h"
#include "engine/ui/tilemap.h"
#include "test_widgets_support.h"
#include "support/base64_support.h"

using namespace eng;

namespace {

// The top bit of a stored GID marks a horizontally flipped tile. It is not part of the tile number
// and has to be masked off before a lookup.
constexpr unsigned kFlipH = 0x80000000u;

// 4 x 3 tiles; the top row first. One tile flipped, one from the second tileset (GID 5).
const std::vector<unsigned> kGids = {1, 2, 3, 4, 0, 1, 2, 3, 4 | kFlipH, 0, 5, 2};

using testsupport::base64;

// Lays out each GID as four bytes, lowest first, the binary form of layer data: 5 becomes 05 00 00
// 00, and the flipped 4 becomes 04 00 00 80. Twelve GIDs give 48 bytes.
std::vector<unsigned char> littleEndian(const std::vector<unsigned>& gids) {
    std::vector<unsigned char> out;
    for (unsigned g : gids)
        for (int b = 0; b < 4; ++b) out.push_back((unsigned char)(g >> (8 * b)));
    return out;
}

// windowBits 15: zlib stream; 31: gzip stream.
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& in, int windowBits) {
    // Zeroing the struct matters: zlib reads its allocator fields during initialisation, and null
    // there selects the default ones.
    z_stream zs{};
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Everything is packed in a single deflate call, so the output must fit at once. The extra 128
    // bytes cover the header, the trailer and input that does not shrink.
    std::vector<unsigned char> out(in.size() + 128);
    zs.next_in = const_cast<unsigned char*>(in.data());
    zs.avail_in = (uInt)in.size();
    zs.next_out = out.data();
    zs.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the spare room away, so that only bytes of the stream are encoded.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Puts a comma after every number but the last and breaks the line after each fourth, the width of
// the map. The line breaks inside the data are part of what the reader must accept.
std::string csv(const std::vector<unsigned>& gids) {
    std::string out = "\n";
    for (std::size_t i = 0; i < gids.size(); ++i) {
        out += std::to_string(gids[i]);
        if (i + 1 < gids.size()) out += (i % 4 == 3) ? ",\n" : ",";
    }
    return out + "\n";
}

// The attribute text is joined directly to the tag name, so it must be empty or begin with a
// space. The size is fixed at 4 x 3, which means that the data has to hold 12 GIDs.
std::string layer(const std::string& name, const std::string& dataAttrs, const std::string& data) {
    return "  <layer id=\"1\" name=\"" + name + "\" width=\"4\" height=\"3\">\n   <data" + dataAttrs + ">" + data +
           "</data>\n  </layer>\n";
}

class TileMapTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Tileset picture: 16 x 16, four 8 x 8 tiles red, green / blue, white.
        Image img = uitest::solid(16, 16, 0);
        // Pixels hold alpha in the highest byte and red in the lowest, so 0xff0000ff is red and
        // 0xffff0000 is blue.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                img.pixels[(std::size_t)y * 16 + x] =
                    y < 8 ? (x < 8 ? 0xff0000ffu : 0xff00ff00u) : (x < 8 ? 0xffff0000u : 0xffffffffu);
        picture("tiles/set.png", img);
        // This picture lies beside the map because the second tileset is written inside the map
        // file, and its image is found relative to that. The first tileset has its own file in
        // "tiles", with its picture next to it.
        picture("maps/other.png", uitest::solid(8, 8, 0xff00ffffu));
        write("tiles/set.tsx",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<tileset version=\"1.10\" name=\"set\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n"
              " <image source=\"set.png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
        std::vector<unsigned char> raw = littleEndian(kGids);
        std::string layers = layer("CsvLayer", " encoding=\"csv\"", csv(kGids)) +
                             layer("Base64", " encoding=\"base64\"", base64(raw)) +
                             layer("Zlib", " encoding=\"base64\" compression=\"zlib\"", base64(deflateBytes(raw, 15))) +
                             layer("Gzip", " encoding=\"base64\" compression=\"gzip\"", base64(deflateBytes(raw, 31)));
        write("maps/α.tmx", mapText(layers));
    }

    // The first tileset starts at GID 1 and has four tiles, so the second starts at 5. The layers
    // go between the tilesets and the object groups, and `extra` just before the closing tag.
    // Object positions are written the way the file format has them, measured from the top left.
    static std::string mapText(const std::string& layers, const std::string& extra = "") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"4\" height=\"3\""
               " tilewidth=\"8\" tileheight=\"8\" infinite=\"0\">\n"
               " <properties><property name=\"floor\" type=\"int\" value=\"2\"/></properties>\n"
               " <tileset firstgid=\"1\" source=\"../tiles/set.tsx\"/>\n"
               " <tileset firstgid=\"5\" name=\"other\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"1\" columns=\"1\">\n"
               "  <image source=\"other.png\" width=\"8\" height=\"8\"/>\n </tileset>\n" +
               layers +
               " <objectgroup id=\"5\" name=\"Object\">\n"
               "  <object id=\"1\" name=\"Door\" type=\"exit\" x=\"8\" y=\"4\" width=\"16\" height=\"8\">\n"
               "   <properties>\n"
               "    <property name=\"objectid\" type=\"int\" value=\"7\"/>\n"
               "    <property name=\"ratio\" type=\"float\" value=\"1.5\"/>\n"
               "    <property name=\"open\" type=\"bool\" value=\"true\"/>\n"
               "    <property name=\"ItemName\" value=\"鍵\"/>\n"
               "    <property name=\"note\">two\nlines</property>\n"
               "   </properties>\n"
               "  </object>\n"
               "  <object id=\"2\" name=\"Spot\" x=\"3\" y=\"20\"/>\n"
               " </objectgroup>\n"
               " <objectgroup id=\"6\" name=\"Startpoint\">\n"
               "  <object id=\"3\" name=\"Start\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>\n"
               " </objectgroup>\n" +
               extra + "</map>\n";
    }
};

TEST_F(TileMapTest, EveryEncodingGivesTheSameGids) {
    TileMap* map = TileMap::create("maps/α.tmx");
    ASSERT_NE(map, nullptr);
    for (const char* name : {"CsvLayer", "Base64", "Zlib", "Gzip"}) {
        SCOPED_TRACE(name);
        TileLayer* l = map->layer(name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->layerSize(), Size(4, 3));
        // Cell (x, y) is entry y * 4 + x of the table. The flipped tile at (0, 2) is expected as
        // plain 4, since gidAt leaves the flip bit out.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(l->gidAt(x, y), kGids[(std::size_t)y * 4 + x] & ~kFlipH) << x << "," << y;
        EXPECT_EQ(l->gidAt(Vec2(2, 0)), 3u);  // y counts from the top row
        // Coordinates outside the layer give 0, the same answer as an empty cell.
        EXPECT_EQ(l->gidAt(4, 0), 0u);
        EXPECT_EQ(l->gidAt(0, -1), 0u);
    }
}

TEST_F(TileMapTest, MapSizesLayersAndPath) {
    TileMap* map = TileMap::create("maps/α.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->filePath(), "maps/α.tmx");
    EXPECT_EQ(map->mapSize(), Size(4, 3));
    EXPECT_EQ(map->tileSize(), Size(8, 8));
    // 4 columns and 3 rows of 8 x 8 tiles.
    EXPECT_EQ(map->contentSize(), Size(32, 24));
    EXPECT_EQ(map->properties()["floor"].asString(), "2");

    std::vector<TileLayer*> layers = map->layers();
    ASSERT_EQ(layers.size(), 4u);
    const char* names[] = {"CsvLayer", "Base64", "Zlib", "Gzip"};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(layers[i]->layerName(), names[i]);
        // Layers are stacked in file order, the first at the bottom.
        EXPECT_EQ(layers[i]->localZ(), (int)i);
        EXPECT_EQ(layers[i]->tag(), kInvalidTag);
        EXPECT_EQ(layers[i]->parent(), map);
    }
    EXPECT_EQ(map->layer("missing"), nullptr);

    ASSERT_EQ(map->tilesets().size(), 2u);
    EXPECT_EQ(map->tilesetFor(4)->firstGid, 1u);
    EXPECT_EQ(map->tilesetFor(5)->firstGid, 5u);
    // The flip bit must go before the search. Left in, the number would be far above 5 and pick
    // the second tileset.
    EXPECT_EQ(map->tilesetFor(4 | kFlipH)->firstGid, 1u);
    // 0 means an empty cell and belongs to no tileset.
    EXPECT_EQ(map->tilesetFor(0), nullptr);
    EXPECT_EQ(map->tilesets()[0].columns, 2);
}

TEST_F(TileMapTest, ObjectsAreLowerLeftWithPropertiesAsText) {
    TileMap* map = TileMap::create("maps/α.tmx");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->objectGroups().size(), 2u);
    EXPECT_EQ(map->objectGroups()[0]->groupName(), "Object");
    EXPECT_EQ(map->objectGroup("Nope"), nullptr);
    ObjectGroup* g = map->objectGroup("Object");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->objects().size(), 2u);

    const ValueMap& door = g->objects()[0].asMap();
    EXPECT_EQ(lookup(door, "x").asInt(), 8);
    EXPECT_EQ(lookup(door, "y").asInt(), 12);  // 24 - 4 - 8
    EXPECT_EQ(lookup(door, "width").asInt(), 16);
    EXPECT_EQ(lookup(door, "height").asInt(), 8);
    EXPECT_EQ(lookup(door, "name").asString(), "Door");
    EXPECT_EQ(lookup(door, "type").asString(), "exit");
    // The map declares this property as an int, but it is kept as text and converted only when
    // asked for as a number.
    EXPECT_EQ(lookup(door, "objectid").type(), Value::Type::String);
    EXPECT_EQ(lookup(door, "objectid").asString(), "7");
    EXPECT_EQ(lookup(door, "objectid").asInt(), 7);
    EXPECT_EQ(lookup(door, "ratio").asString(), "1.5");
    EXPECT_EQ(lookup(door, "open").asString(), "true");
    EXPECT_EQ(lookup(door, "ItemName").asString(), "鍵");
    // This value stands in the body of the property element, not in an attribute, and its line
    // break has to survive.
    EXPECT_EQ(lookup(door, "note").asString(), "two\nlines");

    // The file gives this object no width, height or type; they read as 0 and as empty text.
    const ValueMap& spot = g->objects()[1].asMap();
    EXPECT_EQ(lookup(spot, "width").asInt(), 0);
    EXPECT_EQ(lookup(spot, "height").asInt(), 0);
    EXPECT_EQ(lookup(spot, "y").asInt(), 4);  // 24 - 20 - 0
    EXPECT_EQ(lookup(spot, "type").asString(), "");
    EXPECT_EQ(lookup(g->object("Spot"), "x").asInt(), 3);
    // An unknown object gives an empty map, so a caller can look keys up in it without a null
    // check.
    EXPECT_TRUE(g->object("Nobody").empty());
    // The object touches the top edge: 24 - 0 - 8.
    EXPECT_EQ(lookup(map->objectGroup("Startpoint")->object("Start"), "y").asInt(), 16);
}

TEST_F(TileMapTest, TileSpritesSitOnTheirCellsLowerLeftCorner) {
    TileMap* map = TileMap::create("maps/α.tmx");
    ASSERT_NE(map, nullptr);
    TileLayer* l = map->layer("CsvLayer");
    // Rows are turned over: row 0 of 3 lies at (3 - 1 - 0) * 8 = 16, and the bottom row at 0.
    EXPECT_EQ(l->positionAt(1, 0), Vec2(8, 16));
    EXPECT_EQ(l->positionAt(3, 2), Vec2(24, 0));
    Sprite* s = l->tileAt(1, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->position(), Vec2(8, 16));
    EXPECT_EQ(s->contentSize(), Size(8, 8));
    // The bounding box starts at the sprite's position, so the tile is anchored at its lower left
    // corner and not at its centre like an ordinary sprite.
    EXPECT_EQ(s->boundingBox().origin, Vec2(8, 16));
    // GID 2 is the second tile of a tileset with two columns, so it is cut from column 1 of the
    // top row.
    EXPECT_EQ(s->pictureRect(), Rect(8, 0, 8, 8));  // the green tile
    // Asking again gives the same sprite, so changes made to it are not lost.
    EXPECT_EQ(l->tileAt(1, 0), s);
    EXPECT_EQ(l->tileAt(0, 1), nullptr);  // empty cell
    EXPECT_EQ(l->tileAt(9, 9), nullptr);
    l->setGidAt(0, 1, 4);
    EXPECT_EQ(l->gidAt(0, 1), 4u);
}

// The pixel at the centre of a cell (row 0 = top) after drawing one layer of the fixture map
// into a 32 x 24 canvas whose bottom-left corner shows the design point `origin`.
struct DrawnLayer {
    Canvas canvas{32, 24};
    // Image rows run from the top, like map rows, so nothing is turned over here. Cell (1, 2)
    // reads pixel x = 12, y = 20, which is index 652. The column must be 0 to 3 and the row 0 to
    // 2.
    uint32_t at(int col, int row) const { return canvas.image().pixels[(std::size_t)(row * 8 + 4) * 32 + (col * 8 + 4)]; }
};

TEST_F(TileMapTest, LayerDrawsItsTiles) {
    TileMap* map = TileMap::create("maps/α.tmx");
    ASSERT_NE(map, nullptr);
    // At the screen's origin, and where a map saved on its own is drawn: into a canvas whose
    // origin is the map's place on screen.
    for (Vec2 origin : {Vec2(0, 0), Vec2(100, 200)}) {
        SCOPED_TRACE(origin.x);
        TileLayer* l = map->layer("Gzip");
        // Unblended sampling, so the exact colours can be compared.
        l->setFilter(Filter::Nearest);
        DrawnLayer d;
        d.canvas.setOrigin(origin);
        // An opaque black ground is what an empty cell must still show after drawing.
        d.canvas.clear(Color4{0, 0, 0, 255});
        DrawState state;
        // Moves the layer by the same amount as the canvas origin. The two cancel out, so both
        // rounds must give the same pixels.
        state.toWorld = Affine::translation(origin.x, origin.y);
        l->draw(d.canvas, state);
        EXPECT_EQ(d.at(0, 0), 0xff0000ffu);  // GID 1 red
        EXPECT_EQ(d.at(1, 0), 0xff00ff00u);  // GID 2 green
        EXPECT_EQ(d.at(2, 0), 0xffff0000u);  // GID 3 blue
        EXPECT_EQ(d.at(3, 0), 0xffffffffu);  // GID 4 white
        EXPECT_EQ(d.at(0, 1), 0xff000000u);  // empty
        EXPECT_EQ(d.at(1, 1), 0xff0000ffu);
        EXPECT_EQ(d.at(0, 2), 0xffffffffu);  // GID 4 flipped
        EXPECT_EQ(d.at(2, 2), 0xff00ffffu);  // GID 5 from the second tileset
    }
}

TEST_F(TileMapTest, BadFilesGiveNullWithALogLine) {
    struct Case {
        const char* name;
        std::string text;  // "" = no file at all
        const char* logged;
    };
    std::string tooShort = mapText(layer("L", " encoding=\"csv\"", "1,2,3"));
    std::string badB64 = mapText(layer("L", " encoding=\"base64\"", "@@@@"));
    // Valid base64 whose four bytes are no zlib stream, so the text decodes and the failure comes
    // from the unpacking step.
    std::string badZip = mapText(layer("L", " encoding=\"base64\" compression=\"zlib\"", base64({1, 2, 3, 4})));
    std::string iso = mapText("");
    // The 10 is the length of "orthogonal". If that word left the map text, find would return npos
    // and replace would throw.
    iso.replace(iso.find("orthogonal"), 10, "isometric");
    const std::vector<Case> cases = {
        {"maps/none.tmx", "", "file missing"},
        {"maps/broken.tmx", "<map width=\"4\"", "malformed"},
        {"maps/short.tmx", tooShort, "expected 12"},
        {"maps/b64.tmx", badB64, "bad base64"},
        {"maps/zip.tmx", badZip, "bad zlib"},
        {"maps/iso.tmx", iso, "orientation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) write(c.name, c.text);
        // Emptied before each load, so a line from an earlier case cannot satisfy the checks
        // below.
        clearLog();
        EXPECT_EQ(TileMap::create(c.name), nullptr);
        EXPECT_TRUE(logContains(c.name));
        EXPECT_TRUE(logContains(c.logged));
    }
    std::string noTsx = mapText("");
    // Points the map at a tileset file that does not exist. The 16 is the length of the path being
    // replaced.
    noTsx.replace(noTsx.find("../tiles/set.tsx"), 16, "../tiles/gone.tsx");
    write("maps/notsx.tmx", noTsx);
    EXPECT_EQ(TileMap::create("maps/notsx.tmx"), nullptr);
    // The log names the absent tileset file, which tells this failure from a missing map.
    EXPECT_TRUE(logContains("gone.tsx"));
}

} // namespace

