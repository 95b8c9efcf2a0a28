/*
 * Shows a list of text pages in a label, typing each one out and moving on by taps. createWithTTF
 * loads the font and the pages, but typing begins only with start(), which schedules update().
 * update() lengthens the label's text until it matches the page, while onTouchEnded either
 * completes the page or turns it. Both rely on currentPage and IsAllCharDisplayed, and the
 * listener must be removed before the label dies.
 */
#include "dialogue/Talk.h"

#include <algorithm>
#include <new>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {

const char* const kLogTag = "Talk";

void debugLine(const char* text) { eng::logLine(eng::LogPriority::Debug, kLogTag, text); }

// UTF-8 bytes after the first of a character have the form 10xxxxxx. In E3 81 82, one kana, only
// E3 fails this test and is counted.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::size_t utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if (!isContinuation(c)) ++n;
    return n;
}

// Cuts where character n + 1 begins. For "aあb" and n = 2 the third character starts at byte 4, so
// bytes 0 to 3 are returned; a larger n gives the whole text.
std::string utf8Prefix(const std::string& text, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (seen == n) return text.substr(0, i);
        ++seen;
    }
    return text;
}

Talk* Talk::createWithTTF(const FontConfig& config, std::vector<std::string> pages, const eng::HAlign&, int maxLineWidth,
                          const eng::Vec2&) {
    Talk* talk = new (std::nothrow) Talk();
    if (!talk) return nullptr;
    if (!eng::Files::exists(config.fontFilePath) ||
        !talk->eng::Label::init("", config.fontFilePath, config.fontSize, eng::Size(), eng::HAlign::Left,
                                eng::VAlign::Top)) {
        // Deleted directly, because the object has not yet been given to the autorelease pool.
        delete talk;
        return nullptr;
    }
    talk->setMaxLineWidth(static_cast<float>(maxLineWidth));
    talk->initWithPages(pages);
    talk->autorelease();
    return talk;
}

bool Talk::checkFont(const std::string& fontFile) { return shell::checkFont(fontFile); }

void Talk::initWithPages(const std::vector<std::string>& list) {
    eng::Audio::preloadEffect(kPageSound);
    DispCycle = 2;
    DispSpeed = 1;
    IsAllCharDisplayed = false;
    setPages(list);

    // A repeated call would otherwise leave the earlier listener registered, and one tap would
    // reach the label twice.
    if (listener) eng::Engine::get().touches().remove(listener.get());
    listener = shell::listenForTouches(this,
                                       {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                        .ended = [this](eng::Touch* t) { onTouchEnded(t); }},
                                       shell::Touches::Claim);
}

void Talk::setPages(const std::vector<std::string>& list) {
    pages = list;
    currentPage = 0;
    finished = false;
    if (pages.empty()) {
        // Nothing to show: the talk is complete at once and the first tap finishes it.
        setString("", false);
        IsAllCharDisplayed = true;
        return;
    }
    setString("", true);
}

bool Talk::start() {
    stopUpdate();
    if (!hasPage()) {
        IsAllCharDisplayed = true;
        return true;
    }
    if (DispSpeed != 0) {
        IsAllCharDisplayed = false;
        startUpdate();
    } else {
        dispAllCharacters();
    }
    return true;
}

// Does nothing on a page already marked complete, so a new page must clear the flag first.
void Talk::dispAllCharacters() {
    if (getIsAllCharDisplayed()) return;
    IsAllCharDisplayed = true;
    stopUpdate();
    setString(hasPage() ? pages[currentPage] : std::string(), false);
}

void Talk::setCallback(const std::function<void(eng::RefCounted*)>& callback) { finishCallback = callback; }

// Registering the callback also plays the page sound at once, before any page is turned.
void Talk::setCallbackChangedPage(const std::function<void(int)>& callback) {
    playPageSound();
    pageChangedCallback = callback;
}

void Talk::setString(const std::string& text, bool refresh) {
    eng::Label::setString(text);
    if (refresh) IsAllCharDisplayed = false;
}

void Talk::playPageSound() {
    if (!SaveData::loadBool("ItemgetNow")) eng::Audio::playEffect(kPageSound, false, 1.0f, 0.0f, 0.4f);
}

void Talk::update(float) {
    if (DispSpeed == 0) {
        dispAllCharacters();
        return;
    }
    if (!hasPage()) {
        IsAllCharDisplayed = true;
        stopUpdate();
        return;
    }
    // Counted in code points, so text beyond the basic plane is never cut inside a character.
    const std::string& page = pages[currentPage];
    const std::size_t total = utf8Length(page);
    // Progress is read back from the label's own text, with no separate counter. A page of 7
    // characters at speed 3 shows 3, 6, then 7; the following update marks it complete.
    const std::size_t shown = utf8Length(string());
    if (shown >= total) {
        setIsAllCharDisplayed(true);
        stopUpdate();
        return;
    }
    // A cycle of 0 counts as 1, since the remainder below cannot be taken by zero.
    const unsigned cycle = DispCycle == 0 ? 1 : DispCycle;
    if (eng::Engine::get().frameCount() % cycle != 0) return;
    const std::size_t n = std::min<std::size_t>(total, shown + DispSpeed);
    setString(utf8Prefix(page, n), true);
}

bool Talk::onTouchBegan(eng::Touch*) { return true; }

void Talk::onTouchEnded(eng::Touch* touch) {
    if (finished) {
        debugLine("LabelAttributedBMFont : fin");
        return;
    }
    if (!tapGuard_.take(touch)) return;
    if (!getIsAllCharDisplayed()) {
        dispAllCharacters();
        return;
    }
    ++currentPage;
    if (currentPage >= pages.size()) {
        finished = true;
        debugLine("LabelAttributedBMFont : callback");
        SaveData::saveBool("Serif_END3", true);
        SaveData::saveBool("Serif_END2", true);
        // The callback may end this label's life: nothing of it is touched afterwards.
        if (finishCallback) {
            // Called through a copy, because destroying the label inside the call would also
            // destroy finishCallback while it runs.
            auto callback = finishCallback;
            callback(this);
        }
        return;
    }
    playPageSound();
    setString("", true);
    // Gets the zero-based number of the new page while the label is still empty. DispSpeed is read
    // afterwards, so a speed set in the callback applies to this page.
    if (pageChangedCallback) pageChangedCallback(static_cast<int>(currentPage));
    stopUpdate();
    if (DispSpeed != 0) {
        IsAllCharDisplayed = false;
        startUpdate();
    } else {
        dispAllCharacters();
    }
}

Talk::~Talk() {
    stopUpdate();
    if (listener) eng::Engine::get().touches().remove(listener.get());
    debugLine("LabelAttributedBMFont ~LabelAttributedBMFont()");
}
