#pragma once
// The memo panel: the portraits of the prisoners met so far on three swiped pages of 4 x 3, and
// a detail with the large portrait and the memo text collected on him. It also owns the memo
// slot lists and stores each prisoner's memo text when a talk completes a memo stage.
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "mainstory/panels/Panel.h"

class MemoList : public Panel {
public:
    static constexpr int kPlaces = 35;
    static constexpr int kBackTag = 50;
    static constexpr int kShadeTag = 1000;
    static constexpr int kTextTag = 10;
    static constexpr int kTextViewTag = 100;

    static MemoList* create();
    bool init() override;
    bool onTouchBegan(eng::Touch* touch) override;
    std::vector<std::string> openingPictures() const override;
    virtual void onTouchMoved(eng::Touch* touch) {}
    virtual void onTouchEnded(eng::Touch* touch) {}
    // Removes every child; nothing calls it.
    virtual void close(eng::Node* sender);

    virtual eng::Button* getButtons() const { return Buttons.get(); }
    virtual void setButtons(eng::Button* v) { Buttons.reset(v); }
    virtual eng::ImageView* getImageView() const { return ImageView.get(); }
    virtual void setImageView(eng::ImageView* v) { ImageView.reset(v); }
    virtual eng::LayoutWidget* getLayOut() const { return LayOut.get(); }
    virtual void setLayOut(eng::LayoutWidget* v) { LayOut.reset(v); }
    virtual eng::PageView* getPageView() const { return PageView.get(); }
    virtual void setPageView(eng::PageView* v) { PageView.reset(v); }
    virtual eng::Label* getText() const { return Text.get(); }
    virtual void setText(eng::Label* v) { Text.reset(v); }
    virtual eng::Layer* getBackGround1() const { return BackGround1.get(); }
    virtual void setBackGround1(eng::Layer* v) { BackGround1.reset(v); }
    virtual std::vector<std::string> getSaveMemoList() const { return SaveMemoList; }
    virtual void setSaveMemoList(std::vector<std::string> v) { SaveMemoList = std::move(v); }

    // Rebuilds the lists from memo slots 1 to 52 (once, at the field's set-up).
    void MemoList_init();
    // Adds character c's slot (at the start of every talk).
    void SavedMemoList(int c);
    // After a talk: stores the memo text line s completes for "CharNo". With a detail open:
    // shows that prisoner's stored memo text.
    void MemoUpDate(int s);
    // The memo stage rules over the mission's prisoner memo table; also sets memoText.
    std::vector<std::string> MemogetInfo(int c, int s);
    static std::vector<std::string> split2(const std::string& text, char delimiter);

    const std::vector<int>& getCharNoList() const { return charNoList; }
    const std::vector<int>& getInfoNoList() const { return infoNoList; }
    bool isDetailOpen() const { return detailOpen; }
    bool isOpen() const override { return panelOpen || detailOpen; }

private:
    void addSlot(int c);
    void dropEmpties();
    void buildPages();
    void onPortrait(int index, eng::TouchEventKind kind);
    void closeDetail();
    void closePanel();

    eng::Retained<eng::Button> Buttons;
    eng::Retained<eng::ImageView> ImageView;
    eng::Retained<eng::LayoutWidget> LayOut;
    eng::Retained<eng::PageView> PageView;
    eng::Retained<eng::Label> Text;
    eng::Retained<eng::Layer> BackGround1;
    std::vector<std::string> SaveMemoList;

    int placeholderCount = 0;
    bool detailOpen = false;
    std::string memoText;
    std::vector<int> charNoList;
    std::vector<int> infoNoList;
};
