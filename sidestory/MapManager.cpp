/*
 * Loads a floor's tile map and the member records, and turns a finger on the map into either a
 * drag or the start of a talk. createMap places the floor and sends its objects through
 * updateName, createPhoto and createLabel, which fill four lists that share one index per
 * character. update then reads the touch tracker once per frame and hands over to drag or tapTest.
 * A talk is announced through State, with CharName, EventNo and the item, memo and background
 * names set beforehand. Mapremove has to take a floor down before the next createMap, since both
 * floors use the tag kMap.
 */
#include "sidestory/MapManager.h"

#include <cmath>

#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/plist.h"
#include "engine/media/label.h"
#include "engine/scene/audio.h"
#include "engine/ui/tilemap.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"
#include "sidestory/Charctor.h"
#include "sidestory/FileManager.h"
#include "sidestory/TouchLayer.h"
#include "sidestory/MultiLayerScene.h"

using eng::Value;
using eng::ValueMap;
using eng::Vec2;

namespace {

// Stands for "no point" in the tap latch and for "no position yet" in mapPos.
const Vec2 kClear(-1, -1);

const Value& strict(const ValueMap& object, const char* key, const std::string& file) {
    auto it = object.find(key);
    if (it == object.end()) eng::fatalDataError(std::string("a character without \"") + key + "\"", file);
    return it->second;
}

eng::ValueVector members() { return FileManager::records(FileManager::kCharacters); }

std::string recordField(const Value& record, const char* key) {
    if (record.type() != Value::Type::Map) eng::fatalDataError("a member record is not a dictionary", FileManager::kCharacters);
    auto it = record.asMap().find(key);
    if (it == record.asMap().end())
        eng::fatalDataError(std::string("a member record without \"") + key + "\"", FileManager::kCharacters);
    return it->second.asString();
}

bool flag(const std::string& text) { return Value(text).asBool(); }

} // namespace

MapManager* MapManager::create(eng::Layer* hub) { return eng::createObject<MapManager>(hub); }

bool MapManager::init(eng::Layer* hub) {
    if (!eng::Layer::init() || !hub) return false;
    hub_ = hub;
    const shell::Area a = shell::visibleArea();
    eng::Sprite* curtain = shell::picture("Blind.png", a.m);
    curtain->setOpacity(0);
    hub_->addChild(curtain, 10, kCurtain);
    return true;
}

void MapManager::createMap(std::string file) {
    eng::TileMap* map = eng::TileMap::create(file);
    if (!map) eng::fatalDataError("the floor cannot be read", file);
    file_ = file;
    hub_->addChild(map, 9, kMap);
    map->setScale(0.4f);
    // Characters are added to the map with their own Order as z, so one with an Order below 9 is
    // drawn under this layer.
    if (eng::TileLayer* order = map->layer("Order1")) order->setLocalZ(9);
    eng::Audio::playMusic(file == kFirstFloor ? "ヒューマン.mp3" : "迷走～Vagus～.mp3", true);
    for (eng::TileLayer* layer : map->layers()) layer->setFilter(eng::Filter::Linear);
    // A position kept from before is used again; (-1, -1) means there is none, and the floor
    // starts at (-200, -100).
    map->setPosition(mapPos == kClear ? Vec2(-200, -100) : mapPos);
    eng::ObjectGroup* group = map->objectGroup("Window_Charctor");
    if (!group) eng::fatalDataError("no \"Window_Charctor\" group", file);
    updateName(group->objects());
}

// The four lists are emptied together because tapTest uses one index for them all. labelIndex is
// not touched: this class just counts it up, so it has to be set to 0 before another floor is
// loaded, or the new labels continue at the next tag and a lower row.
void MapManager::updateName(const eng::ValueVector& objects) {
    eventNos.clear();
    itemNames.clear();
    memoNames.clear();
    bgNames.clear();
    eng::ValueVector records = members();
    // Whether every talk is over, from the file as it is now, before anyone is placed: it
    // decides which talk Mike's sprite starts.
    bool open = false;
    for (const Value& r : records) open = open || !flag(recordField(r, "Talk_END"));
    // An empty record list does not count as done, so it cannot set off the closing talk.
    allDone = !records.empty() && !open;
    for (const Value& o : objects) {
        if (o.type() != Value::Type::Map) continue;
        const ValueMap& object = o.asMap();
        std::string name = strict(object, "Name", file_).asString();
        for (const Value& r : records) {
            if (recordField(r, "Name") == name && flag(recordField(r, "Window"))) {
                createPhoto(object, true);
                break;
            }
        }
    }
}

// With show false no sprite is made and just the label is written. Otherwise the fields are read
// before the sprite is created, so an incomplete object is reported before anything enters the
// lists.
void MapManager::createPhoto(const ValueMap& object, bool show) {
    if (show) {
        eng::Node* map = hub_->childByTag(kMap);
        std::string name = strict(object, "Name", file_).asString();
        int order = strict(object, "Order", file_).asInt();
        float x = strict(object, "x", file_).asFloat(), y = strict(object, "y", file_).asFloat();
        int event = strict(object, "EventNo", file_).asInt();
        if (name == "Mike" && allDone) event = strict(object, "EventNo2", file_).asInt();
        std::string item = strict(object, "Item", file_).asString();
        std::string memo = strict(object, "Memo", file_).asString();
        std::string bg = strict(object, "Background", file_).asString();
        if (Charctor* c = map ? Charctor::create(name, 0) : nullptr) {
            map->addChild(c, order);
            c->setPosition(Vec2(x, y));
            c->runIdleAction();
            c->setName(name);
            // The event number doubles as the tag by which tapTest finds the sprite again, so two
            // characters on one floor must not share it.
            c->setTag(event);
            c->setScale(2);
            eventNos.push_back(event);
            itemNames.push_back(item);
            memoNames.push_back(memo);
            bgNames.push_back(bg);
        }
    }
    createLabel(object);
}

void MapManager::createLabel(const ValueMap& object) {
    const shell::Area a = shell::visibleArea();
    std::string name = strict(object, "Name", file_).asString();
    for (const Value& r : members()) {
        if (recordField(r, "Name") != name || !flag(recordField(r, "Window"))) continue;
        bool over = flag(recordField(r, "Talk_END"));
        std::string text = over ? name : name + "  ☆";
        // With labelIndex 2 the tag is 5002, and a label already there gets the new text instead
        // of a second node. hideLabels, Mapremove and update reach the tags 5000 to 5019.
        int tag = kFirstLabel + labelIndex;
        auto* label = dynamic_cast<eng::Label*>(hub_->childByTag(tag));
        if (!label) {
            label = eng::Label::create(text, shell::kFont, 20);
            if (label) {
                label->enableGlow(eng::Color4{0, 0, 0, 255});
                label->setAnchor(Vec2(0, 0.5f));
                float h = label->contentSize().height;
                label->setPosition(Vec2(a.w / 2 - 180, a.h / 2 + 300 - h * labelIndex));
                hub_->addChild(label, 0, tag);
                label->setGlobalZ(22);
            }
        } else {
            label->setString(text);
        }
        if (label) label->setVisible(false);
        ++labelIndex;
    }
}

void MapManager::Mapremove() {
    // The characters are children of the map and go with it. The lists keep their old entries
    // until updateName, but update returns before using them while there is no map.
    if (eng::Node* map = hub_->childByTag(kMap)) map->removeFromParent();
    for (int i = 0; i < kLabels; ++i)
        if (eng::Node* l = hub_->childByTag(kFirstLabel + i)) l->removeFromParent();
}

void MapManager::hideLabels() {
    for (int i = 0; i < kLabels; ++i)
        if (eng::Node* l = hub_->childByTag(kFirstLabel + i)) l->setVisible(false);
}

void MapManager::clearLatch() {
    tapStart = kClear;
    tapEnd = kClear;
}

bool MapManager::update(const float&) {
    eng::Node* map = hub_->childByTag(kMap);
    if (!map) return true;
    // 5 is MenuScene::kNone, no menu open. Under an open menu the latch is dropped as well, so a
    // tap begun earlier cannot be completed afterwards.
    if (MenuState != 5) {
        hideLabels();
        clearLatch();
        return true;
    }
    if (State != side_state::Exploring) {
        hideLabels();
        return true;
    }
    for (int i = 0; i < kLabels; ++i)
        if (eng::Node* l = hub_->childByTag(kFirstLabel + i)) l->setVisible(true);
    TouchLayer* touches = sideTouches();
    if (!touches) return true;
    if (inputBlocked) {
        clearLatch();
        touches->reset();
        touches->movereset();
        return true;
    }
    // "No touch" is judged on the tracker's own point: (-1, -1) and (0, 0) stay no touch even
    // where the map's coordinates would make them look like one.
    Vec2 raw = touches->getTouchPoint();
    mapPos = map->position();
    if (raw.x > 0 && raw.y > 0) {
        Vec2 m = map->toNodeSpace(touches->getPreMovePoint());
        Vec2 p = map->toNodeSpace(touches->getPreTouchPoint());
        if (m != p) {
            drag(map, m, p);
            touches->movereset();
            clearLatch();
        } else if (!eventNos.empty()) {
            tapTest(map, m);
        }
    }
    // This comes after the tap test, so it replaces a talk chosen in the same frame with Mike's
    // event 1200. Once All_End is saved it no longer applies.
    if (allDone && !SaveData::loadBool("All_End")) {
        CharName = "Mike";
        EventNo = 1200;
        State = side_state::Closing;
    }
    return true;
}

void MapManager::drag(eng::Node* map, Vec2 m, Vec2 p) {
    const shell::Area a = shell::visibleArea();
    // The map follows at half the distance: m - p of (20, -10) moves it by (10, -5).
    Vec2 at = mapPos + (m - p) * 0.5f;
    float cw = map->contentSize().width, ch = map->contentSize().height;
    bool first = file_ == kFirstFloor;
    // Past the right limit x keeps its old value: on the first floor with cw 2000 and a.w 640, an
    // at.x below -160 is refused. Past the left limit just the fraction is left, 12.75 becoming
    // 0.75.
    if (at.x + cw * 0.5f - (first ? 200 : 300) < a.w) at.x = mapPos.x;
    else if (at.x > 0) at.x = at.x - std::trunc(at.x);
    if ((first ? at.y + ch * 0.5f - 100 < a.h : at.y + ch * 0.5f - 300 < 270) || at.y > 150) at.y = mapPos.y;
    map->setPosition(at);
    dragged = true;
    mapPos = at;
}

// Tries the characters in list order and returns true once one is taken. A hit needs both the
// start and the end point in the sprite's box, and the start equal to the end or to m, all in map
// coordinates.
bool MapManager::tapTest(eng::Node* map, Vec2 m) {
    TouchLayer* touches = sideTouches();
    for (std::size_t i = 0; i < eventNos.size(); ++i) {
        if (tapStart.x > 0 && tapStart.y > 0) {
            clearLatch();
        } else {
            tapStart = map->toNodeSpace(touches->getTouchPoint());
            tapEnd = map->toNodeSpace(touches->getEndPoint());
        }
        if (TouchReset) {
            touches->reset();
            touches->movereset();
            clearLatch();
            TouchReset = false;
        }
        eng::Node* c = map->childByTag(eventNos[i]);
        if (!c) continue;
        c->setVisible(true);
        if (c->name().empty() || talking) continue;
        eng::Rect box = c->boundingBox();
        bool hit = box.containsPoint(tapStart) && box.containsPoint(tapEnd) && (tapStart == tapEnd || tapStart == m);
        if (!hit) {
            dragged = false;
            clearLatch();
            continue;
        }
        // A touch that moved is never a tap, whichever character it ends on.
        if (dragged || !touches->endedWithoutMoving()) return false;
        // A tag of 1000 or less is no talk of its own: such a character is not taken.
        if (c->tag() <= 1000) {
            clearLatch();
            touches->reset();
            touches->movereset();
            return false;
        }
        shell::playEffect("poka03.mp3", 0.5f);
        eng::ValueVector slots = FileManager::records(FileManager::kItems);
        CharName = c->name();
        EventNo = c->tag();
        // Names of an earlier talk never carry over to this one.
        ItemName = "kara";
        MemoName = "NULL";
        BGName = "null";
        // If Item_Check is true for this item, "kara" is handed on instead of its name;
        // MenuScene's freeSlot reads "kara" as an empty slot.
        if (!itemNames[i].empty()) ItemName = FileManager::Item_Check(slots, itemNames[i]) ? "kara" : itemNames[i];
        if (!memoNames[i].empty()) MemoName = memoNames[i];
        if (!bgNames[i].empty()) BGName = bgNames[i];
        // The touch is spent before the state changes, so the same tap is not read again when
        // exploring resumes.
        clearLatch();
        touches->reset();
        touches->movereset();
        State = side_state::Talk;
        return true;
    }
    return false;
}
