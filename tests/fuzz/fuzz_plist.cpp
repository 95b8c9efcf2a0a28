// Property lists: any text parses to a value or to nothing (logged); what parses survives a
// write and a second parse unchanged.
#include <cmath>

#include "engine/core/plist.h"
#include "engine/core/value.h"
#include "fuzz/fuzz_support.h"

namespace {

// Equal, with NaN equal to itself and a null equal to the empty string it is written as.
bool same(const eng::Value& a, const eng::Value& b) {
    using T = eng::Value::Type;
    auto emptyish = [](const eng::Value& v) { return v.isNull() || (v.type() == T::String && v.asString().empty()); };
    // Comes before the type check because a null is written as an empty string and read back as
    // one: the types then differ though nothing was lost.
    if (emptyish(a) && emptyish(b)) return true;
    // Beyond that exception a change of type counts as a loss, so an integer that came back as a
    // real would be reported even with the same number.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case T::Float:
    case T::Double: {
        double x = a.asDouble(), y = b.asDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case T::Vector: {
        const auto &va = a.asVector(), &vb = b.asVector();
        if (va.size() != vb.size()) return false;
        // Recurses instead of using == on the whole vector, so that the rules for NaN and null
        // also hold deep inside.
        for (std::size_t i = 0; i < va.size(); ++i)
            if (!same(va[i], vb[i])) return false;
        return true;
    }
    case T::Map: {
        const auto &ma = a.asMap(), &mb = b.asMap();
        if (ma.size() != mb.size()) return false;
        // Walks both maps in step, which relies on equal keys coming in the same order. The size
        // check above keeps ib from running past its end.
        for (auto ia = ma.begin(), ib = mb.begin(); ia != ma.end(); ++ia, ++ib)
            if (ia->first != ib->first || !same(ia->second, ib->second)) return false;
        return true;
    }
    default: return a == b;
    }
}

// Parses, writes, parses again with the same parser and compares. An empty first result ends the
// check, whether the text was rejected or held an empty container. The texts are compared as well
// as the values, because same() lets a null pass for an empty string.
template <class Parse>
void roundTrip(const std::string& text, Parse parse) {
    auto first = parse(text);
    if (first.empty()) return;
    const eng::Value v1(first);
    const std::string written = eng::plistText(v1);
    const eng::Value v2(parse(written));
    if (!same(v1, v2)) fuzz::broken("a written property list reads back differently");
    if (eng::plistText(v2) != written) fuzz::broken("writing a property list twice gives two texts");
}

void seeds(fuzz::SeedWriter& w) {
    for (const char* rel : {"images/Icon_Random.plist", "images/icon.plist", "images/kirakira.plist",
                            "images/Credit_Animation_png1.plist", "charcter/Clock.plist"})
        w.add(std::filesystem::path(rel).filename().string(), w.packText(rel));
    // Every value kind, as the writer writes them.
    eng::ValueMap m{
        {"int", eng::Value(-7)},   {"real", eng::Value(2.5)},          {"yes", eng::Value(true)},
        {"no", eng::Value(false)}, {"text", eng::Value("a&b<c>\r\n")}, {"empty", eng::Value(eng::ValueVector{})}};
    w.add("kinds.plist", eng::plistText(eng::Value(eng::ValueVector{eng::Value(m), eng::Value("x")})));
    // Kinds and ranges the value list above does not cover: a date, a data element, an integer
    // beyond 32 bits and a real too large for a double.
    w.add("other.plist", "<plist><dict><key>d</key><date>2020-01-01T00:00:00Z</date><key>b</key><data>AAE=</data>"
                         "<key>n</key><integer>99999999999</integer><key>r</key><real>1e400</real></dict></plist>");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with its length because the input has no terminating zero and may contain zero bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::guarded([&] {
        // The kind of root is not known in advance, so the same text goes through both parsers.
        roundTrip(text, [](const std::string& t) { return eng::parsePlistDict(t); });
        roundTrip(text, [](const std::string& t) { return eng::parsePlistArray(t); });
    });
    return 0;
}
