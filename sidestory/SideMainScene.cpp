#include "sidestory/SideMainScene.h"

#include "engine/scene/engine.h"
#include "shell/screen_kit.h"

eng::Scene* SideMainScene::createScene() { return eng::sceneWithLayer<SideMainScene>(); }

bool SideMainScene::init() {
    if (!eng::Layer::init()) return false;
    const shell::Area a = shell::visibleArea();
    addChild(shell::label("SIDE STORY", 30, a.m));
    addChild(shell::picture("back_icon.png", a.m + eng::Vec2(150, 300)), 10, kBack);
    listener_ = shell::listenForTouches(this, {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                               .ended = [this](eng::Touch* t) { onTouchEnded(t); }});
    return true;
}

bool SideMainScene::onTouchBegan(eng::Touch*) { return true; }

void SideMainScene::onTouchEnded(eng::Touch* touch) {
    eng::Node* back = childByTag(kBack);
    if (!back) return;
    back->setVisible(true);
    if (back->boundingBox().containsPoint(touch->location)) eng::Engine::get().popScene();
}
