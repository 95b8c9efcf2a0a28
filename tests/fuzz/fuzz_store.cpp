// The store's conversions: any text stored as a string, an int, a float or a key reads back by
// the stated rules, whatever type it is asked for.
#include <cmath>
#include <cstring>

#include "engine/core/store.h"
#include "engine/core/value.h"
#include "fuzz/fuzz_support.h"

namespace {

// NaN is unequal to itself, so a plain == would report a correct round trip of "nan" as a failure.
// 0.0 and -0.0 count as the same.
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void check(bool ok, const char* what) {
    if (!ok) fuzz::broken(what);
}

void seeds(fuzz::SeedWriter& w) {
    // The running count gives each seed its own name, value-0 to value-10. The numbers sit at the
    // edges: 2147483648 is one more than an int holds, and 1e39 is too large for a float.
    for (const char* s : {"0", "-2147483648", "2147483648", " +12abc", "false", "1e39", "nan", "-0.0", "3.4028235e38",
                          "1.17549435e-38", "\xe6\x89\x80\xe6\x8c\x81\xe9\x87\x91"})
        w.add(std::string("value-") + std::to_string(w.count), s);
    // The length is passed because a string made from the bare literal would end at the NUL, after
    // "12".
    w.add("with-nul", std::string("12\0ab", 5));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    eng::KeyValueStore::shared().open(fuzz::scratch() + "/store.sqlite");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned runs = 0;
    eng::KeyValueStore& kv = eng::KeyValueStore::shared();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The yardstick for the string checks: the store must convert text just as a Value holding it
    // does.
    const eng::Value asText(text);

    kv.setString("k", text);
    check(kv.getString("k") == text, "a string reads back changed");
    check(kv.get("k") == asText, "a string reads back as another value");
    check(kv.getInt("k") == asText.asInt(), "a string reads as another int than its value");
    // The store reads empty text as false, where a plain value reads it as true.
    check(kv.getBool("k") == (!text.empty() && asText.asBool()), "a string reads as another bool than its value");
    check(sameFloat(kv.getFloat("k"), asText.asFloat()), "a string reads as another float than its value");

    const int i = eng::leadingInt(text);
    kv.setInt("k", i);
    check(kv.getInt("k") == i && kv.getString("k") == std::to_string(i), "an int reads back changed");
    check(kv.getBool("k") == (i != 0), "an int reads as the wrong bool");

    // Stops at the first NUL or unreadable character, and gives infinity for 1e39, so the store
    // also meets values that are not finite.
    const float f = std::strtof(text.c_str(), nullptr);
    kv.setFloat("k", f);
    check(sameFloat(kv.getFloat("k"), f), "a float reads back changed");
    // The text form must carry enough digits to give back the same float, not a rounded neighbour.
    const std::string shown = kv.getString("k");
    check(sameFloat(std::strtof(shown.c_str(), nullptr), f), "a float's text reads as another float");
    check(kv.getInt("k") == eng::Value(f).asInt(), "a float reads as another int than its value");

    kv.setBool("k", !text.empty());
    check(kv.getInt("k") == (text.empty() ? 0 : 1), "a bool reads as the wrong int");

    // The text as a key.
    kv.setInt(text, 7);
    // The text may be empty, hold a NUL or even be "k"; the last does no harm, as "k" is not read
    // again in this run.
    check(kv.has(text) && kv.getInt(text) == 7, "a key loses its value");
    kv.remove(text);
    // The fallback of -1 differs from the stored 7, so a leftover value cannot pass for it.
    check(!kv.has(text) && kv.getInt(text, -1) == -1, "a removed key is still there");
    if (++runs % 256 == 0) kv.flush();
    eng::clearLog();
    return 0;
}
