// The monitor hotspot: the room, the tap area, when it opens the monitor screen and when not.
#include "mainstory/field/field_support.h"

#include "engine/core/value.h"
#include "mainstory/panels/Item.h"

namespace fieldtest {
namespace {

class FieldMonitor : public FieldTest {
protected:
    eng::Rect object(const std::string& name) const {
        const eng::ValueMap o = field()->getTiledMap()->objectGroup("Monitor")->object(name);
        return eng::Rect(eng::lookup(o, "x").asFloat(), eng::lookup(o, "y").asFloat(), eng::lookup(o, "width").asFloat(),
                         eng::lookup(o, "height").asFloat());
    }
    // The hero in the middle of the room; the monitor's centre on screen.
    eng::Vec2 enterRoom() {
        teleport(object("Room").center());
        frames(1);
        // The first touch loads the room; the frame after it finds the hero inside.
        tap(eng::Vec2(20, 20));
        frames(1);
        return monitorOnScreen();
    }
    eng::Vec2 monitorOnScreen() const { return field()->getMapLayer()->toWorld(object("Monitor").center()); }
    std::size_t depth() const { return eng::Engine::get().stackDepth(); }
};

TEST_F(FieldMonitor, ATapOnTheMonitorFromTheRoomOpensTheMonitorScreen) {
    start(1, "1Fα.tmx");
    const eng::Vec2 monitor = enterRoom();
    ASSERT_TRUE(field()->getMonitors()->isHeroInRoom());
    tap(monitor);
    EXPECT_EQ(effectsOf("Cyber03-1.mp3"), 1);
    EXPECT_EQ(eng::Audio::effectsVolume(), 1.0f);
    frames(40);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(eng::Engine::get().runningScene()->rootLayer()->className(), "MonitorScene");
    eng::Engine::get().popScene();
    frames(2);
    EXPECT_NE(field(), nullptr);
}

TEST_F(FieldMonitor, OutsideTheRoomOrBesideTheMonitorNothingOpens) {
    start(1, "1Fα.tmx");
    tap(monitorOnScreen());
    frames(40);
    EXPECT_EQ(depth(), 1u);
    const eng::Vec2 monitor = enterRoom();
    tap(monitor + eng::Vec2(0, -150));
    frames(40);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(effectsOf("Cyber03-1.mp3"), 0);
}

// Under a message, a choice box or an open panel the tap is not for the monitor.
TEST_F(FieldMonitor, TapsThatBelongToAnOpenBoxOrPanelAreIgnored) {
    for (int busy = 0; busy < 3; ++busy) {
        SCOPED_TRACE(busy);
        TearDown();
        SetUp();
        Stage1Scene* f = start(1, "1Fα.tmx");
        const eng::Vec2 monitor = enterRoom();
        if (busy == 0) {
            SaveData::saveInt("CharNo", 5);
            f->Serifget(1);
        } else if (busy == 1) {
            f->getChoices()->BoxShown = true;
        } else {
            tap(f->getItemMenu()->getMapNode()->childByTag(Panel::kIconTag)->worldBoundingBox().center());
            frames(2);
            ASSERT_TRUE(f->getItemMenu()->isOpen());
        }
        tap(monitor);
        frames(40);
        EXPECT_EQ(depth(), 1u);
        EXPECT_EQ(effectsOf("Cyber03-1.mp3"), 0);
    }
}

// Each first floor brings its own rectangles, whatever the other mission left in the store.
TEST_F(FieldMonitor, EveryFirstFloorReadsItsOwnRectangles) {
    start(1, "1Fα.tmx");
    const eng::Rect m1 = object("Monitor");
    TearDown();
    SetUp();
    SaveData::saveBool("MonitorFLG", true);
    SaveData::saveInt("MoniRec:x", static_cast<int>(m1.origin.x));
    SaveData::saveInt("MoniRec:y", static_cast<int>(m1.origin.y));
    SaveData::saveInt("MoniRec:width", static_cast<int>(m1.size.width));
    SaveData::saveInt("MoniRec:height", static_cast<int>(m1.size.height));
    Stage1Scene* f = start(2, "1Fα.tmx");
    const eng::Rect m2 = object("Monitor");
    ASSERT_FALSE(m1 == m2);
    EXPECT_EQ(f->getMonitors()->getMonitorRect(), m2);
    EXPECT_EQ(SaveData::loadInt("MoniRec:x"), static_cast<int>(m2.origin.x));
    EXPECT_EQ(SaveData::loadInt("RoomRec:width"), static_cast<int>(object("Room").size.width));
    EXPECT_FALSE(SaveData::loadBool("MonitorFLG"));
    tap(enterRoom());
    frames(40);
    EXPECT_EQ(depth(), 2u);
}

TEST_F(FieldMonitor, OtherFloorsHaveNoHotspot) {
    Stage1Scene* f = start(1, "2F.tmx");
    EXPECT_FALSE(f->getMonitors()->isRoomKnown());
    EXPECT_EQ(f->getMonitors()->getListener(), nullptr);
    f->getMonitors()->SavedMonitor(heroAt());
    EXPECT_FALSE(f->getMonitors()->isHeroInRoom());
}

}  // namespace
}  // namespace fieldtest
