/*
 * Shows portraits on pages and, for a tapped one, a large picture with its memo text.
 * MemoList_init and SavedMemoList fill three lists from saved slots, buildPages makes portrait
 * buttons from them, and onPortrait opens the detail. The lists are matched by index, so their
 * order ties a portrait to its character number. MemoUpDate works in two ways: with no detail open
 * it builds text from the mission's table and stores it, and inside a detail it loads the stored
 * text and displays it.
 */
#include "mainstory/panels/MemoList.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/scene/engine.h"
#include "mainstory/panels/MemoStages.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {
eng::Size visible() { return eng::Engine::get().visibleSize(); }

template <class T>
bool holds(const std::vector<T>& list, const T& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
} // namespace

MemoList* MemoList::create() { return eng::createObject<MemoList>(); }

bool MemoList::init() {
    placeholderCount = 0;
    return initPanel({"memo.png", eng::Vec2(258, 95), "MEMO", kMemoTag});
}

// Empties this node itself, whereas closePanel clears the background layer and resets the panel's
// state.
void MemoList::close(eng::Node*) { removeAllChildren(true); }

// Character numbers and names are added once each, info numbers on each call. onPortrait reads the
// lists by one index, so changing what is skipped here changes which entries meet.
void MemoList::addSlot(int c) {
    const int charNo = SaveData::loadInt(keys::memoCharacter(c));
    if (!holds(charNoList, charNo)) charNoList.push_back(charNo);
    infoNoList.push_back(SaveData::loadInt(keys::memoInfo(c)));
    std::string name = SaveData::loadString(keys::memoList(c));
    if (!name.empty() && !holds(SaveMemoList, name)) SaveMemoList.push_back(std::move(name));
}

// Removal moves later entries up: character numbers 3, 0, 7 become 3, 7, and index 1 then means 7.
void MemoList::dropEmpties() {
    std::erase(charNoList, 0);
    std::erase(infoNoList, 0);
    std::erase(SaveMemoList, std::string());
}

std::vector<std::string> MemoList::openingPictures() const {
    std::vector<std::string> files = {"memo_background.png", "_Secret.png", "closeicon.png"};
    for (const std::string& name : SaveMemoList) {
        files.push_back(eng::format("Memo1/%s.png", name.c_str()));
        files.push_back(eng::format("MEMO_RedFrame/%s.png", name.c_str()));
    }
    return files;
}

// Rebuilds from empty lists, so entries follow slot order from 1 to 52.
void MemoList::MemoList_init() {
    SaveMemoList.clear();
    charNoList.clear();
    infoNoList.clear();
    for (int c = 1; c <= 52; ++c) addSlot(c);
    dropEmpties();
}

// Appends to the lists as they stand, so a new name lands last, whatever its slot, until
// MemoList_init runs again.
void MemoList::SavedMemoList(int c) {
    addSlot(c);
    dropEmpties();
}

bool MemoList::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = touch->location;
    // Not while open or in a detail: a second build would give empty pages and strand the detail.
    if (iconContains(p) && allFlagsClear() && !panelOpen && !detailOpen && tapGuard_.take(touch)) {
        openPanel(&Panel::setMemoMenu, [this] {
            buildPages();
            placeCloseIcon(getBackGround(), 22, eng::kInvalidTag);
        });
    }
    // Stands before the detail block, so the touch that closes a detail, and thereby sets
    // panelOpen again, cannot also close the panel.
    if (panelOpen && !detailOpen && closeIconContains(p) && tapGuard_.take(touch)) {
        closePanel();
        return true;
    }
    if (detailOpen) {
        // Stays false while the detail handles touches; closeDetail sets it back to true.
        panelOpen = false;
        if (childContains(getBackGround1(), kBackTag, p) && tapGuard_.take(touch)) closeDetail();
    }
    return true;
}

void MemoList::buildPages() {
    const eng::Size size = visible();
    eng::Layer* background = getBackGround();
    eng::Sprite* sheet = picture("memo_background.png", eng::Vec2(size.width / 2, size.height / 2), 22);
    background->addChild(sheet);

    eng::PageView* pages = eng::PageView::create();
    pages->setAnchor(eng::Vec2(0.5f, 0.5f));
    pages->setPosition(eng::Vec2(size.width / 2 - 76, size.height / 2 - 195));
    pages->setContentSize(eng::Size(background->contentSize().width + 300, background->contentSize().height + 200));
    pages->setBounceEnabled(true);
    pages->setGlobalZ(22);
    pages->setName("_pageView");
    sheet->addChild(pages);
    setPageView(pages);

    eng::Layer* detail = eng::Layer::create();
    background->addChild(detail);
    setBackGround1(detail);

    placeholderCount = 0;
    const eng::Size pageSize = pages->contentSize();
    for (int page = 0; page < 3; ++page) {
        eng::LayoutWidget* layout = eng::LayoutWidget::create();
        setLayOut(layout);
        layout->setContentSize(pageSize);
        for (int r = 0; r < 4; ++r) {
            // A row holds three places, at x 0, 115 and 230, which makes at most 12 a page and 36
            // in all unless kPlaces ends the run sooner.
            for (int x = 0; x <= 230 && placeholderCount != kPlaces; x += 115) {
                eng::ImageView* place = eng::ImageView::create("_Secret.png");
                if (!place) continue;
                place->setPosition(eng::Vec2(pageSize.width / 2 - 30 + x, pageSize.height - 75 - 120.0f * r));
                place->setGlobalZ(22);
                place->setTag(placeholderCount);
                place->setName("saru");
                layout->addChild(place);
                setImageView(place);
                ++placeholderCount;
            }
        }
        pages->insertPage(layout, page);

        for (int i = 0; i < (int)SaveMemoList.size(); ++i) {
            // Place tags run on from page to page, so a portrait waits for its own page. With full
            // pages, i = 14 finds nothing on page 0, whose tags are 0 to 11, and takes the third
            // place of the first row on page 1.
            eng::Node* place = layout->childByTag(i);
            if (!place) continue;
            // Without a character number the detail could not look up its text, so the placeholder
            // stays and no button is made.
            if (i >= (int)charNoList.size()) {
                eng::logLine(eng::LogPriority::Warn, "main",
                             eng::format("memo portrait %d (%s) has no character number", i, SaveMemoList[i].c_str()));
                continue;
            }
            const std::string& name = SaveMemoList[i];
            eng::Button* button = eng::Button::create(eng::format("%s%s.png", "Memo1/", name.c_str()),
                                                      eng::format("%s%s.png", "MEMO_RedFrame/", name.c_str()));
            if (!button) continue;
            button->setTouchEnabled(true);
            button->setPosition(place->position());
            button->setName(name);
            // Portraits on one page share this tag, 48 after a full first page; the index captured
            // below tells them apart.
            button->setTag(4 * placeholderCount);
            button->setGlobalZ(100);
            button->setTouchCallback([this, i](eng::Node*, eng::TouchEventKind kind) { onPortrait(i, kind); });
            layout->addChild(button);
            setButtons(button);
            // The place goes last because the button copies its position.
            layout->removeChild(place, true);
        }
    }
}

void MemoList::onPortrait(int index, eng::TouchEventKind kind) {
    if (kind != eng::TouchEventKind::Ended || detailOpen) return;
    if (index < 0 || index >= (int)SaveMemoList.size() || index >= (int)charNoList.size() || !getBackGround1()) {
        eng::logLine(eng::LogPriority::Warn, "main", eng::format("memo portrait %d is not in the lists", index));
        return;
    }
    const eng::Size size = visible();
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    shell::playEffect("decision29.mp3", 0.3f);
    if (eng::PageView* pages = getPageView()) pages->setTouchEnabled(false);

    eng::Sprite* shade = picture("Item/BlackShadow.png", centre, 23);
    getBackGround1()->addChild(shade, 0, kShadeTag);
    eng::Sprite* portrait = picture(eng::format("%s%s.png", "Memo2/", SaveMemoList[index].c_str()), centre, 23);
    portrait->setName("Memo");
    // The tag carries the character number, and MemoUpDate finds the picture by the name "Memo".
    // Changing either one leaves the detail without its text.
    shade->addChild(portrait, 0, charNoList[index]);
    getBackGround1()->addChild(picture("back_icon.png", eng::Vec2(size.width / 2 + 150, size.height / 2 + 300), 23), 0,
                               kBackTag);
    // Has to be set before MemoUpDate, which would otherwise take its storing branch and draw
    // nothing.
    detailOpen = true;
    MemoUpDate(index < (int)infoNoList.size() ? infoNoList[index] : 0);
}

void MemoList::closeDetail() {
    shell::playEffect("cancel8.mp3", 0.65f);
    if (eng::PageView* pages = getPageView()) pages->setTouchEnabled(true);
    setBackGround1(renewDetailLayer(getBackGround1()));
    detailOpen = false;
    setText(nullptr);
    panelOpen = true;
    memoText.clear();
}

void MemoList::closePanel() {
    shell::playEffect("cancel8.mp3", 0.65f);
    setMemoMenu(false);
    setSwallowing(false);
    getBackGround()->removeAllChildren(true);
    showTitle(false);
    panelOpen = false;
    placeholderCount = 0;
    // The background's children are gone by now, and these fields would still retain some of them.
    // The three lists are kept for the next opening.
    setPageView(nullptr);
    setLayOut(nullptr);
    setImageView(nullptr);
    setButtons(nullptr);
    setBackGround1(nullptr);
    setCloseIcon(nullptr);
}

std::vector<std::string> MemoList::MemogetInfo(int c, int s) {
    const char* file = keys::missionNumber() == 2 ? MemoStages::kTableMission2 : MemoStages::kTableMission1;
    std::vector<std::string> lines = MemoStages::complete(readCsvTable(file), c, s, file);
    // An empty result leaves memoText as it was. MemoUpDate clears it after storing, so one
    // character's text is not carried over to the next.
    if (!lines.empty()) memoText = MemoStages::join(lines);
    return lines;
}

std::vector<std::string> MemoList::split2(const std::string& text, char d) { return MemoStages::split(text, d); }

void MemoList::MemoUpDate(int s) {
    if (!detailOpen) {
        const int c = SaveData::loadInt("CharNo");
        MemogetInfo(c, s);
        // Empty text is not written, so a memo stored earlier for this character stays.
        if (!memoText.empty()) SaveData::saveFileName(keys::memoText(c), memoText);
        memoText.clear();
        return;
    }
    eng::Layer* detail = getBackGround1();
    eng::Node* shade = detail ? detail->childByTag(kShadeTag) : nullptr;
    eng::Node* portrait = shade ? shade->childByName("Memo") : nullptr;
    if (!portrait) return;
    const std::string text = SaveData::loadString(keys::memoText(portrait->tag()));
    eng::Label* label = eng::Label::create(text, shell::kFont, 30);
    if (!label) {
        eng::logLine(eng::LogPriority::Warn, "main", std::string("missing font ") + shell::kFont);
        return;
    }
    label->setAtlasFilter(eng::Filter::Nearest);
    label->setHorizontalAlignment(eng::HAlign::Left);
    label->setGlobalZ(25);
    label->setTag(kTextTag);
    label->setTextColor(eng::Color4{0, 0, 0, 255});
    label->setLineHeight(45);
    // The text is laid out at double size and halved: font size 30 shows as 15, and the line step
    // of 45 as 22.5.
    label->setScale(0.5f);
    label->setAnchor(eng::Vec2(0, 1));
    setText(label);

    const eng::Size area = detail->contentSize();
    eng::ScrollView* view = eng::ScrollView::create();
    view->setAnchor(eng::Vec2(0.5f, 0.5f));
    view->setPosition(eng::Vec2(area.width / 2, area.height / 2 + 15));
    view->setBounceEnabled(true);
    view->setInertiaEnabled(true);
    view->setClaimsTouches(false);
    view->setPropagateTouches(false);
    view->setGlobalZ(25);
    view->setViewSize(eng::Size(area.width, area.height / 2 - 90));
    view->setInnerSize(eng::Size(area.width, 1200));
    portrait->addChild(view, 0, kTextViewTag);
    // With the anchor at the label's top left, the text starts 20 below the fixed inner height of
    // 1200. That height does not follow the text's length.
    label->setPosition(eng::Vec2(180, 1180));
    view->addContent(label);
    memoText.clear();
}
