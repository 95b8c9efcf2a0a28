/*
 * Keeps a tree of reference-counted nodes in which a parent holds one reference on each child and
 * a child points back without owning. Adding and removing go through insertChild and removeChild,
 * which keep the list sorted by local z and run the enter, exit and cleanup walks down the
 * subtree. Transforms are computed from the current fields on every call, with nothing cached.
 * Actions, schedules and touch listeners are held by the engine under the node's address, so a
 * node must withdraw them before it dies. For drawing and touch, OrderBuilder flattens the tree
 * into a list sorted by global z.
 */
#include "engine/scene/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace eng {

namespace {
unsigned gArrival = 0;  // arrival order of children, shared by all parents

bool before(const Node* a, const Node* b) {
    if (a->localZ() != b->localZ()) return a->localZ() < b->localZ();
    return a->arrivalOrder() < b->arrivalOrder();
}
}  // namespace

// Set while the engine object exists, so that nodes destroyed at process exit skip it.
extern bool gEngineAlive;

Node* Node::create() {
    Node* n = new (std::nothrow) Node();
    if (!n) return nullptr;
    // A failed init deletes the node directly, before it has been given to the autorelease pool.
    // On success the caller gets a node it does not own: retain it or add it to a parent to keep
    // it.
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

Node::Node() = default;

Node::~Node() {
    if (gEngineAlive) {
        Engine& e = Engine::get();
        if (actionCount_) e.stopAllActions(this);
        e.unscheduleAll(this);  // also forgets dead entries that still name this address
        e.touches().removeAllFor(this);
    }
    // Children may outlive this node if someone else holds a reference, so their back pointer is
    // cleared before the release. No onExit or cleanup hook runs for them here.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
}

// ---- tree ------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZ) { insertChild(child, localZ); }

void Node::addChild(Node* child, int localZ, int tag) {
    if (child) child->tag_ = tag;
    insertChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (child) child->name_ = name;
    insertChild(child, localZ);
}

void Node::insertChild(Node* child, int z) {
    if (!child || child == this) return;
    Node* holder = contentParent();
    // A node with a separate content parent passes the child on to it. The test against child lets
    // such a node attach the content node itself as a direct child; otherwise the content would be
    // inserted into itself and dropped.
    if (holder && holder != this && holder != child) {
        holder->insertChild(child, z);
        return;
    }
    if (child->parent_) {
        logf("addChild: %s already has a parent, not added", child->className().c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = ++gArrival;
    // Newest arrival: goes after every child with the same or a lower z.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const Node* n) { return zz < n->localZ_; });
    // With siblings at z 0, 0 and 5, a new child with z 0 goes to index 2, after its equals and
    // before the 5.
    children_.insert(pos, child);
    childrenChanged();
    // Entering comes last, so the child's hook already sees its parent and its place in the list.
    if (running_) child->onEnter();
}

void Node::sortChildren() { std::stable_sort(children_.begin(), children_.end(), before); }

// Even when z is unchanged, the node moves behind its siblings of equal z.
void Node::setLocalZ(int z) {
    localZ_ = z;
    arrival_ = ++gArrival;
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    // Take the node out before searching: its z has already changed, so the list may be unsorted
    // while it is still in it, and upper_bound needs sorted input.
    if (it != sib.end()) sib.erase(it);
    auto pos = std::upper_bound(sib.begin(), sib.end(), z, [](int zz, const Node* n) { return zz < n->localZ_; });
    sib.insert(pos, this);
    parent_->childrenChanged();
}

Node* Node::childByTag(int tag) const {
    Node* holder = const_cast<Node*>(this)->contentParent();
    if (holder && holder != this)
        if (Node* c = holder->childByTag(tag)) return c;
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    Node* holder = const_cast<Node*>(this)->contentParent();
    if (holder && holder != this)
        if (Node* c = holder->childByName(name)) return c;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    // The parent's reference is dropped here. If it was the last one, this node is gone when the
    // call returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // Only a direct child or a child of the content parent is removed; a deeper descendant or a
    // stranger is ignored.
    if (child->parent_ != this) {
        Node* holder = contentParent();
        if (holder && holder != this && child->parent_ == holder) holder->removeChild(child, cleanup);
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    // Reached when a hook below removes the same child again: parent_ is still set, but the child
    // has already left the list.
    if (it == children_.end()) return;
    children_.erase(it);
    // The exit and cleanup hooks run while parent_ is set, so they can still reach the scene. The
    // release comes last because it may destroy the child.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    childrenChanged();
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = childByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    Node* holder = contentParent();
    if (holder && holder != this) {
        holder->removeAllChildren(cleanup);
        return;
    }
    if (children_.empty()) return;
    std::vector<Node*> gone;
    // The list is emptied before any hook runs, so children added by a hook land in the fresh list
    // and survive. References are dropped in a second loop, which keeps all the siblings alive
    // until the last one has exited.
    gone.swap(children_);
    for (Node* c : gone) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    childrenChanged();
    for (Node* c : gone) c->release();
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The topmost ancestor counts only if it is a Scene, so a detached subtree gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- geometry --------------------------------------------------------------------------------

Affine Node::toParentTransform() const {
    // The anchor is a fraction of the content size. For size 100 x 50, anchor (0.5, 0.5), scale 2
    // and position (200, 100), the anchor point is (50, 25) and the translation is (200 - 100, 100
    // - 50) = (100, 50).
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        float r = rotation_ * 3.14159265358979f / 180.0f;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    Affine t;
    // Clockwise rotation in a y-up space, scale about the anchor.
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    // In the example above this adds (100, 50) back, so the translation equals the position (200,
    // 100).
    if (ignoreAnchor_) {
        // The position is the lower-left corner; the anchor still centres rotation and scale.
        t.tx += scaleX_ * ax;
        t.ty += scaleY_ * ay;
    }
    return t;
}

Affine Node::toWorldTransform() const {
    Affine t = toParentTransform();
    // The parent's matrix goes on the left because it is applied after the child's.
    for (const Node* p = parent_; p; p = p->parent_) t = p->toParentTransform() * t;
    return t;
}

Affine Node::toNodeTransform() const { return toWorldTransform().inverse(); }

Vec2 Node::toWorld(Vec2 nodePoint) const { return toWorldTransform().apply(nodePoint); }

Vec2 Node::toNodeSpace(Vec2 worldPoint) const { return toNodeTransform().apply(worldPoint); }

Rect Node::boundingBox() const {
    return toParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::worldBoundingBox() const {
    return toWorldTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// ---- life ------------------------------------------------------------------------------------

void Node::setRunningTree(bool running) {
    if (running) onEnter();
    else onExit();
}

// Parents enter before their children. An override must call this version, or the node is not
// marked running and its children do not enter.
void Node::onEnter() {
    running_ = true;
    if (children_.empty()) return;
    std::vector<Node*> kids(children_);  // a child's hook may change the list
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        // Skips children that an earlier hook removed, and those that insertChild already entered
        // because this node is running.
        if (c->parent_ == this && !c->running_) c->onEnter();
    }
    for (Node* c : kids) c->release();
}

void Node::onExit() {
    // Cleared first, so a child added by a hook during the exit is not entered.
    running_ = false;
    if (children_.empty()) return;
    std::vector<Node*> kids(children_);
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this && c->running_) c->onExit();
    }
    for (Node* c : kids) c->release();
}

void Node::cleanup() {
    Engine& e = Engine::get();
    // The counters, kept by the engine, spare a call for nodes with nothing registered. Touch
    // listeners have no such counter here, so they are removed unconditionally.
    if (actionCount_) e.stopAllActions(this);
    if (updateScheduled_ || customCount_) e.unscheduleAll(this);
    e.touches().removeAllFor(this);
    if (children_.empty()) return;
    std::vector<Node*> kids(children_);
    for (Node* c : kids) c->retain();
    for (Node* c : kids) c->cleanup();
    for (Node* c : kids) c->release();
}

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// ---- actions and schedules -------------------------------------------------------------------

Action* Node::runAction(Action* action) { return Engine::get().runAction(this, action); }
void Node::stopAction(Action* action) { Engine::get().stopAction(this, action); }
void Node::stopAllActions() { Engine::get().stopAllActions(this); }
void Node::stopActionByTag(int tag) {
    if (Action* a = Engine::get().actionByTag(this, tag)) Engine::get().stopAction(this, a);
}
Action* Node::actionByTag(int tag) const { return Engine::get().actionByTag(this, tag); }
std::size_t Node::runningActionCount() const { return actionCount_; }

void Node::startUpdate() { Engine::get().startUpdate(this); }
void Node::stopUpdate() { Engine::get().stopUpdate(this); }
bool Node::isUpdateScheduled() const { return updateScheduled_; }
void Node::schedule(std::function<void(float)> step, float interval, const std::string& key) {
    Engine::get().schedule(this, std::move(step), interval, key);
}
void Node::unschedule(const std::string& key) { Engine::get().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return Engine::get().isScheduled(this, key); }
void Node::unscheduleAll() { Engine::get().unscheduleAll(this); }

std::string Node::className() const {
    // typeid on the object gives its dynamic class. The demangled buffer is malloc'ed and must be
    // freed; the mangled name is the fallback when demangling fails.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Drop namespaces (outside template arguments).
    std::size_t cut = 0;
    int depth = 0;
    // "eng::ColorLayer" gives "ColorLayer": the pair at index 3 sets cut to 5. Colons inside angle
    // brackets are skipped, so template arguments keep their namespaces.
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        char ch = full[i];
        if (ch == '<') ++depth;
        else if (ch == '>') --depth;
        else if (depth == 0 && ch == ':' && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

// ---- draw order ------------------------------------------------------------------------------

// inherited: the global z of the nearest ancestor with a non-zero one (0 if none), which is the
// drawing key of nodes that draw in their ancestor's pass.
struct OrderBuilder {
    static void traverse(Node* n, std::vector<Node*>& out, bool forDraw, float inherited) {
        if (forDraw && !n->visible_) return;
        float own = n->globalZ_;
        // Take a node with global z 7 that draws in its ancestor's pass, under an ancestor with 5:
        // its draw key is 5, its touch key 7. A plain node with global z 0 keeps key 0 in both
        // orders.
        n->orderKey_ = forDraw && n->drawsInAncestorPass() ? inherited : own;
        // Descendants inherit this node's own global z when it is non-zero, even if the node
        // itself was keyed by its ancestor.
        float below = own != 0 ? own : inherited;
        const auto& kids = n->children_;
        std::size_t i = 0;
        // Stopping at the first non-negative z is enough only because children_ is sorted by local
        // z.
        for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) traverse(kids[i], out, forDraw, below);
        out.push_back(n);
        for (; i < kids.size(); ++i) traverse(kids[i], out, forDraw, below);
    }

    // Traversal order then a stable sort by the key. Most scenes keep every key equal within
    // long runs, so skip the sort when the keys are already in order.
    static void collect(Node* root, std::vector<Node*>& out, bool forDraw) {
        out.clear();
        if (!root) return;
        float inherited = 0;
        // The root may be inside a larger tree, so the inherited key starts from the ancestors
        // above it.
        for (const Node* p = root->parent_; p; p = p->parent_)
            if (p->globalZ_ != 0) {
                inherited = p->globalZ_;
                break;
            }
        traverse(root, out, forDraw, inherited);
        auto less = [](const Node* a, const Node* b) { return a->orderKey_ < b->orderKey_; };
        if (!std::is_sorted(out.begin(), out.end(), less)) std::stable_sort(out.begin(), out.end(), less);
    }
};

// Both orders write the same orderKey_ field, so a node's key is good only until the next
// collection that visits it.
void collectDrawOrder(Node* root, std::vector<Node*>& out) { OrderBuilder::collect(root, out, true); }
void collectTouchOrder(Node* root, std::vector<Node*>& out) { OrderBuilder::collect(root, out, false); }

// ---- layers and scenes -----------------------------------------------------------------------

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    // The size is read once, at init, so the design resolution has to be set before layers are
    // created.
    setContentSize(Engine::get().visibleSize());
    setAnchor(Vec2(0, 0));
    setPositionAtCorner(true);
    setPosition(Vec2(0, 0));
    return true;
}

ColorLayer* ColorLayer::create(Color4 color) { return createObject<ColorLayer>(color); }

bool ColorLayer::init(Color4 color) {
    // This init takes a colour and so does not override Layer's; the layer set-up must be called
    // explicitly.
    if (!Layer::init()) return false;
    fill_ = color;
    return true;
}

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    setContentSize(Engine::get().visibleSize());
    setAnchor(Vec2(0, 0));
    setPositionAtCorner(true);
    return true;
}

Node* Scene::rootLayer() const {
    // Child order decides, not the order of adding: a layer added later with a lower local z is
    // found first. Subclasses such as ColorLayer count too.
    for (Node* c : children())
        if (dynamic_cast<Layer*>(c)) return c;
    return nullptr;
}

}  // namespace eng
