// The result screen: badge or failure picture, its buttons, and the share.
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/media/capture.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "mainstory/ending/Result.h"
#include "mainstory/ending_support.h"
#include "shell/SaveData.h"

using endingtest::EndingTest;
using endingtest::findByName;

namespace {

class ResultScreen : public EndingTest {
protected:
    // Null once another scene is the root, so it is of use only while the result screen is
    // showing.
    Result* screen() const { return dynamic_cast<Result*>(root()); }
    eng::Node* control(const std::string& name) const { return findByName(root(), name); }
    // The cases fill this by position, so the order of the fields matters. {true, true, false,
    // true, false, false, false, "A", ""} sets Rank_settei, Mission1_Clear and NextMission, with A
    // as the mission 1 letter.
    struct Keys {
        bool rank, m1, m2, next, record2, failed2, failed;
        const char* rank1;
        const char* rank2;
    };
    // Writes every key, the false and empty ones too, before the scene starts, so a case never
    // depends on a default value.
    void openWith(const Keys& k) {
        SaveData::saveBool("Rank_settei", k.rank);
        SaveData::saveBool("Mission1_Clear", k.m1);
        SaveData::saveBool("Mission2_Clear", k.m2);
        SaveData::saveBool("NextMission", k.next);
        SaveData::saveBool("Mission2_Clear_Record", k.record2);
        SaveData::saveBool("Mission2_Faild", k.failed2);
        SaveData::saveBool("Failed", k.failed);
        SaveData::saveFileName("Guard_Rank1", k.rank1);
        SaveData::saveFileName("Guard_Rank2", k.rank2);
        startWith(&Result::createScene);
    }
    // The picture as the pack holds it.
    static eng::Image packPicture(const std::string& name) {
        // A failed load is recorded as a test failure and the image is still returned; ASSERT_TRUE
        // cannot be used here because it needs a function that returns void.
        eng::Image image;
        EXPECT_TRUE(eng::loadPng(eng::Files::fullPath(name), image)) << name;
        return image;
    }
};

TEST_F(ResultScreen, PictureAndControlsFollowTheStoredOutcome) {
    struct Case {
        const char* what;
        Keys keys;
        const char* picture;
        bool share, next;
        // The title button moves left by 85 when the next button sits at +85, and is centred
        // otherwise. Its height follows the rank flag, not the picture: Failed.png goes with -170
        // where the flag is off, but with -230 or -235 where it is on.
        float titleX, titleY; // from the centre
        // Expected in the store once the screen is open: first the picture to be shared, with its
        // SHR/ folder, then the bare file name to write. Both are empty when there is no badge.
        const char* rankName;
        const char* rankName2;
    };
    // Several rows carry stale keys on purpose. The mission 2 win still has both failure flags
    // set, and the mission 2 failure still has Mission1_Clear and two valid letters, so the rank
    // flag has to decide between badge and failure.
    const Case cases[] = {
        {"mission 1 failed",
         {false, false, false, false, false, false, true, "C", ""},
         "Failed.png",
         false,
         false,
         0,
         -170,
         "",
         ""},
        {"mission 1 won with B",
         {true, true, false, true, false, false, false, "B", ""},
         "Mission1_Rank_B.png",
         true,
         true,
         -85,
         -230,
         "SHR/Mission1_Rank_B.png",
         "Mission1_Rank_B.png"},
        {"mission 2 won with S after failing it once",
         {true, false, true, true, true, true, true, "A", "S"},
         "Mission2_Rank_S.png",
         true,
         false,
         0,
         -235,
         "SHR/Mission2_Rank_S.png",
         "Mission2_Rank_S.png"},
        {"mission 2 failed",
         {false, true, false, true, false, true, true, "A", "B"},
         "Failed.png",
         false,
         false,
         0,
         -170,
         "",
         ""},
        // A damaged store: no badge to show, so no share, and the title button stands alone.
        {"letter that is a path",
         {true, true, false, true, false, false, true, "../x", ""},
         "Failed.png",
         false,
         true,
         -85,
         -230,
         "",
         ""},
        {"no mission cleared",
         {true, false, false, false, false, false, true, "S", "S"},
         "Failed.png",
         false,
         false,
         0,
         -235,
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        openWith(c.keys);
        const eng::Size s = eng::Engine::get().visibleSize();
        EXPECT_EQ(screen()->shownPicture(), c.picture);
        EXPECT_EQ(control("share") != nullptr, c.share);
        EXPECT_EQ(control("next") != nullptr, c.next);
        ASSERT_NE(control("title"), nullptr);
        EXPECT_EQ(control("title")->position(), eng::Vec2(s.width / 2 + c.titleX, s.height / 2 + c.titleY));
        EXPECT_EQ(SaveData::loadString("RankName"), c.rankName);
        EXPECT_EQ(SaveData::loadString("RankName2"), c.rankName2);
        // The position is read only where the button is expected, since control() gives null
        // otherwise.
        if (c.next) {
            EXPECT_EQ(control("next")->position(), eng::Vec2(s.width / 2 + 85, s.height / 2 - 230));
        }
    }
}

TEST_F(ResultScreen, ShareWritesTheSharePictureAloneThenShares) {
    openWith({true, true, false, true, false, false, false, "A", ""});
    tapNode(control("share"));
    EXPECT_TRUE(screen()->isSharePending());
    // Taps while the file is written start nothing more.
    tapNode(control("share"));
    // Lets the pending write and the share after it finish. One entry in shares_ then shows that
    // the second tap was ignored.
    frames(3);
    ASSERT_EQ(shares_.size(), 1u);
    // A recorded share holds the text, the path of the written file and a third field, which stays
    // empty here.
    EXPECT_EQ(shares_[0][0], "Mission1 CLEAR！あなたは【ランクA：プロ看守】でした！ #Osterlake #Ostlak");
    EXPECT_EQ(shares_[0][1], data_ + "Mission1_Rank_A.png");
    EXPECT_EQ(shares_[0][2], "");
    EXPECT_FALSE(screen()->isSharePending());

    eng::Image written;
    ASSERT_TRUE(eng::loadPng(shares_[0][1], written));
    // With integer division the middle pixel is row 333, column 187, so the index compared below
    // is 333 * 375 + 187 = 125062.
    EXPECT_EQ(written.width, 375);
    EXPECT_EQ(written.height, 667);
    const eng::Image share = packPicture("SHR/Mission1_Rank_A.png");
    const eng::Image badge = packPicture("Mission1_Rank_A.png");
    // The share picture is centred: its middle pixel lands in the file's middle.
    const uint32_t middle =
        written.pixels[static_cast<std::size_t>(written.height / 2 * written.width + written.width / 2)];
    EXPECT_EQ(middle, share.pixels[static_cast<std::size_t>(share.height / 2 * share.width + share.width / 2)]);
    // Shows that the file holds the share picture and not the badge on the screen. This works
    // because the two pictures differ in their middle pixel.
    EXPECT_NE(middle, badge.pixels[static_cast<std::size_t>(badge.height / 2 * badge.width + badge.width / 2)]);

    // The share can be made again.
    tapNode(control("share"));
    frames(3);
    EXPECT_EQ(shares_.size(), 2u);
}

TEST_F(ResultScreen, AFileThatCannotBeWrittenIsNotShared) {
    openWith({true, false, true, true, true, false, false, "", "S"});
    // A folder where the file should go: the write fails.
    const std::string target = data_ + "Mission2_Rank_S.png";
    std::filesystem::create_directory(target);
    tapNode(control("share"));
    frames(3);
    // The folder is empty, so remove() succeeds and frees the path for the second attempt.
    std::filesystem::remove(target);
    EXPECT_TRUE(shares_.empty());
    // The pending state must end after a failed write as well; otherwise the next tap would be
    // ignored like one made during a write.
    EXPECT_FALSE(screen()->isSharePending());
    tapNode(control("share"));
    frames(3);
    ASSERT_EQ(shares_.size(), 1u);
    EXPECT_EQ(shares_[0][1], data_ + "Mission2_Rank_S.png");
}

TEST_F(ResultScreen, AStoredFileNameOtherThanTheBadgeIsNeverWritten) {
    openWith({true, true, false, true, false, false, false, "B", ""});
    // Changed only after the scene has started, because opening the screen stores the proper name
    // under this key and would overwrite it.
    SaveData::saveFileName("RankName2", "../escaped.png");
    tapNode(control("share"));
    frames(3);
    EXPECT_TRUE(shares_.empty());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data_) / ".." / "escaped.png"));
}

TEST_F(ResultScreen, NextLeadsIntoTheSecondTutorialAndTitlePushesATitle) {
    openWith({true, true, false, true, false, false, false, "B", ""});
    tapNode(control("title"));
    settle();
    EXPECT_EQ(rootClass(), "TitleScene");
    // The title scene is pushed on top, so the stack is one deeper than after the next button, 3
    // against 2.
    EXPECT_EQ(eng::Engine::get().stackDepth(), 3u);
    // Starts over, because the title scene is now the root and has taken the place of the result
    // screen's controls.
    TearDown();
    SetUp();
    openWith({true, true, false, true, false, false, false, "B", ""});
    tapNode(control("next"));
    settle();
    EXPECT_EQ(rootClass(), "Tutorial2");
    EXPECT_EQ(eng::Engine::get().stackDepth(), 2u);
}

} // namespace
