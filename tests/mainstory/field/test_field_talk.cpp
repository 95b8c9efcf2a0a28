// Talks: the tap on the knob, the pages, the finish and what it stores, choices, the menu flags,
// and the item lines.
#include "mainstory/field/field_support.h"

#include "dialogue/Serif.h"
#include "dialogue/Talk.h"
#include "engine/ui/widgets.h"
#include "mainstory/panels/Item.h"
#include "mainstory/panels/MemoList.h"

namespace fieldtest {
namespace {

class FieldTalk : public FieldTest {
protected:
    // Tom in the jailers' room, held by the NPC step, the knob a talk button.
    Stage1Scene* heldTom(int mission) {
        Stage1Scene* f = start(mission, "Juiler_room_C.tmx");
        testNPC* tom = npc("Tom");
        teleport(tom->position());
        for (int i = 0; i < 10 && !f->isPartnerHeld(); ++i) frames(1);
        EXPECT_TRUE(f->isPartnerHeld());
        return f;
    }
    eng::Vec2 knobAt() const { return knob()->worldBoundingBox().center(); }
    Talk* label() const {
        for (eng::Node* c : field()->getBoxLayer()->children())
            if (auto* t = dynamic_cast<Talk*>(c)) return t;
        return nullptr;
    }
    eng::Node* pageIcon() const { return field()->childByTag(Stage1Scene::kPageIconTag); }
    // Taps until the label is gone (each page: once to show it whole, once to turn it).
    void tapThrough() {
        for (int i = 0; i < 20 && label(); ++i) tap(eng::Vec2(187, 400));
    }
};

TEST_F(FieldTalk, ATapOnTheKnobTalksAndTheFinishStoresTheRecord) {
    for (int mission : {1, 2}) {
        SCOPED_TRACE(mission);
        TearDown();
        SetUp();
        Stage1Scene* f = heldTom(mission);
        tap(knobAt());
        ASSERT_TRUE(f->isTalkRunning());
        const int line = f->getPendingLine();
        EXPECT_GT(line, 0);
        EXPECT_EQ(SaveData::loadInt("CharNo"), 5);
        EXPECT_EQ(SaveData::loadInt("SerifNo"), line);
        EXPECT_FALSE(SaveData::loadBool("contact"));
        EXPECT_EQ(f->getBoxLayer()->childByTag(Stage1Scene::kMessageBoxTag)->opacity(), 255);
        ASSERT_NE(label(), nullptr);
        // A second tap on the knob under the message starts nothing new.
        tapThrough();
        EXPECT_FALSE(f->isTalkRunning());
        EXPECT_EQ(f->getPendingLine(), 0);
        EXPECT_EQ(f->getBoxLayer()->childByTag(Stage1Scene::kMessageBoxTag)->opacity(), 0);
        EXPECT_EQ(pageIcon(), nullptr);
        // The mission-1 form of the record in both missions.
        EXPECT_EQ(SaveData::loadInt("5_EventNo_" + std::to_string(line)), line);
        EXPECT_EQ(SaveData::loadInt("EventNo_" + std::to_string(line)), line);
        EXPECT_TRUE(SaveData::loadBool("npc_resume"));
        EXPECT_FALSE(SaveData::loadBool("Serif_END3"));
    }
}

// A kill in the middle of a talk: the once-only record the decision stores (Kyle's line about the
// note) must not outlive the end that stores the line and releases the pills, or the pills could
// never come again. A kill after the end keeps both.
TEST_F(FieldTalk, AKillMidTalkLosesTheWholeTalkAndAFinishedTalkKeepsAll) {
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "killed after the end" : "killed mid-talk");
        TearDown();
        SetUp();
        SaveData::saveFileName("ItemName_19", "Kyleの部屋で見つけたメモ");
        SaveData::saveInt("14_EventNo1", 2);  // Kyle's first line was had
        Stage1Scene* f = start(1, "1Fα.tmx");
        testNPC* kyle = npc("Kyle");
        ASSERT_NE(kyle, nullptr);
        teleport(kyle->position());
        for (int i = 0; i < 40 && !f->isPartnerHeld(); ++i) frames(1);
        ASSERT_TRUE(f->isPartnerHeld());
        tap(knobAt());
        ASSERT_TRUE(f->isTalkRunning());
        ASSERT_EQ(f->getPendingLine(), 20);
        EXPECT_TRUE(SaveData::writesHeld());
        if (finished) {
            tapThrough();
            ASSERT_FALSE(f->isTalkRunning());
            EXPECT_FALSE(SaveData::writesHeld());
        }
        eng::KeyValueStore::shared().closeWithoutCommit();
        SaveData::openStore();
        EXPECT_EQ(SaveData::loadInt("14_EventNo_20"), finished ? 20 : 0);
        EXPECT_EQ(SaveData::loadInt("EventNo_20"), finished ? 20 : 0);
        // What was stored before the talk is there either way.
        EXPECT_EQ(SaveData::loadString("ItemName_19"), "Kyleの部屋で見つけたメモ");
    }
}

TEST_F(FieldTalk, AFingerThatSlidOrMissedTheKnobStartsNoTalk) {
    Stage1Scene* f = heldTom(1);
    const eng::Vec2 k = knobAt();
    down(3, k);
    frames(1);
    move(3, k + eng::Vec2(1, 0));
    frames(1);
    up(3, k + eng::Vec2(1, 0));
    frames(1);
    EXPECT_FALSE(f->isTalkRunning());
    tap(k + eng::Vec2(0, 120));
    EXPECT_FALSE(f->isTalkRunning());
    EXPECT_EQ(knob()->position(), f->getJoystickBg()->position());
}

TEST_F(FieldTalk, TwoFingersEndingTogetherStartOneTalk) {
    Stage1Scene* f = heldTom(1);
    const eng::Vec2 k = knobAt();
    eng::Engine::get().queueTouches(eng::TouchPhase::Began, {{1, k, k, k}, {2, k, k, k}});
    frames(1);
    eng::Engine::get().queueTouches(eng::TouchPhase::Ended, {{1, k, k, k}, {2, k, k, k}});
    frames(1);
    EXPECT_TRUE(f->isTalkRunning());
    int labels = 0;
    for (eng::Node* c : f->getBoxLayer()->children())
        if (dynamic_cast<Talk*>(c)) ++labels;
    EXPECT_EQ(labels, 1);
}

TEST_F(FieldTalk, ThePageIconBlinksFromTheSecondPageOnly) {
    Stage1Scene* f = start(1, "Juiler_room_C.tmx");
    struct Case {
        int charNo, line;
    };
    // Lines of one page and of several, as the pack's table cuts them.
    for (const Case& c : {Case{1, 909}, Case{1, 901}, Case{5, 1}, Case{5, 2}}) {
        SCOPED_TRACE(c.line);
        const bool several = Serif::create(c.charNo, c.line)->pagesa(c.charNo, c.line, 1).size() > 1;
        SaveData::saveInt("CharNo", c.charNo);
        f->Serifget(c.line);
        ASSERT_NE(pageIcon(), nullptr);
        EXPECT_EQ(pageIcon()->opacity(), 0);
        EXPECT_EQ(pageIcon()->globalZ(), 30);
        bool shown = false;
        for (int i = 0; i < 20 && label(); ++i) {
            tap(eng::Vec2(187, 400));
            if (pageIcon() && pageIcon()->opacity() == 255) shown = true;
        }
        EXPECT_EQ(shown, several);
        EXPECT_EQ(pageIcon(), nullptr);
    }
}

// A line with no entry in the table shows one empty page; its tap still ends the talk properly.
TEST_F(FieldTalk, ALineWithoutPagesStillFinishes) {
    Stage1Scene* f = start(1, "Juiler_room_C.tmx");
    SaveData::saveInt("CharNo", 5);
    f->Serifget(777);
    ASSERT_NE(label(), nullptr);
    EXPECT_TRUE(label()->getPages().empty());
    tap(eng::Vec2(187, 400));
    EXPECT_EQ(label(), nullptr);
    EXPECT_FALSE(f->isTalkRunning());
    EXPECT_EQ(SaveData::loadInt("5_EventNo_0"), 0);
    EXPECT_TRUE(SaveData::loadBool("npc_resume"));
}

// Without the font no label can be made: the talk ends at once and nothing stays blocked.
TEST_F(FieldTalk, ATalkWhoseLabelCannotBeMadeEndsAtOnce) {
    Stage1Scene* f = heldTom(1);
    eng::Files::clearSearchPaths();
    for (const std::string& path : GameApplication::searchPaths())
        if (path != "fonts") eng::Files::addSearchPath(path);
    eng::Files::dropLookupCache();
    tap(knobAt());
    EXPECT_FALSE(f->isTalkRunning());
    EXPECT_EQ(f->getPendingLine(), 0);
    EXPECT_EQ(label(), nullptr);
    EXPECT_TRUE(SaveData::loadBool("npc_resume"));
}

TEST_F(FieldTalk, TheSushiIsReleasedOnceByTheNextFinishedTalk) {
    Stage1Scene* f = start(2, "Juiler_room_C.tmx");
    SaveData::saveInt("39_EventNo2_119", 119);
    f->test_savename(5, 3);
    EXPECT_EQ(SaveData::loadInt("EventNo_149"), 149);
    EXPECT_TRUE(SaveData::loadBool("ITEM_SUSI"));
    EXPECT_EQ(SaveData::loadInt("5_EventNo_3"), 3);
    EXPECT_EQ(SaveData::loadInt("EventNo_3"), 3);
    SaveData::saveInt("EventNo_149", 0);
    f->test_savename(5, 4);
    EXPECT_EQ(SaveData::loadInt("EventNo_149"), 0);
}

// A finished line with a choice block opens the box: the panels stay shut and the pick
// continues the talk at the picked line.
TEST_F(FieldTalk, AChoiceKeepsThePanelsShutUntilThePickGoesOn) {
    Stage1Scene* f = heldTom(1);
    Choice* choice = f->getChoices();
    // Tom's second line has a choice block in the pack's table.
    for (int talk = 0; talk < 2 && !f->isChoicePending(); ++talk) {
        tap(knobAt());
        ASSERT_TRUE(f->isTalkRunning());
        tapThrough();
    }
    ASSERT_TRUE(f->isChoicePending());
    EXPECT_TRUE(choice->BoxShown);
    frames(1);
    EXPECT_TRUE(f->getItemMenu()->getMemoMenu());
    EXPECT_FALSE(f->getItemMenu()->getItemMenu());
    EXPECT_FALSE(f->getListMenu()->allFlagsClear());
    // A tap on the first option: the talk goes on at its line.
    eng::Button* option = nullptr;
    for (eng::Node* c : choice->childByTag(Choice::kBoxTag)->children())
        if (auto* b = dynamic_cast<eng::Button*>(c)) {
            option = b;
            break;
        }
    ASSERT_NE(option, nullptr);
    tap(option->worldBoundingBox().center());
    EXPECT_FALSE(f->isChoicePending());
    EXPECT_TRUE(f->isTalkRunning());
    EXPECT_GT(f->getPendingLine(), 0);
    EXPECT_FALSE(choice->BoxShown);
    EXPECT_EQ(choice->getTesta(), 0);
    EXPECT_EQ(SaveData::loadInt("testa"), 0);
    tapThrough();
    frames(1);
    EXPECT_TRUE(f->getListMenu()->allFlagsClear());
    EXPECT_TRUE(f->getItemMenu()->allFlagsClear());
}

class FieldItems : public FieldTalk {
protected:
    // An item of the floor released by the story, its sparkle shown.
    GetItem::Entry released(int mission, const std::string& file) {
        Stage1Scene* f0 = start(mission, file);
        const GetItem::Entry e = f0->getItemes()->entries().front();
        TearDown();
        SetUp();
        SaveData::saveInt("EventNo_" + std::to_string(e.number), e.number);
        start(mission, file);
        return e;
    }
    void standOn(const GetItem::Entry& e) { teleport(eng::Vec2(e.rect.midX(), e.rect.minY() - 25)); }
};

TEST_F(FieldItems, APickUpStoresTheItemAndAnnouncesItQuietly) {
    const GetItem::Entry e = released(1, "2F.tmx");
    Stage1Scene* f = field();
    ASSERT_EQ(f->getItemes()->children().size(), 1u);
    EXPECT_EQ(SaveData::loadString("ItemNo_" + std::to_string(e.number)), e.name);
    eng::Audio::clearCalls();
    standOn(e);
    frames(1);
    EXPECT_EQ(f->getItemes()->children().size(), 0u);
    EXPECT_EQ(SaveData::loadString("ItemName_" + std::to_string(e.number)), e.name);
    EXPECT_EQ(SaveData::loadString("ItemName"), e.name);
    EXPECT_EQ(SaveData::loadInt("EventNo_" + std::to_string(e.number)), 0);
    EXPECT_EQ(SaveData::loadInt("ItemNo_" + std::to_string(e.number)), e.number);
    EXPECT_EQ(effectsOf("hirameki2.mp3"), 1);
    EXPECT_TRUE(f->isTalkRunning());
    EXPECT_TRUE(SaveData::loadBool("ItemgetNow"));
    ASSERT_NE(label(), nullptr);
    EXPECT_NE(label()->getPages().back().find(e.name), std::string::npos);
    tapThrough();
    EXPECT_EQ(effectsOf("poka03.mp3"), 0);
    EXPECT_FALSE(SaveData::loadBool("ItemgetNow"));
    EXPECT_EQ(f->getPendingLine(), 0);
}

// Nothing is picked up under a message or a choice box, so messages never pile up.
TEST_F(FieldItems, NoPickUpWhileATalkOrAChoiceIsUp) {
    const GetItem::Entry e = released(1, "2F.tmx");
    Stage1Scene* f = field();
    f->getChoices()->BoxShown = true;
    standOn(e);
    frames(3);
    EXPECT_EQ(f->getItemes()->children().size(), 1u);
    f->getChoices()->BoxShown = false;
    SaveData::saveInt("CharNo", 5);
    f->Serifget(1);
    frames(3);
    EXPECT_EQ(f->getItemes()->children().size(), 1u);
    tapThrough();
    frames(1);
    EXPECT_EQ(f->getItemes()->children().size(), 0u);
}

TEST_F(FieldItems, TheFirstShownItemHoldsBackTheOnesAfterIt) {
    Stage1Scene* f0 = start(1, "1Fα.tmx");
    const std::vector<GetItem::Entry> items = f0->getItemes()->entries();
    ASSERT_GE(items.size(), 2u);
    TearDown();
    SetUp();
    SaveData::saveInt("EventNo_" + std::to_string(items[0].number), items[0].number);
    Stage1Scene* f = start(1, "1Fα.tmx");
    GetItem* g = f->getItemes();
    ASSERT_EQ(g->children().size(), 1u);
    // Released during the visit: it waits, the first entry already shows its sparkle.
    SaveData::saveInt("EventNo_" + std::to_string(items[1].number), items[1].number);
    g->itemSet();
    EXPECT_EQ(g->children().size(), 1u);
    // Picking the first leaves the list in map order; the next itemSet shows the second.
    eng::Sprite* first = g->entries()[0].sparkle;
    const eng::Vec2 at(first->boundingBox().midX(), first->boundingBox().minY() - 25);
    teleport(at);
    EXPECT_EQ(g->Itemget(f->getHero()), 100);
    EXPECT_EQ(g->Itemget(f->getHero()), 0);
    g->itemSet();
    EXPECT_EQ(g->children().size(), 1u);
    EXPECT_EQ(g->entries()[0].number, items[1].number);
}

TEST_F(FieldItems, ReadingTheFloorAgainDropsTheSparklesOfBefore) {
    released(1, "2F.tmx");
    GetItem* g = field()->getItemes();
    ASSERT_EQ(g->children().size(), 1u);
    g->ItemInit(field()->getTiledMap());
    g->itemSet();
    EXPECT_EQ(g->children().size(), 1u);
}

}  // namespace
}  // namespace fieldtest
