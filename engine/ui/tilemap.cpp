#include "engine/ui/tilemap.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pugixml.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"

namespace eng {

namespace {

constexpr unsigned kFlipH = 0x80000000u;
constexpr unsigned kFlipV = 0x40000000u;
constexpr unsigned kFlipD = 0x20000000u;
constexpr unsigned kGidMask = ~(kFlipH | kFlipV | kFlipD);

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    return folder + name;
}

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

// zlib or gzip stream (the header tells which).
bool inflateAll(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, std::size_t expected) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    out.resize(expected ? expected : in.size() * 4 + 64);
    zs.next_in = const_cast<unsigned char*>(in.data());
    zs.avail_in = (uInt)in.size();
    int rc = Z_OK;
    while (true) {
        if (zs.total_out >= out.size()) out.resize(out.size() * 2);
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = (uInt)(out.size() - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // truncated
    }
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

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
    for (Sprite* s : tileSprites_)
        if (s) s->release();
}

unsigned TileLayer::gidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return 0;
    return gids_[(std::size_t)y * cols_ + x] & kGidMask;
}

Vec2 TileLayer::positionAt(int x, int y) const {
    Size ts = map_ ? map_->tileSize() : Size();
    return Vec2((float)x * ts.width, (float)(rows_ - 1 - y) * ts.height);
}

static bool tileSource(const TileMap::Tileset& ts, unsigned gid, Rect& out) {
    if (!ts.texture || ts.columns <= 0) return false;
    unsigned id = gid - ts.firstGid;
    int col = (int)(id % (unsigned)ts.columns), row = (int)(id / (unsigned)ts.columns);
    float x = (float)(ts.margin + col * ((int)ts.tileSize.width + ts.spacing));
    float y = (float)(ts.margin + row * ((int)ts.tileSize.height + ts.spacing));
    if (x + ts.tileSize.width > (float)ts.texture->width() || y + ts.tileSize.height > (float)ts.texture->height())
        return false;
    out = Rect(x, y, ts.tileSize.width, ts.tileSize.height);
    return true;
}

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
            s->removeFromParent();
            s->release();
            tileSprites_[i] = nullptr;
        }
    }
}

Sprite* TileLayer::tileAt(int x, int y) {
    unsigned gid = gidAt(x, y);
    if (!gid || !map_) return nullptr;
    std::size_t i = (std::size_t)y * cols_ + x;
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
    s->retain();
    tileSprites_[i] = s;
    addChild(s, 0);  // the sprite now shows the tile; the layer leaves that cell to it
    return s;
}

void TileLayer::setFilter(Filter f) {
    if (!map_) return;
    std::vector<bool> used(map_->tilesets().size(), false);
    const auto& sets = map_->tilesets();
    for (unsigned raw : gids_) {
        unsigned gid = raw & kGidMask;
        if (!gid) continue;
        const TileMap::Tileset* ts = map_->tilesetFor(gid);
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
    int x0 = std::max(0, (int)std::floor((view.minX() - maxW) / cell.width));
    int x1 = std::min(cols_ - 1, (int)std::floor(view.maxX() / cell.width));
    int b0 = std::max(0, (int)std::floor((view.minY() - maxH) / cell.height));  // cell rows from the bottom
    int b1 = std::min(rows_ - 1, (int)std::floor(view.maxY() / cell.height));
    if (x0 > x1 || b0 > b1) return;
    bool hasSprites = !tileSprites_.empty();
    const TileMap::Tileset* last = nullptr;
    const TileMap::Tileset* setsEnd = map_->tilesets().data() + map_->tilesets().size();
    for (int b = b0; b <= b1; ++b) {
        int y = rows_ - 1 - b;
        const unsigned* row = gids_.data() + (std::size_t)y * cols_;
        for (int x = x0; x <= x1; ++x) {
            unsigned raw = row[x];
            unsigned gid = raw & kGidMask;
            if (!gid) continue;
            if (hasSprites && tileSprites_[(std::size_t)y * cols_ + x]) continue;
            // Tilesets are sorted by first GID: keep the last one while the GID stays in its range.
            if (!last || gid < last->firstGid || (last + 1 < setsEnd && gid >= (last + 1)->firstGid))
                last = map_->tilesetFor(gid);
            if (!last) continue;
            Rect src;
            if (!tileSource(*last, gid, src)) continue;
            Affine m = state.toWorld * Affine::translation((float)x * cell.width, (float)b * cell.height);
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
    if (!map->initFromFile(file)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TileMap::~TileMap() {
    for (auto& ts : tilesets_)
        if (ts.texture) ts.texture->release();
    for (ObjectGroup* g : groups_) g->release();
}

const TileMap::Tileset* TileMap::tilesetFor(unsigned gid) const {
    gid &= kGidMask;
    if (!gid) return nullptr;
    const Tileset* found = nullptr;
    for (const auto& ts : tilesets_)
        if (ts.firstGid <= gid && (!found || ts.firstGid >= found->firstGid)) found = &ts;
    return found;
}

void TileMap::describe(ValueMap& out) const { out["file"] = file_; }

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

struct MapLoader {
    std::string file;  // as given, for messages

    bool fail(const std::string& why) {
        logLine(LogPriority::Error, "engine", "tile map " + file + ": " + why);
        return false;
    }

    bool readTileset(pugi::xml_node node, const std::string& folder, TileMap::Tileset& ts) {
        pugi::xml_document tsx;
        std::string imageFolder = folder;
        if (pugi::xml_attribute src = node.attribute("source")) {
            std::string path = joinPath(folder, src.as_string());
            std::vector<unsigned char> bytes = Files::readBytes(path);
            if (bytes.empty()) return fail(std::string("tileset file missing: ") + src.as_string());
            pugi::xml_parse_result r = tsx.load_buffer(bytes.data(), bytes.size());
            if (!r) return fail(std::string("tileset file malformed: ") + src.as_string() + " (" + r.description() + ")");
            node = tsx.child("tileset");
            if (!node) return fail(std::string("tileset file has no tileset: ") + src.as_string());
            imageFolder = folderOf(path);
        }
        ts.tileSize = Size(node.attribute("tilewidth").as_float(), node.attribute("tileheight").as_float());
        ts.spacing = node.attribute("spacing").as_int();
        ts.margin = node.attribute("margin").as_int();
        ts.columns = node.attribute("columns").as_int();
        pugi::xml_node image = node.child("image");
        if (!image) return fail("tileset without a single image (not supported)");
        ts.imageFile = joinPath(imageFolder, image.attribute("source").as_string());
        if (ts.tileSize.width <= 0 || ts.tileSize.height <= 0) return fail("tileset with no tile size");
        ts.texture = TextureRegistry::shared().load(ts.imageFile);
        if (!ts.texture) return fail("tileset picture missing: " + ts.imageFile);
        ts.texture->retain();
        if (ts.columns <= 0)
            ts.columns = (ts.texture->width() - 2 * ts.margin + ts.spacing) / ((int)ts.tileSize.width + ts.spacing);
        return true;
    }

    bool readData(pugi::xml_node data, std::size_t count, std::vector<unsigned>& out) {
        std::string encoding = data.attribute("encoding").as_string();
        std::string compression = data.attribute("compression").as_string();
        out.clear();
        out.reserve(count);
        if (data.child("chunk")) return fail("infinite maps are not supported");
        if (encoding.empty()) {
            for (pugi::xml_node t : data.children("tile")) out.push_back((unsigned)t.attribute("gid").as_ullong());
        } else if (encoding == "csv") {
            const char* p = data.text().as_string();
            while (*p) {
                while (*p && (*p == ',' || *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
                if (!*p) break;
                char* end = nullptr;
                unsigned long long v = std::strtoull(p, &end, 10);
                if (end == p) return fail("bad CSV tile data");
                out.push_back((unsigned)v);
                p = end;
            }
        } else if (encoding == "base64") {
            std::vector<unsigned char> bytes;
            if (!base64Decode(data.text().as_string(), bytes)) return fail("bad base64 tile data");
            if (compression == "zlib" || compression == "gzip") {
                std::vector<unsigned char> raw;
                if (!inflateAll(bytes, raw, count * 4)) return fail("bad " + compression + " tile data");
                bytes.swap(raw);
            } else if (!compression.empty()) {
                return fail("tile data compression not supported: " + compression);
            }
            for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
                out.push_back((unsigned)bytes[i] | ((unsigned)bytes[i + 1] << 8) | ((unsigned)bytes[i + 2] << 16) |
                              ((unsigned)bytes[i + 3] << 24));
        } else {
            return fail("tile data encoding not supported: " + encoding);
        }
        if (out.size() != count)
            return fail("layer has " + std::to_string(out.size()) + " tiles, expected " + std::to_string(count));
        return true;
    }
};

} // namespace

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
    if (map.attribute("infinite").as_int() != 0) return loader.fail("infinite maps are not supported");

    int cols = map.attribute("width").as_int(), rows = map.attribute("height").as_int();
    mapSize_ = Size((float)cols, (float)rows);
    tileSize_ = Size(map.attribute("tilewidth").as_float(), map.attribute("tileheight").as_float());
    if (cols <= 0 || rows <= 0 || tileSize_.width <= 0 || tileSize_.height <= 0)
        return loader.fail("bad map or tile size");
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    readProperties(map, props_);

    std::string folder = folderOf(path);
    for (pugi::xml_node ts : map.children("tileset")) {
        Tileset t;
        t.firstGid = ts.attribute("firstgid").as_uint(1);
        if (!loader.readTileset(ts, folder, t)) {
            if (t.texture) t.texture->release();
            return false;
        }
        tilesets_.push_back(t);
    }
    std::stable_sort(tilesets_.begin(), tilesets_.end(),
                     [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });

    float mapHeight = contentSize().height;
    int layerIndex = 0;
    // Layers and groups in file order; group layers are flattened.
    std::function<bool(pugi::xml_node)> walk = [&](pugi::xml_node parent) -> bool {
        for (pugi::xml_node n : parent.children()) {
            std::string kind = n.name();
            if (kind == "layer") {
                auto* layer = new (std::nothrow) TileLayer();
                if (!layer) return false;
                layer->autorelease();
                layer->layerName_ = n.attribute("name").as_string();
                layer->cols_ = n.attribute("width").as_int(cols);
                layer->rows_ = n.attribute("height").as_int(rows);
                layer->map_ = this;
                if (!loader.readData(n.child("data"), (std::size_t)layer->cols_ * layer->rows_, layer->gids_))
                    return false;
                readProperties(n, layer->props_);
                layer->setVisible(n.attribute("visible").as_int(1) != 0);
                layer->setOpacity((unsigned char)std::lround(255 * std::clamp(n.attribute("opacity").as_float(1), 0.f, 1.f)));
                layer->setContentSize(Size(layer->cols_ * tileSize_.width, layer->rows_ * tileSize_.height));
                layer->setPosition(Vec2(n.attribute("offsetx").as_float(), -n.attribute("offsety").as_float()));
                addChild(layer, layerIndex++);
            } else if (kind == "objectgroup") {
                auto* g = new (std::nothrow) ObjectGroup();
                if (!g) return false;
                groups_.push_back(g);
                g->name_ = n.attribute("name").as_string();
                readProperties(n, g->props_);
                for (pugi::xml_node o : n.children("object")) {
                    ValueMap m;
                    float x = o.attribute("x").as_float(), y = o.attribute("y").as_float();
                    float w = o.attribute("width").as_float(), h = o.attribute("height").as_float();
                    m["x"] = x;
                    m["y"] = mapHeight - y - h;  // lower-left corner, y up
                    m["width"] = w;
                    m["height"] = h;
                    m["name"] = std::string(o.attribute("name").as_string());
                    pugi::xml_attribute type = o.attribute("type");
                    if (!type) type = o.attribute("class");
                    m["type"] = std::string(type.as_string());
                    readProperties(o, m);
                    g->objects_.push_back(Value(std::move(m)));
                }
            } else if (kind == "group") {
                if (!walk(n)) return false;
            }
        }
        return true;
    };
    if (!walk(map)) return false;
    return true;
}

} // namespace eng
