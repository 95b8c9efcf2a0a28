#pragma once
// The first tutorial. For now a stand-in screen.
#include "engine/scene/node.h"

class Tutorial : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
};
