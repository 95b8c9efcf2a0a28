// The item panel: the held-item list from the store, the list buttons and the item detail.
#include <algorithm>

#include "engine/core/value.h"
#include "panels_support.h"

namespace panels_test {
namespace {

class ItemPanelTest : public FieldTest {
protected:
    // List buttons are tagged with their index from 0, so an index past the last button gives
    // null.
    eng::Button* button(int i) { return dynamic_cast<eng::Button*>(item->getScroll()->inner()->childByTag(i)); }
    // Turns a missing button or sprite into an empty name, so a comparison fails with a message
    // instead of crashing.
    static std::string shown(eng::Button* b) {
        eng::Sprite* s = b ? b->normalSprite() : nullptr;
        return s ? s->shownFile() : "";
    }
};

TEST_F(ItemPanelTest, ListIsTheHeldNamesInItemNumberOrderEachOnce) {
    struct Case {
        const char* name;
        bool secondMission;
        std::vector<std::pair<int, std::string>> held;
        bool itemget;
        std::vector<std::string> list;
    } cases[] = {
        {"in number order, repeats and empties dropped",
         false,
         {{40, "b"}, {3, "a"}, {41, ""}, {60, "a"}, {98, "c"}},
         true,
         {"a", "b", "c"}},
        {"99 is not an item of mission 1", false, {{99, "x"}, {1, "y"}}, true, {"y"}},
        {"mission 2 reads 101 to 149", true, {{100, "x"}, {101, "y"}, {149, "z"}, {150, "w"}}, true, {"y", "z"}},
        {"without Itemget the list stays", false, {{5, "new"}}, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SaveData::saveBool("NextMission", k.secondMission);
        Item* panel = Item::create();
        ASSERT_TRUE(panel);
        // Stored after the panel was created, so it is SavedItem() that has to bring the names in.
        // With Itemget off it does not, and the list stays empty.
        for (auto& [n, name] : k.held) SaveData::saveFileName(eng::format("ItemName_%i", n), name);
        SaveData::saveBool("Itemget", k.itemget);
        panel->SavedItem();
        EXPECT_EQ(panel->getSaveItem(), k.list);
        EXPECT_FALSE(SaveData::loadBool("Itemget"));
        // All cases share one store, so names left behind would turn up in the next list.
        for (auto& [n, name] : k.held) SaveData::DeleteKey(eng::format("ItemName_%i", n));
    }
}

TEST_F(ItemPanelTest, ButtonsShowTheFirstTwentyItemsAndTheRestStayEmptyFrames) {
    // Names that have pictures in the pack.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(OSTERLAKE_PACK_DIR) + "/images/Item")) {
        const std::string f = e.path().filename().string();
        // The length check keeps at least one character in front of ".png", which substr then cuts
        // off.
        if (f.size() > 4 && f.ends_with(".png") && f != "BlackShadow.png") names.push_back(f.substr(0, f.size() - 4));
    }
    // A directory is listed in no fixed order; sorting makes the expected button order repeatable.
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), (std::size_t)Item::kButtonCount);
    // Stops at number 98, the last one mission 1 reads. names[0] becomes item 1 and is expected on
    // button 0.
    for (std::size_t n = 0; n < names.size() && n < 98; ++n)
        SaveData::saveFileName(eng::format("ItemName_%zu", n + 1), names[n]);
    buildField();
    SaveData::saveBool("Itemget", true); // a writer asked for a rebuild; the list is already held
    tap(iconOf(item));
    for (int i = 0; i < Item::kButtonCount; ++i) EXPECT_EQ(shown(button(i)), names[i] + "_gray.png");
    // Tags end at kButtonCount - 1, so further items get no button.
    EXPECT_EQ(button(Item::kButtonCount), nullptr);
    EXPECT_FALSE(SaveData::loadBool("Itemget")) << "opening with items clears the request";
}

TEST_F(ItemPanelTest, AnEmptyListShowsEmptyFramesThatDoNothing) {
    buildField();
    SaveData::saveBool("Itemget", true);
    tap(iconOf(item));
    EXPECT_EQ(shown(button(0)), "Frame_gray.png");
    tap(centre(button(0)));
    EXPECT_FALSE(item->isDetailOpen());
    EXPECT_TRUE(SaveData::loadBool("Itemget")) << "left alone with no items";
}

TEST_F(ItemPanelTest, DetailShowsTheItemAndOnlyTheBackIconLeavesIt) {
    // Items 19 and 20 land on buttons 0 and 1, because the list closes the gaps between item
    // numbers.
    SaveData::saveFileName("ItemName_19", "Kyleの部屋で見つけたメモ");
    SaveData::saveFileName("ItemName_20", "怪しいクスリ");
    buildField();
    tap(iconOf(item));
    tap(centre(button(1)));
    ASSERT_TRUE(item->isDetailOpen());
    eng::Node* shadow = item->getBackGround1()->childByTag(Item::kShadowTag);
    ASSERT_NE(shadow, nullptr);
    auto* picture = dynamic_cast<eng::Sprite*>(shadow->childByTag(Item::kPictureTag));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->shownFile(), "Item/怪しいクスリ.png");
    EXPECT_EQ(picture->texture() != nullptr, true) << "the picture is in the pack";

    tap(centre(button(0))); // another item while the detail shows
    // The two children are the shadow, which carries the picture, and the back icon. A second
    // detail on top would raise the count.
    EXPECT_EQ(item->getBackGround1()->children().size(), 2u);
    // Counted before the tap to show that the covered icon does not build the list again.
    const std::size_t built = item->getBackGround()->children().size();
    tap(iconOf(item)); // the icon under the detail
    EXPECT_EQ(item->getBackGround()->children().size(), built);
    ASSERT_NE(item->getBackGround1()->childByTag(Item::kBackTag), nullptr);

    tap(closeOf(item)); // the back icon lies on the close icon's spot
    EXPECT_FALSE(item->isDetailOpen());
    EXPECT_TRUE(item->isOpen());
    EXPECT_TRUE(item->getBackGround1()->children().empty());
    tap(centre(button(0)));
    EXPECT_TRUE(item->isDetailOpen()) << "the list works again";
    // The same spot is tapped twice: the first tap leaves the detail, the second closes the panel.
    tap(closeOf(item));
    tap(closeOf(item));
    EXPECT_FALSE(item->isOpen());
}

} // namespace
} // namespace panels_test
