// The money counter: its figure, paying and receiving, and the till sound.
#include "dialogue/Gold.h"

#include <climits>

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

// Fixture for the counter. It seeds the stored money, builds a Gold over it and reads the result
// back as text, so a test can compare the store, the label and the till calls.
class GoldTest : public DialogueTest {
protected:
    Gold* make(int money) {
        // The money has to be stored before create(), because the counter takes its figure when it
        // is built and does not follow later saves.
        SaveData::saveInt("所持金", money);
        writePng("お金_32.png", 32, 32);
        Gold* g = Gold::create();
        EXPECT_TRUE(g);
        return g;
    }
    // Looks the label up afresh on each call. The fallback text can never equal a number, so a
    // missing label shows up as a failed comparison instead of a null access.
    static std::string figure(Gold* g) {
        auto* label = dynamic_cast<eng::Label*>(g->childByTag(Gold::kLabelTag));
        return label ? label->string() : "<no label>";
    }
    static int tills() { return effects("regi.mp3", 1.0f); }
};

TEST_F(GoldTest, ShowsTheStoredMoneyBesideTheCoin) {
    Gold* g = make(300);
    ASSERT_TRUE(g);
    EXPECT_EQ(figure(g), "300");
    auto* label = dynamic_cast<eng::Label*>(g->childByTag(Gold::kLabelTag));
    ASSERT_TRUE(label);
    const eng::Size v = eng::Engine::get().visibleSize();
    EXPECT_EQ(label->position(), eng::Vec2(v.width * 0.5f + 170, v.height - 50));
    EXPECT_EQ(label->globalZ(), 22);
    EXPECT_EQ(label->fontSize(), 20);
    eng::Sprite* coin = nullptr;
    for (eng::Node* n : g->children())
        if (auto* s = dynamic_cast<eng::Sprite*>(n)) coin = s;
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->position(), label->position() + eng::Vec2(-50, 3));
    EXPECT_EQ(coin->globalZ(), 21);
    EXPECT_EQ(coin->texture()->filter(), eng::Filter::Nearest);
    bool preloaded = false;
    for (const eng::AudioCall& c : eng::Audio::calls()) preloaded |= c.op == "preload" && c.file == "regi.mp3";
    EXPECT_TRUE(preloaded);

    SaveData::saveInt("所持金", -20);
    EXPECT_EQ(figure(g), "300");  // the counter does not watch the store
    g->GoldUpdate();
    EXPECT_EQ(figure(g), "-20");
}

TEST_F(GoldTest, PaysOnlyWhatIsHeld) {
    struct Case {
        int money, price;
        bool paid;
        int after;
    };
    // 499 against 500 is refused and stays 499. A price of 0 still counts as paid and sounds the
    // till, and a price of -50 adds, so 100 becomes 150.
    for (Case c : {Case{500, 500, true, 0}, Case{499, 500, false, 499}, Case{0, 0, true, 0}, Case{1200, 300, true, 900},
                   Case{100, -50, true, 150}}) {
        Gold* g = make(c.money);
        ASSERT_TRUE(g);
        // Forgets the calls of earlier passes, so tills() counts this payment alone.
        eng::Audio::clearCalls();
        EXPECT_EQ(g->subtraction(c.price), c.paid) << c.money << " - " << c.price;
        EXPECT_EQ(SaveData::loadInt("所持金"), c.after);
        EXPECT_EQ(figure(g), std::to_string(c.after));
        EXPECT_EQ(tills(), c.paid ? 1 : 0);
    }
}

TEST_F(GoldTest, AdditionAddsAnyAmountAndSoundsAfterTheRefresh) {
    Gold* g = make(200);
    ASSERT_TRUE(g);
    g->addition(1000);
    EXPECT_EQ(SaveData::loadInt("所持金"), 1200);
    EXPECT_EQ(figure(g), "1200");
    EXPECT_EQ(tills(), 1);
    g->addition(0);
    g->addition(-1300);
    EXPECT_EQ(SaveData::loadInt("所持金"), -100);
    // The calls are not cleared in between: the additions of 1000, 0 and -1300 sound once each,
    // which makes 3.
    EXPECT_EQ(tills(), 3);
}

TEST_F(GoldTest, MoneyNeverWrapsAround) {
    Gold* g = make(INT_MAX - 5);
    ASSERT_TRUE(g);
    // INT_MAX - 5 + 100 would pass the limit by 95, so the sum has to stop at INT_MAX.
    g->addition(100);
    EXPECT_EQ(SaveData::loadInt("所持金"), INT_MAX);
    // Changed behind the counter's back: the next addition must start from the store, not from the
    // figure on the label.
    SaveData::saveInt("所持金", INT_MIN + 5);
    g->addition(-100);
    EXPECT_EQ(SaveData::loadInt("所持金"), INT_MIN);
    SaveData::saveInt("所持金", 10);
    EXPECT_TRUE(g->subtraction(INT_MIN));  // paying a huge negative amount adds, clamped
    EXPECT_EQ(SaveData::loadInt("所持金"), INT_MAX);
    SaveData::saveInt("所持金", -10);
    EXPECT_FALSE(g->subtraction(INT_MAX));
    EXPECT_EQ(SaveData::loadInt("所持金"), -10);
}

TEST_F(GoldTest, BuildsFromTheStandInPack) {
    usePack();
    SaveData::saveInt("所持金", 200);
    Gold* g = Gold::create();
    ASSERT_TRUE(g);
    EXPECT_EQ(figure(g), "200");
    EXPECT_EQ(g->children().size(), 2u);
    for (const eng::LogEntry& e : eng::logEntries()) EXPECT_LT(e.priority, eng::LogPriority::Warn) << e.message;
}

} // namespace
