/*
 * Runs the side story as a state machine. Each frame the hub steps the menus and the map, builds a
 * newly chosen floor, then takes the step of the current state. A layer asks for a change through
 * its own state, which the hub reads and hands to all six layers with StatusUpdate. A tapped talk
 * goes from Exploring through Talk, and ItemPopup when an item fits, to TalkEnded, then back by
 * way of a save and a rebuilt map. The final talk turns to Accusation, Confirmed and Report
 * instead.
 */
#include "sidestory/GameScene.h"

#include <algorithm>

#include "engine/media/sprite.h"
#include "engine/ui/tilemap.h"
#include "shell/SaveData.h"
#include "sidestory/FileManager.h"
#include "sidestory/Griminal.h"
#include "sidestory/MapManager.h"
#include "sidestory/MenuScene.h"
#include "sidestory/MultiLayerScene.h"
#include "sidestory/Players.h"
#include "sidestory/Report.h"
#include "sidestory/Sentence.h"
#include "sidestory/TouchLayer.h"

namespace st = side_state;

GameScene* GameScene::create() { return eng::createObject<GameScene>(); }

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    // Seeding comes before the reads below: the tutorial check looks for Mike's record, and the
    // two bars are filled from the slots.
    FileManager::FirstCreate(FileManager::kCharacters);
    FileManager::ItemListCreate(FileManager::kItems);
    FileManager::MemoListCreate(FileManager::kMemos);
    mapManager = MapManager::create(this);
    if (!mapManager) return false;
    mapManager->createMap(MapManager::kFirstFloor);
    Sub_1_GameState first = FileManager::FileTutorialCheck() ? st::Opening : st::Exploring;
    players = Players::create(this);
    sentence = Sentence::create(this);
    menuScene = MenuScene::create(this);
    griminal = Griminal::create(this);
    reportLayer = Report::create(this);
    if (!players || !sentence || !menuScene || !griminal || !reportLayer) return false;
    // StatusUpdate uses the six layers without a null check, so it must wait until they all exist.
    StatusUpdate(first);
    menuScene->createitemBar(FileManager::FileItemRead());
    menuScene->createMemoBar(FileManager::FileMemoRead());
    startUpdate();
    return true;
}

// The flag is cleared only on a real change. Many steps push the same state again every frame, and
// clearing it then would let a second curtain sequence start over the running one.
void GameScene::StatusUpdate(Sub_1_GameState s) {
    if (s != state) sequenceStarted_ = false;
    mapManager->setState(s);
    players->setState(s);
    sentence->setState(s);
    griminal->setState(s);
    reportLayer->setState(s);
    menuScene->setState(s);
    state = s;
}

void GameScene::clearTouches() {
    if (TouchLayer* t = sideTouches()) {
        t->reset();
        t->movereset();
    }
}

void GameScene::update(float dt) {
    retrySaves();
    mapManager->talking = sentence->getTalkEnd();
    if (state != st::Accusation) menuScene->update(dt);
    // getTalkEnd() stays true from the talk until the hub sets it back, so here it means that a
    // talk holds the screen. The block set now outlasts the talk and is lifted by the Exploring
    // step.
    if (sentence->getTalkEnd()) mapManager->inputBlocked = true;
    else mapManager->update(dt);
    mapManager->setMenuState(menuScene->getMenuState());
    int menu = menuScene->getMenuState();
    // Leaving here also holds back a chosen floor and the state step until the menu is closed.
    if (menu >= 1 && menu <= 4) return;  // a menu is open: nothing else moves
    std::string floor = menuScene->getMapName();
    // "NULL" means no floor was chosen. The name is put back to it after the build, or the floor
    // would be built again every frame.
    if (floor != "NULL" && !floor.empty()) {
        mapManager->labelIndex = 0;
        mapManager->Mapremove();
        mapManager->mapPos = eng::Vec2(-1, -1);
        mapManager->createMap(floor);
        menuScene->setMapName("NULL");
        mapManager->labelIndex = 0;
    }
    stateStep(dt);
}

// Runs at most one sequence per state: the steps call this every frame, and later calls do nothing
// until StatusUpdate changes the state.
void GameScene::startSequence(eng::Action* action) {
    if (sequenceStarted_) return;
    sequenceStarted_ = true;
    if (eng::Node* curtain = childByTag(MapManager::kCurtain)) curtain->runAction(action);
}

// The opening and tap talks: the curtain fades in, then the talk opens; the hub's step waits.
eng::Action* GameScene::talkSequence(bool opening, float dt) {
    eng::Retained<GameScene> self(this);
    // The hub's update is stopped meanwhile, so the figures get one update by hand after the name
    // is set. The state LinesRead leaves in the talk layer is handed round before updates start
    // again.
    return eng::Sequence::create({
        eng::CallBack::create([self] { self->stopUpdate(); }),
        eng::FadeIn::create(0.5f),
        eng::Wait::create(0.5f),
        eng::CallBack::create([self, opening, dt] {
            std::string name = opening ? std::string("Mike") : self->mapManager->getCharName();
            int event = opening ? 1001 : self->mapManager->getEventNo();
            self->players->CreateCharctor(name);
            self->players->update(dt);
            self->sentence->LinesRead(name, event);
        }),
        eng::CallBack::create([self] { self->StatusUpdate(self->sentence->getState()); }),
        eng::CallBack::create([self] { self->startUpdate(); }),
    });
}

void GameScene::stateStep(float dt) {
    switch (state) {
    case st::Opening:
        if (!sentence->getTalkEnd()) {
            startSequence(talkSequence(true, dt));
        } else if (sentence->getState() == st::TalkEnded) {
            StatusUpdate(st::TalkEnded);
            // The opening lets go of the talk at once; a tapped talk keeps it until the fade in
            // rebuildAfterTalk is over.
            sentence->setTalkEnd(false);
        }
        break;
    case st::Exploring: {
        // The map decides when exploring ends, for example with a tap that opens a talk. The rest
        // of this step still runs then.
        StatusUpdate(mapManager->getState());
        if (menuScene->mapChanged) {
            mapManager->inputBlocked = true;
            // Counts 1, 2 and so on, and frees the map on the fifteenth step. The count goes back
            // to 0 there, so the wrap at 60 is not reached.
            mapBlockFrames = (mapBlockFrames + 1) % 60;
            if (mapBlockFrames == 15) {
                mapBlockFrames = 0;
                mapManager->inputBlocked = false;
                menuScene->mapChanged = false;
            }
        } else if (mapManager->inputBlocked) {
            talkBlockFrames = (talkBlockFrames + 1) % 60;
            if (talkBlockFrames == 15) {
                talkBlockFrames = 0;
                mapManager->inputBlocked = false;
            }
        }
        break;
    }
    case st::Talk:
        if (!sentence->getTalkEnd()) {
            if (sequenceStarted_) break;
            if (eng::Node* curtain = childByTag(MapManager::kCurtain)) {
                // The Report step hides the curtain, so it is shown again before a talk fades it
                // in.
                curtain->setVisible(true);
                std::string bg = mapManager->getBGName();
                // Both words mean that no picture is wanted. A used name is set to "null", so the
                // next talk does not take it over.
                if (bg != "null" && bg != "kara") {
                    if (auto* s = dynamic_cast<eng::Sprite*>(curtain)) (void)s->setTextureFile(bg);
                    mapManager->setBGName("null");
                }
            }
            startSequence(talkSequence(false, dt));
        } else if (sentence->getState() == st::TalkEnded) {
            std::string item = mapManager->getItemName();
            // An item with no slot left is not announced: it could not be kept.
            if (item != "kara" && FileManager::ItemRoom(item)) {
                // ItemRoom had to be asked before the store below: once stored, the item counts as
                // held and the answer would be false. An item already held, or three full slots,
                // leads straight on without a popup.
                itemPopup = menuScene->item_icon_create(item);
                FileManager::FileItemUpdate(FileManager::kItems, item);
                menuScene->createitemBar(FileManager::FileItemRead());
                StatusUpdate(st::ItemPopup);
            } else {
                StatusUpdate(sentence->getState());
            }
            std::string memo = mapManager->getMemoName();
            if (memo != "NULL") {
                FileManager::FileMemoUpdate(FileManager::kMemos, memo);
                menuScene->createMemoBar(FileManager::FileMemoRead());
            }
        }
        break;
    case st::ItemPopup:
        players->update(dt);
        // The popup's action is retained, so it can still be asked whether it is done; without one
        // the state moves on at once.
        if (!itemPopup || itemPopup->isDone()) {
            itemPopup = nullptr;
            StatusUpdate(st::TalkEnded);
        }
        break;
    case st::TalkEnded:
        mapManager->labelIndex = 0;
        players->update(dt);
        // The final talk goes to the accusation and skips the save and the map rebuild below.
        if (sentence->finalTalk) {
            state = st::Accusation;
            StatusUpdate(st::Accusation);
            break;
        }
        afterTalkEnded();
        break;
    case st::Closing:
        if (!sentence->getTalkEnd()) {
            if (sequenceStarted_) break;
            eng::Retained<GameScene> self(this);
            // Unlike the other talks, this one opens without a fade and ends without a map
            // rebuild.
            startSequence(eng::Sequence::create({
                eng::CallBack::create([self] { self->stopUpdate(); }),
                eng::CallBack::create([self] {
                    self->sentence->LinesRead(self->mapManager->getCharName(), self->mapManager->getEventNo());
                }),
                eng::CallBack::create([self] { self->StatusUpdate(self->sentence->getState()); }),
                eng::CallBack::create([self] { self->startUpdate(); }),
            }));
        } else if (sentence->getState() == st::TalkEnded) {
            SaveData::saveBool("All_End", true);
            StatusUpdate(st::Exploring);
            sentence->setTalkEnd(false);
            clearTouches();
        }
        break;
    case st::Accusation:
        // The accusation layer's state is read before anything is pushed to it; pushing the hub's
        // own state first would overwrite the Confirmed that a tap has set.
        StatusUpdate(griminal->getState());
        griminal->update(dt);
        break;
    case st::Confirmed:
        reportLayer->Movie_create(griminal->romanFlag);
        reportLayer->update(dt);
        StatusUpdate(reportLayer->getState());
        break;
    case st::Report:
        if (eng::Node* curtain = childByTag(MapManager::kCurtain)) curtain->setVisible(false);
        // The new state is handed out first, so the accusation layer's update sees that it is no
        // longer in Accusation and hides its pages.
        StatusUpdate(reportLayer->getState());
        griminal->update(dt);
        reportLayer->update(dt);
        if (reportLayer->getState() == st::Exploring) {
            // The final talk skipped the rebuild that otherwise releases the talk, so the map
            // would stay blocked without this.
            sentence->setTalkEnd(false);
            clearTouches();  // the confirming tap is not the map's
        }
        break;
    default:
        break;
    }
}

// Saves the talk (held in memory when the disk does not take it) and rebuilds the map from it.
void GameScene::afterTalkEnded() {
    // TalkEnded steps keep coming until the rebuild changes the state; the guard keeps them from
    // saving the same talk again.
    if (sequenceStarted_) return;
    if (!FileManager::FileUpdate(FileManager::kCharacters, sentence->getUpdateFile(), sentence->getNameData())) return;
    rebuildAfterTalk();
}

// While the disk refuses the save files they are tried again now and then, less often the longer
// it lasts, so they reach the disk once there is room even when no further save comes.
void GameScene::retrySaves() {
    if (FileManager::allSaved()) {
        saveRetryWait_ = kFirstRetry;
        saveRetryFrames_ = 0;
        return;
    }
    if (++saveRetryFrames_ < saveRetryWait_) return;
    saveRetryFrames_ = 0;
    // With failing writes the wait grows from 60 frames to 120, 240 and on to 1920, where it
    // stays; a success brings it back to 60.
    saveRetryWait_ = FileManager::saveNow() ? kFirstRetry : std::min(saveRetryWait_ * 2, kLongestRetry);
}

void GameScene::rebuildAfterTalk() {
    eng::Retained<GameScene> self(this);
    startSequence(eng::Sequence::create({
        eng::CallBack::create([self] {
            // The path is read while the old map is still there, so the player comes back to the
            // same floor.
            auto* map = dynamic_cast<eng::TileMap*>(self->childByTag(MapManager::kMap));
            std::string file = map ? map->filePath() : std::string(MapManager::kFirstFloor);
            self->mapManager->Mapremove();
            self->mapManager->createMap(file);
            self->StatusUpdate(st::Exploring);
            self->clearTouches();
        }),
        eng::FadeOut::create(0.5f),
        eng::Wait::create(0.5f),
        eng::CallBack::create([self] { self->sentence->setTalkEnd(false); }),
    }));
}
