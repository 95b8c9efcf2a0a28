// Frame animations: frame floor(t x count), ending on the last frame, loops counted in.
#include "media/test_render_support.h"
#include "engine/scene/action.h"

namespace {

using namespace eng;
using namespace mediatest;

class SpriteAnimate : public ::testing::Test {
protected:
    void SetUp() override {
        Texture* t = Texture::createFromImage(solid(16, 4, kRed), "");
        for (int i = 0; i < 4; ++i)
            frames.push_back(SheetFrame::create(t, Rect(4.0f * i, 0, 4, 4), false, Vec2(), Size(4, 4 + i),
                                                 "f" + std::to_string(i) + ".png"));
        sprite = Sprite::create();
    }
    // Runs the action one frame at a time as the frame loop does; the frame names seen per step.
    std::vector<std::string> play(Action* a) {
        std::vector<std::string> seen;
        a->startOn(sprite);
        for (int i = 0; i < 1000 && !a->isDone(); ++i) {
            a->step(kFrameSeconds);
            seen.push_back(sprite->shownFrameName());
        }
        return seen;
    }
    ScratchResources res;
    std::vector<SheetFrame*> frames;
    Sprite* sprite = nullptr;
};

TEST_F(SpriteAnimate, ShowsEachFrameForItsDelayAndEndsOnTheLast) {
    // 3 frames of 0.1 s: 6 steps each; the first step is at elapsed 0.
    Animate* a = Animate::create(Animation::create({frames[0], frames[1], frames[2]}, 0.1f));
    EXPECT_FLOAT_EQ(a->duration(), 0.3f);
    std::vector<std::string> seen = play(a);
    ASSERT_GE(seen.size(), 18u);
    ASSERT_LE(seen.size(), 20u);
    EXPECT_EQ(seen[0], "f0.png");
    EXPECT_EQ(seen[3], "f0.png");
    EXPECT_EQ(seen[9], "f1.png");
    EXPECT_EQ(seen[15], "f2.png");
    EXPECT_EQ(seen.back(), "f2.png");
    EXPECT_EQ(sprite->contentSize(), Size(4, 6));  // the frame's original size
}

TEST_F(SpriteAnimate, LoopsRepeatTheFramesAndStillEndOnTheLast) {
    Animate* a = Animate::create(Animation::create({frames[0], frames[3]}, 0.05f, 3));
    EXPECT_FLOAT_EQ(a->duration(), 0.3f);
    std::vector<std::string> seen = play(a);
    std::vector<std::string> changes;
    for (const std::string& s : seen)
        if (changes.empty() || changes.back() != s) changes.push_back(s);
    EXPECT_EQ(changes, (std::vector<std::string>{"f0.png", "f3.png", "f0.png", "f3.png", "f0.png", "f3.png"}));
}

// One frame played once: it is shown at once and stays after one delay.
TEST_F(SpriteAnimate, OneFrameAnimation) {
    Animate* a = Animate::create(Animation::create({frames[2]}, 0.1f));
    std::vector<std::string> seen = play(a);
    EXPECT_EQ(seen.front(), "f2.png");
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(sprite->shownFrameName(), "f2.png");

    // The clone replays from the beginning, inside a repeat-forever too.
    sprite->setFrame(frames[0]);
    Loop* r = Loop::create(Animate::create(Animation::create({frames[1], frames[2]}, 0.1f)));
    r->startOn(sprite);
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        r->step(kFrameSeconds);
        names.push_back(sprite->shownFrameName());
    }
    EXPECT_EQ(names[0], "f1.png");
    EXPECT_EQ(names[8], "f2.png");
    EXPECT_EQ(names[15], "f1.png");
}

}  // namespace
