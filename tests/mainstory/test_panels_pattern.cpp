// What the four field panels share: opening from the icon, swallowing while open, the close
// icon, the menu flags and the order in which open panels see touches.
#include "panels_support.h"

namespace panels_test {
namespace {

class PanelPatternTest : public FieldTest {};

TEST_F(PanelPatternTest, EachPanelOpensFromItsIconAndClosesToTheFieldAsItWas) {
    buildField();
    for (Panel* p : panels()) {
        SCOPED_TRACE(p->className());
        const std::size_t closedChildren = p->getBackGround()->children().size();
        fieldBegan = 0;
        opened = 0;
        tap(iconOf(p));
        EXPECT_TRUE(p->isOpen());
        EXPECT_TRUE(titleShown(p));
        EXPECT_EQ(fieldBegan, 0) << "the opening tap is swallowed";
        EXPECT_EQ(opened, 1);
        ASSERT_NE(p->getCloseIcon(), nullptr);
        tap(eng::Vec2(187, 300));
        EXPECT_EQ(fieldBegan, 0) << "an open panel swallows every touch";

        tap(closeOf(p));
        EXPECT_FALSE(p->isOpen());
        EXPECT_FALSE(titleShown(p));
        EXPECT_EQ(p->getBackGround()->children().size(), closedChildren);
        EXPECT_EQ(fieldBegan, 1) << "the closing tap goes on to the field";
        tap(eng::Vec2(187, 300));
        EXPECT_EQ(fieldBegan, 2);
    }
    EXPECT_EQ(effects("enter17.mp3"), 4);
    EXPECT_EQ(effects("cancel8.mp3"), 4);
}

TEST_F(PanelPatternTest, NoPanelOpensWhileTheMenuFlagsAreHeld) {
    buildField();
    choiceShown = true;
    frames(1);
    for (Panel* p : panels()) {
        SCOPED_TRACE(p->className());
        EXPECT_FALSE(p->allFlagsClear());
        tap(iconOf(p));
        EXPECT_FALSE(p->isOpen());
    }
    EXPECT_EQ(opened, 0);
    choiceShown = false;
    frames(1);
    tap(iconOf(item));
    EXPECT_TRUE(item->isOpen());
}

// The icon of an open panel is ignored: no second copy of its content, and the close icon is
// made once per opening however many touches land on the panel.
TEST_F(PanelPatternTest, AnOpenPanelIsNotBuiltAgainAndKeepsOneCloseIcon) {
    buildField();
    for (Panel* p : panels()) {
        SCOPED_TRACE(p->className());
        tap(iconOf(p));
        const std::size_t built = p->getBackGround()->children().size();
        eng::Sprite* close = p->getCloseIcon();
        for (int i = 0; i < 3; ++i) tap(iconOf(p));
        tap(eng::Vec2(30, 300));
        EXPECT_EQ(p->getBackGround()->children().size(), built);
        EXPECT_EQ(p->getCloseIcon(), close);
        EXPECT_EQ(opened, 1);
        tap(closeOf(p));
        EXPECT_FALSE(p->isOpen());
        opened = 0;
    }
}

// Listeners of equal global z are served in reverse tree order: the mission panel (added last)
// first, then item, mini map, memo. The memo page view shields the icons below it.
TEST_F(PanelPatternTest, PanelsServedEarlierOpenOverAnOpenPanel) {
    buildField();
    tap(iconOf(map));
    ASSERT_TRUE(map->isOpen());
    tap(iconOf(memo));
    EXPECT_FALSE(memo->isOpen()) << "served after the open map";
    tap(iconOf(item));
    EXPECT_TRUE(item->isOpen()) << "served before the open map";
    tap(iconOf(mission));
    EXPECT_TRUE(mission->isOpen());

    // The closing tap is passed on, and the close icons share one spot: all three close.
    tap(closeOf(mission));
    for (Panel* p : panels()) EXPECT_FALSE(p->isOpen()) << p->className();
}

TEST_F(PanelPatternTest, WithTheMissionPanelOpenNoOtherOpens) {
    buildField();
    tap(iconOf(mission));
    for (Panel* p : {(Panel*)item, (Panel*)map, (Panel*)memo}) {
        tap(iconOf(p));
        EXPECT_FALSE(p->isOpen()) << p->className();
    }
}

} // namespace
} // namespace panels_test
