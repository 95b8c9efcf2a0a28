/*
 * Builds the side story's root layer, a hub at z 0 with a touch tracker at z 1, and publishes it
 * through a static pointer. sideTouches() goes from that pointer to the tracker by tag and yields
 * null when either is absent.
 */
#include "sidestory/MultiLayerScene.h"

#include "engine/media/sprite.h"
#include "sidestory/GameScene.h"
#include "sidestory/TouchLayer.h"

MultiLayerScene* MultiLayerScene::sharedInstance = nullptr;

eng::Scene* MultiLayerScene::scene() { return eng::sceneWithLayer<MultiLayerScene>(); }

bool MultiLayerScene::init() {
    if (!eng::Layer::init()) return false;
    // Set before the children are created, so sharedLayer() already answers during their init;
    // touchLayer() stays null until the tracker is added.
    sharedInstance = this;
    eng::FrameCache::shared().addSheet("Heros.plist");
    eng::FrameCache::shared().addSheet("Walk.plist");
    GameScene* hub = GameScene::create();
    if (!hub) return false;  // no side story without its hub
    addChild(hub, 0, kHub);
    TouchLayer* tracker = TouchLayer::create();
    if (!tracker) return false;
    addChild(tracker, 1, kTracker);
    return true;
}

MultiLayerScene::~MultiLayerScene() {
    // If a second root was initialised before this one died, the pointer names that one and must
    // stay.
    if (sharedInstance == this) sharedInstance = nullptr;
}

TouchLayer* MultiLayerScene::touchLayer() const { return dynamic_cast<TouchLayer*>(childByTag(kTracker)); }

TouchLayer* sideTouches() {
    MultiLayerScene* root = MultiLayerScene::sharedLayer();
    return root ? root->touchLayer() : nullptr;
}
