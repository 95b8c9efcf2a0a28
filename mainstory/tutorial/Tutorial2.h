#pragma once
// The second tutorial. For now a stand-in: its build clears "Tutorial2_Button" and the first
// touch sets it, as the title's continue relies on.
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class Tutorial2 : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);

private:
    eng::Retained<eng::OneTouchListener> listener_;
};
