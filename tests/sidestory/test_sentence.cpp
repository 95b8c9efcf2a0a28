/*
 * Checks how a talk is looked up by talker and event number, cut into pages and ended. The fixture
 * writes its own small lines file into a scratch folder, puts a hub layer in a running scene and
 * creates the talk object on that layer. Tests mostly go through read(), which sets state 3 before
 * asking for a talk and returns the resulting pages. They then look at the flags, the state, the
 * characters opened and the message box on the hub.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/plist.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "sidestory/Sentence.h"

namespace fs = std::filesystem;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

ValueMap entry(int event, const std::string& text, std::vector<std::string> next) {
    ValueVector names;
    for (auto& n : next) names.push_back(Value(n));
    return ValueMap{{"EventNo", Value(event)}, {"Text", Value(text)}, {"Next_Chrctors", Value(names)}};
}

// Builds "1" to `lines` joined by a backslash and the letter n, two characters rather than a real
// line break, since that is how breaks are written in the lines file. The expected pages hold real
// breaks, so the conversion is tested too.
std::string joined(int lines) {
    std::string t;
    for (int i = 1; i <= lines; ++i) t += (i > 1 ? "\\n" : "") + std::to_string(i);
    return t;
}

class SentenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Engine::reset();
        // mkdtemp overwrites the X characters in place, so the template must be a writable string
        // and dir_ can be taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "osterlake-talks-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        eng::Files::setResourceRoot(dir_.string());
        eng::Files::clearSearchPaths();
        eng::Files::setWritableFolder(dir_.string());
        eng::Files::dropLookupCache();
        // The scratch folder is the resource root here, so the font has to be copied in from the
        // pack.
        fs::copy_file(std::string(OSTERLAKE_PACK_DIR) + "/fonts/PixelMplus10-Regular.ttf", dir_ / "PixelMplus10-Regular.ttf");
        // One entry can answer three events: this one gives "opening" for 1001, "final" for 1300
        // and "closing" for 1200.
        ValueMap mike1 = entry(1001, "opening", {"Roman"});
        mike1["EventNo2"] = Value(1300);
        mike1["Text2"] = Value("final");
        mike1["EventNo3"] = Value(1200);
        mike1["Text3"] = Value("closing");
        ValueMap mike2 = entry(1002, "ordinary", {"Roman"});
        mike2["EventNo2"] = Value(-1);
        mike2["EventNo3"] = Value(-1);
        ValueMap lines{
            {"Mike", Value(ValueVector{mike1, mike2})},
            {"Roman", Value(ValueVector{entry(1101, "first talk", {"Jude"}), entry(1102, "later", {"Chan"})})},
            {"Four", Value(ValueVector{entry(1, joined(4), {})})},
            {"Five", Value(ValueVector{entry(1, joined(5), {})})},
            {"Nine", Value(ValueVector{entry(1, joined(9), {})})},
            {"Empty", Value(ValueVector{entry(1, "", {})})},
            {"Nobody", Value(ValueVector{entry(2, "not this one", {"Roman"})})},
        };
        ASSERT_TRUE(eng::Files::writeText((dir_ / Sentence::kLines).string(), eng::plistText(Value(lines))));
        scene_ = eng::Scene::create();
        hub_ = eng::Layer::create();
        scene_->addChild(hub_);
        eng::Engine::get().runFirstScene(scene_);
        talks_ = Sentence::create(hub_);
        ASSERT_NE(talks_, nullptr);
        // Keeps the object alive across the test whatever the autorelease pool does; TearDown
        // gives this reference back.
        talks_->retain();
    }
    void TearDown() override {
        talks_->release();
        eng::Engine::reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> read(const std::string& name, int event) {
        talks_->setState(3);
        talks_->LinesRead(name, event);
        return talks_->getPages();
    }
    fs::path dir_;
    eng::Scene* scene_ = nullptr;
    eng::Layer* hub_ = nullptr;
    Sentence* talks_ = nullptr;
};

// A full page has no break after its fourth line, while a shorter last page ends in one: five
// lines give "1\n2\n3\n4" and then "5\n". An empty text still makes one page, holding just a
// break.
TEST_F(SentenceTest, PagesHoldAtMostFourLines) {
    struct Case {
        const char* name;
        std::vector<std::string> pages;
    } cases[] = {
        {"Four", {"1\n2\n3\n4"}},
        {"Five", {"1\n2\n3\n4", "5\n"}},
        {"Nine", {"1\n2\n3\n4", "5\n6\n7\n8", "9\n"}},
        {"Empty", {"\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.name, 1), c.pages);
    }
}

// Event 1300 is read third, so the flag is seen to stay false for 1001 and 1200 before the final
// talk sets it.
TEST_F(SentenceTest, MikesEventsPickTheirTexts) {
    EXPECT_EQ(read("Mike", 1001), (std::vector<std::string>{"opening\n"}));
    EXPECT_FALSE(talks_->finalTalk);
    EXPECT_EQ(read("Mike", 1200), (std::vector<std::string>{"closing\n"}));
    EXPECT_FALSE(talks_->finalTalk);
    EXPECT_EQ(read("Mike", 1300), (std::vector<std::string>{"final\n"}));
    EXPECT_TRUE(talks_->finalTalk);
    EXPECT_EQ(read("Mike", 1002), (std::vector<std::string>{"ordinary\n"}));
    EXPECT_TRUE(talks_->finalTalk);  // never cleared
}

// The characters a talk opens are those of the entry that answered it, not of the last entry.
TEST_F(SentenceTest, ATalkOpensTheCharactersOfItsOwnEntry) {
    // Roman's last entry names Chan, so finding Jude here shows that the search kept the entry for
    // 1101.
    read("Roman", 1101);
    EXPECT_EQ(talks_->getUpdateFile(), (ValueVector{Value("Jude")}));
    EXPECT_EQ(talks_->getNameData(), "Roman");
    read("Roman", 1102);
    EXPECT_EQ(talks_->getUpdateFile(), (ValueVector{Value("Chan")}));
}

TEST_F(SentenceTest, OnlyTalkStatesOpenATalk) {
    for (int state : {2, 4, 5, 7, 8, 9}) {
        talks_->setState(state);
        // Called directly because read() would put the state back to 3.
        talks_->LinesRead("Four", 1);
        EXPECT_FALSE(talks_->getTalkEnd()) << state;
        EXPECT_EQ(hub_->childByTag(Sentence::kMessageBox)->opacity(), 0) << state;
    }
}

// A talk with nothing to show ends at once, so the hub is not left waiting behind its curtain.
TEST_F(SentenceTest, ATalkWithoutPagesEndsAtOnce) {
    // Nobody has an entry for event 2 only, so event 1 finds the talker but no text. Roman, named
    // by that unmatched entry, must not be opened.
    EXPECT_TRUE(read("Nobody", 1).empty());
    EXPECT_TRUE(talks_->getTalkEnd());
    EXPECT_EQ(talks_->getState(), 5);
    EXPECT_EQ(hub_->childByTag(Sentence::kMessageBox)->opacity(), 0);
    EXPECT_TRUE(talks_->getUpdateFile().empty());
}

// Unlike a known talker without a matching event, a name absent from the lines file throws.
TEST_F(SentenceTest, AnUnknownTalkerIsADataError) { EXPECT_ANY_THROW(read("Stranger", 1)); }

} // namespace
