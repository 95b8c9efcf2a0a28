/*
 * Loads tile maps from XML and draws their layers. TileMap::create runs initFromFile, which reads
 * the map's size, then its tilesets, then walks the layers and object groups; the order matters
 * because each layer's tile ids are checked against the tilesets already read. MapLoader reads and
 * checks attributes and tile data, and the first failure drops the whole map. Layers keep raw ids,
 * flip bits included, and find the tileset of an id through their map. A cell whose sprite was
 * asked for with tileAt is shown by that sprite and skipped by draw().
 */
#include "engine/ui/tilemap.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pugixml.hpp>
#include <zlib.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"

namespace eng {

namespace {

// The top three bits of a stored id are flags and the rest is the tile's number: 0x80000003 is
// tile 3 with kFlipH set. Mask with kGidMask before comparing an id or looking it up.
constexpr unsigned kFlipH = 0x80000000u;
constexpr unsigned kFlipV = 0x40000000u;
constexpr unsigned kFlipD = 0x20000000u;
constexpr unsigned kGidMask = ~(kFlipH | kFlipV | kFlipD);

// Keeps the trailing slash, so joinPath can simply append: "maps/a.tmx" gives "maps/", and a bare
// file name gives an empty folder.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    return folder + name;
}

// Each character adds six bits to acc, and a byte is taken off the top as soon as eight are
// waiting. "TW" brings 19 and 22, twelve bits in all: the first eight give 0x4D and four wait for
// the next character. Blanks and line breaks are skipped, "=" ends the text, and fewer than eight
// bits left at the end are dropped. Bytes are appended, so the caller passes an empty vector.
bool base64Decode(const char* text, std::vector<unsigned char>& out) {
    static signed char table[256];
    static bool ready = false;
    if (!ready) {
        std::memset(table, -1, sizeof table);
        const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) table[(unsigned char)abc[i]] = (signed char)i;
        ready = true;
    }
    unsigned acc = 0;
    int bits = 0;
    for (const char* p = text; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c == '=' ) break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (table[c] < 0) return false;
        acc = (acc << 6) | (unsigned)table[c];
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back((unsigned char)((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// zlib or gzip stream (the header tells which) of exactly `expected` bytes: a longer one is
// refused before it is inflated further, so a small file cannot ask for a large buffer.
bool inflateExactly(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, std::size_t expected) {
    // zlib counts its buffers in unsigned int, so both sizes, the spare output byte included, must
    // fit one.
    if (in.size() > UINT_MAX || expected >= UINT_MAX) return false;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    out.assign(expected + 1, 0); // one byte more tells an overlong stream
    zs.next_in = const_cast<unsigned char*>(in.data());
    zs.avail_in = (uInt)in.size();
    zs.next_out = out.data();
    zs.avail_out = (uInt)out.size();
    int rc = Z_OK;
    while (rc == Z_OK && zs.avail_out > 0) rc = inflate(&zs, Z_NO_FLUSH);
    // Both tests are needed. A stream cut short never reaches Z_STREAM_END, and one that is too
    // long fills the spare byte, which makes total_out expected + 1. For a stream of the right
    // length the spare byte keeps the loop going until zlib has seen the end of the stream.
    bool ok = rc == Z_STREAM_END && zs.total_out == expected;
    inflateEnd(&zs);
    out.resize(ok ? expected : 0);
    return ok;
}

// A value may stand in the attribute or, when there is none, in the element's text. A repeated
// name keeps the last value, and entries already in the map under that name are replaced.
void readProperties(const pugi::xml_node& owner, ValueMap& out) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        std::string name = p.attribute("name").as_string();
        pugi::xml_attribute v = p.attribute("value");
        // Every property is handed over as text, whatever its declared type.
        out[name] = std::string(v ? v.as_string() : p.text().as_string());
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TileLayer

TileLayer::~TileLayer() {
    // Gives back the reference tileAt() took for each sprite; cells without a sprite hold null.
    for (Sprite* s : tileSprites_)
        if (s) s->release();
}

// Returns the id without its flip bits. A cell outside the layer reads as 0, the same as an empty
// one.
unsigned TileLayer::gidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return 0;
    return gids_[(std::size_t)y * cols_ + x] & kGidMask;
}

unsigned TileLayer::gidAt(Vec2 tile) const {
    // Range-checked in float: a NaN or far-away point must not reach the int conversion.
    if (!(tile.x > -1.0f && tile.y > -1.0f && tile.x < (float)cols_ && tile.y < (float)rows_)) return 0;
    // The conversion cuts towards zero, so 2.9 reads cell 2.
    return gidAt((int)tile.x, (int)tile.y);
}

// Map rows count down from the top while layer space has y going up, so the row is turned over.
// With 10 rows of 32 points, row 0 lies at y = 288 and row 9 at 0. The result is the cell's
// lower-left corner.
Vec2 TileLayer::positionAt(int x, int y) const {
    Size ts = map_ ? map_->tileSize() : Size();
    return Vec2((float)x * ts.width, (float)(rows_ - 1 - y) * ts.height);
}

// Picture positions in 64 bits: a large id times a tile step would overflow an int.
static bool tileSource(const TileMap::Tileset& ts, unsigned gid, Rect& out) {
    // The test against firstGid must come before the subtraction below, which is unsigned and
    // would wrap.
    if (!ts.texture || ts.columns <= 0 || gid < ts.firstGid) return false;
    const long long id = gid - ts.firstGid;
    const long long w = (long long)ts.tileSize.width, h = (long long)ts.tileSize.height;
    // The step from tile to tile is its size plus the spacing, counted from the margin. With
    // margin 1, spacing 2, 16-pixel tiles and 8 columns, id 10 is column 2 of row 1: x = 1 + 2 *
    // 18 = 37 and y = 1 + 18 = 19.
    const long long x = ts.margin + id % ts.columns * (w + ts.spacing);
    const long long y = ts.margin + id / ts.columns * (h + ts.spacing);
    // A tile that would run past the picture's right or lower edge is refused, so callers never
    // get a rectangle outside the texture.
    if (x + w > ts.texture->width() || y + h > ts.texture->height()) return false;
    out = Rect((float)x, (float)y, (float)w, (float)h);
    return true;
}

// Stores the raw id, flip bits included, and ignores a cell outside the layer. draw() picks the
// change up by itself, but a cell that has a sprite must have that sprite brought up to date here.
void TileLayer::setGidAt(int x, int y, unsigned gid) {
    if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return;
    std::size_t i = (std::size_t)y * cols_ + x;
    gids_[i] = gid;
    if (i < tileSprites_.size() && tileSprites_[i]) {
        Sprite* s = tileSprites_[i];
        const TileMap::Tileset* ts = map_ ? map_->tilesetFor(gid & kGidMask) : nullptr;
        Rect src;
        if ((gid & kGidMask) && ts && tileSource(*ts, gid & kGidMask, src)) {
            s->setPictureRect(src);
        } else {
            // No picture for the new id, 0 included: the sprite goes and the cell is draw()'s
            // again. It leaves its parent while the layer's reference still holds it, and the slot
            // is cleared so that nothing uses the old pointer.
            s->removeFromParent();
            s->release();
            tileSprites_[i] = nullptr;
        }
    }
}

// Makes the sprite of a cell on first request and returns the same one afterwards. Null means an
// empty cell, one outside the layer, or a tile whose picture cannot be found.
Sprite* TileLayer::tileAt(int x, int y) {
    unsigned gid = gidAt(x, y);
    if (!gid || !map_) return nullptr;
    std::size_t i = (std::size_t)y * cols_ + x;
    // The table is allocated with the first sprite request, so a layer that never hands out
    // sprites leaves it empty. Once allocated it has one slot for each cell, which draw() relies
    // on when it indexes it.
    if (tileSprites_.size() != gids_.size()) tileSprites_.assign(gids_.size(), nullptr);
    if (tileSprites_[i]) return tileSprites_[i];
    const TileMap::Tileset* ts = map_->tilesetFor(gid);
    Rect src;
    if (!ts || !tileSource(*ts, gid, src)) return nullptr;
    Sprite* s = Sprite::createFromTexture(ts->texture);
    if (!s) return nullptr;
    s->setPictureRect(src);
    s->setAnchor(Vec2(0, 0));
    s->setPosition(positionAt(x, y));
    // The layer's own reference, apart from the one that comes with being a child. The pointer in
    // the table stays valid even if a caller takes the sprite off the layer; setGidAt() or the
    // destructor gives it back.
    s->retain();
    tileSprites_[i] = s;
    addChild(s, 0);  // the sprite now shows the tile; the layer leaves that cell to it
    return s;
}

// The filter belongs to the texture, not to the layer, so other layers drawing from the same
// tilesets change with it. Tilesets this layer does not use are left alone.
void TileLayer::setFilter(Filter f) {
    if (!map_) return;
    std::vector<bool> used(map_->tilesets().size(), false);
    const auto& sets = map_->tilesets();
    for (unsigned raw : gids_) {
        unsigned gid = raw & kGidMask;
        if (!gid) continue;
        const TileMap::Tileset* ts = map_->tilesetFor(gid);
        // tilesetFor() returns a pointer into the map's tileset array, so the distance from its
        // start is the tileset's index.
        if (ts) used[(std::size_t)(ts - sets.data())] = true;
    }
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (used[i] && sets[i].texture) sets[i].texture->setFilter(f);
}

void TileLayer::draw(Canvas& canvas, const DrawState& state) {
    if (!map_ || cols_ <= 0 || rows_ <= 0 || state.opacity <= 0) return;
    Size cell = map_->tileSize();
    if (cell.width <= 0 || cell.height <= 0) return;
    // Only the cells that can reach the canvas: the canvas rectangle in layer space.
    Rect view = state.toWorld.inverse().applyRect(Rect(canvas.origin(), Size((float)canvas.width(), (float)canvas.height())));
    // Tiles taller or wider than a cell reach into the neighbouring cells above and to the right.
    float maxW = cell.width, maxH = cell.height;
    for (const auto& ts : map_->tilesets()) {
        maxW = std::max(maxW, ts.tileSize.width);
        maxH = std::max(maxH, ts.tileSize.height);
    }
    if (!std::isfinite(view.minX()) || !std::isfinite(view.maxX()) || !std::isfinite(view.minY()) ||
        !std::isfinite(view.maxY()))
        return; // a collapsed transform shows nothing
    // Clamped in double first: a far-away view must not reach the int conversion out of range.
    auto cellOf = [](double v, int last) { return (int)std::clamp(std::floor(v), -1.0, (double)last + 1); };
    // The start is moved back by the widest tile. With 32-point cells, 64-point tiles and a view
    // starting at x = 100, the scan begins at floor((100 - 64) / 32) = column 1, although the view
    // itself starts in column 3.
    int x0 = std::max(0, cellOf(((double)view.minX() - maxW) / cell.width, cols_));
    int x1 = std::min(cols_ - 1, cellOf((double)view.maxX() / cell.width, cols_));
    int b0 = std::max(0, cellOf(((double)view.minY() - maxH) / cell.height, rows_)); // cell rows from the bottom
    int b1 = std::min(rows_ - 1, cellOf((double)view.maxY() / cell.height, rows_));
    if (x0 > x1 || b0 > b1) return;
    bool hasSprites = !tileSprites_.empty();
    const TileMap::Tileset* last = nullptr;
    const TileMap::Tileset* setsEnd = map_->tilesets().data() + map_->tilesets().size();
    for (int b = b0; b <= b1; ++b) {
        // b counts rows from the bottom, as layer space does, and y from the top, as gids_ does.
        // This is the same turn as in positionAt().
        int y = rows_ - 1 - b;
        const unsigned* row = gids_.data() + (std::size_t)y * cols_;
        for (int x = x0; x <= x1; ++x) {
            unsigned raw = row[x];
            unsigned gid = raw & kGidMask;
            if (!gid) continue;
            // The cell's sprite is a child and draws itself; drawing the tile here too would show
            // it twice.
            if (hasSprites && tileSprites_[(std::size_t)y * cols_ + x]) continue;
            // Tilesets are sorted by first GID: keep the last one while the GID stays in its range.
            if (!last || gid < last->firstGid || (last + 1 < setsEnd && gid >= (last + 1)->firstGid))
                last = map_->tilesetFor(gid);
            if (!last) continue;
            Rect src;
            if (!tileSource(*last, gid, src)) continue;
            Affine m = state.toWorld * Affine::translation((float)x * cell.width, (float)b * cell.height);
            // Mirroring about the tile's corner would throw it outside its cell, so the flip also
            // moves it back by its own size: for a 32-pixel tile x becomes 32 - x, which maps 0 to
            // 32 and 32 to 0. The flip stands rightmost in the product, so it applies before the
            // move to the cell.
            if (raw & (kFlipH | kFlipV)) {
                Affine flip;
                if (raw & kFlipH) { flip.a = -1; flip.tx = src.size.width; }
                if (raw & kFlipV) { flip.d = -1; flip.ty = src.size.height; }
                m = m * flip;
            }
            canvas.drawTexture(*last->texture, src, false, m, src.size, state.opacity, state.color);
        }
    }
}

void TileLayer::describe(ValueMap& out) const {
    out["layer"] = layerName_;
    out["columns"] = cols_;
    out["rows"] = rows_;
}

// ---------------------------------------------------------------------------------------------
// ObjectGroup

ValueMap ObjectGroup::object(const std::string& name) const {
    // The first object with the name wins. The caller gets a copy, or an empty map when no object
    // matches.
    for (const Value& v : objects_) {
        const ValueMap& m = v.asMap();
        if (lookup(m, "name").asString() == name) return m;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// TileMap

TileMap* TileMap::create(const std::string& file) {
    TileMap* map = new (std::nothrow) TileMap();
    if (!map) return nullptr;
    // On failure the map is deleted directly, since it has not been handed to autorelease yet. The
    // destructor then gives back the tilesets and groups read up to that point.
    if (!map->initFromFile(file)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TileMap::~TileMap() {
    // Each texture was retained in readTileset(), and each group still has the reference it was
    // created with. Layers are children and are not released here.
    for (auto& ts : tilesets_)
        if (ts.texture) ts.texture->release();
    for (ObjectGroup* g : groups_) g->release();
}

// Picks the tileset with the highest first id not above gid. With sets starting at 1 and 101, id
// 100 belongs to the first and 101 to the second. The end of a set is not looked at: id 5000 also
// gives the second, however few tiles it has, so checkIds() and tileSource() test the upper end
// themselves. Flip bits are masked here, so a raw id may be passed.
const TileMap::Tileset* TileMap::tilesetFor(unsigned gid) const {
    gid &= kGidMask;
    if (!gid) return nullptr;
    const Tileset* found = nullptr;
    for (const auto& ts : tilesets_)
        if (ts.firstGid <= gid && (!found || ts.firstGid >= found->firstGid)) found = &ts;
    return found;
}

void TileMap::describe(ValueMap& out) const { out["file"] = file_; }

// Looks at direct children only, which is enough for loaded layers because group layers are
// flattened on loading. The first layer with the name is returned, or null.
TileLayer* TileMap::layer(const std::string& name) const {
    for (Node* c : children()) {
        auto* l = dynamic_cast<TileLayer*>(c);
        if (l && l->layerName() == name) return l;
    }
    return nullptr;
}

std::vector<TileLayer*> TileMap::layers() const {
    std::vector<TileLayer*> out;
    for (Node* c : children())
        if (auto* l = dynamic_cast<TileLayer*>(c)) out.push_back(l);
    return out;
}

ObjectGroup* TileMap::objectGroup(const std::string& name) const {
    for (ObjectGroup* g : groups_)
        if (g->groupName() == name) return g;
    return nullptr;
}

namespace {

// Recognised by value in intAttr(), so it must never be used as a real fallback.
constexpr long long kRequired = LLONG_MIN; // fallback of an attribute that must be there
constexpr long long kMaxGap = 4096;        // spacing and margin, picture pixels
constexpr long long kMaxColumns = 65536;
constexpr double kMaxCoordinate = 1e9; // offsets and object numbers, points
constexpr int kMaxGroupDepth = 64;     // nested group layers (the walk recurses)

// Text made only of blanks becomes empty, which the number readers refuse.
std::string trimmed(const char* text) {
    std::string t = text;
    const char* space = " \t\r\n";
    std::size_t a = t.find_first_not_of(space);
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(space) + 1 - a);
}

// Long values are cut to 40 characters to keep a log message readable.
std::string shown(const char* text) {
    std::string t = text;
    return t.size() > 40 ? t.substr(0, 40) + "..." : t;
}

// Reads and checks the parts of one map file. Its readers log the reason through fail() and return
// false, so a caller passes the false on without a message of its own. One loader serves the whole
// file, because cells adds up over all its layers.
struct MapLoader {
    std::string file;  // as given, for messages
    long long cells = 0; // in the layers read so far

    bool fail(const std::string& why) {
        logLine(LogPriority::Error, "engine", "tile map " + file + ": " + why);
        return false;
    }

    bool badNumber(pugi::xml_node n, const char* name, const char* text, const std::string& range) {
        return fail(std::string("<") + n.name() + "> attribute " + name + "=\"" + shown(text) + "\" is not " + range);
    }

    // A whole integer in [lo, hi]; "12px", "1.5" or "" are refused rather than read in part.
    bool intAttr(pugi::xml_node n, const char* name, long long lo, long long hi, long long fallback, long long& out) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) {
            // A fallback is not held to the range, so a caller can pass a value outside it to tell
            // a missing attribute from one that is present.
            if (fallback == kRequired) return fail(std::string("<") + n.name() + "> attribute " + name + " missing");
            out = fallback;
            return true;
        }
        std::string t = trimmed(a.value());
        char* end = nullptr;
        // strtoll reports overflow only through errno and does not clear it on success, so an old
        // error would otherwise refuse a good number.
        errno = 0;
        long long v = std::strtoll(t.c_str(), &end, 10);
        if (t.empty() || *end || errno == ERANGE || v < lo || v > hi)
            return badNumber(n, name, a.value(), "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = v;
        return true;
    }

    // A finite number in [lo, hi] ("nan" and "inf" are refused).
    bool realAttr(pugi::xml_node n, const char* name, double lo, double hi, double fallback, double& out) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) {
            out = fallback;
            return true;
        }
        std::string t = trimmed(a.value());
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        // *end is the first character strtod did not read, so any text after the number is
        // refused. A number too large for a double comes back infinite and fails the isfinite
        // test.
        if (t.empty() || *end || !std::isfinite(v) || v < lo || v > hi) {
            char range[64];
            std::snprintf(range, sizeof range, "a number from %g to %g", lo, hi);
            return badNumber(n, name, a.value(), range);
        }
        out = v;
        return true;
    }

    // Width x height of a map or layer, within the cells one layer may hold.
    bool gridAttrs(pugi::xml_node n, long long fallbackW, long long fallbackH, int& cols, int& rows) {
        // The sides are checked one by one, then their product in 64 bits, and only then are they
        // narrowed to int. A layer passes the map's size as fallback; the map itself passes
        // kRequired.
        long long w = 0, h = 0;
        if (!intAttr(n, "width", 1, kTileMapLayerCells, fallbackW, w) ||
            !intAttr(n, "height", 1, kTileMapLayerCells, fallbackH, h))
            return false;
        if (w * h > kTileMapLayerCells)
            return fail(std::string("<") + n.name() + "> of " + std::to_string(w) + " x " + std::to_string(h) +
                        " cells, more than " + std::to_string(kTileMapLayerCells));
        cols = (int)w;
        rows = (int)h;
        return true;
    }

    bool readTileset(pugi::xml_node node, const std::string& folder, TileMap::Tileset& ts) {
        // Declared out here because node may come to point into this document, which must live
        // until the last attribute has been read.
        pugi::xml_document tsx;
        std::string imageFolder = folder;
        if (pugi::xml_attribute src = node.attribute("source")) {
            std::string path = joinPath(folder, src.as_string());
            std::vector<unsigned char> bytes = Files::readBytes(path);
            if (bytes.empty()) return fail(std::string("tileset file missing: ") + src.as_string());
            pugi::xml_parse_result r = tsx.load_buffer(bytes.data(), bytes.size());
            if (!r) return fail(std::string("tileset file malformed: ") + src.as_string() + " (" + r.description() + ")");
            // From here on node is the tileset element of the separate file, so sizes and picture
            // come from there. The first id is not read here: initFromFile() takes it from the
            // map's own element.
            node = tsx.child("tileset");
            if (!node) return fail(std::string("tileset file has no tileset: ") + src.as_string());
            // Picture names are relative to the file that holds them: a tileset "sets/a.tsx" of a
            // map in "maps/" looks for its picture in "maps/sets/".
            imageFolder = folderOf(path);
        }
        // A count of -1 stands for a missing tilecount, since 0 is a valid value.
        long long w = 0, h = 0, spacing = 0, margin = 0, columns = 0, count = -1;
        if (!intAttr(node, "tilewidth", 1, kTileMapTileSide, kRequired, w) ||
            !intAttr(node, "tileheight", 1, kTileMapTileSide, kRequired, h) ||
            !intAttr(node, "spacing", 0, kMaxGap, 0, spacing) || !intAttr(node, "margin", 0, kMaxGap, 0, margin) ||
            !intAttr(node, "columns", 0, kMaxColumns, 0, columns) ||
            !intAttr(node, "tilecount", 0, kGidMask, -1, count))
            return false;
        ts.tileSize = Size((float)w, (float)h);
        ts.spacing = (int)spacing;
        ts.margin = (int)margin;
        pugi::xml_node image = node.child("image");
        if (!image) return fail("tileset without a single image (not supported)");
        ts.imageFile = joinPath(imageFolder, image.attribute("source").as_string());
        ts.texture = TextureRegistry::shared().load(ts.imageFile);
        if (!ts.texture) return fail("tileset picture missing: " + ts.imageFile);
        // The reference is now held in ts. If a later check fails the caller has to release it,
        // because the tileset is not in the map yet.
        ts.texture->retain();
        // Tiles the picture holds: the step is at least one pixel, so these divisions are safe.
        auto fit = [&](long long side, long long tile) {
            // The last tile has no spacing after it, so one spacing is added before dividing. A
            // side of 144 with margin 1, spacing 2 and 16-pixel tiles holds (144 - 2 + 2) / 18 =
            // 8. A margin larger than the picture would give a negative count, which becomes 0.
            return std::max(0LL, (side - 2 * margin + spacing) / (tile + spacing));
        };
        // A missing or zero column count is worked out from the picture's width.
        if (columns == 0) columns = fit(ts.texture->width(), w);
        ts.columns = (int)columns;
        long long held = std::min<long long>(columns * fit(ts.texture->height(), h), kGidMask);
        // A missing count passes as -1 and is then replaced by the number the picture holds.
        // tileCount is the limit checkIds() applies to the layers' ids.
        if (count > held)
            return fail("<tileset> attribute tilecount=\"" + std::to_string(count) + "\" is more than the " +
                        std::to_string(held) + " tiles of " + ts.imageFile);
        ts.tileCount = (unsigned)(count < 0 ? held : count);
        return true;
    }

    // Raw GIDs (flip bits included), exactly `count` of them.
    bool readData(pugi::xml_node data, std::size_t count, std::vector<unsigned>& out) {
        // Three forms are read: tile elements when no encoding is named, comma-separated numbers,
        // and base64 with or without compression. Ids may use all 32 bits, because the top ones
        // are flip flags.
        if (!data) return fail("layer without data");
        std::string encoding = data.attribute("encoding").as_string();
        std::string compression = data.attribute("compression").as_string();
        out.clear();
        if (data.child("chunk")) return fail("infinite maps are not supported");
        auto tooMany = [&] { return fail("layer has more tiles than the expected " + std::to_string(count)); };
        if (encoding.empty()) {
            out.reserve(count);
            for (pugi::xml_node t : data.children("tile")) {
                long long gid = 0;
                if (!intAttr(t, "gid", 0, UINT_MAX, 0, gid)) return false;
                // Tested before the id is added, so a layer with too much data stops at the
                // expected size instead of growing.
                if (out.size() == count) return tooMany();
                out.push_back((unsigned)gid);
            }
        } else if (encoding == "csv") {
            out.reserve(count);
            const char* p = data.text().as_string();
            while (*p) {
                while (*p && (*p == ',' || *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
                // Any run of commas and blanks counts as one separator, so a trailing comma adds
                // no tile. An empty field adds none either, and the count at the end then comes
                // out short.
                if (!*p) break;
                if (*p < '0' || *p > '9') return fail("bad CSV tile data");
                unsigned long long v = 0;
                for (; *p >= '0' && *p <= '9'; ++p) {
                    v = v * 10 + (unsigned)(*p - '0');
                    // Checked after each digit: v is at most UINT_MAX before the next
                    // multiplication by ten, so the 64-bit value cannot wrap however long the
                    // number is.
                    if (v > UINT_MAX) return fail("tile id out of range in CSV tile data");
                }
                if (out.size() == count) return tooMany();
                out.push_back((unsigned)v);
            }
        } else if (encoding == "base64") {
            std::vector<unsigned char> bytes;
            if (!base64Decode(data.text().as_string(), bytes)) return fail("bad base64 tile data");
            if (compression == "zlib" || compression == "gzip") {
                std::vector<unsigned char> raw;
                if (!inflateExactly(bytes, raw, count * 4))
                    return fail("bad " + compression + " tile data (not " + std::to_string(count * 4) + " bytes)");
                bytes.swap(raw);
            } else if (!compression.empty()) {
                return fail("tile data compression not supported: " + compression);
            }
            // Needed for uncompressed data, whose length nothing has checked so far; the loop
            // below reads four bytes for each cell.
            if (bytes.size() != count * 4)
                return fail("layer data has " + std::to_string(bytes.size()) + " bytes, expected " +
                            std::to_string(count) + " tiles of 4");
            out.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned char* b = &bytes[i * 4];
                // Ids are stored low byte first and put together by shifts, so the result does not
                // depend on the machine's byte order. The bytes 03 00 00 80 give 0x80000003, tile
                // 3 with kFlipH set.
                out[i] = (unsigned)b[0] | ((unsigned)b[1] << 8) | ((unsigned)b[2] << 16) | ((unsigned)b[3] << 24);
            }
        } else {
            return fail("tile data encoding not supported: " + encoding);
        }
        // Catches too few tiles in the element and comma-separated forms; base64 data has the
        // exact number by now.
        if (out.size() != count)
            return fail("layer has " + std::to_string(out.size()) + " tiles, expected " + std::to_string(count));
        return true;
    }

    // Every id names a tile of a tileset.
    bool checkIds(const TileMap& map, const std::string& layer, int cols, const std::vector<unsigned>& gids) {
        for (std::size_t i = 0; i < gids.size(); ++i) {
            unsigned gid = gids[i] & kGidMask;
            if (!gid) continue;
            const TileMap::Tileset* ts = map.tilesetFor(gid);
            // tilesetFor() never returns a set that starts above gid, so the subtraction cannot
            // wrap. With first id 101 and 50 tiles, 150 passes (49 < 50) and 151 is refused.
            if (ts && gid - ts->firstGid < ts->tileCount) continue;
            // The position is column and row from the top left: cell 25 of a layer 10 wide is
            // reported as (5, 2).
            return fail("layer \"" + layer + "\": tile id " + std::to_string(gid) + " at (" +
                        std::to_string(i % (std::size_t)cols) + ", " + std::to_string(i / (std::size_t)cols) +
                        ") is in no tileset");
        }
        return true;
    }
};

} // namespace

// May leave the map half filled when it returns false; create() then deletes it.
bool TileMap::initFromFile(const std::string& file) {
    if (!Node::init()) return false;
    file_ = file;
    MapLoader loader{file};
    std::string path = Files::fullPath(file);
    if (path.empty()) return loader.fail("file missing");
    std::vector<unsigned char> bytes = Files::readBytes(path);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) return loader.fail(std::string("malformed (") + parsed.description() + ")");
    pugi::xml_node map = doc.child("map");
    if (!map) return loader.fail("no map element");
    std::string orientation = map.attribute("orientation").as_string("orthogonal");
    if (orientation != "orthogonal") return loader.fail("orientation not supported: " + orientation);
    long long infinite = 0, tw = 0, th = 0;
    if (!loader.intAttr(map, "infinite", 0, 1, 0, infinite)) return false;
    if (infinite) return loader.fail("infinite maps are not supported");

    int cols = 0, rows = 0;
    if (!loader.gridAttrs(map, kRequired, kRequired, cols, rows) ||
        !loader.intAttr(map, "tilewidth", 1, kTileMapTileSide, kRequired, tw) ||
        !loader.intAttr(map, "tileheight", 1, kTileMapTileSide, kRequired, th))
        return false;
    mapSize_ = Size((float)cols, (float)rows);
    tileSize_ = Size((float)tw, (float)th);
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    readProperties(map, props_);

    // Taken from the resolved path, so tilesets and pictures are looked for beside the map file
    // itself.
    std::string folder = folderOf(path);
    for (pugi::xml_node ts : map.children("tileset")) {
        Tileset t;
        long long first = 1;
        bool ok = loader.intAttr(ts, "firstgid", 1, kGidMask, 1, first);
        t.firstGid = (unsigned)first;
        if (!ok || !loader.readTileset(ts, folder, t)) {
            // Not yet in tilesets_, so the destructor would not reach this texture.
            if (t.texture) t.texture->release();
            return false;
        }
        tilesets_.push_back(t);
    }
    // draw() compares an id with the next tileset in the array and needs them in order of first
    // id. After this nothing is added to the array, so pointers from tilesetFor() stay valid.
    std::stable_sort(tilesets_.begin(), tilesets_.end(),
                     [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });

    float mapHeight = contentSize().height;
    int layerIndex = 0;
    auto real = [&](pugi::xml_node n, const char* name, double lo, double hi, double fallback, float& out) {
        double v = 0;
        if (!loader.realAttr(n, name, lo, hi, fallback, v)) return false;
        out = (float)v;
        return true;
    };
    // Layers and groups in file order; group layers are flattened.
    std::function<bool(pugi::xml_node, int)> walk = [&](pugi::xml_node parent, int depth) -> bool {
        if (depth > kMaxGroupDepth)
            return loader.fail("group layers nested deeper than " + std::to_string(kMaxGroupDepth));
        for (pugi::xml_node n : parent.children()) {
            std::string kind = n.name();
            if (kind == "layer") {
                auto* layer = new (std::nothrow) TileLayer();
                if (!layer) return false;
                // Handed to autorelease at once, so the failure returns below need no clean-up of
                // their own.
                layer->autorelease();
                layer->layerName_ = n.attribute("name").as_string();
                layer->map_ = this;
                long long visible = 1;
                float opacity = 1, ox = 0, oy = 0;
                if (!loader.gridAttrs(n, cols, rows, layer->cols_, layer->rows_) ||
                    !loader.intAttr(n, "visible", 0, 1, 1, visible) || !real(n, "opacity", 0, 1, 1, opacity) ||
                    !real(n, "offsetx", -kMaxCoordinate, kMaxCoordinate, 0, ox) ||
                    !real(n, "offsety", -kMaxCoordinate, kMaxCoordinate, 0, oy))
                    return false;
                // The running total is checked before the data is read, so a map over the limit is
                // refused before space is set aside for this layer's ids.
                const long long count = (long long)layer->cols_ * layer->rows_;
                loader.cells += count;
                if (loader.cells > kTileMapCells)
                    return loader.fail("layers hold more than " + std::to_string(kTileMapCells) + " cells");
                if (!loader.readData(n.child("data"), (std::size_t)count, layer->gids_) ||
                    !loader.checkIds(*this, layer->layerName_, layer->cols_, layer->gids_))
                    return false;
                readProperties(n, layer->props_);
                layer->setVisible(visible != 0);
                // The file gives opacity from 0 to 1 and the node takes 0 to 255, so 0.5 becomes
                // 128.
                layer->setOpacity((unsigned char)std::lround(255 * opacity));
                layer->setContentSize(Size(layer->cols_ * tileSize_.width, layer->rows_ * tileSize_.height));
                // File offsets go down and scene positions go up, hence the changed sign.
                layer->setPosition(Vec2(ox, -oy));
                // One index runs through all nested groups, so a later layer in the file gets a
                // higher z.
                addChild(layer, layerIndex++);
            } else if (kind == "objectgroup") {
                auto* g = new (std::nothrow) ObjectGroup();
                if (!g) return false;
                // Added before its objects are read, so the map's destructor releases it if one of
                // them fails.
                groups_.push_back(g);
                g->name_ = n.attribute("name").as_string();
                readProperties(n, g->props_);
                for (pugi::xml_node o : n.children("object")) {
                    ValueMap m;
                    float x = 0, y = 0, w = 0, h = 0;
                    const double c = kMaxCoordinate;
                    if (!real(o, "x", -c, c, 0, x) || !real(o, "y", -c, c, 0, y) || !real(o, "width", -c, c, 0, w) ||
                        !real(o, "height", -c, c, 0, h))
                        return false;
                    m["x"] = x;
                    // In the file y is the distance of the object's top from the map's top. On a
                    // map 320 high, an object at y 100 and 20 high gets 320 - 100 - 20 = 200.
                    m["y"] = mapHeight - y - h;  // lower-left corner, y up
                    m["width"] = w;
                    m["height"] = h;
                    m["name"] = std::string(o.attribute("name").as_string());
                    pugi::xml_attribute type = o.attribute("type");
                    // The type may be written under either attribute name; "type" is preferred
                    // when both are there.
                    if (!type) type = o.attribute("class");
                    m["type"] = std::string(type.as_string());
                    // Read last, so a custom property with the name of a field above, such as "x",
                    // takes its place.
                    readProperties(o, m);
                    g->objects_.push_back(Value(std::move(m)));
                }
            } else if (kind == "group") {
                if (!walk(n, depth + 1)) return false;
            }
        }
        return true;
    };
    return walk(map, 0);
}

} // namespace eng
