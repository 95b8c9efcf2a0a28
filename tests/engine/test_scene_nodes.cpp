// The scene graph: child order, look-ups, geometry, draw order, life cycle.
#include "engine/core/fatal.h"
#include "scene_support.h"

using namespace eng;
using scenetest::EngineTest;
using scenetest::Probe;

namespace {

using NodeTest = EngineTest;

// These tests cover the node tree: child order, look-ups, coordinate conversion, draw and touch
// order, enter and exit, and what clean-up removes. Nodes carry integer tags, and tagsOf turns a
// node list into its tags so that an order can be compared with a plain list of numbers. Many
// trees here never join a running scene, since ordering and geometry don't need one; the
// life-cycle tests attach theirs to a started scene. The last part checks createObject, which must
// free an object whose init refuses or throws.
std::vector<int> tagsOf(const std::vector<Node*>& nodes) {
    std::vector<int> out;
    for (Node* n : nodes) out.push_back(n->tag());
    return out;
}

// The node comes back without a parent. A z passed to addChild replaces the one set here:
// tagged(1) added at 5 sorts as 5.
Node* tagged(int tag, int z = 0, float gz = 0) {
    Node* n = Node::create();
    n->setTag(tag);
    n->setLocalZ(z);
    n->setGlobalZ(gz);
    return n;
}

TEST_F(NodeTest, DefaultsAndClassName) {
    Node* n = Node::create();
    EXPECT_EQ(n->tag(), -1);
    EXPECT_EQ(n->anchor(), Vec2(0, 0));
    EXPECT_EQ(n->opacity(), 255);
    EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(n->isRunning());
    EXPECT_EQ(n->className(), "Node");
    EXPECT_EQ(Probe::create()->className(), "Probe");
    EXPECT_EQ(Layer::create()->className(), "Layer");
}

TEST_F(NodeTest, ChildrenSortStablyByLocalZThenArrival) {
    Node* p = Node::create();
    p->addChild(tagged(1), 5);
    p->addChild(tagged(2), -1);
    p->addChild(tagged(3), 5);
    p->addChild(tagged(4), 0);
    // The third argument is a tag and overrides the 5 given to tagged, so this node is listed as
    // 0.
    p->addChild(tagged(5), 0, 0);  // tag 0 is a real tag
    EXPECT_EQ(tagsOf(p->children()), (std::vector<int>{2, 4, 0, 1, 3}));
    // Setting the same z again still counts as a new arrival, so node 1 moves behind node 3.
    p->childByTag(1)->setLocalZ(5);  // newest arrival among equals
    EXPECT_EQ(tagsOf(p->children()), (std::vector<int>{2, 4, 0, 3, 1}));

    Node* dup = tagged(4);
    p->addChild(dup, 9);
    EXPECT_EQ(p->childByTag(4)->localZ(), 0);  // the first in child order
    EXPECT_EQ(p->childByTag(0)->tag(), 0);
    EXPECT_EQ(p->childByTag(77), nullptr);
    p->addChild(Node::create(), 1, std::string("Memo"));
    ASSERT_NE(p->childByName("Memo"), nullptr);
    // Two children have tag 4, at z 0 and z 9. Only the first in child order goes, which leaves
    // dup to be found.
    p->removeChildByTag(4);
    EXPECT_EQ(p->childByTag(4), dup);
    p->removeAllChildren();
    EXPECT_TRUE(p->children().empty());
    // dup can still be read because no frame has run and the autorelease pool holds it.
    EXPECT_EQ(dup->parent(), nullptr);
}

TEST_F(NodeTest, BoundingBoxAndConversions) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* n = Node::create();
    n->setContentSize(Size(20, 10));
    n->setAnchor(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    n->setScale(0.5f, 2.0f);
    parent->addChild(n);

    // Scaling turns 20 x 10 into 10 x 20, and half of that is taken off the position: 10 - 5 = 5
    // and 10 - 10 = 0.
    Rect box = n->boundingBox();  // in the parent's space
    EXPECT_FLOAT_EQ(box.minX(), 5);
    EXPECT_FLOAT_EQ(box.minY(), 0);
    EXPECT_FLOAT_EQ(box.size.width, 10);
    EXPECT_FLOAT_EQ(box.size.height, 20);
    // The parent doubles the box and then shifts it: 5 * 2 + 100 = 110 and 0 * 2 + 50 = 50.
    Rect world = n->worldBoundingBox();
    EXPECT_FLOAT_EQ(world.minX(), 110);
    EXPECT_FLOAT_EQ(world.minY(), 50);
    EXPECT_FLOAT_EQ(world.size.width, 20);

    // The anchor point lands on the node's position (10, 10), which the parent maps to 10 * 2 +
    // 100 = 120 and 10 * 2 + 50 = 70.
    Vec2 w = n->toWorld(Vec2(10, 5));  // the anchor point
    EXPECT_FLOAT_EQ(w.x, 120);
    EXPECT_FLOAT_EQ(w.y, 70);
    Vec2 back = n->toNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);

    // Rotation is clockwise about the anchor.
    Node* r = Node::create();
    r->setContentSize(Size(10, 0));
    r->setRotation(90);
    // With the default anchor (0, 0) the node turns about its origin. The y axis points up, so a
    // clockwise quarter turn sends (10, 0) to (0, -10).
    Vec2 tip = r->toWorld(Vec2(10, 0));
    EXPECT_NEAR(tip.x, 0, 1e-4);
    EXPECT_NEAR(tip.y, -10, 1e-4);

    // A layer ignores its anchor: the position is its lower-left corner.
    Layer* layer = Layer::create();
    layer->setAnchor(Vec2(0.5f, 0.5f));
    layer->setPosition(3, 4);
    EXPECT_EQ(layer->boundingBox().origin, Vec2(3, 4));
}

TEST_F(NodeTest, DrawOrderTraversesThenSortsByGlobalZAndSkipsHidden) {
    Node* root = tagged(0);
    Node* a = tagged(1, 0);
    Node* b = tagged(2, -1);
    Node* c = tagged(3, 1, 5);
    Node* d = tagged(4, 0);
    Node* hidden = tagged(5, 2);
    hidden->setVisible(false);
    hidden->addChild(tagged(6));
    root->addChild(a, 0);
    root->addChild(b, -1);
    root->addChild(c, 1);
    root->addChild(hidden, 2);
    a->addChild(d, 0);
    std::vector<Node*> order;
    collectDrawOrder(root, order);
    // Children with negative z come before their parent, so 2 leads 0. Node 4 follows its parent
    // 1, and 3 moves to the end for its global z of 5.
    EXPECT_EQ(tagsOf(order), (std::vector<int>{2, 0, 1, 4, 3}));
    collectTouchOrder(root, order);
    // Hidden nodes and their children take part here, unlike in the draw order. The vector is
    // reused, so the call has to replace the old contents.
    EXPECT_EQ(tagsOf(order), (std::vector<int>{2, 0, 1, 4, 5, 6, 3}));
    EXPECT_FALSE(hidden->childByTag(6)->isVisibleInTree());
}

TEST_F(NodeTest, EnterAndExitFollowTheTree) {
    // Each hook logs before it calls the base, which passes the event on to the children. That is
    // why the parent's line comes first on both enter and exit.
    struct Hooked : Node {
        std::vector<std::string>* log;
        void onEnter() override {
            log->push_back("enter " + std::to_string(tag()));
            Node::onEnter();
        }
        void onExit() override {
            log->push_back("exit " + std::to_string(tag()));
            Node::onExit();
        }
    };
    std::vector<std::string> log;
    auto make = [&](int tag) {
        auto* h = new Hooked();
        h->log = &log;
        h->setTag(tag);
        h->autorelease();
        return h;
    };
    Scene* s = startScene();
    Node* outer = make(1);
    // Nothing is logged yet: outer is not in a running tree, so its child isn't entered until
    // outer is.
    outer->addChild(make(2));
    s->rootLayer()->addChild(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"enter 1", "enter 2"}));
    EXPECT_TRUE(outer->children()[0]->isRunning());
    EXPECT_EQ(outer->scene(), s);
    log.clear();
    Retained<Node> keep(outer);
    outer->removeFromParent(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit 1", "exit 2"}));
    EXPECT_EQ(outer->scene(), nullptr);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsAndListeners) {
    Scene* s = startScene();
    Node* n = Node::create();
    s->rootLayer()->addChild(n);
    n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    // Held so that the listener can still be asked about its registration after the node's
    // clean-up has dropped it.
    Retained<OneTouchListener> l(OneTouchListener::create());
    engine().touches().addForNode(l, n);
    Retained<Node> keep(n);
    n->removeFromParent(false);
    EXPECT_EQ(n->runningActionCount(), 1u);
    EXPECT_TRUE(l->isRegistered());
    s->rootLayer()->addChild(n);
    // The first step moves nothing, being at elapsed 0, so at least two frames are needed before x
    // grows.
    frames(3);
    EXPECT_GT(n->position().x, 0);
    n->removeFromParent(true);
    EXPECT_EQ(n->runningActionCount(), 0u);
    EXPECT_FALSE(l->isRegistered());
}

}  // namespace

namespace {

// Counts its destructions; its init fails, throws or succeeds as told.
struct Made : Node {
    static inline int destroyed = 0;
    enum class Init { Succeeds, Fails, Throws };
    bool init(Init how) {
        if (how == Init::Throws) throw DataError("frame", "sheet");
        return how == Init::Succeeds;
    }
    ~Made() override { ++destroyed; }
};

} // namespace

TEST_F(NodeTest, CreateObjectFreesWhatInitRefusesOrThrowsOn) {
    // The counter is static and outlives a test run, so it starts from zero here.
    Made::destroyed = 0;
    // A refused init gives null, and the half-made object is freed at once without waiting for a
    // pool drain.
    EXPECT_EQ(createObject<Made>(Made::Init::Fails), nullptr);
    EXPECT_EQ(Made::destroyed, 1);
    EXPECT_THROW((void)createObject<Made>(Made::Init::Throws), DataError);
    EXPECT_EQ(Made::destroyed, 2);

    Made* made = createObject<Made>(Made::Init::Succeeds);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->referenceCount(), 1u);
    // From here on made points to a destroyed object and must not be used.
    drainAutoreleasePool();  // the pool held the only reference
    EXPECT_EQ(Made::destroyed, 3);
}
