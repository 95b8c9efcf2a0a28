/*
 * Offers the player a set of answers and carries out the one tapped. Rows of the mission's choice
 * table are collected into parallel lists, a closed block lets the box be filled with one button
 * per option, and a button's tag leads back to its row in those lists. A pick then changes event
 * records, items and money in the save store, with the money able to refuse it. The box and the
 * lists stay until the dialogue reports its end through Serif_END2, so reading, drawing, picking
 * and releasing have to follow in that order.
 */
#include "dialogue/Choice.h"

#include <functional>

#include "dialogue/CsvTable.h"
#include "dialogue/Gold.h"
#include "engine/core/log.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"

namespace {

const char* const kLogTag = "Choice";
const char* const kFont = "PixelMplus10-Regular.ttf";

// An item counts as held only when the text saved under its item key equals this name exactly.
struct Drug {
    int item;
    const char* name;
};
// In the order a sale takes them.
const Drug kDrugs[] = {
    {107, "怪しいクスリ1"}, {108, "怪しいクスリ2"}, {109, "怪しいクスリ3"},
    {110, "怪しいクスリ4"}, {111, "怪しいクスリ5"}, {129, "大量のクスリ"},
};

// A record holding one of these values is kept: the closing steps of applyPick do not overwrite it
// with the picked line number.
bool evidenceRecord(int v) { return v == 41 || v == 45 || v == 44; }

// Keeps what a pick overwrites, so that a failed payment can put the store back as it was.
class PickJournal {
public:
    // The old value is read before the write and captured by value, as the undo runs later. A
    // stored 0 and an absent key count as the same, so undoing a change from 0 to 6 deletes the
    // key.
    void saveInt(const std::string& key, int value) {
        const int old = SaveData::loadInt(key);
        undo_.push_back([key, old] {
            if (old == 0) SaveData::DeleteKey(key); else SaveData::saveInt(key, old);
        });
        SaveData::saveInt(key, value);
    }
    // False is treated like an absent key, so undoing it deletes.
    void saveBool(const std::string& key, bool value) {
        const bool old = SaveData::loadBool(key);
        undo_.push_back([key, old] {
            if (!old) SaveData::DeleteKey(key); else SaveData::saveBool(key, true);
        });
        SaveData::saveBool(key, value);
    }
    // keepText has to run first, since it reads the text that the save replaces.
    void saveText(const std::string& key, const std::string& value) {
        keepText(key);
        SaveData::saveFileName(key, value);
    }
    void deleteText(const std::string& key) {
        keepText(key);
        SaveData::DeleteKey(key);
    }
    // With an old value of 0 there is nothing to restore, so the undo does nothing.
    void deleteInt(const std::string& key) {
        const int old = SaveData::loadInt(key);
        undo_.push_back([key, old] { if (old != 0) SaveData::saveInt(key, old); });
        SaveData::DeleteKey(key);
    }
    // Newest first matters when a key was written twice: after 0 to 6 to 23, the undo steps give 6
    // and then no key, while the other order would leave 6. Clearing the list makes a second call
    // harmless.
    void rollBack() {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
        undo_.clear();
    }

private:
    void keepText(const std::string& key) {
        const std::string old = SaveData::loadString(key);
        undo_.push_back([key, old] {
            if (old.empty()) SaveData::DeleteKey(key); else SaveData::saveFileName(key, old);
        });
    }
    // Dropped without running when a pick succeeds; leaving the scope is what keeps the writes, as
    // there is no separate commit.
    std::vector<std::function<void()>> undo_;
};

} // namespace

Choice* Choice::create() { return eng::createObject<Choice>(); }

Choice::~Choice() = default;

Gold* Choice::getGoldMoney() const { return GoldMoney.get(); }
void Choice::setGoldMoney(Gold* v) { GoldMoney.reset(v); }
void Choice::Goldage(Gold* gold) { setGoldMoney(gold); }

// The box starts hidden and is shown by choiceupdate once there is an option to offer.
bool Choice::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size visible = eng::Engine::get().visibleSize();
    eng::Sprite* box = eng::Sprite::create("ChoiceBox.png");
    if (!box) {
        eng::logLine(eng::LogPriority::Error, kLogTag, "picture ChoiceBox.png missing: the box shows no frame");
        // An empty sprite stands in so that the lookups by kBoxTag still find a box and the
        // options can be offered without the frame picture.
        box = eng::Sprite::create();
    }
    box->setAnchor(eng::Vec2(0.5f, 0.5f));
    box->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    addChild(box);
    box->setTag(kBoxTag);
    box->setGlobalZ(25);
    box->setVisible(false);
    if (box->texture()) box->texture()->setNearest();
    Testa = 0;
    return true;
}

// Entry i of every list describes the same row, so the lists must be emptied together or the
// button tags would point at mixed rows.
void Choice::clearRows() {
    MessageText.clear();
    SaveItem.clear();
    ChoiceNo.clear();
    CategoryNo.clear();
    StringNo.clear();
    choiceMsg.clear();
    Serifs.clear();
    Golds.clear();
}

int Choice::read(int charID, int serifNo) {
    // Rows left by a block that never closed must not leak into this one; while a box is shown
    // its buttons still index the lists, so they stay.
    if (!BoxShown) clearRows();

    const char* file = keys::missionNumber() == 2 ? kTableMission2 : kTableMission1;
    const CsvTable rows = readCsvTable(file);
    // The first row is the header's own: a table without another offers no choice anywhere.
    if (rows.size() <= 1)
        eng::logLine(eng::LogPriority::Warn, kLogTag,
                     std::string("choice table ") + file + " holds no row under its header");

    bool inBlock = false;
    bool optionTaken = false;
    // Taken from the first option, not from the question row, whose category only has to be valid.
    int blockCategory = -1;
    // The single place that adds rows, so the lists grow in step.
    auto append = [&](int line, int cno, int cat, const std::string& noText, const std::string& msg,
                      const std::string& serif, int money) {
        SaveItem.push_back(line);
        ChoiceNo.push_back(cno);
        CategoryNo.push_back(cat);
        StringNo.push_back(noText);
        choiceMsg.push_back(msg);
        Serifs.push_back(serif);
        Golds.push_back(money);
    };

    for (const CsvRow& row : rows) {
        const int id = csvInt(csvCell(row, "charID", file));
        const int sn = csvInt(csvCell(row, "SerifNo", file));
        // Kept as text next to its number because an empty cell marks the question row, which the
        // number alone could not show.
        const std::string& noText = csvCell(row, "ChoiceNo", file);
        const int cno = csvInt(noText);
        const int cat = csvInt(csvCell(row, "CategoryNo", file));
        const int money = csvInt(csvCell(row, "Money", file));
        const std::string& msg = csvCell(row, "ChoiceMsg", file);
        const std::string& serif = csvCell(row, "Serif", file);
        const bool validCategory = cat >= 0 && cat <= 4;

        // Tested before the closing rule, so this row ends the reading without marking an open
        // block as ready.
        if (id == 9999) return 0;
        const bool sameLine = id == charID && sn == serifNo;
        // Question and speaker are stored even if the category is out of range, but only a valid
        // one opens the block. Inside an open block such a row goes on to the closing test.
        if (sameLine && noText.empty() && serif.empty()) {
            MessageText = msg;
            ChoiceCharNo = charID;
            if (!inBlock && validCategory) {
                append(serifNo, cno, cat, noText, msg, serif, money);
                inBlock = true;
                continue;
            }
        }
        if (!inBlock) continue;
        // The same line again or another character's row ends the block, but only after an option
        // was found; until then such rows are passed over.
        if (sameLine || id != charID) {
            if (optionTaken) {
                BlockReady = true;
                break;
            }
            continue;
        }
        // The first option fixes the category, so after an option of category 2 a row of category
        // 3 is skipped without ending the block.
        if (validCategory && (!optionTaken || cat == blockCategory)) {
            append(sn, cno, cat, noText, msg, serif, money);
            optionTaken = true;
            blockCategory = cat;
        }
    }
    return SaveItem.empty() ? 1 : 5;
}

// Does nothing until a block has closed, so a half-read one is not drawn.
void Choice::choiceupdate() {
    eng::Node* box = childByTag(kBoxTag);
    if (!BlockReady || !box || SaveItem.empty()) return;
    const eng::Size visible = eng::Engine::get().visibleSize();
    const eng::Size boxSize = box->contentSize();

    for (std::size_t i = 0; i < SaveItem.size(); ++i) {
        const int tag = static_cast<int>(i);
        // An option button carries its row number as tag, so one built by an earlier call is not
        // built twice.
        if (box->childByTag(tag)) continue;
        if (StringNo[i].empty() && Serifs[i].empty()) {
            eng::Label* message = eng::Label::create(MessageText, kFont, 30);
            if (!message) {
                eng::logLine(eng::LogPriority::Error, kLogTag, std::string("font ") + kFont + " missing: no question");
                continue;
            }
            message->setScale(0.5f);
            message->setAnchor(eng::Vec2(0.5f, 0.5f));
            message->setPosition(box->position().x - 50, box->position().y - 70);
            message->setAtlasFilter(eng::Filter::Nearest);
            message->setGlobalZ(25);
            message->setHorizontalAlignment(eng::HAlign::Left);
            message->setDimensions(eng::Size(visible.width + 100, 0));
            // The second call fixes the dimensions at the content size measured after the first.
            message->setDimensions(message->contentSize());
            box->addChild(message);
            continue;
        }
        // A row without text gets no button but keeps its place, so the tags of later options
        // still match their rows.
        if (choiceMsg[i].empty()) continue;

        // Reached only for a row with option text, so a question alone does not open the box. From
        // here BoxShown also stops read from clearing the lists under the buttons.
        box->setVisible(true);
        BoxShown = true;
        eng::Button* button = eng::Button::create("black.png", "blue.png", "");
        if (!button) {
            eng::logLine(eng::LogPriority::Error, kLogTag, "option button could not be built");
            continue;
        }
        setButtons(button);
        button->setTouchEnabled(true);
        button->setAnchor(eng::Vec2(0.5f, 0.5f));
        // Height follows the table's ChoiceNo, not the list position: in a box 200 high, option 1
        // sits at 85 and option 2 at 50. Options sharing a number would overlap.
        button->setPosition(boxSize.width * 0.5f - 30, boxSize.height - 80 - 35.0f * ChoiceNo[i]);
        button->setScale(0.5f);
        button->setTitleText(choiceMsg[i]);
        button->setTitleAlignment(eng::HAlign::Left);
        button->setTitleFontSize(30);
        button->setTitleFontName(kFont);
        if (eng::Label* title = button->titleLabel()) {
            title->setDimensions(eng::Size(visible.width + 200, 0));
            title->setDimensions(title->contentSize());
        }
        // The callback holds a plain pointer to this layer, which works because the button sits in
        // the layer's own box.
        button->setTouchCallback([this](eng::Node* sender, eng::TouchEventKind kind) { ButtonPressed(sender, kind); });
        box->addChild(button);
        if (eng::Label* title = button->titleLabel()) title->setAtlasFilter(eng::Filter::Nearest);
        button->setGlobalZ(25);
        button->setTag(tag);
    }
}

// Only the end of a touch counts, so pressing and dragging do not pick.
void Choice::ButtonPressed(eng::Node* sender, eng::TouchEventKind type) {
    if (type != eng::TouchEventKind::Ended || !sender) return;
    // One pick at a time: a second finger before the field takes the first is ignored. A pick
    // that named no line is never taken, so another option may still be chosen.
    if (Picked && Testa != 0) return;
    const int index = sender->tag();
    // The sign is tested first, since a negative tag would turn into a huge index when cast.
    if (index < 0 || static_cast<std::size_t>(index) >= SaveItem.size()) {
        eng::logLine(eng::LogPriority::Warn, kLogTag, eng::format("option %i has no row", index));
        return;
    }
    applyPick(index);
}

// Carries out the pick in stages: evidence records, mission 2 exchanges, a sale, then the ordinary
// payment. Early writes go through the journal because a refused payment may still follow; once
// that is ruled out the store is written directly.
void Choice::applyPick(int index) {
    const int t = SaveItem[index];
    int price = Golds[index];
    const int c = ChoiceCharNo;
    const bool mission2 = keys::missionNumber() == 2;

    // Sampled before any write below, so a sale goes by what was held at the moment of the tap.
    bool held[sizeof kDrugs / sizeof kDrugs[0]];
    for (std::size_t k = 0; k < sizeof kDrugs / sizeof kDrugs[0]; ++k)
        held[k] = SaveData::loadString(keys::itemName(kDrugs[k].item)) == kDrugs[k].name;

    PickJournal store;
    // Leaves 200 in Testa as the mark of a refused payment, in place of the picked line number.
    auto fail = [&] {
        Testa = 200;
        store.rollBack();
    };
    auto pay = [&](int amount) {
        if (!GoldMoney) {
            eng::logLine(eng::LogPriority::Error, kLogTag, "no money counter: payment refused");
            return false;
        }
        return GoldMoney->subtraction(amount);
    };

    Testa = t;
    std::string record = keys::eventRecord(c, t);
    const std::string flag = keys::eventFlag(t);

    // At most one of these three tests applies, because each replaces the value with 6 or 9, which
    // the others do not look for. They use the eventRecord key in both missions, as record is
    // switched only further down.
    if (SaveData::loadInt(record) == 41 && SaveData::loadString(keys::itemName(41)) == "ブツの一部1") {
        store.saveInt(record, 6);
        store.saveInt(flag, 6);
    }
    if (SaveData::loadInt(record) == 45 && SaveData::loadString(keys::itemName(45)) == "誰か宛ての手紙") {
        store.saveInt(record, 9);
        store.saveInt(flag, 9);
    }
    if (SaveData::loadInt(record) == 44 && SaveData::loadString(keys::itemName(44)) == "ブツの一部3") {
        store.saveInt(record, 6);
        store.saveInt(flag, 6);
    }

    // Set before any payment, so a refused pick, with Testa at 200, also blocks further taps until
    // releaser runs.
    Picked = true;
    int p = price;

    if (mission2) {
        record = keys::eventRecord2(c, t);
        // Storing the line number first means the tests for 129 and 120 below ask which line was
        // picked.
        store.saveInt(record, t);
        if (SaveData::loadInt(record) == 129) {
            // The goods only change hands once the 1000 are paid.
            if (!pay(1000)) {
                fail();
                return;
            }
            store.saveText(keys::itemName(129), "大量のクスリ");
            store.saveBool("Itemget", true);
            store.deleteInt(keys::eventRecord2(32, 129));
            store.saveBool("32_Event2_129", true);
            // The 1000 are already paid, so the price in the row must not be charged as well.
            p = 0;
        }
        if (SaveData::loadInt(record) == 120) {
            for (int item : {119, 127, 130, 149}) store.deleteText(keys::itemName(item));
            store.saveBool("Itemget", true);
        }
        // Fixed keys, not those of the current pick, so this applies to any mission 2 pick while
        // either record stands.
        if (SaveData::loadInt(keys::eventRecord2(5, 4)) == 4 || SaveData::loadInt(keys::eventRecord2(5, 10)) == 10) {
            store.deleteText(keys::itemName(124));
            store.saveBool("Itemget", true);
            store.saveBool("ICRecorder", true);
        }
    }

    const int recordValue = SaveData::loadInt(record);
    // For these two values the row's money is income, not a cost.
    if (recordValue == 23 || recordValue == 27) {
        for (std::size_t k = 0; k < sizeof kDrugs / sizeof kDrugs[0]; ++k) {
            // One item is sold per pick, the first held in table order: with 109 and 111 in hand,
            // 109 goes and 111 stays. A price of 0 still takes the item.
            if (!held[k]) continue;
            if (price != 0) {
                if (GoldMoney)
                    GoldMoney->addition(price);
                else
                    eng::logLine(eng::LogPriority::Error, kLogTag, "no money counter: proceeds lost");
            }
            // Written without the journal, as no payment can fail after this point.
            SaveData::saveBool("Itemget", true);
            SaveData::DeleteKey(keys::itemName(kDrugs[k].item));
            SaveData::saveInt(keys::memoInfo(c), Testa);
            return;
        }
        // Nothing to sell: no proceeds change hands either way.
        p = 0;
    }

    if (p != 0) {
        if (!pay(p)) {
            fail();
            return;
        }
        // A picked line numbered 200 would look like the refusal mark and is not recorded.
        // Evidence values stay as they are.
        if (Testa != 200 && !evidenceRecord(SaveData::loadInt(record))) {
            SaveData::saveInt(record, Testa);
            SaveData::saveInt(flag, Testa);
        }
    } else if (!evidenceRecord(SaveData::loadInt(record))) {
        // A pick without a cost is recorded under the same evidence rule, with no money counter
        // needed.
        SaveData::saveInt(record, Testa);
        SaveData::saveInt(flag, Testa);
    }
    // Memo info follows only picks that went through.
    SaveData::saveInt(keys::memoInfo(c), Testa);
}

void Choice::releaser() {
    // Waits for both a pick and the end of the dialogue that follows it; until then the box stays
    // filled.
    if (!Picked || !SaveData::loadBool("Serif_END2")) return;
    if (eng::Node* box = childByTag(kBoxTag)) {
        // The buttons go before the lists are cleared, since their tags index those lists, and
        // removing them frees the tags for the next block.
        box->removeAllChildren(true);
        box->setVisible(false);
    }
    BoxShown = false;
    // Consumed here so that the next pick waits for its own dialogue to end. Testa keeps its
    // value.
    SaveData::saveBool("Serif_END2", false);
    Picked = false;
    clearRows();
}
