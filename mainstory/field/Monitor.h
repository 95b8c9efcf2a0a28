#pragma once
// The monitor room's hotspot on both first floors: a tap on the monitor while the hero stands in
// the room opens the monitor screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "engine/ui/tilemap.h"

class Monitor : public eng::Layer {
public:
    [[nodiscard]] static Monitor* create(eng::TileMap* map);
    using eng::Layer::init;
    virtual bool init(eng::TileMap* map);
    ~Monitor() override;

    virtual eng::OneTouchListener* getListener() const { return Listener_.get(); }
    virtual void setListener(eng::OneTouchListener* v) { Listener_.reset(v); }
    virtual std::vector<std::string> getSaveMonitor() const { return SaveMonitor_; }
    virtual void setSaveMonitor(std::vector<std::string> v) { SaveMonitor_ = std::move(v); }

    virtual bool onTouchBegan(eng::Touch* touch);
    void SavedMonitor(eng::Vec2 heroPosition);

    // While it answers true (a talk, a choice box or an open panel), taps are not for the monitor.
    void setBusyTest(std::function<bool()> busy) { busy_ = std::move(busy); }

    eng::Rect getMonitorRect() const { return monitorRect; }
    eng::Rect getRoomRect() const { return roomRect; }
    bool isHeroInRoom() const { return heroInRoom; }
    bool isRoomKnown() const { return roomKnown; }

    static constexpr const char* kSound = "Cyber03-1.mp3";

protected:
    Monitor() = default;
    template <class T, class... Args>
    friend T* eng::createObject(Args&&... args);

private:
    eng::Retained<eng::OneTouchListener> Listener_;
    std::vector<std::string> SaveMonitor_;
    eng::Rect monitorRect;
    bool heroInRoom = false;
    eng::Rect roomRect;
    bool roomKnown = false;
    std::function<bool()> busy_;
};
