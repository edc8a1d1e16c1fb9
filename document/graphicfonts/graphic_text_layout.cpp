/*
 * Places the letters of a text as pictures and draws them. LayoutText breaks the text into lines
 * for LayoutLine, which cuts a line into clusters, has ScaleChar size their pictures and appends
 * them through AddChar; LayoutOnPath takes one such straight line and carries its spacing over to
 * a curve. The scaled values are kept in the font and its character records, where the next layout
 * overwrites them, while a list entry holds its own centre, angle and box. Dancing turns and
 * shifts are added to a finished list and must be in it before it is drawn or turned into box
 * outlines.
 */
#include "document/graphicfonts/graphic_text_layout.h"

#include "document/graphicfonts/graphic_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_clusters.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_path.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Below 100 so that the picture height stays finite.
constexpr double MaxBaselinePercent = 99;

// The slot of a cluster: that of its character where it is one (composed: an accented letter
// written with a combining accent is the accented letter); none for a cluster of several (an
// emoji, a conjunct), which stands as one blank, as a character outside the font's table does.
int ClusterSlot(const TGraphicFont& font, const QString& cluster)
{
    // A single UTF-16 unit is looked up as it stands; a longer cluster is composed first, so e
    // followed by U+0301 becomes one unit and finds its slot. A surrogate pair stays two units
    // long and gives -1.
    const QString composed = cluster.size() == 1 ? cluster : cluster.normalized(QString::NormalizationForm_C);
    return composed.size() == 1 ? font.GetCharSlot(composed.at(0)) : -1;
}

} // namespace

// The height covers the part above the baseline, so the whole picture is higher: height 80 with
// BaselinePercent 20 gives a ScaledHeight of 80 / 80 * 100 = 100. A picture 64 pixels high and 32
// wide is then 50 wide, and trims of 10 percent on both sides give LeftTrim 5, RightEdge 45 and
// Advance 40.
void ScaleChar(TGraphicFont& font, TGFCharInfo& info, REAL height)
{
    const double baseline = std::min(info.BaselinePercent, MaxBaselinePercent);
    const double pixelHeight = info.GetPixelHeight();
    const double pixelWidth = info.GetPixelWidth();
    info.RequestedHeight = height;
    info.ScaledHeight = REAL(height / (100 - baseline) * 100);
    info.ScaledWidth = pixelHeight > 0 ? REAL(info.ScaledHeight * pixelWidth / pixelHeight) : 0;
    info.LeftTrim = REAL(info.ScaledWidth * info.LeftTrimPercent / 100);
    info.RightEdge = REAL(info.ScaledWidth - info.ScaledWidth * info.RightTrimPercent / 100);
    info.Advance = info.RightEdge - info.LeftTrim;
    // Zero means not yet set for this line: the first picture with a height fixes the blank's
    // width and the spacing in its own scale, and later ones leave them alone unless the width
    // came out as zero.
    if (font.SpaceWidth == 0 && pixelHeight > 0) {
        const double s = info.ScaledHeight / pixelHeight;
        font.SpaceWidth = REAL(font.AverageWidth * font.SpaceWidthPercent / 100 * s);
        font.CharSpacing = REAL(s * (font.AverageWidth * font.CharSpacingPercent / 100));
    }
}

REAL AddChar(TGraphicTextList& list, TGFCharInfo& info, REAL x, REAL y)
{
    TGraphicTextChar ch;
    ch.CharInfo = &info;
    // The pen position x lies behind the left trim, so the picture starts LeftTrim before it. The
    // box is centred on the origin so that a later turn goes about the picture's centre. The
    // returned advance leaves out CharSpacing, which LayoutLine adds.
    ch.CenterX = x - info.LeftTrim + info.ScaledWidth / 2;
    ch.CenterY = y + info.ScaledHeight / 2;
    ch.Box = TGPRectF(-info.ScaledWidth / 2, -info.ScaledHeight / 2, info.ScaledWidth, info.ScaledHeight);
    list.push_back(ch);
    return info.Advance;
}

void LayoutLine(TGraphicFont& font, TGraphicTextList& list, const TGPRectF& rect, int alignment, REAL height,
    const QString& line, REAL y)
{
    if (line.isEmpty())
        return;
    // One picture a cluster: a letter with its marks, a surrogate pair, an emoji sequence.
    std::vector<TGFCharInfo*> chars;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, line);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > start; end = clusters.toNextBoundary()) {
        // A boundary that EndsCluster rejects is passed over without moving start, so the next
        // piece joins this one. The end of the line is not put to that test, so no text is left
        // over.
        if (end < line.size() && !EndsCluster(line, end))
            continue;
        TGFCharInfo* info = font.SlotChar(ClusterSlot(font, line.mid(start, end - start)));
        // A null entry stands for a blank: it takes up SpaceWidth but gets no entry in the list.
        chars.push_back(info && info->HasUsablePicture() ? info : nullptr);
        start = end;
    }
    if (chars.empty())
        return;
    // ScaleChar fills these when SpaceWidth is zero; without the reset, values from a line of
    // another height would stay. In a line of nothing but blanks they remain zero and the line has
    // no width.
    font.SpaceWidth = 0;
    font.CharSpacing = 0;
    for (TGFCharInfo* info : chars)
        if (info)
            ScaleChar(font, *info, height);

    const size_t n = chars.size();
    // The width from the first picture's left edge to the last one's right edge.
    REAL width;
    if (n == 1) {
        width = chars[0] ? chars[0]->ScaledWidth : font.SpaceWidth;
    } else {
        // Trims narrow the gaps between pictures but not the outer ends of the line. Three
        // pictures 50 wide, with trims of 5 on both sides and a CharSpacing of 2, give 45 + 2,
        // then 40 + 2, then 45, together 134.
        width = (chars[0] ? chars[0]->RightEdge : font.SpaceWidth) + font.CharSpacing;
        for (size_t i = 1; i + 1 < n; ++i)
            width += (chars[i] ? chars[i]->Advance : font.SpaceWidth) + font.CharSpacing;
        width += chars[n - 1] ? chars[n - 1]->ScaledWidth - chars[n - 1]->LeftTrim : font.SpaceWidth;
    }
    const REAL a = alignment == 1 ? (rect.Width - width) / 2 : alignment == 2 ? rect.Width - width : 0;
    // Adding the first LeftTrim cancels the subtraction in AddChar, so the first picture begins
    // exactly at a. For a line wider than the rectangle, a is negative when centred or
    // right-aligned.
    REAL x = a + (chars[0] ? chars[0]->LeftTrim : 0);
    for (TGFCharInfo* info : chars) {
        if (info)
            x += AddChar(list, *info, x, y) + font.CharSpacing;
        else
            x += font.SpaceWidth + font.CharSpacing;
    }
}

TGraphicTextList LayoutText(TGraphicFont& font, const TGPRectF& rect, const QString& text,
    REAL lineSpacingPercent, int verticalAlignment, int alignment, REAL height)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            // The LF of a CR LF pair is skipped, else it would add an empty line.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    // A break at the very end opens no further line, but an empty line between two breaks is kept
    // and takes its height.
    if (!current.isEmpty())
        lines << current;
    TGraphicTextList list;
    const int n = int(lines.size());
    if (n == 0)
        return list;
    const REAL gap = height * lineSpacingPercent / 100;
    // Lines count with their height above the baseline: three lines of height 80 with 50 percent
    // spacing have a gap of 40, a total of 320 and tops at 0, 120 and 240. What hangs below the
    // last baseline is not in the total.
    const REAL total = n * height + (n - 1) * gap;
    const REAL top = verticalAlignment == 1 ? (rect.Height - total) / 2
        : verticalAlignment == 2            ? rect.Height - total
                                            : 0;
    for (int k = 0; k < n; ++k)
        LayoutLine(font, list, rect, alignment, height, lines[k], top + k * (height + gap));
    return list;
}

bool ConvexPolygonsOverlap(const QList<TGPPointF>& a, const QList<TGPPointF>& b)
{
    // An empty list thus overlaps nothing, which LayoutOnPath relies on for the first character it
    // places in the centred mode.
    if (a.size() < 3 || b.size() < 3)
        return false;
    constexpr double eps = 1e-6;
    // Convex shapes are apart when their projections onto the normal of some edge of either one do
    // not overlap, so the edges of both are tried. Dividing by len keeps eps a plain distance: the
    // ranges 0 to 5 and 5 to 10 touch and count as separated.
    const auto separated = [&](const QList<TGPPointF>& p) {
        for (qsizetype i = 0; i < p.size(); ++i) {
            const TGPPointF& p0 = p[i];
            const TGPPointF& p1 = p[(i + 1) % p.size()];
            const double nx = -(double(p1.Y) - p0.Y);
            const double ny = double(p1.X) - p0.X;
            if (nx == 0 && ny == 0)
                continue;
            const double len = std::hypot(nx, ny);
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const TGPPointF& q : a) {
                const double d = (q.X * nx + q.Y * ny) / len;
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (const TGPPointF& q : b) {
                const double d = (q.X * nx + q.Y * ny) / len;
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            if (maxA <= minB + eps || maxB <= minA + eps)
                return true;
        }
        return false;
    };
    return !separated(a) && !separated(b);
}

namespace {

QList<TGPPointF> RectPolygon(REAL x, REAL y, REAL w, REAL h)
{
    return { TGPPointF(x, y), TGPPointF(x + w, y), TGPPointF(x + w, y + h), TGPPointF(x, y + h) };
}

// A walk along the flattened path by distance from its start.
class TPathWalk {
public:
    explicit TPathWalk(const TGPGraphicsPath& path)
    {
        // Flattening a copy leaves the caller's path with its curves. m_dist[i] is then the length
        // from the start to point i: segments of 3 and 4 units give 0, 3 and 7.
        TGPGraphicsPath flat(path);
        flat.Flatten(nullptr, 0.1f);
        const int n = flat.GetPointCount();
        m_points.resize(size_t(std::max(n, 0)));
        if (n > 0)
            flat.GetPathPoints(m_points.data(), n);
        m_dist.resize(m_points.size(), 0);
        for (size_t i = 1; i < m_points.size(); ++i)
            m_dist[i] = m_dist[i - 1]
                + std::hypot(
                    double(m_points[i].X) - m_points[i - 1].X, double(m_points[i].Y) - m_points[i - 1].Y);
    }
    double Length() const { return m_dist.empty() ? 0 : m_dist.back(); }
    // The point at distance t and the direction of its segment (degrees); false beyond the ends.
    bool At(double t, TGPPointF& point, double& direction)
    {
        if (m_points.size() < 2 || t < 0 || t > Length())
            return false;
        // The walk moves by small steps: start from the segment found last.
        while (m_seg > 0 && m_dist[m_seg] > t)
            --m_seg;
        // Stops at the last segment at the latest, so that m_seg + 1 stays a valid point. With
        // distances 0, 3 and 7, t = 5 lands in segment 1 at a share of (5 - 3) / 4 = 0.5.
        while (m_seg + 2 < m_points.size() && m_dist[m_seg + 1] < t)
            ++m_seg;
        const TGPPointF& p0 = m_points[m_seg];
        const TGPPointF& p1 = m_points[m_seg + 1];
        const double len = m_dist[m_seg + 1] - m_dist[m_seg];
        // A segment without length would divide by zero; its end point is taken instead.
        const double f = len > 0 ? (t - m_dist[m_seg]) / len : 1;
        point = TGPPointF(REAL(p0.X + (p1.X - p0.X) * f), REAL(p0.Y + (p1.Y - p0.Y) * f));
        const double dx = double(p1.X) - p0.X;
        const double dy = double(p1.Y) - p0.Y;
        direction = dx == 0 ? (dy > 0 ? 90 : dy < 0 ? -90 : 0) : std::atan2(dy, dx) * 180 / std::numbers::pi;
        return true;
    }

private:
    std::vector<TGPPointF> m_points;
    std::vector<double> m_dist;
    size_t m_seg = 0;
};

QList<TGPPointF> CharRegion(const TGraphicTextChar& ch, const TGPPointF& at, double direction)
{
    // The transform applies the turn first and the shift second, so the box turns about its own
    // centre, which then lands on the given point. The corners keep their order around the box, as
    // the edge tests of ConvexPolygonsOverlap need.
    QTransform t;
    t.translate(at.X, at.Y);
    t.rotate(direction);
    const TGPRectF& b = ch.Box;
    QList<TGPPointF> out;
    for (const QPointF& q : { QPointF(b.X, b.Y), QPointF(b.X + b.Width, b.Y),
             QPointF(b.X + b.Width, b.Y + b.Height), QPointF(b.X, b.Y + b.Height) }) {
        const QPointF m = t.map(q);
        out << TGPPointF(REAL(m.x()), REAL(m.y()));
    }
    return out;
}

constexpr double Step = 0.1;

} // namespace

TGraphicTextList LayoutOnPath(TGraphicFont& font, const TGPGraphicsPath& path, int mode, bool rotate,
    REAL height, const QString& text, const TGPRectF& rect)
{
    TGraphicTextList list;
    LayoutLine(font, list, rect, 0, height, text, 0);
    if (list.empty())
        return list;
    const size_t n = list.size();
    // The straight centres are copied because place overwrites CenterX. Blanks have no list entry
    // but live on as wider distances between these centres.
    std::vector<double> cx(n);
    for (size_t k = 0; k < n; ++k)
        cx[k] = list[k].CenterX;
    const double firstLeft = cx[0] - list[0].Box.Width / 2;
    const double lineWidth = cx[n - 1] + list[n - 1].Box.Width / 2 - firstLeft;

    TPathWalk walk(path);
    const double length = walk.Length();
    // Holds the region of the character placed last, or a strip at the rectangle's edge; a
    // character is kept clear of that region, not of characters placed earlier.
    QList<TGPPointF> occupied;
    std::vector<double> placedAt(n, 0);

    // Places character k at t or, while it overlaps the occupied region, further in `dir`.
    const auto place = [&](size_t k, double t, int dir) -> bool {
        TGPPointF point;
        double direction = 0;
        for (;;) {
            // A blocked try moves on by Step, so the loop ends at a free spot or when the distance
            // leaves the path; the callers then drop the character.
            if (!walk.At(t, point, direction))
                return false;
            const double turn = rotate ? direction : 0;
            QList<TGPPointF> region = CharRegion(list[k], point, turn);
            if (!ConvexPolygonsOverlap(region, occupied)) {
                occupied = std::move(region);
                list[k].Angle = REAL(-turn);
                // The path has absolute coordinates, while list positions count from the
                // rectangle's corner. placedAt keeps the distance really reached, so a push
                // carries on to the characters that follow.
                list[k].CenterX = point.X - rect.X;
                list[k].CenterY = point.Y - rect.Y;
                placedAt[k] = t;
                return true;
            }
            t += dir * Step;
        }
    };
    const auto forwards = [&](size_t from, double t) -> size_t {
        // Returns the number of characters placed up to and including the last one.
        size_t k = from;
        for (; k < n; ++k) {
            // With straight centres 25 and 67 and the first character pushed to 25.3, the second
            // starts its search at 67.3.
            if (k > from)
                t = placedAt[k - 1] + (cx[k] - cx[k - 1]);
            if (!place(k, t, +1))
                break;
        }
        return k;
    };
    // Returns the index of the first character placed.
    const auto backwards = [&](size_t from, double t, bool keepHalfOnPath) -> size_t {
        size_t first = from + 1;
        // The index is lowered right after the test, so the unsigned value reaches 0 in the body
        // without wrapping. If nothing can be placed the result is from + 1, and the caller's
        // erase then drops the characters up to from.
        for (size_t k = from + 1; k-- > 0;) {
            if (k < from)
                t = placedAt[k + 1] - (cx[k + 1] - cx[k]);
            if ((keepHalfOnPath && t - list[k].Box.Width / 2 < 0) || !place(k, t, -1))
                break;
            first = k;
        }
        return first;
    };
    const auto strip = [&](REAL x) { return RectPolygon(x, rect.Y, 5, rect.Height); };

    if (mode == 2) {
        // The strip just right of the layout rectangle counts as occupied, so the last character
        // moves back along the path until it clears it. Its search starts with the centre half a
        // picture before the path's end.
        occupied = strip(rect.X + rect.Width);
        const size_t first = backwards(n - 1, length - list[n - 1].Box.Width / 2, true);
        list.erase(list.begin(), list.begin() + long(first));
    } else if (mode == 1) {
        size_t m = n - 1;
        if (n == 1)
            m = 0;
        // Finds the first character whose centre lies past half the line or whose predecessor
        // reaches that far. Pictures 50 wide with centres 25 and 67 make a line of 92, so
        // character 1 is taken and, on a path of 200, tried at 100 + (67 - 46) = 121.
        for (size_t k = 1; k < n; ++k) {
            const double predecessorRight = cx[k - 1] + list[k - 1].Box.Width / 2 - firstLeft;
            if (cx[k] - firstLeft > lineWidth / 2 || predecessorRight >= lineWidth / 2) {
                m = k;
                break;
            }
        }
        if (!place(m, length / 2 + (cx[m] - firstLeft - lineWidth / 2), +1)) {
            list.clear();
            return list;
        }
        // Both walks start from the middle character, but forwards leaves another region in
        // occupied, so the middle one is put back before the walk to the front. Cutting the tail
        // first does not shift the indices below m.
        const QList<TGPPointF> middle = occupied;
        const size_t end = m + 1 < n ? forwards(m + 1, placedAt[m] + (cx[m + 1] - cx[m])) : n;
        list.resize(end);
        occupied = middle;
        const size_t first = m > 0 ? backwards(m - 1, placedAt[m] - (cx[m] - cx[m - 1]), false) : 0;
        list.erase(list.begin(), list.begin() + long(first));
    } else {
        // The strip left of the rectangle pushes the first character forwards until it clears that
        // edge. Mode values other than 1 and 2 end up here.
        occupied = strip(rect.X - 5);
        list.resize(forwards(0, cx[0]));
    }
    return list;
}

void AddCharRotations(TGraphicTextList& list, const QList<REAL>& angles)
{
    if (angles.isEmpty())
        return;
    // The angles repeat: 10 and -10 turn the characters by 10, -10, 10 and so on, on top of an
    // angle from the path. Blanks have no list entry and use up no angle.
    for (size_t k = 0; k < list.size(); ++k)
        list[k].Angle += angles[qsizetype(k % size_t(angles.size()))];
}

void AddCharOffsets(TGraphicTextList& list, const QList<TGPPointF>& offsets)
{
    if (offsets.isEmpty())
        return;
    for (size_t k = 0; k < list.size(); ++k) {
        const TGPPointF& d = offsets[qsizetype(k % size_t(offsets.size()))];
        // Shifts follow the axes of the layout, whatever the character's angle.
        list[k].CenterX += d.X;
        list[k].CenterY += d.Y;
    }
}

void AddCharBoxToPath(const TGraphicTextChar& ch, TGPGraphicsPath& path, const TGPRectF& rect)
{
    const REAL cx = rect.X + ch.CenterX;
    const REAL cy = rect.Y + ch.CenterY;
    if (ch.Angle == 0) {
        path.AddRectangle(
            TGPRectF(cx - ch.Box.Width / 2, cy - ch.Box.Height / 2, ch.Box.Width, ch.Box.Height));
        return;
    }
    // Angle is the negative of the drawn turn, hence the sign. StartFigure keeps the outline from
    // joining a figure still open in the path.
    const QList<TGPPointF> corners = CharRegion(ch, TGPPointF(cx, cy), -ch.Angle);
    path.StartFigure();
    path.AddPolygon(corners.constData(), int(corners.size()));
    path.CloseFigure();
}

void DrawGraphicTextChar(const TGraphicTextChar& ch, TGPGraphics& graphics, const TGPRectF& rect)
{
    if (!ch.CharInfo)
        return;
    const QImage image = ch.CharInfo->GetImage();
    if (image.isNull())
        return;
    const GraphicsState state = graphics.Save();
    // GDI+ puts a new transform in front of the earlier ones by default, so shifting first and
    // turning second turns the box about its centre. Restore takes both back for the next
    // character.
    graphics.TranslateTransform(rect.X + ch.CenterX, rect.Y + ch.CenterY);
    if (ch.Angle != 0)
        graphics.RotateTransform(-ch.Angle);
    const TGPBitmap bitmap(image);
    graphics.DrawImage(&bitmap, ch.Box);
    graphics.Restore(state);
}
