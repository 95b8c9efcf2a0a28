// The joystick, the hero's walk with the wall stop, and every way a drag ends.
#include "mainstory/field/field_support.h"

#include <algorithm>

#include "mainstory/panels/Item.h"
#include "mainstory/panels/easyMap.h"

namespace fieldtest {
namespace {

using FieldMovement = FieldTest;

struct ZoneCase {
    float drag;
    float knobOffset;
    int speed;
};

TEST_F(FieldMovement, TheKnobsThreeZonesSetTheSpeedOfTheSameFrame) {
    const ZoneCase cases[] = {{20, 20, 4}, {50, 33, 3}, {100, 45, 5}};
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.drag);
        TearDown();
        SetUp();
        Stage1Scene* f = start(1, "2F.tmx");
        const eng::Vec2 before = heroAt();
        drag(eng::Vec2(c.drag, 0), 1);
        // The move event's direction is walked by the update of the frame it arrived in.
        EXPECT_EQ(speed, c.speed);
        EXPECT_EQ(knob()->position(), f->getJoystickBg()->position() + eng::Vec2(c.knobOffset, 0));
        EXPECT_EQ(heroAt(), before + eng::Vec2(static_cast<float>(c.speed), 0));
        EXPECT_EQ(f->lowerHero()->position(), heroAt());
        release();
        EXPECT_EQ(knob()->position(), f->getJoystickBg()->position());
    }
}

struct DirectionCase {
    eng::Vec2 drag;
    int held;  // 0 right, 1 left, 2 up, 3 down
};

TEST_F(FieldMovement, ADiagonalDragHoldsTheLastDirectionThatPassesItsTest) {
    const DirectionCase cases[] = {
        {{70.7f, 70.7f}, 2}, {{80, 60}, 0}, {{-80, -60}, 1}, {{-70.7f, -70.7f}, 3}, {{0, 100}, 2}};
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.held);
        TearDown();
        SetUp();
        Stage1Scene* f = start(1, "Juiler_room_C.tmx");
        drag(c.drag, 1);
        for (int d = 0; d < 4; ++d) EXPECT_EQ(f->heldDirection(d), d == c.held) << d;
    }
}

TEST_F(FieldMovement, TheFirstMoveStartsTheSoundAndTheSecondTheWalkOnBothSprites) {
    Stage1Scene* f = start(1, "2F.tmx");
    drag(eng::Vec2(60, 0), 1);
    EXPECT_EQ(effectsOf("walk-asphalt2.mp3"), 1);
    EXPECT_NE(f->getHero()->getCurActionState(), action_status::RightWalk);
    move(1, eng::Vec2(250, 300));
    frames(1);
    EXPECT_EQ(effectsOf("walk-asphalt2.mp3"), 1);
    EXPECT_EQ(f->getHero()->getCurActionState(), action_status::RightWalk);
    EXPECT_EQ(f->lowerHero()->getCurActionState(), action_status::RightWalk);
    // Both halves stand still in the direction walked once the finger lifts.
    release();
    EXPECT_EQ(f->getHero()->getCurActionState(), action_status::RightIdle);
    EXPECT_EQ(f->lowerHero()->getCurActionState(), action_status::RightIdle);
    EXPECT_FALSE(f->isWalkSoundOn());
}

TEST_F(FieldMovement, AWallPointInTheFootRectangleUndoesTheMoveInTheSameFrame) {
    Stage1Scene* f = start(1, "2F.tmx");
    const std::vector<eng::Vec2>& walls = f->getWallPoints();
    ASSERT_FALSE(walls.empty());
    // The right border: the wall points farthest right, one of them in the middle.
    float right = 0;
    for (const eng::Vec2& w : walls) right = std::max(right, w.x);
    std::vector<eng::Vec2> border;
    for (const eng::Vec2& w : walls)
        if (w.x == right) border.push_back(w);
    const eng::Vec2 w = border[border.size() / 2];
    // Foot rectangle (x + 5, y - 5, 58, 70): one point short of the wall.
    const eng::Vec2 at(w.x - 64, w.y - 30);
    teleport(at);
    drag(eng::Vec2(60, 0), 1);
    EXPECT_EQ(heroAt(), at);
    EXPECT_EQ(f->lowerHero()->position(), at);
    // The mini map saw the step that was undone.
    EXPECT_EQ(f->getMapMenu()->getMarkerPoint(), at + eng::Vec2(static_cast<float>(speed), 0));
    release();
    drag(eng::Vec2(-60, 0), 1);
    EXPECT_EQ(heroAt(), at - eng::Vec2(static_cast<float>(speed), 0));
}

TEST_F(FieldMovement, MovesAreIgnoredOutsideTheWindowAndUnderAChoiceBox) {
    Stage1Scene* f = start(1, "Juiler_room_C.tmx");
    const eng::Vec2 at = heroAt();
    down(2, eng::Vec2(400, 300));
    frames(1);
    move(2, eng::Vec2(480, 300));
    frames(2);
    EXPECT_FALSE(f->heldDirection(0));
    EXPECT_EQ(heroAt(), at);
    up(2, eng::Vec2(480, 300));
    frames(1);

    f->getChoices()->BoxShown = true;
    drag(eng::Vec2(60, 0), 2);
    EXPECT_FALSE(f->heldDirection(0));
    EXPECT_EQ(heroAt(), at);
    EXPECT_FALSE(f->isWalkSoundOn());
}

// A drag whose end never comes must not leave the hero walking with the sound looping.
TEST_F(FieldMovement, ACancelledDragAndAPushedScreenActAsARelease) {
    Stage1Scene* f = start(1, "2F.tmx");
    drag(eng::Vec2(60, 0), 2);
    ASSERT_TRUE(f->heldDirection(0));
    touch(eng::TouchPhase::Cancelled, 1, eng::Vec2(240, 300));
    frames(1);
    EXPECT_FALSE(f->heldDirection(0));
    EXPECT_FALSE(f->isWalkSoundOn());
    EXPECT_FALSE(f->isWalkAnimArmed());
    EXPECT_EQ(knob()->position(), f->getJoystickBg()->position());
    EXPECT_EQ(f->getHero()->getCurActionState(), action_status::RightIdle);
    EXPECT_EQ(f->lowerHero()->getCurActionState(), action_status::RightIdle);

    // A second finger on the gear while the first drags: the options cover the field.
    drag(eng::Vec2(60, 0), 2);
    ASSERT_TRUE(f->heldDirection(0));
    eng::Node* gear = f->getBlackLayer()->childByTag(Stage1Scene::kGearIconTag);
    down(2, gear->worldBoundingBox().center());
    frames(2);
    EXPECT_EQ(eng::Engine::get().stackDepth(), 2u);
    EXPECT_FALSE(f->heldDirection(0));
    EXPECT_FALSE(f->isWalkSoundOn());
    int stops = 0;
    for (const eng::AudioCall& c : eng::Audio::calls())
        if (c.op == "stopEffect") ++stops;
    EXPECT_GT(stops, 0);
    eng::Engine::get().popScene();
    frames(2);
    const eng::Vec2 at = heroAt();
    frames(10);
    EXPECT_EQ(heroAt(), at);

    // A panel opened by a second finger swallows the rest of the drag.
    up(2, gear->worldBoundingBox().center());
    frames(1);
    drag(eng::Vec2(60, 0), 2);
    ASSERT_TRUE(f->heldDirection(0));
    eng::Node* icon = f->getItemMenu()->getMapNode()->childByTag(Panel::kIconTag);
    down(3, icon->worldBoundingBox().center());
    frames(1);
    up(3, icon->worldBoundingBox().center());
    frames(2);
    ASSERT_TRUE(f->getItemMenu()->isOpen());
    EXPECT_FALSE(f->heldDirection(0));
    EXPECT_FALSE(f->isWalkSoundOn());
    const eng::Vec2 still = heroAt();
    frames(5);
    EXPECT_EQ(heroAt(), still);
}

}  // namespace
}  // namespace fieldtest
