// The side story's accusation screen: its pages of suspects, the card and the verdict.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/fatal.h"
#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "side_support.h"
#include "sidestory/GameScene.h"
#include "sidestory/Griminal.h"
#include "sidestory/MultiLayerScene.h"

namespace {

// Each helper looks its node up again by tag on every call, because the card is made and removed
// while a test runs. A pointer kept from before a tap may therefore no longer be valid.
class AccusationTest : public SideTest {
protected:
    // Puts a list of the test's own over the pack's, in the shape the screen reads: "Member" holds
    // a list of groups, and the suspects are the first group. Call it before accuse(), since the
    // list is read when the scene is built.
    void suspects(const std::vector<std::string>& names) {
        eng::ValueVector list;
        for (const std::string& n : names) list.push_back(eng::Value(n));
        override(Griminal::kList, eng::plistText(eng::Value(eng::ValueMap{{"Member", eng::Value(eng::ValueVector{eng::Value(list)})}})));
    }
    // Brings the hub to state 7, the accusation. The saves have to be in place before start()
    // builds the scene, and the frames let the screen appear before a test looks at it.
    void accuse() {
        openedBy({"Roman"});
        start();
        hub()->StatusUpdate(7);
        frames(2);
    }
    Griminal* screen() const { return hub()->accusationLayer(); }
    eng::PageView* pages() const { return dynamic_cast<eng::PageView*>(hubChild(Griminal::kBackground)->childByTag(Griminal::kPages)); }
    // The tag is the suspect's index in the whole list, not on its page, so all pages are
    // searched. With pages of twelve, 34 is the eleventh button of the third page. Null means no
    // page holds that suspect.
    eng::Button* suspect(int n) const {
        for (std::size_t p = 0; p < pages()->pageCount(); ++p)
            if (auto* b = dynamic_cast<eng::Button*>(pages()->page(p)->childByTag(n))) return b;
        return nullptr;
    }
    // Null while no card is open.
    eng::Node* confirmButton() const {
        eng::Node* card = hubChild(Griminal::kCard);
        return card ? card->childByName("confirm") : nullptr;
    }
};

TEST_F(AccusationTest, TheSuspectsFillThreePagesOfTwelveTwelveAndEleven) {
    accuse();
    ASSERT_EQ(pages()->pageCount(), 3u);
    const std::size_t expected[] = {12, 12, 11};
    for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(pages()->page(p)->children().size(), expected[p]) << p;
    EXPECT_EQ(suspect(34)->name(), eng::readPlistDict(Griminal::kList).at("Member").asVector()[0].asVector()[34].asString());
    EXPECT_TRUE(hubChild(Griminal::kBackground)->isVisible());
}

// A short list fills only as many places as it has names.
TEST_F(AccusationTest, AShortListStopsAtItsEnd) {
    // Four names give the tags 0 to 3, all on the first page. The other two pages are still made,
    // but stay empty.
    suspects({"Jack", "Roman", "Edy", "Ray"});
    accuse();
    ASSERT_EQ(pages()->pageCount(), 3u);
    EXPECT_EQ(pages()->page(0)->children().size(), 4u);
    EXPECT_TRUE(pages()->page(1)->children().empty());
    EXPECT_EQ(suspect(1)->name(), "Roman");
    EXPECT_EQ(suspect(4), nullptr);
}

// While a card is open only its confirm button and the back icon act.
// A suspect entry that is not text is refused as a data error naming the list.
TEST_F(AccusationTest, ASuspectThatIsNotTextIsADataError) {
    // The number sits between two good names. The list is written out here because suspects()
    // takes only text.
    eng::ValueVector list{eng::Value("Jack"), eng::Value(5), eng::Value("Roman")};
    override(Griminal::kList, eng::plistText(eng::Value(eng::ValueMap{{"Member", eng::Value(eng::ValueVector{eng::Value(list)})}})));
    openedBy({"Roman"});
    // The scene is built directly rather than by start(), so that the error reaches this handler.
    try {
        (void)MultiLayerScene::scene();
        ADD_FAILURE() << "accepted";
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.file(), Griminal::kList);
    }
}

TEST_F(AccusationTest, AnOpenCardHoldsTheSuspectsStill) {
    accuse();
    tapNode(suspect(0));
    frames(1);
    ASSERT_NE(hubChild(Griminal::kCard), nullptr);
    EXPECT_TRUE(screen()->cardOpen);
    EXPECT_FALSE(suspect(1)->isTouchEnabled());
    EXPECT_FALSE(pages()->isTouchEnabled());
    EXPECT_TRUE(hubChild(Griminal::kBack)->isVisible());
    tapNode(hubChild(Griminal::kBack));
    frames(1);
    EXPECT_EQ(hubChild(Griminal::kCard), nullptr);
    EXPECT_FALSE(screen()->cardOpen);
    EXPECT_TRUE(suspect(1)->isTouchEnabled());
    EXPECT_TRUE(pages()->isTouchEnabled());
    // The back icon closed the card and nothing more: the accusation itself goes on.
    EXPECT_EQ(screen()->getState(), 7);
}

// Only the exact name "Roman" is the right verdict; a wrong one leaves the screen ready again.
TEST_F(AccusationTest, OnlyRomanExactlyIsTheRightVerdict) {
    // The names differ in case, in a trailing space, altogether, and not at all. Only index 3 may
    // win.
    suspects({"roman", "Roman ", "Jack", "Roman"});
    // Near misses look like Roman.
    for (const char* folder : {"Memo1", "Memo1/MEMO_RedFrame"}) {
        std::filesystem::create_directories(root_ / folder);
        for (const char* name : {"roman", "Roman "})
            std::filesystem::copy_file(std::string(OSTERLAKE_PACK_DIR) + "/" + folder + "/Roman.png",
                                       root_ / folder / (std::string(name) + ".png"));
    }
    accuse();
    struct Case {
        int n;
        bool right;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}};
    // The right name has to come last: its verdict leaves the hub in state 9, while a wrong one
    // returns it to 2, from where the next round enters state 7 again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        hub()->StatusUpdate(7);
        frames(1);
        tapNode(suspect(c.n));
        frames(1);
        tapNode(confirmButton());
        // The verdict is known as soon as the button is tapped, before another frame runs. After
        // the right one cardOpen stays true although the card node is gone, so the flag does not
        // simply mirror the node.
        EXPECT_EQ(screen()->romanFlag, c.right);
        EXPECT_EQ(hubChild(Griminal::kCard), nullptr);
        EXPECT_EQ(screen()->cardOpen, c.right);
        frames(3);
        EXPECT_EQ(hub()->getState(), 9);
        EXPECT_FALSE(hubChild(Griminal::kBackground)->isVisible());
        ASSERT_NE(eng::MoviePlayer::current(), nullptr);
        EXPECT_EQ(eng::MoviePlayer::current()->fileName(), c.right ? "Side_clear.mp4" : "Side_failed.mp4");
        // Ends the movie at once instead of waiting for its length; what follows depends on the
        // verdict.
        eng::MoviePlayer::current()->completeNow();
        frames(2);
        EXPECT_EQ(hub()->getState(), c.right ? 9 : 2);
    }
}

} // namespace
