// The records screen: which badges show for the stored clear, record and rank keys, the no-data
// animations, and what taps on it open.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "mainstory/records/Record.h"
#include "mainstory/records/report.h"
#include "mainstory/records_support.h"
#include "shell/SaveData.h"

namespace {

using recordstest::ScreenTest;

// Saves a combination of keys, runs the screen and looks at its direct children: badges are found
// by tag, animations by the sheet frame they show. Both kinds are sprites at the same two places,
// so the helpers must tell them apart. Keys have to be saved before run(), because the badges are
// built from them along with the screen. Tests that open another scene let frames pass before they
// ask for the class on top, since the stack depth changes earlier than that.
class RecordsScreen : public ScreenTest {
protected:
    Record* screen() const { return root<Record>(); }
    // A missing child and a child that is not a sprite both give null, so null stands for "no
    // badge".
    eng::Sprite* badge(int tag) const { return dynamic_cast<eng::Sprite*>(screen()->childByTag(tag)); }
    // The animation sprites, in child order: mission 1's, then mission 2's.
    std::vector<eng::Sprite*> animations() const {
        std::vector<eng::Sprite*> out;
        for (eng::Node* child : screen()->children())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && !s->shownFrameName().empty()) out.push_back(s);
        return out;
    }
};

// One row of keys and the badge file expected for each mission. A badge needs the update key, its
// own mission's clear key and a valid letter together.
struct BadgeCase {
    bool update, clear1, clear2;
    const char* letter1;
    const char* letter2;
    const char* badge1; // null: none
    const char* badge2;
};

TEST_F(RecordsScreen, ShowsABadgeForEachClearedMissionWithAValidLetterOnceRecordsWereUpdated) {
    // The two missions are judged separately: in the last row "D " fails because of its space
    // while "A" still gives mission 2 its badge.
    const BadgeCase cases[] = {
        {false, true, true, "S", "S", nullptr, nullptr},
        {true, false, false, "S", "S", nullptr, nullptr},
        {true, true, false, "A", "S", "Record_M1_Rank_A.png", nullptr},
        {true, false, true, "A", "D", nullptr, "Record_M2_Rank_D.png"},
        {true, true, true, "C", "B", "Record_M1_Rank_C.png", "Record_M2_Rank_B.png"},
        {true, true, true, "", "SS", nullptr, nullptr},
        {true, true, true, "s", "E", nullptr, nullptr},
        {true, true, true, "D ", "A", nullptr, "Record_M2_Rank_A.png"},
    };
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.letter1) + "/" + c.letter2 + (c.update ? " updated" : " not updated"));
        restart();
        SaveData::saveBool("Record_update", c.update);
        SaveData::saveBool("Mission1_Clear_Record", c.clear1);
        SaveData::saveBool("Mission2_Clear_Record", c.clear2);
        SaveData::saveFileName("Guard_Rank1", c.letter1);
        SaveData::saveFileName("Guard_Rank2", c.letter2);
        run(Record::createScene());
        const std::vector<eng::Sprite*> anims = animations();
        // The loop below indexes both entries, so anything but two animations has to stop the test
        // here.
        ASSERT_EQ(anims.size(), 2u);
        const struct {
            int tag;
            const char* file;
            eng::Sprite* animation;
            // The two badges are expected on different global layers, 0 for mission 1 and 20 for
            // mission 2.
            float globalZ;
        } expected[] = {{Record::kBadge1, c.badge1, anims[0], 0}, {Record::kBadge2, c.badge2, anims[1], 20}};
        for (const auto& e : expected) {
            eng::Sprite* b = badge(e.tag);
            // A null file means that the badge must be absent, and the remaining checks would read
            // through a null pointer.
            if (!e.file) {
                EXPECT_EQ(b, nullptr) << e.tag;
                continue;
            }
            ASSERT_NE(b, nullptr) << e.tag;
            EXPECT_EQ(b->shownFile(), e.file);
            EXPECT_EQ(b->position(), e.animation->position());
            EXPECT_EQ(b->globalZ(), e.globalZ);
        }
        // The name built last.
        const char* last = c.badge2 ? c.badge2 : c.badge1;
        if (last) {
            ASSERT_NE(screen()->getRanks(), nullptr);
            EXPECT_EQ(screen()->getRanks()->str(), last);
        } else {
            EXPECT_EQ(screen()->getRanks(), nullptr);
        }
    }
}

TEST_F(RecordsScreen, EachFrameLoopsItsTenNoDataFramesAtTwentyAFrameASecond) {
    run(Record::createScene());
    const std::vector<eng::Sprite*> anims = animations();
    ASSERT_EQ(anims.size(), 2u);
    EXPECT_EQ(anims[0]->position(), centre() + eng::Vec2(0, 125));
    EXPECT_EQ(anims[1]->position(), centre() + eng::Vec2(0, -124.5f));
    // 0.05 s a frame, three frames of the loop: both run from frame 0 through 9 and wrap.
    std::vector<std::string> seen[2];
    // Eleven names need ten changes, which is 30 frames at three frames each; 40 leaves some room.
    for (int i = 0; i < 40; ++i) {
        for (int mission = 0; mission < 2; ++mission) {
            const std::string name = anims[mission]->shownFrameName();
            // Stores a name only when it changes, so the list holds the order of the pictures and
            // not how long each one stayed.
            if (seen[mission].empty() || seen[mission].back() != name) seen[mission].push_back(name);
        }
        // Advances after the sample, so that picture 0 is recorded before the animation moves on.
        frames(1);
    }
    for (int mission = 0; mission < 2; ++mission) {
        SCOPED_TRACE(mission + 1);
        ASSERT_GE(seen[mission].size(), 11u);
        // The eleventh entry proves the wrap: k = 10 gives 10 % 10 = 0, so picture 0 must follow
        // picture 9.
        for (int k = 0; k < 11; ++k)
            EXPECT_EQ(seen[mission][k],
                      "nodata_M" + std::to_string(mission + 1) + "_" + std::to_string(k % 10) + ".png");
    }
    // The lower frame lies over the mission-2 animation.
    std::vector<eng::Node*> order;
    eng::collectDrawOrder(screen(), order);
    // Gives the index in drawing order; a higher index is drawn later and so lies on top.
    auto at = [&order](eng::Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    eng::Node* lowerFrame = nullptr;
    for (eng::Node* child : screen()->children())
        if (child->localZ() == 1) lowerFrame = child;
    ASSERT_NE(lowerFrame, nullptr);
    EXPECT_GT(at(lowerFrame), at(anims[1]));
}

TEST_F(RecordsScreen, ABadgeOpensItsRecordAndTheCloseIconANewTitle) {
    SaveData::saveBool("Record_update", true);
    SaveData::saveBool("Mission1_Clear_Record", true);
    SaveData::saveBool("Mission2_Clear_Record", true);
    SaveData::saveFileName("Guard_Rank1", "A");
    SaveData::saveFileName("Guard_Rank2", "S");
    run(Record::createScene());

    // A touch counts where it ends: a drag from the title onto the mission-2 badge opens it.
    drag(screen()->childByTag(Record::kTitle)->position(), badge(Record::kBadge2)->position());
    EXPECT_TRUE(SaveData::loadBool("Mission2_Record"));
    EXPECT_FALSE(SaveData::loadBool("Mission1_Record"));
    EXPECT_EQ(effects("poka03.mp3", 0.4f), 1);
    // The new scene is on the stack at once, but its class is checked only after the 40 frames
    // below.
    EXPECT_EQ(depth(), 2u);
    frames(40);
    EXPECT_EQ(rootClass(), "report");
    EXPECT_FALSE(root<report>()->isPuzzleMode());
    // Popped directly and not by the report's close icon, which would clear the record keys that
    // the title is expected to clear at the end of this test.
    eng::Engine::get().popScene();
    frames(2);

    // Two fingers ending on a badge together push one record.
    const eng::Vec2 at = badge(Record::kBadge1)->position();
    // The second finger lies 5 points away in both directions; a push for each finger would give a
    // depth of 3.
    tapTogether({at, at + eng::Vec2(5, 5)});
    EXPECT_EQ(depth(), 2u);
    frames(40);
    eng::Engine::get().popScene();
    frames(2);
    ASSERT_EQ(rootClass(), "Record");

    tapNode(screen()->childByTag(Record::kClose));
    EXPECT_EQ(effects("cancel8.mp3", 0.65f), 1);
    frames(40);
    EXPECT_EQ(rootClass(), "TitleScene");
    // The title is put on top of the records screen, which stays below it.
    EXPECT_EQ(depth(), 2u);
    // Every title clears the record keys.
    EXPECT_FALSE(SaveData::loadBool("Mission1_Record"));
    EXPECT_FALSE(SaveData::loadBool("Mission2_Record"));
}

TEST_F(RecordsScreen, AMissingNoDataSheetIsLoggedAndTheScreenStillWorks) {
    usePackWithout("NoData_m1.plist");
    SaveData::saveBool("Record_update", true);
    SaveData::saveBool("Mission1_Clear_Record", true);
    SaveData::saveFileName("Guard_Rank1", "S");
    run(Record::createScene());
    EXPECT_TRUE(eng::logContains("NoData_m1.plist"));
    // Mission 2 still loops; mission 1's place holds an empty sprite under its badge.
    EXPECT_EQ(animations().size(), 1u);
    ASSERT_NE(badge(Record::kBadge1), nullptr);
    // The same spot as in the animation test, so the badge's place does not depend on the sheet.
    EXPECT_EQ(badge(Record::kBadge1)->position(), centre() + eng::Vec2(0, 125));
    tapNode(badge(Record::kBadge1));
    EXPECT_TRUE(SaveData::loadBool("Mission1_Record"));
}

} // namespace
