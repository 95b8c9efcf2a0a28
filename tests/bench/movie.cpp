// Frames while the pack's opening movie plays: the engine's whole frame (input phase with the
// movie's clock, the picture handed over by the decoding worker, the full-screen draw), and the
// cost of starting a movie (opening the file, decoding its sound track, starting the worker).
// Run: bench_movie --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/files.h"
#include "engine/media/canvas.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/movie.h"

namespace {

using namespace eng;

struct Stage {
    Scene* scene = nullptr;
    MoviePlayer* player = nullptr;
    Stage() {
        Engine::reset();
        Files::setResourceRoot(OSTERLAKE_PACK_DIR);
        Files::clearSearchPaths();
        Files::addSearchPath("images");
        Engine::get().setFrameDrawer(&SoftwareRenderer::shared());
        scene = Scene::create();
        player = MoviePlayer::create();
        player->setContentSize(Size(375, 667));
        player->setFullScreen(true);
        scene->addChild(player);
        Engine::get().runFirstScene(scene);
        Engine::get().stepFrame();
    }
    ~Stage() { Engine::reset(); }
};

// Frames 1/60 s apart, as in play: the worker decodes between them.
void MovieFrame(benchmark::State& state) {
    Stage stage;
    stage.player->setFileName("OP_音修正版.mp4");
    stage.player->play();
    unsigned n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++n % 100 == 0) stage.player->play();  // restart before the end: always a moving picture
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        state.ResumeTiming();
        Engine::get().stepFrame();
    }
}
BENCHMARK(MovieFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The same frames back to back: the game thread waits for the decoder whenever it runs ahead of
// it, so this is the decoder's own pace (a frame every 1/30 s of movie).
void MovieFrameUnpaced(benchmark::State& state) {
    Stage stage;
    stage.player->setFileName("OP_音修正版.mp4");
    stage.player->play();
    unsigned n = 0;
    for (auto _ : state) {
        if (++n % 100 == 0) stage.player->play();
        Engine::get().stepFrame();
    }
}
BENCHMARK(MovieFrameUnpaced)->Unit(benchmark::kMicrosecond);

void MovieStart(benchmark::State& state) {
    Stage stage;
    stage.player->setFileName("OP_音修正版.mp4");
    for (auto _ : state) {
        stage.player->play();
        Engine::get().stepFrame();
    }
}
BENCHMARK(MovieStart)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
