/*
 * Holds the calculations behind the pattern line, the colour sequence and the symbol character,
 * working on plain values without any window. For the pattern line, a type and a slope give a
 * role, and the role picks how one basic rising figure is mirrored inside its box. The segment
 * functions keep the sum of the lengths within its limits. The rest expands colours, fits band
 * widths and lays out the character grid.
 */
#include "dialogs/layout/rahmen_muster_core.h"

#include <numeric>

// ---- pattern line ----------------------------------------------------------------------------

bool SlopeGoesUp(int typ, TSlope slope)
{
    // Type 1 and the default case are exact opposites: slB and slD fall in type 1 and rise by
    // default. Types 2 and 3 ignore the slope.
    const bool first = slope == slB || slope == slD;
    switch (typ) {
    case 1:
        return !first;
    case 2:
        return true;
    case 3:
        return false;
    default:
        return first;
    }
}

TSlopeRole SlopeRoleOf(int typ, TSlope slope)
{
    const bool up = SlopeGoesUp(typ, slope);
    if (slope == slB || slope == slF)
        return up ? srLeavingRising : srLeavingFalling;
    // The returning slopes are walked from right to left, but figures are described from left to
    // right, so going up turns into falling. With the default type, slD goes up and yields
    // srReturningFalling.
    return up ? srReturningFalling : srReturningRising;
}

namespace {

// The leaving, rising figure from (xl, yb) to (xr, yt).
TSlopeFigure RisingFigure(int form, const QRectF& b)
{
    const qreal xl = b.left(), xr = b.right(), yt = b.top(), yb = b.bottom();
    const qreal xm = (xl + xr) / 2, ym = (yt + yb) / 2;
    const QPointF end(xr, yt);
    // The end point is added here, so the forms list only the points in between, and an empty list
    // gives a straight line.
    auto lines = [&](QList<QPointF> points) {
        points.append(end);
        return TSlopeFigure { { xl, yb }, points, false };
    };
    auto curve = [&](QPointF c1, QPointF c2) { return TSlopeFigure { { xl, yb }, { c1, c2, end }, true }; };
    switch (form) {
    case 1:
        return lines({ { xl, ym }, { xm, yt } });
    case 2:
        return lines({ { xl, ym }, { xm, ym }, { xm, yt } });
    case 3:
        return curve({ xl, ym }, { xm, yt });
    case 4:
        return curve({ xm, yb }, { xr, ym });
    case 5:
        return curve({ xl, yt }, { xl, yt });
    case 6:
        return curve({ xr, yb }, { xr, yb });
    case 7:
        return curve({ xl, yt }, { xr, yb });
    case 8:
        return curve({ xr, yb }, { xl, yt });
    case 9:
        // These control points lie one box height outside the box: with top 0 and bottom 10 they
        // are at -10 and 20. Form 10 does the same sideways by one width.
        return curve({ xl, 2 * yt - yb }, { xr, 2 * yb - yt });
    case 10:
        return curve({ 2 * xr - xl, yb }, { 2 * xl - xr, yt });
    default:
        return lines({});
    }
}

TSlopeFigure MirrorTopBottom(TSlopeFigure figure, const QRectF& b)
{
    // Subtracting from the sum swaps the two edges: with top 10 and bottom 30, a y of 10 becomes
    // 30.
    const qreal sum = b.top() + b.bottom();
    figure.Start.setY(sum - figure.Start.y());
    for (QPointF& p : figure.Points)
        p.setY(sum - p.y());
    return figure;
}

// Mirrored left to right and walked backwards, so that it still runs from left to right.
TSlopeFigure MirrorLeftRight(const TSlopeFigure& figure, const QRectF& b)
{
    const qreal sum = b.left() + b.right();
    auto mirror = [sum](QPointF p) { return QPointF(sum - p.x(), p.y()); };
    QList<QPointF> all { figure.Start };
    all += figure.Points;
    TSlopeFigure result;
    result.Bezier = figure.Bezier;
    result.Start = mirror(all.last());
    // Reversing the order also suits a Bezier curve, whose control points simply trade places. In
    // a 10 by 10 box at the origin, form 1 becomes (0,0), (5,0), (10,5), (10,10).
    for (qsizetype i = all.size() - 2; i >= 0; --i)
        result.Points.append(mirror(all[i]));
    return result;
}

} // namespace

TSlopeFigure SlopeFigure(int form, TSlopeRole role, const QRectF& box)
{
    const TSlopeFigure rising = RisingFigure(form, box);
    switch (role) {
    case srLeavingFalling:
        return MirrorTopBottom(rising, box);
    case srReturningFalling:
        return MirrorLeftRight(rising, box);
    case srReturningRising:
        return MirrorTopBottom(MirrorLeftRight(rising, box), box);
    default:
        return rising;
    }
}

int SegmentRemainder(const TSegmentLengths& lengths)
{
    // Turns negative once the lengths add up to more than SegmentTotalMax.
    return SegmentTotalMax - std::accumulate(lengths.begin(), lengths.end(), 0);
}

bool SegmentChangeAllowed(const TSegmentLengths& lengths, int index, int value)
{
    if (index < 0 || index >= int(lengths.size()))
        return false;
    // The change is tried on a copy, and only the resulting sum is tested: it must lie above
    // SegmentTotalMin, while SegmentTotalMax itself is still allowed.
    TSegmentLengths changed = lengths;
    changed[size_t(index)] = value;
    const int total = SegmentTotalMax - SegmentRemainder(changed);
    return total > SegmentTotalMin && total <= SegmentTotalMax;
}

// ---- colour sequence -------------------------------------------------------------------------

QList<TColor> ExpandColorSequence(const QList<TColor>& farben, bool oszillierend)
{
    QList<TColor> colors = farben;
    // The way back leaves out both end colours so that neither appears twice in a row when the
    // sequence repeats: A B C D becomes A B C D C B, six entries. With fewer than three colours
    // there is nothing in between to add.
    if (oszillierend && farben.size() >= 3) {
        colors.reserve(2 * farben.size() - 2);
        for (qsizetype i = farben.size() - 2; i >= 1; --i)
            colors.append(farben[i]);
    }
    return colors;
}

int ColorBandWidth(int bands, int width)
{
    int b = 40;
    // Finds the widest band, at most 40, with which all bands fit: 10 bands in a width of 250 get
    // 25 each. The result is 0 when not even one unit per band fits, and the 64-bit product cannot
    // overflow.
    while (b > 0 && qint64(bands) * b > width)
        --b;
    return b;
}

// ---- symbol character ------------------------------------------------------------------------

QList<int> SymbolGridCodes(const std::function<int(int code)>& width)
{
    QList<int> codes;
    // Both end codes are included, and codes without a positive width leave no gap, so a cell's
    // position in the list is not its code.
    for (int code = SymbolGridFirstCode; code <= SymbolGridLastCode; ++code)
        if (width(code) > 0)
            codes.append(code);
    return codes;
}

int SymbolGridRows(int cells)
{
    // Rounds up, so one cell more than SymbolGridColumns needs a second row; an empty grid still
    // keeps one row.
    return cells <= 0 ? 1 : (cells + SymbolGridColumns - 1) / SymbolGridColumns;
}
