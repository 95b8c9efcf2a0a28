#pragma once
// The software renderer: draws the running scene into an RGBA frame buffer of the design size.
#include <cstdint>
#include <vector>

#include "engine/media/texture.h"
#include "engine/scene/engine.h"

namespace eng {

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }  // row 0 = top of the screen
    void clear(Color4 c);

    // Primitives the nodes use. Points are in design space (origin bottom-left).
    void drawTexture(const Texture& tex, Rect source, bool rotated, const Affine& quadToWorld, Size quadSize,
                     float opacity, Color3 tint);
    void fillRect(const Affine& toWorld, Rect rect, Color4 color, float opacity);
    void drawCoverage(const uint8_t* alpha, int w, int h, int stride, const Affine& toWorld, Rect quad,
                      Color4 color, float opacity, Filter filter);  // glyphs
    void pushClip(Rect worldRect);
    void popClip();

private:
    Image image_;
    std::vector<Rect> clips_;
};

// Draws the running scene, the transition colour and the movie overlay each frame.
class SoftwareRenderer : public FrameDrawer {
public:
    static SoftwareRenderer& shared();
    void drawFrame(Scene* scene, const Transition* transition, float progress) override;
    const Canvas& canvas() const;
    void renderNode(Node* node, Canvas& into);  // one subtree, for render-to-texture
};

} // namespace eng
