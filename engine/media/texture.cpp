/*
 * Moves pictures between PNG data and premultiplied pixels, and shares one texture per resolved
 * path. TextureRegistry::load() looks in the texture map first, then among the preloaded pictures,
 * and decodes the file itself last. Preloading runs on a detached worker whose queue and results
 * sit in one struct behind one mutex. The worker does not touch the texture map, which has no lock
 * of its own, so registry calls belong on one thread.
 */
#include "engine/media/texture.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

// Adding 127 before the division rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
uint32_t premultiplied(Color4 c) {
    auto mul = [&](unsigned v) { return (v * c.a + 127) / 255; };
    return packRGBA(mul(c.r), mul(c.g), mul(c.b), c.a);
}

// Approximate inverse of premultiplied(), since the 8-bit product has lost precision: 200 at alpha
// 128 is stored as 100 and comes back as 25564 / 128 = 199. With alpha 0 the colour is gone, so
// the result is all zero and the division is avoided.
Color4 unpremultiplied(uint32_t p) {
    unsigned a = p >> 24;
    if (a == 0) return Color4{0, 0, 0, 0};
    auto un = [&](unsigned v) {
        unsigned x = (v * 255 + a / 2) / a;
        // A channel larger than its alpha would pass 255, for example 200 at alpha 100 gives 510,
        // so it is capped.
        return (unsigned char)(x > 255 ? 255 : x);
    };
    return Color4{un(p & 0xFF), un((p >> 8) & 0xFF), un((p >> 16) & 0xFF), (unsigned char)a};
}

uint64_t Texture::nextRevision() {
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough because only the uniqueness of the number matters.
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

void premultiplyInPlace(std::vector<uint32_t>& px) {
    for (uint32_t& p : px) {
        unsigned a = p >> 24;
        // Opaque pixels would come out unchanged, so the arithmetic is skipped.
        if (a == 255) continue;
        if (a == 0) { p = 0; continue; }
        Color4 c{(unsigned char)(p & 0xFF), (unsigned char)((p >> 8) & 0xFF), (unsigned char)((p >> 16) & 0xFF),
                 (unsigned char)a};
        p = premultiplied(c);
    }
}

// Byte buffer in R, G, B, A order with straight alpha, as libpng wants it.
std::vector<unsigned char> straightBytes(const Image& image) {
    // Sized from width and height but filled once per pixel, so the two must agree; savePng()
    // checks this with validSize() first.
    std::vector<unsigned char> out((std::size_t)image.width * image.height * 4);
    unsigned char* d = out.data();
    for (uint32_t p : image.pixels) {
        Color4 c = unpremultiplied(p);
        d[0] = c.r; d[1] = c.g; d[2] = c.b; d[3] = c.a;
        d += 4;
    }
    return out;
}

// Second half of a libpng read: the caller has already begun it on `img`. `out` is written only
// after the decode succeeds, so a failure leaves it as it was.
bool finishRead(png_image& img, Image& out, const std::string& what, bool report = true) {
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it. It also makes
    // libpng convert other PNG layouts to four bytes per pixel.
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, bytes.data(), 0, nullptr)) {
        if (report) logLine(LogPriority::Warn, "engine", "png: cannot decode " + what + ": " + img.message);
        png_image_free(&img);
        return false;
    }
    out.width = (int)img.width;
    out.height = (int)img.height;
    out.pixels.resize((std::size_t)out.width * out.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        // Row stride 0 above means tightly packed rows, so pixel i starts at byte i * 4.
        const unsigned char* s = &bytes[i * 4];
        out.pixels[i] = packRGBA(s[0], s[1], s[2], s[3]);
    }
    premultiplyInPlace(out.pixels);
    return true;
}

// The signs are tested before the casts, as a negative int would turn into a huge size_t. The
// product is taken in size_t so that it does not overflow int.
bool validSize(const Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == (std::size_t)image.width * (std::size_t)image.height;
}

}  // namespace

bool loadPng(const std::string& absolutePath, Image& out) {
    png_image img;
    // libpng's simplified API expects a zeroed struct with the version set before a read begins.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, absolutePath.c_str())) {
        logLine(LogPriority::Warn, "engine", "png: cannot read " + absolutePath + ": " + img.message);
        return false;
    }
    return finishRead(img, out, absolutePath);
}

bool decodePng(const std::vector<unsigned char>& bytes, Image& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // An empty buffer does not reach libpng; the message is then still zeroed and the log line
    // ends after the colon.
    if (bytes.empty() || !png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        logLine(LogPriority::Warn, "engine", std::string("png: cannot decode bytes: ") + img.message);
        return false;
    }
    return finishRead(img, out, "bytes");
}

bool savePng(const std::string& absolutePath, const Image& image) {
    if (!validSize(image)) {
        logLine(LogPriority::Warn, "engine", "png: empty image not written to " + absolutePath);
        return false;
    }
    std::vector<unsigned char> bytes = straightBytes(image);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = (png_uint_32)image.width;
    img.height = (png_uint_32)image.height;
    img.format = PNG_FORMAT_RGBA;
    img.flags = PNG_IMAGE_FLAG_FAST;  // speed over size: captures are written while the game runs
    if (!png_image_write_to_file(&img, absolutePath.c_str(), 0, bytes.data(), 0, nullptr)) {
        logLine(LogPriority::Warn, "engine", "png: cannot write " + absolutePath + ": " + img.message);
        return false;
    }
    return true;
}

Texture* Texture::createOwned(Image image, const std::string& key) {
    Texture* t = new Texture();
    t->image_ = std::move(image);
    t->key_ = key;
    return t;
}

// Like createOwned(), but the one reference goes to the autorelease pool, so a caller that wants
// to keep the texture must retain it.
Texture* Texture::createFromImage(Image image, const std::string& key) {
    Texture* t = createOwned(std::move(image), key);
    t->autorelease();
    return t;
}

// The cache holds one reference to each texture, keyed by the resolved path.
namespace {
// Never destroyed: what it holds stays reachable until the process ends.
std::map<std::string, Texture*>& textures() {
    static auto* m = new std::map<std::string, Texture*>();
    return *m;
}

// Preloading: paths queued for the worker, pictures it has decoded, and the kept paths. The worker
// runs while the queue has work and then ends; a clear() makes what it still delivers stale.
struct Preloads {
    // Guards all the fields below; the worker lets go of it only while decoding.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> queue;
    std::map<std::string, Image> decoded;
    std::set<std::string> failed;  // left to load(), which says why
    std::string decoding;          // the path the worker is on
    // Outlives the decoded picture: a path stays here after load() has taken it, which shields its
    // texture from dropUnused().
    std::set<std::string> kept;
    uint64_t generation = 0;
    bool running = false;
};

Preloads& preloads() {
    static auto* p = new Preloads();  // the worker may still be finishing when the program ends
    return *p;
}

// Decodes without logging: a failure is reported by the load() that finds it.
bool decodeQuietly(const std::string& path, Image& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    return finishRead(img, out, path, false);
}

void preloadWorker() {
    Preloads& p = preloads();
    std::unique_lock lock(p.mutex);
    while (!p.queue.empty()) {
        const std::string path = std::move(p.queue.front());
        p.queue.pop_front();
        // Set under the same lock that took the path off the queue, so takePreloaded() cannot find
        // it in neither place.
        p.decoding = path;
        const uint64_t generation = p.generation;
        lock.unlock();
        Image image;
        const bool ok = decodeQuietly(path, image);
        lock.lock();
        // A clear() during the unlocked decode has raised the generation, and the picture is then
        // thrown away.
        if (generation == p.generation) {
            if (ok) p.decoded[path] = std::move(image);
            else p.failed.insert(path);
        }
        p.decoding.clear();
        p.changed.notify_all();
    }
    // Reset under the lock that saw the queue empty, so a later preload() knows it must start a
    // new worker.
    p.running = false;
    p.changed.notify_all();
}

// The preloaded picture of `path` into `out` (waiting while the worker decodes it); false when
// it is not preloaded or failed, so the caller decodes it itself.
bool takePreloaded(const std::string& path, Image& out) {
    Preloads& p = preloads();
    std::unique_lock lock(p.mutex);
    if (!p.kept.count(path)) return false;
    auto queued = std::find(p.queue.begin(), p.queue.end(), path);
    if (queued != p.queue.end()) {
        p.queue.erase(queued);  // not started: decoded here at once
        return false;
    }
    // Returns at once unless the worker is on this very path, so the wait lasts for one picture at
    // most.
    p.changed.wait(lock, [&] { return p.decoding != path; });
    auto it = p.decoded.find(path);
    // Nothing is there when decoding failed or an earlier load() has already taken the picture.
    if (it == p.decoded.end()) return false;
    out = std::move(it->second);
    p.decoded.erase(it);
    return true;
}
}  // namespace

TextureRegistry& TextureRegistry::shared() {
    static TextureRegistry c;
    return c;
}

// Returns the map's own reference without retaining it for the caller. Whoever keeps the texture
// must retain it, or dropUnused() and clear() may destroy it.
Texture* TextureRegistry::load(const std::string& file) {
    std::string full = Files::fullPath(file);
    if (full.empty()) {
        logLine(LogPriority::Warn, "engine", "texture: file not found: " + file);
        return nullptr;
    }
    auto& m = textures();
    auto it = m.find(full);
    if (it != m.end()) return it->second;
    Image image;
    if (!takePreloaded(full, image) && !loadPng(full, image)) return nullptr;
    Texture* t = Texture::createOwned(std::move(image), full);
    m[full] = t;
    return t;
}

// Does not decode anything: null means not loaded yet. The name is tried as a key first, so a full
// path is found without going through Files.
Texture* TextureRegistry::find(const std::string& file) const {
    auto& m = textures();
    auto it = m.find(file);
    if (it != m.end()) return it->second;
    std::string full = Files::fullPath(file);
    if (full.empty()) return nullptr;
    it = m.find(full);
    return it == m.end() ? nullptr : it->second;
}

void TextureRegistry::preload(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    for (const std::string& f : files) {
        // Paths are resolved before the lock is taken, so the worker is not held up by file
        // lookups.
        std::string full = Files::fullPath(f);
        if (!full.empty()) paths.push_back(std::move(full));
    }
    const auto& m = textures();
    Preloads& p = preloads();
    std::lock_guard lock(p.mutex);
    for (std::string& path : paths) {
        // insert() reports false for a path already kept, so duplicates are queued once.
        if (!p.kept.insert(path).second) continue;
        // A texture that is already loaded is only marked as kept.
        if (!m.count(path)) p.queue.push_back(std::move(path));
    }
    if (!p.running && !p.queue.empty()) {
        // Set here and not in the thread, so a second preload() before the worker gets going does
        // not start another.
        p.running = true;
        std::thread(preloadWorker).detach();
    }
}

std::size_t TextureRegistry::keptCount() const {
    Preloads& p = preloads();
    std::lock_guard lock(p.mutex);
    return p.kept.size();
}

void TextureRegistry::dropUnused() {
    Preloads& p = preloads();
    std::lock_guard lock(p.mutex);
    auto& m = textures();
    for (auto it = m.begin(); it != m.end();) {
        // A count of 1 means that only the map's reference is left.
        if (it->second->referenceCount() == 1 && !p.kept.count(it->first)) {
            it->second->release();
            it = m.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureRegistry::clear() {
    {
        Preloads& p = preloads();
        std::lock_guard lock(p.mutex);
        // Marks the decode in progress as stale, since emptying the containers cannot reach it.
        ++p.generation;
        p.queue.clear();
        p.decoded.clear();
        p.failed.clear();
        p.kept.clear();
    }
    auto& m = textures();
    // Gives up only the map's reference: a texture held elsewhere lives on, but the next load() of
    // its path creates a new one.
    for (auto& [k, t] : m) t->release();
    m.clear();
}

std::size_t TextureRegistry::count() const { return textures().size(); }

}  // namespace eng
