#pragma once
// The side story's selection screen, pushed by the title: one story button that starts the side
// story, two locks, and a back icon that pops back to the title.
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class SideMainScene : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch) {}
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch) {}
    void touchON();

    enum Tag { kStoryButton = 1, kFirstLock = 2, kSecondLock = 3, kBack = 4, kBackground = 999 };

private:
    void startStory();
    eng::Retained<eng::OneTouchListener> listener;
    bool storyStarted_ = false;  // once the story is on its way the back icon does nothing
    bool leaving_ = false;       // popped: every further touch's end finds the screen on its way out
};
