#pragma once
// The scene graph.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

namespace eng {

class Action;
class Canvas;
class Scene;

constexpr int kInvalidTag = -1;

// What the renderer hands a node when it draws it.
struct DrawState {
    Affine toWorld;        // node space -> design space (origin bottom-left)
    float opacity = 1.0f;  // effective opacity 0..1 (own, times the parent's when cascading)
    Color3 color{255, 255, 255};
};

class Node : public RefCounted {
public:
    [[nodiscard]] static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Identity
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

    // Tree. Children are kept stably sorted by local z, then by order of arrival.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, const std::string& name);
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    Node* childByTag(int tag) const;                 // first in child order
    Node* childByName(const std::string& name) const;
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Scene* scene() const;  // the scene this node is in, or null
    // Where addChild puts children, and where look-ups and removals by the calls above look
    // first: the node itself, or the scrolling content of a scroll view.
    virtual Node* contentParent() { return this; }

    // Z order. Changing the local z makes the node the newest arrival among equals.
    int localZ() const { return localZ_; }
    void setLocalZ(int z);
    float globalZ() const { return globalZ_; }  // the node's own touch and draw key, not inherited
    void setGlobalZ(float z) { globalZ_ = z; }
    // Widgets: drawn in the global-z pass of the nearest ancestor with a non-zero global z (0 if
    // none), while their own global z still orders their touches.
    virtual bool drawsInAncestorPass() const { return false; }
    unsigned arrivalOrder() const { return arrival_; }

    // Geometry
    Vec2 position() const { return position_; }
    virtual void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 anchor() const { return anchor_; }
    virtual void setAnchor(Vec2 a) { anchor_ = a; }
    bool positionsAtCorner() const { return ignoreAnchor_; }
    void setPositionAtCorner(bool v) { ignoreAnchor_ = v; }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(float deg) { rotation_ = deg; }
    bool flippedX() const { return flipX_; }
    bool flippedY() const { return flipY_; }
    virtual void setFlippedX(bool f) { flipX_ = f; }
    virtual void setFlippedY(bool f) { flipY_ = f; }

    Affine toParentTransform() const;
    Affine toWorldTransform() const;
    Affine toNodeTransform() const;  // world -> node
    Vec2 toWorld(Vec2 nodePoint) const;
    Vec2 toNodeSpace(Vec2 worldPoint) const;
    Rect boundingBox() const;       // in the parent's coordinates: anchor, scale, content size applied
    Rect worldBoundingBox() const;

    // Appearance
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisibleInTree() const;   // itself and every ancestor
    unsigned char opacity() const { return opacity_; }
    virtual void setOpacity(unsigned char o) { opacity_ = o; }
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadesOpacity(bool c) { cascadeOpacity_ = c; }
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c) { color_ = c; }

    // Life: running = in the scene on top of the stack (or entering it).
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();  // stops the subtree's actions, schedules and listeners

    // Pause one node: its actions, schedules and listeners. Not recursive, not nested.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Actions (see action.h)
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    std::size_t runningActionCount() const;  // paused ones included

    // Per-frame update: scheduling twice is a no-op.
    void startUpdate();
    void stopUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt) {}
    // Custom steps keyed by name, with an interval in seconds (0: every frame).
    void schedule(std::function<void(float)> step, float interval, const std::string& key);
    void schedule(std::function<void(float)> step, const std::string& key) { schedule(std::move(step), 0, key); }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAll();

    // Drawing (the renderer calls these; plain nodes draw nothing).
    virtual void draw(Canvas& canvas, const DrawState& state) {}
    virtual bool clipsChildren() const { return false; }  // clip rect = own content rect

    // Inspection for tests and the driver's tree: class name (RTTI) and extra fields.
    std::string className() const;
    virtual void describe(ValueMap& out) const {}

protected:
    Node();
    virtual void childrenChanged() {}

private:
    friend class Engine;
    friend class TouchDispatcher;
    friend struct OrderBuilder;
    void insertChild(Node* child, int z);
    void sortChildren();
    void setRunningTree(bool running);

    int tag_ = kInvalidTag;
    std::string name_;
    int localZ_ = 0;
    float globalZ_ = 0;
    unsigned arrival_ = 0;
    Vec2 position_;
    Vec2 anchor_{0, 0};
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool flipX_ = false, flipY_ = false;
    bool visible_ = true;
    unsigned char opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3 color_{255, 255, 255};
    bool running_ = false;
    bool paused_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    // Engine bookkeeping, so look-ups and clean-up skip nodes with nothing registered.
    unsigned actionCount_ = 0;
    unsigned customCount_ = 0;
    bool updateScheduled_ = false;
    // Scratch of the touch dispatcher: position in the last computed touch order.
    unsigned orderStamp_ = 0;
    unsigned orderIndex_ = 0;
    float orderKey_ = 0;  // scratch of the draw and touch order: the sort key
};

// Draw order of a subtree: children with local z < 0, the node, the other children; then a stable
// sort by global z (for a node that draws in its ancestor's pass, that ancestor's). Hidden nodes
// and their subtrees are left out.
void collectDrawOrder(Node* root, std::vector<Node*>& out);
// Touch order, reversed: the same traversal sorted by every node's own global z, hidden nodes
// kept (a hidden node's listeners still receive touches).
void collectTouchOrder(Node* root, std::vector<Node*>& out);

// A layer fills the visible size, sits at (0, 0) and ignores its anchor.
class Layer : public Node {
public:
    [[nodiscard]] static Layer* create();
    bool init() override;
};

// A full-screen layer of one colour.
class ColorLayer : public Layer {
public:
    [[nodiscard]] static ColorLayer* create(Color4 color);
    bool init(Color4 color);
    void draw(Canvas& canvas, const DrawState& state) override;
    Color4 fill() const { return fill_; }
private:
    Color4 fill_;
};

// A scene: the root of what is on screen. Its root layer is its first Layer child.
class Scene : public Node {
public:
    [[nodiscard]] static Scene* create();
    bool init() override;
    Node* rootLayer() const;
};

// Build a scene holding one layer of a game class: allocate, init, add. Null when init fails.
template <class L, class... Args>
Scene* sceneWithLayer(Args&&... args) {
    Scene* s = Scene::create();
    L* layer = createObject<L>(std::forward<Args>(args)...);
    if (!s || !layer) return nullptr;
    s->addChild(layer);
    return s;
}

} // namespace eng
