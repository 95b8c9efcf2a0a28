#include "sidestory/Sentence.h"

#include "engine/core/plist.h"
#include "engine/scene/action.h"

Sentence* Sentence::create(eng::Layer* hub) { return eng::createObject<Sentence>(hub); }

bool Sentence::init(eng::Layer* hub) {
    if (!eng::Layer::init()) return false;
    hub_ = hub;
    return true;
}

void Sentence::LinesRead(std::string name, int event) {
    if (State != side_state::Opening && State != side_state::Talk && State != side_state::Closing) return;
    NameData = name;
    UpdateFile.clear();
    // The characters this talk opens: those of the entry that answers it.
    eng::ValueMap lines = eng::readPlistDict("Story_Lines.plist");
    auto it = lines.find(name);
    if (it != lines.end() && it->second.type() == eng::Value::Type::Vector) {
        for (const eng::Value& entry : it->second.asVector()) {
            if (entry.type() != eng::Value::Type::Map) continue;
            const eng::ValueMap& e = entry.asMap();
            bool answers = false;
            for (const char* key : {"EventNo", "EventNo2", "EventNo3"}) {
                auto k = e.find(key);
                answers = answers || (k != e.end() && k->second.asInt() == event);
            }
            auto next = e.find("Next_Chrctors");
            if (answers && next != e.end() && next->second.type() == eng::Value::Type::Vector)
                for (const eng::Value& n : next->second.asVector()) UpdateFile.push_back(n);
        }
    }
    TalkEnd = true;
    // Read at once: the last page is turned in the next frame.
    eng::Retained<Sentence> self(this);
    hub_->runAction(eng::Sequence::create({eng::Wait::create(0), eng::CallBack::create([self] {
        self->State = side_state::TalkEnded;
    })}));
}
