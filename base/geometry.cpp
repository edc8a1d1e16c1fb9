/*
 * Computes rectangles, points, paths and line breaks for the drawing code. Results mostly go to
 * out-parameters, and the rotation, fitting and text routines build on the simpler ones above
 * them. Contour extraction goes through the shared pen and leaves it changed, while several path
 * and region routines work on copies so that the caller's object stays as it was. Text flows from
 * measuring one cluster, to filling a line up to a width, to stacking lines on shrinking arcs. A
 * 1-based position is handed from one line to the next and marks where the text goes on.
 */
#include "base/geometry.h"

#include "base/gdip_stuff.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_clusters.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_pen.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

constexpr QChar kEllipsis(0x2026); // code 133 of the Windows Western code page

// Widens a copy of the path into the area the pen would cover, merges that area into plain
// outlines, then reads off one sub-path. The shared pen keeps the width and the solid style set
// here, so later users must set their own.
void ExtractContour(const TGPGraphicsPath& path, TGPGraphicsPath& contour, bool first, REAL width)
{
    TGPGraphicsPath widened(path);
    TGPPen& pen = SharedPen();
    pen.SetWidth(width);
    pen.SetDashStyle(DashStyleSolid); // a dash left by an earlier drawing would cut the contour
    widened.Widen(&pen, nullptr, 0.25f);
    // Widening can leave overlapping pieces; outlining merges them, so that the sub-paths counted
    // below are real borders of the stroke. The 0.25 is the flatness: curves become short lines at
    // most that far off.
    widened.Outline(nullptr, 0.25f);
    TGPGraphicsPathIterator it(&widened);
    bool closed = false;
    // For the second contour the first one is read into the same path and then followed by the
    // next read.
    if (!first)
        it.NextSubpath(&contour, &closed);
    it.NextSubpath(&contour, &closed);
}

} // namespace

// ---- rectangles -------------------------------------------------------------------------------

TGPRectF& InflateGPRectF(TGPRectF& rect, REAL dx, REAL dy)
{
    // The new rectangle is built from the old values before it is assigned. X 10 and width 20
    // grown by 3 give X 7 and width 26; negative amounts shrink, and nothing stops the size from
    // going below zero.
    rect = TGPRectF(rect.X - dx, rect.Y - dy, rect.Width + 2 * dx, rect.Height + 2 * dy);
    return rect;
}

TGPRectF& InflateGPRectFInt(TGPRectF& rect, int dx, int dy)
{
    return InflateGPRectF(rect, REAL(dx), REAL(dy));
}

void InflatedGPRectF(const TGPRectF& rect, TGPRectF& copy, REAL dx, REAL dy)
{
    copy = rect;
    InflateGPRectF(copy, dx, dy);
}

void InflatedGPRectFInt(const TGPRectF& rect, int dx, int dy, TGPRectF& copy)
{
    InflatedGPRectF(rect, copy, REAL(dx), REAL(dy));
}

TGPRectF SquareAround(const TGPPointF& centre, REAL radius)
{
    return TGPRectF(centre.X - radius, centre.Y - radius, 2 * radius, 2 * radius);
}

void DeflateGPRectF(const TGPRectF& source, TGPRectF& dest, REAL dx, REAL dy)
{
    // Source and dest may be the same rectangle, since the values are worked out before the
    // assignment. The size is not clamped: width 10 deflated by 6 becomes -2.
    dest = TGPRectF(source.X + dx, source.Y + dy, source.Width - 2 * dx, source.Height - 2 * dy);
}

TGPRectF DeflatedGPRectF(const TGPRectF& rect, REAL by)
{
    return TGPRectF(rect.X + by, rect.Y + by, rect.Width - 2 * by, rect.Height - 2 * by);
}

void OffsetGPRectF(TGPRectF& rect, REAL dx, REAL dy)
{
    rect.X += dx;
    rect.Y += dy;
}

void SetGPRectFLeft(TGPRectF& rect, REAL value)
{
    // The width has to change first, because it needs the old X. With X 10 and width 20, a new
    // left of 4 gives width 26, and the right edge stays at 30.
    rect.Width += rect.X - value;
    rect.X = value;
}

void SetGPRectFTop(TGPRectF& rect, REAL value)
{
    rect.Height += rect.Y - value;
    rect.Y = value;
}

void SetGPRectFRight(TGPRectF& rect, REAL value)
{
    // X stays put, so a value left of it gives a negative width.
    rect.Width = value - rect.X;
}
void SetGPRectFBottom(TGPRectF& rect, REAL value)
{
    rect.Height = value - rect.Y;
}

void CentreGPRectFAt(TGPRectF& rect, const TGPPointF& point)
{
    rect.X = point.X - rect.Width / 2;
    rect.Y = point.Y - rect.Height / 2;
}

void GPRectFCentre(const TGPRectF& rect, TGPPointF& point)
{
    point = TGPPointF(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
}

void GPRectFToEdges(const TGPRectF& rect, TGPRectFEdges& edges)
{
    edges = { rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height };
}

void AlignGPRectF(const TGPRectF& outer, const TGPRectF& size, int hAlign, TGPRectF& rect, int vAlign)
{
    // One rule serves both axes. With start 10, room 100 and length 30, alignment 0 gives 10, 1
    // gives 45 and 2 gives 80; other values act like 0. A length greater than the room sticks out
    // at the side or sides away from the alignment.
    auto place = [](REAL start, REAL room, REAL length, int align) {
        return align == 1 ? start + (room - length) / 2 : align == 2 ? start + room - length : start;
    };
    // Only the width and height of size count; its own position is ignored.
    rect = TGPRectF(place(outer.X, outer.Width, size.Width, hAlign),
        place(outer.Y, outer.Height, size.Height, vAlign), size.Width, size.Height);
}

void FitGPRectFKeepAspect(const TGPRectF& source, const TGPRectF& dest, TGPRectF& rect)
{
    // The negated tests also catch NaN, and they keep zero out of the divisions below. The result
    // is then an empty rectangle at the centre of dest. A dest width of 0 needs no test, as it
    // simply yields a size of 0 by 0.
    if (!(source.Width > 0) || !(source.Height > 0) || !(dest.Height > 0)) {
        rect = TGPRectF(dest.X + dest.Width / 2, dest.Y + dest.Height / 2, 0, 0);
        return;
    }
    const REAL s = source.Width / source.Height;
    REAL w, h;
    // When dest is relatively wider than the source, the height limits the fit, otherwise the
    // width does. A 200 by 100 source has ratio 2: in 300 by 100 it becomes 200 by 100 with 50
    // free on each side, in 100 by 100 it becomes 100 by 50 with 25 free above and below.
    if (dest.Width / dest.Height >= s) {
        h = dest.Height;
        w = s * dest.Height;
    } else {
        w = dest.Width;
        h = dest.Width / s;
    }
    rect = TGPRectF(dest.X + (dest.Width - w) / 2, dest.Y + (dest.Height - h) / 2, w, h);
}

void FitGPRectKeepAspect(const QRect& source, const QRect& dest, QRect& rect)
{
    TGPRectF fitted;
    FitGPRectFKeepAspect(
        TGPRectF(REAL(source.x()), REAL(source.y()), REAL(source.width()), REAL(source.height())),
        TGPRectF(REAL(dest.x()), REAL(dest.y()), REAL(dest.width()), REAL(dest.height())), fitted);
    // Position and size are rounded separately, halves away from zero: a square source in a 5 by 4
    // dest is fitted at 0.5 from the left and ends up at 1.
    rect = QRect(int(std::lround(fitted.X)), int(std::lround(fitted.Y)), int(std::lround(fitted.Width)),
        int(std::lround(fitted.Height)));
}

bool GPRectFInside(const TGPRectF& inner, const TGPRectF& outer)
{
    // Shared edges count as inside, so a rectangle lies inside itself.
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width
        && inner.Y + inner.Height <= outer.Y + outer.Height;
}

bool GPPointFInGPRectF(const TGPRectF& rect, const TGPPointF& point)
{
    return rect.X <= point.X && point.X <= rect.X + rect.Width && rect.Y <= point.Y
        && point.Y <= rect.Y + rect.Height;
}

bool PointInGPRectF(const TGPRectF& rect, const QPoint& point)
{
    return GPPointFInGPRectF(rect, TGPPointF(REAL(point.x()), REAL(point.y())));
}

void RotatedGPRectFBounds(const TGPRectF& rect, TGPRectF& bounds, REAL angle)
{
    TGPPointF centre;
    GPRectFCentre(rect, centre);
    RotatedGPRectFBoundsAbout(centre, rect, bounds, angle);
}

void RotatedGPRectFBoundsAbout(const TGPPointF& centre, const TGPRectF& rect, TGPRectF& bounds, REAL angle)
{
    // The corners are copied before bounds is written, so bounds may be the same object as rect.
    const TGPPointF corners[4] = { { rect.X, rect.Y }, { rect.X + rect.Width, rect.Y },
        { rect.X + rect.Width, rect.Y + rect.Height }, { rect.X, rect.Y + rect.Height } };
    REAL left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        TGPPointF p;
        RotateGPPointF(centre, corners[i], p, angle);
        // The first corner seeds the limits; starting from the zeros above would stretch the box
        // to the origin. A 4 by 2 rectangle turned by pi/2 about its centre gets bounds 2 wide and
        // 4 high.
        left = i == 0 ? p.X : std::min(left, p.X);
        right = i == 0 ? p.X : std::max(right, p.X);
        top = i == 0 ? p.Y : std::min(top, p.Y);
        bottom = i == 0 ? p.Y : std::max(bottom, p.Y);
    }
    bounds = TGPRectF(left, top, right - left, bottom - top);
}

// ---- points -----------------------------------------------------------------------------------

void AddGPPointF(const TGPPointF& a, const TGPPointF& b, TGPPointF& c)
{
    c = TGPPointF(a.X + b.X, a.Y + b.Y);
}

void RotateGPPointF(const TGPPointF& centre, const TGPPointF& point, TGPPointF& p, REAL angle)
{
    // Both differences are taken before p is written, so p may be the same object as point. With y
    // pointing down a positive angle turns clockwise on screen: (1, 0) about the origin by pi/2
    // goes to (0, 1).
    const double dx = point.X - centre.X, dy = point.Y - centre.Y;
    const double c = std::cos(angle), s = std::sin(angle);
    p = TGPPointF(REAL(centre.X + c * dx - s * dy), REAL(centre.Y + s * dx + c * dy));
}

REAL GPPointFDistance(const TGPPointF& a, const TGPPointF& b)
{
    return REAL(std::hypot(double(b.X) - a.X, double(b.Y) - a.Y));
}

bool GPPointsNear(const TGPPointF& a, const TGPPointF& b, REAL limit)
{
    return GPPointFDistance(a, b) <= limit;
}

REAL GPPointFAngle(const TGPPointF& from, const TGPPointF& to)
{
    const double dx = double(to.X) - from.X, dy = double(to.Y) - from.Y;
    // Equal points also come here and give -pi/2, where atan2 would give 0.
    if (dx == 0)
        return REAL(dy > 0 ? M_PI / 2 : -M_PI / 2);
    return REAL(std::atan2(dy, dx));
}

// ---- regions and transforms -------------------------------------------------------------------

bool GPRegionsOverlap(const TGPRegion& a, const TGPRegion& b)
{
    // The intersection is made on a copy, as Intersect changes the region it is called on. The
    // regions overlap when the common part still consists of at least one rectangle; the identity
    // matrix makes this independent of a graphics object.
    TGPRegion common(a);
    common.Intersect(&b);
    const TGPMatrix identity;
    return common.GetRegionScansCount(&identity) != 0;
}

bool GPRegionsOverlapOn(const TGPGraphics& graphics, const TGPRegion& a, const TGPRegion& b)
{
    TGPRegion common(a);
    common.Intersect(&b);
    // Here emptiness is judged under the given graphics and its current transform.
    return !common.IsEmpty(&graphics);
}

void RotateGraphicsAbout(TGPGraphics& graphics, const TGPPointF& point, REAL angleDegrees)
{
    if (angleDegrees == 0)
        return;
    // With prepending, the call made last acts first on a point: shift the centre to the origin,
    // rotate, shift back. About (10, 0) by 90 degrees, (12, 0) goes to (2, 0), then (0, 2), then
    // (10, 2).
    graphics.TranslateTransform(point.X, point.Y, MatrixOrderPrepend);
    graphics.RotateTransform(angleDegrees, MatrixOrderPrepend);
    graphics.TranslateTransform(-point.X, -point.Y, MatrixOrderPrepend);
}

void RemoveWorldRotation(TGPGraphics& graphics)
{
    TGPMatrix world;
    graphics.GetTransform(&world);
    REAL m[6];
    world.GetElements(m);
    // The angle of the transformed x axis; unlike the arc cosine of m11 alone it stays right
    // when the world also scales.
    const double angle = std::atan2(double(m[1]), double(m[0])) * 180.0 / M_PI;
    // Prepending turns about the world's own origin, so the translation stays. A world rotated by
    // 30 degrees and scaled by 2 is left with the scale alone. The change lasts until the caller
    // restores the graphics state.
    if (angle != 0)
        graphics.RotateTransform(REAL(-angle), MatrixOrderPrepend);
}

// ---- paths ------------------------------------------------------------------------------------

void AddRoundRectangle(TGPGraphicsPath& path, const TGPRectF& rect, REAL rx, REAL ry)
{
    // The figure runs clockwise on screen: bottom edge to the left, up, across the top, down and
    // back. Starting in mid-edge keeps the start point off a corner. The radii are not limited
    // here, so 2 rx and 2 ry should not exceed the width and height.
    const REAL x = rect.X, y = rect.Y, r = rect.X + rect.Width, b = rect.Y + rect.Height;
    const REAL middle = ((x + rx) + (r - rx)) / 2;
    const bool corners = rx > 0 && ry > 0;
    path.StartFigure();
    path.AddLine(middle, b, x + rx, b);
    // In a box 2 rx by 2 ry this arc goes from the bottom, at 90 degrees, to the left, at 180. If
    // a radius is 0 the arcs are left out and the edges meet in square corners.
    if (corners)
        path.AddArc(x, b - 2 * ry, 2 * rx, 2 * ry, 90, 90);
    path.AddLine(x, b - ry, x, y + ry);
    if (corners)
        path.AddArc(x, y, 2 * rx, 2 * ry, 180, 90);
    path.AddLine(x + rx, y, r - rx, y);
    if (corners)
        path.AddArc(r - 2 * rx, y, 2 * rx, 2 * ry, 270, 90);
    path.AddLine(r, y + ry, r, b - ry);
    if (corners)
        path.AddArc(r - 2 * rx, b - 2 * ry, 2 * rx, 2 * ry, 0, 90);
    path.AddLine(r - rx, b, middle, b);
    path.CloseFigure();
}

void GetPathOutlineBounds(const TGPGraphicsPath& path, TGPRectF& bounds)
{
    TGPGraphicsPath outline(path);
    // Outlining a copy flattens its curves first, so that control points lying outside the shape
    // do not enlarge the bounds.
    outline.Outline(nullptr, 0.25f);
    outline.GetBounds(&bounds);
}

void ExtractWidenedContour(const TGPGraphicsPath& path, TGPGraphicsPath& contour, bool first, REAL width)
{
    ExtractContour(path, contour, first, width);
}

void ExtractWidenedContourInv(const TGPGraphicsPath& path, TGPGraphicsPath& contour, bool second, REAL width)
{
    // Same work as above with the flag's sense turned round: true picks the second contour.
    ExtractContour(path, contour, !second, width);
}

void GrowPathAboutCentre(TGPGraphicsPath& path, REAL d)
{
    TGPRectF bounds;
    path.GetBounds(&bounds);
    // A path without width or height, such as a straight horizontal line, stays unchanged, because
    // the factors below divide by both.
    if (!(bounds.Width > 0) || !(bounds.Height > 0))
        return;
    TGPMatrix scale;
    // Bounds 20 wide with d 3 get the factor 1.3 and become 26 wide. A d below minus half a side
    // makes the factor negative and mirrors the path.
    scale.Scale(1 + 2 * d / bounds.Width, 1 + 2 * d / bounds.Height);
    path.Transform(&scale);
    // Scaling works from the origin and so moves the path too. Bounds from 100 to 120 scaled by
    // 1.3 have their centre at 143 instead of 110, and the move below takes them back by 33.
    TGPRectF grown;
    path.GetBounds(&grown);
    TGPMatrix move;
    move.Translate((bounds.X + bounds.Width / 2) - (grown.X + grown.Width / 2),
        (bounds.Y + bounds.Height / 2) - (grown.Y + grown.Height / 2));
    path.Transform(&move);
}

void FillPathAt(
    TGPGraphics& graphics, const TGPBrush& brush, const TGPGraphicsPath& path, const TGPPointF& offset)
{
    TGPGraphicsPath moved(path);
    TGPMatrix move;
    move.Translate(offset.X, offset.Y);
    moved.Transform(&move);
    graphics.FillPath(&brush, &moved);
}

void DrawPathOnBitmap(TGPBitmap& bitmap, const TGPPen& pen, const TGPGraphicsPath& path)
{
    TGPGraphics graphics(static_cast<TGPImage*>(&bitmap));
    // One unit is one pixel, so the pen width and the path coordinates count in bitmap pixels.
    graphics.SetPageUnit(UnitPixel);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.DrawPath(&pen, &path);
}

void SelectGPPathIntoDC(TDevicePath& dc, const TGPGraphicsPath& path)
{
    const std::vector<TGPPointF>& points = path.Points();
    const std::vector<uint8_t>& types = path.Types();
    auto at = [&](size_t i) { return QPoint(int(std::lround(points[i].X)), int(std::lround(points[i].Y))); };
    dc.BeginPath();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        size_t last = i;
        // The type byte also carries flags such as the closing one, so only the masked part tells
        // the kind of point.
        switch (types[i] & PathPointTypePathTypeMask) {
        case PathPointTypeStart:
            dc.MoveTo(at(i).x(), at(i).y());
            break;
        case PathPointTypeLine:
            dc.LineTo(at(i).x(), at(i).y());
            break;
        case PathPointTypeBezier:
            if (i + 2 >= n) { // a truncated curve ends the replay
                dc.EndPath();
                return;
            }
            dc.PolyBezierTo(at(i), at(i + 1), at(i + 2));
            // A curve uses three points at once. The closing flag is then read from its end point,
            // and the loop goes on after it: a curve at points 1 to 3 continues at 4.
            last = i + 2;
            break;
        default:
            break;
        }
        if (types[last] & PathPointTypeCloseSubpath)
            dc.CloseFigure();
        i = last;
    }
    dc.EndPath();
}

// ---- text measuring ---------------------------------------------------------------------------

namespace {

// The character bounds of the whole text in the layout rectangle, as a fresh string format
// measures them.
TGPRectF CharacterRangeBounds(
    const TGPGraphics& graphics, const QString& text, const TGPFont& font, const TGPRectF& layoutRect)
{
    TGPStringFormat format;
    const TGPCharacterRange range(0, int(text.size()));
    format.SetMeasurableCharacterRanges(1, &range);
    // Trailing spaces normally add no width, so a text of blanks alone would measure as nothing.
    // WrapTextLine measures cluster by cluster and relies on a lone space having its width.
    if (text.trimmed().isEmpty())
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    TGPRegion region;
    TGPRectF bounds;
    // If measuring fails, the bounds stay as they were made.
    if (graphics.MeasureCharacterRanges(text, &font, layoutRect, &format, 1, &region) == Ok)
        region.GetBounds(&bounds, &graphics);
    return bounds;
}

} // namespace

void MeasureTextRangeBounds(TGPGraphics& graphics, const QString& text, const TGPFont& font, TGPRectF& bounds,
    const TGPRectF& layoutRect)
{
    // Saving and restoring confines the removed rotation to this one measurement.
    const GraphicsState state = graphics.Save();
    RemoveWorldRotation(graphics);
    bounds = CharacterRangeBounds(graphics, text, font, layoutRect);
    graphics.Restore(state);
}

void MeasureTextRangeBoundsFree(
    TGPGraphics& graphics, const QString& text, const TGPFont& font, TGPRectF& bounds)
{
    // The layout rectangle is close to the largest float, so in effect the text has no limit at
    // which to wrap.
    MeasureTextRangeBounds(graphics, text, font, bounds, TGPRectF(0, 0, 3.4e38f, 3.4e38f));
}

REAL MeasureTextWidth(const TGPGraphics& graphics, const TGPFont& font, const QString& text)
{
    const TGPRectF bounds
        = CharacterRangeBounds(graphics, text, font, TGPRectF(0, 0, 2147483648.0f, 2147483648.0f));
    // Adding X includes the gap between the layout's left edge, at 0, and the first character.
    return bounds.X + bounds.Width;
}

// ---- line breaking ----------------------------------------------------------------------------

int FindLineBreak(const QString& line)
{
    static const QString breakChars = QString::fromUtf8(" -!%)?}]>°$({[<€");
    // At these characters the break comes before them, so an opening bracket or currency sign
    // moves to the next line with what follows it. The remaining break characters stay at the end
    // of the line.
    static const QString breakBefore = QString::fromUtf8(" $(<[{€");
    for (int i = int(line.size()) - 1; i >= 0; --i) {
        if (!breakChars.contains(line[i]))
            continue;
        // "foo bar" gives 3 and keeps "foo"; "well-known" gives 5 and keeps "well-". An opening
        // bracket at the very start gives 0, the same as no break at all.
        return breakBefore.contains(line[i]) ? i : i + 1;
    }
    return 0;
}

void WrapTextLine(const TGPGraphics& graphics, const TGPFont& font, const TGPStringFormat&,
    std::vector<TTextLine>& lines, bool wordWrap, REAL maxWidth, int& position, const QString& text)
{
    TTextLine line;
    const int length = int(text.size());
    // Positions are 1-based and the text is read at position - 1, so anything below 1 would index
    // before its start.
    position = std::max(position, 1);
    // A line takes whole clusters: a character with its marks, a surrogate pair, an emoji.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    auto clusterLength = [&](int from) {
        clusters.setPosition(from);
        qsizetype end = clusters.toNextBoundary();
        // A boundary found by Qt that EndsCluster does not accept is passed over, which makes the
        // cluster longer. The result is at least 1, so a cluster that is taken always moves the
        // position on.
        while (end > 0 && end < length && !EndsCluster(text, end))
            end = clusters.toNextBoundary();
        return end > from ? int(end) - from : 1;
    };
    // Takes the last cluster off again and keeps the four fields in step: Width is the sum of
    // Advances, and Text is as long as the sum of Lengths. The line must not be empty.
    auto dropLast = [&line] {
        line.Width -= line.Advances.back();
        line.Text.chop(line.Lengths.back());
        line.Advances.pop_back();
        line.Lengths.pop_back();
    };
    while (position <= length) {
        const QChar c = text[position - 1];
        // A line feed is skipped and does not end a line; the carriage return does. After a CR LF
        // pair the next call therefore starts by stepping over the LF.
        if (c == u'\n') {
            ++position;
            continue;
        }
        if (c == u'\r') {
            ++position;
            break;
        }
        const int taken = clusterLength(position - 1);
        const QString cluster = text.mid(position - 1, taken);
        const REAL advance = MeasureTextWidth(graphics, font, cluster);
        if (line.Width + advance <= maxWidth) {
            line.Text += cluster;
            line.Advances.push_back(advance);
            line.Lengths.push_back(taken);
            line.Width += advance;
            position += taken;
            continue;
        }
        if (!wordWrap) {
            // The rest of the paragraph is cut; the next line starts after its carriage return.
            while (position <= length && text[position - 1] != u'\r')
                ++position;
            if (position <= length)
                ++position;
            // A line whose first cluster does not fit holds the ellipsis alone: the cut shows.
            if (!line.Text.isEmpty())
                dropLast();
            // The ellipsis takes the place of the last cluster that fitted. With advances of 10
            // and a maximum of 20, "abc" becomes "a" and the ellipsis.
            const REAL ellipsis = MeasureTextWidth(graphics, font, QString(kEllipsis));
            line.Text += kEllipsis;
            line.Advances.push_back(ellipsis);
            line.Lengths.push_back(1);
            line.Width += ellipsis;
        } else {
            // Suppose each character of "foo bar" is 10 wide and the maximum is 60. "foo ba" fits
            // and the position stands at 7; the break keeps 3, the position goes back to 4, and
            // the space there is skipped, so the next line starts with "bar". Without a break
            // character the word is split where the room ends.
            const int keep = FindLineBreak(line.Text);
            if (keep > 0) {
                const int before = int(line.Text.size());
                while (int(line.Text.size()) > keep)
                    dropLast();
                // Whole clusters are dropped, possibly beyond keep, so the step back is taken from
                // the real change in length.
                position -= before - int(line.Text.size());
                if (position <= length && text[position - 1] == u' ')
                    ++position;
            }
        }
        break;
    }
    // Each call appends exactly one line, even an empty one, so a blank paragraph keeps its place.
    lines.push_back(std::move(line));
}

void LayoutTextOnArcs(const TGPGraphics& graphics, const TGPFont& font, const TGPStringFormat& format,
    std::vector<TTextLine>& lines, bool wordWrap, REAL startAngle, REAL endAngle, REAL radius,
    const QString& text)
{
    TGPRectF box;
    graphics.MeasureString(
        QStringLiteral("Xy"), &font, TGPPointF(0, 0), TGPStringFormat::GenericTypographic(), &box);
    const REAL h = box.Height;
    // Without a usable line height, or with a radius smaller than one line, no line is added.
    if (!(h > 0) || radius < h)
        return;
    int position = 1;
    do {
        // The arc's length is the width limit. Half a circle at radius 100 gives about 314; with a
        // line height of 20 the next line has radius 80 and about 251.
        const REAL arcLength = REAL((endAngle - startAngle) * (2 * M_PI * radius) / 360.0);
        WrapTextLine(graphics, font, format, lines, wordWrap, arcLength, position, text);
        if (position > int(text.size()))
            break;
        // The shrinking radius also ends the loop when a cluster fits nowhere and the position
        // stands still. From radius 100 with height 20 at most five lines are made; text left
        // after that is not laid out.
        radius -= h;
    } while (radius >= h);
}

int NearestFontStyle(const TGPFontFamily& family, int style)
{
    // Values outside 0 to 3, for example with the underline bit set, give the regular style
    // without asking the family.
    if (style < FontStyleRegular || style > FontStyleBoldItalic)
        return FontStyleRegular;
    if (family.IsStyleAvailable(style))
        return style;
    // The third choice is returned untested, as the last resort.
    auto firstOffered = [&](int a, int b, int otherwise) {
        return family.IsStyleAvailable(a) ? a : family.IsStyleAvailable(b) ? b : otherwise;
    };
    switch (style) {
    case FontStyleRegular:
        return firstOffered(FontStyleBold, FontStyleItalic, FontStyleBoldItalic);
    case FontStyleBold:
        // Bold asked of a family that has only italic fails for regular and bold italic, and so
        // ends at italic.
        return firstOffered(FontStyleRegular, FontStyleBoldItalic, FontStyleItalic);
    case FontStyleItalic:
        return firstOffered(FontStyleRegular, FontStyleBoldItalic, FontStyleBold);
    default:
        return firstOffered(FontStyleBold, FontStyleItalic, FontStyleRegular);
    }
}
