#pragma once
// The records screen the title opens: two frames, mission 1 above and mission 2 below, each
// with a looping no-data animation and, once the mission has been cleared, its rank badge. A tap
// on a badge opens that mission's record; the close icon pushes a new title.
#include <string>

#include "engine/core/object.h"
#include "engine/core/value.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

class Record : public eng::Layer {
public:
    [[nodiscard]] static eng::Scene* createScene();
    bool init() override;
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The badge picture name built last.
    virtual eng::RcString* getRanks() const { return Ranks.get(); }
    virtual void setRanks(eng::RcString* ranks) { Ranks = ranks; }

    enum Tag { kTitle = 10, kClose = 50, kBadge1 = 150, kBadge2 = 160 };

private:
    // Adds the badge of a cleared mission whose stored letter is valid; false when none shows.
    bool addBadge(const std::string& letterKey, const std::string& format, eng::Vec2 at, int tag);

    eng::Retained<eng::RcString> Ranks;
    std::string rankFormat1 = "Record_M1_Rank_%s.png";
    std::string rankFormat2 = "Record_M2_Rank_%s.png";
    eng::Retained<eng::OneTouchListener> listener_;
    shell::TapGuard tapGuard_;  // the badges and the close icon
};
