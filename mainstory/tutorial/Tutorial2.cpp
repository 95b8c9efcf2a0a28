#include "mainstory/tutorial/Tutorial2.h"

#include "shell/SaveData.h"
#include "shell/screen_kit.h"

eng::Scene* Tutorial2::createScene() { return eng::sceneWithLayer<Tutorial2>(); }

bool Tutorial2::init() {
    if (!eng::Layer::init()) return false;
    SaveData::saveBool("Tutorial2_Button", false);
    addChild(shell::label("TUTORIAL 2", 30, shell::visibleArea().m));
    listener_ = shell::listenForTouches(this, {.began = [this](eng::Touch* t) { return onTouchBegan(t); }});
    return true;
}

bool Tutorial2::onTouchBegan(eng::Touch*) {
    if (!SaveData::loadBool("Tutorial2_Button")) SaveData::saveBool("Tutorial2_Button", true);
    return true;
}
