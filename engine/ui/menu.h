#pragma once
// A menu: a container of menu items that takes their touches with one listener of its own, at
// its own global z.
#include <vector>

#include "engine/ui/widgets.h"

namespace eng {

// Items are its children (added with addItem or addChild) and keep their positions in the menu's
// space; the menu's position is its origin (no size, no anchor). A touch that begins on a visible,
// touch-enabled item is claimed and swallowed: the item under the finger is highlighted while it
// moves, and the item under it when it ends is tapped. Touches that begin elsewhere pass on.
class Menu : public Node {
public:
    [[nodiscard]] static Menu* create();
    [[nodiscard]] static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);
    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    MenuItem* itemAt(Vec2 worldPoint) const;  // the topmost item under the point that can be tapped
    void onEnter() override;
    void onExit() override;
    ~Menu() override;

private:
    bool began(Touch* t);
    void moved(Touch* t);
    void ended(Touch* t);
    void cancelled(Touch* t);
    void select(MenuItem* item);
    OneTouchListener* listener_ = nullptr;
    Retained<MenuItem> selected_;
    int touchId_ = -1;
    bool enabled_ = true;
};

} // namespace eng
