/*
 * Loads the sparkle animation, reads a floor's item boxes from its map and shows a sparkle for the
 * entries whose event number is stored. ItemInit has to run before itemSet, which walks the
 * entries it built, and Itemget can pick up only an entry that itemSet gave a sparkle. The save
 * store links the two: itemSet files the name that Itemget reads back, and Itemget zeroes the
 * event, so the item counts as unreleased again.
 */
#include "mainstory/field/GetItem.h"

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/scene/action.h"
#include "engine/scene/audio.h"
#include "shell/SaveData.h"

GetItem* GetItem::create() { return eng::createObject<GetItem>(); }

GetItem::~GetItem() { setItem({}); }

void GetItem::setItem(const std::vector<eng::Sprite*>& v) {
    // The new sprites are retained before the old ones are released, so a sprite found in both
    // lists cannot lose its last reference in between.
    for (eng::Sprite* s : v)
        if (s) s->retain();
    for (eng::Sprite* s : Item_)
        if (s) s->release();
    Item_ = v;
}

bool GetItem::init() {
    if (!eng::Sprite::init()) return false;
    eng::Audio::preloadEffect(kSound);
    eng::FrameCache::shared().addSheet("kirakira.plist");
    std::vector<eng::SheetFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        const std::string name = eng::format("kirakira%i.png", i);
        if (eng::SheetFrame* f = eng::FrameCache::shared().find(name)) frames.push_back(f);
        else eng::logLine(eng::LogPriority::Error, "GetItem", "sparkle frame \"" + name + "\" missing");
    }
    setAnimations(eng::Animation::create(frames, 0.05f, 1));
    return true;
}

void GetItem::ItemInit(eng::TileMap* map) {
    // A sparkle whose entry is forgotten could never be picked up again.
    for (Entry& e : itemEntries)
        if (e.sparkle) e.sparkle->removeFromParent();
    itemEntries.clear();
    if (!map) return;
    eng::ObjectGroup* group = map->objectGroup("Itemtile");
    if (!group) return;
    for (const eng::Value& v : group->objects()) {
        const eng::ValueMap& o = v.asMap();
        Entry e;
        e.name = eng::lookup(o, "ItemName").asString();
        e.number = eng::lookup(o, "ItemNo").asInt();
        e.rect = eng::Rect(static_cast<float>(eng::lookup(o, "x").asInt()), static_cast<float>(eng::lookup(o, "y").asInt()),
                           static_cast<float>(eng::lookup(o, "width").asInt()),
                           static_cast<float>(eng::lookup(o, "height").asInt()));
        itemEntries.push_back(e);
    }
}

void GetItem::itemSet() {
    for (Entry& e : itemEntries) {
        if (e.sparkle) return;
        // Item 7 is shown once EventNo_7 holds 7; the 0 that Itemget writes there hides it again.
        if (SaveData::loadInt(eng::format("EventNo_%i", e.number)) != e.number) continue;
        eng::Sprite* sparkle = eng::Sprite::createFromFrameName(eng::format("kirakira%i.png", 0));
        if (!sparkle) continue;
        // The sparkle's frames give its size; the pack draws them as large as the item's box.
        sparkle->setPosition(e.rect.origin);
        sparkle->setAnchor(eng::Vec2(0.005f, 0.005f));
        if (sparkle->texture()) sparkle->texture()->setNearest();
        if (Animations_ && !Animations_->frames().empty())
            sparkle->runAction(eng::Loop::create(eng::Animate::create(Animations_.get())));
        addChild(sparkle);
        sparkle->setGlobalZ(20);
        e.sparkle = sparkle;
        SaveData::saveFileName(eng::format("ItemNo_%i", e.number), e.name);
    }
}

int GetItem::Itemget(eng::Node* hero) {
    if (!hero) return 0;
    // The tested point lies 30 above the hero and the box grows 50 upward: a sparkle from y 100 to
    // 120 reaches y 170, so a hero at y 70 to 140 can take it.
    const eng::Vec2 probe(hero->position().x, hero->position().y + 30);
    for (auto it = itemEntries.begin(); it != itemEntries.end(); ++it) {
        if (!it->sparkle) continue;
        eng::Rect box = it->sparkle->boundingBox();
        box.size.height += 50;
        if (!box.containsPoint(probe)) continue;
        const int n = it->number;
        it->sparkle->removeFromParent();
        // The name has to be read before the item's number is saved under this same key below.
        const std::string name = SaveData::loadString(eng::format("ItemNo_%i", n));
        SaveData::saveFileName(eng::format("ItemName_%i", n), name);
        SaveData::saveFileName("ItemName", name);
        SaveData::saveInt(eng::format("EventNo_%i", n), 0);
        eng::Audio::playEffect(kSound, false, 1.0f, 0.0f, 1.0f);
        SaveData::saveFileName(eng::format("ItemName_%i", n), name);
        SaveData::saveInt(eng::format("ItemNo_%i", n), n);
        // Erasing invalidates the iterator, so the method returns at once and hands over one item
        // per call.
        itemEntries.erase(it);
        return 100;
    }
    return 0;
}
