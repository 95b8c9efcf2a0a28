#include "mainstory/ending/MonitorScene.h"

#include "engine/scene/engine.h"
#include "shell/screen_kit.h"

eng::Scene* MonitorScene::createScene() { return eng::sceneWithLayer<MonitorScene>(); }

bool MonitorScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    addChild(shell::picture("Monitor_BackGround.png", eng::Vec2(size.width / 2, size.height / 2)), 0, 10);
    return true;
}
