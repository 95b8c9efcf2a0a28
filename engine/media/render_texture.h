#pragma once
// A picture of a given size that nodes are drawn into and that can be saved as a PNG.
#include <functional>
#include <memory>
#include <string>

#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace eng {

class Canvas;

// The picture covers the design rectangle (0, 0)-(width, height): a node drawn at (x, y) of
// the screen lands at (x, y) of the picture, wherever the render texture itself stands. Shown in
// a scene it draws its picture like a sprite (anchored at its centre).
class RenderTexture : public Node {
public:
    [[nodiscard]] static RenderTexture* create(int width, int height);  // null when a size is not positive
    bool init(int width, int height);
    bool init() override { return init(0, 0); }

    void begin();             // clears the picture to transparent and starts drawing into it
    void drawNode(Node* node);  // the node and its visible subtree, between begin and end
    void end();
    bool isDrawing() const { return drawing_; }
    const Image& image() const;

    // Writes the picture as an RGBA PNG; a relative name goes into the writable folder. The
    // call-back (success, full path) arrives on the game thread in the input phase two frames
    // after the request, as a screen capture's does.
    void saveToFile(const std::string& name, std::function<void(bool, const std::string&)> done);

    void draw(Canvas& canvas, const DrawState& state) override;
    ~RenderTexture() override;

private:
    std::unique_ptr<Canvas> canvas_;
    Retained<Texture> shown_;  // what draw() shows, made at end()
    bool drawing_ = false;
};

} // namespace eng
