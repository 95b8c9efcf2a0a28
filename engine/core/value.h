#pragma once
// A variant value with the conversions the game relies on.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/object.h"

namespace eng {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;
using IntKeyValueMap = std::map<int, Value>;

class Value {
public:
    enum class Type { Null, Int, Float, Double, Bool, String, Vector, Map, IntKeyMap };

    Value() = default;
    Value(int v);
    Value(unsigned v);
    Value(float v);
    Value(double v);
    Value(bool v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(IntKeyValueMap v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    static const Value& null();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // string -> int: leading decimal integer (optional sign), 0 when none; float -> int: truncation.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    // string -> bool: false for "", "false" and "0"; number -> bool: != 0.
    bool asBool() const;  // text: "false" and "0" are false, any other (the empty text too) true
    // int -> decimal text; float -> shortest text that reads back the same.
    std::string asString() const;

    // Empty container when the value holds another type.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;
    const IntKeyValueMap& asIntKeyMap() const;
    ValueVector& asVector();  // converts a non-vector value into an empty vector first
    ValueMap& asMap();
    IntKeyValueMap& asIntKeyMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    void clear();
    Type type_ = Type::Null;
    union {
        int i;
        float f;
        double d;
        bool b;
    } num_{};
    std::string str_;
    std::unique_ptr<ValueVector> vec_;
    std::unique_ptr<ValueMap> map_;
    std::unique_ptr<IntKeyValueMap> imap_;
};

// Lenient lookup: a missing key reads as the null value (0 / 0.0 / "" / false).
const Value& lookup(const ValueMap& map, const std::string& key);
// Strict lookup: a missing key is a fatal data error naming the key and the file.
const Value& require(const ValueMap& map, const std::string& key, const std::string& file);

// A reference-counted string.
class RcString : public RefCounted {
public:
    [[nodiscard]] static RcString* create(std::string text);
    [[nodiscard]] static RcString* createFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    void set(std::string t) { text_ = std::move(t); }
    int intValue() const;

private:
    std::string text_;
};

// A reference-counted list of points (paths).
class PointList : public RefCounted {
public:
    [[nodiscard]] static PointList* create(std::vector<Vec2> points = {});
    PointList* clone() const;     // autoreleased copy
    PointList* reversed() const;  // autoreleased copy in reverse order
    void reverse();
    void add(Vec2 p) { points_.push_back(p); }
    std::size_t count() const { return points_.size(); }
    Vec2 at(std::size_t i) const { return points_.at(i); }
    const std::vector<Vec2>& points() const { return points_; }
    std::vector<Vec2>& points() { return points_; }

private:
    std::vector<Vec2> points_;
};

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Leading decimal integer of a text, 0 when none.
int leadingInt(const std::string& text);

} // namespace eng
