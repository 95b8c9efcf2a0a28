// Renders the stand-in pack's pictures from a manifest written by gen_pack.py.
//
//   pack-render <font.ttf> <manifest> <output dir>
//
// Manifest lines (tab-separated):
//   image <relative path> <width> <height> <background RRGGBBAA>
//   box <x> <y> <w> <h> <fill RRGGBBAA> <border RRGGBBAA> <text RRGGBBAA> <label> [<pixel size>]
//   frame <x> <y> <w> <h> <fill RRGGBBAA> <border RRGGBBAA> <thickness>
//   disc <cx> <cy> <r> <colour RRGGBBAA>
//   ring <cx> <cy> <outer r> <inner r> <colour RRGGBBAA>
//   line <x0> <y0> <x1> <y1> <width> <colour RRGGBBAA>
//   tri <x0> <y0> <x1> <y1> <x2> <y2> <colour RRGGBBAA>
//   text <x> <y> <w> <h> <colour RRGGBBAA> <pixel size> <label>
//   corner <tl|tr|bl|br> <colour RRGGBBAA> <label>
//   oval <x> <y> <w> <h> <fill RRGGBBAA> <border RRGGBBAA>
//   end
// Boxes are filled, get a one-pixel border and their label centred inside; a literal "\n" in a
// label forces a line break. Frames are plain fills with a border of the given thickness; discs,
// rings, lines and triangles blend over what is there, edges smoothed by 4 x 4 samples a pixel; a
// text is a label alone at one size, centred in its box; a corner is a small (9 px) label in that
// corner of the picture, the file's name where it helps finding things. Output is deterministic: no time chunk, fixed compression.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

Rgba parseColour(const std::string& hex) {
    Rgba c;
    if (hex.size() != 8) return c;
    unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    c.r = (v >> 24) & 0xff;
    c.g = (v >> 16) & 0xff;
    c.b = (v >> 8) & 0xff;
    c.a = v & 0xff;
    return c;
}

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // RGBA, top row first
    void fill(int x0, int y0, int bw, int bh, Rgba c) {
        for (int y = std::max(0, y0); y < std::min(h, y0 + bh); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x0 + bw); ++x) {
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
            }
    }
    // Source-over blend of colour c with coverage cov (0..255).
    void blend(int x, int y, Rgba c, int cov) {
        if (x < 0 || y < 0 || x >= w || y >= h || cov <= 0) return;
        uint8_t* p = &px[(size_t(y) * w + x) * 4];
        int sa = c.a * cov / 255;
        int da = p[3];
        int oa = sa + da * (255 - sa) / 255;
        if (oa == 0) return;
        auto mix = [&](int s, int d) { return (s * sa + d * da * (255 - sa) / 255) / oa; };
        p[0] = (uint8_t)mix(c.r, p[0]);
        p[1] = (uint8_t)mix(c.g, p[1]);
        p[2] = (uint8_t)mix(c.b, p[2]);
        p[3] = (uint8_t)oa;
    }
};

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        int n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
        else { cp = c & 0x07; n = 4; }
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out.push_back(cp);
        i += n;
    }
    return out;
}

class Font {
public:
    explicit Font(const std::string& file) {
        if (FT_Init_FreeType(&lib_) || FT_New_Face(lib_, file.c_str(), 0, &face_)) {
            std::cerr << "pack-render: cannot load font " << file << "\n";
            std::exit(1);
        }
    }
    ~Font() {
        FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    void setSize(int px) {
        if (px != size_) {
            FT_Set_Pixel_Sizes(face_, 0, px);
            size_ = px;
        }
    }
    int advance(char32_t cp) {
        if (FT_Load_Char(face_, cp, FT_LOAD_DEFAULT)) return size_ / 2;
        return (int)(face_->glyph->advance.x >> 6);
    }
    int width(const std::vector<char32_t>& line) {
        int w = 0;
        for (char32_t cp : line) w += advance(cp);
        return w;
    }
    int ascender() const { return (int)(face_->size->metrics.ascender >> 6); }
    void draw(Canvas& cv, int x, int baseline, const std::vector<char32_t>& line, Rgba colour) {
        for (char32_t cp : line) {
            if (FT_Load_Char(face_, cp, FT_LOAD_RENDER)) { x += size_ / 2; continue; }
            FT_GlyphSlot g = face_->glyph;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned c = 0; c < bm.width; ++c) {
                    int cov = bm.buffer[r * bm.pitch + c];
                    cv.blend(x + g->bitmap_left + (int)c, baseline - g->bitmap_top + (int)r, colour, cov);
                }
            x += (int)(g->advance.x >> 6);
        }
    }
private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    int size_ = 0;
};

bool breakAfter(char32_t cp) { return cp == '_' || cp == ' ' || cp == '-' || cp >= 0x3000; }

// Greedy wrap of one paragraph into lines no wider than maxW; false when a single glyph is wider.
bool wrap(Font& font, const std::vector<char32_t>& para, int maxW, bool splitWords,
          std::vector<std::vector<char32_t>>& out) {
    std::vector<char32_t> line;
    size_t i = 0;
    while (i < para.size()) {
        // next chunk: up to and including the next break opportunity
        size_t j = i;
        while (j < para.size() && !breakAfter(para[j])) ++j;
        if (j < para.size()) ++j;
        std::vector<char32_t> chunk(para.begin() + i, para.begin() + j);
        std::vector<char32_t> trial = line;
        trial.insert(trial.end(), chunk.begin(), chunk.end());
        if (font.width(trial) <= maxW) {
            line = trial;
        } else if (!line.empty()) {
            out.push_back(line);
            line.clear();
            continue;  // retry the chunk on a fresh line
        } else {
            if (!splitWords) return false;
            // chunk alone is too wide: split it glyph by glyph
            for (char32_t cp : chunk) {
                std::vector<char32_t> t2 = line;
                t2.push_back(cp);
                if (font.width(t2) <= maxW) { line = t2; continue; }
                if (line.empty()) return false;
                out.push_back(line);
                line = {cp};
            }
        }
        i = j;
    }
    if (!line.empty() || para.empty()) out.push_back(line);
    return true;
}

// Blends colour c over every pixel by the share of its 4 x 4 samples inside the shape.
template <class Inside>
void drawShape(Canvas& cv, float x0, float y0, float x1, float y1, Rgba c, Inside inside) {
    const int px0 = std::max(0, (int)std::floor(x0)), py0 = std::max(0, (int)std::floor(y0));
    const int px1 = std::min(cv.w, (int)std::ceil(x1)), py1 = std::min(cv.h, (int)std::ceil(y1));
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
            if (n) cv.blend(x, y, c, n * 255 / 16);
        }
}

void drawRing(Canvas& cv, float cx, float cy, float ro, float ri, Rgba c) {
    drawShape(cv, cx - ro, cy - ro, cx + ro, cy + ro, c, [&](float x, float y) {
        const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 <= ro * ro && (ri <= 0 || d2 >= ri * ri);
    });
}

void drawLine(Canvas& cv, float ax, float ay, float bx, float by, float width, Rgba c) {
    const float r = width / 2, dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    drawShape(cv, std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, c,
              [&](float x, float y) {
                  float t = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
                  t = std::clamp(t, 0.0f, 1.0f);
                  const float ex = ax + t * dx - x, ey = ay + t * dy - y;
                  return ex * ex + ey * ey <= r * r;
              });
}

void drawTriangle(Canvas& cv, const float* p, Rgba c) {
    auto side = [](float ax, float ay, float bx, float by, float x, float y) {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    drawShape(cv, std::min({p[0], p[2], p[4]}), std::min({p[1], p[3], p[5]}), std::max({p[0], p[2], p[4]}),
              std::max({p[1], p[3], p[5]}), c, [&](float x, float y) {
                  const float a = side(p[0], p[1], p[2], p[3], x, y), b = side(p[2], p[3], p[4], p[5], x, y),
                              d = side(p[4], p[5], p[0], p[1], x, y);
                  return (a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0);
              });
}

void drawFrame(Canvas& cv, int x, int y, int w, int h, Rgba fill, Rgba border, int t) {
    cv.fill(x, y, w, h, border);
    cv.fill(x + t, y + t, w - 2 * t, h - 2 * t, fill);
}

void drawLabel(Canvas& cv, Font& font, int bx, int by, int bw, int bh, const std::string& label, Rgba colour,
               int forcedSize) {
    if (label.empty()) return;
    std::vector<std::vector<char32_t>> paras;
    {
        std::string rest = label;
        size_t p;
        while ((p = rest.find("\\n")) != std::string::npos) {
            paras.push_back(decodeUtf8(rest.substr(0, p)));
            rest = rest.substr(p + 2);
        }
        paras.push_back(decodeUtf8(rest));
    }
    const int innerW = bw - 4, innerH = bh - 4;
    std::vector<int> sizes;
    for (int s = std::min(48, innerH); s >= 7; --s) sizes.push_back(s);
    if (sizes.empty()) sizes.push_back(std::max(1, innerH));
    if (forcedSize > 0) sizes.assign(1, forcedSize);
    // Whole words (split at '_', blanks and CJK) first; glyph-wise splitting only as a last resort.
    for (int attempt = 0; attempt < 2 * (int)sizes.size(); ++attempt) {
        const bool splitWords = attempt >= (int)sizes.size();
        const int s = sizes[attempt % sizes.size()];
        font.setSize(s);
        std::vector<std::vector<char32_t>> lines;
        bool ok = true;
        for (auto& p : paras) ok = ok && wrap(font, p, innerW, splitWords, lines);
        int lineH = s + s / 4;
        int totalH = (int)lines.size() * lineH - s / 4;
        if (!ok || totalH > innerH) continue;
        int y = by + (bh - totalH) / 2;
        for (auto& l : lines) {
            int lw = font.width(l);
            font.draw(cv, bx + (bw - lw) / 2, y + font.ascender(), l, colour);
            y += lineH;
        }
        return;
    }
}

// The file's name in a corner, 9 px high, 2 px in from both edges.
void drawCornerName(Canvas& cv, Font& font, const std::string& where, const std::string& name, Rgba colour) {
    const int size = 9, margin = 2;
    font.setSize(size);
    const std::vector<char32_t> line = decodeUtf8(name);
    const int w = font.width(line);
    const int x = where[1] == 'l' ? margin : cv.w - margin - w;
    const int top = where[0] == 't' ? margin : cv.h - margin - size;
    font.draw(cv, x, top + font.ascender(), line, colour);
}

// The ellipse inscribed in the box, filled, with a one-pixel border: a pixel belongs to it when its
// centre is inside, to the border when a neighbour's centre is not.
void drawOval(Canvas& cv, int x0, int y0, int w, int h, Rgba fill, Rgba border) {
    if (w <= 0 || h <= 0) return;
    const double rx = w / 2.0, ry = h / 2.0, cx = x0 + rx, cy = y0 + ry;
    auto inside = [&](int x, int y) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            cv.fill(x, y, 1, 1, edge ? border : fill);
        }
}

bool writePng(const std::filesystem::path& file, const Canvas& cv) {
    std::filesystem::create_directories(file.parent_path());
    FILE* fp = std::fopen(file.string().c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_compression_level(png, 9);
    // Unfiltered rows: plain pictures still pack small, and check-pack reads them without undoing filters.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, cv.w, cv.h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < cv.h; ++y) png_write_row(png, &cv.px[size_t(y) * cv.w * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return true;
}

float num(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) out.push_back(cell);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pack-render <font.ttf> <manifest> <output dir>\n";
        return 2;
    }
    Font font(argv[1]);
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << "pack-render: cannot read " << argv[2] << "\n";
        return 1;
    }
    const std::filesystem::path outDir = argv[3];
    Canvas cv;
    std::string target;
    std::string line;
    int lineNo = 0, written = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto f = splitTabs(line);
        if (f.empty()) continue;
        if (f[0] == "image" && f.size() == 5) {
            target = f[1];
            cv.w = std::atoi(f[2].c_str());
            cv.h = std::atoi(f[3].c_str());
            cv.px.assign(size_t(cv.w) * cv.h * 4, 0);
            cv.fill(0, 0, cv.w, cv.h, parseColour(f[4]));
        } else if (f[0] == "box" && f.size() >= 8) {
            int x = std::atoi(f[1].c_str()), y = std::atoi(f[2].c_str());
            int w = std::atoi(f[3].c_str()), h = std::atoi(f[4].c_str());
            cv.fill(x, y, w, h, parseColour(f[5]));
            Rgba border = parseColour(f[6]);
            cv.fill(x, y, w, 1, border);
            cv.fill(x, y + h - 1, w, 1, border);
            cv.fill(x, y, 1, h, border);
            cv.fill(x + w - 1, y, 1, h, border);
            drawLabel(cv, font, x, y, w, h, f.size() > 8 ? f[8] : "", parseColour(f[7]),
                      f.size() > 9 ? std::atoi(f[9].c_str()) : 0);
        } else if (f[0] == "frame" && f.size() == 8) {
            drawFrame(cv, std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), std::atoi(f[3].c_str()),
                      std::atoi(f[4].c_str()), parseColour(f[5]), parseColour(f[6]), std::atoi(f[7].c_str()));
        } else if (f[0] == "disc" && f.size() == 5) {
            drawRing(cv, num(f[1]), num(f[2]), num(f[3]), 0, parseColour(f[4]));
        } else if (f[0] == "ring" && f.size() == 6) {
            drawRing(cv, num(f[1]), num(f[2]), num(f[3]), num(f[4]), parseColour(f[5]));
        } else if (f[0] == "line" && f.size() == 7) {
            drawLine(cv, num(f[1]), num(f[2]), num(f[3]), num(f[4]), num(f[5]), parseColour(f[6]));
        } else if (f[0] == "tri" && f.size() == 8) {
            const float p[6] = {num(f[1]), num(f[2]), num(f[3]), num(f[4]), num(f[5]), num(f[6])};
            drawTriangle(cv, p, parseColour(f[7]));
        } else if (f[0] == "text" && f.size() == 8) {
            drawLabel(cv, font, std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), std::atoi(f[3].c_str()),
                      std::atoi(f[4].c_str()), f[7], parseColour(f[5]), std::atoi(f[6].c_str()));
        } else if (f[0] == "corner" && f.size() == 4 && f[1].size() == 2) {
            drawCornerName(cv, font, f[1], f[3], parseColour(f[2]));
        } else if (f[0] == "oval" && f.size() == 7) {
            drawOval(cv, std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), std::atoi(f[3].c_str()),
                     std::atoi(f[4].c_str()), parseColour(f[5]), parseColour(f[6]));
        } else if (f[0] == "end") {
            if (target.empty() || !writePng(outDir / std::filesystem::u8path(target), cv)) {
                std::cerr << "pack-render: cannot write " << target << " (line " << lineNo << ")\n";
                return 1;
            }
            ++written;
            target.clear();
        } else {
            std::cerr << "pack-render: bad manifest line " << lineNo << "\n";
            return 1;
        }
    }
    return written > 0 ? 0 : 1;
}
