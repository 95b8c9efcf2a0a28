#pragma once
// What both tutorials build alike: their layers, the music, the picture and the hidden message
// box, the listener for taps, and the dialogue label typed into the box.
#include <functional>
#include <string>

#include "engine/media/label.h"
#include "engine/scene/node.h"
#include "engine/scene/touch.h"
#include "shell/screen_kit.h"

class Talk;

namespace tutorial {

// The tutorials' music: volume 0.3, loaded ahead, then played looping.
void startMusic();
// "tutorial_3.png" (tag 100) in the picture layer and the hidden message box (tag 150, global z
// 23) in the box layer.
void addPictureAndBox(eng::Node* pictureLayer, eng::Node* boxLayer);
// The box layer and the picture layer (in that order) on the screen, the music, the picture and
// the box; returns the listener that hands every touch to the screen's handlers.
template <class Screen>
eng::OneTouchListener* buildScreen(Screen* screen) {
    screen->setBoxLayer(eng::Layer::create());
    screen->addChild(screen->getBoxLayer());
    screen->setTutorialLayer(eng::Layer::create());
    screen->addChild(screen->getTutorialLayer());
    startMusic();
    addPictureAndBox(screen->getTutorialLayer(), screen->getBoxLayer());
    return shell::listenForTouches(screen, {.began = [screen](eng::Touch* t) { return screen->onTouchBegan(t); },
                                            .ended = [screen](eng::Touch* t) { screen->onTouchEnded(t); }});
}

// Shows the box and types line (c, s) of the mission into it; finished runs once the last page has
// been read. Null (logged) when the label cannot be made: the caller goes on at once.
Talk* openDialogue(eng::Node* boxLayer, int c, int s, int mission, std::function<void(Talk*)> finished);
// Removes the label (when there is one) and hides the box.
void closeDialogue(eng::Node* boxLayer, Talk* label);
// A label in the dialogue's style: size 30, left aligned, line height 45, scale 0.5, nearest;
// null (logged) without the font.
eng::Label* dialogueStyleLabel(const std::string& text);

} // namespace tutorial
