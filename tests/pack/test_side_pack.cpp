// The side story's rules of tools/check-pack: each names its rule when a copy of the pack breaks
// what the side story relies on to be played to its end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "pack/pack_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;
// These are the names handed to every case, not just the one it should break. Each of the seven is
// the expected rule of at least one case below.
const char* const kRules[] = {"side-events", "side-reach", "side-next",    "side-items",
                              "side-memos",  "side-suspects", "side-frames"};


const fs::path kFirst = fs::u8path("FirstStory/map/1Fα.tmx");
const fs::path kSecond = fs::u8path("FirstStory/map/2F.tmx");
const fs::path kLines = fs::u8path("FirstStory/Story_Lines.plist");

// Most cases edit one value in place. Dropping the leading 1 of an event turns a number such as
// 1103 into 103, which is below the limit of 1000. Giving 1104 the value 1103 makes two characters
// share an event. The item cases rely on substrings: "Ke" lies inside "Key" and "ar" lies inside
// "kara", so neither id can be told apart by a plain text search. When the pack's texts change,
// the searched texts here must change with them.
const std::vector<Breakage>& breakages() {
    static const std::vector<Breakage> cases = {
        {"unbroken", nullptr, [](const fs::path&) {}},
        {"an event not above 1000", "side-events",
         [](const fs::path& d) { replaceOnce(d / kFirst, "name=\"EventNo\" type=\"int\" value=\"1", "name=\"EventNo\" type=\"int\" value=\""); }},
        {"two characters of a floor on one event", "side-events",
         [](const fs::path& d) { replaceOnce(d / kSecond, "value=\"1104\"", "value=\"1103\""); }},
        {"nobody opens Gary", "side-reach",
         [](const fs::path& d) { replaceOnce(d / kLines, "<string>Gary</string>", "<string>Nobody</string>"); }},
        {"Mike's entries open different characters", "side-next",
         [](const fs::path& d) { replaceOnce(d / kLines, "<string>Jude</string>", "<string>Chan</string>"); }},
        {"an item id inside another", "side-items",
         [](const fs::path& d) { replaceOnce(d / kFirst, "name=\"Item\" type=\"string\" value=\"kara\"", "name=\"Item\" type=\"string\" value=\"Ke\""); }},
        {"an item id inside a free mark", "side-items",
         [](const fs::path& d) { replaceOnce(d / kFirst, "name=\"Item\" type=\"string\" value=\"kara\"", "name=\"Item\" type=\"string\" value=\"ar\""); }},
        {"a fourth item", "side-items",
         [](const fs::path& d) { replaceOnce(d / kSecond, "name=\"Item\" type=\"string\" value=\"kara\"", "name=\"Item\" type=\"string\" value=\"pen\""); }},
        {"one memo from two characters", "side-memos",
         [](const fs::path& d) { replaceOnce(d / kSecond, "value=\"memo_jonas.png\"", "value=\"memo_gary.png\""); }},
        {"no Roman among the suspects", "side-suspects",
         [](const fs::path& d) {
             // Only the name changes and the entry stays, so the list keeps its length and the
             // case tests who is in it, not how many.
             replaceOnce(d / fs::u8path("FirstStory/StoryFull_MemberList.plist"), "<string>Roman</string>", "<string>Romeo</string>");
         }},
        {"a suspect's card figure short of a frame", "side-frames",
         [](const fs::path& d) { replaceOnce(d / "SideStory/Heros.plist", "<key>Jack_0_2.png</key>", "<key>Jack_0_9.png</key>"); }},
        {"a member on no floor", "side-reach",
         [](const fs::path& d) { replaceOnce(d / kSecond, "value=\"Jonas\"", "value=\"Jonah\""); }},
    };
    return cases;
}

// The parameter is an index into breakages(), not the case itself, so the same number also goes to
// expectBreakage beside the case.
class SidePackRules : public ::testing::TestWithParam<std::size_t> {};

// One case a test, so that the runs of the checker go in parallel; only the side story's folders
// are copied, the others are linked.
TEST_P(SidePackRules, NameTheirRuleWhenBroken) {
    expectBreakage("side", GetParam(), {"FirstStory", "SideStory"}, breakages()[GetParam()],
                   {std::begin(kRules), std::end(kRules)});
}

// Twelve cases give the indexes 0 to 11, since the end of the range is left out.
INSTANTIATE_TEST_SUITE_P(Cases, SidePackRules, ::testing::Range<std::size_t>(0, breakages().size()));

} // namespace
