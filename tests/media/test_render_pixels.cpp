// Exact pixel results of the software renderer: blending, the fast paths against the general
// one, texture sub-rectangles, the transition colour and the frame buffer's orientation.
#include <cmath>
#include <limits>

#include "media/test_render_support.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"

namespace {

using namespace eng;
using namespace mediatest;

class RenderPixels : public ::testing::Test {
protected:
    ScratchResources res;
};

Image draw(Node* root, int w, int h) {
    Canvas c(w, h);
    c.clear({10, 20, 30, 255});
    SoftwareRenderer::shared().renderNode(root, c);
    return c.image();
}

// Premultiplied source over: out = src + dst x (1 - src alpha), rounded.
TEST_F(RenderPixels, BlendsPremultipliedTexelsWithTintAndOpacity) {
    struct Case { Color4 texel; unsigned char opacity; Color3 tint; Color4 background; Color4 expected; };
    const Case cases[] = {
        {{255, 0, 0, 255}, 255, {255, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}},
        {{255, 0, 0, 128}, 255, {255, 255, 255}, {0, 0, 255, 255}, {128, 0, 127, 255}},
        {{255, 255, 255, 255}, 255, {255, 128, 0}, {0, 0, 0, 255}, {255, 128, 0, 255}},
        {{0, 255, 0, 255}, 0, {255, 255, 255}, {9, 9, 9, 255}, {9, 9, 9, 255}},
        {{0, 0, 0, 0}, 255, {255, 255, 255}, {50, 60, 70, 255}, {50, 60, 70, 255}},
    };
    for (const Case& k : cases) {
        Texture* t = Texture::createFromImage(solid(4, 4, premultiplied(k.texel)), "");
        Sprite* s = Sprite::createFromTexture(t);
        s->setAnchor(Vec2(0, 0));
        s->setOpacity(k.opacity);
        s->setColor(k.tint);
        Canvas c(4, 4);
        c.clear(k.background);
        SoftwareRenderer::shared().renderNode(s, c);
        Color4 got = unpremultiplied(c.pixel(1, 1));
        EXPECT_EQ(got.r, k.expected.r);
        EXPECT_EQ(got.g, k.expected.g);
        EXPECT_EQ(got.b, k.expected.b);
        EXPECT_EQ(got.a, k.expected.a);
    }
}

// Long rows of every kind of texel (clear, opaque, translucent) blend like single pixels do, with
// opacity and tint, wherever a group of pixels starts.
TEST_F(RenderPixels, LongRowsBlendEachPixelAsAlone) {
    struct Case { unsigned char opacity; Color3 tint; };
    const Case cases[] = {{255, {255, 255, 255}}, {150, {255, 255, 255}}, {255, {200, 90, 10}}, {77, {30, 255, 140}}};
    auto texel = [](int x, int y) {
        const unsigned a = (x + 2 * y) % 5 == 0 ? 0 : (x * 7 + y) % 3 == 0 ? 255 : (x * 41 + y * 13) & 255;
        return premultiplied(Color4{(unsigned char)(x * 29 + y), (unsigned char)(y * 61), (unsigned char)(x * 5 + 90),
                                    (unsigned char)a});
    };
    auto under = [](int x, int y) { return packRGBA((x * 3) & 255, (y * 9) & 255, (x * y) & 255, 255); };
    const int w = 37, h = 5;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.opacity) << " " << int(k.tint.g));
        Texture* t = Texture::createFromImage(makeImage(w, h, texel), "");
        t->setNearest();
        Sprite* s = Sprite::createFromTexture(t);
        s->setAnchor(Vec2(0, 0));
        s->setPosition(Vec2(1, 0));
        s->setOpacity(k.opacity);
        s->setColor(k.tint);
        Canvas c(w + 2, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w + 2; ++x) const_cast<Image&>(c.image()).pixels[(std::size_t)y * (w + 2) + x] = under(x, y);
        SoftwareRenderer::shared().renderNode(s, c);
        // The same texel and background alone, one pixel at a time.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Texture* one = Texture::createFromImage(solid(1, 1, texel(x, y)), "");
                one->setNearest();
                Sprite* p = Sprite::createFromTexture(one);
                p->setAnchor(Vec2(0, 0));
                p->setOpacity(k.opacity);
                p->setColor(k.tint);
                Canvas alone(1, 1);
                const_cast<Image&>(alone.image()).pixels[0] = under(x + 1, y);
                SoftwareRenderer::shared().renderNode(p, alone);
                ASSERT_EQ(c.pixel(x + 1, y), alone.pixel(0, 0)) << x << ", " << y;
            }
        drainAutoreleasePool();
    }
}

// Axis-aligned sprites take row-span fast paths; a full turn takes the general path and must
// give the very same pixels.
TEST_F(RenderPixels, FastPathMatchesGeneralPath) {
    auto pattern = [](int x, int y) {
        return packRGBA((x * 37) & 255, (y * 53) & 255, ((x ^ y) * 17) & 255, 255);
    };
    // Off texel boundaries (a full turn is not exact there), and on whole pixels (the blit).
    for (Vec2 pos : {Vec2(20.1f, 17.3f), Vec2(21, 17.5f)}) {
        for (float scale : {1.0f, 2.0f, 3.0f, 0.5f, 1.37f, 7.3f}) {
            if (pos.x == 21 && (scale == 0.5f || scale == 2.0f)) continue;  // centres exactly on texel edges
            for (Filter f : {Filter::Nearest, Filter::Linear}) {
                auto scene = [&](float rotation) {
                    Node* root = Node::create();
                    Texture* t = Texture::createFromImage(makeImage(10, 7, pattern), "");
                    t->setFilter(f);
                    Sprite* s = Sprite::createFromTexture(t);
                    s->setPosition(pos);
                    s->setScale(scale);
                    s->setRotation(rotation);
                    root->addChild(s);
                    return draw(root, 48, 40);
                };
                Image fast = scene(0), general = scene(360);
                // Uneven scales: the linear rows' column table (chunks and their remainder); the
                // two nearest paths may pick the other texel where a centre meets an edge.
                if (f == Filter::Nearest && scale != std::floor(scale) && scale > 1) continue;
                if (f == Filter::Nearest) {
                    EXPECT_EQ(fast.pixels, general.pixels) << "scale " << scale << " x " << pos.x;
                    continue;
                }
                // Linear weights may differ by rounding where the full turn is not exact.
                for (std::size_t i = 0; i < fast.pixels.size(); ++i) {
                    for (int ch = 0; ch < 32; ch += 8) {
                        int a = (fast.pixels[i] >> ch) & 255, b = (general.pixels[i] >> ch) & 255;
                        ASSERT_LE(std::abs(a - b), 2) << "scale " << scale << " pixel " << i;
                    }
                }
            }
        }
    }
}

// Unscaled on whole pixels, linear filtering shows the texels themselves.
TEST_F(RenderPixels, AlignedLinearIsExact) {
    auto pattern = [](int x, int y) { return packRGBA(x * 20, y * 30, 99, 255); };
    Texture* t = Texture::createFromImage(makeImage(8, 6, pattern), "");
    t->setLinear();
    Sprite* s = Sprite::createFromTexture(t);
    s->setPosition(Vec2(7, 5));  // corner at (3, 2)
    Canvas c(16, 12);
    SoftwareRenderer::shared().renderNode(s, c);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(at(c, 3 + x, 2 + 5 - y), pattern(x, y)) << x << "," << y;
}

// Moved by a fraction of a pixel (the field's map follows the hero on half pixels), every pixel is
// its four texels blended with the one pair of weights of the draw, exactly.
TEST_F(RenderPixels, FractionallyMovedLinearBlendsFourTexelsExactly) {
    auto pattern = [](int x, int y) { return packRGBA((x * 37 + y * 11) & 255, (x * 53) & 255, (y * 97 + x * 5) & 255, 255); };
    const int w = 40, h = 3;
    Texture* t = Texture::createFromImage(makeImage(w, h, pattern), "");
    t->setLinear();
    Sprite* s = Sprite::createFromTexture(t);
    s->setAnchor(Vec2(0, 0));
    s->setPosition(Vec2(3.25f, 2.5f));
    Canvas c(48, 8);
    SoftwareRenderer::shared().renderNode(s, c);
    auto lerp = [](uint32_t p, uint32_t q, uint32_t wt) {
        uint32_t out = 0;
        for (int ch = 0; ch < 32; ch += 8)
            out |= ((((p >> ch) & 255) * (256 - wt) + ((q >> ch) & 255) * wt) >> 8) << ch;
        return out;
    };
    for (int k = 3; k <= 4; ++k)          // design rows inside the picture
        for (int px = 4; px <= 42; ++px) {  // columns whose four texels lie inside it
            float u = px + 0.5f - 3.25f - 0.5f, v = (2.5f + h) - (k + 0.5f) - 0.5f;
            int xa = (int)std::floor(u), ya = (int)std::floor(v);
            uint32_t wx = (uint32_t)((u - xa) * 256), wy = (uint32_t)((v - ya) * 256);
            int xb = std::min(xa + 1, w - 1), yb = std::min(ya + 1, h - 1);
            uint32_t want = lerp(lerp(pattern(xa, ya), pattern(xb, ya), wx), lerp(pattern(xa, yb), pattern(xb, yb), wx), wy);
            ASSERT_EQ(c.pixel(px, 8 - 1 - k), want) << px << ", " << k;
        }
}

// A picture drawn again at the same fraction of a pixel is sampled once and then reused: every
// later draw gives the first one's pixels, under opacity, tint, translucency, clips and edges.
TEST_F(RenderPixels, RepeatedFractionalDrawsGiveTheFirstDrawsPixels) {
    struct Case {
        Vec2 at;
        unsigned char opacity;
        Color3 tint;
        bool translucent;
        Rect picture;  // texels of the 24 x 18 texture shown (a tile of a tileset)
        Rect clip;     // design space; empty: none
    };
    const Rect whole(0, 0, 24, 18), tile(8, 6, 8, 6), none;
    const Case cases[] = {
        {{10.5f, 7.5f}, 255, {255, 255, 255}, false, whole, none},
        {{10.25f, 7.75f}, 255, {255, 255, 255}, false, whole, none},
        {{10.5f, 7}, 255, {255, 255, 255}, true, whole, none},
        {{11, 7.5f}, 128, {255, 255, 255}, false, whole, none},
        {{10.5f, 7.5f}, 255, {255, 100, 0}, true, whole, none},
        {{10.00390625f, 6.99609375f}, 255, {255, 255, 255}, false, whole, none},
        {{-9.5f, -5.5f}, 255, {255, 255, 255}, false, whole, none},       // mostly off the canvas
        {{30.5f, 20.5f}, 255, {255, 255, 255}, false, whole, none},       // off at the top right
        {{10.5f, 7.5f}, 255, {255, 255, 255}, true, tile, none},          // clamped at the tile's edges
        {{10.5f, 7.5f}, 255, {255, 255, 255}, false, whole, Rect(13, 9, 10.5f, 7)},
    };
    auto pattern = [](bool translucent) {
        return [translucent](int x, int y) {
            const unsigned a = translucent && (x + y) % 3 == 0 ? 90 : 255;
            return premultiplied(Color4{(unsigned char)(x * 37 + y * 11), (unsigned char)(x * 53),
                                        (unsigned char)(y * 97 + x * 5), (unsigned char)a});
        };
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.at.x << ", " << k.at.y);
        Texture* t = Texture::createFromImage(makeImage(24, 18, pattern(k.translucent)), "");
        t->setLinear();
        Sprite* s = Sprite::createFromTexture(t);
        s->setPictureRect(k.picture);
        s->setAnchor(Vec2(0, 0));
        s->setPosition(k.at);
        s->setOpacity(k.opacity);
        s->setColor(k.tint);
        auto frame = [&] {
            Canvas c(40, 30);
            c.clear({10, 20, 30, 255});
            if (k.clip.size.width > 0) c.pushClip(k.clip);
            SoftwareRenderer::shared().renderNode(s, c);
            return c.image().pixels;
        };
        const std::vector<uint32_t> first = frame();
        EXPECT_EQ(frame(), first);
        EXPECT_EQ(frame(), first);
    }
}

// New pixels in a texture show at once, however often the old ones were drawn.
TEST_F(RenderPixels, ChangedPixelsShowInTheNextFractionalDraw) {
    Texture* t = Texture::createFromImage(solid(8, 8, packRGBA(200, 0, 0, 255)), "");
    t->setLinear();
    Sprite* s = Sprite::createFromTexture(t);
    s->setAnchor(Vec2(0, 0));
    s->setPosition(Vec2(2.5f, 2.5f));
    Canvas c(12, 12);
    for (int i = 0; i < 3; ++i) SoftwareRenderer::shared().renderNode(s, c);
    ASSERT_EQ(c.pixel(6, 6), packRGBA(200, 0, 0, 255));
    for (uint32_t& p : t->image().pixels) p = packRGBA(0, 0, 150, 255);
    SoftwareRenderer::shared().renderNode(s, c);
    EXPECT_EQ(c.pixel(6, 6), packRGBA(0, 0, 150, 255));
}

// A frame stored turned in its sheet draws like the upright picture.
TEST_F(RenderPixels, RotatedFrameDrawsUpright) {
    auto pic = [](int x, int y) { return packRGBA(x * 40, y * 60, 200, 255); };  // 5 x 3
    Image upright = makeImage(5, 3, pic);
    // The sheet holds it turned a quarter clockwise at (2, 1): 3 wide, 5 high.
    Image sheet = solid(8, 8, kBlackPx);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) sheet.pixels[(std::size_t)(1 + x) * 8 + (2 + (2 - y))] = pic(x, y);
    Texture* sheetTex = Texture::createFromImage(sheet, "");
    sheetTex->setNearest();
    Texture* plainTex = Texture::createFromImage(upright, "");
    plainTex->setNearest();
    SheetFrame* turned = SheetFrame::create(sheetTex, Rect(2, 1, 5, 3), true, Vec2(), Size(5, 3), "t.png");
    Sprite* a = Sprite::createFromFrame(turned);
    Sprite* b = Sprite::createFromTexture(plainTex);
    EXPECT_EQ(a->contentSize(), Size(5, 3));
    for (Sprite* s : {a, b}) {
        s->setPosition(Vec2(8, 6));
        s->setScale(2);
    }
    EXPECT_EQ(draw(a, 16, 12).pixels, draw(b, 16, 12).pixels);
}

// A trimmed frame sits inside its original size, moved by its offset.
TEST_F(RenderPixels, TrimmedFrameKeepsItsPlace) {
    Texture* t = Texture::createFromImage(solid(4, 2, kRed), "");
    t->setNearest();
    // Original 10 x 6; the opaque 4 x 2 part is 2 right of and 1 above the centre.
    SheetFrame* f = SheetFrame::create(t, Rect(0, 0, 4, 2), false, Vec2(2, 1), Size(10, 6), "trim.png");
    Sprite* s = Sprite::createFromFrame(f);
    s->setAnchor(Vec2(0, 0));
    EXPECT_EQ(s->contentSize(), Size(10, 6));
    Canvas c(10, 6);
    c.clear({0, 0, 0, 255});
    SoftwareRenderer::shared().renderNode(s, c);
    // Centre (5, 3) + offset (2, 1) = (7, 4): the part covers x 5..9, y 3..5.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(at(c, x, y), (x >= 5 && x < 9 && y >= 3 && y < 5) ? kRed : kBlackPx) << x << "," << y;
}

// The screen frame: black first, row 0 at the top, the fade colour by progress.
TEST_F(RenderPixels, ScreenFrameAndTransitionColour) {
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createFromTexture(Texture::createFromImage(solid(10, 10, kRed), ""));
    s->setAnchor(Vec2(0, 0));
    s->setPosition(Vec2(0, 0));
    scene->addChild(s);
    SoftwareRenderer& r = SoftwareRenderer::shared();
    r.drawFrame(scene, nullptr, 0);
    const Canvas& c = r.canvas();
    ASSERT_EQ(c.width(), 375);
    ASSERT_EQ(c.height(), 667);
    EXPECT_EQ(c.pixel(0, 666), kRed);  // bottom-left of the design space is the last row
    EXPECT_EQ(c.pixel(0, 0), kBlackPx);
    EXPECT_EQ(c.pixel(10, 666), kBlackPx);

    Transition fade = Transition::fade(1.0f, Color3{255, 255, 255});
    struct Step { float progress; unsigned char grey; };
    for (Step k : {Step{0.0f, 0}, Step{0.25f, 127}, Step{0.5f, 255}, Step{0.75f, 127}, Step{1.0f, 0}}) {
        r.drawFrame(scene, &fade, k.progress);
        Color4 px = unpremultiplied(c.pixel(200, 300));
        EXPECT_EQ(px.r, k.grey) << k.progress;
        EXPECT_EQ(px.a, 255);
    }
}

// A playing movie is drawn last, over the whole scene and the fade, whatever its place.
TEST_F(RenderPixels, MovieOverEverything) {
    Engine::reset();
    Scene* scene = Scene::create();
    Sprite* cover = Sprite::createFromTexture(Texture::createFromImage(solid(375, 667, kRed), ""));
    cover->setAnchor(Vec2(0, 0));
    cover->setGlobalZ(1000);
    MoviePlayer* movie = MoviePlayer::create();
    movie->setContentSize(Size(375, 667));
    movie->setPosition(Vec2(187.5f, 333.5f));
    scene->addChild(movie, -1);
    scene->addChild(cover);
    SoftwareRenderer& r = SoftwareRenderer::shared();
    r.drawFrame(scene, nullptr, 0);
    EXPECT_EQ(r.canvas().pixel(2, 2), kRed);
    movie->play();
    ASSERT_EQ(MoviePlayer::current(), movie);
    Transition fade = Transition::fade(1.0f, Color3{255, 255, 255});
    r.drawFrame(scene, &fade, 0.5f);
    EXPECT_EQ(r.canvas().pixel(2, 2), kBlackPx);
    movie->stop();
    r.drawFrame(scene, nullptr, 0);
    EXPECT_EQ(r.canvas().pixel(2, 2), kRed);
    Engine::reset();
}

// Fills and coverage masks go through the same clipping as pictures.
TEST_F(RenderPixels, FillAndCoverageRespectClip) {
    Canvas c(20, 20);
    c.clear({0, 0, 0, 255});
    c.pushClip(Rect(5, 5, 10, 10));
    c.pushClip(Rect(0, 0, 12, 30));  // nested clips intersect
    c.fillRect(Affine(), Rect(0, 0, 20, 20), Color4{0, 255, 0, 255}, 1.0f);
    c.popClip();
    c.popClip();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(at(c, x, y), (x >= 5 && x < 12 && y >= 5 && y < 15) ? kGreen : kBlackPx) << x << "," << y;

    const uint8_t mask[4] = {255, 0, 128, 255};  // 2 x 2
    Canvas m(2, 2);
    m.clear({0, 0, 0, 255});
    m.drawCoverage(mask, 2, 2, 2, Affine(), Rect(0, 0, 2, 2), Color4{255, 255, 255, 255}, 1.0f, Filter::Nearest);
    EXPECT_EQ(m.pixel(0, 0), kWhitePx);
    EXPECT_EQ(m.pixel(1, 0), kBlackPx);
    EXPECT_EQ(unpremultiplied(m.pixel(0, 1)).r, 128);
}

// Degenerate and extreme transforms neither crash nor write outside the canvas.
TEST_F(RenderPixels, ExtremeTransformsAreSafe) {
    Texture* t = Texture::createFromImage(solid(8, 8, kRed), "");
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { float scale, rotation; Vec2 pos; };
    for (Case k : {Case{0, 0, {5, 5}}, Case{1e-7f, 0, {5, 5}}, Case{1e7f, 0, {5, 5}}, Case{1e7f, 33, {5, 5}},
                   Case{1, 0, {nan, 5}}, Case{1, 0, {inf, -inf}}, Case{nan, 10, {5, 5}}, Case{1, 0, {3e9f, 3e9f}},
                   Case{-2, 0, {5, 5}}, Case{1e-3f, 0, {5, 5}}}) {
        for (Filter f : {Filter::Nearest, Filter::Linear}) {
            t->setFilter(f);
            Sprite* s = Sprite::createFromTexture(t);
            s->setScale(k.scale);
            s->setRotation(k.rotation);
            s->setPosition(k.pos);
            Canvas c(10, 10);
            c.pushClip(Rect(-1e30f, -1e30f, 2e30f, 2e30f));
            SoftwareRenderer::shared().renderNode(s, c);
            c.popClip();
        }
    }
    Canvas c(4, 4);
    c.fillRect(Affine(), Rect(nan, 0, 4, 4), Color4{255, 0, 0, 255}, 1);
    c.fillRect(Affine(), Rect(-1e20f, -1e20f, 2e20f, 2e20f), Color4{0, 255, 0, 255}, 1);
    EXPECT_EQ(c.pixel(3, 3), kGreen);
}

// Sub-rectangles never sample outside themselves, even with linear filtering.
TEST_F(RenderPixels, TextureRectDoesNotBleed) {
    Image img = makeImage(4, 1, [](int x, int) { return x < 2 ? kRed : kBlue; });
    Texture* t = Texture::createFromImage(img, "");
    t->setLinear();
    Sprite* s = Sprite::createFromTexture(t);
    s->setPictureRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(s->contentSize(), Size(2, 1));
    s->setAnchor(Vec2(0, 0));
    s->setScale(5.5f);
    Canvas c(11, 6);
    c.clear({0, 0, 0, 255});
    SoftwareRenderer::shared().renderNode(s, c);
    for (int x = 0; x < 11; ++x) EXPECT_EQ(at(c, x, 2), kRed) << x;
}

}  // namespace
