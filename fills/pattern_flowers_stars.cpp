/*
 * Draws three motifs that repeat over an area: flowers, stars, and circles around a centre. Each
 * kind's Draw creates the outline pens, hands over to TPatternRepeat::Draw and drops the pens
 * afterwards; DrawMotif paints one motif and strokes only where a pen exists. GetMotifBounds and
 * AddMotifPath describe the same motif as a size and as an outline, so a change of geometry must
 * be made in all three. Flowers and circles share DrawRing for their outer elements, while stars
 * build their own path and gradients. In the stream come the base values, the kind's own values,
 * then its fills and lines.
 */
#include "fills/pattern_flowers_stars.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/path_effects.h"
#include "fills/pattern_values.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_path_gradient_brush.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Point rotation here takes radians, while the stored angles and the turns of the graphics in
// DrawRing are in degrees.
constexpr float kRadPerDegF = float(std::numbers::pi / 180.0);

// Frees the transient pens of one drawing, also when it fails.
class TPenScope {
public:
    // Keeps a reference to the pattern's pen member, so the pattern must outlive the scope. An
    // invisible line style leaves the pen null, and DrawMotif takes that as no outline.
    TPenScope(std::unique_ptr<TGPExtPen>& pen, const TLineStyle& style)
        : m_pen(pen)
    {
        m_pen = style.Visible ? style.CreatePen() : nullptr;
    }
    ~TPenScope() { m_pen.reset(); }
    TPenScope(const TPenScope&) = delete;
    TPenScope& operator=(const TPenScope&) = delete;

private:
    std::unique_ptr<TGPExtPen>& m_pen;
};

// The element less the element turned by angle about the centre. Qt's arithmetic makes curves
// flat in steps by their size, up to 64 a curve: the outlines are made large enough for 64.
TGPGraphicsPath ElementLessTurned(const TGPGraphicsPath& element, const TGPPointF& centre, float angle)
{
    const QPainterPath outline = element.ToQPainterPath();
    const QRectF bounds = outline.controlPointRect();
    // The longer side becomes 1000 units: an element of 4 by 2 is enlarged 250 times. The lower
    // limit of 1e-3 prevents a division by zero for an element without extent.
    const qreal scale = 1000 / std::max({ bounds.width(), bounds.height(), qreal(1e-3) });
    // QTransform applies the left factor first, so the centre moves to the origin before scaling.
    // The turn below, which is about the origin, is therefore a turn about the centre.
    const QTransform enlarge
        = QTransform::fromTranslate(-centre.X, -centre.Y) * QTransform::fromScale(scale, scale);
    QTransform turn;
    turn.rotate(angle);
    const QPainterPath own = enlarge.map(outline), turned = (enlarge * turn).map(outline);
    if (!own.intersects(turned))
        return element; // apart (circles with a gap): the outline keeps its curves
    const QPainterPath less = own.subtracted(turned);
    // The result is mapped back to the element's own size and place, and it keeps Qt's fill rule
    // so that the same regions count as inside.
    return TGPGraphicsPath::FromQPainterPath(enlarge.inverted().map(less),
        less.fillRule() == Qt::WindingFill ? FillModeWinding : FillModeAlternate);
}

// The ring of a flower or of the circles: the element path (lying right of the centre) painted
// once per element, the world turned about the centre; the last element passes under the
// first when the fill hides what lies below. Where nothing but the fill is painted and it does
// not follow the outline's shape, the last element is its outline less the first's: cutting the
// first out of the clip instead took the whole area's outline made flat once a motif, most of
// the time of printing a pattern and a flat clip of many points in a PDF.
void DrawRing(TGPGraphics& graphics, const TGPGraphicsPath& element, const TGPPointF& centre,
    const TGPRectF& fillRect, TPatternFill& fill, const TGPPen* pen, float startAngle, int32_t count,
    bool eachDifferent)
{
    if (count <= 0)
        return;
    // With a null brush each element takes its own colour from a list. Otherwise one colour is
    // taken here for the whole ring, so the cursor moves once per motif.
    const TGPBrush* brush = eachDifferent ? nullptr : fill.NextBrush();
    // These are degrees. The 90 turns the element from the right of the centre to the top; with
    // start angle 0 and five elements the turns are -90, -162, -234, -306 and -378.
    const float base = -(startAngle + 90);
    const float step = float(360.0 / count);
    // Each element covers part of the one before it. Without this the last would also cover the
    // first, and the overlap would no longer look the same all round the ring.
    const bool passUnder = count >= 2 && fill.IsOpaque();
    // A pen rules out the cut outline, because its stroke has to be hidden under the first element
    // too, which only the clip does.
    const bool passUnderByOutline = passUnder && !pen && fill.LaidOverRect();
    for (int32_t i = 0; i < count; ++i) {
        const bool last = passUnder && i == count - 1;
        const GraphicsState state = graphics.Save();
        // The first element's place is cut out of the clip while the graphics stands at the first
        // element's turn. The turn is then undone, so that the common turn below starts from the
        // unturned state. Restore removes both the clip and the turn before the next element.
        if (last && !passUnderByOutline) {
            RotateGraphicsAbout(graphics, centre, base);
            graphics.SetClip(&element, CombineModeExclude);
            RotateGraphicsAbout(graphics, centre, -base);
        }
        RotateGraphicsAbout(graphics, centre, base - float(i) * step);
        // Seen from the last element, the first lies i steps further round. With five elements i
        // is 4 and the angle 288 degrees, which is one step of 72 the other way.
        if (last && passUnderByOutline)
            fill.FillPath(
                graphics, fillRect, brush, true, ElementLessTurned(element, centre, float(i) * step));
        else
            fill.FillPath(graphics, fillRect, brush, true, element);
        if (pen)
            graphics.DrawPath(pen, &element);
        graphics.Restore(state);
    }
}

// The turn of DrawRing in radians, so outlines built by AddMotifPath lie where the elements are
// painted. Callers use it inside a loop up to count, so count is not zero here.
float RingAngle(float startAngle, int32_t i, int32_t count)
{
    return -(startAngle + 90) * kRadPerDegF - float(i) * float(2 * std::numbers::pi / count);
}

} // namespace

// ---- flower -------------------------------------------------------------------------------------

TPatternFlower::TPatternFlower()
    : TPatternRepeat(patFlower, true)
{
}

// ReadFromReader takes only the plain values; the fills and lines are read here, in the order
// WriteToWriter stores them. A value added to one place needs its counterpart in the other.
TPatternFlower::TPatternFlower(TReader& reader)
    : TPatternFlower()
{
    ReadFromReader(reader);
    CentreFill.ReadFromReader(reader);
    PetalFill.ReadFromReader(reader);
    CentreLine.ReadFromReader(reader);
    PetalLine.ReadFromReader(reader);
}

TPatternFlower::TPatternFlower(const TPatternBasic& source)
    : TPatternFlower()
{
    Assign(source);
}

TPatternPtr TPatternFlower::CreateCopy() const
{
    // The cast selects the constructor that takes a TPatternBasic. Copying the class directly is
    // ruled out by the deleted copy constructor of the base.
    return TPatternPtr(new TPatternFlower(static_cast<const TPatternBasic&>(*this)));
}

void TPatternFlower::Assign(const TPatternBasic& source)
{
    // A source of another kind changes nothing, not even the values of the base class.
    const auto* flower = dynamic_cast<const TPatternFlower*>(&source);
    if (!flower)
        return;
    TPatternRepeat::Assign(source);
    CentreRadius = flower->CentreRadius;
    PetalGap = flower->PetalGap;
    PetalLength = flower->PetalLength;
    PetalWidth = flower->PetalWidth;
    PetalCount = flower->PetalCount;
    StartAngle = flower->StartAngle;
    EachPetalDifferent = flower->EachPetalDifferent;
    // Assign also restarts the colour cursors, so the copy begins at its first colour.
    CentreFill.Assign(flower->CentreFill);
    PetalFill.Assign(flower->PetalFill);
    CentreLine = flower->CentreLine;
    PetalLine = flower->PetalLine;
}

void TPatternFlower::ReadFromReader(TReader& reader)
{
    TPatternRepeat::ReadFromReader(reader);
    CentreRadius = ReadPatternFloat(reader);
    PetalGap = ReadPatternFloat(reader);
    PetalLength = ReadPatternFloat(reader);
    PetalWidth = ReadPatternFloat(reader);
    PetalCount = ReadPatternCount(reader, kMaxPetalCount);
    StartAngle = ReadPatternFloat(reader);
    EachPetalDifferent = reader.ReadBoolean();
}

void TPatternFlower::WriteToWriter(TWriter& writer) const
{
    TPatternRepeat::WriteToWriter(writer);
    writer.WriteFloat(CentreRadius);
    writer.WriteFloat(PetalGap);
    writer.WriteFloat(PetalLength);
    writer.WriteFloat(PetalWidth);
    writer.WriteInteger(PetalCount);
    writer.WriteFloat(StartAngle);
    writer.WriteBoolean(EachPetalDifferent);
    CentreFill.WriteToWriter(writer);
    PetalFill.WriteToWriter(writer);
    CentreLine.WriteToWriter(writer);
    PetalLine.WriteToWriter(writer);
}

void TPatternFlower::GetMotifBounds(TGPRectF& bounds) const
{
    // A centre radius of 2, a gap of 1 and petals 5 long give a square of 16. The petal width does
    // not enter.
    const float side = 2 * (CentreRadius + PetalGap + PetalLength);
    bounds = TGPRectF(0, 0, side, side);
}

// Here each petal is turned within the path, whereas DrawMotif leaves the petal in place and
// DrawRing turns the graphics.
void TPatternFlower::AddMotifPath(const TGPPointF& point, TGPGraphicsPath& path)
{
    path.AddEllipse(SquareAround(point, CentreRadius));
    const TGPRectF petal(
        point.X + CentreRadius + PetalGap, point.Y - PetalWidth / 2, PetalLength, PetalWidth);
    for (int32_t i = 0; i < PetalCount; ++i)
        AddPetalFigure(petal, point, path, RingAngle(StartAngle, i, PetalCount));
}

void TPatternFlower::DrawMotif(TGPGraphics& graphics, TGPGraphicsPath& path, const TGPPointF& point)
{
    const TGPRectF centre = SquareAround(point, CentreRadius);
    const TGPRectF petal(
        point.X + CentreRadius + PetalGap, point.Y - PetalWidth / 2, PetalLength, PetalWidth);
    TGPRectF fillRect;
    // The fill is laid over a rectangle somewhat larger than the petal, by a tenth of its length
    // and width.
    InflatedGPRectF(petal, fillRect, PetalLength / 10, PetalWidth / 10);
    path.Reset();
    AddPetalFigure(petal, point, path, 0);
    DrawRing(graphics, path, point, fillRect, PetalFill, m_petalPen.get(), StartAngle, PetalCount,
        EachPetalDifferent);
    // The centre comes after the petals and so covers whatever reaches into it. The path object is
    // reused, hence the reset.
    path.Reset();
    path.AddEllipse(centre);
    // The null brush makes a colour list move on by one colour with each flower.
    CentreFill.FillPath(graphics, centre, nullptr, false, path);
    if (m_centrePen)
        graphics.DrawEllipse(m_centrePen.get(), centre);
}

void TPatternFlower::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    // The pens exist for the whole run over the area, so they are not created again for each
    // flower.
    TPenScope centrePen(m_centrePen, CentreLine);
    TPenScope petalPen(m_petalPen, PetalLine);
    TPatternRepeat::Draw(graphics, rect);
}

// ---- star ---------------------------------------------------------------------------------------

void AddStarPath(
    TGPGraphicsPath& path, const TGPPointF& point, int32_t corners, float radius, float concav, float angle)
{
    // Returns before the division by corners below.
    if (corners <= 0)
        return;
    // Each pass adds one edge, from the tip at angle b to the next tip at b - a. The end of one
    // curve is the start of the next, so the edges form a single closed figure.
    const float a = float(2 * std::numbers::pi / corners);
    float b = -(angle + 90) * kRadPerDegF;
    const TGPPointF tip(point.X + radius, point.Y);
    path.StartFigure();
    for (int32_t k = 0; k < corners; ++k) {
        TGPPointF tip1, tip2, level, control;
        RotateGPPointF(point, tip, tip1, b);
        RotateGPPointF(point, tip, tip2, b - a);
        const TGPPointF middle((tip1.X + tip2.X) / 2, (tip1.Y + tip2.Y) / 2);
        // The middle of the edge is turned level with the centre, so that moving it in or out
        // changes X alone. It is then turned back to serve as both control points.
        RotateGPPointF(point, middle, level, -(b - a / 2));
        // Concav is a percentage of the way to the centre. With four corners and radius 10 the
        // middle lies 7.07 out: 0 keeps it there and the edge straight, 50 gives 3.54, 100 the
        // centre, and a negative value bulges the edge outwards. The curve itself covers three
        // quarters of that shift, so at 50 its middle lies 4.42 out.
        level.X = level.X - (level.X - point.X) * concav / 100;
        RotateGPPointF(point, level, control, b - a / 2);
        path.AddBezier(tip1, control, control, tip2);
        b -= a;
    }
    path.CloseFigure();
}

TPatternStar::TPatternStar()
    : TPatternRepeat(patStar, true)
{
}

// The fill and the line follow the plain values, as WriteToWriter stores them.
TPatternStar::TPatternStar(TReader& reader)
    : TPatternStar()
{
    ReadFromReader(reader);
    StarFill.ReadFromReader(reader);
    StarLine.ReadFromReader(reader);
}

TPatternStar::TPatternStar(const TPatternBasic& source)
    : TPatternStar()
{
    Assign(source);
}

TPatternPtr TPatternStar::CreateCopy() const
{
    return TPatternPtr(new TPatternStar(static_cast<const TPatternBasic&>(*this)));
}

void TPatternStar::Assign(const TPatternBasic& source)
{
    const auto* star = dynamic_cast<const TPatternStar*>(&source);
    if (!star)
        return;
    TPatternRepeat::Assign(source);
    Corners = star->Corners;
    Concav = star->Concav;
    Radius = star->Radius;
    Angle = star->Angle;
    GradientInside = star->GradientInside;
    FromInside = star->FromInside;
    CentreColor = star->CentreColor;
    StarFill.Assign(star->StarFill);
    StarLine = star->StarLine;
    // The members were set directly and not through the setters, so Size has to be brought up to
    // date here.
    UpdateSize();
}

void TPatternStar::ReadFromReader(TReader& reader)
{
    TPatternRepeat::ReadFromReader(reader);
    Corners = ReadPatternCount(reader, kMaxStarCorners);
    Concav = ReadPatternFloat(reader);
    Radius = ReadPatternFloat(reader);
    Angle = ReadPatternFloat(reader);
    GradientInside = reader.ReadBoolean();
    FromInside = reader.ReadBoolean();
    CentreColor = ARGB(reader.ReadInt64());
    // Size is not stored; it is worked out once corners, concav and radius have all been read.
    UpdateSize();
}

void TPatternStar::WriteToWriter(TWriter& writer) const
{
    TPatternRepeat::WriteToWriter(writer);
    writer.WriteInteger(Corners);
    writer.WriteFloat(Concav);
    writer.WriteFloat(Radius);
    writer.WriteFloat(Angle);
    writer.WriteBoolean(GradientInside);
    writer.WriteBoolean(FromInside);
    writer.WriteInteger(int64_t(CentreColor));
    StarFill.WriteToWriter(writer);
    StarLine.WriteToWriter(writer);
}

// Corners, Concav and Radius determine Size, so each is changed through a setter that recalculates
// it.
void TPatternStar::SetCorners(int32_t corners)
{
    if (corners == Corners)
        return;
    Corners = corners;
    UpdateSize();
}

void TPatternStar::SetConcav(float concav)
{
    if (concav == Concav)
        return;
    Concav = concav;
    UpdateSize();
}

void TPatternStar::SetRadius(float radius)
{
    if (radius == Radius)
        return;
    Radius = radius;
    UpdateSize();
}

void TPatternStar::UpdateSize()
{
    // A negative radius mirrors the star through its centre; its square is as large.
    Size = 2 * std::abs(Radius);
    // Edges that bulge can reach beyond the circle of the tips. With three corners, radius 10 and
    // concav -200 the middle of an edge lies 12.5 out, so the outline is measured and the largest
    // extent wins.
    if (Concav < 0) {
        TGPGraphicsPath path;
        AddStarPath(path, TGPPointF(0, 0), Corners, Radius, Concav, 0);
        TGPRectF bounds;
        GetPathOutlineBounds(path, bounds);
        Size = std::max({ Size, bounds.Width, bounds.Height });
    }
}

void TPatternStar::GetMotifBounds(TGPRectF& bounds) const
{
    bounds = TGPRectF(0, 0, Size, Size);
}

void TPatternStar::AddMotifPath(const TGPPointF& point, TGPGraphicsPath& path)
{
    AddStarPath(path, point, Corners, Radius, Concav, Angle);
}

void TPatternStar::PaintGradientFromInside(TGPGraphics& graphics, const TGPGraphicsPath& path)
{
    const int n = StarFill.GetColorCount();
    if (n == 0)
        return;
    // A single colour is painted plainly, since the positions below divide by n - 1.
    if (n == 1) {
        TGPSolidBrush brush(StarFill.NextColor());
        graphics.FillPath(&brush, &path);
        return;
    }
    std::vector<ARGB> colors(static_cast<size_t>(n));
    std::vector<REAL> positions(static_cast<size_t>(n));
    // Position 0 is the outline and 1 the centre, so filling from the end puts the first colour
    // taken at the centre. Three colours get the positions 1, 0.5 and 0. A star takes the whole
    // list once, which brings a cursor moving in turn back to where it was.
    for (int i = n - 1; i >= 0; --i) {
        positions[size_t(i)] = REAL(i) / REAL(n - 1);
        colors[size_t(i)] = StarFill.NextColor();
    }
    TGPPathGradientBrush brush(&path);
    brush.SetInterpolationColors(colors.data(), positions.data(), n);
    graphics.FillPath(&brush, &path);
}

void TPatternStar::PaintGradientPerTip(
    TGPGraphics& graphics, const TGPGraphicsPath& path, const TGPPointF& point)
{
    const int n = Corners;
    if (n <= 0)
        return;
    const float a = float(2 * std::numbers::pi / n);
    float angle = -(Angle + 90) * kRadPerDegF + (Radius < 0 ? a / 2 : 0);
    std::vector<TGPPointF> points(static_cast<size_t>(n));
    std::vector<ARGB> colors(static_cast<size_t>(n));
    // The gradient's corners lie at half of Size, which is at least the radius, so they reach as
    // far out as the tips.
    const TGPPointF start(point.X + Size / 2, point.Y);
    for (int i = 0; i < n; ++i) {
        RotateGPPointF(point, start, points[size_t(i)], angle);
        // One colour per tip, wrapping round the list: five tips and two colours take 0, 1, 0, 1,
        // 0, and the next star goes on with 1. An empty list gives kNoListColor for each tip.
        colors[size_t(i)] = StarFill.NextColor();
        angle -= a;
    }
    TGPPathGradientBrush brush(points.data(), n, WrapModeClamp);
    brush.SetCenterColor(CentreColor);
    int count = n;
    brush.SetSurroundColors(colors.data(), &count);
    graphics.FillPath(&brush, &path);
}

void TPatternStar::DrawMotif(TGPGraphics& graphics, TGPGraphicsPath& path, const TGPPointF& point)
{
    path.Reset();
    AddMotifPath(point, path);
    // The gradients need a colour list; the other kinds are laid over the star's square even when
    // GradientInside is set.
    if (StarFill.Kind == pfkColorList && GradientInside) {
        if (FromInside)
            PaintGradientFromInside(graphics, path);
        else
            PaintGradientPerTip(graphics, path, point);
    } else {
        StarFill.FillPath(graphics, SquareAround(point, Size / 2), nullptr, false, path);
    }
    if (m_starPen)
        graphics.DrawPath(m_starPen.get(), &path);
}

void TPatternStar::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    // Each drawing starts with the first colour, so painting the pattern again does not carry on
    // from where the last one stopped.
    StarFill.SetColorIndex(0);
    TPenScope starPen(m_starPen, StarLine);
    TPatternRepeat::Draw(graphics, rect);
}

// ---- circles ------------------------------------------------------------------------------------

TPatternCircles::TPatternCircles()
    : TPatternRepeat(patCircles, true)
{
}

// As with the flower, ReadFromReader stops before the fills and lines, and they must be read here
// in the order they are written.
TPatternCircles::TPatternCircles(TReader& reader)
    : TPatternCircles()
{
    ReadFromReader(reader);
    CentreFill.ReadFromReader(reader);
    OuterFill.ReadFromReader(reader);
    CentreLine.ReadFromReader(reader);
    OuterLine.ReadFromReader(reader);
}

TPatternCircles::TPatternCircles(const TPatternBasic& source)
    : TPatternCircles()
{
    Assign(source);
}

TPatternPtr TPatternCircles::CreateCopy() const
{
    return TPatternPtr(new TPatternCircles(static_cast<const TPatternBasic&>(*this)));
}

void TPatternCircles::Assign(const TPatternBasic& source)
{
    // Another kind of pattern as source leaves this one unchanged.
    const auto* circles = dynamic_cast<const TPatternCircles*>(&source);
    if (!circles)
        return;
    TPatternRepeat::Assign(source);
    CentreRadius = circles->CentreRadius;
    CircleCount = circles->CircleCount;
    CircleGap = circles->CircleGap;
    OuterRadius = circles->OuterRadius;
    StartAngle = circles->StartAngle;
    EachCircleDifferent = circles->EachCircleDifferent;
    CentreFill.Assign(circles->CentreFill);
    OuterFill.Assign(circles->OuterFill);
    CentreLine = circles->CentreLine;
    OuterLine = circles->OuterLine;
}

void TPatternCircles::ReadFromReader(TReader& reader)
{
    TPatternRepeat::ReadFromReader(reader);
    CentreRadius = ReadPatternFloat(reader);
    CircleCount = ReadPatternCount(reader, kMaxCircleCount);
    CircleGap = ReadPatternFloat(reader);
    OuterRadius = ReadPatternFloat(reader);
    StartAngle = ReadPatternFloat(reader);
    EachCircleDifferent = reader.ReadBoolean();
}

void TPatternCircles::WriteToWriter(TWriter& writer) const
{
    TPatternRepeat::WriteToWriter(writer);
    writer.WriteFloat(CentreRadius);
    writer.WriteInteger(CircleCount);
    writer.WriteFloat(CircleGap);
    writer.WriteFloat(OuterRadius);
    writer.WriteFloat(StartAngle);
    writer.WriteBoolean(EachCircleDifferent);
    CentreFill.WriteToWriter(writer);
    OuterFill.WriteToWriter(writer);
    CentreLine.WriteToWriter(writer);
    OuterLine.WriteToWriter(writer);
}

void TPatternCircles::GetMotifBounds(TGPRectF& bounds) const
{
    // The outer radius counts twice because the whole circle lies beyond the gap: a centre radius
    // of 3, a gap of 1 and an outer radius of 2 give a side of 16.
    const float side = 2 * (CentreRadius + CircleGap + 2 * OuterRadius);
    bounds = TGPRectF(0, 0, side, side);
}

void TPatternCircles::AddMotifPath(const TGPPointF& point, TGPGraphicsPath& path)
{
    path.AddEllipse(SquareAround(point, CentreRadius));
    const TGPPointF outer(point.X + CentreRadius + CircleGap + OuterRadius, point.Y);
    for (int32_t i = 0; i < CircleCount; ++i) {
        TGPPointF centre;
        // Turning the centre point is enough, since a circle looks the same at any angle.
        RotateGPPointF(point, outer, centre, RingAngle(StartAngle, i, CircleCount));
        path.AddEllipse(SquareAround(centre, OuterRadius));
    }
}

void TPatternCircles::DrawMotif(TGPGraphics& graphics, TGPGraphicsPath& path, const TGPPointF& point)
{
    // The circle right of the centre serves as the model that DrawRing repeats. With a count of 0
    // it paints nothing and the centre stands alone.
    const TGPRectF outer(
        point.X + CentreRadius + CircleGap, point.Y - OuterRadius, 2 * OuterRadius, 2 * OuterRadius);
    TGPRectF fillRect;
    InflatedGPRectF(outer, fillRect, OuterRadius / 10, OuterRadius / 10);
    path.Reset();
    path.AddEllipse(outer);
    DrawRing(graphics, path, point, fillRect, OuterFill, m_outerPen.get(), StartAngle, CircleCount,
        EachCircleDifferent);
    const TGPRectF centre = SquareAround(point, CentreRadius);
    TGPRectF centreFillRect;
    InflatedGPRectF(centre, centreFillRect, CentreRadius / 10, CentreRadius / 10);
    path.Reset();
    path.AddEllipse(centre);
    CentreFill.FillPath(graphics, centreFillRect, nullptr, false, path);
    if (m_centrePen)
        graphics.DrawEllipse(m_centrePen.get(), centre);
}

void TPatternCircles::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    TPenScope centrePen(m_centrePen, CentreLine);
    TPenScope outerPen(m_outerPen, OuterLine);
    TPatternRepeat::Draw(graphics, rect);
}

// Each entry runs the reading constructor of its kind, which expects the code to have been read
// already. This must happen before a stream with these kinds is read, as an unregistered code is a
// read error.
void RegisterMotifPatternKinds()
{
    RegisterPatternKind(patFlower, [](TReader& reader) { return TPatternPtr(new TPatternFlower(reader)); });
    RegisterPatternKind(patStar, [](TReader& reader) { return TPatternPtr(new TPatternStar(reader)); });
    RegisterPatternKind(patCircles, [](TReader& reader) { return TPatternPtr(new TPatternCircles(reader)); });
}
