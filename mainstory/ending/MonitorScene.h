#pragma once
// The monitor screen: the prisoners' cards on swiped pages, and the accusation.
#include "engine/scene/node.h"

class MonitorScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;
};
