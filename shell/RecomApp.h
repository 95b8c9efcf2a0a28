/*
 * Declares the app grid screen, in which init turns the result of readEntries into tagged icons
 * and the touch handlers find them again by tag.
 */
#pragma once
// The recommended-apps screen: a three-by-three grid read from "Icon_Random.plist".
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

class RecomApp : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    int iconCount() const { return count_; }

    enum Tag { kInner = 10, kBack = 29 };
    // Gives 0, 3, up to 24 for nine icons, which never meets kBack at 29.
    static int iconTag(int n) { return 3 * n; }

    struct Entry { std::string title, iconName, os, url; };
    static std::vector<Entry> readEntries();

private:
    int count_ = 0;
    eng::Retained<eng::OneTouchListener> listener_;
    shell::TapGuard tapGuard_;  // the icons
};
