/*
 * Builds the closed state of a field panel and carries out the steps of opening that the panels
 * share. initPanel must succeed first, since it creates the nodes and the listener the other
 * methods work on. After that a derived panel's onTouchBegan decides when to call openPanel,
 * passing its own menu flag setter and content builder.
 */
#include "mainstory/panels/Panel.h"

#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "shell/screen_kit.h"

// The listener's callback holds a plain this, so it must be gone before the panel is. Listener is
// null if initPanel never got as far as setting it.
Panel::~Panel() {
    if (Listener) eng::Engine::get().touches().remove(Listener.get());
}

// The panel's own flag is among the six, so it blocks a second opening as well as one over another
// menu.
bool Panel::allFlagsClear() const {
    return !getItemMenu() && !getMapMenu() && !getMemoMenu() && !getMissionMenu() && !getPuzzleMenu() && !getHintMenu();
}

bool Panel::initPanel(const Look& look) {
    if (!eng::Layer::init()) return false;
    eng::Audio::setMusicVolume(0.3f);
    eng::Audio::setEffectsVolume(0.5f);
    setTag(look.tag);
    const eng::Size size = eng::Engine::get().visibleSize();

    eng::Layer* mapLayer = eng::Layer::create();
    mapLayer->setGlobalZ(16);
    addChild(mapLayer);
    setMapLayer(mapLayer);
    eng::Node* mapNode = eng::Node::create();
    mapNode->setGlobalZ(16);
    mapLayer->addChild(mapNode);
    setMapNode(mapNode);
    eng::Layer* background = eng::Layer::create();
    addChild(background);
    setBackGround(background);

    // The icon is placed from mapNode's position and hit-tested through MapNode by tag, so both
    // depend on the node set above.
    eng::Sprite* icon = shell::picture(look.icon, mapNode->position() + look.iconOffset);
    icon->setGlobalZ(21);
    mapNode->addChild(icon, 0, kIconTag);

    eng::Node* heading = shell::label(look.title, 60, eng::Vec2(size.width / 2, size.height - 50), true);
    heading->setGlobalZ(22);
    heading->setVisible(false);
    addChild(heading, 0, kTitleTag);

    // The call goes through the virtual onTouchBegan, so each panel's own handler runs.
    setListener(shell::listenForTouches(this, {.began = [this](eng::Touch* t) { return onTouchBegan(t); }}));
    return true;
}

bool Panel::iconContains(eng::Vec2 p) const { return childContains(getMapNode(), kIconTag, p); }

eng::Label* Panel::title() const { return dynamic_cast<eng::Label*>(childByTag(kTitleTag)); }

void Panel::showTitle(bool on) {
    if (eng::Node* t = childByTag(kTitleTag)) t->setVisible(on);
}

void Panel::setSwallowing(bool on) {
    if (Listener) Listener->setClaimsTouches(on);
}

void Panel::notifyOpened() {
    // Calling an empty std::function throws, and the callback may not have been set.
    if (opened_) opened_();
}

// While build runs, panelOpen is still false unless build sets it itself, as Mission::buildContent
// does.
void Panel::openPanel(void (Panel::*setMenu)(bool), const std::function<void()>& build) {
    shell::playEffect("enter17.mp3", 0.65f);
    (this->*setMenu)(true);
    setSwallowing(true);
    showTitle(true);
    build();
    panelOpen = true;
    notifyOpened();
}

// The caller must keep the returned layer in place of the one passed in, which has left the tree.
eng::Layer* Panel::renewDetailLayer(eng::Layer* detail) {
    if (detail) {
        detail->removeAllChildren(true);
        detail->removeFromParent(true);
    }
    eng::Layer* fresh = eng::Layer::create();
    getBackGround()->addChild(fresh);
    return fresh;
}

// On a 640 x 960 screen the icon lands at (470, 780). closeIconContains tests only the icon placed
// last.
eng::Sprite* Panel::placeCloseIcon(eng::Node* parent, float globalZ, int tag) {
    const eng::Size size = eng::Engine::get().visibleSize();
    eng::Sprite* icon = picture("closeicon.png", eng::Vec2(size.width / 2 + 150, size.height / 2 + 300), globalZ);
    parent->addChild(icon, 0, tag);
    setCloseIcon(icon);
    return icon;
}

eng::Sprite* Panel::picture(const std::string& file, eng::Vec2 at, float globalZ) {
    eng::Sprite* s = shell::picture(file, at);
    s->setGlobalZ(globalZ);
    return s;
}
