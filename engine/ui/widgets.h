#pragma once
// Widgets: buttons, image views, layouts, scroll views, page views, list views, menu items.
#include <functional>
#include <string>
#include <vector>

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/touch.h"

namespace eng {

class OneTouchListener;

enum class TouchEventKind { Began, Moved, Ended, Cancelled };

// Base of touchable widgets. A widget claims a touch only when it and every ancestor are visible,
// it is enabled, and the touch lies inside it and inside every clipping ancestor.
// Claimed touches are swallowed unless told otherwise. It stays alive while its call-back runs.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Node* sender, TouchEventKind kind)>;
    bool init() override;
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setClaimsTouches(bool on);
    void setPropagateTouches(bool on) { propagate_ = on; }  // a parent scroll/page view sees the touch too
    void setTouchCallback(TouchCallback cb) { callback_ = std::move(cb); }  // replaces the previous one
    bool isHighlighted() const { return highlighted_; }
    bool hitTest(Vec2 worldPoint) const;
    void onEnter() override;
    void onExit() override;
    ~Widget() override;

    // Touch handling; subclasses extend.
    virtual bool touchBegan(Touch* t);
    virtual void touchMoved(Touch* t);
    virtual void touchEnded(Touch* t);
    virtual void touchCancelled(Touch* t);
    // A parent container's drag takes the touch: the press ends as cancelled.
    void cancelPress();
    // Touch-enabled, visible with every ancestor, and the point inside it and its clipping ancestors.
    bool canClaim(const Touch* t) const;
    bool drawsInAncestorPass() const override { return true; }

protected:
    Widget();
    void emit(TouchEventKind kind);
    virtual void setHighlighted(bool h) { highlighted_ = h; }
    // Containers (scroll and page views) see their children's touches and may take them over.
    virtual bool interceptsChildTouches() const { return false; }
    virtual void childTouch(TouchEventKind kind, Widget* child, Touch* t) {}
    virtual void pressTaken() {}  // cancelPress() was called: stop following the touch
    void forwardToContainer(TouchEventKind kind, Touch* t);
    // Draws a picture or label the widget owns (not a child), in the widget's draw pass.
    static void drawPart(Node* part, Canvas& canvas, const DrawState& state);
    int touchId_ = -1;
    // Container drag tracking: the touch followed, who delivers it (null: own listener).
    int trackId_ = -1;
    Retained<Widget> trackSource_;
    // True while a tracked touch can still arrive (its source widget still holds it).
    bool trackingLive() const;
    bool trackTaken_ = false;
    Vec2 trackStart_;
    unsigned lastMoveFrame_ = 0;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool propagate_ = true;
    bool highlighted_ = false;
    bool pressed_ = false;
    TouchCallback callback_;
    OneTouchListener* listener_ = nullptr;
};

class Button : public Widget {
public:
    // Pictures by file name; pressed and disabled may be "".
    [[nodiscard]] static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    bool init() override { return init("", "", ""); }
    // Replaces the pictures; the content size becomes the normal picture's size.
    void setPictures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    Sprite* disabledSprite() const { return disabled_; }
    Sprite* shownPicture() const;  // the picture drawn now, or null
    bool isNineSliceEnabled() const { return nineSlice_; }
    void setContentSize(Size s) override;
    void draw(Canvas& canvas, const DrawState& state) override;
    ~Button() override;
    void setNineSliceEnabled(bool on);  // with no insets the picture shows at its own size
    void setTitleText(const std::string& text);
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    void setTitleColor(Color3 c);
    void setTitleAlignment(HAlign h, VAlign v = VAlign::Center);
    Label* titleLabel() const { return title_; }
    std::string titleText() const;
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    Sprite* normalSprite() const { return normal_; }
    Sprite* pressedSprite() const { return pressedSprite_; }
    void setPictureFilter(Filter f);  // on every picture of the button
    void describe(ValueMap& out) const override;
    bool touchBegan(Touch* t) override;
protected:
    void setHighlighted(bool h) override;
private:
    void updateLook();
    void layoutParts();
    void rebuildTitle();
    std::string titleText_;
    HAlign titleH_ = HAlign::Center;
    VAlign titleV_ = VAlign::Center;
    Retained<Sprite> normal_;
    Retained<Sprite> pressedSprite_;
    Retained<Sprite> disabled_;
    Retained<Label> title_;
    std::string titleFont_;
    float titleSize_ = 20;
    Color3 titleColor_{255, 255, 255};
    bool enabled_ = true;
    bool nineSlice_ = false;
};

class ImageView : public Widget {
public:
    [[nodiscard]] static ImageView* create(const std::string& file);
    bool init(const std::string& file);
    bool init() override { return init(""); }
    bool setPicture(const std::string& file);
    Sprite* sprite() const { return sprite_; }
    void draw(Canvas& canvas, const DrawState& state) override;
    void describe(ValueMap& out) const override;
    ~ImageView() override;
private:
    Retained<Sprite> sprite_;
};

// A plain container widget (pages, scroll content).
class LayoutWidget : public Widget {
public:
    [[nodiscard]] static LayoutWidget* create();
    bool init() override;
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool clipsChildren() const override { return clipping_; }
    void setBackgroundColor(Color4 c, bool on = true) { bg_ = c; bgOn_ = on; }
    void draw(Canvas& canvas, const DrawState& state) override;
private:
    bool clipping_ = false;
    Color4 bg_{};
    bool bgOn_ = false;
};

// Scroll and page views: follow one touch, their own or one a child forwards, and take it over
// from the child once it drags far enough along the view's axis.
class DragView : public LayoutWidget {
public:
    void onEnter() override;  // schedules the per-frame update
    bool touchBegan(Touch* t) override;
    void touchMoved(Touch* t) override;
    void touchEnded(Touch* t) override;
    void touchCancelled(Touch* t) override;
protected:
    bool interceptsChildTouches() const override { return true; }
    void childTouch(TouchEventKind kind, Widget* child, Touch* t) override;
    void pressTaken() override;
    virtual void track(TouchEventKind kind, Touch* t) = 0;
    void beginTrack(Touch* t, Vec2 cur);  // follow t from cur; an outer view sees the start too
    // Before a drag: passes the move on, and starts the drag once the touch has gone past the
    // threshold mostly along the axis. True while dragging.
    bool dragStarts(Touch* t, Vec2 cur, bool vertical);
    void endTrack();  // stop following the touch
    bool dragging_ = false;
};

// Vertical scroll view; initially shows the top of its content. The inner container is placed by
// its lower-left corner whatever its anchor, and the view shows its top again whenever the
// container's anchor or size or the view's size changes. Children added to the view (addChild,
// addContent) go into the inner container and scroll; look-ups and removals look there first.
class ScrollView : public DragView {
public:
    [[nodiscard]] static ScrollView* create();
    bool init() override;
    void setViewSize(Size s);  // = content size
    void setContentSize(Size s) override;
    void setInnerSize(Size s);
    Size innerSize() const;
    LayoutWidget* inner() const { return inner_; }
    Node* contentParent() override;
    void addContent(Node* child);
    void setBounceEnabled(bool on) { bounce_ = on; }
    void setInertiaEnabled(bool on) { inertia_ = on; }
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    float offsetY() const;  // inner container's y
    void scrollToTop();
    void scrollToBottom();
    float minOffsetY() const;  // lowest inner y: the top of the content shown
    float maxOffsetY() const;  // highest inner y: the bottom of the content shown
    bool isScrollBarEnabled() const { return scrollBar_; }
    bool isBounceEnabled() const { return bounce_; }
    bool isInertiaEnabled() const { return inertia_; }
    void update(float dt) override;  // inertia and bounce back
    float scrollBarOpacity() const;   // 0 when hidden; shown while the content moves
    void describe(ValueMap& out) const override;  // inner size and offset
    ~ScrollView() override;
protected:
    void pressTaken() override;
private:
    void track(TouchEventKind kind, Touch* t) override;
    void clampOffset(bool allowBounce);
    void updateScroll();
    Node* bar_ = nullptr;
    int barFrames_ = 0;
    float innerBottom() const;
    void moveInner(float dy);
    LayoutWidget* inner_ = nullptr;
    bool bounce_ = false, inertia_ = true, scrollBar_ = true;
    float velocity_ = 0;
};

// Horizontal pages of its size side by side.
class PageView : public DragView {
public:
    [[nodiscard]] static PageView* create();
    bool init() override;
    void addPage(LayoutWidget* page);
    void insertPage(LayoutWidget* page, std::size_t index);
    std::size_t pageCount() const { return pages_.size(); }
    LayoutWidget* page(std::size_t i) const { return pages_.at(i); }
    std::size_t currentPage() const { return current_; }
    void scrollToPage(std::size_t i);
    void jumpToPage(std::size_t i);  // no animation
    float offsetX() const { return offsetX_; }  // x of the first page
    void setBounceEnabled(bool on) { bounce_ = on; }
    void update(float dt) override;  // the page-turn animation
    // Children call this when a touch moves: past the threshold the view takes the touch.
    void childTouchMoved(Widget* child, Touch* t);
    void setContentSize(Size s) override;
    ~PageView() override;
private:
    void track(TouchEventKind kind, Touch* t) override;
    void layoutPages();
    float offsetX_ = 0;
    std::vector<LayoutWidget*> pages_;
    std::size_t current_ = 0;
    bool bounce_ = true;
    float dragStartX_ = 0;
};

class ListView : public ScrollView {
public:
    [[nodiscard]] static ListView* create();
    void addItem(Widget* item);
    void setItemGap(float m) { margin_ = m; }
    std::size_t itemCount() const { return items_.size(); }
    Widget* item(std::size_t i) const { return items_.at(i); }
    ~ListView() override;
private:
    void layoutItems();
    std::vector<Widget*> items_;
    float margin_ = 0;
};

// A tappable picture with a call-back on release inside. In a Menu, the menu takes its touches
// (its own listener stays off); elsewhere it takes them itself at its own global z.
class MenuItem : public Widget {
public:
    [[nodiscard]] static MenuItem* create(const std::string& normal, const std::string& selected, std::function<void(Node*)> onTap);
    bool init(const std::string& normal, const std::string& selected, std::function<void(Node*)> onTap);
    bool init() override { return init("", "", nullptr); }
    void setTapCallback(std::function<void(Node*)> onTap) { onTap_ = std::move(onTap); }
    void setSelected(bool on) { setHighlighted(on); }  // shows the selected picture
    bool isSelected() const { return highlighted_; }
    void activate();  // runs the tap call-back
    void onEnter() override;
    void touchEnded(Touch* t) override;
    void draw(Canvas& canvas, const DrawState& state) override;
    ~MenuItem() override;
private:
    Retained<Sprite> normal_;
    Retained<Sprite> selected_;
    std::function<void(Node*)> onTap_;
};

} // namespace eng
