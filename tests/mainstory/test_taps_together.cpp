// Fingers lifted together on a back, close, next or opening icon: each screen acts once, as for
// one finger, whether the touches come in one event or in several before the next frame.
#include <functional>
#include <string>
#include <vector>

#include "dialogue/Talk.h"
#include "engine/platform/bridge.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "mainstory/ending/Result.h"
#include "mainstory/field/Stage1Scene.h"
#include "mainstory/panels/Item.h"
#include "mainstory/panels/MemoList.h"
#include "mainstory/panels/Panel.h"
#include "mainstory/records/Record.h"
#include "mainstory/records/report.h"
#include "mainstory/records_support.h"
#include "mainstory/tutorial/Tutorial.h"
#include "shell/OptionManager.h"
#include "shell/RecomApp.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/TitleScene.h"

namespace {

using recordstest::ScreenTest;

// Runs one table of cases through the same steps: set up a screen, find a node on it, lift two
// fingers there, then check that one action followed. The checks rely on things that add up, such
// as stack depth, sound count, opened addresses or the dialogue page, because a second action
// would show there. Where an icon disappears with the first touch, the check also makes sure that
// the second did not reach what lies beneath. Each case starts from a fresh state, and the
// recorded calls are cleared between set-up and touch.
constexpr int kUi = Stage1Scene::kBlackLayerTag;

class TapsTogether : public ScreenTest {
protected:
    // OneEvent delivers both fingers in a single down and a single up. EventsOfOneFrame delivers
    // separate events, so the first finger is already up when the second goes down.
    enum class Lift { OneEvent, EventsOfOneFrame };

    // Two fingers on the centre of the node: down and up in one event each, or each finger's
    // whole tap queued before the next frame.
    void twoFingersOn(eng::Node* node, Lift lift) {
        ASSERT_NE(node, nullptr);
        // Both fingers use a point taken beforehand, so the second one lands there even if the
        // first has removed the node.
        const eng::Vec2 at = node->worldBoundingBox().center();
        if (lift == Lift::OneEvent) return tapTogether({at, at});
        // Queues down 1, up 1, down 2, up 2; the single frame after the loop then handles all
        // four.
        for (int id = 1; id <= 2; ++id) {
            eng::Engine::get().queueTouch(eng::TouchPhase::Began, id, at);
            eng::Engine::get().queueTouch(eng::TouchPhase::Ended, id, at);
        }
        frames(1);
    }

    void runField() {
        run(Stage1Scene::createScene());
        ASSERT_EQ(rootClass(), "Stage1Scene");
    }
    void runTitle() {
        run(TitleScene::createScene());
        frames(2);
    }
    eng::Node* byName(eng::Node* root, const std::string& name) const {
        if (!root) return nullptr;
        // Searches depth first: a child is compared before its own children, and its whole branch
        // before the next sibling. The first match wins, so a name used twice gives the earlier
        // node.
        for (eng::Node* child : root->children()) {
            if (child->name() == name) return child;
            if (eng::Node* deeper = byName(child, name)) return deeper;
        }
        return nullptr;
    }
    eng::Node* named(const std::string& name) const { return byName(eng::Engine::get().runningScene(), name); }
    Talk* dialogue() const {
        std::vector<Talk*> talks;
        if (eng::Scene* s = eng::Engine::get().runningScene()) recordstest::collect(s, talks);
        // Null when no dialogue is open, which callers check before they use it.
        return talks.empty() ? nullptr : talks.front();
    }
    bool panelOpen(int panel) const {
        // Looks at the panel's title: a panel counts as closed when the title is missing as well
        // as when it is hidden.
        eng::Node* title = find({kUi, panel, Panel::kTitleTag});
        return title && title->isVisible();
    }
};

TEST_F(TapsTogether, EachScreenActsOnceForFingersLiftedTogether) {
    using Lift = TapsTogether::Lift;
    // The steps are stored as functions because the nodes do not exist when the table is built;
    // icon in particular may run only after setUp.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<eng::Node*()> icon;
        Lift lift;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"the field's gear", [&] { runField(); }, [&] { return find({kUi, Stage1Scene::kGearIconTag}); },
         Lift::OneEvent,
         [&] {
             frames(2);
             // Opening the options twice would give a depth of 3.
             EXPECT_EQ(depth(), 2u);
             EXPECT_EQ(rootClass(), "OptionManager");
         }},
        {"the options' back over the field",
         [&] {
             runField();
             tapNode(find({kUi, Stage1Scene::kGearIconTag}));
             ASSERT_EQ(rootClass(), "OptionManager");
         },
         [&] { return find({OptionManager::kInner, OptionManager::kBack}); }, Lift::OneEvent,
         [&] {
             frames(2);
             // The field is the only scene below the options, so a second back would pop it too
             // and leave nothing to run.
             EXPECT_FALSE(eng::Engine::get().endRequested());
             EXPECT_EQ(depth(), 1u);
             EXPECT_EQ(rootClass(), "Stage1Scene");
         }},
        {"the field's puzzle icon", [&] { runField(); }, [&] { return find({kUi, Stage1Scene::kPuzzleIconTag}); },
         Lift::OneEvent,
         [&] {
             // The class on top is checked after 40 frames here, while two are enough for the
             // options over the field.
             frames(40);
             EXPECT_EQ(depth(), 2u);
             EXPECT_EQ(rootClass(), "report");
         }},
        {"the title's gear", [&] { runTitle(); }, [&] { return find({TitleScene::kOptions}); }, Lift::OneEvent,
         [&] {
             frames(40);
             EXPECT_EQ(depth(), 2u);
             EXPECT_EQ(rootClass(), "OptionManager");
         }},
        {"the options' back over the title",
         [&] {
             runTitle();
             tapNode(find({TitleScene::kOptions}));
             frames(40);
             ASSERT_EQ(rootClass(), "OptionManager");
         },
         [&] { return find({OptionManager::kInner, OptionManager::kBack}); }, Lift::OneEvent,
         [&] {
             frames(2);
             // The set-up's own taps are not in this count, because the recorded calls are cleared
             // after it.
             EXPECT_EQ(effects("cancel8.mp3", 0.65f), 1);
             EXPECT_EQ(depth(), 1u);
             EXPECT_EQ(rootClass(), "TitleScene");
         }},
        {"a recommended app's icon", [&] { run(RecomApp::createScene()); },
         [&] { return find({RecomApp::kInner})->childByTag(RecomApp::iconTag(0)); }, Lift::OneEvent,
         [&] { EXPECT_EQ(eng::openedUrls().size(), 1u); }},
        {"the records' close icon", [&] { run(Record::createScene()); }, [&] { return find({Record::kClose}); },
         Lift::OneEvent,
         [&] {
             frames(40);
             // The title goes on top of the records screen, so one action gives 2 and two would
             // give 3.
             EXPECT_EQ(depth(), 2u);
             EXPECT_EQ(rootClass(), "TitleScene");
         }},
        {"the record screen's puzzle tab",
         [&] {
             SaveData::saveBool("Mission1_Record", true);
             SaveData::saveFileName("Guard_Rank1", "B");
             run(report::createScene(false));
         },
         [&] { return root<report>()->frame()->childByTag(report::kPuzzleTab); }, Lift::OneEvent,
         [&] {
             // A tab sounds again even when its page is already shown, so a second accepted touch
             // would make this 2 although the page looked the same.
             EXPECT_EQ(effects("Book02-1.mp3", 1.0f), 1);
             EXPECT_TRUE(root<report>()->isPuzzlePageShown());
         }},
        {"the item detail's back icon (over the close icon)",
         [&] {
             // The stored name gives the list an entry, which the set-up then opens as entry 0.
             SaveData::saveFileName(keys::itemName(20), "怪しいクスリ");
             runField();
             tapNode(find({kUi, Panel::kItemTag, Panel::kIconTag}));
             tapNode(find({kUi, Panel::kItemTag, Item::kListTag, 0}));
             // The shadow is there while the detail is open; the check below uses its absence as
             // the sign that the detail has closed.
             ASSERT_NE(find({kUi, Panel::kItemTag, Item::kShadowTag}), nullptr);
         },
         [&] { return find({kUi, Panel::kItemTag, Item::kBackTag}); }, Lift::OneEvent,
         [&] {
             EXPECT_EQ(find({kUi, Panel::kItemTag, Item::kShadowTag}), nullptr);
             // The panel's close icon lies under the back icon. If the second finger got through
             // to it, the whole panel would be closed and not just the detail.
             EXPECT_TRUE(panelOpen(Panel::kItemTag));
         }},
        {"the memo detail's back icon (over the close icon)",
         [&] {
             // The memo's character, list name and text are saved under the same number, 38,
             // before the field is built.
             SaveData::saveInt(keys::memoCharacter(38), 38);
             SaveData::saveFileName(keys::memoList(38), "Mick");
             SaveData::saveFileName(keys::memoText(38), "Mickは医務室に入り浸っている");
             runField();
             tapNode(find({kUi, Panel::kMemoTag, Panel::kIconTag}));
             // The list entry is found by its node name, which equals the list name saved above.
             tapNode(named("Mick"));
             ASSERT_NE(find({kUi, Panel::kMemoTag, MemoList::kShadeTag}), nullptr);
         },
         [&] { return find({kUi, Panel::kMemoTag, MemoList::kBackTag}); }, Lift::OneEvent,
         [&] {
             EXPECT_EQ(find({kUi, Panel::kMemoTag, MemoList::kShadeTag}), nullptr);
             // As with the item panel, the list must survive the finger that comes after the
             // detail has closed.
             EXPECT_TRUE(panelOpen(Panel::kMemoTag));
         }},
        {"the result's title button",
         [&] {
             SaveData::saveBool("Failed", true);
             run(Result::createScene());
         },
         [&] { return named("title"); }, Lift::EventsOfOneFrame,
         [&] {
             frames(40);
             // Here each finger has its own down and up, so the second is a complete tap of its
             // own and still must not add another title.
             EXPECT_EQ(depth(), 2u);
             EXPECT_EQ(rootClass(), "TitleScene");
         }},
        {"a page of the first tutorial's dialogue",
         [&] {
             run(Tutorial::createScene());
             tap(eng::Vec2(20, 20));
             ASSERT_NE(dialogue(), nullptr);
             // The page must still be writing itself out, or the first finger would turn it and
             // the check would mean something else.
             ASSERT_FALSE(dialogue()->getIsAllCharDisplayed());
         },
         [&] { return static_cast<eng::Node*>(dialogue()); }, Lift::OneEvent,
         [&] {
             ASSERT_NE(dialogue(), nullptr);
             // One tap on an unfinished page shows it whole and the next one turns it. Page 0
             // shown whole therefore means that one of the two fingers counted.
             EXPECT_EQ(dialogue()->getCurrentPage(), 0u);
             EXPECT_TRUE(dialogue()->getIsAllCharDisplayed());
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture has already prepared the first case, so a restart is needed from the second
        // on.
        if (!first) restart();
        first = false;
        c.setUp();
        // A failed ASSERT in a set-up leaves only that function; without this check the loop would
        // go on to look for an icon on the wrong screen.
        if (HasFatalFailure()) return;
        // Drops the sounds and addresses recorded during set-up, so that the checks count the two
        // fingers alone.
        eng::Audio::clearCalls();
        eng::clearOpenedUrls();
        twoFingersOn(c.icon(), c.lift);
        c.check();
    }
}

} // namespace
