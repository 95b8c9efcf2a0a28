// Sprite sheets: any sheet file is added or refused, and every frame it defines is drawn.
#include <regex>
#include <vector>

#include "engine/core/plist.h"
#include "engine/media/canvas.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "fuzz/fuzz_support.h"

namespace {

// Relative to the scratch folder, which fuzz::start() also makes the resource root, so place() and
// addSheet() take the same string.
const char* kSheet = "sheets/sheet.plist";

// The picture every seed names: 144 x 128 in four colours.
void placeSheetPicture() {
    eng::Image img;
    img.width = 144;
    img.height = 128;
    img.pixels.resize((std::size_t)img.width * img.height);
    // x * 7 reaches 1001 and y * 3 reaches 381, so both run past eight bits and are ORed into the
    // byte above. The top byte stays 0xff, since 1001 << 8 is far below 1 << 24.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.pixels[(std::size_t)y * img.width + x] = 0xff000000u | (unsigned)(x * 7) << 8 | (unsigned)(y * 3);
    fuzz::fs::create_directories(fuzz::fs::path(fuzz::scratch()) / "sheets");
    if (!eng::savePng(fuzz::scratch() + "/sheets/sheet.png", img)) std::abort();
    // This reference is not given back, so the dropUnused() after each input leaves the picture
    // loaded for the next one.
    eng::TextureRegistry::shared().load("sheets/sheet.png")->retain();
}

// Parses the sheet's text a second time just to learn the frame names, then asks the cache for
// each. Call it after addSheet() has succeeded and before clear(), while the cache still holds the
// frames.
void drawEveryFrame(const std::string& text) {
    const eng::ValueMap frames = eng::lookup(eng::parsePlistDict(text), "frames").asMap();
    std::vector<eng::SheetFrame*> shown;
    eng::Canvas canvas(96, 96); // small: a sheet may hold thousands of frames
    for (const auto& entry : frames) {
        eng::SheetFrame* f = eng::FrameCache::shared().find(entry.first);
        // A name in the text need not have become a frame in the cache.
        if (!f) continue;
        shown.push_back(f);
        eng::Sprite* s = eng::Sprite::createFromFrame(f);
        if (!s) continue;
        // The middle of the 96 x 96 canvas.
        s->setPosition(eng::Vec2(48, 48));
        eng::SoftwareRenderer::shared().renderNode(s, canvas);
    }
    if (!shown.empty()) {
        eng::Sprite* s = eng::Sprite::createFromFrame(shown.front());
        for (eng::SheetFrame* f : shown) s->setFrame(f); // as an animation steps through them
        (void)eng::Animation::create(shown, 0.1f, 2)->duration();
    }
}

void seeds(fuzz::SeedWriter& w) {
    auto renamed = [&](const std::string& rel) {
        // Matches only a .png string that is the last entry before the closing tags, which leaves
        // the frame names alone. Text that does not end this way comes back unchanged.
        return std::regex_replace(w.packText(rel),
                                  std::regex("<string>[^<]*\\.png</string>\\s*</dict>\\s*</dict>\\s*</plist>"),
                                  "<string>sheet.png</string></dict></dict></plist>");
    };
    w.add("clock.plist", renamed("charcter/Clock.plist"));
    w.add("kirakira.plist", renamed("images/kirakira.plist"));
    // The other layouts: rotated and trimmed, and the oldest with plain numbers.
    w.add(
        "trimmed.plist",
        "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>textureRect</key>"
        "<string>{{10,20},{30,40}}</string><key>textureRotated</key><true/><key>spriteOffset</key><string>{2,-3}</"
        "string>"
        "<key>spriteSourceSize</key><string>{48,64}</string><key>spriteSize</key><string>{30,40}</string></dict></dict>"
        "<key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</"
        "string>"
        "</dict></dict></plist>");
    // The frame ends exactly at the picture's far corner: 100 + 44 = 144 and 90 + 38 = 128. The
    // negative originalWidth is deliberate input for the size handling.
    w.add("plain.plist",
          "<plist><dict><key>frames</key><dict><key>b.png</key><dict><key>x</key><integer>100</integer><key>y</key>"
          "<integer>90</integer><key>width</key><integer>44</integer><key>height</key><integer>38</integer>"
          "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real><key>originalWidth</key><integer>-50</"
          "integer>"
          "<key>originalHeight</key><integer>40</integer></dict></dict></dict></plist>");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    // Needs the scratch folder that start() makes. In seed mode start() exits, so no picture is
    // written.
    placeSheetPicture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::place(kSheet, data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::guarded([&] {
        // The picture the sheet names, then the one a caller names.
        if (eng::FrameCache::shared().addSheet(kSheet)) drawEveryFrame(text);
        // Empties the cache so that the second pass finds only frames added with the caller's
        // picture.
        eng::FrameCache::shared().clear();
        if (eng::FrameCache::shared().addSheet(kSheet, "sheets/sheet.png")) drawEveryFrame(text);
        eng::FrameCache::shared().clear();
    });
    // Comes after guarded(), which has drained the autorelease pool and so released the sprites
    // made for this input.
    eng::TextureRegistry::shared().dropUnused();
    eng::Files::dropLookupCache();
    return 0;
}
