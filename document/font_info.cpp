#include "document/font_info.h"
#include "platform/filer/finite_values.h"

#include "base/rounding.h"
#include "base/stream_records.h"
#include "platform/filer/filer.h"

#include <QFont>

void TFontInfo::Assign(const TGPFontInfo& source)
{
    TGPFontInfo::Assign(source);
    if (const auto* font = dynamic_cast<const TFontInfo*>(&source)) {
        Flag1 = font->Flag1;
        Flag2 = font->Flag2;
        Flag3 = font->Flag3;
        Flag4 = font->Flag4;
    } else {
        Flag1 = Flag2 = Flag3 = Flag4 = false;
    }
}

void TFontInfo::Reset()
{
    TGPFontInfo::Reset();
    Flag1 = Flag2 = Flag3 = Flag4 = false;
}

// The size a stored size that is not finite reads as: the toolkit description's default.
static constexpr double kDefaultFontSize = 10;

void TFontInfo::ReadFromReader(TReader& reader)
{
    SetName(reader.ReadString());
    if (reader.Version.Minor < 13) {
        Size = REAL(reader.ReadInteger());
        Style = ReadFontStyles(reader);
        Color = ColorToARGB(TColor(reader.ReadInteger()));
    } else {
        Size = ReadFiniteFloat(reader, 0, kMaxStoredFontSize, kDefaultFontSize);
        Style = ReadFontStyles(reader);
        Color = ARGB(uint32_t(reader.ReadInt64()));
    }
    Flag1 = reader.ReadBoolean();
    Flag2 = reader.ReadBoolean();
    Flag3 = reader.ReadBoolean();
    Flag4 = reader.ReadBoolean();
}

void TFontInfo::ReadOldFormat(TReader& reader)
{
    SetName(reader.ReadString());
    Size = REAL(reader.ReadInteger());
    Color = ColorToARGB(TColor(reader.ReadInteger()));
    Style = ReadFontStyles(reader);
}

void TFontInfo::WriteToWriter(TWriter& writer) const
{
    writer.WriteString(Name());
    writer.WriteFloat(Size);
    WriteFontStyles(writer, Style);
    writer.WriteInteger(int64_t(uint32_t(Color)));
    writer.WriteBoolean(Flag1);
    writer.WriteBoolean(Flag2);
    writer.WriteBoolean(Flag3);
    writer.WriteBoolean(Flag4);
}

void TFontInfo::AssignToFont(QFont& font, TColor& color) const
{
    font.setFamily(Name());
    font.setPointSize(RoundHalfEven(Size));
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    color = ARGBToColor(Color);
}
