// The hub and the map over the pack's side story: saves that fail, Mike's talk after every talk
// is over, and touches that must not start a talk.
#include <gtest/gtest.h>
#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "shell/SaveData.h"
#include "side_support.h"
#include "support/screen_support.h"
#include "sidestory/FileManager.h"
#include "sidestory/GameScene.h"
#include "sidestory/MapManager.h"
#include "sidestory/Sentence.h"

namespace fs = std::filesystem;

namespace {

class HubMapTest : public SideTest {
protected:
    eng::Node* character(int event) const { return hubChild(MapManager::kMap)->childByTag(event); }
    void explore() {
        start();
        frames(20);
        ASSERT_EQ(hub()->getState(), 2);
    }
    // A talk with the character of the event, read to its end.
    void talkTo(int event) {
        tapNode(character(event));
        frames(80);
        ASSERT_EQ(hub()->getState(), 3);
        readTalk(eng::Vec2(187.5f, 300));
    }
};

// On a disk that takes none of the save files the story goes on from what the game holds: the
// opening talk opens its characters, a talk hands over its item and memo and is marked done, and
// once the disk takes writes again the files are written whole without another save.
TEST_F(HubMapTest, OnADiskThatRefusesTheSaveFilesTheStoryGoesOnAndIsSavedLater) {
    const std::string folder = data_.string() + "/";
    eng::Files::setWriteFault([folder](const std::string& path) {
        return path.rfind(folder, 0) == 0 && path.size() > 6 && path.substr(path.size() - 6) == ".plist" ? ENOSPC : 0;
    });
    start();
    frames(120);
    ASSERT_EQ(hub()->getState(), 1);  // the opening talk, from seeds held in memory only
    readTalk(eng::Vec2(187.5f, 300));
    frames(90);
    ASSERT_EQ(hub()->getState(), 2);
    ASSERT_NE(character(1101), nullptr);  // Roman and Jude, opened by the talk
    ASSERT_NE(character(1102), nullptr);
    talkTo(1101);
    for (int i = 0; i < 60 * 10 && hub()->getState() != 2; ++i) frames(1);
    ASSERT_EQ(hub()->getState(), 2);
    EXPECT_EQ(dynamic_cast<eng::Label*>(hubChild(MapManager::kFirstLabel + 1))->string(), "Roman");
    EXPECT_EQ(FileManager::FileItemRead()[0], "Key");
    EXPECT_NE(FileManager::FileMemoRead()[0], "NULL");
    for (const char* f : {FileManager::kCharacters, FileManager::kItems, FileManager::kMemos})
        EXPECT_FALSE(fs::exists(data_ / f)) << f;
    EXPECT_FALSE(FileManager::allSaved());

    eng::Files::setWriteFault(nullptr);  // room again
    for (int i = 0; i < GameScene::kLongestRetry + 10 && !FileManager::allSaved(); ++i) frames(1);
    EXPECT_TRUE(FileManager::allSaved());
    for (const char* f : {FileManager::kCharacters, FileManager::kItems, FileManager::kMemos}) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(fs::exists(data_ / f));
        EXPECT_EQ(eng::readPlistArray((data_ / f).string()), FileManager::records(f));
    }
    int failing = 0;
    for (const eng::LogEntry& e : eng::logEntries()) failing += e.message.find("cannot be saved now") != std::string::npos;
    EXPECT_EQ(failing, 1);
    EXPECT_TRUE(eng::logContains("the side story is saved again"));
}

// A touch that moved is never a tap: a drag that comes back and ends on a character, whichever
// one, starts no talk, while a plain tap on it does.
TEST_F(HubMapTest, AMovedTouchNeverStartsATalk) {
    openedBy({"Roman", "Jude"});
    explore();
    std::vector<int> shown;
    for (eng::Node* c : hubChild(MapManager::kMap)->children())
        if (c->tag() > 1000 && !c->name().empty()) shown.push_back(c->tag());
    ASSERT_EQ(shown.size(), 3u);  // Mike, Roman and Jude
    const eng::Vec2 middle(187.5f, 333.5f);
    eng::Engine& e = eng::Engine::get();
    for (int event : shown) {
        SCOPED_TRACE(event);
        eng::Node* map = hubChild(MapManager::kMap);
        map->setPosition(map->position() + middle - character(event)->worldBoundingBox().center());
        frames(1);
        const eng::Vec2 at = character(event)->worldBoundingBox().center();
        e.queueTouch(eng::TouchPhase::Began, 1, at);
        frames(1);
        e.queueTouch(eng::TouchPhase::Moved, 1, at + eng::Vec2(20, 0));
        frames(1);
        e.queueTouch(eng::TouchPhase::Moved, 1, at);
        frames(1);
        ASSERT_TRUE(character(event)->worldBoundingBox().containsPoint(at));
        e.queueTouch(eng::TouchPhase::Ended, 1, at);
        frames(60);
        EXPECT_EQ(hub()->getState(), 2);
        EXPECT_FALSE(hub()->talkLayer()->getTalkEnd());
        EXPECT_EQ(testsupport::effectsOf("poka03.mp3"), 0);
    }
    for (int event : shown) {
        SCOPED_TRACE(event);
        tapNode(character(event));
        frames(80);
        ASSERT_EQ(hub()->getState(), 3);
        EXPECT_EQ(hub()->mapLayer()->getEventNo(), event);
        readTalk(eng::Vec2(187.5f, 300));
        for (int i = 0; i < 60 * 10 && hub()->getState() != 2; ++i) frames(1);
        ASSERT_EQ(hub()->getState(), 2);
        frames(20);
    }
}

// Whether every talk is over is known before anyone is placed: on the first build after a start
// Mike's sprite already starts the final talk.
TEST_F(HubMapTest, MikeStartsTheFinalTalkOnTheFirstBuildOnceEveryTalkIsOver) {
    openedBy({"Roman", "Jude", "Chan", "Gary", "Jonas"});
    for (const char* name : {"Roman", "Jude", "Chan", "Gary", "Jonas"})
        ASSERT_TRUE(FileManager::FileUpdate(FileManager::kCharacters, {}, name));
    SaveData::saveBool("All_End", true);
    explore();
    eng::Node* map = hubChild(MapManager::kMap);
    eng::Node* mike = nullptr;
    for (eng::Node* c : map->children())
        if (c->name() == "Mike") mike = c;
    ASSERT_NE(mike, nullptr);
    EXPECT_GT(mike->tag(), 1200);  // the final talk's number, not his ordinary one
    EXPECT_TRUE(hub()->mapLayer()->allDone);
}

// A character whose number is no talk of its own (1000 or less) is not taken by a tap.
TEST_F(HubMapTest, ACharacterWithoutATalkNumberIsNotTaken) {
    std::string floor = eng::Files::readText(std::string(OSTERLAKE_PACK_DIR) + "/FirstStory/map/1Fα.tmx");
    const std::string jude = "name=\"EventNo\" type=\"int\" value=\"1102\"";
    ASSERT_NE(floor.find(jude), std::string::npos);
    floor.replace(floor.find(jude), jude.size(), "name=\"EventNo\" type=\"int\" value=\"900\"");
    fs::create_directories(root_ / "FirstStory/map");
    fs::copy_file(std::string(OSTERLAKE_PACK_DIR) + "/FirstStory/map/side_tiles.png", root_ / "FirstStory/map/side_tiles.png");
    override("FirstStory/map/1Fα.tmx", floor);
    openedBy({"Jude"});
    explore();
    ASSERT_NE(character(900), nullptr);
    tapNode(character(900));
    frames(60);
    EXPECT_EQ(hub()->getState(), 2);
    EXPECT_FALSE(hub()->talkLayer()->getTalkEnd());
}

} // namespace
