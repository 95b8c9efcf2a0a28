#pragma once
// The mission panel: after every talk it notes which of the mission's five requests have been
// given and stores those fulfilled; opened, it lists the givers with a check mark once done.
#include <span>
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "mainstory/panels/Panel.h"

// One request: giver, start flag (set by the dialogue), counter and its exact target, the clear
// flag and the record flag this panel stores.
struct MissionRequest {
    const char* giver;
    const char* startFlag;
    std::string counter;
    int target;
    const char* clearFlag;
    const char* recordFlag;
};

class Mission : public Panel {
public:
    static constexpr int kListTag = 100;
    static constexpr int kCloseTag = 150;
    static constexpr int kRowCount = 5;

    static Mission* create();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch) override;
    std::vector<std::string> openingPictures() const override;

    virtual eng::ScrollView* getScrollView() const { return ScrollView.get(); }
    virtual void setScrollView(eng::ScrollView* v) { ScrollView.reset(v); }
    virtual eng::Sprite* getIconName() const { return IconName.get(); }
    virtual void setIconName(eng::Sprite* v) { IconName.reset(v); }
    virtual std::vector<std::string> getSaveMission() const { return SaveMission; }
    virtual void setSaveMission(std::vector<std::string> v) { SaveMission = std::move(v); }

    // The request step: run by the field at set-up and after every talk.
    void SavedMission();

    // The five requests of mission 1 or 2, in table order.
    static std::span<const MissionRequest> requests(int mission);
    // "%s_Mission1" / "%s_Mission3" filled with the giver, as the open panel reads it.
    static std::string clearFlagOf(int mission, const std::string& giver);

private:
    void buildContent();
    void close();

    eng::Retained<eng::ScrollView> ScrollView;
    eng::Retained<eng::Sprite> IconName;
    std::vector<std::string> SaveMission;
};
