#pragma once
// The side story's talks. For now a stand-in: a talk opens and is read at once, so the hub goes
// through its states; the dialogue file, the pages and the openings come next.
#include <string>

#include "engine/core/value.h"
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class Sentence : public eng::Layer {
public:
    [[nodiscard]] static Sentence* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void LinesRead(std::string name, int event);

    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }
    virtual bool getTalkEnd() const { return TalkEnd; }
    virtual void setTalkEnd(bool b) { TalkEnd = b; }
    virtual eng::ValueVector getUpdateFile() const { return UpdateFile; }
    virtual std::string getNameData() const { return NameData; }

    bool finalTalk = false;

private:
    eng::Layer* hub_ = nullptr;
    Sub_1_GameState State = 0;
    bool TalkEnd = false;
    eng::ValueVector UpdateFile;
    std::string NameData;
};
