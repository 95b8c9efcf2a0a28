#include "sidestory/Griminal.h"

Griminal* Griminal::create(eng::Layer* hub) { return eng::createObject<Griminal>(hub); }

bool Griminal::init(eng::Layer* hub) {
    if (!eng::Layer::init()) return false;
    hub_ = hub;
    return true;
}
