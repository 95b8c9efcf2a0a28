// The two tutorials: the stages of the first and where its nodes stand, their music, taps while a
// dialogue is open, and both tutorials without a usable dialogue font.
#include <string>
#include <vector>

#include "dialogue/Serif.h"
#include "dialogue/Talk.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "mainstory/records_support.h"
#include "mainstory/tutorial/Tutorial.h"
#include "mainstory/tutorial/Tutorial2.h"
#include "shell/SaveData.h"

namespace {

using recordstest::ScreenTest;

// Walks both tutorials by tapping and checks each stage before the next tap. The first goes from
// an opening dialogue to the hot spot, the card grid, the mob card and the name button, with a
// dialogue after the opening tap, the hot spot and the name button; the second has one dialogue
// and then its labels. A stage opens only when the dialogue before it has been read, so
// readDialogue() stands between them. After the last dialogue the field follows by itself, and the
// tests wait for it in frames.
class Tutorials : public ScreenTest {
protected:
    // The first dialogue found in the running scene, or null when none is open.
    Talk* dialogue() const {
        std::vector<Talk*> talks;
        if (eng::Scene* s = eng::Engine::get().runningScene()) recordstest::collect(s, talks);
        return talks.empty() ? nullptr : talks.front();
    }
    // Counts every dialogue in the scene, because dialogue() would hide a second one behind the
    // first.
    int dialogueCount() const {
        std::vector<Talk*> talks;
        if (eng::Scene* s = eng::Engine::get().runningScene()) recordstest::collect(s, talks);
        return static_cast<int>(talks.size());
    }
    // Taps the dialogue through to its end: each page shown whole, then turned.
    void readDialogue() {
        ASSERT_NE(dialogue(), nullptr);
        // Read before the taps, because the dialogue is gone after the last page and could not be
        // asked any more.
        const std::size_t pages = dialogue()->getPages().size();
        // Two taps for each page, so three pages take six. The first tap completes the text, the
        // second turns the page or, on the last one, ends the dialogue.
        for (std::size_t p = 0; p < pages; ++p) {
            tap(eng::Vec2(20, 20));
            tap(eng::Vec2(20, 20));
        }
        ASSERT_EQ(dialogue(), nullptr);
    }
    Tutorial* first() const { return root<Tutorial>(); }
    // The centre of the hot spot, 140 above the middle of the screen; the tests add offsets to it
    // to hit or just miss the area.
    eng::Vec2 hotSpot() const { return centre() + eng::Vec2(0, 140); }
};

TEST_F(Tutorials, FirstTutorialStagesAndWhereTheirNodesStand) {
    run(Tutorial::createScene());
    Tutorial* t = first();
    ASSERT_NE(t, nullptr);
    eng::Node* box = t->getBoxLayer()->childByTag(Tutorial::kMessageBox);
    ASSERT_NE(box, nullptr);
    // The message box exists from the start and is hidden by its opacity, which goes to 255 while
    // a dialogue is open and back to 0 after it.
    EXPECT_EQ(box->opacity(), 0);
    EXPECT_EQ(box->globalZ(), 23);

    tap(eng::Vec2(10, 600));
    Talk* label = dialogue();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(box->opacity(), 255);
    EXPECT_EQ(label->getPages(), Serif::create(1, 1)->pagesa(1, 1, 1));
    EXPECT_EQ(label->parent(), t->getBoxLayer());
    EXPECT_EQ(label->globalZ(), 25);
    // With this anchor the position below is the upper left corner of the text.
    EXPECT_EQ(label->anchor(), eng::Vec2(0, 1));
    EXPECT_EQ(label->position(), centre() + eng::Vec2(-170, 240));
    readDialogue();
    EXPECT_EQ(box->opacity(), 0);
    EXPECT_EQ(t->dialoguesFinished(), 1);

    // Outside taps never add another hot spot.
    tap(hotSpot() + eng::Vec2(86, 0));
    eng::Sprite* spot = t->hotSpot();
    ASSERT_NE(spot, nullptr);
    // Counted after the spot has appeared, so that one more node of any kind added by an outside
    // tap would be noticed.
    const std::size_t children = t->getTutorialLayer()->children().size();
    tap(hotSpot() + eng::Vec2(0, 38));
    tap(eng::Vec2(10, 10));
    EXPECT_EQ(t->hotSpot(), spot);
    EXPECT_EQ(t->getTutorialLayer()->children().size(), children);
    EXPECT_EQ(spot->boundingBox(), eng::Rect(hotSpot().x - 85, hotSpot().y - 37.5f, 170, 75));
    EXPECT_NE(t->getTutorialLayer()->childByTag(Tutorial::kPicture), nullptr);

    // The grid: eleven covered cells tagged in reading order, the mob card where cell 7 was.
    tap(hotSpot());
    EXPECT_EQ(t->getTutorialLayer()->childByTag(Tutorial::kPicture), nullptr);
    std::vector<eng::ImageView*> cells;
    recordstest::collect(t->getTutorialLayer(), cells);
    ASSERT_EQ(cells.size(), 11u);
    for (eng::ImageView* cell : cells) {
        const int tag = cell->tag();
        EXPECT_NE(tag, Tutorial::kMobCell);
        // Three columns 115 apart and rows 120 apart, going down. Tag 0 stands at (72.5, 507) and
        // tag 4 at (187.5, 387); tag 7 would be at (187.5, 267), which is where the mob card is
        // expected.
        EXPECT_EQ(cell->position(), eng::Vec2(375.0f / 2 - 115 + 115 * (tag % 3), 667 - 160 - 120 * (tag / 3))) << tag;
        EXPECT_EQ(cell->globalZ(), 10);
    }
    ASSERT_NE(t->mobCard(), nullptr);
    EXPECT_EQ(t->mobCard()->position(), eng::Vec2(375.0f / 2, 667 - 400));
    EXPECT_TRUE(SaveData::loadBool("touch_cntrl"));
    // The same tap that builds the grid also opens the second dialogue.
    EXPECT_EQ(dialogue()->getPages(), Serif::create(1, 2)->pagesa(1, 2, 1));
    readDialogue();

    // Only the mob card reacts now; a second tap on it does nothing more.
    tap(hotSpot());
    // The first covered cell stands for the others here: a tap on it opens no dialogue and brings
    // no name button.
    tap(cells.front()->worldBoundingBox().center());
    EXPECT_EQ(dialogue(), nullptr);
    EXPECT_EQ(t->nameButton(), nullptr);
    tapNode(t->mobCard());
    EXPECT_EQ(effects("decision29.mp3", 0.3f), 1);
    ASSERT_NE(t->nameButton(), nullptr);
    EXPECT_EQ(t->nameButton()->position(), centre() + eng::Vec2(0, -200));
    EXPECT_EQ(t->nameButton()->globalZ(), 22);
    tapNode(t->mobCard());
    // The sound count is still 1, so the second tap on the card was ignored.
    EXPECT_EQ(effects("decision29.mp3", 0.3f), 1);

    tapNode(t->nameButton());
    EXPECT_EQ(dialogue()->getPages(), Serif::create(1, 3)->pagesa(1, 3, 1));
    readDialogue();
    EXPECT_TRUE(t->isFinished());
    // The change to the field comes after a delay, so the class is checked once enough frames have
    // passed.
    frames(70);
    EXPECT_EQ(rootClass(), "Stage1Scene");
}

// The set-up's music calls, in order: the volume, the music loaded ahead, then played looping.
TEST_F(Tutorials, BothSetTheVolumeThenPreloadThenLoopTheirMusic) {
    using Factory = eng::Scene* (*)();
    const std::pair<const char*, Factory> screens[] = {{"Tutorial", &Tutorial::createScene},
                                                       {"Tutorial2", &Tutorial2::createScene}};
    for (const auto& [name, make] : screens) {
        SCOPED_TRACE(name);
        // Gives each tutorial a fresh fixture. The calls are cleared only after SetUp(), so the
        // list starts with the tutorial's own.
        TearDown();
        SetUp();
        eng::Audio::clearCalls();
        run(make());
        std::vector<std::string> music;
        for (const eng::AudioCall& c : eng::Audio::calls()) {
            // The volume is compared as text; both sides go through std::to_string, so 0.3f reads
            // the same on each.
            if (c.op == "musicVolume") music.push_back(c.op + " " + std::to_string(c.volume));
            // stopMusic is collected although it is not expected, so that a stop among these calls
            // would fail the comparison.
            if (c.op == "preloadMusic" || c.op == "playMusic" || c.op == "stopMusic")
                music.push_back(c.op + " " + c.file + (c.loop ? " loop" : ""));
        }
        const std::vector<std::string> expected = {"musicVolume " + std::to_string(0.3f), "preloadMusic ヒューマン.mp3",
                                                   "playMusic ヒューマン.mp3 loop"};
        EXPECT_EQ(music, expected);
    }
}

TEST_F(Tutorials, TouchesOfOneEventOpenOneDialogue) {
    run(Tutorial::createScene());
    Tutorial* t = first();
    // The two points are far apart, since the opening tap may land anywhere on the screen.
    tapTogether({eng::Vec2(10, 10), eng::Vec2(300, 600)});
    EXPECT_EQ(dialogueCount(), 1);
    readDialogue();
    EXPECT_EQ(t->dialoguesFinished(), 1);
    EXPECT_FALSE(t->isDialogueOpen());

    tapTogether({hotSpot(), hotSpot() + eng::Vec2(10, 0)});
    EXPECT_EQ(dialogueCount(), 1);
    readDialogue();
    tapNode(t->mobCard());
    const eng::Vec2 name = t->nameButton()->worldBoundingBox().center();
    tapTogether({name, name + eng::Vec2(4, 0)});
    EXPECT_EQ(dialogueCount(), 1);
    // The third dialogue is open but unread, so two are finished; the count reaches 3 after it has
    // been read.
    EXPECT_EQ(t->dialoguesFinished(), 2);
    readDialogue();
    EXPECT_EQ(t->dialoguesFinished(), 3);
}

TEST_F(Tutorials, WithoutTheDialogueFontBothTutorialsStillReachTheField) {
    usePackWithout("PixelMplus10-Regular.ttf");
    run(Tutorial::createScene());
    Tutorial* t = first();
    // Every dialogue is finished at once, so each stage follows its tap.
    tap(eng::Vec2(10, 10));
    EXPECT_EQ(t->dialoguesFinished(), 1);
    // With no dialogue to show, the message box must not stay visible and cover the next stage.
    EXPECT_EQ(t->getBoxLayer()->childByTag(Tutorial::kMessageBox)->opacity(), 0);
    tap(hotSpot());
    EXPECT_EQ(t->dialoguesFinished(), 2);
    tapNode(t->mobCard());
    ASSERT_NE(t->nameButton(), nullptr);
    tapNode(t->nameButton());
    EXPECT_EQ(t->dialoguesFinished(), 3);
    frames(70);
    EXPECT_EQ(rootClass(), "Stage1Scene");

    eng::Engine::get().pushScene(Tutorial2::createScene());
    frames(2);
    ASSERT_EQ(rootClass(), "Tutorial2");
    tap(eng::Vec2(10, 10));
    EXPECT_TRUE(root<Tutorial2>()->isFinished());
    frames(70);
    EXPECT_EQ(rootClass(), "Stage1Scene");
    // The stack starts at 1 and the push above adds one scene, so the two changes to the field add
    // just one more between them.
    EXPECT_EQ(depth(), 3u);
}

TEST_F(Tutorials, SecondTutorialReadsMissionTwoAndShowsItsLabelsOnScreen) {
    SaveData::saveBool("NextMission", true);
    run(Tutorial2::createScene());
    // Checked before the first tap, so that the true below is known to come from that tap.
    EXPECT_FALSE(SaveData::loadBool("Tutorial2_Button"));
    tap(eng::Vec2(10, 10));
    EXPECT_TRUE(SaveData::loadBool("Tutorial2_Button"));
    ASSERT_NE(dialogue(), nullptr);
    const std::vector<std::string> pages = Serif::create(1, 1)->pagesa(1, 1, 2);
    EXPECT_EQ(dialogue()->getPages(), pages);
    // If both missions had the same pages, the comparison above could not tell which mission was
    // read.
    EXPECT_NE(pages, Serif::create(1, 1)->pagesa(1, 1, 1));
    readDialogue();
    Tutorial2* t = root<Tutorial2>();
    EXPECT_TRUE(t->isFinished());
    std::vector<eng::Label*> labels;
    // The two labels share one tag, so a lookup by tag would give only one; collecting by type
    // finds both.
    recordstest::collect(t, labels);
    ASSERT_EQ(labels.size(), 2u);
    for (eng::Label* l : labels) {
        SCOPED_TRACE(l->string());
        EXPECT_EQ(l->tag(), Tutorial2::kLabels);
        EXPECT_EQ(l->globalZ(), 30);
        const eng::Rect box = l->worldBoundingBox();
        // The whole box must lie within the 375 by 667 screen, not just the label's position.
        EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= 375 && box.minY() >= 0 && box.maxY() <= 667);
    }
    // Taps on the empty screen do nothing; the field follows half a second later.
    tap(centre());
    EXPECT_EQ(dialogue(), nullptr);
    // At 60 frames a second 28 frames are about 0.47 s, just short of the half second, so the
    // tutorial is still on top; the 40 after them pass it.
    frames(28);
    EXPECT_EQ(rootClass(), "Tutorial2");
    frames(40);
    EXPECT_EQ(rootClass(), "Stage1Scene");
}

} // namespace
