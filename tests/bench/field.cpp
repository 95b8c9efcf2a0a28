// The field on its busiest floor (mission 2, 1Fα, every inmate the story can put there, walking):
// one whole frame (touch-free input, actions, the field's step, the NPC step, drawing); and a
// floor change without its curtain (the rebuild frame alone).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "characters/Hero.h"
#include "characters/MapInfo.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "mainstory/field/Stage1Scene.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"

namespace {

using namespace eng;

std::string gData;

Stage1Scene* startField(int mission, const std::string& file) {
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
    nextmap = 0;
    e.runFirstScene(Stage1Scene::createScene());
    e.stepFrame();
    return dynamic_cast<Stage1Scene*>(e.runningScene()->rootLayer());
}

void BM_FieldFrame(benchmark::State& state) {
    Stage1Scene* field = startField(2, "1Fα.tmx");
    Engine& e = Engine::get();
    // Long enough for every inmate to be on a walk.
    for (int i = 0; i < 240; ++i) e.stepFrame();
    for (auto _ : state) e.stepFrame();
    state.counters["inmates"] = static_cast<double>(field->getNpcList().size());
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

}  // namespace

BENCHMARK_MAIN();
