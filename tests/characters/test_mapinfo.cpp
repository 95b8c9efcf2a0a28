// Walkable grid: reading a floor, cells, random cells and the cached path search.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "characters/MapInfo.h"
#include "engine/core/fatal.h"
#include "support.h"

using namespace chartest;

namespace {

// Checks MapInfo against floors generated as TMX text: how objects become cell types, how points
// map to cells, how random cells are drawn and how paths are searched and cached. Cells are
// numbered from the bottom left, row by row, so id = row * width + column. The expected paths come
// either from short hand-written id lists or from literalSearch(), a slow reference whose order of
// visiting cells and breaking ties MapInfo must reproduce exactly. searchCount() and
// pathCacheSize() reveal whether an answer was searched or taken from the cache.
std::vector<eng::Vec2> points(MapPath* p) { return p && p->getPointArr() ? p->getPointArr()->points() : std::vector<eng::Vec2>{}; }

// Lets a test write an expected path as cell ids, which are turned into the centre points that a
// path holds.
std::vector<eng::Vec2> centres(const MapInfo* m, std::initializer_list<int> ids) {
    std::vector<eng::Vec2> out;
    for (int id : ids) out.push_back(m->cellCenter(id));
    return out;
}

// The extra reference keeps the floor alive when a test drains the autorelease pool midway; the
// caller must release it, which keep() arranges.
MapInfo* load(const std::string& path) {
    MapInfo* m = MapInfo::create(path);
    if (m) m->retain();
    return m;
}

// The search exactly as written: plain sequences scanned from the front, idle iterations run
// to the limit. Returns false for "null".
bool literalSearch(const MapInfo* m, int from, int to, std::vector<eng::Vec2>& out, bool& reached) {
    const int n = m->cellCount();
    const int W = (int)m->getMapGridSize().width, H = (int)m->getMapGridSize().height;
    if (from < 0 || to < 0 || from >= n || to >= n || m->typeAt(from) == -1 || m->typeAt(to) == -1) return false;
    // G is the cost from the start, 10 per step. The parent is an index into pool, not a cell id,
    // and -1 marks the start.
    struct N { int id, G, parent; };
    std::vector<N> pool{{from, 0, -1}};
    // Both lists hold indices into pool. The last closed entry is the node being expanded.
    std::vector<int> closed{0}, open;
    const int tr = to / W, tc = to - tr * W;
    // Once the open list is empty nothing is chosen, closed.back() stays the same and the
    // remaining rounds change nothing.
    for (int iter = 0; iter < 10000; ++iter) {
        const int cur = closed.back();
        if (pool[cur].id == to) break;
        const int id = pool[cur].id, row = id / W, col = id - row * W;
        // Up, right, down, left. The order matters, because neighbours enter the open list in it
        // and that settles ties.
        const int cand[4][2] = {{row + 1, col}, {row, col + 1}, {row - 1, col}, {row, col - 1}};
        for (auto& rc : cand) {
            // The column is checked as well as the row; otherwise stepping right from the last
            // column would give the first cell of the row above.
            if (rc[0] < 0 || rc[1] < 0 || rc[0] >= H || rc[1] >= W) continue;
            const int nb = rc[0] * W + rc[1];
            if (m->typeAt(nb) == -1) continue;
            bool inClosed = false;
            for (int c : closed) if (pool[c].id == nb) { inClosed = true; break; }
            if (inClosed) continue;
            int inOpen = -1;
            for (int o : open) if (pool[o].id == nb) { inOpen = o; break; }
            if (inOpen >= 0) {
                // Only a strictly cheaper route changes the parent, and the node keeps its place
                // in the open list. Equal routes therefore leave the first parent standing.
                if (pool[cur].G + 10 < pool[inOpen].G) { pool[inOpen].G = pool[cur].G + 10; pool[inOpen].parent = cur; }
            } else {
                pool.push_back({nb, pool[cur].G + 10, cur});
                open.push_back((int)pool.size() - 1);
            }
        }
        int best = 16777215, chosen = -1;
        for (std::size_t k = 0; k < open.size(); ++k) {
            const N& node = pool[open[k]];
            const int r = node.id / W, c = node.id - r * W;
            // Cost so far plus 10 per row and column still to go. From cell 0 to 8 on a 3 x 3
            // grid, cells 3 and 1 both get 10 + 30 = 40.
            const int f = node.G + 10 * (std::abs(tr - r) + std::abs(tc - c));
            // The strict comparison keeps the earliest entry among equals, so in that example cell
            // 3 is taken before cell 1.
            if (f < best) { best = f; chosen = (int)k; }
        }
        if (chosen >= 0) {
            closed.push_back(open[chosen]);
            // Erasing in place preserves the order of the rest, on which later ties depend.
            open.erase(open.begin() + chosen);
        }
    }
    out.clear();
    // Follows the parents back from the last closed node. If the target was not reached, this
    // gives a path to the last cell taken.
    for (int k = closed.back(); k >= 0; k = pool[k].parent) out.push_back(m->cellCenter(pool[k].id));
    reached = pool[closed.back()].id == to;
    std::reverse(out.begin(), out.end());
    return true;
}

// The literal search with the cache rules around it.
struct LiteralCache {
    const MapInfo* m;
    std::map<std::pair<int, int>, std::vector<eng::Vec2>> cache;
    bool query(int from, int to, std::vector<eng::Vec2>& out) {
        auto it = cache.find({from, to});
        if (it != cache.end()) { out = it->second; return true; }
        bool reached = false;
        if (!literalSearch(m, from, to, out, reached)) return false;
        cache[{from, to}] = out;
        // A partial path does not end at the target, so turned round it would not begin where the
        // reverse query starts. Only a complete path is stored for both directions.
        if (reached) cache[{to, from}] = std::vector<eng::Vec2>(out.rbegin(), out.rend());
        return true;
    }
};

class MapInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        noPack();
        // The random draws are seeded from the clock, so a fixed time makes them repeatable.
        eng::setClock([] { return 1000L; });
    }
    void TearDown() override {
        for (MapInfo* m : maps_) m->release();
        eng::setClock({});
        eng::drainAutoreleasePool();
    }
    // The rows must be of equal length and at least one is needed, as the first row sets the
    // width. Cells are 32 points wide and high.
    MapInfo* grid(const std::string& name, const std::vector<std::string>& rowsTopFirst) {
        const int H = (int)rowsTopFirst.size(), W = (int)rowsTopFirst[0].size();
        return keep(load(writeGrid(name, W, H, typesFromRows(rowsTopFirst))));
    }
    MapInfo* keep(MapInfo* m) {
        if (m) maps_.push_back(m);
        return m;
    }
    std::vector<MapInfo*> maps_;
};

}  // namespace

TEST_F(MapInfoTest, ReadsTheGridFromBackgroundAndObject) {
    // 3 x 2 grid of 32 x 16 cells; cell 4 has no object, cell 1 two (the later wins), cell 2 no
    // "objectid"; objects off the grid are ignored.
    TmxGroup g{"Object", {}};
    auto obj = [](float x, float y, const char* type) {
        TmxObject o{x, y, 32, 16, {}};
        if (type) o.properties.push_back({"objectid", type});
        return o;
    };
    // The object at (64, 16) is column 2, row 1, so cell 1 * 3 + 2 = 5. Without a column check, x
    // 96 in row 0 would land in cell 3 and x -8 in row 1 in cell 2.
    g.objects = {obj(0, 0, "5"),    obj(32, 0, "7"),   obj(32, 0, "1000"), obj(64, 0, nullptr),
                 obj(0, 16, "-1"),  obj(64, 16, "41112016"),
                 obj(0, 64, "9"),   obj(0, -40, "9"),  obj(200, 16, "9"),
                 // Past the right edge or left of the left one: would wrap into another row's cell.
                 obj(96, 0, "9"),   obj(-8, 16, "9")};
    MapInfo* m = keep(load(writeFile("read.tmx", tmxText(3, 2, 32, 16, {g}))));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getMapGridSize(), eng::Size(3, 2));
    EXPECT_EQ(m->getPointSize(), eng::Size(32, 16));
    EXPECT_NE(m->getTMXMap(), nullptr);
    // An object without a type gives 0, which is walkable, while a cell without an object gives
    // -1, which is blocked.
    const std::vector<int> expected{5, 1000, 0, -1, -1, 41112016};
    ASSERT_EQ(m->cellCount(), 6);
    for (int id = 0; id < 6; ++id) EXPECT_EQ(m->typeAt(id), expected[id]) << "cell " << id;
    eng::ValueVector table = m->getMapInfoTypeVec();
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[5].asInt(), 41112016);
    // With a type the call returns the ids of its cells; without an argument it returns the type
    // of each cell.
    EXPECT_EQ(m->getMapInfoTypeVec(-1), (eng::ValueVector{eng::Value(3), eng::Value(4)}));
    EXPECT_TRUE(m->getMapInfoTypeVec(12345).empty());
    EXPECT_TRUE(m->getMapInfoTypeMap().empty());
    EXPECT_EQ(m->cellCenter(5), eng::Vec2(80, 24));
}

TEST_F(MapInfoTest, UnusableFloorsAreFatalDataErrors) {
    EXPECT_THROW((void)MapInfo::create((tempDir() / "no-such-floor.tmx").string()), eng::DataError);
    EXPECT_THROW((void)MapInfo::create(writeFile("noobject.tmx", tmxText(2, 2, 32, 32, {}))), eng::DataError);
    EXPECT_THROW((void)MapInfo::create(writeFile("emptyobject.tmx", tmxText(2, 2, 32, 32, {TmxGroup{"Object", {}}}))),
                 eng::DataError);
    // Cuts out the whole layer element, including the 9 characters of its closing tag and line
    // break. The "Object" group stays, so the missing layer is the sole reason for the error.
    std::string noLayer = tmxText(1, 1, 32, 32, {cellGroup(1, 1, 32, 32, {0})});
    const auto a = noLayer.find(" <layer"), b = noLayer.find("</layer>\n");
    noLayer.erase(a, b + 9 - a);
    EXPECT_THROW((void)MapInfo::create(writeFile("nolayer.tmx", noLayer)), eng::DataError);
}

TEST_F(MapInfoTest, PointsToCells) {
    MapInfo* m = grid("points.tmx", {"....", "....", "...."});  // 4 x 3 of 32 points
    const std::pair<eng::Vec2, int> cases[] = {
        {{0, 0}, 0},        {{0, 50}, 4},         {{31.9f, 31.9f}, 0}, {{32, 0}, 1},
        {{127.9f, 95.9f}, 11},
        {{-1, 10}, -1},     {{10, -1}, -1},       {{129, 10}, -1},     {{10, 97}, -1},
        // The right and top edges belong to the last column and row.
        {{128, 10}, 3},     {{10, 96}, 8},        {{128, 96}, 11},
    };
    // The floor is 128 x 96 points. (10, 96) lies on the top edge and counts as row 2, giving cell
    // 8, while (10, 97) is outside and gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(m->convertPointToId(c.first), c.second) << c.first.x << "," << c.first.y;
}

TEST_F(MapInfoTest, RandomCellsAreReproducibleUnderAFixedClock) {
    MapInfo* a = grid("random.tmx", {"1111", "1..1", "1111"});
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) first.push_back(a->getRandomMapIdByType(1));
    // Loading the same file again must restart the sequence, even though 200 numbers have been
    // drawn since the first load.
    MapInfo* b = keep(load((tempDir() / "random.tmx").string()));
    std::vector<int> second;
    for (int i = 0; i < 200; ++i) second.push_back(b->getRandomMapIdByType(1));
    EXPECT_EQ(first, second);

    // The draw is r = rand / 2^31 in double over the sorted ids: every cell of the type is drawn.
    eng::seedRandom(1000);
    const eng::ValueVector ids = a->getMapInfoTypeVec(1);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const double r = eng::randomInt() / 2147483648.0;
        // Type 1 has ten cells: 0 to 4 and 7 to 11. For r = 0.52 the index is 5, which is cell 7.
        EXPECT_EQ(first[i], ids[(std::size_t)(r * ids.size())].asInt());
        seen.insert(first[i]);
    }
    EXPECT_EQ(seen.size(), ids.size());

    // The centre of a drawn cell.
    const eng::Vec2 p = a->getRandomPointMidByType(0);
    EXPECT_TRUE(p == a->cellCenter(5) || p == a->cellCenter(6));
}

TEST_F(MapInfoTest, TypeWithoutCellsGivesMinusOneAndTheFirstCellsCentre) {
    MapInfo* m = grid("nocell.tmx", {"..", ".."});
    // Cleared first so that the count covers this one call; the point lookup further down comes
    // after the counting.
    eng::clearLog();
    EXPECT_EQ(m->getRandomMapIdByType(77), -1);
    std::size_t lines = 0;
    for (const auto& e : eng::logEntries())
        if (e.message == "Warning: map id invalid, error type or type didnot exist") ++lines;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(m->getRandomPointMidByType(77), eng::Vec2(16, 16));
}

TEST_F(MapInfoTest, TieBreaksAndCacheCopies) {
    MapInfo* m = grid("open3.tmx", {"...", "...", "..."});
    // Equal F: the node that entered the open list first (up before right) is taken.
    MapPath* p = m->getMapPath(0, 8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getStartId(), 0);
    EXPECT_EQ(p->getEndId(), 8);
    EXPECT_EQ(points(p), centres(m, {0, 3, 6, 7, 8}));
    EXPECT_EQ(m->searchCount(), 1u);
    // One search that reaches its target fills two entries, the pair and its reverse.
    EXPECT_EQ(m->pathCacheSize(), 2u);

    // Same pair and reverse pair from the cache; the copies are the caller's.
    MapPath* again = m->getMapPath(0, 8);
    again->getPointArr()->points().clear();
    EXPECT_EQ(points(m->getMapPath(0, 8)), centres(m, {0, 3, 6, 7, 8}));
    MapPath* back = m->getMapPath(8, 0);
    EXPECT_EQ(back->getStartId(), 8);
    EXPECT_EQ(back->getEndId(), 0);
    EXPECT_EQ(points(back), centres(m, {8, 7, 6, 3, 0}));
    EXPECT_EQ(m->searchCount(), 1u);

    // One cell: a one-point path cached once.
    EXPECT_EQ(points(m->getMapPath(4, 4)), centres(m, {4}));
    // The pair (4, 4) is its own reverse, so the cache grows from 2 to 3 and not to 4.
    EXPECT_EQ(m->pathCacheSize(), 3u);
}

TEST_F(MapInfoTest, NullForBlockedEndsAndIdsOffTheGrid) {
    MapInfo* m = grid("blocked.tmx", {".#.", "..."});
    // Cell 4 is the blocked one and valid ids run from 0 to 5. Such requests are turned down
    // before any search and leave nothing in the cache.
    for (auto [from, to] : {std::pair{0, 4}, {4, 0}, {-1, 2}, {2, -1}, {0, 6}, {6, 0}, {0, 1000000}, {-7, 0}})
        EXPECT_EQ(m->getMapPath(from, to), nullptr) << from << " -> " << to;
    EXPECT_EQ(m->pathCacheSize(), 0u);
    EXPECT_EQ(m->searchCount(), 0u);
}

TEST_F(MapInfoTest, PartialPathIsNoAnswerForTheReversePair) {
    // 4 x 3, column 2 blocked.
    MapInfo* m = grid("wall.tmx", {"..#.", "..#.", "..#."});
    MapPath* p = m->getMapPath(0, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getEndId(), 3);
    // Cells 8 and 9 are the last two open, both with cost 70. Cell 8 entered first, so 9 is taken
    // last, and its parents lead back through 5 and 1 to 0.
    EXPECT_EQ(points(p), centres(m, {0, 1, 5, 9}));  // to the last cell taken
    EXPECT_EQ(m->pathCacheSize(), 1u);
    // Cached under the requested pair like any other.
    EXPECT_EQ(points(m->getMapPath(0, 3)), centres(m, {0, 1, 5, 9}));
    EXPECT_EQ(m->searchCount(), 1u);

    // The reverse pair is searched from its own start and never jumps the wall.
    MapPath* r = m->getMapPath(3, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(m->searchCount(), 2u);
    const auto rp = points(r);
    ASSERT_FALSE(rp.empty());
    EXPECT_EQ(rp.front(), m->cellCenter(3));
    // The centres left of the wall are at x 16 and 48, those right of it at 112.
    for (const eng::Vec2& q : rp) EXPECT_GT(q.x, 64) << "crossed the wall";
}

TEST_F(MapInfoTest, IndexedSearchMatchesTheLiteralOneOnRandomGrids) {
    std::mt19937 rng(20261226);
    for (int round = 0; round < 46; ++round) {
        // Small grids of every shape, then a few larger mazes where costs get improved more often.
        const bool large = round >= 40;
        const int W = large ? 40 + (int)(rng() % 8) : 1 + (int)(rng() % 24);
        const int H = large ? 30 + (int)(rng() % 8) : 1 + (int)(rng() % 18);
        const double wall = 0.05 + (rng() % 45) / 100.0;
        std::vector<int> types(W * H);
        for (int& t : types) {
            const double u = (rng() % 1000) / 1000.0;
            // About a tenth of the cells get type 1000, which must be as walkable as 0, since only
            // -1 blocks.
            t = u < wall ? -1 : (u < wall + 0.1 ? 1000 : 0);
        }
        MapInfo* m = keep(load(writeGrid("random-" + std::to_string(round) + ".tmx", W, H, types, 24)));
        ASSERT_NE(m, nullptr);
        // Lives for the whole round, as the floor's own cache does. A reversed cached path can
        // differ from a fresh search of equal cost, so both sides must remember the same answers.
        LiteralCache literal{m, {}};
        std::vector<std::pair<int, int>> asked;
        for (int q = 0; q < 60; ++q) {
            int from, to;
            if (!asked.empty() && rng() % 4 == 0) {  // repeats and reverses exercise the cache
                auto pr = asked[rng() % asked.size()];
                from = rng() % 2 ? pr.first : pr.second;
                to = from == pr.first ? pr.second : pr.first;
            } else {
                // Ranges from -1 to W * H, so now and then the start is off the grid at either end
                // and both sides must refuse it.
                from = (int)(rng() % (W * H + 1)) - (rng() % 8 == 0 ? 1 : 0);
                to = (int)(rng() % (W * H));
            }
            asked.push_back({from, to});
            std::vector<eng::Vec2> want;
            const bool some = literal.query(from, to, want);
            MapPath* got = m->getMapPath(from, to);
            ASSERT_EQ(got != nullptr, some) << "grid " << round << ": " << from << " -> " << to;
            if (!got) continue;
            EXPECT_EQ(got->getStartId(), from);
            EXPECT_EQ(got->getEndId(), to);
            ASSERT_EQ(points(got), want) << "grid " << round << " (" << W << "x" << H << "): " << from << " -> " << to;
        }
        eng::drainAutoreleasePool();
    }
}

TEST_F(MapInfoTest, IterationLimitMatchesTheLiteralSearch) {
    // 110 x 100 open cells with the target walled into the top-right corner: the search gives
    // up after 10000 iterations.
    const int W = 110, H = 100;
    std::vector<int> types(W * H, 0);
    const int target = W * H - 1;
    // The target itself stays open; blocking it would end the search at once with null. With its
    // left and lower neighbours walled, 10997 cells remain reachable, more than the 10000
    // iterations can take.
    types[target - 1] = -1;
    types[target - W] = -1;
    MapInfo* m = keep(load(writeGrid("limit.tmx", W, H, types, 16)));
    std::vector<eng::Vec2> want;
    bool reached = true;
    ASSERT_TRUE(literalSearch(m, 0, target, want, reached));
    EXPECT_FALSE(reached);
    EXPECT_EQ(points(m->getMapPath(0, target)), want);
}

TEST_F(MapInfoTest, KeysStayDistinctOnLargeFloors) {
    // 128 x 80 = 10240 cells: with a multiplier of 10000, (0, 10001) would share a key with (1, 1).
    MapInfo* m = keep(load(writeGrid("large.tmx", 128, 80, std::vector<int>(128 * 80, 0), 16)));
    // Must come first: with a shared key, the next query would be answered by this one-point path.
    EXPECT_EQ(points(m->getMapPath(1, 1)), centres(m, {1}));
    MapPath* p = m->getMapPath(0, 10001);
    ASSERT_NE(p, nullptr);
    const auto pts = points(p);
    // 10001 = 78 * 128 + 17, so the path goes 78 rows up and 17 columns right, plus the starting
    // cell.
    ASSERT_EQ(pts.size(), 78u + 17u + 1u);
    EXPECT_EQ(pts.front(), m->cellCenter(0));
    EXPECT_EQ(pts.back(), m->cellCenter(10001));
    EXPECT_EQ(points(m->getMapPath(10001, 0)).front(), m->cellCenter(10001));
}

TEST_F(MapInfoTest, CacheIsEmptiedWhenItHoldsMoreThanTenThousandPaths) {
    const int W = 128, H = 80;
    MapInfo* m = keep(load(writeGrid("cache.tmx", W, H, std::vector<int>(W * H, 0), 16)));
    int asked = 0;
    for (int id = 0; asked < 5000; ++id) {
        // From the last column, id + 1 is the start of the next row and no neighbour. Skipping it
        // keeps the paths two cells long; each query adds two entries, so 5000 make 10000.
        if (id % W == W - 1) continue;
        ASSERT_NE(m->getMapPath(id, id + 1), nullptr);
        ++asked;
        if (asked % 500 == 0) eng::drainAutoreleasePool();
    }
    ASSERT_EQ(m->pathCacheSize(), 10000u);
    m->getMapPath(W * H - 1, W * H - 1);  // 10000 held: not emptied, one more entry
    ASSERT_EQ(m->pathCacheSize(), 10001u);
    // Now 10001 entries are held, which is over the limit: the cache is emptied and then receives
    // this pair and its reverse.
    m->getMapPath(W * 5, W * 6);
    EXPECT_EQ(m->pathCacheSize(), 2u);
    EXPECT_EQ(points(m->getMapPath(W * 6, W * 5)), centres(m, {W * 6, W * 5}));
    const std::size_t searches = m->searchCount();
    m->getMapPath(0, 1);  // emptied: searched again
    EXPECT_EQ(m->searchCount(), searches + 1);
}

TEST_F(MapInfoTest, SettingTheTypeTableRebuildsTheIndexAndForgetsPaths) {
    MapInfo* m = grid("retype.tmx", {"...", "...", "..."});
    EXPECT_EQ(points(m->getMapPath(0, 8)), centres(m, {0, 3, 6, 7, 8}));
    ASSERT_EQ(m->pathCacheSize(), 2u);

    // Cell 3 becomes a wall and cell 6 the hero's start area.
    eng::ValueVector table = m->getMapInfoTypeVec();
    table[3] = eng::Value(-1);
    table[6] = eng::Value(1000);
    m->setMapInfoTypeVec(table);
    EXPECT_EQ(m->getMapInfoTypeVec(), table);
    EXPECT_EQ(m->pathCacheSize(), 0u);
    EXPECT_EQ(m->getMapInfoTypeVec(-1), (eng::ValueVector{eng::Value(3)}));
    EXPECT_EQ(m->getMapInfoTypeVec(1000), (eng::ValueVector{eng::Value(6)}));
    EXPECT_EQ(m->getMapInfoTypeVec(0),
              (eng::ValueVector{eng::Value(0), eng::Value(1), eng::Value(2), eng::Value(4), eng::Value(5),
                                eng::Value(7), eng::Value(8)}));
    // With a single cell of this type the random draw has one possible result.
    EXPECT_EQ(m->getRandomMapIdByType(1000), 6);
    EXPECT_EQ(m->getRandomPointMidByType(1000), m->cellCenter(6));

    // Searched again on the new table: up is walled off, so the path steps right first, then
    // up through the middle (up before right among equal costs).
    const std::size_t searches = m->searchCount();
    // Cells 2 and 5 cost the same and are visited too, but an equal cost never replaces a parent,
    // so the route through 4 and 7 stands.
    EXPECT_EQ(points(m->getMapPath(0, 8)), centres(m, {0, 1, 4, 7, 8}));
    EXPECT_EQ(points(m->getMapPath(8, 0)), centres(m, {8, 7, 4, 1, 0}));
    EXPECT_EQ(m->searchCount(), searches + 1);
    EXPECT_EQ(m->getMapPath(3, 8), nullptr);

    // A type that no cell has any more.
    table[6] = eng::Value(0);
    m->setMapInfoTypeVec(table);
    eng::clearLog();
    EXPECT_EQ(m->getRandomMapIdByType(1000), -1);
    EXPECT_TRUE(eng::logContains("Warning: map id invalid, error type or type didnot exist"));
}
