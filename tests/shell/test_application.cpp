// Start-up, the launch and the platform bridge calls.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"
#include "shell/FilePath.h"
#include "shell/GameApplication.h"
#include "shell/SaveData.h"
#include "shell/shell_test_support.h"
#include "shell/startup.h"
#include "shell/TitleScene.h"
#include "shell/Twitter.h"

namespace {

using shelltest::ShellTest;

// The order is part of the check: the launch test compares the whole list, and a search path that
// comes earlier is asked first.
const std::vector<std::string> kPaths = {
    "fonts", "images", "M1/map", "M2/map", "charcter", "Mission", "Memo1", "Memo2", "Monitor1", "Monitor2", "report",
    "Result", "BGM", "SE", "Record", "Pazuru", "SHR", "FirstStory", "FirstStory/Item", "SideStory", "UI",
};

// What the start-up wrote to the log.
std::vector<eng::LogEntry> startupLog;
// The store file the start-up opened.
std::string startupStore, startupWritable;

// The process's one application object, made by the start-up once for the whole test binary.
GameApplication& application() {
    // Runs on the first call only, whichever test makes it, so it happens inside a test whose
    // SetUp has already made the data folder. Later calls return the same object.
    static GameApplication* app = [] {
        eng::clearLog();
        // The fixture may have opened the store already. Closing it first means that an open store
        // afterwards is the work of the start-up, and clearing the log does the same for the
        // entries.
        eng::KeyValueStore::shared().close();
        applicationStartup();
        startupLog = eng::logEntries();
        // Copied at once, because the fixture changes the writable folder and closes the store
        // between tests, while the test that checks these values may run later.
        startupWritable = eng::Files::writableFolder();
        startupStore = eng::KeyValueStore::shared().isOpen() ? eng::KeyValueStore::shared().path() : "";
        return dynamic_cast<GameApplication*>(eng::Application::instance());
    }();
    return *app;
}

class ShellApplication : public ShellTest {};

// Reads the values kept from the one start-up, so it does not depend on running first among the
// tests.
TEST_F(ShellApplication, StartupLogsOnceCreatesTheApplicationAndOpensTheStore) {
    GameApplication& app = application();
    EXPECT_EQ(eng::Application::instance(), &app);
    EXPECT_EQ(startupStore, startupWritable + "store.sqlite");
    int lines = 0;
    for (const eng::LogEntry& e : startupLog) {
        // Other parts may log during the start-up; only the entries with this tag are counted.
        if (e.tag != "main") continue;
        ++lines;
        EXPECT_EQ(e.message, "applicationStartup");
        EXPECT_EQ(e.priority, eng::LogPriority::Debug);
    }
    EXPECT_EQ(lines, 1);

    const auto a = app.contextAttributes();
    // Compared as one tuple, so a failure prints all seven values together.
    EXPECT_EQ(std::make_tuple(a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.samples),
              std::make_tuple(8, 8, 8, 8, 24, 8, 0));
}

TEST_F(ShellApplication, LaunchSetsUpTheDisplayAndRunsTheTitle) {
    // Put in before the launch to show that the launch appends its folders and keeps what was
    // there.
    eng::Files::addSearchPath("earlier");
    GameApplication& app = application();
    eng::Engine& e = eng::Engine::get();
    // The opposite of what the launch sets, so each of its steps shows.
    e.showFrameStatistics(true);
    e.setContentScaleFactor(2.0f);
    e.setDepthTest(true);
    // The view state must differ from the expected one beforehand, or the check after the launch
    // would prove nothing.
    ASSERT_FALSE(e.projection2D());
    ASSERT_TRUE(app.launchFinished());

    EXPECT_FALSE(e.frameStatisticsShown());
    EXPECT_EQ(e.contentScaleFactor(), 1.0f);
    EXPECT_TRUE(e.projection2D());
    EXPECT_FALSE(e.depthTest());

    std::vector<std::string> expected = {"earlier"};
    expected.insert(expected.end(), kPaths.begin(), kPaths.end());
    EXPECT_EQ(eng::Files::searchPaths(), expected);
    // The division is done in float and then widened, which gives about 0.0166666675 and not the
    // double 1.0 / 60.0. The comparison is exact, so the expected value must be rounded the same
    // way.
    EXPECT_EQ(e.frameInterval(), (double)(1.0f / 60.0f));
    EXPECT_EQ(e.designResolution(), eng::Size(375, 667));
    EXPECT_EQ(e.visibleSize(), eng::Size(375, 667));
    EXPECT_EQ(e.visibleOrigin(), eng::Vec2(0, 0));
    EXPECT_TRUE(e.hasView());
    EXPECT_EQ(e.viewName(), "newgame");
    // The first scene is looked at only after a frame has been stepped.
    frames(1);
    EXPECT_EQ(sceneTag(), 1);
    EXPECT_EQ(rootClass(), "TitleScene");
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(SaveData::loadBool("TitleWindow"));
}

// Launches twice: with the real pack the message must stay away, and with an empty pack it must
// come exactly once.
TEST_F(ShellApplication, LaunchSaysOnceWhenTheFontIsMissing) {
    eng::Files::clearSearchPaths();
    application().launchFinished();
    EXPECT_FALSE(eng::logContains("PixelMplus10-Regular.ttf\" is missing"));

    const std::string empty = shelltest::makeTempFolder();  // a pack without the font
    eng::Files::setResourceRoot(empty);
    // The first launch added its folders, so they are cleared to start the second from the same
    // state.
    eng::Files::clearSearchPaths();
    // Leaves only the second launch's entries to count.
    eng::clearLog();
    application().launchFinished();
    int lines = 0;
    for (const eng::LogEntry& e : eng::logEntries())
        if (e.message.find("PixelMplus10-Regular.ttf\" is missing") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    shelltest::removeFolder(empty);
}

TEST_F(ShellApplication, LaunchUsesAViewThatIsAlreadyThere) {
    // The name differs from the launch's own "newgame", so the check below tells a kept view from
    // a replaced one.
    eng::Engine::get().createView("existing");
    ASSERT_TRUE(application().launchFinished());
    EXPECT_EQ(eng::Engine::get().viewName(), "existing");
}

// Going to the background must stop the frames without touching the scene or adding to the store.
// The five frames asked for while stopped leave the count as it was, and one frame after the
// return raises it by exactly one.
TEST_F(ShellApplication, BackgroundStopsOnlyTheFrameLoop) {
    GameApplication& app = application();
    app.launchFinished();
    frames(3);
    // Taken before the switch, so that a key added on the way out or back shows as a different
    // count.
    const auto keys = eng::KeyValueStore::shared().entries().size();
    const unsigned before = eng::Engine::get().frameCount();
    app.enteredBackground();
    EXPECT_FALSE(eng::Engine::get().isFrameLoopRunning());
    frames(5);
    EXPECT_EQ(eng::Engine::get().frameCount(), before);
    app.enteringForeground();
    EXPECT_TRUE(eng::Engine::get().isFrameLoopRunning());
    frames(1);
    EXPECT_EQ(eng::Engine::get().frameCount(), before + 1);
    EXPECT_EQ(rootClass(), "TitleScene");
    EXPECT_EQ(eng::KeyValueStore::shared().entries().size(), keys);
}

// The two methods return different folders, so a flag that picked the wrong one would show. One
// folder already ends in a slash and the other does not, which shows that the slash is added
// without looking.
TEST_F(ShellApplication, CachePathAppendsOneSlashAndAsksTheRightMethod) {
    using Method = eng::PlatformBridge::StringMethod;
    eng::PlatformBridge::registerStringMethod("FilePath", "getExternalCachePath", Method([] {
        return std::optional<std::string>("/sd/ext");
    }));
    eng::PlatformBridge::registerStringMethod("FilePath", "getCachePath", Method([] {
        return std::optional<std::string>("/data/cache/");
    }));
    EXPECT_EQ(FilePath::getCachePath(true), "/sd/ext/");
    EXPECT_EQ(FilePath::getCachePath(false), "/data/cache//");  // always one more "/"
    // A method nobody registered gives an empty text, with no slash added.
    EXPECT_EQ(getPath("getNothing"), "");
}

// A registered method that returns no value and a method that is not registered must both give an
// empty text. A lone "/" would name the root folder, so the slash must not be added here.
TEST_F(ShellApplication, NoStringFromThePlatformReadsLikeAMissingMethod) {
    eng::PlatformBridge::registerStringMethod("FilePath", "getExternalCachePath",
                                              eng::PlatformBridge::StringMethod([] { return std::nullopt; }));
    EXPECT_EQ(FilePath::getCachePath(true), "");
    // Removes the registration, so the same call now meets no method at all.
    eng::PlatformBridge::clear();
    EXPECT_EQ(FilePath::getCachePath(true), "");
}

TEST_F(ShellApplication, ShareHandsTheThreeTextsInOrderOrDoesNothing) {
    std::vector<std::string> got;
    // The callback holds a reference to the local vector, so it must be unregistered before the
    // test ends; the clear below does that.
    eng::PlatformBridge::registerStrings3Method(
        "Twitter_Android", "twitter_Android",
        [&](const std::string& a, const std::string& b, const std::string& c) { got = {a, b, c}; });
    Twitter::twitter_Android(" #Osterlake #Ostlak", "/x/ShareTitle.png", "");
    // The empty third text must arrive as well and not be dropped.
    EXPECT_EQ(got, (std::vector<std::string>{" #Osterlake #Ostlak", "/x/ShareTitle.png", ""}));

    eng::PlatformBridge::clear();
    // Emptied so that the texts of the first call cannot be mistaken for those of the second.
    got.clear();
    Twitter::twitter_Android("a", "b", "");
    EXPECT_TRUE(got.empty());
}

} // namespace
