/*
 * Stores, measures and looks up characters that are pictures. A font goes through a stream slot by
 * slot between two markers, and each occupied slot reads or writes its own character. Characters
 * keep their encoded bytes and are decoded through the shared picture cache when an image or a
 * size is first asked for. Saving measures the characters first, because the metrics are part of
 * the stream. LoadFromFile also chooses the fallback slot, which a bare ReadFromStream leaves as
 * it was.
 */
#include "document/graphicfonts/graphic_font.h"

#include "document/graphicfonts/graphic_font_pool.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/filer/file_replacement.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <algorithm>

namespace {

// The first marker rejects foreign data before anything in the font changes. The second is checked
// last, so a wrong one yields false although the slots are already filled.
const QString BeginMarker = QStringLiteral("@@ZGS@@");
const QString EndMarker = QStringLiteral("@@EOF@@");

} // namespace

const QString& GraphicFontCharTable()
{
    // The position in this string is the slot number, and files store slots by position without
    // naming the character. Reordering it would give the pictures of existing files to other
    // characters. GetCharSlot also relies on the order: A is 0 and a is 42, Ü is 28 and ü is 70.
    static const QString table = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ@0123456789()abcdefghijklmnopqrstuvwxyzäöüß!\"#$%&*+,-./:;<=>?");
    return table;
}

// --- TGFCharInfo -------------------------------------------------------------------------

TGFCharInfo::~TGFCharInfo()
{
    // The cache holds plain pointers to characters, so the entry has to go before the memory does.
    GFCharPool().Release(this);
}

// Copies the stored data but not the decoded image, the sizes or the failure flag. The copy
// decodes for itself on first use and gets its own cache entry.
std::unique_ptr<TGFCharInfo> TGFCharInfo::CreateCopy(const TGFCharInfo& source)
{
    auto copy = std::make_unique<TGFCharInfo>();
    copy->PictureBytes = source.PictureBytes;
    copy->FileName = source.FileName;
    copy->BaselinePercent = source.BaselinePercent;
    copy->LeftTrimPercent = source.LeftTrimPercent;
    copy->RightTrimPercent = source.RightTrimPercent;
    return copy;
}

std::unique_ptr<TGFCharInfo> TGFCharInfo::CreateFromBytes(const QByteArray& bytes)
{
    auto info = std::make_unique<TGFCharInfo>();
    info->PictureBytes = bytes;
    return info;
}

void TGFCharInfo::SetFileName(const QString& path)
{
    FileName = path;
    if (!PictureBytes.isEmpty())
        return;
    // A file that cannot be opened raises nothing: the bytes stay empty, and the first GetImage
    // then marks the character as failed.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        PictureBytes = file.readAll();
}

QImage TGFCharInfo::GetImage()
{
    // A picture that failed once is not tried again. With an image present, the call only moves
    // the cache entry to the front, so that it is evicted later.
    if (Image.isNull() && !DecodeFailed)
        GFCharPool().Acquire(this);
    else if (!Image.isNull())
        GFCharPool().Acquire(this); // marks the use
    // The sizes survive the eviction of the image, so later measurements need no second decoding.
    if (!Image.isNull()) {
        PixelHeight = REAL(Image.height());
        PixelWidth = REAL(Image.width());
    }
    return Image;
}

void TGFCharInfo::MeasureIfUnknown()
{
    // Height 0 stands for not yet measured. The flag keeps an undecodable picture from being tried
    // at each call.
    if (PixelHeight == 0 && !DecodeFailed)
        GetImage();
}

REAL TGFCharInfo::GetPixelHeight()
{
    MeasureIfUnknown();
    return PixelHeight;
}

REAL TGFCharInfo::GetPixelWidth()
{
    MeasureIfUnknown();
    return PixelWidth;
}

REAL TGFCharInfo::GetHeightAboveBaseline()
{
    const REAL h = GetPixelHeight();
    // BaselinePercent is the share of the height below the text line: a picture 200 high with 25
    // percent has 150 above it. Zero or less puts the whole picture above the line.
    return BaselinePercent > 0 ? REAL(h - BaselinePercent * h / 100) : h;
}

bool TGFCharInfo::HasUsablePicture()
{
    // GetPixelHeight has to come first, since its measurement also fills PixelWidth, which is read
    // directly here.
    return GetPixelHeight() > 0 && PixelWidth > 0;
}

void TGFCharInfo::ReadFromStream(TReader& reader)
{
    // The order and widths of these reads must match WriteToStream, as the stream carries no field
    // names.
    FileName = reader.ReadString();
    BaselinePercent = reader.ReadFloat();
    LeftTrimPercent = reader.ReadFloat();
    RightTrimPercent = reader.ReadFloat();
    const int64_t count = reader.ReadInt64();
    if (count < 0)
        throw EReadError(QStringLiteral("Ungültige Bildgröße in der Grafik-Schrift!"));
    PictureBytes = reader.ReadBytes(count); // checked against the bytes that remain
    PixelHeight = PixelWidth = 0;
    DecodeFailed = false;
}

void TGFCharInfo::WriteToStream(TWriter& writer) const
{
    writer.WriteString(FileName);
    writer.WriteFloat(BaselinePercent);
    writer.WriteFloat(LeftTrimPercent);
    writer.WriteFloat(RightTrimPercent);
    // The cast fixes the width that the reading side expects with ReadInt64.
    writer.WriteInteger(int64_t(PictureBytes.size()));
    writer.Write(PictureBytes);
}

// --- TGraphicFont ------------------------------------------------------------------------

TGraphicFont::~TGraphicFont() = default;

// Returns false for a wrong marker or a version above 1, with the font unchanged. An exception
// further on leaves the slots before the failing one already replaced.
bool TGraphicFont::ReadFromStream(TReader& reader)
{
    if (reader.ReadString() != BeginMarker)
        return false;
    if (reader.ReadInteger() > 1)
        return false;
    AverageWidth = reader.ReadFloat();
    MaxHeightAboveBaseline = reader.ReadFloat();
    SpaceWidthPercent = reader.ReadFloat();
    CharSpacingPercent = reader.ReadFloat();
    for (int slot = 0; slot < GraphicFontSlotCount; ++slot) {
        if (!reader.ReadBoolean()) {
            // Clears a character left from an earlier read, so that the font matches the stream.
            Slots[slot].reset();
            continue;
        }
        // Read into a local object first, so an exception does not leave a half-read character in
        // the slot.
        auto info = std::make_unique<TGFCharInfo>();
        info->ReadFromStream(reader);
        Slots[slot] = std::move(info);
    }
    return reader.ReadString() == EndMarker;
}

// Name and FallbackSlot are not written: LoadFromFile takes the first from the file name and
// derives the second from the last slot.
void TGraphicFont::WriteToStream(TWriter& writer) const
{
    writer.WriteString(BeginMarker);
    writer.WriteInteger(int32_t(1));
    writer.WriteFloat(AverageWidth);
    writer.WriteFloat(MaxHeightAboveBaseline);
    writer.WriteFloat(SpaceWidthPercent);
    writer.WriteFloat(CharSpacingPercent);
    for (const auto& slot : Slots) {
        writer.WriteBoolean(slot != nullptr);
        if (slot)
            slot->WriteToStream(writer);
    }
    writer.WriteString(EndMarker);
}

QByteArray TGraphicFont::ToBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before the bytes are returned, so anything its
        // destructor still writes is included.
        TWriter writer(&buffer);
        WriteToStream(writer);
    }
    return bytes;
}

bool TGraphicFont::LoadFromFile(const QString& folder, const QString& name)
{
    Name = name;
    QFile file(folder + name + QStringLiteral(".zgs"));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QStringLiteral("Die Grafik-Schrift \"%1\" kann nicht geöffnet werden.").arg(name));
    bool ok = false;
    try {
        TReader reader(&file);
        ok = ReadFromStream(reader);
    } catch (...) {
        // Repeated on the failure path because the font scan keeps a partly read font, whose
        // lookups need a valid fallback. The last slot holds the question mark; -1 means there is
        // none.
        FallbackSlot = Slots[GraphicFontSlotCount - 1] ? GraphicFontSlotCount - 1 : -1;
        throw;
    }
    FallbackSlot = Slots[GraphicFontSlotCount - 1] ? GraphicFontSlotCount - 1 : -1;
    return ok;
}

void TGraphicFont::SaveToFile(const QString& folder)
{
    // Must precede ToBytes, which writes these metrics into the file.
    UpdateMetrics();
    const QByteArray bytes = ToBytes();
    QString cause;
    if (!WriteFileWhole(folder + Name + QStringLiteral(".zgs"), bytes, &cause))
        throw EWriteError(
            QStringLiteral("Die Grafik-Schrift \"%1\" konnte nicht gespeichert werden: %2").arg(Name, cause));
}

// Takes the greatest height above the baseline and the mean width over the occupied slots. Heights
// of 150 and 180 with widths of 100 and 140 give 180 and 120. Without characters both become 0.
void TGraphicFont::UpdateMetrics()
{
    double maxAbove = 0;
    double widths = 0;
    int defined = 0;
    for (const auto& slot : Slots) {
        if (!slot)
            continue;
        ++defined;
        maxAbove = std::max(maxAbove, double(slot->GetHeightAboveBaseline()));
        widths += slot->GetPixelWidth();
    }
    MaxHeightAboveBaseline = maxAbove;
    AverageWidth = defined > 0 ? widths / defined : 0;
}

// Tries the character itself, then its other case, then the fallback. A character outside the
// table, such as a space, gives -1 and not the fallback.
int TGraphicFont::GetCharSlot(QChar ch) const
{
    const int i = int(GraphicFontCharTable().indexOf(ch));
    if (i < 0)
        return -1;
    if (Slots[i])
        return i;
    // Slots 0 to 28 are the capitals with umlauts, 42 to 70 their small partners. An undefined ä
    // at 68 is thus looked for at 26, the Ä; ß at 71 has no partner.
    if (i <= 28 && Slots[i + GraphicFontCaseDistance])
        return i + GraphicFontCaseDistance;
    if (i >= 42 && i <= 70 && Slots[i - GraphicFontCaseDistance])
        return i - GraphicFontCaseDistance;
    return FallbackSlot;
}

TGFCharInfo* TGraphicFont::SlotChar(int slot) const
{
    // Accepts -1, so a result of GetCharSlot can be passed on unchecked. The font keeps ownership
    // of the character.
    return slot >= 0 && slot < GraphicFontSlotCount ? Slots[slot].get() : nullptr;
}

TGFCharInfo* TGraphicFont::FirstDefinedChar() const
{
    for (const auto& slot : Slots)
        if (slot)
            return slot.get();
    return nullptr;
}

// Replacing destroys the old character, and an index out of range destroys the one passed in.
// Metrics and FallbackSlot are not adjusted, so call UpdateMetrics after the last change.
void TGraphicFont::SetSlot(int slot, std::unique_ptr<TGFCharInfo> info)
{
    if (slot >= 0 && slot < GraphicFontSlotCount)
        Slots[slot] = std::move(info);
}

namespace {

void DrawFitted(QPainter& painter, const QImage& image, const QRectF& cell)
{
    if (image.isNull())
        return;
    // Scales up as well as down: a 100 by 50 picture in a cell of 40 becomes 40 by 20 and is moved
    // down by 10.
    const QSizeF size = QSizeF(image.size()).scaled(cell.size(), Qt::KeepAspectRatio);
    const QRectF target(cell.x() + (cell.width() - size.width()) / 2,
        cell.y() + (cell.height() - size.height()) / 2, size.width(), size.height());
    painter.drawImage(target, image);
}

} // namespace

void TGraphicFont::DrawCharGrid(QPainter& painter, const QRect& rect) const
{
    int left = rect.left() + 4;
    int top = rect.top() + 4;
    for (const auto& slot : Slots) {
        if (!slot)
            continue;
        // left plus width is used because QRect::right() lies one pixel short of it. In a width of
        // 100 the cells start at 4 and 48; the next, at 92, would end at 132 and wraps.
        if (left + 40 > rect.left() + rect.width()) {
            left = rect.left() + 4;
            top += 44;
        }
        // Stops at the first row that does not fit in full, so no cell is cut off at the bottom.
        if (top + 40 > rect.top() + rect.height())
            return;
        DrawFitted(painter, slot->GetImage(), QRectF(left, top, 40, 40));
        left += 44;
    }
}
