// Screen capture and render-to-PNG: the file decodes to what was drawn, the call-back comes on the
// game thread in a later frame's input phase, and a relative path lands in the writable folder.
#include "media/test_render_support.h"
#include "engine/media/capture.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"

namespace {

using namespace eng;
using namespace mediatest;

class Capture : public SavedPictureTest {
protected:
    void SetUp() override {
        runScene([](Scene* scene) {
            auto stripes = [](int x, int y) { return packRGBA(x * 8, y * 4, 128, 255); };
            Sprite* s = Sprite::createFromTexture(Texture::createFromImage(makeImage(30, 60, stripes), ""));
            s->setPosition(Vec2(100, 200));
            s->setRotation(20);
            scene->addChild(s);
        });
    }
};

TEST_F(Capture, ScreenPngDecodesToTheFrameBuffer) {
    int calls = 0;
    bool ok = false;
    std::string path;
    captureScreen("shot.png", [&](bool success, const std::string& full) {
        ++calls;
        ok = success;
        path = full;
    });
    Engine::get().stepFrame();  // drawn, then copied for the encoder
    const std::vector<uint32_t> frame = SoftwareRenderer::shared().canvas().image().pixels;
    EXPECT_EQ(calls, 0);
    finishCaptures();
    EXPECT_EQ(calls, 0);        // only in the next input phase
    Engine::get().stepFrame();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, Files::writableFolder() + "shot.png");
    EXPECT_EQ(files, std::vector<std::string>{path});
    Image png;
    ASSERT_TRUE(decodePng(Files::readBytes(path), png));
    EXPECT_EQ(png.width, 375);
    EXPECT_EQ(png.height, 667);
    EXPECT_EQ(png.pixels, frame);
    Engine::get().stepFrame();
    EXPECT_EQ(calls, 1);
}

// Without waiting by hand: the encode has one frame, then the call-back comes in a fixed frame.
TEST_F(Capture, CallbackFrameDoesNotDependOnTheMachine) {
    unsigned calledIn = 0;
    captureScreen("later.png", [&](bool ok, const std::string&) {
        EXPECT_TRUE(ok);
        calledIn = Engine::get().frameCount();
    });
    const unsigned requested = Engine::get().frameCount();
    for (int i = 0; i < 3; ++i) Engine::get().stepFrame();
    // Drawn in the next frame, awaited at the end of the one after, delivered in the third.
    EXPECT_EQ(calledIn, requested + 2);
}

TEST_F(Capture, AbsolutePathAndFailure) {
    std::vector<std::pair<bool, std::string>> results;
    auto record = [&](bool k, const std::string& p) { results.emplace_back(k, p); };
    const std::string there = res.path("abs.png");
    const std::string nowhere = res.path("no/such/folder/x.png");
    captureScreen(there, record);
    captureScreen(nowhere, record);
    Engine::get().stepFrame();
    finishCaptures();
    Engine::get().stepFrame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], std::make_pair(true, there));
    EXPECT_EQ(results[1], std::make_pair(false, nowhere));
    EXPECT_EQ(files, std::vector<std::string>{there});
}

// A detached subtree on its own transparent canvas the size of its box, upright.
TEST_F(Capture, NodeToPng) {
    Node* holder = Node::create();
    holder->setContentSize(Size(375, 667));
    Image pic = makeImage(4, 2, [](int x, int y) { return y == 0 ? kRed : kBlue; });
    Sprite* s = Sprite::createFromTexture(Texture::createFromImage(pic, ""));
    s->texture()->setNearest();
    s->setPosition(Vec2(187.5f, 333.5f));
    s->setScale(10);
    holder->addChild(s);
    bool ok = false;
    std::string path;
    saveNodeToPng(holder, "share.png", [&](bool k, const std::string& p) {
        ok = k;
        path = p;
    });
    finishCaptures();
    Engine::get().stepFrame();
    ASSERT_TRUE(ok);
    EXPECT_EQ(path, Files::writableFolder() + "share.png");
    Image png;
    ASSERT_TRUE(loadPng(path, png));
    ASSERT_EQ(png.width, 375);
    ASSERT_EQ(png.height, 667);
    auto px = [&](int x, int row) { return png.pixels[(std::size_t)row * png.width + x]; };
    EXPECT_EQ(px(0, 0), 0u);                 // transparent outside the sprite
    EXPECT_EQ(px(187, 333 - 5), kRed);       // the picture's top row above its bottom row
    EXPECT_EQ(px(187, 333 + 5), kBlue);

    // A sprite alone: a canvas of its own size.
    Sprite* alone = Sprite::createFromTexture(Texture::createFromImage(pic, ""));
    alone->setPosition(Vec2(-50, 900));
    saveNodeToPng(alone, "alone.png", nullptr);
    saveNodeToPng(nullptr, "none.png", [&](bool k, const std::string&) { ok = k; });
    finishCaptures();
    Engine::get().stepFrame();
    EXPECT_FALSE(ok);
    ASSERT_TRUE(loadPng(Files::writableFolder() + "alone.png", png));
    EXPECT_EQ(png.width, 4);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.pixels, pic.pixels);
}

}  // namespace
