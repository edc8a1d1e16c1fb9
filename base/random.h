#pragma once
// The program's one pseudo-random generator. Patterns and effects draw from it, so a test
// that seeds it gets the same picture every time.

#include <cstdint>

// 0 .. n-1; 0 for n <= 0.
int Random(int n);
// Seeds from the clock; done once at start.
void Randomize();
void SetRandomSeed(uint32_t seed);
uint32_t RandomSeed();

// The generator's step: a linear congruential generator, its sequence fixed by the seed.
inline uint32_t NextRandomSeed(uint32_t seed)
{
    return seed * 134775813u + 1u;
}

// Draws the same numbers as Random, in the same sequence, without a call per number: for loops
// that draw millions. The program's generator continues where the run ends.
class TRandomRun {
public:
    TRandomRun()
        : m_seed(RandomSeed())
    {
    }
    ~TRandomRun() { SetRandomSeed(m_seed); }
    TRandomRun(const TRandomRun&) = delete;
    TRandomRun& operator=(const TRandomRun&) = delete;

    int operator()(int n)
    {
        if (n <= 0)
            return 0;
        m_seed = NextRandomSeed(m_seed);
        return static_cast<int>((static_cast<uint64_t>(m_seed) * static_cast<uint64_t>(n)) >> 32);
    }

private:
    uint32_t m_seed;
};
