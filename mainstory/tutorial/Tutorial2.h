#pragma once
// The second tutorial, between the end of mission 1 and the field of mission 2: the first tap
// starts one dialogue; once it has been read, two labels show and half a second later the field
// is pushed over the tutorial.
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class Talk;

class Tutorial2 : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;

    // Shows line (c, s) of mission 2 in the message box.
    void AutoSerif(int c, int s);
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    virtual eng::Layer* getBoxLayer() const { return BoxLayer.get(); }
    virtual void setBoxLayer(eng::Layer* layer) { BoxLayer = layer; }
    virtual eng::Layer* getTutorialLayer() const { return TutorialLayer.get(); }
    virtual void setTutorialLayer(eng::Layer* layer) { TutorialLayer = layer; }

    enum Tag { kLabels = 12 };
    int dialoguesFinished() const { return talkCount; }
    bool isFinished() const { return finished; }

private:
    void dialogueFinished(Talk* label);

    eng::Retained<eng::Layer> BoxLayer;
    eng::Retained<eng::Layer> TutorialLayer;
    int talkCount = 0;
    bool finished = false;
    eng::Retained<eng::OneTouchListener> listener_;
};
