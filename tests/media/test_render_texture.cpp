// Render texture: nodes drawn into a picture of a given size, saved to the writable folder with
// the call-back two frames after the request; the screen's own contents stay out of it.
#include "media/test_render_support.h"
#include "engine/media/capture.h"
#include "engine/media/render_texture.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"

namespace {

using namespace eng;
using namespace mediatest;

class RenderTextureTest : public SavedPictureTest {
protected:
    void SetUp() override {
        // The screen shows a green square the share picture must not contain.
        runScene([](Scene* scene) {
            Sprite* onScreen = Sprite::createFromTexture(
                Texture::createFromImage(makeImage(375, 667, [](int, int) { return kGreen; }), ""));
            // The sprite is centred on this point, so its 375 x 667 pixels fill the whole window
            // and any leak into the saved picture would show as green, corners included.
            onScreen->setPosition(Vec2(187.5f, 333.5f));
            scene->addChild(onScreen);
        });
    }
};

TEST_F(RenderTextureTest, WindowSizedShareSavedWithSuccess) {
    Size win = Engine::get().visibleSize();
    RenderTexture* rt = RenderTexture::create((int)win.width, (int)win.height);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(Vec2(win.width / 2, win.height / 2));
    // Row 0 is the top, so red lies over blue. Scaled by 10 around the window's centre the picture
    // covers 40 x 20 pixels and the colours meet at row 333.5, which is why rows 328 and 338 are
    // sampled below.
    Image pic = makeImage(4, 2, [](int, int y) { return y == 0 ? kRed : kBlue; });
    Sprite* share = Sprite::createFromTexture(Texture::createFromImage(pic, ""));
    // Keeps the enlargement from blending the red and blue rows into each other.
    share->texture()->setNearest();
    share->setScale(10);
    share->setPosition(Vec2(win.width / 2, win.height / 2));
    rt->begin();
    rt->drawNode(share);
    rt->end();

    int calls = 0;
    unsigned calledIn = 0;
    bool ok = false;
    std::string path;
    // Read before the request, so that the frame of the call-back can be counted from it.
    const unsigned requested = Engine::get().frameCount();
    rt->saveToFile("Mission1_Rank_B.png", [&](bool success, const std::string& full) {
        ++calls;
        ok = success;
        path = full;
        calledIn = Engine::get().frameCount();
    });
    // Two frames bring the call-back; the third shows that it does not come again.
    for (int i = 0; i < 3; ++i) Engine::get().stepFrame();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(calledIn, requested + 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, Files::writableFolder() + "Mission1_Rank_B.png");
    // The platform is told of the file once, under the same full path the call-back received.
    EXPECT_EQ(files, std::vector<std::string>{path});

    Image png;
    ASSERT_TRUE(loadPng(path, png));
    ASSERT_EQ(png.width, 375);
    ASSERT_EQ(png.height, 667);
    auto px = [&](int x, int row) { return png.pixels[(std::size_t)row * png.width + x]; };
    EXPECT_EQ(px(0, 0), 0u);  // transparent: no screen contents
    EXPECT_EQ(px(374, 666), 0u);
    EXPECT_EQ(px(187, 333 - 5), kRed);
    EXPECT_EQ(px(187, 333 + 5), kBlue);
}

// Drawing again starts from a clear picture; drawing outside begin/end draws nothing.
TEST_F(RenderTextureTest, BeginClearsAndVisitNeedsBegin) {
    RenderTexture* rt = RenderTexture::create(20, 10);
    ASSERT_NE(rt, nullptr);
    Sprite* red = Sprite::createFromTexture(Texture::createFromImage(makeImage(20, 10, [](int, int) { return kRed; }), ""));
    red->setAnchor(Vec2(0, 0));
    rt->drawNode(red);
    // No begin came before the drawing, so the picture is still empty.
    EXPECT_EQ(rt->image().pixels[0], 0u);
    rt->begin();
    rt->drawNode(red);
    rt->end();
    EXPECT_EQ(rt->image().pixels[0], kRed);
    // An empty begin/end pair is enough to wipe the red drawn before it.
    rt->begin();
    rt->end();
    EXPECT_EQ(rt->image().pixels[0], 0u);
}

TEST_F(RenderTextureTest, BadSizeAndBadNameFail) {
    EXPECT_EQ(RenderTexture::create(0, 667), nullptr);
    EXPECT_EQ(RenderTexture::create(375, -1), nullptr);
    RenderTexture* rt = RenderTexture::create(8, 8);
    // Both call-backs append here while frames are stepped, so the vector has to outlive the loop
    // below.
    std::vector<std::pair<bool, std::string>> results;
    auto record = [&](bool k, const std::string& p) { results.emplace_back(k, p); };
    rt->saveToFile("", record);
    // The folder does not exist, so the write fails; the call-back still comes and carries the
    // requested path.
    rt->saveToFile(res.path("no/such/folder/x.png"), record);
    for (int i = 0; i < 3; ++i) Engine::get().stepFrame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].first);
    EXPECT_EQ(results[1], std::make_pair(false, res.path("no/such/folder/x.png")));
    // A failed save is not announced to the platform.
    EXPECT_TRUE(files.empty());
}

}  // namespace
