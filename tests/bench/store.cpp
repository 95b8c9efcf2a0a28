// The store's costs that the game pays on the frame: a save (set + flush) and the new-game wipe.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/core/value.h"
#include "engine/data_support.h"  // from tests/

namespace {

std::string& scratchFolder() {
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "osterlake-bench-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        return std::string(made ? made : "");
    }();
    return dir;
}

std::string scratchStore() { return scratchFolder() + "/store.db"; }

void openFresh() {
    eng::setLogToStderr(false);
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    s.close();
    std::string path = scratchStore();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    s.open(path);
}

// A save of a changing value, as every SaveData::save* does.
void BM_SetFlushOneKey(benchmark::State& state) {
    openFresh();
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    int i = 0;
    for (auto _ : state) {
        s.setInt("所持金", ++i);
        s.flush();
    }
    s.close();
}
BENCHMARK(BM_SetFlushOneKey);

// The per-frame save of a value that does not change.
void BM_SetFlushUnchanged(benchmark::State& state) {
    openFresh();
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    for (auto _ : state) {
        s.setInt("HaninChoice_Push2", 1);
        s.flush();
    }
    s.close();
}
BENCHMARK(BM_SetFlushUnchanged);

// 72,500 removals and the one flush after them, on a store holding a tenth of those keys.
void BM_Wipe72500WithFlush(benchmark::State& state) {
    static const std::vector<std::string> keys = datatest::wipeKeys();
    openFresh();
    eng::KeyValueStore& s = eng::KeyValueStore::shared();
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < keys.size(); i += 10) s.setBool(keys[i], true);
        s.flush();
        state.ResumeTiming();
        for (const auto& k : keys) s.remove(k);
        s.setInt("所持金", 200);
        s.flush();
    }
    s.close();
}
BENCHMARK(BM_Wipe72500WithFlush)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    eng::KeyValueStore::shared().close();
    if (!scratchFolder().empty()) std::filesystem::remove_all(scratchFolder());
    return 0;
}
