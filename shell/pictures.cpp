/*
 * Makes the sprites, labels and looping animation that screens are built from, and plays sound
 * effects. The makers share one rule: when a file, font or frame cannot be had they log it and go
 * on with an empty node or fewer frames, so callers can place, tag and add the result without a
 * null test. None of them adds its node to a parent; that is left to the caller.
 */
#include "shell/pictures.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/scene/action.h"
#include "engine/scene/audio.h"

namespace shell {

eng::Sprite* picture(const std::string& file, eng::Vec2 position, bool nearest) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) {
        eng::logLine(eng::LogPriority::Warn, "main", "missing picture " + file);
        sprite = eng::Sprite::create();
    } else if (nearest && sprite->texture()) {
        sprite->texture()->setNearest();
    }
    sprite->setAnchor(eng::Vec2(0.5f, 0.5f));
    sprite->setPosition(position);
    return sprite;
}

eng::Node* label(const std::string& text, float size, eng::Vec2 position, bool nearest) {
    eng::Label* l = eng::Label::create(text, kFont, size);
    // node follows l and is exchanged for a plain node when l is null, so the anchor and position
    // below apply to either.
    eng::Node* node = l;
    if (!l) {
        eng::logLine(eng::LogPriority::Warn, "main", std::string("missing font ") + kFont);
        node = eng::Node::create();
    } else if (nearest) {
        l->setAtlasFilter(eng::Filter::Nearest);
    }
    node->setAnchor(eng::Vec2(0.5f, 0.5f));
    node->setPosition(position);
    return node;
}

eng::Sprite* creditAnimation(eng::Vec2 position) {
    eng::FrameCache& cache = eng::FrameCache::shared();
    cache.addSheet("Credit_Animation_png1.plist");
    cache.addSheet("Credit_Animation_png2.plist");
    cache.addSheet("Credit_Animation_png3.plist");

    std::vector<eng::SheetFrame*> frames;
    for (int i = 0; i < 40; ++i) {
        std::string name = eng::format("credit_animation_%i.png", i);
        if (eng::SheetFrame* frame = cache.find(name)) {
            frames.push_back(frame);
        } else {
            eng::logLine(eng::LogPriority::Warn, "main", "missing frame " + name);
        }
    }
    // The first frame found gives the sprite its picture, which need not be number 0: if 0 is
    // missing, frame 1 is used.
    eng::Sprite* sprite = frames.empty() ? eng::Sprite::create() : eng::Sprite::createFromFrame(frames.front());
    sprite->setAnchor(eng::Vec2(0.5f, 0.5f));
    sprite->setPosition(position);
    if (!frames.empty()) {
        eng::Animation* animation = eng::Animation::create(frames, 0.2f);
        sprite->runAction(eng::Loop::create(eng::Animate::create(animation)));
    }
    return sprite;
}

void playEffect(const std::string& file, float gain) { eng::Audio::playEffect(file, false, 1.0f, 0.0f, gain); }

} // namespace shell
