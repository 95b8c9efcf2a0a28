#pragma once
// The walkable grid of a floor: cell types from the floor's "Object" group, random cells by type,
// cached four-neighbour A* paths, and the floor's exits and entry points.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/core/value.h"
#include "engine/ui/tilemap.h"

// 1 while a floor change through an exit is pending; the field reads and clears it.
extern int nextmap;

using MapInfoType = int;

class MapPath : public eng::RefCounted {
public:
    [[nodiscard]] static MapPath* create(int start, int end, eng::PointList* points);
    MapPath() = default;
    ~MapPath() override;
    virtual bool init(int start, int end, eng::PointList* points);
    virtual int getStartId() const { return start_; }
    virtual int getEndId() const { return end_; }
    virtual eng::PointList* getPointArr() const { return points_; }
    virtual void setPointArr(eng::PointList* points) { points_ = points; }

    MapPath* getRevertPath() const;  // ids swapped, points reversed, own list
    MapPath* getCopy() const;        // same ids, own copy of the list

private:
    int start_ = -1, end_ = -1;
    eng::Retained<eng::PointList> points_;
};

class MapInfo : public eng::RefCounted {
public:
    struct PointNode {
        int id = -1;
        int G = 0;
        PointNode* parent = nullptr;
    };

    // Reads the floor file (fatal data error when it is unusable). Reseeds the random generator
    // with the clock's seconds.
    [[nodiscard]] static MapInfo* create(const std::string& file);
    MapInfo();
    ~MapInfo() override;

    virtual eng::Size getMapGridSize() const { return gridSize_; }
    virtual eng::Size getPointSize() const { return pointSize_; }
    virtual bool init(const std::string& file);
    virtual eng::TileMap* getTMXMap() const { return map_; }
    virtual void setTMXMap(eng::TileMap* map) { map_ = map; }
    virtual eng::ValueVector getMapInfoTypeVec() const;
    virtual void setMapInfoTypeVec(const eng::ValueVector& types);
    virtual eng::IntKeyValueMap getMapInfoTypeMap() const { return typeMap_; }
    virtual void setMapInfoTypeMap(const eng::IntKeyValueMap& m) { typeMap_ = m; }

    // Ids of the cells of one type, ascending, as int values.
    eng::ValueVector getMapInfoTypeVec(MapInfoType type) const;
    int getRandomMapIdByType(MapInfoType type);
    eng::Vec2 getRandomPointMidByType(MapInfoType type);
    // -1 outside the grid rectangle (edges included).
    int convertPointToId(eng::Vec2 point) const;
    // Cached path between two cells; null for an id outside the grid or a blocked end. When the
    // target cannot be reached the path leads to the last cell the search took.
    MapPath* getMapPath(int from, int to);
    MapPath* findPath();

    // Exits and entry points.
    std::string Current(eng::TileMap* map);
    std::string CurrentPoint(eng::Vec2 point);
    eng::Vec2 HeroPosGet(eng::TileMap* map, eng::Vec2 point);

    // For the field's tools and the tests.
    int cellCount() const { return static_cast<int>(types_.size()); }
    MapInfoType typeAt(int id) const { return id >= 0 && id < cellCount() ? types_[id] : -1; }
    eng::Vec2 cellCenter(int id) const;
    std::size_t pathCacheSize() const { return cache_.size(); }
    void clearPathCache();
    std::size_t searchCount() const { return searches_; }
    const std::vector<int>& exitIds() const { return exitIds_; }
    const std::vector<eng::Rect>& exitRects() const { return exitRects_; }
    const std::vector<std::string>& exitDirections() const { return exitDirections_; }

    // The floor file behind an exit id, "" for an id outside the exit table.
    static const char* exitFloorFile(int exitId);
    static bool isValidEntryId(int id);

private:
    int64_t cacheKey(int from, int to) const { return static_cast<int64_t>(from) * cellCount() + to; }
    void storePath(int64_t key, MapPath* path);
    void rebuildTypeIndex();

    eng::Size gridSize_;
    eng::Size pointSize_;
    eng::Retained<eng::TileMap> map_;
    std::vector<int> types_;
    std::unordered_map<int, std::vector<int>> idsByType_;
    eng::IntKeyValueMap typeMap_;

    std::vector<int> exitIds_;
    std::vector<eng::Rect> exitRects_;
    std::vector<std::string> exitDirections_;

    int startId_ = -1, targetId_ = -1;
    std::unordered_map<int64_t, eng::Retained<MapPath>> cache_;
    std::size_t searches_ = 0;

    // Search scratch, kept between searches so a miss allocates nothing once warmed up.
    struct OpenEntry {
        uint32_t seq;  // the node's place in the open sequence
        int node;
        int g;         // the node's G when queued; an entry whose G is no longer the node's is stale
    };
    // Open entries of one F. New nodes arrive in place order (fifo); a node whose G improved
    // keeps its older place and waits in a small heap on place (moved).
    struct Bucket {
        std::vector<OpenEntry> fifo;
        std::size_t head = 0;
        std::vector<OpenEntry> moved;
    };
    std::vector<PointNode> nodes_;
    std::vector<uint32_t> stamp_;
    std::vector<int> nodeOf_;      // node index per cell, valid while stamp matches
    std::vector<uint8_t> closed_;  // 1 closed, valid while stamp matches
    std::vector<uint32_t> seqOf_;  // place of the node in the open sequence
    std::vector<Bucket> buckets_;  // by (F - F of the start) / step
    std::vector<int> usedBuckets_;
    uint32_t generation_ = 0;
};
