// Small scenes drawn by the software renderer and compared pixel for pixel with committed PNGs.
// OSTERLAKE_UPDATE_GOLDEN=1 rewrites them; look at a rewritten picture before committing it.
#include <cstdlib>

#include "media/test_render_support.h"

namespace {

using namespace eng;
using namespace mediatest;

struct ClipNode : Node {
    bool clipsChildren() const override { return true; }
};

void expectGolden(const Image& actual, const std::string& name) {
    const std::string path = std::string(OSTERLAKE_SOURCE_DIR) + "/tests/media/golden/" + name + ".png";
    if (const char* u = std::getenv("OSTERLAKE_UPDATE_GOLDEN"); u && *u == '1') {
        ASSERT_TRUE(savePng(path, actual));
    }
    Image golden;
    ASSERT_TRUE(loadPng(path, golden)) << "missing golden picture " << path;
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < golden.pixels.size(); ++i) {
        if (golden.pixels[i] != actual.pixels[i]) {
            if (!differ) first = i;
            ++differ;
        }
    }
    if (differ) {
        std::string out = (fs::temp_directory_path() / (name + "-actual.png")).string();
        savePng(out, actual);
        FAIL() << name << ": " << differ << " pixels differ, first at (" << first % golden.width << ", "
               << first / golden.width << "): golden " << hex(golden.pixels[first]) << " drawn "
               << hex(actual.pixels[first]) << "; drawn picture in " << out;
    }
}

Texture* solidTexture(int w, int h, uint32_t p, Filter f = Filter::Nearest) {
    Texture* t = Texture::createFromImage(solid(w, h, p), "");
    t->setFilter(f);
    return t;
}

Sprite* square(Node* parent, uint32_t colour, Vec2 pos, int size, int localZ = 0) {
    Sprite* s = Sprite::createFromTexture(solidTexture(size, size, colour));
    s->setPosition(pos);
    parent->addChild(s, localZ);
    return s;
}

Image render(Node* root, int w, int h, Color4 background = {0, 0, 0, 255}) {
    Canvas c(w, h);
    c.clear(background);
    SoftwareRenderer::shared().renderNode(root, c);
    return c.image();
}

class RenderGolden : public ::testing::Test {
protected:
    ScratchResources res;
};

// Local z around the parent, then global z across the tree, with arrival order breaking ties.
TEST_F(RenderGolden, LocalAndGlobalZ) {
    Node* root = Node::create();
    Sprite* parent = square(root, kWhitePx, {32, 32}, 20);
    square(parent, kGreen, {0, 0}, 16, -1);    // under its parent
    square(parent, kRed, {20, 20}, 16, 1);     // over its parent
    Sprite* top = square(root, kBlue, {22, 22}, 12);
    top->setGlobalZ(1);                        // over everything though added early
    top->setLocalZ(-5);
    Sprite* bottom = square(root, packRGBA(255, 255, 0, 255), {44, 44}, 16);
    bottom->setGlobalZ(-1);                    // under everything though added last
    Image img = render(root, 64, 64);
    expectGolden(img, "z_order");
    Canvas probe(64, 64);
    probe.clear({0, 0, 0, 255});
    SoftwareRenderer::shared().renderNode(root, probe);
    EXPECT_EQ(at(probe, 22, 22), kBlue);      // global z 1 wins
    EXPECT_EQ(at(probe, 25, 25), kBlue);
    EXPECT_EQ(at(probe, 28, 28), kWhitePx);   // parent over its local-z -1 child
    EXPECT_EQ(at(probe, 20, 29), kGreen);     // the child outside the parent
    EXPECT_EQ(at(probe, 41, 41), kRed);       // local z 1 child over the parent
    EXPECT_EQ(at(probe, 50, 50), packRGBA(255, 255, 0, 255));
    EXPECT_EQ(at(probe, 43, 43), kRed);       // global z -1 under the rest
}

// Children of a clipping node stay inside its rectangle, whatever their global z.
TEST_F(RenderGolden, Clipping) {
    Node* root = Node::create();
    ClipNode* clip = createObject<ClipNode>();
    clip->setContentSize(Size(24, 20));
    clip->setPosition(Vec2(8, 10));
    root->addChild(clip);
    square(clip, kRed, {4, 4}, 20);
    Sprite* raised = square(clip, kBlue, {22, 16}, 12);
    raised->setGlobalZ(5);
    square(root, kGreen, {48, 48}, 20);  // a sibling: not clipped
    Image img = render(root, 64, 64);
    expectGolden(img, "clipping");
    Canvas c(64, 64);
    c.clear({0, 0, 0, 255});
    SoftwareRenderer::shared().renderNode(root, c);
    EXPECT_EQ(at(c, 8, 10), kRed);
    EXPECT_EQ(at(c, 7, 10), kBlackPx);
    EXPECT_EQ(at(c, 8, 9), kBlackPx);
    EXPECT_EQ(at(c, 31, 29), kBlue);
    EXPECT_EQ(at(c, 32, 29), kBlackPx);  // the raised child is clipped too
    EXPECT_EQ(at(c, 31, 30), kBlackPx);
    EXPECT_EQ(at(c, 57, 57), kGreen);
}

// Opacity of a node, cascaded to children only when the parent cascades.
TEST_F(RenderGolden, Opacity) {
    Node* root = Node::create();
    Sprite* half = square(root, kRed, {12, 12}, 16);
    half->setOpacity(128);
    Sprite* cascading = square(root, kWhitePx, {36, 12}, 4);
    cascading->setOpacity(128);
    cascading->setCascadesOpacity(true);
    square(cascading, kGreen, {2, 2}, 16)->setOpacity(255);
    Sprite* plain = square(root, kWhitePx, {12, 40}, 4);
    plain->setOpacity(128);
    square(plain, kBlue, {2, 2}, 16);
    Image img = render(root, 52, 52, {255, 255, 255, 255});
    expectGolden(img, "opacity");
    Canvas c(52, 52);
    c.clear({255, 255, 255, 255});
    SoftwareRenderer::shared().renderNode(root, c);
    EXPECT_EQ(at(c, 12, 12), packRGBA(255, 127, 127, 255));
    EXPECT_EQ(at(c, 40, 12), packRGBA(127, 255, 127, 255));  // cascaded half
    EXPECT_EQ(at(c, 16, 46), kBlue);                          // not cascaded
}

// The same 2 x 2 picture enlarged 12 times: hard blocks with nearest, a ramp with linear.
TEST_F(RenderGolden, NearestAndLinear) {
    auto checker = [](int x, int y) { return (x + y) % 2 ? kBlue : kWhitePx; };
    res.picture("near.png", makeImage(2, 2, checker));
    res.picture("lin.png", makeImage(2, 2, checker));
    Node* root = Node::create();
    Sprite* n = Sprite::create("near.png");
    Sprite* l = Sprite::create("lin.png");
    ASSERT_TRUE(n && l);
    n->texture()->setNearest();
    l->texture()->setLinear();
    n->setScale(12);
    l->setScale(12);
    n->setPosition(Vec2(14, 14));
    l->setPosition(Vec2(42, 14));
    root->addChild(n);
    root->addChild(l);
    Image img = render(root, 56, 28);
    expectGolden(img, "filtering");
    Canvas c(56, 28);
    SoftwareRenderer::shared().renderNode(root, c);
    EXPECT_EQ(at(c, 3, 24), kWhitePx);
    EXPECT_EQ(at(c, 13, 24), kWhitePx);
    EXPECT_EQ(at(c, 14, 24), kBlue);
    uint32_t mid = at(c, 42, 20);  // between the four texels: a mix
    EXPECT_NE(mid, kWhitePx);
    EXPECT_NE(mid, kBlue);
    EXPECT_EQ(at(c, 31, 25), kWhitePx);  // texel centres keep their colour
}

// Rotation, flips and scale on a picture that shows which way up it is.
TEST_F(RenderGolden, Transforms) {
    // 6 x 4: red top row, a green left column, the rest white.
    auto arrow = [](int x, int y) { return y == 0 ? kRed : x == 0 ? kGreen : kWhitePx; };
    Node* root = Node::create();
    auto add = [&](Vec2 pos, float rot, bool fx, bool fy, float scale) {
        Texture* t = Texture::createFromImage(makeImage(6, 4, arrow), "");
        t->setNearest();
        Sprite* s = Sprite::createFromTexture(t);
        s->setPosition(pos);
        s->setRotation(rot);
        s->setFlippedX(fx);
        s->setFlippedY(fy);
        s->setScale(scale);
        root->addChild(s);
        return s;
    };
    add({12, 52}, 0, false, false, 3);
    add({44, 52}, 90, false, false, 3);
    add({12, 20}, 0, true, false, 3);
    add({44, 20}, 0, false, true, 3);
    add({76, 36}, 30, false, false, 3);
    Image img = render(root, 96, 72);
    expectGolden(img, "transforms");
    Canvas c(96, 72);
    SoftwareRenderer::shared().renderNode(root, c);
    EXPECT_EQ(at(c, 4, 56), kRed);        // upright: red on top
    EXPECT_EQ(at(c, 4, 48), kGreen);      // green on the left
    EXPECT_EQ(at(c, 20, 16), kGreen);     // flipped x: green on the right
    EXPECT_EQ(at(c, 44, 14), kRed);       // flipped y: red at the bottom
    EXPECT_EQ(at(c, 40, 59), kGreen);     // quarter turn clockwise: left column on top
    EXPECT_EQ(at(c, 49, 50), kRed);       // and the top row on the right
}

}  // namespace
