/*
 * Paints one element of a pattern with the fill that Kind selects, and keeps the colour list that
 * hands out one colour per element. The filling methods branch on Kind; a colour list without a
 * given brush goes through NextBrush, which moves a cursor that NextColor shares. A second cursor,
 * the row start, lets a caller begin each row at another colour. Brushes mirrors Colors entry by
 * entry, so a change to one must be made to the other. ReadFromReader and WriteToWriter must keep
 * the same order of values.
 */
#include "fills/pattern_element_fill.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/my_graphics.h"
#include "base/path_effects.h"
#include "base/random.h"
#include "blends/blend_kinds.h"
#include "blends/gp_blend_painting.h"
#include "blends/gp_hatch_painting.h"
#include "fills/textures.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TPatternFill::TPatternFill()
    : Texture(DefaultTexture())
    , Colors { 0xFFBA55D3, 0xFFFFE4E1 }
{
    RebuildBrushes();
}

TPatternFill::TPatternFill(ARGB color)
    : Kind(pfkColorList)
    , Texture(DefaultTexture())
    , Colors { color }
{
    RebuildBrushes();
}

// The two colour cursors are not copied and start at 0. The brushes belong to one fill through
// unique_ptr, so the copy makes its own.
TPatternFill::TPatternFill(const TPatternFill& source)
    : Kind(source.Kind)
    , Blend(source.Blend)
    , Texture(source.Texture)
    , Hatch(source.Hatch)
    , Random(source.Random)
    , Fixed(source.Fixed)
    , Rotate90(source.Rotate90)
    , Colors(source.Colors)
{
    RebuildBrushes();
}

TPatternFill::TPatternFill(TReader& reader)
    : Texture(DefaultTexture())
{
    ReadFromReader(reader);
    RebuildBrushes();
}

TPatternFill::~TPatternFill() = default;

void TPatternFill::Assign(const TPatternFill& source)
{
    // Assigning a fill to itself leaves its colour cursors where they are.
    if (&source == this)
        return;
    Kind = source.Kind;
    Blend = source.Blend;
    Texture = source.Texture;
    Hatch = source.Hatch;
    Random = source.Random;
    Fixed = source.Fixed;
    Rotate90 = source.Rotate90;
    Colors = source.Colors;
    ResetColorIndex();
    RebuildBrushes();
}

// Replaces every brush object, so pointers handed out by NextBrush before this call are no longer
// valid.
void TPatternFill::RebuildBrushes()
{
    Brushes.clear();
    Brushes.reserve(Colors.size());
    for (ARGB color : Colors)
        Brushes.push_back(std::make_unique<TGPSolidBrush>(color));
}

// ---- painting -----------------------------------------------------------------------------------

void TPatternFill::FillRect(
    TGPGraphics& graphics, const TGPRectF& rect, const TGPBrush* brush, bool asTexture)
{
    switch (Kind) {
    case pfkBlend:
        if (graphics.WorldToDevice().isRotating()) {
            // A turned rectangle as clip costs a mask of the whole device per element.
            TGPGraphicsPath path;
            path.AddRectangle(rect);
            PaintGPBlendInPath(graphics, path, rect, Blend);
        } else {
            PaintBlendInfo(graphics, rect, Blend);
        }
        break;
    case pfkTexture:
        if (Texture)
            Texture->FillRect(graphics, rect, Rotate90);
        break;
    case pfkHatch:
        // A hatch obeys Rotate90 only together with asTexture, while a texture obeys it either
        // way.
        PaintHatchInfoInRect(graphics, rect, Hatch, asTexture, asTexture && Rotate90);
        break;
    case pfkColorList:
        // A brush given by the caller leaves the colour cursor alone, so several elements can
        // share one colour without using up the list.
        if (!brush)
            brush = NextBrush();
        if (brush)
            graphics.FillRectangle(brush, rect);
        break;
    default:
        break;
    }
}

// Only a blend uses rect; the other kinds fill the outline without it.
void TPatternFill::FillPath(TGPGraphics& graphics, const TGPRectF& rect, const TGPBrush* brush,
    bool asTexture, const TGPGraphicsPath& path)
{
    switch (Kind) {
    case pfkBlend:
        PaintGPBlendInPath(graphics, path, rect, Blend);
        break;
    case pfkTexture:
        if (Texture)
            Texture->FillPath(graphics, path, Rotate90);
        break;
    case pfkHatch:
        PaintHatchInfoInPath(graphics, path, Hatch, asTexture, asTexture && Rotate90);
        break;
    case pfkColorList:
        if (!brush)
            brush = NextBrush();
        if (brush)
            graphics.FillPath(brush, &path);
        break;
    default:
        break;
    }
}

void TPatternFill::FillPathInBounds(
    TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPBrush* brush, bool asTexture)
{
    TGPRectF bounds;
    path.GetBounds(&bounds);
    FillPath(graphics, bounds, brush, asTexture, path);
}

void TPatternFill::FillPathAt(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPBrush* brush,
    bool asTexture, const TGPPointF& offset)
{
    // The shift is applied to a copy, so the caller can use the same outline again at another
    // offset. The bounds are taken after the shift, which moves a blend along with its element.
    TGPGraphicsPath moved(path);
    TGPMatrix shift;
    shift.Translate(offset.X, offset.Y);
    moved.Transform(&shift);
    FillPathInBounds(graphics, moved, brush, asTexture);
}

// ---- colour list --------------------------------------------------------------------------------

int TPatternFill::TakeListIndex()
{
    const int count = GetColorCount();
    if (count == 0)
        return -1;
    // The member Random hides the function of that name, hence the leading colons. A random pick
    // does not move the cursor.
    if (Random)
        return ::Random(count);
    // The list may have shrunk since the index was set.
    if (ColorIndex < 0 || ColorIndex >= count)
        ColorIndex = 0;
    // The answer is the cursor before it moves: with three colours and the cursor at 2 this call
    // gives 2 and the next one 0. Fixed holds the cursor, so elements keep one colour until a
    // caller moves it.
    const int index = ColorIndex;
    if (!Fixed)
        ColorIndex = (ColorIndex + 1) % count;
    return index;
}

const TGPSolidBrush* TPatternFill::NextBrush()
{
    const int index = TakeListIndex();
    return index < 0 ? nullptr : Brushes[size_t(index)].get();
}

ARGB TPatternFill::NextColor()
{
    const int index = TakeListIndex();
    return index < 0 ? kNoListColor : Colors[index];
}

ARGB TPatternFill::GetColor(int index) const
{
    return index >= 0 && index < GetColorCount() ? Colors[index] : kNoListColor;
}

void TPatternFill::SetColor(int index, ARGB color)
{
    if (index < 0 || index >= GetColorCount() || Colors[index] == color)
        return;
    Colors[index] = color;
    // The brush is recoloured in place, so a pointer to it stays usable.
    Brushes[size_t(index)]->SetColor(color);
}

void TPatternFill::AddColor(ARGB color)
{
    Colors.append(color);
    Brushes.push_back(std::make_unique<TGPSolidBrush>(color));
}

void TPatternFill::InsertColor(int index, ARGB color)
{
    // An index past the end appends and a negative one inserts at the front.
    index = std::clamp(index, 0, GetColorCount());
    Colors.insert(index, color);
    Brushes.insert(Brushes.begin() + index, std::make_unique<TGPSolidBrush>(color));
}

void TPatternFill::DeleteColor(int index)
{
    if (index < 0 || index >= GetColorCount())
        return;
    Colors.removeAt(index);
    Brushes.erase(Brushes.begin() + index);
    // Both cursors go back to 0, since either could now lie past the end.
    ResetColorIndex();
}

void TPatternFill::MoveColor(int from, int to)
{
    const int count = GetColorCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    Colors.move(from, to);
    // The brush must land where QList::move puts the colour, and there the target counts after the
    // removal. Moving 0 to 2 in A, B, C gives B, C, A in both lists.
    auto brush = std::move(Brushes[size_t(from)]);
    Brushes.erase(Brushes.begin() + from);
    Brushes.insert(Brushes.begin() + to, std::move(brush));
}

void TPatternFill::SetColorIndex(int index)
{
    // An empty list gives 0. The row start stays as it was, so RestoreRowStart can still return to
    // it.
    ColorIndex = std::clamp(index, 0, std::max(0, GetColorCount() - 1));
}

void TPatternFill::ShiftRowStart(int delta)
{
    const int last = std::max(0, GetColorCount() - 1);
    // A step past either end lands on the opposite end and drops the remainder. With three
    // colours, 2 + 1 gives 0, 2 + 2 also gives 0, and 0 - 1 gives 2.
    RowStart += delta;
    if (delta > 0 && RowStart > last)
        RowStart = 0;
    else if (RowStart < 0)
        RowStart = last;
    ColorIndex = RowStart;
}

bool TPatternFill::IsOpaque() const
{
    // DrawRing uses this answer to decide whether the last element of a ring has to pass under the
    // first.
    switch (Kind) {
    case pfkBlend:
        return Blend.IsOpaque();
    case pfkHatch:
        return Hatch.IsOpaque();
    case pfkTexture:
    case pfkColorList:
        return true;
    default:
        return false;
    }
}

bool TPatternFill::RadiatesFromOutline() const
{
    // Such a blend changes with the shape it fills, so LaidOverRect refuses it and the outline
    // must not be cut to hide an overlap.
    return Kind == pfkBlend && (Blend.Kind == bfToOuter || Blend.Kind == bfToInner);
}

// ---- preview ------------------------------------------------------------------------------------

namespace {

void DrawGlowLabel(TGPGraphics& graphics, const QString& text, const TGPRectF& rect)
{
    DrawTextGlow(graphics, text, SharedArialFamily(), 6, 0xFFFFFFFF, 0xFF000000, SharedCentredFormat(), rect,
        FontStyleBold, 12);
}

} // namespace

void TPatternFill::PaintPreview(QPainter& canvas, const QRect& rect)
{
    TMyGraphics graphics(&canvas, false, true);
    const TGPRectF area(REAL(rect.x()), REAL(rect.y()), REAL(rect.width()), REAL(rect.height()));
    switch (Kind) {
    case pfkNone: {
        graphics.FillRectangle(&SharedWhiteBrush(), area);
        TGPRectF bounds;
        graphics.DrawLabelBoxInRect(QStringLiteral("Keine Füllung"), rect, 12, 0xFF000000, bounds);
        break;
    }
    case pfkBlend:
        PaintBlendInfo(graphics, area, Blend);
        DrawGlowLabel(graphics, BlendKindName(Blend.Kind), area);
        break;
    case pfkTexture:
        if (Texture)
            Texture->FillRect(graphics, area, Rotate90);
        break;
    case pfkHatch:
        // As the hatch picker shows it: dots of the screen.
        PaintHatchOnCanvas(canvas, rect, Hatch.Style, Hatch.BackColor, Hatch.ForeColor);
        break;
    case pfkColorList: {
        const int count = GetColorCount();
        if (count == 0)
            break;
        // Swatches are at least 10 pixels wide, so a long list is cut short: 20 colours in 100
        // pixels show the first 10. The brushes are taken by index, which leaves the cursor
        // untouched.
        const int swatch = std::max(10, rect.width() / count);
        const int shown = std::min(count, int(std::lround(double(rect.width()) / swatch)));
        for (int i = 0; i < shown; ++i)
            graphics.FillRectangle(Brushes[size_t(i)].get(),
                TGPRectF(REAL(rect.x() + i * swatch), area.Y, REAL(swatch), area.Height));
        if (Random)
            DrawGlowLabel(graphics, QStringLiteral("(zufällig)"), area);
        break;
    }
    default:
        break;
    }
}

// ---- stream -------------------------------------------------------------------------------------

void TPatternFill::ReadFromReader(TReader& reader)
{
    const int32_t kind = reader.ReadInteger();
    // An unknown kind becomes an empty fill, but its remaining values are still read so that the
    // stream stays in step for whatever follows.
    Kind = kind >= 0 && kind <= int32_t(pfkColorList) ? uint8_t(kind) : uint8_t(pfkNone);
    Blend.ReadFromReader(reader);
    Texture = TexturesOf(reader).ReadReference(reader);
    Hatch.ReadFromReader(reader);
    const int32_t count = reader.ReadInteger();
    if (count < 0 || count > kMaxPatternFillColors)
        throw EReadError(
            QStringLiteral("Die Farbliste einer Musterfüllung ist beschädigt (%1 Farben).").arg(count));
    // The count is checked against the bytes left before memory is reserved for it. The product is
    // formed in 64 bits.
    reader.CheckRemaining(qint64(count) * TReader::MinIntegerBytes);
    Colors.clear();
    Colors.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        Colors.append(ARGB(reader.ReadInt64()));
    Random = reader.ReadBoolean();
    Fixed = reader.ReadBoolean();
    Rotate90 = reader.ReadBoolean();
    ResetColorIndex();
    RebuildBrushes();
}

// A missing texture is stored as a reference to the default one, because the reader expects a
// reference whatever the kind.
void TPatternFill::WriteToWriter(TWriter& writer) const
{
    writer.WriteInteger(int32_t(Kind));
    Blend.WriteToWriter(writer);
    (Texture ? Texture : DefaultTexture())->WriteReference(writer);
    Hatch.WriteToWriter(writer);
    writer.WriteInteger(int32_t(Colors.size()));
    // Colours go out as 64-bit values: an opaque one such as 0xFF000000 is larger than a signed
    // 32-bit integer can hold.
    for (ARGB color : Colors)
        writer.WriteInteger(int64_t(color));
    writer.WriteBoolean(Random);
    writer.WriteBoolean(Fixed);
    writer.WriteBoolean(Rotate90);
}
