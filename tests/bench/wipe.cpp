// The new-game wipe: 72,500 removals inside the store's open transaction.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/data_support.h"
#include "engine/core/store.h"
#include "shell/SaveData.h"

namespace {

void openTempStore() {
    static bool opened = false;
    if (opened) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "osterlake-wipe-XXXXXX").string();
    eng::Files::setWritableFolder(mkdtemp(pattern.data()));
    SaveData::openStore();
    opened = true;
}

// A started game: a few hundred progress keys, as a player leaves them.
void fillProgress() {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    for (int n = 1; n <= 60; ++n) {
        store.setInt(std::to_string(n) + "_EventNo_" + std::to_string(n + 3), n + 3);
        store.setInt("EventNo_" + std::to_string(n), n);
        store.setString("ItemName_" + std::to_string(n), "item");
        store.setBool("M1_" + std::to_string(n % 7) + "pice", true);
    }
    store.setBool("GAMESTART", true);
    store.setInt("所持金", 420);
    store.flush();
}

void BM_WipeStartedGame(benchmark::State& state) {
    openTempStore();
    for (auto _ : state) {
        state.PauseTiming();
        fillProgress();
        state.ResumeTiming();
        SaveData::DeleteVec();
    }
}
BENCHMARK(BM_WipeStartedGame)->Unit(benchmark::kMillisecond);

// Every key of the wiped families present (72,500) and removed, then the one flush that commits
// them all.
void BM_WipeOf72500KeysWithOneFlush(benchmark::State& state) {
    openTempStore();
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    const std::vector<std::string> keys = datatest::wipeKeys();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& k : keys) store.setBool(k, true);
        store.flush();
        state.ResumeTiming();
        for (const auto& k : keys) store.remove(k);
        store.setInt("所持金", 200);
        store.flush();
    }
}
BENCHMARK(BM_WipeOf72500KeysWithOneFlush)->Unit(benchmark::kMillisecond);

// The wipe followed by the save that commits it, as the title does.
void BM_WipeAndCommit(benchmark::State& state) {
    openTempStore();
    for (auto _ : state) {
        state.PauseTiming();
        fillProgress();
        state.ResumeTiming();
        SaveData::DeleteVec();
        SaveData::saveInt("所持金", 200);
    }
}
BENCHMARK(BM_WipeAndCommit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
