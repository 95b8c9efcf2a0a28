// The options screen and the recommended-apps grid.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/plist.h"
#include "engine/media/label.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "mainstory/stage1_scene.h"
#include "shell/links.h"
#include "shell/options.h"
#include "shell/save_data.h"
#include "shell/shell_test_support.h"
#include "shell/title_scene.h"

namespace {

using shelltest::ShellTest;

class ShellOptions : public ShellTest {
protected:
    // Looks only at the direct children of the running scene's root layer, unlike find(), which
    // searches the whole depth. Gives null when no scene runs or the scene has no root layer.
    eng::Node* inner(int tag) const {
        eng::Scene* s = eng::Engine::get().runningScene();
        eng::Node* root = s ? s->rootLayer() : nullptr;
        return root ? root->childByTag(tag) : nullptr;
    }
    // The options come in with a transition, so the class is read only after settle(). A failed
    // ASSERT here leaves just this helper, and the calling test goes on.
    void openOptionsFromTitle() {
        runTitle();
        tapTag({TitleScene::kOptions});
        settle();
        ASSERT_EQ(rootClass(), "OptionManager");
    }
};

// The screen is 375 by 667, so 187.5 and 333.5 are its centre. The column starts 180 above the
// centre, and each next button goes down by its own height plus half the height of the one above.
// With buttons 60 high the second would stand at 513.5 - 90 = 423.5 and the third at 333.5.
TEST_F(ShellOptions, OptionsLayoutFollowsTheColumnRule) {
    openOptionsFromTitle();
    eng::Node* layer = inner(OptionManager::kInner);
    ASSERT_NE(layer, nullptr);
    eng::Node* heading = layer->childByTag(OptionManager::kHeading);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->position(), eng::Vec2(187.5f, 617));
    auto* label = dynamic_cast<eng::Label*>(heading);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "OPTION");

    eng::Node* first = layer->childByTag(OptionManager::kRecommended);
    eng::Node* second = layer->childByTag(OptionManager::kReview);
    eng::Node* third = layer->childByTag(OptionManager::kSocial);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->position(), eng::Vec2(187.5f, 333.5f + 180));
    const float h1 = first->contentSize().height, h2 = second->contentSize().height, h3 = third->contentSize().height;
    EXPECT_FLOAT_EQ(second->position().y, first->position().y - (h2 + h1 / 2));
    EXPECT_FLOAT_EQ(third->position().y, second->position().y - (h3 + h2 / 2));
    EXPECT_EQ(third->position().x, 187.5f);
    eng::Node* back = layer->childByTag(OptionManager::kBack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position(), eng::Vec2(337.5f, 633.5f));
}

TEST_F(ShellOptions, ButtonsOpenTheirLinksAndTheRecommendedApps) {
    openOptionsFromTitle();
    eng::Audio::clearCalls();
    tapTag({OptionManager::kReview});
    EXPECT_TRUE(soundPlayed("enter17.mp3", 0.65f));
    tapTag({OptionManager::kSocial});
    // The list is not cleared between the two taps, so this checks both links and their order.
    EXPECT_EQ(eng::openedUrls(), (std::vector<std::string>{links::kReviewPage, links::kSocialPage}));
    EXPECT_EQ(rootClass(), "OptionManager");

    // A touch elsewhere is claimed and does nothing.
    eng::Audio::clearCalls();
    tap(eng::Vec2(30, 30));
    EXPECT_EQ(effectCount(), 0u);
    // Two scenes are on the stack, the title and the options over it.
    EXPECT_EQ(depth(), 2u);

    // Recommended apps open without a transition; their back returns to the options.
    tapTag({OptionManager::kRecommended});
    EXPECT_EQ(rootClass(), "RecomApp");
    // Nothing settles before this check. A fade would still be running two frames after the touch
    // began, so the missing transition shows at once.
    EXPECT_FALSE(eng::Engine::get().inTransition());
    EXPECT_EQ(depth(), 3u);
    tapTag({RecomApp::kBack});
    frames(1);
    EXPECT_EQ(rootClass(), "OptionManager");
    EXPECT_EQ(depth(), 2u);
}

TEST_F(ShellOptions, BackBuildsANewTitleOnlyWhenTheTitleOpenedIt) {
    // From the title: a new title at once, with the visit's flags reset.
    openOptionsFromTitle();
    // Set to true first, so that the false read after the new title is built proves a reset and
    // not a value that was never written.
    SaveData::saveBool("LoadGame", true);
    eng::Audio::clearCalls();
    tapTag({OptionManager::kBack});
    EXPECT_TRUE(soundPlayed("cancel8.mp3", 0.65f));
    EXPECT_FALSE(eng::Engine::get().inTransition());
    EXPECT_EQ(rootClass(), "TitleScene");
    // A depth of one shows that the old title did not stay below the new one.
    EXPECT_EQ(depth(), 1u);
    EXPECT_FALSE(SaveData::loadBool("LoadGame"));
    // Kept to compare addresses at the end: the second half must come back to this very scene, not
    // to another new title.
    eng::Scene* title = eng::Engine::get().runningScene();
    tapTag({TitleScene::kContinue});
    EXPECT_TRUE(SaveData::loadBool("LoadGame"));

    // Opened over a screen that is not the title ("TitleWindow" false): the pop alone.
    eng::Engine::get().pushScene(Stage1Scene::createScene());
    frames(2);
    // Checks the precondition of the second half: this stored flag is what tells the back button
    // which way to go.
    EXPECT_FALSE(SaveData::loadBool("TitleWindow"));
    eng::Engine::get().pushScene(OptionManager::createScene());
    frames(2);
    tapTag({OptionManager::kBack});
    EXPECT_EQ(rootClass(), "Stage1Scene");
    // The title and the stage remain, so the back button took away the options scene alone.
    EXPECT_EQ(depth(), 2u);
    eng::Engine::get().popScene();
    frames(2);
    EXPECT_EQ(eng::Engine::get().runningScene(), title);
}

// Checks the grid against the data file it is built from, then taps every icon and goes back to
// the title. The expected places and label counts come from the file and the icons' own sizes, so
// new entries or pictures need no change here.
TEST_F(ShellOptions, RecommendedAppsGridAndLinks) {
    runTitle();
    tapTag({TitleScene::kRecommended});
    settle();
    ASSERT_EQ(rootClass(), "RecomApp");
    auto* layer = dynamic_cast<RecomApp*>(eng::Engine::get().runningScene()->rootLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->iconCount(), 9);
    eng::Node* grid = inner(RecomApp::kInner);
    ASSERT_NE(grid, nullptr);

    // The vector is a copy, because the dictionary it is read from is a temporary; the references
    // taken in the loop below point into this copy.
    const eng::ValueVector entries = eng::readPlistDict("Icon_Random.plist")["Icon"].asVector();
    ASSERT_GE(entries.size(), 9u);
    int hidden = 0;
    for (int n = 0; n < 9; ++n) {
        SCOPED_TRACE(n);
        // Icons carry every third tag: 0, 3, 6 and so on up to 24.
        eng::Node* icon = grid->childByTag(3 * n);
        ASSERT_NE(icon, nullptr);
        const eng::ValueMap& e = entries[(std::size_t)n].asMap();
        // The node's name holds the link, which lets the tapping loop below compare without
        // reading the file again.
        EXPECT_EQ(icon->name(), eng::lookup(e, "URL").asString());
        // The nine icons fill three rows from the left, top row first. Number 5 falls in row 1,
        // column 2; with an icon 60 by 60 it stands at x = 87.5 + 90 * 2 = 267.5 and y = 483.5 -
        // 110 = 373.5.
        const int r = n / 3, c = n % 3;
        const eng::Size own = icon->contentSize();
        EXPECT_FLOAT_EQ(icon->position().x, 187.5f - 100 + (own.width + 30) * c);
        EXPECT_FLOAT_EQ(icon->position().y, 333.5f + 150 - (own.height + 50) * r);
        hidden += eng::lookup(e, "OS").asString() == "null";
    }
    // Without such an entry the label count below would never test the case where the texts are
    // left out.
    EXPECT_GE(hidden, 1) << "the pack is expected to hold an entry without texts";
    // Two labels per icon whose "OS" is not "null", plus the heading.
    int labels = 0;
    for (eng::Node* child : grid->children()) labels += dynamic_cast<eng::Label*>(child) != nullptr;
    // With one hidden entry this is 1 + 2 * 8 = 17.
    EXPECT_EQ(labels, 1 + 2 * (9 - hidden));

    for (int n = 0; n < 9; ++n) {
        eng::Audio::clearCalls();
        // Cleared for each icon, so the list must hold exactly the one link of this tap.
        eng::clearOpenedUrls();
        tap(grid->childByTag(3 * n)->worldBoundingBox().center());
        EXPECT_EQ(eng::openedUrls(), std::vector<std::string>{grid->childByTag(3 * n)->name()}) << n;
        EXPECT_TRUE(soundPlayed("poka03.mp3", 0.5f)) << n;
    }
    eng::Audio::clearCalls();
    tapTag({RecomApp::kBack});
    EXPECT_TRUE(soundPlayed("cancel8.mp3", 0.65f));
    frames(1);
    EXPECT_EQ(rootClass(), "TitleScene");
    EXPECT_EQ(depth(), 1u);
    // The title that was covered must take touches again after the return.
    tapTag({TitleScene::kContinue});
    EXPECT_TRUE(SaveData::loadBool("LoadGame"));
}

TEST_F(ShellOptions, FewerThanNineAppsIsADataError) {
    prepareDisplay();
    const std::string root = shelltest::makeTempFolder();
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Icon</key><array>";
    // Eight entries are one short of the nine the grid needs. Each is otherwise complete, so the
    // count is the only thing left to object to.
    for (int i = 0; i < 8; ++i) {
        xml += "<dict><key>Title</key><string>t</string><key>Icon_Name</key><string>none.png</string>"
               "<key>OS</key><string>null</string><key>URL</key><string>https://example.invalid/x</string></dict>";
    }
    xml += "</array></dict></plist>";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is read. The name is appended directly, so the folder must end with a slash.
    std::ofstream(root + "Icon_Random.plist") << xml;
    eng::Files::setResourceRoot(root);
    // A path remembered from the real pack would otherwise still be found for this name.
    eng::Files::purgeLookupCache();
    EXPECT_THROW(RecomApp::createScene(), eng::DataError);
    // The resource root names a removed folder from here until TearDown sets it back to the pack.
    shelltest::removeFolder(root);
}

} // namespace
