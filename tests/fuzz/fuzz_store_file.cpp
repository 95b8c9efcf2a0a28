// The store file: any bytes found as the store on disk give a store that works (the damaged file
// moved aside, or values kept in memory), and what it holds reads without harm.
#include "engine/core/store.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

void seeds(fuzz::SeedWriter& w) {
    // A store as the game leaves it: one of each type.
    const fs::path dir = fs::temp_directory_path() / ("osterlake-seed-store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    eng::KeyValueStore& kv = eng::KeyValueStore::shared();
    kv.open((dir / "store.sqlite").string());
    kv.setInt("所持金", 200);
    kv.setBool("NextMission", true);
    kv.setString("Guard_Rank1", "S");
    kv.setFloat("volume", 0.5f);
    kv.close();
    std::ifstream in(dir / "store.sqlite", std::ios::binary);
    w.add("store.sqlite", std::string(std::istreambuf_iterator<char>(in), {}));
    fs::remove_all(dir);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = fs::path(fuzz::scratch()) / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string file = fuzz::place("store/store.sqlite", data, size);
    eng::KeyValueStore& kv = eng::KeyValueStore::shared();
    const bool onDisk = kv.open(file);
    if (!kv.isOpen()) fuzz::broken("no store, not even in memory");
    for (const auto& e : kv.entries()) {
        (void)kv.getInt(e.key);
        (void)kv.getString(e.key);
        (void)kv.getFloat(e.key);
    }
    (void)kv.getBool("NextMission");
    kv.setInt("所持金", 150);
    kv.remove("Guard_Rank1");
    kv.flush();
    if (kv.getInt("所持金") != 150 || kv.has("Guard_Rank1")) fuzz::broken("the store loses a write");
    kv.close();
    if (onDisk) {
        kv.open(file);
        if (kv.getInt("所持金") != 150) fuzz::broken("a flushed write is gone after a reopen");
        kv.close();
    }
    eng::clearLog();
    return 0;
}
