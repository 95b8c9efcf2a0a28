/*
 * Builds the selection screen and turns a touch into one of two exits: the story button replaces
 * the scene with the side story, the back icon pops it. The button acts through its own tap
 * handler, the icon through the layer's touch listener. storyStarted_ and leaving_ tie the two
 * together, so that whichever exit comes first shuts off the other.
 */
#include "sidestory/SideMainScene.h"

#include "engine/scene/action.h"
#include "engine/scene/engine.h"
#include "shell/screen_kit.h"
#include "sidestory/MultiLayerScene.h"

eng::Scene* SideMainScene::createScene() { return eng::sceneWithLayer<SideMainScene>(); }

bool SideMainScene::init() {
    if (!eng::Layer::init()) return false;
    const shell::Area a = shell::visibleArea();
    eng::Sprite* background = shell::picture("SideStory_BackGround_2.png", a.m);
    addChild(background, 0, kBackground);

    // The button and the locks stand in the background's own coordinates.
    eng::Button* story = shell::button("SideStory_waku.png", "SideStory_waku.png", eng::Vec2(), [this](eng::Node* b) {
        static_cast<eng::Button*>(b)->setTouchEnabled(false);  // a second tap finds it off
        if (!leaving_) startStory();
    });
    float b = story->contentSize().height;
    // The button was created at the origin because its place depends on its height: one height
    // above the middle.
    story->setPosition(eng::Vec2(a.w / 2, a.h / 2 + b));
    story->setTitleText("ストーリー　:　１");
    story->setTitleFontName(shell::kFont);
    story->setTitleFontSize(20);
    story->setTitleColor(eng::Color3{0, 0, 0});
    background->addChild(story, 10, kStoryButton);

    eng::Sprite* lock1 = shell::picture("lock.png", eng::Vec2());
    eng::Sprite* lock2 = shell::picture("lock.png", eng::Vec2());
    // Half the sum of the three heights, used as the distance between centres. With a button 60
    // high and locks 40 high the step is 70, which leaves a gap of 20 under the button and 30
    // between the locks.
    float step = (b + lock1->contentSize().height + lock2->contentSize().height) / 2;
    float y1 = story->position().y - step;
    lock1->setPosition(eng::Vec2(a.w / 2, y1));
    lock2->setPosition(eng::Vec2(a.w / 2, y1 - step));
    background->addChild(lock1, 10, kFirstLock);
    background->addChild(lock2, 10, kSecondLock);

    // A child of the layer, not of the background, so its bounding box in onTouchEnded is in the
    // layer's own coordinates.
    addChild(shell::picture("back_icon.png", a.m + eng::Vec2(150, 300)), 10, kBack);
    touchON();
    return true;
}

void SideMainScene::touchON() {
    listener = shell::listenForTouches(this, {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                              .moved = [this](eng::Touch* t) { onTouchMoved(t); },
                                              .ended = [this](eng::Touch* t) { onTouchEnded(t); },
                                              .cancelled = [this](eng::Touch* t) { onTouchCancelled(t); }});
}

// Claims the touch; a one-touch listener gets no end for a touch it refused.
bool SideMainScene::onTouchBegan(eng::Touch*) { return true; }

void SideMainScene::onTouchEnded(eng::Touch* touch) {
    eng::Node* back = childByTag(kBack);
    if (!back) return;
    back->setVisible(true);
    if (storyStarted_ || leaving_) return;  // one pop or one replace: a second would drop the title
    if (back->boundingBox().containsPoint(touch->location)) {
        leaving_ = true;
        eng::Engine::get().popScene();
    }
}

void SideMainScene::startStory() {
    // Set before the wait begins, so the back icon is already off during that half second and the
    // fade after it.
    storyStarted_ = true;
    // Fully opaque already, so the fade-in is a half-second wait.
    runAction(eng::Sequence::create({eng::FadeIn::create(0.5f), eng::CallBack::create([] {
        eng::Scene* next = MultiLayerScene::scene();
        if (next) eng::Engine::get().replaceScene(next, eng::Transition::fade(0.5f, eng::Color3{255, 255, 255}));
    })}));
}
