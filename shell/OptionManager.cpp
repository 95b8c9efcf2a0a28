/*
 * Builds the options screen and sends each tap to its target. init puts the heading, three link
 * buttons, the animation and the back icon on one inner layer, then installs the touch listener.
 * The buttons report to onButton, which tells them apart by tag, while the back icon is a plain
 * picture that onTouchEnded tests by its box. Leaving depends on the stored TitleWindow flag.
 */
#include "shell/OptionManager.h"

#include "engine/platform/bridge.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "shell/credit_animation.h"
#include "shell/links.h"
#include "shell/RecomApp.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"
#include "shell/TitleScene.h"

eng::Scene* OptionManager::createScene() { return eng::sceneWithLayer<OptionManager>(); }

bool OptionManager::init() {
    if (!eng::Layer::init()) return false;
    const auto [w, h, m] = shell::visibleArea();

    eng::Layer* inner = shell::addInnerLayer(this, kInner);

    inner->addChild(shell::label("OPTION", 60, eng::Vec2(w / 2, h - 50), true), 2, kHeading);

    struct Entry { const char* normal; const char* pressed; int tag; };
    const Entry entries[] = {{"credit_.png", "credit_2.png", kRecommended},
                             {"review.png", "review_2.png", kReview},
                             {"twitter_.png", "twitter_2.png", kSocial}};
    // With h = 667 and three buttons 60 high the centres come to 513.5, 423.5 and 333.5, a step of
    // 60 + 30.
    float y = h / 2 + 180;
    float previousHeight = 0;
    bool first = true;
    for (const Entry& e : entries) {
        // Made at the origin because its place depends on its own height, known only once the
        // picture is loaded.
        eng::Button* button = shell::button(e.normal, e.pressed, eng::Vec2(), [this](eng::Node* b) { onButton(b); });
        button->setNineSliceEnabled(true);
        const float height = button->contentSize().height;
        // Each next centre lies its own height plus half the height above it lower.
        if (!first) y -= height + previousHeight / 2;
        button->setPosition(eng::Vec2(w / 2, y));
        inner->addChild(button, 2, e.tag);
        previousHeight = height;
        first = false;
    }

    inner->addChild(shell::creditAnimation(m + eng::Vec2(0, -50)), 0);
    inner->addChild(shell::picture("back_icon.png", m + eng::Vec2(150, 300)), 0, kBack);

    listener_ = shell::listenForTouches(this,
                                        {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                         .ended = [this](eng::Touch* t) { onTouchEnded(t); }},
                                        shell::Touches::Claim);
    return true;
}

// Claims every touch, so that its end reaches onTouchEnded.
bool OptionManager::onTouchBegan(eng::Touch*) { return true; }

void OptionManager::onTouchEnded(eng::Touch* touch) {
    eng::Node* inner = childByTag(kInner);
    eng::Node* back = inner ? inner->childByTag(kBack) : nullptr;
    // Tested on release, so a finger that slides off the icon cancels. The box can be compared
    // with the touch directly because addInnerLayer leaves the layer unmoved.
    if (!back || !back->boundingBox().containsPoint(touch->location)) return;
    // A second finger lifted with this one would pop the screen below as well.
    if (!tapGuard_.take(touch)) return;
    shell::playEffect("cancel8.mp3", 0.65f);
    eng::Engine& engine = eng::Engine::get();
    engine.popScene();
    // Opened from the title: the title below is replaced by a new one, which resets its
    // per-visit flags. Opened from the field, the pop alone returns to it.
    if (SaveData::loadBool("TitleWindow")) engine.replaceScene(TitleScene::createScene());
}

void OptionManager::onButton(eng::Node* sender) {
    shell::playEffect("enter17.mp3", 0.65f);
    switch (sender->tag()) {
    // Pushed, not replaced, so the pop in RecomApp comes back to these options.
    case kRecommended: eng::Engine::get().pushScene(RecomApp::createScene()); break;
    case kReview: eng::openUrl(links::kReviewPage); break;
    case kSocial: eng::openUrl(links::kSocialPage); break;
    default: break;
    }
}
