// Path search on a cache miss and a cache hit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "characters/MapInfo.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "shell/GameApplication.h"

namespace {

// Clears the search list before adding the game's own paths, so files resolve against those alone
// however the list stood before. largestFloor calls it ahead of its first MapInfo::create.
void usePack() {
    eng::setLogToStderr(false);
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::clearSearchPaths();
    for (const std::string& p : GameApplication::searchPaths()) eng::Files::addSearchPath(p);
}

// The pack floor with the most cells.
MapInfo* largestFloor(std::string& name) {
    // The scan runs until a floor is found; later calls return the kept pointer, which this
    // function has retained, so callers must not release it. With no floor found it returns null
    // and an empty name, and callers skip their benchmark.
    static MapInfo* best = nullptr;
    static std::string bestName;
    if (!best) {
        usePack();
        for (int mission = 1; mission <= 2; ++mission) {
            const auto dir = std::filesystem::path(OSTERLAKE_PACK_DIR) / ("M" + std::to_string(mission)) / "map";
            if (!std::filesystem::exists(dir)) continue;
            for (const auto& e : std::filesystem::directory_iterator(dir)) {
                if (e.path().extension() != ".tmx") continue;
                const std::string file = "M" + std::to_string(mission) + "/map/" + e.path().filename().string();
                MapInfo* m = MapInfo::create(file);
                // The strict comparison keeps the earlier of two equally large floors, and
                // directory order is unspecified, so which one wins such a tie may differ between
                // machines.
                if (m && (!best || m->cellCount() > best->cellCount())) {
                    if (best) best->release();
                    best = m;
                    // This retain carries the best floor through the pool drain below and into
                    // later calls; the release above balances it when a larger floor takes over.
                    best->retain();
                    bestName = file;
                }
            }
        }
        eng::drainAutoreleasePool();
    }
    name = bestName;
    return best;
}

// An open W x H grid of 32-point cells.
MapInfo* openGrid(int W, int H) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
                    "renderorder=\"right-down\" width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) +
                    "\" tilewidth=\"32\" tileheight=\"32\">\n <layer name=\"Background\" width=\"" +
                    std::to_string(W) + "\" height=\"" + std::to_string(H) + "\">\n  <data encoding=\"csv\">\n";
    for (int i = 0; i < W * H; ++i) s += i + 1 < W * H ? "0," : "0\n";
    s += "  </data>\n </layer>\n <objectgroup name=\"Object\">\n";
    for (int id = 0; id < W * H; ++id) {
        // Ids run from the bottom row up, while y in the file grows downwards, hence the flip. In
        // a 100 x 100 grid id 0 lands at x 0, y 3168 and id 9999 at x 3168, y 0.
        const int row = id / W, col = id % W;
        s += "  <object id=\"" + std::to_string(id + 1) + "\" x=\"" + std::to_string(col * 32) + "\" y=\"" +
             std::to_string((H - 1 - row) * 32) +
             "\" width=\"32\" height=\"32\"><properties><property name=\"objectid\" value=\"0\"/></properties></object>\n";
    }
    s += " </objectgroup>\n</map>\n";
    const auto path = std::filesystem::temp_directory_path() / ("osterlake-bench-open-" + std::to_string(W) + ".tmx");
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // MapInfo::create reads it.
    std::ofstream(path) << s;
    MapInfo* m = MapInfo::create(path.string());
    if (m) m->retain();
    eng::drainAutoreleasePool();
    return m;
}

MapInfo* open100() {
    static MapInfo* m = openGrid(100, 100);
    return m;
}

// Takes the pairs in turn, starting over after the last; the list must not be empty, as its size
// is the divisor. "points" is the average path length per iteration, a null path adding nothing.
void missLoop(benchmark::State& state, MapInfo* m, const std::vector<std::pair<int, int>>& pairs) {
    std::size_t i = 0, points = 0;
    for (auto _ : state) {
        const auto& pr = pairs[i++ % pairs.size()];
        MapPath* p = m->getMapPath(pr.first, pr.second);
        benchmark::DoNotOptimize(p);
        if (p) points += p->getPointArr()->count();
        state.PauseTiming();
        // Emptying the cache makes the next search of the same pair a miss again. This and the
        // drain run with the clock stopped, and only after p has been read.
        m->clearPathCache();
        eng::drainAutoreleasePool();
        state.ResumeTiming();
    }
    state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}

void BM_MissLargestFloorRandomPairs(benchmark::State& state) {
    std::string name;
    MapInfo* m = largestFloor(name);
    if (!m) { state.SkipWithError("no pack floors"); return; }
    std::vector<int> walkable;
    for (int id = 0; id < m->cellCount(); ++id) if (m->typeAt(id) != -1) walkable.push_back(id);
    // The fixed seed gives the same 256 pairs on every run, so timings compare like with like.
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> pairs;
    for (int k = 0; k < 256; ++k) pairs.push_back({walkable[rng() % walkable.size()], walkable[rng() % walkable.size()]});
    state.SetLabel(name + " " + std::to_string((int)m->getMapGridSize().width) + "x" +
                   std::to_string((int)m->getMapGridSize().height));
    missLoop(state, m, pairs);
}
BENCHMARK(BM_MissLargestFloorRandomPairs)->Unit(benchmark::kMicrosecond);

void BM_MissLargestFloorFarthestCells(benchmark::State& state) {
    std::string name;
    MapInfo* m = largestFloor(name);
    if (!m) { state.SkipWithError("no pack floors"); return; }
    // The two walkable cells farthest apart by rows and columns.
    const int W = (int)m->getMapGridSize().width;
    int a = -1, b = -1, best = -1;
    std::vector<int> walkable;
    for (int id = 0; id < m->cellCount(); ++id) if (m->typeAt(id) != -1) walkable.push_back(id);
    // Only the lowest and highest walkable ids are tried as one end, which keeps the scan linear
    // in the number of cells.
    for (int x : {walkable.front(), walkable.back()})
        for (int y : walkable) {
            // An id is row * W + column: with W = 30, ids 0 and 65 are 2 rows and 5 columns apart,
            // so d = 7.
            const int d = std::abs(x / W - y / W) + std::abs(x % W - y % W);
            if (d > best) { best = d; a = x; b = y; }
        }
    state.SetLabel(name);
    missLoop(state, m, {{a, b}});
}
BENCHMARK(BM_MissLargestFloorFarthestCells)->Unit(benchmark::kMicrosecond);

void BM_MissOpenGrid100CornerToCorner(benchmark::State& state) {
    MapInfo* m = open100();
    missLoop(state, m, {{0, 100 * 100 - 1}});
}
BENCHMARK(BM_MissOpenGrid100CornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_MissOpenGrid100Walled(benchmark::State& state) {
    // The target's neighbours blocked: the search runs its 10000 iterations.
    static MapInfo* m = [] {
        // A grid of its own, since the one from open100 is shared and must stay open for the other
        // benchmarks.
        MapInfo* g = openGrid(100, 100);
        eng::ValueVector types = g->getMapInfoTypeVec();
        // Cell 9999 is the last of its row and in the last row, so 9998 beside it and 9899 one row
        // before are its only neighbours along rows and columns.
        types[9999 - 1] = eng::Value(-1);
        types[9999 - 100] = eng::Value(-1);
        g->setMapInfoTypeVec(types);
        return g;
    }();
    missLoop(state, m, {{0, 9999}});
}
BENCHMARK(BM_MissOpenGrid100Walled)->Unit(benchmark::kMicrosecond);

void BM_HitOpenGrid100CornerToCorner(benchmark::State& state) {
    MapInfo* m = open100();
    m->clearPathCache();
    // An untimed search fills the cache, so the loop measures lookups alone.
    m->getMapPath(0, 9999);
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m->getMapPath(0, 9999));
        // Draining once per 1024 calls bounds what the pool can gather while keeping the costly
        // timer stops rare.
        if (++n % 1024 == 0) {
            state.PauseTiming();
            eng::drainAutoreleasePool();
            state.ResumeTiming();
        }
    }
    eng::drainAutoreleasePool();
}
BENCHMARK(BM_HitOpenGrid100CornerToCorner)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
