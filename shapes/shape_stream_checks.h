#pragma once
// Checks for the counts and codes a stored shape brings along: a damaged record must end
// in a clear error, never in a huge allocation or a read out of step.

#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"

#include <cmath>
#include <cstdint>

namespace shapestream {

// The smallest encoding of one value on the stream: a tag and one byte.
constexpr qint64 kMinValueBytes = 2;

[[noreturn]] inline void RaiseDamaged(const QString& detail)
{
    throw EReadError(QStringLiteral("Die Form-Daten sind beschädigt: %1").arg(detail));
}

// Reads a count of items of at least `minBytesPerItem` bytes each and checks it against
// what the stream still holds.
inline int32_t ReadCount(TReader& reader, qint64 minBytesPerItem, const char* what)
{
    const int32_t count = reader.ReadInteger();
    if (count < 0)
        RaiseDamaged(QStringLiteral("negative Anzahl (%1) bei %2").arg(count).arg(QLatin1String(what)));
    const qint64 left = reader.Remaining();
    if (left >= 0 && qint64(count) * minBytesPerItem > left)
        RaiseDamaged(QStringLiteral("Anzahl %1 bei %2 übersteigt die vorhandenen Daten")
                         .arg(count)
                         .arg(QLatin1String(what)));
    return count;
}

// A stored value that is not a finite number (an infinity or NaN) reads as the fallback.
inline float ReadFiniteSingle(TReader& reader, float fallback)
{
    const float value = reader.ReadSingle();
    return std::isfinite(value) ? value : fallback;
}

// A stored rectangle of four values; false when one of them is not finite.
template <typename Rect> bool ReadFiniteRect(TReader& reader, Rect& rect)
{
    float values[4];
    bool finite = true;
    for (float& value : values) {
        value = reader.ReadSingle();
        finite = finite && std::isfinite(value);
    }
    if (finite)
        rect = Rect(values[0], values[1], values[2], values[3]);
    return finite;
}

} // namespace shapestream
