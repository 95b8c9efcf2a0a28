// Widgets draw in the global-z pass of their nearest ancestor with a non-zero global z (0 if
// none) while their own global z orders their touches.
#include <gtest/gtest.h>

#include "engine/media/canvas.h"
#include "engine/ui/widgets.h"
#include "test_widgets_support.h"

using namespace eng;

namespace {

class WidgetDrawOrder : public uitest::UiTest {
protected:
    uint32_t drawnAt(Vec2 p) {
        Canvas canvas(375, 667);
        SoftwareRenderer::shared().renderNode(scene_, canvas);
        return canvas.pixel((int)p.x, 667 - 1 - (int)p.y);
    }
    Sprite* card(float gz, uint32_t colour) {
        picture("card.png", uitest::solid(100, 100, colour));
        TextureRegistry::shared().clear();
        Sprite* s = Sprite::create("card.png");
        s->setPosition(Vec2(100, 100));
        s->setGlobalZ(gz);
        return s;
    }
    Button* gridButton(Node* parent, int& touches) {
        Button* b = Button::create("btn.png");  // red, centred on (100, 100)
        b->setPosition(Vec2(100, 100));
        b->setGlobalZ(100);
        b->setTouchCallback([&touches](Node*, TouchEventKind k) {
            if (k == TouchEventKind::Began) ++touches;
        });
        parent->addChild(b);
        return b;
    }
};

const uint32_t kRed = packRGBA(255, 0, 0, 255);
const uint32_t kCard = packRGBA(0, 0, 255, 255);

// A panel at 22 holding buttons at 100, under a card at 25: the card hides the grid, and the
// buttons, not the card's listener, still get the touch first.
TEST_F(WidgetDrawOrder, GridHiddenUnderAnOpenCardKeepsItsTouchPriority) {
    Node* panel = Node::create();
    panel->setGlobalZ(22);
    root_->addChild(panel);
    int touches = 0;
    gridButton(panel, touches);
    EXPECT_EQ(drawnAt({100, 100}), kRed);

    Sprite* open = card(25, 0xffff0000u);
    root_->addChild(open);
    EXPECT_EQ(drawnAt({100, 100}), kCard);

    int cardTouches = 0;
    auto* l = OneTouchListener::create();
    l->onBegan = [&](Touch*) { return ++cardTouches, true; };
    l->setClaimsTouches(true);
    Engine::get().touches().addForNode(l, open);
    tap({100, 100});
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(cardTouches, 0);
}

// Which pass the button's picture joins, against a cover sprite at 21 added before it.
TEST_F(WidgetDrawOrder, PassOfTheNearestAncestorWithANonZeroGlobalZ) {
    struct Case {
        float outer, inner;  // the two ancestors' global z (the inner one is the parent)
        bool onTop;          // the button shows over the cover
    };
    const Case cases[] = {
        {0, 0, false},   // no such ancestor: pass 0, under the cover at 21
        {22, 0, true},   // the grandparent's 22 counts through a parent at 0
        {22, 20, false}, // the nearest one wins
        {20, 22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outer << " / " << c.inner);
        root_->removeAllChildren();
        root_->addChild(card(21, 0xffff0000u));
        Node* outer = Node::create();
        outer->setGlobalZ(c.outer);
        Node* inner = Node::create();
        inner->setGlobalZ(c.inner);
        outer->addChild(inner);
        root_->addChild(outer);
        int touches = 0;
        gridButton(inner, touches);
        EXPECT_EQ(drawnAt({100, 100}), c.onTop ? kRed : kCard);
    }
}

// A scroll view's bar draws with the view's content: over a background in the view's pass.
TEST_F(WidgetDrawOrder, ScrollBarShowsOverTheBackgroundOfARaisedView) {
    root_->addChild(card(22, 0xffff0000u));  // the panel's background, x 50..150, y 50..150
    ScrollView* list = ScrollView::create();
    list->setGlobalZ(22);
    list->setBounceEnabled(false);
    list->setViewSize(Size(150, 150));
    list->setInnerSize(Size(150, 600));
    root_->addChild(list);
    frames(1);
    down({60, 60});
    move({60, 100});
    move({60, 140});
    ASSERT_GT(list->scrollBarOpacity(), 0.0f);
    // The bar runs down the right edge, 6 to 2 points in from it.
    bool barSeen = false;
    for (int y = 51; y < 150; ++y)  // where the background lies
        if (drawnAt({146, (float)y}) != kCard) barSeen = true;
    EXPECT_TRUE(barSeen);
    up({60, 140});
}

}  // namespace
