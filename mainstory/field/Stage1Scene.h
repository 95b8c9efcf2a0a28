/*
 * Declares the layer that runs one playable floor and keeps its state between frames and touches.
 * The floor's walls, doors, characters and sprites are held as lists beside the engine layers and
 * the panel objects. The touch handlers, the joystick step, the NPC step and the talk functions
 * return nothing, so what one of them decides reaches the others through the member flags,
 * counters and points. Objects are made through create or createScene, because the constructor is
 * protected.
 */
#pragma once
// The field of both missions: floors and floor changes, the joystick and the hero's walk with
// wall stops, the inmates' wandering and facing, talks and choices, doors, map items, the monitor
// hotspot and the panels' menu flags.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/core/value.h"
#include "engine/media/sprite.h"
#include "engine/scene/action.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "engine/ui/tilemap.h"
#include "shell/screen_kit.h"

// The getters need only a pointer, so naming these classes is enough here. Retaining or releasing
// an object needs its full class, which is why the retaining setters for these types are only
// declared in this header, while those for the engine types included above are written inline.
class BaseSprite;
class Hero;
class testNPC;
class GetItem;
class Choice;
class easyMap;
class Item;
class MemoList;
class Mission;
class Monitor;
class Gold;
class CustomFollow;
class MapInfo;
class EaseWalkTo;
class Talk;

// Pixels the hero moves per frame; the joystick sets 3 or 5 and nothing sets it back.
extern int speed;

class Stage1Scene : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();  // scene tag 2
    [[nodiscard]] static Stage1Scene* create();
    bool init() override;
    void update(float dt) override;
    // Declared here and defined elsewhere because destroying the Retained members needs the full
    // classes that this header only names. The vectors of plain pointers release nothing when they
    // are destroyed, so the references held through npcList, spriteList and walkActions have to be
    // given back explicitly before the lists go.
    ~Stage1Scene() override;

    // Tags other screens and the tests find nodes by.
    static constexpr int kSceneTag = 2;
    static constexpr int kMapTag = 100;
    // Shares the value 150 with the message box tag below, so the number alone does not identify a
    // node. A search for 150 must start from the right parent, or it can return the other kind of
    // node.
    static constexpr int kBlackLayerTag = 150;
    static constexpr int kMessageBoxTag = 150;
    static constexpr int kHeaderTag = 11;
    static constexpr int kMenuBackTag = 12;
    static constexpr int kPuzzleIconTag = 13;
    static constexpr int kGearIconTag = 14;
    static constexpr int kMiniMapTag = 3;
    static constexpr int kHeroTag = 1995;
    static constexpr int kPageIconTag = 1;
    static constexpr int kDoorTagStep = 118;

    // Properties (each setter retains the new object and releases the old; Choices is a child of
    // BlackLayer and not retained).
    virtual Hero* getHero() const { return Hero_.get(); }
    // A pointer taken from the getter carries no reference of its own. Once a setter has released
    // the old object, a copy of that pointer kept elsewhere may dangle, so fetch it again after a
    // swap.
    virtual void setHero(Hero* v);
    virtual testNPC* getTestNPC() const { return TestNPC_.get(); }
    virtual void setTestNPC(testNPC* v);
    virtual GetItem* getItemes() const { return Itemes_.get(); }
    virtual void setItemes(GetItem* v);
    virtual Choice* getChoices() const { return Choices_; }
    // Plain assignment with no reference counting: the box lives only as long as its parent keeps
    // it. When the box is removed from BlackLayer, this pointer must be cleared or replaced before
    // anything reads it again.
    virtual void setChoices(Choice* v) { Choices_ = v; }
    virtual easyMap* getMapMenu() const { return MapMenu_.get(); }
    virtual void setMapMenu(easyMap* v);
    virtual Item* getItemMenu() const { return ItemMenu_.get(); }
    virtual void setItemMenu(Item* v);
    virtual MemoList* getListMenu() const { return ListMenu_.get(); }
    virtual void setListMenu(MemoList* v);
    virtual Mission* getMissMenu() const { return MissMenu_.get(); }
    virtual void setMissMenu(Mission* v);
    virtual Monitor* getMonitors() const { return Monitors_.get(); }
    virtual void setMonitors(Monitor* v);
    virtual Gold* getgolds() const { return golds_.get(); }
    virtual void setgolds(Gold* v);
    virtual CustomFollow* getCustomFollow() const { return CustomFollow_.get(); }
    virtual void setCustomFollow(CustomFollow* v);
    virtual eng::AllTouchesListener* getEventListener() const { return EventListener_.get(); }
    virtual void setEventListener(eng::AllTouchesListener* v) { EventListener_.reset(v); }
    virtual eng::TileMap* getTiledMap() const { return TiledMap_.get(); }
    virtual void setTiledMap(eng::TileMap* v) { TiledMap_.reset(v); }
    virtual eng::AllTouchesListener* getMyListener() const { return MyListener_.get(); }
    virtual void setMyListener(eng::AllTouchesListener* v) { MyListener_.reset(v); }
    virtual MapInfo* getMapInfo() const { return MapInfo_.get(); }
    virtual void setMapInfo(MapInfo* v);
    virtual eng::Layer* getBoxLayer() const { return BoxLayer_.get(); }
    virtual void setBoxLayer(eng::Layer* v) { BoxLayer_.reset(v); }
    virtual eng::Layer* getMapLayer() const { return MapLayer_.get(); }
    virtual void setMapLayer(eng::Layer* v) { MapLayer_.reset(v); }
    virtual eng::Layer* getBlackLayer() const { return BlackLayer_.get(); }
    virtual void setBlackLayer(eng::Layer* v) { BlackLayer_.reset(v); }
    virtual EaseWalkTo* getEaseWalk() const { return EaseWalk_.get(); }
    virtual void setEaseWalk(EaseWalkTo* v);
    virtual eng::RcString* getMapName() const { return MapName_.get(); }
    virtual void setMapName(eng::RcString* v) { MapName_.reset(v); }
    virtual eng::Sprite* getJoystick() const { return Joystick_.get(); }
    virtual void setJoystick(eng::Sprite* v) { Joystick_.reset(v); }
    virtual eng::Sprite* getJoystickBg() const { return JoystickBg_.get(); }
    virtual void setJoystickBg(eng::Sprite* v) { JoystickBg_.reset(v); }

    // Set-up and floors.
    void showJoystick();
    void loadVoice();
    void setHeroManager();
    // Takes its own copy of the path, so a caller may pass the current floorPath and the argument
    // stays intact even if that member is assigned during the change.
    void mapSelect(std::string path);

    // Movement.
    void updateJoystick(eng::Vec2 direction, float distance);

    // Population and the NPC step.
    void setTouchEvent();
    void charcter();
    void ActionNPC(float dt);
    void NpcDirect();

    // Talks and the menu flags.
    void HeroStopEvent();
    void Serifget(int s);
    void test_savename(int c, int e);
    void initmenu();

    // One door of the floor: its rectangle and the tag of its own sprite.
    struct Door {
        // The sprite is referred to by tag and not by pointer, so an entry neither keeps it alive
        // nor dangles when it is removed; the tag must stay in step with the one on the sprite.
        eng::Rect rect;
        int tag;
    };

    // Read-only views for the tests and the benchmark.
    const std::string& getFloorPath() const { return floorPath; }
    const std::string& getFloorFile() const { return floorFile; }
    const std::string& getPartnerName() const { return partnerName; }
    // Returns a reference to the live list, as do the other list and string views here. Copy it to
    // compare two floors, because a later change to the list shows through the reference and can
    // invalidate iterators into it.
    const std::vector<Door>& getDoors() const { return doorRects; }
    const std::vector<eng::Vec2>& getWallPoints() const { return wallPoints; }
    const std::vector<testNPC*>& getNpcList() const { return npcList; }
    std::size_t spriteListSize() const { return spriteList.size(); }
    eng::Vec2 getHeroPoint() const { return heroPoint; }
    int getMissionNo() const { return missionNo; }
    int getPendingLine() const { return pendingLine; }
    int getFirstNpcNumber() const { return firstNpcNumber; }
    int getNpcTurn() const { return npcTurn; }
    int getNpcTurnNumber() const { return npcTurnNumber; }
    bool isNearNpc() const { return nearNpc; }
    bool isPartnerTouched() const { return partnerTouched; }
    bool isPartnerHeld() const { return partnerHeld; }
    bool isTalkRunning() const { return talkRunning; }
    bool isChoicePending() const { return choicePending; }
    bool isWanderStopped() const { return wanderStopped; }
    bool isWalkSoundOn() const { return walkSoundOn; }
    bool isWalkAnimArmed() const { return walkAnimArmed; }
    // The numbering here differs from the declaration order of the four move flags, which is up,
    // down, left, right. For example, d = 0 asks about moveRight, not moveUp.
    bool heldDirection(int d) const;  // 0 right, 1 left, 2 up, 3 down
    bool isNpcPresent(int n) const;   // mission 2's conditional NPCs
    // More than one child can carry the hero tag, so the result depends on child order: adding or
    // reordering hero sprites in MapLayer can change which one is returned.
    BaseSprite* lowerHero() const;    // the first child of MapLayer tagged 1995
    // True while a talk, a choice box or an open panel owns the screen.
    bool screenBusy() const;

protected:
    Stage1Scene();

    void onExit() override;

private:
    void readWalls();
    void readDoors();
    void openDoor(eng::Node* door);
    // The parameter has the same name as the member firstBuild and hides it inside the function;
    // there, the member is reachable only as this->firstBuild.
    void setOrderZ(const std::string& file, bool firstBuild);
    // Unlike mapSelect, this takes a reference. If floorPath itself is passed, assigning that
    // member during the rebuild also changes the argument.
    void rebuildFloor(const std::string& path);
    void placeHeroSprite(const char* sheet, float globalZ);
    void proximity(testNPC* npc);
    void johnPatrol(testNPC* john);
    void pushBack();
    void releasePartner(testNPC* npc, bool replay);
    void knob(const char* picture);
    void touchesBegan(const std::vector<eng::Touch*>& touches);
    void touchesMoved(const std::vector<eng::Touch*>& touches);
    void touchesEnded(const std::vector<eng::Touch*>& touches);
    void releaseDrag();
    void onPageChanged(int page);
    void onTalkFinished();
    bool choiceShown() const;
    testNPC* npcNamed(const std::string& name) const;

    // The panels' part of the set-up and of every refresh.
    void makePanels();
    void makeMiniMap(bool rebuild);
    void removeMiniMap();
    void firstPanelRefresh();
    void setAllMenuFlags(bool value);
    void memoOnlyFlags();
    bool memoMenuFlag() const;
    bool puzzleAllowed() const;
    void markPuzzleOpened();
    bool anyPanelOpen() const;
    void miniMapPoint(eng::Vec2 p);
    void miniMapFile(const std::string& file);
    void memoSaved(int c);
    void memoUpdate(int line);
    void itemSaved();
    void missionSaved();

    eng::Retained<Hero> Hero_;
    eng::Retained<testNPC> TestNPC_;
    eng::Retained<GetItem> Itemes_;
    Choice* Choices_ = nullptr;
    eng::Retained<easyMap> MapMenu_;
    eng::Retained<Item> ItemMenu_;
    eng::Retained<MemoList> ListMenu_;
    eng::Retained<Mission> MissMenu_;
    eng::Retained<Monitor> Monitors_;
    eng::Retained<Gold> golds_;
    eng::Retained<CustomFollow> CustomFollow_;
    eng::Retained<eng::AllTouchesListener> EventListener_;
    eng::Retained<eng::TileMap> TiledMap_;
    eng::Retained<eng::AllTouchesListener> MyListener_;
    eng::Retained<MapInfo> MapInfo_;
    eng::Retained<eng::Layer> BoxLayer_;
    eng::Retained<eng::Layer> MapLayer_;
    eng::Retained<eng::Layer> BlackLayer_;
    eng::Retained<EaseWalkTo> EaseWalk_;
    eng::Retained<eng::RcString> MapName_;
    eng::Retained<eng::Sprite> Joystick_;
    eng::Retained<eng::Sprite> JoystickBg_;

    std::string floorPath;
    std::string partnerName;
    eng::TouchDispatcher* dispatcher = nullptr;
    std::vector<Door> doorRects;
    eng::Vec2 touchBeganPoint;
    shell::TapGuard iconGuard_;  // the puzzle and gear icons: one screen pushed per tap
    bool wanderStopped = false;
    int32_t pendingLine = 0;
    eng::Vec2 heroPoint;
    bool choicePending = false;
    bool firstBuild = true;
    uint32_t walkSoundId = 0;
    std::vector<eng::Vec2> wallPoints;
    // Raw pointers that each stand for a held reference. Erasing or clearing entries does not
    // release them, so release must go with removal, and a new entry needs a matching retain.
    std::vector<testNPC*> npcList;        // retained
    std::vector<BaseSprite*> spriteList;  // retained
    std::vector<eng::Action*> walkActions;  // retained
    // Four separate flags, so two can be true at once: up and left together can express a
    // diagonal, which a single heading value could not.
    bool moveUp = false, moveDown = false, moveLeft = false, moveRight = false;
    bool nearNpc = false;
    int32_t missionNo = 1;
    int32_t npcTurn = 0, npcTurnNumber = 0, npcStepCount = 0;
    // The patrol function returns nothing and is handed only the NPC, so its progress between
    // calls has to live in this step and the flags below. Resetting one without the others can
    // leave a mixed state.
    int32_t johnStep = 1;
    int32_t firstNpcNumber = 0;
    bool johnAtWestEnd = false, johnPastEast = false, johnGoingUp = false;
    bool johnAnimUp = false, johnAnimDown = false, johnAnimLeft = false, johnAnimRight = false;
    bool talkRunning = false;
    bool partnerTouched = false;
    bool partnerHeld = false;
    bool walkAnimArmed = false;
    // The empty braces start all twelve flags as false. Valid indexes run from 0 to 11; the
    // array's operator[] makes no range check, so 12 would read past the end.
    std::array<bool, 12> npcPresent{};
    bool walkSoundOn = false;
    bool johnButtonShown = false;
    std::string floorFile;

    int heroPlacements = 0;      // hero sprites placed by the current placement
    // Not retained: BoxLayer keeps the label alive. Removing that child makes this pointer stale,
    // so the two have to be dropped together.
    Talk* talk_ = nullptr;       // the label of the talk on screen (a child of BoxLayer)

    // Lets the engine's factory template reach the protected constructor. The qualified name must
    // match a template already declared in eng, so a change to its signature there has to be
    // repeated here.
    template <class T, class... Args>
    friend T* eng::createObject(Args&&... args);
};
