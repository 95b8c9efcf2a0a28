/*
 * Shows a bare screen with the word RECORD in the middle and a back icon. Lifting a finger on the
 * icon pushes a new title scene with a half-second fade, so this screen stays beneath it on the
 * stack.
 */
#include "mainstory/record.h"

#include "engine/scene/engine.h"
#include "shell/pictures.h"
#include "shell/title_scene.h"

eng::Scene* Record::createScene() { return eng::sceneWithLayer<Record>(); }

bool Record::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    const eng::Vec2 m(size.width / 2, size.height / 2);
    addChild(shell::label("RECORD", 30, m, true));
    addChild(shell::picture("back_icon.png", m + eng::Vec2(150, 300)), 0, kClose);

    listener_ = eng::OneTouchListener::create();
    // The touch has to be accepted here, or the listener would not get its end, where the icon is
    // tested.
    listener_->onBegan = [](eng::Touch*) { return true; };
    listener_->onEnded = [this](eng::Touch* t) { onTouchEnded(t); };
    eng::Engine::get().touches().addForNode(listener_.get(), this);
    return true;
}

void Record::onTouchEnded(eng::Touch* touch) {
    eng::Node* close = childByTag(kClose);
    if (!close || !close->boundingBox().containsPoint(touch->location)) return;
    shell::playEffect("cancel8.mp3", 0.65f);
    eng::Engine::get().pushScene(TitleScene::createScene(), eng::Transition::fade(0.5f, eng::kBlack));
}
