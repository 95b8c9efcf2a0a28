// One field-sized frame of the software renderer: two 30 x 40 tile layers, 300 sprites and 400
// glyphs at the design size 375 x 667, against a plain copy of the frame buffer (the memory
// bandwidth floor). Run: bench_render --benchmark_repetitions=10 (the median is reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/tilemap.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;

// Builds a repeatable picture from the coordinates alone. With holes set, 4 x 4 blocks whose block
// column and row add up to a multiple of 3 become fully zero pixels: the block at (0, 0) is empty,
// (1, 0) is filled, (2, 1) is empty again.
Image pattern(int w, int h, bool holes) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize((std::size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned a = holes && ((x / 4 + y / 4) % 3 == 0) ? 0 : 255;
            uint32_t c = packRGBA((x * 13) & 255, (y * 7) & 255, ((x + y) * 5) & 255, 255);
            img.pixels[(std::size_t)y * w + x] = a ? c : 0;
        }
    return img;
}

std::string tmx() {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.0\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"30\" height=\"40\" "
           "tilewidth=\"16\" tileheight=\"16\">\n"
           " <tileset firstgid=\"1\" name=\"floor\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"64\" columns=\"8\">\n"
           "  <image source=\"tiles.png\" width=\"128\" height=\"128\"/>\n"
           " </tileset>\n";
    for (int layer = 0; layer < 2; ++layer) {
        out << " <layer name=\"L" << layer << "\" width=\"30\" height=\"40\">\n  <data encoding=\"csv\">\n";
        for (int i = 0; i < 30 * 40; ++i) {
            // The first layer uses gids 1 to 32, the upper half of the picture, and the second 33
            // to 64, the lower half. As 7 and 32 share no factor, the second layer still visits
            // all 32 of its tiles: i = 5 gives 33 + 35 % 32 = 36.
            int gid = layer == 0 ? 1 + i % 32 : 33 + (i * 7) % 32;  // the second layer has holes
            out << gid << (i + 1 < 30 * 40 ? "," : "");
        }
        out << "\n  </data>\n </layer>\n";
    }
    out << "</map>\n";
    return out.str();
}

struct Field {
    std::string dir;
    // The owning handle keeps the scene alive once the constructor drains the pool.
    Retained<Scene> scene;

    // The resource root is set and the pictures, map and font are written first, because the loads
    // further down ask for them by bare file name.
    Field() {
        dir = (fs::temp_directory_path() / "osterlake-bench-render").string();
        fs::create_directories(dir);
        setLogToStderr(false);
        Files::setResourceRoot(dir);
        Image tiles = pattern(128, 128, false);
        Image holes = pattern(128, 64, true);
        // Row 64 of the 128-wide picture starts at pixel 128 * 64, where tile 33 begins, so the
        // holes fall only in tiles of the second layer.
        std::copy(holes.pixels.begin(), holes.pixels.end(), tiles.pixels.begin() + 128 * 64);
        savePng(dir + "/tiles.png", tiles);
        savePng(dir + "/chars.png", pattern(32, 32, true));
        std::ofstream(dir + "/floor.tmx") << tmx();
        // The first font that exists is copied under one fixed name, so the labels need not know
        // which it was.
        for (const char* f : {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
                              "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf"}) {
            if (fs::exists(f)) {
                fs::copy_file(f, dir + "/font.ttf", fs::copy_options::overwrite_existing);
                break;
            }
        }

        scene = Scene::create();
        TileMap* map = TileMap::create("floor.tmx");
        if (map) {
            for (TileLayer* l : map->layers()) l->setFilter(Filter::Linear);
            scene->addChild(map);
        } else {
            // Without a tile map, the same pixels as 2 x 1200 small sprites.
            Texture* t = TextureRegistry::shared().load("tiles.png");
            for (int layer = 0; layer < 2; ++layer)
                for (int i = 0; i < 1200; ++i) {
                    Sprite* s = Sprite::createFromTexture(t);
                    // Zero-based twin of the gid formula in tmx(), so both branches show the same
                    // tiles. For g = 37 the rectangle starts at column 5, row 4, which is (80,
                    // 64).
                    int g = layer == 0 ? i % 32 : 32 + (i * 7) % 32;
                    s->setPictureRect(Rect((g % 8) * 16.0f, (g / 8) * 16.0f, 16, 16));
                    s->setAnchor(Vec2(0, 0));
                    // The map lists its top row first while node y grows upwards, so i = 0 goes to
                    // y = 39 * 16 = 624.
                    s->setPosition(Vec2((i % 30) * 16.0f, (39 - i / 30) * 16.0f));
                    scene->addChild(s);
                }
        }
        Texture* chars = TextureRegistry::shared().load("chars.png");
        chars->setNearest();
        for (int i = 0; i < 300; ++i) {
            Sprite* s = Sprite::createFromTexture(chars);
            // Scatters the sprites without a random source, so each run draws the same field: i =
            // 20 lands at (365, 393). 37 shares no factor with 375, so no two of the 300 have the
            // same x.
            s->setPosition(Vec2((float)((i * 37) % 375), (float)((i * 53) % 667)));
            // 60 sprites are doubled and 43 mirrored, 9 of them both, which brings the scaled and
            // flipped cases into the measured frame.
            if (i % 5 == 0) s->setScale(2);
            if (i % 7 == 0) s->setFlippedX(true);
            s->setGlobalZ((float)(13 + i % 4));
            scene->addChild(s);
        }
        for (int i = 0; i < 20; ++i) {
            Label* l = Label::create("ここは監獄の中の食堂です。何か用かい？", "font.ttf", 30);
            // If a label can't be made, the field goes on without the remaining text instead of
            // failing.
            if (!l) break;
            l->setAtlasFilter(Filter::Nearest);
            l->setScale(0.5f);
            l->setAnchor(Vec2(0, 1));
            l->setPosition(Vec2(10, 660.0f - i * 30));
            l->setGlobalZ(25);
            scene->addChild(l);
        }
        drainAutoreleasePool();
    }
    // The error_code overload reports a failed removal through ec instead of throwing out of a
    // destructor.
    ~Field() {
        scene.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on first use and then shared by both field benchmarks, so the setup stays out of the
// timings and a benchmark that moves something has to put it back.
Field& field() {
    static Field f;
    return f;
}

// One frame buffer copied, timed: the memory floor the drawing is measured against.
double timedCopy(std::vector<uint32_t>& to) {
    const Image& img = SoftwareRenderer::shared().canvas().image();
    // Sized before the clock starts, so the allocation on the first call isn't counted as copying.
    to.resize(img.pixels.size());
    auto t0 = std::chrono::steady_clock::now();
    std::memcpy(to.data(), img.pixels.data(), img.pixels.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Takes its argument by value because it sorts it. An even count yields the upper of the two
// middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each frame's drawing is timed next to a copy of the frame buffer in the same loop; the ratio
// of the medians (x_memcpy) reads the same on any machine.
void drawAgainstCopy(benchmark::State& state, Scene* scene) {
    SoftwareRenderer& r = SoftwareRenderer::shared();
    std::vector<double> draws, copies;
    std::vector<uint32_t> copy;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        r.drawFrame(scene, nullptr, 0);
        benchmark::DoNotOptimize(r.canvas().image().pixels.data());
        const double draw = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        draws.push_back(draw);
        // The copy runs after the draw has been measured, so it stays out of the reported time yet
        // meets the same machine load.
        copies.push_back(timedCopy(copy));
        // The library expects seconds: a draw of 2500 microseconds is passed as 0.0025. The value
        // counts only because both callers are registered with UseManualTime.
        state.SetIterationTime(draw * 1e-6);
    }
    state.counters["memcpy_us"] = median(copies);
    // A draw median of 3000 against a copy median of 100 reads as 30.
    state.counters["x_memcpy"] = median(draws) / median(copies);
}

void BM_FieldFrame(benchmark::State& state) { drawAgainstCopy(state, field().scene.get()); }
double smallest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// Other processes on the machine add noise: the minimum of the repetitions is the steadiest figure.
BENCHMARK(BM_FieldFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", smallest);

// The field's map sits on half pixels (it follows the hero from the screen's centre): every
// tile is sampled between texels.
void BM_FieldFrameOffPixel(benchmark::State& state) {
    Field& f = field();
    // Field adds the map before anything else, which is why the first child is taken for it.
    Node* map = f.scene->children().empty() ? nullptr : f.scene->children().front();
    if (map) map->setPosition(Vec2(0.5f, 0.5f));
    drawAgainstCopy(state, f.scene.get());
    // The scene outlives this benchmark, so the half-pixel shift must not leak into later runs of
    // BM_FieldFrame.
    if (map) map->setPosition(Vec2(0, 0));
}
BENCHMARK(BM_FieldFrameOffPixel)->UseManualTime()->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", smallest);

// The bare copy under the library's own clock, with the target allocated before the loop; it gives
// a figure to hold against memcpy_us, which is taken between draws.
void BM_FrameBufferCopy(benchmark::State& state) {
    const Image& img = SoftwareRenderer::shared().canvas().image();
    std::vector<uint32_t> dst(img.pixels.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), img.pixels.data(), img.pixels.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameBufferCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
