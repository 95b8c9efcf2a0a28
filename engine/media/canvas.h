#pragma once
// The software renderer: draws the running scene into an RGBA frame buffer of the design size.
#include <cstdint>
#include <functional>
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

    // Primitives the nodes use. Points are in design space (origin bottom-left). A pixel is
    // covered when its centre is. drawTexture: `source` in texture pixels (row 0 = top), the
    // picture's own size when `rotated` (then stored turned a quarter clockwise, as sprite sheets
    // do); it fills the quad (0, 0)-(quadSize) of quadToWorld's space, sampled with the texture's
    // filter. drawCoverage: an 8-bit mask (row 0 = top) over `quad`, in `color`.
    void drawTexture(const Texture& tex, Rect source, bool rotated, const Affine& quadToWorld, Size quadSize,
                     float opacity, Color3 tint);
    void fillRect(const Affine& toWorld, Rect rect, Color4 color, float opacity);
    void drawCoverage(const uint8_t* alpha, int w, int h, int stride, const Affine& toWorld, Rect quad,
                      Color4 color, float opacity, Filter filter);  // glyphs
    void pushClip(Rect worldRect);
    void popClip();

    // Design point shown at the canvas's bottom-left pixel corner: (0, 0) for the screen, the
    // node's box origin when one subtree is rendered on its own.
    void setOrigin(Vec2 worldOrigin);
    Vec2 origin() const { return origin_; }
    uint32_t pixel(int x, int y) const { return image_.pixels[(std::size_t)y * image_.width + x]; }  // y: row from the top

private:
    template <class Row>
    void raster(const Affine& texelToWorld, Rect region, Row&& row);
    void updateClip();
    bool blitUnscaled(const Texture& tex, Rect source, const Affine& quadToWorld, Size quadSize, float opacity,
                      Color3 tint);
    bool blitShifted(const Texture& tex, int x0, int y0, int w, int h, const Affine& texelToWorld, float opacity,
                     Color3 tint);

    Image image_;
    std::vector<Rect> clips_;
    Vec2 origin_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // pixel rows and columns, end exclusive
};

// Draws the running scene, the transition colour and the overlay each frame.
class SoftwareRenderer : public FrameDrawer {
public:
    static SoftwareRenderer& shared();
    void drawFrame(Scene* scene, const Transition* transition, float progress) override;
    // The node drawn over the transition colour and left out of the scene's own pass (the
    // playing movie), asked once a frame; null draws none. The module owning it registers it.
    void setOverlaySource(std::function<Node*()> source);
    const Canvas& canvas() const;
    void renderNode(Node* node, Canvas& into);  // one subtree, for render-to-texture
};

} // namespace eng
