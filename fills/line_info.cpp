#include "fills/line_info.h"

#include "base/colors.h"
#include "base/gdip_stuff.h"
#include "fills/textures.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_pen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr ARGB kDefaultStrokeColor = 0xFF0000FF;
constexpr float kDefaultStrokeStart = 0.4f;
constexpr float kDefaultStrokeWidth = 0.2f;
// Far more strokes than anyone draws; guards the count read from a file.
constexpr int32_t kMaxStrokes = 1000;
// The smallest stroke record: three values of at least two bytes each.
constexpr int32_t kMinStrokeBytes = 6;

// The stroke fractions the border frame offers: a start of 0..100 % of the line width.
float CheckedStrokeFraction(float value, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback;
}

uint8_t CheckedDashKind(int32_t kind)
{
    return kind >= 0 && kind <= TGPExtPen::kMaxDashKind ? uint8_t(kind) : 0;
}

int32_t CheckedDashCap(int32_t cap)
{
    return cap == DashCapRound || cap == DashCapTriangle ? cap : int32_t(DashCapFlat);
}

uint8_t CheckedPosition(int32_t position)
{
    return position >= lpCentre && position <= lpOuter ? uint8_t(position) : uint8_t(lpCentre);
}

TGPRectF Deflated(const TGPRectF& rect, float by)
{
    return TGPRectF(rect.X + by, rect.Y + by, rect.Width - 2 * by, rect.Height - 2 * by);
}

// The brush also clips to the rectangle it is laid out in. Were that rectangle the exact bounds
// of the widened line, its edges would lie on the line's outer edges; under a turned graphics
// the two no longer meet exactly on the device, and intersecting them can lose the outline's
// inner hole, so the brush would fill everything inside the line. A margin of a ten-thousandth
// of the size keeps them apart and moves the brush by no visible amount; an unturned graphics
// maps both exactly and keeps the exact bounds.
TGPRectF BrushRect(const TGPGraphics& graphics, const TGPRectF& bounds)
{
    TGPMatrix world;
    graphics.GetTransform(&world);
    if (world.ToQ().m12() == 0 && world.ToQ().m21() == 0)
        return bounds;
    constexpr float kRelativeMargin = 1e-4f;
    const float margin = std::max({ bounds.Width, bounds.Height, 1.0f }) * kRelativeMargin;
    return TGPRectF(
        bounds.X - margin, bounds.Y - margin, bounds.Width + 2 * margin, bounds.Height + 2 * margin);
}

// Switches the pen to the gap pattern for one drawing and back afterwards, also on failure.
class TInvertedDashes {
public:
    explicit TInvertedDashes(TGPExtPen& pen)
        : m_pen(pen)
    {
        m_pen.SetDashInverted(true);
    }
    ~TInvertedDashes() { m_pen.SetDashInverted(false); }
    TInvertedDashes(const TInvertedDashes&) = delete;
    TInvertedDashes& operator=(const TInvertedDashes&) = delete;

private:
    TGPExtPen& m_pen;
};

} // namespace

// --- TMultiLineInfo --------------------------------------------------------------------

TMultiLineInfo::TMultiLineInfo(ARGB color, float start, float strokeWidth)
    : m_color(color)
    , m_start(start)
    , m_strokeWidth(strokeWidth)
    , m_pen(std::make_unique<TGPExtPen>(color, 1.0f))
{
    UpdateCompoundArray();
}

TMultiLineInfo::TMultiLineInfo(const TMultiLineInfo& source)
    : TMultiLineInfo(source.m_color, source.m_start, source.m_strokeWidth)
{
}

TMultiLineInfo::~TMultiLineInfo() = default;

void TMultiLineInfo::SetColor(ARGB color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_pen->SetColor(color);
}

void TMultiLineInfo::SetStart(float start)
{
    if (start == m_start)
        return;
    m_start = start;
    UpdateCompoundArray();
}

void TMultiLineInfo::SetStrokeWidth(float strokeWidth)
{
    if (strokeWidth == m_strokeWidth)
        return;
    m_strokeWidth = strokeWidth;
    UpdateCompoundArray();
}

void TMultiLineInfo::UpdateCompoundArray()
{
    const REAL bands[2] = { m_start, std::min(m_start + m_strokeWidth, 1.0f) };
    m_pen->SetCompoundArray(bands, 2);
}

// --- TMultiLineInfos -------------------------------------------------------------------

TMultiLineInfos::TMultiLineInfos()
    : TMultiLineInfos(true)
{
}

TMultiLineInfos::TMultiLineInfos(bool withDefaultStroke)
{
    if (withDefaultStroke)
        Add(std::make_unique<TMultiLineInfo>(kDefaultStrokeColor, kDefaultStrokeStart, kDefaultStrokeWidth));
}

void TMultiLineInfos::Add(std::unique_ptr<TMultiLineInfo> stroke)
{
    m_strokes.Add(stroke.get());
    stroke.release();
}

void TMultiLineInfos::Assign(const TMultiLineInfos& source)
{
    if (&source == this)
        return;
    Clear();
    for (const TMultiLineInfo* stroke : source.m_strokes)
        Add(std::make_unique<TMultiLineInfo>(*stroke));
}

void TMultiLineInfos::Draw(TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPExtPen& pen) const
{
    for (TMultiLineInfo* stroke : m_strokes) {
        stroke->Pen().SetWidth(pen.GetWidth());
        stroke->Pen().SetDashKind(pen.GetDashKind());
        graphics.DrawPath(&stroke->Pen(), &path);
    }
}

// --- TLineInfo -------------------------------------------------------------------------

TLineInfo::TLineInfo(uint8_t blendKind, ARGB color1, ARGB color2, float width)
    : Width(width)
    , LineFill(std::make_unique<TFillLine>(blendKind, color1, color2, true))
    , GapFill(std::make_unique<TFillLine>(bfVert, 0xFFFF0000, 0xFFFFFF00, false))
    , Strokes(std::make_unique<TMultiLineInfos>())
{
}

TLineInfo::~TLineInfo() = default;

void TLineInfo::Assign(const TLineInfo& source)
{
    if (&source == this)
        return;
    Width = source.Width;
    DashKind = source.DashKind;
    DashCap = source.DashCap;
    Position = source.Position;
    MultiLine = source.MultiLine;
    LineFill->Assign(*source.LineFill);
    GapFill->Assign(*source.GapFill);
    Strokes->Assign(*source.Strokes);
}

void TLineInfo::PaintWithBrush(TGPGraphics& graphics, const TGPGraphicsPath& path, TGPExtPen& pen,
    TFillLine& brush, TGPGraphicsPath* workPath) const
{
    if (brush.IsSingleColor() || !workPath) {
        pen.SetColor(brush.SingleColor());
        graphics.DrawPath(&pen, &path);
        return;
    }
    // Other brushes are laid out over the whole widened line, so a blend runs across it. A line
    // thinner than a device pixel is widened to one as the pen draws it (else a faint trace).
    const std::unique_ptr<TGPPen> drawn = graphics.PenAsDrawn(pen);
    const TGPPen& outlinePen = drawn ? *drawn : pen;
    workPath->AddPath(&path, false);
    if (workPath->Widen(&outlinePen, nullptr, 0.1f) != Ok) {
        workPath->Reset();
        return;
    }
    TGPRectF bounds;
    workPath->GetBounds(&bounds);
    TGPRectF rect = BrushRect(graphics, bounds);
    // A hatch lies from the world's origin and its rectangle only bounds it: laid a unit beyond,
    // its smoothed edge does not lie on the outline's, which smoothed a hairline twice (a hatched
    // one showed at half its strength on the screen and in print).
    if (brush.Code == fillHatch)
        rect = Deflated(rect, -1);
    // Fine dashes as a clip lose their gaps in Ghostscript: they go in as a masked picture.
    if (DashGapsCloseOnCoarseRasters(graphics, outlinePen))
        PaintThroughDashMask(graphics, *workPath, [&](TGPGraphics& tile) { brush.Draw(tile, rect); });
    else
        brush.DrawInPath(graphics, rect, *workPath);
    workPath->Reset();
}

void TLineInfo::StrokePath(TGPGraphics& graphics, const TGPGraphicsPath& path) const
{
    if (!TGPPen::IsUsableWidth(Width))
        return;
    TGPExtPen pen(0xFF000000, Width);
    pen.SetDashKind(DashKind);
    pen.SetDashCap(static_cast<::DashCap>(DashCap));

    std::unique_ptr<TGPGraphicsPath> workPath;
    if ((LineFill->Visible && !LineFill->IsSingleColor()) || (GapFill->Visible && !GapFill->IsSingleColor()))
        workPath = std::make_unique<TGPGraphicsPath>(FillModeWinding);

    if (GapFill->Visible && DashKind != 0) {
        TInvertedDashes gaps(pen);
        PaintWithBrush(graphics, path, pen, *GapFill, workPath.get());
    }
    if (LineFill->Visible)
        PaintWithBrush(graphics, path, pen, *LineFill, workPath.get());
    if (MultiLine)
        Strokes->Draw(graphics, path, pen);
}

void TLineInfo::ShrinkRectToInside(TGPRectF& rect) const
{
    if (Position == lpCentre)
        rect = Deflated(rect, Width / 2);
    else if (Position == lpOuter)
        rect = Deflated(rect, Width);
}

TGPRectF TLineInfo::GetInnerRect(const TGPRectF& rect) const
{
    TGPRectF inner = rect;
    ShrinkRectToInside(inner);
    return inner;
}

TGPRectF TLineInfo::DeflateRectByHalfWidth(const TGPRectF& rect) const
{
    return Deflated(rect, Width / 2);
}

TGPRectF TLineInfo::DeflateRectByWidth(const TGPRectF& rect) const
{
    return Deflated(rect, Width);
}

void TLineInfo::ShrinkRectByWidth(TGPRectF& rect) const
{
    rect = Deflated(rect, Width);
}

float CheckedLineWidth(double width, float fallback, float maximum)
{
    if (!std::isfinite(width))
        return fallback;
    return float(std::clamp(width, double(kMinLineWidth), double(maximum)));
}

void TLineInfo::ReadFromReader(TReader& reader)
{
    Width = CheckedLineWidth(reader.ReadFloat());
    DashKind = CheckedDashKind(reader.ReadInteger());
    DashCap = CheckedDashCap(reader.ReadInteger());
    Position = CheckedPosition(reader.ReadInteger());
    MultiLine = reader.ReadBoolean();
    auto lineFill = std::make_unique<TFillLine>(reader);
    auto gapFill = std::make_unique<TFillLine>(reader);

    const int32_t count = reader.ReadInteger();
    if (count < 0 || count > kMaxStrokes)
        throw EReadError(QStringLiteral("Ungültige Anzahl überlagerter Linien: %1").arg(count));
    reader.CheckRemaining(qint64(count) * kMinStrokeBytes);
    auto strokes = std::make_unique<TMultiLineInfos>(false);
    const bool argbColors = reader.Version.Minor >= 13;
    for (int32_t i = 0; i < count; ++i) {
        const ARGB color = argbColors ? ARGB(reader.ReadInt64()) : ColorToARGB(TColor(reader.ReadInteger()));
        const float start = CheckedStrokeFraction(reader.ReadSingle(), kDefaultStrokeStart);
        const float strokeWidth = CheckedStrokeFraction(reader.ReadSingle(), kDefaultStrokeWidth);
        strokes->Add(std::make_unique<TMultiLineInfo>(color, start, strokeWidth));
    }
    LineFill = std::move(lineFill);
    GapFill = std::move(gapFill);
    Strokes = std::move(strokes);
}

void TLineInfo::ReadOldFormat(TReader& reader)
{
    const int version = reader.Version.Minor;
    LineFill->Code = RemapOldFillKind(reader.ReadInteger());
    Width = CheckedLineWidth(reader.ReadInteger());
    if (version < 10)
        LineFill->Blending->Blend.ReadOldFormat(reader);
    else
        LineFill->Blending->Blend.ReadOldFormatV10(reader);
    LineFill->Texture->SetTextureName(reader.ReadString(), TexturesOf(reader));
    if (version >= 10)
        ReadOldHatchIntoInfo(reader, LineFill->Hatch->Hatch);
    LineFill->Visible = LineFill->Code != fillNone;
}

void TLineInfo::ReadOldestFormat(TReader& reader)
{
    // The owner has read the width just before.
    Width = CheckedLineWidth(Width);
    LineFill->Code = fillBlending;
    LineFill->Blending->Blend.ReadOldestFormat(reader);
}

void TLineInfo::WriteToWriter(TWriter& writer) const
{
    writer.WriteFloat(Width);
    writer.WriteInteger(int32_t(DashKind));
    writer.WriteInteger(DashCap);
    writer.WriteInteger(int32_t(Position));
    writer.WriteBoolean(MultiLine);
    LineFill->WriteToWriter(writer);
    GapFill->WriteToWriter(writer);
    writer.WriteInteger(int32_t(Strokes->GetCount()));
    for (qsizetype i = 0; i < Strokes->GetCount(); ++i) {
        const TMultiLineInfo* stroke = Strokes->GetItem(i);
        writer.WriteInteger(int64_t(stroke->GetColor()));
        writer.WriteFloat(stroke->GetStart());
        writer.WriteFloat(stroke->GetStrokeWidth());
    }
}

// --- TLineStyle ------------------------------------------------------------------------

TLineStyle::TLineStyle(ARGB color, float width, uint8_t dashKind, bool visible)
    : Visible(visible)
    , Color(color)
    , Width(width)
    , DashKind(dashKind)
{
}

TLineStyle::TLineStyle(TReader& reader)
    : TLineStyle(0xFF000000, 1, 0, false)
{
    ReadFromReader(reader);
}

std::unique_ptr<TGPExtPen> TLineStyle::CreatePen() const
{
    auto pen = std::make_unique<TGPExtPen>(Color, Width);
    pen->SetDashKind(DashKind);
    return pen;
}

void TLineStyle::ApplyToPen(TGPExtPen& pen) const
{
    pen.SetColor(Color);
    pen.SetWidth(Width);
    pen.SetDashKind(DashKind);
}

void TLineStyle::ReadFromReader(TReader& reader)
{
    Visible = reader.ReadBoolean();
    Color = ARGB(reader.ReadInt64());
    Width = CheckedLineWidth(reader.ReadFloat(), kDefaultLineStyleWidth, kMaxLineStyleWidth);
    DashKind = CheckedDashKind(reader.ReadInteger());
}

void TLineStyle::WriteToWriter(TWriter& writer) const
{
    writer.WriteBoolean(Visible);
    writer.WriteInteger(int64_t(Color));
    writer.WriteFloat(Width);
    writer.WriteInteger(int32_t(DashKind));
}
