#pragma once
// The monitor screen: the prisoners' cards on swiped pages, and the accusation. The field's
// monitor hotspot pushes it; the accusation movie's completion ends the chapter.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "engine/ui/widgets.h"

class MonitorScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    // The pictures the screen opens with for the memos stored now, so they can be decoded ahead.
    static std::vector<std::string> openingPictures();
    bool init() override;

    void SavedMemoList();
    void initInView();
    void MemogetInfo();
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    // The mission-1 clear wipe: the memo and investigation state of mission 1.
    static void Delete();
    // What the accusation movies' completion does, by mission and outcome.
    static void mission1MovieEnded(bool succeeded);
    static void mission2MovieEnded(bool succeeded);

    virtual eng::OneTouchListener* getListener() const { return Listener.get(); }
    virtual void setListener(eng::OneTouchListener* v) { Listener = v; }
    virtual eng::Layer* getBackGround1() const { return BackGround1.get(); }
    virtual void setBackGround1(eng::Layer* v) { BackGround1 = v; }
    virtual eng::Button* getButtons() const { return Buttons.get(); }
    virtual void setButtons(eng::Button* v) { Buttons = v; }
    virtual eng::Sprite* getBackSprite() const { return BackSprite.get(); }
    virtual void setBackSprite(eng::Sprite* v) { BackSprite = v; }
    virtual eng::ImageView* getImageView() const { return ImageView.get(); }
    virtual void setImageView(eng::ImageView* v) { ImageView = v; }
    virtual eng::LayoutWidget* getLayOut() const { return LayOut.get(); }
    virtual void setLayOut(eng::LayoutWidget* v) { LayOut = v; }
    virtual eng::PageView* getPageView() const { return PageView.get(); }
    virtual void setPageView(eng::PageView* v) { PageView = v; }
    virtual eng::Layer* getBackGround() const { return BackGround.get(); }
    virtual void setBackGround(eng::Layer* v) { BackGround = v; }
    virtual eng::Label* getText() const { return Text.get(); }
    virtual void setText(eng::Label* v) { Text = v; }
    virtual std::vector<std::string> getSaveMemoList() const { return SaveMemoList; }
    virtual void setSaveMemoList(std::vector<std::string> v) { SaveMemoList = std::move(v); }

    const std::vector<int>& characterNumbers() const { return charNoList; }
    bool isCardOpen() const { return cardOpen; }
    bool isCloseEnabled() const { return closeEnabled; }
    int picks() const { return pickCount; }

    enum Tag {
        kBackSprite = 10,
        kCloseIcon = 11,
        kTitle = 12,
        kBackIcon = 50,
        kMemoView = 100,
        kCard = 1000,
    };

private:
    void prisonerTapped(int i);
    void accuse(int i);
    void closeCard();
    void playMovie(const std::string& file, bool mission2, bool succeeded);
    std::string nameAt(int i) const;

    eng::Retained<eng::OneTouchListener> Listener;
    eng::Retained<eng::Layer> BackGround1;
    eng::Retained<eng::Button> Buttons;
    eng::Retained<eng::Sprite> BackSprite;
    eng::Retained<eng::ImageView> ImageView;
    eng::Retained<eng::LayoutWidget> LayOut;
    eng::Retained<eng::PageView> PageView;
    eng::Retained<eng::Layer> BackGround;
    eng::Retained<eng::Label> Text;
    std::vector<std::string> SaveMemoList;

    std::vector<int> charNoList;
    std::string culpritFormat = "脱獄犯は%sだ！";
    std::string pickFormat = "%i人目は%sだ！";
    bool cardOpen = false;
    int placeholderCount = 0;
    bool closeEnabled = false;
    bool leePicked = false, leroyPicked = false, kylePicked = false;
    int pickCount = 0;
    int pickOrdinal = 1;
    int cardIndex = 0;
    // "HaninChoice_Push2" is written once per open card, not every frame.
    bool push2Pending_ = false;
    // Set by the accusation that starts the movie: nothing on the screen acts after it.
    bool accused_ = false;
};
