#pragma once
// The record and puzzle screen. Record mode (pushed by the records screen) shows a finished
// mission's ending text and, behind a second tab, its puzzle; puzzle mode (pushed by the field's
// puzzle icon) shows the current mission's puzzle. The close icon pops the screen.
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class report : public eng::Layer {
public:
    // puzzle: true for the field's puzzle icon, false for the records screen.
    static eng::Scene* createScene(bool puzzle);
    static report* create(bool puzzle);
    virtual bool init(bool puzzle);

    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
};
