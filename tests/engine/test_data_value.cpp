/*
 * Checks how eng::Value converts between its kinds, how map lookups treat an absent key, and how
 * container values copy, move and compare. The conversion tests feed tables of inputs through the
 * accessors, so a new rule is one more row. The last test covers format, leadingInt and the
 * reference-counted RcString and PointList, and drains the autorelease pool once it has finished
 * with them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/fatal.h"
#include "engine/core/value.h"

using eng::Value;

namespace {

struct IntCase {
    Value value;
    int expected;
};

TEST(DataValue, AsIntConversions) {
    // Text is read as a leading integer: "12abc" gives 12, "3.9" stops at the dot, and no digits
    // give 0. Values too large for an int clamp to INT_MAX, and fractions are cut towards zero, so
    // -2.9f gives -2.
    const IntCase cases[] = {
        {Value("123"), 123},        {Value("-42"), -42},         {Value("+7"), 7},
        {Value("12abc"), 12},       {Value("  5"), 5},           {Value("abc"), 0},
        {Value(""), 0},             {Value("-"), 0},             {Value("3.9"), 3},
        {Value("99999999999"), INT_MAX}, {Value(2.9f), 2},      {Value(-2.9f), -2},
        {Value(7.99), 7},           {Value(-0.5), 0},            {Value(true), 1},
        {Value(false), 0},          {Value(), 0},                {Value(1e20), INT_MAX},
        {Value(eng::ValueVector{Value(1)}), 0},
    };
    for (const IntCase& c : cases) EXPECT_EQ(c.value.asInt(), c.expected) << c.value.asString();
}

TEST(DataValue, AsBoolConversions) {
    // Text is false just for the exact spellings "false" and "0"; the empty string, "FALSE" and
    // "00" all read as true. Numbers are false at zero, and null is false.
    const std::pair<Value, bool> cases[] = {
        {Value(""), true},      {Value("false"), false}, {Value("0"), false},  {Value("true"), true},
        {Value("1"), true},     {Value("no"), true},     {Value("FALSE"), true}, {Value("00"), true},
        {Value(0), false},      {Value(-3), true},       {Value(0.0f), false}, {Value(0.25), true},
        {Value(), false},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(v.asBool(), expected) << "'" << v.asString() << "'";
}

TEST(DataValue, AsStringAndFloat) {
    EXPECT_EQ(Value(-15).asString(), "-15");
    EXPECT_EQ(Value(0.1f).asString(), "0.1");
    EXPECT_EQ(Value(2.5).asString(), "2.5");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value().asString(), "");
    // Shortest text that reads back as the same float.
    for (float f : {1.0f / 3.0f, 123456.78f, -1e-7f, 3.4e38f})
        EXPECT_EQ(Value(Value(f).asString()).asFloat(), f) << Value(f).asString();
    EXPECT_FLOAT_EQ(Value("2.75").asFloat(), 2.75f);
    EXPECT_FLOAT_EQ(Value(3).asFloat(), 3.0f);
    EXPECT_DOUBLE_EQ(Value("x").asDouble(), 0.0);
}

TEST(DataValue, MissingKeyReadsNullAndStrictLookupThrows) {
    eng::ValueMap map{{"x", Value(12.5f)}, {"name", Value("Mike")}};
    const Value& missing = eng::lookup(map, "nope");
    EXPECT_TRUE(missing.isNull());
    EXPECT_EQ(missing.asInt(), 0);
    EXPECT_EQ(missing.asFloat(), 0.0f);
    EXPECT_EQ(missing.asString(), "");
    EXPECT_FALSE(missing.asBool());
    // 12.5f is cut to 12, as in the conversion table.
    EXPECT_EQ(eng::lookup(map, "x").asInt(), 12);
    EXPECT_EQ(eng::require(map, "name", "Serif.plist").asString(), "Mike");
    try {
        // Unlike lookup, require throws, and the error carries the key and the file name
        // separately as well as in its message.
        eng::require(map, "CharID", "Serif.plist");
        FAIL() << "no fatal data error";
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.missing(), "CharID");
        EXPECT_EQ(e.file(), "Serif.plist");
        EXPECT_STREQ(e.what(), "fatal data error: CharID in Serif.plist");
    }
}

TEST(DataValue, ContainersCopyDeeplyAndCompare) {
    Value v(eng::ValueMap{{"list", Value(eng::ValueVector{Value(1), Value("two")})}});
    Value copy = v;
    // The change is made two levels down, so a list shared between v and copy would show up as a
    // third element in v.
    copy.asMap()["list"].asVector().push_back(Value(3));
    EXPECT_EQ(v.asMap().at("list").asVector().size(), 2u);
    EXPECT_EQ(copy.asMap().at("list").asVector().size(), 3u);
    EXPECT_NE(v, copy);
    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from reads as null
    EXPECT_EQ(moved.asMap().at("list").asVector()[2], Value(3));
    // Assigning a value from inside itself must not read freed memory.
    moved = moved.asMap().at("list");
    // The assigned vector lived inside the map that the assignment replaces.
    EXPECT_EQ(moved.type(), Value::Type::Vector);
    moved = Value(moved.asVector()[1]);
    EXPECT_EQ(moved, Value("two"));
    // Wrong-type container reads are empty; mutable access converts.
    Value n(5);
    // The cast picks the const accessor, which leaves n an int. The mutable call below drops the 5
    // and makes n an int-keyed map.
    EXPECT_TRUE(static_cast<const Value&>(n).asMap().empty());
    n.asIntKeyMap()[3] = Value("c");
    EXPECT_EQ(n.type(), Value::Type::IntKeyMap);
    EXPECT_EQ(n.asIntKeyMap().at(3), Value("c"));
    // Equality also compares the type, so int 1 and float 1.0 differ.
    EXPECT_NE(Value(1), Value(1.0f));
}

TEST(DataValue, FormatAndRefCountedTypes) {
    EXPECT_EQ(eng::format("M%i_%ipice", 2, 10), "M2_10pice");
    std::string longText(1000, 'x');
    EXPECT_EQ(eng::format("%s|%s", longText.c_str(), "所持金"), longText + "|所持金");
    // Leading zeros do not mean octal, which would give -10.
    EXPECT_EQ(eng::leadingInt("-0012x"), -12);

    eng::RcString* s = eng::RcString::createFormatted("%s_%d", "ItemNo", 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->str(), "ItemNo_7");
    EXPECT_EQ(s->referenceCount(), 1u);
    EXPECT_EQ(eng::RcString::create("151 memo")->intValue(), 151);

    eng::PointList* p = eng::PointList::create({{1, 2}, {3, 4}, {5, 6}});
    eng::PointList* r = p->reversed();
    eng::PointList* c = p->clone();
    c->add({7, 8});
    // c has already grown by a point, and p is reversed in place later; r must be unaffected by
    // either.
    EXPECT_EQ(r->points(), (std::vector<eng::Vec2>{{5, 6}, {3, 4}, {1, 2}}));
    EXPECT_EQ(p->count(), 3u);
    EXPECT_EQ(c->count(), 4u);
    p->reverse();
    EXPECT_EQ(p->at(0), eng::Vec2(5, 6));
    // Drained after the last use of s, p, r and c, because draining can free autoreleased objects.
    eng::drainAutoreleasePool();
}

}  // namespace
