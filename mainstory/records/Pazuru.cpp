#include "mainstory/records/Pazuru.h"

#include "engine/core/value.h"
#include "engine/scene/engine.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {

struct Puzzle {
    const char* frame;
    const char* pieceFormat;
    int pieces;
    const char* complete;
};

constexpr Puzzle kPuzzles[2] = {
    {"waku.png", "M1_puz_%i.png", Pazuru::kPieces1, "tegami.png"},
    {"Pazuru/background.png", "M2_puz_%i.png", Pazuru::kPieces2, "完成.png"},
};

// Global z of the frame and of the pieces, live and in a record.
constexpr float kLiveFrameZ = 20, kLivePieceZ = 21, kRecordPieceZ = 500;

} // namespace

Pazuru* Pazuru::create() { return eng::createObject<Pazuru>(); }

std::vector<std::string> Pazuru::pictures() {
    std::vector<std::string> files;
    for (const Puzzle& p : kPuzzles) {
        files.push_back(p.frame);
        files.push_back(p.complete);
        for (int i = 1; i <= p.pieces; ++i) files.push_back(eng::format(p.pieceFormat, i));
    }
    return files;
}

Pazuru::~Pazuru() { removeAllChildren(true); }

bool Pazuru::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    const eng::Vec2 at(size.width / 2, size.height / 2 - 20);

    setBackGround(eng::Layer::create());
    addChild(BackGround);

    const int mission = keys::missionNumber();
    eng::Sprite* frame = shell::picture(kPuzzles[mission - 1].frame, at);
    frame->setGlobalZ(kLiveFrameZ);
    BackGround->addChild(frame, 0, kFrame);
    int shown = layPieces(mission, at, kLivePieceZ);
    float completeZ = kLivePieceZ + 1;

    // A record replaces the live picture. Mission 1 wins when both are asked for, as on the text
    // page, so the two pages of the record screen agree.
    const bool record1 = SaveData::loadBool("Mission1_Record");
    const bool record2 = !record1 && SaveData::loadBool("Mission2_Record");
    if (record1 || record2) {
        const int recorded = record1 ? 1 : 2;
        BackGround->removeFromParent(true);
        setBackGround(eng::Layer::create());
        addChild(BackGround);
        frame = shell::picture(kPuzzles[recorded - 1].frame, at);
        BackGround->addChild(frame, 500, kRecordFrame);
        shown = layPieces(recorded, at, kRecordPieceZ);
        completeZ = kRecordPieceZ + 1;
    }

    // The piece count to reach follows the current mission, even in a record: a mission-1 record
    // seen from mission 2 never completes.
    const Puzzle& current = kPuzzles[mission - 1];
    if (shown == current.pieces) {
        // Above the pieces: they cover the frame once all are laid in.
        eng::Sprite* complete = shell::picture(current.complete, frame->position());
        complete->setGlobalZ(completeZ);
        addChild(complete, 0, kComplete);
    }
    return true;
}

int Pazuru::layPieces(int mission, eng::Vec2 at, float globalZ) {
    const Puzzle& puzzle = kPuzzles[mission - 1];
    int shown = 0;
    for (int i = 1; i <= puzzle.pieces; ++i) {
        if (SaveData::loadInt(eng::format(pieceKeyFormat.c_str(), mission, i)) == 0) continue;
        eng::Sprite* piece = shell::picture(eng::format(puzzle.pieceFormat, i), at);
        piece->setGlobalZ(globalZ);
        BackGround->addChild(piece, 0, i);
        ++shown;
    }
    return shown;
}
