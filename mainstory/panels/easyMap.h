#pragma once
// The mini map: a plan of the hero's floor with an animated marker at his place, and three
// floor tabs that show the first floor, the second floor or the outside area.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mainstory/panels/Panel.h"

class easyMap : public Panel {
public:
    static constexpr int kIconOwnerTag = 100; // MapNode
    static constexpr int kBackdropTag = 20;
    static constexpr int kPlanTag = 21;  // the plan picture, so it can be found again
    static constexpr int kMarkerTag = 1; // the hero marker on the small map
    static constexpr int kSmallMapTag = 131;

    // One floor number: its plan picture, small map and the small map's scale.
    struct Floor {
        int number;
        const char* plan;
        const char* smallMap;
        float scale;
    };
    // The floor of a floor file, compared exactly; none for a file outside the table.
    static std::optional<Floor> floorOf(const std::string& floorFile);
    static Floor floorByNumber(int number); // 1, 2 or 3
    static const char* tabKey(int number);  // "1Ftouch", "2Ftouch", "Groundtouch"
    static eng::Vec2 tabCentre(int number); // screen point of a tab

    static easyMap* create(eng::Vec2 point, const std::string& fileName);
    bool init(eng::Vec2 point, const std::string& fileName);
    bool onTouchBegan(eng::Touch* touch) override;
    std::vector<std::string> openingPictures() const override;

    // The mini map names its content layer Background.
    virtual eng::Layer* getBackground() const { return getBackGround(); }
    virtual void setBackground(eng::Layer* v) { setBackGround(v); }

    // The hero's place in floor-map points; follows him while he walks.
    void upPoint(eng::Vec2 point);
    // The floor the hero is on, or is about to step onto.
    void upFile(const std::string& name);
    // Builds the view of one floor in Background, replacing the one shown.
    void filenames();

    eng::Vec2 getMarkerPoint() const { return markerPoint; }
    const std::string& getFloorFile() const { return floorFile; }
    int getCurrentFloor() const { return currentFloor; }

private:
    void close();
    void makeTabs();

    eng::Vec2 markerPoint;
    std::string floorFile;
    int selectedFloor = 0;
    int currentFloor = 0;
    // The tab taken last while open (0: none); kept in memory, so a killed app leaves none behind.
    int tabTaken_ = 0;
    std::vector<eng::Node*> view_;        // the floor view shown, owned by Background
    std::array<eng::Node*, 3> tabs_ = {}; // the tab areas of this opening, owned by Background
};
