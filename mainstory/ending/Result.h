#pragma once
// The result screen closing a mission: the rank badge or the failure picture, the share of the
// rank, the way into mission 2 and back to the title.
#include <string>

#include "engine/core/object.h"
#include "engine/scene/node.h"

class Result : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;
    void nextScene();
    void twittersher(eng::Node* sender);

    const std::string& shownPicture() const { return badgeName; }
    bool isSharePending() const { return sharePending_; }

private:
    eng::Retained<eng::Layer> backLayer;
    std::string badgeFormat1 = "Mission1_Rank_%s.png";
    std::string badgeFormat2 = "Mission2_Rank_%s.png";
    std::string badgeName;
    std::string shareName;
    std::string shareFormat1 = "SHR/Mission1_Rank_%s.png";
    std::string shareFormat2 = "SHR/Mission2_Rank_%s.png";
    // No badge for the stored keys: the title button stands alone.
    bool noBadge_ = false;
    // A share's file is being written: another tap would overwrite it under the platform.
    bool sharePending_ = false;
};
