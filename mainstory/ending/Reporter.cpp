/*
 * Builds the case report from saved flags alone: the mission from the clear flags, the letter from
 * the stored rank and the puzzle from the piece keys. init creates the two layers and the
 * background, then Report_Set fills a scroll view with frame, pieces, text and next button.
 * Whatever cannot be read leads to a bare report that holds just the button, which goes on to the
 * result screen.
 */
#include "mainstory/ending/Reporter.h"

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "mainstory/ending/Result.h"
#include "mainstory/records/ending_texts.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {

// Higher ranks have longer texts, so they start further up and need a taller scroll area.
struct Place {
    float frameY, textX, textY, innerH; // offsets from the report layer's centre
};

// Layout per mission and letter, "D" to "S".
Place placeFor(int mission, const std::string& letter) {
    if (letter == "D") return {100, 0, 400, 600};
    if (letter == "C" || letter == "B") return {100, 10, 400, 600};
    if (letter == "A") return {mission == 1 ? 100.0f : 50.0f, 10, 500, 800};
    // For mission 2 the text starts 800 above the centre and the inner height is h / 2 + 1400.
    return mission == 1 ? Place{100, 10, 550, 800} : Place{50, 10, 800, 1400};
}

} // namespace

eng::Scene* Reporter::createScene() { return eng::sceneWithLayer<Reporter>(); }

bool Reporter::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    backLayer = eng::Layer::create();
    reportLayer = eng::Layer::create();
    addChild(backLayer.get());
    addChild(reportLayer.get());
    backSprite = shell::picture("Reporter.png", eng::Vec2(size.width / 2, size.height / 2));
    backLayer->addChild(backSprite.get(), 0, kBackSprite);
    // Needs reportLayer to exist already, as it takes its measures from that layer and adds the
    // view to it.
    Report_Set();
    return true;
}

void Reporter::Report_Set() {
    const eng::Size size = eng::Engine::get().visibleSize();
    const eng::Size report = reportLayer->contentSize();
    const float w = report.width, h = report.height;

    eng::ScrollView* view = eng::ScrollView::create();
    view->setAnchor(eng::Vec2(0.5f, 0.5f));
    view->setPosition(size.width / 2, size.height / 2);
    view->setBounceEnabled(true);
    view->setInertiaEnabled(true);
    view->setClaimsTouches(false);
    view->setPropagateTouches(false);
    view->setGlobalZ(20);
    reportLayer->addChild(view, 0, kView);

    // The button belongs to no parent until one of the two endings below adds it to the view. If
    // the result screen cannot be built, the report stays and the button can be tapped again.
    eng::Button* next = shell::button("next_Frame_gray.png", "next_Frame_blue.png", eng::Vec2(), [](eng::Node*) {
        shell::playEffect("poka03.mp3", 0.4f);
        if (eng::Scene* result = Result::createScene())
            eng::Engine::get().replaceScene(result, eng::Transition::fade(0.5f));
    });
    next->setPictureFilter(eng::Filter::Nearest);
    next->setGlobalZ(20);
    next->setName("next");

    // A damaged store may name no mission or no letter: the report is empty, but the next
    // button is there, so the screen can always be left.
    auto bare = [&] {
        eng::logLine(eng::LogPriority::Warn, "main", "case report: no mission or rank to report");
        view->setViewSize(report);
        view->setInnerSize(report);
        view->setPosition(size.width / 2, size.height / 2);
        next->setPosition(w / 2 + 10, h / 2 - 200);
        view->addContent(next);
    };

    int mission = 0;
    // Mission 1 wins if both flags are set, so the mission 2 clear has to reset "Mission1_Clear"
    // before this screen is made.
    if (SaveData::loadBool("Mission1_Clear"))
        mission = 1;
    else if (SaveData::loadBool("Mission2_Clear"))
        mission = 2;
    if (mission == 0) return bare();

    eng::Sprite* frame = shell::picture(mission == 1 ? "waku.png" : "background.png", eng::Vec2());
    frame->setGlobalZ(20);
    const std::string letter = SaveData::loadString(mission == 1 ? "Guard_Rank1" : "Guard_Rank2");
    // The letter chooses both text and layout, and placeFor would treat an unknown one as "S".
    if (!records::isRankLetter(letter)) return bare();

    reportLabel = eng::Label::create(records::endingText(mission, letter), shell::kFont, 30);
    if (!reportLabel) {
        eng::logLine(eng::LogPriority::Warn, "main", std::string("missing font ") + shell::kFont);
        return bare();
    }
    if (reportLabel->string().empty()) return bare();

    const Place at = placeFor(mission, letter);
    frame->setPosition(w / 2, h / 2 + at.frameY);
    view->addContent(frame);
    // "D" stands for no pieces at all, so there is nothing to look up.
    if (letter != "D") {
        const int pieces = mission == 1 ? 6 : 10;
        for (int i = 1; i <= pieces; ++i) {
            // A stored 0 means the piece was not found, and its part of the frame stays empty.
            if (SaveData::loadInt(keys::piece(mission, i)) == 0) continue;
            // Pieces all share the frame's position, so where one appears in the puzzle is up to
            // its picture.
            eng::Sprite* piece = shell::picture(eng::format("M%i_puz_%i.png", mission, i), frame->position());
            piece->setGlobalZ(21);
            piece->setTag(i);
            view->addContent(piece);
        }
    }
    reportLabel->setScale(0.5f);
    reportLabel->setAtlasFilter(eng::Filter::Nearest);
    reportLabel->setPosition(w / 2 + at.textX, h / 2 + at.textY);
    reportLabel->setTag(kText);
    reportLabel->setLineHeight(45);
    reportLabel->setTextColor(eng::Color4{255, 255, 255, 255});
    view->addContent(reportLabel.get());
    view->setViewSize(report);
    // The inner height grows with the rank: h / 2 + 600 for "D", h / 2 + 800 for "A".
    view->setInnerSize(eng::Size(w, h / 2 + at.innerH));
    view->setPosition(size.width / 2, size.height / 2);
    next->setPosition(w / 2 + 10, h / 2 - 200);
    view->addContent(next);
}
