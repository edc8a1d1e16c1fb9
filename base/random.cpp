#include "base/random.h"

#include <chrono>

namespace {

uint32_t Seed = 0;

uint32_t NextRaw()
{
    Seed = NextRandomSeed(Seed);
    return Seed;
}

} // namespace

int Random(int n)
{
    if (n <= 0)
        return 0;
    return static_cast<int>((static_cast<uint64_t>(NextRaw()) * static_cast<uint64_t>(n)) >> 32);
}

void Randomize()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count()
        ^ std::chrono::system_clock::now().time_since_epoch().count();
    Seed = static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

void SetRandomSeed(uint32_t seed)
{
    Seed = seed;
}

uint32_t RandomSeed()
{
    return Seed;
}
