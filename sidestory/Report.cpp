/*
 * Plays the movie that answers an accusation and, after a clear, reveals the case report with its
 * title button. The report picture is built hidden at init, Movie_create readies the player,
 * update() starts it once State is Confirmed, and movieEvent acts when it completes. The player's
 * name, "clear" or "failed", carries the result from Movie_create to movieEvent. Movie_create has
 * to run before the update that sees Confirmed, since that update moves State on whether or not a
 * player exists.
 */
#include "sidestory/Report.h"

#include "engine/core/log.h"
#include "engine/media/label.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/ui/movie.h"
#include "engine/ui/widgets.h"
#include "shell/TitleScene.h"
#include "shell/screen_kit.h"

using eng::Vec2;

// Report_create counts to 13 by itself, so a change in the number of lines must be made there too.
const char* const Report::kText13[13] = {
    "幽霊の正体はRomanだった。",
    "夜ごと廊下に現れた白い影は、",
    "シーツをかぶったRomanだった。",
    "彼は独房の鍵をこっそり借りて、",
    "夜のうちに図書室へ通っていた。",
    "読みたかったのは一冊の古い本。",
    "外の世界に残した娘が",
    "好きだった物語だという。",
    "見つかれば懲罰房行きなので、",
    "幽霊のふりをして皆を遠ざけた。",
    "本はJesseの手から図書室へ戻り、",
    "Romanには正式な貸し出しが許された。",
    "こうして幽霊騒ぎは幕を閉じた。",
};

Report* Report::create(eng::Layer* hub) { return eng::createObject<Report>(hub); }

bool Report::init(eng::Layer* hub) {
    if (!eng::Layer::init() || !hub) return false;
    hub_ = hub;
    Report_create();
    return true;
}

void Report::Report_create() {
    const shell::Area a = shell::visibleArea();
    eng::Sprite* picture = shell::picture("Reporter.png", a.m);
    // The text and the button are children of the picture, so they stay hidden with it until
    // movieEvent shows it.
    picture->setVisible(false);
    hub_->addChild(picture, 12, kPicture);
    std::string text;
    // The break goes before each line but the first: 13 lines get 12 breaks and none trails.
    for (int i = 0; i < 13; ++i) text += std::string(i ? "\n" : "") + kText13[i];
    const eng::Size ps = picture->contentSize();
    if (eng::Label* label = eng::Label::create(text, shell::kFont, 30)) {
        label->setHorizontalAlignment(eng::HAlign::Left);
        // At half scale the size of 30 shows as 15 and the line height of 45 as 22.5.
        label->setScale(0.5f);
        label->setLineHeight(45);
        label->setAtlasFilter(eng::Filter::Nearest);
        label->setPosition(Vec2(ps.width / 2 + 20, ps.height / 2 + 60));
        picture->addChild(label, 11, kText);
    }
    // Made without a tap handler; movieEvent attaches it when the report is shown.
    eng::Button* title = shell::button("title_Frame_gray.png", "title_Frame_blue.png", Vec2(a.w / 2, a.h / 2 - 150));
    picture->addChild(title, 11, kTitleButton);
}

void Report::Movie_create(bool clear) {
    const shell::Area a = shell::visibleArea();
    const char* file = clear ? "Side_clear.mp4" : "Side_failed.mp4";
    const char* name = clear ? "clear" : "failed";
    // A player left hidden by an earlier failed accusation is found by its tag and given the new
    // file and name.
    auto* player = dynamic_cast<eng::MoviePlayer*>(hub_->childByTag(kPlayer));
    if (!player) {
        player = eng::MoviePlayer::create();
        if (!player) return;
        player->setFileName(file);
        player->setName(name);
        eng::Audio::stopMusic();
        player->setContentSize(eng::Size(a.w, a.h));
        player->setAnchor(Vec2(0.5f, 0.5f));
        player->setPosition(a.m);
        hub_->addChild(player, 0, kPlayer);
    } else {
        player->setFileName(file);
        player->setName(name);
        player->setFullScreen(true);
        player->setVisible(true);
    }
    // Listening before it plays, so no completion is missed (a movie that cannot be played
    // completes too, after a short black card).
    eng::Retained<Report> self(this);
    // The retained pointer keeps this layer alive for as long as the player holds the callback.
    player->setEventListener([self](eng::MoviePlayer* p, eng::MovieEvent e) { self->movieEvent(p, e); });
}

bool Report::update(const float&) {
    if (State != side_state::Confirmed) return true;
    if (auto* player = dynamic_cast<eng::MoviePlayer*>(hub_->childByTag(kPlayer))) {
        player->stop();
        player->play();
    }
    // Leaving Confirmed makes the start happen once; otherwise each update would stop the movie
    // and play it from the start again.
    State = side_state::Report;
    return true;
}

void Report::movieEvent(eng::MoviePlayer* player, eng::MovieEvent e) {
    if (e != eng::MovieEvent::Completed || !player) return;
    // A failed movie is only hidden, not removed, so the next accusation can reuse its player.
    // Going back to Exploring here is what ends the accusation.
    if (player->name() == "failed") {
        player->setVisible(false);
        State = side_state::Exploring;
        return;
    }
    eng::Node* picture = hub_->childByTag(kPicture);
    if (picture) picture->setVisible(true);
    player->setVisible(false);
    if (auto* title = picture ? dynamic_cast<eng::Widget*>(picture->childByTag(kTitleButton)) : nullptr)
        shell::onTapped(title, [this](eng::Node*) { toTitle(); });
}

// Once only: a second tap would start a second replace.
void Report::toTitle() {
    if (leaving_) return;
    leaving_ = true;
    if (eng::Node* picture = hub_->childByTag(kPicture))
        if (auto* title = dynamic_cast<eng::Widget*>(picture->childByTag(kTitleButton))) title->setTouchEnabled(false);
    eng::Scene* title = TitleScene::createScene();
    if (!title) {
        eng::logLine(eng::LogPriority::Error, "side", "cannot build the title");
        return;
    }
    eng::Engine::get().replaceScene(title, eng::Transition::fade(0.5f, eng::Color3{255, 255, 255}));
}
