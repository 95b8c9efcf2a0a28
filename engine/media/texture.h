#pragma once
// Pictures: RGBA8 pixels, loaded once per file and shared. Filtering belongs to the texture,
// so the last setter wins for every user. Default: linear.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace eng {

enum class Filter { Nearest, Linear };

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // RGBA, premultiplied alpha, row 0 = top
};
// A pixel holds R in its lowest byte, then G, B and A (the byte order R, G, B, A in memory on
// little-endian machines).
constexpr uint32_t packRGBA(unsigned r, unsigned g, unsigned b, unsigned a) {
    return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16) | ((uint32_t)a << 24);
}
uint32_t premultiplied(Color4 c);
Color4 unpremultiplied(uint32_t pixel);
[[nodiscard]] bool loadPng(const std::string& absolutePath, Image& out);
bool savePng(const std::string& absolutePath, const Image& image);
bool decodePng(const std::vector<unsigned char>& bytes, Image& out);

class Texture : public RefCounted {
public:
    [[nodiscard]] static Texture* createFromImage(Image image, const std::string& key);
    // Not autoreleased: the caller owns the one reference (caches).
    [[nodiscard]] static Texture* createOwned(Image image, const std::string& key);
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Size size() const { return Size((float)image_.width, (float)image_.height); }
    const Image& image() const { return image_; }
    Image& image() {  // for changing the pixels: what was worked out from the old ones is dropped
        revision_ = nextRevision();
        return image_;
    }
    // Differs between any two textures and after every change of the pixels.
    uint64_t revision() const { return revision_; }
    Filter filter() const { return filter_; }
    void setFilter(Filter f) { filter_ = f; }
    void setNearest() { filter_ = Filter::Nearest; }
    void setLinear() { filter_ = Filter::Linear; }
    const std::string& key() const { return key_; }  // the full path it was loaded from
private:
    static uint64_t nextRevision();
    Image image_;
    Filter filter_ = Filter::Linear;
    std::string key_;
    uint64_t revision_ = nextRevision();
};

class TextureRegistry {
public:
    static TextureRegistry& shared();
    [[nodiscard]] Texture* load(const std::string& file);  // resolved through Files; null (logged) when missing
    Texture* find(const std::string& file) const;
    void dropUnused();  // drops textures nothing else holds, except the kept ones
    void clear();       // drops every texture, kept or not, and what a preload has not delivered
    std::size_t count() const;
    // Pictures a screen will need, decoded on a worker thread from now on and kept through
    // dropUnused until clear(): a later load() of one takes the decoded picture (waiting for it if
    // the worker is on it). Missing files are left to load() to report.
    void preload(const std::vector<std::string>& files);
    std::size_t keptCount() const;
};

} // namespace eng
