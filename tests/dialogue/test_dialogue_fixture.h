#pragma once
// Shared set-up for the dialogue tests: a fresh engine, a fresh store and a temporary resource
// root that each test fills with the small tables it needs. The font comes from the stand-in
// pack; pictures are written by the test so their sizes are known.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "dialogue/Choice.h"
#include "dialogue/Gold.h"
#include "dialogue/Serif.h"
#include "dialogue/Talk.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/store.h"
#include "engine/core/value.h"
#include "engine/media/texture.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "support/screen_support.h"

namespace dialogue_test {

struct Line {
    int charNo;
    int serifNo;
    std::string text;
};

inline std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

inline std::string linesXml(const std::vector<Line>& lines) {
    std::string x = "<array>";
    for (const Line& l : lines)
        x += "<dict><key>CharID</key><integer>" + std::to_string(l.charNo) + "</integer><key>SerifNo</key><integer>" +
             std::to_string(l.serifNo) + "</integer><key>Serif</key><string>" + xmlEscape(l.text) +
             "</string></dict>";
    return x + "</array>";
}

class DialogueTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        eng::Engine::reset();
        dir = testsupport::numberedFolder("dialogue");
        std::filesystem::create_directories(dir / "data");
        eng::Files::setResourceRoot(dir.string());
        eng::Files::clearSearchPaths();
        eng::Files::addSearchPath(std::string(OSTERLAKE_PACK_DIR) + "/fonts");
        eng::Files::dropLookupCache();
        eng::Files::setWritableFolder((dir / "data").string());
        testsupport::openScratchStore(dir / "data" / "store.sqlite");
    }

    void TearDown() override {
        eng::Engine::reset();
        eng::drainAutoreleasePool();
        eng::TextureRegistry::shared().clear();  // textures of this test's folder are not wanted again
        eng::KeyValueStore::shared().close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The stand-in pack as the resource root, with the game's own search paths.
    void usePack() { testsupport::useGamePack(OSTERLAKE_PACK_DIR); }

    void writeFile(const std::string& rel, const std::string& text) {
        std::filesystem::path p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        eng::Files::dropLookupCache();
    }

    void writePng(const std::string& rel, int w, int h) {
        eng::Image img;
        img.width = w;
        img.height = h;
        img.pixels.assign(std::size_t(w) * h, 0xff808080u);
        std::filesystem::path p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        ASSERT_TRUE(eng::savePng(p.string(), img));
        eng::Files::dropLookupCache();
    }

    void writeSerifTable(const std::vector<Line>& mission1, const std::vector<Line>& mission2 = {}) {
        writeFile("Serif.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                 "<key>Mission1</key>" + linesXml(mission1) +
                                     "<key>Mission2</key>" + linesXml(mission2) + "</dict></plist>\n");
    }

    // The choice box's pictures at known sizes.
    void writeChoicePictures(int boxW = 300, int boxH = 240) {
        writePng("ChoiceBox.png", boxW, boxH);
        writePng("black.png", 200, 40);
        writePng("blue.png", 200, 40);
    }

    // A scene on the stack, running, with one layer to add nodes to.
    eng::Layer* runLayer() {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        eng::Engine::get().runFirstScene(scene);
        eng::Engine::get().stepFrame();
        return layer;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::get().stepFrame();
    }

    // A tap that begins and ends at one point, delivered in the next frame.
    void tap(eng::Vec2 at = eng::Vec2(20, 20)) {
        static int id = 1;
        ++id;
        eng::Engine::get().queueTouch(eng::TouchPhase::Began, id, at);
        eng::Engine::get().queueTouch(eng::TouchPhase::Ended, id, at);
        eng::Engine::get().stepFrame();
    }

    static int effects(const std::string& file, float gain) { return testsupport::plainEffects(file, gain); }
    static int effectsOf(const std::string& file) { return testsupport::effectsOf(file); }
    static int logCount(const std::string& text) {
        int n = 0;
        for (const eng::LogEntry& e : eng::logEntries())
            if (e.message == text) ++n;
        return n;
    }
};

// The field's side of a talk, reduced to what the dialogue pieces rely on.
struct MiniField {
    eng::Layer* layer = nullptr;
    Choice* choices = nullptr;
    Gold* golds = nullptr;
    Talk* talk = nullptr;
    int mission = 1;
    int pendingLine = 0;
    bool talkRunning = false;
    bool choicePending = false;
    std::vector<std::vector<std::string>> played;  // pages of every talk shown

    // The field's money counter and choice box on `onto`, and its per-frame check for a pick.
    void open(eng::Layer* onto) {
        layer = onto;
        golds = Gold::create();
        choices = Choice::create();
        ASSERT_TRUE(golds && choices);
        layer->addChild(golds);
        layer->addChild(choices);
        choices->Goldage(golds);
        layer->schedule([this](float) { update(); }, "field-update");
    }

    void serifget(int s) {
        talkRunning = true;
        const int c = SaveData::loadInt("CharNo");
        Serif* serif = Serif::create(c, s);
        std::vector<std::string> pages = serif->pagesa(c, s, mission);
        played.push_back(pages);
        talk = Talk::createWithTTF(FontConfig{"PixelMplus10-Regular.ttf", 30}, pages, eng::HAlign::Left, 0,
                                   eng::Vec2());
        if (!talk) {
            finish(nullptr);
            return;
        }
        talk->setCallback([this](eng::RefCounted* label) { finish(static_cast<Talk*>(label)); });
        talk->setCallbackChangedPage([](int) {});
        layer->addChild(talk);
        talk->setGlobalZ(25);
        talk->start();
    }

    void finish(Talk* label) {
        if (label) label->removeFromParent();
        talk = nullptr;
        const int c = SaveData::loadInt("CharNo");
        if (SaveData::loadBool("Serif_END3")) {
            if (choices->read(c, pendingLine) == 5) {
                choicePending = true;
                choices->choiceupdate();
            }
            SaveData::saveBool("Serif_END3", false);
        }
        SaveData::saveBool("ItemgetNow", false);
        talkRunning = false;
        SaveData::saveInt(eng::format("%i_EventNo_%i", c, pendingLine), pendingLine);
        SaveData::saveInt(eng::format("EventNo_%i", pendingLine), pendingLine);
        pendingLine = 0;
    }

    void update() {
        if (!choicePending || choices->getTesta() == 0) return;
        pendingLine = choices->getTesta();
        serifget(pendingLine);
        choices->releaser();
        choicePending = false;
        choices->setTesta(0);
    }
};

} // namespace dialogue_test
