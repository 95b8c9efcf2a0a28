/*
 * Builds one screen in two forms. In record mode the frame layer holds the background, two
 * invisible tabs and the close icon, while Report_Set and Pazuru_Set swap a text page and a puzzle
 * page, each removing the other first. In puzzle mode the picture goes straight into the frame
 * layer and there are no tabs, so the pages never change. The saved record flags choose the
 * mission for both pages; they must be set before the screen is created, and close clears them.
 */
#include "mainstory/records/report.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "mainstory/records/ending_texts.h"
#include "mainstory/records/Pazuru.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {

// Where a text lies, by mission and letter. A long text lies in the page's scroll view, whose
// view and inner sizes and position are then set; the others lie on the page itself.
struct TextLayout {
    eng::Vec2 offset; // from (W/2, H/2); in the scroll view's inner container when scrolled
    bool scrolls;
    float viewHeight, innerHeight; // offsets from H/2
    eng::Vec2 viewOffset;          // from (W/2, H/2)
};

// Any mission other than 1 is laid out as mission 2, and letters without a case of their own, such
// as C and D, share the default. The caller asks only when there is a text to place.
TextLayout layoutOf(int mission, char letter) {
    if (mission == 1) {
        switch (letter) {
        case 'B': return {{0, 20}, false, 0, 0, {}};
        case 'A': return {{20, -20}, false, 0, 0, {}};
        case 'S': return {{15, 0}, true, -50, 200, {-10, -60}};
        default: return {{0, 40}, false, 0, 0, {}};
        }
    }
    switch (letter) {
    case 'B': return {{0, -10}, false, 0, 0, {}};
    case 'A': return {{10, -10}, true, -20, 225, {0, -60}};
    case 'S': return {{10, 300}, true, 0, 800, {0, -60}};
    default: return {{0, 40}, false, 0, 0, {}};
    }
}

} // namespace

std::vector<std::string> report::openingPictures() {
    std::vector<std::string> files = {"report_bg.png", "pazuru_bg.png", "closeicon.png"};
    for (std::string& f : Pazuru::pictures()) files.push_back(std::move(f));
    return files;
}

eng::Scene* report::createScene(bool puzzle) {
    eng::Scene* scene = eng::Scene::create();
    report* layer = create(puzzle);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

report* report::create(bool puzzle) { return eng::createObject<report>(puzzle); }

bool report::init(bool puzzle) {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    const float w = size.width, h = size.height;

    frameLayer = eng::Layer::create();
    addChild(frameLayer);
    textLayer = eng::Layer::create();
    addChild(textLayer);
    puzzleLayer = eng::Layer::create();
    addChild(puzzleLayer);
    puzzleMode = puzzle;

    if (!puzzleMode) {
        background = shell::picture("report_bg.png", eng::Vec2(w / 2, h / 2));
        frameLayer->addChild(background, 0, kBackground);
        // The background must exist by now, since Report_Set sets its texture and would otherwise
        // skip that step.
        Report_Set();
        // Invisible tap areas over the tabs the backgrounds draw.
        const struct {
            eng::Rect rect;
            eng::Vec2 at;
            int tag;
        } tabs[] = {{eng::Rect(1, 1, 55, 45), eng::Vec2(w / 2 - 139, h / 2 + 235), kTextTab},
                    {eng::Rect(0, 0, 55, 45), eng::Vec2(w / 2 - 69, h / 2 + 235), kPuzzleTab}};
        for (const auto& tab : tabs) {
            eng::Sprite* area = eng::Sprite::create();
            area->setPictureRect(tab.rect);
            area->setOpacity(0);
            area->setPosition(tab.at);
            area->setGlobalZ(16);
            frameLayer->addChild(area, 0, tab.tag);
        }
    } else {
        eng::Node* title = shell::label("PUZZLE", 60, eng::Vec2(w / 2, h - 50), true);
        title->setGlobalZ(22);
        frameLayer->addChild(title, 0, kTitle);
        // The picture reads the record flags itself while it is created, so it needs no mission
        // passed in.
        puzzlePicture = Pazuru::create();
        if (puzzlePicture) {
            frameLayer->addChild(puzzlePicture, 0, kPuzzle);
            puzzlePicture->setVisible(true);
        }
    }

    eng::Sprite* closeIcon = shell::picture("closeicon.png", eng::Vec2(w / 2 + 150, h / 2 + 300));
    closeIcon->setGlobalZ(21);
    frameLayer->addChild(closeIcon, 0, kClose);

    touchListener = shell::listenForTouches(this,
                                            {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                             .ended = [this](eng::Touch* t) { onTouchEnded(t); }},
                                            shell::Touches::Claim);
    return true;
}

void report::Report_Set() {
    // Makes a second tap on the open page's tab harmless: the page is neither rebuilt nor scrolled
    // back.
    if (textPageShown) return;
    const eng::Size size = eng::Engine::get().visibleSize();
    const float w = size.width, h = size.height;
    const eng::Vec2 m(w / 2, h / 2);

    if (puzzlePageShown) {
        // The puzzle picture is a child of this layer and goes with it, so both pointers are
        // cleared together.
        puzzleLayer->removeFromParent(true);
        puzzleLayer = nullptr;
        puzzlePicture = nullptr;
        puzzlePageShown = false;
    }
    textLayer = eng::Layer::create();
    addChild(textLayer);
    if (background && background->setTextureFile("report_bg.png") && background->texture())
        background->texture()->setNearest();

    eng::ScrollView* scroll = eng::ScrollView::create();
    scroll->setAnchor(eng::Vec2(0.5f, 0.5f));
    scroll->setPosition(m);
    scroll->setBounceEnabled(true);
    scroll->setInertiaEnabled(true);
    scroll->setClaimsTouches(false);
    scroll->setPropagateTouches(false);
    scroll->setGlobalZ(20);
    textLayer->addChild(scroll, 0, kScroll);

    int mission = 0;
    // Mission 1 wins if both flags are set, the same choice the puzzle picture makes. With neither
    // set, mission stays 0, the text comes back empty, and the page shows just the background and
    // an empty scroll view.
    if (SaveData::loadBool("Mission1_Record"))
        mission = 1;
    else if (SaveData::loadBool("Mission2_Record"))
        mission = 2;
    const std::string letter = mission ? SaveData::loadString(mission == 1 ? "Guard_Rank1" : "Guard_Rank2") : "";
    const std::string& text = records::endingText(mission, letter);
    textLabel = nullptr;
    if (!text.empty()) {
        textLabel = eng::Label::create(text, shell::kFont, 30, eng::Size(), eng::HAlign::Left);
        if (!textLabel) eng::logLine(eng::LogPriority::Warn, "main", std::string("missing font ") + shell::kFont);
    }
    if (textLabel) {
        // Reading the first character is sound here: a label exists only for a non-empty text, and
        // that needs a valid one-letter rank.
        const TextLayout layout = layoutOf(mission, letter[0]);
        textLabel->setScale(0.5f);
        textLabel->setLineHeight(45);
        textLabel->setTextColor(eng::Color4{0, 0, 0, 255});
        textLabel->setAtlasFilter(eng::Filter::Nearest);
        textLabel->setAnchor(eng::Vec2(0.5f, 0.5f));
        textLabel->setTag(kText);
        // For a scrolled text this point counts inside the inner container. On a screen 667 high,
        // mission 2 with S puts the label's centre at 333.5 + 300 = 633.5 in a container 333.5 +
        // 800 = 1133.5 high.
        textLabel->setPosition(m + layout.offset);
        if (layout.scrolls) {
            scroll->addContent(textLabel);
            scroll->setViewSize(eng::Size(w, h / 2 + layout.viewHeight));
            // The inner height less the view height is the distance the text can travel. Mission 1
            // with S on a 667-high screen has 533.5 - 283.5 = 250 points.
            scroll->setInnerSize(eng::Size(w, h / 2 + layout.innerHeight));
            scroll->setPosition(m + layout.viewOffset);
        } else {
            textLayer->addChild(textLabel);
        }
    }
    textPageShown = true;
}

// Mirrors Report_Set: it drops the text page with its label, changes the picture on the same
// background sprite, and builds a new puzzle picture, so pieces are read from the save each time
// the page opens.
void report::Pazuru_Set() {
    if (puzzlePageShown) return;
    if (textPageShown) {
        textLayer->removeFromParent(true);
        textLayer = nullptr;
        textLabel = nullptr;
        textPageShown = false;
    }
    puzzleLayer = eng::Layer::create();
    addChild(puzzleLayer);
    if (background && background->setTextureFile("pazuru_bg.png") && background->texture())
        background->texture()->setNearest();
    puzzlePicture = Pazuru::create();
    if (puzzlePicture) {
        puzzleLayer->addChild(puzzlePicture, 0, kPuzzle);
        puzzlePicture->setVisible(true);
    }
    // Set even when no picture could be made, so tapping the tab again does not retry until the
    // text page has been shown in between.
    puzzlePageShown = true;
}

bool report::onTouchBegan(eng::Touch* touch) {
    if (closing) return true;
    const eng::Vec2 at = touch->location;
    auto hit = [this, at, touch](int tag) {
        // Looks only among the frame layer's children, so the scroll view, which shares its tag
        // number with the text tab but lies in the text layer, cannot be mistaken for it. The
        // guard comes last, so a miss does not use it up.
        eng::Node* node = frameLayer ? frameLayer->childByTag(tag) : nullptr;
        // One touch of a frame acts, however many fingers land together.
        return node && node->boundingBox().containsPoint(at) && tapGuard_.take(touch);
    };
    if (hit(kTextTab)) {
        shell::playEffect("Book02-1.mp3", 1.0f);
        Report_Set();
    }
    if (hit(kPuzzleTab)) {
        shell::playEffect("Book02-1.mp3", 1.0f);
        Pazuru_Set();
    }
    if (hit(kClose)) close();
    return true;
}

void report::onTouchEnded(eng::Touch*) {}

void report::close() {
    shell::playEffect("cancel8.mp3", 0.65f);
    // In puzzle mode the picture lies in frameLayer and goes with it.
    if (puzzleMode) puzzlePicture = nullptr;
    puzzleMode = false;
    // Both flags are cleared whichever mission was shown. One left set would make the next puzzle
    // screen show that record in place of the current mission's puzzle.
    SaveData::saveBool("Mission1_Record", false);
    SaveData::saveBool("Mission2_Record", false);
    touchListener->setClaimsTouches(false);
    // Set before the frame layer goes, so a further touch returns early instead of looking for
    // tabs and icon.
    closing = true;
    frameLayer->removeFromParent(true);
    frameLayer = nullptr;
    background = nullptr;
    // The pop comes last, after the flags are saved and the pointers into the frame layer are
    // cleared.
    eng::Engine::get().popScene();
}
