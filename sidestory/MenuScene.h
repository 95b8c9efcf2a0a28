#pragma once
// The side story's menus over the map: header and footer with the item, memo and map icons, the
// how-to-play icon and page, the item bar with its detail pictures, the memo bar, the floor choice
// and the got-item pop-up. Taps come from the touch tracker, polled once a frame; only the item and
// floor buttons have call-backs of their own. Every node lives on the hub layer.
#include <string>
#include <vector>

#include "engine/scene/action.h"
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class MenuScene : public eng::Layer {
public:
    [[nodiscard]] static MenuScene* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void createMapChoice();
    void createPlay();
    void createitemBar(std::vector<std::string> items);
    void createMemoBar(std::vector<std::string> memos);
    // The got-item pop-up's running action, which the hub waits for.
    eng::Action* item_icon_create(std::string item);
    bool update(const float& dt);

    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }
    virtual Sub_1_MenuState getMenuState() const { return MenuState; }
    virtual void setMenuState(Sub_1_MenuState s) { MenuState = s; }
    virtual std::string getMapName() const { return MapName; }
    virtual void setMapName(const std::string& s) { MapName = s; }

    bool mapChanged = false;

    enum Tag {
        kHeader = 11, kFooter = 12, kItemIcon = 13, kMemoIcon = 14, kMapIcon = 15, kClose = 16, kBlind = 17,
        kShadow = 18, kBack = 19, kPlayIcon = 20, kPlayLabel = 21, kMemoBar = 999, kFirstItem = 2000,
        kFirstDetail = 2050, kGotItem = 2100, kItemBar = 2999, kFirstMemo = 3000, kQuestion = 4000,
        kFirstFloorButton = 4001, kSecondFloorButton = 4002, kMapTitle = 4003, kPlayRule = 4500,
        kMemoTitle = 12345,
    };
    enum Menu : Sub_1_MenuState { kMapMenu = 1, kMemoMenu = 2, kItemMenu = 3, kPlayMenu = 4, kNone = 5 };

    // The name the got-item pop-up gives an item id ("" for one it does not know).
    static std::string itemTitle(const std::string& item);

private:
    eng::Node* node(int tag) const;
    void show(std::initializer_list<int> tags, bool on);
    void itemBarStep();
    void memoBarStep();
    void playStep();
    void mapStep();
    bool closeHit() const;
    bool hitByEnd(int tag) const;
    void clearTouches(bool moves);
    void menuClosed();

    eng::Layer* hub_ = nullptr;  // owns every node of the menus
    Sub_1_GameState State = 0;
    Sub_1_MenuState MenuState = kNone;
    std::string MapName;
    int itemTurn = 0;
    int openDetail = 0;
};
