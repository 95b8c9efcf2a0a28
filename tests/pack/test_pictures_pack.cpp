// The text-area rules of tools/check-pack: a picture the game writes on names the rule when a copy
// of the pack draws something where the text goes, or a fill the text cannot be read on, or when
// the choice box's option buttons do not hold their titles, or a picture of nothing shows a word, or
// the joystick's knob hides more of the floor than its ring does, or the result screen's picture
// reaches down over its buttons.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pack/pack_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;

void copyOver(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

const std::vector<FolderBreakage>& breakages() {
    static const std::vector<FolderBreakage> cases = {
        {"unbroken", "images", nullptr, [](const fs::path&) {}},
        // A word of the picture's own in the middle of the message box.
        {"a word under the dialogue", "images", "text-areas",
         [](const fs::path& d) { copyOver(kPack / "images/YES.png", d / "images/MessageBox.png"); }},
        // Plain, but light: white text on it does not read.
        {"a pale message box", "images", "text-areas",
         [](const fs::path& d) {
             copyOver(kPack / "SideStory/SideStory_waku.png", d / "images/MessageBox.png");
         }},
        {"a pale name button", "Monitor1", "text-areas",
         [](const fs::path& d) {
             copyOver(kPack / "SideStory/SideStory_waku.png", d / "Monitor1/PrisonerName_Frame_gray.png");
         }},
        // Each plain and dark, but the options' texts would stand half on one and half on the other.
        {"option buttons unlike their box", "images", "text-areas",
         [](const fs::path& d) { copyOver(kPack / "images/blue.png", d / "images/black.png"); }},
        // Cut short after its first rows: the checker names it rather than stopping.
        {"a cut-short message box", "images", "text-areas",
         [](const fs::path& d) {
             writeFile(d / "images/MessageBox.png", readFile(kPack / "images/MessageBox.png").substr(0, 300));
         }},
        // Dark and plain like the box, but narrower than an option's title: the text hangs out
        // of its frame to the left, and a tap on it misses the button.
        {"option buttons narrower than their titles", "images", "choice-buttons",
         [](const fs::path& d) { copyOver(kPack / "images/MessageBox.png", d / "images/black.png"); }},
        // The buttons as wide as their titles need, on a box too narrow for them.
        {"option buttons wider than their box", "images", "choice-buttons",
         [](const fs::path& d) { copyOver(kPack / "images/MessageBox.png", d / "images/ChoiceBox.png"); }},
        // The side story's empty memo slot reading like one more memo.
        {"a word on the empty memo slot", "FirstStory", "empty-pictures",
         [](const fs::path& d) {
             copyOver(kPack / "FirstStory/memo/memo_roman.png", d / "FirstStory/memo/memo.png");
         }},
        {"a dark report page under black text", "report", "text-areas",
         [](const fs::path& d) { copyOver(kPack / "report/Reporter.png", d / "report/report_bg.png"); }},
        // An opaque knob of the same size: the inmates it passes over vanish behind it.
        {"an opaque joystick knob", "images", "translucent-pad",
         [](const fs::path& d) { copyOver(kPack / "images/Pad_Button.png", d / "images/Pad_Stick.png"); }},
        // A puzzle-sized rank badge: its lower edge lies behind the share button.
        {"a rank badge over the share button", "Result", "result-layout",
         [](const fs::path& d) { copyOver(kPack / "Pazuru/waku.png", d / "Result/Mission2_Rank_D.png"); }},
        {"a failure picture over the title button", "Result", "result-layout",
         [](const fs::path& d) { copyOver(kPack / "Pazuru/waku.png", d / "Result/Failed.png"); }},
    };
    return cases;
}

class PicturesPackRules : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PicturesPackRules, NameTheirRuleWhenBroken) {
    const FolderBreakage& c = breakages()[GetParam()];
    expectBreakage("pictures", GetParam(), {c.folder}, c,
                   {"text-areas", "choice-buttons", "empty-pictures", "translucent-pad", "result-layout"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturesPackRules, ::testing::Range<std::size_t>(0, breakages().size()));

} // namespace
