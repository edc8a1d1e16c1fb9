/*
 * Paints two patterns over a rectangle: rays leaving a centre point, with an optional disc, and
 * bands laid side by side. For rays, LayoutFor turns the stored fractions into lengths and angles
 * for the given area, InnerRect is set from that, and then the disc and the bars or wedges are
 * drawn, one shape being reused under a rotated transform. For stripes, a walk steps across the
 * area by width plus gap and cycles through the list, with separate routines for 0 degrees, 90
 * degrees and other angles. WalkCanEnd has to approve the list before a walk starts. Reading and
 * writing must keep the same field order.
 */
#include "fills/pattern_rays_stripes.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "fills/pattern_values.h"
#include "fills/plain_fills.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Angles are kept in degrees, as GDI+ arcs and rotations take them, while the std functions want
// radians: 90 becomes about 1.571.
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
// Fractions of the area (centre position, sizes) are kept within a hundred areas.
constexpr float kMaxRayFraction = 100.0f;
// No drawing paints more stripes than this, whatever the settings.
constexpr int kMaxStripeBands = 1000000;
// Smallest stored band: two floats and an element fill record.
constexpr qint64 kMinStripeBytes = 16;
// The narrowest gap between bands that a PDF reader clipping by whole pixels keeps: six pixels
// of a 300-dpi printer, where a pixel more of each band takes a third of the gap's tone.
constexpr float kNarrowestClippedGap = 5;

// The y axis points down, so growing angles run clockwise on screen: from centre (100, 100) with
// radius 50, angle 90 gives (100, 150).
TGPPointF PointAt(const TGPPointF& centre, float radius, float angleDegrees)
{
    const double a = angleDegrees * kRadPerDeg;
    return TGPPointF(centre.X + radius * float(std::cos(a)), centre.Y + radius * float(std::sin(a)));
}

// The area corner that follows an edge in the direction of growing angles (clockwise).
TGPPointF CornerAfter(TRectEdge edge, const TGPRectF& area)
{
    // Going clockwise, the left edge leads up to the top left corner, the top edge to the top
    // right and so on. The default branch is the bottom edge, which ends at the bottom left.
    switch (edge) {
    case TRectEdge::Left:
        return TGPPointF(area.X, area.Y);
    case TRectEdge::Right:
        return TGPPointF(area.X + area.Width, area.Y + area.Height);
    case TRectEdge::Top:
        return TGPPointF(area.X + area.Width, area.Y);
    default:
        return TGPPointF(area.X, area.Y + area.Height);
    }
}

} // namespace

// Works out how far the ray travels to the vertical and to the horizontal edge it heads for and
// takes the nearer one. The centre is expected inside the area. With area 200 by 100 at the
// origin, centre (100, 50) and angle 45, tx is about 141.4 and ty about 70.7, so the ray meets the
// bottom edge at (150, 100).
TBorderPoint RayBorderPoint(const TGPPointF& centre, const TGPRectF& area, float angleDegrees)
{
    const double a = angleDegrees * kRadPerDeg;
    const double dx = std::cos(a);
    const double dy = std::sin(a);
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A ray parallel to an edge pair never reaches it, so its distance is infinite and the other
    // pair wins. The threshold is needed because the cosine of 90 degrees comes out as about 6e-17
    // rather than 0.
    const double tx = dx > 1e-12 ? (area.X + area.Width - centre.X) / dx
        : dx < -1e-12            ? (area.X - centre.X) / dx
                                 : inf;
    const double ty = dy > 1e-12 ? (area.Y + area.Height - centre.Y) / dy
        : dy < -1e-12            ? (area.Y - centre.Y) / dy
                                 : inf;
    TBorderPoint result;
    // A tie, the ray running exactly into a corner, counts as the vertical edge. The coordinate
    // across the edge is taken from the area itself, so rounding cannot move the point off the
    // border.
    if (tx <= ty) {
        result.Edge = dx > 0 ? TRectEdge::Right : TRectEdge::Left;
        result.Point = TGPPointF(dx > 0 ? area.X + area.Width : area.X, centre.Y + float(tx * dy));
    } else {
        result.Edge = dy > 0 ? TRectEdge::Bottom : TRectEdge::Top;
        result.Point = TGPPointF(centre.X + float(ty * dx), dy > 0 ? area.Y + area.Height : area.Y);
    }
    return result;
}

// ---- rays ---------------------------------------------------------------------------------------

TPatternRays::TPatternRays()
    : TPatternBasic(patRays, true)
{
}

// ReadFromReader stops after the flags, so the fills and line styles are read here, in the order
// in which WriteToWriter puts them out. Calling ReadFromReader alone leaves the stream standing
// before the fills.
TPatternRays::TPatternRays(TReader& reader)
    : TPatternRays()
{
    ReadFromReader(reader);
    CentreFill.ReadFromReader(reader);
    RayFill.ReadFromReader(reader);
    CentreLine.ReadFromReader(reader);
    RayLine.ReadFromReader(reader);
}

TPatternRays::TPatternRays(const TPatternBasic& source)
    : TPatternRays()
{
    Assign(source);
}

TPatternPtr TPatternRays::CreateCopy() const
{
    // The cast selects the constructor that takes a TPatternBasic and copies through Assign, not a
    // copy constructor.
    return TPatternPtr(new TPatternRays(static_cast<const TPatternBasic&>(*this)));
}

void TPatternRays::Assign(const TPatternBasic& source)
{
    const auto* rays = dynamic_cast<const TPatternRays*>(&source);
    // Tested before the base class copies anything, so a source of another kind leaves this object
    // wholly unchanged.
    if (!rays)
        return;
    TPatternBasic::Assign(source);
    CentreSize = rays->CentreSize;
    CentreX = rays->CentreX;
    CentreY = rays->CentreY;
    RayCount = rays->RayCount;
    LineWidth = rays->LineWidth;
    RayWidth = rays->RayWidth;
    RayStart = rays->RayStart;
    RayEnd = rays->RayEnd;
    AutoLength = rays->AutoLength;
    Peaked = rays->Peaked;
    AsLines = rays->AsLines;
    CentreFill.Assign(rays->CentreFill);
    RayFill.Assign(rays->RayFill);
    CentreLine = rays->CentreLine;
    RayLine = rays->RayLine;
}

void TPatternRays::ReadFromReader(TReader& reader)
{
    TPatternBasic::ReadFromReader(reader);
    CentreSize = ReadPatternFloat(reader, kMaxRayFraction);
    CentreX = ReadPatternFloat(reader, kMaxRayFraction);
    CentreY = ReadPatternFloat(reader, kMaxRayFraction);
    RayCount = ReadPatternCount(reader, kMaxRayCount);
    // A length in drawing units rather than a fraction of the area, so it is read without the
    // fraction limit its neighbours have.
    LineWidth = ReadPatternFloat(reader);
    RayWidth = ReadPatternFloat(reader, kMaxRayFraction);
    RayStart = ReadPatternFloat(reader, kMaxRayFraction);
    RayEnd = ReadPatternFloat(reader, kMaxRayFraction);
    AutoLength = reader.ReadBoolean();
    Peaked = reader.ReadBoolean();
    AsLines = reader.ReadBoolean();
}

// Writes the complete record, including the fills and lines that the reading constructor, not
// ReadFromReader, takes back in. A new field has to be added at the same place on both sides.
void TPatternRays::WriteToWriter(TWriter& writer) const
{
    TPatternBasic::WriteToWriter(writer);
    writer.WriteFloat(CentreSize);
    writer.WriteFloat(CentreX);
    writer.WriteFloat(CentreY);
    writer.WriteInteger(RayCount);
    writer.WriteFloat(LineWidth);
    writer.WriteFloat(RayWidth);
    writer.WriteFloat(RayStart);
    writer.WriteFloat(RayEnd);
    writer.WriteBoolean(AutoLength);
    writer.WriteBoolean(Peaked);
    writer.WriteBoolean(AsLines);
    CentreFill.WriteToWriter(writer);
    RayFill.WriteToWriter(writer);
    CentreLine.WriteToWriter(writer);
    RayLine.WriteToWriter(writer);
}

// Example: an area of 200 by 100 with RayStart 0.2, 12 rays and RayWidth 0.5 gives Shorter 100,
// StartRadius 10, Step 30 degrees and Sweep 15 degrees, so rays and gaps are equally wide.
TPatternRays::TLayout TPatternRays::LayoutFor(const TGPRectF& area) const
{
    TLayout layout;
    layout.Centre = TGPPointF(area.X + area.Width * CentreX, area.Y + area.Height * CentreY);
    layout.Shorter = std::min(area.Width, area.Height);
    // The fraction describes a diameter measured against the shorter side, hence the halving.
    layout.StartRadius = layout.Shorter * RayStart / 2;
    if (AutoLength) {
        // The farthest corner lies on the opposite side of the middle in both directions; with
        // CentreX 0.25 it is on the right edge. A ray of that length reaches the border at every
        // angle.
        const float cornerX = CentreX > 0.5f ? area.X : area.X + area.Width;
        const float cornerY = CentreY > 0.5f ? area.Y : area.Y + area.Height;
        layout.FarDistance = GPPointFDistance(layout.Centre, TGPPointF(cornerX, cornerY));
    } else {
        layout.FarDistance = layout.Shorter * RayEnd / 2;
    }
    // No rays, no step: nothing to divide by.
    layout.Step = RayCount > 0 ? 360.0f / float(RayCount) : 0;
    layout.Sweep = layout.Step * RayWidth;
    return layout;
}

// Appends one closed figure whose outer end is an arc. It overwrites OuterRect but only reads
// InnerRect, which must already hold the square round the start circle when the wedge has a blunt
// inner end.
void TPatternRays::BuildWedge(TGPGraphicsPath& path, const TGPPointF& centre, float sweep, float startAngle,
    float axisAngle, float outerRadius, float startRadius)
{
    OuterRect = SquareAround(centre, outerRadius);
    path.StartFigure();
    // In the pointed form both straight sides meet in one apex: on the start circle along the axis
    // if Peaked, otherwise at the centre. This also keeps a start radius of 0 from asking for an
    // arc in an empty square.
    if (Peaked || startRadius == 0) {
        const TGPPointF apex = Peaked ? PointAt(centre, startRadius, axisAngle) : centre;
        path.AddLine(apex, PointAt(centre, outerRadius, startAngle));
        path.AddArc(OuterRect, startAngle, sweep);
        path.AddLine(PointAt(centre, outerRadius, startAngle + sweep), apex);
    } else {
        path.AddLine(PointAt(centre, startRadius, startAngle), PointAt(centre, outerRadius, startAngle));
        path.AddArc(OuterRect, startAngle, sweep);
        path.AddLine(PointAt(centre, outerRadius, startAngle + sweep),
            PointAt(centre, startRadius, startAngle + sweep));
        // The negative sweep runs the inner arc backwards so that the outline closes where it
        // began. For axis 30 and sweep 15 the outer arc goes from 22.5 to 37.5 and the inner one
        // from 37.5 back to 22.5.
        path.AddArc(InnerRect, startAngle + sweep, -sweep);
    }
    path.CloseFigure();
}

// Same wedge for rays of automatic length, but its outer end follows the border of the area, not
// an arc, so an outline drawn from it stays visible there. Reads InnerRect like BuildWedge, so
// that has to be set first.
void TPatternRays::BuildBorderWedge(
    TGPGraphicsPath& path, const TLayout& layout, const TGPRectF& area, int32_t k) const
{
    const float axis = float(k) * layout.Step;
    const float a0 = axis - layout.Sweep / 2;
    const float a1 = axis + layout.Sweep / 2;
    const TBorderPoint b0 = RayBorderPoint(layout.Centre, area, a0);
    const TBorderPoint b1 = RayBorderPoint(layout.Centre, area, a1);
    // Five is the most that can occur: the inner start, the first border point, a corner, the
    // second border point and the inner end.
    std::array<TGPPointF, 5> points;
    int count = 0;
    const bool peaked = Peaked || RayStart == 0;
    if (!peaked)
        points[size_t(count++)] = PointAt(layout.Centre, layout.StartRadius, a0);
    points[size_t(count++)] = b0.Point;
    // When the sides end on neighbouring edges, the corner between them is inserted; a straight
    // line would cut it off. From the right edge to the bottom edge that is the bottom right
    // corner.
    if (b0.Edge != b1.Edge)
        points[size_t(count++)] = CornerAfter(b0.Edge, area);
    points[size_t(count++)] = b1.Point;
    path.StartFigure();
    if (peaked) {
        const TGPPointF apex = Peaked ? PointAt(layout.Centre, layout.StartRadius, axis) : layout.Centre;
        path.AddLine(apex, points[0]);
        path.AddLines(points.data(), count);
    } else {
        points[size_t(count++)] = PointAt(layout.Centre, layout.StartRadius, a1);
        // The inner arc is added first and runs back from a1 to a0, so it ends exactly where the
        // point list starts, and the list ends where the arc began.
        path.AddArc(InnerRect, a1, a0 - a1);
        path.AddLines(points.data(), count);
    }
    path.CloseFigure();
}

// The bar is laid out along angle 0 from the start circle to the far distance, LineWidth thick,
// and then its corners are turned about the centre. The angle is in radians, unlike the degrees
// used in the layout.
void TPatternRays::AddBar(TGPGraphicsPath& path, const TLayout& layout, float angleRadians) const
{
    const TGPPointF& c = layout.Centre;
    const std::array<TGPPointF, 4> bar { TGPPointF(c.X + layout.StartRadius, c.Y - LineWidth / 2),
        TGPPointF(c.X + layout.FarDistance, c.Y - LineWidth / 2),
        TGPPointF(c.X + layout.FarDistance, c.Y + LineWidth / 2),
        TGPPointF(c.X + layout.StartRadius, c.Y + LineWidth / 2) };
    if (angleRadians == 0) {
        path.AddPolygon(bar.data(), int(bar.size()));
        return;
    }
    std::array<TGPPointF, 4> turned;
    for (size_t i = 0; i < bar.size(); ++i)
        RotateGPPointF(c, bar[i], turned[i], angleRadians);
    path.AddPolygon(turned.data(), int(turned.size()));
}

void TPatternRays::DrawCentre(TGPGraphics& graphics, const TGPRectF& rect, const TLayout& layout)
{
    // Written as a negation so that NaN is refused together with zero and negative sizes.
    if (!(CentreSize > 0))
        return;
    TGPGraphicsPath path;
    path.AddEllipse(SquareAround(layout.Centre, layout.Shorter * CentreSize / 2));
    // The fill comes before the line, which would otherwise lose its inner half.
    CentreFill.FillPath(graphics, rect, nullptr, false, path);
    if (CentreLine.Visible) {
        CentreLine.ApplyToPen(SharedExtPen());
        graphics.DrawPath(&SharedExtPen(), &path);
    }
}

void TPatternRays::DrawBars(TGPGraphics& graphics, const TLayout& layout)
{
    // One bar at angle 0 serves for every ray, since the drawing is turned and not the path. The
    // fill therefore turns with its ray, and fillRect holds for each of them.
    TGPGraphicsPath bar;
    AddBar(bar, layout, 0);
    TGPRectF fillRect;
    GetPathOutlineBounds(bar, fillRect);
    for (int32_t k = 0; k < RayCount; ++k) {
        // Saved and restored per ray because each angle is counted from the unturned drawing;
        // otherwise the turns would add up.
        const GraphicsState state = graphics.Save();
        RotateGraphicsAbout(graphics, layout.Centre, float(k) * layout.Step);
        RayFill.FillPath(graphics, fillRect, nullptr, true, bar);
        graphics.Restore(state);
    }
}

void TPatternRays::DrawWedges(TGPGraphics& graphics, const TGPRectF& rect, const TLayout& layout)
{
    // The shared pen is set up again here because DrawCentre may have left it with the settings of
    // the centre line.
    const bool outline = RayLine.Visible;
    if (outline)
        RayLine.ApplyToPen(SharedExtPen());
    TGPGraphicsPath wedge;
    BuildWedge(
        wedge, layout.Centre, layout.Sweep, -layout.Sweep / 2, 0, layout.FarDistance, layout.StartRadius);
    TGPRectF fillRect;
    GetPathOutlineBounds(wedge, fillRect);
    TGPGraphicsPath border;
    for (int32_t k = 0; k < RayCount; ++k) {
        const GraphicsState state = graphics.Save();
        RotateGraphicsAbout(graphics, layout.Centre, float(k) * layout.Step);
        RayFill.FillPath(graphics, fillRect, nullptr, true, wedge);
        // A wedge of fixed length is outlined while the drawing is still turned, so it can reuse
        // the path just filled.
        if (outline && !AutoLength)
            graphics.DrawPath(&SharedExtPen(), &wedge);
        graphics.Restore(state);
        // With automatic length the wedge's arc reaches beyond the border, so its outline is built
        // separately. It runs along the unturned area and therefore has to wait until the
        // transform is restored.
        if (outline && AutoLength) {
            BuildBorderWedge(border, layout, rect, k);
            graphics.DrawPath(&SharedExtPen(), &border);
            // Emptied for the next ray; otherwise each pass would draw the earlier outlines again.
            border.Reset();
        }
    }
}

void TPatternRays::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    const TLayout layout = LayoutFor(rect);
    // Has to precede the wedges, whose blunt inner ends take their arc from this square.
    InnerRect = SquareAround(layout.Centre, layout.StartRadius);
    DrawCentre(graphics, rect, layout);
    // Checked only after the centre is drawn, so a pattern without rays still shows its disc.
    if (RayCount <= 0)
        return;
    if (AsLines)
        DrawBars(graphics, layout);
    else
        DrawWedges(graphics, rect, layout);
}

// Paints secondFill only where the disc and the rays lie, by gathering all their shapes in one
// path and clipping to it. The shapes are added at their final angles because one clip has to hold
// them all at once.
void TPatternRays::DrawWithBackground(TGPGraphics& graphics, const TGPRectF& rect, TFillBasic& secondFill)
{
    const TLayout layout = LayoutFor(rect);
    InnerRect = SquareAround(layout.Centre, layout.StartRadius);
    // Winding mode lets places covered by both the disc and a ray count as inside; the default
    // alternate mode would punch holes there.
    TGPGraphicsPath path(FillModeWinding);
    if (CentreSize > 0)
        path.AddEllipse(SquareAround(layout.Centre, layout.Shorter * CentreSize / 2));
    for (int32_t k = 0; k < RayCount; ++k) {
        const float axis = float(k) * layout.Step;
        // AddBar wants radians, so the angle is worked out afresh rather than taken from axis: ray
        // 3 of 12 gives about 1.571. The division is never reached with a count of 0.
        if (AsLines)
            AddBar(path, layout, float(k * 2 * std::numbers::pi / RayCount));
        else if (AutoLength)
            BuildBorderWedge(path, layout, rect, k);
        else
            BuildWedge(path, layout.Centre, layout.Sweep, axis - layout.Sweep / 2, axis, layout.FarDistance,
                layout.StartRadius);
    }
    const GraphicsState state = graphics.Save();
    // Intersecting keeps a clip the caller has already set, and Restore brings it back afterwards.
    graphics.SetClip(&path, CombineModeIntersect);
    secondFill.Draw(graphics, rect);
    graphics.Restore(state);
}

// ---- stripes ------------------------------------------------------------------------------------

TPatternStripe::TPatternStripe(const TPatternStripe& source)
    : Fill(source.Fill)
    , Width(source.Width)
    , Gap(source.Gap)
{
}

TPatternStripes::TPatternStripes()
    : TPatternBasic(patStripes, false)
{
    // A new pattern begins with one default stripe, as an empty list would draw nothing. Reading
    // and assigning clear the list first, so this one does not stay in front of theirs.
    Stripes.push_back(std::make_unique<TPatternStripe>());
}

TPatternStripes::TPatternStripes(TReader& reader)
    : TPatternStripes()
{
    // Unlike for the rays, this reads the whole record, since the fills are stored within the
    // stripe list.
    ReadFromReader(reader);
}

TPatternStripes::TPatternStripes(const TPatternBasic& source)
    : TPatternStripes()
{
    Assign(source);
}

TPatternPtr TPatternStripes::CreateCopy() const
{
    return TPatternPtr(new TPatternStripes(static_cast<const TPatternBasic&>(*this)));
}

void TPatternStripes::Assign(const TPatternBasic& source)
{
    const auto* stripes = dynamic_cast<const TPatternStripes*>(&source);
    // Assigning to itself has to stop here, because clearing the list below would also empty the
    // source.
    if (!stripes || stripes == this)
        return;
    TPatternBasic::Assign(source);
    Stripes.clear();
    // Each stripe is duplicated, so later changes to one pattern do not show in the other.
    for (const auto& stripe : stripes->Stripes)
        Stripes.push_back(std::make_unique<TPatternStripe>(*stripe));
    Angle = stripes->Angle;
    SameWidth = stripes->SameWidth;
    Width = stripes->Width;
    SameGap = stripes->SameGap;
    Gap = stripes->Gap;
}

void TPatternStripes::ReadFromReader(TReader& reader)
{
    TPatternBasic::ReadFromReader(reader);
    const int32_t count = reader.ReadInteger();
    // A negative count has to be refused before the conversion to size_t below could turn it into
    // a huge one.
    if (count < 0)
        throw EReadError(
            QStringLiteral("Die Streifenliste eines Musters ist beschädigt (%1 Streifen).").arg(count));
    // Measures the claimed count against the rest of the stream before memory is reserved for it.
    // The product is formed in 64 bits: 200000000 stripes need 3200000000 bytes, more than an
    // int32_t holds.
    reader.CheckRemaining(qint64(count) * kMinStripeBytes);
    Stripes.clear();
    Stripes.reserve(size_t(std::min(count, kMaxPatternStripeCount)));
    // Every stripe is read, so that the stream goes on behind the list; beyond what a file can
    // carry they are left out with a note.
    for (int32_t i = 0; i < count; ++i) {
        auto stripe = std::make_unique<TPatternStripe>();
        stripe->Width = ReadPatternFloat(reader);
        stripe->Gap = ReadPatternFloat(reader);
        stripe->Fill.ReadFromReader(reader);
        if (i < kMaxPatternStripeCount)
            Stripes.push_back(std::move(stripe));
    }
    if (count > kMaxPatternStripeCount)
        reader.Notes.append(
            CutListNote(QStringLiteral("Streifenliste eines Streifen-Musters"), count, kMaxPatternStripeCount));
    Angle = ReadPatternFloat(reader);
    SameWidth = reader.ReadBoolean();
    Width = ReadPatternFloat(reader);
    SameGap = reader.ReadBoolean();
    Gap = ReadPatternFloat(reader);
}

void TPatternStripes::WriteToWriter(TWriter& writer) const
{
    TPatternBasic::WriteToWriter(writer);
    writer.WriteInteger(int32_t(Stripes.size()));
    for (const auto& stripe : Stripes) {
        writer.WriteFloat(stripe->Width);
        writer.WriteFloat(stripe->Gap);
        stripe->Fill.WriteToWriter(writer);
    }
    writer.WriteFloat(Angle);
    writer.WriteBoolean(SameWidth);
    writer.WriteFloat(Width);
    writer.WriteBoolean(SameGap);
    writer.WriteFloat(Gap);
}

// The list keeps ownership, so the pointer ends with DeleteStripe, Assign or a new read. It
// survives ExchangeStripes, which swaps only the owning pointers. An index out of range gives
// null.
TPatternStripe* TPatternStripes::GetStripe(int index) const
{
    return index >= 0 && index < GetStripeCount() ? Stripes[size_t(index)].get() : nullptr;
}

void TPatternStripes::AddStripe(std::unique_ptr<TPatternStripe> stripe)
{
    // Null is dropped because the drawing and writing loops dereference each entry without asking.
    if (stripe)
        Stripes.push_back(std::move(stripe));
}

void TPatternStripes::DeleteStripe(int index)
{
    // The last stripe may be deleted too; Draw then paints nothing.
    if (index >= 0 && index < GetStripeCount())
        Stripes.erase(Stripes.begin() + index);
}

void TPatternStripes::ExchangeStripes(int index1, int index2)
{
    if (index1 >= 0 && index1 < GetStripeCount() && index2 >= 0 && index2 < GetStripeCount())
        std::swap(Stripes[size_t(index1)], Stripes[size_t(index2)]);
}

// Every band must move the walk on; a band without width or with a gap eating its width would
// hold it in place.
bool TPatternStripes::WalkCanEnd() const
{
    if (Stripes.empty())
        return false;
    // The negated comparisons also refuse NaN. Width 10 with gap -4 passes, as the walk still
    // gains 6; gap -10 gains nothing and fails. Width 0 is allowed if the gap is positive.
    for (const auto& stripe : Stripes)
        if (!(BandWidth(*stripe) >= 0) || !(BandWidth(*stripe) + BandGap(*stripe) > 0))
            return false;
    return true;
}

bool TPatternStripes::TooFineForReaders() const
{
    // A band is laid a tenth wider than its width, over its gap.
    return WalkCanEnd() && std::any_of(Stripes.begin(), Stripes.end(), [&](const auto& stripe) {
        // What remains visible of the gap once the wider band covers part of it. A gap of 4 shows
        // 3 and counts as too fine, one of 6 shows 5 and does not, and one of 1 shows nothing, so
        // there is no gap to lose.
        const float shown = BandGap(*stripe) - 1;
        return stripe->Fill.Kind == pfkHatch
            || (stripe->Fill.Kind != pfkColorList && shown > 0 && shown < kNarrowestClippedGap);
    });
}

// Walks down from the top edge; width 10 and gap 5 put bands at offsets 0, 15, 30 and so on. Each
// is painted one unit taller than its width, which hides seams between bands without a gap.
void TPatternStripes::DrawHorizontal(TGPGraphics& graphics, const TGPRectF& rect)
{
    size_t i = 0;
    int painted = 0;
    for (float y = rect.Y; y <= rect.Y + rect.Height && painted < kMaxStripeBands; ++painted) {
        TPatternStripe& stripe = *Stripes[i];
        const float w = BandWidth(stripe);
        stripe.Fill.FillRect(graphics, TGPRectF(rect.X, y, rect.Width, w + 1), nullptr, false);
        const float next = y + w + BandGap(stripe);
        // A float can be too large for a small step to change it: 16777216 plus 1 stays 16777216.
        // The walk ends there instead of painting the same band over and over.
        if (!(next > y))
            break;
        y = next;
        i = (i + 1) % Stripes.size();
    }
}

// Each band is described lying down, as long as the area is high, and turned upright about its own
// middle. That way its fill turns along with it.
void TPatternStripes::DrawVertical(TGPGraphics& graphics, const TGPRectF& rect)
{
    size_t i = 0;
    int painted = 0;
    for (float x = rect.X; x <= rect.X + rect.Width && painted < kMaxStripeBands; ++painted) {
        TPatternStripe& stripe = *Stripes[i];
        const float w = BandWidth(stripe);
        const float start = x;
        // The transform needs the middle of the band, so x moves half a width now and the other
        // half plus the gap later. From 0, width 10 and gap 4 put the middle at 5 and the next
        // band at 14.
        x += w / 2;
        const GraphicsState state = graphics.Save();
        graphics.TranslateTransform(x, rect.Y + rect.Height / 2);
        graphics.RotateTransform(-Angle);
        // After the turn by -90 degrees the local downward direction points right, so the extra
        // unit of width covers the start of the gap, as it does below a horizontal band.
        stripe.Fill.FillRect(graphics, TGPRectF(-rect.Height / 2, -w / 2, rect.Height, w + 1), nullptr, true);
        graphics.Restore(state);
        x += w / 2 + BandGap(stripe);
        if (!(x > start))
            break;
        i = (i + 1) % Stripes.size();
    }
}

namespace {

// Whether the convex quadrilateral and the rectangle share area (separating axes).
bool QuadMeetsRect(const std::array<TGPPointF, 4>& quad, const TGPRectF& rect)
{
    // Comparing the bounding box with the rectangle settles the two axes of the rectangle at
    // little cost and rejects most distant bands.
    float minX = quad[0].X, maxX = quad[0].X, minY = quad[0].Y, maxY = quad[0].Y;
    for (const TGPPointF& p : quad) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    if (maxX <= rect.X || minX >= rect.X + rect.Width || maxY <= rect.Y || minY >= rect.Y + rect.Height)
        return false;
    const std::array<TGPPointF, 4> corners { TGPPointF(rect.X, rect.Y),
        TGPPointF(rect.X + rect.Width, rect.Y), TGPPointF(rect.X + rect.Width, rect.Y + rect.Height),
        TGPPointF(rect.X, rect.Y + rect.Height) };
    // Two neighbouring edges are enough because the opposite sides of a band are parallel. Their
    // normals need no scaling to length 1, since both projections grow by the same factor.
    for (size_t e = 0; e < 2; ++e) {
        const float nx = -(quad[e + 1].Y - quad[e].Y);
        const float ny = quad[e + 1].X - quad[e].X;
        float qMin = std::numeric_limits<float>::max(), qMax = -qMin, rMin = qMin, rMax = -qMin;
        for (const TGPPointF& p : quad) {
            qMin = std::min(qMin, p.X * nx + p.Y * ny);
            qMax = std::max(qMax, p.X * nx + p.Y * ny);
        }
        for (const TGPPointF& p : corners) {
            rMin = std::min(rMin, p.X * nx + p.Y * ny);
            rMax = std::max(rMax, p.X * nx + p.Y * ny);
        }
        // Meeting merely along an edge does not count as shared area, hence the "or equal".
        if (qMax <= rMin || rMax <= qMin)
            return false;
    }
    return true;
}

} // namespace

// Walks along the line through the centre at right angles to the bands, over a length equal to the
// diagonal, which covers the area at any angle. An area of 300 by 400 gives a walk from -250 to
// 250.
void TPatternStripes::DrawSlanted(TGPGraphics& graphics, const TGPRectF& rect)
{
    const float diagonal = std::hypot(rect.Width, rect.Height);
    const double angle = Angle * kRadPerDeg;
    // The direction of the walk, (0, 1) turned by -Angle: it points down at 0 degrees and right at
    // 90, matching the two straight routines.
    const float nx = float(std::sin(angle));
    const float ny = float(std::cos(angle));
    // The band's long axis: the direction (1, 0) turned by -Angle.
    const float ax = float(std::cos(-angle));
    const float ay = float(std::sin(-angle));
    const TGPPointF centre(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    float along = -diagonal / 2; // position of P on the walk, from the centre
    size_t i = 0;
    bool paintedAny = false;
    for (int steps = 0; steps < kMaxStripeBands; ++steps) {
        TPatternStripe& stripe = *Stripes[i];
        const float w = BandWidth(stripe);
        along += w / 2;
        // Past the far side of the area nothing can meet it any more.
        if (along > diagonal / 2 + w + 1)
            break;
        const TGPPointF p(centre.X + along * nx, centre.Y + along * ny);
        const float h = diagonal / 2;
        const float top = -w / 2;
        const float bottom = w / 2 + 1;
        auto corner
            = [&](float u, float v) { return TGPPointF(p.X + u * ax + v * nx, p.Y + u * ay + v * ny); };
        // The very rectangle that FillRect paints below, extra unit included, expressed in page
        // coordinates, so the test and the drawing agree on what is visible.
        const std::array<TGPPointF, 4> band { corner(-h, top), corner(h, top), corner(h, bottom),
            corner(-h, bottom) };
        if (!QuadMeetsRect(band, rect)) {
            // Bands are missed before the walk enters the area and after it leaves; once one has
            // been painted, a miss can only mean the latter.
            if (paintedAny)
                break;
            // A band of width 0 would not move the walk on by half its width.
            along += w > 0 ? w / 2 : BandGap(stripe);
            // The stripe index stays as it is, so the first band that shows takes the first stripe
            // of the list, however many steps were skipped. The loop counter still bounds these
            // steps.
            continue;
        }
        const GraphicsState state = graphics.Save();
        graphics.TranslateTransform(p.X, p.Y);
        graphics.RotateTransform(-Angle);
        stripe.Fill.FillRect(graphics, TGPRectF(-h, top, diagonal, w + 1), nullptr, true);
        graphics.Restore(state);
        paintedAny = true;
        along += w / 2 + BandGap(stripe);
        i = (i + 1) % Stripes.size();
    }
}

void TPatternStripes::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    // Guards all three routines, which take a non-empty list and a walk that advances for granted.
    if (!WalkCanEnd() || !(rect.Width > 0) || !(rect.Height > 0))
        return;
    // The comparisons are exact, so just 0 and 90 take the straight routines; 89.9, 180 or 270 go
    // through the slanted one.
    if (Angle == 0)
        DrawHorizontal(graphics, rect);
    else if (Angle == 90)
        DrawVertical(graphics, rect);
    else
        DrawSlanted(graphics, rect);
}

void RegisterRaysStripesPatternKinds()
{
    // Each kind code gets a function that builds the object straight from the stream, so both
    // reading constructors must consume exactly what their WriteToWriter produced.
    RegisterPatternKind(patRays, [](TReader& reader) { return TPatternPtr(new TPatternRays(reader)); });
    RegisterPatternKind(patStripes, [](TReader& reader) { return TPatternPtr(new TPatternStripes(reader)); });
}
