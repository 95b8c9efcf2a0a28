/*
 * Builds the title screen and routes its touches. init resets the per-visit flags, makes the nodes
 * and a hidden side-story dialog, then calls touchEvent, which copies the nodes' boxes into a new
 * listener. onTouchBegan tests each touch against those boxes and opens a scene, a dialog or the
 * sharing. Both dialogs take the listener off while open and install a new one when answered with
 * no. A new game goes through nextSceneCallback, whose movie leads to the tutorial.
 */
#include "shell/TitleScene.h"

#include "engine/core/log.h"
#include "engine/media/capture.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "shell/FilePath.h"
#include "shell/OptionManager.h"
#include "shell/RecomApp.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"
#include "shell/story_screens.h"
#include "shell/Twitter.h"

namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr float kTapGain = 0.5f;
constexpr float kCancelGain = 0.65f;
constexpr const char* kTap = "poka03.mp3";
constexpr const char* kCancel = "cancel8.mp3";
constexpr const char* kMovie = "OP_音修正版.mp4";
constexpr const char* kShareFile = "ShareTitle.png";
constexpr const char* kShareText = " #Osterlake #Ostlak";

eng::Transition whiteFade() { return eng::Transition::fade(kFadeSeconds, eng::kWhite); }

} // namespace

// The hit rectangles and nodes copied when a listener is installed.
struct TitleScene::HitRects {
    eng::Rect newGame, continueGame, records, share, options, recommended, sideStory;
};

eng::Scene* TitleScene::createScene() { return shell::taggedScene<TitleScene>(shell::kTitleScene); }

bool TitleScene::init() {
    if (!eng::Layer::init()) return false;
    const auto [w, h, m] = shell::visibleArea();

    // These flags are in the store and outlast the scene, so each new title has to clear them.
    // LoadGame left true would keep continue from answering, and NewGameChoice left true would
    // shut off every button but the side story.
    for (const char* key : {"LoadGame", "Mission1_Record", "Mission2_Record", "HaninChoice_Push2",
                            "HaninChoice_Push", "Choice_Push2", "Choice_Push", "NewGameChoice", "Moveas"}) {
        SaveData::saveBool(key, false);
    }
    // OptionManager reads this on the way back: when true, it replaces the title below it with a
    // new one.
    SaveData::saveBool("TitleWindow", true);

    eng::Audio::preloadEffect(kTap);
    eng::Audio::setEffectsVolume(0.5f);

    eng::Sprite* background = shell::picture("ShareTitle.png", m);
    addChild(background, 0);
    addChild(shell::picture("ロゴ.png", background->position()), 0);
    addChild(shell::picture("new_game.png", m + eng::Vec2(0, -40)), 0, kNewGame);
    addChild(shell::picture("load_game.png", m + eng::Vec2(0, -90)), 0, kContinue);
    addChild(shell::picture("record.png", m + eng::Vec2(0, -140)), 0, kRecords);
    eng::Sprite* gear = shell::picture("gear-48.png", m + eng::Vec2(150, -240));
    addChild(gear, 0, kOptions);
    addChild(shell::picture("twitter_icon_48.png", eng::Vec2(w / 2 - 150, gear->position().y)), 0, kShare);
    addChild(shell::picture("サイドストーリー.png", m + eng::Vec2(0, -190)), 5, kSideStory);

    // The side-story dialog is built once and kept hidden. All its parts hang under the shadow, so
    // showing or hiding the shadow does the same for the whole dialog.
    eng::Sprite* shadow = shell::picture("Item/BlackShadow.png", m);
    shadow->setGlobalZ(10);
    shadow->setVisible(false);
    addChild(shadow, 0, kDialogShadow);
    const eng::Vec2 inner(w / 2, h / 2);
    eng::Sprite* box = shell::picture("MessageBox.png", inner);
    box->setGlobalZ(10);
    shadow->addChild(box, 0, kDialogBox);
    eng::Node* text = shell::label("", 40, inner, false);
    text->setScale(0.45f);
    // shell::label returns a plain node, so the line height is set only when that node really is a
    // Label.
    if (auto* l = dynamic_cast<eng::Label*>(text)) l->setLineHeight(60);
    text->setGlobalZ(10);
    shadow->addChild(text, 0, kDialogLabel);
    eng::Button* no = shell::button("NO.png", "NO_color.png", inner + eng::Vec2(100, -130));
    no->setPictureFilter(eng::Filter::Linear);
    no->setGlobalZ(10);
    shadow->addChild(no, 0, kDialogNo);
    eng::Button* yes = shell::button("YES.png", "YES_color.png", inner + eng::Vec2(-100, -130));
    yes->setPictureFilter(eng::Filter::Linear);
    yes->setGlobalZ(10);
    shadow->addChild(yes, 0, kDialogYes);

    addChild(shell::picture("Recomapp_icon.png", eng::Vec2(w / 2, gear->position().y)), 0, kRecommended);

    // Comes last because it copies the boxes of the nodes added above; a button added later would
    // have no hit area.
    touchEvent();
    return true;
}

void TitleScene::touchEvent() {
    auto box = [this](int tag) {
        eng::Node* node = childByTag(tag);
        // A tag without a node gives an empty rectangle.
        return node ? node->boundingBox() : eng::Rect();
    };
    HitRects rects;
    rects.newGame = box(kNewGame);
    rects.continueGame = box(kContinue);
    rects.records = box(kRecords);
    rects.share = box(kShare);
    rects.options = box(kOptions);
    rects.recommended = box(kRecommended);
    rects.sideStory = box(kSideStory);

    // The listener being replaced may be the one whose handler is running: it stays alive
    // until the end of the frame.
    if (listener_) {
        listener_->retain();
        listener_->autorelease();
    }
    // The handler holds its own copy of the rectangles. A button moved afterwards keeps its old
    // hit area until touchEvent runs again.
    listener_ = shell::listenForTouches(
        this, {.began = [this, rects](eng::Touch* touch) { return onTouchBegan(touch, rects); }},
        shell::Touches::Claim);
}

void TitleScene::removeTitleListener() {
    // listener_ stays set, so titleListener() still returns the listener after it is unregistered.
    if (listener_) eng::Engine::get().touches().remove(listener_.get());
}

// Buttons act as the finger lands, since no end handler is installed. The touch is claimed whether
// or not it hits anything.
bool TitleScene::onTouchBegan(eng::Touch* touch, const HitRects& rects) {
    // The layer may leave the scene inside one of the steps below; keep it until we return.
    eng::Retained<TitleScene> self(this);
    eng::Engine& engine = eng::Engine::get();
    // Moveas is set when a new game starts and silences the tap sound from then on.
    if (!SaveData::loadBool("Moveas")) shell::playEffect(kTap, kTapGain);

    const eng::Vec2 at = touch->location;
    // One touch of a frame acts: the options keep this listener, so fingers lifted together
    // would push them twice.
    auto hit = [&](const eng::Rect& r) { return r.containsPoint(at) && tapGuard_.take(touch); };
    if (!SaveData::loadBool("NewGameChoice")) {
        // hit() tests the box before asking the guard, so a touch that misses does not use the
        // guard up.
        if (hit(rects.newGame)) {
            // With GAMESTART stored, the player must confirm first, because that way wipes the
            // progress. Without it the movie starts at once and nothing is wiped.
            if (SaveData::loadBool("GAMESTART")) {
                openNewGameConfirmation();
            } else {
                SaveData::saveInt("所持金", 200);
                SaveData::saveBool("Moveas", true);
                nextSceneCallback(this);
                removeTitleListener();
            }
        }
        // LoadGame makes continue act once per title; init clears it.
        if (!SaveData::loadBool("LoadGame") && hit(rects.continueGame)) {
            SaveData::saveBool("LoadGame", true);
            // Stored when the opening movie completes. Without it the title simply stays.
            if (SaveData::loadBool("newgame")) {
                removeTitleListener();
                // Mission 2 with Tutorial2_Button still unset is pushed over the title. Any other
                // case, such as mission 2 with the flag set, replaces the title with the field.
                if (!SaveData::loadBool("Tutorial2_Button") && keys::missionNumber() == 2) {
                    engine.pushScene(shell::storyScene(shell::StoryScreen::Tutorial2), whiteFade());
                } else {
                    engine.replaceScene(shell::storyScene(shell::StoryScreen::Field), whiteFade());
                }
            }
        }
        if (hit(rects.records)) {
            removeTitleListener();
            engine.replaceScene(shell::storyScene(shell::StoryScreen::Records), whiteFade());
        }
        if (hit(rects.share)) share();
        if (hit(rects.options)) {
            engine.pushScene(OptionManager::createScene(), whiteFade());
            touchEvent();
        }
        if (hit(rects.recommended)) {
            removeTitleListener();
            engine.pushScene(RecomApp::createScene(), whiteFade());
            // The title stays on the stack below the pushed screen, so it needs a listener again
            // for when that screen pops.
            touchEvent();
        }
    }
    if (hit(rects.sideStory)) openSideStoryDialog();
    return true;
}

void TitleScene::share() {
    // getCachePath ends its folder with "/", so the name can be appended directly. Without an
    // external folder it gives "", and the path is the bare file name.
    const std::string path = FilePath::getCachePath(true) + kShareFile;
    // The title may be gone when the capture reports; the call-back holds nothing of it.
    eng::captureScreen(path, [](bool ok, const std::string& fullPath) {
        if (!ok) return;
        eng::logLine(eng::LogPriority::Debug, "main", "Twitter path " + fullPath);
        Twitter::twitter_Android(kShareText, fullPath, "");
    });
}

void TitleScene::openNewGameConfirmation() {
    // Taken off first, so the title's buttons cannot answer underneath the confirmation.
    removeTitleListener();
    SaveData::saveBool("NewGameChoice", true);

    const auto [w, h, m] = shell::visibleArea();

    eng::Layer* overlay = eng::Layer::create();
    caution_ = overlay;
    // Widgets draw in the pass of their nearest raised ancestor: the overlay lifts the buttons
    // above the shadow (23) while their own z keeps their touch order.
    overlay->setGlobalZ(24);
    addChild(overlay);

    eng::Sprite* shadow = shell::picture("Item/BlackShadow.png", m);
    shadow->setGlobalZ(23);
    overlay->addChild(shadow);
    eng::Sprite* caution = shell::picture("caution.png", eng::Vec2(w / 2, h / 2));
    caution->setGlobalZ(23);
    shadow->addChild(caution);

    eng::Button* yes = shell::button("YES.png", "YES_color.png", m + eng::Vec2(-70, -160));
    yes->setGlobalZ(24);
    overlay->addChild(yes);
    eng::Button* no = shell::button("NO.png", "NO_color.png", m + eng::Vec2(70, -160));
    no->setGlobalZ(24);
    overlay->addChild(no);

    // Both handlers remove the overlay that owns their button; the engine keeps the button
    // alive until the handler returns, and nothing of the overlay is touched afterwards.
    shell::onTapped(yes, [this](eng::Node*) {
        eng::Retained<TitleScene> self(this);
        shell::playEffect(kTap, kTapGain);
        if (caution_) caution_->removeFromParent();
        // A plain pointer that does not keep the overlay alive, so it is cleared as soon as the
        // overlay leaves the tree.
        caution_ = nullptr;
        // The wipe is not flushed by itself; the saveInt after it commits both together. Saving
        // the 200 first would leave the wipe waiting for a later save.
        SaveData::DeleteVec();
        SaveData::saveInt("所持金", 200);
        eng::Audio::stopAllEffects();
        nextSceneCallback(this);
        SaveData::saveBool("Moveas", true);
    });
    shell::onTapped(no, [this](eng::Node*) {
        eng::Retained<TitleScene> self(this);
        if (caution_) caution_->removeFromParent();
        caution_ = nullptr;
        // Must be false again before the new listener gets a touch, or the title's main buttons
        // would stay shut.
        SaveData::saveBool("NewGameChoice", false);
        shell::playEffect(kCancel, kCancelGain);
        touchEvent();
    });
}

// Reuses the dialog made in init: fills in the text, sets the two handlers and shows it.
void TitleScene::openSideStoryDialog() {
    eng::Node* shadow = childByTag(kDialogShadow);
    if (!shadow) return;
    shadow->setVisible(true);
    if (auto* text = dynamic_cast<eng::Label*>(shadow->childByTag(kDialogLabel))) {
        text->setString("メインストーリーの内容が含まれますが、\nサイドストーリーをプレイしますか？");
    }
    auto* yes = dynamic_cast<eng::Button*>(shadow->childByTag(kDialogYes));
    auto* no = dynamic_cast<eng::Button*>(shadow->childByTag(kDialogNo));
    if (yes) {
        // shadow can be held as a plain pointer because it stays a child of the title even when
        // hidden.
        shell::onTapped(yes, [this, shadow](eng::Node*) {
            shell::playEffect(kTap, kTapGain);
            shadow->setVisible(false);
            eng::Engine::get().pushScene(shell::storyScene(shell::StoryScreen::SideStory), whiteFade());
            // Replaces the listener removed when the dialog opened, ready for the return from the
            // side story.
            touchEvent();
        });
    }
    if (no) {
        shell::onTapped(no, [this, shadow](eng::Node*) {
            shell::playEffect(kCancel, kCancelGain);
            shadow->setVisible(false);
            touchEvent();
        });
    }
    // While the dialog is open only its own two buttons respond.
    removeTitleListener();
}

// Lays the movie over the whole visible area as a child of the node, so it goes away with that
// node's scene.
void TitleScene::nextSceneCallback(eng::Node* node) {
    const eng::Size size = eng::Engine::get().visibleSize();
    eng::MoviePlayer* player = eng::MoviePlayer::create();
    player->setContentSize(size);
    player->setAnchor(eng::Vec2(0.5f, 0.5f));
    // Centred by its middle anchor: a visible size of 375 by 667 puts it at (187.5, 333.5).
    player->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    node->addChild(player);
    player->setFileName(kMovie);
    player->play();
    player->setGlobalZ(10);
    // Stretches the picture to fill the area, whatever shape the screen has.
    player->setKeepAspectRatio(false);
    // Only "completed" moves on; the player completes also when the movie cannot be played.
    player->setEventListener([](eng::MoviePlayer*, eng::MovieEvent event) {
        if (event != eng::MovieEvent::Completed) return;
        // Stored here and not at the start of the movie, so breaking off the movie does not set
        // the flag that continue asks for.
        SaveData::saveBool("newgame", true);
        eng::Engine::get().replaceScene(shell::storyScene(shell::StoryScreen::Tutorial), whiteFade());
    });
}
