/*
 * Turns touches into widget events and runs the buttons, scrolling views, pages, lists and menu
 * items built on them. A press comes in through the widget's own listener, goes to the nearest
 * ancestor that intercepts child touches, and then to the widget's call-back, unless that ancestor
 * has taken it. A scrolling view follows one touch at a time: trackId_ holds its id, and
 * trackSource_ the child that forwarded it, or null when the view itself was hit. When a drag
 * begins, the child's press is cancelled from outside and the view moves its content with the
 * finger. Inertia, spring back and page turns run later in the per-frame updates, which stand
 * still during a drag. Pictures and titles are not children, so their owners draw them through
 * drawPart.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/media/canvas.h"
#include "engine/scene/engine.h"
#include "engine/ui/menu.h"

namespace eng {

namespace {

// Movement past this distance (points) turns a press into a drag of the container.
constexpr float kDragThreshold = 10.0f;
// Inertia: velocity kept per frame, and the speed under which it stops.
constexpr float kInertiaDecay = 0.92f;
constexpr float kInertiaStop = 0.3f;
// Bounce back and page turns close this share of the remaining distance per frame.
constexpr float kSpring = 0.25f;
// Distance in points under which a spring step goes straight to its target. Closing a quarter of
// the gap per frame would otherwise creep towards it for many more frames.
constexpr float kSnap = 0.5f;

// The point is taken into the node's own space, so the test is a plain rectangle from (0, 0) to
// the content size, wherever the node sits.
bool insideContent(const Node* n, Vec2 world) {
    Size s = n->contentSize();
    Vec2 p = n->toNodeSpace(world);
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

// Null has two causes: an empty name, which means no picture is wanted and is not logged, and a
// failed load, which is. Callers have to check for null either way.
Sprite* loadPicture(const std::string& file) {
    if (file.empty()) return nullptr;
    Sprite* s = Sprite::create(file);
    if (!s) {
        logf("widget picture missing: %s", file.c_str());
        return nullptr;
    }
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Widget

Widget::Widget() = default;

// The handlers capture a bare this, so the listener has to leave the touch system before the
// widget is gone; releasing our reference alone would not unregister it.
Widget::~Widget() {
    if (listener_) {
        if (listener_->isRegistered()) Engine::get().touches().remove(listener_);
        listener_->release();
        listener_ = nullptr;
    }
}

bool Widget::init() {
    if (!Node::init()) return false;
    // A repeated init keeps the first listener. It gets touches once onEnter registers it.
    if (!listener_) {
        listener_ = OneTouchListener::create();
        if (!listener_) return false;
        listener_->retain();
        // Each handler keeps the widget alive: its call-back may remove it or an ancestor.
        listener_->onBegan = [this](Touch* t) {
            Retained<Widget> keep(this);
            return touchBegan(t);
        };
        listener_->onMoved = [this](Touch* t) {
            Retained<Widget> keep(this);
            touchMoved(t);
        };
        listener_->onEnded = [this](Touch* t) {
            Retained<Widget> keep(this);
            touchEnded(t);
        };
        listener_->onCancelled = [this](Touch* t) {
            Retained<Widget> keep(this);
            touchCancelled(t);
        };
    }
    // swallow_ may have been set before there was a listener, when setClaimsTouches could just
    // store it.
    listener_->setClaimsTouches(swallow_);
    return true;
}

void Widget::setTouchEnabled(bool on) { touchEnabled_ = on; }

void Widget::setClaimsTouches(bool on) {
    swallow_ = on;
    if (listener_) listener_->setClaimsTouches(on);
}

// A widget with an empty box cannot be hit. The walk up the parents makes clipped parts
// untouchable: a row scrolled out of its view still contains the point in its own box, but the
// view's box does not.
bool Widget::hitTest(Vec2 worldPoint) const {
    Size s = contentSize();
    if (s.width <= 0 || s.height <= 0) return false;
    if (!insideContent(this, worldPoint)) return false;
    for (const Node* p = parent(); p; p = p->parent())
        if (p->clipsChildren() && !insideContent(p, worldPoint)) return false;
    return true;
}

bool Widget::canClaim(const Touch* t) const {
    return touchEnabled_ && isRunning() && isVisibleInTree() && hitTest(t->location);
}

void Widget::onEnter() {
    Node::onEnter();
    if (listener_) Engine::get().touches().addForNode(listener_, this);
}

void Widget::onExit() {
    if (listener_) Engine::get().touches().remove(listener_);
    // Leaving the scene drops a press silently; nothing of it can end any more.
    pressed_ = false;
    // The reset matters when the widget enters a scene again: with pressed_ still set, touchBegan
    // would refuse each new press.
    touchId_ = -1;
    trackId_ = -1;
    trackSource_ = nullptr;
    setHighlighted(false);
    Node::onExit();
}

// Callers update pressed_ and the highlight before emitting, so a call-back that reads or changes
// the widget sees the new state.
void Widget::emit(TouchEventKind kind) {
    if (!callback_) return;
    Retained<Widget> keep(this);
    TouchCallback cb = callback_;  // the call-back may replace itself
    cb(this, kind);
}

// Stops at the first intercepting ancestor. Passing the touch further out is that container's job,
// which DragView does by calling this method on itself. A button in a page view in a scroll view
// thus reports to the page view, and the page view to the scroll view.
void Widget::forwardToContainer(TouchEventKind kind, Touch* t) {
    if (!propagate_) return;
    for (Node* p = parent(); p; p = p->parent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && w->interceptsChildTouches()) {
            Retained<Widget> keep(w);
            // The container may call cancelPress on this widget during the call, so callers look
            // at pressed_ again afterwards.
            w->childTouch(kind, this, t);
            return;
        }
    }
}

// One press at a time: a second finger is refused while pressed_ is set. The press is recorded
// before the container hears of it, so that the container can cancel it at once.
bool Widget::touchBegan(Touch* t) {
    if (pressed_ || !canClaim(t)) return false;
    pressed_ = true;
    touchId_ = t->id;
    setHighlighted(true);
    forwardToContainer(TouchEventKind::Began, t);
    if (pressed_) emit(TouchEventKind::Began);
    return true;
}

// Tests the id and not pressed_: after a container has taken the press, pressed_ is false, but the
// moves must still be forwarded because the container's drag lives on them.
void Widget::touchMoved(Touch* t) {
    if (t->id != touchId_) return;
    forwardToContainer(TouchEventKind::Moved, t);
    if (!pressed_) return;  // a container took the touch
    // Sliding off the widget drops the highlight but not the press; sliding back lights it again.
    setHighlighted(hitTest(t->location));
    emit(TouchEventKind::Moved);
}

void Widget::touchEnded(Touch* t) {
    if (t->id != touchId_) return;
    touchId_ = -1;
    forwardToContainer(TouchEventKind::Ended, t);
    if (!pressed_) return;
    pressed_ = false;
    bool inside = hitTest(t->location);
    setHighlighted(false);
    // Ended therefore means released inside the widget. A release outside arrives as Cancelled.
    emit(inside ? TouchEventKind::Ended : TouchEventKind::Cancelled);
}

void Widget::touchCancelled(Touch* t) {
    if (t->id != touchId_) return;
    touchId_ = -1;
    forwardToContainer(TouchEventKind::Cancelled, t);
    if (!pressed_) return;
    pressed_ = false;
    setHighlighted(false);
    emit(TouchEventKind::Cancelled);
}

// Ends the press from outside, as a container does when its drag begins. pressTaken runs even
// without a press, because a DragView tracks touches without setting pressed_ and has to pass the
// cancel on to its own child. touchId_ is kept on purpose, so the widget goes on forwarding this
// touch.
void Widget::cancelPress() {
    Retained<Widget> keep(this);
    pressTaken();
    if (!pressed_) return;
    pressed_ = false;
    setHighlighted(false);
    emit(TouchEventKind::Cancelled);
}

// Tells whether the recorded touch can still send events, so that a lost one does not block the
// view for good. If the tracked child leaves the scene, its onExit sets both of its ids to -1,
// this returns false and a new touch may start. Both ids are compared because a plain widget holds
// the touch in touchId_, while a nested view holds it in trackId_.
bool Widget::trackingLive() const {
    if (trackId_ < 0) return false;
    if (!trackSource_) return isRunning();
    // The child that forwarded the touch was removed or let go of it without telling us.
    return trackSource_->isRunning() && (trackSource_->touchId_ == trackId_ || trackSource_->trackId_ == trackId_);
}

// Does for a part what the scene does for a child: joins its transform, opacity and tint to the
// owner's. An owner at 0.5 and a part at 128 draw at about 0.25; a tint of 128 on 128 gives 64,
// and 255 leaves the other value unchanged.
void Widget::drawPart(Node* part, Canvas& canvas, const DrawState& state) {
    if (!part || !part->isVisible()) return;
    DrawState s = state;
    s.toWorld = state.toWorld * part->toParentTransform();
    s.opacity = state.opacity * (float)part->opacity() / 255.0f;
    Color3 c = part->color();
    s.color = Color3{(unsigned char)(state.color.r * c.r / 255), (unsigned char)(state.color.g * c.g / 255),
                     (unsigned char)(state.color.b * c.b / 255)};
    part->draw(canvas, s);
}

// ---------------------------------------------------------------------------------------------
// Button

Button* Button::create(const std::string& n, const std::string& p, const std::string& d) {
    return createObject<Button>(n, p, d);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!Widget::init()) return false;
    setAnchor(Vec2(0.5f, 0.5f));
    touchEnabled_ = true;
    setPictures(normal, pressed, disabled);
    return true;
}

Button::~Button() = default;

// An empty or missing name clears that picture. The normal picture sets the button's size; without
// one the size stays as it was. The Node version of setContentSize is called to avoid a second
// layout.
void Button::setPictures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    normal_ = loadPicture(normal);
    pressedSprite_ = loadPicture(pressed);
    disabled_ = loadPicture(disabled);
    if (normal_) Node::setContentSize(normal_->contentSize());
    layoutParts();
    updateLook();
}

void Button::setContentSize(Size s) {
    Node::setContentSize(s);
    layoutParts();
}

void Button::layoutParts() {
    Size s = contentSize();
    Vec2 mid(s.width / 2, s.height / 2);
    // With or without nine-slice (no insets), each picture shows at its own size, centred.
    for (Sprite* p : {normal_.get(), pressedSprite_.get(), disabled_.get()}) {
        if (!p) continue;
        p->setAnchor(Vec2(0.5f, 0.5f));
        p->setPosition(mid);
    }
    if (title_) {
        title_->setAnchor(Vec2(0.5f, 0.5f));
        title_->setPosition(mid);
    }
}

void Button::setNineSliceEnabled(bool on) {
    nineSlice_ = on;
    layoutParts();
}

// The setters store their value first and then call this, so text, font and size may come in any
// order; the label appears once a font is known. A change of text alone reuses the label, while a
// new font or size needs a new one, which is why alignment and colour are applied again below.
void Button::rebuildTitle() {
    if (titleFont_.empty()) return;  // a title label needs its font file
    if (title_ && title_->fontFile() == titleFont_ && title_->fontSize() == titleSize_) {
        title_->setString(titleText_);
    } else {
        Label* l = Label::create(titleText_, titleFont_, titleSize_);
        if (!l) {
            logf("button title font missing: %s", titleFont_.c_str());
            // The earlier label, if there is one, stays in place.
            return;
        }
        title_ = l;
    }
    title_->setHorizontalAlignment(titleH_);
    title_->setVerticalAlignment(titleV_);
    title_->setTextColor(Color4{titleColor_.r, titleColor_.g, titleColor_.b, 255});
    layoutParts();
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    rebuildTitle();
}

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    rebuildTitle();
}

void Button::setTitleColor(Color3 c) {
    titleColor_ = c;
    if (title_) title_->setTextColor(Color4{c.r, c.g, c.b, 255});
}

void Button::setTitleAlignment(HAlign h, VAlign v) {
    titleH_ = h;
    titleV_ = v;
    if (title_) {
        title_->setHorizontalAlignment(h);
        title_->setVerticalAlignment(v);
    }
}

std::string Button::titleText() const { return titleText_; }

// Disabling during a press cancels it, so the call-back gets Cancelled and no later Ended.
void Button::setEnabled(bool on) {
    enabled_ = on;
    if (!on && pressed_) cancelPress();
    updateLook();
}

// The filter belongs to the texture, so anything else drawn from it changes too. It is not
// remembered here: pictures set later need another call.
void Button::setPictureFilter(Filter f) {
    for (Sprite* p : {normal_.get(), pressedSprite_.get(), disabled_.get()})
        if (p && p->texture()) p->texture()->setFilter(f);
}

// A missing state picture falls back to the normal one, so the result is null when that is missing
// as well. A disabled button does not show the pressed picture.
Sprite* Button::shownPicture() const {
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && highlighted_ && pressedSprite_) return pressedSprite_;
    return normal_;
}

void Button::updateLook() {}

void Button::setHighlighted(bool h) { Widget::setHighlighted(h); }

// Refused before any state changes, so the container hears nothing of this touch from the button.
bool Button::touchBegan(Touch* t) {
    if (!enabled_) return false;
    return Widget::touchBegan(t);
}

void Button::draw(Canvas& canvas, const DrawState& state) {
    drawPart(shownPicture(), canvas, state);
    drawPart(title_, canvas, state);
}

void Button::describe(ValueMap& out) const {
    out["title"] = titleText_;
    out["enabled"] = enabled_;
    out["texture"] = normal_ ? normal_->shownFile() : std::string();
    // This is the highlight, so it reads false while a held finger is outside the button.
    out["pressed"] = highlighted_;
    out["titleColor"] = ValueVector{Value(int(titleColor_.r)), Value(int(titleColor_.g)), Value(int(titleColor_.b))};
    if (title_ && title_->isVisible() && !titleText_.empty()) {
        // The title is drawn as a part, not a child: its world box is the button's transform of its own.
        const Size s = title_->contentSize();
        const Rect b = (toWorldTransform() * title_->toParentTransform()).applyRect(Rect(0, 0, s.width, s.height));
        out["titleBox"] = ValueVector{Value(b.origin.x), Value(b.origin.y), Value(b.size.width), Value(b.size.height)};
    }
}

// ---------------------------------------------------------------------------------------------
// ImageView

ImageView* ImageView::create(const std::string& file) { return createObject<ImageView>(file); }

bool ImageView::init(const std::string& file) {
    if (!Widget::init()) return false;
    setAnchor(Vec2(0.5f, 0.5f));
    // A picture that cannot be loaded does not fail creation; the view just shows nothing.
    if (!file.empty()) setPicture(file);
    return true;
}

ImageView::~ImageView() = default;

// On failure the old picture and size stay. On success the view takes the picture's size, and the
// corner anchor makes the two boxes coincide.
bool ImageView::setPicture(const std::string& file) {
    Sprite* s = loadPicture(file);
    if (!s) return false;
    sprite_ = s;
    Node::setContentSize(s->contentSize());
    s->setAnchor(Vec2(0, 0));
    s->setPosition(Vec2(0, 0));
    return true;
}

void ImageView::draw(Canvas& canvas, const DrawState& state) { drawPart(sprite_, canvas, state); }

void ImageView::describe(ValueMap& out) const {
    out["texture"] = sprite_ ? sprite_->shownFile() : std::string();
}

// ---------------------------------------------------------------------------------------------
// LayoutWidget

LayoutWidget* LayoutWidget::create() { return createObject<LayoutWidget>(); }

bool LayoutWidget::init() { return Widget::init(); }

void LayoutWidget::draw(Canvas& canvas, const DrawState& state) {
    if (!bgOn_) return;
    Size s = contentSize();
    canvas.fillRect(state.toWorld, Rect(0, 0, s.width, s.height), bg_, state.opacity);
}

// ---------------------------------------------------------------------------------------------
// DragView

void DragView::onEnter() {
    LayoutWidget::onEnter();
    // onExit clears the touch ids but not this flag. Left set, it would keep the views' update
    // returning early, with no inertia, spring or page turn.
    dragging_ = false;
    startUpdate();
}

// A touch on the view itself, with no child forwarding it. The null trackSource_ marks it so and
// has to be set before track, since later events are sorted by it.
bool DragView::touchBegan(Touch* t) {
    if (trackingLive() || !canClaim(t)) return false;
    trackSource_ = nullptr;
    track(TouchEventKind::Began, t);
    return true;
}

// A touch that a child forwards arrives through childTouch, so the view's own handlers skip it;
// otherwise one move could count twice.
void DragView::touchMoved(Touch* t) {
    if (t->id == trackId_ && !trackSource_) track(TouchEventKind::Moved, t);
}

void DragView::touchEnded(Touch* t) {
    if (t->id == trackId_ && !trackSource_) track(TouchEventKind::Ended, t);
}

void DragView::touchCancelled(Touch* t) {
    if (t->id == trackId_ && !trackSource_) track(TouchEventKind::Cancelled, t);
}

void DragView::childTouch(TouchEventKind kind, Widget* child, Touch* t) {
    if (!touchEnabled_) return;  // the child stays touchable; the view just does not scroll
    if (kind == TouchEventKind::Began) {
        if (trackingLive()) return;
        trackSource_ = child;
        track(kind, t);
        return;
    }
    // Both id and child must match, so a second finger on another child cannot move the content.
    if (t->id != trackId_ || trackSource_ != child) return;
    track(kind, t);
}

// Called through cancelPress when an outer view takes the drag. trackTaken_ stops this view from
// starting a drag with the same touch, and the cancel travels inward to the child that was
// pressed.
void DragView::pressTaken() {
    trackTaken_ = true;
    dragging_ = false;
    if (trackSource_) trackSource_->cancelPress();
}

// Forwarding comes last: the outer view may take the touch at once and set trackTaken_, which a
// later reset would wipe out, and its trackingLive reads this view's trackId_.
void DragView::beginTrack(Touch* t, Vec2 cur) {
    trackId_ = t->id;
    trackTaken_ = false;
    dragging_ = false;
    trackStart_ = cur;
    forwardToContainer(TouchEventKind::Began, t);
}

// Decides whether this view owns the drag. The finger must move more than 10 points along the
// view's axis and at least as far along it as across it. For a vertical view, (4, 12) starts a
// drag, (14, 12) does not, and (12, 12) does unless an outer view took it first. Once dragging,
// moves are no longer forwarded, so an outer view cannot take over midway.
bool DragView::dragStarts(Touch* t, Vec2 cur, bool vertical) {
    if (dragging_) return true;
    // An outer view may take a cross-axis drag first; once taken, it keeps getting the touch.
    forwardToContainer(TouchEventKind::Moved, t);
    // Forwarding can run call-backs that take this view out of the scene, which resets trackId_;
    // the touch is then no longer ours.
    if (trackTaken_ || trackId_ != t->id) return false;
    Vec2 d = cur - trackStart_;
    float along = vertical ? d.y : d.x, across = vertical ? d.x : d.y;
    if (std::fabs(along) <= kDragThreshold || std::fabs(along) < std::fabs(across)) return false;
    dragging_ = true;
    // The child gets Cancelled, so a drag that began on a button does not also tap it.
    if (trackSource_) trackSource_->cancelPress();
    return true;
}

// Forgets the touch but leaves the scroll speed alone, so a throw can go on after the release.
void DragView::endTrack() {
    trackId_ = -1;
    trackSource_ = nullptr;
    dragging_ = false;
    trackTaken_ = false;
}

// ---------------------------------------------------------------------------------------------
// ScrollView

namespace {

// The thin bar at the right edge that shows where the view is in its content.
class ScrollBar : public Node {
public:
    explicit ScrollBar(ScrollView* view) : view_(view) {}
    // Drawn with the view's content, so a raised view's bar shows over what the view covers.
    bool drawsInAncestorPass() const override { return true; }
    void draw(Canvas& canvas, const DrawState& state) override {
        float alpha = view_->scrollBarOpacity();
        if (alpha <= 0) return;
        Size view = view_->contentSize();
        float innerH = view_->innerSize().height;
        // Nothing to scroll, no bar. This also keeps the division below away from zero.
        if (innerH <= view.height || view.height <= 0) return;
        // The bar takes the same share of the view as the view takes of the content, but at least
        // 12 points. A 200-point view on 800 points of content gives 50.
        float h = std::max(12.0f, view.height * view.height / innerH);
        float range = view_->maxOffsetY() - view_->minOffsetY();
        // Clamped because a bounce can carry the offset past either end.
        float t = range > 0 ? std::clamp((view_->offsetY() - view_->minOffsetY()) / range, 0.0f, 1.0f) : 0;
        // With that 50-point bar, t = 0.5 gives 200 - 0.5 * 150 = 125, so the bar covers 75 to
        // 125.
        float top = view.height - t * (view.height - h);  // t = 0: the top of the content shown
        canvas.fillRect(state.toWorld, Rect(view.width - 6, top - h, 4, h), Color4{128, 128, 128, 200},
                        state.opacity * alpha);
    }
private:
    // Not retained: the bar is the view's child, and a reference back would keep both alive for
    // ever.
    ScrollView* view_;
};

constexpr int kBarFrames = 40;  // the bar stays this long after the content stops

// The inner container: tells its view when its anchor or size changes.
class ScrollContent : public LayoutWidget {
public:
    ScrollView* view = nullptr;
    void setAnchor(Vec2 a) override {
        LayoutWidget::setAnchor(a);
        if (view) view->scrollToTop();
    }
    void setContentSize(Size s) override {
        LayoutWidget::setContentSize(s);
        if (view) view->scrollToTop();
    }
};

} // namespace

ScrollView* ScrollView::create() { return createObject<ScrollView>(); }

bool ScrollView::init() {
    if (!LayoutWidget::init()) return false;
    setClippingEnabled(true);
    touchEnabled_ = true;
    auto* content = createObject<ScrollContent>();
    if (!content) return false;
    content->retain();
    content->setPositionAtCorner(true);
    addChild(content);
    // The reference from new is kept as the view's own and given back in the destructor.
    bar_ = new (std::nothrow) ScrollBar(this);
    if (!bar_) {
        content->release();
        return false;
    }
    addChild(bar_, 1 << 30);
    // From here on addChild goes into the content.
    inner_ = content;
    // Set after inner_, because a change of the content's size or anchor calls scrollToTop, which
    // uses inner_.
    content->view = this;
    return true;
}

ScrollView::~ScrollView() {
    if (inner_) {
        // Others may still hold the content, so its pointer back is cleared before the view is
        // gone.
        static_cast<ScrollContent*>(inner_)->view = nullptr;
        inner_->release();
    }
    if (bar_) bar_->release();
}

// While init is running inner_ is null and children go to the view itself; that is how the content
// and the bar get there.
Node* ScrollView::contentParent() { return inner_ ? static_cast<Node*>(inner_) : this; }

void ScrollView::setContentSize(Size s) {
    LayoutWidget::setContentSize(s);
    if (inner_) scrollToTop();
}

void ScrollView::describe(ValueMap& out) const {
    Size in = innerSize();
    Vec2 at = inner_->position();
    out["innerSize"] = ValueVector{Value(in.width), Value(in.height)};
    out["offset"] = ValueVector{Value(at.x), Value(at.y)};
}

float ScrollView::scrollBarOpacity() const {
    if (!scrollBar_ || barFrames_ <= 0) return 0;
    // Full strength until 20 frames are left, then a linear fade: 10 frames left gives 0.5.
    return std::min(1.0f, (float)barFrames_ / (kBarFrames / 2));
}

void ScrollView::setViewSize(Size s) { setContentSize(s); }

void ScrollView::setInnerSize(Size s) { inner_->setContentSize(s); }

Size ScrollView::innerSize() const { return inner_->contentSize(); }

void ScrollView::addContent(Node* child) { inner_->addChild(child); }

float ScrollView::offsetY() const { return inner_->position().y; }

float ScrollView::innerBottom() const { return inner_->boundingBox().minY(); }

// The offset at which the content's top meets the view's top. offsetY() - innerBottom() is the
// distance from the box's bottom edge to its position, so the limit holds for any anchor. With
// that distance 0, a 200-point view and 800 points of content, it is -600.
float ScrollView::minOffsetY() const {
    float innerH = inner_->boundingBox().size.height;
    return offsetY() - innerBottom() + (contentSize().height - innerH);
}

// The offset at which the content's bottom meets the view's bottom, 0 in the example for
// minOffsetY. Content shorter than the view gives the same value as the minimum, which pins it to
// the top. The result is not below the minimum, as std::clamp requires.
float ScrollView::maxOffsetY() const {
    float bottomMin = contentSize().height - inner_->boundingBox().size.height;
    return offsetY() - innerBottom() + std::max(0.0f, bottomMin);
}

void ScrollView::moveInner(float dy) {
    Vec2 p = inner_->position();
    inner_->setPosition(Vec2(p.x, p.y + dy));
}

// y points up, so the smallest offset is the one that shows the top.
void ScrollView::scrollToTop() {
    velocity_ = 0;
    Vec2 p = inner_->position();
    inner_->setPosition(Vec2(p.x, minOffsetY()));
}

void ScrollView::scrollToBottom() {
    velocity_ = 0;
    Vec2 p = inner_->position();
    inner_->setPosition(Vec2(p.x, maxOffsetY()));
}

void ScrollView::clampOffset(bool allowBounce) {
    if (allowBounce) return;
    float y = offsetY();
    float lo = minOffsetY(), hi = maxOffsetY();
    float c = std::clamp(y, lo, hi);
    if (c != y) {
        moveInner(c - y);
        velocity_ = 0;
    }
}

void ScrollView::track(TouchEventKind kind, Touch* t) {
    Vec2 cur = toNodeSpace(t->location);
    switch (kind) {
    case TouchEventKind::Began:
        // Touching the view stops content that is still coasting.
        velocity_ = 0;
        beginTrack(t, cur);
        break;
    case TouchEventKind::Moved: {
        if (!dragStarts(t, cur, true)) return;
        // Both points are measured in the view's space, which stays put while the content moves.
        float dy = cur.y - toNodeSpace(t->previousLocation).y;
        float y = offsetY();
        if (bounce_ && (y < minOffsetY() || y > maxOffsetY())) dy *= 0.5f;  // resistance when over
        moveInner(dy);
        clampOffset(bounce_);
        if (bounce_) {  // pulled past an end: at most half the view's height
            float slack = contentSize().height / 2, now = offsetY();
            float c = std::clamp(now, minOffsetY() - slack, maxOffsetY() + slack);
            if (c != now) moveInner(c - now);
        }
        // The last step becomes the speed of the throw, in points per frame.
        velocity_ = dy;
        lastMoveFrame_ = Engine::get().frameCount();
        break;
    }
    case TouchEventKind::Ended:
    case TouchEventKind::Cancelled:
        forwardToContainer(kind, t);  // an outer view that saw the start lets go too
        // A finger held still before release throws nothing.
        if (!inertia_ || !dragging_ || Engine::get().frameCount() - lastMoveFrame_ > 2) velocity_ = 0;
        // Comes after the speed test, which still reads dragging_.
        endTrack();
        break;
    }
}

void ScrollView::pressTaken() {
    velocity_ = 0;
    DragView::pressTaken();
}

void ScrollView::update(float) {
    float before = offsetY();
    if (dragging_) {
        barFrames_ = kBarFrames;
        return;
    }
    updateScroll();
    if (offsetY() != before) barFrames_ = kBarFrames;
    else if (barFrames_ > 0) --barFrames_;
}

void ScrollView::updateScroll() {
    float lo = minOffsetY(), hi = maxOffsetY();
    if (velocity_ != 0) {
        moveInner(velocity_);
        // A speed of 10 moves 10, 9.2, 8.5 points and so on, and stops after 43 frames and about
        // 121 points.
        velocity_ *= kInertiaDecay;
        if (std::fabs(velocity_) < kInertiaStop) velocity_ = 0;
        float y = offsetY();
        // Past an end the speed also halves, so it keeps 0.46 of itself per frame and the
        // overshoot stays short. Without bounce the content stops at the end.
        if (y < lo || y > hi) {
            if (!bounce_) clampOffset(false);
            else velocity_ *= 0.5f;
        }
    }
    if (!bounce_) return;
    float y = offsetY();
    float target = std::clamp(y, lo, hi);
    // The spring waits until the inertia is used up, so the two do not pull against each other.
    if (target == y || velocity_ != 0) return;
    // From 40 points past an end the steps are 10, 7.5, 5.6 and so on.
    float step = (target - y) * kSpring;
    if (std::fabs(target - y) < kSnap) step = target - y;
    moveInner(step);
}

// ---------------------------------------------------------------------------------------------
// PageView

PageView* PageView::create() { return createObject<PageView>(); }

bool PageView::init() {
    if (!LayoutWidget::init()) return false;
    setClippingEnabled(true);
    touchEnabled_ = true;
    return true;
}

PageView::~PageView() {
    for (LayoutWidget* p : pages_) p->release();
}

void PageView::addPage(LayoutWidget* page) { insertPage(page, pages_.size()); }

// A null page or one already held is ignored, and an index past the end appends. pages_ holds its
// own reference beside the child list's, released in the destructor.
void PageView::insertPage(LayoutWidget* page, std::size_t index) {
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    index = std::min(index, pages_.size());
    page->retain();
    pages_.insert(pages_.begin() + (std::ptrdiff_t)index, page);
    if (page->parent() != this) addChild(page);
    // Puts the current page in place at once, cutting short a turn in progress.
    offsetX_ = -(float)current_ * contentSize().width;
    layoutPages();
}

void PageView::setContentSize(Size s) {
    Node::setContentSize(s);
    // The offset is in points, so a new width needs a new one for the same page.
    offsetX_ = -(float)current_ * s.width;
    layoutPages();
}

// Gives the pages the view's size and sets them side by side. With a width of 300 and page 2
// current the offset is -600: page 2 sits at 0 and page 1 at -300.
void PageView::layoutPages() {
    Size s = contentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        LayoutWidget* p = pages_[i];
        p->setContentSize(s);
        p->setAnchor(Vec2(0, 0));
        p->setPosition(Vec2(offsetX_ + (float)i * s.width, 0));
    }
}

// Sets the target and leaves the movement to update, which slides there; jumpToPage moves at once.
// An index too large means the last page.
void PageView::scrollToPage(std::size_t i) {
    if (pages_.empty()) return;
    current_ = std::min(i, pages_.size() - 1);
}

void PageView::jumpToPage(std::size_t i) {
    scrollToPage(i);
    offsetX_ = -(float)current_ * contentSize().width;
    layoutPages();
}

void PageView::update(float) {
    if (dragging_) return;
    float target = -(float)current_ * contentSize().width;
    // Exact comparison works because the snap below ends by assigning target itself.
    if (offsetX_ == target) return;
    float d = target - offsetX_;
    offsetX_ = std::fabs(d) < kSnap ? target : offsetX_ + d * kSpring;
    if (std::fabs(target - offsetX_) < kSnap) offsetX_ = target;
    layoutPages();
}

void PageView::track(TouchEventKind kind, Touch* t) {
    Vec2 cur = toNodeSpace(t->location);
    float w = contentSize().width;
    switch (kind) {
    case TouchEventKind::Began:
        dragStartX_ = cur.x;
        beginTrack(t, cur);
        break;
    case TouchEventKind::Moved: {
        if (!dragStarts(t, cur, false)) return;
        offsetX_ += cur.x - toNodeSpace(t->previousLocation).x;
        // Three pages of width 300 give -600 to 0; with bounce the finger can pull a third of a
        // page further, from -700 to 100.
        float lo = -(float)(pages_.empty() ? 0 : pages_.size() - 1) * w, hi = 0;
        float slack = bounce_ ? w / 3 : 0;
        offsetX_ = std::clamp(offsetX_, lo - slack, hi + slack);
        layoutPages();
        break;
    }
    case TouchEventKind::Ended:
    case TouchEventKind::Cancelled: {
        forwardToContainer(kind, t);  // an outer view that saw the start lets go too
        // A drag turns at most one page, judged by the whole distance from the press: 10 points or
        // less, or a cancelled touch, leaves current_ alone and update slides back.
        if (dragging_ && kind == TouchEventKind::Ended) {
            float dx = cur.x - dragStartX_;
            if (dx < -kDragThreshold && current_ + 1 < pages_.size()) ++current_;
            else if (dx > kDragThreshold && current_ > 0) --current_;
        }
        endTrack();
        break;
    }
    }
}

void PageView::childTouchMoved(Widget* child, Touch* t) { childTouch(TouchEventKind::Moved, child, t); }


// ---------------------------------------------------------------------------------------------
// ListView

ListView* ListView::create() { return createObject<ListView>(); }

ListView::~ListView() {
    for (Widget* w : items_) w->release();
}

void ListView::addItem(Widget* item) {
    if (!item) return;
    item->retain();
    items_.push_back(item);
    // Goes into the moving content, not the view. The list keeps its own reference, released in
    // the destructor.
    addContent(item);
    layoutItems();
}

// Stacks the items from the top down, with the margin between them but not at the ends. Heights 40
// and 60 with margin 10 total 110; in a 200-point view the content is 200 high, and the items
// cover 160 to 200 and 90 to 150.
void ListView::layoutItems() {
    float total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        total += items_[i]->boundingBox().size.height;
        if (i) total += margin_;
    }
    Size view = contentSize();
    // At least the view's height, so that a short list starts at the top edge.
    float innerH = std::max(total, view.height);
    float top = innerH;
    // Items are shifted by the gap between their box and its place, which works for any anchor.
    for (Widget* w : items_) {
        Rect b = w->boundingBox();
        Vec2 p = w->position();
        // Place the item's box with its top at `top` and its left edge at 0.
        w->setPosition(Vec2(p.x - b.minX(), p.y + (top - b.maxY())));
        top -= b.size.height + margin_;
    }
    // Resizing the content also scrolls it to the top, so adding an item brings the list back to
    // its start.
    setInnerSize(Size(view.width, innerH));
}

// ---------------------------------------------------------------------------------------------
// MenuItem

MenuItem* MenuItem::create(const std::string& n, const std::string& s, std::function<void(Node*)> onTap) {
    return createObject<MenuItem>(n, s, std::move(onTap));
}

bool MenuItem::init(const std::string& normal, const std::string& selected, std::function<void(Node*)> onTap) {
    if (!Widget::init()) return false;
    setAnchor(Vec2(0.5f, 0.5f));
    touchEnabled_ = true;
    onTap_ = std::move(onTap);
    normal_ = loadPicture(normal);
    selected_ = loadPicture(selected);
    if (normal_) Node::setContentSize(normal_->contentSize());
    for (Sprite* s : {normal_.get(), selected_.get()}) {
        if (!s) continue;
        s->setAnchor(Vec2(0, 0));
        s->setPosition(Vec2(0, 0));
    }
    return true;
}

MenuItem::~MenuItem() = default;

// Inside a menu, Widget::onEnter is skipped and the item's own listener is not registered, so a
// touch is not handled twice.
void MenuItem::onEnter() {
    if (dynamic_cast<Menu*>(parent())) Node::onEnter();  // the menu's listener serves it
    else Widget::onEnter();
}

void MenuItem::activate() {
    if (!onTap_) return;
    Retained<MenuItem> keep(this);
    auto cb = onTap_;  // the call-back may replace itself
    cb(this);
}

void MenuItem::touchEnded(Touch* t) {
    // Worked out first, because Widget::touchEnded clears touchId_ and pressed_. If a container
    // took the press, pressed_ is already false and there is no tap.
    bool tap = pressed_ && t->id == touchId_ && hitTest(t->location);
    Widget::touchEnded(t);
    if (tap) activate();
}

// Without a selected picture the normal one shows during a press too.
void MenuItem::draw(Canvas& canvas, const DrawState& state) {
    drawPart(highlighted_ && selected_ ? selected_ : normal_, canvas, state);
}

} // namespace eng
