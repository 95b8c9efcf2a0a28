// TrueType labels: lengths, line breaking, line height, alignment, shared atlases, drawing.
#include <fstream>
#include <iterator>

#include "media/test_render_support.h"

namespace {

using namespace eng;
using namespace mediatest;

const char* kFont = "fonts/PixelMplus10-Regular.ttf";

// Gives each test a scratch resource folder holding the font; the labels are made by file name
// alone and found through the search path.
class Labels : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp keeps the test body from running, so a system without a suitable
        // font reports skipped tests instead of failures.
        if (!res.font(kFont)) GTEST_SKIP() << "no Japanese TrueType font on this system";
        Files::addSearchPath("fonts");
    }
    static Label* make(const std::string& text, float size = 30, Size dims = Size()) {
        Label* l = Label::create(text, "PixelMplus10-Regular.ttf", size, dims);
        // An ASSERT cannot stand here, since it expands to a plain return and this function
        // returns a value.
        EXPECT_NE(l, nullptr);
        return l;
    }
    ScratchResources res;
};

TEST_F(Labels, LengthInCodePoints) {
    Label* l = make("");
    struct Case { const char* text; std::size_t length; };
    // The count is neither bytes nor visible glyphs: the four-byte sequence is one letter, the
    // invalid byte 0xFF counts as one, and a line feed has its own entry. Letter indexes in the
    // other tests rely on this.
    for (Case k : {Case{"abc", 3}, Case{"あいう", 3}, Case{"《…》☆", 4}, Case{"１！\n？", 4},
                   Case{"\xF0\x9F\x98\x80", 1}, Case{"a\xFFz", 3}, Case{"", 0}}) {
        l->setString(k.text);
        EXPECT_EQ(l->stringLength(), k.length) << k.text;
        EXPECT_EQ(l->letters().size(), k.length) << k.text;
    }
}

TEST_F(Labels, MissingOrBrokenFontGivesNull) {
    clearLog();
    EXPECT_EQ(Label::create("x", "NoSuchFont.ttf", 20), nullptr);
    EXPECT_TRUE(logContains("NoSuchFont.ttf"));
    res.write("fonts/Broken.ttf", "this is not a font");
    EXPECT_EQ(Label::create("x", "Broken.ttf", 20), nullptr);
    EXPECT_TRUE(logContains("Broken.ttf"));
}

// A font file cut short opens, and its glyphs past the cut come out blank: the log says so once.
TEST_F(Labels, AFontCutShortIsNamedInTheLog) {
    std::ifstream in(res.path(kFont), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the cases below: an unreadable font would give an empty string, and cutting that
    // would prove nothing.
    ASSERT_GT(whole.size(), 1000u);
    struct Case {
        const char* name;
        std::size_t keep;
        bool cut;
    };
    const Case cases[] = {{"Whole.ttf", whole.size(), false},
                          {"Half.ttf", whole.size() / 2, true},
                          {"NineTenths.ttf", whole.size() / 10 * 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each length gets a file name of its own, because a font already read under a name is not
        // read again.
        res.write(std::string("fonts/") + c.name, whole.substr(0, c.keep));
        clearLog();
        Label* l = Label::create("あ", c.name, 20);
        EXPECT_NE(l, nullptr);
        EXPECT_EQ(logContains(std::string(c.name) + " is cut short"), c.cut);
        clearLog();
        (void)Label::create("い", c.name, 24);  // the font is read once
        EXPECT_FALSE(logContains("cut short"));
    }
}

// Content height = lines x line height; width = the widest line.
TEST_F(Labels, LineFeedsAndLineHeight) {
    // Letter indexes, line feeds included: 0 is the first line, 1 a feed, 2 to 4 the middle line,
    // 5 a feed, 6 the last line.
    Label* l = make("あ\nあああ\nあ", 30);
    EXPECT_GT(l->lineHeight(), 0);  // the font's own
    l->setLineHeight(45);
    EXPECT_FLOAT_EQ(l->lineHeight(), 45);
    // Three lines of 45 make 135.
    EXPECT_FLOAT_EQ(l->contentSize().height, 135);
    const auto& let = l->letters();
    float adv = let[3].quad.minX() - let[2].quad.minX();  // one advance on the middle line
    EXPECT_GT(adv, 0);
    EXPECT_NEAR(l->contentSize().width, 3 * adv, 1);
    // Heights grow upwards, so an earlier line has the larger y and the difference is positive.
    EXPECT_FLOAT_EQ(let[0].quad.minY() - let[2].quad.minY(), 45);  // first line to second
    EXPECT_FLOAT_EQ(let[2].quad.minY() - let[6].quad.minY(), 45);
    EXPECT_FALSE(let[1].visible);  // the line feed

    l->setString("one line");
    EXPECT_FLOAT_EQ(l->contentSize().height, 45);

    // A carriage return before the line feed takes no room and shows nothing.
    Label* plain = make("あい\nう", 30);
    Label* crlf = make("あい\r\nう", 30);
    EXPECT_EQ(crlf->contentSize(), plain->contentSize());
    // The carriage return keeps its place as letter 2, although it adds nothing to the width.
    EXPECT_FALSE(crlf->letters()[2].visible);
}

// Japanese wraps between any two characters; Latin at spaces; 0 = only at line feeds.
TEST_F(Labels, WrapsAtTheWidth) {
    // One full-width character measures the advance, so the widths below hold whatever the font's
    // metrics are.
    Label* probe = make("あ", 30);
    float adv = probe->contentSize().width;
    ASSERT_GT(adv, 0);

    // Room for 3.5 advances fits three characters, so ten of them take four lines, and 4 x 40 =
    // 160.
    Label* jp = make("ああああああああああ", 30, Size(adv * 3.5f, 0));
    jp->setLineHeight(40);
    EXPECT_FLOAT_EQ(jp->contentSize().height, 160);  // 3 + 3 + 3 + 1
    // Dimensions given at creation fix the content width, even though the widest line is only
    // three advances.
    EXPECT_FLOAT_EQ(jp->contentSize().width, adv * 3.5f);
    const auto& j = jp->letters();
    EXPECT_FLOAT_EQ(j[3].quad.minX(), j[0].quad.minX());
    EXPECT_FLOAT_EQ(j[0].quad.minY() - j[3].quad.minY(), 40);
    EXPECT_FLOAT_EQ(j[9].quad.minX(), j[0].quad.minX());

    Label* latin = make("aaa bbb aaa", 30);
    float full = latin->contentSize().width;
    // At 80% of the full width the first two words still fit and the third does not. Letter 4
    // starts "bbb" and letter 8 the last "aaa".
    latin->setMaxLineWidth(full * 0.8f);
    latin->setLineHeight(40);
    EXPECT_FLOAT_EQ(latin->contentSize().height, 80);
    const auto& t = latin->letters();
    EXPECT_FLOAT_EQ(t[8].quad.minX(), t[0].quad.minX());  // the last word starts the second line
    EXPECT_LT(t[8].quad.minY(), t[4].quad.minY());
    EXPECT_LT(latin->contentSize().width, full * 0.8f);   // the longest line, not the limit

    latin->setMaxLineWidth(0);
    EXPECT_FLOAT_EQ(latin->contentSize().height, 40);

    // A word longer than the line is cut.
    Label* word = make("abcdefghij", 30);
    float w = word->contentSize().width;
    word->setMaxLineWidth(w / 2);
    word->setLineHeight(40);
    // At least two lines, not exactly two: the cut falls between whole letters, so their uneven
    // widths may force a third.
    EXPECT_GE(word->contentSize().height, 80);
}

TEST_F(Labels, AlignmentAndScale) {
    // Letters 0 to 2 form the first line, 3 is the line feed and 4 the second line. The box is
    // larger than the text, which leaves room for alignment to move it.
    Label* l = make("あああ\nあ", 30, Size(300, 200));
    l->setLineHeight(50);
    const float adv = l->letters()[1].quad.minX() - l->letters()[0].quad.minX();
    EXPECT_EQ(l->contentSize(), Size(300, 200));
    EXPECT_NEAR(l->letters()[4].quad.minX(), l->letters()[0].quad.minX(), 0.01);
    l->setHorizontalAlignment(HAlign::Center);
    // The second line is two advances shorter, so centring shifts it by half of that, one advance,
    // and right alignment by both.
    EXPECT_NEAR(l->letters()[4].quad.minX() - l->letters()[0].quad.minX(), adv, 1);
    l->setHorizontalAlignment(HAlign::Right);
    EXPECT_NEAR(l->letters()[4].quad.minX() - l->letters()[0].quad.minX(), 2 * adv, 1);
    float topY = l->letters()[0].quad.maxY();
    // With y upwards in a box 200 high and lines of 50, the first line fills 150 to 200. Aligned
    // to the bottom, the second fills 0 to 50.
    EXPECT_GT(topY, 150);  // top alignment: the first line near the top
    l->setVerticalAlignment(VAlign::Bottom);
    EXPECT_LT(l->letters()[4].quad.minY(), 50);
    l->setVerticalAlignment(VAlign::Center);
    // Centred, the two lines should lie about equally far from the middle, 100; the tolerance
    // allows for glyph quads that do not fill their line evenly.
    EXPECT_NEAR(l->letters()[0].quad.maxY() - 100, 100 - l->letters()[4].quad.minY(), 12);

    Size before = l->contentSize();
    l->setScale(0.45f);
    // Scale acts on the node when it is shown; the content size stays in the label's own units.
    EXPECT_EQ(l->contentSize(), before);
    EXPECT_EQ(l->anchor(), Vec2(0.5f, 0.5f));
}

// One atlas per font and size: its filtering is shared by the labels using it.
TEST_F(Labels, AtlasSharedPerFontAndSize) {
    Label* a = make("a", 30);
    Label* b = make("b", 30);
    Label* c = make("c", 20);
    // Two labels of size 30 share one atlas and the size 20 label has the second.
    EXPECT_EQ(fontAtlasCount(), 2u);
    EXPECT_EQ(a->atlasFilter(), Filter::Linear);
    a->setAtlasFilter(Filter::Nearest);
    EXPECT_EQ(b->atlasFilter(), Filter::Nearest);
    EXPECT_EQ(c->atlasFilter(), Filter::Linear);
    // The labels were never added to a parent, so draining the pool frees them. This must come
    // first, because an atlas still used by a label is not dropped; the three pointers are dead
    // afterwards.
    drainAutoreleasePool();
    dropUnusedFontAtlases();
    EXPECT_EQ(fontAtlasCount(), 0u);
}

class ColouredLabel : public Label {
public:
    // Returning false leaves the letter in the label's text colour; here only the second letter is
    // recoloured.
    bool letterColor(std::size_t index, Color4& out) const override {
        if (index != 1) return false;
        out = Color4{255, 0, 0, 255};
        return true;
    }
};

// Glyphs draw in the text colour; the per-letter hook recolours; glow adds a halo around them.
TEST_F(Labels, DrawsColouredGlyphsAndGlow) {
    auto render = [](Label* l) {
        l->setAnchor(Vec2(0, 0));
        l->setPosition(Vec2(2, 2));
        Canvas c(100, 40);
        // The blue background satisfies none of the three colour tests below, so only drawn pixels
        // are counted.
        c.clear({0, 0, 255, 255});
        SoftwareRenderer::shared().renderNode(l, c);
        return c.image();
    };
    auto count = [](const Image& img, auto pred) {
        std::size_t n = 0;
        for (uint32_t p : img.pixels) n += pred(p) ? 1 : 0;
        return n;
    };
    auto isWhite = [](uint32_t p) { return p == kWhitePx; };
    auto isRed = [](uint32_t p) { return (p & 0xFFFFFF) == 0x0000FF && (p >> 24) == 255; };
    // Accepts green blended into the blue background. White glyph edges are excluded, since
    // blending white with blue keeps red as high as green.
    auto isGreenish = [](uint32_t p) { return ((p >> 8) & 0xFF) > 100 && (p & 0xFF) < 50; };

    Label* plain = make("■■", 30);
    Image a = render(plain);
    EXPECT_GT(count(a, isWhite), 50u);

    ColouredLabel* coloured = createObject<ColouredLabel>("■■", "PixelMplus10-Regular.ttf", 30.0f, Size(), HAlign::Left,
                                                          VAlign::Top);
    ASSERT_TRUE(coloured);
    Image b = render(coloured);
    EXPECT_GT(count(b, isRed), 50u);
    EXPECT_GT(count(b, isWhite), 50u);

    plain->enableGlow(Color4{0, 255, 0, 255});
    Image g = render(plain);
    EXPECT_GT(count(g, isGreenish), 20u);
    EXPECT_EQ(count(g, isWhite), count(a, isWhite));  // the glyphs stay on top
    // The glow has to be off again before the opacity and text colour checks reuse this label.
    plain->disableGlow();

    plain->setOpacity(0);
    Image none = render(plain);
    EXPECT_EQ(count(none, isWhite), 0u);

    plain->setOpacity(255);
    plain->setTextColor(Color4{0, 0, 0, 255});
    Image black = render(plain);
    EXPECT_EQ(count(black, isWhite), 0u);
    EXPECT_GT(count(black, [](uint32_t p) { return p == kBlackPx; }), 50u);
}

}  // namespace
