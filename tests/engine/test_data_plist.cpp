/*
 * Checks the property list reader and writer, which turn XML into trees of Value and back. Input
 * that can't be used gives an empty container instead of an exception, so callers learn of it
 * through the log. The tests go from text in memory to files written and read back, and end with a
 * bare name found through the search paths. That last one changes process-wide settings and
 * restores them before its check.
 */
#include <gtest/gtest.h>

#include "data_support.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

// Serves as parser input and also as the exact text a written file must begin with, so an edit
// here changes what both tests demand.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

TEST(DataPlist, ParsesEveryValueKind) {
    std::string xml = std::string(kHeader) + R"(<plist version="1.0">
<dict>
    <key>Icon</key>
    <array>
        <dict>
            <key>Title</key><string>迷走～Vagus～ &amp; &lt;b&gt;</string>
            <key>Count</key><integer>-42</integer>
            <key>Scale</key><real>0.45</real>
            <key>On</key><true/>
            <key>Off</key><false/>
            <key>When</key><date>2024-01-02T03:04:05Z</date>
            <key>Blob</key><data>AAEC</data>
            <key>Blank</key><string>  </string>
            <key>Empty</key><string/>
        </dict>
    </array>
    <!-- a comment between entries -->
    <key>Nested</key><dict><key>Deep</key><array><integer>1</integer><array/></array></dict>
</dict>
</plist>)";
    ValueMap root = eng::parsePlistDict(xml);
    ASSERT_EQ(root.size(), 2u);
    const ValueVector& icons = root["Icon"].asVector();
    ASSERT_EQ(icons.size(), 1u);
    const ValueMap& e = icons[0].asMap();
    EXPECT_EQ(e.at("Title"), Value("迷走～Vagus～ & <b>"));
    EXPECT_EQ(e.at("Count"), Value(-42));
    // The type is checked apart from the number, which is compared as a float because 0.45 has no
    // exact binary form.
    EXPECT_EQ(e.at("Scale").type(), Value::Type::Double);
    EXPECT_FLOAT_EQ(e.at("Scale").asFloat(), 0.45f);
    EXPECT_EQ(e.at("On"), Value(true));
    EXPECT_EQ(e.at("Off"), Value(false));
    // Dates and data blocks come back as strings holding the element's text, without any
    // conversion.
    EXPECT_EQ(e.at("When"), Value("2024-01-02T03:04:05Z"));
    EXPECT_EQ(e.at("Blob"), Value("AAEC"));
    // Text made only of spaces is content here; a reader that dropped it would make this entry
    // equal to the empty one below.
    EXPECT_EQ(e.at("Blank"), Value("  "));
    EXPECT_EQ(e.at("Empty"), Value(""));
    const ValueVector& deep = root["Nested"].asMap().at("Deep").asVector();
    // The empty inner array keeps its place as the second element.
    ASSERT_EQ(deep.size(), 2u);
    EXPECT_EQ(deep[0], Value(1));
    EXPECT_EQ(deep[1], Value(ValueVector{}));
}

TEST(DataPlist, BadInputReadsEmptyWithALogLine) {
    struct Case {
        const char* what;
        std::string xml;
    };
    const Case cases[] = {
        {"not xml", "<plist><dict><key>a</key>"},
        {"no root value", "<plist version=\"1.0\"></plist>"},
        {"array where a dict is wanted", "<plist><array><string>x</string></array></plist>"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a line from an earlier case can't satisfy the check.
        eng::clearLog();
        EXPECT_TRUE(eng::parsePlistDict(c.xml).empty()) << c.what;
        EXPECT_TRUE(eng::logContains("plist")) << c.what;
    }
    // The reverse mismatch, a dict where an array is wanted, is empty as well, and so is empty
    // text.
    EXPECT_TRUE(eng::parsePlistArray("<plist><dict/></plist>").empty());
    EXPECT_TRUE(eng::parsePlistArray("").empty());

    // Nesting deep enough to exhaust a recursive reader is refused, not followed.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    for (int i = 0; i < 100000; ++i) deep += "</array>";
    ValueVector v = eng::parsePlistArray("<plist>" + deep + "</plist>");
    // The tags balance, so depth is the only unusual thing. The outermost array still comes back
    // with its single child; the limit takes effect further down.
    EXPECT_EQ(v.size(), 1u);
}

TEST(DataPlist, KeyWithoutValueIsSkipped) {
    // Key "a" is followed by another key instead of a value. It has to be dropped alone: if the
    // reader paired keys and values by position, the 2 would land on "a".
    ValueMap m = eng::parsePlistDict("<plist><dict><key>a</key><key>b</key><integer>2</integer></dict></plist>");
    EXPECT_EQ(m.count("a"), 0u);
    EXPECT_EQ(m.at("b"), Value(2));
}

TEST(DataPlist, WrittenArrayReadsBackTheSame) {
    datatest::TempDir dir;
    ValueVector records;
    // The last name mixes markup characters, quotes, a line break, a tab and a control character
    // that XML 1.0 does not allow, and all of it must survive the round trip.
    for (const char* name : {"Mike", "ヒューマン", "a&b<c>\"d'\r\n\ttab\x01"}) {
        records.push_back(Value(ValueMap{{"Name", Value(name)}, {"Window", Value("true")}, {"Talk_END", Value("false")}}));
    }
    // Kept apart from the string records because its real number starts as a float and is read
    // back as a double. The loop below compares the first three records whole, and this one is
    // checked field by field.
    records.push_back(Value(ValueMap{{"n", Value(3)}, {"r", Value(0.1f)}, {"b", Value(true)}, {"v", Value(ValueVector{})}}));
    std::string path = dir / "charctor.plist";
    ASSERT_TRUE(eng::writePlistArray(records, path));
    ValueVector back = eng::readPlistArray(path);
    ASSERT_EQ(back.size(), records.size());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(back[i], records[i]) << i;
    const ValueMap& last = back[3].asMap();
    EXPECT_EQ(last.at("n"), Value(3));
    EXPECT_FLOAT_EQ(last.at("r").asFloat(), 0.1f);
    EXPECT_EQ(last.at("b"), Value(true));
    EXPECT_TRUE(last.at("v").asVector().empty());

    std::string text = datatest::slurp(path);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(kHeader, 0), 0u) << text;
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);

    // An empty array is a valid file too.
    ASSERT_TRUE(eng::writePlistArray({}, path));
    EXPECT_TRUE(eng::readPlistArray(path).empty());
    // The writer doesn't create missing folders; it reports failure.
    EXPECT_FALSE(eng::writePlistArray(records, dir / "no/such/folder/x.plist"));
}

TEST(DataPlist, MissingFileReadsEmpty) {
    datatest::TempDir dir;
    eng::clearLog();
    EXPECT_TRUE(eng::readPlistArray(dir / "itemlist.plist").empty());
    // A bare name goes through the resource lookup, while the line above gives an absolute path;
    // both read as empty.
    EXPECT_TRUE(eng::readPlistDict("Icon_Random_missing.plist").empty());
    EXPECT_TRUE(eng::logContains("Icon_Random_missing.plist"));
}

TEST(DataPlist, ReadsThroughSearchPaths) {
    datatest::TempDir dir;
    // The file lies only under "images", so the bare name can't be found from the root alone.
    dir.write("res/images/Serif.plist", "<plist><dict><key>Mission1</key><array/></dict></plist>");
    std::string oldRoot = eng::Files::resourceRoot();
    auto oldPaths = eng::Files::searchPaths();
    eng::Files::clearSearchPaths();
    eng::Files::setResourceRoot(dir / "res");
    eng::Files::addSearchPath("images");
    ValueMap m = eng::readPlistDict("Serif.plist");
    // Restored before the check and while the scratch folder still exists, so later tests find the
    // settings they expect.
    eng::Files::clearSearchPaths();
    eng::Files::setResourceRoot(oldRoot);
    for (const auto& p : oldPaths) eng::Files::addSearchPath(p);
    EXPECT_EQ(m.count("Mission1"), 1u);
}

}  // namespace
