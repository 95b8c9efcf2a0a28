#pragma once
// What the game does with a floor, for the tile-map and tile-set harnesses: load it, look tiles
// up, draw one frame with the software renderer, build the walkable grid and ask for a path.
#include <algorithm>
#include <regex>
#include <string>

#include "characters/MapInfo.h"
#include "engine/media/canvas.h"
#include "engine/media/texture.h"
#include "engine/ui/tilemap.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

// The tile picture every seed names: 192 x 32, six tiles of 32 x 32 as in the pack.
inline void placeTilePicture(const std::string& rel) {
    eng::Image img;
    img.width = 192;
    img.height = 32;
    img.pixels.assign((std::size_t)img.width * img.height, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.pixels[(std::size_t)y * img.width + x] = 0xff000000u | (x / 32 * 0x2a2a2a);
    fs::path p = fs::path(scratch()) / rel;
    fs::create_directories(p.parent_path());
    if (!eng::savePng(p.string(), img)) std::abort();
    // Kept for the whole run, so the per-input purge leaves the one decode in place.
    eng::TextureRegistry::shared().load(rel)->retain();
}

// A pack floor as a seed: its picture renamed to the one the harness provides.
inline std::string seedFloor(const SeedWriter& w, const std::string& rel) {
    std::string text = w.packText(rel);
    return std::regex_replace(text, std::regex("source=\"[^\"]*\\.png\""), "source=\"tiles.png\"");
}

// A 6 x 4 floor over the six tiles of `tileset`: every tile, some flipped, every cell walkable.
inline std::string smallFloor(const std::string& tileset) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<map version=\"1.10\" orientation=\"orthogonal\" width=\"6\" height=\"4\" tilewidth=\"32\" "
                    "tileheight=\"32\" infinite=\"0\">\n " +
                    tileset +
                    "\n"
                    " <layer name=\"Background\" width=\"6\" height=\"4\"><data encoding=\"csv\">\n";
    for (int i = 0; i < 24; ++i) {
        unsigned gid = 1 + i % 6;
        if (i % 5 == 4) gid |= 0x80000000u;
        if (i % 7 == 6) gid |= 0x40000000u;
        s += std::to_string(gid) + (i < 23 ? "," : "\n");
    }
    s += " </data></layer>\n <objectgroup name=\"Object\">\n";
    for (int i = 0; i < 24; ++i)
        s += "  <object x=\"" + std::to_string(i % 6 * 32) + "\" y=\"" + std::to_string(i / 6 * 32) +
             "\" width=\"32\" height=\"32\"><properties><property name=\"objectid\" value=\"" + std::to_string(i % 3) +
             "\"/></properties></object>\n";
    s += " </objectgroup>\n <objectgroup name=\"Exitpoints\"/>\n <objectgroup name=\"Startpoint\"/>\n</map>\n";
    return s;
}

inline void exerciseMap(const std::string& rel) {
    eng::TileMap* map = eng::TileMap::create(rel);
    if (map) {
        for (eng::TileLayer* l : map->layers()) {
            const int cols = l->columns(), rows = l->rows();
            // Every tile's set, for the first cells; the corners as sprites.
            const int scan = std::min(cols * rows, 4096);
            for (int i = 0; i < scan; ++i) (void)map->tilesetFor(l->gidAt(i % cols, i / cols));
            l->tileAt(0, 0);
            l->tileAt(cols - 1, rows - 1);
            l->setGidAt(cols - 1, 0, l->gidAt(0, rows - 1) + 1);
            l->setFilter(eng::Filter::Nearest);
            (void)l->positionAt(cols - 1, 0);
        }
        for (eng::ObjectGroup* g : map->objectGroups())
            for (const eng::Value& o : g->objects()) (void)eng::lookup(o.asMap(), "x").asInt();
        // One frame, the map's middle in the middle of the screen.
        eng::Canvas canvas(375, 667);
        eng::Size size = map->contentSize();
        map->setPosition(eng::Vec2(187.5f - size.width / 2, 333.5f - size.height / 2));
        eng::SoftwareRenderer::shared().renderNode(map, canvas);
    }
    // The walkable grid; an unusable floor is a fatal data error.
    MapInfo* info = MapInfo::create(rel);
    if (!info) return;
    int from = -1, to = -1;
    for (int id = 0; id < info->cellCount(); ++id)
        if (info->typeAt(id) != -1) {
            if (from < 0) from = id;
            to = id;
        }
    if (from >= 0) {
        (void)info->getMapPath(from, to);
        (void)info->getMapPath(to, from);
        (void)info->getRandomPointMidByType(info->typeAt(to));
        (void)info->convertPointToId(info->cellCenter(to));
    }
    info->Current(info->getTMXMap());
    (void)info->CurrentPoint(info->cellCenter(std::max(from, 0)));
    (void)info->HeroPosGet(info->getTMXMap(), eng::Vec2());
}

// Caches an input may have filled: frames, textures but the tile picture, file look-ups.
inline void purgeMedia() {
    eng::TextureRegistry::shared().dropUnused();
    eng::Files::dropLookupCache();
}

} // namespace fuzz
