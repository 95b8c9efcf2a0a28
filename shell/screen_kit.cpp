/*
 * Gives screens their building blocks: centred pictures, labels and buttons, touch listeners, and
 * a guard that limits what is acted on in one drawn frame. Missing pictures and fonts are logged
 * and replaced by empty nodes, so layout code needs no null test for them. Buttons get their
 * handler through onTapped, which gives each widget a TapGuard of its own.
 */
#include "shell/screen_kit.h"

#include <memory>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"

namespace shell {

Area visibleArea() {
    const eng::Size size = eng::Engine::get().visibleSize();
    return {size.width, size.height, eng::Vec2(size.width / 2, size.height / 2)};
}

eng::Sprite* picture(const std::string& file, eng::Vec2 position, bool nearest) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) {
        eng::logLine(eng::LogPriority::Warn, "main", "missing picture " + file);
        sprite = eng::Sprite::create();
    } else if (nearest && sprite->texture()) {
        sprite->texture()->setNearest();
    }
    sprite->setAnchor(eng::Vec2(0.5f, 0.5f));
    sprite->setPosition(position);
    return sprite;
}

eng::Node* label(const std::string& text, float size, eng::Vec2 position, bool nearest) {
    eng::Label* l = eng::Label::create(text, kFont, size);
    eng::Node* node = l;
    if (!l) {
        eng::logLine(eng::LogPriority::Warn, "main", std::string("missing font ") + kFont);
        node = eng::Node::create();
    } else if (nearest) {
        l->setAtlasFilter(eng::Filter::Nearest);
    }
    node->setAnchor(eng::Vec2(0.5f, 0.5f));
    node->setPosition(position);
    return node;
}

eng::Button* button(const std::string& normal, const std::string& pressed, eng::Vec2 position,
                    std::function<void(eng::Node*)> tapped) {
    eng::Button* b = eng::Button::create(normal, pressed, "");
    b->setAnchor(eng::Vec2(0.5f, 0.5f));
    b->setPosition(position);
    b->setTouchEnabled(true);
    // Without a handler no callback is set; onTapped can add one later.
    if (tapped) onTapped(b, std::move(tapped));
    return b;
}

bool TapGuard::take(const eng::Touch* touch) {
    const unsigned now = eng::Engine::get().frameCount();
    const std::optional<int> id = touch ? std::optional<int>(touch->id) : std::nullopt;
    // taken_ is needed beside frame_, whose starting 0 could equal the current frame count. For
    // example, in frame 100 touch 1 takes the frame, touch 2 is refused and touch 1 may act again;
    // in frame 101 touch 2 can take it.
    if (!taken_ || frame_ != now) {
        taken_ = true;
        frame_ = now;
        touch_ = id;
        return true;
    }
    // A null touch has no id, so a widget's second tap in the same frame is refused.
    return id && touch_ == id;
}

void onTapped(eng::Widget* widget, std::function<void(eng::Node*)> handler) {
    // Shared: the widget calls a copy of its handler.
    auto guard = std::make_shared<TapGuard>();
    widget->setTouchCallback([handler = std::move(handler), guard](eng::Node* sender, eng::TouchEventKind kind) {
        // The kind is tested first, so that other touch events do not use up the frame.
        if (kind == eng::TouchEventKind::Ended && guard->take()) handler(sender);
    });
}

eng::OneTouchListener* listenForTouches(eng::Node* screen, TouchHandlers handlers, Touches touches) {
    eng::OneTouchListener* listener = eng::OneTouchListener::create();
    listener->setClaimsTouches(touches == Touches::Claim);
    listener->onBegan = std::move(handlers.began);
    listener->onMoved = std::move(handlers.moved);
    listener->onEnded = std::move(handlers.ended);
    listener->onCancelled = std::move(handlers.cancelled);
    eng::Engine::get().touches().addForNode(listener, screen);
    return listener;
}

bool checkFont(const std::string& file) {
    // Loading is tried with an empty label, as a file that exists may still not be a usable font.
    if (eng::Files::exists(file) && eng::Label::create("", file, 30)) return true;
    eng::logLine(eng::LogPriority::Error, "main",
                 "font \"" + file + "\" is missing or cannot be loaded: labels and talks will show no text");
    return false;
}

void playEffect(const std::string& file, float gain) { eng::Audio::playEffect(file, false, 1.0f, 0.0f, gain); }

} // namespace shell
