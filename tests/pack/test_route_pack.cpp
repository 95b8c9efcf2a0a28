// The route rules of tools/check-pack: each names its rule when a copy of the pack loses something
// the route through both missions (route.json) needs, or the route asks for what is not there.
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pack/pack_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using namespace packtest;

// Breaks either route.json or the part of the pack it is played on, one change a case, and hands
// the copy to expectBreakage with the rule that should speak. Cases about the route go through
// editRoute. Cases about the pack read the intact route from kPack to learn which text, item or
// row to change, so they follow the route when it is rewritten. The table's size sets the range of
// test parameters, and each test takes one entry by its index.
const std::string kRules[] = {"route-file",  "route-talks",  "route-lines", "route-choices",
                              "route-items", "route-accuse", "route-floors"};

// The edit may write only to what is listed as copied. The rest of the directory is links, and
// writing through one would change the built pack that the other tests read.
struct RouteBreakage {
    const char* name;
    std::vector<std::string> copied;  // top folders or files copied; the others are linked
    const char* rule;                 // null: the intact copy, which passes
    std::function<void(const fs::path&)> apply;
};

const char* const kRoute = "route.json";

// Parses the copy's route, lets the edit change it in place and writes it back. The file must
// still be valid JSON, so the case with a cut-off route writes its text directly instead.
void editRoute(const fs::path& dir, const std::function<void(json&)>& edit) {
    json route = json::parse(readFile(dir / kRoute));
    edit(route);
    // The false leaves Japanese text as UTF-8 instead of escaping it. Object keys come out sorted,
    // which may move them but does not change what the route says.
    writeFile(dir / kRoute, route.dump(1, ' ', false) + "\n");
}

// The first step of a mission that talks to `name` (or, with a line, gives that line).
json& talkStep(json& route, const char* mission, const std::string& name, int line = 0) {
    for (json& s : route[mission]["steps"])
        if (s.value("talk", "") == name && (line == 0 || s["line"] == line)) return s;
    // ADD_FAILURE marks the test as failed but goes on, so a reference must still be returned. The
    // static null value outlives the call, and an edit made to it never reaches the route.
    ADD_FAILURE() << "no talk to " << name << " in " << mission;
    static json none;
    return none;
}

// Gives a position and not a reference, because its caller swaps a step with its neighbour.
std::size_t stepIndex(const json& route, const char* mission, const std::function<bool(const json&)>& is) {
    // The route is const here, so indexing cannot add a key; the mission and its steps must exist.
    const json& steps = route[mission]["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (is(steps[i])) return i;
    // The 0 returned after a failure is also turned away by the caller, which needs a step in
    // front of the one found.
    ADD_FAILURE() << "no such step in " << mission;
    return 0;
}

// The route's choice: a mission-1 talk step that picks an option.
json& choiceStep(json& route) {
    // Takes the first step with a choice. Only mission 1 is searched, so the choice cases rely on
    // that mission picking one.
    for (json& s : route["mission1"]["steps"])
        if (s.contains("choice")) return s;
    ADD_FAILURE() << "mission 1 picks no choice";
    static json none;
    return none;
}

const std::vector<RouteBreakage>& breakages() {
    // Short for the cases that copy nothing but route.json. It matters only on the first call,
    // when the static table is built from it.
    const std::vector<std::string> route = {kRoute};
    static const std::vector<RouteBreakage> cases = {
        {"unbroken", route, nullptr, [](const fs::path&) {}},
        {"the route is no JSON", route, "route-file", [](const fs::path& d) { writeFile(d / kRoute, "{\"mission1\": ["); }},
        {"a talk without its line", route, "route-file",
         [](const fs::path& d) { editRoute(d, [](json& r) { r["mission2"]["steps"][0].erase("line"); }); }},
        {"a choice without the line it leads to", route, "route-file",
         [](const fs::path& d) { editRoute(d, [](json& r) { choiceStep(r).erase("then"); }); }},
        {"the culprit sought on a floor he is not on", route, "route-talks",
         [](const fs::path& d) {
             // Only the floor changes. The name, number and line stay right, so the talk fails on
             // where he stands.
             editRoute(d, [](json& r) { talkStep(r, "mission1", "Jonas")["floor"] = "M1/map/2F.tmx"; });
         }},
        {"a mission-2 inmate placed only once the story moves on", route, "route-talks",
         [](const fs::path& d) {
             // Lee's second figure stands on the first floor only after Sid has told his story.
             editRoute(d, [](json& r) { talkStep(r, "mission2", "Lee")["talk"] = "Lee2"; });
         }},
        {"a talk under another character's number", route, "route-talks",
         [](const fs::path& d) {
             // The step keeps Jonas's name and takes Kyle's number, so each is known by itself but
             // the two do not belong together.
             editRoute(d, [](json& r) {
                 json& jonas = talkStep(r, "mission1", "Jonas");
                 jonas["char"] = talkStep(r, "mission1", "Kyle")["char"];
             });
         }},
        {"the line a choice leads to is not in the line table", {"images"}, "route-lines",
         [](const fs::path& d) {
             // Only images is copied in this case, so the route is read from the pack and left
             // alone. The loop has no break and ends with the last step that has a choice, while
             // choiceStep returns the first; both mean the same step as long as mission 1 makes
             // one choice.
             const json r = json::parse(readFile(kPack / kRoute));
             json c;
             for (const json& s : r["mission1"]["steps"])
                 if (s.contains("choice")) c = s;
             // Looks for the number directly followed by a line of this speaker, because other
             // characters have lines with the same number. The tabs and line feeds in the tail
             // must match the property list exactly.
             const std::string n = "<integer>" + std::to_string(c["then"].get<int>()) + "</integer>";
             const std::string tail = "\n\t\t\t<key>Serif</key>\n\t\t\t<string>" + c["talk"].get<std::string>() + "：「《";
             // The text stays in the table but moves to number 9, so the line the choice leads to
             // is gone. This needs the route's own number to be something other than 9.
             replaceOnce(d / "images/Serif.plist", n + tail, "<integer>9</integer>" + tail);
         }},
        {"a talk's line the table lacks", route, "route-lines",
         [](const fs::path& d) { editRoute(d, [](json& r) { talkStep(r, "mission2", "Jack", 1)["line"] = 999; }); }},
        {"the choice offers another text", {"images"}, "route-choices",
         [](const fs::path& d) {
             const json r = json::parse(readFile(kPack / kRoute));
             json c;
             for (const json& s : r["mission1"]["steps"])
                 if (s.contains("choice")) c = s;
             // The commas on both sides make the match a whole cell, so an option that merely
             // contains this text is not hit.
             replaceOnce(d / fs::u8path("images/M1_選択肢.csv"), "," + c["choice"].get<std::string>() + ",",
                         ",別の答え,");
         }},
        {"the route's option costs more than the starting money", {"images"}, "route-choices",
         [](const fs::path& d) {
             const json r = json::parse(readFile(kPack / kRoute));
             json c;
             for (const json& s : r["mission1"]["steps"])
                 if (s.contains("choice")) c = s;
             // The option's row ends with its result text and price.
             const fs::path table = d / fs::u8path("images/M1_選択肢.csv");
             std::string text = readFile(table);
             // Finds the option's cell, then the end of its row, then the last comma before that
             // end, which opens the price cell. A row ending in ",50" thus ends in ",99999", with
             // its line feed kept.
             const auto at = text.find("," + c["choice"].get<std::string>() + ",");
             // An assertion in a lambda leaves only the lambda. The test is already marked as
             // failed then, and the copy stays unbroken.
             ASSERT_NE(at, std::string::npos);
             const auto end = text.find('\n', at);
             const auto comma = text.rfind(',', end);
             text.replace(comma, end - comma, ",99999");
             writeFile(table, text);
         }},
        {"the choice leads to another line", route, "route-choices",
         [](const fs::path& d) { editRoute(d, [](json& r) { choiceStep(r)["then"] = choiceStep(r)["line"]; }); }},
        {"no choice after a plain line", route, "route-choices",
         [](const fs::path& d) {
             // The step gets both a choice and the line it leads to, so the route file keeps its
             // proper form and the case reaches the choice rule. A choice alone would already fall
             // under route-file.
             editRoute(d, [](json& r) {
                 json& jonas = talkStep(r, "mission1", "Jonas");
                 jonas["choice"] = "調べる";
                 jonas["then"] = jonas["line"];
             });
         }},
        {"an item renamed on its floor", {"M1"}, "route-items",
         [](const fs::path& d) {
             // Breaks the first item step of mission 1 and returns. The closing quote in the
             // search text ties it to the full item name, and u8path is needed for floor names
             // such as 1Fα.tmx.
             const json r = json::parse(readFile(kPack / kRoute));
             for (const json& s : r["mission1"]["steps"]) {
                 if (!s.contains("item")) continue;
                 replaceOnce(d / fs::u8path(s["floor"].get<std::string>()),
                             "name=\"ItemName\" value=\"" + s["name"].get<std::string>() + "\"",
                             "name=\"ItemName\" value=\"別の品\"");
                 return;
             }
         }},
        {"an item picked up before the talk that releases it", route, "route-items",
         [](const fs::path& d) {
             editRoute(d, [](json& r) {
                 json& steps = r["mission2"]["steps"];
                 // The first item step of mission 2 changes places with the step right before it,
                 // which has to be the talk that releases the item. If the route puts another step
                 // between them, this case no longer breaks the rule.
                 const std::size_t at = stepIndex(r, "mission2", [](const json& s) { return s.contains("item"); });
                 // at is unsigned, so at - 1 would wrap round to a huge index if the item step
                 // came first.
                 ASSERT_GT(at, 0u);
                 std::swap(steps[at - 1], steps[at]);
             });
         }},
        {"the right name is not the culprit", route, "route-accuse",
         [](const fs::path& d) { editRoute(d, [](json& r) { r["mission1"]["right"] = r["mission1"]["wrong"]; }); }},
        {"mission 2's wrong names are the culprits", route, "route-accuse",
         [](const fs::path& d) { editRoute(d, [](json& r) { r["mission2"]["wrong"] = r["mission2"]["right"]; }); }},
        {"mission 2 names two", route, "route-accuse",
         [](const fs::path& d) { editRoute(d, [](json& r) { r["mission2"]["wrong"].erase(0); }); }},
        {"a wrong name nobody talked to", route, "route-accuse",
         [](const fs::path& d) { editRoute(d, [](json& r) { r["mission1"]["wrong"] = json::array({"Gary"}); }); }},
        {"the culprit's memo row is for a line he does not give", {"Memo1"}, "route-accuse",
         [](const fs::path& d) {
             const json r = json::parse(readFile(kPack / kRoute));
             const std::string culprit = r["mission1"]["right"][0];
             // Points into r, which lives until the end of this edit. With several talks to the
             // culprit the last one is used.
             const json* step = nullptr;
             for (const json& s : r["mission1"]["steps"])
                 if (s.value("talk", "") == culprit) step = &s;
             ASSERT_NE(step, nullptr);
             const std::string row = "\n" + std::to_string((*step)["char"].get<int>()) + "," +
                                     std::to_string((*step)["line"].get<int>()) + ",0,0,0,0,";
             // Only the line number becomes 98. The row still belongs to the culprit, so the memo
             // exists but hangs on a line the route never has him give.
             replaceOnce(d / fs::u8path("Memo1/M1_囚人メモ.csv"), row,
                         "\n" + std::to_string((*step)["char"].get<int>()) + ",98,0,0,0,0,");
         }},
        {"a floor left out", route, "route-floors",
         [](const fs::path& d) { editRoute(d, [](json& r) { r["mission2"]["floors"].erase(1); }); }},
        {"a talk on a floor of the other mission", route, "route-floors",
         [](const fs::path& d) {
             editRoute(d, [](json& r) { talkStep(r, "mission2", "Jack")["floor"] = "M1/map/1Fα.tmx"; });
         }},
        {"the upper floor's stairs lead outside", {"M2"}, "route-floors",
         [](const fs::path& d) {
             // The first floor's only way up now leads to the outside area like its other exit.
             const json geo = json::parse(readFile(kPack / "manifest.json"));
             for (const json& e : geo["M2/map/1Fα.tmx"]["exits"]) {
                 if (e["to"] != "2F.tmx") continue;
                 // The whole property text is matched, type included, so the same number under
                 // another property of the map is left alone.
                 replaceOnce(d / fs::u8path("M2/map/1Fα.tmx"),
                             "name=\"FileName\" type=\"int\" value=\"" + std::to_string(e["id"].get<int>()) + "\"",
                             "name=\"FileName\" type=\"int\" value=\"10321\"");
             }
         }},
    };
    return cases;
}

class RoutePackRules : public ::testing::TestWithParam<std::size_t> {};

// One case a test, so that the checker's runs go in parallel.
TEST_P(RoutePackRules, NameTheirRuleWhenBroken) {
    // A reference into the static table, which lives until the program ends.
    const RouteBreakage& c = breakages()[GetParam()];
    // Passes both ends of kRules, so a rule added to that array reaches all the cases without a
    // change here.
    expectBreakage("route", GetParam(), c.copied, c, {std::begin(kRules), std::end(kRules)});
}

// breakages() runs here before main, while globals are still being set up. Building the table
// therefore uses only literals and kRoute; kPack is read later, when an edit runs. The end of the
// range is exclusive, so a new entry in the table gets its own test.
INSTANTIATE_TEST_SUITE_P(Cases, RoutePackRules, ::testing::Range<std::size_t>(0, breakages().size()));

}  // namespace
