#include "fills/fill_info.h"

#include "base/gdip_stuff.h"
#include "base/my_graphics.h"
#include "fills/textures.h"
#include "pictures/bild_basis.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_region.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRect>

#include <cmath>
#include <optional>

namespace {

void Replace(TFillPtr& slot, TFillBasic* fill)
{
    if (!fill)
        fill = EmptyFill();
    if (fill != slot.get())
        slot.reset(fill);
}

template <class T> void SetByKind(TFillPtr& slot, const T& fill)
{
    if (slot->Code == fill.Code)
        slot->Assign(fill);
    else
        slot.reset(T::CreateCopy(fill).release());
}

TGPRectF Inflated(const TGPRectF& rect, float by)
{
    return TGPRectF(rect.X - by, rect.Y - by, rect.Width + 2 * by, rect.Height + 2 * by);
}

constexpr double kPreviewScale = 0.4;

} // namespace

TFillInfo::TFillInfo(bool visible, uint8_t visibleStorage)
    : Structure(EmptyStructure())
    , Visible(visible)
    , VisibleStorage(visibleStorage)
    , m_baseFill(EmptyFillPtr())
    , m_secondFill(EmptyFillPtr())
    , m_pattern(EmptyPatternPtr())
{
}

TFillInfo::~TFillInfo() = default;

std::unique_ptr<TFillInfo> TFillInfo::CreateWithBlend(
    uint8_t kind, ARGB color1, ARGB color2, bool visible, uint8_t visibleStorage)
{
    auto fill = std::make_unique<TFillInfo>(visible, visibleStorage);
    fill->SetBaseFill(TFillBlending::CreateWithColors(kind, color1, color2).release());
    return fill;
}

std::unique_ptr<TFillInfo> TFillInfo::CreateCopy(const TFillInfo& source)
{
    auto fill = std::make_unique<TFillInfo>(source.Visible, source.VisibleStorage);
    fill->Assign(source);
    return fill;
}

void TFillInfo::Assign(const TFillInfo& source)
{
    if (&source == this)
        return;
    SetBaseFill(source.m_baseFill->Clone());
    SetSecondFill(source.m_secondFill->Clone());
    SetPattern(source.m_pattern.get());
    StructureOn = source.StructureOn;
    Structure = source.Structure;
    Visible = source.Visible;
    VisibleStorage = source.VisibleStorage;
}

void TFillInfo::SetBaseFill(TFillBasic* fill)
{
    Replace(m_baseFill, fill);
}

void TFillInfo::SetSecondFill(TFillBasic* fill)
{
    Replace(m_secondFill, fill);
}

void TFillInfo::SetPattern(const TPatternBasic* pattern)
{
    if (pattern == m_pattern.get())
        return;
    m_pattern = pattern ? pattern->Clone() : EmptyPatternPtr();
}

void TFillInfo::SetBaseImage(const TFillImage& fill)
{
    SetByKind(m_baseFill, fill);
}
void TFillInfo::SetBaseBlending(const TFillBlending& fill)
{
    SetByKind(m_baseFill, fill);
}
void TFillInfo::SetBaseTexture(const TFillTexture& fill)
{
    SetByKind(m_baseFill, fill);
}
void TFillInfo::SetBaseHatch(const TFillHatch& fill)
{
    SetByKind(m_baseFill, fill);
}
void TFillInfo::SetSecondImage(const TFillImage& fill)
{
    SetByKind(m_secondFill, fill);
}
void TFillInfo::SetSecondBlending(const TFillBlending& fill)
{
    SetByKind(m_secondFill, fill);
}
void TFillInfo::SetSecondTexture(const TFillTexture& fill)
{
    SetByKind(m_secondFill, fill);
}
void TFillInfo::SetSecondHatch(const TFillHatch& fill)
{
    SetByKind(m_secondFill, fill);
}

void TFillInfo::SetBaseImageFile(const QString& fileName)
{
    if (auto* image = dynamic_cast<TFillImage*>(m_baseFill.get()))
        image->Bild->LoadFromFile(fileName);
    else
        SetBaseFill(TFillImage::CreateFromFile(fileName).release());
}

namespace {

// A picture of tiny figures over an A5 card is about a megabyte at this resolution; its bytes
// grow with the square of it.
constexpr int kPatternPictureDpi = 200;
// Gaps the readers' clips would close are drawn by the page view's own clips: at the printer's
// pixels up to those of a common one, where its gaps of a pixel or two fall as on the screen.
constexpr int kFineGapsPictureDpi = 300;

} // namespace

void TFillInfo::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    if (!Visible)
        return;
    TGPStateGuard guard(graphics);
    graphics.IntersectClip(rect);
    // A pattern of too many figures for a PDF is one tile repeated where its repetitions look
    // alike and nothing shows through them, else the whole fill one picture; so is one whose
    // gaps the readers' clips would close.
    const bool throughPattern = m_pattern->UseSecondFill && m_secondFill->Code != fillNone;
    const bool tooFine = PatternTooFineForVectors(*m_pattern, graphics);
    if (tooFine
        || (PatternTooManyForVectors(*m_pattern, graphics, rect)
            && (throughPattern || !m_pattern->DrawsAsTile(graphics, rect)))) {
        // Gaps of a pixel or two keep their colours only without loss, their edges on the
        // clip's only smoothed as the page view smooths them.
        graphics.DrawAsPicture(
            rect, tooFine ? kFineGapsPictureDpi : kPatternPictureDpi,
            [&](TGPGraphics& picture) { DrawLayers(picture, rect); },
            tooFine ? TGPGraphics::TPictureForm::Exact : TGPGraphics::TPictureForm::Photo);
        return;
    }
    DrawLayers(graphics, rect);
}

void TFillInfo::DrawLayers(TGPGraphics& graphics, const TGPRectF& rect)
{
    m_baseFill->Draw(graphics, rect);
    if (m_pattern->UseSecondFill && m_secondFill->Code != fillNone)
        m_pattern->DrawWithBackground(graphics, rect, *m_secondFill);
    else
        m_pattern->Draw(graphics, rect);
    if (StructureOn)
        Structure->Draw(graphics, rect, false);
}

std::unique_ptr<TGPBrush> TFillInfo::OneBrushOver(const TGPRectF& rect) const
{
    if (!Visible || m_pattern->Code != patNone || StructureOn)
        return nullptr;
    return m_baseFill->OneBrushOver(rect);
}

void TFillInfo::DrawInPath(TGPGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path)
{
    TGPStateGuard guard(graphics);
    graphics.SetClip(&path, CombineModeIntersect);
    Draw(graphics, rect);
}

namespace {

// The figures of a path, each with its curves.
QList<QPainterPath> Figures(const QPainterPath& path)
{
    QList<QPainterPath> figures;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            figures.append(QPainterPath(e));
        } else if (figures.isEmpty()) {
            return {};
        } else if (e.isLineTo()) {
            figures.back().lineTo(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            figures.back().cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        } else {
            return {};
        }
    }
    return figures;
}

// Whether a path is one closed figure whose points (ends and control points) are the corners of
// a convex polygon walked once around. Its curves are then convex too: a line crosses a Bézier
// no more often than the polygon of its points.
bool IsOneConvexFigure(const QPainterPath& path)
{
    const int n = path.elementCount();
    if (n < 4 || !path.elementAt(0).isMoveTo()
        || QPointF(path.elementAt(n - 1)) != QPointF(path.elementAt(0)))
        return false;
    QPolygonF points;
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0 && path.elementAt(i).isMoveTo())
            return false;
        const QPointF p = path.elementAt(i);
        if (points.isEmpty() || p != points.back())
            points.append(p);
    }
    if (points.size() < 3)
        return false;
    double turned = 0;
    int sign = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF a = points[(i + 1) % points.size()] - points[i];
        const QPointF b = points[(i + 2) % points.size()] - points[(i + 1) % points.size()];
        const double cross = a.x() * b.y() - a.y() * b.x();
        const double dot = a.x() * b.x() + a.y() * b.y();
        const double lengths = std::hypot(a.x(), a.y()) * std::hypot(b.x(), b.y());
        // Points in line (a side running on into a curve) turn neither way; arithmetic noise of
        // a millionth is no dent.
        if (std::abs(cross) <= 1e-6 * lengths) {
            if (dot < 0)
                return false;
            continue;
        }
        const int turn = cross > 0 ? 1 : -1;
        if (sign != 0 && turn != sign)
            return false;
        sign = turn;
        turned += std::atan2(cross, dot);
    }
    return sign != 0 && std::abs(std::abs(turned) - 2 * M_PI) < 1e-3;
}

// The clip of a fill reaching under the whole line (outer) or ending at its inner edge, with
// its curves: for one convex figure the stroke's two sides are convex curves, the outer one
// bounding the figure with the line, the inner one the figure without it. Anything else (and
// a side turning back where the figure bends tighter than half the line) gives nothing.
std::optional<TGPGraphicsPath> ConvexLineSide(const TGPGraphicsPath& path, float lineWidth, bool outer)
{
    const QPainterPath figure = path.ToQPainterPath();
    if (!(lineWidth > 0) || !IsOneConvexFigure(figure))
        return std::nullopt;
    // The joins of the solid pen the flat road widens with.
    const TGPPen pen(0xFF000000, lineWidth);
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(pen.GetMiterLimit());
    const QList<QPainterPath> sides = Figures(stroker.createStroke(figure));
    if (sides.size() != 2)
        return std::nullopt;
    const bool firstOuter = sides[0].controlPointRect().contains(sides[1].controlPointRect());
    if (firstOuter == sides[1].controlPointRect().contains(sides[0].controlPointRect()))
        return std::nullopt;
    const QPainterPath& side = sides[firstOuter == outer ? 0 : 1];
    if (!IsOneConvexFigure(side))
        return std::nullopt;
    return TGPGraphicsPath::FromQPainterPath(side, FillModeWinding);
}

// Whether the graphics' clip holds the whole area: then cutting the clip to it is the same as
// adding the area to the clip cut to the figure inside it.
bool ClipHolds(const TGPGraphics& graphics, const TGPGraphicsPath& area)
{
    TGPRegion clip;
    graphics.GetClip(&clip);
    if (clip.Infinite())
        return true;
    const QPainterPath inner = area.ToQPainterPath();
    return clip.Area().controlPointRect().contains(inner.controlPointRect()) && clip.Area().contains(inner);
}

} // namespace

void TFillInfo::DrawInPathWithLine(TGPGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path,
    float lineWidth, uint8_t linePosition)
{
    TGPStateGuard guard(graphics);
    // One clip with its curves where the figure is convex; the arithmetic of areas below
    // flattens them.
    if (linePosition == 1 || linePosition == 2) {
        const bool under = linePosition == 1;
        const std::optional<TGPGraphicsPath> side = ConvexLineSide(path, lineWidth, under);
        if (side && (!under || ClipHolds(graphics, *side))) {
            graphics.SetClip(&*side, CombineModeIntersect);
            Draw(graphics, Inflated(rect, under ? lineWidth / 2 : -lineWidth / 2));
            return;
        }
    }
    graphics.SetClip(&path, CombineModeIntersect);
    TGPRectF fillRect = rect;
    if (linePosition == 1 || linePosition == 2) {
        // A solid pen of its own: a shared pen may carry the dashes of its last user.
        const TGPPen pen(0xFF000000, lineWidth);
        std::unique_ptr<TGPGraphicsPath> outline(path.Clone());
        outline->Widen(&pen, nullptr, 0.25f);
        if (linePosition == 1) {
            graphics.SetClip(outline.get(), CombineModeUnion);
            fillRect = Inflated(rect, lineWidth / 2);
        } else {
            graphics.SetClip(outline.get(), CombineModeExclude);
            fillRect = Inflated(rect, -lineWidth / 2);
        }
    }
    Draw(graphics, fillRect);
}

void TFillInfo::PaintPreview(const TFillInfo* fill, QPainter& canvas, const QRect& box)
{
    canvas.save();
    if (!fill) {
        canvas.fillRect(box, Qt::white);
        if (box.width() > 250 && box.height() > 50) {
            canvas.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 5));
            canvas.drawLine(box.topLeft(), box.bottomRight());
            canvas.drawLine(box.bottomLeft(), box.topRight());
        }
        canvas.setPen(QColor(0x80, 0x80, 0x80));
        canvas.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Kein Füllung"));
        canvas.restore();
        return;
    }
    const TGPRectF rect(0, 0, REAL(std::lround(box.width() / kPreviewScale)),
        REAL(std::lround(box.height() / kPreviewScale)));
    {
        TMyGraphics graphics(&canvas, false, true);
        graphics.TranslateTransform(REAL(box.x()), REAL(box.y()));
        graphics.ScaleTransform(REAL(kPreviewScale), REAL(kPreviewScale));
        graphics.FillRectangle(&SharedCheckerBrush(), rect);
        const_cast<TFillInfo*>(fill)->Draw(graphics, rect);
    }
    canvas.restore();
}

void TFillInfo::ClearSourceNames()
{
    m_baseFill->ClearSourceName();
    m_secondFill->ClearSourceName();
}

void TFillInfo::MarkStructureUsed()
{
    if (Visible && StructureOn)
        Structure->Used = true;
}

void TFillInfo::ReadFromReader(TReader& reader)
{
    if (VisibleStorage == fvsInRecord)
        Visible = reader.ReadBoolean();
    StructureOn = reader.ReadBoolean();
    TFillPtr baseFill = ReadFillFromReader(reader);
    TFillPtr secondFill = ReadFillFromReader(reader);
    TPatternPtr pattern = ReadPatternFromReader(reader);
    Structure = StructuresOf(reader).ReadReference(reader);
    m_baseFill = std::move(baseFill);
    m_secondFill = std::move(secondFill);
    m_pattern = std::move(pattern);
}

void TFillInfo::ReadOldFormat(TReader& reader)
{
    const int version = reader.Version.Minor;
    if (VisibleStorage == fvsInRecord)
        Visible = reader.ReadBoolean();
    const uint8_t code = RemapOldFillKind(reader.ReadInteger());
    const TOldBlendSettings blend
        = version >= 10 ? ReadOldBlendSettingsV10(reader) : ReadOldBlendSettings(reader);
    const QString textureName = reader.ReadString();
    TOldHatchSettings hatch;
    if (version >= 10)
        hatch = ReadOldHatchSettings(reader);
    TBild scratch;
    scratch.ReadFromReader(reader, version, false);

    switch (code) {
    case fillImage:
        SetBaseFill(TFillImage::CreateFromBild(scratch).release());
        break;
    case fillBlending:
        SetBaseFill(TFillBlending::CreateFromOldSettings(blend).release());
        break;
    case fillTexture:
        SetBaseFill(TFillTexture::CreateByName(textureName, TexturesOf(reader)).release());
        break;
    case fillHatch:
        SetBaseFill(TFillHatch::CreateFromOldSettings(hatch).release());
        break;
    default:
        SetBaseFill(nullptr);
        break;
    }
}

void TFillInfo::ReadOldestFormat(TReader& reader)
{
    SetBaseFill(TFillBlending::CreateFromOldSettings(ReadOldestBlendSettings(reader)).release());
}

void TFillInfo::WriteToWriter(TWriter& writer) const
{
    if (VisibleStorage == fvsInRecord)
        writer.WriteBoolean(Visible);
    writer.WriteBoolean(StructureOn);
    m_baseFill->WriteToWriter(writer);
    m_secondFill->WriteToWriter(writer);
    m_pattern->WriteToWriter(writer);
    Structure->WriteReference(writer);
}
