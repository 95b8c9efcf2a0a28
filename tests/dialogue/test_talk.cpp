// The typewriter label: typing cadence, taps, page sound, flags and the finish callback.
#include "dialogue/Talk.h"

#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

class TalkTest : public DialogueTest {
protected:
    eng::Layer* layer = nullptr;
    int finishCalls = 0;
    eng::RefCounted* finishedWith = nullptr;
    std::vector<int> pageChanges;

    void SetUp() override {
        DialogueTest::SetUp();
        layer = runLayer();
    }

    Talk* make(const std::vector<std::string>& pages, bool withPageCallback = true) {
        Talk* t = Talk::createWithTTF(FontConfig{"PixelMplus10-Regular.ttf", 30}, pages, eng::HAlign::Left, 0,
                                      eng::Vec2());
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        t->setCallback([this](eng::RefCounted* who) {
            ++finishCalls;
            finishedWith = who;
        });
        if (withPageCallback) t->setCallbackChangedPage([this](int page) { pageChanges.push_back(page); });
        layer->addChild(t);
        return t;
    }

    static std::size_t shown(Talk* t) { return utf8Length(t->string()); }
    int pageSounds() const { return effects("poka03.mp3", 0.4f); }
};

TEST_F(TalkTest, TypesOneCharacterEveryOtherFrameAndCompletesTheFrameAfterTheLast) {
    Talk* t = make({"abcd"});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->string(), "");
    EXPECT_FALSE(t->getIsAllCharDisplayed());
    t->start();

    std::vector<std::size_t> len;
    std::vector<bool> done;
    std::vector<unsigned> phase;
    for (int i = 0; i < 12; ++i) {
        phase.push_back(eng::Engine::get().frameCount());
        eng::Engine::get().stepFrame();
        len.push_back(shown(t));
        done.push_back(t->getIsAllCharDisplayed());
    }
    // The first character comes on the first or second frame, as the global counter decides.
    const int first = len[0] == 1 ? 0 : 1;
    ASSERT_EQ(len[first], 1u);
    EXPECT_EQ(phase[first] % 2, 0u);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(len[first + 2 * j], std::size_t(j + 1)) << "step " << j;
        if (j < 3) {
            EXPECT_EQ(len[first + 2 * j + 1], std::size_t(j + 1));
        }
    }
    const int last = first + 6;  // the frame that showed "abcd"
    EXPECT_EQ(t->string(), "abcd");
    EXPECT_FALSE(done[last]);
    EXPECT_TRUE(done[last + 1]);
    EXPECT_FALSE(t->isUpdateScheduled());
    EXPECT_EQ(finishCalls, 0);
}

TEST_F(TalkTest, CycleAndSpeedSetHowOftenAndHowMuchIsTyped) {
    struct Case {
        unsigned cycle, speed;
    };
    for (Case c : {Case{3, 2}, Case{1, 1}, Case{2, 5}, Case{4, 3}}) {
        Talk* t = make({"abcdefg"});
        ASSERT_TRUE(t);
        t->setDispCycle(c.cycle);
        t->setDispSpeed(c.speed);
        t->start();
        std::size_t before = 0;
        for (int i = 0; i < 40 && !t->getIsAllCharDisplayed(); ++i) {
            const unsigned f = eng::Engine::get().frameCount();
            eng::Engine::get().stepFrame();
            const std::size_t now = shown(t);
            if (before < 7 && f % c.cycle == 0)
                EXPECT_EQ(now, std::min<std::size_t>(7, before + c.speed)) << c.cycle << "/" << c.speed;
            else
                EXPECT_EQ(now, before) << c.cycle << "/" << c.speed;
            before = now;
        }
        EXPECT_TRUE(t->getIsAllCharDisplayed());
        EXPECT_EQ(t->string(), "abcdefg");
        t->removeFromParent();
    }
}

TEST_F(TalkTest, TapsShowThePageThenTurnItWithTheSoundThenFinish) {
    Talk* t = make({"first page", "second"});
    ASSERT_TRUE(t);
    EXPECT_EQ(pageSounds(), 1);  // setting the page callback sounds the first page
    t->start();
    frames(3);
    ASSERT_LT(shown(t), 10u);

    tap();  // shows the page whole, does not turn it
    EXPECT_EQ(t->string(), "first page");
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    EXPECT_EQ(t->getCurrentPage(), 0u);
    EXPECT_TRUE(pageChanges.empty());
    EXPECT_EQ(pageSounds(), 1);

    tap();  // turns the page
    EXPECT_EQ(t->getCurrentPage(), 1u);
    EXPECT_EQ(pageChanges, std::vector<int>{1});
    EXPECT_EQ(pageSounds(), 2);
    EXPECT_LE(shown(t), 1u);
    EXPECT_FALSE(t->getIsAllCharDisplayed());
    frames(20);
    EXPECT_EQ(t->string(), "second");
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    EXPECT_FALSE(SaveData::loadBool("Serif_END3"));

    tap();  // finishes: no sound, flags, callback with the label
    EXPECT_EQ(pageSounds(), 2);
    EXPECT_TRUE(SaveData::loadBool("Serif_END3"));
    EXPECT_TRUE(SaveData::loadBool("Serif_END2"));
    EXPECT_EQ(finishCalls, 1);
    EXPECT_EQ(finishedWith, t);
    EXPECT_EQ(logCount("LabelAttributedBMFont : callback"), 1);
    EXPECT_EQ(t->string(), "second");
    EXPECT_TRUE(t->isFinished());

    // Later taps only log.
    SaveData::saveBool("Serif_END3", false);
    SaveData::saveBool("Serif_END2", false);
    tap();
    tap();
    EXPECT_EQ(finishCalls, 1);
    EXPECT_FALSE(SaveData::loadBool("Serif_END3"));
    EXPECT_FALSE(SaveData::loadBool("Serif_END2"));
    EXPECT_EQ(logCount("LabelAttributedBMFont : fin"), 2);
    EXPECT_EQ(pageChanges, std::vector<int>{1});
}

TEST_F(TalkTest, OnePageTalkFinishesAtTheSecondTapWithoutSound) {
    Talk* t = make({"only"});
    ASSERT_TRUE(t);
    t->start();
    tap();
    EXPECT_EQ(t->string(), "only");
    EXPECT_EQ(finishCalls, 0);
    tap();
    EXPECT_EQ(finishCalls, 1);
    EXPECT_EQ(pageSounds(), 1);
    EXPECT_TRUE(pageChanges.empty());
}

TEST_F(TalkTest, ItemGotTalkIsSilent) {
    SaveData::saveBool("ItemgetNow", true);
    Talk* t = make({"a", "b", "c"});
    ASSERT_TRUE(t);
    t->start();
    for (int i = 0; i < 6; ++i) tap();
    EXPECT_EQ(finishCalls, 1);
    EXPECT_EQ(pageChanges, (std::vector<int>{1, 2}));
    EXPECT_EQ(effectsOf("poka03.mp3"), 0);
}

TEST_F(TalkTest, WithoutPageCallbackTheFirstPageIsSilentAndTurnsSound) {
    Talk* t = make({"a", "b"}, false);
    ASSERT_TRUE(t);
    t->start();
    frames(4);
    EXPECT_EQ(pageSounds(), 0);
    tap();
    EXPECT_EQ(pageSounds(), 1);
    EXPECT_EQ(t->getCurrentPage(), 1u);
}

TEST_F(TalkTest, TapBetweenLastCharacterAndCompletionOnlyMarksThePageComplete) {
    Talk* t = make({"ab", "next"});
    ASSERT_TRUE(t);
    t->start();
    for (int i = 0; i < 10 && shown(t) < 2; ++i) eng::Engine::get().stepFrame();
    ASSERT_EQ(t->string(), "ab");
    ASSERT_FALSE(t->getIsAllCharDisplayed());
    tap();
    EXPECT_EQ(t->string(), "ab");
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    EXPECT_EQ(t->getCurrentPage(), 0u);
    tap();
    EXPECT_EQ(t->getCurrentPage(), 1u);
}

TEST_F(TalkTest, EmptyPageIsCompleteAtTheFirstStep) {
    Talk* t = make({"", "b"});
    ASSERT_TRUE(t);
    t->start();
    frames(1);
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    tap();
    EXPECT_EQ(t->getCurrentPage(), 1u);
}

TEST_F(TalkTest, SpeedZeroShowsEveryPageWholeAtOnce) {
    Talk* t = make({"first", "second"});
    ASSERT_TRUE(t);
    t->setDispSpeed(0);
    t->start();
    EXPECT_EQ(t->string(), "first");
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    tap();
    EXPECT_EQ(t->string(), "second");
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    tap();
    EXPECT_EQ(finishCalls, 1);
}

TEST_F(TalkTest, StartAfterATapKeepsWhatIsShown) {
    Talk* t = make({"whole page"});
    ASSERT_TRUE(t);
    tap();  // before start: the page is shown whole
    EXPECT_EQ(t->string(), "whole page");
    t->start();
    frames(2);
    EXPECT_EQ(t->string(), "whole page");
    EXPECT_TRUE(t->getIsAllCharDisplayed());
}

TEST_F(TalkTest, NoPagesShowsNothingAndTheFirstTapFinishes) {
    Talk* t = make({});
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    t->start();
    frames(3);
    EXPECT_EQ(t->string(), "");
    EXPECT_EQ(finishCalls, 0);
    tap();
    EXPECT_EQ(finishCalls, 1);
    EXPECT_TRUE(SaveData::loadBool("Serif_END3"));
    EXPECT_TRUE(SaveData::loadBool("Serif_END2"));
    EXPECT_EQ(logCount("LabelAttributedBMFont : callback"), 1);
    tap();
    EXPECT_EQ(finishCalls, 1);
    EXPECT_EQ(logCount("LabelAttributedBMFont : fin"), 1);
}

TEST_F(TalkTest, TextBeyondTheBasicPlaneIsTypedWholeCharactersAtATime) {
    const std::string page = "a\xF0\x9F\x98\x80" "b\xF0\x9F\x8D\xA3";  // a, face, b, sushi
    Talk* t = make({page});
    ASSERT_TRUE(t);
    t->start();
    std::vector<std::string> seen;
    for (int i = 0; i < 20 && !t->getIsAllCharDisplayed(); ++i) {
        eng::Engine::get().stepFrame();
        if (!t->string().empty() && (seen.empty() || seen.back() != t->string())) seen.push_back(t->string());
    }
    EXPECT_TRUE(t->getIsAllCharDisplayed());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80" "b", page}));
}

TEST_F(TalkTest, HiddenLabelStillClaimsEveryTouch) {
    bool fieldSawTouch = false;
    eng::AllTouchesListener* field = eng::AllTouchesListener::create();
    field->onEnded = [&](const std::vector<eng::Touch*>&) { fieldSawTouch = true; };
    eng::Engine::get().touches().addAtPriority(field, 1);

    Talk* t = make({"a", "b"});
    ASSERT_TRUE(t);
    t->setVisible(false);
    t->start();
    tap(eng::Vec2(370, 660));  // far from the label
    tap(eng::Vec2(1, 1));
    EXPECT_EQ(t->getCurrentPage(), 1u);
    EXPECT_FALSE(fieldSawTouch);
}

TEST_F(TalkTest, LabelRemovedInsideItsFinishCallbackIsGoneAndTakesNoTouches) {
    Talk* t = Talk::createWithTTF(FontConfig{"PixelMplus10-Regular.ttf", 30}, {"x"}, eng::HAlign::Center, 0,
                                  eng::Vec2(40, 40));
    ASSERT_TRUE(t);
    int calls = 0;
    t->setCallback([&](eng::RefCounted* who) {
        ++calls;
        static_cast<eng::Node*>(static_cast<Talk*>(who))->removeFromParent();
    });
    layer->addChild(t);
    t->start();
    tap();
    tap();
    EXPECT_EQ(calls, 1);
    frames(1);  // the pool lets the label go
    EXPECT_EQ(logCount("LabelAttributedBMFont ~LabelAttributedBMFont()"), 1);

    bool fieldSawTouch = false;
    eng::AllTouchesListener* field = eng::AllTouchesListener::create();
    field->onEnded = [&](const std::vector<eng::Touch*>&) { fieldSawTouch = true; };
    eng::Engine::get().touches().addAtPriority(field, 1);
    tap();
    EXPECT_TRUE(fieldSawTouch);
    EXPECT_EQ(calls, 1);
}

TEST_F(TalkTest, MissingFontGivesNullAndIsReportedOnceAtStartUp) {
    EXPECT_EQ(Talk::createWithTTF(FontConfig{"NoSuchFont.ttf", 30}, {"x"}, eng::HAlign::Left, 0, eng::Vec2()),
              nullptr);
    EXPECT_EQ(logCount("LabelAttributedBMFont ~LabelAttributedBMFont()"), 1);
    EXPECT_EQ(effectsOf("poka03.mp3"), 0);

    EXPECT_FALSE(Talk::checkFont("NoSuchFont.ttf"));
    EXPECT_TRUE(eng::logContains("NoSuchFont.ttf"));
    EXPECT_TRUE(Talk::checkFont());
}

} // namespace
