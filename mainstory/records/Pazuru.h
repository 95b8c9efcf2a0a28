#pragma once
// The puzzle picture: a frame with the pieces the player has earned laid in, and the complete
// picture over them once every piece of the mission is there. It shows the current mission, or a
// finished mission's record when the records screen has asked for one.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/node.h"

class Pazuru : public eng::Layer {
public:
    static Pazuru* create();
    // Every picture either puzzle can show (frames, pieces, completion), so they can be decoded ahead.
    static std::vector<std::string> pictures();
    bool init() override;
    ~Pazuru() override;

    // The layer holding the frame and the pieces.
    virtual eng::Layer* getBackGround() const { return BackGround.get(); }
    virtual void setBackGround(eng::Layer* layer) { BackGround = layer; }

    enum Tag { kFrame = 0, kComplete = 10, kRecordFrame = 500 };
    static constexpr int kPieces1 = 6, kPieces2 = 10;

private:
    // Lays the earned pieces of a mission over the frame; returns how many were laid.
    int layPieces(int mission, eng::Vec2 at, float globalZ);

    eng::Retained<eng::Layer> BackGround;
    std::string pieceKeyFormat = "M%i_%ipice";
};
