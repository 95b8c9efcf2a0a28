/*
 * Shows nine recommended apps from a table and opens an app's page when its icon is tapped.
 * readEntries checks and copies the table, and init lays the entries out in rows. Each icon
 * carries its page address as its node name and its index in its tag, so onTouchEnded needs no
 * copy of the entries. The back icon takes the inner layer away and pops the scene.
 */
#include "shell/RecomApp.h"

#include "engine/core/fatal.h"
#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"
#include "shell/credit_animation.h"
#include "shell/screen_kit.h"

namespace {

constexpr const char* kIconTable = "Icon_Random.plist";
constexpr int kGridSide = 3;

} // namespace

// The first nine entries of the table, each with its four texts; anything less is a fatal data
// error, raised before any node is made.
std::vector<RecomApp::Entry> RecomApp::readEntries() {
    const eng::ValueMap table = eng::readPlistDict(kIconTable);
    const eng::ValueVector& icons = eng::require(table, "Icon", kIconTable).asVector();
    // Checked before any indexing. Entries past the ninth are ignored: a table of twelve shows
    // numbers 0 to 8.
    if (icons.size() < (std::size_t)(kGridSide * kGridSide)) {
        eng::fatalDataError("nine entries under \"Icon\"", kIconTable);
    }
    std::vector<Entry> entries;
    for (int n = 0; n < kGridSide * kGridSide; ++n) {
        const eng::ValueMap& e = icons[(std::size_t)n].asMap();
        entries.push_back({eng::require(e, "Title", kIconTable).asString(),
                           eng::require(e, "Icon_Name", kIconTable).asString(),
                           eng::require(e, "OS", kIconTable).asString(),
                           eng::require(e, "URL", kIconTable).asString()});
    }
    return entries;
}

eng::Scene* RecomApp::createScene() {
    // Called for its checks alone, with the result dropped; init reads the table again for its
    // contents.
    readEntries();
    return eng::sceneWithLayer<RecomApp>();
}

bool RecomApp::init() {
    if (!eng::Layer::init()) return false;
    const auto [w, h, m] = shell::visibleArea();

    eng::Layer* inner = shell::addInnerLayer(this, kInner);

    inner->addChild(shell::creditAnimation(m + eng::Vec2(0, -50)), 2);

    listener_ = shell::listenForTouches(this,
                                        {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                         .ended = [this](eng::Touch* t) { onTouchEnded(t); }},
                                        shell::Touches::Claim);

    // Order 0 keeps this behind the animation at 2 and the icons and texts at 3.
    inner->addChild(shell::picture("Blind.png", m, false), 0);
    inner->addChild(shell::picture("back_icon.png", m + eng::Vec2(150, 300)), 3, kBack);
    inner->addChild(shell::label("おすすめアプリ", 30, eng::Vec2(w / 2, h - 85), true), 3);

    const std::vector<Entry> entries = readEntries();
    for (int r = 0; r < kGridSide; ++r) {
        for (int c = 0; c < kGridSide; ++c) {
            // count_ runs along the rows: row 1, column 2 is entry 5.
            const Entry& entry = entries[(std::size_t)count_];
            const std::string& title = entry.title;
            const std::string& iconName = entry.iconName;
            const std::string& os = entry.os;
            const std::string& url = entry.url;

            eng::Sprite* icon = shell::picture(iconName, eng::Vec2(), false);
            const eng::Size own = icon->contentSize();
            // The step follows the icon's own size. On a 375 by 667 area a 70 by 70 icon gives
            // columns at 87.5, 187.5 and 287.5 and rows at 483.5, 363.5 and 243.5, so icons of
            // unequal size would not line up.
            const float x = w / 2 - 100 + (own.width + 30) * c;
            const float y = h / 2 + 150 - (own.height + 50) * r;
            icon->setPosition(eng::Vec2(x, y));
            inner->addChild(icon, 3, iconTag(count_));
            icon->setName(url);

            // The text "null" in the table marks an entry shown as a bare icon, with neither title
            // nor system below it. Its icon can still be tapped.
            if (os != "null") {
                eng::Node* name = shell::label(title, 20, eng::Vec2(), true);
                name->setScale(0.7f);
                name->setPosition(eng::Vec2(x, y - name->contentSize().height - 25));
                inner->addChild(name, 3);
                eng::Node* system = shell::label(os, 20, eng::Vec2(), true);
                system->setScale(0.7f);
                system->setPosition(
                    eng::Vec2(name->position().x, name->position().y - system->contentSize().height + 5));
                inner->addChild(system, 3);
            }
            // Raised only after the tag is set, so tags start at iconTag(0) and count_ ends as the
            // number of icons onTouchEnded has to search.
            ++count_;
        }
    }
    return true;
}

bool RecomApp::onTouchBegan(eng::Touch*) { return true; }

void RecomApp::onTouchEnded(eng::Touch* touch) {
    eng::Node* inner = childByTag(kInner);
    // The layer is gone once back has been tapped, so a second finger lifted afterwards stops here
    // and cannot pop another scene.
    if (!inner) return;
    const eng::Vec2 at = touch->location;
    for (int n = 0; n < count_; ++n) {
        eng::Node* icon = inner->childByTag(iconTag(n));
        // Fingers lifted together on an icon open its page once.
        if (icon && icon->boundingBox().containsPoint(at) && tapGuard_.take(touch)) {
            shell::playEffect("poka03.mp3", 0.5f);
            eng::openUrl(icon->name());
        }
    }
    eng::Node* back = inner->childByTag(kBack);
    if (back && back->boundingBox().containsPoint(at)) {
        shell::playEffect("cancel8.mp3", 0.65f);
        // Must go together with the pop: its absence is what tells later touches that the screen
        // is closing.
        inner->removeFromParent();
        eng::Engine::get().popScene();
    }
}
