/*
 * Builds the shared screen and runs a dialogue in its message box. The box is made once,
 * transparent, and found again by its tag: openDialogue makes it opaque and closeDialogue hides
 * it. The label lives only for one dialogue, and the caller's finished function is expected to
 * call closeDialogue, also when openDialogue returned null, because the box is already showing by
 * then.
 */
#include "mainstory/tutorial/tutorial_dialogue.h"

#include <vector>

#include "dialogue/Serif.h"
#include "dialogue/Talk.h"
#include "engine/core/log.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "shell/screen_kit.h"

namespace tutorial {

namespace {

constexpr const char* kMusic = "ヒューマン.mp3";
constexpr int kMessageBoxTag = 150;

void missingFont() { eng::logLine(eng::LogPriority::Warn, "main", std::string("missing font ") + shell::kFont); }

} // namespace

void startMusic() {
    eng::Audio::setMusicVolume(0.3f);
    eng::Audio::preloadMusic(kMusic);
    eng::Audio::playMusic(kMusic, true);
}

void addPictureAndBox(eng::Node* pictureLayer, eng::Node* boxLayer) {
    const eng::Size size = eng::Engine::get().visibleSize();
    const eng::Vec2 m(size.width / 2, size.height / 2);
    pictureLayer->addChild(shell::picture("tutorial_3.png", m), 0, 100);
    eng::Sprite* box = shell::picture("MessageBox.png", m + eng::Vec2(0, 190));
    box->setOpacity(0);
    box->setGlobalZ(23);
    boxLayer->addChild(box, 0, kMessageBoxTag);
}

eng::Label* dialogueStyleLabel(const std::string& text) {
    eng::Label* label = eng::Label::create(text, shell::kFont, 30, eng::Size(), eng::HAlign::Left);
    if (!label) {
        missingFont();
        return nullptr;
    }
    label->setLineHeight(45);
    // Laid out at double size and halved: size 30 shows as 15 and the line height of 45 as 22.5.
    label->setScale(0.5f);
    label->setAtlasFilter(eng::Filter::Nearest);
    return label;
}

Talk* openDialogue(eng::Node* boxLayer, int c, int s, int mission, std::function<void(Talk*)> finished) {
    eng::Node* box = boxLayer->childByTag(kMessageBoxTag);
    if (box) box->setOpacity(255);
    std::vector<std::string> pages;
    // Without a Serif the pages stay empty, and the label is still tried with no text.
    if (Serif* serif = Serif::create(c, s)) pages = serif->pagesa(c, s, mission);
    Talk* label = Talk::createWithTTF(FontConfig{shell::kFont, 30}, pages, eng::HAlign::Left, 0, eng::Vec2());
    if (!label) {
        missingFont();
        return nullptr;
    }
    label->setLineHeight(45);
    label->setAtlasFilter(eng::Filter::Nearest);
    label->setScale(0.5f);
    const eng::Size size = eng::Engine::get().visibleSize();
    // The fallback repeats the place addPictureAndBox gives the box, so the text lands alike
    // without it.
    const eng::Vec2 at = box ? box->position() : eng::Vec2(size.width / 2, size.height / 2 + 190);
    label->setAnchor(eng::Vec2(0, 1));
    // The anchor is the top left corner, so the text runs down from here. For a visible size of
    // 375 by 667 the box is at (187.5, 523.5) and the corner at (17.5, 573.5).
    label->setPosition(at + eng::Vec2(-170, 50));
    // Set before start(), so the end of the dialogue cannot come before there is a callback to
    // take it.
    label->setCallback([finished](eng::RefCounted* self) { finished(static_cast<Talk*>(self)); });
    label->setCallbackChangedPage([](int) {});
    boxLayer->addChild(label);
    label->setGlobalZ(25);
    label->start();
    return label;
}

void closeDialogue(eng::Node* boxLayer, Talk* label) {
    if (label) label->removeFromParent(true);
    if (eng::Node* box = boxLayer->childByTag(kMessageBoxTag)) box->setOpacity(0);
}

} // namespace tutorial
