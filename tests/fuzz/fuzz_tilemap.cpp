// Tile maps: any floor file (and a tile-set file after a NUL byte) loads or is refused, and what
// loads is looked up, drawn, and turned into a walkable grid with a path.
#include <cstring>
#include <regex>
#include <vector>
#include <zlib.h>

#include "fuzz/fuzz_maps.h"
#include "support/base64_support.h"

namespace {

using testsupport::base64;

// windowBits 15: zlib; 31: gzip.
std::vector<unsigned char> deflated(const std::vector<unsigned char>& in, int windowBits) {
    // Zero-filled, so the allocator fields are null and zlib uses its own.
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Asked after deflateInit2 because the bound depends on the stream's settings. With room for
    // the worst case, the single deflate call with Z_FINISH can write everything; total_out then
    // gives the true length.
    std::vector<unsigned char> out(deflateBound(&zs, (uLong)in.size()) + 32);
    zs.next_in = const_cast<unsigned char*>(in.data());
    zs.avail_in = (uInt)in.size();
    zs.next_out = out.data();
    zs.avail_out = (uInt)out.size();
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The floor with every CSV layer in another encoding.
std::string reencoded(const std::string& floor, const std::string& how) {
    // The match takes the whole data element, and group 1 is the list of cell numbers.
    std::regex csv("<data encoding=\"csv\">([^<]*)</data>");
    std::string out;
    // Marks the end of what has been copied so far. Each match first copies the text before it,
    // then its replacement, and the tail follows after the loop.
    auto last = floor.cbegin();
    for (std::sregex_iterator it(floor.begin(), floor.end(), csv), end; it != end; ++it) {
        out.append(last, floor.cbegin() + it->position());
        std::vector<unsigned char> raw;
        std::string cells = (*it)[1];
        for (const char* p = cells.c_str(); *p;) {
            if (*p < '0' || *p > '9') {
                ++p;
                continue;
            }
            // Moves p past the number. It starts on a digit, so p always advances and the loop
            // ends.
            unsigned long v = std::strtoul(p, const_cast<char**>(&p), 10);
            // Each cell becomes four bytes, lowest first: 258 gives 2, 1, 0, 0.
            for (int b = 0; b < 4; ++b) raw.push_back((unsigned char)(v >> (8 * b)));
        }
        if (how == "base64")
            out += "<data encoding=\"base64\">" + base64(raw) + "</data>";
        else
            out += "<data encoding=\"base64\" compression=\"" + how + "\">" +
                   base64(deflated(raw, how == "zlib" ? 15 : 31)) + "</data>";
        last = floor.cbegin() + it->position() + it->length();
    }
    out.append(last, floor.cend());
    return out;
}

// The embedded tile set moved into a file of its own, after a NUL byte.
std::string withTilesetFile(const std::string& floor) {
    std::smatch m;
    // The lazy body stops at the first closing tag, so later tile sets stay in the map. A floor
    // without such a set is returned unchanged.
    std::regex set("<tileset firstgid=\"1\"([^>]*)>([\\s\\S]*?)</tileset>");
    if (!std::regex_search(floor, m, set)) return floor;
    // firstgid stays in the map, as it belongs to the map's numbering and not to the tile set; the
    // other attributes move to the new file.
    std::string map = m.prefix().str() + "<tileset firstgid=\"1\" source=\"set.tsx\"/>" + m.suffix().str();
    std::string tsx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset" + m[1].str() + ">" + m[2].str() + "</tileset>\n";
    // Built with a count, since appending the literal "\0" would add nothing. The harness splits
    // the input at this byte.
    return map + std::string(1, '\0') + tsx;
}

void seeds(fuzz::SeedWriter& w) {
    const std::string small = fuzz::seedFloor(w, "M1/map/Juiler_room_C.tmx");
    w.add("jailers.tmx", small);
    const std::string tiny = fuzz::smallFloor("<tileset firstgid=\"1\" tilewidth=\"32\" tileheight=\"32\" "
                                              "columns=\"6\"><image source=\"tiles.png\"/></tileset>");
    w.add("tiny.tmx", tiny);
    w.add("tiny-gzip.tmx", reencoded(tiny, "gzip"));
    for (const char* how : {"base64", "zlib", "gzip"})
        w.add(std::string("jailers-") + how + ".tmx", reencoded(small, how));
    // The two steps do not disturb each other: re-encoding touches only the CSV layers, and the
    // move only the tile set.
    w.add("jailers-tsx.tmx", withTilesetFile(reencoded(small, "zlib")));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    fuzz::placeTilePicture("maps/tiles.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first NUL divides the input. With 100 bytes and a NUL at offset 60, the map gets 60
    // bytes and the tile set 39.
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::size_t mapSize = nul ? (std::size_t)(nul - data) : size;
    fuzz::place("maps/floor.tmx", data, mapSize);
    // Without a NUL the set.tsx of an earlier input is removed; otherwise the result would depend
    // on the order of inputs.
    if (nul)
        fuzz::place("maps/set.tsx", nul + 1, size - mapSize - 1);
    else
        std::filesystem::remove(std::filesystem::path(fuzz::scratch()) / "maps/set.tsx");
    fuzz::guarded([] { fuzz::exerciseMap("maps/floor.tmx"); });
    fuzz::purgeMedia();
    return 0;
}
