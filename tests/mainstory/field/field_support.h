#pragma once
// A fresh engine, store and the stand-in pack per test, a field built on a chosen floor, and
// helpers that drive frames and touches the way a player does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "characters/BaseSprite.h"
#include "characters/Hero.h"
#include "characters/MapInfo.h"
#include "characters/testNPC.h"
#include "dialogue/Choice.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/tilemap.h"
#include "mainstory/field/GetItem.h"
#include "mainstory/field/Monitor.h"
#include "mainstory/field/Stage1Scene.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "support/screen_support.h"

namespace fieldtest {

inline std::string makeTempFolder() { return testsupport::makeTempFolder("field"); }

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Engine::reset();
        eng::dropUnusedMedia();
        data_ = makeTempFolder();
        eng::Files::setWritableFolder(data_);
        eng::KeyValueStore::shared().close();
        SaveData::openStore();
        usePack(OSTERLAKE_PACK_DIR);
        eng::Engine& e = eng::Engine::get();
        if (!e.hasView()) e.createView("field");
        e.setFrameInterval(1.0 / 60.0);
        e.setDesignResolution(eng::Size(375, 667), eng::FitMode::ShowWhole);
        eng::Audio::clearCalls();
        eng::clearLog();
        nextmap = 0;
        speed = 4;
    }

    void TearDown() override {
        eng::Engine::reset();
        eng::KeyValueStore::shared().close();
        eng::Files::clearSearchPaths();
        eng::Files::setResourceRoot(OSTERLAKE_PACK_DIR);
        eng::dropUnusedMedia();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
        for (const std::string& f : extraFolders_) std::filesystem::remove_all(f, ec);
        nextmap = 0;
    }

    void usePack(const std::string& root) { testsupport::useGamePack(root); }

    // A copy of the pack (by links) as the resource root, with `content` in place of the file at
    // `rel`; the way down to it is made of folders of links.
    void usePackWith(const std::string& rel, const std::string& content) {
        const std::string root = testsupport::linkPackCopy(OSTERLAKE_PACK_DIR, rel, content, "field");
        extraFolders_.push_back(root);
        usePack(root);
    }
    static std::string readPackFile(const std::string& rel) {
        std::ifstream in(std::string(OSTERLAKE_PACK_DIR) + "/" + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Builds the field as a continued game on floor `file` of the mission.
    // An empty file: the mission's first start.
    Stage1Scene* start(int mission, const std::string& file) {
        SaveData::saveBool("NextMission", mission == 2);
        if (!file.empty()) {
            SaveData::saveFileName("TmxFileName", "M" + std::to_string(mission) + "/map/" + file);
            SaveData::saveFileName("minimap", file);
        }
        eng::Scene* scene = Stage1Scene::createScene();
        EXPECT_NE(scene, nullptr);
        eng::Engine::get().runFirstScene(scene);
        frames(1);
        return field();
    }

    Stage1Scene* field() const {
        eng::Scene* s = eng::Engine::get().runningScene();
        return s ? dynamic_cast<Stage1Scene*>(s->rootLayer()) : nullptr;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
    }
    void touch(eng::TouchPhase phase, int id, eng::Vec2 at) { eng::Engine::get().queueTouch(phase, id, at); }
    void down(int id, eng::Vec2 at) { touch(eng::TouchPhase::Began, id, at); }
    void move(int id, eng::Vec2 at) { touch(eng::TouchPhase::Moved, id, at); }
    void up(int id, eng::Vec2 at) { touch(eng::TouchPhase::Ended, id, at); }
    void tap(eng::Vec2 at) {
        down(9, at);
        frames(1);
        up(9, at);
        frames(1);
    }
    // A drag from a spot in the middle of the screen, held after its move events.
    void drag(eng::Vec2 delta, int moves = 2) {
        const eng::Vec2 from(180, 300);
        down(1, from);
        frames(1);
        for (int i = 1; i <= moves; ++i) {
            move(1, from + delta * (static_cast<float>(i) / moves));
            frames(1);
        }
    }
    void release() {
        up(1, eng::Vec2(180, 300));
        frames(1);
    }

    // Both hero sprites to one point of the map.
    void teleport(eng::Vec2 at) {
        field()->getHero()->setPosition(at);
        field()->lowerHero()->setPosition(at);
    }
    eng::Vec2 heroAt() const { return field()->getHero()->position(); }

    testNPC* npc(const std::string& name) const {
        for (testNPC* n : field()->getNpcList())
            if (n->name() == name) return n;
        return nullptr;
    }
    std::vector<std::string> npcNames() const {
        std::vector<std::string> out;
        for (testNPC* n : field()->getNpcList()) out.push_back(n->name());
        return out;
    }

    eng::Sprite* knob() const { return field()->getJoystick(); }
    std::string knobPicture() const { return knob()->shownFile(); }

    int effectsOf(const std::string& file) const { return testsupport::effectsOf(file); }
    bool stopped(int id) const {
        for (const eng::AudioCall& c : eng::Audio::calls())
            if (c.op == "stopEffect" && c.id == id) return true;
        return false;
    }
    std::string lastMusic() const {
        std::string m;
        for (const eng::AudioCall& c : eng::Audio::calls())
            if (c.op == "playMusic") m = c.file;
        return m;
    }

    // Frames until the curtain of a floor change has come down and the next floor stands.
    void throughCurtain() { frames(64); }

    static std::size_t nodeCount(eng::Node* n) {
        std::size_t c = 1;
        for (eng::Node* k : n->children()) c += nodeCount(k);
        return c;
    }

    std::string data_;
    std::vector<std::string> extraFolders_;
};

}  // namespace fieldtest
