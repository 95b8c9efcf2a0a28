/*
 * Puts up to two figures on the hub layer and shows or hides both on each update, going by the
 * State given through setState. The hero is made once in init; CreateCharctor swaps the partner
 * and needs init to have set hub_.
 */
#include "sidestory/Players.h"

#include "engine/media/sprite.h"
#include "shell/screen_kit.h"
#include "sidestory/Charctor.h"

Players* Players::create(eng::Layer* hub) { return eng::createObject<Players>(hub); }

bool Players::init(eng::Layer* hub) {
    if (!eng::Layer::init() || !hub) return false;
    for (const char* sheet : {"Walk.plist", "Hero.plist", "Seat.plist", "Other.plist", "Clock.plist"})
        (void)eng::FrameCache::shared().addSheet(sheet);
    hub_ = hub;
    const shell::Area a = shell::visibleArea();
    std::string hero = "Hero";
    if (Charctor* c = Charctor::create(hero, 1)) {
        c->setScale(4);
        c->setPosition(eng::Vec2(a.w / 2 + 100, a.h / 2 - 50));
        c->setVisible(false);
        hub_->addChild(c, 11, kHero);
        last_ = c;
    }
    return true;
}

void Players::CreateCharctor(std::string name) {
    // The old partner goes first, so that kPartner tags one child at most and update() finds the
    // current one. If the create below fails, no partner remains.
    if (eng::Node* old = hub_->childByTag(kPartner)) old->removeFromParent();
    const shell::Area a = shell::visibleArea();
    Charctor* c = Charctor::create(name, 2);
    if (!c) return;
    c->setScale(4);
    c->setPosition(eng::Vec2(a.w / 2 - 100, a.h / 2 - 50));
    c->setVisible(false);
    hub_->addChild(c, 11, kPartner);
    // Replaces the z of 11 given to addChild, which puts the partner behind the hero at 11.
    c->setLocalZ(10);
    last_ = c;
}

bool Players::update(const float&) {
    bool shown = State == side_state::Opening || State == side_state::Talk;
    for (int tag : {kHero, kPartner})
        if (eng::Node* figure = hub_->childByTag(tag)) figure->setVisible(shown);
    return true;
}
