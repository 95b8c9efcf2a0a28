/*
 * Plays one dialogue, then announces the mission and pushes the field. The first tap sets
 * Tutorial2_Button and calls AutoSerif, whose end reaches dialogueFinished; that swaps the two
 * layers for labels and queues the scene change. The key is cleared in init, so each new screen
 * accepts one tap.
 */
#include "mainstory/tutorial/Tutorial2.h"

#include "dialogue/Talk.h"
#include "engine/scene/action.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "mainstory/field/Stage1Scene.h"
#include "mainstory/tutorial/tutorial_dialogue.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

eng::Scene* Tutorial2::createScene() { return eng::sceneWithLayer<Tutorial2>(); }

bool Tutorial2::init() {
    if (!eng::Layer::init()) return false;
    SaveData::saveBool("Tutorial2_Button", false);
    listener_ = tutorial::buildScreen(this);
    return true;
}

bool Tutorial2::onTouchBegan(eng::Touch*) {
    if (finished || SaveData::loadBool("Tutorial2_Button")) return true;
    SaveData::saveBool("Tutorial2_Button", true);
    AutoSerif(1, 1);
    return true;
}

void Tutorial2::onTouchEnded(eng::Touch*) {}

// Without a label the finish runs at once with null, so the mission labels and the field still
// follow.
void Tutorial2::AutoSerif(int c, int s) {
    Talk* label = tutorial::openDialogue(BoxLayer, c, s, 2, [this](Talk* l) { dialogueFinished(l); });
    if (!label) dialogueFinished(nullptr);
}

void Tutorial2::dialogueFinished(Talk* label) {
    // Keeps this object alive while its layers are removed and the labels are added.
    eng::Retained<Tutorial2> self(this);
    tutorial::closeDialogue(BoxLayer, label);
    // Only the first finish passes; a later one would add the labels and push the field a second
    // time.
    if (talkCount++ != 0) return;
    BoxLayer->removeFromParent(true);
    TutorialLayer->removeFromParent(true);
    finished = true;

    const eng::Size size = eng::Engine::get().visibleSize();
    const eng::Vec2 m(size.width / 2, size.height / 2);
    // Both on screen: they are read during the half second before the field.
    if (eng::Label* mission = eng::Label::create("Mission2", shell::kFont, 30, eng::Size(), eng::HAlign::Left)) {
        mission->setPosition(m + eng::Vec2(0, 40));
        mission->setGlobalZ(30);
        mission->setOpacity(255);
        mission->setAtlasFilter(eng::Filter::Nearest);
        addChild(mission, 0, kLabels);
    }
    // The callback captures nothing, so it does not depend on this object. The music stops just
    // before the push, and the 0.5 second fade comes on top of the 0.5 second wait.
    eng::Action* next = eng::Sequence::create(
        {eng::Wait::create(0.5f), eng::CallBack::create([] {
             eng::Audio::stopMusic();
             eng::Engine::get().pushScene(Stage1Scene::createScene(), eng::Transition::fade(0.5f, eng::kBlack));
         })});
    eng::Label* order =
        eng::Label::create("脱獄犯を全員突き止めろ！", shell::kFont, 30, eng::Size(), eng::HAlign::Left);
    if (order) {
        order->setPosition(m + eng::Vec2(0, -10));
        order->setGlobalZ(30);
        addChild(order, 0, kLabels);
    }
    // Without the label the layer itself waits, so the field still follows.
    (order ? static_cast<eng::Node*>(order) : this)->runAction(next);
}
