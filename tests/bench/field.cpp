// The field on its busiest floor (mission 2, 1Fα, every inmate the story can put there, walking):
// one whole frame (touch-free input, actions, the field's step, the NPC step, drawing); and a
// floor change without its curtain (the rebuild frame alone). Then the drawing alone on every
// floor of both missions, the hero standing and walking, each next to a copy of the frame buffer
// timed in the same loop: x_memcpy is the figure to compare across machines. Last, the longest
// frame of opening each panel and screen from the field, first after a floor change and again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/Hero.h"
#include "characters/MapInfo.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "mainstory/ending/MonitorScene.h"
#include "mainstory/field/Stage1Scene.h"
#include "mainstory/panels/Item.h"
#include "mainstory/panels/MemoList.h"
#include "mainstory/panels/Mission.h"
#include "mainstory/panels/easyMap.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "shell/save_keys.h"

namespace {

using namespace eng;

std::string gData;

// Memo slots 1..count hold the pack's memo portraits in name order (the memo and monitor grids).
void fillMemos(int count) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(OSTERLAKE_PACK_DIR) / "Memo1"))
        if (entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (int c = 1; c <= count && c <= (int)names.size(); ++c) {
        SaveData::saveInt(keys::memoCharacter(c), c);
        SaveData::saveFileName(keys::memoList(c), names[(std::size_t)c - 1]);
        SaveData::saveInt(keys::memoInfo(c), 1);
    }
}

Stage1Scene* startField(int mission, const std::string& file, int memos = 0) {
    Engine::reset();
    setLogToStderr(false);
    if (gData.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "osterlake-bench-XXXXXX").string();
        gData = std::string(mkdtemp(pattern.data())) + "/";
    }
    Files::setWritableFolder(gData);
    KeyValueStore::shared().close();
    SaveData::openStore();
    Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    Files::clearSearchPaths();
    for (const std::string& p : GameApplication::searchPaths()) Files::addSearchPath(p);
    Engine& e = Engine::get();
    if (!e.hasView()) e.createView("bench");
    e.setDesignResolution(Size(375, 667), FitMode::ShowWhole);
    e.setFrameDrawer(&SoftwareRenderer::shared());
    SaveData::saveBool("NextMission", mission == 2);
    SaveData::saveFileName("TmxFileName", "M" + std::to_string(mission) + "/map/" + file);
    SaveData::saveFileName("minimap", file);
    // The most crowded first floor: the released variants, Kyle, Sid and the clock.
    SaveData::saveInt("19_EventNo2_3", 3);
    SaveData::saveInt("39_EventNo2_120", 120);
    fillMemos(memos);
    nextmap = 0;
    e.runFirstScene(Stage1Scene::createScene());
    e.stepFrame();
    return dynamic_cast<Stage1Scene*>(e.runningScene()->rootLayer());
}

// Times each frame's drawing; the frame's other phases stay outside.
struct TimedDrawer : FrameDrawer {
    std::vector<double> micros;
    void drawFrame(Scene* scene, const Transition* transition, float progress) override {
        const auto t0 = std::chrono::steady_clock::now();
        SoftwareRenderer::shared().drawFrame(scene, transition, progress);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One frame buffer copied, timed: the memory floor the drawing is measured against.
double timedCopy(std::vector<uint32_t>& to) {
    const Image& img = SoftwareRenderer::shared().canvas().image();
    to.resize(img.pixels.size());
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(to.data(), img.pixels.data(), img.pixels.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void reportAgainstCopy(benchmark::State& state, const std::vector<double>& draws, const std::vector<double>& copies) {
    const double draw = median(draws), copy = median(copies);
    state.counters["draw_us"] = draw;
    state.counters["memcpy_us"] = copy;
    state.counters["x_memcpy"] = copy > 0 ? draw / copy : 0;
}

void BM_FieldFrame(benchmark::State& state) {
    Stage1Scene* field = startField(2, "1Fα.tmx");
    Engine& e = Engine::get();
    TimedDrawer drawer;
    e.setFrameDrawer(&drawer);
    // Long enough for every inmate to be on a walk.
    for (int i = 0; i < 240; ++i) e.stepFrame();
    drawer.micros.clear();
    std::vector<double> copies;
    std::vector<uint32_t> copy;
    for (auto _ : state) {
        e.stepFrame();
        state.PauseTiming();
        copies.push_back(timedCopy(copy));
        state.ResumeTiming();
    }
    reportAgainstCopy(state, drawer.micros, copies);
    state.counters["inmates"] = static_cast<double>(field->getNpcList().size());
    e.setFrameDrawer(&SoftwareRenderer::shared());
    Engine::reset();
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMillisecond);

// The same frame without drawing: what the field's own steps cost.
void BM_FieldFrameUndrawn(benchmark::State& state) {
    startField(2, "1Fα.tmx");
    Engine& e = Engine::get();
    for (int i = 0; i < 240; ++i) e.stepFrame();
    e.setFrameDrawer(nullptr);
    for (auto _ : state) e.stepFrame();
    Engine::reset();
}
BENCHMARK(BM_FieldFrameUndrawn)->Unit(benchmark::kMicrosecond);

void placeHero(Stage1Scene* f, Vec2 at) {
    f->getHero()->setPosition(at);
    f->lowerHero()->setPosition(at);
}

Vec2 exitTo(Stage1Scene* f, const std::string& file) {
    MapInfo* info = f->getMapInfo();
    for (std::size_t i = 0; i < info->exitIds().size(); ++i)
        if (file == MapInfo::exitFloorFile(info->exitIds()[i])) return info->exitRects()[i].center();
    return {};
}

// Walks 1Fα <-> 2F; only the frame in which the next floor is built counts (the curtain's
// other frames are plain frames of the old floor).
void BM_FloorChange(benchmark::State& state) {
    Stage1Scene* field = startField(2, "1Fα.tmx");
    Engine& e = Engine::get();
    for (auto _ : state) {
        const std::string to = field->getFloorFile() == "1Fα.tmx" ? "2F.tmx" : "1Fα.tmx";
        placeHero(field, exitTo(field, to));
        e.stepFrame();
        double seconds = 0;
        for (int i = 0; i < 200 && !field->isUpdateScheduled(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            e.stepFrame();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        state.SetIterationTime(seconds);
        // Off the arrival point, so the next round starts from a standing hero.
        e.stepFrame();
    }
    Engine::reset();
}
BENCHMARK(BM_FloorChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// The drawing of one field frame on a floor; walking holds a drag that turns round every 90
// frames, so the map scrolls most frames.
void BM_FloorDraw(benchmark::State& state, int mission, std::string file, bool walking) {
    startField(mission, file);
    Engine& e = Engine::get();
    TimedDrawer drawer;
    e.setFrameDrawer(&drawer);
    const Vec2 from(180, 300);
    if (walking) {
        e.queueTouch(TouchPhase::Began, 1, from);
        e.stepFrame();
    }
    std::vector<double> copies;
    std::vector<uint32_t> copy;
    int frame = 0;
    auto step = [&] {
        if (walking && frame % 90 == 0) e.queueTouch(TouchPhase::Moved, 1, from + Vec2(frame % 180 ? -60.0f : 60.0f, 0));
        ++frame;
        e.stepFrame();
    };
    for (int i = 0; i < 120; ++i) step();
    drawer.micros.clear();
    for (auto _ : state) {
        step();
        copies.push_back(timedCopy(copy));
        state.SetIterationTime(drawer.micros.back() * 1e-6);
    }
    reportAgainstCopy(state, drawer.micros, copies);
    e.setFrameDrawer(&SoftwareRenderer::shared());
    Engine::reset();
}

// What a tap opens from the field: the four panels by their icons, the record screen by the
// puzzle icon and the monitor screen as its hotspot does.
enum class Opening { Item, Memo, Mission, MiniMap, Monitor, Record };

Node* iconOf(Stage1Scene* f, Opening what) {
    Panel* p = nullptr;
    switch (what) {
    case Opening::Item: p = f->getItemMenu(); break;
    case Opening::Memo: p = f->getListMenu(); break;
    case Opening::Mission: p = f->getMissMenu(); break;
    case Opening::MiniMap: p = f->getMapMenu(); break;
    case Opening::Record: return f->getBlackLayer()->childByTag(Stage1Scene::kPuzzleIconTag);
    case Opening::Monitor: return nullptr;
    }
    return p && p->getMapNode() ? p->getMapNode()->childByTag(Panel::kIconTag) : nullptr;
}

// The longest frame from the tap to the screen shown (a pushed screen's fade included), in s.
double openingFrame(Stage1Scene* f, Opening what) {
    Engine& e = Engine::get();
    double longest = 0;
    auto timed = [&](auto&& body) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    };
    if (what == Opening::Monitor) {
        timed([&] {
            e.pushScene(MonitorScene::createScene(), Transition::fade(0.5f, kWhite));
            e.stepFrame();
        });
    } else {
        const Vec2 at = iconOf(f, what)->worldBoundingBox().center();
        e.queueTouch(TouchPhase::Began, 7, at);
        timed([&] { e.stepFrame(); });
        e.queueTouch(TouchPhase::Ended, 7, at);
    }
    for (int i = 0; i < 40; ++i) timed([&] { e.stepFrame(); });
    return longest;
}

// Back to the field: a pushed screen popped, a panel shut by its close icon.
void closeOpening(Stage1Scene* f, Opening what) {
    Engine& e = Engine::get();
    if (what == Opening::Monitor || what == Opening::Record) {
        e.popScene();
    } else {
        Panel* panels[] = {f->getItemMenu(), f->getListMenu(), f->getMissMenu(), f->getMapMenu()};
        for (Panel* p : panels) {
            if (!p || !p->isOpen() || !p->getCloseIcon()) continue;
            const Vec2 at = p->getCloseIcon()->worldBoundingBox().center();
            e.queueTouch(TouchPhase::Began, 8, at);
            e.stepFrame();
            e.queueTouch(TouchPhase::Ended, 8, at);
        }
    }
    for (int i = 0; i < 60; ++i) e.stepFrame();
}

// Walks out of the floor and waits for the next one to be built.
void changeFloor(Stage1Scene* f) {
    Engine& e = Engine::get();
    const std::string to = f->getFloorFile() == "1Fα.tmx" ? "2F.tmx" : "1Fα.tmx";
    placeHero(f, exitTo(f, to));
    e.stepFrame();
    for (int i = 0; i < 200 && !f->isUpdateScheduled(); ++i) e.stepFrame();
    for (int i = 0; i < 30; ++i) e.stepFrame();
}

// The first opening after a floor change, and the same opening again on that floor (warm).
void BM_Opening(benchmark::State& state, Opening what, bool again) {
    for (auto _ : state) {
        Stage1Scene* f = startField(2, "1Fα.tmx", 35);
        for (int i = 0; i < 30; ++i) Engine::get().stepFrame();
        changeFloor(f);
        if (again) {
            openingFrame(f, what);
            closeOpening(f, what);
        }
        state.SetIterationTime(openingFrame(f, what));
        Engine::reset();
    }
}

void registerOpenings() {
    const std::pair<const char*, Opening> openings[] = {{"item", Opening::Item},       {"memo", Opening::Memo},
                                                        {"mission", Opening::Mission}, {"minimap", Opening::MiniMap},
                                                        {"monitor", Opening::Monitor}, {"record", Opening::Record}};
    for (const auto& [name, what] : openings)
        for (bool again : {false, true}) {
            const std::string full = std::string("BM_OpeningAfterFloorChange/") + name + (again ? "/again" : "/first");
            benchmark::RegisterBenchmark(full.c_str(), BM_Opening, what, again)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
}

// Every floor the pack holds for both missions.
void registerFloors() {
    for (int mission : {1, 2}) {
        std::vector<std::string> files;
        const std::filesystem::path dir = std::filesystem::path(OSTERLAKE_PACK_DIR) / ("M" + std::to_string(mission)) / "map";
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".tmx") files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files)
            for (bool walking : {false, true}) {
                const std::string name = "BM_FloorDraw/M" + std::to_string(mission) + "/" + f + (walking ? "/walking" : "/standing");
                benchmark::RegisterBenchmark(name.c_str(), BM_FloorDraw, mission, f, walking)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerFloors();
    registerOpenings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
