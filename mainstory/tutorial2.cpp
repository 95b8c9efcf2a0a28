/*
 * Shows a centred label and listens for touches; the first one turns on Tutorial2_Button, which
 * init has cleared, and later ones change nothing.
 */
#include "mainstory/tutorial2.h"

#include "engine/scene/engine.h"
#include "shell/pictures.h"
#include "shell/save_data.h"

eng::Scene* Tutorial2::createScene() { return eng::sceneWithLayer<Tutorial2>(); }

bool Tutorial2::init() {
    if (!eng::Layer::init()) return false;
    SaveData::saveBool("Tutorial2_Button", false);
    const eng::Size size = eng::Engine::get().visibleSize();
    addChild(shell::label("TUTORIAL 2", 30, eng::Vec2(size.width / 2, size.height / 2), true));

    // The key is already reset at this point, so a touch cannot be recorded and then wiped by
    // init.
    listener_ = eng::OneTouchListener::create();
    listener_->onBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    eng::Engine::get().touches().addForNode(listener_.get(), this);
    return true;
}

bool Tutorial2::onTouchBegan(eng::Touch*) {
    if (!SaveData::loadBool("Tutorial2_Button")) SaveData::saveBool("Tutorial2_Button", true);
    return true;
}
