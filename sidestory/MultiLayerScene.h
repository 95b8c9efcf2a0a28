#pragma once
// The root layer of the side story's scene: the hub at the bottom and the touch tracker above it.
// Every side-story layer reaches the tracker through sharedLayer(), which is null once the side
// story's scene is gone.
#include "engine/scene/node.h"

class TouchLayer;

class MultiLayerScene : public eng::Layer {
public:
    // Null when the side story cannot be built; the caller then stays where it is.
    [[nodiscard]] static eng::Scene* scene();
    static MultiLayerScene* sharedLayer() { return sharedInstance; }
    bool init() override;
    ~MultiLayerScene() override;
    TouchLayer* touchLayer() const;

    enum Tag { kHub = 0, kTracker = 1 };

private:
    static MultiLayerScene* sharedInstance;
};

// The tracker of the running side story, or null (no side story on screen).
TouchLayer* sideTouches();
