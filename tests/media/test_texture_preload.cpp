// Pictures decoded ahead on a worker: the same pixels as a plain load, kept through purges until
// the registry is cleared, and bad files reported by the load that meets them.
#include <algorithm>
#include <tuple>
#include <vector>

#include "media/test_render_support.h"

namespace {

using namespace eng;
using namespace mediatest;

class TexturePreload : public ::testing::Test {
protected:
    ScratchResources res;

    // Counts the matching log entries instead of only finding one, so a test can tell no report,
    // one report and a repeated report apart.
    static int logged(const std::string& part) {
        const std::vector<LogEntry> entries = logEntries();
        return (int)std::count_if(entries.begin(), entries.end(),
                                  [&](const LogEntry& e) { return e.message.find(part) != std::string::npos; });
    }
};

// A picture whose pixels depend on position and seed, so swapped files, rows or columns would
// show. Values wrap at 256: with seed 1, x = 39 gives 1210 & 255 = 186 for red. Alpha stays 255.
Image stripes(int w, int h, int seed) {
    return makeImage(w, h, [seed](int x, int y) { return packRGBA((x * 31 + seed) & 255, (y * 17) & 255, seed & 255, 255); });
}

TEST_F(TexturePreload, PreloadedPicturesLoadTheirPixelsAndOutlivePurgesUntilCleared) {
    res.picture("a.png", stripes(40, 30, 1));
    res.picture("b.png", stripes(7, 90, 2));
    res.picture("plain.png", stripes(5, 5, 3));
    TextureRegistry& reg = TextureRegistry::shared();
    // "plain.png" is left out on purpose, as the ordinary picture to compare with.
    reg.preload({"a.png", "b.png"});
    for (auto [file, seed, w, h] : {std::tuple{"a.png", 1, 40, 30}, std::tuple{"b.png", 2, 7, 90}}) {
        Texture* t = reg.load(file);
        ASSERT_NE(t, nullptr) << file;
        EXPECT_EQ(t->image().pixels, stripes(w, h, seed).pixels) << file;
    }
    ASSERT_NE(reg.load("plain.png"), nullptr);
    // An unchanged revision after the purge shows that the texture was kept and not replaced.
    const uint64_t a = reg.find("a.png")->revision();
    reg.dropUnused();
    ASSERT_NE(reg.find("a.png"), nullptr);
    EXPECT_EQ(reg.find("a.png")->revision(), a);
    EXPECT_NE(reg.find("b.png"), nullptr);
    EXPECT_EQ(reg.find("plain.png"), nullptr);  // not preloaded: purged as before
    EXPECT_EQ(reg.keptCount(), 2u);

    // Clearing also ends the keeping: "a.png" loaded after this is an ordinary texture, and the
    // next purge drops it.
    reg.clear();
    EXPECT_EQ(reg.keptCount(), 0u);
    ASSERT_NE(reg.load("a.png"), nullptr);
    reg.dropUnused();
    EXPECT_EQ(reg.find("a.png"), nullptr);
}

TEST_F(TexturePreload, MissingAndDamagedFilesAreReportedByTheirLoad) {
    res.write("broken.png", "not a picture");
    clearLog();
    TextureRegistry& reg = TextureRegistry::shared();
    reg.preload({"missing.png", "broken.png"});
    // The preload stays silent about files it cannot use. The report comes from the load that asks
    // for them, once for each file and in whatever order they are asked for.
    EXPECT_EQ(logged("missing.png"), 0);
    EXPECT_EQ(reg.load("broken.png"), nullptr);
    EXPECT_EQ(logged("broken.png"), 1);
    EXPECT_EQ(reg.load("missing.png"), nullptr);
    EXPECT_EQ(logged("file not found: missing.png"), 1);
}

}  // namespace
