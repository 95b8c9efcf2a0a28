#pragma once
// The make-up shared by the four field panels (items, missions, mini map, memos): an icon on
// MapNode, a hidden title, a one-touch listener that lets touches through while the panel is
// closed and swallows them while it is open, a close icon, and the six menu flags the field
// rewrites every frame. Content lives in BackGround and is thrown away on closing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

class Panel : public eng::Layer {
public:
    static constexpr int kTitleTag = 10;
    static constexpr int kIconTag = 12;
    // The panels' own tags, so they can be told apart among the field's nodes (the mini map's is
    // the one the field gives it at a rebuild).
    static constexpr int kMiniMapTag = 3;
    static constexpr int kMemoTag = 601;
    static constexpr int kItemTag = 602;
    static constexpr int kMissionTag = 603;

    ~Panel() override;

    virtual eng::Node* getMapNode() const { return MapNode.get(); }
    virtual void setMapNode(eng::Node* v) { MapNode.reset(v); }
    virtual eng::Layer* getMapLayer() const { return MapLayer.get(); }
    virtual void setMapLayer(eng::Layer* v) { MapLayer.reset(v); }
    virtual eng::Layer* getBackGround() const { return BackGround.get(); }
    virtual void setBackGround(eng::Layer* v) { BackGround.reset(v); }
    virtual eng::OneTouchListener* getListener() const { return Listener.get(); }
    virtual void setListener(eng::OneTouchListener* v) { Listener.reset(v); }
    virtual eng::Sprite* getCloseIcon() const { return CloseIcon.get(); }
    virtual void setCloseIcon(eng::Sprite* v) { CloseIcon.reset(v); }

    // The menu flags: plain reads and writes (the field's per-frame menu step owns them).
    virtual bool getItemMenu() const { return ItemMenu; }
    virtual void setItemMenu(bool v) { ItemMenu = v; }
    virtual bool getMapMenu() const { return MapMenu; }
    virtual void setMapMenu(bool v) { MapMenu = v; }
    virtual bool getMemoMenu() const { return MemoMenu; }
    virtual void setMemoMenu(bool v) { MemoMenu = v; }
    virtual bool getMissionMenu() const { return MissionMenu; }
    virtual void setMissionMenu(bool v) { MissionMenu = v; }
    virtual bool getPuzzleMenu() const { return PuzzleMenu; }
    virtual void setPuzzleMenu(bool v) { PuzzleMenu = v; }
    virtual bool getHintMenu() const { return HintMenu; }
    virtual void setHintMenu(bool v) { HintMenu = v; }
    bool allFlagsClear() const;

    // Open in any state (the list, a detail, a tab view). The field keeps its monitor hotspot
    // shut while any panel is open.
    virtual bool isOpen() const { return panelOpen; }
    // Called once each time the panel opens, so the field can drop a held joystick direction
    // (the open panel swallows that drag's later events).
    void setOpenedCallback(std::function<void()> cb) { opened_ = std::move(cb); }

    // The listener's began handler; always claims the touch.
    virtual bool onTouchBegan(eng::Touch* touch) = 0;
    // The pictures an opening shows with what the panel holds now, so they can be decoded ahead.
    virtual std::vector<std::string> openingPictures() const = 0;

protected:
    struct Look {
        const char* icon;
        eng::Vec2 iconOffset;
        const char* title;
        int tag;
    };
    Panel() = default;
    // The closed panel: volumes, MapLayer/MapNode/BackGround, icon, hidden title, listener.
    bool initPanel(const Look& look);
    bool iconContains(eng::Vec2 p) const;
    bool closeIconContains(eng::Vec2 p) const { return contains(getCloseIcon(), p); }
    // Whether p lies on the child `tag` of `parent`; false when either is missing.
    static bool childContains(const eng::Node* parent, int tag, eng::Vec2 p) {
        return parent && contains(parent->childByTag(tag), p);
    }
    static bool contains(const eng::Node* node, eng::Vec2 p) {
        return node && node->worldBoundingBox().containsPoint(p);
    }
    eng::Label* title() const;
    void showTitle(bool on);
    void setSwallowing(bool on);
    void notifyOpened();
    // Opens the closed panel on a tap of its icon: the sound, its menu flag, touches swallowed,
    // the title, then `build` makes the content; the field hears of it once all stands.
    void openPanel(void (Panel::*setMenu)(bool), const std::function<void()>& build);
    // Throws the detail layer away (when there is one) and returns an empty one on BackGround.
    eng::Layer* renewDetailLayer(eng::Layer* detail);
    // The close icon of an opening, made once (content is replaced, never piled up).
    eng::Sprite* placeCloseIcon(eng::Node* parent, float globalZ, int tag);
    static eng::Sprite* picture(const std::string& file, eng::Vec2 at, float globalZ);

    bool panelOpen = false;
    // A detail's back icon lies on the close icon: fingers lifted together on it would close
    // the detail and then the panel.
    shell::TapGuard tapGuard_;

private:
    eng::Retained<eng::Node> MapNode;
    eng::Retained<eng::Layer> MapLayer;
    eng::Retained<eng::Layer> BackGround;
    eng::Retained<eng::OneTouchListener> Listener;
    eng::Retained<eng::Sprite> CloseIcon;
    bool ItemMenu = false;
    bool MapMenu = false;
    bool MemoMenu = false;
    bool MissionMenu = false;
    bool PuzzleMenu = false;
    bool HintMenu = false;
    std::function<void()> opened_;
};
