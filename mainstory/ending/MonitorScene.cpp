/*
 * Shows the prisoners known from the stored memo slots, opens one card at a time and turns its
 * name button into an accusation. SavedMemoList has to run before initInView, which makes the
 * prisoner buttons from its lists. A tap goes through prisonerTapped to the card, and the card's
 * button to accuse, which decides mission 1 on one name and mission 2 on three. playMovie then
 * passes the outcome to a static handler that saves the flags and replaces the scene. The flags
 * cardOpen, closeEnabled and accused_ settle which touches count.
 */
#include "mainstory/ending/MonitorScene.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "mainstory/ending/Rank.h"
#include "mainstory/ending/Reporter.h"
#include "mainstory/ending/Result.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {

constexpr int kMemoSlots = 52;
constexpr int kPlaces = 35;
constexpr int kPages = 3;

// A null scene is logged and nothing is replaced, so the current screen stays up.
void replaceWith(eng::Scene* scene, const char* what) {
    if (!scene) {
        eng::logLine(eng::LogPriority::Error, "main", std::string("cannot build the ") + what);
        return;
    }
    eng::Engine::get().replaceScene(scene, eng::Transition::fade(0.5f));
}

// First step of both movie handlers. A failed replay of a cleared mission keeps the letter the
// clear earned.
void storeRank(bool succeeded) {
    const bool mission2 = keys::missionNumber() == 2;
    // The piece count has to be read before Delete runs, because Delete removes "Pazuru" and a
    // later read could no longer give the earned letter. With 5 pieces in mission 1 the letter is
    // "A".
    const std::string letter = Rank::forPieces(mission2, SaveData::loadInt("Pazuru"));
    // A failure with no earlier clear still falls through and stores its letter.
    if (!succeeded && SaveData::loadBool(mission2 ? "Mission2_Clear_Record" : "Mission1_Clear_Record")) return;
    SaveData::saveFileName(mission2 ? "Guard_Rank2" : "Guard_Rank1", letter);
}

} // namespace

eng::Scene* MonitorScene::createScene() { return eng::sceneWithLayer<MonitorScene>(); }

bool MonitorScene::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    const float W = size.width, H = size.height;

    setBackGround(eng::Layer::create());
    addChild(BackGround.get());
    // Runs on across all pages, so it has to start at 0 once per screen and not once per page.
    placeholderCount = 0;

    setBackSprite(shell::picture("Monitor_BackGround.png", eng::Vec2(W / 2, H / 2)));
    BackGround->addChild(BackSprite.get(), 0, kBackSprite);
    BackGround->addChild(shell::picture("closeicon.png", eng::Vec2(W / 2 + 150, H / 2 + 300)), 0, kCloseIcon);
    BackGround->addChild(shell::label("MONITOR", 60, eng::Vec2(W / 2, H - 50), true), 0, kTitle);

    // Fills the two lists that initInView reads, so these calls cannot change places.
    SavedMemoList();
    initInView();

    setListener(shell::listenForTouches(this, {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                               .ended = [this](eng::Touch* t) { onTouchEnded(t); }}));
    return true;
}

// Builds the same two paths per memo as initInView does for its buttons; a change to either folder
// name has to be made in both. A name stored in two slots is listed twice here.
std::vector<std::string> MonitorScene::openingPictures() {
    std::vector<std::string> files = {"Monitor_BackGround.png", "closeicon.png", "_Secret.png"};
    for (int c = 1; c <= kMemoSlots; ++c) {
        const std::string name = SaveData::loadString(keys::memoList(c));
        if (name.empty()) continue;
        files.push_back(eng::format("Monitor1/%s.png", name.c_str()));
        files.push_back(eng::format("MONITOR_BlueFrame/%s.png", name.c_str()));
    }
    return files;
}

// Collects the distinct numbers and names in slot order. The rest of the screen pairs them by
// position: number i belongs to name i. Slots holding 5 with "Lee", an empty one, then 7 with
// "Kyle" give {5, 7} and {"Lee", "Kyle"}. Both lists are only appended to, never cleared first.
void MonitorScene::SavedMemoList() {
    for (int c = 1; c <= kMemoSlots; ++c) {
        const int charNo = SaveData::loadInt(keys::memoCharacter(c));
        if (std::find(charNoList.begin(), charNoList.end(), charNo) == charNoList.end()) charNoList.push_back(charNo);
        const std::string name = SaveData::loadString(keys::memoList(c));
        if (!name.empty() && std::find(SaveMemoList.begin(), SaveMemoList.end(), name) == SaveMemoList.end())
            SaveMemoList.push_back(name);
    }
    // An empty slot reads as 0, which is not a character number. Leaving it in would shift the
    // numbers against the names.
    charNoList.erase(std::remove(charNoList.begin(), charNoList.end(), 0), charNoList.end());
    // Different lengths mean the pairing by position no longer holds for every entry. The screen
    // still opens, and the log line is the only sign.
    if (charNoList.size() != SaveMemoList.size())
        eng::logLine(
            eng::LogPriority::Warn, "main",
            eng::format("memo slots disagree: %zu numbers, %zu names", charNoList.size(), SaveMemoList.size()));
}

// Lays out three pages of "_Secret.png" places, then swaps a place for a button wherever a memo
// exists. BackGround must already be set, since the page view and the card layer are added to it.
void MonitorScene::initInView() {
    const eng::Size size = eng::Engine::get().visibleSize();
    const float W = size.width, H = size.height;

    setPageView(eng::PageView::create());
    PageView->setContentSize(eng::Size(W + 300, H + 200));
    PageView->setAnchor(eng::Vec2(0.5f, 0.5f));
    PageView->setPosition(W / 2 - 76, H / 2 - 195);
    PageView->setBounceEnabled(false);
    BackGround->addChild(PageView.get());

    setBackGround1(eng::Layer::create());
    BackGround->addChild(BackGround1.get());

    const eng::Size page = PageView->contentSize();
    // Four rows of three make 12 places a page, and the count stops at 35, so the pages hold 12,
    // 12 and 11.
    for (int p = 0; p < kPages; ++p) {
        setLayOut(eng::LayoutWidget::create());
        LayOut->setContentSize(page);
        for (int r = 0; r < 4; ++r) {
            // x takes the values 0, 115 and 230, which gives the three columns.
            for (int x = 0; x <= 230 && placeholderCount != kPlaces; x += 115) {
                setImageView(eng::ImageView::create("_Secret.png"));
                ImageView->setPosition(page.width / 2 - 35 + x, page.height - 63 - 120 * r);
                ImageView->setGlobalZ(10);
                // The running number is the place's index over all pages, and the memo loop below
                // finds places by it.
                ImageView->setTag(placeholderCount);
                ImageView->setName("saru");
                if (eng::Sprite* picture = ImageView->sprite(); picture && picture->texture())
                    picture->texture()->setNearest();
                LayOut->addChild(ImageView.get());
                ++placeholderCount;
            }
        }
        closeEnabled = true;
        PageView->insertPage(LayOut.get(), static_cast<std::size_t>(p));

        for (int i = 0; i < static_cast<int>(SaveMemoList.size()); ++i) {
            eng::Node* place = LayOut->childByTag(i);
            // The place for memo i is a child of one page only, so the other pages skip it. Memo
            // 13 finds nothing on the first page and lands on the second, in the first row's
            // second column.
            if (!place) continue;
            const std::string& name = SaveMemoList[static_cast<std::size_t>(i)];
            setButtons(eng::Button::create(eng::format("%s%s.png", "Monitor1/", name.c_str()),
                                           eng::format("%s%s.png", "MONITOR_BlueFrame/", name.c_str())));
            Buttons->setTouchEnabled(true);
            Buttons->setPictureFilter(eng::Filter::Nearest);
            // The position is copied from the place, so the place may only be removed after this.
            Buttons->setPosition(place->position());
            Buttons->setName(name);
            Buttons->setTag(4 * placeholderCount);
            Buttons->setGlobalZ(100);
            // The callback keeps the index, not the name, because prisonerTapped needs it for both
            // the name and the character number.
            Buttons->setTouchCallback([this, i](eng::Node*, eng::TouchEventKind kind) {
                if (kind == eng::TouchEventKind::Ended) prisonerTapped(i);
            });
            LayOut->addChild(Buttons.get());
            place->removeFromParent(true);
        }
    }
}

// Gives "" for an index outside the list. In accuse an empty name matches no culprit, so it counts
// as a wrong choice.
std::string MonitorScene::nameAt(int i) const {
    if (i < 0 || i >= static_cast<int>(SaveMemoList.size())) {
        eng::logLine(eng::LogPriority::Warn, "main", eng::format("no prisoner at %i", i));
        return "";
    }
    return SaveMemoList[static_cast<std::size_t>(i)];
}

// Opens the card for memo i: shadow, portrait, back icon, memo text and name button. Paging is
// switched off even when the tap is then ignored because a card is open or the accusation is over.
void MonitorScene::prisonerTapped(int i) {
    eng::Audio::setEffectsVolume(0.5f);
    PageView->setTouchEnabled(false);
    if (cardOpen || accused_) return;

    const eng::Size size = eng::Engine::get().visibleSize();
    const float W = size.width, H = size.height;
    const std::string name = nameAt(i);

    shell::playEffect("decision29.mp3", 0.4f);
    SaveData::saveBool("HaninChoice_Push", true);
    // Only marks the second flag as due; update writes it on a following frame, which is why
    // updates are started here.
    push2Pending_ = true;
    // The back icon is placed exactly where the close icon is, so the close icon has to be off
    // while a card is open.
    closeEnabled = false;
    startUpdate();

    eng::Sprite* card = shell::picture("Item/BlackShadow.png", eng::Vec2(W / 2, H / 2));
    card->setGlobalZ(21);
    BackGround1->addChild(card, 0, kCard);
    cardIndex = i;

    eng::Sprite* portrait = shell::picture(eng::format("%s%s.png", "Memo2/", name.c_str()), eng::Vec2(W / 2, H / 2));
    const bool known = i >= 0 && i < static_cast<int>(charNoList.size());
    // The portrait's tag is the character number, and MemogetInfo uses it to find both portrait
    // and memo. An index without a number gets the invalid tag, so the card then opens without
    // memo text.
    portrait->setTag(known ? charNoList[static_cast<std::size_t>(i)] : eng::kInvalidTag);
    portrait->setGlobalZ(21);
    card->addChild(portrait);

    eng::Sprite* back = shell::picture("back_icon.png", eng::Vec2(W / 2 + 150, H / 2 + 300));
    back->setGlobalZ(22);
    BackGround1->addChild(back, 0, kBackIcon);

    // Mission 2 numbers its picks: the second card opened for a choice of "Lee" after one
    // accusation reads "2人目はLeeだ！". Mission 1 has a single culprit and no number.
    const std::string text = keys::missionNumber() == 2
                                 ? eng::format(pickFormat.c_str(), pickOrdinal, name.c_str())
                                 : eng::format(culpritFormat.c_str(), name.c_str());
    // Has to run before the name button joins the card. That button is tagged with the memo index,
    // and an index of 3 could be taken for the portrait of character number 3.
    MemogetInfo();

    eng::Button* button = eng::Button::create("PrisonerName_Frame_gray.png", "PrisonerName_Frame_blue.png");
    button->setTouchEnabled(true);
    button->setPictureFilter(eng::Filter::Nearest);
    button->setPosition(W / 2, H / 2 - 200);
    button->setTitleFontName(shell::kFont);
    button->setTitleFontSize(20);
    button->setTitleText(text);
    if (eng::Label* title = button->titleLabel()) title->setAtlasFilter(eng::Filter::Nearest);
    button->setTag(cardIndex);
    button->setGlobalZ(200);
    button->setTouchCallback([this, i](eng::Node*, eng::TouchEventKind kind) {
        if (kind == eng::TouchEventKind::Ended) accuse(i);
    });
    card->addChild(button);
    cardOpen = true;
}

// Finds the portrait on the open card by trying each known character number as a tag, then shows
// that character's memo in a scroll view. Without a card or a matching portrait it adds nothing.
void MonitorScene::MemogetInfo() {
    eng::Node* card = BackGround1 ? BackGround1->childByTag(kCard) : nullptr;
    if (!card) return;
    eng::Node* portrait = nullptr;
    int charNo = 0;
    for (int c : charNoList) {
        if ((portrait = card->childByTag(c))) {
            charNo = c;
            break;
        }
    }
    if (!portrait) return;

    const eng::Size size = eng::Engine::get().visibleSize();
    eng::ScrollView* view = eng::ScrollView::create();
    view->setAnchor(eng::Vec2(0.5f, 0.5f));
    view->setPosition(size.width / 2, size.height / 2 + 15);
    view->setBounceEnabled(true);
    view->setGlobalZ(25);
    const eng::Size bg1 = BackGround1->contentSize();
    view->setViewSize(eng::Size(bg1.width, bg1.height / 2 - 90));
    view->setInnerSize(eng::Size(bg1.width, 400));
    // The view hangs on the screen itself, not on the card layer, so clearing the card layer does
    // not remove it; closeCard takes it away by this tag.
    addChild(view, 0, kMemoView);

    setText(eng::Label::create(SaveData::loadString(keys::memoText(charNo)), shell::kFont, 30));
    // By now the scroll view is already added, so a failure here leaves it empty until closeCard
    // removes it.
    if (!Text) {
        eng::logLine(eng::LogPriority::Warn, "main", std::string("missing font ") + shell::kFont);
        return;
    }
    Text->setPosition(portrait->position().x - 5, portrait->position().y + 40);
    Text->setGlobalZ(30);
    Text->setTag(1000);
    Text->setTextColor(eng::Color4{0, 0, 0, 255});
    Text->setLineHeight(45);
    Text->setAtlasFilter(eng::Filter::Nearest);
    // At half scale the 30 point font is drawn at 15 and the line height of 45 comes to 22.5.
    Text->setScale(0.5f);
    // Anchoring at the top left keeps the first line in place while longer memos grow downwards.
    Text->setAnchor(eng::Vec2(0, 1));
    view->addContent(Text.get());
}

// Clears the mark before saving, so one tap leads to one write however many frames follow.
void MonitorScene::update(float) {
    if (!push2Pending_) return;
    push2Pending_ = false;
    SaveData::saveBool("HaninChoice_Push2", true);
}

// Empties the screen of the card and puts a new, empty card layer in place, ready for the next
// prisonerTapped. Paging and closeEnabled are left to the callers.
void MonitorScene::closeCard() {
    removeChildByTag(kMemoView, true);
    BackGround1->removeAllChildren(true);
    BackGround1->removeFromParent(true);
    cardOpen = false;
    // A card closed before update has run would otherwise have "HaninChoice_Push2" set to true
    // after the caller had just saved false.
    push2Pending_ = false;
    setBackGround1(eng::Layer::create());
    BackGround->addChild(BackGround1.get());
}

// Handles the close icon, and acts on the press. It returns true on every path, so the result does
// not tell whether the icon was hit.
bool MonitorScene::onTouchBegan(eng::Touch* touch) {
    if (!closeEnabled || accused_) return true;
    eng::Node* icon = BackGround->childByTag(kCloseIcon);
    if (!icon || !icon->worldBoundingBox().containsPoint(touch->location)) return true;
    eng::Audio::setEffectsVolume(0.5f);
    shell::playEffect("cancel8.mp3", 0.65f);
    SaveData::saveBool("HaninChoice_Push2", false);
    SaveData::saveBool("HaninChoice_Push", false);
    // Turned off before the pop, so a second press on the icon cannot pop another scene.
    closeEnabled = false;
    SaveData::saveBool("MonitorFLG", true);
    eng::Engine::get().popScene();
    return true;
}

// Handles the back icon, and acts on the release. The press that started this touch found
// closeEnabled false, so one touch cannot close both the card and the screen.
void MonitorScene::onTouchEnded(eng::Touch* touch) {
    if (!cardOpen || accused_) return;
    eng::Node* icon = BackGround1->childByTag(kBackIcon);
    if (!icon || !icon->worldBoundingBox().containsPoint(touch->location)) return;
    shell::playEffect("cancel8.mp3", 0.65f);
    // prisonerTapped switched paging off, and closeCard does not switch it back on.
    PageView->setTouchEnabled(true);
    // Once a culprit has been named the screen stays until the third name.
    closeEnabled = pickCount == 0;
    SaveData::saveBool("HaninChoice_Push2", false);
    SaveData::saveBool("HaninChoice_Push", false);
    closeCard();
}

// Takes the name on the open card as the accusation. After a pick closeCard has cleared cardOpen,
// so a repeated tap on the same button is not counted twice.
void MonitorScene::accuse(int i) {
    if (accused_ || !cardOpen) return;
    // The name button may be the last thing holding this screen's card.
    eng::Retained<MonitorScene> self(this);
    shell::playEffect("poka03.mp3", 0.4f);
    const std::string name = nameAt(i);

    if (keys::missionNumber() == 1) {
        // Set before the movie starts, so that no later touch can open a card, close the screen or
        // accuse again.
        accused_ = true;
        Listener->setEnabled(false);
        PageView->setTouchEnabled(false);
        eng::Audio::stopMusic();
        if (eng::Node* card = BackGround1->childByTag(kCard)) card->removeFromParent(true);
        const bool succeeded = name == "Jonas";
        // The result screen reads this flag when it places its title button. After a clear, Delete
        // removes the key.
        if (!succeeded) SaveData::saveBool("Failed", true);
        playMovie(succeeded ? "clear.mp4" : "failed.mp4", false, succeeded);
        return;
    }

    ++pickCount;
    // Stays one ahead of pickCount, as the next card's text needs the number of the pick still to
    // come.
    ++pickOrdinal;
    SaveData::saveBool("HaninChoice_Push2", false);
    SaveData::saveBool("HaninChoice_Push", false);
    PageView->setTouchEnabled(true);
    // The three flags make the order of the names irrelevant. A repeated name uses up a pick
    // without setting a new flag: Lee, Lee, Kyle leaves leroyPicked false and the accusation
    // fails.
    if (name == "Lee") leePicked = true;
    if (name == "Leroy") leroyPicked = true;
    if (name == "Kyle") kylePicked = true;

    // The first two picks give no hint of right or wrong; the card just closes and the screen
    // waits for another name.
    if (pickCount != 3) {
        SaveData::saveBool("HaninChoice_Push", false);
        SaveData::saveBool("HaninChoice_Push2", false);
        closeCard();
        return;
    }
    accused_ = true;
    Listener->setEnabled(false);
    PageView->setTouchEnabled(false);
    if (eng::Node* card = BackGround1->childByTag(kCard))
        if (auto* button = dynamic_cast<eng::Button*>(card->childByTag(cardIndex))) button->setTouchEnabled(false);
    const bool succeeded = leePicked && leroyPicked && kylePicked;
    if (!succeeded) SaveData::saveBool("Failed", true);
    eng::Audio::stopMusic();
    playMovie(succeeded ? "clear_2.mp4" : "failed_2.mp4", true, succeeded);
}

// Plays the movie over the whole visible area and runs the mission's handler when it completes.
// The listener captures values only, and the handlers are static, so neither reaches back into
// this screen.
void MonitorScene::playMovie(const std::string& file, bool mission2, bool succeeded) {
    const eng::Size size = eng::Engine::get().visibleSize();
    eng::MoviePlayer* movie = eng::MoviePlayer::create();
    movie->setFileName(file);
    movie->setContentSize(size);
    movie->setPosition(size.width / 2, size.height / 2);
    addChild(movie);
    // Shared with the listener so that a second Completed event does not save the flags and
    // replace the scene again.
    auto ended = std::make_shared<bool>(false);
    movie->setEventListener([mission2, succeeded, ended](eng::MoviePlayer*, eng::MovieEvent e) {
        if (e != eng::MovieEvent::Completed || *ended) return;
        *ended = true;
        if (mission2)
            mission2MovieEnded(succeeded);
        else
            mission1MovieEnded(succeeded);
    });
    movie->play();
}

// On a clear, the flags lead to the report, which reads "Mission1_Clear" and the letter from
// storeRank. On a failure, "Rank_settei" is false, so the result screen shows its failure picture
// in place of a badge.
void MonitorScene::mission1MovieEnded(bool succeeded) {
    storeRank(succeeded);
    if (succeeded) {
        SaveData::saveBool("Rank_settei", true);
        SaveData::saveBool("Mission1_Clear", true);
        SaveData::saveBool("Mission1_Clear_Record", true);
        SaveData::saveBool("NextMission", true);
        SaveData::saveBool("HaninChoice_Push", false);
        SaveData::saveBool("HaninChoice_Push2", false);
        SaveData::saveBool("Record_update", true);
        // Must come after storeRank, which needs the piece count that this wipes.
        Delete();
        replaceWith(Reporter::createScene(), "case report");
        SaveData::saveInt("所持金", 300);
    } else {
        SaveData::saveBool("LoadGame", false);
        SaveData::saveBool("Rank_settei", false);
        SaveData::saveBool("HaninChoice_Push", false);
        SaveData::saveBool("HaninChoice_Push2", false);
        SaveData::saveBool("Mission1_Clear", false);
        replaceWith(Result::createScene(), "result screen");
    }
}

void MonitorScene::mission2MovieEnded(bool succeeded) {
    storeRank(succeeded);
    if (succeeded) {
        // The report and the result screen test "Mission1_Clear" first, so if it stayed true they
        // would show mission 1 after a mission 2 clear.
        SaveData::saveBool("Mission1_Clear", false);
        SaveData::saveBool("Mission2_Clear", true);
        SaveData::saveBool("Rank_settei", true);
        SaveData::saveBool("HaninChoice_Push", false);
        SaveData::saveBool("HaninChoice_Push2", false);
        SaveData::saveBool("Record_update", true);
        SaveData::saveBool("Mission2_Clear_Record", true);
        SaveData::saveBool("Mission2_All_Clear", true);
        replaceWith(Reporter::createScene(), "case report");
    } else {
        SaveData::saveBool("Mission2_Clear", false);
        // This also keeps the next button off the result screen.
        SaveData::saveBool("Mission2_Faild", true);
        SaveData::saveBool("HaninChoice_Push", false);
        SaveData::saveBool("HaninChoice_Push2", false);
        SaveData::saveBool("Rank_settei", false);
        replaceWith(Result::createScene(), "result screen");
    }
}

void MonitorScene::Delete() {
    using keys::Family;
    static constexpr Family kSlotKeys[] = {
        Family::MemoCharacter, Family::MemoList,       Family::MemoInfoNo,    Family::MemoInfo,
        Family::SecondInfo,    Family::ThirdInfo,      Family::FourthInfo,    Family::FirstInfo,
        Family::FinalInfo,     Family::MemoInfoSecond, Family::MemoInfoThird, Family::MemoText,
    };
    // Twelve key families over 52 slots make 624 deletions, whether or not a slot was filled. The
    // rank letters and clear flags are not among the keys, so they outlast the wipe.
    for (int c = 1; c <= kMemoSlots; ++c)
        for (Family f : kSlotKeys) SaveData::DeleteKey(keys::key(f, c));
    for (const char* key : {"Pazuru", "Bart_Mission", "Jesse_Mission", "Leroy_Mission", "Max_Mission", "Sid_Mission",
                            "TmxFileName", "Failed"})
        SaveData::DeleteKey(key);
}
