#include "mainstory/tutorial/Tutorial.h"

#include "shell/screen_kit.h"

eng::Scene* Tutorial::createScene() { return eng::sceneWithLayer<Tutorial>(); }

bool Tutorial::init() {
    if (!eng::Layer::init()) return false;
    addChild(shell::label("TUTORIAL", 30, shell::visibleArea().m));
    return true;
}
