/*
 * Puts one centred label on its layer; it handles no touches and starts no other scene by itself.
 */
#include "mainstory/tutorial.h"

#include "engine/scene/engine.h"
#include "shell/pictures.h"

eng::Scene* Tutorial::createScene() { return eng::sceneWithLayer<Tutorial>(); }

bool Tutorial::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    addChild(shell::label("TUTORIAL", 30, eng::Vec2(size.width / 2, size.height / 2), true));
    return true;
}
