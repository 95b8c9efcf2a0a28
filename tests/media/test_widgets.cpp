/*
 * Plays scripted touches and frames into a live scene and checks what the widgets report: event
 * logs, scroll offsets, positions and drawn pixels. A base fixture supplies a button that logs its
 * events and a listener behind it; the page view and scroll view fixtures extend it with a view
 * ready for use. Event logs are compared whole, so a missing, extra or misplaced event fails the
 * test. A widget that is to be touched gets at least one frame between being added and the first
 * touch. Touch positions have y pointing up, while canvas rows count from the top, so the pixel
 * checks flip y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/media/canvas.h"
#include "engine/scene/touch.h"
#include "engine/ui/widgets.h"
#include "test_widgets_support.h"

using namespace eng;

namespace {

using Kinds = std::vector<TouchEventKind>;

class WidgetTest : public uitest::UiTest {
protected:
    // A 40 x 20 button centred on (100, 100): x 80..120, y 90..110.
    Button* addButton(Node* parent, Kinds& log, Vec2 at = Vec2(100, 100)) {
        // The call-back keeps a reference to log, so the log must live as long as the button can
        // still be touched. The check after create is an EXPECT because ASSERT macros cannot be
        // used in a function that returns a value.
        Button* b = Button::create("btn.png", "btn_p.png");
        EXPECT_NE(b, nullptr);
        b->setPosition(at);
        b->setTouchCallback([&log](Node*, TouchEventKind k) { log.push_back(k); });
        parent->addChild(b);
        return b;
    }

    // A swallowing one-touch listener on the root layer that counts what reaches it.
    int* listenBehind() {
        // Hangs a listener on the root, behind the widgets placed on it, and returns a pointer to
        // the counter, so a test can read the running count after each tap. A touch that a widget
        // swallows leaves the count unchanged.
        auto* l = OneTouchListener::create();
        l->onBegan = [this](Touch*) {
            ++behind_;
            return true;
        };
        l->setClaimsTouches(true);
        Engine::get().touches().addForNode(l, root_);
        return &behind_;
    }
    int behind_ = 0;
};

TEST_F(WidgetTest, ButtonTakesItsPictureSizeAndReportsItself) {
    Kinds log;
    Button* b = addButton(root_, log);
    EXPECT_EQ(b->contentSize(), Size(40, 20));
    EXPECT_EQ(b->anchor(), Vec2(0.5f, 0.5f));
    // Turning on nine-slice must change neither the button's size nor that of the picture it
    // shows.
    b->setNineSliceEnabled(true);  // no insets: the picture keeps its own size
    EXPECT_EQ(b->contentSize(), Size(40, 20));
    EXPECT_EQ(b->shownPicture()->contentSize(), Size(40, 20));
    b->setTitleText("OK");
    EXPECT_EQ(b->titleText(), "OK");
    ValueMap d;
    b->describe(d);
    EXPECT_EQ(d["title"].asString(), "OK");
    EXPECT_TRUE(d["enabled"].asBool());
    EXPECT_EQ(d["texture"].asString(), "btn.png");

    // One call has to reach the textures of both pictures; otherwise the button would change its
    // look when pressed.
    b->setPictureFilter(Filter::Nearest);
    EXPECT_EQ(b->normalSprite()->texture()->filter(), Filter::Nearest);
    EXPECT_EQ(b->pressedSprite()->texture()->filter(), Filter::Nearest);
}

TEST_F(WidgetTest, TitleLabelTakesFontSizeColourAndAlignment) {
    // The font comes from the asset pack. Without it the test is skipped rather than failed, and
    // with it the file is copied into the test directory, where the short name title.ttf finds it.
    std::string font = std::string(OSTERLAKE_PACK_DIR) + "/fonts/PixelMplus10-Regular.ttf";
    if (!uitest::fs::exists(font)) GTEST_SKIP() << "no stand-in font in the pack";
    uitest::fs::copy_file(font, path("title.ttf"));
    Kinds log;
    Button* b = addButton(root_, log);
    // Text, alignment and size are set while there is no font, so the button has to remember them.
    // The label is made only when the font name arrives, and must then show the text and size
    // given earlier.
    b->setTitleText("はい");
    b->setTitleAlignment(HAlign::Left);
    b->setTitleFontSize(30);
    EXPECT_EQ(b->titleLabel(), nullptr);  // no font yet
    b->setTitleFontName("title.ttf");
    Label* title = b->titleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), "はい");
    EXPECT_EQ(title->fontSize(), 30.0f);
    EXPECT_EQ(title->position(), Vec2(20, 10));  // the button's centre
    b->setTitleColor(Color3{0, 0, 0});
    EXPECT_EQ(title->textColor(), (Color4{0, 0, 0, 255}));
    b->setTitleText("いいえ");
    EXPECT_EQ(b->titleLabel(), title);  // the same label, new text
    EXPECT_EQ(title->string(), "いいえ");
    EXPECT_EQ(b->titleText(), "いいえ");

    // The title is drawn over the picture, by the button itself.
    Canvas canvas(375, 667);
    // The button is drawn by itself with its own world transform, without a walk over the scene,
    // so a title that was drawn by some other node would be missing here.
    DrawState state;
    state.toWorld = b->toWorldTransform();
    b->draw(canvas, state);
    int dark = 0;
    // World y 90 to 110 becomes rows 557 to 576, and with x 80 to 119 that covers the button's 800
    // pixels. The picture is red, so fully black pixels there come from the title. The bound of 10
    // is low so that it does not depend on the shapes of the letters.
    for (int y = 667 - 110; y < 667 - 90; ++y)
        for (int x = 80; x < 120; ++x) dark += canvas.image().pixels[(std::size_t)y * 375 + x] == 0xff000000u;
    EXPECT_GT(dark, 10);
}

TEST_F(WidgetTest, DrawsThePictureOfItsState) {
    Kinds log;
    Button* b = addButton(root_, log);
    frames(1);
    // Each call draws the button afresh on a newly cleared canvas, so the pixel shows its state at
    // that moment and nothing left from an earlier call. World (100, 100) is column 100 of row
    // 567.
    auto centre = [&] {
        Canvas canvas(375, 667);
        canvas.clear(Color4{0, 0, 0, 255});
        DrawState state;
        state.toWorld = b->toWorldTransform();
        b->draw(canvas, state);
        return canvas.image().pixels[(std::size_t)(667 - 100) * 375 + 100];  // row 0 = top
    };
    EXPECT_EQ(centre(), 0xff0000ffu);  // normal: red
    down({100, 100});
    EXPECT_EQ(centre(), 0xff00ff00u);  // pressed: green
    up({100, 100});
    EXPECT_EQ(centre(), 0xff0000ffu);
}

TEST_F(WidgetTest, EndedOnlyWhenReleasedInside) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 release;
        Kinds expected;
    };
    // The button covers x 80 to 120 and y 90 to 110, so (120, 110) is its outermost corner. That
    // case releases there without a move first, so no Moved is expected. A finger that slides out
    // gets Cancelled on release instead of Ended, but coming back in first restores the normal
    // end.
    const std::vector<Case> cases = {
        {"tap", {}, {100, 100}, {TouchEventKind::Began, TouchEventKind::Ended}},
        {"edge counts as inside", {}, {120, 110}, {TouchEventKind::Began, TouchEventKind::Ended}},
        {"slide out", {{150, 100}}, {150, 100}, {TouchEventKind::Began, TouchEventKind::Moved, TouchEventKind::Cancelled}},
        {"out and back", {{150, 100}, {105, 95}}, {105, 95},
         {TouchEventKind::Began, TouchEventKind::Moved, TouchEventKind::Moved, TouchEventKind::Ended}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kinds log;
        Button* b = addButton(root_, log);
        frames(1);
        down({100, 100});
        EXPECT_TRUE(b->isHighlighted());
        EXPECT_EQ(b->shownPicture(), b->pressedSprite());
        for (Vec2 m : c.moves) {
            move(m);
            // The highlight follows the finger during the press: it goes off at (150, 100) and
            // comes back at (105, 95), and the picture changes with it.
            EXPECT_EQ(b->isHighlighted(), b->hitTest(m));
            EXPECT_EQ(b->shownPicture(), b->hitTest(m) ? b->pressedSprite() : b->normalSprite());
        }
        up(c.release);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(b->isHighlighted());
        EXPECT_EQ(b->shownPicture(), b->normalSprite());
        // The log belongs to this round of the loop, and the call-back refers to it, so the button
        // has to leave the scene before the log goes away.
        b->removeFromParent();
    }
}

TEST_F(WidgetTest, IgnoresTouchesWhenHiddenDisabledOrOutside) {
    int* behind = listenBehind();
    // The holder lets the test hide an ancestor while the button's own visible flag stays on. Each
    // switch below is set back before the next one is tried, so each tap is refused for one reason
    // only.
    Node* holder = Node::create();
    root_->addChild(holder);
    Kinds log;
    Button* b = addButton(holder, log);
    frames(1);

    holder->setVisible(false);  // a hidden ancestor
    tap({100, 100});
    holder->setVisible(true);
    b->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(b->shownPicture(), b->normalSprite());  // no disabled picture given
    b->setEnabled(true);
    b->setTouchEnabled(false);
    tap({100, 100});
    b->setTouchEnabled(true);
    tap({121, 100});  // just outside
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(*behind, 4);  // each went on to the listener behind

    tap({100, 100});
    EXPECT_EQ(log, (Kinds{TouchEventKind::Began, TouchEventKind::Ended}));
    EXPECT_EQ(*behind, 4);  // swallowed

    // A button that does not claim its touches lets them through, so the listener behind counts
    // this tap as well.
    b->setClaimsTouches(false);
    tap({100, 100});
    EXPECT_EQ(*behind, 5);
}

TEST_F(WidgetTest, DisabledPictureShowsWhenDisabled) {
    Button* b = Button::create("btn.png", "btn_p.png", "btn_d.png");
    ASSERT_NE(b, nullptr);
    b->setEnabled(false);
    EXPECT_EQ(b->shownPicture(), b->disabledSprite());
    b->setEnabled(true);
    EXPECT_EQ(b->shownPicture(), b->normalSprite());
}

TEST_F(WidgetTest, ClippingAncestorLimitsTheHitArea) {
    // A 50 x 50 clipping box at (60, 60): the button sticks out to the right (x 110..120).
    LayoutWidget* clip = LayoutWidget::create();
    // The box covers 60 to 110 on both axes. A tap at x 115 is inside the button but outside the
    // box, while 105 is inside both. The last tap repeats 115 with clipping off, which shows that
    // the clip alone refused it.
    clip->setContentSize(Size(50, 50));
    clip->setPosition(Vec2(60, 60));
    clip->setClippingEnabled(true);
    root_->addChild(clip);
    Kinds log;
    addButton(clip, log, Vec2(40, 40));  // world centre (100, 100)
    frames(1);
    tap({115, 100});
    EXPECT_TRUE(log.empty());
    tap({105, 100});
    EXPECT_EQ(log, (Kinds{TouchEventKind::Began, TouchEventKind::Ended}));
    clip->setClippingEnabled(false);
    log.clear();
    tap({115, 100});
    EXPECT_EQ(log, (Kinds{TouchEventKind::Began, TouchEventKind::Ended}));
}

TEST_F(WidgetTest, CallbackMayRemoveTheButtonsParentAndReplaceItself) {
    Node* card = Node::create();
    root_->addChild(card);
    Kinds log;
    Button* b = addButton(card, log);
    int replaced = 0;
    // This call-back destroys what it runs in: it replaces itself and removes the card that holds
    // the button. The button must therefore keep both itself and the running function alive until
    // the call returns, or the two lines after the removal would use freed memory.
    b->setTouchCallback([&](Node* sender, TouchEventKind k) {
        log.push_back(k);
        if (k != TouchEventKind::Ended) return;
        auto* self = static_cast<Button*>(sender);
        // Replace the running call-back, then drop the whole card (the last owner of the button).
        self->setTouchCallback([&](Node*, TouchEventKind) { ++replaced; });
        card->removeFromParent();
        log.push_back(TouchEventKind::Moved);  // still running after the removal
        EXPECT_EQ(self->titleText(), "");      // the button is still alive here
    });
    frames(1);
    tap({100, 100});
    // The final Moved is the marker pushed by hand after the removal, not a touch event.
    EXPECT_EQ(log, (Kinds{TouchEventKind::Began, TouchEventKind::Ended, TouchEventKind::Moved}));
    // The new call-back gets no part of the touch during which it was installed.
    EXPECT_EQ(replaced, 0);
    EXPECT_TRUE(root_->children().empty());
    // Emptying the pool lets go of objects whose release was put off. The tap after it checks that
    // no listener of the button is left behind.
    drainAutoreleasePool();
    tap({100, 100});  // nothing is listening any more
    EXPECT_EQ(replaced, 0);
}

// An image view is a widget like the button, but unless told otherwise it lets a tap on its
// picture pass to the listener behind.
TEST_F(WidgetTest, ImageViewTakesNoTouchesByDefault) {
    int* behind = listenBehind();
    ImageView* v = ImageView::create("btn.png");
    ASSERT_NE(v, nullptr);
    v->setPosition(Vec2(100, 100));
    root_->addChild(v);
    frames(1);
    EXPECT_EQ(v->contentSize(), Size(40, 20));
    tap({100, 100});
    EXPECT_EQ(*behind, 1);
    ValueMap d;
    v->describe(d);
    EXPECT_EQ(d["texture"].asString(), "btn.png");
}

TEST_F(WidgetTest, MenuItemTapsOnReleaseInside) {
    int taps = 0;
    // The action runs on release, not on press. The second press starts on the item but ends at x
    // 200, far outside its 80 to 120, so the count stays at 1.
    MenuItem* m = MenuItem::create("btn.png", "btn_p.png", [&](Node*) { ++taps; });
    ASSERT_NE(m, nullptr);
    m->setPosition(Vec2(100, 100));
    root_->addChild(m);
    frames(1);
    tap({100, 100});
    EXPECT_EQ(taps, 1);
    down({100, 100});
    move({200, 100});
    up({200, 100});
    EXPECT_EQ(taps, 1);
}

// ---------------------------------------------------------------------------------------------

class PageViewTest : public WidgetTest {
protected:
    // The base set-up must come first, because it prepares the scene that root_ belongs to. Page 0
    // lies at the view's lower-left corner, itself at (0, 0), so positions on that page are also
    // world positions.
    void SetUp() override {
        WidgetTest::SetUp();
        view_ = PageView::create();
        view_->setContentSize(Size(200, 200));
        view_->setPosition(Vec2(0, 0));
        for (int i = 0; i < 3; ++i) view_->addPage(LayoutWidget::create());
        root_->addChild(view_);
        button_ = addButton(view_->page(0), log_);  // centred on (100, 100)
        frames(1);
    }
    PageView* view_ = nullptr;
    Button* button_ = nullptr;
    Kinds log_;
};

TEST_F(PageViewTest, PagesSitSideBySideAndClip) {
    EXPECT_EQ(view_->pageCount(), 3u);
    EXPECT_TRUE(view_->clipsChildren());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view_->page(i)->contentSize(), Size(200, 200));
        // Page i starts i widths to the right: 0, 200 and 400. Only the first lies inside the
        // view, and clipping hides the others.
        EXPECT_EQ(view_->page(i)->position(), Vec2(200.0f * i, 0));
    }
}

TEST_F(PageViewTest, TapOnChildButtonEndsAndKeepsThePage) {
    tap({100, 100});
    EXPECT_EQ(log_, (Kinds{TouchEventKind::Began, TouchEventKind::Ended}));
    // Thirty frames give a wrongly started page turn time to show.
    frames(30);
    EXPECT_EQ(view_->currentPage(), 0u);
    // Small wobble below the threshold is still a tap.
    log_.clear();
    // Five points stay below the drag threshold, so the page view leaves the press to the button,
    // which reports the move and still ends normally.
    down({100, 100});
    move({95, 100});
    up({95, 100});
    EXPECT_EQ(log_, (Kinds{TouchEventKind::Began, TouchEventKind::Moved, TouchEventKind::Ended}));
    EXPECT_EQ(view_->currentPage(), 0u);
}

TEST_F(PageViewTest, HorizontalDragCancelsChildPressAndTurnsThePage) {
    down({100, 100});
    // The page view takes over the touch here: the button gets Cancelled in place of Moved, and
    // nothing more even when the finger lifts.
    move({85, 100});  // 15 points: past the threshold
    EXPECT_EQ(log_, (Kinds{TouchEventKind::Began, TouchEventKind::Cancelled}));
    EXPECT_FALSE(button_->isHighlighted());
    move({60, 100});
    // The finger has moved 40 points in all; the bound of 30 leaves some slack in how exactly the
    // pages follow.
    EXPECT_LT(view_->offsetX(), -30.0f);  // the pages follow the finger
    up({60, 100});
    EXPECT_EQ(log_, (Kinds{TouchEventKind::Began, TouchEventKind::Cancelled}));
    // The page number changes at release, before any frame has run. The frames after it only slide
    // the pages to their place, at offset -200, where page 1 moves from x 200 to 0.
    EXPECT_EQ(view_->currentPage(), 1u);
    frames(60);
    EXPECT_FLOAT_EQ(view_->offsetX(), -200.0f);
    EXPECT_EQ(view_->page(1)->position(), Vec2(0, 0));

    // Dragging back on the view itself (no child under the finger) turns back.
    down({150, 50});
    move({170, 50});
    up({180, 50});
    EXPECT_EQ(view_->currentPage(), 0u);
}

TEST_F(PageViewTest, ScrollViewOnAPageScrollsUpAndDownAndPassesSidewaysDrags) {
    ScrollView* scroll = ScrollView::create();
    // The strip lies below the button, which starts at y 90, so the touches here meet only the
    // scroll view and the page view behind it.
    scroll->setViewSize(Size(200, 60));  // world y 0..60 on page 0
    scroll->setInnerSize(Size(200, 300));
    view_->page(0)->addChild(scroll);
    frames(1);
    down({50, 30});
    move({50, 50});
    move({50, 55});
    up({50, 55});
    // Content of 300 in a view of 60 starts at offset 60 - 300 = -240. An upward drag raises the
    // offset and must not turn the page.
    EXPECT_GT(scroll->offsetY(), -240.0f);
    EXPECT_EQ(view_->currentPage(), 0u);

    // The same finger path is used again below. Here the scroll view has no use for a sideways
    // drag and passes it on, so the page turns; with passing switched off it stays.
    down({150, 30});
    move({120, 30});
    move({100, 30});
    up({100, 30});
    EXPECT_EQ(view_->currentPage(), 1u);

    // Told not to propagate (a text inside the page), the page stays.
    view_->jumpToPage(0);
    scroll->setPropagateTouches(false);
    down({150, 30});
    move({120, 30});
    move({100, 30});
    up({100, 30});
    EXPECT_EQ(view_->currentPage(), 0u);
}

TEST_F(PageViewTest, TouchSwitchAndEndsWithoutBounce) {
    // Turning off touches on the view stops only its own dragging. Its children are not included,
    // as the tap on the button shows.
    view_->setTouchEnabled(false);
    down({150, 50});
    move({100, 50});
    up({100, 50});
    EXPECT_EQ(view_->currentPage(), 0u);
    EXPECT_FLOAT_EQ(view_->offsetX(), 0.0f);
    // The child button stays touchable while its view is off.
    tap({100, 100});
    EXPECT_EQ(log_, (Kinds{TouchEventKind::Began, TouchEventKind::Ended}));

    view_->setTouchEnabled(true);
    // The drag to the right would pull page 0 away from the left edge. Without bounce the offset
    // is held at 0 during the drag itself, not just after release.
    view_->setBounceEnabled(false);
    down({50, 50});
    move({80, 50});
    EXPECT_FLOAT_EQ(view_->offsetX(), 0.0f);  // cannot pull past the first page
    up({80, 50});
    EXPECT_EQ(view_->currentPage(), 0u);
}

// ---------------------------------------------------------------------------------------------

class ScrollViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view_ = ScrollView::create();
        view_->setViewSize(Size(200, 200));
        // Content of 600 in a view of 200 gives offsets from 200 - 600 = -400, the top, up to 0,
        // the bottom. With bounce off these limits are hard, and the one test that needs bounce
        // turns it on itself.
        view_->setInnerSize(Size(200, 600));
        view_->setBounceEnabled(false);
        root_->addChild(view_);
        frames(1);
    }
    ScrollView* view_ = nullptr;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndScrollsWithinBounds) {
    EXPECT_TRUE(view_->clipsChildren());
    EXPECT_FLOAT_EQ(view_->offsetY(), -400.0f);  // the inner container's top meets the view's top
    down({100, 100});
    move({100, 150});
    move({100, 200});
    // The finger has gone up 100 points, so the offset should be near -300. The check asks only
    // for more than half of that distance.
    EXPECT_GT(view_->offsetY(), -400.0f + 50.0f);
    move({100, 1000});
    EXPECT_FLOAT_EQ(view_->offsetY(), 0.0f);  // the bottom of the content: no further
    up({100, 1000});
    // Leaves time for any motion remaining after the release, which must not carry the content
    // past its end.
    frames(60);
    EXPECT_FLOAT_EQ(view_->offsetY(), 0.0f);
    view_->scrollToTop();
    EXPECT_FLOAT_EQ(view_->offsetY(), -400.0f);
    view_->scrollToBottom();
    EXPECT_FLOAT_EQ(view_->offsetY(), 0.0f);
}

TEST_F(ScrollViewTest, InertiaCarriesOnAndBounceReturns) {
    view_->setBounceEnabled(true);
    down({100, 100});
    // The steps grow from 10 to 20 points, so the finger is still moving upward when it lifts and
    // the content is thrown on in that direction.
    move({100, 110});
    move({100, 130});
    up({100, 130});
    float released = view_->offsetY();
    frames(5);
    EXPECT_GT(view_->offsetY(), released);  // thrown on
    frames(200);
    // Ten more frames without a change show that the content has really come to rest and is not
    // just moving slowly.
    float rest = view_->offsetY();
    frames(10);
    EXPECT_FLOAT_EQ(view_->offsetY(), rest);  // settled

    // Pulled past the top, it springs back.
    view_->scrollToTop();
    // The content is already at its top, so dragging down by 50 pulls the offset below -400. That
    // is possible only with bounce on, and after release it has to return to exactly -400.
    down({100, 150});
    move({100, 120});
    move({100, 100});
    EXPECT_LT(view_->offsetY(), -400.0f);
    up({100, 100});
    frames(120);
    EXPECT_FLOAT_EQ(view_->offsetY(), -400.0f);
}

TEST_F(ScrollViewTest, DragFromAChildButtonScrollsAndCancelsIt) {
    Kinds log;
    Button* b = Button::create("btn.png");
    // The content starts 400 points down, so inner y 500 shows at world y 500 - 400 = 100.
    b->setPosition(Vec2(100, 500));  // inner coordinates: at world y 100
    b->setTouchCallback([&](Node*, TouchEventKind k) { log.push_back(k); });
    view_->addContent(b);
    frames(1);
    down({100, 100});
    // A move of 5 points still belongs to the button. At 30 points the view takes the touch,
    // scrolls and cancels the press, and the release adds nothing after that.
    move({100, 105});
    EXPECT_EQ(log, (Kinds{TouchEventKind::Began, TouchEventKind::Moved}));
    move({100, 130});
    EXPECT_EQ(log, (Kinds{TouchEventKind::Began, TouchEventKind::Moved, TouchEventKind::Cancelled}));
    EXPECT_GT(view_->offsetY(), -400.0f);
    up({100, 130});
    EXPECT_EQ(log.back(), TouchEventKind::Cancelled);

    // Content scrolled out of the view cannot be touched through the clip.
    view_->scrollToBottom();  // the button now sits at world y 500, above the view
    log.clear();
    // At offset 0 the button's world y equals its inner y, 500, while the view ends at 200, so the
    // clip must refuse the tap.
    tap({100, 500});
    EXPECT_TRUE(log.empty());
}

TEST_F(ScrollViewTest, ChildRemovedMidPressDoesNotLockTheView) {
    Button* b = Button::create("btn.png");
    b->setPosition(Vec2(100, 500));  // world y 100
    // The button leaves the scene in the middle of its own press, so it will not report an end to
    // the view. If the view went on waiting for one, the later drag could not scroll.
    b->setTouchCallback([](Node* sender, TouchEventKind k) {
        if (k == TouchEventKind::Began) sender->removeFromParent();
    });
    view_->addContent(b);
    frames(1);
    down({100, 100});
    drainAutoreleasePool();  // the button is gone
    up({100, 100});
    // A fresh drag on the view itself still scrolls.
    down({100, 100});
    move({100, 150});
    EXPECT_GT(view_->offsetY(), -400.0f);
    up({100, 150});
}

TEST_F(ScrollViewTest, ScrollBarShowsWhileTheContentMoves) {
    EXPECT_EQ(view_->scrollBarOpacity(), 0.0f);
    down({100, 100});
    move({100, 150});
    EXPECT_GT(view_->scrollBarOpacity(), 0.0f);
    up({100, 150});
    // After release the bar has to fade out completely, not just grow dim, so enough frames pass
    // for both the motion and the fade.
    frames(200);
    EXPECT_EQ(view_->scrollBarOpacity(), 0.0f);
    // Switched off, the bar stays at zero even during a drag, the moment when it would otherwise
    // show.
    view_->setScrollBarEnabled(false);
    down({100, 100});
    move({100, 150});
    EXPECT_EQ(view_->scrollBarOpacity(), 0.0f);
    up({100, 150});
}

TEST_F(ScrollViewTest, ZeroSizedViewTakesNoTouches) {
    int* behind = listenBehind();
    // The tap hits exactly the point where the empty view lies. A test that counts edges as inside
    // would still find that point in an area of no size, so such a view has to be ruled out
    // separately.
    view_->setViewSize(Size(0, 0));
    tap({0, 0});
    EXPECT_EQ(*behind, 1);
}

// The item list: a full-screen view anchored at its centre at (W/2, H/2 - 120) whose 2280-high
// content is anchored at its centre too. Whatever the order of the set-up calls, the content's
// lower-left corner is its position and its top meets the view's top, so button 0 at
// (W/2, H + 1550) of the content shows at (187.5, 484).
TEST_F(ScrollViewTest, AnchoredContentIsPlacedByItsCornerInAnyCallOrder) {
    // The window is 375 x 667. The view's lower-left corner is at y -120, and the content hangs
    // 667 - 2280 = -1613 below that. The button at 667 + 1550 = 2217 therefore shows at 2217 -
    // 1613 - 120 = 484.
    const Size win = Engine::get().visibleSize();
    enum Step { ViewSize, InnerAnchor, InnerSize, AddButton };
    std::vector<Step> steps{ViewSize, InnerAnchor, InnerSize, AddButton};
    // next_permutation goes through all 24 orders only when it starts from the lowest one, and it
    // is what ends the loop.
    std::sort(steps.begin(), steps.end());
    do {
        ScrollView* list = ScrollView::create();
        list->setAnchor(Vec2(0.5f, 0.5f));
        list->setPosition(Vec2(win.width / 2, win.height / 2 - 120));
        root_->addChild(list);
        Button* b = Button::create("btn.png");
        for (Step st : steps) {
            switch (st) {
            case ViewSize: list->setContentSize(win); break;
            case InnerAnchor: list->inner()->setAnchor(Vec2(0.5f, 0.5f)); break;
            case InnerSize: list->setInnerSize(Size(win.width, 2280)); break;
            case AddButton:
                b->setPosition(Vec2(win.width / 2, win.height + 1550));  // the list is window-sized
                list->addChild(b);
                break;
            }
        }
        SCOPED_TRACE(testing::Message() << "order " << steps[0] << steps[1] << steps[2] << steps[3]);
        // A node's position is given in its parent's space, so the parent does the conversion. The
        // parent is asked for after all steps because addChild places the button in the inner
        // container, not in the list.
        Vec2 at = b->parent()->toWorld(b->position());
        EXPECT_FLOAT_EQ(at.x, 187.5f);
        EXPECT_FLOAT_EQ(at.y, 484.0f);
        EXPECT_FLOAT_EQ(list->inner()->worldBoundingBox().maxY(), list->worldBoundingBox().maxY());
        // Takes this round's list out of the scene before the next order builds its own.
        list->removeFromParent();
    } while (std::next_permutation(steps.begin(), steps.end()));
}

// Children added with addChild go into the scrolling content: they move with it, and look-ups
// and removals on the view find them.
TEST_F(ScrollViewTest, AddChildPutsTheChildInTheScrollingContent) {
    Kinds log;
    Button* b = Button::create("btn.png");
    b->setPosition(Vec2(100, 500));  // content coordinates: world y 100
    b->setTouchCallback([&](Node*, TouchEventKind k) { log.push_back(k); });
    // The last argument is the tag, which the look-up and the removal below use on the view even
    // though the child sits in its container.
    view_->addChild(b, 0, 7);
    EXPECT_EQ(b->parent(), view_->inner());
    EXPECT_EQ(view_->childByTag(7), b);
    float before = b->toWorld(Vec2(0, 0)).y;
    // The drag begins at y 20, clear of the button at 90 to 110, so it scrolls the content without
    // pressing the button.
    down({100, 20});
    move({100, 60});
    move({100, 100});
    up({100, 100});
    // The offset started at -400, so adding 400 gives the distance scrolled. The button must have
    // moved by exactly that much.
    float moved = view_->offsetY() + 400.0f;
    EXPECT_GT(moved, 0.0f);
    EXPECT_FLOAT_EQ(b->toWorld(Vec2(0, 0)).y, before + moved);
    // The removal may drop the last reference to the button, so this one keeps it alive for the
    // parent check that follows.
    Retained<Button> keep(b);
    view_->removeChildByTag(7);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(view_->inner()->parent(), view_);  // the container itself stays
    view_->addChild(Sprite::create("btn.png"));
    // Clearing the view empties the scrolling content but must leave the container in place, or
    // children added later would have nowhere to go.
    view_->removeAllChildren();
    EXPECT_TRUE(view_->inner()->children().empty());
    EXPECT_EQ(view_->inner()->parent(), view_);
}

// A page view's pages already hold what is added to them, and it moves with the page.
TEST_F(PageViewTest, ChildOfAPageTurnsWithIt) {
    Sprite* s = Sprite::create("btn.png");
    s->setPosition(Vec2(50, 50));
    view_->page(1)->addChild(s);
    // Page 1 starts at x 200, so the sprite is at 250 before the jump and at 50 after it. No frame
    // runs in between, because jumpToPage moves the pages at once.
    float before = s->parent()->toWorld(s->position()).x;
    view_->jumpToPage(1);
    EXPECT_FLOAT_EQ(s->parent()->toWorld(s->position()).x, before - 200.0f);
}

TEST_F(ScrollViewTest, ListViewStacksItemsFromTheTop) {
    ListView* list = ListView::create();
    list->setViewSize(Size(100, 50));
    // The gap goes between items, not above the first or below the last. From the top at 70, the
    // first item covers 50 to 70, the second 25 to 45 and the third 0 to 20.
    list->setItemGap(5);
    for (int i = 0; i < 3; ++i) list->addItem(ImageView::create("btn.png"));
    root_->addChild(list);
    EXPECT_EQ(list->itemCount(), 3u);
    EXPECT_EQ(list->innerSize().height, 70.0f);  // 3 x 20 + 2 x 5
    EXPECT_FLOAT_EQ(list->item(0)->boundingBox().maxY(), 70.0f);
    EXPECT_FLOAT_EQ(list->item(1)->boundingBox().maxY(), 45.0f);
    EXPECT_FLOAT_EQ(list->item(2)->boundingBox().minY(), 0.0f);
    // The list starts at its top like any scroll view: a view of 50 less content of 70 gives -20.
    EXPECT_FLOAT_EQ(list->offsetY(), -20.0f);
}

} // namespace
