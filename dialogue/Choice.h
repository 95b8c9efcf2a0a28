#pragma once
// The field's choice box: shows the question and options of a choice block once its line has
// been spoken, and applies the picked option (money, items, event records, flags, memo info).
// The field reads Testa every frame while a choice is pending, plays that line and then calls
// releaser.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/value.h"
#include "engine/scene/node.h"
#include "engine/ui/widgets.h"

class Gold;

class Choice : public eng::Layer {
public:
    [[nodiscard]] static Choice* create();
    bool init() override;
    ~Choice() override;

    virtual std::vector<int> getSaveItem() const { return SaveItem; }
    virtual void setSaveItem(std::vector<int> v) { SaveItem = std::move(v); }
    virtual std::vector<int> getCategoryNo() const { return CategoryNo; }
    virtual void setCategoryNo(std::vector<int> v) { CategoryNo = std::move(v); }
    virtual std::vector<int> getChoiceNo() const { return ChoiceNo; }
    virtual void setChoiceNo(std::vector<int> v) { ChoiceNo = std::move(v); }
    virtual std::vector<std::string> getStringNo() const { return StringNo; }
    virtual void setStringNo(std::vector<std::string> v) { StringNo = std::move(v); }
    virtual std::vector<std::string> getchoiceMsg() const { return choiceMsg; }
    virtual void setchoiceMsg(std::vector<std::string> v) { choiceMsg = std::move(v); }
    virtual std::vector<std::string> getSerifs() const { return Serifs; }
    virtual void setSerifs(std::vector<std::string> v) { Serifs = std::move(v); }
    virtual std::vector<int> getGolds() const { return Golds; }
    virtual void setGolds(std::vector<int> v) { Golds = std::move(v); }
    virtual std::vector<int> getSaveCheck() const { return SaveCheck; }
    virtual void setSaveCheck(std::vector<int> v) { SaveCheck = std::move(v); }
    virtual int getTesta() const { return Testa; }
    virtual void setTesta(int v) { Testa = v; }
    virtual eng::RcString* getString() const { return String.get(); }
    virtual void setString(eng::RcString* v) { String.reset(v); }
    virtual eng::Button* getButtons() const { return Buttons.get(); }
    virtual void setButtons(eng::Button* v) { Buttons.reset(v); }
    virtual Gold* getGoldMoney() const;
    virtual void setGoldMoney(Gold* v);

    // Hands the box the money counter it pays with.
    void Goldage(Gold* gold);
    // Collects the block of (charID, serifNo) from the mission's table: 0 at the end-of-table
    // row, else 5 when rows were collected and 1 when none.
    int read(int charID, int serifNo);
    // Builds and shows the collected block.
    void choiceupdate();
    // The option buttons' touch handler; acts on touch-ended only.
    void ButtonPressed(eng::Node* sender, eng::TouchEventKind type);
    // Empties and hides the box after a pick.
    void releaser();

    // Written by read.
    std::string MessageText;
    int ChoiceCharNo = 0;
    bool BlockReady = false;
    // A pick has been applied and the box not yet released.
    bool Picked = false;
    // The box shows option buttons; the field keeps its panels and talk trigger shut meanwhile.
    bool BoxShown = false;

    static constexpr int kBoxTag = 101;
    static constexpr const char* kTableMission1 = "images/M1_選択肢.csv";
    static constexpr const char* kTableMission2 = "images/M2_選択肢.csv";

private:
    void clearRows();
    void applyPick(int index);

    std::vector<int> SaveItem;
    std::vector<int> CategoryNo;
    std::vector<int> ChoiceNo;
    std::vector<std::string> StringNo;
    std::vector<std::string> choiceMsg;
    std::vector<std::string> Serifs;
    std::vector<int> Golds;
    std::vector<int> SaveCheck;
    int Testa = 0;
    eng::Retained<eng::RcString> String;
    eng::Retained<eng::Button> Buttons;
    eng::Retained<Gold> GoldMoney;
};
