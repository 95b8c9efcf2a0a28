#pragma once
// The side story's map: a tile map the player drags, the characters whose window is open in the
// save file, their names top left (a star while their talk is open), and the tap on a character
// that hands the hub the talk's name, event, item, memo and background. It also starts Mike's
// closing talk once every talk is over. Its nodes live on the hub layer.
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/value.h"
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class MapManager : public eng::Layer {
public:
    [[nodiscard]] static MapManager* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void createMap(std::string file);
    void updateName(const eng::ValueVector& objects);
    void createPhoto(const eng::ValueMap& object, bool show);
    void createLabel(const eng::ValueMap& object);
    void Mapremove();
    virtual bool update(const float& dt);

    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }
    virtual Sub_1_MenuState getMenuState() const { return MenuState; }
    virtual void setMenuState(Sub_1_MenuState s) { MenuState = s; }
    virtual std::string getCharName() const { return CharName; }
    virtual void setCharName(const std::string& s) { CharName = s; }
    virtual std::string getItemName() const { return ItemName; }
    virtual void setItemName(const std::string& s) { ItemName = s; }
    virtual std::string getMemoName() const { return MemoName; }
    virtual void setMemoName(const std::string& s) { MemoName = s; }
    virtual std::string getMapName() const { return MapName; }
    virtual void setMapName(const std::string& s) { MapName = s; }
    virtual std::string getBGName() const { return BGName; }
    virtual void setBGName(const std::string& s) { BGName = s; }
    virtual int getEventNo() const { return EventNo; }
    virtual void setEventNo(int n) { EventNo = n; }
    virtual bool getTouchReset() const { return TouchReset; }
    virtual void setTouchReset(bool b) { TouchReset = b; }

    // Read and written by the hub directly.
    int labelIndex = 0;
    bool allDone = false;
    bool dragged = false;
    bool talking = false;
    bool inputBlocked = false;
    eng::Vec2 mapPos{-1, -1};

    enum Tag { kCurtain = 9999, kMap = 500, kFirstLabel = 5000, kLabels = 20 };
    static constexpr const char* kFirstFloor = "FirstStory/map/1Fα.tmx";
    static constexpr const char* kSecondFloor = "FirstStory/map/2F.tmx";

private:
    void hideLabels();
    void clearLatch();
    void drag(eng::Node* map, eng::Vec2 m, eng::Vec2 p);
    bool tapTest(eng::Node* map, eng::Vec2 m);

    Sub_1_GameState State = 0;
    Sub_1_MenuState MenuState = 0;
    std::string CharName, ItemName, MemoName, MapName, BGName;
    int EventNo = 0;
    bool TouchReset = false;
    eng::Layer* hub_ = nullptr;  // owns the map, the curtain and the labels
    eng::Vec2 tapEnd{-1, -1}, tapStart{-1, -1};
    std::vector<int> eventNos;
    std::vector<std::string> itemNames, memoNames, bgNames;
    std::string file_;  // the floor shown
};
