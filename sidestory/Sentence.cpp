#include "sidestory/Sentence.h"

#include "dialogue/Talk.h"
#include "engine/core/fatal.h"
#include "engine/core/plist.h"
#include "engine/scene/action.h"
#include "shell/screen_kit.h"
#include "sidestory/MultiLayerScene.h"
#include "sidestory/TouchLayer.h"

using eng::Value;
using eng::ValueMap;

namespace {

const std::string kBreak = "\\n";  // the two characters backslash and n

const Value& strict(const ValueMap& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) eng::fatalDataError(std::string("a talk without \"") + key + "\"", Sentence::kLines);
    return it->second;
}

} // namespace

Sentence* Sentence::create(eng::Layer* hub) { return eng::createObject<Sentence>(hub); }

bool Sentence::init(eng::Layer* hub) {
    if (!eng::Layer::init() || !hub) return false;
    const shell::Area a = shell::visibleArea();
    eng::Sprite* box = shell::picture("MessageBox.png", eng::Vec2(a.w / 2, a.h / 2 + 190));
    box->setOpacity(0);
    hub->addChild(box, 11, kMessageBox);
    TalkEnd = false;
    hub_ = hub;
    return true;
}

// Cuts the next page off lineText: a page ends at its fourth break; the break after the fourth
// line is dropped and the rest waits for the next call.
int Sentence::ReplaceString(std::string text, std::string from, std::string to) {
    if (from.empty()) return 0;
    std::string s = text;
    std::size_t pos = 0;
    for (int k = 0;; ++k) {
        std::size_t at = s.find(from, pos);
        if (at == std::string::npos) return 0;
        s.replace(at, from.size(), to);
        pos = at + to.size();
        if (k == 0) {
            pages.push_back(s);  // a new page; the whole rest while no further break follows
            continue;
        }
        pages[(std::size_t)pageCount] = s.substr(0, at);  // two, three or four lines
        if (k == 3) {
            lineText = s.substr(pos);
            ++pageCount;
            return 1;
        }
    }
}

void Sentence::page(const std::string& text) {
    lineText = text + kBreak;
    while (ReplaceString(lineText, kBreak, "\n") == 1) {
    }
}

void Sentence::LinesRead(std::string name, int event) {
    if (State != side_state::Opening && State != side_state::Talk && State != side_state::Closing) return;
    eng::Node* box = hub_->childByTag(kMessageBox);
    if (box) {
        box->setAnchor(eng::Vec2(0.5f, 0.5f));
        box->setOpacity(255);
    }
    ValueMap lines = eng::readPlistDict(kLines);
    auto who = lines.find(name);
    if (who == lines.end() || who->second.type() != Value::Type::Vector)
        eng::fatalDataError("no talks of " + name, kLines);
    lineText.clear();
    pages.clear();
    pageCount = 0;
    NameData = name;
    // The characters to open are those of the entries that answer this event.
    UpdateFile.clear();
    for (const Value& e : who->second.asVector()) {
        if (e.type() != Value::Type::Map) eng::fatalDataError("a talk of " + name + " is not a dictionary", kLines);
        const ValueMap& entry = e.asMap();
        const Value& next = strict(entry, "Next_Chrctors");
        bool answered = false;
        if (strict(entry, "EventNo").asInt() == event) {
            page(strict(entry, "Text").asString());
            answered = true;
        } else if (name == "Mike") {
            if (strict(entry, "EventNo2").asInt() == event) {
                page(strict(entry, "Text2").asString());
                finalTalk = true;
                answered = true;
            }
            if (strict(entry, "EventNo3").asInt() == event) {
                page(strict(entry, "Text3").asString());
                answered = true;
            }
        }
        if (answered && next.type() == Value::Type::Vector)
            for (const Value& n : next.asVector()) UpdateFile.push_back(n);
    }
    pageCount = 0;
    TalkEnd = true;

    const shell::Area a = shell::visibleArea();
    eng::Vec2 at = box ? box->position() : eng::Vec2(a.w / 2, a.h / 2 + 190);
    Talk* talk = pages.empty() ? nullptr
                               : Talk::createWithTTF(FontConfig{shell::kFont, 40}, pages, eng::HAlign::Left, 0,
                                                     eng::Vec2());
    if (!talk) {
        // Nothing to show (no entry answers, or no font): the talk ends at once so the hub goes on.
        finish();
        return;
    }
    talk->setLineHeight(60);
    talk->setAtlasFilter(eng::Filter::Nearest);
    talk->setScale(0.45f);
    talk->setAnchor(eng::Vec2(0, 1));
    talk->setPosition(at + eng::Vec2(-170, 50));
    eng::Retained<Sentence> self(this);
    talk->setCallback([self](eng::RefCounted* label) {
        eng::Retained<eng::RefCounted> keep(label);
        auto* node = dynamic_cast<eng::Node*>(label);
        if (node) node->removeFromParent();
        self->finish();
    });
    talk->setCallbackChangedPage([](int) {});
    hub_->addChild(talk, 11);
    talk->runAction(eng::Sequence::create({eng::Wait::create(0.7f), eng::CallBack::createForNode([](eng::Node* n) {
        static_cast<Talk*>(n)->start();
    })}));
}

void Sentence::finish() {
    if (eng::Node* box = hub_->childByTag(kMessageBox)) box->setOpacity(0);
    State = side_state::TalkEnded;
    // The page taps are spent: the menus and the map must not take the last one as theirs.
    if (TouchLayer* t = sideTouches()) {
        t->reset();
        t->movereset();
    }
    hub_->startUpdate();
}
