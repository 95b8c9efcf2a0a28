#pragma once
#include <string>
#include <vector>

#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace eng {

// A rectangle of a texture with its trimming data, as in a sprite sheet.
class SheetFrame : public RefCounted {
public:
    [[nodiscard]] static SheetFrame* create(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize,
                               const std::string& name);
    [[nodiscard]] static SheetFrame* createFromTexture(Texture* texture, const std::string& name);  // whole picture
    Texture* texture() const { return texture_; }
    Rect rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    const std::string& name() const { return name_; }
private:
    Retained<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Frames by name, fed from sheet property lists. Adding a sheet twice changes nothing; after a
// purge, adding it again restores the frames it lost. When two sheets define one name, the
// first one added wins.
class FrameCache {
public:
    static FrameCache& shared();
    bool addSheet(const std::string& plistFile);  // texture = the plist's metadata textureFileName
    bool addSheet(const std::string& plistFile, const std::string& textureFile);
    bool hasSheet(const std::string& plistFile) const;
    SheetFrame* find(const std::string& frameName) const;  // null when absent
    void add(SheetFrame* frame, const std::string& name);
    void dropUnused();
    void clear();
    std::size_t count() const;
};

class Animation : public RefCounted {
public:
    [[nodiscard]] static Animation* create(const std::vector<SheetFrame*>& frames, float delayPerFrame, unsigned loops = 1);
    const std::vector<SheetFrame*>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }
    float duration() const { return delay_ * frames_.size() * loops_; }
    void addFrame(SheetFrame* frame);
    ~Animation() override;
private:
    std::vector<SheetFrame*> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

class Sprite : public Node {
public:
    [[nodiscard]] static Sprite* create();                            // empty
    [[nodiscard]] static Sprite* create(const std::string& file);     // null when the file is missing
    [[nodiscard]] static Sprite* createFromFrameName(const std::string& frameName);  // null when absent
    [[nodiscard]] static Sprite* createFromFrame(SheetFrame* frame);
    [[nodiscard]] static Sprite* createFromTexture(Texture* texture);
    bool init() override;
    bool initFromFile(const std::string& file);
    bool initFromFrame(SheetFrame* frame);
    bool initFromTexture(Texture* texture);

    void setFrame(SheetFrame* frame);      // content size = the frame's original size
    bool setFrameByName(const std::string& frameName);
    bool setTextureFile(const std::string& file);  // texture rect = the whole new picture
    void setPictureRect(Rect rect);
    Texture* texture() const { return texture_; }
    SheetFrame* frame() const { return frame_; }
    Rect pictureRect() const { return rect_; }
    const std::string& shownFile() const { return file_; }        // file name as given, or ""
    const std::string& shownFrameName() const { return frameName_; }  // frame name, or ""

    void draw(Canvas& canvas, const DrawState& state) override;
    void describe(ValueMap& out) const override;
    ~Sprite() override;

protected:
    Sprite();
private:
    Retained<Texture> texture_;
    Retained<SheetFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    std::string file_, frameName_;
};

// The purge of a floor change: frames, then textures, font atlases and file look-ups that
// nothing but their caches holds.
void dropUnusedMedia();

} // namespace eng
