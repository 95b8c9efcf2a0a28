#pragma once
// Shared set-up of the libFuzzer harnesses: a scratch resource folder per process, quiet log,
// fatal data errors as exceptions (a clean refusal), and the seed mode.
//
// Seed mode: run a harness with OSTERLAKE_FUZZ_SEEDS=DIR and OSTERLAKE_RESOURCES=PACK and it
// writes its seed corpus into DIR from the stand-in pack, then exits. A harness names its seeds
// itself (fuzz::Harness::seeds), so a new harness is one new file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

#include <sys/stat.h>

#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"

namespace fuzz {

namespace fs = std::filesystem;

// Writes one seed file; `from` names the pack and `into` the seed folder.
struct SeedWriter {
    fs::path pack, into;
    int count = 0;
    std::string packText(const std::string& rel) const {
        std::ifstream in(pack / rel, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "seed source missing: %s\n", (pack / rel).c_str());
            std::exit(1);
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void add(const std::string& name, const std::string& bytes) {
        std::ofstream(into / name, std::ios::binary) << bytes;
        ++count;
    }
};

inline std::string& scratch() {
    static std::string dir;
    return dir;
}

// Every harness calls this from LLVMFuzzerInitialize.
inline void start(const std::function<void(SeedWriter&)>& seeds) {
    if (const char* out = std::getenv("OSTERLAKE_FUZZ_SEEDS")) {
        const char* pack = std::getenv("OSTERLAKE_RESOURCES");
        SeedWriter w{pack ? pack : "", out};
        std::error_code ec;
        fs::remove_all(w.into, ec);
        fs::create_directories(w.into);
        seeds(w);
        std::printf("%d seeds in %s\n", w.count, out);
        std::exit(0);
    }
    // In memory where there is such a folder: the store syncs its file on every close.
    const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "osterlake-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    scratch() = tmpl;
    // Removed again when the run ends (a finding exits through abort and leaves it behind).
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(scratch(), ec);
    });
    eng::setFatalMode(eng::FatalMode::Throw);
    eng::setLogToStderr(false);
    eng::setClock([] { return 1000L; });
    eng::Files::setResourceRoot(scratch());
    eng::Files::clearSearchPaths();
    eng::Files::setWritableFolder(scratch() + "/data");
}

// Path inside the scratch folder; the folders on the way are made.
inline std::string place(const std::string& rel, const uint8_t* data, std::size_t size) {
    fs::path p = fs::path(scratch()) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), (std::streamsize)size);
    return p.string();
}
inline std::string place(const std::string& rel, const std::string& text) {
    return place(rel, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Runs one input: a fatal data error is a clean refusal; autoreleased objects are freed.
template <class F>
void guarded(F&& body) {
    try {
        body();
    } catch (const eng::DataError&) {}
    eng::drainAutoreleasePool();
    eng::clearLog();
}

// A finding that is not a crash (a broken round trip): report and stop like a sanitizer would.
[[noreturn]] inline void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

} // namespace fuzz
