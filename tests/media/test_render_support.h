#pragma once
// Fixtures for the media tests: a scratch resource folder, generated pictures, the stand-in font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/media/capture.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"

namespace mediatest {

namespace fs = std::filesystem;

// A folder the test writes its resources into.
class ResourceFolder {
public:
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(path(name)).parent_path());
        ASSERT_TRUE(eng::Files::writeText(path(name), text));
    }
    void picture(const std::string& name, const eng::Image& image) const {
        fs::create_directories(fs::path(path(name)).parent_path());
        ASSERT_TRUE(eng::savePng(path(name), image));
    }

protected:
    std::string dir_;
};

// A fresh folder that is the resource root and the writable folder for one test.
class ScratchResources : public ResourceFolder {
public:
    ScratchResources() {
        std::string tmpl = (fs::temp_directory_path() / "osterlake-media-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        dir_ = made ? std::string(made) : std::string();
        eng::Files::setResourceRoot(dir_);
        eng::Files::clearSearchPaths();
        eng::Files::setWritableFolder(dir_ + "/data");
        eng::FrameCache::shared().clear();
        eng::TextureRegistry::shared().clear();
    }
    ~ScratchResources() {
        eng::drainAutoreleasePool();
        eng::FrameCache::shared().clear();
        eng::TextureRegistry::shared().clear();
        eng::dropUnusedFontAtlases();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }
    // Copies the Japanese stand-in font in under `name`; false when the system has none.
    bool font(const std::string& name) const {
        for (const char* candidate : {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
                                      "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf"}) {
            if (!fs::exists(candidate)) continue;
            fs::create_directories(fs::path(path(name)).parent_path());
            fs::copy_file(candidate, path(name), fs::copy_options::overwrite_existing);
            return true;
        }
        return false;
    }
};

inline eng::Image makeImage(int w, int h, const std::function<uint32_t(int, int)>& px) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize((std::size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.pixels[(std::size_t)y * w + x] = px(x, y);
    return img;
}

inline eng::Image solid(int w, int h, uint32_t p) {
    return makeImage(w, h, [p](int, int) { return p; });
}

constexpr uint32_t kRed = eng::packRGBA(255, 0, 0, 255);
constexpr uint32_t kGreen = eng::packRGBA(0, 255, 0, 255);
constexpr uint32_t kBlue = eng::packRGBA(0, 0, 255, 255);
constexpr uint32_t kWhitePx = eng::packRGBA(255, 255, 255, 255);
constexpr uint32_t kBlackPx = eng::packRGBA(0, 0, 0, 255);

// Canvas pixel at a design point (x, y up), of the pixel whose centre is nearest.
inline uint32_t at(const eng::Canvas& c, int x, int yUp) { return c.pixel(x, c.height() - 1 - yUp); }

inline std::string hex(uint32_t p) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", p);
    return b;
}

// A running scene on the software renderer in a scratch folder, noting every file the platform
// is told of, for the tests of pictures saved from the screen.
class SavedPictureTest : public ::testing::Test {
protected:
    // Call from SetUp: `fill` adds the scene's contents before the first frame.
    void runScene(const std::function<void(eng::Scene*)>& fill) {
        eng::Engine::reset();
        eng::Engine::get().setFrameDrawer(&eng::SoftwareRenderer::shared());
        eng::setPlatformEventObserver([this](const std::string& kind, const std::string& detail) {
            if (kind == "file") files.push_back(detail);
        });
        eng::Scene* scene = eng::Scene::create();
        fill(scene);
        eng::Engine::get().runFirstScene(scene);
        eng::Engine::get().stepFrame();
    }
    void TearDown() override {
        eng::finishCaptures();
        eng::setPlatformEventObserver(nullptr);
        eng::Engine::get().setFrameDrawer(nullptr);
        eng::Engine::reset();
    }
    ScratchResources res;
    std::vector<std::string> files;
};

}  // namespace mediatest
