/*
 * Builds a character from its sheet pictures and starts its idle loop.
 */
#include "sidestory/Charctor.h"

#include "engine/core/log.h"

Charctor* Charctor::create(std::string& name, int pose) { return eng::createObject<Charctor>(name, pose); }

bool Charctor::init(const std::string& name, int pose) {
    if (!eng::Sprite::init()) return false;
    // Joined, never formatted from the name: a name is plain text.
    const std::string stem = name + "_" + std::to_string(pose) + "_";
    // For "Mike" and pose 1 this looks up "Mike_1_0.png"; without that first picture init fails,
    // so callers must expect no character.
    eng::SheetFrame* still = eng::FrameCache::shared().find(stem + "0.png");
    if (!still) {
        eng::logLine(eng::LogPriority::Warn, "side", "no picture " + stem + "0.png");
        return false;
    }
    setFrame(still);
    setIdleAction(loopAnimation(createAnimation(stem + "%i.png", 4, 3)));
    return true;
}
