#pragma once
// The side story's selection screen. For now a stand-in with its back icon (tag 4), which pops
// the screen and so shows the title again.
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class SideMainScene : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    enum Tag { kBack = 4 };

private:
    eng::Retained<eng::OneTouchListener> listener_;
};
