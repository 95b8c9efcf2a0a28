#pragma once
// The side story's talks: the text of a character's event from "Story_Lines.plist", cut into
// pages of at most four lines and typed out by the dialogue label in the message box. When the
// last page is read the state becomes 5 and the hub takes the results: whom the talk opens
// (UpdateFile), who talked (NameData), and whether Mike's final talk has been read (finalTalk).
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/scene/node.h"
#include "sidestory/SideState.h"

class Sentence : public eng::Layer {
public:
    [[nodiscard]] static Sentence* create(eng::Layer* hub);
    bool init(eng::Layer* hub);
    void LinesRead(std::string name, int event);
    // One paging step over text (see the .cpp); 1 while a full page was cut and more may follow.
    int ReplaceString(std::string text, std::string from, std::string to);

    virtual Sub_1_GameState getState() const { return State; }
    virtual void setState(Sub_1_GameState s) { State = s; }
    virtual eng::ValueVector getUpdateFile() const { return UpdateFile; }
    virtual void setUpdateFile(const eng::ValueVector& v) { UpdateFile = v; }
    virtual std::string getNameData() const { return NameData; }
    virtual void setNameData(const std::string& s) { NameData = s; }
    virtual bool getTalkEnd() const { return TalkEnd; }
    virtual void setTalkEnd(bool b) { TalkEnd = b; }

    const std::vector<std::string>& getPages() const { return pages; }
    bool finalTalk = false;

    enum Tag { kMessageBox = 50 };
    static constexpr const char* kLines = "Story_Lines.plist";

private:
    void page(const std::string& text);
    void finish();

    eng::Layer* hub_ = nullptr;  // owns the box and the label
    Sub_1_GameState State = 0;
    eng::ValueVector UpdateFile;
    std::string NameData;
    bool TalkEnd = false;
    std::string lineText;
    std::vector<std::string> pages;
    int pageCount = 0;
};
