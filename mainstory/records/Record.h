#pragma once
// The records screen. For now a stand-in whose close icon (tag 50) leads back to a new title.
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class Record : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    void onTouchEnded(eng::Touch* touch);

    enum Tag { kClose = 50 };

private:
    eng::Retained<eng::OneTouchListener> listener_;
};
