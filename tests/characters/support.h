#pragma once
// Fixtures for the character tests: synthetic sprite frames, TMX floors written as text, a
// private store and the resource pack's search paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/store.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"

namespace chartest {

inline std::filesystem::path tempDir() {
    static std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "osterlake-characters-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : pattern);
    }();
    return dir;
}

// A store of its own, so the tests never see another run's keys.
inline void useTestStore() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::create_directories(tempDir() / "data");
    eng::KeyValueStore::shared().close();
    eng::Files::setWritableFolder((tempDir() / "data").string());
    SaveData::openStore();
}

inline void removeKeys(std::initializer_list<const char*> keys) {
    useTestStore();
    for (const char* k : keys) eng::KeyValueStore::shared().remove(k);
    eng::KeyValueStore::shared().flush();
}

// A frame of w x h points, named name, in the shared frame cache.
inline void addFrame(const std::string& name, int w = 16, int h = 24) {
    eng::Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<std::size_t>(w) * h, 0xffffffffu);
    eng::Texture* texture = eng::Texture::createFromImage(image, "test:" + name);
    eng::FrameCache::shared().add(eng::SheetFrame::createFromTexture(texture, name), name);
}

// Frames name + suffix with %i filled for i = 0 .. count - 1.
inline void addFrames(const std::string& name, const std::string& suffixPattern, int count, int w = 16,
                      int h = 24) {
    for (int i = 0; i < count; ++i) {
        std::string suffix = suffixPattern;
        auto at = suffix.find("%i");
        if (at != std::string::npos) suffix.replace(at, 2, std::to_string(i));
        addFrame(name + suffix, w, h);
    }
}

// One TMX object: lower-left corner in map points (y up), size and custom properties.
struct TmxObject {
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<std::pair<std::string, std::string>> properties;
};

struct TmxGroup {
    std::string name;
    std::vector<TmxObject> objects;
};

// An orthogonal map of W x H tiles of tw x th points, with an empty "Background" layer and the
// groups given. Objects are written in the file's top-down form.
inline std::string tmxText(int W, int H, float tw, float th, const std::vector<TmxGroup>& groups) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<map version=\"1.0\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" + std::to_string(W) +
         "\" height=\"" + std::to_string(H) + "\" tilewidth=\"" + std::to_string((int)tw) + "\" tileheight=\"" +
         std::to_string((int)th) + "\">\n";
    s += " <layer name=\"Background\" width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) +
         "\">\n  <data encoding=\"csv\">\n";
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            s += "0";
            if (r != H - 1 || c != W - 1) s += ",";
        }
        s += "\n";
    }
    s += "  </data>\n </layer>\n";
    const float mapHeight = H * th;
    int nextId = 1;
    for (const TmxGroup& g : groups) {
        s += " <objectgroup name=\"" + g.name + "\">\n";
        for (const TmxObject& o : g.objects) {
            const float top = mapHeight - o.y - o.height;
            s += "  <object id=\"" + std::to_string(nextId++) + "\" x=\"" + eng::Value(o.x).asString() + "\" y=\"" +
                 eng::Value(top).asString() + "\" width=\"" + eng::Value(o.width).asString() + "\" height=\"" +
                 eng::Value(o.height).asString() + "\"";
            if (o.properties.empty()) {
                s += "/>\n";
                continue;
            }
            s += ">\n   <properties>\n";
            for (const auto& p : o.properties)
                s += "    <property name=\"" + p.first + "\" value=\"" + p.second + "\"/>\n";
            s += "   </properties>\n  </object>\n";
        }
        s += " </objectgroup>\n";
    }
    s += "</map>\n";
    return s;
}

// The "Object" group of a grid: one object per cell, types in id order (row 0 at the bottom).
inline TmxGroup cellGroup(int W, int H, float cw, float ch, const std::vector<int>& types) {
    TmxGroup g{"Object", {}};
    for (int id = 0; id < W * H; ++id) {
        TmxObject o;
        o.x = (id % W) * cw;
        o.y = (id / W) * ch;
        o.width = cw;
        o.height = ch;
        o.properties.push_back({"objectid", std::to_string(types[id])});
        g.objects.push_back(o);
    }
    return g;
}

inline std::string writeFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = tempDir() / name;
    std::ofstream(path) << text;
    return path.string();
}

// A floor file of a type grid; extra groups are appended after "Object".
inline std::string writeGrid(const std::string& name, int W, int H, const std::vector<int>& types, float cell = 32,
                             std::vector<TmxGroup> extra = {}) {
    std::vector<TmxGroup> groups{cellGroup(W, H, cell, cell, types)};
    for (auto& g : extra) groups.push_back(std::move(g));
    return writeFile(name, tmxText(W, H, cell, cell, groups));
}

// Grid from rows of text, top row first: '#' blocked, '.' type 0, a digit d type d.
inline std::vector<int> typesFromRows(const std::vector<std::string>& rowsTopFirst) {
    const int H = static_cast<int>(rowsTopFirst.size());
    const int W = static_cast<int>(rowsTopFirst[0].size());
    std::vector<int> types(W * H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            char ch = rowsTopFirst[H - 1 - r][c];
            types[r * W + c] = ch == '#' ? -1 : ch == '.' ? 0 : ch - '0';
        }
    return types;
}

// The resource pack as the game's start-up lays it out.
inline bool usePack() {
    const std::string root = OSTERLAKE_PACK_DIR;
    if (!std::filesystem::exists(std::filesystem::path(root) / "charcter")) return false;
    eng::Files::setResourceRoot(root);
    eng::Files::clearSearchPaths();
    for (const std::string& p : GameApplication::searchPaths()) eng::Files::addSearchPath(p);
    return true;
}

// No resource pack: lookups of sheets find nothing, so only the frames a test adds exist.
inline void noPack() {
    std::filesystem::create_directories(tempDir() / "empty");
    eng::Files::setResourceRoot((tempDir() / "empty").string());
    eng::Files::clearSearchPaths();
}

// A running scene to drive actions in; Engine::reset() first.
inline eng::Scene* runningScene() {
    eng::Engine::reset();
    eng::Engine::get().setDesignResolution(eng::Size(375, 667), eng::FitMode::ShowWhole);
    eng::Scene* scene = eng::Scene::create();
    eng::Engine::get().runFirstScene(scene);
    eng::Engine::get().stepFrame();
    return scene;
}

inline void stepFrames(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
}

}  // namespace chartest
