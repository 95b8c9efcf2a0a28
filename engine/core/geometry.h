/*
 * Plain float value types for 2D work: points, sizes, rectangles and affine transforms, with byte
 * colours beside them. Arithmetic returns new values, except += and -=, which change the left
 * side. Rect stores an origin and a size and derives its edges from them; Affine maps a Rect by
 * sending its four corners through apply(). Equality is exact, with no tolerance for rounding.
 */
#pragma once
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    // Unit length in the same direction; a zero vector stays zero (a joystick at rest).
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

// Edges are derived: {10, 20, 30, 40} has maxX 40 and maxY 60. Sizes are expected not to be
// negative; with a negative width minX exceeds maxX and containsPoint() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    Vec2 center() const { return {midX(), midY()}; }
    // Inclusive on all four edges.
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Looks for a gap on either axis and negates the answer. The comparisons are strict, so
        // touching counts: x ranges 0..10 and 10..20 meet, 0..10 and 11..20 do not.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    // These defaults are the identity, which is why {} serves as one below.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine identity() { return {}; }
    static Affine translation(float x, float y) { Affine t; t.tx = x; t.ty = y; return t; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this * o): apply o first, then this.
    Affine operator*(const Affine& o) const {
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        // The translation of o passes through this transform's linear part before tx is added.
        // Translation by 5 times a scale of 2 takes x = 1 to 2, then to 7.
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A zero determinant flattens the plane and cannot be undone; the result is then the
        // identity.
        if (det == 0) return {};
        float id = 1.0f / det;
        Affine r;
        r.a = d * id; r.b = -b * id; r.c = -c * id; r.d = a * id;
        // Needs r.a to r.d set first. With a = d = 2 and tx = 10, r.a is 0.5 and r.tx is -5, so x
        // = 3 goes to 16 and back to 3.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    Rect applyRect(const Rect& r) const; // axis-aligned bounds of the transformed rectangle
};

inline Rect Affine::applyRect(const Rect& r) const {
    // Under rotation or shear any corner can become an extreme. The quarter turn a = 0, b = 1, c =
    // -1, d = 0 takes {0, 0, 2, 1} to {-1, 0, 1, 2}.
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::fmin(x0, q.x); x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y); y1 = std::fmax(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Color3 {
    unsigned char r = 255, g = 255, b = 255;
    bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
};
struct Color4 {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
constexpr Color3 kWhite{255, 255, 255};
constexpr Color3 kBlack{0, 0, 0};

} // namespace eng
