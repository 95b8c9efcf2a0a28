// The text-area rules of tools/check-pack: a picture the game writes on names the rule when a copy
// of the pack draws something where the text goes, or a fill the text cannot be read on.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pack/pack_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;

struct Breakage {
    const char* name;
    const char* folder; // the one folder copied; the others are linked
    const char* rule;   // null: the rule may not be named
    std::function<void(const fs::path&)> apply;
};

void copyOver(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

const std::vector<Breakage>& breakages() {
    static const std::vector<Breakage> cases = {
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
        {"a dark report page under black text", "report", "text-areas",
         [](const fs::path& d) { copyOver(kPack / "report/Reporter.png", d / "report/report_bg.png"); }},
    };
    return cases;
}

class PicturesPackRules : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PicturesPackRules, NameTheirRuleWhenBroken) {
    const Breakage& c = breakages()[GetParam()];
    SCOPED_TRACE(c.name);
    expectBreakage("pictures", GetParam(), {c.folder}, c.apply, c.rule, {"text-areas"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturesPackRules, ::testing::Range<std::size_t>(0, breakages().size()));

} // namespace
