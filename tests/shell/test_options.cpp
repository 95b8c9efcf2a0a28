// The options screen and the recommended-apps grid.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/touch.h"
#include "engine/ui/widgets.h"
#include "mainstory/field/Stage1Scene.h"
#include "shell/links.h"
#include "shell/OptionManager.h"
#include "shell/RecomApp.h"
#include "shell/SaveData.h"
#include "shell/shell_test_support.h"
#include "shell/TitleScene.h"

namespace {

using shelltest::ShellTest;

// Fixture for both screens. Tests reach a screen by tapping through the title or by creating it
// directly, then look at the nodes below its tagged inner layer.
class ShellOptions : public ShellTest {
protected:
    // Both screens keep their content in one tagged child of the root layer. The result is null
    // when no scene runs or the running one has no such child, so callers check it before use.
    eng::Node* inner(int tag) const {
        eng::Scene* s = eng::Engine::get().runningScene();
        eng::Node* root = s ? s->rootLayer() : nullptr;
        return root ? root->childByTag(tag) : nullptr;
    }
    void openOptionsFromTitle() {
        runTitle();
        tapTag({TitleScene::kOptions});
        settle();
        // A fatal assertion in a helper returns from the helper alone; the calling test carries on
        // and fails at its own checks.
        ASSERT_EQ(rootClass(), "OptionManager");
    }
};

// Nine entries in the pack's own shape; `change` edits the text of entry n.
std::string iconTable(const std::function<std::string(int n, std::string entry)>& change) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Icon</key><array>";
    for (int n = 0; n < 9; ++n) {
        // Names count from 1 while n counts from 0: entry 0 is "app 1" with "app_icon_1.png".
        const std::string i = std::to_string(n + 1);
        xml += change(n, "<dict><key>Title</key><string>app " + i + "</string><key>Icon_Name</key><string>app_icon_" +
                             i + ".png</string><key>OS</key><string>iOS/Android</string><key>URL</key>"
                             "<string>https://example.invalid/app" + i + "</string></dict>");
    }
    return xml + "</array></dict></plist>";
}

// The entry with one key and its value left out.
std::string withoutKey(std::string entry, const std::string& key) {
    // Cuts from the key's opening tag to the end of the first string after it, so removing "OS"
    // leaves "URL" in place. The key must be present: with no match the erase position is out of
    // range and throws.
    const std::size_t at = entry.find("<key>" + key + "</key>");
    const std::size_t end = entry.find("</string>", at) + std::string("</string>").size();
    return entry.erase(at, end - at);
}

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
    // Heights are read from the built buttons, so the rule is tested without fixing the size of
    // their pictures.
    const float h1 = first->contentSize().height, h2 = second->contentSize().height, h3 = third->contentSize().height;
    // A button sits lower than the one above by its own full height plus half of the other's. With
    // heights 40 and then 60 the step would be 60 + 20 = 80.
    EXPECT_FLOAT_EQ(second->position().y, first->position().y - (h2 + h1 / 2));
    EXPECT_FLOAT_EQ(third->position().y, second->position().y - (h3 + h2 / 2));
    EXPECT_EQ(third->position().x, 187.5f);
    eng::Node* back = layer->childByTag(OptionManager::kBack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position(), eng::Vec2(337.5f, 633.5f));
}

TEST_F(ShellOptions, ButtonsOpenTheirLinksAndTheRecommendedApps) {
    openOptionsFromTitle();
    // Sounds played while the screens were opening are dropped, so they can't satisfy the check
    // after the tap.
    eng::Audio::clearCalls();
    tapTag({OptionManager::kReview});
    EXPECT_TRUE(soundPlayed("enter17.mp3", 0.65f));
    tapTag({OptionManager::kSocial});
    // The list grows in tap order, so one comparison covers both links, their order and the
    // absence of others.
    EXPECT_EQ(eng::openedUrls(), (std::vector<std::string>{links::kReviewPage, links::kSocialPage}));
    EXPECT_EQ(rootClass(), "OptionManager");

    // A touch elsewhere is claimed and does nothing.
    eng::Audio::clearCalls();
    tap(eng::Vec2(30, 30));
    EXPECT_EQ(effectCount(), 0u);
    // Depth 2 is the title with the options above it; the stray touch neither closed nor opened a
    // screen.
    EXPECT_EQ(depth(), 2u);

    // Recommended apps open without a transition; their back returns to the options.
    tapTag({OptionManager::kRecommended});
    EXPECT_EQ(rootClass(), "RecomApp");
    // Checked right after the tap without settle(), since settling first would let a transition
    // finish unseen.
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
    // Set by hand so that the false read after Back can only come from a reset.
    SaveData::saveBool("LoadGame", true);
    eng::Audio::clearCalls();
    tapTag({OptionManager::kBack});
    EXPECT_TRUE(soundPlayed("cancel8.mp3", 0.65f));
    EXPECT_FALSE(eng::Engine::get().inTransition());
    EXPECT_EQ(rootClass(), "TitleScene");
    // A depth of 1 shows that the new title took the place of both the options and the title
    // below, instead of being stacked on them.
    EXPECT_EQ(depth(), 1u);
    EXPECT_FALSE(SaveData::loadBool("LoadGame"));
    // Kept to compare at the end: popping back must uncover this very title and not another one.
    eng::Scene* title = eng::Engine::get().runningScene();
    tapTag({TitleScene::kContinue});
    EXPECT_TRUE(SaveData::loadBool("LoadGame"));

    // Opened over a screen that is not the title ("TitleWindow" false): the pop alone.
    eng::Engine::get().pushScene(Stage1Scene::createScene());
    frames(2);
    // This flag decides which way Back goes, so it is checked before the options are opened over
    // the stage.
    EXPECT_FALSE(SaveData::loadBool("TitleWindow"));
    eng::Engine::get().pushScene(OptionManager::createScene());
    frames(2);
    tapTag({OptionManager::kBack});
    EXPECT_EQ(rootClass(), "Stage1Scene");
    // The title and the stage remain, so Back took away the options and nothing else.
    EXPECT_EQ(depth(), 2u);
    eng::Engine::get().popScene();
    frames(2);
    EXPECT_EQ(eng::Engine::get().runningScene(), title);
}

TEST_F(ShellOptions, RecommendedAppsGridAndLinks) {
    runTitle();
    tapTag({TitleScene::kRecommended});
    settle();
    ASSERT_EQ(rootClass(), "RecomApp");
    // The root layer is itself the RecomApp, which knows the icon count; the icons are children of
    // the layer below it.
    auto* layer = dynamic_cast<RecomApp*>(eng::Engine::get().runningScene()->rootLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->iconCount(), 9);
    eng::Node* grid = inner(RecomApp::kInner);
    ASSERT_NE(grid, nullptr);

    // Expected values come from the pack's own table, so the test follows its content. The table
    // may hold more than nine entries, of which the first nine are compared.
    const eng::ValueVector entries = eng::readPlistDict("Icon_Random.plist")["Icon"].asVector();
    ASSERT_GE(entries.size(), 9u);
    int hidden = 0;
    for (int n = 0; n < 9; ++n) {
        SCOPED_TRACE(n);
        eng::Node* icon = grid->childByTag(3 * n);
        ASSERT_NE(icon, nullptr);
        const eng::ValueMap& e = entries[(std::size_t)n].asMap();
        // The icon's node name holds its URL, which the tap loop further down relies on.
        EXPECT_EQ(icon->name(), eng::lookup(e, "URL").asString());
        // Icons fill rows of three. For n = 5 this gives row 1 and column 2: two steps of width +
        // 30 to the right and one step of height + 50 down from the first icon.
        const int r = n / 3, c = n % 3;
        const eng::Size own = icon->contentSize();
        EXPECT_FLOAT_EQ(icon->position().x, 187.5f - 100 + (own.width + 30) * c);
        EXPECT_FLOAT_EQ(icon->position().y, 333.5f + 150 - (own.height + 50) * r);
        hidden += eng::lookup(e, "OS").asString() == "null";
    }
    EXPECT_GE(hidden, 1) << "the pack is expected to hold an entry without texts";
    // Two labels per icon whose "OS" is not "null", plus the heading.
    int labels = 0;
    for (eng::Node* child : grid->children()) labels += dynamic_cast<eng::Label*>(child) != nullptr;
    // With one entry hidden, for example, this gives 1 + 2 * 8 = 17 labels.
    EXPECT_EQ(labels, 1 + 2 * (9 - hidden));

    for (int n = 0; n < 9; ++n) {
        eng::Audio::clearCalls();
        // Cleared for every icon, so the comparison below demands exactly one link per tap.
        eng::clearOpenedUrls();
        // Taps the icon's centre in world coordinates, so its place on the screen and its touch
        // area have to agree.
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
    // The uncovered title must take touches again, which its Continue button shows by setting the
    // flag.
    tapTag({TitleScene::kContinue});
    EXPECT_TRUE(SaveData::loadBool("LoadGame"));
}

TEST_F(ShellOptions, FewerThanNineAppsIsADataError) {
    prepareDisplay();
    const std::string root = shelltest::makeTempFolder();
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Icon</key><array>";
    // Eight entries, one short of the nine that the grid needs.
    for (int i = 0; i < 8; ++i) {
        xml += "<dict><key>Title</key><string>t</string><key>Icon_Name</key><string>none.png</string>"
               "<key>OS</key><string>null</string><key>URL</key><string>https://example.invalid/x</string></dict>";
    }
    xml += "</array></dict></plist>";
    std::ofstream(root + "Icon_Random.plist") << xml;
    eng::Files::setResourceRoot(root);
    // The table must be looked up anew under the changed root, not at a place remembered from the
    // earlier one.
    eng::Files::dropLookupCache();
    EXPECT_THROW((void)RecomApp::createScene(), eng::DataError);
    shelltest::removeFolder(root);
}

} // namespace

namespace {

// "back_icon.png" and every label are drawn nearest; every other picture of both screens keeps
// the default (linear) filtering.
TEST_F(ShellOptions, OnlyTheBackIconAndTheLabelsAreNearest) {
    using shelltest::filtersOf;
    using shelltest::filterName;
    runTitle();
    tapTag({TitleScene::kOptions});
    settle();
    ASSERT_EQ(rootClass(), "OptionManager");

    // Works out the filter from what the node is: a label or the back icon gives nearest, while
    // anything else, buttons included, gives linear.
    auto expectedFor = [](eng::Node* node) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        const bool nearest = dynamic_cast<eng::Label*>(node) || (sprite && sprite->shownFile() == "back_icon.png");
        return nearest ? eng::Filter::Nearest : eng::Filter::Linear;
    };
    // The counts cover direct children of the inner layer. Both back icons are sprites, so they
    // are counted there and not among the buttons.
    struct Screen { const char* name; int innerTag; int back; std::size_t buttons, sprites; };
    const Screen screens[] = {
        {"options", OptionManager::kInner, OptionManager::kBack, 3, 2},  // credit animation, back icon
        {"recommended apps", RecomApp::kInner, RecomApp::kBack, 0, 12},  // credit, "Blind.png", back, icons
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // The second screen is opened from the first by its button, so the options must stay first
        // in the table.
        if (std::string(screen.name) == "recommended apps") {
            tapTag({OptionManager::kRecommended});
            ASSERT_EQ(rootClass(), "RecomApp");
        }
        eng::Node* layer = eng::Engine::get().runningScene()->rootLayer()->childByTag(screen.innerTag);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->childByTag(screen.back), nullptr);
        EXPECT_EQ(filtersOf(layer->childByTag(screen.back)), std::vector<eng::Filter>{eng::Filter::Nearest});
        std::size_t labels = 0, buttons = 0, sprites = 0;
        for (eng::Node* child : layer->children()) {
            const std::vector<eng::Filter> filters = filtersOf(child);
            // A child without filters would pass the loop below unchecked, so an empty list is a
            // failure.
            ASSERT_FALSE(filters.empty()) << child->className() << " " << child->tag();
            labels += dynamic_cast<eng::Label*>(child) != nullptr;
            buttons += dynamic_cast<eng::Button*>(child) != nullptr;
            sprites += dynamic_cast<eng::Sprite*>(child) != nullptr;
            for (eng::Filter f : filters) {
                // Names are compared instead of the enum values so that a failure prints readable
                // text.
                EXPECT_STREQ(filterName(f), filterName(expectedFor(child))) << child->className() << " " << child->tag();
            }
        }
        EXPECT_GE(labels, 1u);
        EXPECT_EQ(buttons, screen.buttons);
        EXPECT_EQ(sprites, screen.sprites);
    }
}

// Both screens run the credit animation from its first frame: 40 frames of 0.2 s (12 frames at
// 60 per second) in order, the cycle repeated.
TEST_F(ShellOptions, CreditAnimationLoopsItsFortyFrames) {
    struct Screen { const char* name; eng::Scene* (*create)(); int innerTag; int localZ; };
    const Screen screens[] = {
        {"options", &OptionManager::createScene, OptionManager::kInner, 0},
        {"recommended apps", &RecomApp::createScene, RecomApp::kInner, 2},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // The fixture is renewed by hand because both screens share one test, and runFirstScene()
        // needs an engine that runs nothing yet. The last SetUp() is matched by the framework's
        // own TearDown().
        TearDown();
        SetUp();
        prepareDisplay();
        // Drawing plays no part here; without it the long run stays cheap.
        eng::Engine::get().setFrameDrawer(nullptr);
        eng::Scene* scene = screen.create();
        ASSERT_NE(scene, nullptr);
        eng::Engine::get().runFirstScene(scene);
        eng::Node* layer = scene->rootLayer()->childByTag(screen.innerTag);
        ASSERT_NE(layer, nullptr);
        eng::Sprite* credit = nullptr;
        for (eng::Node* child : layer->children()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // rfind() with position 0 tests whether the name starts with the prefix.
            if (sprite && sprite->shownFrameName().rfind("credit_animation_", 0) == 0) credit = sprite;
        }
        ASSERT_NE(credit, nullptr);
        EXPECT_EQ(credit->shownFrameName(), "credit_animation_0.png");
        EXPECT_EQ(credit->position(), eng::Vec2(187.5f, 333.5f - 50));
        EXPECT_EQ(credit->localZ(), screen.localZ);

        // The shown frame, frame by frame, over two cycles and the start of a third.
        std::vector<std::string> shown{credit->shownFrameName()};
        // One cycle is 40 * 12 = 480 frames, so this runs 990 frames, enough for two cycles and
        // about two and a half pictures of the third.
        for (int i = 0; i < 2 * 480 + 30; ++i) {
            frames(1);
            shown.push_back(credit->shownFrameName());
        }
        // Runs of one name: frame k mod 40 in turn, each for 12 frames (one frame either way for
        // where a step falls), the first run possibly cut by the frame the screen was made in.
        std::vector<std::pair<std::string, int>> runs;
        for (const std::string& name : shown) {
            // A new run starts at 0 and the next line counts the current sample, so every sample
            // is counted once.
            if (runs.empty() || runs.back().first != name) runs.push_back({name, 0});
            ++runs.back().second;
        }
        // At 12 frames each, 990 frames give 82 whole runs and part of another. The check also
        // makes the index 80 used below valid.
        ASSERT_GE(runs.size(), 82u);
        int cycleFrames = 0;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(runs[k].first, eng::format("credit_animation_%i.png", (int)(k % 40)));
            // The first and last runs are cut by the start and end of the recording, so their
            // lengths say nothing.
            if (k > 0 && k + 1 < runs.size()) {
                EXPECT_GE(runs[k].second, 11);
                EXPECT_LE(runs[k].second, 13);
            }
            // Runs 40 to 79 form the second cycle, which lies wholly inside the recording.
            if (k >= 40 && k < 80) cycleFrames += runs[k].second;
        }
        // Single pictures may be a frame long or short, but the tight limit on the sum shows that
        // these errors don't add up over a cycle.
        EXPECT_NEAR(cycleFrames, 480, 2);  // 8 s a cycle
        EXPECT_EQ(runs[80].first, "credit_animation_0.png");
    }
}

// A table entry without one of its four keys, or "Icon" not an array of them, stops with a data
// error before anything of the screen is made.
TEST_F(ShellOptions, MalformedAppTableIsADataErrorWithNothingBuilt) {
    // `missing`: the key the error names, where the fault is one missing key.
    struct Case { const char* what; std::string xml; const char* missing; };
    // The faults are spread over entries 0, 3, 8 and 5, so a check of the first entry alone, or
    // one that stops before the last, would not pass.
    const Case cases[] = {
        {"no Title", iconTable([](int n, std::string e) { return n == 0 ? withoutKey(e, "Title") : e; }), "Title"},
        {"no Icon_Name", iconTable([](int n, std::string e) { return n == 3 ? withoutKey(e, "Icon_Name") : e; }),
         "Icon_Name"},
        {"no OS", iconTable([](int n, std::string e) { return n == 8 ? withoutKey(e, "OS") : e; }), "OS"},
        {"no URL", iconTable([](int n, std::string e) { return n == 5 ? withoutKey(e, "URL") : e; }), "URL"},
        {"Icon a dictionary",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Icon</key><dict><key>Title</key>"
         "<string>app</string></dict></dict></plist>",
         nullptr},
        {"Icon a text",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Icon</key><string>apps</string></dict></plist>",
         nullptr},
        {"no Icon", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Apps</key><array/></dict></plist>",
         "Icon"},
    };
    // The well-formed table is read from the copy and builds, so each case below fails for its
    // one fault.
    runTitle();
    // The title is already running when the table is swapped, so the change concerns the apps
    // screen being created next.
    usePackWith("Icon_Random.plist", iconTable([](int, std::string e) { return e; }));
    {
        eng::Scene* scene = RecomApp::createScene();
        ASSERT_NE(scene, nullptr);
        auto* screen = dynamic_cast<RecomApp*>(scene->rootLayer());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->iconCount(), 9);
        bool ours = false;
        for (eng::Node* child : screen->childByTag(RecomApp::kInner)->children()) {
            auto* label = dynamic_cast<eng::Label*>(child);
            // This title comes from iconTable(), so finding it shows that the replaced table was
            // read.
            ours |= label && label->string() == "app 1";
        }
        EXPECT_TRUE(ours);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Renews the fixture so that no case inherits the pack, scenes or listeners of the one
        // before.
        TearDown();
        SetUp();
        runTitle();
        usePackWith("Icon_Random.plist", c.xml);
        eng::Scene* title = eng::Engine::get().runningScene();
        const std::size_t listeners = eng::Engine::get().touches().listenerCount();
        // Both counts are taken directly before the call; a node or touch listener made ahead of
        // the error would raise one of them.
        const std::size_t pooled = eng::autoreleasePoolSize();
        // A plain flag is used because the caught error's file and key are inspected as well.
        bool thrown = false;
        try {
            (void)RecomApp::createScene();
        } catch (const eng::DataError& e) {
            thrown = true;
            EXPECT_EQ(e.file(), "Icon_Random.plist");
            // Where "Icon" has the wrong type no single key is missing, so the named key is left
            // unchecked.
            if (c.missing) {
                EXPECT_EQ(e.missing(), c.missing);
            }
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(eng::autoreleasePoolSize(), pooled);  // no node was made
        EXPECT_EQ(eng::Engine::get().touches().listenerCount(), listeners);
        // Two more frames would bring up a scene that the failed call had queued; the title must
        // still be the one running.
        frames(2);
        EXPECT_EQ(eng::Engine::get().runningScene(), title);
        EXPECT_EQ(depth(), 1u);
    }
}

} // namespace
