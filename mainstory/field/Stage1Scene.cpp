#include "mainstory/field/Stage1Scene.h"

#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

eng::Scene* Stage1Scene::createScene() { return shell::taggedScene<Stage1Scene>(shell::kFieldScene); }

bool Stage1Scene::init() {
    if (!eng::Layer::init()) return false;
    SaveData::saveBool("TitleWindow", false);
    SaveData::saveBool("GAMESTART", true);
    addChild(shell::label(keys::missionNumber() == 2 ? "FIELD 2" : "FIELD 1", 30, shell::visibleArea().m));
    return true;
}
