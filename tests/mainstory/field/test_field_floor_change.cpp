// Floor changes through exits: the curtain, the stored floor keys, the arrival and what the old
// floor leaves behind.
#include "mainstory/field/field_support.h"

#include <algorithm>

#include "engine/core/value.h"
#include "mainstory/ending/MonitorScene.h"
#include "mainstory/panels/Item.h"
#include "mainstory/panels/MemoList.h"
#include "mainstory/panels/Mission.h"
#include "mainstory/panels/easyMap.h"
#include "mainstory/records/report.h"
#include "shell/save_keys.h"

namespace fieldtest {
namespace {

using FieldFloorChange = FieldTest;

// The centre of the exit that leads to `file`.
eng::Vec2 exitTo(Stage1Scene* f, const std::string& file) {
    // exitIds and exitRects run in parallel, so index i picks the rectangle of the exit whose id
    // maps to the wanted file. When two exits lead to the same floor, the one listed first wins.
    MapInfo* info = f->getMapInfo();
    for (std::size_t i = 0; i < info->exitIds().size(); ++i)
        if (file == MapInfo::exitFloorFile(info->exitIds()[i])) return info->exitRects()[i].center();
    // ADD_FAILURE marks the test failed but does not stop it, so a zero point is returned and the
    // caller goes on; later failures in the same test may only follow from this one.
    ADD_FAILURE() << "no exit to " << file;
    return {};
}

// An exit and the place where it lets the hero out share one id: the exit on 1Fα with id 1031
// arrives at the object on 2F whose Startpoint property is 1031. Call this after the change, since
// it reads the map that is loaded now.
eng::Vec2 entryPoint(Stage1Scene* f, int id) {
    for (const eng::Value& v : f->getTiledMap()->objectGroup("Startpoint")->objects()) {
        const eng::ValueMap& o = v.asMap();
        if (eng::lookup(o, "Startpoint").asInt() == id)
            return eng::Vec2(eng::lookup(o, "x").asFloat(), eng::lookup(o, "y").asFloat());
    }
    ADD_FAILURE() << "no entry point " << id;
    return {};
}

std::size_t sparkles(Stage1Scene* f) { return f->getItemes()->children().size(); }

// Counts by type among the direct children of the black layer, so a second Choice added by a
// rebuilt floor shows as 2.
std::size_t choiceLayers(Stage1Scene* f) {
    std::size_t n = 0;
    for (eng::Node* c : f->getBlackLayer()->children())
        if (dynamic_cast<Choice*>(c)) ++n;
    return n;
}

TEST_F(FieldFloorChange, CurtainThenTheNextFloorWithBothKeysWrittenTogether) {
    Stage1Scene* f = start(1, "1Fα.tmx");
    teleport(exitTo(f, "2F.tmx"));
    // The teleport only moves the sprites; this frame lets the field notice that the hero stands
    // in the exit. With the 30 frames below, 31 frames of 1/60 s have passed, about half of the
    // curtain's second.
    frames(1);
    // The curtain is down for a second: no step, no listener, the stored floor still the old one.
    frames(30);
    EXPECT_FALSE(f->isUpdateScheduled());
    EXPECT_FALSE(f->isScheduled("ActionNPC"));
    EXPECT_FALSE(f->getMyListener()->isRegistered());
    EXPECT_EQ(SaveData::loadString("TmxFileName"), "M1/map/1Fα.tmx");
    EXPECT_EQ(SaveData::loadString("minimap"), "1Fα.tmx");
    EXPECT_EQ(nextmap, 1);
    // Drops the music calls made so far, so that lastMusic below can only report a track started
    // from here on.
    eng::Audio::clearCalls();
    throughCurtain();
    EXPECT_EQ(SaveData::loadString("TmxFileName"), "M1/map/2F.tmx");
    EXPECT_EQ(SaveData::loadString("minimap"), "2F.tmx");
    EXPECT_EQ(f->getFloorFile(), "2F.tmx");
    EXPECT_EQ(f->getTiledMap()->filePath(), "M1/map/2F.tmx");
    EXPECT_EQ(nextmap, 0);
    EXPECT_TRUE(f->getMyListener()->isRegistered());
    EXPECT_TRUE(f->isUpdateScheduled());
    EXPECT_EQ(lastMusic(), "迷走～Vagus～.mp3");
    EXPECT_EQ(heroAt(), entryPoint(f, 1031));
    EXPECT_EQ(f->lowerHero()->position(), heroAt());
    EXPECT_EQ(SaveData::loadInt("FileNo"), 1031);
}

TEST_F(FieldFloorChange, ArrivingInTheYardLeavesItsSecondLayerInItsOwnOrder) {
    Stage1Scene* f = start(1, "1Fα.tmx");
    teleport(exitTo(f, "Ground.tmx"));
    frames(1);
    throughCurtain();
    ASSERT_EQ(f->getFloorFile(), "Ground.tmx");
    EXPECT_EQ(f->getTiledMap()->layer("Order1")->globalZ(), 17);
    EXPECT_EQ(f->getTiledMap()->layer("Order2")->globalZ(), 0);
}

// Every exit of every floor leads to its floor, and the hero lands on a walkable cell outside
// every exit there (so the next frame does not leave again).
TEST_F(FieldFloorChange, EveryExitOfBothMissionsLandsTheHeroOnTheNextFloor) {
    for (int mission : {1, 2}) {
        for (const char* file : {"1Fα.tmx", "2F.tmx", "Ground.tmx", "Cell.tmx", "Juiler_room_C.tmx",
                                 "Medical_office.tmx", "Work_warehouse2.tmx"}) {
            // gtest runs the fixture once per test, so each case rebuilds engine and store by
            // hand. This first start serves only to read the floor's exit ids.
            TearDown();
            SetUp();
            Stage1Scene* f = start(mission, file);
            // A copy, because the TearDown in the loop resets the engine that runs this field,
            // while the ids are needed until the last exit has been tried.
            const std::vector<int> ids = f->getMapInfo()->exitIds();
            for (std::size_t i = 0; i < ids.size(); ++i) {
                SCOPED_TRACE(std::string("M") + std::to_string(mission) + " " + file + " exit " + std::to_string(ids[i]));
                TearDown();
                SetUp();
                f = start(mission, file);
                teleport(f->getMapInfo()->exitRects()[i].center());
                frames(1);
                throughCurtain();
                EXPECT_EQ(f->getFloorFile(), MapInfo::exitFloorFile(ids[i]));
                EXPECT_EQ(heroAt(), entryPoint(f, ids[i]));
                MapInfo* info = f->getMapInfo();
                EXPECT_NE(info->typeAt(info->convertPointToId(heroAt())), -1);
                for (const eng::Rect& r : info->exitRects()) EXPECT_FALSE(r.containsPoint(heroAt()));
                // A hero still inside an exit would set off another change in these frames, and
                // the update would be unscheduled again, as it is under a curtain.
                frames(3);
                EXPECT_TRUE(f->isUpdateScheduled());
            }
        }
    }
}

// Out and back: one sparkle per released item, one choice layer, the floor's own characters
// kept, and the same number of nodes as on the first visit.
TEST_F(FieldFloorChange, ReturningToAFloorLeavesNothingBehind) {
    // A first run only to learn the number of an item on this floor. The entry is copied because
    // the field does not outlast the TearDown.
    Stage1Scene* f0 = start(1, "1Fα.tmx");
    const GetItem::Entry first = f0->getItemes()->entries().front();
    TearDown();
    SetUp();
    // An item counts as released when its key holds its own number: for number 7, EventNo_7 is 7.
    // It is written after SetUp, which opens a fresh store, and before start, which builds the
    // floor from it.
    SaveData::saveInt("EventNo_" + std::to_string(first.number), first.number);
    Stage1Scene* f = start(1, "1Fα.tmx");
    frames(2);
    ASSERT_EQ(sparkles(f), 1u);
    const std::size_t spritesFirst = f->spriteListSize();

    teleport(exitTo(f, "2F.tmx"));
    frames(1);
    throughCurtain();
    ASSERT_EQ(f->getFloorFile(), "2F.tmx");
    teleport(exitTo(f, "1Fα.tmx"));
    frames(1);
    throughCurtain();
    ASSERT_EQ(f->getFloorFile(), "1Fα.tmx");
    frames(2);
    // Objects waiting in the autorelease pool would still hold nodes or textures, so the pool is
    // emptied before counting.
    eng::drainAutoreleasePool();
    // These counts are taken after the first return, so whatever is loaded once for either floor
    // is already in them. The second round must then end on exactly the same numbers.
    const std::size_t nodesBack = nodeCount(eng::Engine::get().runningScene());
    const std::size_t texturesBack = eng::TextureRegistry::shared().count();
    const std::size_t framesBack = eng::FrameCache::shared().count();

    EXPECT_EQ(sparkles(f), 1u);
    EXPECT_EQ(choiceLayers(f), 1u);
    EXPECT_EQ(f->spriteListSize(), spritesFirst);

    // Round again: nothing grows.
    teleport(exitTo(f, "2F.tmx"));
    frames(1);
    throughCurtain();
    teleport(exitTo(f, "1Fα.tmx"));
    frames(1);
    throughCurtain();
    frames(2);
    eng::drainAutoreleasePool();
    EXPECT_EQ(nodeCount(eng::Engine::get().runningScene()), nodesBack);
    EXPECT_EQ(eng::TextureRegistry::shared().count(), texturesBack);
    EXPECT_EQ(eng::FrameCache::shared().count(), framesBack);
    EXPECT_EQ(sparkles(f), 1u);
    EXPECT_EQ(choiceLayers(f), 1u);
}

// The pictures every panel and screen opens with are decoded once per run: a floor change's purge
// keeps the very textures the first openings used, whichever floor is left.
TEST_F(FieldFloorChange, TheScreensPicturesOutliveEveryFloorChange) {
    // Memo slot 3 is filled before the pictures are collected, so that a prisoner's portrait is
    // among them; the check for Kyle.png below proves that it is.
    SaveData::saveInt(keys::memoCharacter(3), 3);
    SaveData::saveFileName(keys::memoList(3), "Kyle");
    Stage1Scene* f = start(2, "1Fα.tmx");
    std::vector<std::string> files = MonitorScene::openingPictures();
    for (std::string& file : report::openingPictures()) files.push_back(std::move(file));
    for (const Panel* p : std::initializer_list<const Panel*>{f->getItemMenu(), f->getListMenu(), f->getMissMenu(),
                                                              f->getMapMenu()})
        for (std::string& file : p->openingPictures()) files.push_back(std::move(file));
    ASSERT_NE(std::find(files.begin(), files.end(), "Monitor1/Kyle.png"), files.end());
    std::vector<uint64_t> revisions;
    for (const std::string& file : files) {
        eng::Texture* t = eng::TextureRegistry::shared().load(file);
        ASSERT_NE(t, nullptr) << file;
        revisions.push_back(t->revision());
    }
    // Two changes, so that each of the two floors is left once, and the pictures are checked after
    // both.
    for (const char* to : {"2F.tmx", "1Fα.tmx"}) {
        teleport(exitTo(f, to));
        frames(1);
        throughCurtain();
        ASSERT_EQ(f->getFloorFile(), to);
        eng::drainAutoreleasePool();
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Uses find, not load, so that a purged picture shows up as null and is not simply
            // brought back. The revision then tells the same texture from one decoded again.
            const eng::Texture* t = eng::TextureRegistry::shared().find(files[i]);
            ASSERT_NE(t, nullptr) << files[i] << " after " << to;
            EXPECT_EQ(t->revision(), revisions[i]) << files[i];
        }
    }
    // The lists name everything an opening shows: opening each now decodes no further picture.
    const eng::TextureRegistry& registry = eng::TextureRegistry::shared();
    for (Panel* p : {static_cast<Panel*>(f->getItemMenu()), static_cast<Panel*>(f->getListMenu()),
                     static_cast<Panel*>(f->getMissMenu()), static_cast<Panel*>(f->getMapMenu())}) {
        // Taken anew for each panel, so a growing count is blamed on the panel just opened.
        const std::size_t before = registry.count();
        tap(p->getMapNode()->childByTag(Panel::kIconTag)->worldBoundingBox().center());
        frames(30);
        ASSERT_TRUE(p->isOpen()) << p->tag();
        EXPECT_EQ(registry.count(), before) << "panel " << p->tag() << " decoded a picture it does not list";
        tap(p->getCloseIcon()->worldBoundingBox().center());
        frames(30);
        ASSERT_FALSE(p->isOpen()) << p->tag();
    }
    // The plus turns the lambda into a plain function pointer; without it the two list elements
    // would have different types and the loop would not compile.
    for (eng::Scene* (*make)() : {&MonitorScene::createScene, +[] { return report::createScene(true); }}) {
        const std::size_t before = registry.count();
        eng::Engine::get().pushScene(make());
        frames(40);
        EXPECT_EQ(registry.count(), before) << "a pushed screen decoded a picture it does not list";
        eng::Engine::get().popScene();
        frames(40);
    }
}

// The hotspot's listener stays live under the curtain; the joystick does not.
TEST_F(FieldFloorChange, TouchesDuringTheCurtainMoveNothing) {
    Stage1Scene* f = start(1, "1Fα.tmx");
    teleport(exitTo(f, "2F.tmx"));
    frames(1);
    // Read after the change has begun. The drag and release take five more frames, far less than
    // the curtain's second, so an equal position means the hero has neither walked nor arrived
    // yet.
    const eng::Vec2 at = heroAt();
    drag(eng::Vec2(100, 0), 3);
    EXPECT_FALSE(f->isWalkSoundOn());
    release();
    EXPECT_EQ(heroAt(), at);
}

}  // namespace
}  // namespace fieldtest
