#pragma once
// Checked reading of the plain values of pattern records: lengths, angles, fractions and counts
// from a file are kept finite and within bounds, so that a damaged or crafted record can make a
// pattern neither allocate nor loop without bound.

#include "platform/filer/filer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Ten metres in the layout's tenths of a millimetre: far beyond any sheet.
inline constexpr float kMaxPatternLength = 100000.0f;
// Elements round one centre (petals, tips, circles, rays): the fill dialog's maxima.
inline constexpr int32_t kMaxPatternElementCount = 1000;
inline constexpr int32_t kMaxPetalCount = 40;
inline constexpr int32_t kMaxStarCorners = 40;
inline constexpr int32_t kMaxCircleCount = 40;
inline constexpr int32_t kMaxRayCount = 200;
// Stripes of one stripe pattern.
inline constexpr int32_t kMaxPatternStripeCount = 1000;

// The reader's note on a list of a file cut to the length a file can carry.
inline QString CutListNote(const QString& list, int32_t count, int32_t kept)
{
    return QStringLiteral("Die %1 hatte %2 Einträge; nur die ersten %3 wurden übernommen.")
        .arg(list)
        .arg(count)
        .arg(kept);
}

inline float CheckedPatternValue(double value, float limit)
{
    if (!std::isfinite(value))
        return 0;
    return float(std::clamp(value, -double(limit), double(limit)));
}

// A length, an angle or a fraction: not finite reads as 0, the magnitude is cut at the limit.
inline float ReadPatternFloat(TReader& reader, float limit = kMaxPatternLength)
{
    return CheckedPatternValue(reader.ReadFloat(), limit);
}

inline int32_t ReadPatternCount(TReader& reader, int32_t limit = kMaxPatternElementCount)
{
    return std::clamp(reader.ReadInteger(), int32_t(0), limit);
}
