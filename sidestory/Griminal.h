#pragma once
// The side story's accusation: the suspects of "StoryFull_MemberList.plist" as picture buttons on
// three pages; a tap opens the suspect's card with the button that names him, the back icon closes
// it, and the confirmation decides the verdict ("Roman" is right) and sets the state to 8. Its
// nodes live on the hub layer; the back icon's tap comes from the touch tracker.
#include <string>

#include "engine/scene/node.h"
#include "sidestory/SideState.h"

namespace eng {
class PageView;
}

class Griminal : public eng::Layer {
public:
    [[nodiscard]] static Griminal* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void Griminal_create();
    bool update(const float& dt);
    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }

    bool romanFlag = false;
    bool cardOpen = false;

    enum Tag { kBackground = 25, kPages = 6500, kCard = 6600, kBack = 999999 };
    static constexpr int kPageCount = 3, kRows = 4, kColumns = 3, kSuspects = 35;
    static constexpr const char* kList = "StoryFull_MemberList.plist";

private:
    void suspectTapped(const std::string& name);
    void confirm(const std::string& name, eng::Node* button);

    eng::Layer* hub_ = nullptr;  // owns the background, the back icon and the card
    Sub_1_GameState State = 0;
    eng::PageView* pageView = nullptr;  // held by the background
};
