/*
 * Follows one finger at a time across a menu's items, highlights the item under it and activates
 * the one it is lifted from. init() builds a touch listener whose call-backs lead to began, moved,
 * ended and cancelled; onEnter registers it and onExit takes it away. touchId_ holds the finger
 * being followed, or -1 for none. select() makes each change of highlight, so selected_ and the
 * items' own state stay in step.
 */
#include "engine/ui/menu.h"

#include "engine/scene/engine.h"

namespace eng {

Menu* Menu::create() { return createObject<Menu>(); }

Menu* Menu::create(const std::vector<MenuItem*>& items) { return createObject<Menu>(items); }

bool Menu::init() { return init({}); }

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Node::init()) return false;
    setAnchor(Vec2(0, 0));
    // Created once, so a repeated init() keeps the listener it has. The menu holds its own
    // reference, given back in the destructor.
    if (!listener_) {
        listener_ = OneTouchListener::create();
        if (!listener_) return false;
        listener_->retain();
        listener_->setClaimsTouches(true);
        // The menu stays alive while an item's call-back runs: it may remove the menu.
        listener_->onBegan = [this](Touch* t) {
            Retained<Menu> keep(this);
            return began(t);
        };
        listener_->onMoved = [this](Touch* t) {
            Retained<Menu> keep(this);
            moved(t);
        };
        listener_->onEnded = [this](Touch* t) {
            Retained<Menu> keep(this);
            ended(t);
        };
        listener_->onCancelled = [this](Touch* t) {
            Retained<Menu> keep(this);
            cancelled(t);
        };
    }
    for (MenuItem* item : items) addItem(item);
    return true;
}

Menu::~Menu() {
    if (listener_) {
        if (listener_->isRegistered()) Engine::get().touches().remove(listener_);
        listener_->release();
    }
}

void Menu::onEnter() {
    Node::onEnter();
    Engine::get().touches().addForNode(listener_, this);
}

void Menu::onExit() {
    Engine::get().touches().remove(listener_);
    select(nullptr);
    touchId_ = -1;
    Node::onExit();
}

void Menu::setEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        select(nullptr);
        touchId_ = -1;
    }
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& kids = children();
    // Walked from the last child to the first, so of two overlapping items the later one wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isTouchEnabled() && item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (selected_.get() == item) return;
    if (selected_) selected_->setSelected(false);
    selected_ = item;
    if (item) item->setSelected(true);
}

bool Menu::began(Touch* t) {
    if (!enabled_ || touchId_ >= 0 || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(t->location);
    if (!item) return false;
    touchId_ = t->id;
    select(item);
    return true;
}

void Menu::moved(Touch* t) {
    if (t->id != touchId_) return;
    select(itemAt(t->location));
}

void Menu::ended(Touch* t) {
    if (t->id != touchId_) return;
    // The finger is let go and the highlight dropped before activate(), so the call-back finds no
    // touch in progress. The item is retained because its call-back may remove it.
    touchId_ = -1;
    Retained<MenuItem> item(itemAt(t->location));
    select(nullptr);
    if (item) item->activate();
}

void Menu::cancelled(Touch* t) {
    if (t->id != touchId_) return;
    touchId_ = -1;
    select(nullptr);
}

} // namespace eng
