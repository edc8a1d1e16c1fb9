/*
 * Draws a rectangular frame as nested lines whose corners take one of several shapes, and fills
 * the area within. A corner shape is written once, in coordinates of its own corner, and mirrored
 * into the other three; BuildShapedCorners strings the four copies and the edges between them into
 * one closed figure. BuildCornerPath gives that figure for stroking, BuildFillClipPath a related
 * one for clipping the fill. DrawLineFrame clips and fills first, then strokes the lines over the
 * fill, moving the rectangle inwards after each, and leaves the rectangle it ends with in
 * InnenRect.
 */
#include "document/frames/line_frame.h"

#include "fills/fill_info.h"
#include "document/frames/feld_rahmen.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"

#include <cmath>
#include <vector>

namespace {

// Control distance of a cubic Bézier quarter circle of radius 1.
constexpr REAL Kappa = 0.5522847f;

// Stores no start point: a segment begins where the one before it ended, or at the piece's Start.
// C1 and C2 count only when Bezier is true.
struct TSeg {
    bool Bezier = false;
    TGPPointF C1, C2, End;
};

// A corner piece in the corner's own coordinates: u runs inwards from the outer corner along
// the top side, v inwards along the left side. Pieces run from the left side's end to the top
// side's end (for the top-left corner: E1 to E2).
struct TPiece {
    TGPPointF Start;
    std::vector<TSeg> Segs;

    void Line(REAL u, REAL v) { Segs.push_back({ false, {}, {}, TGPPointF(u, v) }); }
    void Bez(TGPPointF c1, TGPPointF c2, TGPPointF end) { Segs.push_back({ true, c1, c2, end }); }
    TGPPointF Last() const { return Segs.empty() ? Start : Segs.back().End; }
    // Quarter arcs about the centre from angle a0 by sweep (multiples of 90 degrees, screen
    // orientation: positive is clockwise).
    void Arc(TGPPointF c, REAL r, REAL a0, REAL sweep)
    {
        // One cubic per quarter turn, since Kappa fits only 90 degrees. A sweep of -270 gives
        // three steps with dir -1: about (h, h) with radius h = s / 2, from 180 degrees, they end
        // at (h, s), (s, h) and (h, 0). No line leads to the arc's start, so the piece must
        // already end there.
        const int quarters = int(std::lround(std::abs(sweep) / 90));
        const REAL dir = sweep > 0 ? 1.0f : -1.0f;
        for (int i = 0; i < quarters; ++i) {
            const double s0 = (a0 + dir * 90 * i) * M_PI / 180;
            const double s1 = (a0 + dir * 90 * (i + 1)) * M_PI / 180;
            const TGPPointF p0(c.X + r * REAL(std::cos(s0)), c.Y + r * REAL(std::sin(s0)));
            const TGPPointF p3(c.X + r * REAL(std::cos(s1)), c.Y + r * REAL(std::sin(s1)));
            const TGPPointF c1(
                p0.X - dir * Kappa * r * REAL(std::sin(s0)), p0.Y + dir * Kappa * r * REAL(std::cos(s0)));
            const TGPPointF c2(
                p3.X + dir * Kappa * r * REAL(std::sin(s1)), p3.Y - dir * Kappa * r * REAL(std::cos(s1)));
            Bez(c1, c2, p3);
        }
    }
    TPiece Reversed() const
    {
        TPiece out;
        out.Start = Last();
        // Each segment's new end is its old start, which is the previous segment's End, and its
        // control points swap places so that the curve keeps its shape.
        for (size_t i = Segs.size(); i-- > 0;) {
            const TGPPointF start = i == 0 ? Start : Segs[i - 1].End;
            out.Segs.push_back({ Segs[i].Bezier, Segs[i].C2, Segs[i].C1, start });
        }
        return out;
    }
};

// Lies beyond 0..16 so that it can pass through the same kind parameter without meeting a real
// corner kind.
enum : int { ClipNotch = 100 }; // kind 10's clip outline

// Kinds 0 and 11 give an empty piece, as AddCornerFigure builds them without corner pieces. A
// piece from (0, s) to (s, 0) leaves the straight edges on the rectangle itself; 12 and 14 end at
// half of s and 13 at (s, s), which moves the edges that far inwards.
TPiece CornerPiece(int kind, REAL s)
{
    const REAL h = s / 2;
    TPiece p;
    switch (kind) {
    case 1:
        p.Start = { 0, s };
        p.Line(s, 0);
        break;
    case 2:
        p.Start = { 0, s };
        p.Arc({ s, s }, s, 180, 90);
        break;
    case 3:
    case 8:
        p.Start = { 0, s };
        p.Line(s, s);
        p.Line(s, 0);
        break;
    case 4:
    case 9:
        p.Start = { 0, s };
        p.Arc({ 0, 0 }, s, 90, -90);
        break;
    case 5:
        p.Start = { 0, s };
        p.Arc({ h, s }, h, 180, 90);
        p.Arc({ s, h }, h, 180, 90);
        break;
    case 6:
        p.Start = { 0, s };
        p.Line(h, s);
        p.Line(h, h);
        p.Line(s, h);
        p.Line(s, 0);
        break;
    case 7:
        p.Start = { 0, s };
        p.Arc({ 0, h }, h, 90, -90);
        p.Arc({ h, 0 }, h, 90, -90);
        break;
    case 10:
        p.Start = { 0, s };
        p.Line(0, h);
        p.Arc({ h, h }, h, 180, -270);
        p.Line(s, 0);
        break;
    // Keeps just the quarter of kind 10's circle that faces the inner area, from (h, s) to (s, h),
    // so the fill stays out of the corner circle.
    case ClipNotch:
        p.Start = { 0, s };
        p.Line(h, s);
        p.Arc({ h, h }, h, 90, -90);
        p.Line(s, 0);
        break;
    case 12:
        p.Start = { h, s };
        p.Arc({ h, h }, h, 90, -90);
        break;
    case 13:
        p.Start = { s, s };
        p.Line(h, s);
        p.Arc({ h, h }, h, 90, 270);
        p.Line(s, s);
        break;
    case 14:
        p.Start = { h, s };
        p.Arc({ h, h }, h, 90, 270);
        break;
    // Kinds 15 and 16 both pass through (0, s), (h, h) and (s, 0). 15 crosses the middle point
    // horizontally and 16 vertically, because of the control point next to it.
    case 15:
        p.Start = { 0, s };
        p.Bez({ 0, s }, { 0, h }, { h, h });
        p.Bez({ h, h }, { s, h }, { s, 0 });
        break;
    case 16:
        p.Start = { 0, s };
        p.Bez({ 0, s }, { h, s }, { h, h });
        p.Bez({ h, h }, { h, 0 }, { s, 0 });
        break;
    default:
        break;
    }
    return p;
}

// Dx or Dy of -1 mirrors that axis: with the right edge at 100, the top right corner maps u = 10
// to x = 90. A single mirror also reverses the way round, so tr and bl take the piece in the
// opposite direction to tl and br.
struct TCorner {
    REAL Ox, Oy, Dx, Dy;
    TGPPointF Map(const TGPPointF& p) const { return TGPPointF(Ox + Dx * p.X, Oy + Dy * p.Y); }
};

void AppendPiece(std::vector<TSeg>& loop, TGPPointF& current, bool& started, TGPPointF& first,
    const TPiece& piece, const TCorner& corner)
{
    const TGPPointF start = corner.Map(piece.Start);
    if (!started) {
        first = start;
        current = start;
        started = true;
    } else {
        // The line from the previous piece's end to this one's start is the straight edge between
        // two corners.
        loop.push_back({ false, {}, {}, start });
    }
    for (const TSeg& seg : piece.Segs)
        loop.push_back({ seg.Bezier, corner.Map(seg.C1), corner.Map(seg.C2), corner.Map(seg.End) });
    current = loop.empty() ? start : loop.back().End;
}

// The flag sets the starting point and the winding; the outline is the same. The loop starts at
// one end of the top-left piece and finishes with that piece, so it is back at its start before
// the figure is closed.
void BuildShapedCorners(TGPGraphicsPath& path, const TGPRectF& a, int kind, REAL s, bool clockwise)
{
    const REAL l = a.X, t = a.Y, r = a.X + a.Width, b = a.Y + a.Height;
    const TCorner tl { l, t, 1, 1 }, tr { r, t, -1, 1 }, br { r, b, -1, -1 }, bl { l, b, 1, -1 };
    const TPiece piece = CornerPiece(kind, s);
    const TPiece back = piece.Reversed();
    std::vector<TSeg> loop;
    TGPPointF current, first;
    bool started = false;
    if (clockwise) {
        // Top edge first: from the top-left corner's end round to it again.
        const TGPPointF startPoint = tl.Map(piece.Last());
        first = current = startPoint;
        started = true;
        AppendPiece(loop, current, started, first, back, tr);
        AppendPiece(loop, current, started, first, piece, br);
        AppendPiece(loop, current, started, first, back, bl);
        AppendPiece(loop, current, started, first, piece, tl);
        first = startPoint;
    } else {
        // Left edge first: from the top-left corner's start downwards.
        const TGPPointF startPoint = tl.Map(piece.Start);
        first = current = startPoint;
        started = true;
        AppendPiece(loop, current, started, first, piece, bl);
        AppendPiece(loop, current, started, first, back, br);
        AppendPiece(loop, current, started, first, piece, tr);
        AppendPiece(loop, current, started, first, back, tl);
        first = startPoint;
    }
    // Edges without length are left out, for instance when the rectangle is just 2 s wide and two
    // corners of kind 1 touch. `at` moves on regardless, since each path call needs its start
    // point.
    TGPPointF at = first;
    for (const TSeg& seg : loop) {
        if (seg.Bezier)
            path.AddBezier(at, seg.C1, seg.C2, seg.End);
        else if (seg.End.X != at.X || seg.End.Y != at.Y)
            path.AddLine(at, seg.End);
        at = seg.End;
    }
    path.CloseFigure();
}

TGPRectF Inflated(const TGPRectF& a, REAL d)
{
    return TGPRectF(a.X - d, a.Y - d, a.Width + 2 * d, a.Height + 2 * d);
}

void AddCornerFigure(TGPGraphicsPath& path, const TGPRectF& a, int kind, REAL s)
{
    switch (kind) {
    case 0:
        path.AddRectangle(a);
        break;
    // Four lines cross the whole rectangle at distance s from its sides, and short pieces on the
    // border join their ends. On a 100 by 100 rectangle with s = 10 the run goes (0, 0), (0, 10),
    // (100, 10), (100, 0), (90, 0) and so on, which leaves a 10 by 10 box in each corner.
    case 11: {
        const TGPRectF bb = Inflated(a, -s);
        const REAL al = a.X, at = a.Y, ar = a.X + a.Width, ab = a.Y + a.Height;
        const REAL bl = bb.X, bt = bb.Y, br = bb.X + bb.Width, bbm = bb.Y + bb.Height;
        const TGPPointF pts[] = { { al, at }, { al, bt }, { ar, bt }, { ar, at }, { br, at }, { br, ab },
            { ar, ab }, { ar, bbm }, { al, bbm }, { al, ab }, { bl, ab }, { bl, at }, { al, at } };
        path.AddLines(pts, int(std::size(pts)));
        path.CloseFigure();
        break;
    }
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 8:
    case 14:
    case 15:
    case 16:
        BuildShapedCorners(path, a, kind, s, true);
        break;
    case 4:
    case 7:
    case 9:
    case 10:
    case 12:
    case 13:
    case ClipNotch:
        BuildShapedCorners(path, a, kind, s, false);
        break;
    default:
        break;
    }
}

} // namespace

void BuildCornerPath(TGPGraphicsPath& path, const TGPRectF& a, int kind, REAL s)
{
    path.Reset();
    AddCornerFigure(path, a, kind, s);
}

// DrawLineFrame passes a half a thickness inside the line's outer edge. Growing it by t / 2
// returns to that edge, and kind 11's inset of s - t / 2 comes to s measured from there: with s =
// 10 and t = 4, 8 from a and 10 from the edge.
void BuildFillClipPath(TGPGraphicsPath& path, const TGPRectF& a, int kind, REAL t, REAL s)
{
    path.Reset();
    switch (kind) {
    case 2:
    case 12:
        AddCornerFigure(path, Inflated(a, t / 2), kind, s);
        break;
    case 10:
        AddCornerFigure(path, a, ClipNotch, s);
        break;
    case 11:
        path.AddRectangle(Inflated(a, -(s - t / 2)));
        break;
    // Kind 13's edges run s inside the rectangle, so a plain rectangle there leaves its corner
    // loops unfilled.
    case 13:
        path.AddRectangle(Inflated(a, -s));
        break;
    case 14:
        AddCornerFigure(path, Inflated(a, -t / 4), 14, s - t);
        break;
    default:
        AddCornerFigure(path, a, kind, s - t / 4);
        break;
    }
}

void FillCornerMarks(TGPGraphics& graphics, const TGPRectF& a, const TGPBrush& brush, bool discs, REAL s)
{
    // The marks reach 0.66 s from the corner while the outlines of kinds 8 and 9 keep s away from
    // it, so a gap remains: with s = 10 the mark ends at 6.6. Each pie is centred on its corner,
    // and its start angle picks the quarter that faces inwards.
    const REAL q = 0.66f * s;
    const REAL l = a.X, t = a.Y, r = a.X + a.Width, b = a.Y + a.Height;
    if (discs) {
        graphics.FillPie(&brush, TGPRectF(l - q, t - q, 2 * q, 2 * q), 0, 90);
        graphics.FillPie(&brush, TGPRectF(r - q, t - q, 2 * q, 2 * q), 90, 90);
        graphics.FillPie(&brush, TGPRectF(r - q, b - q, 2 * q, 2 * q), 180, 90);
        graphics.FillPie(&brush, TGPRectF(l - q, b - q, 2 * q, 2 * q), 270, 90);
    } else {
        const TGPRectF squares[]
            = { { l, t, q, q }, { r - q, t, q, q }, { r - q, b - q, q, q }, { l, b - q, q, q } };
        graphics.FillRectangles(&brush, squares, 4);
    }
}

namespace {

// The notch turns back on itself where it leaves and rejoins the edge; an inset band mitres
// such a turn into a long spike. Its centre line is the same figure a half width further in
// with the notch's radius a half width smaller, so a centred pen with round joins draws the
// same band and keeps the turns inside it.
void DrawNotchCorners(TGPGraphics& graphics, const TGPPen& insetPen, const TGPRectF& c, REAL s)
{
    const REAL w = insetPen.GetWidth();
    TGPPen pen(insetPen);
    pen.SetAlignment(PenAlignmentCenter);
    pen.SetLineJoin(LineJoinRound);
    TGPGraphicsPath path;
    // With s = 20 and w = 4 the rectangle moves in by 2 and the radius drops from 10 to 8, so the
    // circle's centre stays 10 from the corner. The lower bound of 0 covers a pen wider than s.
    BuildCornerPath(path, Inflated(c, -w / 2), 10, std::max<REAL>(0, s - w));
    graphics.DrawPath(&pen, &path);
}

} // namespace

void TFeldRahmen::DrawLineFrame(TGPGraphics& graphics, const TGPRectF& r)
{
    if (Linien.empty()) {
        // Nothing to follow: the inner area fills the whole rectangle.
        DrawInnerArea(graphics, r);
        InnenRect = r;
        return;
    }
    TGPGraphicsPath path;
    const bool inner = InnerAreaShows();
    // The fill covers everything within the first line. It comes before the strokes so that they
    // lie on top, and Save and Restore keep the clip from cutting them.
    if (!NurInnenFuellen && inner) {
        const TRLinienInfo& l0 = Linien.front();
        BuildFillClipPath(path, Inflated(r, -REAL(l0.Dicke) / 2), l0.Ecke, REAL(l0.Dicke), REAL(l0.Groesse));
        const GraphicsState state = graphics.Save();
        graphics.SetClip(&path, CombineModeIntersect);
        DrawInnerArea(graphics, r);
        graphics.Restore(state);
    }
    if (NurInnenFuellen && inner) {
        // Finds the centre line of the last line, shifted in by its Abstand. Thicknesses 4 and 2
        // with distances 3 and 0 give an inset of 9, less half of 2, so 8: the middle of a last
        // line lying between 7 and 9.
        TGPRectF ci = r;
        for (const TRLinienInfo& line : Linien)
            ci = Inflated(ci, -(REAL(line.Dicke) + REAL(line.Abstand)));
        const TRLinienInfo& last = Linien.back();
        ci = Inflated(ci, REAL(last.Dicke) / 2);
        if (ci.Width > 0 && ci.Height > 0) {
            BuildFillClipPath(path, ci, last.Ecke, REAL(last.Dicke), REAL(last.Groesse));
            const GraphicsState state = graphics.Save();
            graphics.SetClip(&path, CombineModeIntersect);
            DrawInnerArea(graphics, ci);
            graphics.Restore(state);
        }
    }
    TGPPen pen(0xFF000000, 1);
    // An inset pen keeps the stroke of a closed figure inside c, so one line uses up just its
    // Dicke of the rectangle and the next can start after Dicke plus Abstand.
    pen.SetAlignment(PenAlignmentInset);
    TGPRectF c = r;
    for (const TRLinienInfo& line : Linien) {
        if (c.Width <= 0 || c.Height <= 0)
            break;
        const ARGB color = ColorToARGBAlpha(line.Deckung, TColor(line.Farbe));
        const REAL s = REAL(line.Groesse);
        pen.SetColor(color);
        pen.SetWidth(REAL(line.Dicke));
        if (line.Ecke == 12) {
            // Four straight lines ending on four full circles in the corner boxes.
            const TGPRectF h = Inflated(c, -s / 2), k = Inflated(c, -s);
            const REAL kr = k.X + k.Width, kb = k.Y + k.Height, hr = h.X + h.Width, hb = h.Y + h.Height;
            graphics.DrawLine(&pen, k.X, h.Y, kr, h.Y);
            graphics.DrawLine(&pen, hr, k.Y, hr, kb);
            graphics.DrawLine(&pen, kr, hb, k.X, hb);
            graphics.DrawLine(&pen, h.X, kb, h.X, k.Y);
            const REAL cr = c.X + c.Width, cb = c.Y + c.Height;
            graphics.DrawEllipse(&pen, c.X, c.Y, s, s);
            graphics.DrawEllipse(&pen, cr - s, c.Y, s, s);
            graphics.DrawEllipse(&pen, cr - s, cb - s, s, s);
            graphics.DrawEllipse(&pen, c.X, cb - s, s, s);
        } else if (line.Ecke == 10) {
            DrawNotchCorners(graphics, pen, c, s);
        } else {
            BuildCornerPath(path, c, line.Ecke, s);
            graphics.DrawPath(&pen, &path);
        }
        if (line.Ecke == 8 || line.Ecke == 9) {
            const TGPSolidBrush brush(color);
            FillCornerMarks(graphics, c, brush, line.Ecke == 9, s);
        }
        const REAL step = REAL(line.Dicke) + REAL(line.Abstand);
        if (step <= 0)
            break; // the following lines would all lie on this one
        c = Inflated(c, -step);
    }
    // If the lines use up the rectangle, the width or height stored here can be zero or negative.
    InnenRect = c;
}
