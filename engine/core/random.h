#pragma once
// The process-wide generator the game uses in place of the C library's rand/srand.
// rand gives 0 .. 2^31 - 1 on every platform; the clock that seeds it can be replaced.
#include <functional>

namespace eng {

constexpr int kRandMax = 2147483647;
int randomInt();                 // 0 .. kRandMax
void seedRandom(unsigned seed);
long clockSeconds();             // what the game passes to seedRandom; time(nullptr) unless replaced
void setClock(std::function<long()> clock);  // empty function restores the real clock

} // namespace eng
