// The stand-in pack's characters as a player sees them: every frame a figure with its name, the
// facings and the walk steps telling apart, the hero's halves meeting at one figure, and the
// wider frames keeping the same figure with clear margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "engine/media/texture.h"

namespace {

namespace fs = std::filesystem;

struct Frame {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    eng::Image image;
    std::map<std::string, Frame> frames;
};

const char* const kSheets[] = {"Walk.plist", "Hero.plist", "Seat.plist", "Other.plist", "Clock.plist"};

bool readSheet(const std::string& plist, Sheet& out) {
    const fs::path dir = fs::path(OSTERLAKE_PACK_DIR) / "charcter";
    if (!eng::loadPng((dir / (fs::path(plist).stem().string() + ".png")).string(), out.image)) return false;
    const eng::ValueMap root = eng::parsePlistDict([&] {
        std::ifstream in(dir / plist);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }());
    for (const auto& [name, v] : root.at("frames").asMap()) {
        Frame f;
        std::sscanf(v.asMap().at("frame").asString().c_str(), "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h);
        out.frames[name] = f;
    }
    return true;
}

const std::map<std::string, Sheet>& sheets() {
    static const std::map<std::string, Sheet> all = [] {
        std::map<std::string, Sheet> out;
        for (const char* s : kSheets)
            if (!readSheet(s, out[s])) out.erase(s);
        return out;
    }();
    return all;
}

// The frame's pixels, row by row, and where it is found.
struct Picture {
    const Sheet* sheet = nullptr;
    Frame f;
    uint32_t at(int x, int y) const { return sheet->image.pixels[size_t(f.y + y) * sheet->image.width + f.x + x]; }
    bool opaque(int x, int y) const { return (at(x, y) >> 24) > 0; }
    bool ink(int x, int y) const {
        const uint32_t p = at(x, y);
        const unsigned r = p & 0xff, g = (p >> 8) & 0xff, b = (p >> 16) & 0xff, a = p >> 24;
        return a > 200 && r + g + b < 420;  // well darker than the light plate under it
    }
    bool sameAs(const Picture& o) const {
        if (f.w != o.f.w || f.h != o.f.h) return false;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (at(x, y) != o.at(x, y)) return false;
        return true;
    }
    // Rows [y0, y1) hold an opaque pixel.
    bool anyIn(int x0, int x1, int y0, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (opaque(x, y)) return true;
        return false;
    }
};

bool find(const std::string& name, Picture& out) {
    for (const auto& [_, s] : sheets()) {
        auto it = s.frames.find(name);
        if (it != s.frames.end()) {
            out = {&s, it->second};
            return true;
        }
    }
    return false;
}

std::string frameName(const std::string& who, int d, int i) {
    return who + "_" + std::to_string(d) + "_" + std::to_string(i) + ".png";
}

class Figures : public ::testing::Test {
protected:
    void SetUp() override {
        if (sheets().size() != std::size(kSheets)) GTEST_SKIP() << "character sheets not built at " << OSTERLAKE_PACK_DIR;
    }
};

// The name stands over the figure in dark type on every frame, and a figure is drawn below it.
TEST_F(Figures, EveryFrameShowsAFigureAndItsName) {
    for (const auto& [sheet, s] : sheets())
        for (const auto& [name, f] : s.frames) {
            const Picture p{&s, f};
            const bool lower = name.rfind("HeroDOWN", 0) == 0;
            if (!lower) {
                int inked = 0;
                for (int y = 0; y < 13; ++y)
                    for (int x = 0; x < f.w; ++x) inked += p.ink(x, y);
                EXPECT_GT(inked, 8) << sheet << " " << name << ": no name over the figure";
            }
            EXPECT_TRUE(p.anyIn(0, f.w, lower ? f.h / 2 : 13, f.h)) << sheet << " " << name << ": no figure";
        }
}

// Everyone who walks on the plain frames: four facings and four steps, all different.
TEST_F(Figures, FacingsAndWalkStepsDiffer) {
    std::vector<std::string> walkers;
    for (const auto& [name, _] : sheets().at("Walk.plist").frames)
        if (name.size() > 8 && name.compare(name.size() - 8, 8, "_0_0.png") == 0) walkers.push_back(name.substr(0, name.size() - 8));
    walkers.insert(walkers.end(), {"HeroDOWN", "HeroUP"});
    ASSERT_GT(walkers.size(), 10u);
    for (const std::string& who : walkers) {
        for (int d = 0; d < 4; ++d) {
            Picture a, b;
            for (int e = d + 1; e < 4; ++e) {
                ASSERT_TRUE(find(frameName(who, d, 0), a) && find(frameName(who, e, 0), b)) << who;
                EXPECT_FALSE(a.sameAs(b)) << who << " looks the same facing " << d << " and " << e;
            }
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j) {
                    ASSERT_TRUE(find(frameName(who, d, i), a) && find(frameName(who, d, j), b)) << who;
                    EXPECT_FALSE(a.sameAs(b)) << who << " facing " << d << ": steps " << i << " and " << j << " alike";
                }
        }
    }
}

// The hero's upper half draws only above the middle row and the lower half only below it; both
// keep the inmates' figure width in their wider frames, so the margins stay clear.
TEST_F(Figures, TheHerosHalvesMeetInOneFigureOfTheInmatesWidth) {
    Picture inmate;
    ASSERT_TRUE(find("Ray_0_0.png", inmate));
    const int figureW = inmate.f.w;
    for (const char* half : {"HeroUP", "HeroDOWN"})
        for (int d = 0; d < 4; ++d)
            for (int i = 0; i < 4; ++i) {
                Picture p;
                ASSERT_TRUE(find(frameName(half, d, i), p));
                const int w = p.f.w, h = p.f.h, margin = (w - figureW) / 2;
                ASSERT_GE(margin, 0);
                const bool up = std::string(half) == "HeroUP";
                EXPECT_FALSE(p.anyIn(0, w, up ? h / 2 : 0, up ? h : h / 2)) << half << " " << d << " " << i;
                EXPECT_FALSE(p.anyIn(0, margin, 0, h) || p.anyIn(w - margin, w, 0, h))
                    << half << " " << d << " " << i << " draws in its margins";
            }
}

}  // namespace
