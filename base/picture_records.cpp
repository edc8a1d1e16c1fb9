#include "base/picture_records.h"
#include "platform/filer/finite_values.h"

#include "base/image_codecs.h"
#include "platform/filer/filer.h"

#include <limits>

void WritePictureRecord(TWriter& writer, const QByteArray& encoded)
{
    if (encoded.size() > std::numeric_limits<int32_t>::max())
        throw EWriteError(QStringLiteral("Das Bild ist zu groß, um es zu speichern."));
    const uint8_t tag = vaBinary;
    const int32_t length = static_cast<int32_t>(encoded.size());
    writer.Write(&tag, 1);
    writer.Write(&length, sizeof length); // little-endian host
    writer.Write(encoded);
}

void WriteGPBitmap(TWriter& writer, const QImage& bitmap, int kind, int quality)
{
    WritePictureRecord(writer, EncodePictureKind(bitmap, kind, quality));
}

bool ReadPictureRecord(TReader& reader, QByteArray& encoded)
{
    uint8_t tag = 0;
    reader.Read(&tag, 1);
    if (tag != vaBinary)
        return false;
    int32_t length = 0;
    reader.Read(&length, sizeof length);
    encoded = reader.ReadBytes(length); // a negative or too large length raises
    return true;
}

void WriteGPColorArray(TWriter& writer, const TGPColors& colors)
{
    writer.WriteInteger(static_cast<int32_t>(colors.size()));
    for (ARGB colour : colors)
        writer.WriteInteger(static_cast<int64_t>(colour));
}

void ReadGPColorArray(TReader& reader, TGPColors& colors)
{
    const int32_t count = reader.ReadInteger();
    colors.clear();
    if (count <= 0)
        return;
    reader.CheckRemaining(qint64(count) * 2); // every colour takes at least two bytes
    if (reader.Remaining() >= 0) // a sequential stream cannot vouch for the count: grow instead
        colors.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        colors.append(static_cast<ARGB>(reader.ReadInt64()));
}

void WritePointFArray(TWriter& writer, const TPointFDynArray& points)
{
    writer.WriteInteger(static_cast<int32_t>(points.size()));
    for (const TGPPointF& point : points) {
        writer.WriteFloat(point.X);
        writer.WriteFloat(point.Y);
    }
}

void ReadPointFArray(TReader& reader, TPointFDynArray& points)
{
    const int32_t count = reader.ReadInteger();
    points.clear();
    if (count <= 0)
        return;
    reader.CheckRemaining(qint64(count) * 4); // two floats of at least two bytes each
    if (reader.Remaining() >= 0) // a sequential stream cannot vouch for the count: grow instead
        points.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const float x = ReadFiniteCoordinate(reader);
        const float y = ReadFiniteCoordinate(reader);
        points.append(TGPPointF(x, y));
    }
}
