// A talk with a choice, run end to end in a headless scene the way the field runs it: the talk,
// its finish callback, read, choiceupdate, a tapped option, Testa, the result line, releaser.
#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

class TalkChoiceSceneTest : public DialogueTest {
protected:
    MiniField field;

    void SetUp() override {
        DialogueTest::SetUp();
        writeChoicePictures();
        writePng("お金_32.png", 32, 32);
        writeSerifTable({{9, 5, "Want the key?\\nIt costs 300."}, {9, 6, "Pleasure doing business."},
                         {9, 7, "Suit yourself."}, {9, 8, "Come back later."}});
        writeFile("images/M1_選択肢.csv", "charID,SerifNo,CategoryNo,ChoiceNo,ChoiceMsg,Serif,Money\n"
                                          "9,5,0,,Buy the key?,,0\n"
                                          "9,6,0,1,Buy,s,300\n"
                                          "9,7,0,2,No,s,0\n"
                                          "10,1,0,,x,,0\n"
                                          "9999,0,0,,,,0\n");
        SaveData::saveInt("CharNo", 9);  // the event judgement stores the partner's number
        ASSERT_NO_FATAL_FAILURE(field.open(runLayer()));
    }

    // Taps until the running talk has finished.
    void readThrough() {
        for (int i = 0; i < 20 && field.talkRunning; ++i) {
            frames(2);
            tap();
        }
        ASSERT_FALSE(field.talkRunning);
    }

    eng::Vec2 optionCentre(int tag) {
        eng::Node* b = field.choices->childByTag(Choice::kBoxTag)->childByTag(tag);
        EXPECT_TRUE(b);
        return b ? b->worldBoundingBox().center() : eng::Vec2();
    }

    void startTalk(int line) {
        field.pendingLine = line;
        field.serifget(line);
    }
};

TEST_F(TalkChoiceSceneTest, PaidOptionPlaysItsLineAndClosesTheBox) {
    SaveData::saveInt("所持金", 500);
    field.golds->GoldUpdate();
    startTalk(5);
    ASSERT_TRUE(field.talk);
    EXPECT_EQ(field.talk->getPages(), (std::vector<std::string>{"Want the key?\nIt costs 300."}));
    readThrough();

    // The finished talk opened the box.
    EXPECT_TRUE(field.choicePending);
    EXPECT_TRUE(field.choices->BoxShown);
    EXPECT_FALSE(SaveData::loadBool("Serif_END3"));
    EXPECT_TRUE(SaveData::loadBool("Serif_END2"));
    EXPECT_EQ(SaveData::loadInt("9_EventNo_5"), 5);

    tap(optionCentre(1));  // the pick, and the field takes it on the same frame's update
    frames(1);
    EXPECT_EQ(SaveData::loadInt("所持金"), 200);
    EXPECT_EQ(field.choices->getTesta(), 0);
    EXPECT_FALSE(field.choices->BoxShown);
    EXPECT_FALSE(field.choices->Picked);
    EXPECT_FALSE(SaveData::loadBool("Serif_END2"));
    ASSERT_TRUE(field.talkRunning);
    EXPECT_EQ(field.played.back(), (std::vector<std::string>{"Pleasure doing business.\n"}));
    EXPECT_EQ(SaveData::loadInt("9_EventNo_6"), 6);
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_9"), 6);

    readThrough();  // the result line has no block of its own
    EXPECT_FALSE(field.choicePending);
    EXPECT_FALSE(field.choices->BoxShown);
    EXPECT_EQ(field.pendingLine, 0);
    EXPECT_EQ(SaveData::loadInt("EventNo_6"), 6);
    EXPECT_EQ(field.played.size(), 2u);
    EXPECT_EQ(effectsOf("regi.mp3"), 1);
}

TEST_F(TalkChoiceSceneTest, MoneyShortOptionPlaysTheMoneyShortLine) {
    SaveData::saveInt("所持金", 100);
    startTalk(5);
    readThrough();
    ASSERT_TRUE(field.choices->BoxShown);
    tap(optionCentre(1));
    frames(1);
    EXPECT_EQ(field.played.back(), (std::vector<std::string>{"所持金が足りなかった..."}));
    EXPECT_EQ(SaveData::loadInt("所持金"), 100);
    EXPECT_EQ(SaveData::loadInt("9_EventNo_6"), 0);
    EXPECT_FALSE(field.choices->BoxShown);
    readThrough();
    EXPECT_EQ(effectsOf("regi.mp3"), 0);
}

TEST_F(TalkChoiceSceneTest, TapsOffTheOptionsPickNothing) {
    startTalk(5);
    readThrough();
    ASSERT_TRUE(field.choices->BoxShown);
    tap(eng::Vec2(2, 2));
    frames(2);
    EXPECT_TRUE(field.choices->BoxShown);
    EXPECT_EQ(field.choices->getTesta(), 0);
    tap(optionCentre(2));
    frames(1);
    EXPECT_EQ(field.played.back(), (std::vector<std::string>{"Suit yourself.\n"}));
}

TEST_F(TalkChoiceSceneTest, LineWithoutTextStillEndsTheTalk) {
    startTalk(0);  // no entry for (9, 0): no pages
    ASSERT_TRUE(field.talk);
    EXPECT_TRUE(field.talk->getPages().empty());
    frames(2);
    tap();
    EXPECT_FALSE(field.talkRunning);
    EXPECT_EQ(SaveData::loadInt("EventNo_0"), 0);
    EXPECT_FALSE(field.choices->BoxShown);
}

TEST_F(TalkChoiceSceneTest, WithoutTheFontTheFinishPathStillRuns) {
    eng::Files::clearSearchPaths();  // the font is gone
    eng::Files::dropLookupCache();
    startTalk(5);
    EXPECT_EQ(field.talk, nullptr);
    EXPECT_FALSE(field.talkRunning);
    EXPECT_FALSE(field.choicePending);  // no tap ended the talk, so no box
    EXPECT_EQ(SaveData::loadInt("9_EventNo_5"), 5);
}

} // namespace
