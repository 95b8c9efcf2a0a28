#pragma once
// What every screen builds with, so screens differ only in what they show and do.
//
//   shell::Area a = shell::visibleArea();           a.w, a.h, a.m (the centre), as the layouts use
//   shell::picture("back_icon.png", a.m + eng::Vec2(150, 300))   centred, nearest-neighbour
//   shell::label("RECORD", 30, a.m)                 the game's font, centred
//   shell::button("YES.png", "YES_color.png", at, [this](eng::Node* b) { ... })   acts on touch end
//   shell::onTapped(widget, [this](eng::Node* b) { ... })   the same for a widget made before
//   if (!tapGuard_.take(touch)) return;           before a screen acts on a touch (see TapGuard)
//   listener_ = shell::listenForTouches(this, {.ended = [this](eng::Touch* t) { onTouchEnded(t); }});
//                                       (takes every touch; pass shell::Touches::Claim to swallow them)
//   shell::taggedScene<TitleScene>(shell::kTitleScene)   a scene holding one new layer, tagged
//   shell::playEffect("cancel8.mp3", 0.65f)          once, pitch 1, pan 0
//   shell::checkFont()                               logs when the game's font cannot be loaded
//
// A missing picture or font is logged and replaced by an empty node, so a screen keeps its layout
// and tags.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "engine/ui/widgets.h"

namespace shell {

inline constexpr const char* kFont = "PixelMplus10-Regular.ttf";

// Scene tags other screens and the driver look for.
enum SceneTag : int {
    kTitleScene = 1,
    kFieldScene = 2,
};

// The visible area: width, height and centre.
struct Area {
    float w, h;
    eng::Vec2 m;
};
Area visibleArea();

// A picture centred on its position.
eng::Sprite* picture(const std::string& file, eng::Vec2 position, bool nearest = true);

// A label in the game's font, anchored at its middle.
eng::Node* label(const std::string& text, float size, eng::Vec2 position, bool nearest = true);

// Lets a screen act once on what one drawn frame showed. Fingers lifted together (one event
// with several touches, or several events before the next draw) were all aimed at that picture:
// the first touch that makes the screen act takes the frame, and the others do nothing until
// the next frame shows what changed. The touch that took it may still act on further nodes.
class TapGuard {
public:
    // Whether the screen may act now for `touch` (null: for a widget's handler); takes the frame.
    bool take(const eng::Touch* touch = nullptr);

private:
    unsigned frame_ = 0;
    bool taken_ = false;
    std::optional<int> touch_;
};

// A touch-enabled button centred on its position; tapped runs when a touch ends on it, at most
// once a frame.
eng::Button* button(const std::string& normal, const std::string& pressed, eng::Vec2 position,
                    std::function<void(eng::Node*)> tapped = {});
// Sets what a widget does when a touch ends on it (at most once a frame, as for a button), in
// place of any earlier handler.
void onTapped(eng::Widget* widget, std::function<void(eng::Node*)> handler);

// The handlers of a screen's one-touch listener; began defaults to taking every touch.
struct TouchHandlers {
    std::function<bool(eng::Touch*)> began = [](eng::Touch*) { return true; };
    std::function<void(eng::Touch*)> moved = nullptr;
    std::function<void(eng::Touch*)> ended = nullptr;
    std::function<void(eng::Touch*)> cancelled = nullptr;
};

// Whether the touches a screen takes still reach listeners below it.
enum class Touches { Share, Claim };

// Registers a one-touch listener with the screen's scene-graph priority; it goes with the
// screen. Keep the result in a Retained member to remove or re-add it later.
eng::OneTouchListener* listenForTouches(eng::Node* screen, TouchHandlers handlers,
                                        Touches touches = Touches::Share);

// A new scene holding one new layer of class L; null when the layer's init fails.
template <class L>
eng::Scene* taggedScene(SceneTag tag) {
    eng::Scene* scene = eng::sceneWithLayer<L>();
    if (scene) scene->setTag(tag);
    return scene;
}

// Whether the font loads; logs when it does not, as every label and talk would then show no text.
bool checkFont(const std::string& file = kFont);

// Effects are played once at pitch 1 and pan 0.
void playEffect(const std::string& file, float gain);

} // namespace shell
