/*
 * Turns a tile map into a grid of typed cells and answers questions about cells, walking paths and
 * floor exits. The objects of the map give each cell its type, and an index by type serves the
 * random picks. Path requests go through a cache first and then an A* search, and callers receive
 * copies of the cached paths. For floor changes, Current loads the exits of a map, CurrentPoint
 * tests a position against them and saves the exit taken, and HeroPosGet reads that saved number
 * to find the matching start point on the next map.
 */
#include "characters/MapInfo.h"


#include <algorithm>
#include <cmath>

#include "engine/core/fatal.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "shell/SaveData.h"

// Set to 1 by CurrentPoint when a point lies in a known exit, and back to 0 by HeroPosGet when no
// start point matches.
int nextmap = 0;

// ---- MapPath ----

MapPath* MapPath::create(int start, int end, eng::PointList* points) {
    return eng::createObject<MapPath>(start, end, points);
}

MapPath::~MapPath() = default;

bool MapPath::init(int start, int end, eng::PointList* points) {
    start_ = start;
    end_ = end;
    setPointArr(points);
    return true;
}

// Swaps the ends and reverses the points in a new object; findPath uses it because its search
// yields points from target to start.
MapPath* MapPath::getRevertPath() const {
    eng::PointList* list = points_ ? points_->reversed() : eng::PointList::create();
    return create(end_, start_, list);
}

// The copy gets its own cloned list, so a caller working on its path does not alter the cached
// one.
MapPath* MapPath::getCopy() const {
    eng::PointList* list = points_ ? points_->clone() : eng::PointList::create();
    return create(start_, end_, list);
}

// ---- MapInfo: the grid ----

namespace {
constexpr int kStepCost = 10;
// Each iteration closes at most one cell, so this bounds the work of a search; hitting it gives a
// partial path.
constexpr int kMaxIterations = 10000;
constexpr int kNoChoiceF = 16777215;  // a node is chosen only when its F is below this
// Tested before a search stores up to two paths, so the cache can run slightly over it before
// being emptied as a whole.
constexpr std::size_t kCacheLimit = 10000;
}  // namespace

MapInfo* MapInfo::create(const std::string& file) { return eng::createObject<MapInfo>(file); }

MapInfo::MapInfo() { eng::seedRandom(static_cast<unsigned>(eng::clockSeconds())); }

MapInfo::~MapInfo() {
    clearPathCache();
}

bool MapInfo::init(const std::string& file) {
    eng::TileMap* map = eng::TileMap::create(file);
    if (!map) eng::fatalDataError("tile map", file);
    setTMXMap(map);

    eng::ObjectGroup* group = map->objectGroup("Object");
    if (!group) eng::fatalDataError("object group \"Object\"", file);
    eng::TileLayer* background = map->layer("Background");
    if (!background) eng::fatalDataError("tile layer \"Background\"", file);
    // Columns and rows come from this layer, while the cell size comes from the first object,
    // which must therefore be exactly one cell large.
    gridSize_ = background->layerSize();

    const eng::ValueVector& objects = group->objects();
    if (objects.empty()) eng::fatalDataError("object in group \"Object\"", file);
    const eng::ValueMap& firstObject = objects.front().asMap();
    const float cw = eng::lookup(firstObject, "width").asFloat();
    const float ch = eng::lookup(firstObject, "height").asFloat();
    // Every cell is computed by dividing by the cell size.
    if (!(cw > 0) || !(ch > 0)) eng::fatalDataError("positive cell size of the first \"Object\" object", file);
    pointSize_ = eng::Size(cw, ch);

    const float W = gridSize_.width;
    const int n = static_cast<int>(std::trunc(static_cast<double>(W) * gridSize_.height));
    // Cells that no object covers are walls.
    std::vector<int> table(n > 0 ? n : 0, -1);
    // When several objects fall on the same cell, the last one decides its type.
    for (const eng::Value& v : objects) {
        const eng::ValueMap& object = v.asMap();
        const float x = eng::lookup(object, "x").asFloat();
        const float y = eng::lookup(object, "y").asFloat();
        const int type = eng::lookup(object, "objectid").asInt();
        // An object off the grid would land in a neighbouring row's cell or outside the table.
        if (!(x >= 0) || !(y >= 0) || !(x / cw < W) || !(y / ch < gridSize_.height)) continue;
        // With 32 x 32 cells and 20 columns, an object at (64, 96) gives 2 + 3 * 20 = 62. The y
        // value must be a multiple of the cell height, because a fraction of a row is multiplied
        // by W too: half a row would add 10 columns.
        const float cell = x / cw + (y / ch) * W;
        // Compared as float, since converting a float beyond the int range is undefined.
        if (!(cell < static_cast<float>(n))) continue;
        const int id = static_cast<int>(cell);
        if (id < 0 || id >= n) continue;
        table[id] = type;
    }
    types_ = std::move(table);
    rebuildTypeIndex();
    return true;
}

// Has to run after every change of types_. Ids end up ascending within each type, and walls are
// indexed too, under -1.
void MapInfo::rebuildTypeIndex() {
    idsByType_.clear();
    for (int id = 0; id < static_cast<int>(types_.size()); ++id) idsByType_[types_[id]].push_back(id);
}

eng::ValueVector MapInfo::getMapInfoTypeVec() const {
    eng::ValueVector out;
    out.reserve(types_.size());
    for (int t : types_) out.emplace_back(t);
    return out;
}

void MapInfo::setMapInfoTypeVec(const eng::ValueVector& types) {
    types_.clear();
    types_.reserve(types.size());
    for (const eng::Value& v : types) types_.push_back(v.asInt());
    rebuildTypeIndex();
    // Keys depend on the number of cells, paths on the types.
    clearPathCache();
}

void MapInfo::clearPathCache() { cache_.clear(); }

// Returns cell ids, unlike the overload without a parameter, which returns the type of each cell
// in id order. A type that does not occur gives an empty vector.
eng::ValueVector MapInfo::getMapInfoTypeVec(MapInfoType type) const {
    eng::ValueVector out;
    auto it = idsByType_.find(type);
    if (it == idsByType_.end()) return out;
    out.reserve(it->second.size());
    for (int id : it->second) out.emplace_back(id);
    return out;
}

// Gives -1 when no cell has the type, so callers must check before using the id as an index.
int MapInfo::getRandomMapIdByType(MapInfoType type) {
    auto it = idsByType_.find(type);
    if (it == idsByType_.end() || it->second.empty()) {
        eng::logLine(eng::LogPriority::Debug, "MapInfo", "Warning: map id invalid, error type or type didnot exist");
        return -1;
    }
    const std::vector<int>& ids = it->second;
    // In double and over the generator's whole range, so every cell of the type can be drawn.
    const double r = static_cast<double>(eng::randomInt()) / (static_cast<double>(eng::kRandMax) + 1.0);
    // r lies in 0 up to but not including 1: with 4 ids, r = 0.75 picks index 3. The clamp below
    // covers a product rounded up to the size.
    std::size_t index = static_cast<std::size_t>(r * static_cast<double>(ids.size()));
    if (index >= ids.size()) index = ids.size() - 1;
    return ids[index];
}

// Ids run row by row from the bottom: with 20 columns of 32 x 32 cells, id 62 is row 3, column 2,
// with its centre at (80, 112).
eng::Vec2 MapInfo::cellCenter(int id) const {
    const int W = static_cast<int>(gridSize_.width);
    // Avoids dividing by zero on a grid without columns.
    if (W <= 0) return eng::Vec2(pointSize_.width / 2, pointSize_.height / 2);
    const int row = id / W;
    const int col = id - row * W;
    return eng::Vec2((col + 0.5f) * pointSize_.width, (row + 0.5f) * pointSize_.height);
}

eng::Vec2 MapInfo::getRandomPointMidByType(MapInfoType type) {
    const int id = getRandomMapIdByType(type);
    // A type without cells yields the centre of cell 0, which the caller cannot tell from a real
    // pick.
    if (id < 0 || id >= cellCount()) return eng::Vec2(pointSize_.width / 2, pointSize_.height / 2);
    return cellCenter(id);
}

int MapInfo::convertPointToId(eng::Vec2 p) const {
    const float W = gridSize_.width, H = gridSize_.height;
    const float cw = pointSize_.width, ch = pointSize_.height;
    // Written as a negated condition so that NaN coordinates are rejected as well.
    if (!(p.x >= 0 && p.y >= 0 && p.x <= W * cw && p.y <= H * ch)) return -1;
    float col = std::trunc(p.x / cw);
    float row = std::trunc(p.y / ch);
    // The right and top edges belong to the last column and row.
    if (col >= W) col = W - 1;
    if (row >= H) row = H - 1;
    const float id = std::trunc(W * row + col);
    if (!(id >= 0) || !(id < static_cast<float>(cellCount()))) return -1;
    return static_cast<int>(id);
}

// ---- MapInfo: paths ----

void MapInfo::storePath(int64_t key, MapPath* path) { cache_[key] = path; }

// Hands the pair to findPath through startId_ and targetId_, which are back at -1 on every return.
// The result is null for ids outside the grid or on walls. A path that is returned may still stop
// short of the target, so a caller that cares must compare its last point.
MapPath* MapInfo::getMapPath(int from, int to) {
    startId_ = from;
    targetId_ = to;
    const int n = cellCount();
    // Ids outside the grid are no cells at all, like -1.
    if (from < 0 || from >= n || to < 0 || to >= n) {
        startId_ = targetId_ = -1;
        return nullptr;
    }
    if (!cache_.empty()) {
        auto it = cache_.find(cacheKey(from, to));
        if (it != cache_.end()) {
            startId_ = targetId_ = -1;
            return it->second->getCopy();
        }
    }
    return findPath();
}

// A* over the four direct neighbours, with 10 per step. Each round expands the cell closed last,
// queues its neighbours and closes the best open cell, until the target is closed, nothing is left
// open or the iteration limit is reached. The parent links then give the path, which is cached and
// returned as a copy. The work arrays are members reused between searches, so a search must leave
// the buckets empty for the next one.
MapPath* MapInfo::findPath() {
    const int from = startId_, to = targetId_;
    const int n = cellCount();
    const int W = static_cast<int>(gridSize_.width);
    const int H = static_cast<int>(gridSize_.height);
    if (from < 0 || from >= n || to < 0 || to >= n || W <= 0 || typeAt(from) == -1 || typeAt(to) == -1) {
        startId_ = targetId_ = -1;
        return nullptr;
    }
    ++searches_;

    // The open list is a sequence in insertion order whose least F wins, the front-most among
    // equals. A node keeps its place when its G improves, so (F, place) orders it exactly. With
    // steps of 10 and the heuristic 10 x (row and column distance), a node's F is never below
    // its parent's, so the least F only grows: open entries sit in buckets by F, scanned upward.
    if (stamp_.size() != static_cast<std::size_t>(n)) {
        // The per-cell arrays count only where stamp_ equals the current generation, so a new
        // search need not clear them all.
        stamp_.assign(n, 0);
        nodeOf_.assign(n, -1);
        closed_.assign(n, 0);
        seqOf_.assign(n, 0);
        generation_ = 0;
    }
    // After the counter wraps to 0, old stamps could match a new generation by chance, so they are
    // wiped and counting restarts at 1; 0 stays the mark for untouched cells.
    if (++generation_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
    nodes_.clear();
    nodes_.reserve(static_cast<std::size_t>(n));  // one node per cell at most: pointers stay valid
    const uint32_t gen = generation_;

    const int targetRow = to / W, targetCol = to - (to / W) * W;
    // F is the cost so far plus the least possible remaining cost; for walls-free ground that is
    // the exact total.
    auto fOf = [&](int id, int g) {
        const int row = id / W, col = id - row * W;
        return g + kStepCost * (std::abs(targetRow - row) + std::abs(targetCol - col));
    };
    // Buckets count from the start's F in steps of 10. With the target 2 rows up and 3 columns
    // right, the base is 50: a step right stays at 50 in bucket 0, and a step left costs 10 + 60 =
    // 70 and lands in bucket 2.
    const int fBase = fOf(from, 0);
    std::size_t cursor = 0;  // no open entry lies in a bucket below it
    auto queue = [&](int f, const OpenEntry& entry, bool isNew) {
        const std::size_t index = f > fBase ? static_cast<std::size_t>(f - fBase) / kStepCost : 0;
        if (index >= buckets_.size()) buckets_.resize(std::max(index + 1, buckets_.size() * 2));
        Bucket& bucket = buckets_[index];
        // Noted when an empty bucket gets an entry, so the cleanup visits only buckets that were
        // used. A bucket drained and refilled may be listed twice, which does no harm.
        if (bucket.head == bucket.fifo.size() && bucket.moved.empty()) usedBuckets_.push_back(static_cast<int>(index));
        // New nodes arrive with rising seq, so appending keeps the fifo sorted. An improved node
        // brings its old, smaller seq and needs the heap to find its place.
        if (isNew) {
            bucket.fifo.push_back(entry);
        } else {
            bucket.moved.push_back(entry);
            std::push_heap(bucket.moved.begin(), bucket.moved.end(),
                           [](const OpenEntry& x, const OpenEntry& y) { return x.seq > y.seq; });
        }
        if (index < cursor) cursor = index;
    };
    // An improved node's earlier entry is not removed from its bucket; it is recognised here by
    // its outdated g, or by the node being closed, and dropped when it surfaces.
    auto stale = [&](const OpenEntry& e) { return closed_[nodes_[e.node].id] || e.g != nodes_[e.node].G; };
    auto byPlace = [](const OpenEntry& x, const OpenEntry& y) { return x.seq > y.seq; };

    nodes_.push_back(PointNode{from, 0, nullptr});
    stamp_[from] = gen;
    nodeOf_[from] = 0;
    // The start counts as closed at once, so no neighbour can queue it again.
    closed_[from] = 1;
    int last = 0;  // last node of the closed sequence
    uint32_t seq = 0;

    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        PointNode* current = &nodes_[last];
        if (current->id == to) break;

        const int id = current->id;
        const int row = id / W, col = id - row * W;
        // Rows grow upward, and -1 marks a neighbour beyond the edge. The order up, right, down,
        // left sets seq and so decides between routes of equal F.
        const int up = row + 1 < H ? id + W : -1, right = col + 1 < W ? id + 1 : -1;
        const int down = row - 1 >= 0 ? id - W : -1, left = col - 1 >= 0 ? id - 1 : -1;
        const int neighbours[4] = {up, right, down, left};
        // Distance to the target from each neighbour, from the current cell's.
        const int dRow = std::abs(targetRow - row), dCol = std::abs(targetCol - col);
        // Must keep the order of neighbours, as both are read with the same k.
        const int h[4] = {std::abs(targetRow - row - 1) + dCol, dRow + std::abs(targetCol - col - 1),
                          std::abs(targetRow - row + 1) + dCol, dRow + std::abs(targetCol - col + 1)};
        for (int k = 0; k < 4; ++k) {
            const int nb = neighbours[k];
            // As unsigned, -1 becomes a huge number, so one comparison rejects both bounds, and it
            // has to precede the access to types_.
            if (static_cast<unsigned>(nb) >= static_cast<unsigned>(n) || types_[nb] == -1) continue;
            const bool known = stamp_[nb] == gen;
            if (known && closed_[nb]) continue;
            const int g = current->G + kStepCost;
            const int f = g + kStepCost * h[k];
            if (known) {
                PointNode& node = nodes_[nodeOf_[nb]];
                // Only a strictly cheaper route replaces the parent; at equal cost the first one
                // found stays.
                if (g < node.G) {
                    node.G = g;
                    node.parent = current;
                    queue(f, OpenEntry{seqOf_[nb], nodeOf_[nb], g}, false);
                }
            } else {
                stamp_[nb] = gen;
                closed_[nb] = 0;
                seqOf_[nb] = seq++;
                nodeOf_[nb] = static_cast<int>(nodes_.size());
                nodes_.push_back(PointNode{nb, g, current});
                queue(f, OpenEntry{seqOf_[nb], nodeOf_[nb], g}, true);
            }
        }

        // The front-most entry of the lowest bucket that holds a live one.
        int chosen = -1;
        while (cursor < buckets_.size()) {
            Bucket& bucket = buckets_[cursor];
            while (bucket.head < bucket.fifo.size() && stale(bucket.fifo[bucket.head])) ++bucket.head;
            while (!bucket.moved.empty() && stale(bucket.moved.front())) {
                std::pop_heap(bucket.moved.begin(), bucket.moved.end(), byPlace);
                bucket.moved.pop_back();
            }
            const bool hasFifo = bucket.head < bucket.fifo.size();
            if (!hasFifo && bucket.moved.empty()) {
                // Running past the last bucket leaves chosen at -1, which means no reachable cell
                // is left.
                ++cursor;
                continue;
            }
            // Both fronts are the earliest of their sequence, so the smaller seq is the front-most
            // entry of the bucket.
            const bool fromFifo = hasFifo && (bucket.moved.empty() || bucket.fifo[bucket.head].seq < bucket.moved.front().seq);
            const OpenEntry entry = fromFifo ? bucket.fifo[bucket.head] : bucket.moved.front();
            if (fBase + static_cast<int>(cursor) * kStepCost >= kNoChoiceF) break;
            if (fromFifo) {
                ++bucket.head;
            } else {
                std::pop_heap(bucket.moved.begin(), bucket.moved.end(), byPlace);
                bucket.moved.pop_back();
            }
            chosen = entry.node;
            break;
        }
        // Nothing chosen: every further iteration would find the same node again.
        if (chosen < 0) break;
        closed_[nodes_[chosen].id] = 1;
        last = chosen;
    }

    // False when walls cut off the target or the iteration limit came first; the points then lead
    // to the cell closed last, although the path still carries the requested end id.
    const bool reached = nodes_[last].id == to;
    eng::PointList* list = eng::PointList::create();
    // Parent links lead from the last cell back to the start, so this list is backwards and
    // includes both cells. With from equal to to it holds a single point.
    for (const PointNode* node = &nodes_[last]; node; node = node->parent) list->add(cellCenter(node->id));
    MapPath* backward = MapPath::create(to, from, list);
    MapPath* forward = backward->getRevertPath();

    // Clearing comes before storing, so the new paths survive it.
    if (cache_.size() > kCacheLimit) clearPathCache();
    storePath(cacheKey(from, to), forward);
    // A partial path starts at the last cell taken, not at the target: it is no answer for the
    // reverse pair.
    if (reached) storePath(cacheKey(to, from), backward);

    for (int index : usedBuckets_) {
        Bucket& bucket = buckets_[index];
        // Buckets must be empty before the next search, since their entries refer to nodes by
        // index; the vectors themselves are kept for reuse.
        bucket.fifo.clear();
        bucket.head = 0;
        bucket.moved.clear();
    }
    usedBuckets_.clear();
    nodes_.clear();
    startId_ = targetId_ = -1;
    return forward->getCopy();
}

// ---- MapInfo: exits and entry points ----

const char* MapInfo::exitFloorFile(int exitId) {
    // Several exits can lead to the same floor, each keeping its own id so that HeroPosGet can
    // place the hero at the matching start point. An empty string marks an unknown id.
    switch (exitId) {
        case 1024: return "Cell.tmx";
        case 1026: return "Work_warehouse2.tmx";
        case 1027: return "Medical_office.tmx";
        case 1029: return "Juiler_room_C.tmx";
        case 1031: return "2F.tmx";
        case 10301: case 10302: case 10303: return "1Fα.tmx";
        case 10321: case 10322: case 10323: case 10324: case 10325: case 10326: return "Ground.tmx";
        default: return "";
    }
}

bool MapInfo::isValidEntryId(int id) {
    // Wider than the exit table: 1025, 1030 and 1032 are accepted as start points although
    // exitFloorFile names no floor for them.
    return (id >= 1024 && id <= 1032 && id != 1028) || (id >= 10301 && id <= 10303) || (id >= 10321 && id <= 10326);
}

// Has to run for the displayed map before CurrentPoint, which tests whatever exits were loaded
// last. The returned string is always empty; the result is the three vectors.
std::string MapInfo::Current(eng::TileMap* map) {
    if (!map) eng::fatalDataError("displayed tile map", "(none)");
    eng::ObjectGroup* group = map->objectGroup("Exitpoints");
    if (!group) eng::fatalDataError("object group \"Exitpoints\"", map->filePath());
    // The three vectors are parallel: one index describes one exit, so they are cleared and filled
    // together.
    exitIds_.clear();
    exitRects_.clear();
    exitDirections_.clear();
    for (const eng::Value& v : group->objects()) {
        const eng::ValueMap& object = v.asMap();
        exitIds_.push_back(eng::lookup(object, "FileName").asInt());
        exitRects_.emplace_back(static_cast<float>(eng::lookup(object, "x").asInt()),
                                static_cast<float>(eng::lookup(object, "y").asInt()),
                                static_cast<float>(eng::lookup(object, "width").asInt()),
                                static_cast<float>(eng::lookup(object, "height").asInt()));
        exitDirections_.push_back(eng::lookup(object, "Direction").asString());
    }
    return "";
}

// Returns the floor file of the exit containing the point, or an empty string. The loop does not
// stop at a hit, so with overlapping exits the last one wins.
std::string MapInfo::CurrentPoint(eng::Vec2 point) {
    std::string result;
    const std::string* direction = nullptr;
    int entry = -1;
    for (std::size_t i = 0; i < exitIds_.size(); ++i) {
        const char* file = exitFloorFile(exitIds_[i]);
        // An id outside the exit table leads nowhere: it is no exit at all.
        if (!*file) continue;
        if (!exitRects_[i].containsPoint(point)) continue;
        result = file;
        direction = &exitDirections_[i];
        entry = exitIds_[i];
        nextmap = 1;
    }
    // Stored only for a floor change: the field calls this every frame.
    if (entry != -1) {
        // The direction was set together with entry, so it is not null here. The text "null" keeps
        // the direction saved earlier, from which Hero::init picks its first frame.
        if (*direction != "null") SaveData::saveFileName("direction", *direction);
        // HeroPosGet looks for this number among the start points of the next map.
        SaveData::saveInt("FileNo", entry);
    }
    return result;
}

eng::Vec2 MapInfo::HeroPosGet(eng::TileMap* map, eng::Vec2) {
    if (!map) eng::fatalDataError("displayed tile map", "(none)");
    eng::ObjectGroup* group = map->objectGroup("Startpoint");
    if (!group) eng::fatalDataError("object group \"Startpoint\"", map->filePath());
    eng::Vec2 result;
    bool found = false;
    // The exit id saved by CurrentPoint; a start point with the same id is where the hero comes
    // in.
    const int fileNo = SaveData::loadInt("FileNo");
    for (const eng::Value& v : group->objects()) {
        const eng::ValueMap& object = v.asMap();
        const int id = eng::lookup(object, "Startpoint").asInt();
        if (!isValidEntryId(id)) {
            nextmap = 0;
            continue;
        }
        // The search goes on after a match, so the last start point with this id decides.
        if (id == fileNo) {
            result = eng::Vec2(static_cast<float>(eng::lookup(object, "x").asInt()),
                               static_cast<float>(eng::lookup(object, "y").asInt()));
            found = true;
        }
    }
    // Without an entry point the hero goes to the start area, not to the map's corner.
    if (!found) nextmap = 0;
    return result;
}
