// The rules of tools/check-pack for the side story played to its end: each names its rule when a
// copy of the pack loses a talk, an item or memo picture, the culprit or a picture the end shows.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pack/pack_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;
// A case's rule is one of these names, and each name has at least one case below that breaks it. A
// rule added here needs such a case too, or nothing in this table breaks it.
const char* const kRules[] = {"side-route-talks", "side-route-items", "side-route-memos", "side-route-culprit",
                              "side-route-pictures"};

const fs::path kLines = fs::u8path("FirstStory/Story_Lines.plist");

// The first case changes nothing and carries a null rule, so it is the baseline for the others.
// Each other case makes one small change to its own copy of the pack. The changes keep the XML
// well formed, so what fails is the rule and not the parsing.
const std::vector<Breakage>& breakages() {
    static const std::vector<Breakage> cases = {
        {"unbroken", nullptr, [](const fs::path&) {}},
        {"Jonas's talk answers another event", "side-route-talks",
         [](const fs::path& d) { replaceOnce(d / kLines, "<integer>1105</integer>", "<integer>1199</integer>"); }},
        {"Mike without his closing talk", "side-route-talks",
         [](const fs::path& d) { replaceOnce(d / kLines, "<integer>1200</integer>", "<integer>1201</integer>"); }},
        {"an item without its detail picture", "side-route-items",
         [](const fs::path& d) { fs::remove(d / "FirstStory/Item/book_info.png"); }},
        {"nobody hands the key over", "side-route-items",
         [](const fs::path& d) {
             // The name holds a Greek letter, and u8path reads its bytes as UTF-8 whatever the
             // narrow encoding is.
             replaceOnce(d / fs::u8path("FirstStory/map/1Fα.tmx"), "type=\"string\" value=\"Key\"", "type=\"string\" value=\"kara\"");
         }},
        {"a memo without its picture", "side-route-memos",
         [](const fs::path& d) { fs::remove(d / "FirstStory/memo/memo_jonas.png"); }},
        {"Roman is no member", "side-route-culprit",
         [](const fs::path& d) {
             replaceOnce(d / fs::u8path("FirstStory/Story_MemberList.plist"), "<string>Roman</string>", "<string>Romeo</string>");
         }},
        {"no failed movie", "side-route-pictures", [](const fs::path& d) { fs::remove(d / "SideStory/Side_failed.mp4"); }},
    };
    return cases;
}

class RouteSidePackRules : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RouteSidePackRules, NameTheirRuleWhenBroken) {
    expectBreakage("route-side", GetParam(), {"FirstStory", "SideStory"}, breakages()[GetParam()],
                   {std::begin(kRules), std::end(kRules)});
}

// The range is half open: eight cases give the indexes 0 to 7, and a case added to the table gets
// its test without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, RouteSidePackRules, ::testing::Range<std::size_t>(0, breakages().size()));

} // namespace
