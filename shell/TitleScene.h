#pragma once
// The title screen: new game (through the confirmation and the opening movie), continue,
// records, share, options, recommended apps and the side story.
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

class TitleScene : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;

    // Installs a new title listener on the layer; an earlier one is not removed here.
    void touchEvent();
    // Starts the opening movie as a child of the node; its completion opens the first tutorial.
    void nextSceneCallback(eng::Node* node);

    eng::OneTouchListener* titleListener() const { return listener_.get(); }
    // Unregisters the title listener; removing it again does nothing.
    void removeTitleListener();
    eng::Layer* cautionOverlay() const { return caution_; }

    // Tags of the title's nodes.
    enum Tag {
        kNewGame = 10, kContinue = 11, kRecords = 12, kOptions = 13, kShare = 14, kSideStory = 15,
        kRecommended = 16, kDialogShadow = 20, kDialogBox = 21, kDialogLabel = 22, kDialogNo = 23,
        kDialogYes = 24,
    };

private:
    struct HitRects;
    bool onTouchBegan(eng::Touch* touch, const HitRects& rects);
    void openNewGameConfirmation();
    void openSideStoryDialog();
    void share();

    eng::Retained<eng::OneTouchListener> listener_;
    eng::Layer* caution_ = nullptr;  // part of the layer's tree while the confirmation is open
    shell::TapGuard tapGuard_;       // shared by every title listener
};
