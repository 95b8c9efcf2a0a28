// Tile sets: any TSX file behind a fixed floor loads or is refused, and what loads is looked up,
// drawn, and turned into a walkable grid with a path.
#include <regex>

#include "fuzz/fuzz_maps.h"

namespace {

void seeds(fuzz::SeedWriter& w) {
    std::smatch m;
    const std::string floor = fuzz::seedFloor(w, "M1/map/Juiler_room_C.tmx");
    if (!std::regex_search(floor, m, std::regex("<tileset firstgid=\"1\"([^>]*)>([\\s\\S]*?)</tileset>"))) std::exit(1);
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    w.add("pack.tsx", head + "<tileset" + m[1].str() + ">" + m[2].str() + "</tileset>\n");
    w.add("derived.tsx", head + "<tileset tilewidth=\"30\" tileheight=\"30\" spacing=\"2\" margin=\"1\">"
                                "<image source=\"tiles.png\" width=\"192\" height=\"32\"/></tileset>\n");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    fuzz::placeTilePicture("maps/tiles.png");
    fuzz::place("maps/floor.tmx", fuzz::smallFloor("<tileset firstgid=\"1\" source=\"set.tsx\"/>"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::place("maps/set.tsx", data, size);
    fuzz::guarded([] { fuzz::exerciseMap("maps/floor.tmx"); });
    fuzz::purgeMedia();
    return 0;
}
