/*
 * Loads sprite sheets into one store of named frames and draws a picture, or one such frame, as a
 * node. FrameCache has no data of its own: its calls work on the store() below, which holds the
 * frames by name and, for each sheet, the names it defines. A sheet goes from its property list
 * through loadSheet() and frameFromEntry() into that store. A sprite looks a frame up by name,
 * holds on to it and copies its rectangle, rotation and offset for draw().
 */
#include "engine/media/sprite.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/media/canvas.h"
#include "engine/media/label.h"

namespace eng {

// The frame comes back autoreleased, so whoever keeps it must retain it, as frameFromEntry() does
// for the store.
SheetFrame* SheetFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize,
                                 const std::string& name) {
    SheetFrame* f = new SheetFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->name_ = name;
    f->autorelease();
    return f;
}
SheetFrame* SheetFrame::createFromTexture(Texture* texture, const std::string& name) {
    Size s = texture ? texture->size() : Size();
    return create(texture, Rect(0, 0, s.width, s.height), false, Vec2(), s, name);
}

namespace {

// Numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order.
std::vector<float> numbersIn(const std::string& text) {
    // Anything that cannot begin a number is passed over, so "{{2,-3},{10,20}}" gives 2, -3, 10,
    // 20. A lone sign or dot leaves strtof where it began; the pointer is then moved on by hand,
    // or the loop would not end.
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            if (end == p) { ++p; continue; }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

Rect rectFrom(const Value& v) {
    std::vector<float> n = numbersIn(v.asString());
    // Text with too few numbers counts as an empty rectangle, and a missing key ends up the same
    // way if its text holds none.
    if (n.size() < 4) return Rect();
    return Rect(n[0], n[1], n[2], n[3]);
}

Vec2 pointFrom(const Value& v) {
    std::vector<float> n = numbersIn(v.asString());
    if (n.size() < 2) return Vec2();
    return Vec2(n[0], n[1]);
}

Size sizeFrom(const Value& v) {
    Vec2 p = pointFrom(v);
    return Size(p.x, p.y);
}

// Keeps the slash, so a file name can be appended directly: "ui/hero.plist" gives "ui/". A path
// without a slash gives an empty text.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct FrameStore {
    std::map<std::string, SheetFrame*> frames;  // one reference each
    // Sheets added, by resolved path, with the frame names each one defines.
    std::map<std::string, std::vector<std::string>> sheets;
};

FrameStore& store() {
    static auto* s = new FrameStore();  // never destroyed, like the other caches
    return *s;
}

// One frame of a sheet in any of the common layouts (formats 0 to 3), told apart by their keys.
SheetFrame* frameFromEntry(Texture* texture, const ValueMap& e, const std::string& name) {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    if (e.count("textureRect")) {
        rect = rectFrom(lookup(e, "textureRect"));
        // Only the size is replaced; the corner still comes from textureRect.
        if (e.count("spriteSize")) rect.size = sizeFrom(lookup(e, "spriteSize"));
        rotated = lookup(e, "textureRotated").asBool();
        offset = pointFrom(lookup(e, "spriteOffset"));
        original = sizeFrom(lookup(e, "spriteSourceSize"));
    } else if (e.count("frame")) {
        rect = rectFrom(lookup(e, "frame"));
        rotated = lookup(e, "rotated").asBool();
        offset = pointFrom(lookup(e, "offset"));
        original = sizeFrom(lookup(e, "sourceSize"));
    } else {
        rect = Rect(lookup(e, "x").asFloat(), lookup(e, "y").asFloat(), lookup(e, "width").asFloat(),
                    lookup(e, "height").asFloat());
        offset = Vec2(lookup(e, "offsetX").asFloat(), lookup(e, "offsetY").asFloat());
        original = Size(std::fabs(lookup(e, "originalWidth").asFloat()),
                        std::fabs(lookup(e, "originalHeight").asFloat()));
    }
    // Without a usable original size the frame counts as untrimmed, and draw() adds no margin
    // around it.
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    SheetFrame* f = SheetFrame::create(texture, rect, rotated, offset, original, name);
    // This is the store's own reference. clear(), or an add() that replaces the frame, gives it
    // back.
    f->retain();
    return f;
}

bool loadSheet(const std::string& plistFile, const std::string& textureFile) {
    std::string full = Files::fullPath(plistFile);
    if (full.empty()) {
        logLine(LogPriority::Warn, "engine", "sprite sheet not found: " + plistFile);
        return false;
    }
    FrameStore& st = store();
    auto known = st.sheets.find(full);
    // The key is the resolved path, so two spellings of one file count as one sheet. A known sheet
    // returns before textureFile is looked at: naming another texture for it has no effect.
    if (known != st.sheets.end()) return true;  // nothing lost since it was added

    ValueMap dict = readPlistDict(full);
    const ValueMap& frames = lookup(dict, "frames").asMap();
    if (frames.empty()) {
        logLine(LogPriority::Warn, "engine", "sprite sheet without frames: " + plistFile);
        return false;
    }
    const ValueMap& meta = lookup(dict, "metadata").asMap();

    // The caller's name comes first, then the two metadata names, and last the sheet's own path
    // with its ending changed, as "ui/hero.plist" to "ui/hero.png". A dot counts as an ending only
    // after the last slash.
    std::string texName = textureFile;
    if (texName.empty()) texName = lookup(meta, "textureFileName").asString();
    if (texName.empty()) texName = lookup(meta, "realTextureFileName").asString();
    if (texName.empty()) {
        texName = full;
        auto dot = texName.find_last_of('.');
        if (dot != std::string::npos && dot > texName.find_last_of('/')) texName.resize(dot);
        texName += ".png";
    }
    Texture* texture = nullptr;
    // A picture named by the sheet lies next to it; a name given by the caller goes through Files.
    if (textureFile.empty() && !Files::isAbsolute(texName)) {
        std::string beside = folderOf(full) + texName;
        if (Files::exists(beside)) texture = TextureRegistry::shared().load(beside);
    }
    // Also the second try for a name from the sheet when no picture beside it could be loaded.
    if (!texture) texture = TextureRegistry::shared().load(texName);
    if (!texture) {
        logLine(LogPriority::Warn, "engine", "sprite sheet " + plistFile + ": texture missing: " + texName);
        return false;
    }

    std::vector<std::string> names;
    names.reserve(frames.size());
    for (const auto& [name, entry] : frames) {
        // Noted even when another sheet already defined the name, since dropUnused() needs the
        // full list to tell whether this sheet is still complete.
        names.push_back(name);
        if (st.frames.count(name)) continue;  // the first sheet defining a name keeps it
        st.frames[name] = frameFromEntry(texture, entry.asMap(), name);
    }
    // Recorded only now, so a sheet that failed above stays unknown and can be tried again.
    st.sheets[full] = std::move(names);
    return true;
}

}  // namespace

FrameCache& FrameCache::shared() {
    static FrameCache c;
    return c;
}

bool FrameCache::addSheet(const std::string& plistFile) { return loadSheet(plistFile, ""); }

bool FrameCache::addSheet(const std::string& plistFile, const std::string& textureFile) {
    return loadSheet(plistFile, textureFile);
}

bool FrameCache::hasSheet(const std::string& plistFile) const {
    std::string full = Files::fullPath(plistFile);
    return !full.empty() && store().sheets.count(full) > 0;
}

// Hands out the store's frame without adding a reference; a caller that keeps it past a purge or
// clear() must retain it.
SheetFrame* FrameCache::find(const std::string& frameName) const {
    auto& m = store().frames;
    auto it = m.find(frameName);
    return it == m.end() ? nullptr : it->second;
}

void FrameCache::add(SheetFrame* frame, const std::string& name) {
    if (!frame) return;
    auto& m = store().frames;
    // Retained before the old frame is released: when both are the same object, the other order
    // could free it first.
    frame->retain();
    auto it = m.find(name);
    if (it != m.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m[name] = frame;
    }
}

void FrameCache::dropUnused() {
    FrameStore& st = store();
    if (!releaseUnshared(st.frames)) return;
    // A sheet that lost a frame counts as not added, so adding it again restores the frame.
    for (auto it = st.sheets.begin(); it != st.sheets.end();) {
        bool complete = true;
        // If a sheet of a, b and c lost b, it is forgotten here. Adding it again creates b alone,
        // because loadSheet() skips the names still in the store.
        for (const std::string& n : it->second) {
            if (!st.frames.count(n)) { complete = false; break; }
        }
        it = complete ? std::next(it) : st.sheets.erase(it);
    }
}

void FrameCache::clear() {
    FrameStore& st = store();
    // Gives up only the store's references; a frame that a sprite still holds lives on.
    for (auto& [n, f] : st.frames) f->release();
    st.frames.clear();
    st.sheets.clear();
}

std::size_t FrameCache::count() const { return store().frames.size(); }

void dropUnusedMedia() {
    // Frames go first because each holds its texture. The other way round, textures used only by
    // unused frames would still look needed.
    FrameCache::shared().dropUnused();
    TextureRegistry::shared().dropUnused();
    dropUnusedFontAtlases();
    Files::dropLookupCache();
}

Sprite::Sprite() { setAnchor(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    Sprite* s = new Sprite();
    // A sprite that fails here has not reached the autorelease pool yet, so it is deleted
    // directly. The create functions below keep the same order.
    if (!s->init()) { delete s; return nullptr; }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = new Sprite();
    if (!s->initFromFile(file)) { delete s; return nullptr; }
    s->autorelease();
    return s;
}

Sprite* Sprite::createFromFrameName(const std::string& frameName) {
    SheetFrame* f = FrameCache::shared().find(frameName);
    if (!f) {
        logLine(LogPriority::Warn, "engine", "sprite frame not found: " + frameName);
        return nullptr;
    }
    return createFromFrame(f);
}

Sprite* Sprite::createFromFrame(SheetFrame* frame) {
    Sprite* s = new Sprite();
    if (!s->initFromFrame(frame)) { delete s; return nullptr; }
    s->autorelease();
    return s;
}

Sprite* Sprite::createFromTexture(Texture* texture) {
    Sprite* s = new Sprite();
    if (!s->initFromTexture(texture)) { delete s; return nullptr; }
    s->autorelease();
    return s;
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initFromFile(const std::string& file) { return Sprite::init() && setTextureFile(file); }

bool Sprite::initFromFrame(SheetFrame* frame) {
    if (!frame || !Sprite::init()) return false;
    setFrame(frame);
    return true;
}

bool Sprite::initFromTexture(Texture* texture) {
    if (!texture || !Sprite::init()) return false;
    texture_ = texture;
    setPictureRect(Rect(0, 0, texture->size().width, texture->size().height));
    return true;
}

// Null is ignored and the old picture stays. The frame itself is kept as well as its values,
// because draw() asks it for the original size.
void Sprite::setFrame(SheetFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    texture_ = frame->texture();
    rect_ = frame->rect();
    rotated_ = frame->rotated();
    offset_ = frame->offset();
    frameName_ = frame->name();
    file_.clear();
    setContentSize(frame->originalSize());
}

bool Sprite::setFrameByName(const std::string& frameName) {
    SheetFrame* f = FrameCache::shared().find(frameName);
    if (!f) {
        logLine(LogPriority::Warn, "engine", "sprite frame not found: " + frameName);
        return false;
    }
    setFrame(f);
    return true;
}

bool Sprite::setTextureFile(const std::string& file) {
    Texture* t = TextureRegistry::shared().load(file);
    // Returns before anything is changed, so after a failed load the sprite still shows what it
    // did.
    if (!t) return false;
    texture_ = t;
    setPictureRect(Rect(0, 0, t->size().width, t->size().height));
    file_ = file;
    return true;
}

// Turns to a plain, unrotated and untrimmed part of the current texture. file_ is left alone, as
// the rectangle may lie in that same file's picture.
void Sprite::setPictureRect(Rect rect) {
    // The sprite shows this rectangle now, not a frame.
    frame_.reset();
    frameName_.clear();
    rect_ = rect;
    rotated_ = false;
    offset_ = Vec2();
    setContentSize(rect.size);
}

void Sprite::draw(Canvas& canvas, const DrawState& state) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0 || state.opacity <= 0) return;
    Size content = contentSize();
    // Trimmed frames sit inside the original size, moved by the offset from its centre.
    Size orig = frame_ ? frame_->originalSize() : rect_.size;
    // The original size is centred in the content size, the trimmed rectangle in the original, and
    // the offset is added. With content and original 100 wide, a rectangle of 60 and an offset of
    // 5, qx is 0 + 20 + 5 = 25, so the picture covers 25 to 85.
    float qx = (content.width - orig.width) / 2 + (orig.width - rect_.size.width) / 2 + offset_.x;
    float qy = (content.height - orig.height) / 2 + (orig.height - rect_.size.height) / 2 + offset_.y;
    Affine m = state.toWorld;
    if (flippedX() || flippedY()) {
        Affine flip;
        // Mirrors x to content.width - x within the whole content box. The trim offset is applied
        // inside the flip and so is mirrored too: 25 to 85 in a width of 100 becomes 15 to 75.
        if (flippedX()) { flip.a = -1; flip.tx = content.width; }
        if (flippedY()) { flip.d = -1; flip.ty = content.height; }
        m = m * flip;
    }
    m = m * Affine::translation(qx, qy);
    canvas.drawTexture(*texture_, rect_, rotated_, m, rect_.size, state.opacity, state.color);
}

void Sprite::describe(ValueMap& out) const {
    // At most one of the two names is set: setFrame() clears the file name and setPictureRect()
    // the frame name. A sprite made from a bare texture reports neither.
    if (!file_.empty()) out["texture"] = file_;
    if (!frameName_.empty()) out["frame"] = frameName_;
}

}  // namespace eng
