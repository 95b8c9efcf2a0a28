#pragma once
// The side story's hub: it seeds the save files, builds the first floor and its six layers (map,
// talk figures, talks, menus, accusation, report), runs their steps itself in a fixed order each
// frame and keeps the game state equal in all of them. Between a tap and the end of a talk it
// fades the curtain in and out, saves the talk and rebuilds the map.
#include "engine/core/object.h"
#include "engine/scene/action.h"
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class Griminal;
class MapManager;
class MenuScene;
class Players;
class Report;
class Sentence;

class GameScene : public eng::Layer {
public:
    [[nodiscard]] static GameScene* create();
    bool init() override;
    void update(float dt) override;
    void StatusUpdate(Sub_1_GameState s);
    Sub_1_GameState getState() const { return state; }

    MapManager* mapLayer() const { return mapManager; }
    Sentence* talkLayer() const { return sentence; }
    MenuScene* menuLayer() const { return menuScene; }
    Griminal* accusationLayer() const { return griminal; }
    Report* resultLayer() const { return reportLayer; }

    // Frames between tries of save files the disk refused: doubling from the first to the longest.
    static constexpr int kFirstRetry = 60;
    static constexpr int kLongestRetry = 60 * 32;

private:
    void stateStep(float dt);
    void startSequence(eng::Action* action);
    eng::Action* talkSequence(bool opening, float dt);
    void afterTalkEnded();
    void rebuildAfterTalk();
    void clearTouches();
    void retrySaves();

    int mapBlockFrames = 0;
    int talkBlockFrames = 0;
    eng::Retained<eng::Action> itemPopup;
    eng::Retained<Players> players;
    eng::Retained<Sentence> sentence;
    eng::Retained<MapManager> mapManager;
    eng::Retained<MenuScene> menuScene;
    eng::Retained<Griminal> griminal;
    eng::Retained<Report> reportLayer;
    Sub_1_GameState state = 0;
    int saveRetryFrames_ = 0;
    int saveRetryWait_ = kFirstRetry;
    bool sequenceStarted_ = false;  // the curtain sequence of the current state is on its way
};
