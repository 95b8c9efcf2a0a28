/*
 * Draws the stored money as a label beside a coin picture and changes it through addition and
 * subtraction. Both read the store, save the new amount before the label is refreshed from the
 * store, and play the same sound. A missing label therefore affects the display but not the money.
 */
#include "dialogue/Gold.h"

#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "shell/SaveData.h"

namespace {

const char* const kMoneyKey = "所持金";
const char* const kFont = "PixelMplus10-Regular.ttf";
const char* const kCoin = "お金_32.png";
const char* const kTillSound = "regi.mp3";

// Money never wraps: sums are taken in 64 bits and clamped to the stored int's range.
int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void playTill() { eng::Audio::playEffect(kTillSound, false, 1.0f, 0.0f, 1.0f); }

} // namespace

Gold* Gold::create() { return eng::createObject<Gold>(); }

bool Gold::init() {
    if (!eng::Layer::init()) return false;
    eng::Audio::preloadEffect(kTillSound);
    const eng::Size visible = eng::Engine::get().visibleSize();

    const eng::Vec2 at(visible.width * 0.5f + 170, visible.height - 50);
    if (eng::Label* label = eng::Label::create(std::to_string(SaveData::loadInt(kMoneyKey)), kFont, 20)) {
        label->setAnchor(eng::Vec2(0.5f, 0.5f));
        label->setPosition(at);
        addChild(label);
        label->setGlobalZ(22);
        label->setTag(kLabelTag);
        label->setAtlasFilter(eng::Filter::Nearest);
    } else {
        eng::logLine(eng::LogPriority::Error, "Gold", std::string("font ") + kFont + " missing: money not shown");
    }

    if (eng::Sprite* coin = eng::Sprite::create(kCoin)) {
        coin->setAnchor(eng::Vec2(0.5f, 0.5f));
        coin->setPosition(at.x - 50, at.y + 3);
        addChild(coin);
        coin->setGlobalZ(21);
        if (coin->texture()) coin->texture()->setNearest();
    } else {
        eng::logLine(eng::LogPriority::Error, "Gold", std::string("picture ") + kCoin + " missing");
    }
    return true;
}

void Gold::GoldUpdate() {
    // Without a label, as when its font failed in init, the cast gives null and the refresh is
    // skipped.
    if (auto* label = dynamic_cast<eng::Label*>(childByTag(kLabelTag)))
        label->setString(std::to_string(SaveData::loadInt(kMoneyKey)));
}

void Gold::addition(int n) {
    const int m = SaveData::loadInt(kMoneyKey);
    // Widening m before the add keeps the sum exact: INT_MAX plus 1 is formed in 64 bits, then
    // stored as INT_MAX.
    SaveData::saveInt(kMoneyKey, clampToInt(int64_t(m) + n));
    GoldUpdate();
    playTill();
}

bool Gold::subtraction(int n) {
    const int m = SaveData::loadInt(kMoneyKey);
    const int64_t r = int64_t(m) - n;
    // With 100 stored, n = 100 leaves 0 and pays, while n = 101 gives -1 and returns before the
    // sound and the save.
    if (r < 0) return false;
    playTill();
    // A negative n raises the amount, so the upper clamp matters here too.
    SaveData::saveInt(kMoneyKey, clampToInt(r));
    GoldUpdate();
    return true;
}
