/*
 * Turns UTF-8 text into placed glyph quads and draws them as coverage masks through the canvas. A
 * label holds a shared atlas for its font path and rounded pixel size, and the atlas rasterises
 * glyphs through a font face that several sizes may share. Changes that move letters rerun the
 * layout, which keeps one letter and one glyph pointer per code point; drawing walks those two
 * arrays, so colours and glow change without a new layout. The caches keep atlases and faces until
 * dropUnusedFontAtlases runs, which has to release atlases before it closes faces.
 */
#include "engine/media/label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <unordered_map>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/canvas.h"

namespace eng {

namespace {

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    const unsigned char* p = (const unsigned char*)s.data();
    const unsigned char* end = p + s.size();
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            out.push_back(c);
            ++p;
            continue;
        }
        // The lead byte's high bits give the number of continuation bytes: 110 means one, 1110
        // two, 11110 three. A stray continuation byte gets -1, and a sequence running past the end
        // of the string is refused before its bytes are read.
        int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || end - p <= extra) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload: five, four or three bits. For E3 81 82, extra is
        // 2, so cp starts at 3, becomes 0xC1, then 0x3042.
        char32_t cp = c & (0x3F >> extra);
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Only the lead byte is skipped, so decoding resumes at the very next byte and a valid
        // character right after a broken sequence is still read.
        if (!ok) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        out.push_back(cp);
        p += extra + 1;
    }
    return out;
}

// 0x3000 is the full-width space. The line feed is left out because relayout handles it as a
// forced break.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Scripts written without spaces: a line may break before or after any of their characters.
bool isWideScript(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Started once, on first use. A failure is kept as null, so later calls return null without trying
// or logging again.
FT_Library freetype() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            logLine(LogPriority::Error, "engine", "label: FreeType cannot start");
            return (FT_Library) nullptr;
        }
        return l;
    }();
    return lib;
}

// left and top place the bitmap relative to the pen and the baseline: left is the offset of its
// left edge, top the height of its upper edge above the baseline. A blank such as a space has an
// advance but no bitmap.
struct Glyph {
    int w = 0, h = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<uint8_t> bits;  // coverage, w x h, row 0 = top
    bool haloReady = false;
    int haloPad = 0;
    std::vector<uint8_t> halo;  // (w + 2 pad) x (h + 2 pad)
};

// users counts the atlases built on the face, not the labels; at zero the face may be closed.
struct FaceEntry {
    FT_Face face = nullptr;
    int users = 0;
};

// The caches are never destroyed: labels may outlive static destruction.
std::map<std::string, FaceEntry>& faces() {
    static auto* m = new std::map<std::string, FaceEntry>();
    return *m;
}

// Glyphs of one font at one size, rasterised on demand and shared by every label using them.
class GlyphAtlas : public RefCounted {
public:
    std::string path;
    int pixelSize = 0;
    FT_Face face = nullptr;
    float ascender = 0, descender = 0, height = 0;
    Filter filter = Filter::Linear;

    const Glyph& glyph(char32_t cp) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
        // The entry is inserted before loading, so a character that fails to load stays cached as
        // an empty glyph with zero advance and is not tried again.
        Glyph& g = glyphs_[cp];
        // The face is shared by atlases of different sizes, so the size has to be set again before
        // each load; otherwise the glyph would come out in whichever size was used last.
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixelSize);
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) return g;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // FreeType gives the advance in 64ths of a pixel; rounding it keeps pens on whole pixels,
        // so 645 becomes 10.
        g.advance = std::round(slot->advance.x / 64.0f);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.w = (int)bm.width;
        g.h = (int)bm.rows;
        g.bits.assign((std::size_t)g.w * g.h, 0);
        // Rows are copied into a tightly packed, top-first array. With a negative pitch the top
        // row is the last one in the buffer, hence the reversed index.
        for (int y = 0; y < g.h; ++y) {
            const unsigned char* row = bm.pitch >= 0 ? bm.buffer + (std::ptrdiff_t)y * bm.pitch
                                                     : bm.buffer + (std::ptrdiff_t)(g.h - 1 - y) * -bm.pitch;
            for (int x = 0; x < g.w; ++x) {
                uint8_t v;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // One bit per pixel, leftmost in the high bit: x = 10 reads byte 1 with mask
                    // 0x20.
                    v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.num_grays > 1 && bm.num_grays != 256) {
                    // Stretches fewer grey levels to the full 0 to 255 range: level 3 of 5 becomes
                    // 3 * 255 / 4 = 191.
                    v = (uint8_t)(row[x] * 255 / (bm.num_grays - 1));
                } else {
                    v = row[x];
                }
                g.bits[(std::size_t)y * g.w + x] = v;
            }
        }
        return g;
    }

    // The glow: coverage spread over a few pixels, fading with the distance.
    const Glyph& withHalo(const Glyph& cg) {
        // The halo is filled in lazily on the atlas's own stored glyph, which is not a const
        // object, so casting the const away is valid. The work is done once per glyph and then
        // shared by the labels using the atlas.
        Glyph& g = const_cast<Glyph&>(cg);
        if (g.haloReady) return g;
        g.haloReady = true;
        // The spread is a tenth of the font size, at least one pixel: size 24 gives 2. The mask
        // grows by that much on each side, so halo pixel (x, y) lies over glyph pixel (x - r, y -
        // r).
        int r = std::max(1, (int)std::lround(pixelSize / 10.0));
        g.haloPad = r;
        int hw = g.w + 2 * r, hh = g.h + 2 * r;
        g.halo.assign((std::size_t)hw * hh, 0);
        if (g.w == 0 || g.h == 0) return g;
        for (int y = 0; y < hh; ++y) {
            for (int x = 0; x < hw; ++x) {
                float best = 0;
                for (int dy = -r; dy <= r; ++dy) {
                    int sy = y - r + dy;
                    if (sy < 0 || sy >= g.h) continue;
                    for (int dx = -r; dx <= r; ++dx) {
                        int sx = x - r + dx;
                        if (sx < 0 || sx >= g.w) continue;
                        float d = std::sqrt((float)(dx * dx + dy * dy));
                        // Keeps the reach round instead of square: with r = 2 the corner offset
                        // (2, 2), at distance 2.83, is left out, while (2, 1) at 2.24 counts.
                        if (d > r + 0.5f) continue;
                        float v = g.bits[(std::size_t)sy * g.w + sx] * (1.0f - d / (r + 1.0f));
                        // The strongest neighbour wins rather than the sum, so dense strokes do
                        // not saturate the halo. With r = 2, a full pixel one step away gives 255
                        // * (1 - 1/3) = 170.
                        best = std::max(best, v);
                    }
                }
                g.halo[(std::size_t)y * hw + x] = (uint8_t)std::min(255.0f, best + 0.5f);
            }
        }
        return g;
    }

    // Only the count drops here; the face stays open for other sizes or a later label until
    // dropUnusedFontAtlases closes it.
    ~GlyphAtlas() override {
        auto it = faces().find(path);
        if (it != faces().end()) --it->second.users;
    }

private:
    std::unordered_map<char32_t, Glyph> glyphs_;  // element references stay valid on insertion
};

// Keyed by full path and pixel size. Each stored pointer owns one reference, so an atlas outlives
// its last label until the cache lets it go.
std::map<std::pair<std::string, int>, GlyphAtlas*>& atlases() {
    static auto* m = new std::map<std::pair<std::string, int>, GlyphAtlas*>();
    return *m;
}

// n is at most 4, as the result holds 32 bits.
uint32_t bigEndian(const unsigned char* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

// A font file cut short still opens: FreeType reads a table only when it draws, and a glyph past
// the cut comes out blank. The table directory says how long the file must be; "" when it is.
std::string cutShort(const std::string& full) {
    std::ifstream in(full, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so the position is the file size. It is kept for
    // comparison with the table ends below.
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    unsigned char head[12];
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
    if (bigEndian(head, 4) == 0x74746366) {  // "ttcf": the first font's directory is elsewhere
        unsigned char first[4];
        if (!in.read(reinterpret_cast<char*>(first), 4)) return "its collection header is cut short";
        in.seekg(static_cast<std::streamoff>(bigEndian(first, 4)));
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return "its table directory is cut short";
    }
    // The table count is in bytes 4 and 5 of the header, and the 16-byte entries follow it
    // directly, so the stream is already in place for the loop.
    const uint32_t tables = bigEndian(head + 4, 2);
    for (uint32_t i = 0; i < tables; ++i) {
        unsigned char entry[16];
        if (!in.read(reinterpret_cast<char*>(entry), sizeof entry)) return "its table directory is cut short";
        // An entry holds the table's offset at byte 8 and its length at byte 12. The sum is made
        // in 64 bits so that two large 32-bit values cannot wrap round and look small.
        const uint64_t end = uint64_t(bigEndian(entry + 8, 4)) + bigEndian(entry + 12, 4);
        if (end > size)
            return "its table '" + std::string(reinterpret_cast<const char*>(entry), 4) + "' ends at byte " +
                   std::to_string(end) + ", the file at " + std::to_string(size);
    }
    return {};
}

// Returns the one open face per path. A failed open is not cached, so the next request tries the
// file again.
FT_Face openFace(const std::string& full) {
    auto& m = faces();
    auto it = m.find(full);
    if (it != m.end()) return it->second.face;
    FT_Library lib = freetype();
    if (!lib) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, full.c_str(), 0, &face) != 0 || !face) {
        logLine(LogPriority::Warn, "engine", "label: cannot load font " + full);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    const std::string cut = cutShort(full);
    // Only a warning: the face is still used, since the tables before the cut may draw properly.
    if (!cut.empty()) logLine(LogPriority::Warn, "engine", "label: font " + full + " is cut short: " + cut);
    // Starts with no users; atlasFor counts one once an atlas is really built on the face.
    m[full] = FaceEntry{face, 0};
    return face;
}

// The shared atlas for a font and size (one reference for the caller), or null.
GlyphAtlas* atlasFor(const std::string& fontFile, float size) {
    std::string full = Files::fullPath(fontFile);
    if (full.empty()) {
        logLine(LogPriority::Warn, "engine", "label: font not found: " + fontFile);
        return nullptr;
    }
    // Sizes are rounded to whole pixels before the lookup, so 19.6 and 20 share one atlas; the
    // minimum is 1.
    int px = std::max(1, (int)std::lround(size));
    auto key = std::make_pair(full, px);
    auto& m = atlases();
    auto it = m.find(key);
    if (it != m.end()) {
        it->second->retain();
        return it->second;
    }
    FT_Face face = openFace(full);
    if (!face) return nullptr;
    // Has to come before the metrics are read, since they belong to the face's current size. On
    // failure the face stays cached without a new user.
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)px) != 0) {
        logLine(LogPriority::Warn, "engine", "label: font " + full + " has no size " + std::to_string(px));
        return nullptr;
    }
    GlyphAtlas* a = new GlyphAtlas();
    a->path = full;
    a->pixelSize = px;
    a->face = face;
    const FT_Size_Metrics& sm = face->size->metrics;
    // The metrics are in 64ths of a pixel too. The descender is normally negative, as it lies
    // below the baseline.
    a->ascender = std::round(sm.ascender / 64.0f);
    a->descender = std::round(sm.descender / 64.0f);
    a->height = std::round(sm.height / 64.0f);
    if (a->height <= 0) a->height = (float)px;
    if (a->ascender <= 0) a->ascender = std::round(px * 0.8f);
    faces()[full].users++;
    m[key] = a;  // the cache's reference
    a->retain();
    return a;
}

}  // namespace

void dropUnusedFontAtlases() {
    // Atlases go first: their destructors lower the user counts tested below, and an atlas still
    // alive needs its face open for glyphs it has not rasterised yet.
    releaseUnshared(atlases());
    auto& f = faces();
    for (auto it = f.begin(); it != f.end();) {
        if (it->second.users <= 0) {
            FT_Done_Face(it->second.face);
            it = f.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t fontAtlasCount() { return atlases().size(); }

// letters and glyphs run in parallel, one entry per code point. The glyph pointers lead into the
// atlas, so they are valid only while the label keeps its reference to it.
struct Label::Layout {
    GlyphAtlas* atlas = nullptr;
    std::vector<Letter> letters;
    std::vector<const Glyph*> glyphs;  // per letter; null for line feeds
};

Label::Label() : layout_(new Layout()) { setAnchor(Vec2(0.5f, 0.5f)); }

Label::~Label() {
    if (layout_->atlas) layout_->atlas->release();
    delete layout_;
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                     HAlign h, VAlign v) {
    Label* l = new Label();
    if (!l->init(text, fontFile, fontSize, dimensions, h, v)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions, HAlign h,
                 VAlign v) {
    if (!Node::init()) return false;
    // The new atlas is taken before the old one is released, so a failed lookup leaves the label's
    // current font, text and layout in place.
    GlyphAtlas* atlas = atlasFor(fontFile, fontSize);
    if (!atlas) return false;
    if (layout_->atlas) layout_->atlas->release();
    layout_->atlas = atlas;
    text_ = text;
    font_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// Decodes the text on each call; a malformed byte counts as one code point, which matches the
// indices used in letters().
std::size_t Label::stringLength() const { return decodeUtf8(text_).size(); }

void Label::setLineHeight(float h) {
    lineHeight_ = h;
    relayout();
}

float Label::lineHeight() const {
    // Zero or less means no override, and the atlas's own height applies.
    if (lineHeight_ > 0) return lineHeight_;
    return layout_->atlas ? layout_->atlas->height : fontSize_;
}

void Label::setHorizontalAlignment(HAlign a) {
    hAlign_ = a;
    relayout();
}

void Label::setVerticalAlignment(VAlign a) {
    vAlign_ = a;
    relayout();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = w;
    relayout();
}

void Label::setDimensions(Size s) {
    dimensions_ = s;
    relayout();
}

// No relayout: draw reads the colour afresh, and positions do not depend on it.
void Label::setTextColor(Color4 c) { textColor_ = c; }

void Label::setAtlasFilter(Filter f) {
    if (layout_->atlas) layout_->atlas->filter = f;
}

Filter Label::atlasFilter() const { return layout_->atlas ? layout_->atlas->filter : Filter::Linear; }

void Label::enableGlow(Color4 glow) {
    glow_ = true;
    glowColor_ = glow;
}

void Label::disableGlow() { glow_ = false; }

const std::vector<Label::Letter>& Label::letters() const { return layout_->letters; }

// Works in three steps: fetch the glyphs, cut the text into lines, then place each letter with y
// pointing up. Without an atlas it leaves the lists empty and the content size as it was.
void Label::relayout() {
    Layout& L = *layout_;
    L.letters.clear();
    L.glyphs.clear();
    GlyphAtlas* atlas = L.atlas;
    if (!atlas) return;
    const std::u32string cps = decodeUtf8(text_);
    const std::size_t n = cps.size();
    std::vector<const Glyph*> glyphs(n, nullptr);
    // Control characters (a carriage return left in a table cell) take no room and show nothing.
    for (std::size_t i = 0; i < n; ++i)
        if (cps[i] >= 0x20 && cps[i] != 0x7F) glyphs[i] = &atlas->glyph(cps[i]);

    // The box width takes precedence over the maximum line width; if both are zero, only line
    // feeds break.
    const float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    struct Line { std::size_t begin, end; float width; };  // [begin, end) without the line feed
    std::vector<Line> lines;
    auto advance = [&](std::size_t i) { return glyphs[i] ? glyphs[i]->advance : 0.0f; };
    auto widthOf = [&](std::size_t b, std::size_t e) {
        while (e > b && isSpace(cps[e - 1])) --e;  // trailing blanks take no room
        float w = 0;
        for (std::size_t k = b; k < e; ++k) w += advance(k);
        return w;
    };
    // Looks at the character before i, so i must be at least 1; the wrapping code keeps cut above
    // start.
    auto canBreakBefore = [&](std::size_t i) {
        return isSpace(cps[i - 1]) || isWideScript(cps[i]) || isWideScript(cps[i - 1]);
    };
    if (n > 0) {
        std::size_t start = 0;
        float pen = 0;
        // Runs one step past the end so that the last line is closed by the same branch as a line
        // feed. "a\n" therefore gives two lines, the second empty but counted in the height.
        for (std::size_t i = 0; i <= n; ++i) {
            if (i == n || cps[i] == '\n') {
                lines.push_back({start, i, widthOf(start, i)});
                start = i + 1;
                pen = 0;
                continue;
            }
            float adv = advance(i);
            // A blank never starts a wrap; it may hang over the edge, as trailing blanks are not
            // measured. The 0.01 absorbs float rounding when a line fits exactly.
            if (wrap > 0 && i > start && !isSpace(cps[i]) && pen + adv > wrap + 0.01f) {
                // Walks back to the nearest allowed break. With wrap 50 and advances of 10, "abc
                // defgh" overflows at "e"; cut moves back to "d", the first line measures 30, and
                // "d" is carried over.
                std::size_t cut = i;
                while (cut > start + 1 && !canBreakBefore(cut)) --cut;
                if (!canBreakBefore(cut)) cut = i;  // one word longer than the line: cut it
                lines.push_back({start, cut, widthOf(start, cut)});
                start = cut;
                while (start < i && isSpace(cps[start])) ++start;
                pen = 0;
                // Measures the characters carried over to the new line, so the pen is right before
                // the current one is added.
                for (std::size_t k = start; k < i; ++k) pen += advance(k);
            }
            pen += adv;
        }
    }

    const float lh = lineHeight();
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const float blockH = lh * lines.size();
    Size content(dimensions_.width > 0 ? dimensions_.width : widest,
                 dimensions_.height > 0 ? dimensions_.height : blockH);
    float top = content.height;
    // top is the upper edge of the text block. In a box 100 high, a block of 40 starts at 70 when
    // centred and at 40 when at the bottom.
    if (vAlign_ == VAlign::Center) top = std::round((content.height + blockH) / 2);
    else if (vAlign_ == VAlign::Bottom) top = blockH;
    const float fontH = atlas->ascender - atlas->descender;
    // Centres the font's height within the line height. With line height 30, ascender 19 and
    // descender -5, the baseline lies 3 + 19 = 22 below the top of the line.
    const float baselineDrop = std::round((lh - fontH) / 2 + atlas->ascender);

    L.letters.resize(n);
    L.glyphs = glyphs;
    // Every code point gets an entry, even those that show nothing, so an index into the text is
    // also an index into letters.
    for (std::size_t i = 0; i < n; ++i) L.letters[i] = Letter{i, Rect(), false};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& l = lines[k];
        float x = 0;
        if (hAlign_ == HAlign::Center) x = std::round((content.width - l.width) / 2);
        else if (hAlign_ == HAlign::Right) x = content.width - l.width;
        float baseline = top - k * lh - baselineDrop;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const Glyph* g = glyphs[i];
            Letter& let = L.letters[i];
            if (g && g->w > 0 && g->h > 0 && !isSpace(cps[i])) {
                // The quad's origin is its lower left corner: a glyph with top 14 and height 18
                // reaches 4 below the baseline.
                let.quad = Rect(x + g->left, baseline + g->top - g->h, (float)g->w, (float)g->h);
                let.visible = true;
            } else {
                // Blanks and control characters get a flat quad at the pen, so their position can
                // still be read although draw skips them.
                let.quad = Rect(x, baseline, g ? g->advance : 0, 0);
            }
            x += advance(i);
        }
        // Letters dropped at a wrap and the line feed sit at the end of their line.
        std::size_t next = k + 1 < lines.size() ? lines[k + 1].begin : n;
        for (std::size_t i = l.end; i < next; ++i) L.letters[i].quad = Rect(x, baseline, 0, 0);
    }
    setContentSize(content);
}

void Label::draw(Canvas& canvas, const DrawState& state) {
    Layout& L = *layout_;
    if (!L.atlas || state.opacity <= 0 || L.letters.empty()) return;
    const Filter filter = L.atlas->filter;
    // Multiplies by the node's colour per channel: 200 under 128 gives 100. Alpha is kept, as
    // opacity is passed to the canvas separately.
    auto tinted = [&](Color4 c) {
        return Color4{(unsigned char)(c.r * state.color.r / 255), (unsigned char)(c.g * state.color.g / 255),
                      (unsigned char)(c.b * state.color.b / 255), c.a};
    };
    // All halos are drawn before the first letter; in a single pass, a letter's halo would cover
    // the edge of its left neighbour.
    if (glow_) {
        const Color4 gc = tinted(glowColor_);
        for (std::size_t i = 0; i < L.letters.size(); ++i) {
            const Letter& let = L.letters[i];
            if (!let.visible || !L.glyphs[i]) continue;
            const Glyph& g = L.atlas->withHalo(*L.glyphs[i]);
            int pad = g.haloPad, hw = g.w + 2 * pad, hh = g.h + 2 * pad;
            // The quad grows by the padding on each side, so the larger mask keeps the same scale
            // and stays aligned with the letter drawn over it.
            Rect q(let.quad.minX() - pad, let.quad.minY() - pad, (float)hw, (float)hh);
            canvas.drawCoverage(g.halo.data(), hw, hh, hw, state.toWorld, q, gc, state.opacity, filter);
        }
    }
    const Color4 base = tinted(textColor_);
    for (std::size_t i = 0; i < L.letters.size(); ++i) {
        const Letter& let = L.letters[i];
        if (!let.visible || !L.glyphs[i]) continue;
        const Glyph& g = *L.glyphs[i];
        Color4 c = base;
        Color4 own;
        // Asked for each visible letter on every draw, so an override can change colours over time
        // without a relayout. The glow does not use it.
        if (letterColor(let.index, own)) c = tinted(own);
        canvas.drawCoverage(g.bits.data(), g.w, g.h, g.w, state.toWorld, let.quad, c, state.opacity, filter);
    }
}

// Reports the label's own colours, before the node's tint and opacity; the glow entry is present
// only while the glow is on.
void Label::describe(ValueMap& out) const {
    out["text"] = text_;
    // What a reader of the frame needs to tell the letters from what lies behind them.
    out["textColor"] = ValueVector{Value(int(textColor_.r)), Value(int(textColor_.g)), Value(int(textColor_.b)),
                                   Value(int(textColor_.a))};
    if (glow_)
        out["glow"] = ValueVector{Value(int(glowColor_.r)), Value(int(glowColor_.g)), Value(int(glowColor_.b)),
                                  Value(int(glowColor_.a))};
}

}  // namespace eng
