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

std::vector<std::string> wipeKeys() {
    std::vector<std::string> keys;
    keys.reserve(72500);
    for (int i = 0; i < 148; ++i) keys.push_back(eng::format("fixed_%i", i));
    for (int n = 0; n < 152; ++n)
        for (int j = 0; j < 20; ++j) keys.push_back(eng::format("%i_family_%i", n, j));
    for (int n = 0; n < 152; ++n)
        for (int m = 0; m < 152; ++m)
            for (const char* f : {"%i_EventNo2_%i", "%i_EventNo_%i", "%i_MemoInfo_%i"})
                keys.push_back(eng::format(f, n, m));
    return keys;
}

// 72,500 removals and the one flush after them, on a store holding a tenth of those keys.
void BM_Wipe72500WithFlush(benchmark::State& state) {
    static const std::vector<std::string> keys = wipeKeys();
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
