// The puzzle picture: which frame, which pieces and which complete picture show for the stored
// mission, record keys and piece keys, and in what order they draw.
#include <string>
#include <vector>

#include "engine/media/sprite.h"
#include "mainstory/records/Pazuru.h"
#include "mainstory/records_support.h"
#include "shell/SaveData.h"

namespace {

using recordstest::ScreenTest;

// Creates the puzzle picture from stored keys and inspects the nodes it built. The keys must be in
// the store before Pazuru::create, because the tests look at the picture right after it and
// trigger no update. The frame and the pieces hang on the background layer, while the complete
// picture is a child of the puzzle itself. For each case the files, tags, positions and depths are
// compared, and for a full puzzle the drawing order too.
class PuzzlePicture : public ScreenTest {};

// The frame tag also tells the two views apart: 0 is the live view and 500 a record view. The test
// derives the expected depths from it.
struct PuzzleCase {
    const char* name;
    bool nextMission, record1, record2;
    std::vector<std::string> pieceKeys; // stored true
    const char* frame;
    int frameTag;
    std::vector<int> pieces; // tags shown, ascending
    const char* complete;    // null: none
};

TEST_F(PuzzlePicture, ShowsTheEarnedPiecesAndCompletesOnlyWhenTheCurrentMissionIsFull) {
    const std::vector<std::string> all1 = {"M1_1pice", "M1_2pice", "M1_3pice", "M1_4pice", "M1_5pice", "M1_6pice"};
    std::vector<std::string> all2, nine2;
    for (int i = 1; i <= 10; ++i) all2.push_back("M2_" + std::to_string(i) + "pice");
    // The first nine keys, so M2_10pice is the one left out.
    nine2.assign(all2.begin(), all2.begin() + 9);
    // A record key decides whose pieces are shown, ahead of the current mission, but completeness
    // is still measured against the current mission. That is why a full set of six shows no
    // complete picture when looked at from mission 2.
    const std::vector<PuzzleCase> cases = {
        {"mission 1, nothing earned", false, false, false, {}, "waku.png", 0, {}, nullptr},
        {"mission 1, five of six",
         false,
         false,
         false,
         {"M1_1pice", "M1_2pice", "M1_4pice", "M1_5pice", "M1_6pice"},
         "waku.png",
         0,
         {1, 2, 4, 5, 6},
         nullptr},
        {"mission 1, all six", false, false, false, all1, "waku.png", 0, {1, 2, 3, 4, 5, 6}, "tegami.png"},
        {"mission 2 ignores mission-1 pieces", true, false, false, all1, "Pazuru/background.png", 0, {}, nullptr},
        {"mission 2, nine of ten",
         true,
         false,
         false,
         nine2,
         "Pazuru/background.png",
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         nullptr},
        {"mission 2, all ten",
         true,
         false,
         false,
         all2,
         "Pazuru/background.png",
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "完成.png"},
        // Seen from mission 2, six pieces are compared with ten: never complete.
        {"mission-1 record from mission 2", true, true, false, all1, "waku.png", 500, {1, 2, 3, 4, 5, 6}, nullptr},
        {"mission-2 record, all ten",
         true,
         false,
         true,
         all2,
         "Pazuru/background.png",
         500,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "完成.png"},
        // Both record keys: mission 1, as the text page shows.
        {"both records", true, true, true, {"M1_2pice", "M2_3pice"}, "waku.png", 500, {2}, nullptr},
    };
    for (const PuzzleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case writes only the piece keys that are true, so it relies on a store without those
        // of the case before. The last case expects piece 2 alone, although an earlier one stored
        // all six of mission 1.
        restart();
        SaveData::saveBool("NextMission", c.nextMission);
        SaveData::saveBool("Mission1_Record", c.record1);
        SaveData::saveBool("Mission2_Record", c.record2);
        for (const std::string& key : c.pieceKeys) SaveData::saveBool(key, true);
        eng::Retained<Pazuru> puzzle(Pazuru::create());
        ASSERT_TRUE(puzzle);
        eng::Layer* back = puzzle->getBackGround();
        ASSERT_NE(back, nullptr);
        // The record view replaced the live layer: only one is left in the picture.
        EXPECT_EQ(back->parent(), puzzle.get());
        int layers = 0;
        for (eng::Node* child : puzzle->children()) layers += dynamic_cast<eng::Layer*>(child) != nullptr;
        EXPECT_EQ(layers, 1);

        const bool record = c.frameTag == 500;
        // Tag 0 leads to the live frame because the pieces are numbered from 1.
        auto* frame = dynamic_cast<eng::Sprite*>(back->childByTag(c.frameTag));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->shownFile(), c.frame);
        EXPECT_EQ(frame->position(), centre() + eng::Vec2(0, -20));
        // The frame lies below the pieces in both views: 20 under 21 when live, 0 under 500 in a
        // record.
        EXPECT_EQ(frame->globalZ(), record ? 0 : 20);

        std::vector<int> shown;
        for (eng::Node* child : back->children()) {
            if (child == frame) continue;
            auto* piece = dynamic_cast<eng::Sprite*>(child);
            // Whatever lies on the layer besides the frame has to be a piece, so a stray node of
            // another kind ends the test here.
            ASSERT_NE(piece, nullptr);
            shown.push_back(piece->tag());
            // The frame's file tells the mission, so piece 4 on waku.png must be M1_puz_4.png. The
            // std::string makes this a comparison of text and not of two pointers.
            const int mission = c.frame == std::string("waku.png") ? 1 : 2;
            EXPECT_EQ(piece->shownFile(),
                      "M" + std::to_string(mission) + "_puz_" + std::to_string(piece->tag()) + ".png");
            // No piece has an offset of its own: all are placed at the frame's position.
            EXPECT_EQ(piece->position(), frame->position());
            EXPECT_EQ(piece->globalZ(), record ? 500 : 21);
        }
        // Collected in child order and compared with an ascending list, so pieces added in another
        // order or twice fail as well.
        EXPECT_EQ(shown, c.pieces);

        // Looked up on the puzzle and not on the layer, which is why the loop over the layer's
        // children never meets it.
        auto* complete = dynamic_cast<eng::Sprite*>(puzzle->childByTag(Pazuru::kComplete));
        if (!c.complete) {
            EXPECT_EQ(complete, nullptr);
        } else {
            ASSERT_NE(complete, nullptr);
            EXPECT_EQ(complete->shownFile(), c.complete);
            EXPECT_EQ(complete->position(), frame->position());
            // Drawn over the pieces, which cover the frame once all are in.
            std::vector<eng::Node*> order;
            eng::collectDrawOrder(puzzle.get(), order);
            ASSERT_FALSE(order.empty());
            // The last node in drawing order lies on top of everything else.
            EXPECT_EQ(order.back(), complete);
        }
    }
}

TEST_F(PuzzlePicture, APieceCountsWhenItsKeyReadsNonZeroWhateverItWasStoredAs) {
    SaveData::saveBool("M1_1pice", true);
    SaveData::saveInt("M1_2pice", 1);
    SaveData::saveInt("M1_3pice", 0);
    SaveData::saveBool("M1_4pice", false);
    // No mission key is written in this test, so it relies on the unset key standing for mission
    // 1, whose pieces are looked up below.
    eng::Retained<Pazuru> puzzle(Pazuru::create());
    eng::Layer* back = puzzle->getBackGround();
    EXPECT_NE(back->childByTag(1), nullptr);
    EXPECT_NE(back->childByTag(2), nullptr);
    // Piece 3 has a key that holds 0 and piece 4 one that holds false, so the presence of a key is
    // not enough. Piece 5 has no key and is treated the same way.
    EXPECT_EQ(back->childByTag(3), nullptr);
    EXPECT_EQ(back->childByTag(4), nullptr);
    EXPECT_EQ(back->childByTag(5), nullptr);
}

} // namespace
