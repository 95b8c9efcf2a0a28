#pragma once
// The end of an accusation: the result movie ("Side_clear.mp4" after naming Roman, else
// "Side_failed.mp4"), then either back to exploring (failed) or the case report, whose title
// button leaves the side story for a new title screen. One movie player serves every accusation.
#include <string>

#include "engine/scene/node.h"
#include "sidestory/SideState.h"

namespace eng {
class MoviePlayer;
enum class MovieEvent;
}

class Report : public eng::Layer {
public:
    [[nodiscard]] static Report* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void Report_create();
    void Movie_create(bool clear);
    bool update(const float& dt);
    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }

    enum Tag { kPlayer = 7000, kPicture = 7001, kText = 7002, kTitleButton = 7003 };
    static const char* const kText13[13];

private:
    void movieEvent(eng::MoviePlayer* player, eng::MovieEvent e);
    void toTitle();

    Sub_1_GameState State = 0;
    eng::Layer* hub_ = nullptr;  // owns the player and the report picture
    bool leaving_ = false;       // the title button has acted
};
