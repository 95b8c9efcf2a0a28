// The choice box: building the box, every pick path of both missions, and the release.
#include "dialogue/Choice.h"
#include "dialogue/CsvTable.h"
#include "dialogue/Gold.h"

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/widgets.h"
#include "test_dialogue_fixture.h"

using namespace dialogue_test;

namespace {

using Ints = std::vector<int>;
// Seven columns in the order in which open() writes its cells. The trailing line feed matters,
// because a line without one is not read as a row.
const char* const kHeader = "charID,SerifNo,CategoryNo,ChoiceNo,ChoiceMsg,Serif,Money\n";
// The picture size is fixed here so that button places can be worked out by hand: x is 300 * 0.5 -
// 30 = 120, and the first button's y is 240 - 115 = 125.
constexpr int kBoxW = 300, kBoxH = 240;

// Drives a Choice directly. The box is never added to a scene and no frame is run, so a test sees
// the state right after the call it makes.
class ChoiceTest : public DialogueTest {
protected:
    Choice* box = nullptr;
    Gold* gold = nullptr;

    // The pictures have to be on disk before Choice::create runs, since the box sprite is there as
    // soon as the box is made.
    void SetUp() override {
        DialogueTest::SetUp();
        writeChoicePictures(kBoxW, kBoxH);
        writePng("お金_32.png", 32, 32);
        box = Choice::create();
        gold = Gold::create();
        ASSERT_TRUE(box && gold);
        box->Goldage(gold);
    }

    // A block for (c, s) with options (result line, price), slots 1, 2, 3 ...
    void open(int c, int s, const std::vector<std::pair<int, int>>& options, bool mission2 = false) {
        // The question row leaves ChoiceNo and Serif empty, which marks it as the head of a block.
        // For open(9, 5, {{6, 500}}) the rows are "9,5,0,,Question?,,0" and then "9,6,0,1,Option
        // 6,s,500".
        std::string rows = kHeader + std::to_string(c) + "," + std::to_string(s) + ",0,,Question?,,0\n";
        int slot = 1;
        for (auto [line, price] : options)
            rows += std::to_string(c) + "," + std::to_string(line) + ",0," + std::to_string(slot++) + ",Option " +
                    std::to_string(line) + ",s," + std::to_string(price) + "\n";
        // A row of another character closes the block, and that makes read return 5. If the block
        // ran straight into the 9999 row, read would return 0 and no box would open. Callers must
        // therefore use a character other than 1.
        rows += "1,1,0,,next,,0\n9999,0,0,,,,0\n";
        writeFile(mission2 ? "images/M2_選択肢.csv" : "images/M1_選択肢.csv", rows);
        // Has to be stored before read, which picks the mission's table by this flag.
        SaveData::saveBool("NextMission", mission2);
        // A failed ASSERT leaves just this helper, not the calling test, so later failures in the
        // same test may be mere consequences of this one.
        ASSERT_EQ(box->read(c, s), 5);
        box->choiceupdate();
        ASSERT_TRUE(box->BoxShown);
    }

    eng::Node* picture() const { return box->childByTag(Choice::kBoxTag); }
    // Gives null when the slot has no button or the tag belongs to another kind of node. pick()
    // reports that as a failure instead of passing null on.
    eng::Button* button(int tag) const { return dynamic_cast<eng::Button*>(picture()->childByTag(tag)); }
    // Sends the touch event straight to the handler, so neither hit testing nor the visibility of
    // the button plays a part.
    void pick(int tag) {
        eng::Button* b = button(tag);
        ASSERT_TRUE(b) << "no option " << tag;
        box->ButtonPressed(b, eng::TouchEventKind::Ended);
    }
    static int money() { return SaveData::loadInt("所持金"); }
    // Counts how often the till sound was played. A payment or a paid sale adds one; a refused or
    // free pick leaves the count at 0.
    static int tills() { return effectsOf("regi.mp3"); }
};

TEST_F(ChoiceTest, NewBoxIsHiddenAndIdle) {
    EXPECT_FALSE(box->BoxShown);
    EXPECT_FALSE(box->Picked);
    EXPECT_FALSE(box->BlockReady);
    EXPECT_EQ(box->ChoiceCharNo, 0);
    EXPECT_EQ(box->MessageText, "");
    // Zero stands for "no pick waiting"; the field's per-frame check returns early on it.
    EXPECT_EQ(box->getTesta(), 0);
    EXPECT_EQ(box->getGoldMoney(), gold);
    auto* pic = dynamic_cast<eng::Sprite*>(picture());
    ASSERT_TRUE(pic);
    EXPECT_FALSE(pic->isVisible());
    EXPECT_EQ(pic->globalZ(), 25);
    EXPECT_EQ(pic->texture()->filter(), eng::Filter::Nearest);
    const eng::Size v = eng::Engine::get().visibleSize();
    EXPECT_EQ(pic->position(), eng::Vec2(v.width * 0.5f, v.height * 0.5f));
    box->choiceupdate();  // nothing collected: nothing built
    EXPECT_TRUE(pic->children().empty());
    EXPECT_FALSE(box->BoxShown);
}

// A table that holds nothing but its header offers no choice, and the log says why.
TEST_F(ChoiceTest, ATableWithoutRowsIsNamedInTheLog) {
    // The flag named tells whether the log must hold the message for this text.
    struct Case {
        const char* what;
        std::string text;
        bool named;
    };
    const std::string header = kHeader;
    const Case cases[] = {
        {"the header line", header, true},
        {"the header without its line feed", header.substr(0, header.size() - 1), true},
        {"nothing", "", true},
        {"one row", header + "1,1,0,,Question?,,0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("images/M1_選択肢.csv", c.text);
        // The log is emptied for each case. Otherwise the message of an earlier case would still
        // be there when "one row" expects none.
        eng::clearLog();
        (void)box->read(1, 1);
        EXPECT_EQ(eng::logContains("holds no row under its header"), c.named);
    }
}

TEST_F(ChoiceTest, BuildsOneMessageAndAButtonPerSlot) {
    open(9, 5, {{6, 0}, {7, 0}, {8, 0}});
    eng::Node* pic = picture();
    EXPECT_TRUE(pic->isVisible());
    int labels = 0;
    for (eng::Node* n : pic->children())
        if (auto* l = dynamic_cast<eng::Label*>(n)) {
            ++labels;
            // The message carries no tag, so a lookup by slot number cannot hit it by mistake.
            EXPECT_EQ(l->tag(), eng::kInvalidTag);
            EXPECT_EQ(l->string(), "Question?");
            const eng::Size v = eng::Engine::get().visibleSize();
            // The message is placed from the visible size of the screen, while the buttons below
            // are placed from the size of the picture.
            EXPECT_EQ(l->position(), eng::Vec2(v.width * 0.5f - 50, v.height * 0.5f - 70));
            EXPECT_EQ(l->scale(), 0.5f);
            EXPECT_EQ(l->globalZ(), 25);
        }
    EXPECT_EQ(labels, 1);
    // Distances from the top edge of the picture, 35 apart. With a height of 240 the buttons sit
    // at y = 125, 90 and 55.
    const float below[] = {115, 150, 185};
    for (int tag = 1; tag <= 3; ++tag) {
        eng::Button* b = button(tag);
        ASSERT_TRUE(b) << tag;
        EXPECT_EQ(b->position(), eng::Vec2(kBoxW * 0.5f - 30, kBoxH - below[tag - 1]));
        EXPECT_EQ(b->titleText(), "Option " + std::to_string(tag + 5));
        EXPECT_EQ(b->scale(), 0.5f);
        EXPECT_EQ(b->globalZ(), 25);
        EXPECT_TRUE(b->isTouchEnabled());
    }
    // After building, getButtons gives the button that was made last.
    EXPECT_EQ(box->getButtons(), button(3));

    box->choiceupdate();  // buttons are not built twice; the message label is
    int buttons = 0;
    labels = 0;
    for (eng::Node* n : pic->children()) {
        buttons += dynamic_cast<eng::Button*>(n) != nullptr;
        labels += dynamic_cast<eng::Label*>(n) != nullptr;
    }
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(labels, 2);
}

// The price equals the money held, which is the lowest amount that still pays: 500 - 500 = 0.
TEST_F(ChoiceTest, PaidPickStoresRecordFlagAndMemo) {
    SaveData::saveInt("所持金", 500);
    gold->GoldUpdate();
    open(9, 5, {{6, 500}});
    pick(1);
    EXPECT_EQ(box->getTesta(), 6);
    EXPECT_TRUE(box->Picked);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(tills(), 1);
    // One pick writes the line number under three keys: the record of character 9, the flag shared
    // by all characters, and the memo of character 9. The value stored is the line itself, so 0
    // can mean "not yet".
    EXPECT_EQ(SaveData::loadInt("9_EventNo_6"), 6);
    EXPECT_EQ(SaveData::loadInt("EventNo_6"), 6);
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_9"), 6);
    EXPECT_TRUE(box->BoxShown);  // the field closes the box on its next frame
}

TEST_F(ChoiceTest, FailedPaymentLeavesTheStoreAsItWas) {
    SaveData::saveInt("所持金", 499);
    SaveData::saveInt("9_EventNo_6", 6);  // bought once before
    SaveData::saveInt("EventNo_6", 0);    // and its map item already picked up
    SaveData::saveInt("Memo_InfoNo_9", 3);
    open(9, 5, {{6, 500}, {7, 500}});
    pick(1);
    EXPECT_EQ(box->getTesta(), 200);
    EXPECT_EQ(money(), 499);
    EXPECT_EQ(tills(), 0);
    EXPECT_EQ(SaveData::loadInt("9_EventNo_6"), 6);
    EXPECT_EQ(SaveData::loadInt("EventNo_6"), 0);
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_9"), 3);
}

// Here the character's record, the shared flag and the item name are all set before the pick.
// After the refusal each must read as it did before, so a step that touches them ahead of the
// payment has to be reversed.
TEST_F(ChoiceTest, FailedPaymentUndoesTheHeldEvidenceStep) {
    SaveData::saveInt("所持金", 0);
    SaveData::saveInt("9_EventNo_41", 41);
    SaveData::saveInt("EventNo_41", 41);
    SaveData::saveFileName("ItemName_41", "ブツの一部1");
    open(9, 5, {{41, 100}});
    pick(1);
    EXPECT_EQ(box->getTesta(), 200);
    EXPECT_EQ(SaveData::loadInt("9_EventNo_41"), 41);
    EXPECT_EQ(SaveData::loadInt("EventNo_41"), 41);
    EXPECT_EQ(SaveData::loadString("ItemName_41"), "ブツの一部1");
}

// Same evidence as above, but with price 0, so nothing is refused. EventNo_41 is not set
// beforehand, and reading 41 afterwards proves that the pick wrote it.
TEST_F(ChoiceTest, HeldEvidenceIsRewrittenByThePriceStep) {
    SaveData::saveInt("9_EventNo_41", 41);
    SaveData::saveFileName("ItemName_41", "ブツの一部1");
    open(9, 5, {{41, 0}});
    pick(1);
    EXPECT_EQ(box->getTesta(), 41);
    EXPECT_EQ(SaveData::loadInt("9_EventNo_41"), 41);
    EXPECT_EQ(SaveData::loadInt("EventNo_41"), 41);
}

// For a sale the Money column is added, not taken: 100 + 300 = 400. An item counts as held when
// the name stored under its number is the right one for that number. So 107, carrying the name of
// 108, is passed over, 108 is sold, and 110 stays because one pick sells one item.
TEST_F(ChoiceTest, SaleTakesTheFirstHeldDrugAndPays) {
    SaveData::saveInt("所持金", 100);
    SaveData::saveInt("9_EventNo_23", 23);
    SaveData::saveFileName("ItemName_108", "怪しいクスリ2");
    SaveData::saveFileName("ItemName_110", "怪しいクスリ4");
    SaveData::saveFileName("ItemName_107", "怪しいクスリ2");  // wrong name: not held
    open(9, 5, {{23, 300}});
    pick(1);
    EXPECT_EQ(box->getTesta(), 23);
    EXPECT_EQ(money(), 400);
    EXPECT_EQ(tills(), 1);
    EXPECT_EQ(SaveData::loadString("ItemName_108"), "");
    EXPECT_EQ(SaveData::loadString("ItemName_110"), "怪しいクスリ4");
    EXPECT_EQ(SaveData::loadString("ItemName_107"), "怪しいクスリ2");
    EXPECT_TRUE(SaveData::loadBool("Itemget"));
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_9"), 23);
}

// A price of 0 still empties the item's slot, but the money stays at 100 and the till is silent.
TEST_F(ChoiceTest, SaleForNothingTakesTheItemSilently) {
    SaveData::saveInt("所持金", 100);
    SaveData::saveInt("9_EventNo_27", 27);
    SaveData::saveFileName("ItemName_107", "怪しいクスリ1");
    open(9, 5, {{27, 0}});
    pick(1);
    EXPECT_EQ(SaveData::loadString("ItemName_107"), "");
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(tills(), 0);
}

TEST_F(ChoiceTest, SaleWithNothingToSellMovesNoMoney) {
    SaveData::saveInt("所持金", 1000);
    SaveData::saveInt("9_EventNo_27", 27);
    open(9, 5, {{27, 300}});
    pick(1);
    EXPECT_EQ(box->getTesta(), 27);
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(tills(), 0);
    EXPECT_EQ(SaveData::loadInt("9_EventNo_27"), 27);
    EXPECT_EQ(SaveData::loadInt("EventNo_27"), 27);
    EXPECT_FALSE(SaveData::loadBool("Itemget"));
}

// Mission 2 keeps the character's record under EventNo2, so the mission 1 key for the same
// character and line stays 0. The shared flag and the memo use the same keys in both missions.
TEST_F(ChoiceTest, MissionTwoStoresItsOwnRecord) {
    open(9, 5, {{6, 0}}, true);
    pick(1);
    EXPECT_EQ(SaveData::loadInt("9_EventNo2_6"), 6);
    EXPECT_EQ(SaveData::loadInt("EventNo_6"), 6);
    EXPECT_EQ(SaveData::loadInt("9_EventNo_6"), 0);
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_9"), 6);
}

// Item 129 is sold here in mission 2: the money goes from 0 to 500, the name is cleared, and the
// record goes under the mission 2 key.
TEST_F(ChoiceTest, MissionTwoSaleOfADrug) {
    SaveData::saveInt("所持金", 0);
    SaveData::saveFileName("ItemName_129", "大量のクスリ");
    open(21, 5, {{23, 500}}, true);
    pick(1);
    EXPECT_EQ(money(), 500);
    EXPECT_EQ(SaveData::loadString("ItemName_129"), "");
    EXPECT_EQ(SaveData::loadInt("21_EventNo2_23"), 23);
}

// The table gives price 0, yet 1000 is taken, so the cost of this line does not come from the
// Money column.
TEST_F(ChoiceTest, BulkDrugsChangeHandsForAThousand) {
    SaveData::saveInt("所持金", 1000);
    // A value other than 129, so that the overwrite by the pick can be seen.
    SaveData::saveInt("32_EventNo2_129", 7);
    open(32, 5, {{129, 0}}, true);
    pick(1);
    EXPECT_EQ(box->getTesta(), 129);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(SaveData::loadString("ItemName_129"), "大量のクスリ");
    EXPECT_TRUE(SaveData::loadBool("Itemget"));
    EXPECT_TRUE(SaveData::loadBool("32_Event2_129"));
    EXPECT_EQ(SaveData::loadInt("32_EventNo2_129"), 129);
    EXPECT_EQ(SaveData::loadInt("EventNo_129"), 129);
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_32"), 129);
}

// One coin short of the thousand. The earlier record 7 and memo 4 must survive, and neither the
// item nor its two flags may appear.
TEST_F(ChoiceTest, BulkDrugsWithoutTheMoneyGiveNothing) {
    SaveData::saveInt("所持金", 999);
    SaveData::saveInt("32_EventNo2_129", 7);
    SaveData::saveInt("Memo_InfoNo_32", 4);
    open(32, 5, {{129, 0}}, true);
    pick(1);
    EXPECT_EQ(box->getTesta(), 200);
    EXPECT_EQ(money(), 999);
    EXPECT_EQ(tills(), 0);
    EXPECT_EQ(SaveData::loadString("ItemName_129"), "");
    EXPECT_FALSE(SaveData::loadBool("Itemget"));
    EXPECT_FALSE(SaveData::loadBool("32_Event2_129"));
    EXPECT_EQ(SaveData::loadInt("32_EventNo2_129"), 7);
    EXPECT_EQ(SaveData::loadInt("EventNo_129"), 0);
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_32"), 4);
}

TEST_F(ChoiceTest, FoodHandOverAndTheRecorderRule) {
    for (int item : {119, 127, 130, 149, 124}) SaveData::saveFileName(eng::format("ItemName_%i", item), "x");
    // This record sets off the recorder rule; another test does the same with 5_EventNo2_4.
    SaveData::saveInt("5_EventNo2_10", 10);
    open(39, 5, {{120, 0}}, true);
    pick(1);
    for (int item : {119, 127, 130, 149, 124})
        EXPECT_EQ(SaveData::loadString(eng::format("ItemName_%i", item)), "") << item;
    EXPECT_TRUE(SaveData::loadBool("Itemget"));
    EXPECT_TRUE(SaveData::loadBool("ICRecorder"));
}

TEST_F(ChoiceTest, FailedPaymentKeepsTheFood) {
    SaveData::saveInt("所持金", 10);
    for (int item : {119, 127}) SaveData::saveFileName(eng::format("ItemName_%i", item), "food");
    open(39, 5, {{120, 50}}, true);
    pick(1);
    EXPECT_EQ(box->getTesta(), 200);
    EXPECT_EQ(SaveData::loadString("ItemName_119"), "food");
    EXPECT_EQ(SaveData::loadString("ItemName_127"), "food");
    EXPECT_EQ(SaveData::loadInt("39_EventNo2_120"), 0);
    EXPECT_FALSE(SaveData::loadBool("Itemget"));
}

TEST_F(ChoiceTest, RecorderRuleRunsOnEveryMissionTwoPick) {
    SaveData::saveInt("5_EventNo2_4", 4);
    SaveData::saveFileName("ItemName_124", "ICレコーダー");
    open(9, 5, {{6, 0}}, true);
    pick(1);
    EXPECT_EQ(SaveData::loadString("ItemName_124"), "");
    EXPECT_TRUE(SaveData::loadBool("ICRecorder"));

    SaveData::saveBool("NextMission", false);  // not in mission 1
    // The first half cleared the name, so it is stored again. 5_EventNo2_4 is still set, which
    // leaves the mission as the condition that differs.
    SaveData::saveFileName("ItemName_124", "ICレコーダー");
    // releaser acts once a pick was made and this flag is set. The first box has to go before
    // open(), since read keeps the old lists while a box is shown.
    SaveData::saveBool("Serif_END2", true);
    box->releaser();
    open(9, 5, {{6, 0}});
    pick(1);
    EXPECT_EQ(SaveData::loadString("ItemName_124"), "ICレコーダー");
}

TEST_F(ChoiceTest, SecondPickBeforeTheFieldTakesTheFirstIsIgnored) {
    SaveData::saveInt("所持金", 1000);
    open(9, 5, {{6, 300}, {7, 400}});
    pick(1);
    pick(2);
    EXPECT_EQ(box->getTesta(), 6);
    EXPECT_EQ(money(), 700);
    EXPECT_EQ(SaveData::loadInt("9_EventNo_7"), 0);
    EXPECT_EQ(SaveData::loadInt("Memo_InfoNo_9"), 6);
}

TEST_F(ChoiceTest, OptionWithoutResultLineLeavesTheOthersOpen) {
    open(9, 5, {{0, 0}, {7, 0}});
    pick(1);
    EXPECT_EQ(box->getTesta(), 0);
    EXPECT_TRUE(box->Picked);
    pick(2);
    EXPECT_EQ(box->getTesta(), 7);
}

// A press that begins, moves or is cancelled must cost nothing, so money, flag and result line are
// checked after all three.
TEST_F(ChoiceTest, OnlyTouchEndedPicks) {
    SaveData::saveInt("所持金", 1000);
    open(9, 5, {{6, 300}});
    for (auto kind : {eng::TouchEventKind::Began, eng::TouchEventKind::Moved, eng::TouchEventKind::Cancelled})
        box->ButtonPressed(button(1), kind);
    EXPECT_EQ(box->getTesta(), 0);
    EXPECT_FALSE(box->Picked);
    EXPECT_EQ(money(), 1000);
    EXPECT_EQ(SaveData::loadInt("EventNo_6"), 0);
}

TEST_F(ChoiceTest, ReleaserEmptiesTheBoxAfterAPick) {
    open(9, 5, {{6, 0}, {7, 0}});
    box->releaser();  // nothing picked yet
    EXPECT_TRUE(box->BoxShown);
    pick(2);
    SaveData::saveBool("Serif_END2", false);
    box->releaser();  // the talk has not ended
    EXPECT_TRUE(box->BoxShown);

    SaveData::saveBool("Serif_END2", true);
    box->releaser();
    EXPECT_FALSE(box->BoxShown);
    EXPECT_FALSE(box->Picked);
    // releaser uses up the flag, so the end of this talk cannot close the next box.
    EXPECT_FALSE(SaveData::loadBool("Serif_END2"));
    EXPECT_FALSE(picture()->isVisible());
    EXPECT_TRUE(picture()->children().empty());
    EXPECT_TRUE(box->getSaveItem().empty());
    EXPECT_TRUE(box->getChoiceNo().empty());
    EXPECT_TRUE(box->getCategoryNo().empty());
    EXPECT_TRUE(box->getStringNo().empty());
    EXPECT_TRUE(box->getchoiceMsg().empty());
    EXPECT_TRUE(box->getSerifs().empty());
    EXPECT_TRUE(box->getGolds().empty());
    EXPECT_EQ(box->MessageText, "");
    EXPECT_EQ(box->ChoiceCharNo, 9);
    EXPECT_TRUE(box->BlockReady);
    EXPECT_EQ(box->getTesta(), 7);
}

TEST_F(ChoiceTest, StandInPackPicturesBuildTheBox) {
    usePack();
    eng::clearLog();
    // A second box is needed because the one from SetUp was built with the pictures written by the
    // test.
    Choice* packed = Choice::create();
    ASSERT_TRUE(packed);
    eng::Node* pic = packed->childByTag(Choice::kBoxTag);
    ASSERT_TRUE(pic);
    EXPECT_GT(pic->contentSize().width, 0);
    EXPECT_GT(pic->contentSize().height, 0);
    SaveData::saveBool("NextMission", false);
    // Character 0 doubles as "no head row found" and is checked after the loop.
    int c = 0, s = 0;  // the table's first block
    for (const CsvRow& r : readCsvTable(Choice::kTableMission1))
        if (r.count("Serif") && r.at("Serif").empty() && r.at("ChoiceNo").empty() && csvInt(r.at("charID")) != 9999) {
            c = csvInt(r.at("charID"));
            s = csvInt(r.at("SerifNo"));
            break;
        }
    // Stops here if the table has no head row, since the read below would then have no block to
    // find.
    ASSERT_NE(c, 0);
    ASSERT_EQ(packed->read(c, s), 5);
    packed->choiceupdate();
    EXPECT_TRUE(packed->BoxShown);
    auto* b = dynamic_cast<eng::Button*>(pic->childByTag(1));
    ASSERT_TRUE(b);
    EXPECT_GT(b->contentSize().width, 0);
    // Covers the time since clearLog: making the box, reading the table and building the buttons
    // may log nothing at Warn or above.
    for (const eng::LogEntry& e : eng::logEntries()) EXPECT_LT(e.priority, eng::LogPriority::Warn) << e.message;
}

TEST_F(ChoiceTest, PicksWithoutAMoneyCounterAreRefusedNotCrashed) {
    Choice* bare = Choice::create();
    ASSERT_TRUE(bare);
    writeFile("images/M1_選択肢.csv", std::string(kHeader) + "9,5,0,,Q,,0\n9,6,0,1,A,s,100\n1,1,0,,x,,0\n9999,0,0,,,,0\n");
    ASSERT_EQ(bare->read(9, 5), 5);
    bare->choiceupdate();
    bare->ButtonPressed(bare->childByTag(Choice::kBoxTag)->childByTag(1), eng::TouchEventKind::Ended);
    EXPECT_EQ(bare->getTesta(), 200);
}

} // namespace
