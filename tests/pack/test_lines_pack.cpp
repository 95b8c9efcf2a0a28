// The pack's lines fit the boxes they are shown in: the engine's own label measures every talk line
// of the built pack against the message box, and tools/check-pack names a line that does not fit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/plist.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "pack/pack_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;

const fs::path kSerif = fs::u8path("images/Serif.plist");
const fs::path kMemo1 = fs::u8path("Memo1/M1_囚人メモ.csv");
const fs::path kChoices2 = fs::u8path("images/M2_選択肢.csv");
const fs::path kSide = fs::u8path("FirstStory/Story_Lines.plist");

std::vector<std::string> splitAt(const std::string& text, const std::string& mark) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(mark, from)) != std::string::npos; from = at + mark.size())
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

class PackLines : public packtest::EngineOnPack {};

// The field's talk label: the pack's font at 30, scaled by half, 170 left of the message box's
// centre; its lines must end 5 points inside the box's right edge, as they start 5 inside its left.
TEST_F(PackLines, EveryTalkLineFitsTheMessageBoxAsTheEngineLaysItOut) {
    eng::Sprite* box = eng::Sprite::create("MessageBox.png");
    ASSERT_NE(box, nullptr);
    const float room = (170 + box->contentSize().width / 2 - 5) / 0.5f;
    const eng::ValueMap root = eng::readPlistDict("Serif.plist");
    int lines = 0;
    for (const char* mission : {"Mission1", "Mission2"}) {
        ASSERT_TRUE(root.count(mission));
        for (const eng::Value& e : root.at(mission).asVector()) {
            const eng::ValueMap& entry = e.asMap();
            for (const std::string& line : splitAt(entry.at("Serif").asString(), "\\n")) {
                const std::string shown = line.substr(0, line.find('$'));
                eng::Label* label = eng::Label::create(shown, "PixelMplus10-Regular.ttf", 30);
                ASSERT_NE(label, nullptr);
                EXPECT_LE(label->contentSize().width, room)
                    << mission << " " << entry.at("CharID").asInt() << "-" << entry.at("SerifNo").asInt() << ": " << shown;
                ++lines;
            }
        }
    }
    EXPECT_GT(lines, 0);
}

// A talk line joined again with the one the generator broke it from; the same for a memo line.
const std::vector<Breakage>& breakages() {
    static const std::vector<Breakage> cases = {
        {"unbroken", nullptr, [](const fs::path&) {}},
        {"a talk line unbroken", "line-width",
         [](const fs::path& d) { replaceOnce(d / kSerif, "》\\nのことを", "》のことを"); }},
        {"a narrower message box", "line-width",
         [](const fs::path& d) {
             fs::copy_file(d / "images" / "YES.png", d / "images" / "MessageBox.png", fs::copy_options::overwrite_existing);
         }},
        // what follows a "$" on a page's first three lines is never shown; on the fourth it is
        {"a long tail after a page mark", nullptr,
         [](const fs::path& d) {
             replaceOnce(d / kSerif, "二行目$消える", "二行目$" + std::string(30, 'x') + "消える消える消える消える消える");
         }},
        {"a long line after a page's fourth line mark", "line-width",
         [](const fs::path& d) {
             replaceOnce(d / kSerif, "三行目\\n四行目\\n五行目", "三行目\\n四行目$消えない消えない消えない消えない消えない消えない\\n五行目");
         }},
        {"a memo line unbroken", "line-width",
         [](const fs::path& d) { replaceOnce(d / kMemo1, "物音を/聞いた", "物音を聞いた"); }},
        {"a long option", "line-width",
         [](const fs::path& d) { replaceOnce(d / kChoices2, ",聞く,", ",聞く聞く聞く聞く聞く聞く聞く聞く聞く聞く,"); }},
        {"a long question", "line-width",
         [](const fs::path& d) { replaceOnce(d / kChoices2, "への質問", "への質問への質問への質問への質問"); }},
        {"a long side talk line", "line-width",
         [](const fs::path& d) { replaceOnce(d / kSide, "一行目。", "一行目。一行目。一行目。一行目。一行目。"); }},
    };
    return cases;
}

class PackLineRule : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PackLineRule, NamesALineThatDoesNotFit) {
    expectBreakage("lines", GetParam(), {"images", "Memo1", "FirstStory"}, breakages()[GetParam()], {"line-width"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PackLineRule, ::testing::Range<std::size_t>(0, breakages().size()));

} // namespace
