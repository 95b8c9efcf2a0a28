/*
 * Builds two screens, the options menu and the three-by-three grid of recommended apps, and turns
 * touches on them into scene changes or opened web addresses. Each init puts its nodes on a tagged
 * inner layer, and the touch handlers find the icons and the back picture there again by tag, so
 * the tags given and looked up must agree. The menu pushes the grid on top of itself, and the
 * grid's back picture pops down to it. The grid's table is read once as a check before its scene
 * is made and again to fill it.
 */
#include "shell/options.h"

#include "engine/core/fatal.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "engine/platform/bridge.h"
#include "engine/scene/action.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "shell/links.h"
#include "shell/save_data.h"
#include "shell/screen_kit.h"
#include "shell/title_scene.h"

namespace {

constexpr const char* kIconTable = "Icon_Random.plist";
constexpr int kGridSide = 3;

// The credit animation of both screens: 40 frames of 0.2 s, repeated forever, centred on the
// position.
eng::Sprite* creditAnimation(eng::Vec2 position) {
    eng::FrameCache& cache = eng::FrameCache::shared();
    cache.addSheet("Credit_Animation_png1.plist");
    cache.addSheet("Credit_Animation_png2.plist");
    cache.addSheet("Credit_Animation_png3.plist");

    // Frames not found are logged and left out, so the loop gets shorter instead of failing: all
    // 40 last 8 s, 39 last 7.8 s.
    std::vector<eng::SheetFrame*> frames;
    for (int i = 0; i < 40; ++i) {
        std::string name = eng::format("credit_animation_%i.png", i);
        if (eng::SheetFrame* frame = cache.find(name)) {
            frames.push_back(frame);
        } else {
            eng::logLine(eng::LogPriority::Warn, "main", "missing frame " + name);
        }
    }
    // With no frame at all the caller still gets a sprite to place and add, and no action is run
    // on it.
    eng::Sprite* sprite = frames.empty() ? eng::Sprite::create() : eng::Sprite::createFromFrame(frames.front());
    sprite->setAnchor(eng::Vec2(0.5f, 0.5f));
    sprite->setPosition(position);
    if (!frames.empty()) {
        eng::Animation* animation = eng::Animation::create(frames, 0.2f);
        sprite->runAction(eng::Loop::create(eng::Animate::create(animation)));
    }
    return sprite;
}

// Everything a screen shows goes on one inner layer under `tag`.
eng::Layer* addInnerLayer(eng::Layer* screen, int tag) {
    eng::Layer* inner = eng::Layer::create();
    screen->addChild(inner);
    inner->setTag(tag);
    return inner;
}

} // namespace

// ---- options -------------------------------------------------------------------------------

eng::Scene* OptionManager::createScene() { return eng::sceneWithLayer<OptionManager>(); }

bool OptionManager::init() {
    if (!eng::Layer::init()) return false;
    const auto [w, h, m] = shell::visibleArea();

    eng::Layer* inner = addInnerLayer(this, kInner);

    inner->addChild(shell::label("OPTION", 60, eng::Vec2(w / 2, h - 50), true), 2, kHeading);

    struct Entry { const char* normal; const char* pressed; int tag; };
    const Entry entries[] = {{"credit_.png", "credit_2.png", kRecommended},
                             {"review.png", "review_2.png", kReview},
                             {"twitter_.png", "twitter_2.png", kSocial}};
    // Centres run downwards from 180 above the middle. With three buttons 60 high they lie at h /
    // 2 + 180, + 90 and + 0, as each step is 60 + 30.
    float y = h / 2 + 180;
    float previousHeight = 0;
    bool first = true;
    for (const Entry& e : entries) {
        // Placed at zero first, because its final y depends on a height known only once the button
        // exists.
        eng::Button* button = shell::button(e.normal, e.pressed, eng::Vec2(), [this](eng::Node* b) { onButton(b); });
        button->setScale9Enabled(true);
        const float height = button->contentSize().height;
        // Each next centre lies its own height plus half the height above it lower.
        if (!first) y -= height + previousHeight / 2;
        button->setPosition(eng::Vec2(w / 2, y));
        inner->addChild(button, 2, e.tag);
        previousHeight = height;
        first = false;
    }

    inner->addChild(creditAnimation(m + eng::Vec2(0, -50)), 0);
    inner->addChild(shell::picture("back_icon.png", m + eng::Vec2(150, 300)), 0, kBack);

    listener_ = shell::listenForTouches(this,
                                        {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                         .ended = [this](eng::Touch* t) { onTouchEnded(t); }},
                                        shell::Touches::Claim);
    return true;
}

bool OptionManager::onTouchBegan(eng::Touch*) { return true; }

void OptionManager::onTouchEnded(eng::Touch* touch) {
    eng::Node* inner = childByTag(kInner);
    eng::Node* back = inner ? inner->childByTag(kBack) : nullptr;
    // A touch that ends off the back picture does nothing here; the three buttons act through
    // their own handlers.
    if (!back || !back->boundingBox().containsPoint(touch->location)) return;
    shell::playEffect("cancel8.mp3", 0.65f);
    eng::Engine& engine = eng::Engine::get();
    engine.popScene();
    // Opened from the title: the title below is replaced by a new one, which resets its
    // per-visit flags. Opened from the field, the pop alone returns to it.
    if (SaveData::loadBool("TitleWindow")) engine.replaceScene(TitleScene::createScene());
}

// Tells the buttons apart by the tag init gave them; any other tag plays the sound and does
// nothing else.
void OptionManager::onButton(eng::Node* sender) {
    shell::playEffect("enter17.mp3", 0.65f);
    switch (sender->tag()) {
    case kRecommended: eng::Engine::get().pushScene(RecomApp::createScene()); break;
    case kReview: eng::openUrl(links::kReviewPage); break;
    case kSocial: eng::openUrl(links::kSocialPage); break;
    default: break;
    }
}

// ---- recommended apps ----------------------------------------------------------------------

// The first nine entries of the table, each with its four texts; anything less is a fatal data
// error, raised before any node is made.
std::vector<RecomApp::Entry> RecomApp::readEntries() {
    const eng::ValueMap table = eng::readPlistDict(kIconTable);
    const eng::ValueVector& icons = eng::require(table, "Icon", kIconTable).asVector();
    // Checked before the loop below, which indexes entries 0 to 8 without any further test.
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
    // The result is dropped: the call is made for its check, so a bad table stops before the layer
    // exists. init reads the table again for itself.
    readEntries();
    return eng::sceneWithLayer<RecomApp>();
}

bool RecomApp::init() {
    if (!eng::Layer::init()) return false;
    const auto [w, h, m] = shell::visibleArea();

    eng::Layer* inner = addInnerLayer(this, kInner);

    inner->addChild(creditAnimation(m + eng::Vec2(0, -50)), 2);

    listener_ = shell::listenForTouches(this,
                                        {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                         .ended = [this](eng::Touch* t) { onTouchEnded(t); }},
                                        shell::Touches::Claim);

    inner->addChild(shell::picture("Blind.png", m, false), 0);
    inner->addChild(shell::picture("back_icon.png", m + eng::Vec2(150, 300)), 3, kBack);
    inner->addChild(shell::label("おすすめアプリ", 30, eng::Vec2(w / 2, h - 85), true), 3);

    const std::vector<Entry> entries = readEntries();
    for (int r = 0; r < kGridSide; ++r) {
        for (int c = 0; c < kGridSide; ++c) {
            // count_ is the row-major index 3 * r + c, so row 1, column 2 is entry 5. It ends at 9
            // and then bounds the search in onTouchEnded.
            const Entry& entry = entries[(std::size_t)count_];
            const std::string& title = entry.title;
            const std::string& iconName = entry.iconName;
            const std::string& os = entry.os;
            const std::string& url = entry.url;

            eng::Sprite* icon = shell::picture(iconName, eng::Vec2(), false);
            const eng::Size own = icon->contentSize();
            // The step is the icon's own size plus a gap, so the grid is even only when the icons
            // are the same size. At 60 by 60, columns lie at w / 2 - 100, - 10 and + 80, rows at h
            // / 2 + 150, + 40 and - 70.
            const float x = w / 2 - 100 + (own.width + 30) * c;
            const float y = h / 2 + 150 - (own.height + 50) * r;
            icon->setPosition(eng::Vec2(x, y));
            // Icon tags are the multiples of three from 0 to 24, which keeps them apart from
            // kBack, 29, on the same layer.
            inner->addChild(icon, 3, iconTag(count_));
            // The node's name carries the address that onTouchEnded opens.
            icon->setName(url);

            // The text "null" in the table marks an icon shown without captions; it can still be
            // tapped.
            if (os != "null") {
                eng::Node* name = shell::label(title, 20, eng::Vec2(), true);
                name->setScale(0.7f);
                // If both labels report a height of 20, the title's centre lies 45 below the
                // icon's and the system line's 60 below.
                name->setPosition(eng::Vec2(x, y - name->contentSize().height - 25));
                inner->addChild(name, 3);
                eng::Node* system = shell::label(os, 20, eng::Vec2(), true);
                system->setScale(0.7f);
                system->setPosition(
                    eng::Vec2(name->position().x, name->position().y - system->contentSize().height + 5));
                inner->addChild(system, 3);
            }
            ++count_;
        }
    }
    return true;
}

bool RecomApp::onTouchBegan(eng::Touch*) { return true; }

void RecomApp::onTouchEnded(eng::Touch* touch) {
    eng::Node* inner = childByTag(kInner);
    if (!inner) return;
    const eng::Vec2 at = touch->location;
    for (int n = 0; n < count_; ++n) {
        eng::Node* icon = inner->childByTag(iconTag(n));
        if (icon && icon->boundingBox().containsPoint(at)) {
            shell::playEffect("poka03.mp3", 0.5f);
            eng::openUrl(icon->name());
        }
    }
    // Tested after the icons, because acting on it takes away the inner layer they are children
    // of. With that layer gone, a further touch end returns at the null test above, so the scene
    // is popped once.
    eng::Node* back = inner->childByTag(kBack);
    if (back && back->boundingBox().containsPoint(at)) {
        shell::playEffect("cancel8.mp3", 0.65f);
        inner->removeFromParent();
        eng::Engine::get().popScene();
    }
}
