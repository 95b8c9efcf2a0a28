// Short story chains on the stand-in pack, played as the field plays them: the judgement picks the
// line, the talk types it, the choice box takes a pick, and the next talk follows from what the
// pick stored.
#include "dialogue/Judgment.h"

#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

class StoryChainTest : public DialogueTest {
protected:
    MiniField field;

    void start(int mission) {
        usePack();
        SaveData::saveBool("NextMission", mission == 2);
        SaveData::saveInt("所持金", 200);
        field.mission = mission;
        ASSERT_NO_FATAL_FAILURE(field.open(runLayer()));
    }

    // A tap on the talk button next to `name`, read to the end.
    int talkTo(const std::string& name) {
        SaveData::saveBool("MUKOU", true);
        int line = Judgment::GetEvent(nullptr, {}, nullptr, nullptr, name, field.golds, field.mission);
        field.pendingLine = line;
        field.serifget(line);
        readThrough();
        return line;
    }

    void readThrough() {
        for (int i = 0; i < 40 && field.talkRunning; ++i) {
            frames(2);
            tap();
        }
        ASSERT_FALSE(field.talkRunning);
    }

    void pick(int slot) {
        ASSERT_TRUE(field.choices->BoxShown);
        eng::Node* box = field.choices->childByTag(Choice::kBoxTag);
        ASSERT_TRUE(box);
        eng::Node* button = box->childByTag(slot);
        ASSERT_TRUE(button);
        tap(button->worldBoundingBox().center());
        frames(1);
        readThrough();
    }
};

TEST_F(StoryChainTest, MissionOneSidSendsTheGuardForTheMemo) {
    start(1);
    EXPECT_EQ(talkTo("Sid"), 1);
    EXPECT_FALSE(field.choices->BoxShown);
    EXPECT_EQ(talkTo("Sid"), 2);  // his request comes with a choice
    pick(1);
    EXPECT_EQ(SaveData::loadInt("19_EventNo_19"), 19);
    EXPECT_EQ(SaveData::loadInt("EventNo_19"), 19);  // releases the memo in Kyle's room
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_19"), 19);
    EXPECT_EQ(talkTo("Sid"), 7);  // waiting for the drug now

    SaveData::saveString("ItemName_20", eng::RcString::create("怪しいクスリ"));
    EXPECT_EQ(talkTo("Sid"), 5);
    EXPECT_EQ(SaveData::loadString("ItemName_20"), "");
    EXPECT_EQ(talkTo("Sid"), 6);
}

TEST_F(StoryChainTest, MissionTwoRayAnswersTheQuestionHeWasAsked) {
    start(2);
    EXPECT_EQ(talkTo("Ray"), 1);
    EXPECT_EQ(talkTo("Ray"), 2);
    pick(1);
    EXPECT_EQ(SaveData::loadInt("12_EventNo2_3"), 3);  // the mission-2 record comes from the pick
    EXPECT_EQ(talkTo("Ray"), 4);
    EXPECT_EQ(talkTo("Ray"), 4);
    EXPECT_EQ(SaveData::loadInt("CharNo"), 12);
}

TEST_F(StoryChainTest, MissionTwoClockChanAndTomPayOnce) {
    start(2);
    SaveData::saveString("ItemName_124", eng::RcString::create("Sidの部屋で見つけたICレコーダー"));
    EXPECT_EQ(talkTo("Clock"), 1);
    EXPECT_EQ(talkTo("Chan"), 2);
    EXPECT_EQ(SaveData::loadInt("32_EventNo2_2"), 2);
    EXPECT_EQ(talkTo("Tom"), 8);
    EXPECT_EQ(SaveData::loadInt("所持金"), 1200);
    EXPECT_EQ(field.golds->childByTag(50) ? static_cast<eng::Label*>(field.golds->childByTag(50))->string() : "",
              "1200");
    EXPECT_EQ(talkTo("Tom"), 9);
    EXPECT_EQ(SaveData::loadInt("所持金"), 1200);
}

}  // namespace
