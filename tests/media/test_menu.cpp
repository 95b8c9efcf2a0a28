// Menu: one listener at the menu's own global z takes its items' touches and taps the item under
// the finger; touches that begin beside every item pass on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/touch.h"
#include "engine/ui/menu.h"
#include "test_widgets_support.h"

using namespace eng;

namespace {

class MenuTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 40 x 20 item with its lower-left corner at the menu's origin (100, 100).
        item_ = MenuItem::create("btn.png", "btn_p.png", [this](Node*) { ++taps_; });
        ASSERT_NE(item_, nullptr);
        item_->setAnchor(Vec2(0, 0));
        menu_ = Menu::create({item_});
        ASSERT_NE(menu_, nullptr);
        menu_->setPosition(Vec2(100, 100));
        menu_->setGlobalZ(20);
        root_->addChild(menu_);
        // A swallowing button under the item's place, at global z 10.
        under_ = Button::create("btn.png");
        under_->setPosition(Vec2(130, 110));  // x 110..150, y 100..120
        under_->setGlobalZ(10);
        under_->setTouchCallback([this](Node*, TouchEventKind k) {
            if (k == TouchEventKind::Ended) ++underTaps_;
        });
        root_->addChild(under_);
        frames(1);
    }
    MenuItem* item_ = nullptr;
    Menu* menu_ = nullptr;
    Button* under_ = nullptr;
    int taps_ = 0, underTaps_ = 0;
};

TEST_F(MenuTest, ItemTappedAtTheMenusPriority) {
    EXPECT_EQ(item_->globalZ(), 0.0f);  // the item's own z would lose to the button
    tap({110, 105});
    EXPECT_EQ(taps_, 1);
    EXPECT_EQ(underTaps_, 0);
    // Beside the item the menu claims nothing and the touch goes on.
    tap({145, 110});
    EXPECT_EQ(underTaps_, 1);
    EXPECT_EQ(taps_, 1);
    // Raised above the menu, the button wins.
    under_->setGlobalZ(30);
    tap({110, 105});
    EXPECT_EQ(underTaps_, 2);
    EXPECT_EQ(taps_, 1);
}

TEST_F(MenuTest, SelectedWhileHeldAndTappedOnlyWhereReleased) {
    down({110, 105});
    EXPECT_TRUE(item_->isSelected());
    move({300, 300});
    EXPECT_FALSE(item_->isSelected());
    up({300, 300});
    EXPECT_EQ(taps_, 0);
    down({110, 105});
    move({300, 300});
    move({115, 110});
    EXPECT_TRUE(item_->isSelected());
    up({115, 110});
    EXPECT_FALSE(item_->isSelected());
    EXPECT_EQ(taps_, 1);
}

TEST_F(MenuTest, HiddenDisabledOrRemovedMenusPassTouchesOn) {
    menu_->setVisible(false);
    tap({110, 105});
    menu_->setVisible(true);
    menu_->setEnabled(false);
    tap({110, 105});
    menu_->setEnabled(true);
    item_->setVisible(false);
    tap({110, 105});
    item_->setVisible(true);
    EXPECT_EQ(taps_, 0);
    EXPECT_EQ(underTaps_, 3);
    // The tap call-back may remove the menu.
    Retained<Menu> keep(menu_);
    item_->setTapCallback([this](Node*) {
        ++taps_;
        menu_->removeFromParent();
    });
    tap({110, 105});
    EXPECT_EQ(taps_, 1);
    EXPECT_EQ(menu_->parent(), nullptr);
    tap({110, 105});
    EXPECT_EQ(taps_, 1);
    EXPECT_EQ(underTaps_, 4);
}

}  // namespace
