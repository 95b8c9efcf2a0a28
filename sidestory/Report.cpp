#include "sidestory/Report.h"

Report* Report::create(eng::Layer* hub) { return eng::createObject<Report>(hub); }

bool Report::init(eng::Layer* hub) {
    if (!eng::Layer::init()) return false;
    hub_ = hub;
    return true;
}
