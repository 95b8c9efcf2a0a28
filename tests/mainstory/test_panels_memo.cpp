// The memo panel: the lists from the memo slots, the portrait pages, the memo detail and the
// memo texts stored after a talk.
#include "engine/core/value.h"
#include "panels_support.h"

namespace panels_test {
namespace {

// Fills memo slots in the save store and checks what the memo panel makes of them: its lists, the
// portrait pages, the detail over them and the text kept after a talk. The panel reads the slots
// when the field is built, so a slot saved later shows up only through SavedMemoList or
// MemoList_init. Portraits are tapped at the centre of their buttons, and a button's place in its
// row follows the slot numbers.
const std::pair<int, const char*> kMet[] = {{9, "Bart"}, {14, "Kyle"}, {29, "Jonas"}, {41, "Jesse"}};

// Writes the three keys of one slot. Two of them end in ".png" and the line key does not: for 14
// they are Memo_charNo_14.png, Memo_listNo_14.png and Memo_InfoNo_14.
void meet(int c, const std::string& name, int line) {
    SaveData::saveInt(eng::format("Memo_charNo_%i.png", c), c);
    SaveData::saveFileName(eng::format("Memo_listNo_%i.png", c), name);
    SaveData::saveInt(eng::format("Memo_InfoNo_%i", c), line);
}

class MemoPanelTest : public FieldTest {
protected:
    eng::PageView* pages() const { return memo->getPageView(); }
    std::vector<eng::Button*> portraits(std::size_t page) const {
        std::vector<eng::Button*> out;
        for (eng::Node* n : pages()->page(page)->children())
            if (auto* b = dynamic_cast<eng::Button*>(n)) out.push_back(b);
        return out;
    }
    // A place nobody has taken is known by its node name, so on a page the placeholders and the
    // portraits add up to its places.
    int placeholders(std::size_t page) const {
        int n = 0;
        for (eng::Node* c : pages()->page(page)->children()) n += c->name() == "saru";
        return n;
    }
    eng::Node* detailPortrait() const {
        // Each step may be missing while no detail is shown, and the result is then null.
        eng::Node* shade = memo->getBackGround1() ? memo->getBackGround1()->childByTag(MemoList::kShadeTag) : nullptr;
        return shade ? shade->childByName("Memo") : nullptr;
    }
};

TEST_F(MemoPanelTest, ListsFollowTheSlotsInNumberOrderAndGrowAtTheEnd) {
    meet(29, "Jonas", 2);
    meet(9, "Bart", 1);
    buildField();
    // Jonas was saved first, yet Bart leads, because slot 9 comes before slot 29.
    EXPECT_EQ(memo->getSaveMemoList(), (std::vector<std::string>{"Bart", "Jonas"}));
    EXPECT_EQ(memo->getCharNoList(), (std::vector<int>{9, 29}));
    meet(14, "Kyle", 3);
    memo->SavedMemoList(14);
    memo->SavedMemoList(9); // already listed: only its line is added
    memo->SavedMemoList(3); // no memo slot
    EXPECT_EQ(memo->getSaveMemoList(), (std::vector<std::string>{"Bart", "Jonas", "Kyle"}));
    EXPECT_EQ(memo->getCharNoList(), (std::vector<int>{9, 29, 14}));
    // The line list grows with each known slot, even one already listed, so it holds four entries
    // against three names and cannot be read by the same index.
    EXPECT_EQ(memo->getInfoNoList(), (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(MemoPanelTest, PagesHoldThirtyFivePlacesAndEveryMetPrisonerTakesOne) {
    buildField();
    tap(iconOf(memo));
    ASSERT_EQ(pages()->pageCount(), 3u);
    EXPECT_EQ(placeholders(0), 12);
    EXPECT_EQ(placeholders(1), 12);
    EXPECT_EQ(placeholders(2), 11);
    tap(closeOf(memo));

    // Numbers 7 to 41 are 35 prisoners, one for each of the 12 + 12 + 11 places.
    for (int c = 7; c <= 41; ++c) meet(c, eng::format("P%d", c), 1);
    // The slots were saved after the panel was built, so the lists have to be read again before it
    // opens.
    memo->MemoList_init();
    tap(iconOf(memo)); // reopening builds the pages from 0 again
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(placeholders(p), 0);
        const auto buttons = portraits(p);
        ASSERT_EQ(buttons.size(), p < 2 ? 12u : 11u);
        // Page p begins with prisoner 7 + 12p: P7, P19 and P31.
        EXPECT_EQ(buttons.front()->name(), eng::format("P%zu", 7 + 12 * p));
        // The count includes the whole page: 4 x 12, 4 x 24 and 4 x 35. The tag is therefore not
        // the prisoner's number.
        const int tags[] = {48, 96, 140}; // four times the places made so far
        EXPECT_EQ(buttons.front()->tag(), tags[p]);
    }
}

TEST_F(MemoPanelTest, DetailShowsTheStoredTextAndOnlyTheBackIconLeavesIt) {
    for (auto& [c, name] : kMet) meet(c, name, 1);
    // The memo text is kept under the bare character number.
    SaveData::saveFileName("14", "一行目\n二行目");
    buildField();
    tap(iconOf(memo));
    const std::vector<eng::Button*> row = portraits(0);
    ASSERT_EQ(row.size(), std::size(kMet));
    EXPECT_EQ(row[1]->name(), "Kyle");
    EXPECT_NE(row[1]->normalSprite(), nullptr) << "portrait picture in the pack";
    tap(centre(row[1]));
    ASSERT_TRUE(memo->isDetailOpen());
    eng::Node* portrait = detailPortrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->tag(), 14);
    ASSERT_NE(memo->getText(), nullptr);
    EXPECT_EQ(memo->getText()->string(), "一行目\n二行目");

    // Counted with the detail already open, so that anything the next taps build underneath shows
    // as an extra child.
    const std::size_t built = memo->getBackGround()->children().size();
    tap(centre(row[0])); // another portrait
    EXPECT_TRUE(memo->isOpen()) << "a detail counts as open, so the field keeps its hotspot shut";
    tap(iconOf(memo));   // the icon under the detail
    // The back icon and the close icon share one spot. This tap only leaves the detail, and the
    // panel needs a second one to close.
    tap(closeOf(memo));  // the back icon's spot
    EXPECT_FALSE(memo->isDetailOpen());
    EXPECT_TRUE(memo->isOpen());
    EXPECT_EQ(memo->getBackGround()->children().size(), built) << "no second build under the detail";
    tap(closeOf(memo));
    EXPECT_FALSE(memo->isOpen());
    // Going back from the detail to the pages is not reported as another opening.
    EXPECT_EQ(opened, 1);
}

// A slot whose name was stored but not its number leaves the lists of unequal length: that
// portrait is left out with a log line, the others work.
TEST_F(MemoPanelTest, APortraitWithoutACharacterNumberIsLeftOut) {
    meet(9, "Bart", 1);
    SaveData::saveFileName("Memo_listNo_10.png", "Kenny");
    meet(14, "Kyle", 1);
    buildField();
    ASSERT_EQ(memo->getSaveMemoList().size(), 3u);
    // Three names stand against two numbers, so an index that fits the names can run past the
    // numbers.
    ASSERT_EQ(memo->getCharNoList().size(), 2u);
    tap(iconOf(memo));
    EXPECT_EQ(portraits(0).size(), 2u);
    EXPECT_TRUE(logged("has no character number"));
    tap(centre(portraits(0)[0]));
    ASSERT_NE(detailPortrait(), nullptr);
    EXPECT_EQ(detailPortrait()->tag(), 9);
}

TEST_F(MemoPanelTest, ATalkStoresTheTextOfTheStageItCompletesAndReplacesTheOldOne) {
    buildField();
    // MemoUpDate takes the prisoner from this key, so it must be stored before the first call.
    SaveData::saveInt("CharNo", 14);
    memo->MemoUpDate(99); // a line no row names
    EXPECT_EQ(SaveData::loadString("14"), "");
    memo->MemoUpDate(1);
    const std::string first = SaveData::loadString("14");
    EXPECT_FALSE(first.empty());
    memo->MemoUpDate(0); // an item pick-up's line
    EXPECT_EQ(SaveData::loadString("14"), first);
    memo->MemoUpDate(2);
    const std::string second = SaveData::loadString("14");
    EXPECT_NE(second, first);
    // The texts would also differ if the new one were appended to the old, so the old one must not
    // occur in it.
    EXPECT_EQ(second.find(first), std::string::npos) << "replaced, not extended";
}

} // namespace
} // namespace panels_test
