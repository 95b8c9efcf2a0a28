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
    void setSwallowTouches(bool on);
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

protected:
    Widget();
    void emit(TouchEventKind kind);
    virtual void setHighlighted(bool h) { highlighted_ = h; }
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
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    bool init() override { return init("", "", ""); }
    void setScale9Enabled(bool on);  // with no insets the picture shows at its own size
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
    Sprite* normal_ = nullptr;
    Sprite* pressedSprite_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    std::string titleFont_;
    float titleSize_ = 20;
    Color3 titleColor_{255, 255, 255};
    bool enabled_ = true;
    bool scale9_ = false;
};

class ImageView : public Widget {
public:
    static ImageView* create(const std::string& file);
    bool init(const std::string& file);
    bool init() override { return init(""); }
    bool loadTexture(const std::string& file);
    Sprite* sprite() const { return sprite_; }
private:
    Sprite* sprite_ = nullptr;
};

// A plain container widget (pages, scroll content).
class LayoutWidget : public Widget {
public:
    static LayoutWidget* create();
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

// Vertical scroll view; initially shows the top of its content.
class ScrollView : public LayoutWidget {
public:
    static ScrollView* create();
    bool init() override;
    void setViewSize(Size s);  // = content size
    void setInnerSize(Size s);
    Size innerSize() const;
    LayoutWidget* inner() const { return inner_; }
    void addContent(Node* child);
    void setBounceEnabled(bool on) { bounce_ = on; }
    void setInertiaEnabled(bool on) { inertia_ = on; }
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    float offsetY() const;  // inner container's y
    void scrollToTop();
    bool touchBegan(Touch* t) override;
    void touchMoved(Touch* t) override;
    void touchEnded(Touch* t) override;
    void touchCancelled(Touch* t) override;
    void update(float dt) override;  // inertia and bounce back
private:
    void clampOffset(bool allowBounce);
    LayoutWidget* inner_ = nullptr;
    bool bounce_ = false, inertia_ = true, scrollBar_ = true;
    float velocity_ = 0;
    bool dragging_ = false;
};

// Horizontal pages of its size side by side.
class PageView : public LayoutWidget {
public:
    static PageView* create();
    bool init() override;
    void addPage(LayoutWidget* page);
    std::size_t pageCount() const { return pages_.size(); }
    LayoutWidget* page(std::size_t i) const { return pages_.at(i); }
    std::size_t currentPage() const { return current_; }
    void scrollToPage(std::size_t i);
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool touchBegan(Touch* t) override;
    void touchMoved(Touch* t) override;
    void touchEnded(Touch* t) override;
    void touchCancelled(Touch* t) override;
    // Children call this when a touch moves: past the threshold the view takes the touch.
    void childTouchMoved(Widget* child, Touch* t);
    void setContentSize(Size s) override;
    ~PageView() override;
private:
    void layoutPages();
    std::vector<LayoutWidget*> pages_;
    std::size_t current_ = 0;
    bool bounce_ = true;
    bool dragging_ = false;
    float dragStartX_ = 0;
};

class ListView : public ScrollView {
public:
    static ListView* create();
    void pushBackItem(Widget* item);
    void setItemsMargin(float m) { margin_ = m; }
    std::size_t itemCount() const { return items_.size(); }
private:
    void layoutItems();
    std::vector<Widget*> items_;
    float margin_ = 0;
};

// A tappable picture with a call-back on release inside.
class MenuItem : public Widget {
public:
    static MenuItem* create(const std::string& normal, const std::string& selected, std::function<void(Node*)> onTap);
    bool init(const std::string& normal, const std::string& selected, std::function<void(Node*)> onTap);
    bool init() override { return init("", "", nullptr); }
private:
    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    std::function<void(Node*)> onTap_;
};

} // namespace eng
