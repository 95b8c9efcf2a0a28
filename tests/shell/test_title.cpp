// The title screen: its build, the seven choices, the dialogs and the opening movie.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/store.h"
#include "engine/media/canvas.h"
#include "engine/media/capture.h"
#include "engine/media/label.h"
#include "engine/media/texture.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "shell/SaveData.h"
#include "shell/shell_test_support.h"
#include "shell/story_screens.h"
#include "shell/TitleScene.h"

namespace {

using shelltest::ShellTest;

class ShellTitle : public ShellTest {
protected:
    // Gives null when no scene runs or when the root layer is another screen. Ask again after each
    // scene change, because a pointer kept from before may belong to a title that has been
    // replaced.
    TitleScene* title() const {
        eng::Scene* s = eng::Engine::get().runningScene();
        return s ? dynamic_cast<TitleScene*>(s->rootLayer()) : nullptr;
    }
    // Lets the capture finish and its completion arrive.
    void finishShare() {
        // The order matters: the first frames let the requested capture get under way, and the
        // later ones deliver its completion. A check made before them would find no share yet.
        frames(2);
        eng::finishCaptures();
        frames(3);
    }
    const std::string sideStoryQuestion =
        "メインストーリーの内容が含まれますが、\nサイドストーリーをプレイしますか？";
};

// Each flag is stored beforehand with the opposite of the value expected, so the checks can only
// pass if the build itself writes it.
TEST_F(ShellTitle, BuildResetsTheVisitFlagsAndLaysOutTheScreen) {
    for (const char* key : {"LoadGame", "Mission1_Record", "Mission2_Record", "HaninChoice_Push2", "HaninChoice_Push",
                            "Choice_Push2", "Choice_Push", "NewGameChoice", "Moveas"}) {
        SaveData::saveBool(key, true);
    }
    SaveData::saveBool("TitleWindow", false);
    runTitle();

    for (const char* key : {"LoadGame", "Mission1_Record", "Mission2_Record", "HaninChoice_Push2", "HaninChoice_Push",
                            "Choice_Push2", "Choice_Push", "NewGameChoice", "Moveas"}) {
        // Both checks are needed: loadBool also gives false for a missing key, so only has tells a
        // flag stored as false from one that was erased.
        EXPECT_TRUE(eng::KeyValueStore::shared().has(key)) << key;
        EXPECT_FALSE(SaveData::loadBool(key)) << key;
    }
    EXPECT_TRUE(SaveData::loadBool("TitleWindow"));
    EXPECT_EQ(eng::Audio::effectsVolume(), 0.5f);
    bool preloaded = false;
    for (const auto& c : eng::Audio::calls()) preloaded |= c.op == "preload" && c.file == "poka03.mp3";
    EXPECT_TRUE(preloaded);

    ASSERT_NE(title(), nullptr);
    // The middle of the 375 by 667 design area. New game, for example, sits at cy - 40 = 293.5,
    // the point another test taps by its numbers.
    const float cx = 187.5f, cy = 333.5f;
    struct Place { int tag; float x, y; int z; };
    for (const Place& p : {Place{10, cx, cy - 40, 0}, Place{11, cx, cy - 90, 0}, Place{12, cx, cy - 140, 0},
                           Place{13, cx + 150, cy - 240, 0}, Place{14, cx - 150, cy - 240, 0},
                           Place{15, cx, cy - 190, 5}, Place{16, cx, cy - 240, 0}, Place{20, cx, cy, 0}}) {
        eng::Node* node = title()->childByTag(p.tag);
        ASSERT_NE(node, nullptr) << p.tag;
        EXPECT_EQ(node->position(), eng::Vec2(p.x, p.y)) << p.tag;
        EXPECT_EQ(node->localZ(), p.z) << p.tag;
    }
    eng::Node* shadow = title()->childByTag(20);
    EXPECT_FALSE(shadow->isVisible());
    // The dialog's parts carry global z 10 as well as the shadow, while the title's own pictures
    // are told apart by local z.
    EXPECT_EQ(shadow->globalZ(), 10);
    for (int tag : {21, 22, 23, 24}) {
        ASSERT_NE(shadow->childByTag(tag), nullptr) << tag;
        EXPECT_EQ(shadow->childByTag(tag)->globalZ(), 10) << tag;
    }
    EXPECT_EQ(shadow->childByTag(23)->position(), eng::Vec2(cx + 100, cy - 130));
    EXPECT_EQ(shadow->childByTag(24)->position(), eng::Vec2(cx - 100, cy - 130));
    // Seven hit pictures, none overlapping another.
    std::vector<eng::Rect> boxes;
    // Every picture is a direct child of the title, so the boxes share one coordinate space and
    // can be compared pairwise, 21 pairs for seven pictures. An overlap would matter because one
    // touch runs each choice whose rectangle holds it.
    for (int tag : {10, 11, 12, 13, 14, 15, 16}) boxes.push_back(title()->childByTag(tag)->boundingBox());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << " " << j;
}

// Every picture of the title is drawn nearest, except the side-story dialog's two buttons
// (linear) and its label (the default). The confirmation's YES and NO are the same textures as
// the dialog's, so they draw as the title's build left them.
TEST_F(ShellTitle, PicturesAreNearestExceptTheSideStoryButtons) {
    using shelltest::filtersOf;
    using shelltest::filterName;
    using eng::Filter;
    // The steps of starting the title are written out here, because the textures must be changed
    // after the display is ready and before the title is built.
    prepareDisplay();
    // Filtering belongs to the shared texture: whatever an earlier screen left on the buttons'
    // pictures, the title's build sets them linear.
    for (const char* file : {"YES.png", "YES_color.png", "NO.png", "NO_color.png"}) {
        eng::Texture* texture = eng::TextureRegistry::shared().load(file);
        ASSERT_NE(texture, nullptr) << file;
        // Nearest is the opposite of what the dialog's buttons must end with, so a linear result
        // later can only come from a call made after this one.
        texture->setNearest();
    }
    eng::Engine::get().runFirstScene(TitleScene::createScene());
    frames(2);
    ASSERT_NE(title(), nullptr);
    eng::Node* shadow = title()->childByTag(TitleScene::kDialogShadow);
    ASSERT_NE(shadow, nullptr);

    // Finds pictures by the file they show. It looks at direct children only and gives the first
    // match, or null, which the row loop reports.
    auto byFile = [](eng::Node* parent, const std::string& file) -> eng::Node* {
        for (eng::Node* child : parent->children()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && sprite->shownFile() == file) return sprite;
        }
        return nullptr;
    };
    // The picture count is the number of filters a node must yield: 1 for a sprite or label, 2 for
    // a button, which has a normal and a pressed picture.
    struct Row { const char* what; eng::Node* node; std::size_t pictures; Filter expected; };
    const Row rows[] = {
        {"ShareTitle.png", byFile(title(), "ShareTitle.png"), 1, Filter::Nearest},
        {"ロゴ.png", byFile(title(), "ロゴ.png"), 1, Filter::Nearest},
        {"new game", title()->childByTag(TitleScene::kNewGame), 1, Filter::Nearest},
        {"continue", title()->childByTag(TitleScene::kContinue), 1, Filter::Nearest},
        {"records", title()->childByTag(TitleScene::kRecords), 1, Filter::Nearest},
        {"options", title()->childByTag(TitleScene::kOptions), 1, Filter::Nearest},
        {"share", title()->childByTag(TitleScene::kShare), 1, Filter::Nearest},
        {"side story", title()->childByTag(TitleScene::kSideStory), 1, Filter::Nearest},
        {"recommended apps", title()->childByTag(TitleScene::kRecommended), 1, Filter::Nearest},
        {"dialog shadow", shadow, 1, Filter::Nearest},
        {"dialog box", shadow->childByTag(TitleScene::kDialogBox), 1, Filter::Nearest},
        {"dialog label", shadow->childByTag(TitleScene::kDialogLabel), 1, Filter::Linear},
        {"dialog NO", shadow->childByTag(TitleScene::kDialogNo), 2, Filter::Linear},
        {"dialog YES", shadow->childByTag(TitleScene::kDialogYes), 2, Filter::Linear},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.node, nullptr);
        const std::vector<Filter> filters = filtersOf(row.node);
        // Checked before the loop, since an empty list would otherwise pass without comparing any
        // filter.
        ASSERT_EQ(filters.size(), row.pictures);
        for (Filter f : filters) EXPECT_STREQ(filterName(f), filterName(row.expected));
    }

    // The confirmation's buttons share the dialog's textures, and nothing sets them again.
    SaveData::saveBool("GAMESTART", true);
    // With GAMESTART stored, new game opens the confirmation instead of starting the movie.
    tapTag({TitleScene::kNewGame});
    eng::Layer* overlay = title()->cautionOverlay();
    ASSERT_NE(overlay, nullptr);
    // The children are found by the order they were added: shadow 0, YES 1, NO 2. Inserting
    // another picture before the buttons shifts these indexes here and in the new-game test.
    ASSERT_EQ(overlay->children().size(), 3u);
    auto* yes = dynamic_cast<eng::Button*>(overlay->children()[1]);
    auto* no = dynamic_cast<eng::Button*>(overlay->children()[2]);
    ASSERT_TRUE(yes && no);
    auto* dialogYes = dynamic_cast<eng::Button*>(shadow->childByTag(TitleScene::kDialogYes));
    auto* dialogNo = dynamic_cast<eng::Button*>(shadow->childByTag(TitleScene::kDialogNo));
    // The texture pointers are compared, not the file names: one shared object is what makes a
    // filter set for the dialog hold for the confirmation too.
    EXPECT_EQ(yes->normalSprite()->texture(), dialogYes->normalSprite()->texture());
    EXPECT_EQ(no->pressedSprite()->texture(), dialogNo->pressedSprite()->texture());
    for (eng::Button* button : {yes, no}) {
        const std::vector<Filter> filters = filtersOf(button);
        ASSERT_EQ(filters.size(), 2u);
        for (Filter f : filters) EXPECT_STREQ(filterName(f), "linear");
    }
    // The confirmation's shadow is the title's picture, nearest as the title left it.
    EXPECT_EQ(filtersOf(overlay->children()[0]), std::vector<Filter>{Filter::Nearest});
}

TEST_F(ShellTitle, ATouchOnNothingOnlyPlaysTheTapSound) {
    runTitle();
    // Counted after the build, which stores flags of its own; only keys added by the tap should
    // show as a difference.
    const auto keys = eng::KeyValueStore::shared().entries().size();
    eng::Audio::clearCalls();
    tap(eng::Vec2(20, 400));
    EXPECT_TRUE(soundPlayed("poka03.mp3", 0.5f));
    EXPECT_EQ(effectCount(), 1u);
    // Gives a wrongly started scene change time to appear before the screen is checked.
    frames(40);
    EXPECT_EQ(rootClass(), "TitleScene");
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(eng::KeyValueStore::shared().entries().size(), keys);
}

TEST_F(ShellTitle, FirstStartGoesThroughTheMovieIntoTheTutorial) {
    runTitle();
    // Nothing is stored yet, so there is no started game to ask about and the movie begins at
    // once.
    tapTag({TitleScene::kNewGame});
    // The starting money and "Moveas" are stored before the movie ends, whereas "newgame" waits
    // for its completion.
    EXPECT_EQ(SaveData::loadInt("所持金"), 200);
    EXPECT_TRUE(SaveData::loadBool("Moveas"));
    EXPECT_EQ(title()->cautionOverlay(), nullptr);
    eng::MoviePlayer* movie = eng::MoviePlayer::current();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->fileName(), "OP_音修正版.mp4");
    EXPECT_EQ(movie->globalZ(), 10);
    EXPECT_EQ(movie->contentSize(), eng::Size(375, 667));
    EXPECT_FALSE(title()->titleListener()->isRegistered());

    // Taps while the movie plays do nothing, and "Moveas" mutes the title's tap sound.
    eng::Audio::clearCalls();
    // This is the centre of the new-game picture, 333.5 - 40 = 293.5 high, so the tap would count
    // as a choice if the title were still listening.
    tap(eng::Vec2(187.5f, 293.5f));
    EXPECT_EQ(effectCount(), 0u);
    // Until the movie completes there is no game to continue: without this flag the continue
    // choice stays on the title.
    EXPECT_FALSE(SaveData::loadBool("newgame"));

    movie->completeNow();
    frames(2);
    EXPECT_TRUE(SaveData::loadBool("newgame"));
    settle();
    EXPECT_EQ(rootClass(), "Tutorial");
    // Depth 1 shows that the tutorial replaced the title and was not pushed over it.
    EXPECT_EQ(depth(), 1u);
}

TEST_F(ShellTitle, AMovieThatCannotPlayStillCompletes) {
    prepareDisplay();
    // Shows that the file can be found at first, so the empty path further down proves that the
    // reduced pack took effect and not that the name was wrong all along.
    ASSERT_FALSE(eng::Files::fullPath("OP_音修正版.mp4").empty());
    usePackWithout("OP_音修正版.mp4");
    ASSERT_TRUE(eng::Files::fullPath("OP_音修正版.mp4").empty());
    eng::Engine::get().runFirstScene(TitleScene::createScene());
    frames(2);
    tapTag({TitleScene::kNewGame});
    // A player exists even though its file is missing; the way into the tutorial hangs on its
    // completion.
    ASSERT_NE(eng::MoviePlayer::current(), nullptr);
    // completeNow is not called here: within these 180 frames the completion has to come by
    // itself.
    frames(60 * 3);
    EXPECT_TRUE(SaveData::loadBool("newgame"));
    settle();
    EXPECT_EQ(rootClass(), "Tutorial");
}

// An empty optional leaves the key unwritten, which is a different stored state from false. Both
// occur in the table.
struct ContinueCase {
    std::optional<bool> newgame, nextMission, tutorial2Button;
    const char* expectedClass;
    std::size_t expectedDepth;
};

TEST_F(ShellTitle, ContinueInEachStoredState) {
    // Without "newgame" the title stays, even with "NextMission" set, as the second row shows.
    // With it, Stage1Scene replaces the title, except when the next mission is open and
    // "Tutorial2_Button" is not set: then Tutorial2 is pushed, which gives depth 2.
    const ContinueCase cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, "TitleScene", 1},
        {false, true, false, "TitleScene", 1},
        {true, std::nullopt, std::nullopt, "Stage1Scene", 1},
        {true, false, false, "Stage1Scene", 1},
        {true, true, false, "Tutorial2", 2},
        {true, true, true, "Stage1Scene", 1},
    };
    int row = 0;
    for (const ContinueCase& c : cases) {
        SCOPED_TRACE(row++);
        // The framework prepares the fixture once per test, so each row renews it by hand.
        // Otherwise keys stored by one row would leak into the next, where an empty optional must
        // mean an absent key.
        TearDown();
        SetUp();
        if (c.newgame) SaveData::saveBool("newgame", *c.newgame);
        if (c.nextMission) SaveData::saveBool("NextMission", *c.nextMission);
        if (c.tutorial2Button) SaveData::saveBool("Tutorial2_Button", *c.tutorial2Button);
        runTitle();
        tapTag({TitleScene::kContinue});
        // Stored in each row, also where the title stays, so the flag records the tap and not a
        // successful load.
        EXPECT_TRUE(SaveData::loadBool("LoadGame"));
        settle();
        EXPECT_EQ(rootClass(), c.expectedClass);
        EXPECT_EQ(depth(), c.expectedDepth);
        // Wrapped in std::string to compare the text; comparing the two char pointers would
        // compare addresses.
        if (std::string(c.expectedClass) == "Stage1Scene") {
            EXPECT_EQ(sceneTag(), 2);
            EXPECT_FALSE(SaveData::loadBool("TitleWindow"));
            EXPECT_TRUE(SaveData::loadBool("GAMESTART"));
        }
        if (std::string(c.expectedClass) == "Tutorial2") {
            // Showing the screen does not store the flag, the tap on it does. Until then the
            // stored state is still that of the row that leads to Tutorial2.
            EXPECT_FALSE(SaveData::loadBool("Tutorial2_Button"));
            tap(eng::Vec2(100, 100));
            EXPECT_TRUE(SaveData::loadBool("Tutorial2_Button"));
        }
    }
}

TEST_F(ShellTitle, OneContinuePerVisit) {
    runTitle();
    tapTag({TitleScene::kContinue});
    EXPECT_TRUE(SaveData::loadBool("LoadGame"));
    // A game starts meanwhile; the visit's continue is spent all the same.
    SaveData::saveBool("newgame", true);
    // On a fresh visit this state would lead to Stage1Scene, as the table above has it, so staying
    // on the title shows that the second tap was ignored.
    tapTag({TitleScene::kContinue});
    settle();
    EXPECT_EQ(rootClass(), "TitleScene");
    // Only continue is used up; the title still listens for the other choices.
    EXPECT_TRUE(title()->titleListener()->isRegistered());
}

TEST_F(ShellTitle, RecordsReplaceTheTitle) {
    runTitle();
    tapTag({TitleScene::kRecords});
    settle();
    EXPECT_EQ(rootClass(), "Record");
    EXPECT_EQ(depth(), 1u);
    // Its close icon leads to a new title, whose build resets the visit's flags.
    SaveData::saveBool("LoadGame", true);
    tapTag({50});
    settle();
    EXPECT_EQ(rootClass(), "TitleScene");
    // The flag was set by hand while the records were showing, so false means that a title was
    // built again.
    EXPECT_FALSE(SaveData::loadBool("LoadGame"));
}

// The title knows the stories only through what the boot installed.
TEST_F(ShellTitle, RecordsGoWhereverTheInstalledMakerSays) {
    // A static can be used in the maker without a capture. It outlives the test, so it is set to 0
    // before use in case the test is repeated in one process.
    static int made = 0;
    made = 0;
    shell::installStoryScreen(shell::StoryScreen::Records, [] {
        ++made;
        return eng::sceneWithLayer<eng::Layer>();
    });
    runTitle();
    tapTag({TitleScene::kRecords});
    settle();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(rootClass(), "Layer");

    // Nothing installed: logged, and the scene stack is left alone.
    shell::installStoryScreen(shell::StoryScreen::Records, nullptr);
    // A scene is already running this time, so the change to the new title is settled before the
    // tap.
    runTitle();
    settle();
    tapTag({TitleScene::kRecords});
    settle();
    EXPECT_EQ(rootClass(), "TitleScene");
    EXPECT_TRUE(eng::logContains("no story screen"));
}

TEST_F(ShellTitle, ShareCapturesIntoTheExternalCacheAndHandsItOver) {
    const std::string ext = data_ + "ext";
    // The folder has to exist before the capture is written into it, and the bridge methods have
    // to be registered before the tap that calls them.
    std::filesystem::create_directories(ext);
    eng::PlatformBridge::registerStringMethod("FilePath", "getExternalCachePath",
                                              eng::PlatformBridge::StringMethod([ext] { return std::optional(ext); }));
    std::vector<std::vector<std::string>> shares;
    eng::PlatformBridge::registerStrings3Method(
        "Twitter_Android", "twitter_Android",
        [&](const std::string& a, const std::string& b, const std::string& c) { shares.push_back({a, b, c}); });
    runTitle();
    tapTag({TitleScene::kShare});
    finishShare();

    // The bridge gives the folder without a closing slash, so one is put between folder and name.
    // The writable folder in the next test already ends in one and gets none.
    const std::string path = ext + "/ShareTitle.png";
    ASSERT_EQ(shares.size(), 1u);
    // The three strings arrive in the order text, picture path, empty string. The path must be the
    // one the capture was written to, since the receiver gets no other hint of where the picture
    // is.
    EXPECT_EQ(shares[0], (std::vector<std::string>{" #Osterlake #Ostlak", path, ""}));
    EXPECT_TRUE(eng::logContains("Twitter path " + path));
    // The picture is the design-area frame.
    eng::Image shot;
    // Decoding the file proves more than its existence: the picture was completely written by the
    // time the share was handed over.
    ASSERT_TRUE(eng::loadPng(path, shot));
    EXPECT_EQ(shot.width, 375);
    EXPECT_EQ(shot.height, 667);
    EXPECT_EQ(rootClass(), "TitleScene");
    EXPECT_TRUE(title()->titleListener()->isRegistered());
}

TEST_F(ShellTitle, ShareWithoutACacheFolderWritesIntoTheWritableFolder) {
    // An empty optional stands for a platform that has no external cache to offer; sharing must
    // still go through, with the picture in the writable folder.
    eng::PlatformBridge::registerStringMethod("FilePath", "getExternalCachePath",
                                              eng::PlatformBridge::StringMethod([] { return std::nullopt; }));
    std::vector<std::string> images;
    eng::PlatformBridge::registerStrings3Method(
        "Twitter_Android", "twitter_Android",
        [&](const std::string&, const std::string& b, const std::string&) { images.push_back(b); });
    runTitle();
    tapTag({TitleScene::kShare});
    finishShare();
    const std::string path = eng::Files::writableFolder() + "ShareTitle.png";
    EXPECT_EQ(images, std::vector<std::string>{path});
    EXPECT_TRUE(eng::logContains("Twitter path " + path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ShellTitle, SideStoryDialogOpensClosesAndLeadsIntoTheSideStory) {
    runTitle();
    tapTag({TitleScene::kSideStory});
    eng::Node* shadow = title()->childByTag(TitleScene::kDialogShadow);
    EXPECT_TRUE(shadow->isVisible());
    auto* text = dynamic_cast<eng::Label*>(shadow->childByTag(TitleScene::kDialogLabel));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string(), sideStoryQuestion);
    // The title's listener is removed while the dialog is open and comes back with NO. Without
    // that, a touch on a dialog button could also run a choice lying beneath it.
    EXPECT_FALSE(title()->titleListener()->isRegistered());

    // While it is open only its buttons act.
    tapTag({TitleScene::kContinue});
    // A continue tap stores this flag even when there is no game to load, so false proves that the
    // tap did not reach the title.
    EXPECT_FALSE(SaveData::loadBool("LoadGame"));

    eng::Audio::clearCalls();
    tapTag({TitleScene::kDialogShadow, TitleScene::kDialogNo});
    EXPECT_TRUE(soundPlayed("cancel8.mp3", 0.65f));
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(title()->titleListener()->isRegistered());

    // Opened a second time to show that closing with NO leaves the dialog usable.
    tapTag({TitleScene::kSideStory});
    EXPECT_TRUE(shadow->isVisible());
    eng::Audio::clearCalls();
    tapTag({TitleScene::kDialogShadow, TitleScene::kDialogYes});
    EXPECT_TRUE(soundPlayed("poka03.mp3", 0.5f));
    settle();
    EXPECT_EQ(rootClass(), "SideMainScene");
    // The side story is pushed over the title, so going back uncovers the same title with the
    // state it was left in. That is why the hidden shadow and the working continue are checked
    // after the return.
    EXPECT_EQ(depth(), 2u);

    tapTag({4});  // the selection screen's back icon
    frames(2);
    EXPECT_EQ(rootClass(), "TitleScene");
    EXPECT_EQ(depth(), 1u);
    EXPECT_FALSE(title()->childByTag(TitleScene::kDialogShadow)->isVisible());
    tapTag({TitleScene::kContinue});
    EXPECT_TRUE(SaveData::loadBool("LoadGame"));
}

// GAMESTART is what brings up the question. Of the other entries, "7_EventNo_3" stands for
// progress that the wipe must remove and "All_End" for a record that must survive it.
TEST_F(ShellTitle, NewGameOverAStartedGameAsksFirst) {
    SaveData::saveBool("GAMESTART", true);
    SaveData::saveBool("newgame", true);
    SaveData::saveInt("所持金", 480);
    SaveData::saveInt("7_EventNo_3", 3);
    SaveData::saveBool("All_End", true);
    runTitle();

    tapTag({TitleScene::kNewGame});
    EXPECT_TRUE(SaveData::loadBool("NewGameChoice"));
    ASSERT_NE(title()->cautionOverlay(), nullptr);
    EXPECT_FALSE(title()->titleListener()->isRegistered());
    EXPECT_EQ(eng::MoviePlayer::current(), nullptr);
    // Taken after "NewGameChoice" was stored as true. NO only changes that value to false, so the
    // number of entries must stay the same.
    const auto before = eng::KeyValueStore::shared().entries();

    // NO: the overlay removes itself from inside its own button's handler. Only the title holds
    // it, so it is freed inside that handler, and anything touched afterwards shows under ASan.
    eng::Audio::clearCalls();
    const eng::Node* overlay = title()->cautionOverlay();
    ASSERT_EQ(overlay->children().size(), 3u);
    // A count of 1 means that removing the overlay from the title frees it. From the tap on NO
    // onwards this pointer may be compared but not followed, which is why the button's centre is
    // worked out beforehand.
    ASSERT_EQ(overlay->referenceCount(), 1u);
    const eng::Vec2 noButton = overlay->children()[2]->worldBoundingBox().center();  // NO, added last
    // The buttons show above the shadow: hiding it changes nothing inside them.
    for (std::size_t button : {1u, 2u}) {
        eng::Rect box = overlay->children()[button]->worldBoundingBox();
        // Samples a point 3 in from the button's lower left corner. Scene heights count from the
        // bottom and canvas rows from the top, so the height is turned over: a box starting at 100
        // gives row 667 - 1 - 103 = 563.
        const int x = (int)(box.origin.x + 3), y = 667 - 1 - (int)(box.origin.y + 3);
        // A change of visibility reaches the canvas only when a frame is drawn, so a frame is
        // stepped before each reading. Equal pixels with and without the shadow mean that it does
        // not darken the button.
        frames(1);
        const uint32_t shown = eng::SoftwareRenderer::shared().canvas().pixel(x, y);
        overlay->children()[0]->setVisible(false);
        frames(1);
        EXPECT_EQ(eng::SoftwareRenderer::shared().canvas().pixel(x, y), shown) << button;
        overlay->children()[0]->setVisible(true);
    }
    tap(noButton);
    EXPECT_EQ(title()->cautionOverlay(), nullptr);
    for (const eng::Node* child : title()->children()) EXPECT_NE(child, overlay);  // compared, not read
    EXPECT_FALSE(SaveData::loadBool("NewGameChoice"));
    EXPECT_TRUE(soundPlayed("cancel8.mp3", 0.65f));
    auto after = eng::KeyValueStore::shared().entries();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(SaveData::loadInt("所持金"), 480);
    EXPECT_TRUE(title()->titleListener()->isRegistered());

    // YES: wipe, money, movie.
    tapTag({TitleScene::kNewGame});
    ASSERT_NE(title()->cautionOverlay(), nullptr);
    eng::Audio::clearCalls();
    // The centre is computed before the tap is sent, while the overlay still exists; the handler
    // removes it.
    tap(title()->cautionOverlay()->children()[1]->worldBoundingBox().center());  // YES
    EXPECT_EQ(title()->cautionOverlay(), nullptr);
    EXPECT_FALSE(eng::KeyValueStore::shared().has("GAMESTART"));
    EXPECT_FALSE(eng::KeyValueStore::shared().has("7_EventNo_3"));
    // The wipe clears the flag and the movie has not completed yet, so at this moment there is no
    // game to continue.
    EXPECT_FALSE(SaveData::loadBool("newgame"));
    EXPECT_TRUE(SaveData::loadBool("All_End"));
    EXPECT_TRUE(SaveData::loadBool("TitleWindow"));
    EXPECT_EQ(SaveData::loadInt("所持金"), 200);
    EXPECT_TRUE(SaveData::loadBool("Moveas"));
    EXPECT_TRUE(soundPlayed("poka03.mp3", 0.5f));
    bool stopped = false;
    for (const auto& c : eng::Audio::calls()) stopped |= c.op == "stopAllEffects";
    EXPECT_TRUE(stopped);
    ASSERT_NE(eng::MoviePlayer::current(), nullptr);
    EXPECT_FALSE(title()->titleListener()->isRegistered());
    eng::MoviePlayer::current()->completeNow();
    frames(2);
    settle();
    EXPECT_TRUE(SaveData::loadBool("newgame"));
    EXPECT_EQ(rootClass(), "Tutorial");
}

TEST_F(ShellTitle, OverlappingChoicesAllRunAndTheListenerIsRemovedOnce) {
    runTitle();
    // The pointer is used only until the scene change is settled; after that the title has been
    // replaced and just the running root is asked for.
    TitleScene* t = title();
    t->removeTitleListener();
    t->removeTitleListener();  // removing again does nothing
    // Put the records picture over new game and capture the rectangles again.
    t->childByTag(TitleScene::kRecords)->setPosition(t->childByTag(TitleScene::kNewGame)->position());
    // The hit rectangles are those captured by this call, so moving a picture alone does not move
    // its choice. The call also registers the listener again, which the removals above took away.
    t->touchEvent();

    tapTag({TitleScene::kNewGame});
    // Both ran, in the literal order: the movie started, then the records screen was asked for.
    EXPECT_EQ(SaveData::loadInt("所持金"), 200);
    // Each of the two choices takes the listener away, so the second finds it already removed and
    // must cope with that.
    EXPECT_FALSE(t->titleListener()->isRegistered());
    settle();
    EXPECT_EQ(rootClass(), "Record");
}

} // namespace
