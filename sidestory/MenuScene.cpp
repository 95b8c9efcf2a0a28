/*
 * Builds the menu nodes on the hub and drives them by polling: update compares the tracker's start
 * and end points with the icons' boxes, switches MenuState, and lets the step of the open menu
 * show its nodes and look for the close tap. The item and floor buttons answer through call-backs
 * which those steps register. openDetail adds a second level inside the item menu, and MapName
 * with mapChanged carries the floor choice out. Closing a menu clears the tracker, so that one tap
 * serves one purpose. The item and memo bars have to be built by their own calls after init.
 */
#include "sidestory/MenuScene.h"

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/widgets.h"
#include "shell/screen_kit.h"
#include "sidestory/MapManager.h"
#include "sidestory/MultiLayerScene.h"
#include "sidestory/TouchLayer.h"

using eng::Vec2;

namespace {

// Both ids mean that nothing is held: MapManager uses "kara" as its default for the item name and
// "NULL" for the memo name.
bool freeSlot(const std::string& id) { return id == "NULL" || id == "kara"; }

eng::Button* floorButton(const char* title, const char* file, Vec2 at) {
    eng::Button* b = shell::button("PrisonerName_Frame_gray.png", "PrisonerName_Frame_blue.png", at);
    b->setTitleFontName(shell::kFont);
    b->setTitleFontSize(30);
    b->setTitleText(title);
    // The name carries the map file, which mapStep copies into MapName when the button is tapped.
    b->setName(file);
    b->setVisible(false);
    return b;
}

} // namespace

MenuScene* MenuScene::create(eng::Layer* hub) { return eng::createObject<MenuScene>(hub); }

std::string MenuScene::itemTitle(const std::string& item) {
    if (item == "Key") return "独房部屋の鍵";
    if (item == "memoes") return "Sandyが拾ったメモ";
    if (item == "book") return "Jesseから預かった本";
    return "";
}

bool MenuScene::init(eng::Layer* hub) {
    if (!eng::Layer::init() || !hub) return false;
    hub_ = hub;
    const shell::Area a = shell::visibleArea();
    const float W = a.w, H = a.h;
    // In the order of addition: the blind lies over the header but under the footer and icons.
    hub_->addChild(shell::picture("Frame_header.png", Vec2(W / 2, H - 30)), 10, kHeader);
    eng::Sprite* blind = shell::picture("Blind.png", a.m);
    blind->setVisible(false);
    hub_->addChild(blind, 10, kBlind);
    eng::Sprite* shadow = shell::picture("Item/BlackShadow.png", a.m);
    shadow->setOpacity(0);
    hub_->addChild(shadow, 20, kShadow);
    shadow->setGlobalZ(20);
    eng::Sprite* footer = shell::picture("Frame_footer.png", Vec2(W / 2, H / 2 - 260));
    hub_->addChild(footer, 10, kFooter);
    const Vec2 f = footer->position();
    eng::Sprite* item = shell::picture("Item.png", f);
    const float iw = item->contentSize().width;
    item->setPosition(Vec2(f.x - 2 * iw, f.y + 35));
    hub_->addChild(item, 10, kItemIcon);
    hub_->addChild(shell::picture("memo.png", Vec2(f.x, f.y + 35)), 10, kMemoIcon);
    eng::Sprite* map = shell::picture("map.png", f);
    map->setPosition(Vec2(f.x + 2 * map->contentSize().width, f.y + 35));
    hub_->addChild(map, 10, kMapIcon);
    eng::Sprite* close = shell::picture("closeicon.png", Vec2(W / 2 + 150, H / 2 + 300));
    close->setVisible(false);
    close->setName("close");  // its tag is also a suspect's: the driver finds it by name
    hub_->addChild(close, 11, kClose);
    // Above the item detail pictures (z 10), which may reach the corner it stands in.
    eng::Sprite* back = shell::picture("back_icon.png", Vec2(W / 2 + 150, H / 2 + 300));
    back->setVisible(false);
    back->setName("back");
    hub_->addChild(back, 11, kBack);
    eng::Node* label = shell::label("遊び方", 30, Vec2(W / 2 + 160, H / 2 + 307));
    label->setScale(0.5f);
    hub_->addChild(label, 10, kPlayLabel);
    const float half = label->contentSize().height / 2;
    hub_->addChild(shell::picture("Hint3_1_32.png", Vec2(W / 2 + 120, H / 2 + 290 + half)), 10, kPlayIcon);
    MenuState = kNone;
    // The floor choice shares z 10 with the blind and has to be added after it to be drawn on top.
    createMapChoice();
    createPlay();
    return true;
}

void MenuScene::createMapChoice() {
    const shell::Area a = shell::visibleArea();
    const float W = a.w, H = a.h;
    eng::Button* first = floorButton("1F", MapManager::kFirstFloor, a.m);
    eng::Button* second = floorButton("2F", MapManager::kSecondFloor, a.m);
    const float h1 = first->contentSize().height, h2 = second->contentSize().height;
    // The column is stacked from the button heights: with both 60 high, 2F stays at H / 2, 1F
    // stands at H / 2 + 60 and the question at H / 2 + 120.
    first->setPosition(Vec2(W / 2, H / 2 + h1));
    eng::Node* question = shell::label("どこに向かいますか？", 20, Vec2(W / 2, H / 2 + h1 + h2));
    question->setVisible(false);
    hub_->addChild(question, 10, kQuestion);
    eng::Node* title = shell::label("MAP", 60, Vec2(W / 2, H - 80));
    title->setGlobalZ(22);
    title->setVisible(false);
    hub_->addChild(title, 0, kMapTitle);
    hub_->addChild(first, 10, kFirstFloorButton);
    hub_->addChild(second, 10, kSecondFloorButton);
}

void MenuScene::createPlay() {
    eng::Sprite* rule = shell::picture("PlayRule.png", shell::visibleArea().m);
    rule->setVisible(false);
    hub_->addChild(rule, 10, kPlayRule);
}

// Can be called again when the items change: the old bar goes first, together with its buttons and
// title. The new one stays hidden until itemBarStep shows it.
void MenuScene::createitemBar(std::vector<std::string> items) {
    hub_->removeChildByTag(kItemBar);
    const shell::Area a = shell::visibleArea();
    const float W = a.w, H = a.h;
    eng::Sprite* bar = eng::Sprite::create();
    bar->setPosition(Vec2(W / 2 - 190, H / 2 - 350));
    bar->setVisible(false);
    hub_->addChild(bar, 10, kItemBar);
    eng::Node* title = shell::label("ITEM", 60, Vec2(W / 2, H - 50));
    title->setGlobalZ(22);
    bar->addChild(title);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool none = freeSlot(items[i]);
        eng::Button* b = none ? shell::button("Frame_gray.png", "Frame_blue.png", Vec2())
                              : shell::button(items[i] + "_gray.png", items[i] + "_blue.png", Vec2());
        // itemBarStep skips a button called "NULL"; another name is the item id from which it
        // builds the detail picture's file, such as Key_info.png.
        b->setName(none ? "NULL" : items[i]);
        b->setPosition(Vec2(W / 2, H - 200 - (float)i * b->contentSize().height));
        bar->addChild(b, 10, kFirstItem + (int)i);
    }
}

void MenuScene::createMemoBar(std::vector<std::string> memos) {
    hub_->removeChildByTag(kMemoBar);
    const shell::Area a = shell::visibleArea();
    const float W = a.w, H = a.h;
    eng::ScrollView* view = eng::ScrollView::create();
    view->setViewSize(eng::Size(W, H / 2));
    view->setAnchor(Vec2(0.5f, 0.5f));
    view->setPosition(a.m);
    view->setInnerSize(eng::Size(W, 1480));
    view->inner()->setAnchor(Vec2(0.5f, 0.5f));
    view->setBounceEnabled(true);
    view->setInertiaEnabled(true);
    view->setScrollBarEnabled(false);
    view->setClaimsTouches(false);
    view->setPropagateTouches(false);
    view->setVisible(false);
    hub_->addChild(view, 10, kMemoBar);
    for (std::size_t i = 0; i < memos.size(); ++i) {
        const bool last = i + 1 == memos.size();
        eng::Sprite* s = nullptr;
        if (!freeSlot(memos[i])) s = shell::picture("FirstStory/memo/" + memos[i], Vec2());
        else if (!last) s = shell::picture("FirstStory/memo/memo.png", Vec2());
        else s = eng::Sprite::create();  // the last free slot shows nothing
        // Counted downwards from near the top of the 1480 high inner area: with pages 300 high,
        // the first three stand at 1438, 1138 and 838.
        s->setPosition(Vec2(W / 2, 1438 - (float)i * s->contentSize().height));
        view->addChild(s, 11, kFirstMemo + (int)i);
    }
    // The title is a node of the hub and not of the view, so it stays in place while the memos
    // scroll, and memoBarStep has to show and hide it separately.
    eng::Node* title = shell::label("MEMO", 60, Vec2(W / 2, H - 50));
    title->setVisible(false);
    hub_->addChild(title, 10, kMemoTitle);
}

eng::Action* MenuScene::item_icon_create(std::string item) {
    if (eng::Node* curtain = hub_->childByTag(MapManager::kCurtain)) curtain->setVisible(false);
    const shell::Area a = shell::visibleArea();
    eng::Sprite* picture = shell::picture(item + ".png", a.m);
    picture->setOpacity(0);
    // Over the shadow, which shares its global z.
    hub_->addChild(picture, 20, kGotItem);
    picture->setGlobalZ(20);
    eng::Node* label = shell::label(itemTitle(item) + "をゲットしました。", 20, a.m);
    label->setPosition(Vec2(a.m.x, a.m.y + label->contentSize().height + picture->contentSize().height));
    label->setGlobalZ(22);
    label->setOpacity(0);
    hub_->addChild(label, 20);
    eng::Node* shadow = hub_->childByTag(kShadow);
    // The sequence runs on the shadow, so the plain FadeIn and FadeOut act on the shadow, while
    // RunOn aims the others at the picture and the label. The parts last 1, 2, 2, 0 and 1 seconds,
    // 6 in all.
    eng::Action* popup = eng::Sequence::create({
        eng::FadeIn::create(1.0f),
        eng::Parallel::create({eng::RunOn::create(picture, eng::FadeIn::create(2.0f)),
                               eng::RunOn::create(label, eng::FadeIn::create(2.0f))}),
        eng::RunOn::create(label, eng::FadeIn::create(2.0f)),
        eng::Wait::create(0.0f),
        eng::Parallel::create({eng::FadeOut::create(1.0f), eng::RunOn::create(picture, eng::FadeOut::create(1.0f)),
                               eng::RunOn::create(label, eng::FadeOut::create(1.0f))}),
    });
    if (shadow) shadow->runAction(popup);
    else hub_->runAction(popup);
    return popup;
}

eng::Node* MenuScene::node(int tag) const { return hub_->childByTag(tag); }

// Tags with no node are passed over, so a step may name a bar that has not been built yet.
void MenuScene::show(std::initializer_list<int> tags, bool on) {
    for (int tag : tags)
        if (eng::Node* n = node(tag)) n->setVisible(on);
}

void MenuScene::clearTouches(bool moves) {
    if (TouchLayer* t = sideTouches()) {
        t->reset();
        if (moves) t->movereset();
    }
}

// Nothing done while a menu was open reaches the map: not a drag made over the menu, nor a finger
// still held when it closes.
void MenuScene::menuClosed() {
    clearTouches(true);
    if (TouchLayer* t = sideTouches()) t->forgetHeld();
}

// Looks at the end point alone and not at visibility, so a hidden node would count as hit too.
// Callers test it in a state where the node is on show.
bool MenuScene::hitByEnd(int tag) const {
    TouchLayer* t = sideTouches();
    eng::Node* n = node(tag);
    return t && n && n->boundingBox().containsPoint(t->getEndPoint());
}

bool MenuScene::closeHit() const { return hitByEnd(kClose); }

bool MenuScene::update(const float&) {
    if (State != side_state::Exploring) return true;
    TouchLayer* t = sideTouches();
    if (!t) return true;
    const Vec2 began = t->getTouchPoint(), ended = t->getEndPoint();
    auto tapped = [&](int tag) {
        eng::Node* n = node(tag);
        if (!n) return false;
        eng::Rect box = n->boundingBox();
        // The how-to-play icon takes taps on its label too: an icon 40 wide with a label 90 wide
        // answers over a width of 130.
        if (tag == kPlayIcon)
            if (eng::Node* label = node(kPlayLabel)) box.size.width += label->contentSize().width;
        return box.containsPoint(began) && box.containsPoint(ended);
    };
    if (MenuState == kNone) {
        // An icon's tap opens its menu and is spent there, so the map never takes it too.
        auto open = [&](Sub_1_MenuState menu) {
            shell::playEffect("enter17.mp3", 0.65f);
            MenuState = menu;
            clearTouches(true);
        };
        // The menu's step runs further down in this same call, so its nodes appear in the frame of
        // the tap.
        if (tapped(kItemIcon)) {
            open(kItemMenu);
        } else if (tapped(kMemoIcon)) {
            open(kMemoMenu);
        } else if (tapped(kMapIcon)) {
            open(kMapMenu);
        } else if (tapped(kPlayIcon)) {
            clearTouches(false);
            shell::playEffect("enter17.mp3", 0.65f);
            MenuState = kPlayMenu;
            // Returning here leaves the rule page to the next frame, when playStep finds the new
            // state.
            return true;
        } else if (hitByEnd(kHeader) || hitByEnd(kFooter)) {
            clearTouches(true);  // a tap on the frames never reaches the map
            return true;
        }
    }
    if (MenuState == kItemMenu) itemBarStep();
    if (MenuState == kMemoMenu) memoBarStep();
    // Runs whatever MenuState is, as it also hides the how-to-play icon while another menu is
    // open. The map step comes after it, so when the floor choice closes, the icon returns one
    // frame later.
    playStep();
    if (MenuState == kMapMenu) mapStep();
    return true;
}

void MenuScene::itemBarStep() {
    // One button per frame gets its call-back, in the order 1, 2, 0, so after three frames the
    // first three slots have theirs. Slots past the third are not reached.
    itemTurn = (itemTurn + 1) % 3;
    show({kItemBar, kBlind}, true);
    eng::Node* bar = node(kItemBar);
    auto* button = bar ? dynamic_cast<eng::Button*>(bar->childByTag(kFirstItem + itemTurn)) : nullptr;
    if (button && button->name() != "NULL") {
        shell::onTapped(button, [this](eng::Node* b) {
            shell::playEffect("decision29.mp3", 0.2f);
            // itemTurn is read when the tap arrives, so the tag may be 2050, 2051 or 2052 whatever
            // the slot. openDetail keeps the one used, and the back tap removes the picture by it.
            const int tag = kFirstDetail + itemTurn;
            hub_->addChild(shell::picture(b->name() + "_info.png", shell::visibleArea().m), 10, tag);
            openDetail = tag;
        });
    }
    if (openDetail == 0) {
        show({kClose, kItemBar}, true);
        if (closeHit()) {
            shell::playEffect("cancel8.mp3", 0.65f);
            MenuState = kNone;
            show({kBlind, kClose, kItemBar}, false);
            menuClosed();
        }
    } else {
        show({kClose, kItemBar}, false);
        show({kBack}, true);
        if (hitByEnd(kBack)) {
            shell::playEffect("cancel8.mp3", 0.65f);
            show({kBack}, false);
            hub_->removeChildByTag(openDetail);
            // The close icon stands at the same spot as the back icon and is tested again once
            // openDetail is 0, so a tap left in the tracker would close the whole menu too.
            clearTouches(false);
            openDetail = 0;
        }
    }
}

void MenuScene::memoBarStep() {
    // Repeated in each frame while the menu is open, so closing has to change MenuState as well as
    // hide the nodes, or they would be back in the next frame.
    show({kBlind, kMemoBar, kMemoTitle, kClose}, true);
    if (closeHit()) {
        shell::playEffect("cancel8.mp3", 0.65f);
        MenuState = kNone;
        show({kBlind, kMemoBar, kMemoTitle, kClose}, false);
        menuClosed();
    }
}

void MenuScene::playStep() {
    if (MenuState == kPlayMenu) {
        show({kPlayRule, kClose}, true);
        show({kPlayIcon, kPlayLabel}, false);
        if (closeHit()) {
            shell::playEffect("cancel8.mp3", 0.65f);
            MenuState = kNone;
            show({kPlayRule, kClose}, false);
            show({kPlayIcon, kPlayLabel}, true);
            menuClosed();
        }
    } else {
        show({kPlayIcon, kPlayLabel}, MenuState == kNone);
    }
}

void MenuScene::mapStep() {
    for (int tag : {kFirstFloorButton, kSecondFloorButton}) {
        auto* b = dynamic_cast<eng::Widget*>(node(tag));
        if (!b) continue;
        shell::onTapped(b, [this](eng::Node* button) {
            shell::playEffect("decision29.mp3", 0.2f);
            MapName = button->name();
            MenuState = kNone;
            show({kBlind, kClose, kQuestion, kFirstFloorButton, kSecondFloorButton, kMapTitle}, false);
            menuClosed();
            // Raised last, when MapName already holds the new file; this class does not lower it
            // again. The close icon leaves both untouched, so the floor stays as it is.
            mapChanged = true;
        });
    }
    show({kQuestion, kFirstFloorButton, kSecondFloorButton, kMapTitle, kBlind, kClose}, true);
    if (closeHit()) {
        shell::playEffect("cancel8.mp3", 0.65f);
        MenuState = kNone;
        show({kQuestion, kFirstFloorButton, kSecondFloorButton, kMapTitle, kBlind, kClose}, false);
        menuClosed();
    }
}
