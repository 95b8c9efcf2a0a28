/*
 * Reads the monitor and room rectangles of a mission's first floor and opens the monitor screen
 * when a tap hits the monitor. SavedMonitor has to be called with the hero's position as he moves,
 * since it alone sets the flag that onTouchBegan asks for. The rectangles travel from init to the
 * tap through the save store.
 */
#include "mainstory/field/Monitor.h"

#include "engine/core/value.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "shell/SaveData.h"

#include "mainstory/ending/MonitorScene.h"

namespace {

eng::Rect rectOf(const eng::ValueMap& o) {
    return eng::Rect(static_cast<float>(eng::lookup(o, "x").asInt()), static_cast<float>(eng::lookup(o, "y").asInt()),
                     static_cast<float>(eng::lookup(o, "width").asInt()),
                     static_cast<float>(eng::lookup(o, "height").asInt()));
}

void storeRect(const char* prefix, const eng::Rect& r) {
    const std::string p(prefix);
    SaveData::saveInt(p + ":x", static_cast<int>(r.origin.x));
    SaveData::saveInt(p + ":y", static_cast<int>(r.origin.y));
    SaveData::saveInt(p + ":width", static_cast<int>(r.size.width));
    SaveData::saveInt(p + ":height", static_cast<int>(r.size.height));
}

eng::Rect loadRect(const char* prefix) {
    const std::string p(prefix);
    return eng::Rect(static_cast<float>(SaveData::loadInt(p + ":x")), static_cast<float>(SaveData::loadInt(p + ":y")),
                     static_cast<float>(SaveData::loadInt(p + ":width")),
                     static_cast<float>(SaveData::loadInt(p + ":height")));
}

void pushMonitorScreen() {
    eng::Engine::get().pushScene(MonitorScene::createScene(), eng::Transition::fade(0.5f, eng::kWhite));
}

}  // namespace

Monitor* Monitor::create(eng::TileMap* map) { return eng::createObject<Monitor>(map); }

Monitor::~Monitor() {
    if (Listener_) eng::Engine::get().touches().remove(Listener_);
}

bool Monitor::init(eng::TileMap* map) {
    if (!eng::Layer::init()) return false;
    eng::Audio::preloadEffect(kSound);
    if (!map) return true;
    const std::string& path = map->filePath();
    // On other floors the layer is still created, but without a listener and with roomKnown false,
    // so taps and SavedMonitor do nothing there.
    if (path != "M1/map/1Fα.tmx" && path != "M2/map/1Fα.tmx") return true;
    eng::ObjectGroup* group = map->objectGroup("Monitor");
    if (!group) return true;

    // Both rectangles come from the floor being built: a cached monitor of the other mission's
    // map would put the tap area in the wrong place.
    monitorRect = rectOf(group->object("Monitor"));
    storeRect("MoniRec", monitorRect);
    storeRect("RoomRec", rectOf(group->object("Room")));
    roomKnown = true;
    SaveData::saveBool("MonitorFLG", false);

    eng::OneTouchListener* l = eng::OneTouchListener::create();
    // The listener does not claim its touches, so the field's own listener can still use the same
    // tap for dragging and talking.
    l->setClaimsTouches(false);
    l->onBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    setListener(l);
    eng::Engine::get().touches().addForNode(l, this);
    return true;
}

bool Monitor::onTouchBegan(eng::Touch* touch) {
    if (busy_ && busy_()) return true;
    roomRect = loadRect("RoomRec");
    if (!heroInRoom) return true;
    monitorRect = loadRect("MoniRec");
    // The flag is spent by the tap, hit or miss, and the next SavedMonitor call sets it again from
    // the hero's position. A second tap before that opens no second screen.
    heroInRoom = false;
    if (!touch || !monitorRect.containsPoint(toNodeSpace(touch->location))) return true;
    eng::Audio::setEffectsVolume(1.0f);
    eng::Audio::playEffect(kSound, false, 1.0f, 0.0f, 1.0f);
    pushMonitorScreen();
    return true;
}

void Monitor::SavedMonitor(eng::Vec2 heroPosition) {
    if (roomKnown) heroInRoom = roomRect.containsPoint(heroPosition);
}
