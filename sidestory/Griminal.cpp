/*
 * Shows the suspects as pages of buttons and takes the player's accusation. The hub sets State and
 * calls update every step; the pages show only in Accusation. A tap on a suspect opens a card with
 * a confirm button, and cardOpen locks the pages until the card is left by the back picture or the
 * accusation is confirmed. Confirming leaves the verdict in romanFlag and the new state in State,
 * where the hub picks up both.
 */
#include "sidestory/Griminal.h"

#include "engine/core/fatal.h"
#include "engine/core/plist.h"
#include "engine/scene/audio.h"
#include "engine/ui/widgets.h"
#include "shell/screen_kit.h"
#include "sidestory/Charctor.h"
#include "sidestory/MultiLayerScene.h"
#include "sidestory/TouchLayer.h"

using eng::Vec2;

Griminal* Griminal::create(eng::Layer* hub) { return eng::createObject<Griminal>(hub); }

bool Griminal::init(eng::Layer* hub) {
    if (!eng::Layer::init() || !hub) return false;
    // The background, the back picture and the card become children of the hub, not of this layer,
    // so they are looked up there by tag.
    hub_ = hub;
    const shell::Area a = shell::visibleArea();
    eng::Sprite* bg = shell::picture("memo_background.png", a.m);
    bg->setVisible(false);
    hub_->addChild(bg, 10, kBackground);
    eng::Sprite* back = shell::picture("back_icon.png", Vec2(a.w / 2 + 150, a.h / 2 + 300));
    back->setGlobalZ(20);
    back->setVisible(false);
    hub_->addChild(back, 0, kBack);
    // Needs the background in place, since the pages are hung on it and are hidden along with it.
    Griminal_create();
    return true;
}

void Griminal::Griminal_create() {
    const shell::Area a = shell::visibleArea();
    eng::Node* bg = hub_->childByTag(kBackground);
    pageView = eng::PageView::create();
    pageView->setName("pageView");
    pageView->setBounceEnabled(true);
    pageView->setTouchEnabled(true);
    pageView->setAnchor(Vec2(0.5f, 0.5f));
    pageView->setContentSize(eng::Size(a.w + 300, a.h + 200));
    pageView->setPosition(a.m);
    bg->addChild(pageView, 10, kPages);

    eng::ValueMap list = eng::readPlistDict(kList);
    auto member = list.find("Member");
    if (member == list.end() || member->second.type() != eng::Value::Type::Vector || member->second.asVector().empty() ||
        member->second.asVector()[0].type() != eng::Value::Type::Vector)
        eng::fatalDataError("no suspects under \"Member\"", kList);
    // Only the first "Member" group holds suspects; later groups are not read here.
    const eng::ValueVector& names = member->second.asVector()[0].asVector();

    const eng::Size size = pageView->contentSize();
    std::size_t n = 0;
    for (int p = 0; p < kPageCount; ++p) {
        eng::LayoutWidget* page = eng::LayoutWidget::create();
        page->setContentSize(size);
        // A short list fills fewer places: the filling stops at its end.
        for (int r = 0; r < kRows; ++r) {
            // n runs on across rows and pages, so each button's tag is its place in the list.
            for (int c = 0; c < kColumns && n < names.size() && n < (std::size_t)kSuspects; ++c, ++n) {
                if (names[n].type() != eng::Value::Type::String) eng::fatalDataError("a suspect's name is not text", kList);
                const std::string name = names[n].asString();
                eng::Button* b = eng::Button::create("Memo1/" + name + ".png", "MEMO_RedFrame/" + name + ".png");
                b->setTouchEnabled(true);
                b->setPictureFilter(eng::Filter::Nearest);
                b->setName(name);
                // Places are measured from the page's middle and top: columns 0 and 1 stand at
                // -110 and +5 from the middle, rows 0 and 1 at 260 and 380 below the top.
                b->setPosition(Vec2(size.width / 2 - 110 + 115 * c, size.height - 260 - 120 * r));
                page->addChild(b, 10, (int)n);
            }
        }
        pageView->addPage(page);
        page->setTag(p);
    }
}

bool Griminal::update(const float&) {
    eng::Node* bg = hub_->childByTag(kBackground);
    if (State != side_state::Accusation) {
        if (bg) bg->setVisible(false);
        return true;
    }
    if (bg) bg->setVisible(true);
    for (std::size_t p = 0; p < pageView->pageCount(); ++p) {
        eng::LayoutWidget* page = pageView->page(p);
        // Tags are unique over all pages, so every page is asked for every tag and those it lacks
        // are skipped.
        for (int n = 0; n < kSuspects; ++n) {
            auto* b = dynamic_cast<eng::Button*>(page->childByTag(n));
            if (!b) continue;
            shell::onTapped(b, [this](eng::Node* button) { suspectTapped(button->name()); });
            // Locked buttons keep a second card from opening over the first.
            b->setTouchEnabled(!cardOpen);
        }
    }
    eng::Node* back = hub_->childByTag(kBack);
    if (!back) return true;
    if (!cardOpen) {
        back->setVisible(false);
        return true;
    }
    back->setVisible(true);
    TouchLayer* t = sideTouches();
    // The back picture is a plain sprite without a tap handler, so the last touch point is
    // compared with its box at each step.
    if (t && back->boundingBox().containsPoint(t->getEndPoint())) {
        shell::playEffect("cancel8.mp3", 0.65f);
        back->setVisible(false);
        pageView->setTouchEnabled(true);
        cardOpen = false;
        hub_->removeChildByTag(kCard);
    }
    return true;
}

// The card opens even when the figure has no picture; the confirm button does not depend on it.
void Griminal::suspectTapped(const std::string& name) {
    shell::playEffect("decision29.mp3", 0.4f);
    pageView->setTouchEnabled(false);
    const shell::Area a = shell::visibleArea();
    eng::Sprite* card = shell::picture("Item/BlackShadow.png", a.m);
    hub_->addChild(card, 10, kCard);
    std::string who = name;
    if (Charctor* figure = Charctor::create(who, 0)) {
        figure->setScale(4);
        figure->setPosition(Vec2(a.w / 2, a.h / 2 + 100));
        card->addChild(figure, 10);
    }
    eng::Button* confirmButton =
        shell::button("PrisonerName_Frame_gray.png", "PrisonerName_Frame_blue.png", Vec2(a.w / 2, a.h / 2 - 120));
    confirmButton->setTitleFontName(shell::kFont);
    confirmButton->setTitleFontSize(20);
    confirmButton->setTitleText("幽霊の正体は" + name + "だ！");
    confirmButton->setName("confirm");
    card->addChild(confirmButton, 0);
    cardOpen = true;
    // The name is captured by value, because the tap comes long after this call and the button
    // itself is named "confirm".
    shell::onTapped(confirmButton, [this, name](eng::Node* b) { confirm(name, b); });
}

void Griminal::confirm(const std::string& name, eng::Node*) {
    shell::playEffect("poka03.mp3", 0.4f);
    eng::Audio::stopMusic();
    // Only this layer changes here; the hub learns of it at its next Accusation step and hands the
    // state to the others.
    State = side_state::Confirmed;
    eng::Node* back = hub_->childByTag(kBack);
    if (name == "Roman") {
        romanFlag = true;
        hub_->removeChildByTag(kCard);
        if (back) back->setVisible(false);
        return;
    }
    // A wrong name also unlocks the card and the paging, so the pages can be used for another
    // accusation.
    romanFlag = false;
    hub_->removeChildByTag(kCard);
    cardOpen = false;
    if (back) back->setVisible(false);
    pageView->setTouchEnabled(true);
    // The suspects' buttons are enabled again by the next step in state 7.
}
