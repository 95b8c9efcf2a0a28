/*
 * Shows a title label and a back icon, and pops the scene when a touch ends inside the icon. Where
 * the touch began does not matter, only where it lifts.
 */
#include "sidestory/side_main_scene.h"

#include "engine/scene/engine.h"
#include "shell/pictures.h"

eng::Scene* SideMainScene::createScene() { return eng::sceneWithLayer<SideMainScene>(); }

bool SideMainScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    const float w = size.width, h = size.height;
    addChild(shell::label("SIDE STORY", 30, eng::Vec2(w / 2, h / 2), true));
    addChild(shell::picture("back_icon.png", eng::Vec2(w / 2 + 150, h / 2 + 300)), 10, kBack);

    listener_ = eng::OneTouchListener::create();
    listener_->onBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    listener_->onEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    // Registered last, with both handlers in place, and tied to this node.
    eng::Engine::get().touches().addForNode(listener_.get(), this);
    return true;
}

// Accepts the touch wherever it lands; without this no end would reach onTouchEnded.
bool SideMainScene::onTouchBegan(eng::Touch*) { return true; }

void SideMainScene::onTouchEnded(eng::Touch* touch) {
    eng::Node* back = childByTag(kBack);
    if (!back) return;
    back->setVisible(true);
    if (back->boundingBox().containsPoint(touch->location)) eng::Engine::get().popScene();
}
