#include "sidestory/MenuScene.h"

MenuScene* MenuScene::create(eng::Layer* hub) { return eng::createObject<MenuScene>(hub); }

bool MenuScene::init(eng::Layer* hub) {
    if (!eng::Layer::init()) return false;
    hub_ = hub;
    return true;
}

eng::Action* MenuScene::item_icon_create(std::string) {
    eng::Action* wait = eng::Wait::create(1.0f);
    hub_->runAction(wait);
    return wait;
}
