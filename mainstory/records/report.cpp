#include "mainstory/records/report.h"

#include "engine/scene/engine.h"

eng::Scene* report::createScene(bool puzzle) {
    eng::Scene* scene = eng::Scene::create();
    report* layer = create(puzzle);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

report* report::create(bool puzzle) { return eng::createObject<report>(puzzle); }

bool report::init(bool puzzle) {
    if (!eng::Layer::init()) return false;
    return true;
}

bool report::onTouchBegan(eng::Touch*) { return true; }

void report::onTouchEnded(eng::Touch*) {}
