#pragma once
// The options screen: links to the recommended apps, the review page and the maker's page.
#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

class OptionManager : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    enum Tag { kInner = 1, kHeading = 2, kRecommended = 4, kReview = 5, kSocial = 7, kBack = 19 };

private:
    void onButton(eng::Node* sender);
    eng::Retained<eng::OneTouchListener> listener_;
    shell::TapGuard tapGuard_;  // the back icon
};
