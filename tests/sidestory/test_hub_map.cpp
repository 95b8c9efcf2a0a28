// The hub and the map over the pack's side story: saves that fail, Mike's talk after every talk
// is over, and touches that must not start a talk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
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

// A save that keeps failing is given up after a while: the game goes on with the map as it stands
// and says so in the log, instead of waiting behind the curtain for ever.
TEST_F(HubMapTest, AFailingSaveIsGivenUpAndTheGameGoesOn) {
    openedBy({"Jude"});
    explore();
    fs::path blocker = data_ / (std::string(FileManager::kCharacters) + ".tmp-" + std::to_string(::getpid()));
    fs::create_directories(blocker);  // the save file's temporary cannot be made
    talkTo(1102);
    for (int i = 0; i < GameScene::kSaveTries + 120 && hub()->getState() != 2; ++i) frames(1);
    EXPECT_EQ(hub()->getState(), 2);
    EXPECT_TRUE(eng::logContains("the talk could not be saved"));
    EXPECT_FALSE(FileManager::FileTutorialCheck());  // the file holds what it held
    fs::remove(blocker);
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
