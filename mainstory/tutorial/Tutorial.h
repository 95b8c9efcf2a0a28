#pragma once
// The first tutorial, between the opening movie and the field of mission 1: a tap starts the
// first dialogue, a tap on the hot spot opens a grid of covered portraits with the mob card and
// the second dialogue, the mob card opens his memo card with a name button, and the name button
// starts the third dialogue. After the third, the field replaces the tutorial.
#include <functional>

#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class Talk;

class Tutorial : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    ~Tutorial() override;

    // Shows line (c, s) of mission 1 in the message box.
    void AutoSerif(int c, int s);
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The message box and the dialogue label.
    virtual eng::Layer* getBoxLayer() const { return BoxLayer.get(); }
    virtual void setBoxLayer(eng::Layer* layer) { BoxLayer = layer; }
    // The pictures, the hot spot, the grid, the cards and the buttons.
    virtual eng::Layer* getTutorialLayer() const { return TutorialLayer.get(); }
    virtual void setTutorialLayer(eng::Layer* layer) { TutorialLayer = layer; }

    enum Tag { kPicture = 100, kMessageBox = 150, kMobCell = 7 };
    int dialoguesFinished() const { return talkCount; }
    bool isFinished() const { return finished; }
    bool isDialogueOpen() const { return dialogueOpen; }
    eng::Sprite* hotSpot() const { return hotSpot_; }
    eng::Node* mobCard() const { return mobCard_; }
    eng::Node* nameButton() const { return nameButton_; }

private:
    void openGrid();
    void openMemoCard();
    void dialogueFinished(Talk* label);

    eng::Retained<eng::Layer> BoxLayer;
    eng::Retained<eng::Layer> TutorialLayer;
    int cellTag = 0;
    int talkCount = 0;
    bool finished = false;
    // A dialogue label exists: taps that reach the layer or the name button meanwhile (a second
    // touch of the same event) must not open another.
    bool dialogueOpen = false;
    eng::Sprite* hotSpot_ = nullptr; // made once, on the first tap of the hot-spot stage
    eng::Node* mobCard_ = nullptr;
    eng::Node* nameButton_ = nullptr;
    eng::Retained<eng::OneTouchListener> listener_;
};
