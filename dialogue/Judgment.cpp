/*
 * Picks the line number a tapped character speaks and updates the saved state that decides later
 * picks. GetEvent matches the name against the mission's table of rows; act then walks the
 * character's counter with GetSerifNo, runs the row's rule and writes the memo keys. Progress
 * lives in SaveData as counters, event records, item names and flags, and many rules read records
 * that another character's rule wrote, so changing one line number can affect other rows.
 * GetSerifNo must run before a rule uses the counter, since it sets the shared key behind
 * Judgment::str. A named character acts only while "MUKOU" is set, and act clears it.
 */
#include "dialogue/Judgment.h"

#include <functional>
#include <initializer_list>
#include <vector>

#include "dialogue/Gold.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"

int k = 1;
const char* const eventNoFormat1 = keys::formatOf(keys::Family::Counter1);
const char* const eventNoFormat2 = keys::formatOf(keys::Family::Counter2);

namespace {

const char* const kSerifFile = "Serif.plist";

// Holds the key of the counter walked last. GetSerifNo writes it and TalkState reads and sets the
// counter through it, so walking another character inside a rule would redirect both.
std::string& lastCounterKey() {
    static std::string key;
    return key;
}

// Which memo slot keys a row writes.
enum class Memo {
    None,              // "CharNo" only
    Info,              // "Memo_InfoNo_%i" = r, no entry step
    EntryInfo,         // entry step and "Memo_InfoNo_%i" = r
    EntryInfoUnless0,  // the same, skipped when r is 0
};

// What a row's rule works on: the character, the line s from the counter walk, the mission.
struct TalkState {
    int c;
    // 0 when the walk found no line with the counter's number, so rules must allow for 0 as well
    // as 1 and up.
    int s;
    int mission;     // the argument of GetEvent
    bool secondForm; // mission-2 key forms
    eng::Node* npc;
    Gold* gold;

    // Read after the walk, so it is already one step on: a talk that got s = 2 sees 3 here.
    int counter() const { return SaveData::loadInt(Judgment::str()); }
    void setCounter(int v) const { SaveData::saveInt(Judgment::str(), v); }

    std::string recordKey(int cc, int line) const {
        return secondForm ? keys::eventRecord2(cc, line) : keys::eventRecord(cc, line);
    }
    int value(int cc, int line) const { return SaveData::loadInt(recordKey(cc, line)); }
    // An event record holds its line number once the event happened.
    bool happened(int cc, int line) const { return value(cc, line) == line; }
    bool anyHappened(int cc, std::initializer_list<int> lines) const {
        for (int line : lines)
            if (happened(cc, line)) return true;
        return false;
    }
    void record(int cc, int line) const { SaveData::saveInt(recordKey(cc, line), line); }
    // Records a one-time event; true when it had happened before.
    bool recordOnce(int cc, int line) const {
        // The old state is read before the write, so the first call gives false and later ones
        // true. Rules put the repeat line first: recordOnce(36, 51) ? 3 : 51 speaks 51 once, then
        // 3.
        bool before = happened(cc, line);
        record(cc, line);
        return before;
    }

    // The dialogue-progress counter clamped to line 2 after the first talk.
    int hold() const {
        if (s >= 2 || counter() >= 3) {
            setCounter(2);
            return 2;
        }
        return s;
    }
    // Leaves the counter running, and gives 2 for s = 0 as well.
    int firstThenTwo() const { return s == 1 ? 1 : 2; }
};

// A slot counts as held only when its stored name matches exactly; the slot number alone is not
// enough.
bool holds(int item, const char* name) { return SaveData::loadString(keys::itemName(item)) == name; }
// With the name deleted, holds is false from then on, so a hand-over branch does not run again in
// the next talk.
void take(int item) {
    SaveData::DeleteKey(keys::itemName(item));
    SaveData::saveBool("Itemget", true);
}
void giveOnce(int item, const char* name, const char* guard) {
    // The guard outlives the item: after take has removed the item, the set guard still keeps it
    // from being given a second time.
    if (SaveData::loadBool(guard)) return;
    SaveData::saveString(keys::itemName(item), eng::RcString::create(name));
    SaveData::saveBool("Itemget", true);
    SaveData::saveBool(guard, true);
}

using Rule = std::function<int(const TalkState&)>;

// Ties a tapped name to its character number, memo handling and rule. Two names may share a
// number, as Sid and Sid2 do in mission 2; they then share counter, records and memo keys.
struct Row {
    const char* name;
    int c;
    Memo memo;
    Rule rule;
    bool walksCounter = true;    // false: the row calls no GetSerifNo
    bool keepsCharNo = false;    // a matching name while no tap is pending leaves "CharNo" alone
    const char* listName = nullptr;  // memo list name when it differs from the row name
};

int holdRule(const TalkState& t) { return t.hold(); }
int firstThenTwo(const TalkState& t) { return t.firstThenTwo(); }

// Mob inmates: numbers 42 to 60, in name order.
const char* const kMobs[] = {"MobA", "MobB", "MobC", "MobD", "MobE", "MobF", "MobG", "MobH", "MobI", "MobJ",
                             "MobK", "MobL", "MobM", "MobN", "MobO", "MobP", "MobQ", "MobR", "MobS"};
constexpr int kFirstMob = 42;

// MobA gives 42 and MobS 60; 0 means no mob, which callers test as false. The bound 19 is the
// length of kMobs and appears again in GetEvent's range check, so these change together.
int mobNumber(const std::string& name) {
    for (int i = 0; i < 19; ++i)
        if (name == kMobs[i]) return kFirstMob + i;
    return 0;
}
bool mobResumesNpc(const std::string& name) {
    return name == "MobA" || name == "MobE" || name == "MobL" || name == "MobM";
}

// Rows keep the names as bare pointers, so the names passed in must outlive the tables, as string
// literals do.
void addHoldRows(std::vector<Row>& rows, Memo memo, std::initializer_list<std::pair<const char*, int>> people) {
    for (auto& [name, c] : people) rows.push_back({name, c, memo, holdRule});
}

std::vector<Row> missionOneRows() {
    std::vector<Row> rows;
    addHoldRows(rows, Memo::EntryInfo,
                {{"Jack", 7}, {"Edy", 8}, {"Ray", 12}, {"Gary", 13}, {"Liam", 16}, {"John", 17}, {"Michael", 20},
                 {"Peter", 21}, {"Roman", 22}, {"Simon", 23}, {"Danny", 25}, {"Edgar", 26}, {"Gordon", 27},
                 {"Lee", 28}, {"Jude", 33}, {"Samuel", 37}, {"Mick", 38}, {"Robin", 39}, {"Spencer", 40}});
    addHoldRows(rows, Memo::EntryInfoUnless0, {{"George", 11}, {"Adam", 18}});
    addHoldRows(rows, Memo::Info, {{"Lewis", 6}});

    rows.push_back({"Mike", 1, Memo::None, [](const TalkState&) { return 4; }});
    rows.push_back({"Brian", 2, Memo::None, [](const TalkState& t) {
                        int r = t.hold();
                        return t.anyHappened(2, {3, 4, 5, 6}) ? 2 : r;
                    }});
    rows.push_back({"Marco", 3, Memo::Info, [](const TalkState& t) {
                        // A counter past line 2 starts over, so Marco alternates his first two lines.
                        int r = t.s;
                        // Talk one returns 1 and leaves 2; talk two walks 2 to 3, so 0 is stored
                        // and 2 returned; talk three finds 0 and returns 1 again.
                        if (t.counter() >= 3) {
                            t.setCounter(0);
                            r = 2;
                        } else if (t.s >= 2) {
                            t.setCounter(2);
                            r = 2;
                        }
                        return t.anyHappened(3, {3, 4, 5, 6}) ? 2 : r;
                    }});
    rows.push_back({"Chris", 4, Memo::None, firstThenTwo});
    rows.push_back({"Tom", 5, Memo::None, [](const TalkState& t) {
                        int r = t.hold();
                        return t.anyHappened(5, {3, 4, 5, 6}) ? 2 : r;
                    }});
    rows.push_back({"Bart", 9, Memo::EntryInfo, [](const TalkState& t) {
                        // The first matching record decides, so (9, 5) hides (9, 83) and (9, 3).
                        // The item test below overrides them all: handing over item 83 gives 5
                        // now, and the record made there gives 6 in later talks.
                        int r = t.happened(9, 5) ? 6 : t.happened(9, 83) ? 4 : t.happened(9, 3) ? 2 : t.s;
                        if (holds(83, "Lewisのプロテイン")) {
                            t.record(9, 5);
                            take(83);
                            r = 5;
                        }
                        return r;
                    }});
    rows.push_back({"Kenny", 10, Memo::EntryInfo, firstThenTwo});
    rows.push_back({"Kyle", 14, Memo::EntryInfo,
                    [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        int r = t.happened(14, 20) ? 5 : 2;
                        if (holds(19, "Kyleの部屋で見つけたメモ")) r = t.recordOnce(14, 20) ? 5 : 20;
                        return r;
                    },
                    true, /*keepsCharNo=*/true});
    rows.push_back({"Leroy", 15, Memo::EntryInfo, [](const TalkState& t) {
                        int r = t.s > 2 ? 2 : t.s;
                        if (t.happened(15, 6)) r = 7;
                        if (t.anyHappened(15, {5, 4, 3})) r = 9;
                        if (t.happened(31, 11)) {
                            t.record(15, 8);
                            r = 8;
                        }
                        return r;
                    }});
    rows.push_back({"Sid", 19, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1 || t.s == 2) return t.s;
                        if (!t.happened(19, 19)) return 2;
                        int r = t.happened(19, 6) ? 6 : 7;
                        if (holds(20, "怪しいクスリ")) {
                            t.record(19, 6);
                            take(20);
                            r = 5;
                        }
                        return r;
                    }});
    rows.push_back({"Clark", 24, Memo::EntryInfo, [](const TalkState& t) {
                        if (SaveData::loadInt("41_EventNo_Item") != 2) return t.recordOnce(24, 1) ? 10 : 1;
                        int n = t.counter();
                        int b = 2;
                        if (n <= 2) {
                            t.setCounter(3);
                        } else if (n >= 4) {
                            t.setCounter(3);
                            b = 3;
                        }
                        int r = t.happened(24, 7) ? 3 : b;
                        return t.anyHappened(24, {4, 5, 6}) ? 9 : r;
                    }});
    rows.push_back({"Jonas", 29, Memo::EntryInfo, [](const TalkState& t) {
                        int n = t.counter();
                        if (n >= 3) t.setCounter(3);
                        return (t.s >= 2 || n >= 3) ? 2 : t.s;
                    }});
    rows.push_back({"Tony", 30, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        int r = t.happened(31, 8) ? 3 : 2;
                        return t.anyHappened(30, {41, 4, 5}) ? 3 : r;
                    }});
    rows.push_back({"Max", 31, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        if (t.s == 2) return t.happened(15, 6) ? 3 : 2;
                        int r = 2;
                        // Order carries the meaning, as the last match wins: (31, 7) takes the 6
                        // of (31, 6) back to 3, (31, 9) gives 10, and (31, 8) overrides all of
                        // them.
                        if (t.happened(15, 6)) r = 3;
                        if (t.happened(31, 6)) r = 6;
                        if (t.happened(31, 7)) r = 3;
                        if (t.happened(31, 9)) r = 10;
                        if (t.happened(31, 8)) {
                            r = t.happened(31, 11) ? 11 : 8;
                            if (holds(41, "ブツの一部1") && holds(51, "ブツの一部2") && holds(44, "ブツの一部3")) {
                                t.record(31, 11);
                                take(41);
                                take(51);
                                take(44);
                                r = 11;
                            }
                        }
                        return r;
                    }});
    rows.push_back({"Chan", 32, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        return (holds(20, "怪しいクスリ") || t.happened(31, 11)) ? 3 : 2;
                    }});
    rows.push_back({"Sammy", 34, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        // This record is tested first, so it hides both the 2 and the 4 below.
                        if (t.happened(34, 44)) return 5;
                        return (t.happened(34, 3) || t.happened(31, 8)) ? 2 : 4;
                    }});
    rows.push_back({"Sandy", 35, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        int r = (t.happened(35, 4) || t.happened(30, 4)) ? 2 : 8;
                        return (t.happened(35, 45) || t.happened(35, 6) || t.happened(35, 7)) ? 3 : r;
                    }});
    rows.push_back({"Raphael", 36, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        if (!t.happened(31, 8)) return 2;
                        return t.recordOnce(36, 51) ? 3 : 51;
                    }});
    rows.push_back({"Jesse", 41, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        int r = t.happened(41, 56) ? 4 : 2;
                        if (holds(56, "気難しそうな心理学の本")) {
                            SaveData::saveInt("41_EventNo_Item", 2);
                            take(56);
                            r = 5;
                        }
                        return r;
                    }});
    return rows;
}

// Mission 2: a first line, then a one-time line L recorded under (c, L).
Rule oneTimeLine(int line) {
    // The line is captured by value because the rule is stored in a table and runs long after this
    // call. Jack's oneTimeLine(107) speaks 1, then 107 once, then 2.
    return [line](const TalkState& t) {
        if (t.s == 1) return 1;
        return t.recordOnce(t.c, line) ? 2 : line;
    };
}
// Mission 2: a first line, then one of two lines by one record.
Rule firstThenByRecord(int cc, int line, int ifHappened, int otherwise) {
    // The record may belong to someone else: Michael, character 20, tests (39, 119) and speaks 3
    // once Robin's rule has written it, 2 before that.
    return [=](const TalkState& t) {
        if (t.s == 1) return 1;
        return t.happened(cc, line) ? ifHappened : otherwise;
    };
}

// Each slot is paired with its own name, and Jude's rule needs one full pair to match.
const std::pair<int, const char*> kDrugs[] = {
    {107, "怪しいクスリ1"}, {108, "怪しいクスリ2"}, {109, "怪しいクスリ3"}, {110, "怪しいクスリ4"}, {111, "怪しいクスリ5"}};

std::vector<Row> missionTwoRows() {
    std::vector<Row> rows;
    addHoldRows(rows, Memo::EntryInfo, {{"Gary", 13}, {"Clark", 24}, {"Sandy", 35}, {"Spencer", 40}});
    addHoldRows(rows, Memo::Info, {{"Marco", 3}});
    rows.push_back({"Edgar", 26, Memo::EntryInfo, [](const TalkState& t) { return t.mission == 2 ? t.hold() : t.s; }});
    for (auto [name, c] : {std::pair{"Kenny", 10}, {"Raphael", 36}, {"Samuel", 37}})
        rows.push_back({name, c, Memo::EntryInfo, firstThenTwo});

    rows.push_back({"Ray", 12, Memo::EntryInfo, firstThenByRecord(12, 3, 4, 2)});
    rows.push_back({"Michael", 20, Memo::EntryInfo, firstThenByRecord(39, 119, 3, 2)});
    rows.push_back({"Peter", 21, Memo::EntryInfo, firstThenByRecord(34, 121, 5, 2)});
    rows.push_back({"Danny", 25, Memo::EntryInfo, firstThenByRecord(39, 119, 3, 2)});
    rows.push_back({"Tony", 30, Memo::EntryInfo, firstThenByRecord(19, 3, 2, 3)});
    rows.push_back({"Mick", 38, Memo::EntryInfo, firstThenByRecord(32, 129, 3, 2)});
    rows.push_back({"Jesse", 41, Memo::EntryInfo, firstThenByRecord(39, 119, 3, 2)});

    rows.push_back({"Lewis", 6, Memo::Info, oneTimeLine(108)});
    rows.push_back({"Jack", 7, Memo::EntryInfo, oneTimeLine(107)});
    rows.push_back({"Liam", 16, Memo::EntryInfo, oneTimeLine(109)});
    rows.push_back({"John", 17, Memo::EntryInfo, oneTimeLine(110)});
    rows.push_back({"Adam", 18, Memo::EntryInfo, oneTimeLine(111)});

    rows.push_back({"Mike", 1, Memo::None, [](const TalkState&) { return 2; }});
    rows.push_back({"Brian", 2, Memo::None, [](const TalkState& t) {
                        int n = t.counter();
                        int r = t.s;
                        if (t.s == 1 && n <= 2) {
                            t.setCounter(3);
                            r = 1;
                        } else if (n >= 3) {
                            t.setCounter(3);
                            r = 2;
                        }
                        if (t.happened(39, 119)) {
                            giveOnce(130, "肉まん", "Nikman");
                            r = t.recordOnce(2, 130) ? 7 : 130;
                        }
                        return r;
                    }});
    rows.push_back({"Chris", 4, Memo::None, [](const TalkState& t) { return t.mission == 2 ? 1 : t.s; }});
    rows.push_back({"Tom", 5, Memo::None, [](const TalkState& t) {
                        if (!holds(124, "Sidの部屋で見つけたICレコーダー") && !SaveData::loadBool("ICRecorder"))
                            return t.hold();
                        int r = (t.happened(5, 5) || t.happened(5, 11)) ? 7 : 3;
                        if (t.happened(5, 4) || t.happened(5, 10)) r = 6;
                        if (t.happened(32, 2)) {
                            if (t.happened(5, 8)) {
                                r = 9;
                            } else {
                                if (t.gold)
                                    t.gold->addition(1000);
                                else
                                    eng::logLine(eng::LogPriority::Warn, "engine", "Tom's reward: no money counter");
                                r = 8;
                            }
                            t.record(5, 8);
                        }
                        return r;
                    }});
    rows.push_back({"Edy", 8, Memo::EntryInfo, [](const TalkState& t) {
                        int r = t.hold();
                        // Compares with 130 as written; the record holds 120 once set, so this never fires.
                        return t.value(39, 120) == 130 ? 3 : r;
                    }});
    rows.push_back({"Bart", 9, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        int r = t.happened(9, 5) ? 9 : t.happened(9, 123) ? 4 : 2;
                        // Comes last so that it wins over the records: the talk that takes item
                        // 123 gives 5, and the record (9, 5) gives 9 afterwards.
                        if (holds(123, "怪しいプロテイン")) {
                            take(123);
                            t.record(9, 5);
                            r = 5;
                        }
                        return r;
                    }});
    rows.push_back({"George", 11, Memo::EntryInfo, [](const TalkState& t) {
                        if (!t.happened(39, 119)) return t.hold();
                        giveOnce(127, "ハンバーガー", "Hamburger");
                        // The record is written even when (39, 120) then replaces the result. So
                        // 127 is spoken once and 3 follows, until (39, 120) brings 127 back for
                        // every talk.
                        int b = t.recordOnce(11, 127) ? 3 : 127;
                        return t.happened(39, 120) ? 127 : b;
                    }});
    rows.push_back({"Kyle", 14, Memo::EntryInfo, [](const TalkState& t) {
                        int r = t.firstThenTwo();
                        // Both records come from Sid2's rule. (19, 2) gives 4, or 7 after (14, 5);
                        // (19, 3) is tested last and gives 8 in either case, even on a first talk.
                        if (t.happened(19, 2)) r = t.happened(14, 5) ? 7 : 4;
                        if (t.happened(19, 3)) {
                            t.record(14, 8);
                            r = 8;
                        }
                        return r;
                    }});
    rows.push_back({"Leroy", 15, Memo::EntryInfo, [](const TalkState& t) {
                        int r = 1;
                        if (t.s != 1) {
                            // (15, 3) must exist before Max's record (31, 4) counts: without it
                            // the line is 2, with it alone 5, with both 6.
                            if (!t.happened(15, 3)) {
                                r = 2;
                            } else if (t.happened(31, 4)) {
                                t.record(15, 6);
                                r = 6;
                            } else {
                                r = 5;
                            }
                        }
                        if (t.happened(19, 3)) {
                            t.record(15, 7);
                            r = 7;
                        }
                        return r;
                    }});
    rows.push_back({"Sid", 19, Memo::EntryInfo, [](const TalkState& t) {
                        int n = t.counter();
                        if ((t.s >= 2 && n <= 4) || n >= 6) {
                            t.setCounter(5);
                            return 5;
                        }
                        return t.s;
                    }});
    rows.push_back({"Sid2", 19, Memo::EntryInfo,
                    [](const TalkState& t) {
                        int r = t.s;
                        // Jonas's record (29, 128) opens this part; before it, s is used as it
                        // stands.
                        if (t.happened(29, 128)) {
                            r = t.happened(32, 129) ? 5 : t.happened(19, 4) ? 3 : t.happened(19, 2) ? 6 : 2;
                            if (SaveData::loadBool("32_Event2_129")) {
                                take(129);
                                return t.recordOnce(19, 3) ? 4 : 3;
                            }
                        }
                        if (r == 2) t.record(19, 2);
                        return r;
                    },
                    true, false, "Sid"});
    rows.push_back({"Roman", 22, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s >= 3) {
                            t.setCounter(2);
                            return 2;
                        }
                        if (!t.happened(34, 2)) return 2;
                        return t.recordOnce(22, 121) ? 3 : 121;
                    }});
    rows.push_back({"Simon", 23, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        if (t.happened(23, 4)) return 4;
                        return (t.happened(23, 5) || t.happened(39, 120)) ? 3 : 2;
                    }});
    rows.push_back({"Gordon", 27, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        // Tests for any nonzero value, not for the line number as happened does.
                        if (t.value(39, 120) != 0) return 6;
                        return t.happened(27, 3) ? 5 : 2;
                    }});
    rows.push_back({"Lee", 28, Memo::EntryInfo, [](const TalkState& t) {
                        int r = t.s == 1 ? 1 : 3;
                        // Replaces the first line too, so Lee may open with 2 if (19, 3) was
                        // recorded before they ever talked.
                        if (t.happened(19, 3)) {
                            t.record(28, 2);
                            r = 2;
                        }
                        return r;
                    }});
    rows.push_back({"Jonas", 29, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s <= 1) return t.s;
                        t.setCounter(128);
                        SaveData::saveBool("Sid_Medical", true);
                        giveOnce(128, "Sidの部屋で見つけたメモ", "RoomMemo");
                        return t.recordOnce(29, 128) ? 2 : 128;
                    }});
    rows.push_back({"Max", 31, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        if (t.happened(19, 3)) return 7;
                        if (t.happened(31, 4)) return 6;
                        return (t.happened(31, 5) || t.happened(15, 3)) ? 3 : 2;
                    }});
    // Chan keeps his memo info and clears the pending tap like every row with a memo entry.
    rows.push_back({"Chan", 32, Memo::EntryInfo, [](const TalkState& t) {
                        // The record comes from the Clock row, so Chan follows his plain counter
                        // until the clock has been tapped.
                        if (!t.happened(61, 1)) return t.s;
                        // Written on each talk from here on; Tom's rule tests it before paying his
                        // 1000.
                        t.record(32, 2);
                        if (SaveData::loadBool("32_Event2_129")) return 5;
                        return (t.happened(32, 4) || t.happened(5, 8)) ? 3 : 2;
                    }});
    rows.push_back({"Chan2", 32, Memo::EntryInfo,
                    [](const TalkState& t) {
                        if (!t.happened(19, 2)) return 2;
                        return t.recordOnce(32, 124) ? 6 : 124;
                    },
                    true, false, "Chan"});
    rows.push_back({"Jude", 33, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        bool drug = false;
                        // Looks for any of the five items without taking it; with none held the
                        // line is 5, whatever the records say.
                        for (auto& [item, name] : kDrugs) drug = drug || holds(item, name);
                        if (!drug) return 5;
                        // The tests against 3 and 7 are kept as written; those records never hold them.
                        bool sold = t.happened(33, 4) || t.happened(33, 8) || t.value(33, 23) == 3 || t.value(33, 27) == 7;
                        return sold ? 6 : 2;
                    }});
    rows.push_back({"Sammy", 34, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        int b = 3;
                        if (t.happened(39, 120)) b = t.recordOnce(34, 2) ? 8 : 2;
                        if (holds(121, "女性用ハンドクリーム")) {
                            t.record(34, 4);
                            take(121);
                            b = 4;
                        }
                        return t.value(34, 4) != 0 ? 4 : b;
                    }});
    rows.push_back({"Robin", 39, Memo::EntryInfo, [](const TalkState& t) {
                        if (t.s == 1) return 1;
                        int b;
                        // Before (39, 119) exists, the flag, Chan2's record and one of Tom's two
                        // records must all be present to speak 119; otherwise the line is 2.
                        // Writing (39, 119) also moves Brian, George, Michael, Danny and Jesse on.
                        if (t.happened(39, 119)) {
                            b = 3;
                        } else if (SaveData::loadBool("Leroy_Mission3") && t.happened(32, 124) &&
                                   (t.happened(5, 10) || t.happened(5, 4))) {
                            t.record(39, 119);
                            b = 119;
                        } else {
                            t.record(39, 2);
                            b = 2;
                        }
                        // All four items are required. They are only checked here and stay in
                        // their slots until (39, 120) is recorded.
                        bool feast = holds(119, "ピザ") && holds(127, "ハンバーガー") && holds(130, "肉まん") &&
                                     holds(149, "お寿司");
                        int r = feast ? 4 : b;
                        if (t.happened(39, 120)) {
                            for (int item : {119, 127, 130, 149}) take(item);
                            r = 9;
                        }
                        return r;
                    }});
    rows.push_back({"Clock", 61, Memo::None,
                    [](const TalkState& t) {
                        // This row walks no counter, so the shared key still names whoever was
                        // walked last; a rule here must not call counter, setCounter or hold.
                        t.record(61, 1);
                        return 1;
                    },
                    /*walksCounter=*/false});
    return rows;
}

// Each call builds both tables if they do not exist yet, and they never change afterwards, so the
// Row pointer kept by GetEvent stays valid. Any mission other than 1 gets the second table.
const std::vector<Row>& rowsFor(int mission) {
    static const std::vector<Row> one = missionOneRows();
    static const std::vector<Row> two = missionTwoRows();
    return mission == 1 ? one : two;
}

// Runs one row in a fixed order: current character, counter walk, rule, then flag and memo. The
// walk must come before the rule, which needs both s and the counter key it sets. The list name
// follows the row, so Sid2 is listed as Sid.
int act(const Row& row, const std::string& name, int mission, eng::Node* npc, Gold* gold) {
    const int c = row.c;
    const int m = mission == 1 ? 1 : mission;
    const bool entry = row.memo == Memo::EntryInfo || row.memo == Memo::EntryInfoUnless0;
    int s = 0;
    if (entry) {
        SaveData::saveInt(keys::memoCharacter(c), c);
        SaveData::saveInt("CharNo", c);
        s = Judgment::GetSerifNo(c, m);
        SaveData::saveString(keys::memoList(c),
                             eng::RcString::create(row.listName ? row.listName : name));
    } else {
        SaveData::saveInt("CharNo", c);
        if (row.walksCounter) s = Judgment::GetSerifNo(c, m);
    }

    TalkState talk{c, s, mission, mission != 1, npc, gold};
    int r = row.rule(talk);

    // Uses up the pending tap, so a repeated call for the same name does not walk the counter
    // again until the flag is set anew.
    SaveData::saveBool("MUKOU", false);
    bool info = row.memo == Memo::Info || row.memo == Memo::EntryInfo ||
                (row.memo == Memo::EntryInfoUnless0 && r != 0);
    // An Info or EntryInfo row stores r even when it is 0, while George and Adam in mission 1 keep
    // their earlier number in that case.
    if (info) SaveData::saveInt(keys::memoInfo(c), r);
    return r;
}

}  // namespace

// Returns a reference to the shared key, so its text changes with the next walk; copy it to keep
// it.
const std::string& Judgment::str() { return lastCounterKey(); }

// Looks up without changing any saved state. Mobs are tried first, and 0 means the name is in
// neither list; Sid2 in mission 2 gives 19, the same as Sid.
int Judgment::characterNumber(const std::string& name, int mission) {
    if (int mob = mobNumber(name)) return mob;
    for (const Row& row : rowsFor(mission))
        if (name == row.name) return row.c;
    return 0;
}

// Returns the line to speak, or 0 when no row acted. A rule can also give 0 when its walk found no
// line, and then "CharNo" names the character all the same, so 0 alone does not prove that nothing
// changed.
int Judgment::GetEvent(eng::Touch*, eng::Vec2, Hero*, eng::Node* npc, std::string name, Gold* gold, int mission) {
    const int remembered = SaveData::loadInt("CharNo");

    // Mobs answer 1 whether or not a tap is pending, and leave "MUKOU" and the counters untouched.
    if (int mob = mobNumber(name)) {
        if (mission != 1 && mobResumesNpc(name) && npc) ActionMG::resumeAll(npc);
        SaveData::saveInt("CharNo", mob);
        return 1;
    }

    const bool pending = SaveData::loadBool("MUKOU");
    const Row* matchedIdle = nullptr;
    for (const Row& row : rowsFor(mission)) {
        if (name != row.name) continue;
        if (pending) return act(row, name, mission, npc, gold);
        // Only remembers the match; with no tap pending the row's rule does not run and no counter
        // moves.
        matchedIdle = &row;
    }

    // No row acted: forget a talk partner whose talk this tap cannot continue.
    bool clear = (remembered >= kFirstMob && remembered < kFirstMob + 19) ||
                 (matchedIdle && !matchedIdle->keepsCharNo && matchedIdle->c == remembered) ||
                 (mission == 1 && remembered == 14 && name != "Kyle") || (mission != 1 && remembered == 21);
    // With 44 remembered, a mob, the partner is dropped. With 7 remembered, an idle tap on Jack
    // drops it but one on Edy keeps it. In mission 1 a remembered 14 survives an idle tap on Kyle
    // and no other name; in the other missions 21 is always dropped.
    if (clear) SaveData::saveInt("CharNo", 0);
    return 0;
}

int Judgment::GetSerifNo(int c, int mission) {
    eng::ValueMap table = eng::readPlistDict(kSerifFile);
    // Points into table, which must stay alive until the loop ends.
    const eng::ValueVector* lines = &eng::require(table, "Mission2", kSerifFile).asVector();
    if (mission == 1) {
        lastCounterKey() = eng::format(eventNoFormat1, c);
        lines = &eng::require(table, "Mission1", kSerifFile).asVector();
    } else {
        lastCounterKey() = eng::format(eventNoFormat2, c);
    }
    // The key has to be set for this character and mission first, as both the load here and the
    // rule's later counter calls use it.
    const std::string& key = lastCounterKey();
    const int e = SaveData::loadInt(key);

    for (const eng::Value& entry : *lines) {
        const eng::ValueMap& fields = entry.asMap();
        int charId = eng::require(fields, "CharID", kSerifFile).asInt();
        int serifNo = eng::require(fields, "SerifNo", kSerifFile).asInt();
        if (charId != c) continue;
        if (e == 0) {
            // The first entry of a character counts as line 1 whatever its number.
            SaveData::saveInt(key, 2);
            return 1;
        }
        if (serifNo == e) {
            SaveData::saveInt(key, e + k);
            return e;
        }
    }
    SaveData::saveInt(key, e + k);
    return 0;
}

// Resumes the node before its children and goes down through the whole subtree, since each node is
// resumed by its own call; a null node ends the branch.
void ActionMG::resumeAll(eng::Node* node) {
    if (!node) return;
    node->resume();
    for (eng::Node* child : node->children()) resumeAll(child);
}
