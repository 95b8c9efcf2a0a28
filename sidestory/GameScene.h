#pragma once
// The side story's hub. For now it only seeds the save files; the map, talks, menus, accusation
// and report it drives come next.
#include "engine/scene/node.h"

class GameScene : public eng::Layer {
public:
    [[nodiscard]] static GameScene* create();
    bool init() override;
};
