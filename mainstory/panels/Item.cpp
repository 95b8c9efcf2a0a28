/*
 * Shows the held items as a scrolling panel, with one enlarged picture at a time. SavedItem fills
 * SaveItem from the store, buildContent turns that list into buttons, and onItemButton puts the
 * chosen picture on the detail layer. Touches on the icons arrive in onTouchBegan, where panelOpen
 * and detailOpen decide which icon may react. closeDetail releases what onItemButton locked. init
 * has to run before SavedItem, since it sets the key range for the mission.
 */
#include "mainstory/panels/Item.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/scene/engine.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {
eng::Size visible() { return eng::Engine::get().visibleSize(); }
} // namespace

Item* Item::create() { return eng::createObject<Item>(); }

bool Item::init() {
    if (!initPanel({"Item.png", eng::Vec2(50, 95), "ITEM", kItemTag})) return false;
    // SavedItem stops before endItemNo, so the numbers read are 1 to 98, or 101 to 149 in mission
    // 2.
    const bool second = keys::missionNumber() == 2;
    firstItemNo = second ? 101 : 1;
    endItemNo = second ? 150 : 99;
    return true;
}

bool Item::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = touch->location;
    // A second opening over the open panel or its detail would bury the back icon for good.
    if (iconContains(p) && allFlagsClear() && !panelOpen && !detailOpen && tapGuard_.take(touch))
        openPanel(&Panel::setItemMenu, [this] { buildContent(); });
    if (panelOpen) {
        // While a detail is open only its back icon reacts, so the panel cannot be closed
        // underneath it.
        if (!detailOpen) {
            if (closeIconContains(p) && tapGuard_.take(touch)) close();
        } else if (childContains(getBackGround1(), kBackTag, p) && tapGuard_.take(touch)) {
            closeDetail();
        }
    }
    return true;
}

std::vector<std::string> Item::openingPictures() const {
    std::vector<std::string> files = {"item_BlackLayer.png", "Item_Blacklayer2.png", "Frame_gray.png", "Frame_blue.png",
                                      "closeicon.png"};
    for (const std::string& name : SaveItem) {
        files.push_back(eng::format("%s_gray.png", name.c_str()));
        files.push_back(eng::format("%s_blue.png", name.c_str()));
    }
    return files;
}

void Item::buildContent() {
    const eng::Size size = visible();
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    eng::Layer* background = getBackGround();

    // Starts empty and is filled by onItemButton, which gives up when this layer is null.
    eng::Layer* detail = eng::Layer::create();
    background->addChild(detail);
    setBackGround1(detail);

    background->addChild(shell::picture("item_BlackLayer.png", centre));
    showTitle(true);
    background->addChild(picture("item_BlackLayer.png", centre, 22));

    eng::ScrollView* list = eng::ScrollView::create();
    list->setAnchor(eng::Vec2(0.5f, 0.5f));
    list->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 120));
    list->setBounceEnabled(true);
    list->setInertiaEnabled(true);
    list->setScrollBarEnabled(false);
    list->setGlobalZ(22);
    list->setClaimsTouches(false);
    list->setPropagateTouches(false);
    list->setViewSize(background->contentSize());
    list->setInnerSize(eng::Size(background->contentSize().width, 2280));
    background->addChild(list, 0, kListTag);
    setScroll(list);
    list->addContent(shell::picture("Item_Blacklayer2.png", eng::Vec2(0, 0)));

    const float listHeight = list->contentSize().height;
    for (int i = 0; i < kButtonCount; ++i) {
        eng::Button* button = eng::Button::create("Frame_gray.png", "Frame_blue.png");
        if (!button) continue;
        button->setTouchEnabled(true);
        button->setTag(i);
        button->setGlobalZ(22);
        // Rows are 85 apart, from listHeight + 1550 at i = 0 down to listHeight - 65 at i = 19.
        // More rows or wider steps have to fit the inner height set above.
        button->setPosition(eng::Vec2(list->contentSize().width / 2, listHeight + 1550 - 85.0f * i));
        // Frames past the end of SaveItem stay empty and get no callback: with 3 items, buttons 3
        // to 19 are plain frames.
        if (i < (int)SaveItem.size()) {
            const char* name = SaveItem[i].c_str();
            button->setPictures(eng::format("%s_gray.png", name), eng::format("%s_blue.png", name));
            // The callback keeps the index, not the name, so SaveItem must not be reordered while
            // these buttons exist.
            button->setTouchCallback([this, i](eng::Node*, eng::TouchEventKind kind) { onItemButton(i, kind); });
        }
        list->addContent(button);
        setButtons(button);
    }
    if (!SaveItem.empty()) SaveData::saveBool("Itemget", false);
    panelOpen = true;
    placeCloseIcon(background, 25, kCloseTag);
}

void Item::onItemButton(int index, eng::TouchEventKind kind) {
    if (kind != eng::TouchEventKind::Ended || buttonLock) return;
    if (index < 0 || index >= (int)SaveItem.size() || !getBackGround1()) {
        eng::logLine(eng::LogPriority::Warn, "main", eng::format("item button %d has no item", index));
        return;
    }
    const eng::Size size = visible();
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    shell::playEffect("decision29.mp3", 0.2f);
    if (eng::ScrollView* list = getScroll()) list->setTouchEnabled(false);
    // Held until closeDetail, so a tap on another frame is dropped by the first check and details
    // cannot stack.
    buttonLock = true;

    eng::Sprite* shadow = picture("Item/BlackShadow.png", centre, 26);
    getBackGround1()->addChild(shadow, 0, kShadowTag);
    detailOpen = true;
    getBackGround1()->addChild(picture("back_icon.png", eng::Vec2(size.width / 2 + 150, size.height / 2 + 300), 26), 0,
                               kBackTag);
    // The pattern needs exactly two strings, folder and name: an item called "Key" gives
    // "Item/Key.png".
    const std::string file = eng::format(pictureFormat.c_str(), "Item/", SaveItem[index].c_str());
    shadow->addChild(picture(file, centre, 26), 0, kPictureTag);
}

void Item::closeDetail() {
    shell::playEffect("cancel8.mp3", 0.65f);
    if (eng::ScrollView* list = getScroll()) list->setTouchEnabled(true);
    buttonLock = false;
    setBackGround1(renewDetailLayer(getBackGround1()));
    detailOpen = false;
}

void Item::close() {
    shell::playEffect("cancel8.mp3", 0.65f);
    setItemMenu(false);
    setSwallowing(false);
    panelOpen = false;
    showTitle(false);
    getBackGround()->removeAllChildren(true);
    // These fields retain widgets just taken off the background, so clearing them drops this
    // panel's hold on them. SaveItem stays filled for the next opening.
    setBackGround1(nullptr);
    setScroll(nullptr);
    setButtons(nullptr);
    setCloseIcon(nullptr);
}

void Item::SavedItem() {
    // Without the flag the current list stands; after a rebuild the flag is false again, so
    // further calls return here.
    if (!SaveData::loadBool("Itemget")) return;
    SaveItem.clear();
    for (int n = firstItemNo; n < endItemNo; ++n) {
        std::string name = SaveData::loadString(keys::itemName(n));
        if (name.empty()) continue;
        // A name stored under two numbers is kept once, at its first place.
        if (std::find(SaveItem.begin(), SaveItem.end(), name) == SaveItem.end()) SaveItem.push_back(std::move(name));
    }
    SaveData::saveBool("Itemget", false);
}
