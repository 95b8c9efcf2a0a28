#pragma once
// The item panel: the held items ("ItemName_%i") as a scrolling list of twenty frames, and a
// large picture of one item on demand.
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "mainstory/panels/Panel.h"

class Item : public Panel {
public:
    static constexpr int kListTag = 100;
    static constexpr int kCloseTag = 150;
    static constexpr int kBackTag = 50;
    static constexpr int kShadowTag = 500;
    static constexpr int kPictureTag = 1;
    static constexpr int kButtonCount = 20;

    static Item* create();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch) override;

    virtual eng::Layer* getBackGround1() const { return BackGround1.get(); }
    virtual void setBackGround1(eng::Layer* v) { BackGround1.reset(v); }
    virtual eng::Button* getButtons() const { return Buttons.get(); }
    virtual void setButtons(eng::Button* v) { Buttons.reset(v); }
    virtual eng::ScrollView* getScroll() const { return Scroll.get(); }
    virtual void setScroll(eng::ScrollView* v) { Scroll.reset(v); }
    virtual std::vector<std::string> getSaveItem() const { return SaveItem; }
    virtual void setSaveItem(std::vector<std::string> v) { SaveItem = std::move(v); }

    // Rebuilds the held-item list from the store when "Itemget" asks for it.
    void SavedItem();

    bool isDetailOpen() const { return detailOpen; }
    std::vector<std::string> openingPictures() const override;

private:
    void buildContent();
    void onItemButton(int index, eng::TouchEventKind kind);
    void closeDetail();
    void close();

    eng::Retained<eng::Layer> BackGround1;
    eng::Retained<eng::Button> Buttons;
    eng::Retained<eng::ScrollView> Scroll;
    std::vector<std::string> SaveItem;

    std::string pictureFormat = "%s%s.png";
    bool detailOpen = false;
    bool buttonLock = false;
    int firstItemNo = 1;
    int endItemNo = 99;
};
