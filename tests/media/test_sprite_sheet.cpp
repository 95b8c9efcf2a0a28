// Textures shared by file, sprite sheets in the frame cache, purges, and what a sprite shows.
#include "media/test_render_support.h"

namespace {

using namespace eng;
using namespace mediatest;

// Wraps ready-made frame entries in a complete property list. The arguments are pasted in without
// XML escaping, so they must not hold bare markup characters. The format number has to match the
// helper that built the entries: 2 for frame2, 3 for frame3.
std::string plistOf(const std::string& frames, int format, const std::string& texture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>\n";
}

// One entry in the format 2 layout. Rectangles, offsets and sizes are passed as the brace text the
// sheet stores, for example "{{8,0},{6,10}}", so a test controls exactly what the reader has to
// parse.
std::string frame2(const std::string& name, const std::string& rect, bool rotated, const std::string& offset,
                   const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source + "</string></dict>";
}

// The same data under the format 3 key names. The sprite size is made from the source size by
// cutting the outer braces and putting them back: "{5,3}" gives "5,3" and then "{5,3}" again. The
// source text must therefore come with its braces, and an empty one would make substr throw.
std::string frame3(const std::string& name, const std::string& rect, bool rotated, const std::string& offset,
                   const std::string& source) {
    return "<key>" + name + "</key><dict><key>aliases</key><array/><key>spriteOffset</key><string>" + offset +
           "</string><key>spriteSize</key><string>{" + source.substr(1, source.size() - 2) +
           "}</string><key>spriteSourceSize</key><string>" + source + "</string><key>textureRect</key><string>" +
           rect + "</string><key>textureRotated</key>" + (rotated ? "<true/>" : "<false/>") + "</dict>";
}

// Two sheets in different folders and formats, three frames in one and two in the other. Both
// define "shared.png" with different rectangles, so a test can tell from the rectangle which sheet
// supplied it.
class SpriteSheets : public ::testing::Test {
protected:
    void SetUp() override {
        res.picture("sheets/walk.png", solid(32, 32, kRed));
        res.picture("other.png", solid(16, 16, kBlue));
        // The sheet names its picture as plain "walk.png" although both lie in "sheets", so
        // loading it works only if the name is resolved beside the sheet.
        res.write("sheets/walk.plist",
                  plistOf(frame2("walk_0.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
                              frame2("walk_1.png", "{{8,0},{6,10}}", true, "{1,-1}", "{8,12}") +
                              frame2("shared.png", "{{0,16},{4,4}}", false, "{0,0}", "{4,4}"),
                          2, "walk.png"));
        res.write("other.plist", plistOf(frame3("other_0.png", "{{2,2},{5,3}}", false, "{0,0}", "{5,3}") +
                                             frame3("shared.png", "{{0,0},{9,9}}", false, "{0,0}", "{9,9}"),
                                         3, "other.png"));
    }
    // Its constructor and destructor empty the shared cache and the texture registry, so each test
    // starts with no frames although the cache below is one object for the whole process.
    ScratchResources res;
    FrameCache& cache = FrameCache::shared();
};

// Both layouts: rectangles, rotation, offsets, source sizes, names; the picture beside the sheet.
TEST_F(SpriteSheets, ReadsFramesOfBothFormats) {
    ASSERT_TRUE(cache.addSheet("sheets/walk.plist"));
    ASSERT_TRUE(cache.addSheet("other.plist"));
    EXPECT_EQ(cache.count(), 4u);  // "shared.png" once
    SheetFrame* w1 = cache.find("walk_1.png");
    ASSERT_TRUE(w1);
    // The rectangle of a rotated frame is reported as the sheet writes it, 6 x 10, without
    // swapping width and height.
    EXPECT_EQ(w1->rect(), Rect(8, 0, 6, 10));
    EXPECT_TRUE(w1->rotated());
    EXPECT_EQ(w1->offset(), Vec2(1, -1));
    EXPECT_EQ(w1->originalSize(), Size(8, 12));
    EXPECT_EQ(w1->name(), "walk_1.png");
    EXPECT_EQ(w1->texture()->key(), res.path("sheets/walk.png"));
    SheetFrame* o = cache.find("other_0.png");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->rect(), Rect(2, 2, 5, 3));
    EXPECT_FALSE(o->rotated());
    EXPECT_EQ(o->originalSize(), Size(5, 3));
    EXPECT_EQ(cache.find("nothing.png"), nullptr);
}

// Adding a sheet again changes nothing; on a shared name the first sheet wins.
TEST_F(SpriteSheets, AddTwiceAndFirstWins) {
    ASSERT_TRUE(cache.addSheet("sheets/walk.plist"));
    SheetFrame* before = cache.find("walk_0.png");
    ASSERT_TRUE(cache.addSheet("sheets/walk.plist"));
    // The same object, not an equal copy: sprites that already hold the frame and later lookups
    // keep sharing it.
    EXPECT_EQ(cache.find("walk_0.png"), before);
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_TRUE(cache.hasSheet("sheets/walk.plist"));
    ASSERT_TRUE(cache.addSheet("other.plist"));
    EXPECT_EQ(cache.find("shared.png")->rect(), Rect(0, 16, 4, 4));  // walk's, added first
    EXPECT_EQ(cache.count(), 4u);
}

// A purge drops what only the cache holds; adding the sheet again restores the lost frames and
// keeps the ones that survived.
TEST_F(SpriteSheets, PurgeAndAddAgain) {
    ASSERT_TRUE(cache.addSheet("sheets/walk.plist"));
    // Releases the references the pool still holds from loading. Without this the purge would find
    // every frame in use and drop nothing.
    drainAutoreleasePool();
    Retained<Sprite> hero(Sprite::createFromFrameName("walk_0.png"));
    // A bare pointer that owns nothing. It stays valid through the purge because the retained
    // sprite shows this frame.
    SheetFrame* held = cache.find("walk_0.png");
    drainAutoreleasePool();
    cache.dropUnused();
    // Of the three frames only walk_0, held by the sprite, is left.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.find("walk_1.png"), nullptr);
    // Losing even one frame makes the sheet count as not added. That is what lets the next
    // addSheet read the file again instead of returning early with frames missing.
    EXPECT_FALSE(cache.hasSheet("sheets/walk.plist"));
    ASSERT_TRUE(cache.addSheet("sheets/walk.plist"));
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_NE(cache.find("walk_1.png"), nullptr);
    EXPECT_EQ(cache.find("walk_0.png"), held);
    EXPECT_TRUE(cache.hasSheet("sheets/walk.plist"));

    // Nothing lost: the purge keeps the sheet counted as added.
    hero.reset();
    // Each frame now has an owner outside the cache, including walk_0, whose sprite was just let
    // go, so the purge finds nothing to drop.
    Retained<SheetFrame> all[3] = {cache.find("walk_0.png"), cache.find("walk_1.png"), cache.find("shared.png")};
    cache.dropUnused();
    EXPECT_TRUE(cache.hasSheet("sheets/walk.plist"));
}

TEST_F(SpriteSheets, MissingSheetOrPicture) {
    clearLog();
    EXPECT_FALSE(cache.addSheet("none.plist"));
    EXPECT_TRUE(logContains("none.plist"));
    // The sheet itself is readable here and only its picture is missing. The whole sheet must be
    // refused: no frame is left in the cache, the sheet does not count as added, and the log names
    // the picture.
    res.write("bad.plist", plistOf(frame2("x.png", "{{0,0},{1,1}}", false, "{0,0}", "{1,1}"), 2, "gone.png"));
    EXPECT_FALSE(cache.addSheet("bad.plist"));
    EXPECT_TRUE(logContains("gone.png"));
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_FALSE(cache.hasSheet("bad.plist"));
}

// The picture can also be named by the caller, resolved through the search paths.
TEST_F(SpriteSheets, PictureNamedByCaller) {
    ASSERT_TRUE(cache.addSheet("sheets/walk.plist", "other.png"));
    EXPECT_EQ(cache.find("walk_0.png")->texture()->key(), res.path("other.png"));
}

class Sprites : public ::testing::Test {
protected:
    ScratchResources res;
};

// One texture per file; its filtering is the texture's, so the last setter wins; default linear.
TEST_F(Sprites, TexturesAreSharedByFile) {
    res.picture("images/box.png", solid(10, 6, kRed));
    // With this folder searched, "box.png" and "images/box.png" lead to the same file. Sharing
    // goes by the resolved file and not by the name asked for.
    Files::addSearchPath("images");
    Sprite* a = Sprite::create("box.png");
    Sprite* b = Sprite::create("images/box.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(TextureRegistry::shared().count(), 1u);
    EXPECT_EQ(a->texture()->filter(), Filter::Linear);
    a->texture()->setNearest();
    EXPECT_EQ(b->texture()->filter(), Filter::Nearest);
    b->texture()->setLinear();
    EXPECT_EQ(a->texture()->filter(), Filter::Linear);
    EXPECT_EQ(TextureRegistry::shared().find("box.png"), a->texture());

    drainAutoreleasePool();  // the sprites go
    // Has to follow the drain, since a texture still held by a sprite is not unused.
    TextureRegistry::shared().dropUnused();
    EXPECT_EQ(TextureRegistry::shared().count(), 0u);
}

TEST_F(Sprites, MissingPictureGivesNull) {
    clearLog();
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_TRUE(logContains("missing.png"));
    // The file exists but cannot be decoded, which gives null just as an absent one does.
    res.write("broken.png", "not a picture");
    EXPECT_EQ(Sprite::create("broken.png"), nullptr);
    EXPECT_EQ(Sprite::createFromFrameName("nowhere.png"), nullptr);
}

// Frame, picture and rectangle changes and their effect on content size and on what is reported.
TEST_F(Sprites, FramesPicturesAndRects) {
    res.picture("sheet.png", solid(32, 32, kRed));
    res.picture("knob.png", solid(20, 14, kBlue));
    // The rectangle (6 x 4) differs from the source size (10 x 8), so the content size shows which
    // of the two was taken.
    res.write("sheet.plist", plistOf(frame2("a.png", "{{0,0},{6,4}}", false, "{0,0}", "{10,8}"), 2, "sheet.png"));
    ASSERT_TRUE(FrameCache::shared().addSheet("sheet.plist"));

    Sprite* s = Sprite::create();
    EXPECT_EQ(s->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->contentSize(), Size());
    EXPECT_EQ(s->texture(), nullptr);

    ASSERT_TRUE(s->setFrameByName("a.png"));
    EXPECT_EQ(s->contentSize(), Size(10, 8));  // the frame's original size
    EXPECT_EQ(s->shownFrameName(), "a.png");
    ValueMap d;
    s->describe(d);
    EXPECT_EQ(d["frame"].asString(), "a.png");

    EXPECT_FALSE(s->setFrameByName("b.png"));  // unchanged
    EXPECT_EQ(s->shownFrameName(), "a.png");

    // The rectangle is larger than the 32 x 32 picture and is taken as given, not clamped to it.
    s->setPictureRect(Rect(0, 0, 55, 45));
    EXPECT_EQ(s->contentSize(), Size(55, 45));

    // A new file replaces all that the frame had set: the rectangle becomes the full 20 x 14
    // picture, the content size follows, and the frame name is emptied.
    ASSERT_TRUE(s->setTextureFile("knob.png"));
    EXPECT_EQ(s->pictureRect(), Rect(0, 0, 20, 14));
    EXPECT_EQ(s->contentSize(), Size(20, 14));
    EXPECT_EQ(s->shownFile(), "knob.png");
    EXPECT_EQ(s->shownFrameName(), "");
    ValueMap d2;
    s->describe(d2);
    EXPECT_EQ(d2["texture"].asString(), "knob.png");
    EXPECT_EQ(d2.count("frame"), 0u);

    // A failed change leaves the sprite showing what it showed before.
    EXPECT_FALSE(s->setTextureFile("gone.png"));
    EXPECT_EQ(s->shownFile(), "knob.png");
}

TEST_F(Sprites, PurgeOfEverythingUnused) {
    res.picture("sheet.png", solid(8, 8, kRed));
    res.write("sheet.plist", plistOf(frame2("a.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"), 2, "sheet.png"));
    ASSERT_TRUE(FrameCache::shared().addSheet("sheet.plist"));
    ASSERT_TRUE(Sprite::create("sheet.png"));
    // Frees the sprite, but the texture stays registered until a purge.
    drainAutoreleasePool();
    EXPECT_EQ(TextureRegistry::shared().count(), 1u);
    dropUnusedMedia();  // frames first, so their texture goes too
    EXPECT_EQ(FrameCache::shared().count(), 0u);
    EXPECT_EQ(TextureRegistry::shared().count(), 0u);
    // The purge also forgot that the sheet was added, so it loads afresh.
    ASSERT_TRUE(FrameCache::shared().addSheet("sheet.plist"));
    EXPECT_NE(FrameCache::shared().find("a.png"), nullptr);
}

}  // namespace
