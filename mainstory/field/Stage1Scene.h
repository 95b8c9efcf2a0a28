#pragma once
// The field scene. For now a stand-in that records what its build stores for the title.
#include "engine/scene/node.h"

class Stage1Scene : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();  // scene tag 2
    bool init() override;
};
