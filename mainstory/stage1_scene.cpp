/*
 * Shows a centred label for the field, "FIELD 2" when the NextMission key is set and "FIELD 1"
 * otherwise. init also clears TitleWindow and sets GAMESTART, so both keys change as soon as the
 * layer is made.
 */
#include "mainstory/stage1_scene.h"

#include "engine/scene/engine.h"
#include "shell/pictures.h"
#include "shell/save_data.h"

eng::Scene* Stage1Scene::createScene() {
    eng::Scene* scene = eng::sceneWithLayer<Stage1Scene>();
    if (scene) scene->setTag(2);
    return scene;
}

bool Stage1Scene::init() {
    if (!eng::Layer::init()) return false;
    SaveData::saveBool("TitleWindow", false);
    SaveData::saveBool("GAMESTART", true);
    const eng::Size size = eng::Engine::get().visibleSize();
    addChild(shell::label(SaveData::loadBool("NextMission") ? "FIELD 2" : "FIELD 1", 30,
                          eng::Vec2(size.width / 2, size.height / 2), true));
    return true;
}
