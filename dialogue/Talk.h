#pragma once
// The paged typewriter label of every talk: types the current page out one step every few
// frames, a tap shows the rest of the page, the next tap turns the page (with the page sound),
// and a tap on the last complete page stores the talk-ended flags and calls the finish callback.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/media/label.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

// A TrueType font by file and size.
struct FontConfig {
    std::string fontFilePath;
    float fontSize = 12;
};

class Talk : public eng::Label {
public:
    // The label over a copy of pages, or null when the font is missing or cannot be loaded.
    // The alignment and the point have no effect: the text is always left- and top-aligned.
    [[nodiscard]] static Talk* createWithTTF(const FontConfig& config, std::vector<std::string> pages,
                               const eng::HAlign& hAlignment, int maxLineWidth, const eng::Vec2& point);

    // Checks once (at launch) that the dialogue font can be used; logs a clear line when not.
    static bool checkFont(const std::string& fontFile = "PixelMplus10-Regular.ttf");

    virtual unsigned getDispCycle() const { return DispCycle; }
    virtual void setDispCycle(unsigned v) { DispCycle = v; }
    virtual unsigned getDispSpeed() const { return DispSpeed; }
    virtual void setDispSpeed(unsigned v) { DispSpeed = v; }
    virtual bool getIsAllCharDisplayed() const { return IsAllCharDisplayed; }
    virtual void setIsAllCharDisplayed(bool v) { IsAllCharDisplayed = v; }
    virtual void initWithPages(const std::vector<std::string>& pages);
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);
    using eng::Label::setString;
    // refresh true: the text is laid out anew and the page counts as not complete.
    virtual void setString(const std::string& text, bool refresh);

    void setPages(const std::vector<std::string>& pages);
    bool start();
    void dispAllCharacters();
    void setCallback(const std::function<void(eng::RefCounted*)>& callback);
    void setCallbackChangedPage(const std::function<void(int)>& callback);

    void update(float dt) override;
    ~Talk() override;

    // Read-only views for callers and tests.
    const std::vector<std::string>& getPages() const { return pages; }
    std::size_t getCurrentPage() const { return currentPage; }
    bool isFinished() const { return finished; }

    static constexpr const char* kPageSound = "poka03.mp3";

protected:
    Talk() = default;

private:
    void playPageSound();
    bool hasPage() const { return currentPage < pages.size(); }

    unsigned DispCycle = 2;
    unsigned DispSpeed = 1;
    bool IsAllCharDisplayed = false;
    std::vector<std::string> pages;
    std::size_t currentPage = 0;
    std::function<void(eng::RefCounted*)> finishCallback;
    std::function<void(int)> pageChangedCallback;
    bool finished = false;
    eng::Retained<eng::OneTouchListener> listener;
    shell::TapGuard tapGuard_;  // fingers lifted together take one step, so no page goes unread
};

// Code points of UTF-8 text, and its first n code points.
std::size_t utf8Length(const std::string& text);
std::string utf8Prefix(const std::string& text, std::size_t n);
