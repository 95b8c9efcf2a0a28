#pragma once
// The record and puzzle screen. Record mode (pushed by the records screen) shows a finished
// mission's ending text and, behind a second tab, its puzzle; puzzle mode (pushed by the field's
// puzzle icon) shows the current mission's puzzle. The close icon pops the screen.
#include "engine/core/object.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

class Pazuru;

class report : public eng::Layer {
public:
    // puzzle: true for the field's puzzle icon, false for the records screen.
    static eng::Scene* createScene(bool puzzle);
    // The pictures the screen opens with, so they can be decoded ahead.
    static std::vector<std::string> openingPictures();
    static report* create(bool puzzle);
    virtual bool init(bool puzzle);

    void Report_Set(); // the text page
    void Pazuru_Set(); // the puzzle page

    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    // Tags of frameLayer's children, the pages' scroll view and text, and the puzzle picture.
    enum Tag {
        kBackground = 10,
        kTitle = 10,
        kTextTab = 100,
        kScroll = 100,
        kPuzzleTab = 200,
        kText = 12,
        kClose = 26,
        kPuzzle = 150
    };

    eng::Layer* frame() const { return frameLayer; }
    eng::Layer* textPage() const { return textLayer; }
    eng::Layer* puzzlePage() const { return puzzleLayer; }
    eng::Label* text() const { return textLabel; }
    Pazuru* puzzle() const { return puzzlePicture; }
    bool isPuzzleMode() const { return puzzleMode; }
    bool isTextPageShown() const { return textPageShown; }
    bool isPuzzlePageShown() const { return puzzlePageShown; }

private:
    void close();

    // Owned by the scene graph; the fields only point at them.
    eng::Layer* frameLayer = nullptr;
    eng::Layer* textLayer = nullptr;
    eng::Layer* puzzleLayer = nullptr;
    eng::Label* textLabel = nullptr;
    Pazuru* puzzlePicture = nullptr;
    eng::Retained<eng::OneTouchListener> touchListener;
    shell::TapGuard tapGuard_;  // the tabs and the close icon
    eng::Sprite* background = nullptr;
    bool puzzleMode = false;
    bool textPageShown = false;
    bool puzzlePageShown = false;
    // Set at close: frameLayer is gone, and a second touch of the same event must not reach it.
    bool closing = false;
};
