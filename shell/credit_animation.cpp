/*
 * Supplies two pieces shared by the screens: a looping sprite animation put together from three
 * frame sheets, and a tagged inner layer that holds a screen's nodes.
 */
#include "shell/credit_animation.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/scene/action.h"

namespace shell {

eng::Sprite* creditAnimation(eng::Vec2 position) {
    eng::FrameCache& cache = eng::FrameCache::shared();
    // The sheets must be in the cache before the frames are looked up by name.
    cache.addSheet("Credit_Animation_png1.plist");
    cache.addSheet("Credit_Animation_png2.plist");
    cache.addSheet("Credit_Animation_png3.plist");

    std::vector<eng::SheetFrame*> frames;
    for (int i = 0; i < 40; ++i) {
        std::string name = eng::format("credit_animation_%i.png", i);
        if (eng::SheetFrame* frame = cache.find(name)) {
            frames.push_back(frame);
        } else {
            // A missing frame is skipped, which only shortens the loop.
            eng::logLine(eng::LogPriority::Warn, "main", "missing frame " + name);
        }
    }
    // With no frames at all the caller still gets a valid, empty sprite.
    eng::Sprite* sprite = frames.empty() ? eng::Sprite::create() : eng::Sprite::createFromFrame(frames.front());
    sprite->setAnchor(eng::Vec2(0.5f, 0.5f));
    sprite->setPosition(position);
    if (!frames.empty()) {
        // All 40 frames at 0.2 seconds each make a loop of 8 seconds.
        eng::Animation* animation = eng::Animation::create(frames, 0.2f);
        sprite->runAction(eng::Loop::create(eng::Animate::create(animation)));
    }
    return sprite;
}

eng::Layer* addInnerLayer(eng::Layer* screen, int tag) {
    eng::Layer* inner = eng::Layer::create();
    screen->addChild(inner);
    inner->setTag(tag);
    return inner;
}

} // namespace shell
