#pragma once
// Test helpers the screen fixtures of several folders share: scratch folders, look-ups by tag,
// a fresh game per test, copies of the pack (by links) with one file left out or replaced, and
// counts of sounds played.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/texture.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"

namespace testsupport {

// A new empty folder under the system's temporary folder, ending in '/'.
inline std::string makeTempFolder(const std::string& area) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("osterlake-" + area + "-XXXXXX")).string();
    char* made = mkdtemp(pattern.data());
    return std::string(made ? made : pattern.c_str()) + "/";
}

// A new empty folder named by the process and a count, for fixtures that lay out their own files.
inline std::filesystem::path numberedFolder(const std::string& area) {
    static std::atomic<int> counter{0};
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("osterlake-" + area + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The store in `file`, opened anew, the design size, and no sounds or log lines from before.
inline void openScratchStore(const std::filesystem::path& file) {
    eng::KeyValueStore::shared().close();
    eng::KeyValueStore::shared().open(file.string());
    eng::Engine::get().setDesignResolution(kDesignSize, eng::FitMode::ShowWhole);
    eng::Audio::clearCalls();
    eng::clearLog();
}

// `root` as the resource root, searched as the game searches it.
inline void useGamePack(const std::string& root) {
    eng::Files::setResourceRoot(root);
    eng::Files::clearSearchPaths();
    for (const std::string& path : GameApplication::searchPaths()) eng::Files::addSearchPath(path);
    eng::Files::dropLookupCache();
}

// A fresh engine drawing in software, a new writable folder (returned) with the game's store
// opened in it, the pack as the resource root with no search paths yet, and no platform calls,
// sounds or log lines left from before.
inline std::string freshGame(const std::string& area) {
    eng::Engine::reset();
    eng::dropUnusedMedia();
    eng::Engine::get().setFrameDrawer(&eng::SoftwareRenderer::shared());
    const std::string data = makeTempFolder(area);
    eng::Files::setWritableFolder(data);
    eng::KeyValueStore::shared().close();
    SaveData::openStore();
    eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
    eng::Files::clearSearchPaths();
    eng::PlatformBridge::clear();
    eng::Audio::clearCalls();
    eng::clearLog();
    return data;
}

// The launch's display set-up without the application object: view, frame interval, design
// size and the game's search paths.
inline void prepareDisplay(const std::string& view) {
    eng::Engine& e = eng::Engine::get();
    if (!e.hasView()) e.createView(view);
    e.setFrameInterval(1.0f / 60.0f);
    e.setDesignResolution(kDesignSize, eng::FitMode::ShowWhole);
    for (const std::string& path : GameApplication::searchPaths()) eng::Files::addSearchPath(path);
}

// Depth-first search in child order, as the driver's tap-tag does.
inline eng::Node* findByTag(eng::Node* root, int tag) {
    if (!root) return nullptr;
    for (eng::Node* child : root->children()) {
        if (child->tag() == tag) return child;
        if (eng::Node* deeper = findByTag(child, tag)) return deeper;
    }
    return nullptr;
}

// The node found by each tag in turn below the running scene; null when one is missing.
inline eng::Node* findInRunningScene(std::initializer_list<int> tags) {
    eng::Node* node = eng::Engine::get().runningScene();
    for (int tag : tags) {
        node = findByTag(node, tag);
        if (!node) return nullptr;
    }
    return node;
}

// The class of the running scene's root layer; empty when there is none.
inline std::string runningRootClass() {
    eng::Scene* s = eng::Engine::get().runningScene();
    eng::Node* root = s ? s->rootLayer() : nullptr;
    return root ? root->className() : std::string();
}

// A new folder linking every entry of `pack`, except along the way down to `relative`: those
// folders are made anew and filled with links to their other entries. The file itself is left
// out, or holds `content`. The caller removes the folder.
inline std::string linkPackCopy(const std::filesystem::path& pack, const std::filesystem::path& relative,
                                const std::optional<std::string>& content, const std::string& area) {
    namespace fs = std::filesystem;
    const std::string root = makeTempFolder(area);
    fs::path from = pack, to = root;
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != *part) fs::create_symlink(entry.path(), to / entry.path().filename());
        from /= *part;
        to /= *part;
        if (std::next(part) != relative.end()) fs::create_directory(to);
    }
    if (content) std::ofstream(to, std::ios::binary) << *content;
    return root;
}

// Effects of `file` played, whatever their settings.
inline int effectsOf(const std::string& file) {
    int n = 0;
    for (const eng::AudioCall& c : eng::Audio::calls()) n += c.op == "playEffect" && c.file == file;
    return n;
}

// Effects of `file` played once at `gain`, at the normal pitch and centred, as the game's taps do.
inline int plainEffects(const std::string& file, float gain) {
    int n = 0;
    for (const eng::AudioCall& c : eng::Audio::calls())
        n += c.op == "playEffect" && c.file == file && c.gain == gain && !c.loop && c.pitch == 1.0f && c.pan == 0.0f;
    return n;
}

} // namespace testsupport
