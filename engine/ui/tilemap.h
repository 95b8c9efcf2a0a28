#pragma once
// Orthogonal TMX tile maps: tilesets embedded or in TSX files; layer data CSV, base64,
// base64+zlib or base64+gzip. Points equal pixels.
// Every number read is checked: a size, count, spacing, margin, offset, opacity, coordinate or
// tile id out of range, data of the wrong length, or more cells than the limits below make the
// map malformed.
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/media/sprite.h"
#include "engine/scene/node.h"

namespace eng {

class TileMap;

constexpr long long kTileMapLayerCells = 1 << 20; // cells in one layer: far above any floor
constexpr long long kTileMapCells = 1 << 22;      // cells in all layers of one map
constexpr int kTileMapTileSide = 4096;            // points (pixels) of a cell or a tile

class TileLayer : public Node {
public:
    const std::string& layerName() const { return layerName_; }
    Size layerSize() const { return Size((float)cols_, (float)rows_); }  // in tiles
    int columns() const { return cols_; }
    int rows() const { return rows_; }
    // GID at (x, y), y counted from the top row; 0 when empty or outside.
    unsigned gidAt(int x, int y) const;
    unsigned gidAt(Vec2 tile) const; // truncated toward zero, as the int form
    void setGidAt(int x, int y, unsigned gid);
    // A sprite for the tile at (x, y), placed at the tile's lower-left corner; null when empty.
    Sprite* tileAt(int x, int y);
    Vec2 positionAt(int x, int y) const;  // lower-left corner in map points
    void setFilter(Filter f);             // on every tileset texture the layer uses
    void draw(Canvas& canvas, const DrawState& state) override;
    void describe(ValueMap& out) const override;
    ValueMap& properties() { return props_; }
    ~TileLayer() override;
private:
    friend class TileMap;
    TileLayer() = default;
    std::string layerName_;
    int cols_ = 0, rows_ = 0;
    std::vector<unsigned> gids_;
    TileMap* map_ = nullptr;
    ValueMap props_;
    std::vector<Sprite*> tileSprites_;
};

class ObjectGroup : public RefCounted {
public:
    const std::string& groupName() const { return name_; }
    // "x", "y" = lower-left corner, origin at the map's lower-left, y up; "width", "height"
    // (0 when absent), "name", "type", and every custom property as text.
    const ValueVector& objects() const { return objects_; }
    ValueMap object(const std::string& name) const;  // empty map when absent
    ValueMap& properties() { return props_; }
private:
    friend class TileMap;
    std::string name_;
    ValueVector objects_;
    ValueMap props_;
};

class TileMap : public Node {
public:
    static TileMap* create(const std::string& file);  // null (logged) when missing or malformed
    bool initFromFile(const std::string& file);
    const std::string& filePath() const { return file_; }  // as it was loaded
    Size mapSize() const { return mapSize_; }    // in tiles
    Size tileSize() const { return tileSize_; }  // in points
    TileLayer* layer(const std::string& name) const;
    std::vector<TileLayer*> layers() const;
    ObjectGroup* objectGroup(const std::string& name) const;  // null when absent
    const std::vector<ObjectGroup*>& objectGroups() const { return groups_; }
    ValueMap& properties() { return props_; }

    struct Tileset {
        unsigned firstGid = 1;
        Size tileSize;
        int spacing = 0, margin = 0, columns = 0;
        unsigned tileCount = 0; // tiles the ids may name
        Texture* texture = nullptr;
        std::string imageFile;
    };
    const std::vector<Tileset>& tilesets() const { return tilesets_; }
    const Tileset* tilesetFor(unsigned gid) const;
    void describe(ValueMap& out) const override;
    ~TileMap() override;
private:
    std::string file_;
    Size mapSize_, tileSize_;
    std::vector<Tileset> tilesets_;
    std::vector<ObjectGroup*> groups_;
    ValueMap props_;
};

} // namespace eng
