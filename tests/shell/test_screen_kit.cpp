// The screen kit: listeners that share or claim touches, buttons acting on touch end, stand-ins
// for missing pictures and fonts.
#include <string>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"
#include "shell/shell_test_support.h"

namespace {

using shelltest::ShellTest;

class ShellScreenKit : public ShellTest {
protected:
    // The base fixture and the display come first, because the scene and its layers are built on
    // them. The layers differ in z order, 0 and 1, which settles which listener is offered a touch
    // first.
    void SetUp() override {
        ShellTest::SetUp();
        prepareDisplay();
        scene_ = eng::Scene::create();
        under_ = eng::Layer::create();
        over_ = eng::Layer::create();
        scene_->addChild(under_, 0);
        scene_->addChild(over_, 1);
        eng::Engine::get().runFirstScene(scene_);
        frames(2);
    }
    eng::Scene* scene_ = nullptr;
    eng::Layer* under_ = nullptr;
    eng::Layer* over_ = nullptr;
};

TEST_F(ShellScreenKit, ListenerSharesOrClaimsWhatItTakes) {
    for (shell::Touches mode : {shell::Touches::Share, shell::Touches::Claim}) {
        int ended = 0, belowBegan = 0;
        // Both listeners are retained so that the pointers given to remove stay valid. The
        // handlers capture this round's counters by reference, so both must be removed before the
        // round ends, or the next tap would write to counters that are gone.
        eng::Retained<eng::OneTouchListener> top(
            shell::listenForTouches(over_, {.ended = [&](eng::Touch*) { ++ended; }}, mode));
        // Counts the touch, then declines it by returning false, so only the began call can show
        // whether the upper listener let it through.
        eng::Retained<eng::OneTouchListener> below(
            shell::listenForTouches(under_, {.began = [&](eng::Touch*) { return ++belowBegan, false; }}));
        tap(shell::visibleArea().m);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(belowBegan, mode == shell::Touches::Share ? 1 : 0);
        eng::Engine::get().touches().remove(top.get());
        eng::Engine::get().touches().remove(below.get());
    }
}

TEST_F(ShellScreenKit, ButtonActsOnTouchEndOnly) {
    int tapped = 0;
    eng::Button* b = shell::button("YES.png", "YES_color.png", shell::visibleArea().m, [&](eng::Node*) { ++tapped; });
    over_->addChild(b);
    frames(1);
    // The centre is read from the laid-out button, and the check below ties it to the point passed
    // in: a button is placed by its middle, not by a corner.
    const eng::Vec2 at = b->worldBoundingBox().center();
    EXPECT_EQ(at, shell::visibleArea().m);
    eng::Engine::get().queueTouch(eng::TouchPhase::Began, 1, at);
    frames(1);
    EXPECT_EQ(tapped, 0);
    eng::Engine::get().queueTouch(eng::TouchPhase::Ended, 1, at);
    frames(1);
    EXPECT_EQ(tapped, 1);

    // A later handler replaces the first.
    int second = 0;
    // The handler is replaced, not added: after the next tap the first counter still stands at 1.
    shell::onTapped(b, [&](eng::Node*) { ++second; });
    tap(at);
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(ShellScreenKit, MissingPictureAndFontKeepTheLayout) {
    const eng::Vec2 at(40, 60);
    eng::Node* picture = shell::picture("no_such_picture.png", at);
    EXPECT_EQ(picture->position(), at);
    EXPECT_EQ(picture->anchor(), eng::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(eng::logContains("missing picture no_such_picture.png"));

    usePackWithout(shell::kFont);
    // Dropped after the pack changes, since a font loaded earlier could otherwise still serve the
    // label.
    eng::dropUnusedMedia();
    eng::Node* label = shell::label("text", 20, at);
    EXPECT_EQ(dynamic_cast<eng::Label*>(label), nullptr);
    EXPECT_EQ(label->position(), at);
    EXPECT_TRUE(eng::logContains("missing font"));
}

} // namespace
