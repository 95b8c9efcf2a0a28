#include "engine/media/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "engine/media/capture_internal.h"

namespace eng {

namespace {

// Premultiplied "source over destination", two channels per multiply.
inline uint32_t blendOver(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    uint32_t ia = 255 - a;
    uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return s + rb + ag;
}

// All four channels times f / 256, f in 0..256.
inline uint32_t scalePixel(uint32_t p, uint32_t f) {
    uint32_t rb = (((p & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((p >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t factor(float v) {  // 0..1 -> 0..256
    if (v <= 0) return 0;
    if (v >= 1) return 256;
    return (uint32_t)(v * 256.0f + 0.5f);
}

// Opacity and colour applied to a premultiplied texel.
struct Modulate {
    enum Kind { None, Uniform, Tint } kind = None;
    uint32_t fa = 256, fr = 256, fg = 256, fb = 256;

    Modulate(float opacity, Color3 tint) {
        fa = factor(opacity);
        if (tint.r == 255 && tint.g == 255 && tint.b == 255) {
            kind = fa == 256 ? None : Uniform;
        } else {
            kind = Tint;
            fr = factor(opacity * tint.r / 255.0f);
            fg = factor(opacity * tint.g / 255.0f);
            fb = factor(opacity * tint.b / 255.0f);
        }
    }
    inline uint32_t operator()(uint32_t p) const {
        switch (kind) {
        case None: return p;
        case Uniform: return scalePixel(p, fa);
        case Tint:
        default:
            return ((p & 0xFF) * fr >> 8) | ((((p >> 8) & 0xFF) * fg >> 8) << 8) |
                   ((((p >> 16) & 0xFF) * fb >> 8) << 16) | (((p >> 24) * fa >> 8) << 24);
        }
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
#define OSTERLAKE_AVX2_BLEND 1
// The SSE2 loop of blendSpan eight pixels at a time, for processors that have AVX2; the lanes
// work as two SSE2 halves, so the rounding is the same. Returns the pixels done.
__attribute__((target("avx2"))) int blendSpanWide(uint32_t* dst, const uint32_t* src, int n, const Modulate& mod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi16(255);
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i opaque = _mm256_set1_epi32((int)0xFF000000u);
    const __m256i factors = _mm256_setr_epi16((short)mod.fr, (short)mod.fg, (short)mod.fb, (short)mod.fa, (short)mod.fr,
                                              (short)mod.fg, (short)mod.fb, (short)mod.fa, (short)mod.fr, (short)mod.fg,
                                              (short)mod.fb, (short)mod.fa, (short)mod.fr, (short)mod.fg, (short)mod.fb,
                                              (short)mod.fa);
    const bool modulate = mod.kind != Modulate::None;
    const __m256i f = mod.kind == Modulate::Tint ? factors : _mm256_set1_epi16((short)mod.fa);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sv = _mm256_loadu_si256((const __m256i*)(src + i));
        __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
        if (modulate) {
            slo = _mm256_srli_epi16(_mm256_mullo_epi16(slo, f), 8);
            shi = _mm256_srli_epi16(_mm256_mullo_epi16(shi, f), 8);
            sv = _mm256_packus_epi16(slo, shi);
        }
        const __m256i alpha = _mm256_and_si256(sv, opaque);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1) {
            _mm256_storeu_si256((__m256i*)(dst + i), sv);
            continue;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
        const __m256i dv = _mm256_loadu_si256((const __m256i*)(dst + i));
        const __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF);
        const __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF);
        __m256i tlo =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), _mm256_sub_epi16(ones, alo)), half);
        __m256i thi =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), _mm256_sub_epi16(ones, ahi)), half);
        tlo = _mm256_srli_epi16(_mm256_add_epi16(tlo, _mm256_srli_epi16(tlo, 8)), 8);
        thi = _mm256_srli_epi16(_mm256_add_epi16(thi, _mm256_srli_epi16(thi, 8)), 8);
        _mm256_storeu_si256((__m256i*)(dst + i), _mm256_adds_epu8(sv, _mm256_packus_epi16(tlo, thi)));
    }
    return i;
}

bool hasWideBlend() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// dst[i] = mod(src[i]) over dst[i]. Four pixels at a time with SSE2 (eight with AVX2); the same
// rounding as the scalar path, so results never depend on where a span starts.
void blendSpan(uint32_t* dst, const uint32_t* src, int n, const Modulate& mod) {
    int i = 0;
#if defined(OSTERLAKE_AVX2_BLEND)
    if (n >= 8 && hasWideBlend()) i = blendSpanWide(dst, src, n, mod);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i opaque = _mm_set1_epi32((int)0xFF000000u);
    const __m128i factors = _mm_setr_epi16((short)mod.fr, (short)mod.fg, (short)mod.fb, (short)mod.fa,
                                           (short)mod.fr, (short)mod.fg, (short)mod.fb, (short)mod.fa);
    const __m128i uniform = _mm_set1_epi16((short)mod.fa);
    const bool modulate = mod.kind != Modulate::None;
    const __m128i f = mod.kind == Modulate::Tint ? factors : uniform;
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128((const __m128i*)(src + i));
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        if (modulate) {
            slo = _mm_srli_epi16(_mm_mullo_epi16(slo, f), 8);
            shi = _mm_srli_epi16(_mm_mullo_epi16(shi, f), 8);
            sv = _mm_packus_epi16(slo, shi);
        }
        __m128i alpha = _mm_and_si128(sv, opaque);
        int allOpaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque));
        if (allOpaque == 0xFFFF) {
            _mm_storeu_si128((__m128i*)(dst + i), sv);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        __m128i dv = _mm_loadu_si128((const __m128i*)(dst + i));
        __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
        __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
        __m128i tlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), _mm_sub_epi16(ones, alo)), half);
        __m128i thi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), _mm_sub_epi16(ones, ahi)), half);
        tlo = _mm_srli_epi16(_mm_add_epi16(tlo, _mm_srli_epi16(tlo, 8)), 8);
        thi = _mm_srli_epi16(_mm_add_epi16(thi, _mm_srli_epi16(thi, 8)), 8);
        _mm_storeu_si128((__m128i*)(dst + i), _mm_adds_epu8(sv, _mm_packus_epi16(tlo, thi)));
    }
#endif
    for (; i < n; ++i) dst[i] = blendOver(mod(src[i]), dst[i]);
}

// Row spans longer than this are blended in pieces through a buffer on the stack.
constexpr int kChunk = 128;

// floor() without a library call on targets lacking a rounding instruction.
inline int ifloor(float x) {
    int i = (int)x;
    return i - (x < (float)i);
}

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Bilinear tap with 8-bit weights, two channels per multiply; wx, wy in 0..256.
inline uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = (((p & 0x00FF00FFu) * iw + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((p >> 8) & 0x00FF00FFu) * iw + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__SSE2__)
// Four bilinear samples between columns x and x + 1 of rows ra and rb (x = 0..3), the same
// rounding as lerpPixel: each channel (p * (256 - w) + q * w) >> 8 in 16-bit lanes.
inline __m128i lerpLanes(__m128i p, __m128i q, __m128i w, __m128i iw) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, iw), _mm_mullo_epi16(q, w)), 8);
}

inline void lerp4(uint32_t* out, const uint32_t* ra, const uint32_t* rb, uint32_t wx, uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i vx = _mm_set1_epi16((short)wx), ivx = _mm_set1_epi16((short)(256 - wx));
    const __m128i vy = _mm_set1_epi16((short)wy), ivy = _mm_set1_epi16((short)(256 - wy));
    __m128i a0 = _mm_loadu_si128((const __m128i*)ra), a1 = _mm_loadu_si128((const __m128i*)(ra + 1));
    __m128i b0 = _mm_loadu_si128((const __m128i*)rb), b1 = _mm_loadu_si128((const __m128i*)(rb + 1));
    __m128i topLo = lerpLanes(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(a1, zero), vx, ivx);
    __m128i topHi = lerpLanes(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(a1, zero), vx, ivx);
    __m128i botLo = lerpLanes(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero), vx, ivx);
    __m128i botHi = lerpLanes(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero), vx, ivx);
    __m128i lo = lerpLanes(topLo, botLo, vy, ivy), hi = lerpLanes(topHi, botHi, vy, ivy);
    _mm_storeu_si128((__m128i*)out, _mm_packus_epi16(lo, hi));
}

// Four bilinear samples with a column weight each: top lane i blends ta and tb, bottom ba and bb,
// both by wx[i]; then top and bottom by wy. The same rounding as lerpPixel.
inline __m128i lerp4Columns(__m128i ta, __m128i tb, __m128i ba, __m128i bb, const uint32_t* wx, uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    auto weights = [](uint32_t w0, uint32_t w1) {
        return _mm_set_epi16((short)w1, (short)w1, (short)w1, (short)w1, (short)w0, (short)w0, (short)w0, (short)w0);
    };
    const __m128i vxLo = weights(wx[0], wx[1]), vxHi = weights(wx[2], wx[3]);
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i ivxLo = _mm_sub_epi16(k256, vxLo), ivxHi = _mm_sub_epi16(k256, vxHi);
    const __m128i vy = _mm_set1_epi16((short)wy), ivy = _mm_set1_epi16((short)(256 - wy));
    __m128i topLo = lerpLanes(_mm_unpacklo_epi8(ta, zero), _mm_unpacklo_epi8(tb, zero), vxLo, ivxLo);
    __m128i topHi = lerpLanes(_mm_unpackhi_epi8(ta, zero), _mm_unpackhi_epi8(tb, zero), vxHi, ivxHi);
    __m128i botLo = lerpLanes(_mm_unpacklo_epi8(ba, zero), _mm_unpacklo_epi8(bb, zero), vxLo, ivxLo);
    __m128i botHi = lerpLanes(_mm_unpackhi_epi8(ba, zero), _mm_unpackhi_epi8(bb, zero), vxHi, ivxHi);
    return _mm_packus_epi16(lerpLanes(topLo, botLo, vy, ivy), lerpLanes(topHi, botHi, vy, ivy));
}
#endif

// One row of samples moved by a fraction of a pixel: columns xa + i and xa + i + 1 of rows ra and
// rb clamped to [cx0, cx1], the same weights for the whole row.
void shiftedSamples(uint32_t* out, int n, const uint32_t* ra, const uint32_t* rb, int xa, uint32_t wx, uint32_t wy,
                    int cx0, int cx1) {
    int i = 0;
    // Columns clamped at the region's edges, then the free run in between.
    for (; i < n && (xa + i < cx0 || xa + i + 1 > cx1); ++i) {
        int a = clampi(xa + i, cx0, cx1), b = clampi(xa + i + 1, cx0, cx1);
        out[i] = lerpPixel(lerpPixel(ra[a], ra[b], wx), lerpPixel(rb[a], rb[b], wx), wy);
    }
#if defined(__SSE2__)
    for (; i + 4 <= n && xa + i + 4 <= cx1; i += 4) lerp4(out + i, ra + xa + i, rb + xa + i, wx, wy);
#endif
    for (; i < n && xa + i + 1 <= cx1; ++i) {
        int a = xa + i;
        out[i] = lerpPixel(lerpPixel(ra[a], ra[a + 1], wx), lerpPixel(rb[a], rb[a + 1], wx), wy);
    }
    for (; i < n; ++i) {
        int a = clampi(xa + i, cx0, cx1), b = clampi(xa + i + 1, cx0, cx1);
        out[i] = lerpPixel(lerpPixel(ra[a], ra[b], wx), lerpPixel(rb[a], rb[b], wx), wy);
    }
}

// Pictures drawn again and again at the same fraction of a pixel (the field's tiles on half
// pixels) are sampled once: the block of a source rectangle's samples at one shift, kept by
// texture revision, rectangle and shift. Only shifts in 1/256 pixel qualify, where
// every coordinate is exact in float and so every row and column samples as a direct draw does.
// A block is made the second time it is asked for; the least recently used go past the budget.
class ShiftedBlocks {
public:
    struct Key {
        uint64_t revision;
        int x, y, w, h;
        uint32_t eu, ev;  // the first pixel centre's place inside its texel, in 1/256
        bool operator==(const Key&) const = default;
    };
    static constexpr std::size_t kBudgetBytes = 16u << 20;
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr int kMaxSide = 2048;

    struct Entry {
        std::vector<uint32_t> pixels;
        uint64_t lastUse = 0;
        bool opaque = false;  // every pixel: copied, not blended
    };
    // The block for `key`, null until it has been asked for before; make() fills a new one.
    template <class Make>
    const Entry* find(const Key& key, Make&& make) {
        ++clock_;
        auto [it, added] = entries_.try_emplace(key);
        Entry& e = it->second;
        e.lastUse = clock_;
        if (added) {
            trim();
            return nullptr;
        }
        if (e.pixels.empty()) {
            e.pixels.resize((std::size_t)key.w * key.h);
            make(e.pixels.data());
            e.opaque = std::all_of(e.pixels.begin(), e.pixels.end(), [](uint32_t p) { return (p >> 24) == 255; });
            bytes_ += e.pixels.size() * 4;
            trim();
        }
        return &e;
    }
    void clear() {
        entries_.clear();
        bytes_ = 0;
    }

private:
    struct Hash {
        std::size_t operator()(const Key& k) const {
            uint64_t h = k.revision * 0x9E3779B97F4A7C15ull;
            for (uint64_t v : {(uint64_t)(uint32_t)k.x, (uint64_t)(uint32_t)k.y, (uint64_t)(uint32_t)k.w,
                               (uint64_t)(uint32_t)k.h, (uint64_t)k.eu << 8 | k.ev})
                h = (h ^ v) * 0xFF51AFD7ED558CCDull;
            return (std::size_t)(h ^ (h >> 29));
        }
    };
    // Halves what is kept, oldest first, when past the budget.
    void trim() {
        if (bytes_ <= kBudgetBytes && entries_.size() <= kMaxEntries) return;
        std::vector<uint64_t> uses;
        uses.reserve(entries_.size());
        for (const auto& [k, e] : entries_) uses.push_back(e.lastUse);
        std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
        const uint64_t cut = uses[uses.size() / 2];
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.lastUse < cut && it->second.lastUse != clock_) {
                bytes_ -= it->second.pixels.size() * 4;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::unordered_map<Key, Entry, Hash> entries_;
    std::size_t bytes_ = 0;
    uint64_t clock_ = 0;
};

ShiftedBlocks& shiftedBlocks() {
    static ShiftedBlocks* b = new ShiftedBlocks();  // outlives static destructors that may still draw
    return *b;
}

// The first pixel centre's place inside its texel in 1/256, when a draw is moved by whole 1/256ths
// of a pixel only; -1 otherwise.
inline int shiftIn256(double t) {
    if (!(std::fabs(t) < 16384.0)) return -1;
    const double f = t * 256.0;
    if (f != std::floor(f)) return -1;
    return (int)(((long long)f % 256 + 256) % 256);
}

inline uint8_t lerpByte(uint32_t p, uint32_t q, uint32_t w) { return (uint8_t)((p * (256 - w) + q * w) >> 8); }

// The four texels a linear sample at (u, v) blends (texel space, already shifted half a texel):
// columns xa, xb and rows ya, yb clamped to [x0, x1] x [y0, y1]; wx, wy weigh the second (0..255).
struct BilinearTap {
    int xa, xb, ya, yb;
    uint32_t wx, wy;
};

inline BilinearTap bilinearTap(float u, float v, int x0, int x1, int y0, int y1) {
    int xa = ifloor(u), ya = ifloor(v);
    float fx = (float)xa, fy = (float)ya;
    return {clampi(xa, x0, x1), clampi(xa + 1, x0, x1), clampi(ya, y0, y1), clampi(ya + 1, y0, y1),
            (uint32_t)((u - fx) * 256.0f), (uint32_t)((v - fy) * 256.0f)};
}

// A row of linearly filtered samples, blended a chunk at a time. sample(u, v) filters one at
// texel-space (u, v), already shifted half a texel so texel centres fall on whole numbers.
template <class Sample>
inline void linearRow(uint32_t* dst, int n, float u, float v, float du, float dv, const Modulate& mod,
                      Sample&& sample) {
    uint32_t tmp[kChunk];
    u -= 0.5f;
    v -= 0.5f;
    for (int done = 0; done < n; done += kChunk) {
        int cnt = std::min(kChunk, n - done);
        for (int i = 0; i < cnt; ++i, u += du, v += dv) tmp[i] = sample(u, v);
        blendSpan(dst + done, tmp, cnt, mod);
    }
}

// Unscaled, unturned and aligned on texel centres: linear sampling gives the texels themselves.
inline bool texelsOnPixels(const Affine& m, Vec2 origin) {
    bool unscaled = m.b == 0 && m.c == 0 && std::fabs(m.a - 1) < 1e-5f && std::fabs(m.d + 1) < 1e-5f;
    if (!unscaled) return false;
    float tx = m.tx - origin.x, ty = m.ty - origin.y;
    return std::fabs(tx - std::round(tx)) < 1e-3f && std::fabs(ty - std::round(ty)) < 1e-3f;
}

// Float to int for pixel bounds: values far outside any canvas (and NaN) become a safe bound.
inline int toInt(double v) {
    if (!(v > -1e8)) return -100000000;
    if (v > 1e8) return 100000000;
    return (int)v;
}

struct IntRect {
    int x0, y0, x1, y1;  // inclusive lower bound, exclusive upper bound
};

IntRect integerRegion(Rect r, int w, int h) {
    IntRect ir;
    ir.x0 = std::max(0, toInt(std::floor(r.minX() + 1e-4f)));
    ir.y0 = std::max(0, toInt(std::floor(r.minY() + 1e-4f)));
    ir.x1 = std::min(w, toInt(std::ceil(r.maxX() - 1e-4f)));
    ir.y1 = std::min(h, toInt(std::ceil(r.maxY() - 1e-4f)));
    return ir;
}

// Columns x in [lo, hi) of a row where lower <= f0 + k x < upper.
inline void solveSpan(double f0, double k, double lower, double upper, int& lo, int& hi) {
    if (k == 0) {
        if (!(f0 >= lower && f0 < upper)) hi = lo;
        return;
    }
    double a, b;
    if (k > 0) {
        a = std::ceil((lower - f0) / k);
        b = std::ceil((upper - f0) / k);
    } else {
        a = std::floor((f0 - upper) / -k) + 1;
        b = std::floor((f0 - lower) / -k) + 1;
    }
    if (a > lo) lo = a > hi ? hi : (int)a;
    if (b < hi) hi = b < lo ? lo : (int)b;
}

}  // namespace

Canvas::Canvas(int width, int height) {
    image_.width = std::max(0, width);
    image_.height = std::max(0, height);
    image_.pixels.assign((std::size_t)image_.width * image_.height, 0);
    updateClip();
}

void Canvas::clear(Color4 c) {
    std::fill(image_.pixels.begin(), image_.pixels.end(), premultiplied(c));
}

void Canvas::setOrigin(Vec2 worldOrigin) {
    origin_ = worldOrigin;
    updateClip();
}

void Canvas::pushClip(Rect worldRect) {
    clips_.push_back(worldRect);
    updateClip();
}

void Canvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    updateClip();
}

// A pixel is inside a clip rectangle when its centre is.
void Canvas::updateClip() {
    clipX0_ = 0;
    clipY0_ = 0;
    clipX1_ = image_.width;
    clipY1_ = image_.height;
    const float h = (float)image_.height;
    for (const Rect& r : clips_) {
        int x0 = toInt(std::ceil(r.minX() - origin_.x - 0.5f));
        int x1 = toInt(std::ceil(r.maxX() - origin_.x - 0.5f));
        int y0 = toInt(std::ceil(h + origin_.y - r.maxY() - 0.5f));
        int y1 = toInt(std::ceil(h + origin_.y - r.minY() - 0.5f));
        clipX0_ = std::max(clipX0_, x0);
        clipX1_ = std::min(clipX1_, x1);
        clipY0_ = std::max(clipY0_, y0);
        clipY1_ = std::min(clipY1_, y1);
    }
    if (clipX1_ < clipX0_) clipX1_ = clipX0_;
    if (clipY1_ < clipY0_) clipY1_ = clipY0_;
}

// Walks the pixels whose centres map into `region` (texel space) and hands each row span to
// row(dst, count, u, v, du, dv): (u, v) is the texel coordinate of the first pixel's centre.
template <class Row>
void Canvas::raster(const Affine& texelToWorld, Rect region, Row&& row) {
    if (region.size.width <= 0 || region.size.height <= 0) return;
    if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;
    Affine toPixel;
    toPixel.a = 1;
    toPixel.d = -1;
    toPixel.tx = -origin_.x;
    toPixel.ty = (float)image_.height + origin_.y;
    Affine g = toPixel * texelToWorld;
    float det = g.a * g.d - g.b * g.c;
    if (!(std::fabs(det) > 1e-12f)) return;
    Rect box = g.applyRect(region);
    int x0 = std::max(clipX0_, toInt(std::floor(box.minX())));
    int x1 = std::min(clipX1_, toInt(std::ceil(box.maxX())));
    int y0 = std::max(clipY0_, toInt(std::floor(box.minY())));
    int y1 = std::min(clipY1_, toInt(std::ceil(box.maxY())));
    if (x0 >= x1 || y0 >= y1) return;
    // Pixel -> texel in double: long spans stay exact at the edges.
    double id = 1.0 / ((double)g.a * g.d - (double)g.b * g.c);
    double ia = g.d * id, ib = -g.b * id, ic = -g.c * id, idd = g.a * id;
    double itx = -(ia * g.tx + ic * g.ty), ity = -(ib * g.tx + idd * g.ty);
    const double ul = region.minX(), uh = region.maxX(), vl = region.minY(), vh = region.maxY();
    uint32_t* pixels = image_.pixels.data();
    const int stride = image_.width;
    if (ic == 0 && ib == 0) {
        // Axis-aligned: u depends on the column only and v on the row only, so one span serves
        // every row.
        int lo = x0, hi = x1;
        double u0 = itx + ia * 0.5;
        solveSpan(u0, ia, ul, uh, lo, hi);
        int ylo = y0, yhi = y1;
        double v0 = ity + idd * 0.5;
        solveSpan(v0, idd, vl, vh, ylo, yhi);
        if (lo >= hi || ylo >= yhi) return;
        const float us = (float)(u0 + ia * lo);
        for (int y = ylo; y < yhi; ++y)
            row(pixels + (std::size_t)y * stride + lo, hi - lo, us, (float)(v0 + idd * y), (float)ia, 0.0f);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        double pyc = y + 0.5;
        double u0 = ic * pyc + itx + ia * 0.5;  // u at column 0's centre
        double v0 = idd * pyc + ity + ib * 0.5;
        int lo = x0, hi = x1;
        solveSpan(u0, ia, ul, uh, lo, hi);
        if (lo >= hi) continue;
        solveSpan(v0, ib, vl, vh, lo, hi);
        if (lo >= hi) continue;
        row(pixels + (std::size_t)y * stride + lo, hi - lo, (float)(u0 + ia * lo), (float)(v0 + ib * lo), (float)ia,
            (float)ib);
    }
}

// Unscaled, unturned and on whole pixels (tiles, most sprites): a plain blit of texture rows,
// the same pixels as the general path gives.
bool Canvas::blitUnscaled(const Texture& tex, Rect source, const Affine& q, Size quadSize, float opacity,
                          Color3 tint) {
    if (q.a != 1 || q.b != 0 || q.c != 0 || q.d != 1) return false;
    if (quadSize.width != source.size.width || quadSize.height != source.size.height) return false;
    const Image& img = tex.image();
    const float fx = q.tx - origin_.x, fy = (float)image_.height + origin_.y - q.ty - quadSize.height;
    const int px = toInt(fx), py = toInt(fy), sx = toInt(source.origin.x), sy = toInt(source.origin.y);
    const int w = toInt(source.size.width), h = toInt(source.size.height);
    if ((float)px != fx || (float)py != fy || (float)sx != source.origin.x || (float)sy != source.origin.y ||
        (float)w != source.size.width || (float)h != source.size.height)
        return false;
    if (sx < 0 || sy < 0 || sx + w > img.width || sy + h > img.height) return false;
    const int x0 = std::max(clipX0_, px), x1 = std::min(clipX1_, px + w);
    const int y0 = std::max(clipY0_, py), y1 = std::min(clipY1_, py + h);
    if (x0 >= x1 || y0 >= y1) return true;
    const Modulate mod(opacity, tint);
    const uint32_t* texels = img.pixels.data();
    for (int y = y0; y < y1; ++y) {
        const uint32_t* src = texels + (std::size_t)(sy + y - py) * img.width + (sx + x0 - px);
        blendSpan(image_.pixels.data() + (std::size_t)y * image_.width + x0, src, x1 - x0, mod);
    }
    return true;
}

// Upright, unscaled, linear and moved by whole 1/256ths of a pixel: the samples come from the
// block kept for the region and shift (see ShiftedBlocks), placed where raster would put them.
bool Canvas::blitShifted(const Texture& tex, int x0, int y0, int w, int h, const Affine& m, float opacity,
                         Color3 tint) {
    if (m.a != 1 || m.b != 0 || m.c != 0 || m.d != -1) return false;
    if (w > ShiftedBlocks::kMaxSide || h > ShiftedBlocks::kMaxSide) return false;
    // Texel (u, v) lands on pixel (u + gx, v + gy), in the same float steps as raster's transform.
    const float gx = m.tx + -origin_.x, gy = -m.ty + ((float)image_.height + origin_.y);
    const int eu = shiftIn256(0.5 - (double)gx), ev = shiftIn256(0.5 - (double)gy);
    if (eu < 0 || ev < 0) return false;
    // Pixel column x samples at u = x + 0.5 - gx: the region's columns are those with
    // x0 <= u < x0 + w; all exact in double.
    const int px = (int)std::ceil((double)x0 + gx - 0.5), py = (int)std::ceil((double)y0 + gy - 0.5);
    const int c0 = std::max(clipX0_, px), c1 = std::min(clipX1_, px + w);
    const int r0 = std::max(clipY0_, py), r1 = std::min(clipY1_, py + h);
    if (c0 >= c1 || r0 >= r1) return true;
    // A picture mostly cut away (a long list in its view) is sampled where it shows instead.
    if ((long long)w * h > 2LL * (c1 - c0) * (r1 - r0) + 4096) return false;
    const Image& img = tex.image();
    const ShiftedBlocks::Key key{tex.revision(), x0, y0, w, h, (uint32_t)eu, (uint32_t)ev};
    const ShiftedBlocks::Entry* block = shiftedBlocks().find(key, [&](uint32_t* out) {
        const uint32_t* texels = img.pixels.data();
        const int tw = img.width, cx0 = x0, cx1 = x0 + w - 1, cy0 = y0, cy1 = y0 + h - 1;
        const float fu = (float)x0 + (float)eu / 256.0f;
        for (int j = 0; j < h; ++j) {
            const float fv = (float)(y0 + j) + (float)ev / 256.0f;
            const BilinearTap s = bilinearTap(fu - 0.5f, fv - 0.5f, cx0, cx1, cy0, cy1);
            shiftedSamples(out + (std::size_t)j * w, w, texels + (std::size_t)s.ya * tw, texels + (std::size_t)s.yb * tw,
                           ifloor(fu - 0.5f), s.wx, s.wy, cx0, cx1);
        }
    });
    if (!block) return false;
    const Modulate mod(opacity, tint);
    const bool copy = block->opaque && mod.kind == Modulate::None;
    for (int y = r0; y < r1; ++y) {
        const uint32_t* src = block->pixels.data() + (std::size_t)(y - py) * w + (c0 - px);
        uint32_t* dst = image_.pixels.data() + (std::size_t)y * image_.width + c0;
        if (copy) std::memcpy(dst, src, (std::size_t)(c1 - c0) * 4);
        else blendSpan(dst, src, c1 - c0, mod);
    }
    return true;
}

void Canvas::drawTexture(const Texture& tex, Rect source, bool rotated, const Affine& quadToWorld, Size quadSize,
                         float opacity, Color3 tint) {
    const Image& img = tex.image();
    if (img.width <= 0 || img.height <= 0 || opacity <= 0) return;
    if (source.size.width <= 0 || source.size.height <= 0 || quadSize.width <= 0 || quadSize.height <= 0) return;
    const float sx = source.origin.x, sy = source.origin.y, sw = source.size.width, sh = source.size.height;
    if (!rotated && blitUnscaled(tex, source, quadToWorld, quadSize, opacity, tint)) return;
    const float kx = quadSize.width / sw, ky = quadSize.height / sh;
    Affine texelToQuad;
    Rect region;
    if (!rotated) {
        texelToQuad.a = kx; texelToQuad.b = 0; texelToQuad.c = 0; texelToQuad.d = -ky;
        texelToQuad.tx = -sx * kx;
        texelToQuad.ty = quadSize.height + sy * ky;
        region = source;
    } else {
        // Stored turned a quarter clockwise: the sprite's bottom-left corner is the region's top-left.
        texelToQuad.a = 0; texelToQuad.c = kx; texelToQuad.b = ky; texelToQuad.d = 0;
        texelToQuad.tx = -sy * kx;
        texelToQuad.ty = quadSize.height - (sx + sh) * ky;
        region = Rect(sx, sy, sh, sw);
    }
    IntRect ir = integerRegion(region, img.width, img.height);
    if (ir.x0 >= ir.x1 || ir.y0 >= ir.y1) return;
    region = Rect((float)ir.x0, (float)ir.y0, (float)(ir.x1 - ir.x0), (float)(ir.y1 - ir.y0));

    const Modulate mod(opacity, tint);
    const uint32_t* texels = img.pixels.data();
    const int tw = img.width;
    const int cx0 = ir.x0, cx1 = ir.x1 - 1, cy0 = ir.y0, cy1 = ir.y1 - 1;
    bool linear = tex.filter() == Filter::Linear;
    Affine m = quadToWorld * texelToQuad;

    auto nearestRow = [&](uint32_t* dst, int n, float u, float v, float du, float dv) {
        uint32_t tmp[kChunk];
        if (dv == 0 && tw < 32768 && std::fabs(du) < 16384.0f) {
            const uint32_t* src = texels + (std::size_t)clampi(ifloor(v), cy0, cy1) * tw;
            int32_t uf = ifloor(u * 65536.0f);
            int32_t duf = ifloor(du * 65536.0f + 0.5f);
            int first = uf >> 16, last = (int32_t)(uf + (int64_t)duf * (n - 1)) >> 16;
            if (first >= cx0 && first <= cx1 && last >= cx0 && last <= cx1) {
                if (duf == 65536) {
                    blendSpan(dst, src + first, n, mod);
                    return;
                }
                for (int done = 0; done < n; done += kChunk) {
                    int cnt = std::min(kChunk, n - done);
                    for (int i = 0; i < cnt; ++i, uf += duf) tmp[i] = src[uf >> 16];
                    blendSpan(dst + done, tmp, cnt, mod);
                }
                return;
            }
        }
        for (int done = 0; done < n; done += kChunk) {
            int cnt = std::min(kChunk, n - done);
            for (int i = 0; i < cnt; ++i, u += du, v += dv) {
                int ix = clampi(ifloor(u), cx0, cx1), iy = clampi(ifloor(v), cy0, cy1);
                tmp[i] = texels[(std::size_t)iy * tw + ix];
            }
            blendSpan(dst + done, tmp, cnt, mod);
        }
    };

    if (linear && texelsOnPixels(m, origin_)) linear = false;
    if (!linear) {
        raster(m, region, nearestRow);
        return;
    }
    if (!rotated && blitShifted(tex, ir.x0, ir.y0, ir.x1 - ir.x0, ir.y1 - ir.y0, m, opacity, tint)) return;
    // Column table of scaled, unturned rows (see below), reused by the rows of one draw.
    struct Column {
        int a, b;
        uint32_t w;
    };
    thread_local std::vector<Column> cols;
    float colU = std::numeric_limits<float>::quiet_NaN(), colDu = colU;
    cols.clear();
    raster(m, region, [&](uint32_t* dst, int n, float u, float v, float du, float dv) {
        if (du == 1.0f && dv == 0.0f) {
            // Moved by a fraction of a pixel only: one pair of rows and the same weights for the
            // whole row; only the columns step.
            const BilinearTap s = bilinearTap(u - 0.5f, v - 0.5f, cx0, cx1, cy0, cy1);
            const uint32_t* ra = texels + (std::size_t)s.ya * tw;
            const uint32_t* rb = texels + (std::size_t)s.yb * tw;
            const int xa0 = ifloor(u - 0.5f);
            uint32_t tmp[kChunk];
            for (int done = 0; done < n; done += kChunk) {
                int cnt = std::min(kChunk, n - done);
                shiftedSamples(tmp, cnt, ra, rb, xa0 + done, s.wx, s.wy, cx0, cx1);
                blendSpan(dst + done, tmp, cnt, mod);
            }
            return;
        }
        if (dv == 0.0f) {
            // Scaled but not turned: one pair of rows and one row weight for the whole row. The
            // columns and their weights step with u exactly as the general sampler's do, and
            // every row of the draw starts at the same u: they are worked out once per draw.
            if (!(u == colU && du == colDu && n <= (int)cols.size())) {
                cols.resize((std::size_t)std::max(n, (int)cols.size()));
                float su = u - 0.5f;
                for (int i = 0; i < (int)cols.size(); ++i, su += du) {
                    const int x = ifloor(su);
                    cols[(std::size_t)i] = {clampi(x, cx0, cx1), clampi(x + 1, cx0, cx1),
                                            (uint32_t)((su - (float)x) * 256.0f)};
                }
                colU = u;
                colDu = du;
            }
            const float sv = v - 0.5f;
            const int yi = ifloor(sv);
            const uint32_t wy = (uint32_t)((sv - (float)yi) * 256.0f);
            const uint32_t* ra = texels + (std::size_t)clampi(yi, cy0, cy1) * tw;
            const uint32_t* rb = texels + (std::size_t)clampi(yi + 1, cy0, cy1) * tw;
            uint32_t tmp[kChunk];
            for (int done = 0; done < n; done += kChunk) {
                const int cnt = std::min(kChunk, n - done);
                const Column* c = cols.data() + done;
                int i = 0;
#if defined(__SSE2__)
                for (; i + 4 <= cnt; i += 4) {
                    const Column *c0 = c + i, *c1 = c0 + 1, *c2 = c0 + 2, *c3 = c0 + 3;
                    const uint32_t wx[4] = {c0->w, c1->w, c2->w, c3->w};
                    const __m128i ta = _mm_set_epi32((int)ra[c3->a], (int)ra[c2->a], (int)ra[c1->a], (int)ra[c0->a]);
                    const __m128i tb = _mm_set_epi32((int)ra[c3->b], (int)ra[c2->b], (int)ra[c1->b], (int)ra[c0->b]);
                    const __m128i ba = _mm_set_epi32((int)rb[c3->a], (int)rb[c2->a], (int)rb[c1->a], (int)rb[c0->a]);
                    const __m128i bb = _mm_set_epi32((int)rb[c3->b], (int)rb[c2->b], (int)rb[c1->b], (int)rb[c0->b]);
                    _mm_storeu_si128((__m128i*)(tmp + i), lerp4Columns(ta, tb, ba, bb, wx, wy));
                }
#endif
                for (; i < cnt; ++i) {
                    const Column& col = c[i];
                    tmp[i] = lerpPixel(lerpPixel(ra[col.a], ra[col.b], col.w), lerpPixel(rb[col.a], rb[col.b], col.w), wy);
                }
                blendSpan(dst + done, tmp, cnt, mod);
            }
            return;
        }
        linearRow(dst, n, u, v, du, dv, mod, [&](float su, float sv) {
            const BilinearTap s = bilinearTap(su, sv, cx0, cx1, cy0, cy1);
            const uint32_t* ra = texels + (std::size_t)s.ya * tw;
            const uint32_t* rb = texels + (std::size_t)s.yb * tw;
            uint32_t top = lerpPixel(ra[s.xa], ra[s.xb], s.wx), bottom = lerpPixel(rb[s.xa], rb[s.xb], s.wx);
            return lerpPixel(top, bottom, s.wy);
        });
    });
}

void Canvas::fillRect(const Affine& toWorld, Rect rect, Color4 color, float opacity) {
    if (opacity <= 0 || color.a == 0) return;
    const uint32_t p = scalePixel(premultiplied(color), factor(opacity));
    if ((p >> 24) == 0) return;
    // Node space stands in for texel space: the fill rectangle is the region, flipped rows.
    Affine flip;
    flip.d = -1;
    flip.ty = rect.minY() + rect.maxY();
    raster(toWorld * flip, rect, [&](uint32_t* dst, int n, float, float, float, float) {
        if ((p >> 24) == 255) {
            std::fill(dst, dst + n, p);
        } else {
            for (int i = 0; i < n; ++i) dst[i] = blendOver(p, dst[i]);
        }
    });
}

void Canvas::drawCoverage(const uint8_t* alpha, int w, int h, int stride, const Affine& toWorld, Rect quad,
                          Color4 color, float opacity, Filter filter) {
    if (!alpha || w <= 0 || h <= 0 || opacity <= 0 || color.a == 0) return;
    if (quad.size.width <= 0 || quad.size.height <= 0) return;
    const uint32_t base = scalePixel(premultiplied(color), factor(opacity));
    if ((base >> 24) == 0) return;
    const float kx = quad.size.width / w, ky = quad.size.height / h;
    Affine texelToQuad;
    texelToQuad.a = kx;
    texelToQuad.d = -ky;
    texelToQuad.tx = quad.minX();
    texelToQuad.ty = quad.maxY();
    Affine m = toWorld * texelToQuad;
    Rect region(0, 0, (float)w, (float)h);
    const int cx1 = w - 1, cy1 = h - 1;
    // Coverage 0..255 -> the colour scaled by it; the blend then goes through blendSpan.
    // Glyphs of one label share their colour: the table is kept while the colour stays.
    static uint32_t shades[256];
    static uint32_t shadesOf = 0;
    if (shadesOf != base || shades[255] != base) {
        for (uint32_t k = 0; k < 256; ++k) shades[k] = k == 255 ? base : scalePixel(base, k + (k >> 7));
        shadesOf = base;
    }
    const Modulate none(1.0f, Color3{255, 255, 255});
    bool linear = filter == Filter::Linear && !texelsOnPixels(m, origin_);
    if (!linear) {
        raster(m, region, [&](uint32_t* dst, int n, float u, float v, float du, float dv) {
            uint32_t tmp[kChunk];
            for (int done = 0; done < n; done += kChunk) {
                int cnt = std::min(kChunk, n - done);
                if (dv == 0) {
                    const uint8_t* src = alpha + (std::size_t)clampi(ifloor(v), 0, cy1) * stride;
                    for (int i = 0; i < cnt; ++i, u += du) tmp[i] = shades[src[clampi(ifloor(u), 0, cx1)]];
                } else {
                    for (int i = 0; i < cnt; ++i, u += du, v += dv) {
                        int ix = clampi(ifloor(u), 0, cx1), iy = clampi(ifloor(v), 0, cy1);
                        tmp[i] = shades[alpha[(std::size_t)iy * stride + ix]];
                    }
                }
                blendSpan(dst + done, tmp, cnt, none);
            }
        });
        return;
    }
    raster(m, region, [&](uint32_t* dst, int n, float u, float v, float du, float dv) {
        linearRow(dst, n, u, v, du, dv, none, [&](float su, float sv) {
            const BilinearTap s = bilinearTap(su, sv, 0, cx1, 0, cy1);
            const uint8_t* ra = alpha + (std::size_t)s.ya * stride;
            const uint8_t* rb = alpha + (std::size_t)s.yb * stride;
            uint32_t top = lerpByte(ra[s.xa], ra[s.xb], s.wx), bottom = lerpByte(rb[s.xa], rb[s.xb], s.wx);
            return shades[lerpByte(top, bottom, s.wy)];
        });
    });
}

// ---------------------------------------------------------------------------------------------
// The renderer

namespace {

struct NodeInfo {
    Affine world;
    float opacity = 1;
    bool clipped = false;
    Rect clip;
};

Rect intersect(Rect a, Rect b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Node -> info for one frame: open addressing, kept between frames so a frame allocates nothing.
class InfoTable {
public:
    void clear() {
        if (keys_.empty()) grow(1024);
        std::fill(keys_.begin(), keys_.end(), nullptr);
        count_ = 0;
    }
    NodeInfo& insert(const Node* key) {
        if ((count_ + 1) * 2 > keys_.size()) grow(keys_.size() * 2);
        std::size_t i = slot(key);
        if (!keys_[i]) {
            keys_[i] = key;
            ++count_;
        }
        return values_[i];
    }
    const NodeInfo* find(const Node* key) const {
        if (keys_.empty()) return nullptr;
        std::size_t i = slot(key);
        return keys_[i] ? &values_[i] : nullptr;
    }

private:
    std::size_t slot(const Node* key) const {
        std::size_t mask = keys_.size() - 1;
        std::size_t i = (std::size_t)(((uintptr_t)key >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (keys_[i] && keys_[i] != key) i = (i + 1) & mask;
        return i;
    }
    void grow(std::size_t size) {
        std::vector<const Node*> oldKeys;
        std::vector<NodeInfo> oldValues;
        oldKeys.swap(keys_);
        oldValues.swap(values_);
        keys_.assign(size, nullptr);
        values_.resize(size);
        count_ = 0;
        for (std::size_t k = 0; k < oldKeys.size(); ++k)
            if (oldKeys[k]) insert(oldKeys[k]) = oldValues[k];
    }
    std::vector<const Node*> keys_;
    std::vector<NodeInfo> values_;
    std::size_t count_ = 0;
};

struct FrameState {
    Canvas screen{375, 667};
    InfoTable info;
    std::vector<Node*> order;
    std::function<Node*()> overlay;
};

FrameState& frameState() {
    static FrameState* s = new FrameState();  // outlives static destructors that may still draw
    return *s;
}

// Transform, effective opacity and clip of every node of a visible subtree, top-down.
void gather(Node* n, const NodeInfo& mine, InfoTable& out) {
    out.insert(n) = mine;
    NodeInfo child;
    child.clipped = mine.clipped;
    child.clip = mine.clip;
    if (n->clipsChildren()) {
        Size cs = n->contentSize();
        Rect own = mine.world.applyRect(Rect(0, 0, cs.width, cs.height));
        child.clip = mine.clipped ? intersect(mine.clip, own) : own;
        child.clipped = true;
    }
    float inherited = n->cascadesOpacity() ? mine.opacity : 1.0f;
    for (Node* c : n->children()) {
        if (!c->isVisible()) continue;
        child.world = mine.world * c->toParentTransform();
        child.opacity = inherited * (c->opacity() / 255.0f);
        gather(c, child, out);
    }
}

// The subtree root's own state from its ancestors.
NodeInfo rootInfo(Node* root) {
    NodeInfo info;
    info.world = root->toWorldTransform();
    float op = root->opacity() / 255.0f;
    bool cascading = true;
    for (Node* p = root->parent(); p; p = p->parent()) {
        cascading = cascading && p->cascadesOpacity();
        if (cascading) op *= p->opacity() / 255.0f;
        if (p->clipsChildren()) {
            Size cs = p->contentSize();
            Rect own = p->toWorldTransform().applyRect(Rect(0, 0, cs.width, cs.height));
            info.clip = info.clipped ? intersect(info.clip, own) : own;
            info.clipped = true;
        }
    }
    info.opacity = op;
    return info;
}

void drawList(Canvas& canvas, Node* root, Node* skip, InfoTable& info, std::vector<Node*>& order) {
    info.clear();
    order.clear();
    if (!root || !root->isVisible()) return;
    gather(root, rootInfo(root), info);
    collectDrawOrder(root, order);
    for (Node* n : order) {
        if (n == skip) continue;
        const NodeInfo* found = info.find(n);
        if (!found) continue;
        const NodeInfo& ni = *found;
        DrawState st;
        st.toWorld = ni.world;
        st.opacity = ni.opacity;
        st.color = n->color();
        if (ni.clipped) canvas.pushClip(ni.clip);
        n->draw(canvas, st);
        if (ni.clipped) canvas.popClip();
    }
}

}  // namespace

SoftwareRenderer& SoftwareRenderer::shared() {
    static SoftwareRenderer r;
    return r;
}

void SoftwareRenderer::drawFrame(Scene* scene, const Transition* transition, float progress) {
    FrameState& fs = frameState();
    Canvas& canvas = fs.screen;
    canvas.clear(Color4{0, 0, 0, 255});
    Node* overlay = fs.overlay ? fs.overlay() : nullptr;
    drawList(canvas, scene, overlay, fs.info, fs.order);
    if (transition && transition->seconds > 0) {
        float p = std::clamp(progress, 0.0f, 1.0f);
        float a = p < 0.5f ? p * 2 : (1 - p) * 2;
        Color3 c = transition->color;
        canvas.fillRect(Affine(), Rect(0, 0, (float)canvas.width(), (float)canvas.height()), Color4{c.r, c.g, c.b, 255},
                        a);
    }
    if (overlay) {
        DrawState st;
        st.toWorld = overlay->toWorldTransform();
        st.opacity = overlay->opacity() / 255.0f;
        st.color = overlay->color();
        overlay->draw(canvas, st);
    }
    capture_detail::afterFrame(canvas.image());
}

const Canvas& SoftwareRenderer::canvas() const { return frameState().screen; }

void SoftwareRenderer::setOverlaySource(std::function<Node*()> source) { frameState().overlay = std::move(source); }

void ColorLayer::draw(Canvas& canvas, const DrawState& state) {
    Size s = contentSize();
    canvas.fillRect(state.toWorld, Rect(0, 0, s.width, s.height), fill_, state.opacity);
}

void SoftwareRenderer::renderNode(Node* node, Canvas& into) {
    InfoTable info;
    std::vector<Node*> order;
    drawList(into, node, nullptr, info, order);
}

}  // namespace eng
