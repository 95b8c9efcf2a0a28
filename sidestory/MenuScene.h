#pragma once
// The side story's menus over the map. For now a stand-in with no menu open: the item and memo
// bars, the floor map and the how-to-play page come next.
#include <string>
#include <vector>

#include "engine/scene/action.h"
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class MenuScene : public eng::Layer {
public:
    [[nodiscard]] static MenuScene* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void createitemBar(std::vector<std::string> items) {}
    void createMemoBar(std::vector<std::string> memos) {}
    // The got-item pop-up's running action, which the hub waits for.
    eng::Action* item_icon_create(std::string item);
    bool update(const float& dt) { return true; }

    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }
    virtual Sub_1_MenuState getMenuState() const { return MenuState; }
    virtual void setMenuState(Sub_1_MenuState s) { MenuState = s; }
    virtual std::string getMapName() const { return MapName; }
    virtual void setMapName(const std::string& s) { MapName = s; }

    bool mapChanged = false;

private:
    eng::Layer* hub_ = nullptr;
    Sub_1_GameState State = 0;
    Sub_1_MenuState MenuState = 5;  // no menu open
    std::string MapName = "NULL";
};
