/*
 * Runs the tutorial as a chain of taps and three dialogues, with its state split between saved
 * keys and members. Tutorial_first turns true once a dialogue has closed, touch_cntrl stops taps
 * on the layer once the grid is up, and Tutorial_Button lets the memo card open once. A dialogue
 * starts in AutoSerif and comes back through dialogueFinished, which counts it; the third count
 * removes both layers and starts the field. buildScreen has to set both layers before a touch
 * arrives, since the handlers use them without a test.
 */
#include "mainstory/tutorial/Tutorial.h"

#include <string>
#include <vector>

#include "dialogue/Serif.h"
#include "dialogue/Talk.h"
#include "engine/core/log.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "mainstory/field/Stage1Scene.h"
#include "mainstory/tutorial/tutorial_dialogue.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {

constexpr const char* kMemoText = "1Fの廊下にいた囚人。\nチュートリアルに使われて\nいるが、本編はモブとして\n配置されて"
                                  "いるらしい\n\n特に情報はもって\nいなかった。";

} // namespace

eng::Scene* Tutorial::createScene() { return eng::sceneWithLayer<Tutorial>(); }

bool Tutorial::init() {
    if (!eng::Layer::init()) return false;
    // All three keys start over, so what an interrupted tutorial left cannot skip a dialogue or
    // leave every tap ignored.
    SaveData::saveBool("Tutorial_Button", false);
    SaveData::saveBool("touch_cntrl", false);
    SaveData::saveBool("Tutorial_first", false);
    listener_ = tutorial::buildScreen(this);
    return true;
}

// dialogueFinished leaves Tutorial_first true, so the key is cleared again when the layer goes.
Tutorial::~Tutorial() {
    SaveData::saveBool("Tutorial_first", false);
    removeAllChildren(true);
}

// The order of the tests picks the stage: nothing while a dialogue is open or the tutorial is
// over, then the first dialogue, then the hot spot until the grid has set touch_cntrl.
bool Tutorial::onTouchBegan(eng::Touch* touch) {
    if (finished || dialogueOpen) return true;
    if (!SaveData::loadBool("Tutorial_first")) {
        AutoSerif(1, 1);
        return true;
    }
    if (SaveData::loadBool("touch_cntrl")) return true;

    const eng::Size size = eng::Engine::get().visibleSize();
    // Made on the same tap that is tested against it below, so the first tap of this stage can
    // already hit. It is fully transparent and serves only as a rectangle.
    if (!hotSpot_) {
        hotSpot_ = eng::Sprite::create();
        hotSpot_->setPictureRect(eng::Rect(1, 1, 170, 75));
        hotSpot_->setOpacity(0);
        hotSpot_->setPosition(eng::Vec2(size.width / 2, size.height / 2 + 140));
        hotSpot_->setGlobalZ(16);
        TutorialLayer->addChild(hotSpot_);
    }
    if (!hotSpot_->boundingBox().containsPoint(touch->location)) return true;
    openGrid();
    return true;
}

void Tutorial::onTouchEnded(eng::Touch*) {}

void Tutorial::openGrid() {
    const eng::Size size = eng::Engine::get().visibleSize();
    const float w = size.width, h = size.height;
    TutorialLayer->removeChildByTag(kPicture, true);
    TutorialLayer->addChild(eng::Layer::create());
    eng::Sprite* background = shell::picture("Monitor_BackGround.png", eng::Vec2(w / 2, h / 2));
    TutorialLayer->addChild(background);
    // Tags count up row by row from 0, so a cell's tag is row * 3 + column. Tag 7 (kMobCell) is
    // row 2, column 1, at x = w / 2 and y = h - 160 - 240 = h - 400. A cell that could not be made
    // takes no tag, and the later ones move down by one.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            eng::ImageView* cell = eng::ImageView::create("_Secret.png");
            if (!cell) continue;
            cell->setAnchor(eng::Vec2(0.5f, 0.5f));
            cell->setPosition(eng::Vec2(w / 2 - 115 + 115 * column, h - 160 - 120 * row));
            cell->setGlobalZ(10);
            background->addChild(cell, 0, cellTag);
            ++cellTag;
        }
    }
    eng::Node* cell = background->childByTag(kMobCell);
    if (!cell) return;
    // From here onTouchBegan ignores taps on the layer, so a second grid cannot be opened over
    // this one; the card has its own callback.
    SaveData::saveBool("touch_cntrl", true);
    eng::Button* card =
        eng::Button::create("Monitor1/Tutorial_Mob.png", "Monitor1/MONITOR_BlueFrame/Tutorial_Mob.png", "");
    if (card) {
        card->setAnchor(eng::Vec2(0.5f, 0.5f));
        card->setTouchEnabled(true);
        // The cell's position in the picture, used unchanged in TutorialLayer: the picture
        // covers the screen exactly, so the two line up.
        card->setPosition(cell->position());
        TutorialLayer->addChild(card);
        // openMemoCard sets Tutorial_Button, so this test lets the card open only once, when the
        // touch ends.
        card->setTouchCallback([this](eng::Node*, eng::TouchEventKind kind) {
            if (kind != eng::TouchEventKind::Ended || SaveData::loadBool("Tutorial_Button")) return;
            openMemoCard();
        });
        mobCard_ = card;
    }
    // Comes after the card has taken the cell's position, because the cell may be destroyed here.
    background->removeChild(cell, true);
    AutoSerif(1, 2);
}

// Stacks the memo by global z: shadow 21, card and name button 22, memo text 23. The message box
// (23) and its text (25) are in the other layer, and the name button brings them up.
void Tutorial::openMemoCard() {
    const eng::Size size = eng::Engine::get().visibleSize();
    const float w = size.width, h = size.height;
    shell::playEffect("decision29.mp3", 0.3f);
    SaveData::saveBool("Tutorial_Button", true);

    eng::Layer* layer = eng::Layer::create();
    TutorialLayer->addChild(layer);
    eng::Sprite* shadow = shell::picture("Item/BlackShadow.png", eng::Vec2(w / 2, h / 2));
    shadow->setGlobalZ(21);
    layer->addChild(shadow, 0, 0);
    eng::Sprite* card = shell::picture("Monitor2/Tutorial_Mob.png", eng::Vec2(w / 2, h / 2));
    card->setGlobalZ(22);
    shadow->addChild(card, 0, 0);
    if (eng::Label* memo = tutorial::dialogueStyleLabel(kMemoText)) {
        memo->setTextColor(eng::Color4{0, 0, 0, 255});
        memo->setPosition(card->position() + eng::Vec2(88, 50));
        memo->setGlobalZ(23);
        card->addChild(memo);
    }

    eng::Button* name = eng::Button::create("PrisonerName_Frame_gray.png", "PrisonerName_Frame_blue.png", "");
    if (!name) return;
    name->setAnchor(eng::Vec2(0.5f, 0.5f));
    name->setTouchEnabled(true);
    name->setPosition(eng::Vec2(w / 2, h / 2 - 200));
    name->setTitleText("犯人は囚人Aだ");
    name->setTitleFontName(shell::kFont);
    name->setTitleFontSize(20);
    if (name->titleLabel()) name->titleLabel()->setAtlasFilter(eng::Filter::Nearest);
    name->setGlobalZ(22);
    // A widget draws in the pass of its nearest raised ancestor: the holder lifts the button
    // above the shadow (21), next to the card.
    eng::Node* holder = eng::Node::create();
    holder->setGlobalZ(22);
    TutorialLayer->addChild(holder);
    holder->addChild(name);
    // No one-shot guard: every tap on it reads the last line again.
    name->setTouchCallback([this](eng::Node*, eng::TouchEventKind kind) {
        if (kind == eng::TouchEventKind::Ended) AutoSerif(1, 3);
    });
    nameButton_ = name;
}

// dialogueOpen goes up before the label is made and comes down in dialogueFinished. When no label
// can be made, dialogueFinished runs at once with null, so the dialogue still counts and the
// tutorial moves on.
void Tutorial::AutoSerif(int c, int s) {
    if (dialogueOpen) return;
    dialogueOpen = true;
    Talk* label = tutorial::openDialogue(BoxLayer, c, s, 1, [this](Talk* l) { dialogueFinished(l); });
    if (!label) dialogueFinished(nullptr);
}

void Tutorial::dialogueFinished(Talk* label) {
    // Holds a reference for the rest of the call: removing the layers and replacing the scene may
    // drop the others, and members are still used in between.
    eng::Retained<Tutorial> self(this);
    tutorial::closeDialogue(BoxLayer, label);
    dialogueOpen = false;
    SaveData::saveBool("Tutorial_first", true);
    // The first tap's dialogue makes this 1, the grid's 2 and the name button's 3; only exactly 3
    // goes on to the field.
    if (++talkCount != 3) return;
    BoxLayer->removeFromParent(true);
    TutorialLayer->removeFromParent(true);
    // Keeps onTouchBegan from doing anything during the one-second fade, when its layers are
    // already off the screen.
    finished = true;
    eng::Engine::get().replaceScene(Stage1Scene::createScene(), eng::Transition::fade(1.0f, eng::kBlack));
}
