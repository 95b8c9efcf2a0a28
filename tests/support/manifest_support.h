#pragma once
// The floors' geometry as the pack generator chose it ("manifest.json" at the pack root), so that
// tests compute expected positions instead of copying numbers. Map points, origin lower left, y up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/geometry.h"

namespace packgeo {

struct Exit {
    int id = 0;
    eng::Rect rect;
    std::string direction;
};
struct Entry {
    int id = 0;
    eng::Vec2 point;
};
struct Door {
    std::string picture;
    eng::Rect rect;  // the door sprite's bounding box as the field computes it
};
struct Item {
    int no = 0;
    std::string name;
    eng::Rect rect;
};

struct Floor {
    eng::Size cell;
    int columns = 0, rows = 0;
    std::vector<eng::Vec2> start;                 // centres of the hero's start cells
    std::map<int, std::vector<eng::Vec2>> npcs;   // start-point code -> cell centres
    std::vector<Exit> exits;
    std::vector<Entry> entries;
    std::vector<Door> doors;
    std::vector<Item> items;
    std::optional<eng::Rect> monitor, room;       // 1Fα only

    const Entry* entry(int id) const {
        for (const Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
    const Exit* exit(int id) const {
        for (const Exit& e : exits)
            if (e.id == id) return &e;
        return nullptr;
    }
};

inline eng::Vec2 toPoint(const nlohmann::json& j) { return eng::Vec2(j.at(0).get<float>(), j.at(1).get<float>()); }
inline eng::Rect toRect(const nlohmann::json& j) {
    return eng::Rect(j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>());
}

inline Floor toFloor(const nlohmann::json& f) {
    Floor out;
    out.cell = eng::Size(f.at("cell").at(0).get<float>(), f.at("cell").at(1).get<float>());
    out.columns = f.at("grid").at(0).get<int>();
    out.rows = f.at("grid").at(1).get<int>();
    for (const auto& p : f.at("start")) out.start.push_back(toPoint(p));
    for (const auto& [code, cells] : f.at("npcs").items())
        for (const auto& p : cells) out.npcs[std::stoi(code)].push_back(toPoint(p));
    for (const auto& e : f.at("exits"))
        out.exits.push_back({e.at("id").get<int>(), toRect(e.at("rect")), e.at("direction").get<std::string>()});
    for (const auto& e : f.at("entries")) out.entries.push_back({e.at("id").get<int>(), toPoint(e.at("point"))});
    for (const auto& d : f.at("doors")) out.doors.push_back({d.at("picture").get<std::string>(), toRect(d.at("rect"))});
    for (const auto& i : f.at("items"))
        out.items.push_back({i.at("no").get<int>(), i.at("name").get<std::string>(), toRect(i.at("rect"))});
    if (f.contains("monitor")) out.monitor = toRect(f.at("monitor"));
    if (f.contains("room")) out.room = toRect(f.at("room"));
    return out;
}

// Every floor by its path ("M1/map/1Fα.tmx"); read once per test binary.
inline const std::map<std::string, Floor>& floors() {
    static const std::map<std::string, Floor> all = [] {
        std::map<std::string, Floor> out;
        std::ifstream in(std::filesystem::u8path(OSTERLAKE_PACK_DIR) / "manifest.json");
        if (!in) return out;
        const nlohmann::json j = nlohmann::json::parse(in);
        for (const auto& [path, f] : j.items()) out.emplace(path, toFloor(f));
        return out;
    }();
    return all;
}

// The floor at `path`; a failed assertion (and an empty floor) when the manifest lacks it.
inline const Floor& floor(const std::string& path) {
    static const Floor none;
    auto it = floors().find(path);
    EXPECT_NE(it, floors().end()) << path << " is not in the pack's manifest.json";
    return it == floors().end() ? none : it->second;
}

}  // namespace packgeo
