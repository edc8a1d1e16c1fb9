/*
 * Draws frames whose lines follow a repeated wave or step pattern, in one colour or in changing
 * colour bands. AddRun lays the repeats along one side, AddRepeat splits a repeat into nine
 * segments, and TRunWriter turns them into lines and curves for a sink: a float path or a device
 * path in whole pixels. The four sides go clockwise from the top left, each starting where the one
 * before stopped. DrawPatternFrame nests the lines within a cost budget and leaves the remaining
 * rectangle in InnenRect; DrawPatternFrameOnOskCanvas draws a top run alone.
 */
#include "document/frames/pattern_frame.h"

#include "base/geometry.h"
#include "base/gp_bitmap_pixels.h"
#include "base/osk_canvas.h"
#include "blends/gp_color_bands.h"
#include "document/frames/feld_rahmen.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Levels of a run: outer, base, inner, as positions across the run.
struct TLevels {
    REAL Outer, Base, Inner;
};

// Level that a repeat's first or second excursion reaches. Typ 0 goes outwards then inwards, 1 the
// other way round, 2 twice outwards, 3 twice inwards; other values stay on the base, which gives a
// flat line.
REAL ExcursionLevel(const TLevels& lv, int typ, bool first)
{
    switch (typ) {
    case 0:
        return first ? lv.Outer : lv.Inner;
    case 1:
        return first ? lv.Inner : lv.Outer;
    case 2:
        return lv.Outer;
    case 3:
        return lv.Inner;
    default:
        return lv.Base;
    }
}

// Emits a run in (position along the run, level across it); `Map` turns that into a point.
template <typename Num, typename Sink> class TRunWriter {
public:
    TRunWriter(Sink& sink, bool horizontal, Num pos, Num level, Num dir, Num base)
        : m_sink(sink)
        , m_horizontal(horizontal)
        , m_pos(pos)
        , m_level(level)
        , m_dir(dir)
        , m_base(base)
    {
    }

    // Advances by e and ends at level y. If y differs from the current level the line is oblique,
    // or upright when e is 0, which is how Transition handles kind 0 and empty segments.
    void Straight(Num e, Num y)
    {
        m_pos += m_dir * e;
        m_sink.Line(Map(m_pos, y));
        m_level = y;
    }

    void Transition(int kind, Num e, Num y)
    {
        if (kind == 0 || e == 0 || kind > 10) {
            Straight(e, y);
            return;
        }
        const Num c = m_level;
        const Num x0 = m_pos;
        const Num x1 = x0 + m_dir * e;
        const Num m = (c + y) / 2;
        const Num h = m_dir * e / 2;
        // Moving away from the base and returning to it use mirrored shapes, so both flanks of an
        // excursion match.
        const bool leaving = y != m_base;
        switch (kind) {
        // From position 0 and level 0 to 10 and 8 this gives (0, 4), (5, 8), (10, 8); the way back
        // to level 0 gives (5, 8), (10, 4), (10, 0) when measured from its own start.
        case 1:
            if (leaving)
                Lines({ { x0, m }, { x0 + h, y }, { x1, y } });
            else
                Lines({ { x0 + h, c }, { x1, m }, { x1, y } });
            break;
        case 2:
            if (leaving)
                Lines({ { x0, m }, { x0 + h, m }, { x0 + h, y }, { x1, y } });
            else
                Lines({ { x0 + h, c }, { x0 + h, m }, { x1, m }, { x1, y } });
            break;
        case 3:
            if (leaving)
                Bezier(x0, m, x0 + h, y, x1, y);
            else
                Bezier(x0 + h, c, x1, m, x1, y);
            break;
        case 4:
            if (leaving)
                Bezier(x0 + h, c, x1, m, x1, y);
            else
                Bezier(x0, m, x0 + h, y, x1, y);
            break;
        case 5:
            if (leaving)
                Bezier(x0, y, x0, y, x1, y);
            else
                Bezier(x1, c, x1, c, x1, y);
            break;
        case 6:
            if (leaving)
                Bezier(x1, c, x1, c, x1, y);
            else
                Bezier(x0, y, x0, y, x1, y);
            break;
        case 7:
            Bezier(x0, y, x1, c, x1, y);
            break;
        case 8:
            Bezier(x1, c, x0, y, x1, y);
            break;
        // The control levels lie beyond both ends: from 0 to 8 they are 16 and -8, so the curve
        // rises, dips and rises again before it arrives.
        case 9:
            Bezier(x0, 2 * y - c, x1, 2 * c - y, x1, y);
            break;
        // Here the control positions overshoot along the run: over a length of 10 they are 20 and
        // -10, so the curve goes forwards, back and forwards again.
        case 10:
            Bezier(x1 + (x1 - x0), c, x0 - (x1 - x0), y, x1, y);
            break;
        default:
            break;
        }
        m_pos = x1;
        m_level = y;
    }

    // Swapping the two coordinates for vertical runs lets the same segment code serve all four
    // sides.
    auto Map(Num pos, Num level) const
    {
        return m_horizontal ? m_sink.Point(pos, level) : m_sink.Point(level, pos);
    }

private:
    void Lines(std::initializer_list<std::pair<Num, Num>> points)
    {
        for (const auto& [p, l] : points)
            m_sink.Line(Map(p, l));
    }
    void Bezier(Num p1, Num l1, Num p2, Num l2, Num p3, Num l3)
    {
        m_sink.Bezier(Map(p1, l1), Map(p2, l2), Map(p3, l3));
    }

    Sink& m_sink;
    bool m_horizontal;
    Num m_pos;
    Num m_level;
    Num m_dir;
    Num m_base;
};

// Current refers to the caller's point, so it outlasts the sink and the next side continues from
// where this one ended. Path and point must both outlive the sink.
struct TPathSink {
    TGPGraphicsPath& Path;
    TGPPointF& Current;
    TGPPointF Point(REAL x, REAL y) const { return TGPPointF(x, y); }
    void Line(const TGPPointF& p)
    {
        Path.AddLine(Current, p);
        Current = p;
    }
    void Bezier(const TGPPointF& c1, const TGPPointF& c2, const TGPPointF& p)
    {
        Path.AddBezier(Current, c1, c2, p);
        Current = p;
    }
};

struct TDeviceSink {
    TDevicePath& Path;
    QPoint Point(int x, int y) const { return QPoint(x, y); }
    void Line(const QPoint& p) { Path.LineTo(p.x(), p.y()); }
    void Bezier(const QPoint& c1, const QPoint& c2, const QPoint& p) { Path.PolyBezierTo(c1, c2, p); }
};

// The nine segments of one repeat; shares of L' as floats, or in integers for device pixels.
template <typename Num, typename Sink>
void AddRepeat(
    TRunWriter<Num, Sink>& run, const TRMusterInfo& info, Num lp, const TLevels& lv, Num l1, Num l2)
{
    auto part = [&](int32_t share) {
        if constexpr (std::is_floating_point_v<Num>)
            return Num(share) * lp / 100;
        else
            return Num(share * lp / 100);
    };
    const Num a = part(info.AnteilA), b = part(info.AnteilB), c = part(info.AnteilC), d = part(info.AnteilD);
    const Num e = part(info.AnteilE), f = part(info.AnteilF), g = part(info.AnteilG), h = part(info.AnteilH);
    // The ninth segment takes what the shares leave, so a repeat always advances by lp, even when
    // whole pixels cut the shares: with lp = 50 a share of 33 gives 16, not 16.5. Shares above 100
    // in total make it negative, and the run steps back.
    const Num i = lp - (a + b + c + d + e + f + g + h);
    run.Straight(a, lv.Base);
    run.Transition(info.SteigB, b, l1);
    run.Straight(c, l1);
    run.Transition(info.SteigD, d, lv.Base);
    run.Straight(e, lv.Base);
    run.Transition(info.SteigF, f, l2);
    run.Straight(g, l2);
    run.Transition(info.SteigH, h, lv.Base);
    run.Straight(i, lv.Base);
}

// One run: along the strip [from, to] (from is where it starts; dir +1 or -1) on the levels.
template <typename Num, typename Sink>
void AddRun(Sink& sink, bool horizontal, Num from, Num to, Num dir, Num startLevel, const TLevels& lvIn,
    const TRMusterInfo& info, int l, Num endPos)
{
    // Half the rest goes before the first repeat; the closing line to endPos covers the other
    // half, which centres the repeats. When not one repeat fits, the side is just a line on the
    // base level.
    const REAL w = REAL(std::abs(to - from));
    const TPatternRepeats reps = PatternRepeats(w, l, info.Dynamisch);
    TLevels lv = lvIn;
    TRunWriter<Num, Sink> run(sink, horizontal, from, startLevel, dir, Num(lv.Base));
    const Num base = Num(lv.Base);
    if constexpr (std::is_floating_point_v<Num>)
        run.Straight(Num(reps.Rest) / 2, base);
    else
        run.Straight(Num(reps.Rest / 2), base);
    const Num l1 = Num(ExcursionLevel(lv, info.Typ, true));
    const Num l2 = Num(ExcursionLevel(lv, info.Typ, false));
    for (int k = 0; k < reps.Count; ++k)
        AddRepeat<Num, Sink>(run, info, Num(reps.Length), lv, l1, l2);
    sink.Line(run.Map(endPos, base));
}

} // namespace

TPatternRepeats PatternRepeats(REAL w, int laenge, bool dynamisch)
{
    TPatternRepeats out;
    const long rw = std::lrint(w);
    if (rw <= 0 || laenge <= 0)
        return out;
    out.Count = int(rw / laenge);
    out.Rest = int(rw % laenge);
    out.Length = laenge;
    if (out.Count == 0)
        return out;
    // Spreads a rest of more than 2 over the repeats: 232 with laenge 50 gives 4 repeats and a
    // rest of 32, so each grows to 58 and nothing is left over.
    if (dynamisch && out.Rest > 2) {
        out.Length = laenge + out.Rest / out.Count;
        out.Rest = int(rw - long(out.Count) * out.Length);
    }
    return out;
}

// The outer level lies t inside c, the base ho further in and the inner level hu beyond that: from
// c.Y = 0 with t = 2, ho = 5 and hu = 3 they are 2, 7 and 10. The bottom run mirrors them and goes
// right to left.
void AddPatternRunH(TGPGraphicsPath& path, TGPPointF& current, const TGPRectF& c, bool bottom, REAL t, int l,
    REAL hu, REAL ho, const TRMusterInfo& info)
{
    const REAL top = c.Y + t, bot = c.Y + c.Height - t;
    const REAL left = c.X + ho, right = c.X + c.Width - ho;
    TPathSink sink { path, current };
    if (!bottom) {
        const TLevels lv { top, top + ho, top + ho + hu };
        // Ends t short of `right`, on the base level of the right-hand run: with width 200, t = 2
        // and ho = 5 both are at 193, so the corner joins up.
        AddRun<REAL>(sink, true, left, right, REAL(1), current.Y, lv, info, l, right - t);
    } else {
        const TLevels lv { bot, bot - ho, bot - ho - hu };
        AddRun<REAL>(sink, true, right, left, REAL(-1), current.Y, lv, info, l, left + t);
    }
}

// Same layout as the horizontal runs with the axes swapped: down the right side, up the left. The
// left run ends at c.Y + ho + t, the height at which DrawPatternFrame starts the top run.
void AddPatternRunV(TGPGraphicsPath& path, TGPPointF& current, const TGPRectF& c, bool left, REAL t, int l,
    REAL hu, REAL ho, const TRMusterInfo& info)
{
    const REAL lft = c.X + t, rgt = c.X + c.Width - t;
    const REAL top = c.Y + ho, bottom = c.Y + c.Height - ho;
    TPathSink sink { path, current };
    if (!left) {
        const TLevels lv { rgt, rgt - ho, rgt - ho - hu };
        AddRun<REAL>(sink, false, top, bottom, REAL(1), current.X, lv, info, l, bottom - t);
    } else {
        const TLevels lv { lft, lft + ho, lft + ho + hu };
        AddRun<REAL>(sink, false, bottom, top, REAL(-1), current.X, lv, info, l, top + t);
    }
}

namespace {

// The pen of a pattern line. Its runs turn back on themselves where they meet at the corners
// (by the line's thickness); a miter there is clipped far out along the edge on the screen,
// while a PDF reader bevels a miter beyond its limit: beyond the limit the corner is bevelled
// everywhere, so the page view ends the edges where the print does.
TGPPen PatternLinePen(const TRMusterInfo& info)
{
    TGPPen pen(ColorToARGB(TColor(info.Farbe)), REAL(info.Dicke));
    pen.SetLineJoin(LineJoinMiterClipped);
    return pen;
}

// The colour list of the bands: with Oszillierend and more than two colours it runs back too.
QList<TColor> BandColors(const TRMusterInfo& info)
{
    // A, B, C, D becomes A, B, C, D, C, B. The two end colours are not repeated, so one cycle
    // passes into the next without a doubled band.
    QList<TColor> colors = info.Farben;
    if (info.Oszillierend && colors.size() > 2)
        for (qsizetype i = info.Farben.size() - 2; i >= 1; --i)
            colors.append(info.Farben[i]);
    return colors;
}

// The runs of one pattern line in colour bands; false when not one whole colour cycle fits.
bool DrawColorBandLine(TGPGraphics& graphics, const TGPRectF& c, const TRMusterInfo& info)
{
    const QList<TColor> colors = BandColors(info);
    if (info.FarbAbstand <= 0 || colors.isEmpty())
        return false;
    // Fits whole colour cycles into the perimeter less one FarbAbstand, then stretches the bands
    // to lambda to fill it. A 200 by 100 rectangle with FarbAbstand 10 and 3 colours gives b =
    // 590, 19 cycles, n = 57 and lambda of about 10.35.
    const long b = std::lrint(2 * (c.Width + c.Height) - REAL(info.FarbAbstand));
    const long cycles = b > 0 ? b / (long(colors.size()) * info.FarbAbstand) : 0;
    if (cycles <= 0)
        return false;
    const long n = cycles * colors.size();
    const REAL lambda = REAL(b) / REAL(n);
    const int horiz = int(std::lrint(c.Width / lambda));
    const int vert = int(c.Height / lambda);
    int counts[4] = { horiz, vert, horiz, vert }; // top, right, bottom, left
    // Rounding each side separately can miss n by up to two bands. In the example the sides take
    // 19 and 9, together 56, so diff is 1 and the right side gets a tenth band.
    const long diff = n - (2 * horiz + 2 * vert);
    if (diff == -2) {
        --counts[0];
        --counts[2];
    } else if (diff == -1) {
        --counts[2];
    } else if (diff == 1) {
        ++counts[1];
    } else if (diff == 2) {
        ++counts[1];
        ++counts[3];
    }
    const REAL t = REAL(info.Dicke), ho = REAL(info.HoeheO), hu = REAL(info.HoeheU);
    const REAL across = ho + hu + 2 * t;
    const TGPPen pen = PatternLinePen(info);
    int index = 0;
    for (int run = 0; run < 4; ++run) {
        const bool horizontal = run % 2 == 0;
        const int length = int(std::lrint(horizontal ? c.Width : c.Height));
        const int wide = int(std::lrint(across));
        if (length <= 0 || wide <= 0)
            continue;
        const int bw = horizontal ? length : wide, bh = horizontal ? wide : length;
        // Each side is built in bitmaps of its own, with coordinates starting at 0. The line goes
        // on mask and the colours on bands; after the two are combined, mask is the one drawn.
        TGPBitmap mask(bw, bh, PixelFormat32bppARGB);
        TGPBitmap bands(bw, bh, PixelFormat32bppARGB);
        TGPGraphicsPath path;
        TGPPointF current;
        const TGPRectF strip
            = horizontal ? TGPRectF(0, 0, REAL(length), across) : TGPRectF(0, 0, across, REAL(length));
        // Every side has a new path here, so its starting point is set by hand to the corner on
        // the base level where the side before it would have ended.
        switch (run) {
        case 0:
            current = TGPPointF(ho + t, ho + t);
            AddPatternRunH(path, current, strip, false, t, info.Laenge, hu, ho, info);
            break;
        case 1:
            current = TGPPointF(across - ho - t, ho + t);
            AddPatternRunV(path, current, strip, false, t, info.Laenge, hu, ho, info);
            break;
        case 2:
            current = TGPPointF(REAL(length) - ho - t, across - ho - t);
            AddPatternRunH(path, current, strip, true, t, info.Laenge, hu, ho, info);
            break;
        default:
            current = TGPPointF(ho + t, REAL(length) - ho - t);
            AddPatternRunV(path, current, strip, true, t, info.Laenge, hu, ho, info);
            break;
        }
        DrawPathOnBitmap(mask, pen, path);
        // The bands cover the stretch that the run's repeats are fitted into, from ho to length -
        // ho.
        const TGPRectF bandRect = horizontal ? TGPRectF(ho, 0, REAL(length) - 2 * ho, across)
                                             : TGPRectF(0, ho, across, REAL(length) - 2 * ho);
        switch (run) {
        case 0:
            PaintColorBandsLeftToRight(bands, bandRect, colors, index, counts[0], lambda);
            break;
        case 1:
            PaintColorBandsTopToBottom(bands, bandRect, colors, index, counts[1], lambda);
            break;
        case 2:
            PaintColorBandsRightToLeft(bands, bandRect, colors, index, counts[2], lambda);
            break;
        default:
            PaintColorBandsBottomToTop(bands, bandRect, colors, index, counts[3], lambda);
            break;
        }
        CopyColorWhereOpaque(&bands, &mask);
        TGPRectF dest;
        switch (run) {
        case 0:
            dest = TGPRectF(c.X, c.Y, REAL(bw), REAL(bh));
            break;
        case 1:
            dest = TGPRectF(c.X + c.Width - REAL(bw), c.Y, REAL(bw), REAL(bh));
            break;
        case 2:
            dest = TGPRectF(c.X, c.Y + c.Height - REAL(bh), REAL(bw), REAL(bh));
            break;
        default:
            dest = TGPRectF(c.X, c.Y, REAL(bw), REAL(bh));
            break;
        }
        graphics.DrawImage(&mask, dest);
    }
    return true;
}

TGPRectF Shrunk(const TGPRectF& r, REAL d)
{
    return TGPRectF(r.X + d, r.Y + d, r.Width - 2 * d, r.Height - 2 * d);
}

// What one paint of a pattern frame may cost: repeats over all its lines (nine segments each)
// and the pixels of the colour-band strips. Lines past the budget are left out like lines that
// no longer fit, so a stored frame of thousands of fine lines cannot stall painting.
constexpr double PatternFrameRepeatBudget = 60000;
constexpr double PatternFrameBandPixelBudget = 40e6;

// One budget serves all lines of a paint, and a refused line takes nothing from it.
struct TPatternFrameBudget {
    double Repeats = PatternFrameRepeatBudget;
    double BandPixels = PatternFrameBandPixelBudget;

    // Takes the cost of one line around c; false when it no longer fits.
    bool Take(const TGPRectF& c, const TRMusterInfo& info)
    {
        const double perimeter = 2.0 * (double(c.Width) + double(c.Height));
        // A 200 by 100 rectangle with Laenge 10 costs 60 repeats. The lower bound of 1 avoids
        // dividing by zero.
        const double repeats = perimeter / std::max(1, info.Laenge);
        double pixels = 0;
        if (info.Farbverlauf)
            pixels = 2 * perimeter * (double(info.HoeheO) + double(info.HoeheU) + 2.0 * info.Dicke + 1);
        if (repeats > Repeats || pixels > BandPixels)
            return false;
        Repeats -= repeats;
        BandPixels -= pixels;
        return true;
    }
};

} // namespace

void TFeldRahmen::DrawPatternFrame(TGPGraphics& graphics, const TGPRectF& r)
{
    if (!NurInnenFuellen)
        DrawInnerArea(graphics, r);
    // The runs add their own thickness again, so the first line's outer level lies twice its Dicke
    // inside r.
    TGPRectF c = Muster.empty() ? r : Shrunk(r, REAL(Muster.front().Dicke));
    TGPGraphicsPath path;
    TPatternFrameBudget budget;
    for (const TRMusterInfo& info : Muster) {
        if (c.Width <= 0 || c.Height <= 0 || !budget.Take(c, info))
            break;
        const REAL t = REAL(info.Dicke), ho = REAL(info.HoeheO), hu = REAL(info.HoeheU);
        if (!info.Farbverlauf) {
            path.Reset();
            // The order of the four calls matters: each goes on from `current`, and the last comes
            // back to this point before the figure is closed.
            TGPPointF current(c.X + ho + t, c.Y + ho + t);
            AddPatternRunH(path, current, c, false, t, info.Laenge, hu, ho, info);
            AddPatternRunV(path, current, c, false, t, info.Laenge, hu, ho, info);
            AddPatternRunH(path, current, c, true, t, info.Laenge, hu, ho, info);
            AddPatternRunV(path, current, c, true, t, info.Laenge, hu, ho, info);
            path.CloseFigure();
            const TGPPen pen = PatternLinePen(info);
            graphics.DrawPath(&pen, &path);
        } else if (!DrawColorBandLine(graphics, c, info)) {
            continue; // a line without one whole colour cycle leaves the rectangle as it is
        }
        // HoeheO and HoeheU don't count here: with Abstand 4 and Dicke 2 the next line starts 6
        // further in, however high the pattern is.
        const REAL step = REAL(info.Abstand) + REAL(info.Dicke);
        if (step <= 0)
            break; // the following lines would all lie on this one
        c = Shrunk(c, step);
    }
    // Also holds when the loop stopped early: the inner area then begins where the next line would
    // have gone.
    InnenRect = c;
    if (NurInnenFuellen)
        DrawInnerArea(graphics, c);
}

void DrawPatternFrameOnOskCanvas(TOskCanvas& canvas, const QRectF& rect, const TRMusterInfo& info)
{
    TOskBandCanvas* band = canvas.Canvas();
    if (!band)
        return;
    const double t = info.Dicke;
    const QRectF r = rect.adjusted(t, t, -t, -t);
    canvas.SetPen(t, TColor(info.Farbe), OskPen::Solid);
    canvas.BeginPath();
    canvas.MoveTo(r.left() + info.HoeheO, r.top() + info.HoeheO + t);
    // Each measure is scaled to whole pixels before the run is laid out, so the repeats are
    // computed in integers.
    const int tp = canvas.Scale(t), lp = canvas.Scale(info.Laenge);
    const int hup = canvas.Scale(info.HoeheU), hop = canvas.Scale(info.HoeheO);
    const QRect dr = canvas.MapRect(r);
    const int top = dr.top() + tp;
    const TLevels lv { REAL(top), REAL(top + hop), REAL(top + hop + hup) };
    // Uses left plus width because QRect::right() is one pixel less.
    const int from = dr.left() + hop, to = dr.left() + dr.width() - hop;
    TDeviceSink sink { *band };
    AddRun<int>(sink, true, from, to, 1, top + hop + tp, lv, info, lp, to - tp);
    canvas.EndPath();
    canvas.StrokePath();
}
