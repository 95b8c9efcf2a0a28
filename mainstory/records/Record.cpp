#include "mainstory/records/Record.h"

#include "engine/scene/engine.h"
#include "shell/screen_kit.h"
#include "shell/TitleScene.h"

eng::Scene* Record::createScene() { return eng::sceneWithLayer<Record>(); }

bool Record::init() {
    if (!eng::Layer::init()) return false;
    const shell::Area a = shell::visibleArea();
    addChild(shell::label("RECORD", 30, a.m));
    addChild(shell::picture("back_icon.png", a.m + eng::Vec2(150, 300)), 0, kClose);
    listener_ = shell::listenForTouches(this, {.ended = [this](eng::Touch* t) { onTouchEnded(t); }});
    return true;
}

void Record::onTouchEnded(eng::Touch* touch) {
    eng::Node* close = childByTag(kClose);
    if (!close || !close->boundingBox().containsPoint(touch->location)) return;
    shell::playEffect("cancel8.mp3", 0.65f);
    eng::Engine::get().pushScene(TitleScene::createScene(), eng::Transition::fade(0.5f, eng::kBlack));
}
