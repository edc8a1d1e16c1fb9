/*
 * Draws a text field in the outline of a chosen shape, with fill, border, shadow outline and text.
 * PaintForm sets the text inset and origin; BuildOutline then fills three shared paths: ShapePath
 * to fill and stroke, TextClipPath to bound the text, and OuterPath for shadow and selection.
 * Ordinary shapes are built once for the fill and again for the border, since the two need
 * different rectangles, and the text uses the last set. Laid-out letters are kept until
 * ResetCache, widened contours in a small cache shared by all forms. The record part reads four
 * layouts, chosen by minor version.
 */
#include "document/feld_form.h"
#include "platform/filer/finite_values.h"

#include "base/char_paths.h"
#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "document/feld_geometry.h"
#include "document/feld_handles.h"
#include "document/felder.h"
#include "blends/blend_kinds.h"
#include "blends/hatch_blend_info.h"
#include "fills/plain_fills.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_string_format.h"
#include "platform/gdiplus/xor_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace {

// The text line of a form read with a thickness that is not finite: a new form's.
constexpr double kDefaultTextLineThickness = 5;

constexpr double kDegree = std::numbers::pi / 180.0;

// A polygon or star needs at least this many corners; fewer would divide by zero.
constexpr int kMinPolygonCorners = 3;
// BuildStar divides by the corner count less 4, so 5 is the lowest count it can take.
constexpr int kMinStarCorners = 5;
// More corners than a printer resolves only cost time.
constexpr int kMaxCorners = 1000;

REAL Right(const TGPRectF& r)
{
    return r.X + r.Width;
}

REAL Bottom(const TGPRectF& r)
{
    return r.Y + r.Height;
}

TGPPointF RectCentre(const TGPRectF& r)
{
    return TGPPointF(r.X + r.Width / 2, r.Y + r.Height / 2);
}

int ClampedPercent(int value)
{
    return std::clamp(value, 0, 100);
}

// Corner k (1..n) of the regular polygon at the angle start + k * 360 / n (degrees, counter-
// clockwise, y downwards).
std::vector<TGPPointF> RegularCorners(const TGPPointF& c, double radius, int n, double startDegrees)
{
    std::vector<TGPPointF> points;
    points.reserve(size_t(n));
    for (int k = 1; k <= n; ++k) {
        // The corner at the start angle itself comes last, as k = n. With n = 4 and a start of 90
        // the corners are left, bottom, right and top.
        const double a = (startDegrees + k * 360.0 / n) * kDegree;
        points.emplace_back(REAL(c.X + radius * std::cos(a)), REAL(c.Y - radius * std::sin(a)));
    }
    return points;
}

void AddPolygon(TGPGraphicsPath& path, const std::vector<TGPPointF>& points)
{
    // Fewer than three points add nothing, which lets BuildStar pass an empty list.
    if (points.size() >= 3)
        path.AddPolygon(points.data(), int(points.size()));
}

// Alternating points of two rings: outer corner k, then the inner point half a step later.
std::vector<TGPPointF> Interleaved(const std::vector<TGPPointF>& outer, const std::vector<TGPPointF>& inner)
{
    std::vector<TGPPointF> points;
    points.reserve(outer.size() * 2);
    // The loop runs over outer and indexes inner without a check, so both lists need the same
    // length; the callers build them with the same corner count.
    for (size_t k = 0; k < outer.size(); ++k) {
        points.push_back(outer[k]);
        points.push_back(inner[k]);
    }
    return points;
}

void CopyPath(const TGPGraphicsPath& source, TGPGraphicsPath& target)
{
    target = source;
}

// A widened contour as it was last derived from its outline. Widening and merging an outline is
// most of a form's painting, and a merge paints the same form on every card (the fill's and the
// border's outline, each with its text area and its outer contour): the contours are kept by
// everything they come from, so a form that changed finds no entry and nothing is ever stale.
struct TWidenedContour {
    std::vector<TGPPointF> Points;
    std::vector<uint8_t> Types;
    FillMode Mode = FillModeAlternate;
    bool Outer = false;
    REAL Width = 0;
    TGPGraphicsPath Contour;

    bool IsOf(const TGPGraphicsPath& path, bool outer, REAL width) const
    {
        // The cheap comparisons come first and the point lists last. Widths and points are
        // compared exactly, so a tiny change already counts as another outline.
        return Outer == outer && Width == width && Mode == path.GetFillMode() && Points == path.Points()
            && Types == path.Types();
    }
};

// The latest few, the latest first: a page's forms, the fill and the border of each. Shared by
// the threads that paint, behind a mutex.
struct TWidenedContours {
    std::mutex Mutex;
    std::vector<TWidenedContour> Kept;
};
constexpr size_t kKeptContours = 8;

TWidenedContours& WidenedContours()
{
    // C++ initialises a local static once, even when several threads arrive together.
    static TWidenedContours contours;
    return contours;
}

bool KeptContour(const TGPGraphicsPath& path, TGPGraphicsPath& contour, bool outer, REAL width)
{
    TWidenedContours& contours = WidenedContours();
    // The lock is held until the contour has been copied out, because another thread could move or
    // drop the entry meanwhile.
    std::lock_guard lock(contours.Mutex);
    std::vector<TWidenedContour>& kept = contours.Kept;
    const auto found = std::find_if(
        kept.begin(), kept.end(), [&](const TWidenedContour& k) { return k.IsOf(path, outer, width); });
    if (found == kept.end())
        return false;
    // Copied before the rotation, after which found refers to a different entry.
    contour = found->Contour;
    // Brings the entry to the front and shifts those before it back by one, so the last entry is
    // the one unused for longest.
    std::rotate(kept.begin(), found, found + 1);
    return true;
}

void KeepContour(const TGPGraphicsPath& path, const TGPGraphicsPath& contour, bool outer, REAL width)
{
    TWidenedContours& contours = WidenedContours();
    std::lock_guard lock(contours.Mutex);
    std::vector<TWidenedContour>& kept = contours.Kept;
    // Makes room first, so the list never grows beyond kKeptContours.
    if (kept.size() == kKeptContours)
        kept.pop_back();
    // Points and types are stored as copies, so later changes to the path cannot alter the key.
    kept.insert(kept.begin(), { path.Points(), path.Types(), path.GetFillMode(), outer, width, contour });
}

// The outer (or inner) contour of the path widened by width; the path itself for width 0.
void WidenedContour(const TGPGraphicsPath& path, TGPGraphicsPath& contour, bool outer, REAL width)
{
    // The target is emptied before the path is read, so path and contour have to be two different
    // objects.
    contour.Reset();
    // Written as a negation so that negative and NaN widths also return the plain path.
    if (!(width > 0)) {
        CopyPath(path, contour);
        return;
    }
    if (KeptContour(path, contour, outer, width))
        return;
    // Runs outside the lock, so a slow extraction does not hold up other threads. Two threads may
    // then store the same contour; this costs an entry but does not change a result.
    ExtractWidenedContour(path, contour, outer, width);
    KeepContour(path, contour, outer, width);
}

struct TPanelGeometry {
    TGPRectF Inner; // the bevels' outer rectangle
    TGPRectF Text;
};

void AddQuad(TGPGraphicsPath& path, TGPPointF a, TGPPointF b, TGPPointF c, TGPPointF d)
{
    const TGPPointF points[] = { a, b, c, d };
    path.AddPolygon(points, 4);
}

// Top, left, right, bottom bevel of width w inside r.
std::array<TGPGraphicsPath, 4> PanelBevels(const TGPRectF& r, REAL w)
{
    const REAL L = r.X, T = r.Y, R = Right(r), B = Bottom(r);
    std::array<TGPGraphicsPath, 4> bevels;
    // The ends are mitred. For a rectangle from 0 to 100 and w = 10 the top bevel goes from (0,0)
    // over (10,10) and (90,10) to (100,0), and the left one shares its slanted edge.
    AddQuad(bevels[0], { L, T }, { L + w, T + w }, { R - w, T + w }, { R, T });
    AddQuad(bevels[1], { L, T }, { L + w, T + w }, { L + w, B - w }, { L, B });
    AddQuad(bevels[2], { R, T }, { R, B }, { R - w, B - w }, { R - w, T + w });
    AddQuad(bevels[3], { R, B }, { L, B }, { L + w, B - w }, { R - w, B - w });
    return bevels;
}

} // namespace

const QList<QString>& FormTypeNames()
{
    // GetKindName uses FormType as the index into this list, so its order has to match the form
    // type values.
    static const QList<QString> names {
        QStringLiteral("Rechteck"),
        QStringLiteral("abgr. Rechteck"),
        QStringLiteral("Achteck"),
        QStringLiteral("Oval"),
        QStringLiteral("Ellipse"),
        QStringLiteral("Raute"),
        QStringLiteral("lieg. Sechseck"),
        QStringLiteral("steh. Sechseck"),
        QStringLiteral("Polygon"),
        QStringLiteral("Stern"),
        QStringLiteral("Stern-Polygon"),
        QStringLiteral("Kreuz (eckig)"),
        QStringLiteral("Kreuz (konkav)"),
        QStringLiteral("Kreuz (abgerundet)"),
        QStringLiteral("Parallelogramm"),
        QStringLiteral("Trapez"),
        QStringLiteral("Erhöhte Tafel"),
        QStringLiteral("Vertiefte Tafel"),
        QStringLiteral("diagonaler Streifen"),
    };
    return names;
}

TFeldForm::TFeldForm(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldTextBasis(bereich, preview, x, y)
{
    // Replaces the kind set by the base constructor, so that base code testing Kind treats the
    // field as a form.
    Kind = fkForm;
    KeepSquare = false;
    BorderVisible = true;
    Fill->Visible = true;
    Line->Width = 3;
    Line->LineFill->Code = fillBlending;
    Line->LineFill->Visible = true;
    Line->LineFill->Blending->Blend = TBlendInfo(bfColor1, 0xFFFF0000, 0xFFFFFF00);
    // release gives up the unique_ptr's ownership, so from here on the fill belongs to Fill.
    Fill->SetBaseFill(TFillBlending::CreateWithColors(2, 0xFF00FF00, 0xFF008000).release());
}

TFeldForm::~TFeldForm() = default;

QString TFeldForm::GetKindName() const
{
    // A type beyond the list gives an empty name and not an index past the end.
    return FormType < FormTypeCount ? FormTypeNames()[FormType] : QString();
}

void TFeldForm::Assign(const TFeldForm& source)
{
    TFeldTextBasis::Assign(source);
    FormType = source.FormType;
    // Goes along with FormType so that a copy of a form of unknown type still writes the number it
    // was read with.
    UnknownFormType = source.UnknownFormType;
    KeepSquare = source.KeepSquare;
    RundungGleich = source.RundungGleich;
    RundungG = source.RundungG;
    RundungH = source.RundungH;
    RundungV = source.RundungV;
    Ecken = source.Ecken;
    Drehung = source.Drehung;
    Schaerfe = source.Schaerfe;
    KrRelativ = source.KrRelativ;
    RelWert = source.RelWert;
    RahmenBreite = source.RahmenBreite;
    RahmenAuto = source.RahmenAuto;
    RahmenHell = source.RahmenHell;
    RahmenDunkel = source.RahmenDunkel;
    StreifenPos = source.StreifenPos;
    StreifenHoehe = source.StreifenHoehe;
    StreifenWert = source.StreifenWert;
    EckeOL = source.EckeOL;
    EckeOR = source.EckeOR;
    EckeUL = source.EckeUL;
    EckeUR = source.EckeUR;
    TafelLinien = source.TafelLinien;
    TLDicke = source.TLDicke;
    TLFarbe = source.TLFarbe;
    TLStil = source.TLStil;
}

void TFeldForm::SetFillPicture(const QString& fileName)
{
    Fill->SetBaseImageFile(fileName);
    Fill->Visible = true;
}

void TFeldForm::PaintShadow(TGPGraphics& graphics)
{
    // Uses OuterPath as the last BuildOutline left it; nothing is built here.
    Shadow->Paint(graphics, OuterPath, Angle);
}

// ---- outlines ---------------------------------------------------------------------------------

void TFeldForm::ClearPaths()
{
    OuterPath.Reset();
    ShapePath.Reset();
    TextClipPath.Reset();
}

void TFeldForm::DeriveContours(REAL outerWidth)
{
    // Both contours come from ShapePath, which has to be complete by now: the inner one bounds the
    // text, the outer one serves shadow and selection.
    WidenedContour(ShapePath, TextClipPath, false, TextInset);
    WidenedContour(ShapePath, OuterPath, true, outerWidth);
}

void TFeldForm::BuildOutline(const TGPRectF& r)
{
    ClearPaths();
    const REAL L = r.X, T = r.Y, R = Right(r), B = Bottom(r), W = r.Width, H = r.Height;
    const REAL cx = L + W / 2, cy = T + H / 2;
    const REAL rx = REAL(RundungGleich ? RundungG : RundungH);
    const REAL ry = REAL(RundungGleich ? RundungG : RundungV);
    // Measured on the whole field and not on r, so a cross gets the same notch size in the fill
    // pass and in the border pass, whose rectangles differ.
    const REAL field = std::min(LocalRect.Width, LocalRect.Height);
    const REAL rho = std::min(W, H) / 2;
    const REAL border = BorderWidth();
    auto polygon = [&](std::initializer_list<TGPPointF> points) {
        AddPolygon(ShapePath, std::vector<TGPPointF>(points));
    };

    // A type not known here is drawn as a rectangle.
    switch (FormType < FormTypeCount ? FormType : uint8_t(ftRechteck)) {
    case ftRechteck:
        ShapePath.AddRectangle(r);
        // Rectangles need no widening: the text area is r less the inset, and the outer contour is
        // the field itself.
        TextClipPath.AddRectangle(DeflatedGPRectF(r, TextInset));
        OuterPath.AddRectangle(LocalRect);
        return;
    case ftAbgerRechteck:
    case ftOval: {
        // An oval is a rounded rectangle whose radii are half the shorter side: 100 x 40 gets
        // radii of 20 and straight sides between them. Its corners are round whatever the Ecke
        // flags say.
        const bool oval = FormType == ftOval;
        // Radii beyond half the side would overshoot; there the arcs meet.
        const REAL ax = std::min(oval ? rho : rx, W / 2), ay = std::min(oval ? rho : ry, H / 2);
        const bool round[4] = { oval || EckeOL, oval || EckeOR, oval || EckeUR, oval || EckeUL };
        const TGPPointF corner[4] = { { L, T }, { R, T }, { R, B }, { L, B } };
        const TGPRectF arcBox[4] = { { L, T, 2 * ax, 2 * ay }, { R - 2 * ax, T, 2 * ax, 2 * ay },
            { R - 2 * ax, B - 2 * ay, 2 * ax, 2 * ay }, { L, B - 2 * ay, 2 * ax, 2 * ay } };
        ShapePath.StartFigure();
        for (int i = 0; i < 4; ++i) {
            // Clockwise from the top left, each arc starts where the side before it ends: at 180
            // degrees for the first corner, 270 for the next. A square corner or a zero radius
            // adds a single point, which avoids an arc in an empty box.
            if (round[i] && ax > 0 && ay > 0)
                ShapePath.AddArc(arcBox[i], REAL(180 + 90 * i), 90);
            else
                ShapePath.AddLines(&corner[i], 1);
        }
        ShapePath.CloseFigure();
        break;
    }
    case ftAchteck: {
        std::vector<TGPPointF> points;
        // The cuts stop at the midlines so that they meet instead of crossing. With a height of 40
        // and ry = 30 both top and bottom become 20.
        const REAL top = std::min(cy, T + ry), bottom = std::max(cy, B - ry);
        const REAL left = std::min(cx, L + rx), right = std::max(cx, R - rx);
        // Points are added clockwise, two for a cut corner and one for a plain one; another order
        // would make the polygon cross itself.
        if (EckeOL)
            points.insert(points.end(), { { L, top }, { left, T } });
        else
            points.push_back({ L, T });
        if (EckeOR)
            points.insert(points.end(), { { right, T }, { R, top } });
        else
            points.push_back({ R, T });
        if (EckeUR)
            points.insert(points.end(), { { R, bottom }, { right, B } });
        else
            points.push_back({ R, B });
        if (EckeUL)
            points.insert(points.end(), { { left, B }, { L, bottom } });
        else
            points.push_back({ L, B });
        AddPolygon(ShapePath, points);
        break;
    }
    case ftEllipse:
        ShapePath.AddEllipse(r);
        break;
    case ftRaute:
        polygon({ { cx, T }, { R, cy }, { cx, B }, { L, cy } });
        break;
    case ftSechseckLiegend: {
        // The points reach in by half the height, which makes each tip a right angle. In a field
        // 30 wide and 40 high they would pass each other at 20, so they stop at the centre, 15.
        const REAL d = H / 2;
        polygon({ { L, cy }, { std::min(cx, L + d), T }, { std::max(cx, R - d), T }, { R, cy },
            { std::max(cx, R - d), B }, { std::min(cx, L + d), B } });
        break;
    }
    case ftSechseckStehend: {
        // The same construction with the axes exchanged, so the tips point up and down.
        const REAL d = W / 2;
        polygon({ { cx, T }, { R, std::min(cy, T + d) }, { R, std::max(cy, B - d) }, { cx, B },
            { L, std::max(cy, B - d) }, { L, std::min(cy, T + d) } });
        break;
    }
    case ftPolygon:
        // The start of 90 degrees puts a corner at the top when Drehung is 0; positive values turn
        // it counter-clockwise.
        AddPolygon(ShapePath,
            RegularCorners(
                { cx, cy }, rho, std::clamp(Ecken, kMinPolygonCorners, kMaxCorners), 90.0 + Drehung));
        break;
    case ftStern:
        // BuildStar sets all three paths itself, so the shared derivation at the end is skipped.
        BuildStar(r);
        return;
    case ftSternPolygon: {
        const int n = std::clamp(Ecken, kMinPolygonCorners, kMaxCorners);
        // The cosine gives the distance of a side's middle from the centre, so a Schaerfe of 0
        // leaves the plain polygon and 100 draws the inner points into the centre. Four corners
        // and a radius of 50 give 35.4, or 17.7 at a Schaerfe of 50.
        const double inner = rho * std::cos(180.0 / n * kDegree) * (100 - ClampedPercent(Schaerfe)) / 100.0;
        AddPolygon(ShapePath,
            Interleaved(RegularCorners({ cx, cy }, rho, n, 90.0 + Drehung),
                RegularCorners({ cx, cy }, inner, n, 90.0 + Drehung + 180.0 / n)));
        break;
    }
    case ftKreuzEckig:
    case ftKreuzKonkav:
    case ftKreuzAbgerundet: {
        REAL q;
        // q is the size of the notch at each corner. On a field of 100 a RelWert of 30 gives 30.
        // An absolute RundungG of 60 would use up more than the whole side, so 45 is taken instead
        // and an arm of 10 remains.
        if (KrRelativ)
            q = field * REAL(ClampedPercent(RelWert)) / 100;
        else if (field < 2 * REAL(RundungG))
            q = field * 45 / 100;
        else
            q = REAL(std::max(RundungG, 0));
        const TGPRectF p = DeflatedGPRectF(r, q);
        if (FormType == ftKreuzEckig) {
            const REAL pl = p.X, pt = p.Y, pr = Right(p), pb = Bottom(p);
            // Twelve points clockwise, starting at the left end of the top arm.
            polygon({ { pl, T }, { pr, T }, { pr, pt }, { R, pt }, { R, pb }, { pr, pb }, { pr, B },
                { pl, B }, { pl, pb }, { L, pb }, { L, pt }, { pl, pt } });
            break;
        }
        ShapePath.StartFigure();
        // Without a notch the cross is the full rectangle, and arcs of size zero are avoided.
        if (q <= 0) {
            ShapePath.AddRectangle(r);
            break;
        }
        // Each notch, clockwise from the top right corner, bulges into the field; its arcs
        // start in the direction from the corner to the end of the arm before it.
        const TGPPointF corners[4] = { { R, T }, { R, B }, { L, B }, { L, T } };
        for (int i = 0; i < 4; ++i) {
            const TGPPointF& c = corners[i];
            const REAL start = REAL(180 + 90 * i);
            if (FormType == ftKreuzKonkav) {
                // At the top right corner the arc runs from (R - q, T) through the field to (R, T
                // + q); the path joins it to the next notch with a straight line.
                ShapePath.AddArc(c.X - q, c.Y - q, 2 * q, 2 * q, start, -90);
            } else {
                // Two quarter circles of radius q / 2, centred on both edges at q / 2 from the corner.
                const double a = start * kDegree, b = (start - 90) * kDegree;
                const REAL h = q / 2;
                const TGPPointF first(REAL(c.X + h * std::cos(a)), REAL(c.Y + h * std::sin(a)));
                const TGPPointF second(REAL(c.X + h * std::cos(b)), REAL(c.Y + h * std::sin(b)));
                // The first arc ends at q / 2 from both edges, just where the second begins, so
                // the pair forms one continuous curve.
                ShapePath.AddArc(first.X - h, first.Y - h, q, q, start, -90);
                ShapePath.AddArc(second.X - h, second.Y - h, q, q, start, -90);
            }
        }
        ShapePath.CloseFigure();
        break;
    }
    case ftParallelogramm:
    case ftTrapez: {
        // Drehung only selects one of four directions here; it does not turn the shape by degrees.
        const int o = AngleQuadrant(Drehung);
        // The side along which the shape slants, taken from the whole field so that the fill and
        // the border get the same slant.
        const REAL side = (o == 0 || o == 2) ? LocalRect.Width : LocalRect.Height;
        const REAL rest = REAL(100 - ClampedPercent(RelWert));
        if (FormType == ftParallelogramm) {
            // A RelWert of 100 gives a rectangle. With a side of 200 and a RelWert of 75 the shift
            // is 50.
            const REAL s = rest * side / 100;
            switch (o) {
            case 0:
                polygon({ { L, B }, { L + s, T }, { R, T }, { R - s, B } });
                break;
            case 1:
                polygon({ { L, T }, { R, T + s }, { R, B }, { L, B - s } });
                break;
            case 2:
                polygon({ { L + s, B }, { L, T }, { R - s, T }, { R, B } });
                break;
            default:
                polygon({ { L, B }, { L, T + s }, { R, T }, { R, B - s } });
                break;
            }
        } else {
            // Divided by 200 because both ends taper. With a side of 200 and a RelWert of 75 each
            // end loses 25, which leaves 150 or 75 percent.
            const REAL s = rest * side / 200;
            switch (o) {
            case 0:
                polygon({ { L, B }, { L + s, T }, { R - s, T }, { R, B } });
                break;
            case 1:
                polygon({ { L, T }, { R, T + s }, { R, B - s }, { L, B } });
                break;
            case 2:
                polygon({ { L, T }, { R, T }, { R - s, B }, { L + s, B } });
                break;
            default:
                polygon({ { L, B - s }, { L, T + s }, { R, T }, { R, B } });
                break;
            }
        }
        break;
    }
    case ftTafelErhoeht:
    case ftTafelVertieft: {
        const REAL w = std::max(RahmenBreite, 0.0f);
        // ShapePath holds the four bevels here and not the panel's outline, which is why
        // PaintPanel exchanges it for a while.
        for (const TGPGraphicsPath& bevel : PanelBevels(r, w))
            ShapePath.AddPath(&bevel, false);
        const REAL lines = TafelLinien ? TLDicke / 2 : 0;
        // The text keeps clear of the margin, the bevel and the inner half of the bevel line.
        TextClipPath.AddRectangle(DeflatedGPRectF(r, InnerMargin + w + lines));
        OuterPath.AddRectangle(LocalRect);
        return;
    }
    case ftStreifen: {
        const REAL m = std::min(W, H);
        // b is the band's extent along the edge and c the corner left free beside it. With a
        // shorter side of 100 and a StreifenHoehe of 30 the band at the top left meets the top
        // edge from 70 to 100.
        const REAL b = m * REAL(ClampedPercent(StreifenHoehe)) / 100, c = m - b;
        switch (StreifenPos) {
        case 0:
            polygon({ { L + c, T }, { L + c + b, T }, { L, T + c + b }, { L, T + c } });
            // Set as a by-product of building the outline. SetStripeTextRect relies on it, so the
            // outline has to exist before the text is laid out.
            TextAngle = 45;
            break;
        case 1:
            polygon({ { R - c - b, T }, { R - c, T }, { R, T + c }, { R, T + c + b } });
            TextAngle = -45;
            break;
        case 2:
            polygon({ { L, B - c - b }, { L + c + b, B }, { L + c, B }, { L, B - c } });
            TextAngle = -45;
            break;
        default:
            polygon({ { R, B - c - b }, { R, B - c }, { R - c, B }, { R - c - b, B } });
            TextAngle = 45;
            break;
        }
        break;
    }
    default:
        return; // unknown kind: no outline
    }
    // Reached only by shapes that left the switch with break; those that return have filled all
    // three paths themselves.
    DeriveContours(border);
}

void TFeldForm::BuildStar(const TGPRectF& r)
{
    const int n = std::clamp(Ecken, kMinStarCorners, kMaxCorners);
    const TGPPointF c = RectCentre(r);
    const double rho = std::min(r.Width, r.Height) / 2.0;
    const double start = 90.0 + Drehung;
    const std::vector<TGPPointF> corners = RegularCorners(c, rho, n, start);
    std::vector<TGPPointF> even, odd;
    if (n % 2 == 1) {
        // Steps of two visit each corner of an odd star in one closed line: 0, 2, 4, 1, 3 for five
        // corners.
        for (int i = 0; i < n; ++i)
            even.push_back(corners[size_t((2 * i) % n)]);
    } else {
        // With an even count steps of two close too early, so the star consists of two polygons:
        // 0, 2, 4 and 1, 3, 5 for six corners.
        for (int i = 0; i < n; i += 2) {
            even.push_back(corners[size_t(i)]);
            odd.push_back(corners[size_t(i + 1)]);
        }
    }
    // Filled solid: the text sits in the middle, and its shadow outline is the whole star.
    ShapePath.SetFillMode(FillModeWinding);
    AddPolygon(ShapePath, even);
    // Empty for an odd count, in which case AddPolygon adds nothing.
    AddPolygon(ShapePath, odd);

    // Where neighbouring star edges cross, relative to the corner radius.
    const double crossing = std::cos(360.0 / n * kDegree) / std::cos(180.0 / n * kDegree);
    // For five corners crossing is 0.309 / 0.809 = 0.38, so a star of radius 50 has its inner
    // corners at about 19. The border takes its share off the radius before that factor is
    // applied.
    const double b = rho - BorderWidth() / (n - 4);
    // Held at zero, since a negative radius would turn the text area inside out when the margin is
    // wide.
    const double textRadius = std::max(0.0, b * crossing - InnerMargin);
    // Half a step further round, so that the corners of the text area lie in line with the star's
    // inner corners.
    AddPolygon(TextClipPath, RegularCorners(c, textRadius, n, start + 180.0 / n));

    TGPGraphicsPath outline;
    // ShapePath also contains the lines crossing inside the star. The outer contour is therefore
    // derived from a separate outline that runs from tip to inner corner and back.
    AddPolygon(outline, Interleaved(corners, RegularCorners(c, rho * crossing, n, start + 180.0 / n)));
    WidenedContour(outline, OuterPath, true, BorderWidth());
}

// ---- painting ---------------------------------------------------------------------------------

void TFeldForm::Paint(TGPGraphics& graphics, const TPaintContext&)
{
    // The returned state has to reach Restore below, so neither branch may leave early.
    const int state = BeginRotatedPaint(graphics);
    if (DraftViewActive()) {
        PaintDefault(graphics);
        PaintDraftLabel(graphics);
    } else {
        PaintForm(graphics);
        // Comes after the form here, so whatever it draws lies over the fill.
        PaintDefault(graphics);
    }
    graphics.Restore(GraphicsState(state));
}

void TFeldForm::PaintInRect(TGPGraphics& graphics, const TGPRectF& rect)
{
    const GraphicsState state = graphics.Save();
    // rect is taken without the transform in force at the call; the state saved above brings that
    // one back.
    graphics.ResetTransform();
    const TGPPointF c = RectCentre(rect);
    graphics.TranslateTransform(c.X, c.Y);
    // LocalRect is centred on the origin. A rectangle at (10, 20) of 100 x 60 moves the origin to
    // (60, 50) and gives (-50, -30, 100, 60).
    LocalRect = TGPRectF(
        std::round(rect.X - c.X), std::round(rect.Y - c.Y), std::round(rect.Width), std::round(rect.Height));
    // Letters laid out for another size must not be used here, nor these by a later paint, hence a
    // reset on both sides of PaintForm.
    ResetCache();
    PaintForm(graphics);
    ResetCache();
    graphics.Restore(state);
}

void TFeldForm::PaintForm(TGPGraphics& graphics)
{
    // BuildOutline and FillWithTextCutOut both read this, so it comes before either of them.
    TextInset = BorderWidth() + InnerMargin;
    const GraphicsState state = graphics.Save();
    // Positive angles turn clockwise in GDI+, so the minus sign makes the field's angle count
    // counter-clockwise.
    if (GetAngle() != 0)
        graphics.RotateTransform(-GetAngle());
    // Only the stripe sets another angle while its outline is built; without this a form changed
    // from a stripe would keep slanted text.
    TextAngle = 0;
    TextOrigin = RectCentre(LocalRect);
    if (FormType == ftTafelErhoeht || FormType == ftTafelVertieft)
        PaintPanel(graphics);
    else
        PaintOutlinedForm(graphics);
    // Has to follow the shape, because it needs the TextClipPath built there and the letters
    // belong on top.
    PaintFormText(graphics);
    graphics.Restore(state);
}

void TFeldForm::PaintOutlinedForm(TGPGraphics& graphics)
{
    if (Fill->Visible) {
        const TGPRectF r = BorderVisible ? Line->GetInnerRect(LocalRect) : LocalRect;
        // Built on the area inside the border, so the fill does not show through a translucent or
        // dashed line.
        BuildOutline(r);
        if (Effects->FillKind != tfFieldBackground)
            Fill->DrawInPath(graphics, r, ShapePath);
        else
            FillWithTextCutOut(graphics, r);
        ClearPaths();
    }
    if (BorderVisible) {
        // Built anew for the stroke, whose centre lies half a line width inside the field. The
        // paths from this pass also serve the text and the shadow.
        BuildOutline(Line->DeflateRectByHalfWidth(LocalRect));
        Line->StrokePath(graphics, ShapePath);
    } else {
        // Needed even without a border, because the text area and the outer contour come from it.
        BuildOutline(LocalRect);
    }
}

// The letters become holes in the fill ("Feldhintergrund").
void TFeldForm::FillWithTextCutOut(TGPGraphics& graphics, const TGPRectF& r)
{
    // The letters are needed before the fill here. PaintFormText later finds them ready and does
    // not lay them out again.
    LayOutText(graphics);
    const GraphicsState state = graphics.Save();
    if (Layout->Orientation != toFillShape)
        graphics.SetClip(&TextClipPath, CombineModeIntersect);
    if (CharPaths) {
        // TextPath does not include the field's angle, so the rotation is undone while the letters
        // are cut from the clip and then applied again for the fill.
        graphics.RotateTransform(GetAngle());
        graphics.SetClip(&TextPath, CombineModeExclude);
        graphics.RotateTransform(-GetAngle());
    }
    Fill->DrawInPath(graphics, r, ShapePath);
    graphics.Restore(state);
    // The ring between the outline and the text area has no letters; without it a border
    // or inner margin would leave that ring unfilled.
    if (TextInset > 0) {
        const GraphicsState ring = graphics.Save();
        graphics.SetClip(&ShapePath, CombineModeIntersect);
        graphics.SetClip(&TextClipPath, CombineModeExclude);
        // Drawn with the same rectangle as the fill inside, so that both parts are laid out over
        // the same area.
        Fill->Draw(graphics, r);
        graphics.Restore(ring);
    }
}

void TFeldForm::PaintPanel(TGPGraphics& graphics)
{
    const REAL border = BorderWidth();
    TGPRectF r = DeflatedGPRectF(LocalRect, border);
    // The bevel lines are centred on the bevels' edges, so half their thickness has to fit between
    // r and the border.
    if (TafelLinien)
        r = DeflatedGPRectF(r, TLDicke / 2);
    BuildOutline(r);
    if (Fill->Visible) {
        if (Effects->FillKind != tfFieldBackground) {
            const GraphicsState state = graphics.Save();
            graphics.IntersectClip(r);
            Fill->Draw(graphics, r);
            graphics.Restore(state);
        } else {
            TGPGraphicsPath area;
            area.AddRectangle(r);
            TGPGraphicsPath bevels;
            CopyPath(ShapePath, bevels);
            // FillWithTextCutOut fills ShapePath, which holds only the bevels at this point. The
            // whole panel takes its place for the call, and the bevels are put back afterwards.
            CopyPath(area, ShapePath);
            FillWithTextCutOut(graphics, r);
            CopyPath(bevels, ShapePath);
        }
    }
    // The automatic colours are white and black with an alpha of 0x30, 48 of 255, so the fill
    // remains visible under the bevels.
    const ARGB light = RahmenAuto ? ARGB(0x30FFFFFF) : ColorToARGB(RahmenHell);
    const ARGB dark = RahmenAuto ? ARGB(0x30000000) : ColorToARGB(RahmenDunkel);
    const bool raised = FormType == ftTafelErhoeht;
    const auto bevels = PanelBevels(r, std::max(RahmenBreite, 0.0f));
    for (size_t i = 0; i < bevels.size(); ++i) {
        // The bevels come in the order top, left, right, bottom. A raised panel has the first two
        // light, a sunken one the last two.
        const bool lit = (i < 2) == raised;
        const TGPSolidBrush brush(lit ? light : dark);
        graphics.FillPath(&brush, &bevels[i]);
    }
    if (TafelLinien) {
        const GraphicsState state = graphics.Save();
        TGPRectF clip = r;
        // Leaves room for the outer half of the lines and cuts off whatever their corners would
        // draw beyond it.
        InflateGPRectF(clip, TLDicke / 2, TLDicke / 2);
        graphics.IntersectClip(clip);
        TGPPen pen(TLFarbe, TLDicke);
        // Clamped because the value comes from the file unchecked and is cast to an enumeration.
        pen.SetDashStyle(DashStyle(std::clamp(TLStil, 0, int32_t(DashStyleDashDotDot))));
        pen.SetLineJoin(LineJoinMiterClipped);
        for (const TGPGraphicsPath& bevel : bevels)
            graphics.DrawPath(&pen, &bevel);
        graphics.Restore(state);
    }
    if (BorderVisible) {
        TGPGraphicsPath frame;
        frame.AddRectangle(Line->DeflateRectByHalfWidth(LocalRect));
        Line->StrokePath(graphics, frame);
    }
}

void TFeldForm::SetStripeTextRect()
{
    // The text runs along the band: its length is the band's, shortened at both ends by its
    // height, centred on the band's middle.
    TGPGraphicsPath turned(TextClipPath);
    TGPRectF clipBounds;
    turned.GetBounds(&clipBounds);
    TGPMatrix turn;
    // Turns the slanted band level, so that its bounds give its true length and height.
    turn.RotateAt(TextAngle, RectCentre(clipBounds));
    turned.Transform(&turn);
    TGPRectF bounds;
    turned.GetBounds(&bounds);
    // The crossing of the band's two midlines is the mean of its four corners; the middle of
    // its bounds lies on the band's inner edge.
    TGPPointF middle = RectCentre(clipBounds);
    const std::vector<TGPPointF>& corners = ShapePath.Points();
    if (corners.size() == 4) {
        middle = TGPPointF(0, 0);
        for (const TGPPointF& p : corners) {
            middle.X += p.X / 4;
            middle.Y += p.Y / 4;
        }
    }
    // The band's ends slope at 45 degrees, so each takes one height off the long edge: 140 long
    // and 20 high leaves 100. A band too short for this gets a length of zero, not a negative one.
    const REAL length = std::max(0.0f, bounds.Width - 2 * bounds.Height);
    TextRect = TGPRectF(middle.X - length / 2, middle.Y - bounds.Height / 2, length, bounds.Height);
    TextOrigin = middle;
}

void TFeldForm::LayOutText(TGPGraphics& graphics)
{
    // Existing letters mean that TextRect and TextOrigin are valid as well. Code that changes
    // text, font or size has to call ResetCache, or the former layout is painted.
    if (CharPaths)
        return;
    if (FormType == ftStreifen) {
        SetStripeTextRect();
    } else {
        TextClipPath.GetBounds(&TextRect);
        TextOrigin = RectCentre(LocalRect);
    }
    // Letters are laid out only on a TMyGraphics. With another graphics CharPaths stays null, and
    // the callers test for that.
    if (auto* my = dynamic_cast<TMyGraphics*>(&graphics))
        EnsurePlainCharPaths(*my, FormType == ftStreifen ? TextAngle : 0);
}

void TFeldForm::PaintFormText(TGPGraphics& graphics)
{
    auto* my = dynamic_cast<TMyGraphics*>(&graphics);
    if (!my)
        return;
    LayOutText(graphics);
    if (!CharPaths)
        return;
    const GraphicsState state = graphics.Save();
    // The clip is set while the field's rotation is still in force, because TextClipPath is in
    // turned coordinates. The next line undoes the rotation, since Effects receives the angle
    // itself.
    graphics.SetClip(&TextClipPath, CombineModeIntersect);
    graphics.RotateTransform(GetAngle());
    Effects->Draw(*my, CharPaths.get(), TextOrigin, TextAngle, GetAngle(), *Layout, GetFontInfo(), TextRect,
        LocalRect, TextBounds, TextPath);
    graphics.Restore(state);
}

void TFeldForm::DrawSelectionOutline()
{
    if (!Selected)
        return;
    TFeldTextBasis::DrawSelectionOutline();
    if (!Preview)
        return;
    // The outline is built without a paint, so LocalRect and TextInset are set here from the
    // field's current size.
    LocalRect = TGPRectF(-FieldRect.Width / 2, -FieldRect.Height / 2, FieldRect.Width, FieldRect.Height);
    TextInset = BorderWidth() + InnerMargin;
    if (FormType == ftTafelErhoeht || FormType == ftTafelVertieft)
        BuildOutline(DeflatedGPRectF(LocalRect, BorderWidth()));
    else
        BuildOutline(BorderVisible ? Line->DeflateRectByHalfWidth(LocalRect) : LocalRect);
    // A copy, because the transform below would otherwise move the OuterPath that PaintShadow
    // uses.
    TGPGraphicsPath outline(OuterPath);
    TGPMatrix place;
    // GDI+ puts each new step before the earlier ones, so the points are turned about the origin
    // first and then moved to the field's centre.
    place.Translate(RectCentre(FieldRect).X, RectCentre(FieldRect).Y);
    place.Rotate(-GetAngle());
    outline.Transform(&place);
    XorDottedOutline(outline.ToQPainterPath(), 0xFF00FF00);
}

// ---- record -----------------------------------------------------------------------------------

void TFeldForm::WriteToWriter(TWriter& writer)
{
    writer.WriteInteger(FieldCodeOfKind(fkForm));
    TFeldTextBasis::WriteToWriter(writer);
    // A type not known here goes back into the file with the number it was read with, so loading
    // and saving does not lose it.
    writer.WriteInteger(FormType == ftUnknown ? UnknownFormType : int32_t(FormType));
    writer.WriteBoolean(KeepSquare);
    writer.WriteInteger(RundungG);
    writer.WriteInteger(Ecken);
    writer.WriteInteger(Drehung);
    writer.WriteInteger(Schaerfe);
    writer.WriteBoolean(KrRelativ);
    writer.WriteInteger(RelWert);
    writer.WriteFloat(RahmenBreite);
    writer.WriteBoolean(RahmenAuto);
    writer.WriteInteger(int32_t(RahmenHell));
    writer.WriteInteger(int32_t(RahmenDunkel));
    // Present only for this type. The reader makes the same test on the type it has just read, so
    // the two conditions have to change together.
    if (FormType == ftStreifen) {
        writer.WriteInteger(int32_t(StreifenPos));
        writer.WriteInteger(StreifenHoehe);
        writer.WriteInteger(StreifenWert);
    }
    writer.WriteBoolean(TafelLinien);
    writer.WriteFloat(TLDicke);
    writer.WriteInteger(int64_t(TLFarbe));
    writer.WriteInteger(TLStil);
    writer.WriteBoolean(RundungGleich);
    writer.WriteInteger(RundungH);
    writer.WriteInteger(RundungV);
    writer.WriteBoolean(EckeOL);
    writer.WriteBoolean(EckeOR);
    writer.WriteBoolean(EckeUL);
    writer.WriteBoolean(EckeUR);
}

// The form values up to the stripe; the bevel width was an integer before version 13.
void TFeldForm::ReadFormValues(TReader& reader, bool integerBevel)
{
    const int32_t type = reader.ReadInteger();
    FormType = type >= 0 && type < FormTypeCount ? uint8_t(type) : uint8_t(ftUnknown);
    // A type of -1 becomes ftUnknown and is remembered as -1; known types leave 0 here.
    UnknownFormType = FormType == ftUnknown ? type : 0;
    KeepSquare = reader.ReadBoolean();
    RundungG = reader.ReadInteger();
    Ecken = reader.ReadInteger();
    Drehung = reader.ReadInteger();
    Schaerfe = reader.ReadInteger();
    // The oldest records have no further form values, so the rest keep what the field already
    // holds.
    if (reader.Version.Minor < 3)
        return;
    KrRelativ = reader.ReadBoolean();
    RelWert = reader.ReadInteger();
    RahmenBreite = integerBevel ? REAL(reader.ReadInteger()) : ReadFiniteLength(reader);
    RahmenAuto = reader.ReadBoolean();
    RahmenHell = TColor(reader.ReadInteger());
    RahmenDunkel = TColor(reader.ReadInteger());
    if (FormType == ftStreifen) {
        const int32_t pos = reader.ReadInteger();
        // Positions outside 0 to 3 become 3, the same corner BuildOutline takes by default.
        StreifenPos = pos >= 0 && pos <= 3 ? uint8_t(pos) : 3;
        StreifenHoehe = reader.ReadInteger();
        StreifenWert = reader.ReadInteger();
    }
}

void TFeldForm::ReadBevelLine(TReader& reader, bool old)
{
    TafelLinien = reader.ReadBoolean();
    if (old) {
        TLDicke = REAL(reader.ReadInteger());
        TLFarbe = ColorToARGB(TColor(reader.ReadInteger()));
        // Files before version 10 carry no line style at this place; reading one would shift
        // everything after it.
        if (reader.Version.Minor >= 10)
            TLStil = reader.ReadInteger();
    } else {
        TLDicke = ReadFiniteLength(reader, kDefaultTextLineThickness);
        // Read as 64 bits because an opaque ARGB value such as 0xFF000000 does not fit a signed
        // 32-bit integer.
        TLFarbe = ARGB(reader.ReadInt64());
        TLStil = reader.ReadInteger();
    }
}

void TFeldForm::ReadCornerValues(TReader& reader)
{
    RundungGleich = reader.ReadBoolean();
    RundungH = reader.ReadInteger();
    RundungV = reader.ReadInteger();
    // The file order is top left, top right, bottom left, bottom right, unlike the clockwise order
    // in which BuildOutline draws them.
    EckeOL = reader.ReadBoolean();
    EckeOR = reader.ReadBoolean();
    EckeUL = reader.ReadBoolean();
    EckeUR = reader.ReadBoolean();
}

// Older files kept the border in the bevel line values.
void TFeldForm::TakeBorderFromBevelLine(bool withDash)
{
    // A panel draws its bevel lines itself, so for the two panel types the same values do not
    // become a border as well.
    BorderVisible = TafelLinien && FormType != ftTafelErhoeht && FormType != ftTafelVertieft;
    Line->Width = TLDicke;
    Line->LineFill->Code = fillBlending;
    Line->LineFill->Visible = true;
    // Both colours of the blend are the same, which gives a line of one colour.
    Line->LineFill->Blending->Blend = TBlendInfo(bfColor1, TLFarbe, TLFarbe);
    // The oldest records hold no line style, and TLStil would then be a value that did not come
    // from the file.
    Line->DashKind = withDash ? OldLineStyleToDashKind(TLStil) : 0;
}

void TFeldForm::ReadFromReader(TReader& reader)
{
    const int minor = reader.Version.Minor;
    if (minor >= 23) {
        TFeldTextBasis::ReadFromReader(reader);
        ReadFormValues(reader, false);
        ReadBevelLine(reader, false);
        ReadCornerValues(reader);
    } else if (minor >= 13) {
        // Versions 13 to 22 mix the text, line and fill values with the form's own, so the text
        // base's reader is passed over and each part is read here in file order.
        TFeldBasis::ReadFromReader(reader);
        ReadFormValues(reader, false);
        Font.ReadFromReader(reader);
        InheritFont = reader.ReadBoolean();
        Effects->ReadFromReader(reader);
        SetText(reader.ReadString());
        InnerMargin = ReadFiniteLength(reader);
        Layout->ReadFromReader(reader);
        ReadBevelLine(reader, false);
        BorderVisible = reader.ReadBoolean();
        Line->ReadFromReader(reader);
        Fill->Visible = reader.ReadBoolean();
        Fill->ReadFromReader(reader);
        // Versions 13 to 15 end before the corner values.
        if (minor >= 16)
            ReadCornerValues(reader);
    } else if (minor >= 3) {
        ReadOldRecord(reader);
    } else {
        ReadOldestRecord(reader);
    }
    // Letters laid out for the former content would otherwise be painted with the new values.
    ResetCache();
}

void TFeldForm::ReadOldRecord(TReader& reader)
{
    TFeldBasis::ReadFromReader(reader);
    ReadFormValues(reader, true);
    Font.ReadOldFormat(reader);
    InheritFont = reader.ReadBoolean();
    Effects->ReadFromReader(reader);
    SetText(reader.ReadString());
    InnerMargin = REAL(reader.ReadInteger());
    Layout->ReadFromReader(reader);
    ReadBevelLine(reader, true);
    Fill->ReadOldFormat(reader);
    // These records store no visibility flag, so an empty base fill counts as hidden.
    Fill->Visible = !IsEmptyFill(Fill->BaseFill());
    // Runs after ReadBevelLine and ReadFormValues, since it needs the line values and the form
    // type.
    TakeBorderFromBevelLine(true);
}

void TFeldForm::ReadOldestRecord(TReader& reader)
{
    TFeldBasis::ReadFromReader(reader);
    ReadFormValues(reader, true);
    Font.ReadOldFormat(reader);
    InheritFont = reader.ReadBoolean();
    SetText(reader.ReadString());
    // Stored in tenths here: 25 means 2.5.
    InnerMargin = REAL(reader.ReadInteger()) / 10;
    // The first files knew only wrapping and the horizontal alignment (0 left, 1 right, 2 centre).
    Layout->WordWrap = reader.ReadBoolean();
    // Keeps the low seven bits, so 0x81 is read as 1.
    const int32_t alignment = reader.ReadInteger() & 0x7F;
    // Exchanges the file's 1 and 2, so that right becomes 2 and centre 1; other values become 0,
    // left.
    Layout->Alignment = alignment == 1 ? 2 : alignment == 2 ? 1 : 0;
    TafelLinien = reader.ReadBoolean();
    TLDicke = REAL(reader.ReadInteger());
    TLFarbe = ColorToARGB(TColor(reader.ReadInteger()));
    TakeBorderFromBevelLine(false);
    Fill->Visible = reader.ReadBoolean();
    Fill->ReadOldestFormat(reader);
}
