/*
 * Builds a mission's floor from its tile map and runs it frame by frame: hero, characters, doors,
 * items, talks, panels and the change to another floor. init and rebuildFloor both fill a map
 * layer and call setTouchEvent, which places the characters and wires the touches. A drag only
 * sets direction flags; update turns them into steps, takes back steps into walls or characters,
 * then checks exits, items, doors and choices. For a talk, proximity marks the partner, ActionNPC
 * or johnPatrol holds him, and a tap on the knob starts Serifget; onTalkFinished stores the line
 * and frees the field.
 */
#include "mainstory/field/Stage1Scene.h"

#include <algorithm>
#include <cmath>

#include "characters/BaseSprite.h"
#include "characters/CustomFollow.h"
#include "characters/EaseWalkTo.h"
#include "characters/Hero.h"
#include "characters/MapInfo.h"
#include "characters/testNPC.h"
#include "dialogue/Choice.h"
#include "dialogue/Gold.h"
#include "dialogue/Judgment.h"
#include "dialogue/Serif.h"
#include "dialogue/Talk.h"
#include "engine/core/fatal.h"
#include "engine/core/log.h"
#include "engine/media/label.h"
#include "engine/media/texture.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "mainstory/ending/MonitorScene.h"
#include "mainstory/field/field_tables.h"
#include "mainstory/field/GetItem.h"
#include "mainstory/field/Monitor.h"
#include "shell/OptionManager.h"
#include "shell/SaveData.h"
#include "shell/save_keys.h"
#include "shell/screen_kit.h"

#include "mainstory/panels/Item.h"
#include "mainstory/panels/MemoList.h"
#include "mainstory/panels/Mission.h"
#include "mainstory/panels/easyMap.h"
#include "mainstory/records/report.h"

// Distance the hero moves per update. The 4 lasts until the first long drag, after which
// updateJoystick sets 3 or 5. update and pushBack must use the same value, or a taken-back step
// would not cancel the one made.
int speed = 4;

namespace {

// The pictures of the panels and screens the field opens, decoded on a worker from the field's
// build and kept through the floor changes' purges, so no opening waits for a decoder.
void preloadScreens(std::initializer_list<const Panel*> panels) {
    std::vector<std::string> files = MonitorScene::openingPictures();
    for (std::string& f : report::openingPictures()) files.push_back(std::move(f));
    for (const Panel* p : panels)
        if (p)
            for (std::string& f : p->openingPictures()) files.push_back(std::move(f));
    eng::TextureRegistry::shared().preload(files);
}

const char* const kFont = "PixelMplus10-Regular.ttf";
const char* const kWalkSound = "walk-asphalt2.mp3";
const char* const kStick = "Pad_Stick.png";
const char* const kButton = "Pad_Button.png";
const char* const kNpcStepKey = "ActionNPC";

eng::Size visible() { return eng::Engine::get().visibleSize(); }

// A missing file is logged and replaced by an empty sprite, so callers can place and tag the
// result without a null test.
eng::Sprite* picture(const std::string& file) {
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) {
        eng::logLine(eng::LogPriority::Error, "Stage1Scene", "picture \"" + file + "\" missing");
        s = eng::Sprite::create();
    }
    s->setAnchor(eng::Vec2(0.5f, 0.5f));
    if (s->texture()) s->texture()->setNearest();
    return s;
}

void effect(const char* file, float gain) { eng::Audio::playEffect(file, false, 1.0f, 0.0f, gain); }

// The drag's direction; a drag that has not moved has none.
eng::Vec2 unitOf(eng::Vec2 v) {
    const float len = v.length();
    // A drag of (3, 4) has length 5 and gives (0.6, 0.8). The zero vector passes none of the
    // thresholds in touchesMoved, so a still finger picks no direction.
    return len > 0 ? v / len : eng::Vec2();
}

std::string floorPathOf(int mission, const std::string& file) { return eng::format("M%i/map/%s", mission, file.c_str()); }

// The field's floors, the same seven files in either mission's folder.
constexpr const char* kFloorFiles[] = {"1Fα.tmx",           "2F.tmx",             "Ground.tmx",         "Cell.tmx",
                                       "Juiler_room_C.tmx", "Medical_office.tmx", "Work_warehouse2.tmx"};

// The mission's floor a stored path names, or "" when it names none of them.
std::string knownFloorPath(int mission, const std::string& stored) {
    for (const char* file : kFloorFiles) {
        std::string path = floorPathOf(mission, file);
        if (stored == path) return path;
    }
    return {};
}

std::string fileNameOf(const std::string& path) {
    // "M1/map/2F.tmx" gives "2F.tmx", and a name without a slash comes back whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- construction and properties ------------------------------------------------------------

Stage1Scene::Stage1Scene() = default;

eng::Scene* Stage1Scene::createScene() { return shell::taggedScene<Stage1Scene>(shell::kFieldScene); }

Stage1Scene* Stage1Scene::create() { return eng::createObject<Stage1Scene>(); }

void Stage1Scene::setHero(Hero* v) { Hero_.reset(v); }
void Stage1Scene::setTestNPC(testNPC* v) { TestNPC_.reset(v); }
void Stage1Scene::setItemes(GetItem* v) { Itemes_.reset(v); }
void Stage1Scene::setMonitors(Monitor* v) { Monitors_.reset(v); }
void Stage1Scene::setgolds(Gold* v) { golds_.reset(v); }
void Stage1Scene::setCustomFollow(CustomFollow* v) { CustomFollow_.reset(v); }
void Stage1Scene::setMapInfo(MapInfo* v) { MapInfo_.reset(v); }
void Stage1Scene::setEaseWalk(EaseWalkTo* v) { EaseWalk_.reset(v); }

// Writes held by a talk still running are let go first. The lists hold plain pointers with a
// retain of their own, so each entry is released here after the children have been removed.
Stage1Scene::~Stage1Scene() {
    SaveData::releaseWrites();
    if (walkSoundOn) eng::Audio::stopEffect(static_cast<int>(walkSoundId));
    if (MyListener_) eng::Engine::get().touches().remove(MyListener_);
    for (eng::Action* a : walkActions)
        if (a) a->release();
    walkActions.clear();
    removeAllChildren(true);
    for (BaseSprite* s : spriteList) s->release();
    spriteList.clear();
    for (testNPC* n : npcList) n->release();
    npcList.clear();
}

// ---- set-up ---------------------------------------------------------------------------------

bool Stage1Scene::init() {
    if (!eng::Layer::init()) return false;
    // A floor change left pending by a field that never rebuilt must not move this one.
    nextmap = 0;

    setMapName(eng::RcString::create("M%i/map/%s"));
    SaveData::saveBool("Rank_settei", false);
    SaveData::saveBool("TitleWindow", false);
    SaveData::saveBool("GAMESTART", true);
    const eng::Size size = visible();

    for (const char* sheet : {"Walk.plist", "Hero.plist", "Seat.plist", "Other.plist", "Clock.plist"})
        eng::FrameCache::shared().addSheet(sheet);

    setJoystick(picture(kStick));
    setJoystickBg(picture("Pad_frame.png"));
    addChild(Joystick_, 1);
    addChild(JoystickBg_, 0);
    Joystick_->setGlobalZ(22);
    JoystickBg_->setGlobalZ(22);
    showJoystick();

    eng::Layer* mapLayer = eng::Layer::create();
    mapLayer->setAnchor(eng::Vec2(0, 0));
    setMapLayer(mapLayer);
    addChild(mapLayer, 0);

    missionNo = keys::missionNumber();
    // The stored floor is only a key into the mission's floors, never a path of its own: anything
    // else (a damaged store, another mission's floor) resumes on the mission's first floor.
    const std::string stored = SaveData::loadString("TmxFileName");
    floorPath = knownFloorPath(missionNo, stored);
    if (floorPath.empty()) {
        if (!stored.empty())
            eng::logLine(eng::LogPriority::Warn, "Stage1Scene",
                         "stored floor \"" + stored + "\" is none of mission " + std::to_string(missionNo) +
                             "'s floors: the field starts on its first floor");
        floorPath = floorPathOf(missionNo, "1Fα.tmx");
    }
    // The floor on screen is the stored map's; a "minimap" that disagrees is brought in line.
    floorFile = fileNameOf(floorPath);
    if (stored != floorPath) SaveData::saveFileName("TmxFileName", floorPath);
    // This has to be settled before makePanels, because makeMiniMap takes its floor from the
    // "minimap" key.
    if (SaveData::loadString("minimap") != floorFile) SaveData::saveFileName("minimap", floorFile);

    eng::TileMap* map = eng::TileMap::create(floorPath);
    if (!map) eng::fatalDataError("stored floor map", floorPath);
    setTiledMap(map);
    setOrderZ(floorFile, true);
    mapLayer->addChild(map, 0);
    map->setGlobalZ(10);
    map->setTag(kMapTag);
    for (eng::TileLayer* l : map->layers()) l->setFilter(eng::Filter::Linear);

    setMapInfo(MapInfo::create(floorPath));

    eng::Layer* ui = eng::Layer::create();
    setBlackLayer(ui);
    addChild(ui, 100, kBlackLayerTag);
    const eng::Vec2 headerAt(size.width / 2, size.height - 30);
    struct UiPicture {
        const char* file;
        eng::Vec2 at;
        float z;
        int tag;
    };
    const UiPicture pictures[] = {
        {"Frame_header.png", headerAt, 20, kHeaderTag},
        {"menue_back.png", eng::Vec2(size.width / 2, size.height / 2 - 270), 20, kMenuBackTag},
        {"pazuru_icon.png", headerAt + eng::Vec2(140, -540), 21, kPuzzleIconTag},
        {"gear-32.png", headerAt + eng::Vec2(-145, -10), 21, kGearIconTag},
    };
    for (const UiPicture& p : pictures) {
        eng::Sprite* s = picture(p.file);
        s->setPosition(p.at);
        ui->addChild(s);
        s->setGlobalZ(p.z);
        s->setTag(p.tag);
    }

    // readDoors raises this flag again if it makes at least one door, so a value left by an
    // earlier floor must not survive.
    SaveData::saveBool("DoorFlag", false);

    if (Gold* gold = Gold::create()) {
        setgolds(gold);
        ui->addChild(gold);
        gold->setGlobalZ(21);
    }
    makePanels();
    firstPanelRefresh();
    // Each panel names its own opening pictures, so the panels have to exist before the preload is
    // asked for.
    preloadScreens({ItemMenu_.get(), ListMenu_.get(), MissMenu_.get(), MapMenu_.get()});
    loadVoice();

    eng::Layer* box = eng::Layer::create();
    setBoxLayer(box);
    addChild(box, 1500);
    eng::Sprite* message = picture("MessageBox.png");
    message->setPosition(size.width / 2, size.height / 2 + 190);
    message->setOpacity(0);
    box->addChild(message);
    message->setTag(kMessageBoxTag);
    message->setGlobalZ(20);

    readWalls();
    doorRects.clear();
    if (field::floorHasDoors(floorFile)) readDoors();
    MapInfo_->Current(TiledMap_);
    setAllMenuFlags(false);
    // This comes after the walls and doors are read: placing the hero opens a door he starts on,
    // which needs doorRects and the door sprites.
    setTouchEvent();
    startUpdate();
    return true;
}

void Stage1Scene::showJoystick() {
    const eng::Size size = visible();
    const eng::Vec2 at(size.width / 2, size.height / 2 - 130);
    if (Joystick_) Joystick_->setPosition(at);
    if (JoystickBg_) JoystickBg_->setPosition(at);
}

void Stage1Scene::loadVoice() {
    eng::Audio::setMusicVolume(0.3f);
    eng::Audio::setEffectsVolume(0.5f);
    eng::Audio::stopMusic();
    for (const char* f : {kWalkSound, "dooropen.mp3", "jail-door-close1.mp3", "se_maoudamashii_se_door02.mp3",
                          "enter17.mp3", "Book02-1.mp3", "cancel8.mp3", "decision29.mp3"})
        eng::Audio::preloadEffect(f);
    // The music of before is already stopped, so a floor without a tune stays silent.
    if (const char* music = field::musicOf(floorFile)) eng::Audio::playMusic(music, true);
}

// Sets the draw order of the floor's two ordering layers; an order of 0 in the table means that
// the layer is left as it is. init passes first as true and rebuildFloor as false, since the table
// may answer differently.
void Stage1Scene::setOrderZ(const std::string& file, bool first) {
    if (!TiledMap_) return;
    const field::LayerOrder order = field::layerOrderOf(file, missionNo, first);
    // A floor without a layer the table names just keeps its order.
    if (order.order1) {
        if (eng::TileLayer* l = TiledMap_->layer("Order1")) l->setGlobalZ(static_cast<float>(order.order1));
    }
    if (order.order2) {
        if (eng::TileLayer* l = TiledMap_->layer("Order2")) l->setGlobalZ(static_cast<float>(order.order2));
    }
}

// Turns the "Wall" layer into a list of points that update tests on each step. The layer only
// marks blocked tiles, so it is hidden, and a floor without it has no walls.
void Stage1Scene::readWalls() {
    wallPoints.clear();
    if (!TiledMap_) return;
    eng::TileLayer* wall = TiledMap_->layer("Wall");
    if (!wall) return;
    wall->setVisible(false);
    const eng::Size tile = TiledMap_->tileSize();
    for (int x = 0; x < wall->columns(); ++x)
        for (int y = 0; y < wall->rows(); ++y)
            if (wall->gidAt(x, y) != 0)
                wallPoints.push_back(wall->positionAt(x, y) + eng::Vec2(tile.width / 2, tile.height / 2) +
                                     eng::Vec2(32, 32));
}

void Stage1Scene::readDoors() {
    if (!TiledMap_ || !MapLayer_) return;
    eng::ObjectGroup* group = TiledMap_->objectGroup("Flag");
    if (!group) return;
    int i = 0;
    for (const eng::Value& v : group->objects()) {
        // The index counts skipped objects too. If the second of three objects names no picture,
        // the third still gets 2 * kDoorTagStep as its tag.
        const int index = i++;
        const eng::ValueMap& o = v.asMap();
        const std::string name = eng::lookup(o, "OpenGateName").asString();
        if (name.empty()) continue;
        eng::Sprite* door = eng::Sprite::create(name);
        if (!door) {
            eng::logLine(eng::LogPriority::Error, "Stage1Scene", "door picture \"" + name + "\" missing");
            continue;
        }
        const eng::Vec2 at(static_cast<float>(eng::lookup(o, "x").asInt()) + field::doorOffsetX(name),
                           static_cast<float>(eng::lookup(o, "y").asInt()) + 48);
        door->setAnchor(eng::Vec2(0.5f, 0.5f));
        door->setPosition(at);
        const eng::Size cs = door->contentSize();
        const int tag = index * kDoorTagStep;
        MapLayer_->addChild(door);
        door->setGlobalZ(12);
        door->setTag(tag);
        if (door->texture()) door->texture()->setNearest();
        door->setName(name);
        // The rectangle keeps its own sprite's tag, so a skipped object cannot shift the pairs.
        doorRects.push_back({eng::Rect(at.x - cs.width / 2, at.y - cs.height / 2, cs.width, cs.height), tag});
        SaveData::saveBool("DoorFlag", true);
    }
}

// Only the sprite goes. Its rectangle stays in doorRects, but later lookups by tag find no door,
// so the sound plays once.
void Stage1Scene::openDoor(eng::Node* door) {
    effect(field::doorSoundOf(door->name()), 1.0f);
    door->removeFromParent(true);
}

// Makes one of the hero's two sprites. Hero_ ends up as the last one made, while spriteList keeps
// both with a retain each, released by rebuildFloor or the destructor.
void Stage1Scene::placeHeroSprite(const char* sheet, float globalZ) {
    Hero* hero = Hero::create(sheet);
    if (!hero) {
        eng::logLine(eng::LogPriority::Error, "Stage1Scene", std::string("hero sprite \"") + sheet + "\" failed");
        return;
    }
    setHero(hero);
    hero->setGlobalZ(globalZ);
    hero->setAnchor(eng::Vec2(0.5f, 0.5f));
    if (hero->texture()) hero->texture()->setNearest();
    hero->retain();
    spriteList.push_back(hero);
    setHeroManager();
}

void Stage1Scene::setHeroManager() {
    if (!Hero_ || !MapLayer_) return;
    Hero* sprite = Hero_;
    MapLayer_->addChild(sprite);
    sprite->setTag(missionNo == 1 ? 61 : 68);
    // A start point is drawn only for the first sprite of a freshly opened field. The second
    // sprite reuses heroPoint, so both stand on the same spot; after a floor change nextmap is
    // still 1 here and the entry point worked out by rebuildFloor is kept.
    if (nextmap == 0 && heroPlacements == 0 && MapInfo_) heroPoint = MapInfo_->getRandomPointMidByType(1000);
    ++heroPlacements;
    sprite->setPosition(heroPoint);
    miniMapPoint(heroPoint);
    if (CustomFollow* follow = CustomFollow::create(sprite, 2)) {
        setCustomFollow(follow);
        MapLayer_->runAction(follow);
    }
    sprite->setTag(kHeroTag);
    // During a floor change DoorFlag is false at this moment, which keeps the hero from being
    // tested against the rectangles of the floor he left.
    if (SaveData::loadBool("DoorFlag")) {
        for (const Door& d : doorRects) {
            eng::Node* door = MapLayer_->childByTag(d.tag);
            if (door && door->boundingBox().containsPoint(sprite->position())) openDoor(door);
        }
    }
}

// Looks the hero up by tag in the map layer. Both hero sprites carry that tag, so the answer may
// be Hero_ itself; callers compare the two before moving or animating both.
BaseSprite* Stage1Scene::lowerHero() const {
    return MapLayer_ ? dynamic_cast<BaseSprite*>(MapLayer_->childByTag(kHeroTag)) : nullptr;
}

// ---- floor change ---------------------------------------------------------------------------

void Stage1Scene::mapSelect(std::string path) {
    eng::dropUnusedMedia();
    unschedule(kNpcStepKey);
    stopUpdate();
    eng::Audio::stopEffect(static_cast<int>(walkSoundId));
    npcTurn = 0;
    // Each slot of walkActions owns a retain, so it is released before the list is cleared; empty
    // slots are null.
    for (eng::Action* a : walkActions)
        if (a) a->release();
    walkActions.clear();
    npcStepCount = 0;
    eng::Engine::get().touches().removeAllFor(this);

    if (!MapLayer_) return;
    eng::Sprite* curtain = picture("Blind.png");
    if (Hero_) curtain->setPosition(Hero_->position());
    curtain->setOpacity(0);
    MapLayer_->addChild(curtain);
    curtain->setGlobalZ(1000);
    curtain->runAction(eng::Sequence::create(
        {eng::FadeIn::create(1.0f), eng::CallBack::create([this, path] { rebuildFloor(path); })}));
}

// Second half of a floor change, run once the curtain is opaque. It drops all state tied to the
// old floor, swaps the map layer and populates the new one. It relies on floorFile and floorPath,
// which update set to the new floor before calling mapSelect.
void Stage1Scene::rebuildFloor(const std::string& path) {
    knob(kStick);
    partnerName.clear();
    nearNpc = false;
    pendingLine = 0;
    for (const char* k : {"Sentakxi", "1Ftouch", "2Ftouch", "Groundtouch"}) SaveData::saveBool(k, false);
    wanderStopped = johnButtonShown = false;
    moveUp = moveDown = moveLeft = moveRight = false;
    johnAtWestEnd = johnPastEast = johnGoingUp = false;
    johnAnimUp = johnAnimDown = johnAnimLeft = johnAnimRight = false;
    talkRunning = partnerTouched = partnerHeld = false;
    // Presence is kept by character number, not by floor, so marks of the old floor would make
    // ActionNPC count characters that are not here.
    npcPresent.fill(false);
    walkSoundOn = false;
    eng::Audio::stopMusic();
    eng::Audio::stopEffect(static_cast<int>(walkSoundId));

    removeMiniMap();
    // The map, doors, characters, curtain, monitor and items are all children of this layer, so
    // they leave the scene together.
    if (MapLayer_) MapLayer_->removeFromParent(true);
    eng::Layer* mapLayer = eng::Layer::create();
    mapLayer->setAnchor(eng::Vec2(0, 0));
    setMapLayer(mapLayer);
    addChild(mapLayer, 0);

    // Both keys change together, at the moment the floor really changes, so a game ended during
    // the curtain resumes on one consistent floor.
    SaveData::saveFileName("TmxFileName", path);
    SaveData::saveFileName("minimap", floorFile);
    eng::TileMap* map = eng::TileMap::create(SaveData::loadString("TmxFileName"));
    if (!map) eng::fatalDataError("floor map", path);
    setTiledMap(map);
    map->setPosition(eng::Vec2(0, 0));
    map->setGlobalZ(15);
    setOrderZ(SaveData::loadString("minimap"), false);
    mapLayer->addChild(map, -10);
    map->setTag(kMapTag);
    for (eng::TileLayer* l : map->layers()) l->setFilter(eng::Filter::Linear);

    // The mini map is made after the "minimap" key is stored, which it reads, and before
    // setTouchEvent, which sends it the hero's position.
    makeMiniMap(true);
    readWalls();
    // The flag is lowered before setTouchEvent because doorRects still describes the old floor
    // until it is cleared further down.
    SaveData::saveBool("DoorFlag", false);
    setMapInfo(MapInfo::create(path));
    // heroPoint still holds the place where the hero left the old floor; the new floor's MapInfo
    // turns it into the place where he enters.
    heroPoint = MapInfo_->HeroPosGet(TiledMap_, heroPoint);

    // Characters of floors left behind are not kept.
    for (BaseSprite* s : spriteList) s->release();
    spriteList.clear();
    setTouchEvent();

    // Reset only after setTouchEvent: with 0 any earlier, setHeroManager would draw a random start
    // point and lose the entry point.
    nextmap = 0;
    // mapSelect removed this scene's listeners, and setTouchEvent registers the listener only on
    // the first build, so it has to be added back here.
    if (MyListener_) eng::Engine::get().touches().addForNode(MyListener_, this);
    if (Joystick_ && JoystickBg_) Joystick_->setPosition(JoystickBg_->position());
    doorRects.clear();
    if (field::floorHasDoors(floorFile)) readDoors();
    loadVoice();
    MapInfo_->Current(TiledMap_);
    startUpdate();
}

// ---- per-frame step -------------------------------------------------------------------------

bool Stage1Scene::heldDirection(int d) const {
    switch (d) {
        case 0: return moveRight;
        case 1: return moveLeft;
        case 2: return moveUp;
        default: return moveDown;
    }
}

// Runs the field for one frame, and the order matters: the hero moves first, then walls and
// characters push him back, and only the position that remains is tested for exits, items and
// doors.
void Stage1Scene::update(float) {
    BaseSprite* lower = lowerHero();
    // 1. Movement with the wall stop.
    if (Hero_ && (moveUp || moveDown || moveLeft || moveRight)) {
        const float s = static_cast<float>(speed);
        eng::Vec2 step;
        if (moveRight) step = eng::Vec2(s, 0);
        else if (moveLeft) step = eng::Vec2(-s, 0);
        else if (moveUp) step = eng::Vec2(0, s);
        else step = eng::Vec2(0, -s);
        Hero_->setPosition(Hero_->position() + step);
        if (lower && lower != Hero_) lower->setPosition(lower->position() + step);
        heroPoint = Hero_->position();
        miniMapPoint(heroPoint);
        const eng::Vec2 foot = lower ? lower->position() : Hero_->position();
        // Wall points carry an extra (32, 32), which this box offsets. With the foot at (100, 200)
        // the box spans x 105 to 163 and y 195 to 265, so it stops at tiles whose centres lie
        // within x 73 to 131 and y 163 to 233.
        const eng::Rect rect(foot.x + 5, foot.y - 5, 58, 70);
        bool hit = false;
        for (const eng::Vec2& w : wallPoints)
            if (rect.containsPoint(w)) { hit = true; break; }
        if (hit) {
            // The step is tried first and taken back on a hit. Both sprites are set to the same
            // point, so they cannot drift apart at a wall.
            const eng::Vec2 back = Hero_->position() - step;
            Hero_->setPosition(back);
            if (lower && lower != Hero_) lower->setPosition(back);
        }
    }

    // 2. Proximity, John's patrol and Kenny's bench, NPC by NPC.
    const std::vector<testNPC*> npcs = npcList;
    for (testNPC* npc : npcs) {
        proximity(npc);
        if (npc->name() == "John" && !talkRunning) johnPatrol(npc);
        if (npc->name() == "Kenny") npc->runBenchAction();
    }

    // 3, 4. Exits.
    if (Hero_) heroPoint = Hero_->position();
    // CurrentPoint answers with a file name, so floorPath is not a full path for the moment. With
    // nextmap at 1 and an answer of "2F.tmx" in mission 1, floorFile becomes "2F.tmx" and
    // floorPath "M1/map/2F.tmx".
    if (MapInfo_) floorPath = MapInfo_->CurrentPoint(heroPoint);
    if (nextmap == 1 && !floorPath.empty()) {
        // Zero makes ActionNPC start again from the new floor's first character number.
        npcTurnNumber = 0;
        floorFile = floorPath;
        miniMapFile(floorPath);
        floorPath = floorPathOf(missionNo, floorFile);
        // The steps below still run once after this call, on the old floor's nodes, which stay in
        // place until the curtain has closed.
        mapSelect(floorPath);
    }

    // 5. The monitor room.
    if (floorFile == "1Fα.tmx" && Monitors_) Monitors_->SavedMonitor(heroPoint);

    // 6. Items: not while a talk or a choice box is up, so messages never pile up.
    if (Itemes_ && !talkRunning && !choiceShown() && Itemes_->Itemget(Hero_) == 100) {
        // The drag is ended before the message opens, otherwise the held direction would keep the
        // hero walking under it.
        releaseDrag();
        SaveData::saveBool("ItemgetNow", true);
        Serifget(100);
        SaveData::saveBool("Itemget", true);
        itemSaved();
    }

    // 7. Doors.
    if (Hero_ && MapLayer_) {
        for (const Door& d : doorRects) {
            if (!d.rect.containsPoint(Hero_->position())) continue;
            // A door already opened is no longer found by its tag, so standing in its rectangle
            // does nothing more.
            if (eng::Node* door = MapLayer_->childByTag(d.tag)) openDoor(door);
        }
    }

    // 8. A picked choice continues the talk.
    if (choicePending && Choices_ && Choices_->getTesta() != 0) {
        // pendingLine has to be set before the talk starts, since onTalkFinished stores the line
        // and looks up a further choice by it. Zeroing the answer afterwards keeps the next frame
        // from starting the same talk again.
        pendingLine = Choices_->getTesta();
        Serifget(pendingLine);
        Choices_->releaser();
        choicePending = false;
        SaveData::saveInt("testa", 0);
        Choices_->setTesta(0);
    }

    // 9. Menu flags.
    initmenu();
}

void Stage1Scene::knob(const char* pictureFile) {
    if (Joystick_) Joystick_->setTextureFile(pictureFile);
}

// Takes back one step in the held direction, for both hero sprites. With speed 5 and moveRight, a
// hero at x 300 goes back to 295; with no direction held he stays, so a character walking into him
// does not shove him.
void Stage1Scene::pushBack() {
    if (!Hero_) return;
    const float s = static_cast<float>(speed);
    eng::Vec2 at = Hero_->position();
    if (moveRight) at = eng::Vec2(at.x - s, at.y);
    if (moveLeft) at = eng::Vec2(at.x + s, at.y);
    if (moveDown) at = eng::Vec2(at.x, at.y + s);
    if (moveUp) at = eng::Vec2(at.x, at.y - s);
    Hero_->setPosition(at);
    if (BaseSprite* lower = lowerHero()) lower->setPosition(at);
}

// Leaving the partner's range: the knob is a stick again and the partner, paused by the bump or
// held by the NPC step, walks on (unless its name keeps it standing once held).
void Stage1Scene::releasePartner(testNPC* npc, bool resumeWhenHeld) {
    // Character actions are resumed only if a bump or a hold stopped them. resumeWhenHeld being
    // false leaves a held partner standing, as for Robin, MobD or Mick, while one merely bumped
    // goes on.
    if (partnerTouched || partnerHeld) {
        knob(kStick);
        if (!partnerHeld || resumeWhenHeld) npc->resume();
        partnerTouched = false;
        partnerHeld = false;
    }
    nearNpc = false;
    partnerName.clear();
}

// Handles one character against the hero in two parts: a box test that blocks the hero, then a
// distance test that makes the character the talk partner or lets him go. The thresholds follow
// the sprite widths, with exceptions by name.
void Stage1Scene::proximity(testNPC* npc) {
    if (!Hero_) return;
    const eng::Vec2 h = Hero_->position();
    const eng::Vec2 p = npc->position();
    const std::string& n = npc->name();
    const float hw = Hero_->contentSize().width;
    const float nw = npc->contentSize().width;

    // A. Bumping.
    float dx = std::fabs(p.x - h.x), dy = std::fabs(p.y - h.y), b = (nw + 70) / 2;
    if (n == "Kenny") b = nw / 2 + 70;
    else if (n == "Bart") b = (nw + 70) / 1.2f;
    else if (n == "Mick") dx = std::fabs(p.x - h.x + 15);
    else if (n == "MobD") dx = std::fabs(p.x - h.x + 10);
    else if (n == "Robin") dy = std::fabs(p.y - h.y + 10);
    else if (n == "Clock") { dy = 8 * std::fabs(p.y - h.y); b = nw + 70; }
    else if (n == "Tony") { dy = std::fabs(p.y - h.y + 32); b = nw + 70; }
    // The factor 8 on Clock's dy flattens his box: at a width of 64 b is 134 and a is 67, so he
    // blocks within 67 sideways but only about 8 up or down.
    const float a = b / 2;
    if (n == "Roman") {
        // Roman's box is narrower and taller than the plain one: a reach of 33.5 becomes 23.5
        // sideways and 36.5 up or down.
        if (dx <= a - 10 && dy <= a + 3) {
            pushBack();
            partnerTouched = true;
            knob(kButton);
        }
    } else if (n == "Clock" && partnerName == "Clock") {
        if (dx <= a && dy <= a) {
            pushBack();
            partnerTouched = true;
            knob(kButton);
        }
        // Above or below Clock the hold ends while the hero is still close. At a width of 64 this
        // starts at a real height difference of 16.75, since dy is multiplied by 8 and compared
        // with 134.
        if (dx <= a && dy >= b && partnerHeld) {
            knob(kStick);
            npc->resume();
            partnerHeld = false;
        }
    } else if (dx <= a && dy <= a) {
        pushBack();
        // A bump marks only the character who is already the partner, so the range test below must
        // have chosen him in an earlier frame. John is left out because his range branch does the
        // marking.
        if (n == partnerName && n != "John") {
            partnerTouched = true;
            npc->pause();
            knob(kButton);
        }
    }

    // B. Talk range.
    const float d = h.distance(p);
    // The inner range holds for everyone. With hero and character both 64 wide it is (32 + 64 + 1)
    // / 2 = 48.5; inside it the method returns before any rule for leaving can run.
    if (d < (hw / 2 + nw + 1) / 2) {
        nearNpc = true;
        partnerName = n;
        return;
    }
    // Only the present partner may be released below. Without this test any distant character
    // would clear the name of the one the hero is standing beside.
    const bool partner = partnerName == n;
    auto within = [&] {
        nearNpc = true;
        partnerName = n;
    };
    if (n == "MobM" || n == "MobL" || n == "Bart" || n == "Robin") {
        // These four may be talked to from further away: with widths of 64 the range is 64 instead
        // of 48.5.
        if (d < hw / 2 + nw / 2) within();
        else if (partner) releasePartner(npc, n != "Robin");
    } else if (n == "MobD" || n == "Mick") {
        const float range = n == "MobD" ? (hw / 2 + nw / 2) / 2 : hw / 2 - nw / 2;
        if (d < range) within();
        else if (partner) releasePartner(npc, false);
    } else if (n == "MobK" || n == "Sid2") {
        const float range = n == "MobK" ? (hw / 2 + nw / 2) / 2 : hw / 2 + nw / 2;
        if (d < range) {
            within();
            partnerTouched = true;
            knob(kButton);
        } else if (partner) {
            releasePartner(npc, false);
        }
    } else if (n == "John") {
        if (d < hw / 2 + nw / 2) {
            within();
            johnButtonShown = true;
            partnerTouched = true;
            knob(kButton);
        } else if (partner) {
            // The hold John's patrol set goes with him.
            releasePartner(npc, true);
            npc->resume();
            if (johnButtonShown) {
                knob(kStick);
                johnButtonShown = false;
            }
        }
    } else if (n == "Clock") {
        if (d < hw / 2 + nw / 2) {
            within();
            partnerTouched = true;
        } else if (partner) {
            releasePartner(npc, true);
        }
    } else if (partner) {
        // releasePartner clears partnerHeld, so the value is kept first. A partner who was held
        // has the action of his current state played anew, while one merely bumped is just
        // resumed.
        const bool held = partnerHeld;
        releasePartner(npc, true);
        if (held) {
            npc->playAction(npc->getCurActionState());
        }
    }
}

// Walks John round a rectangle, one johnStep per frame: right until x passes 1710, down to y 850,
// left to x 1200, up past y 1008, then right again. The flags remember which side he is on, as the
// position alone does not tell.
void Stage1Scene::johnPatrol(testNPC* john) {
    if (!Hero_) return;
    const float hw = Hero_->contentSize().width;
    const float d = john->position().distance(Hero_->position());
    const bool blocked = d < (hw / 2 + john->contentSize().width + 1) / 2;
    auto leg = [&](eng::Vec2 delta) {
        // A blocked step is undone at once, so John stands still while the hero is in the way. The
        // distance is the inner range of proximity, and if he is the partner he now counts as held
        // and can be talked to.
        john->setPosition(john->position() + delta);
        if (blocked) {
            john->setPosition(john->position() - delta);
            if (partnerName == "John") partnerHeld = true;
        }
    };
    auto only = [&](bool up, bool down, bool left, bool right) {
        johnAnimUp = up;
        johnAnimDown = down;
        johnAnimLeft = left;
        johnAnimRight = right;
    };
    const float x = john->position().x, y = john->position().y;
    const float step = static_cast<float>(johnStep);
    // johnPastEast rules this leg out on the way back; without it John would turn right again as
    // soon as x dropped to 1710.
    if (x <= 1710 && !johnPastEast) {
        leg(eng::Vec2(step, 0));
        only(false, false, false, true);
    } else if (y > 850 && !johnGoingUp) {
        leg(eng::Vec2(0, -step));
        only(false, true, false, false);
    } else if (x >= 1200) {
        if (x != 1200) {
            leg(eng::Vec2(-step, 0));
            only(false, false, true, false);
        }
        johnPastEast = true;
        // The turn upward needs x to be exactly 1200, and the end of the climb needs y to be
        // exactly 1008. John's start point and johnStep have to land on both values, or he never
        // takes that turn.
        if (john->position().x == 1200) johnAtWestEnd = true;
        if (y <= 1008 && johnAtWestEnd) {
            johnGoingUp = true;
            only(true, false, false, false);
            leg(eng::Vec2(0, step));
            if (y == 1008) johnAtWestEnd = false;
        }
    }
    // The climb is over, so the flags are cleared and the next frame begins the round with the leg
    // to the right.
    if (johnGoingUp && !johnAtWestEnd) {
        johnPastEast = false;
        johnGoingUp = false;
        if (partnerName == "John") partnerHeld = false;
    }
    // A walk animation is started only while fewer than two actions run on John, otherwise every
    // frame would add another one. The flags are dropped once used and set again by the next leg.
    if (john->runningActionCount() < 2) {
        if (johnAnimUp) john->runUpWalkAction();
        if (johnAnimLeft) john->runLeftWalkAction();
        if (johnAnimRight) john->runRightWalkAction();
        if (johnAnimDown) john->runDownWalkAction();
        only(false, false, false, false);
    }
}

// Places the knob and picks the walking speed from the drag length. Up to 33 the knob follows the
// finger and the speed stays as it was; a drag of 60 puts the knob at 33 with speed 3, and one of
// 100 puts it at 45 with speed 5.
void Stage1Scene::updateJoystick(eng::Vec2 direction, float distance) {
    if (!Joystick_ || !JoystickBg_) return;
    const eng::Vec2 c = JoystickBg_->position();
    if (distance < 33) {
        Joystick_->setPosition(c + direction * distance);
    } else if (distance <= 78) {
        speed = 3;
        Joystick_->setPosition(c + direction * 33);
    } else {
        speed = 5;
        Joystick_->setPosition(c + direction * 45);
    }
}

// ---- touches --------------------------------------------------------------------------------

void Stage1Scene::touchesBegan(const std::vector<eng::Touch*>& touches) {
    eng::Node* puzzle = BlackLayer_ ? BlackLayer_->childByTag(kPuzzleIconTag) : nullptr;
    eng::Node* gear = BlackLayer_ ? BlackLayer_->childByTag(kGearIconTag) : nullptr;
    for (eng::Touch* t : touches) {
        const eng::Vec2 l = t->location;
        // iconGuard_ is asked last, so it is given a touch only when that touch really lies on an
        // allowed icon. The icon test uses world coordinates, as the icons do not scroll with the
        // map.
        if (puzzle && puzzleAllowed() && puzzle->worldBoundingBox().containsPoint(l) && iconGuard_.take(t)) {
            markPuzzleOpened();
            effect("enter17.mp3", 0.65f);
            // The drag is ended before the new scene is pushed, so the hero is not left walking
            // when the field returns.
            releaseDrag();
            eng::Engine::get().pushScene(report::createScene(true), eng::Transition::fade(0.5f, eng::kBlack));
        }
        if (gear && gear->worldBoundingBox().containsPoint(l) && iconGuard_.take(t)) {
            effect("enter17.mp3", 0.65f);
            releaseDrag();
            eng::Engine::get().pushScene(OptionManager::createScene());
        }
        // The point is kept in the map layer's coordinates, so touchesEnded notices a scrolled map
        // as well as a moved finger.
        if (MapLayer_) touchBeganPoint = MapLayer_->toNodeSpace(l);
        SaveData::saveBool("MUKOU", true);
    }
}

void Stage1Scene::touchesMoved(const std::vector<eng::Touch*>& touches) {
    const float windowWidth = eng::Engine::get().windowSize().width > 0 ? eng::Engine::get().windowSize().width
                                                                         : visible().width;
    for (eng::Touch* t : touches) {
        if (t->startLocation.x > windowWidth) return;
        // A drag that went on under a message or a choice box must not walk the hero.
        if (choiceShown() || talkRunning) continue;
        const eng::Vec2 drag = t->location - t->startLocation;
        const eng::Vec2 direction = unitOf(drag);
        updateJoystick(direction, drag.length());
        if (MapLayer_ && MapLayer_->childByTag(kHeroTag)) {
            BaseSprite* lower = lowerHero();
            auto take = [&](int d) {
                // The looping sound is started once per walk. Starting it again on each move event
                // would overwrite walkSoundId and leave the earlier loop with no way to be
                // stopped.
                if (!walkSoundOn)
                    walkSoundId = static_cast<uint32_t>(eng::Audio::playEffect(kWalkSound, true, 2.5f, 0.0f, 10.0f));
                // The first event of a drag only sets the direction and arms the animation; the
                // walk animation starts with the next event.
                if (walkAnimArmed) {
                    for (BaseSprite* s : {static_cast<BaseSprite*>(Hero_), lower}) {
                        if (!s) continue;
                        if (d == 0) s->runRightWalkAction();
                        else if (d == 1) s->runLeftWalkAction();
                        else if (d == 2) s->runUpWalkAction();
                        else s->runDownWalkAction();
                        // When the tag lookup gave Hero_ itself, the loop stops here so the same
                        // sprite is not animated twice.
                        if (s == lower && lower == Hero_) break;
                    }
                }
                walkSoundOn = true;
                moveRight = d == 0;
                moveLeft = d == 1;
                moveUp = d == 2;
                moveDown = d == 3;
                walkAnimArmed = true;
            };
            // The drag is a unit vector, so at most one test passes: x at 0.75 leaves y at 0.66 or
            // less, below 0.68. In the narrow gap between them, as at (0.74, 0.67), none passes
            // and the direction held before goes on.
            if (direction.x >= 0.75f) take(0);
            if (direction.x < -0.75f) take(1);
            if (direction.y > 0.68f) take(2);
            if (direction.y < -0.68f) take(3);
        }
        // One touch steers the hero; further fingers in the same event are ignored.
        return;
    }
}

testNPC* Stage1Scene::npcNamed(const std::string& name) const {
    for (testNPC* n : npcList)
        if (n->name() == name) return n;
    return nullptr;
}

bool Stage1Scene::choiceShown() const { return Choices_ && Choices_->BoxShown; }

bool Stage1Scene::screenBusy() const { return talkRunning || choiceShown() || anyPanelOpen(); }

void Stage1Scene::touchesEnded(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* t : touches) {
        walkSoundOn = false;
        eng::Audio::stopEffect(static_cast<int>(walkSoundId));
        const eng::Vec2 l = t->location;
        // A talk needs a held partner, no talk or choice in progress and a tap on the knob. The
        // exact comparison of points tells a tap from a drag: if the finger or the map has moved,
        // this is the end of a walk.
        if (nearNpc && pendingLine == 0 && !choiceShown() && partnerHeld && Joystick_ &&
            Joystick_->boundingBox().containsPoint(l) && !talkRunning && MapLayer_ &&
            MapLayer_->toNodeSpace(l) == touchBeganPoint) {
            // The partner goes to the decision, so a mob row resumes the inmate being talked to.
            testNPC* partner = npcNamed(partnerName);
            // The decision already stores once-only records: the talk's writes go in together.
            SaveData::holdWrites();
            // The decision answers with the line number to speak. It is kept in pendingLine until
            // the talk ends, because the records and the choice lookup need it then.
            pendingLine = Judgment::GetEvent(nullptr, touchBeganPoint, Hero_, partner ? partner : TestNPC_.get(),
                                             partnerName, golds_, missionNo);
            talkRunning = true;
            NpcDirect();
            Serifget(pendingLine);
            SaveData::saveBool("contact", false);
        }
        if (Joystick_ && JoystickBg_) Joystick_->setPosition(JoystickBg_->position());
        // The direction flags must still be set here, since HeroStopEvent picks the standing pose
        // from them; cleared first, the hero would freeze in a walking pose.
        HeroStopEvent();
        walkAnimArmed = false;
        moveUp = moveDown = moveLeft = moveRight = false;
    }
}

// The release half of a touch's end: no held direction, no walk sound, knob home, standing hero.
void Stage1Scene::releaseDrag() {
    if (walkSoundOn) eng::Audio::stopEffect(static_cast<int>(walkSoundId));
    walkSoundOn = false;
    if (Joystick_ && JoystickBg_) Joystick_->setPosition(JoystickBg_->position());
    HeroStopEvent();
    walkAnimArmed = false;
    moveUp = moveDown = moveLeft = moveRight = false;
}

void Stage1Scene::onExit() {
    // Covered by another screen, the drag's end never comes; nor, for now, a talk's end.
    releaseDrag();
    SaveData::releaseWrites();
    eng::Layer::onExit();
}

// Gives both hero sprites the standing pose of the direction just held. With no direction flag set
// nothing changes, so a second call is harmless.
void Stage1Scene::HeroStopEvent() {
    if (!MapLayer_ || !MapLayer_->childByTag(kHeroTag) || !Hero_) return;
    BaseSprite* lower = lowerHero();
    for (BaseSprite* s : {static_cast<BaseSprite*>(Hero_), lower}) {
        if (!s) continue;
        if (moveRight) s->runRightIdleAction();
        else if (moveLeft) s->runLeftIdleAction();
        else if (moveUp) s->runUpIdleAction();
        else if (moveDown) s->runDownIdleAction();
        if (lower == Hero_) break;
    }
}

// ---- population and the NPC step ------------------------------------------------------------

void Stage1Scene::setTouchEvent() {
    heroPlacements = 0;
    // HeroUP comes second, so Hero_ is that sprite, drawn at 16 above the 13 of HeroDOWN.
    // heroPlacements is zeroed before them so that only the first may draw a start point.
    placeHeroSprite("HeroDOWN", 13);
    placeHeroSprite("HeroUP", 16);

    // The old characters are released before the list is filled again; the list owns one retain
    // for each.
    for (testNPC* n : npcList) n->release();
    npcList.clear();

    if (const field::FloorPopulation* row = field::populationOf(missionNo, floorPath)) {
        firstNpcNumber = row->firstNpc;
        for (const field::Placement& place : row->npcs) {
            const int index = field::presenceIndex(place.npc);
            const bool placed = field::conditionHolds(place.condition);
            if (missionNo == 2 && index >= 0) npcPresent[static_cast<std::size_t>(index)] = false;
            if (!placed) continue;
            testNPC* npc = testNPC::create(place.npc);
            if (!npc) continue;
            setTestNPC(npc);
            npc->setAnchor(eng::Vec2(0.5f, 0.5f));
            if (MapInfo_) npc->setPosition(MapInfo_->getRandomPointMidByType(testNPC::StartPoint(place.npc, missionNo)));
            if (MapLayer_) MapLayer_->addChild(npc);
            npc->setGlobalZ(static_cast<float>(place.globalZ));
            if (npc->texture()) npc->texture()->setNearest();
            npc->retain();
            npcList.push_back(npc);
            npc->setTag(place.npc);
            switch (place.pose) {
                case field::Pose::Shower: npc->runShowerAction(); break;
                case field::Pose::Kensui: npc->runKensuiAction(); break;
                case field::Pose::Bench: npc->runBenchAction(); break;
                case field::Pose::Idle: npc->runIdleAction(); break;
                case field::Pose::None: break;
            }
            if (place.flagOnPlacing) SaveData::saveBool(place.flagOnPlacing, true);
            // In mission 1 a character is also listed in spriteList, which releases its entries
            // separately, so it takes a second retain.
            if (missionNo == 1) {
                npc->retain();
                spriteList.push_back(npc);
            }
            if (missionNo == 2 && index >= 0) npcPresent[static_cast<std::size_t>(index)] = true;
        }
    }

    // With interval 0 the step runs every frame, and its key lets mapSelect stop it alone.
    schedule([this](float dt) { ActionNPC(dt); }, 0, kNpcStepKey);
    charcter();

    if (Monitor* monitor = Monitor::create(TiledMap_)) {
        setMonitors(monitor);
        // The monitor asks this at each tap, so a tap meant for a message, a choice box or an open
        // panel does not open its screen.
        monitor->setBusyTest([this] { return screenBusy(); });
        if (MapLayer_) MapLayer_->addChild(monitor);
        monitor->setGlobalZ(25);
    } else {
        setMonitors(nullptr);
    }
    if (GetItem* items = GetItem::create()) {
        setItemes(items);
        if (MapLayer_) MapLayer_->addChild(items);
        items->setGlobalZ(20);
        items->ItemInit(TiledMap_);
        items->itemSet();
    } else {
        setItemes(nullptr);
    }

    if (Hero_) heroPoint = Hero_->position();
    const eng::Size size = visible();
    // Shifts the map so the hero stands in the middle: on a screen of 400 by 600 a hero at (1000,
    // 800) puts the layer at (-800, -500).
    if (MapLayer_) MapLayer_->setPosition(size.width * 0.5f - heroPoint.x, size.height * 0.5f - heroPoint.y);

    // The listener is made and registered once in the scene's life. Later floors reuse it and
    // rebuildFloor adds it back, so touches are not delivered twice.
    if (firstBuild) {
        dispatcher = &eng::Engine::get().touches();
        setMyListener(eng::AllTouchesListener::create());
    }
    setEventListener(MyListener_);
    MyListener_->onBegan = [this](const std::vector<eng::Touch*>& t) { touchesBegan(t); };
    MyListener_->onMoved = [this](const std::vector<eng::Touch*>& t) { touchesMoved(t); };
    MyListener_->onEnded = [this](const std::vector<eng::Touch*>& t) { touchesEnded(t); };
    // A cancelled touch only ends the walk; it must not go through touchesEnded, where it could
    // start a talk.
    MyListener_->onCancelled = [this](const std::vector<eng::Touch*>&) { releaseDrag(); };
    if (firstBuild) {
        dispatcher->addForNode(MyListener_, this);
        firstBuild = false;
    }
}

void Stage1Scene::charcter() {
    // One choice layer per floor: the one of the floor before goes.
    if (Choices_) {
        Choices_->removeFromParent(true);
        Choices_ = nullptr;
    }
    Choice* choice = Choice::create();
    if (!choice) return;
    setChoices(choice);
    if (BlackLayer_) BlackLayer_->addChild(choice);
    choice->setGlobalZ(100);
    choice->Goldage(golds_);
}

bool Stage1Scene::isNpcPresent(int n) const {
    const int i = field::presenceIndex(n);
    return i >= 0 && npcPresent[static_cast<std::size_t>(i)];
}

// Serves one character per frame and gives an idle one a new walk. With three characters, three
// calls serve them and the fourth only rewinds the counters, so a round takes four frames. npcTurn
// is the place in npcList, and npcTurnNumber the character number used to look up his start point.
void Stage1Scene::ActionNPC(float) {
    const std::size_t count = npcList.size();
    // walkActions is kept as long as npcList. Surplus slots are released before they are dropped,
    // and new ones start as null.
    while (walkActions.size() > count) {
        if (walkActions.back()) walkActions.back()->release();
        walkActions.pop_back();
    }
    walkActions.resize(count, nullptr);
    // This also covers a floor without characters: the count is 0, so the method returns before
    // npcList is indexed.
    if (npcTurn >= static_cast<int>(count)) {
        npcTurn = 0;
        npcStepCount = 1;
        npcTurnNumber = firstNpcNumber;
        return;
    }
    if (npcTurnNumber == 0) npcTurnNumber = firstNpcNumber;
    if (missionNo == 2) {
        // In mission 2 some characters may be absent, while npcList holds only those placed. The
        // number is moved on past absent ones to stay in step with the list, and 67 ends the
        // search.
        while (npcTurnNumber != 67 && field::presenceIndex(npcTurnNumber) >= 0 && !isNpcPresent(npcTurnNumber))
            ++npcTurnNumber;
        // Once number 67 is reached and present, no new walks are handed out until rebuildFloor
        // clears the flag; walks already running go on.
        if (npcTurnNumber == 67 && isNpcPresent(67)) wanderStopped = true;
    }

    testNPC* npc = npcList[static_cast<std::size_t>(npcTurn)];
    if (npc->name() != "John") {
        if (npc->runningActionCount() > 0 || partnerHeld || wanderStopped) {
            // This turns a touched partner into a held one, which touchesEnded requires for a
            // talk. The named exceptions are held without being paused here.
            if (npc->name() == partnerName && partnerTouched && !partnerHeld) {
                const std::string& n = npc->name();
                if (n != "Kenny" && n != "Bart" && n != "MobL" && n != "MobM" && n != "Clock") npc->pause();
                partnerTouched = false;
                partnerHeld = true;
            }
        } else if (MapInfo_) {
            const int from = MapInfo_->convertPointToId(npc->position());
            const int to = MapInfo_->getRandomMapIdByType(testNPC::StartPoint(npcTurnNumber, missionNo));
            if (MapPath* path = MapInfo_->getMapPath(from, to)) {
                eng::PointList* points = path->getPointArr();
                // The walk lasts one second per point of the path, so 12 points take 12 seconds.
                const float seconds = points ? static_cast<float>(points->count()) : 0.0f;
                if (EaseWalkTo* walk = EaseWalkTo::create(seconds, points)) {
                    setEaseWalk(walk);
                    npc->runAction(walk);
                    // The slot takes a retain of the new walk and gives up the one before, so each
                    // character keeps at most one walk here.
                    eng::Action*& slot = walkActions[static_cast<std::size_t>(npcTurn)];
                    eng::assignRetained(slot, static_cast<eng::Action*>(walk));
                }
            }
        }
    }
    ++npcStepCount;
    ++npcTurn;
    ++npcTurnNumber;
}

// Turns the partner towards the hero before a talk, choosing the frame from his sprite's marker,
// his name and the hero's state. Others on the floor are left alone.
void Stage1Scene::NpcDirect() {
    const ActionStatus heroState = Hero_ ? Hero_->getCurActionState() : 0;
    for (testNPC* npc : npcList) {
        if (npc->name() != partnerName) continue;
        const std::string spriteName = npc->getSpriteName() ? npc->getSpriteName()->str() : std::string();
        const field::Facing facing = field::facingOf(field::markerOf(spriteName), npc->name(), heroState);
        if (facing.untouched) continue;
        // He is resumed even if no frame is chosen. With a frame he is paused again afterwards, so
        // that his walk animation cannot replace the pose during the talk.
        npc->resume();
        if (!facing.suffix) continue;
        const std::string base = npc->name() == "Chan2" ? "Chan" : npc->name();
        npc->setFrameByName(base + facing.suffix + ".png");
        npc->pause();
    }
}

// ---- talks ----------------------------------------------------------------------------------

void Stage1Scene::Serifget(int s) {
    talkRunning = true;
    SaveData::holdWrites();
    eng::Node* box = BoxLayer_ ? BoxLayer_->childByTag(kMessageBoxTag) : nullptr;
    const eng::Vec2 boxAt = box ? box->position() : eng::Vec2(visible().width / 2, visible().height / 2 + 190);
    if (box) {
        box->setOpacity(255);
        box->setAnchor(eng::Vec2(0.5f, 0.5f));
    }
    eng::Sprite* icon = picture("msgicon.png");
    icon->setPosition(boxAt.x, boxAt.y - 50);
    addChild(icon, 0, kPageIconTag);
    // The page icon starts transparent and is shown by onPageChanged when page 1 is reported.
    icon->setOpacity(0);
    icon->runAction(eng::Loop::create(eng::Blink::create(2.0f, 5)));
    icon->setGlobalZ(30);

    SaveData::saveInt("SerifNo", s);
    const int c = SaveData::loadInt("CharNo");
    memoSaved(c);
    itemSaved();
    const std::vector<std::string> pages = Serif::create(c, s)->pagesa(c, s, missionNo);
    SaveData::saveBool("SerifFlag", false);

    Talk* label = Talk::createWithTTF(FontConfig{kFont, 30}, pages, eng::HAlign::Left, 0, eng::Vec2());
    if (!label) {
        // Without a label the talk still ends as if its last page had been tapped.
        eng::logLine(eng::LogPriority::Error, "Stage1Scene", "talk label could not be made");
        SaveData::saveBool("Serif_END3", true);
        SaveData::saveBool("Serif_END2", true);
        // This ends the talk within the same call, so the caller's pendingLine is already 0 again
        // when Serifget returns.
        onTalkFinished();
        return;
    }
    label->setLineHeight(45);
    label->setAtlasFilter(eng::Filter::Nearest);
    // The font is made at 30 and drawn at half size, so letters appear at 15 and the line height
    // of 45 as 22.5.
    label->setScale(0.5f);
    label->setAnchor(eng::Vec2(0, 1));
    // The anchor is the text's top left corner: a box centred at (200, 500) starts the text at
    // (30, 550).
    label->setPosition(boxAt.x - 170, boxAt.y + 50);
    // The callbacks are set before start, so no page change or end can be missed.
    label->setCallback([this](eng::RefCounted*) { onTalkFinished(); });
    label->setCallbackChangedPage([this](int page) { onPageChanged(page); });
    talk_ = label;
    if (BoxLayer_) BoxLayer_->addChild(label);
    label->setGlobalZ(25);
    label->start();
}

void Stage1Scene::onPageChanged(int page) {
    if (page != 1) return;
    if (eng::Node* icon = childByTag(kPageIconTag)) icon->setOpacity(255);
}

void Stage1Scene::onTalkFinished() {
    SaveData::saveBool("npc_resume", true);
    if (talk_) {
        talk_->removeFromParent(true);
        talk_ = nullptr;
    }
    if (BoxLayer_)
        if (eng::Node* box = BoxLayer_->childByTag(kMessageBoxTag)) box->setOpacity(0);
    removeChildByTag(kPageIconTag, true);
    missionSaved();
    const int c = SaveData::loadInt("CharNo");
    if (SaveData::loadBool("Serif_END3")) {
        // An answer of 5 means that the line leads to a choice. The box is opened and
        // choicePending makes update wait for the picked line; pendingLine is needed here, so it
        // is zeroed only further down.
        if (Choices_ && Choices_->read(c, pendingLine) == 5) {
            choicePending = true;
            Choices_->choiceupdate();
        }
        SaveData::saveBool("Serif_END3", false);
    }
    SaveData::saveBool("ItemgetNow", false);
    talkRunning = false;
    test_savename(c, pendingLine);
    memoUpdate(pendingLine);
    pendingLine = 0;
    if (Itemes_) Itemes_->itemSet();
    // The writes are let go last, so the records, the memo and the released item of one talk are
    // stored together.
    SaveData::releaseWrites();
}

void Stage1Scene::test_savename(int c, int e) {
    SaveData::saveInt(eng::format("%i_EventNo_%i", c, e), e);
    // One extra event hangs on an earlier record: when that holds 119, event 149 is stored as
    // well. ITEM_SUSI makes this happen once, so a picked-up item is not released again by every
    // later talk.
    if (SaveData::loadInt("39_EventNo2_119") == 119 && !SaveData::loadBool("ITEM_SUSI")) {
        SaveData::saveBool("EventNo_149", true);
        SaveData::saveInt("EventNo_149", 149);
        SaveData::saveBool("ITEM_SUSI", true);
    }
    SaveData::saveInt(eng::format("EventNo_%i", e), e);
}

// Sets the panels' flags anew each frame. Without a choice box all are false. With one, all are
// raised first, which makes memoMenuFlag true, and memoOnlyFlags then leaves only the memo flag
// up.
void Stage1Scene::initmenu() {
    const bool shown = choiceShown();
    setAllMenuFlags(shown);
    if (memoMenuFlag()) memoOnlyFlags();
}

// ---- the panels -----------------------------------------------------------------------------

namespace {
template <class F>
void forPanels(std::initializer_list<Panel*> panels, F f) {
    for (Panel* p : panels)
        if (p) f(p);
}
}  // namespace

void Stage1Scene::setMapMenu(easyMap* v) { MapMenu_.reset(v); }
void Stage1Scene::setItemMenu(Item* v) { ItemMenu_.reset(v); }
void Stage1Scene::setListMenu(MemoList* v) { ListMenu_.reset(v); }
void Stage1Scene::setMissMenu(Mission* v) { MissMenu_.reset(v); }

void Stage1Scene::makePanels() {
    // A panel that opens swallows the rest of the drag: the hero must not walk on meanwhile.
    auto add = [this](Panel* panel) {
        if (!panel || !BlackLayer_) return;
        BlackLayer_->addChild(panel);
        panel->setGlobalZ(20);
        panel->setOpenedCallback([this] { releaseDrag(); });
    };
    setListMenu(MemoList::create());
    add(ListMenu_);
    makeMiniMap(false);
    setItemMenu(Item::create());
    add(ItemMenu_);
    setMissMenu(Mission::create());
    add(MissMenu_);
}

// Takes the mini map off the screen only. MapMenu_ keeps the old object until makeMiniMap replaces
// it.
void Stage1Scene::removeMiniMap() {
    if (MapMenu_) MapMenu_->removeFromParent(true);
}

// Called with false while the panels are built and with true after a floor change. The opened
// callback belongs to the panel object, so it is set again on each new mini map.
void Stage1Scene::makeMiniMap(bool rebuild) {
    setMapMenu(easyMap::create(eng::Vec2(0, 0), SaveData::loadString("minimap")));
    if (!MapMenu_ || !BlackLayer_) return;
    if (rebuild) {
        BlackLayer_->addChild(MapMenu_, 20, kMiniMapTag);
    } else {
        BlackLayer_->addChild(MapMenu_);
        MapMenu_->setGlobalZ(20);
    }
    MapMenu_->setOpenedCallback([this] { releaseDrag(); });
}

void Stage1Scene::firstPanelRefresh() {
    if (ListMenu_) ListMenu_->MemoList_init();
    if (MissMenu_) MissMenu_->SavedMission();
    // The "Itemget" flag is raised before SavedItem, the same pair as after a pick-up in update.
    SaveData::saveBool("Itemget", true);
    if (ItemMenu_) ItemMenu_->SavedItem();
}

void Stage1Scene::setAllMenuFlags(bool v) {
    forPanels({ListMenu_, ItemMenu_, MapMenu_, MissMenu_}, [v](Panel* p) {
        p->setItemMenu(v);
        p->setMapMenu(v);
        p->setMemoMenu(v);
        p->setMissionMenu(v);
        p->setPuzzleMenu(v);
        p->setHintMenu(v);
    });
}

void Stage1Scene::memoOnlyFlags() {
    setAllMenuFlags(false);
    forPanels({ListMenu_, ItemMenu_, MapMenu_, MissMenu_}, [](Panel* p) { p->setMemoMenu(true); });
}

bool Stage1Scene::memoMenuFlag() const { return ListMenu_ && ListMenu_->getMemoMenu(); }
// While a choice box is up the memo flag is set on this panel, so the puzzle icon does not react.
// Without a list panel it is allowed.
bool Stage1Scene::puzzleAllowed() const { return !ListMenu_ || ListMenu_->allFlagsClear(); }
void Stage1Scene::markPuzzleOpened() {
    // This mark is short-lived: the next initmenu sets all flags anew.
    if (ItemMenu_) ItemMenu_->setPuzzleMenu(true);
}
bool Stage1Scene::anyPanelOpen() const {
    for (Panel* p : {static_cast<Panel*>(ListMenu_), static_cast<Panel*>(ItemMenu_), static_cast<Panel*>(MapMenu_),
                     static_cast<Panel*>(MissMenu_)})
        if (p && p->isOpen()) return true;
    return false;
}
void Stage1Scene::miniMapPoint(eng::Vec2 p) {
    if (MapMenu_) MapMenu_->upPoint(p);
}
void Stage1Scene::miniMapFile(const std::string& f) {
    if (MapMenu_) MapMenu_->upFile(f);
}
void Stage1Scene::memoSaved(int c) {
    if (ListMenu_) ListMenu_->SavedMemoList(c);
}
void Stage1Scene::memoUpdate(int line) {
    if (ListMenu_) ListMenu_->MemoUpDate(line);
}
void Stage1Scene::itemSaved() {
    if (ItemMenu_) ItemMenu_->SavedItem();
}
void Stage1Scene::missionSaved() {
    if (MissMenu_) MissMenu_->SavedMission();
}

