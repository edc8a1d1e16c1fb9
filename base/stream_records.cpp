#include "base/stream_records.h"
#include "platform/filer/finite_values.h"

#include "platform/filer/filer.h"

TFontStyles ReadFontStyles(TReader& reader)
{
    TFontStyles styles = 0;
    if (reader.ReadBoolean())
        styles |= fsBold;
    if (reader.ReadBoolean())
        styles |= fsItalic;
    return styles;
}

void WriteFontStyles(TWriter& writer, TFontStyles styles)
{
    writer.WriteBoolean(styles & fsBold);
    writer.WriteBoolean(styles & fsItalic);
}

void ReadSingleArray(TReader& reader, TSingleDynArray& array)
{
    const int32_t count = reader.ReadInteger();
    array.clear();
    if (count <= 0)
        return;
    reader.CheckRemaining(qint64(count) * 2); // every float takes at least two bytes
    if (reader.Remaining() >= 0) // a sequential stream cannot vouch for the count: grow instead
        array.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        array.append(ReadFiniteCoordinate(reader));
}

void WriteSingleArray(TWriter& writer, const TSingleDynArray& array)
{
    writer.WriteInteger(static_cast<int32_t>(array.size()));
    for (float v : array)
        writer.WriteFloat(v);
}
