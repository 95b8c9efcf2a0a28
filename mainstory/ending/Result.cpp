/*
 * Shows the rank badge or the failure picture, with buttons to go on and, after a clear, to share
 * the rank. init picks the picture from "Rank_settei" and the stored mission and letter, and saves
 * the badge and share names; nextScene then adds the buttons. twittersher reads those names back,
 * draws the share picture off screen, writes it to a file and passes the path on from the save
 * callback.
 */
#include "mainstory/ending/Result.h"

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/media/render_texture.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "engine/ui/menu.h"
#include "engine/ui/widgets.h"
#include "mainstory/records/ending_texts.h"
#include "mainstory/tutorial/Tutorial2.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"
#include "shell/TitleScene.h"
#include "shell/Twitter.h"

namespace {

const char* rankTitle(const std::string& letter) {
    if (letter == "D") return "ランクD：ヘボ看守";
    if (letter == "C") return "ランクC：適当看守";
    if (letter == "B") return "ランクB：見習い看守";
    if (letter == "A") return "ランクA：プロ看守";
    // Any other letter ends up here, so callers have to pass one that clearedMission has accepted.
    return "ランクS：King Of Prison";
}

// The mission the stored keys name and its letter; 0 when they name none usable.
int clearedMission(std::string& letter) {
    int mission = 0;
    // The order matters when both flags are set: mission 1 is taken and its letter is read.
    if (SaveData::loadBool("Mission1_Clear"))
        mission = 1;
    else if (SaveData::loadBool("Mission2_Clear"))
        mission = 2;
    if (mission == 0) return 0;
    letter = SaveData::loadString(mission == 1 ? "Guard_Rank1" : "Guard_Rank2");
    // The letter may already be overwritten when this returns 0, so callers have to go by the
    // number.
    return records::isRankLetter(letter) ? mission : 0;
}

eng::Transition blackFade() { return eng::Transition::fade(0.5f); }

} // namespace

eng::Scene* Result::createScene() { return eng::sceneWithLayer<Result>(); }

bool Result::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    const float W = size.width, H = size.height;
    backLayer = eng::Layer::create();
    addChild(backLayer.get());

    // Stays in use after a failed accusation, and also when a badge is due but the stored keys do
    // not yield one.
    badgeName = "Failed.png";
    if (SaveData::loadBool("Rank_settei")) {
        std::string letter;
        const int mission = clearedMission(letter);
        if (mission == 0) {
            eng::logLine(eng::LogPriority::Warn, "main", "result: no mission or rank letter for a badge");
            // Tells nextScene that "Failed.png" is only a fallback here, so the title button does
            // not move to its place for a failure.
            noBadge_ = true;
        } else {
            badgeName = eng::format((mission == 1 ? badgeFormat1 : badgeFormat2).c_str(), letter.c_str());
            shareName = eng::format((mission == 1 ? shareFormat1 : shareFormat2).c_str(), letter.c_str());
            // Saved before the share button is made, because twittersher works from the stored
            // names.
            SaveData::saveFileName("RankName", shareName);
            SaveData::saveFileName("RankName2", badgeName);

            eng::MenuItem* item = eng::MenuItem::create("twitter_icon_64.png", "twitter_icon_64.png",
                                                        [this](eng::Node* sender) { twittersher(sender); });
            item->setAnchor(eng::Vec2(0, 0));
            item->setName("share");
            eng::Menu* menu = eng::Menu::create({item});
            menu->setPosition(W / 2 - 30, H / 2 - 200);
            menu->setGlobalZ(20);
            addChild(menu);
        }
    }
    backLayer->addChild(shell::picture(badgeName, eng::Vec2(W / 2, H / 2)));
    // Has to follow the badge choice, since it reads noBadge_.
    nextScene();
    return true;
}

void Result::nextScene() {
    const eng::Size size = eng::Engine::get().visibleSize();
    const float W = size.width, H = size.height;
    // The way on to Tutorial2 is offered only while mission 2 is current and has been neither
    // cleared nor failed.
    const bool showNext = keys::missionNumber() == 2 && !SaveData::loadBool("Mission2_Clear_Record") &&
                          !SaveData::loadBool("Mission2_Faild");
    if (showNext) {
        eng::Button* next = shell::button("next_Frame_gray.png", "next_Frame_blue.png",
                                          eng::Vec2(W / 2 + 85, H / 2 - 230), [](eng::Node*) {
                                              shell::playEffect("poka03.mp3", 0.4f);
                                              if (eng::Scene* s = Tutorial2::createScene())
                                                  eng::Engine::get().replaceScene(s, blackFade());
                                          });
        next->setPictureFilter(eng::Filter::Nearest);
        next->setGlobalZ(20);
        next->setName("next");
        backLayer->addChild(next);
    }

    eng::Button* title = shell::button("title_Frame_gray.png", "title_Frame_blue.png", eng::Vec2(), [](eng::Node*) {
        shell::playEffect("poka03.mp3", 0.4f);
        // Pushed, not replaced, so this screen stays on the stack beneath the title.
        if (eng::Scene* s = TitleScene::createScene()) eng::Engine::get().pushScene(s, blackFade());
    });
    title->setPictureFilter(eng::Filter::Nearest);
    title->setGlobalZ(20);
    title->setName("title");
    // Three layouts: alone and higher at H / 2 - 170 after a failure, 85 left of the centre when
    // the next button sits 85 right of it, and otherwise centred at H / 2 - 235.
    if (!noBadge_ && SaveData::loadBool("Failed") && !SaveData::loadBool("Mission2_Clear")) {
        title->setPosition(W / 2, H / 2 - 170);
    } else if (showNext) {
        title->setPosition(W / 2 - 85, H / 2 - 230);
    } else {
        title->setPosition(W / 2, H / 2 - 235);
    }
    backLayer->addChild(title);
}

void Result::twittersher(eng::Node*) {
    // One share at a time: taps are ignored until the running save has reported back.
    if (sharePending_) return;
    std::string letter;
    const int mission = clearedMission(letter);
    const std::string file = SaveData::loadString("RankName2");
    // The stored name becomes a file name: only one of the badge names made above will do.
    if (mission == 0 || file != eng::format((mission == 1 ? badgeFormat1 : badgeFormat2).c_str(), letter.c_str())) {
        eng::logLine(eng::LogPriority::Warn, "main", "share: no valid rank picture name");
        return;
    }
    // The share picture alone, drawn at the window's centre into a picture of the window's size;
    // the screen itself is not captured.
    const eng::Size window = eng::Engine::get().windowSize();
    eng::Retained<eng::RenderTexture> picture(
        eng::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height)));
    // sharePending_ is still false at this point, so the player can simply tap again.
    if (!picture) return;
    picture->setPosition(window.width / 2, window.height / 2);
    eng::Sprite* share =
        shell::picture(SaveData::loadString("RankName"), eng::Vec2(window.width / 2, window.height / 2));
    // The sprite is in no scene, so it reaches the picture only by being drawn between begin and
    // end, and the file is saved after that.
    picture->begin();
    picture->drawNode(share);
    picture->end();

    const std::string text =
        eng::format("Mission%i CLEAR！あなたは【%s】でした！ #Osterlake #Ostlak", mission, rankTitle(letter));
    sharePending_ = true;
    // The callback holds this reference, so the screen outlives a scene change that happens before
    // the file is written.
    eng::Retained<Result> self(this);
    picture->saveToFile(file, [self, text](bool ok, const std::string& fullPath) {
        // Reset before the result is checked, so a failed write does not block the next try.
        self->sharePending_ = false;
        if (!ok) {
            eng::logLine(eng::LogPriority::Warn, "main", "share: the picture could not be written");
            return;
        }
        eng::logLine(eng::LogPriority::Debug, "main", "Twitter path " + fullPath);
        Twitter::twitter_Android(text, fullPath, "");
    });
}
