#pragma once
// Floats read from a file are finite after reading: a value that is not a number or infinite
// reads as the record's default, any other is cut to the range the value may take. Saving then
// writes what was read after this rule.

#include "platform/filer/filer.h"

#include <algorithm>
#include <cmath>

// Two metres in the layout's tenths of a millimetre: beyond the largest sheet a printer takes.
inline constexpr double kMaxStoredLength = 20000;
// Coordinates and values of the plain float lists (points, angles): finite is what matters.
inline constexpr double kMaxStoredCoordinate = 1e7;
// Font sizes in points.
inline constexpr double kMaxStoredFontSize = 5000;

inline float FiniteInRange(double value, double low, double high, double fallback)
{
    if (!std::isfinite(value))
        return float(fallback);
    return float(std::clamp(value, low, high));
}

inline float ReadFiniteFloat(TReader& reader, double low, double high, double fallback)
{
    return FiniteInRange(reader.ReadFloat(), low, high, fallback);
}

// A length in layout units, either sign.
inline float ReadFiniteLength(TReader& reader, double fallback = 0)
{
    return ReadFiniteFloat(reader, -kMaxStoredLength, kMaxStoredLength, fallback);
}

// A value of a plain float list.
inline float ReadFiniteCoordinate(TReader& reader)
{
    return ReadFiniteFloat(reader, -kMaxStoredCoordinate, kMaxStoredCoordinate, 0);
}

// An angle in degrees, brought into (-360, 360).
inline float ReadFiniteAngle(TReader& reader, double fallback = 0)
{
    const double value = reader.ReadFloat();
    return std::isfinite(value) ? float(std::fmod(value, 360.0)) : float(fallback);
}
