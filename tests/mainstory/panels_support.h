/*
 * Puts the four panels on a scene shaped like the field's, so a test can tap them and count what
 * gets through to the field below. StoreTest gives each test its own folder, store and reset
 * engine. FieldTest::buildField hangs the UI layer and a counting listener on one root layer,
 * loads the panels' saved state and runs a frame. From then on each stepped frame also runs
 * initmenu, which spreads the menu flags over the panels. The panel pointers are null until
 * buildField has run.
 */
#pragma once
// A field-like scene for the panel tests: the four panels on a UI layer in the field's order,
// a field listener below them that records what reaches it, and the field's per-frame menu step.
// Pictures and tables come from the stand-in pack; the store is fresh per test.
#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/store.h"
#include "engine/media/texture.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "mainstory/panels/easyMap.h"
#include "mainstory/panels/Item.h"
#include "mainstory/panels/MemoList.h"
#include "mainstory/panels/Mission.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "support/screen_support.h"

namespace panels_test {

class StoreTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        eng::Engine::reset();
        dir = testsupport::numberedFolder("panels");
        testsupport::useGamePack(OSTERLAKE_PACK_DIR);
        eng::Files::setWritableFolder(dir.string());
        testsupport::openScratchStore(dir / "store.sqlite");
    }

    void TearDown() override {
        // The scene goes first, then what the autorelease pool still holds, so nodes are released
        // while the store is open. The folder goes last because the store file lies in it.
        eng::Engine::reset();
        eng::drainAutoreleasePool();
        eng::KeyValueStore::shared().close();
        // With an error_code, remove_all reports a failure instead of throwing, so a folder that
        // can't be deleted doesn't fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static bool logged(const std::string& part) {
        for (const eng::LogEntry& e : eng::logEntries())
            if (e.message.find(part) != std::string::npos) return true;
        return false;
    }
    static int effects(const std::string& file) { return testsupport::effectsOf(file); }
};

class FieldTest : public StoreTest {
protected:
    eng::Layer* ui = nullptr;
    MemoList* memo = nullptr;
    easyMap* map = nullptr;
    Item* item = nullptr;
    Mission* mission = nullptr;
    bool choiceShown = false; // stands in for the choice box on screen
    int fieldBegan = 0;       // touches that reached the field's listener
    int fieldEnded = 0;
    int opened = 0; // panel openings reported to the field

    // Builds the field's UI the way its set-up does, then runs one frame.
    void buildField(const std::string& floor = "1Fα.tmx") {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* root = eng::Layer::create();
        scene->addChild(root);
        ui = eng::Layer::create();
        root->addChild(ui, 100);

        eng::AllTouchesListener* field = eng::AllTouchesListener::create();
        // Counts touches, not events: one event with two fingers adds 2.
        field->onBegan = [this](const std::vector<eng::Touch*>& t) { fieldBegan += (int)t.size(); };
        field->onEnded = [this](const std::vector<eng::Touch*>& t) { fieldEnded += (int)t.size(); };
        eng::Engine::get().touches().addForNode(field, root);

        memo = MemoList::create();
        map = easyMap::create(eng::Vec2(0, 0), floor);
        item = Item::create();
        mission = Mission::create();
        ASSERT_TRUE(memo && map && item && mission);
        for (Panel* p : panels()) {
            p->setGlobalZ(20);
            ui->addChild(p);
            p->setOpenedCallback([this] { ++opened; });
        }
        memo->MemoList_init();
        mission->SavedMission();
        // Saved before SavedItem runs, so the item panel loads with this flag already in the
        // store.
        SaveData::saveBool("Itemget", true);
        item->SavedItem();
        // The field's menu step, last in every frame.
        root->schedule([this](float) { initmenu(); }, "initmenu");
        eng::Engine::get().runFirstScene(scene);
        eng::Engine::get().stepFrame();
    }

    std::vector<Panel*> panels() const { return {memo, map, item, mission}; }

    // Works in two passes. The first gives every panel the same six flags from choiceShown. The
    // second runs only if the memo panel then reports its memo menu as set, and leaves every panel
    // with the memo flag true and the other five false, whatever choiceShown was. Swapping the
    // passes would let choiceShown overwrite the memo's result.
    void initmenu() {
        for (Panel* p : panels()) {
            p->setItemMenu(choiceShown);
            p->setMapMenu(choiceShown);
            p->setMemoMenu(choiceShown);
            p->setMissionMenu(choiceShown);
            p->setPuzzleMenu(choiceShown);
            p->setHintMenu(choiceShown);
        }
        if (memo->getMemoMenu()) {
            for (Panel* p : panels()) {
                p->setItemMenu(false);
                p->setMapMenu(false);
                p->setMissionMenu(false);
                p->setPuzzleMenu(false);
                p->setHintMenu(false);
                p->setMemoMenu(true);
            }
        }
    }

    static eng::Vec2 centre(eng::Node* n) {
        eng::Rect r = n->worldBoundingBox();
        return eng::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    // The icon is looked up under getMapNode() for each kind of panel, not just for the map.
    static eng::Vec2 iconOf(Panel* p) { return centre(p->getMapNode()->childByTag(Panel::kIconTag)); }
    static eng::Vec2 closeOf(Panel* p) { return centre(p->getCloseIcon()); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
    }
    // Both phases are queued before a single step, so the whole tap falls within one frame. The
    // static id grows with each call (the first tap uses 2), so no two taps share a touch id.
    void tap(eng::Vec2 at) {
        static int id = 1;
        ++id;
        eng::Engine::get().queueTouch(eng::TouchPhase::Began, id, at);
        eng::Engine::get().queueTouch(eng::TouchPhase::Ended, id, at);
        eng::Engine::get().stepFrame();
    }
    static bool titleShown(Panel* p) { return p->childByTag(Panel::kTitleTag)->isVisible(); }
};

} // namespace panels_test
