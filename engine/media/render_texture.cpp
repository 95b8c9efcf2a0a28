/*
 * Draws nodes into a canvas of its own and shows the result as a node. begin() clears the canvas,
 * drawNode() adds to it, and end() turns its picture into the texture that draw() uses. Until
 * end() a scene therefore keeps showing the previous result, or nothing the first time.
 */
#include "engine/media/render_texture.h"

#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/media/capture.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height) { return createObject<RenderTexture>(width, height); }

RenderTexture::~RenderTexture() = default;

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        logLine(LogPriority::Warn, "engine",
                "render texture: no picture of " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    canvas_ = std::make_unique<Canvas>(width, height);
    setContentSize(Size((float)width, (float)height));
    setAnchor(Vec2(0.5f, 0.5f));
    return true;
}

const Image& RenderTexture::image() const { return canvas_->image(); }

void RenderTexture::begin() {
    canvas_->clear(Color4{0, 0, 0, 0});
    drawing_ = true;
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    if (!drawing_) {
        logLine(LogPriority::Warn, "engine", "render texture: drawNode outside begin and end, nothing drawn");
        return;
    }
    SoftwareRenderer::shared().renderNode(node, *canvas_);
}

void RenderTexture::end() {
    // A second end() in a row stops here, so each begin() leads to one new texture at most.
    if (!drawing_) return;
    drawing_ = false;
    shown_ = Texture::createFromImage(canvas_->image(), "");
}

void RenderTexture::saveToFile(const std::string& name, std::function<void(bool, const std::string&)> done) {
    savePictureToPng(canvas_->image(), name, std::move(done));
}

void RenderTexture::draw(Canvas& canvas, const DrawState& state) {
    if (!shown_) return;
    Size s = contentSize();
    // init() made the content size equal to the canvas size, so by default this rectangle covers
    // the whole picture.
    canvas.drawTexture(*shown_, Rect(0, 0, s.width, s.height), false, state.toWorld, s, state.opacity, state.color);
}

} // namespace eng
