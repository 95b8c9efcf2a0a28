/*
 * Implements a variant value whose type tag says which storage counts: scalars share a union, text
 * has its own member, and containers sit on the heap. Const readers convert or fall back to a
 * neutral result and leave the value alone, while the non-const container readers turn a value of
 * another type into an empty container. Conversions between text and numbers go through shared
 * helpers, which the reference-counted string and the formatting function use too.
 * Reference-counted strings and point lists are handed out already autoreleased, so a caller does
 * not own what it gets.
 */
#include "engine/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <algorithm>

#include "engine/core/fatal.h"

namespace eng {

namespace {
// Const container reads return references, so the fallback for a value of another type has to be
// an object that outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const IntKeyValueMap kEmptyIntKeyMap;

// Truncation towards zero, clamped so that huge or NaN floats never hit undefined behaviour.
int truncateToInt(double v) {
    // NaN compares false with both limits below and would reach the cast.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    // Only values inside the int range get here: 3.9 gives 3 and -3.9 gives -3, while 3e9 was
    // already cut to 2147483647.
    return static_cast<int>(v);
}

std::string shortestText(double v, bool single) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    // A float is narrowed back before printing; 0.1f then reads "0.1" and not the longer digits of
    // its double form, 0.10000000149011612.
    std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                                    : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string vformat(const char* fmt, va_list ap) {
    // Formatting uses up an argument list. The first pass works on a copy so that ap is still
    // fresh if a second pass is needed.
    va_list copy;
    va_copy(copy, ap);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the terminator: 255 characters still fit the 256 bytes, 256 do not and take the
    // second pass.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    // One byte more than the text, for the terminator that vsnprintf writes; the resize below cuts
    // it off again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<std::size_t>(n));
    return out;
}
}  // namespace

int leadingInt(const std::string& text) {
    // Leading white space and an optional sign, then digits; 0 when no digit follows.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Digits past the int range are read but dropped, which keeps v far from overflowing and
        // still large enough to be clamped. "99999999999" stops at 9999999999 and ends as
        // 2147483647.
        if (v <= 2147483648LL) v = v * 10 + (text[i] - '0');
    }
    if (!any) return 0;
    // The sign is applied before clamping, so "-2147483648" passes through exactly.
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

Value::Value(int v) : type_(Type::Int) { num_.i = v; }
// Unsigned numbers share the Int tag, so those above 2147483647 read back negative: 4294967295
// becomes -1.
Value::Value(unsigned v) : type_(Type::Int) { num_.i = static_cast<int>(v); }
Value::Value(float v) : type_(Type::Float) { num_.f = v; }
Value::Value(double v) : type_(Type::Double) { num_.d = v; }
Value::Value(bool v) : type_(Type::Bool) { num_.b = v; }
// A null pointer gives the empty text, which is still of type String and not the null value.
Value::Value(const char* v) : type_(Type::String), str_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::String), str_(std::move(v)) {}
Value::Value(ValueVector v) : type_(Type::Vector), vec_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(IntKeyValueMap v) : type_(Type::IntKeyMap), imap_(std::make_unique<IntKeyValueMap>(std::move(v))) {}

// A deep copy: the container is cloned, and its elements clone theirs through this same
// constructor.
Value::Value(const Value& o) : type_(o.type_), num_(o.num_), str_(o.str_) {
    if (o.vec_) vec_ = std::make_unique<ValueVector>(*o.vec_);
    if (o.map_) map_ = std::make_unique<ValueMap>(*o.map_);
    if (o.imap_) imap_ = std::make_unique<IntKeyValueMap>(*o.imap_);
}

Value::Value(Value&& o) noexcept
    : type_(o.type_), num_(o.num_), str_(std::move(o.str_)), vec_(std::move(o.vec_)), map_(std::move(o.map_)),
      imap_(std::move(o.imap_)) {
    // The source becomes the null value, so its tag does not name a container that has moved away.
    o.type_ = Type::Null;
    o.num_ = {};
    o.str_.clear();
}

Value& Value::operator=(const Value& o) {
    if (this == &o) return *this;
    // The copy is complete before anything here changes. That matters when o sits inside one of
    // our containers, and it leaves this value as it was if copying throws.
    Value copy(o);
    *this = std::move(copy);
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    // The source may live inside one of our containers; move it out before clearing.
    Value tmp(std::move(o));
    type_ = tmp.type_;
    num_ = tmp.num_;
    str_ = std::move(tmp.str_);
    // Replacing a container destroys the old one, and o with it if it lived there, so o is not
    // touched from here on.
    vec_ = std::move(tmp.vec_);
    map_ = std::move(tmp.map_);
    imap_ = std::move(tmp.imap_);
    tmp.type_ = Type::Null;
    return *this;
}

Value::~Value() = default;

void Value::clear() {
    type_ = Type::Null;
    num_ = {};
    str_.clear();
    vec_.reset();
    map_.reset();
    imap_.reset();
}

const Value& Value::null() {
    // Built on first use, so it can be asked for during static initialisation too. Missing map
    // keys all refer to this one object.
    static const Value n;
    return n;
}

int Value::asInt() const {
    switch (type_) {
    case Type::Int: return num_.i;
    case Type::Float: return truncateToInt(num_.f);
    case Type::Double: return truncateToInt(num_.d);
    case Type::Bool: return num_.b ? 1 : 0;
    // Reading stops at the first character that is no digit: "12abc" gives 12 and "3.9" gives 3.
    case Type::String: return leadingInt(str_);
    default: return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
    case Type::Int: return num_.i;
    case Type::Float: return num_.f;
    case Type::Double: return num_.d;
    case Type::Bool: return num_.b ? 1.0 : 0.0;
    // Unlike asInt(), fractions and exponents count here: "2.5" gives 2.5.
    case Type::String: return std::strtod(str_.c_str(), nullptr);
    default: return 0.0;
    }
}

float Value::asFloat() const {
    if (type_ == Type::Float) return num_.f;
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (type_) {
    case Type::Int: return num_.i != 0;
    case Type::Float: return num_.f != 0.0f;
    case Type::Double: return num_.d != 0.0;
    case Type::Bool: return num_.b;
    case Type::String: return !(str_ == "false" || str_ == "0");  // the empty string reads as true
    // Null and containers read as false, even a container with elements.
    default: return false;
    }
}

std::string Value::asString() const {
    switch (type_) {
    case Type::Int: return std::to_string(num_.i);
    case Type::Float: return shortestText(num_.f, true);
    case Type::Double: return shortestText(num_.d, false);
    case Type::Bool: return num_.b ? "true" : "false";
    case Type::String: return str_;
    default: return {};
    }
}

const ValueVector& Value::asVector() const { return type_ == Type::Vector && vec_ ? *vec_ : kEmptyVector; }
const ValueMap& Value::asMap() const { return type_ == Type::Map && map_ ? *map_ : kEmptyMap; }
const IntKeyValueMap& Value::asIntKeyMap() const {
    return type_ == Type::IntKeyMap && imap_ ? *imap_ : kEmptyIntKeyMap;
}

ValueVector& Value::asVector() {
    if (type_ != Type::Vector || !vec_) {
        // Whatever the value held before is lost: asVector() on the number 5 leaves an empty
        // vector.
        clear();
        type_ = Type::Vector;
        vec_ = std::make_unique<ValueVector>();
    }
    return *vec_;
}

ValueMap& Value::asMap() {
    if (type_ != Type::Map || !map_) {
        clear();
        type_ = Type::Map;
        map_ = std::make_unique<ValueMap>();
    }
    return *map_;
}

IntKeyValueMap& Value::asIntKeyMap() {
    if (type_ != Type::IntKeyMap || !imap_) {
        clear();
        type_ = Type::IntKeyMap;
        imap_ = std::make_unique<IntKeyValueMap>();
    }
    return *imap_;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: the Int 1 differs from the Double 1.0 and from the text "1".
    if (type_ != o.type_) return false;
    switch (type_) {
    case Type::Null: return true;
    case Type::Int: return num_.i == o.num_.i;
    // Floats follow the usual rule for NaN, so a value holding one is unequal even to itself.
    case Type::Float: return num_.f == o.num_.f;
    case Type::Double: return num_.d == o.num_.d;
    case Type::Bool: return num_.b == o.num_.b;
    case Type::String: return str_ == o.str_;
    case Type::Vector: return asVector() == o.asVector();
    case Type::Map: return asMap() == o.asMap();
    case Type::IntKeyMap: return asIntKeyMap() == o.asIntKeyMap();
    }
    return false;
}

// The result refers into the map and is good only as long as that entry exists.
const Value& lookup(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::null() : it->second;
}

const Value& require(const ValueMap& map, const std::string& key, const std::string& file) {
    auto it = map.find(key);
    // The next line dereferences the iterator, so this call must not return.
    if (it == map.end()) fatalDataError(key, file);
    return it->second;
}

RcString* RcString::create(std::string text) {
    auto* s = new RcString();
    s->text_ = std::move(text);
    // Gives the creating reference to the autorelease pool; a caller that wants to keep the object
    // must retain it.
    s->autorelease();
    return s;
}

RcString* RcString::createFormatted(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = vformat(fmt, ap);
    va_end(ap);
    return create(std::move(text));
}

int RcString::intValue() const { return leadingInt(text_); }

PointList* PointList::create(std::vector<Vec2> points) {
    auto* p = new PointList();
    p->points_ = std::move(points);
    p->autorelease();
    return p;
}

// The points are copied on the way into create(), so later changes to either list leave the other
// alone.
PointList* PointList::clone() const { return create(points_); }

PointList* PointList::reversed() const {
    return create(std::vector<Vec2>(points_.rbegin(), points_.rend()));
}

void PointList::reverse() { std::reverse(points_.begin(), points_.end()); }

}  // namespace eng
