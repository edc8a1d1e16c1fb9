#pragma once
// Rounding of floating-point values to integers as the program does it everywhere:
// halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).

#include <cmath>
#include <cstdint>
#include <limits>

inline long long RoundHalfEven64(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double Max = 9.2233720368547748e18; // largest double below 2^63
    if (value >= Max)
        return std::numeric_limits<long long>::max();
    if (value <= -Max)
        return std::numeric_limits<long long>::min();
    // Independent of the current rounding mode of the floating-point unit.
    const double floor = std::floor(value);
    const double diff = value - floor;
    long long result = static_cast<long long>(floor);
    if (diff > 0.5 || (diff == 0.5 && (result & 1) != 0))
        ++result;
    return result;
}

// Clamped to the range of int.
inline constexpr int SaturatedInt(int64_t value)
{
    return value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
        : value < std::numeric_limits<int>::min()  ? std::numeric_limits<int>::min()
                                                   : static_cast<int>(value);
}

// Clamped to the range of int.
inline int RoundHalfEven(double value)
{
    const long long r = RoundHalfEven64(value);
    if (r > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
