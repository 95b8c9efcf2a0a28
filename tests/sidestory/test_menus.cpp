// The side story's menus over a running hub: what opens them, what they spend, what they show.
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "side_support.h"
#include "sidestory/FileManager.h"
#include "sidestory/GameScene.h"
#include "sidestory/MapManager.h"
#include "sidestory/MenuScene.h"
#include "sidestory/Sentence.h"
#include "sidestory/TouchLayer.h"

namespace {

using Menu = MenuScene::Tag;

class MenusTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        openedBy({"Roman", "Jude"});
    }
    void explore() {
        start();
        frames(20);
        ASSERT_EQ(hub()->getState(), 2);
    }
    eng::Node* character(int event) const { return hubChild(MapManager::kMap)->childByTag(event); }
    // Pans the map so that the character's middle lies on the node's middle.
    void moveUnder(int event, eng::Node* node) {
        eng::Node* map = hubChild(MapManager::kMap);
        eng::Vec2 d = node->worldBoundingBox().center() - character(event)->worldBoundingBox().center();
        map->setPosition(map->position() + d);
    }
    int menu() const { return hub()->menuLayer()->getMenuState(); }
    eng::Node* close() const { return hubChild(Menu::kClose); }
};

// An icon's tap opens its menu and nothing else: a character lying under the icon on the panned
// map does not start a talk once the menu is closed.
TEST_F(MenusTest, AnIconTapOpensItsMenuAndIsSpentThere) {
    explore();
    struct Case {
        int icon, menu, shown;
    } cases[] = {{Menu::kItemIcon, MenuScene::kItemMenu, Menu::kItemBar},
                 {Menu::kMemoIcon, MenuScene::kMemoMenu, Menu::kMemoBar},
                 {Menu::kMapIcon, MenuScene::kMapMenu, Menu::kFirstFloorButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        moveUnder(1101, hubChild(c.icon));
        tapNode(hubChild(c.icon));
        EXPECT_EQ(menu(), c.menu);
        EXPECT_TRUE(hubChild(c.shown)->isVisible());
        EXPECT_EQ(tracker()->getTouchPoint(), eng::Vec2(-1, -1));
        frames(2);
        EXPECT_FALSE(hubChild(MapManager::kFirstLabel)->isVisible());
        tapNode(close());
        frames(30);
        EXPECT_EQ(menu(), MenuScene::kNone);
        EXPECT_FALSE(hubChild(c.shown)->isVisible());
        EXPECT_EQ(hub()->getState(), 2);
        EXPECT_EQ(hub()->mapLayer()->getState(), 2);
    }
}

// Touches made while a menu is open never pan the map: neither a drag over the menu, nor a finger
// still held when the menu closes; a drag after that pans it as ever.
TEST_F(MenusTest, TouchesMadeOverAMenuNeverPanTheMap) {
    explore();
    const int icons[] = {Menu::kItemIcon, Menu::kMemoIcon, Menu::kMapIcon, Menu::kPlayIcon};
    eng::Engine& e = eng::Engine::get();
    for (int icon : icons) {
        SCOPED_TRACE(icon);
        eng::Node* map = hubChild(MapManager::kMap);
        const eng::Vec2 home = map->position();
        tapNode(hubChild(icon));
        frames(2);
        ASSERT_NE(menu(), MenuScene::kNone);
        drag(eng::Vec2(20, 560), eng::Vec2(80, 560));  // beside every button of the menus
        e.queueTouch(eng::TouchPhase::Began, 2, eng::Vec2(20, 500));  // held while the menu closes
        frames(2);
        tapNode(close());
        frames(2);
        ASSERT_EQ(menu(), MenuScene::kNone);
        tap(eng::Vec2(300, 450));
        frames(2);
        e.queueTouch(eng::TouchPhase::Moved, 2, eng::Vec2(60, 500));
        frames(1);
        e.queueTouch(eng::TouchPhase::Moved, 2, eng::Vec2(100, 500));
        frames(1);
        e.queueTouch(eng::TouchPhase::Ended, 2, eng::Vec2(100, 500));
        frames(2);
        EXPECT_EQ(hubChild(MapManager::kMap)->position(), home);
        EXPECT_EQ(hub()->getState(), 2);
    }
    const eng::Vec2 home = hubChild(MapManager::kMap)->position();
    drag(eng::Vec2(200, 300), eng::Vec2(240, 300));
    frames(1);
    EXPECT_EQ(hubChild(MapManager::kMap)->position(), home + eng::Vec2(40 * 1.25f, 0));
}

// The page tap that ends a talk does not open the menu under it.
TEST_F(MenusTest, TheTapThatEndsATalkOpensNoMenu) {
    explore();
    tapNode(character(1102));
    frames(80);
    ASSERT_TRUE(hub()->talkLayer()->getTalkEnd());
    readTalk(hubChild(Menu::kItemIcon)->worldBoundingBox().center());
    for (int i = 0; i < 90; ++i) {
        frames(1);
        ASSERT_EQ(menu(), MenuScene::kNone) << "frame " << i;
    }
    EXPECT_EQ(hub()->getState(), 2);
}

TEST_F(MenusTest, OnlyATouchThatBeginsAndEndsOnAnIconOpensIt) {
    explore();
    const eng::Vec2 icon = hubChild(Menu::kMemoIcon)->worldBoundingBox().center();
    const eng::Vec2 beside = icon + eng::Vec2(0, 200);
    touch(beside, icon);
    frames(2);
    EXPECT_EQ(menu(), MenuScene::kNone);
    touch(icon, beside);
    frames(2);
    EXPECT_EQ(menu(), MenuScene::kNone);
    // A tap on the footer beside the icons is the frame's: spent, no menu.
    const eng::Rect footer = hubChild(Menu::kFooter)->worldBoundingBox();
    tap(eng::Vec2(footer.minX() + 4, footer.minY() + 4));
    frames(1);
    EXPECT_EQ(menu(), MenuScene::kNone);
    EXPECT_EQ(tracker()->getEndPoint(), eng::Vec2(-1, -1));
    tap(icon);
    frames(1);
    EXPECT_EQ(menu(), MenuScene::kMemoMenu);
}

// The how-to-play close icon stands on the icon that opened it; the opening tap does not close it.
TEST_F(MenusTest, TheHowToPlayPageStaysOpenAfterTheTapThatOpenedIt) {
    explore();
    tapNode(hubChild(Menu::kPlayIcon));
    frames(3);
    EXPECT_EQ(menu(), MenuScene::kPlayMenu);
    EXPECT_TRUE(hubChild(Menu::kPlayRule)->isVisible());
    EXPECT_FALSE(hubChild(Menu::kPlayIcon)->isVisible());
    tapNode(close());
    frames(1);
    EXPECT_EQ(menu(), MenuScene::kNone);
    EXPECT_TRUE(hubChild(Menu::kPlayIcon)->isVisible());
}

// A held item's button opens its detail, over which the back icon shows; an empty slot opens none.
TEST_F(MenusTest, AnItemDetailShowsUnderTheBackIcon) {
    ASSERT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Key"));
    explore();
    tapNode(hubChild(Menu::kItemIcon));
    frames(4);  // every button has its call-back after three frames
    eng::Node* bar = hubChild(Menu::kItemBar);
    tapNode(bar->childByTag(Menu::kFirstItem + 1));  // an empty slot
    frames(2);
    for (int t = Menu::kFirstDetail; t < Menu::kFirstDetail + 3; ++t) EXPECT_EQ(hubChild(t), nullptr);
    tapNode(bar->childByTag(Menu::kFirstItem));
    frames(2);
    eng::Node* detail = nullptr;
    for (int t = Menu::kFirstDetail; t < Menu::kFirstDetail + 3 && !detail; ++t) detail = hubChild(t);
    ASSERT_NE(detail, nullptr);
    eng::Node* back = hubChild(Menu::kBack);
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(close()->isVisible());
    EXPECT_GT(back->localZ(), detail->localZ());
    EXPECT_EQ(back->globalZ(), detail->globalZ());
    tapNode(back);
    frames(2);
    for (int t = Menu::kFirstDetail; t < Menu::kFirstDetail + 3; ++t) EXPECT_EQ(hubChild(t), nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(menu(), MenuScene::kItemMenu);
}

TEST_F(MenusTest, TheGotItemPopUpTakesSixSecondsAndNamesKnownItems) {
    EXPECT_EQ(MenuScene::itemTitle("Key"), "独房部屋の鍵");
    EXPECT_EQ(MenuScene::itemTitle("memoes"), "Sandyが拾ったメモ");
    EXPECT_EQ(MenuScene::itemTitle("book"), "Jesseから預かった本");
    EXPECT_EQ(MenuScene::itemTitle("Keys"), "");
    explore();
    eng::Retained<eng::Action> popup(hub()->menuLayer()->item_icon_create("Key"));  // as the hub keeps it
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(hubChild(MapManager::kCurtain)->isVisible());
    frames(60 * 6 - 6);
    EXPECT_FALSE(popup->isDone());
    frames(12);
    EXPECT_TRUE(popup->isDone());
    EXPECT_EQ(hubChild(Menu::kGotItem)->opacity(), 0);
}

// A floor button closes the choice and names the floor even when it is shown; the hub rebuilds it.
TEST_F(MenusTest, AFloorButtonRebuildsTheFloorChosen) {
    explore();
    eng::Node* map = hubChild(MapManager::kMap);
    const eng::Vec2 home = map->position();
    map->setPosition(home + eng::Vec2(-30, -20));
    tapNode(hubChild(Menu::kMapIcon));
    frames(2);
    tapNode(hubChild(Menu::kFirstFloorButton));
    frames(1);
    EXPECT_EQ(menu(), MenuScene::kNone);
    EXPECT_EQ(hubChild(MapManager::kMap)->position(), home);  // a new floor starts where floors start
    EXPECT_FALSE(hubChild(Menu::kFirstFloorButton)->isVisible());
    EXPECT_TRUE(hub()->mapLayer()->inputBlocked);
    frames(20);
    EXPECT_FALSE(hub()->mapLayer()->inputBlocked);
    EXPECT_FALSE(hub()->menuLayer()->mapChanged);
}

} // namespace
