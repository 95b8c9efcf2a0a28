#include "engine/core/random.h"

#include <ctime>
#include <random>

namespace eng {

namespace {
// A standard-defined engine gives the same sequence on every platform; its top 31 bits span
// exactly 0 .. kRandMax.
std::mt19937& generator() {
    static std::mt19937 g(1);
    return g;
}
std::function<long()>& clockHook() {
    static std::function<long()> c;
    return c;
}
}  // namespace

int randomInt() { return static_cast<int>(generator()() >> 1); }

void seedRandom(unsigned seed) { generator().seed(seed); }

long clockSeconds() {
    if (clockHook()) return clockHook()();
    return static_cast<long>(std::time(nullptr));
}

void setClock(std::function<long()> clock) { clockHook() = std::move(clock); }

}  // namespace eng
