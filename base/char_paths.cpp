/*
 * Keeps a text as a list of characters, each with its own outline path, box, centre and angle, and
 * draws or measures the text from that list. The list is filled by cutting a finished path at its
 * markers, by adding single characters, or by laying a string along a guide curve. Markers are the
 * link in both directions: paths built from the list close each character with one, and the colour
 * cycle splits a path at them again. Curve layout works through m_guide, which is set just while
 * CreateFromText runs. The area of the blurred band is derived from the outlines on first drawing
 * and kept in m_bandArea, so methods that fill, shift or cut the list reset it.
 */
#include "base/char_paths.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/path_effects.h"
#include "base/pixel_effects.h"
#include "base/pixel_operations.h"
#include "base/rounding.h"
#include "platform/gdiplus/gp_clusters.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_region.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <memory>
#include <cmath>
#include <limits>

namespace {

constexpr double kGuideStep = 0.1; // how far a character moves on while it overlaps its neighbour
// Finer than the outline flatness because distances along the guide, and with them the character
// positions and angles, are measured on the flattened points.
constexpr REAL kGuideFlatness = 0.01f;
constexpr REAL kOutlineFlatness = 0.25f;

void MovePath(TGPGraphicsPath& path, REAL dx, REAL dy)
{
    TGPMatrix move;
    move.Translate(dx, dy);
    path.Transform(&move);
}

// The callers pass the negated character angle, so a stored Angle and the rotation handed to the
// matrix have opposite signs.
void RotatePathAbout(TGPGraphicsPath& path, const TGPPointF& centre, REAL angleDegrees)
{
    TGPMatrix rotation;
    rotation.RotateAt(angleDegrees, centre);
    path.Transform(&rotation);
}

TGPPointF BoxCentre(const TGPRectF& box)
{
    return TGPPointF(box.X + box.Width / 2, box.Y + box.Height / 2);
}

// An empty list gives a null rectangle, which adds nothing when it is united with another one.
QRect BoundsOf(const QList<QRect>& rects)
{
    QRect bounds;
    for (const QRect& r : rects)
        bounds |= r;
    return bounds;
}

// The bounding boxes are compared first, so that lists lying apart skip the comparison of every
// pair. An empty list shares nothing, which lets the first character on a guide pass the overlap
// test at once.
bool SharePixels(const QList<QRect>& a, const QList<QRect>& b)
{
    if (a.isEmpty() || b.isEmpty() || !BoundsOf(a).intersects(BoundsOf(b)))
        return false;
    for (const QRect& ra : a)
        for (const QRect& rb : b)
            if (ra.intersects(rb))
                return true;
    return false;
}

TGPRectF UniteRects(const TGPRectF& a, const TGPRectF& b)
{
    const REAL l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
    const REAL r = std::max(a.GetRight(), b.GetRight()), btm = std::max(a.GetBottom(), b.GetBottom());
    return TGPRectF(l, t, r - l, btm - t);
}

} // namespace

// ---- one character --------------------------------------------------------------------------

void TGPTextCharInfo::PlaceAt(const TGPPointF& position, REAL angle)
{
    // The move comes first so that the centre already lies on position when the path turns about
    // it. The angle is applied on top of what the path has, while Angle is simply overwritten, so
    // the path must still be unrotated here.
    MovePath(Path, position.X - Centre.X, position.Y - Centre.Y);
    if (angle != 0)
        RotatePathAbout(Path, position, -angle);
    // Bounds is only moved, not turned: it stays the upright box of the unrotated character.
    CentreGPRectFAt(Bounds, position);
    Centre = position;
    Angle = angle;
}

// ---- building the list ----------------------------------------------------------------------

void TGPTextCharPaths::CreateFromPath(const TGPGraphicsPath& path, TGPGraphicsPath& outPath,
    const std::vector<TGPPointF>& offsets, const std::vector<REAL>& rotations, bool offsetsOn,
    bool rotationsOn)
{
    m_chars.Clear();
    m_bandArea.reset();
    outPath.Reset();
    TGPRectF whole;
    path.GetBounds(&whole);
    // The first character is compared with the left and top of the whole text.
    REAL previousCentreX = whole.X, previousBottom = whole.Y;
    // One marker section per character, read in place: the path of a long text is tens of
    // megabytes, and every fresh copy of it costs more than the characters' own work.
    outPath.Reserve(path.GetPointCount());
    const std::vector<TGPPointF>& points = path.Points();
    const std::vector<uint8_t>& types = path.Types();
    const size_t count = points.size();
    size_t index = 0;
    for (size_t start = 0; start < count;) {
        size_t end = start;
        // Takes the points up to and including the one that carries the marker flag; the last
        // section may end at the last point without a marker.
        while (end + 1 < count && !(types[end] & PathPointTypePathMarker))
            ++end;
        std::vector<uint8_t> sectionTypes(types.begin() + ptrdiff_t(start), types.begin() + ptrdiff_t(end) + 1);
        // A path has to begin with a start point. Only the type bits are replaced, so marker and
        // close flags on the same point survive.
        sectionTypes[0] = uint8_t((sectionTypes[0] & ~PathPointTypePathTypeMask) | PathPointTypeStart);
        auto info = std::make_unique<TGPTextCharInfo>();
        info->Path = TGPGraphicsPath(
            std::vector<TGPPointF>(points.begin() + ptrdiff_t(start), points.begin() + ptrdiff_t(end) + 1),
            std::move(sectionTypes), FillModeWinding);
        start = end + 1;
        TGPRectF box;
        info->Path.GetBounds(&box);
        const REAL centreX = box.X + box.Width / 2;
        // A new line begins when the centre does not lie further right than the previous one, or
        // when the top lies below the previous bottom. After a centre at 15 and a bottom at 12, a
        // box centred at 25 with its top at 3 continues the line, and one centred at 5 starts a
        // new one. This is decided before rotation and offset, which could otherwise fake a line
        // break.
        info->NewLine = !(centreX > previousCentreX) || box.Y > previousBottom;
        previousCentreX = centreX;
        previousBottom = box.GetBottom();
        // The values repeat when there are fewer than characters: with three rotations the fourth
        // character, index 3, takes rotations[0] again.
        const REAL rotation = rotationsOn && !rotations.empty() ? rotations[index % rotations.size()] : 0;
        if (rotation != 0)
            RotatePathAbout(info->Path, BoxCentre(box), -rotation);
        if (offsetsOn && !offsets.empty()) {
            const TGPPointF& offset = offsets[index % offsets.size()];
            MovePath(info->Path, offset.X, offset.Y);
            // The box follows the offset but not the rotation, so its centre remains the point the
            // character was turned about.
            OffsetGPRectF(box, offset.X, offset.Y);
        }
        info->Bounds = box;
        info->Angle = rotation;
        // Added without a connecting line; the marker after it ends the character's section, so
        // outPath can be cut into the same characters again.
        outPath.AddPath(&info->Path, false);
        outPath.SetMarker();
        m_chars.Add(info.release());
        ++index;
    }
}

// The path is taken over as a copy and then moved by the distance from the new entry's initial
// Centre to position. Of box only the top and height count; left and width come from the path
// itself.
void TGPTextCharPaths::AddChar(
    const TGPGraphicsPath& path, const TGPPointF& position, const TGPRectF& box, REAL angle)
{
    auto info = std::make_unique<TGPTextCharInfo>();
    info->Path = path;
    TGPRectF bounds;
    path.GetBounds(&bounds);
    bounds.Y = box.Y;
    bounds.Height = box.Height;
    info->Bounds = bounds;
    info->PlaceAt(position, angle);
    m_chars.Add(info.release());
    m_bandArea.reset();
}

// Drops characters from the end, so the indices of the remaining ones do not change. A negative
// count empties the list, and a count beyond the end leaves it as it is.
void TGPTextCharPaths::Truncate(int count)
{
    const int keep = std::max(count, 0);
    while (GetCount() > keep)
        m_chars.Delete(GetCount() - 1);
    m_bandArea.reset();
}

void TGPTextCharPaths::GetPath(TGPGraphicsPath& path) const
{
    path.Reset();
    for (const TGPTextCharInfo* info : m_chars) {
        path.AddPath(&info->Path, false);
        path.SetMarker();
    }
}

// Measures the outlines as they stand now, with rotation and offset, and not the stored Bounds.
// The result is false for an empty list, and rects is then empty too.
bool TGPTextCharPaths::GetLineBounds(std::vector<TGPRectF>& rects, bool unite) const
{
    rects.clear();
    bool open = false;
    TGPRectF line;
    for (const TGPTextCharInfo* info : m_chars) {
        TGPRectF bounds;
        info->Path.GetBounds(&bounds);
        // The finished line has to be stored before the new character is merged. The open flag
        // keeps a NewLine mark on the first character from storing an empty line.
        if (info->NewLine && open) {
            rects.push_back(line);
            open = false;
        }
        line = open ? UniteRects(line, bounds) : bounds;
        open = true;
    }
    if (open)
        rects.push_back(line);
    // With unite the lines collapse into the one rectangle around them all.
    if (unite && rects.size() > 1) {
        TGPRectF all = rects.front();
        for (const TGPRectF& r : rects)
            all = UniteRects(all, r);
        rects.assign(1, all);
    }
    return !rects.empty();
}

void TGPTextCharPaths::ApplyRotationsAndOffsets(bool rotationsOn, bool offsetsOn,
    const std::vector<TGPPointF>& offsets, const std::vector<REAL>& rotations)
{
    size_t index = 0;
    for (TGPTextCharInfo* info : m_chars) {
        if (rotationsOn && !rotations.empty()) {
            const REAL r = rotations[index % rotations.size()];
            // Turns about the box centre before the offset is applied, so path and box then shift
            // by the same amount and stay together.
            if (r != 0)
                RotatePathAbout(info->Path, BoxCentre(info->Bounds), -r);
            // Added to the angle the character already has, since the path is turned further and
            // not set anew.
            info->Angle += r;
        }
        if (offsetsOn && !offsets.empty()) {
            const TGPPointF& offset = offsets[index % offsets.size()];
            MovePath(info->Path, offset.X, offset.Y);
            OffsetGPRectF(info->Bounds, offset.X, offset.Y);
        }
        ++index;
    }
    m_bandArea.reset();
}

void TGPTextCharPaths::FillCharsColorCycle(
    TGPGraphics& graphics, const TGPGraphicsPath& path, bool oscillate, const std::vector<ARGB>& colors)
{
    if (colors.empty())
        return;
    const int n = int(colors.size());
    // Oscillating runs up and down without repeating the end colours: three colours give a period
    // of 4 and the order 0, 1, 2, 1, 0. A single colour must take the plain period, as 2 * (n - 1)
    // would be 0 and the remainder below would divide by it.
    const int period = oscillate && n > 1 ? 2 * (n - 1) : n;
    TGPGraphicsPathIterator sections(&path);
    TGPGraphicsPath section;
    for (int i = 0; sections.NextMarker(&section) > 0; ++i) {
        const int phase = i % period;
        // Phases from n upwards are the way back: with n = 3 and period 4, phase 3 becomes colour
        // 1.
        const int colour = phase < n ? phase : period - phase;
        SharedBrush().SetColor(colors[size_t(colour)]);
        graphics.FillPath(&SharedBrush(), &section);
    }
}

// ---- curve text -----------------------------------------------------------------------------

struct TGPTextCharPaths::TGuide {
    // The flattened guide; Points and Distances run in parallel, and Length equals the last
    // distance.
    std::vector<TGPPointF> Points;
    std::vector<double> Distances; // from the start to each point
    double Length = 0;
    // When false, PointAt reports angle 0 and the characters stay upright along the curve.
    bool RotateChars = true;
    std::vector<TGPGraphicsPath> Widened; // per character, where the text was laid out
    // Device pixels of the previous character's widened outline; the overlap test compares
    // pixels, as a region intersection on the graphics does, without the area arithmetic.
    QList<QRect> Previous;

    explicit TGuide(const TGPGraphicsPath& guidePath)
    {
        // Flattening changes the path in place, so it works on a copy and leaves the caller's
        // guide alone.
        TGPGraphicsPath flat(guidePath);
        flat.Flatten(nullptr, kGuideFlatness);
        Points = flat.Points();
        Distances.reserve(Points.size());
        for (size_t i = 0; i < Points.size(); ++i) {
            if (i > 0)
                Length += GPPointFDistance(Points[i - 1], Points[i]);
            Distances.push_back(Length);
        }
    }

    // The point at distance d and the character angle there; false off the guide.
    bool PointAt(double d, TGPPointF& point, REAL& angle) const
    {
        if (Points.size() < 2 || d < 0 || d > Length)
            return false;
        // Finds the first point beyond d and steps back to the start of its segment. With
        // distances 0, 10, 30 and d = 15 that is segment 1 at a fraction of 5 / 20 = 0.25. At d =
        // 30 nothing lies beyond, and the limit to the last segment gives its end with a fraction
        // of 1.
        const auto it = std::upper_bound(Distances.begin(), Distances.end(), d);
        size_t i = size_t(std::max<ptrdiff_t>(it - Distances.begin(), 1)) - 1;
        i = std::min(i, Points.size() - 2);
        const TGPPointF& a = Points[i];
        const TGPPointF& b = Points[i + 1];
        const double segment = Distances[i + 1] - Distances[i];
        // Repeated guide points make segments of length 0, which would otherwise divide 0 by 0.
        const double f = segment > 0 ? (d - Distances[i]) / segment : 0;
        point = TGPPointF(REAL(a.X + (b.X - a.X) * f), REAL(a.Y + (b.Y - a.Y) * f));
        angle = RotateChars ? -REAL(GPPointFAngle(a, b) * 180.0 / M_PI) : 0;
        return true;
    }
};

// Places one character at distance d, or at the nearest position found beyond it in the given
// direction where its widened pixels clear the previous character. On success d holds the distance
// really used, from which the caller measures the next character. On failure the character, d and
// the guide's Previous are unchanged.
bool TGPTextCharPaths::PlaceAlongGuide(const TGPGraphics& graphics, int index, REAL& d, bool forwards)
{
    TGuide& guide = *m_guide;
    TGPTextCharInfo& info = *m_chars.Get(index);
    // Positions are computed as start plus a number of steps, so rounding errors do not add up
    // over a long push.
    const double start = d;
    const double direction = forwards ? kGuideStep : -kGuideStep;
    TGPPointF point;
    REAL angle = 0;
    QList<QRect> pixels;
    // -1 off the guide, 1 overlapping the previous character, 0 free.
    auto test = [&](long long k) {
        if (!guide.PointAt(start + double(k) * direction, point, angle))
            return -1;
        TGPGraphicsPath moved(guide.Widened[size_t(index)]);
        TGPMatrix m;
        // Matrix calls prepend by default, so the translation acts on the path before the
        // rotation. That is the same movement as PlaceAt makes, tried out on the widened outline.
        m.RotateAt(-angle, point);
        m.Translate(point.X - info.Centre.X, point.Y - info.Centre.Y);
        moved.Transform(&m);
        // The pixels depend on the graphics' transformation, so the same text can be spaced
        // slightly differently at another scale or resolution.
        pixels = TGPRegion(&moved).Scans(graphics.WorldToDevice());
        return SharePixels(pixels, guide.Previous) ? 1 : 0;
    };
    long long free = 0;
    int state = test(0);
    if (state < 0)
        return false;
    if (state == 1) {
        // Moves on in steps of 0.1 as far as the overlap lasts; the steps are found by doubling
        // and halving, so that a large push costs a few tests instead of one per step.
        const double steps = (forwards ? guide.Length - start : start) / kGuideStep;
        // The number of steps left before the guide ends, kept in a range that converts to an
        // integer. With a length of 100 and a start at 40 there are about 600 steps forwards and
        // 400 backwards.
        const long long last = steps > 0 && steps < 1e15 ? (long long)steps : 0;
        long long busy = 0, step = 1;
        free = -1;
        while (free < 0) {
            // While the overlap lasts the tested steps are 1, 3, 7, 15 and so on. The limit to
            // last makes sure the far end of the guide is still tried; once that is busy too, k
            // can no longer grow and the character does not fit.
            long long k = std::min(busy + step, last);
            if (k <= busy)
                return false;
            state = test(k);
            if (state < 0)
                return false;
            if (state == 1)
                busy = k, step *= 2;
            else
                free = k;
        }
        // Here busy overlaps and free does not, and halving keeps it so until they are neighbours.
        // Both lie on the guide, so any step between them does too and test cannot return -1. With
        // busy 7 and free 15, step 11 is tested next.
        while (free - busy > 1) {
            const long long mid = busy + (free - busy) / 2;
            if (test(mid) == 1)
                busy = mid;
            else
                free = mid;
        }
        // The last step tested by the halving may have been a busy one, so the chosen step is
        // tested again to restore its point, angle and pixels.
        test(free);
    }
    d = REAL(start + double(free) * direction);
    // Moves the real outline and sets Centre to the guide point. The tests above need Centre as it
    // was in the text, so this has to come after them.
    info.PlaceAt(point, angle);
    guide.Previous = std::move(pixels);
    return true;
}

void TGPTextCharPaths::CreateFromText(const TGPGraphics& graphics, const TGPGraphicsPath& guidePath,
    int alignment, bool rotateChars, int style, REAL size, const TGPFontFamily& family, const QString& text)
{
    // Cleared before the text is looked at, so a blank text leaves an empty list and not the
    // previous one.
    m_chars.Clear();
    m_bandArea.reset();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The format is shared, so both alignments are set here instead of relying on what an earlier
    // user left.
    TGPStringFormat& format = SharedTypographicFormat();
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    TGPGraphicsPath textPath, bar;
    textPath.AddString(trimmed, &family, style, size, TGPPointF(0, 0), &format);
    bar.AddString(QStringLiteral("|"), &family, style, size, TGPPointF(0, 0), &format);
    TGPRectF barBox;
    bar.GetBounds(&barBox);

    TGuide guide(guidePath);
    guide.RotateChars = rotateChars;
    // The width of the bar also serves as the pen width, so the gap kept between characters grows
    // with the font size.
    TGPPen pen(0xFF000000, barBox.Width);
    pen.SetLineJoin(LineJoinRound);
    TGPGraphicsPathIterator sections(&textPath);
    TGPGraphicsPath section;
    std::vector<std::unique_ptr<TGPTextCharInfo>> placed;
    while (sections.NextMarker(&section) > 0) {
        auto info = std::make_unique<TGPTextCharInfo>();
        info->Path = section;
        info->Path.SetFillMode(FillModeWinding);
        TGPRectF box;
        section.GetBounds(&box);
        // Each box takes the height of the bar and not that of its own glyph. The centres then
        // share one level, and characters with and without descenders keep their common baseline
        // on the guide.
        box.Y = barBox.Y;
        box.Height = barBox.Height;
        info->Bounds = box;
        info->Centre = BoxCentre(box);
        placed.push_back(std::move(info));
    }
    // Along the guide in the order the clusters stand (a right-to-left run's run backwards in
    // the text).
    std::stable_sort(placed.begin(), placed.end(),
        [](const auto& a, const auto& b) { return a->Centre.X < b->Centre.X; });
    for (std::unique_ptr<TGPTextCharInfo>& info : placed) {
        // Stored in the same order as m_chars, because PlaceAlongGuide uses one index for both.
        // Sorting has to be finished before this.
        TGPGraphicsPath widened(info->Path);
        widened.Widen(&pen, nullptr, kOutlineFlatness);
        guide.Widened.push_back(std::move(widened));
        m_chars.Add(info.release());
    }
    const int n = GetCount();
    if (n == 0)
        return;
    // Points to a local object. From here on each branch has to reach the reset at the end of the
    // method; the return statements in the lambdas leave only the lambda.
    m_guide = &guide;
    // Where the characters stand in the text; placing moves their centres onto the guide.
    std::vector<REAL> textCentres;
    for (const TGPTextCharInfo* info : m_chars)
        textCentres.push_back(info->Centre.X);
    auto centreX = [&](int i) { return textCentres[size_t(i)]; };
    auto removeLeading = [&](int count) {
        for (int i = 0; i < count; ++i)
            m_chars.Delete(0);
    };
    // Each character starts at its distance in the text from the one before, measured from where
    // that one really landed, so a push caused by an overlap carries on to the rest. The first
    // that no longer fits ends the text.
    auto forwardsFrom = [&](int first, REAL d) {
        for (int i = first; i < n; ++i) {
            d += centreX(i) - centreX(i - 1);
            if (!PlaceAlongGuide(graphics, i, d, true)) {
                Truncate(i);
                return;
            }
        }
    };
    // The mirror of forwardsFrom. If character i does not fit, it and those before it go, which is
    // i + 1 characters. Deleting at the front shifts the indices against guide.Widened, so nothing
    // may be placed afterwards.
    auto backwardsFrom = [&](int last, REAL d) {
        for (int i = last; i >= 0; --i) {
            d -= centreX(i + 1) - centreX(i);
            if (!PlaceAlongGuide(graphics, i, d, false)) {
                removeLeading(i + 1);
                return;
            }
        }
    };
    switch (alignment) {
    case 1: { // right: from the end of the guide backwards
        const TGPTextCharInfo& lastChar = *m_chars.Get(n - 1);
        // Puts the right edge of the last box on the end of the guide: with a length of 200 and a
        // box 10 wide, the centre starts at 195.
        REAL d = REAL(guide.Length) - (lastChar.Bounds.GetRight() - lastChar.Centre.X);
        if (!PlaceAlongGuide(graphics, n - 1, d, false))
            m_chars.Clear();
        else
            backwardsFrom(n - 2, d);
        break;
    }
    case 2: { // centre: the middle of the text on the middle of the guide
        REAL left = std::numeric_limits<REAL>::max(), right = std::numeric_limits<REAL>::lowest();
        for (const TGPTextCharInfo* info : m_chars) {
            left = std::min(left, info->Bounds.X);
            right = std::max(right, info->Bounds.GetRight());
        }
        const REAL middle = (left + right) / 2;
        int k = 0;
        // Picks the character whose centre is nearest to the middle; on a tie the earlier one
        // stays.
        for (int i = 1; i < n; ++i)
            if (std::fabs(centreX(i) - middle) < std::fabs(centreX(k) - middle))
                k = i;
        // Shifts the start by that character's distance from the middle. On a guide of length 200,
        // a centre at 47 in a text with its middle at 50 starts at 97.
        REAL d = REAL(guide.Length / 2) + (centreX(k) - middle);
        if (!PlaceAlongGuide(graphics, k, d, true)) {
            m_chars.Clear();
            break;
        }
        // Placing the right half overwrites Previous, but the left half must keep clear of the
        // middle character, so its pixels and distance are saved for the way back.
        const QList<QRect> middlePixels = guide.Previous;
        const REAL middleD = d;
        // The right half goes first: it deletes only at the end, so the indices of the left half
        // still match.
        forwardsFrom(k + 1, d);
        guide.Previous = middlePixels;
        backwardsFrom(k - 1, middleD);
        break;
    }
    default: { // left
        const TGPTextCharInfo& first = *m_chars.Get(0);
        // Puts the left edge of the first box on the start of the guide.
        REAL d = first.Centre.X - first.Bounds.X;
        if (!PlaceAlongGuide(graphics, 0, d, true))
            m_chars.Clear();
        else
            forwardsFrom(1, d);
        break;
    }
    }
    m_guide = nullptr;
}

// ---- blurred band ---------------------------------------------------------------------------

namespace {

// Extents of an outline on vertical and horizontal scan lines.
class TOutlineScanner {
public:
    explicit TOutlineScanner(const TGPGraphicsPath& path)
    {
        for (const TGPPolyline& figure : path.ToPolylines(kOutlineFlatness)) {
            const QPolygonF& p = figure.Points;
            for (qsizetype i = 0; i + 1 < p.size(); ++i)
                m_segments.push_back({ p[i], p[i + 1] });
            // Closes open figures, as filling does. If the figure already ends on its first point,
            // this segment has no length and Crossings skips it.
            if (p.size() > 2)
                m_segments.push_back({ p.back(), p.front() });
        }
    }
    // Topmost and bottommost crossing of the vertical line at x.
    bool Vertical(qreal x, qreal& top, qreal& bottom) const { return Crossings(x, true, top, bottom); }
    // Leftmost and rightmost crossing of the horizontal line at y.
    bool Horizontal(qreal y, qreal& left, qreal& right) const { return Crossings(y, false, left, right); }

private:
    bool Crossings(qreal at, bool vertical, qreal& low, qreal& high) const
    {
        bool any = false;
        for (const auto& [a, b] : m_segments) {
            const qreal a1 = vertical ? a.x() : a.y(), b1 = vertical ? b.x() : b.y();
            // One end counts and the other does not, so a vertex where the outline passes through
            // the line is met once. Segments parallel to the line fail both tests, which also
            // keeps the division below from having a zero divisor.
            if (!((a1 <= at && at < b1) || (b1 <= at && at < a1)))
                continue;
            const qreal a2 = vertical ? a.y() : a.x(), b2 = vertical ? b.y() : b.x();
            // Interpolates along the segment: from (0, 0) to (10, 20), the vertical line at 5 is
            // crossed at 10.
            const qreal v = a2 + (b2 - a2) * (at - a1) / (b1 - a1);
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
        return any;
    }
    std::vector<std::pair<QPointF, QPointF>> m_segments;
};

// The band is scanned on lines one unit apart; a character larger than this many units (only
// on coordinates far beyond any page) is scanned more coarsely instead of line by line.
constexpr double kMaxBandScanLines = 4096;

// Number of scan lines from low to high one unit apart, and the distance between them.
int ScanLines(double low, double high, double& spacing)
{
    spacing = 1;
    if (!std::isfinite(low) || !std::isfinite(high) || !(high >= low))
        return 0;
    // From 0 to 10.5 there are 11 lines, at 0 to 10. From 0 to 10000 it would be 10001, so 4096
    // lines are used with a spacing of 10000 / 4095, about 2.44, and the last one falls on high.
    const double lines = std::floor(high - low) + 1;
    if (lines <= kMaxBandScanLines)
        return int(lines);
    spacing = (high - low) / (kMaxBandScanLines - 1);
    return int(kMaxBandScanLines);
}

// Extents are compared on a grid of half units, so that nearly equal columns form one run.
qreal Snap(qreal v)
{
    return std::round(v * 2) / 2;
}

void AddQuad(TGPGraphicsPath& area, TGPPointF p[4])
{
    // The sign of this sum gives the direction of the corners. (0, 0), (10, 0), (10, 5), (0, 5),
    // the order of a rectangle, gives +100. Swapping corners 1 and 3 reverses the direction and
    // keeps the same outline.
    double twiceArea = 0;
    for (int i = 0; i < 4; ++i) {
        const TGPPointF& a = p[i];
        const TGPPointF& b = p[(i + 1) % 4];
        twiceArea += double(a.X) * b.Y - double(b.X) * a.Y;
    }
    if (twiceArea < 0) // same orientation as the rectangles, or the winding rule would cut holes
        std::swap(p[1], p[3]);
    area.AddPolygon(p, 4);
}

} // namespace

void TGPTextCharPaths::BuildBandArea(REAL size)
{
    m_bandArea = std::make_unique<TGPGraphicsPath>(FillModeWinding);
    TGPGraphicsPath& area = *m_bandArea;
    bool havePrevious = false;
    TGPPointF previousRightTop, previousRightBottom;
    for (const TGPTextCharInfo* info : m_chars) {
        const TOutlineScanner scanner(info->Path);
        TGPRectF box;
        info->Path.GetBounds(&box);
        bool found = false;
        TGPPointF leftTop, leftBottom, rightTop, rightBottom;
        // Columns: runs of equal extent, grown by size on every side.
        qreal runStart = 0, runTop = 0, runBottom = 0;
        bool inRun = false;
        // With size 3, a run from 10 to 14 with an extent of 20 to 30 becomes a rectangle at (7,
        // 17), 10 wide and 16 high.
        auto closeRun = [&](qreal end) {
            if (inRun)
                area.AddRectangle(TGPRectF(REAL(runStart - size), REAL(runTop - size),
                    REAL(end - runStart + 2 * size), REAL(runBottom - runTop + 2 * size)));
            inRun = false;
        };
        double spacing = 1;
        const int columns = ScanLines(box.X, box.GetRight(), spacing);
        for (int column = 0; column < columns; ++column) {
            const qreal x = box.X + column * spacing;
            qreal top = 0, bottom = 0;
            if (!scanner.Vertical(x, top, bottom)) {
                closeRun(x);
                continue;
            }
            // The corners for the bridge to the neighbour are taken before snapping; only the runs
            // use the half-unit grid.
            const TGPPointF t { REAL(x), REAL(top) }, b { REAL(x), REAL(bottom) };
            if (!found)
                leftTop = t, leftBottom = b, found = true;
            // Overwritten by each crossed column, so the last one remains as the right edge.
            rightTop = t, rightBottom = b;
            top = Snap(top), bottom = Snap(bottom);
            if (inRun && (top != runTop || bottom != runBottom))
                closeRun(x);
            if (!inRun)
                runStart = x, runTop = top, runBottom = bottom, inRun = true;
        }
        closeRun(columns > 0 ? box.X + columns * spacing : box.GetRight() + 1);
        // Rows between the grown ends of the columns: runs of equal extent, not grown.
        qreal rowStart = 0, rowLeft = 0, rowRight = 0;
        bool inRows = false;
        auto closeRows = [&](qreal end) {
            if (inRows)
                area.AddRectangle(
                    TGPRectF(REAL(rowLeft), REAL(rowStart), REAL(rowRight - rowLeft), REAL(end - rowStart)));
            inRows = false;
        };
        // Leaves out size at the top and bottom. A box from 0 to 20 with size 3 gives 15 rows,
        // from 3 to 17; a character lower than twice the size gives none.
        const int rows = ScanLines(double(box.Y) + size, double(box.GetBottom()) - size, spacing);
        qreal y = box.Y + size;
        // y is computed from the row number and ends one spacing below the last row, which is
        // where the final closeRows needs it.
        for (int row = 0; row < rows; ++row, y = box.Y + size + row * spacing) {
            qreal left = 0, right = 0;
            if (!scanner.Horizontal(y, left, right)) {
                closeRows(y);
                continue;
            }
            left = Snap(left), right = Snap(right);
            if (inRows && (left != rowLeft || right != rowRight))
                closeRows(y);
            if (!inRows)
                rowStart = y, rowLeft = left, rowRight = right, inRows = true;
        }
        closeRows(y);
        // Fills the gap between neighbours with a quad from the right edge of one to the left edge
        // of the next. Across a line break it would cut diagonally through the text.
        if (found && havePrevious && !info->NewLine) {
            TGPPointF quad[4] = { previousRightTop, leftTop, leftBottom, previousRightBottom };
            AddQuad(area, quad);
        }
        if (found) {
            previousRightTop = rightTop;
            previousRightBottom = rightBottom;
        }
        // A character without any crossed column breaks the chain, so the next one gets no bridge.
        havePrevious = found;
    }
}

void TGPTextCharPaths::DrawBlurredBand(
    TGPGraphics& graphics, const TGPRectF& rect, REAL offsetX, REAL size, ARGB color)
{
    // Written as a negation so that NaN is refused along with negative sizes.
    if (!(size >= 0) || !std::isfinite(size))
        return;
    if (!m_bandArea)
        BuildBandArea(size);
    TGPRectF area = rect;
    // Leaves a margin for the blur to run out in, which would otherwise be cut off at the edge of
    // the bitmap.
    InflateGPRectF(area, 5 * size, 5 * size);
    const REAL w = std::ceil(area.Width), h = std::ceil(area.Height);
    // The negated form also refuses NaN. The product is formed in double and may reach 2^25
    // pixels: 8192 by 4096 just passes, 16384 by 4096 does not.
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384 && double(w) * h <= double(1 << 25)))
        return;
    TGPBitmap bitmap(int(w), int(h), PixelFormat32bppARGB);
    ClearGPBitmapToColor(bitmap.Image(), color);
    {
        const auto onBitmap = TMyGraphics::CreateForBitmap(&bitmap);
        onBitmap->SetPageUnit(UnitMillimeter);
        onBitmap->SetPageScale(onBitmap->Scale);
        onBitmap->SetSmoothingMode(SmoothingModeHighQuality);
        // Brings the top left corner of the area to the origin of the bitmap.
        onBitmap->TranslateTransform(-area.X, -area.Y);
        SharedBrush().SetColor(color);
        onBitmap->FillPath(&SharedBrush(), m_bandArea.get());
    }
    // The passes grow with the size; on a large bitmap they are bounded by a budget of pixel
    // passes, which only makes the band a little less soft.
    constexpr double kBlurBudget = double(1 << 28);
    // Size 10 on 1000 by 500 pixels gives 12 passes, far below the budget of 536. On 8192 by 4096
    // pixels the budget allows 8, and those are used instead.
    const int passes
        = std::min(RoundHalfEven(double(size)) + 2, std::max(2, int(kBlurBudget / (double(w) * h))));
    GPBitmapGaussBlur(bitmap.Image(), passes);
    CountPathEffectSteps(passes + 1);
    // The caller's smoothing and compositing settings come back with Restore.
    const GraphicsState state = graphics.Save();
    graphics.SetSmoothingMode(SmoothingModeHighQuality);
    graphics.SetCompositingQuality(CompositingQualityGammaCorrected);
    // The offset moves only the place of drawing; the bitmap was rendered for the unshifted area.
    OffsetGPRectF(area, offsetX, 0);
    graphics.DrawImage(&bitmap, area);
    graphics.Restore(state);
}

// Puts each cluster on a line of its own, with breaks only between them: "abc" becomes a, b and c
// joined by two line breaks, and an empty text stays empty.
QString SplitToCharLines(const QString& text)
{
    QString out;
    // Room for the worst case of one code unit per cluster, each with a two-character break.
    out.reserve(text.size() * 3);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder returns -1 after the last boundary, which is not beyond start and ends the loop.
    for (qsizetype end = clusters.toNextBoundary(); end > start; end = clusters.toNextBoundary()) {
        // A boundary that does not end a cluster is passed over with start unchanged, so the piece
        // joins the next one. The end of the text is exempt, so no remainder is lost.
        if (end < text.size() && !EndsCluster(text, end))
            continue;
        if (start > 0)
            out += QStringLiteral("\r\n");
        out += QStringView(text).mid(start, end - start);
        start = end;
    }
    return out;
}
