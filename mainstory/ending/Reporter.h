#pragma once
// The case report after a successful accusation: the mission's puzzle picture with the pieces
// found, the ending text for the rank, and a next button to the result screen.
#include "engine/core/object.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/node.h"

class Reporter : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;
    void Report_Set();

    enum Tag { kBackSprite = 10, kText = 12, kView = 100 };

private:
    eng::Retained<eng::Layer> backLayer;
    eng::Retained<eng::Layer> reportLayer;
    eng::Retained<eng::Label> reportLabel;
    eng::Retained<eng::Sprite> backSprite;
};
