#pragma once
// The options screen (links to the recommended apps, the review page and the maker's page) and
// the recommended-apps screen (a three-by-three grid read from "Icon_Random.plist").
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"

class OptionManager : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    enum Tag { kInner = 1, kHeading = 2, kRecommended = 4, kReview = 5, kSocial = 7, kBack = 19 };

private:
    void onButton(eng::Node* sender);
    eng::Retained<eng::OneTouchListener> listener_;
};

class RecomApp : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    int iconCount() const { return count_; }

    enum Tag { kInner = 10, kBack = 29 };
    static int iconTag(int n) { return 3 * n; }

    struct Entry { std::string title, iconName, os, url; };
    static std::vector<Entry> readEntries();

private:
    int count_ = 0;
    eng::Retained<eng::OneTouchListener> listener_;
};
