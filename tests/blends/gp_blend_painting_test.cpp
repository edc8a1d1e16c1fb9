/*
 * Paints blends through the GDI+ style graphics layer and samples the resulting images. The first
 * tests compare each kind with a table of characteristic points, then check that painting inside a
 * path, from old records and with focus scales agrees with it. The sheets save pictures of the
 * kinds in rectangles and ellipses. The last test looks for seams: it paints colours without green
 * over a green background, so that the amount of green left tells whether an outline has gaps or
 * is painted twice.
 */
#include "blends/gp_blend_painting.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/blends/blend_probe.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

using blendprobe::PixelIs;
using blendprobe::TProbe;
using blendprobe::Untouched;
using blendprobe::White;
using enum blendprobe::TWhere;

namespace {

constexpr ARGB RedArgb = 0xFFFF0000;
constexpr ARGB BlueArgb = 0xFF0000FF;
// Covers columns 20 to 179 and rows 20 to 119, with a margin of 20 to every edge of the default
// canvas.
const TGPRectF BlendArea(20, 20, 160, 100);

QImage WhiteCanvas(int w = 200, int h = 140)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(White);
    return image;
}

// PaintGPBlend takes colour 1 near the front and colour 2 as its last argument. The one focus
// value serves both directions and counts only when useFocus is set.
QImage PaintGPBlendKind(int kind, bool useFocus = false, REAL focus = 0)
{
    QImage image = WhiteCanvas();
    TGPGraphics graphics(&image);
    graphics.SetPageUnit(UnitPixel);
    PaintGPBlend(graphics, BlendArea, RedArgb, focus, focus, useFocus, kind, BlueArgb);
    return image;
}

// Points inside the area: its corners, edge middles and centre.
QPoint GPBlendPoint(blendprobe::TWhere where)
{
    // The rectangle repeats BlendArea in whole numbers and must change along with it. With the
    // inset of 2, TL is (22, 22), BR is (177, 117) and Centre is (100, 70).
    return blendprobe::ProbePoint(where, QRect(20, 20, 160, 100), 2);
}

// The default tolerance of 0.15 allows about 38 of 255 levels in red and in blue.
struct TGPBlendPoint {
    blendprobe::TWhere where;
    double t;
    double tolerance = 0.15;
};

struct TKindCase {
    int kind;
    std::vector<TGPBlendPoint> at;
};

// The points where t is 0 also cover the surroundings of a shape: the area is 160 wide and 100
// high, so a centred square or circle leaves 30 units free on either side, and the Left probe of
// bfSquareM and bfCircular must show plain colour 1 there.
const std::vector<TKindCase> KindCases = {
    { bfColor1, { { TL, 0 }, { BR, 0 }, { Centre, 0 } } },
    { bfColor2, { { TL, 1 }, { BR, 1 }, { Centre, 1 } } },
    { bfVert, { { Top, 0 }, { Bottom, 1 }, { Centre, 0.5, 0.1 }, { Left, 0.5, 0.1 } } },
    { bfVertM, { { Top, 0 }, { Bottom, 0 }, { Centre, 1 } } },
    { bfHorz, { { Left, 0 }, { Right, 1 }, { Centre, 0.5, 0.1 } } },
    { bfHorzM, { { Left, 0 }, { Right, 0 }, { Centre, 1 } } },
    { bfSquareM, { { Centre, 1 }, { Left, 0 }, { TL, 0 }, { BR, 0 } } },
    { bfSquareTL, { { TL, 1, 0.2 }, { BR, 0 }, { Right, 0 } } },
    { bfSquareTR, { { TR, 1, 0.2 }, { BL, 0 }, { Left, 0 } } },
    { bfSquareBL, { { BL, 1, 0.2 }, { TR, 0 }, { Right, 0 } } },
    { bfSquareBR, { { BR, 1, 0.2 }, { TL, 0 }, { Left, 0 } } },
    { bfRectM, { { Centre, 1 }, { TL, 0, 0.2 }, { BR, 0, 0.2 } } },
    { bfRectTL, { { TL, 1, 0.2 }, { BR, 0, 0.2 } } },
    { bfRectTR, { { TR, 1, 0.2 }, { BL, 0, 0.2 } } },
    { bfRectBL, { { BL, 1, 0.2 }, { TR, 0, 0.2 } } },
    { bfRectBR, { { BR, 1, 0.2 }, { TL, 0, 0.2 } } },
    { bfCircular, { { Centre, 1 }, { Left, 0 }, { TL, 0 } } },
    { bfElliptic, { { Centre, 1 }, { TL, 0 }, { BR, 0 } } },
    { bfRounded, { { Centre, 1 }, { TL, 0 }, { Top, 0, 0.2 } } },
    { bfOval, { { Centre, 1 }, { TL, 0 }, { TR, 0 } } },
    { bfConic, { { Right, 1 }, { Left, 0 }, { Top, 0.5, 0.1 }, { Bottom, 0.5, 0.1 } } },
    { bfDiagTL, { { TL, 0 }, { BR, 1 }, { Centre, 0.5, 0.1 } } },
    { bfDiagTR, { { TR, 0 }, { BL, 1 }, { Centre, 0.5, 0.1 } } },
    { bfDiagBL, { { BL, 0 }, { TR, 1 }, { Centre, 0.5, 0.1 } } },
    { bfDiagBR, { { BR, 0 }, { TL, 1 }, { Centre, 0.5, 0.1 } } },
    { bfVertR, { { Top, 1 }, { Bottom, 0 } } },
    { bfHorzR, { { Left, 1 }, { Right, 0 } } },
    { bfToOuter, { { TL, 1, 0.2 }, { Centre, 0 } } },
    { bfToInner, { { TL, 0, 0.2 }, { Centre, 1 } } },
    { bfDiagForew, { { TL, 0 }, { BR, 0 }, { Centre, 0.8, 0.1 } } },
    { bfDiagBackw, { { TR, 0 }, { BL, 0 }, { Centre, 0.8, 0.1 } } },
};

// A sheet of all kinds, each in a cell of 120 x 80; paint fills one cell's rectangle.
template <typename Paint> QImage KindSheet(Paint paint)
{
    QImage sheet = WhiteCanvas(8 * 120, 4 * 80);
    TGPGraphics graphics(&sheet);
    graphics.SetPageUnit(UnitPixel);
    for (int kind = 0; kind < BlendKindCount; ++kind) {
        // Kind 10 is in column 2 of row 1, so its rectangle starts at (250, 90). The margin of 10
        // keeps neighbouring cells 20 pixels apart.
        const TGPRectF cell(REAL(kind % 8 * 120 + 10), REAL(kind / 8 * 80 + 10), 100, 60);
        paint(graphics, cell, kind);
    }
    return sheet;
}

} // namespace

TEST(GPBlend, EveryKindAtItsCharacteristicPoints)
{
    // Stops the test when a kind is added without a row in the table, since the loop below would
    // otherwise never paint it.
    ASSERT_EQ(KindCases.size(), size_t(BlendKindCount));
    for (const TKindCase& c : KindCases) {
        SCOPED_TRACE(BlendKindName(c.kind).toStdString());
        const QImage image = PaintGPBlendKind(c.kind);
        for (const TGPBlendPoint& at : c.at)
            EXPECT_TRUE(PixelIs(
                image, { GPBlendPoint(at.where).x(), GPBlendPoint(at.where).y(), at.t, at.tolerance }, White))
                << at.where;
        // Clipped to the area, although the blend is laid out one unit beyond it.
        EXPECT_TRUE(PixelIs(image, { 19, 70, Untouched }, White));
        // Row 120 is the first below the area, as column 19 above is the last before it; a blend
        // that leaked by its extra unit would show at both.
        EXPECT_TRUE(PixelIs(image, { 100, 120, Untouched }, White));
        EXPECT_TRUE(PixelIs(image, { 5, 5, Untouched }, White));
    }
}

TEST(GPBlend, KindsBeyondTheTablePaintNothing)
{
    // 31 is the first value after the last kind; the others are far outside and negative.
    for (int kind : { 31, 100, 255, -1 }) {
        const QImage image = PaintGPBlendKind(kind);
        EXPECT_TRUE(PixelIs(image, { 100, 70, Untouched }, White)) << kind;
    }
}

TEST(GPBlend, FocusScalesWidenTheCentreColour)
{
    // 30 units right of the ellipse's centre, about 37 % of the way to its outline.
    const TProbe inFocus { 130, 70, 1, 0.05 };
    // The ellipse is 80 units wide on each side of its centre, so a focus of 0.5 keeps full colour
    // 2 for 40 units and the probe at 30 lies well within it.
    EXPECT_TRUE(PixelIs(PaintGPBlendKind(bfElliptic, true, 0.5f), inFocus, White));
    // Without the flag the same 0.5 must have no effect, and with the flag a focus of 0 leaves no
    // flat centre. An even fade would be at about 0.62 here, far outside the tolerance of 0.05.
    EXPECT_FALSE(PixelIs(PaintGPBlendKind(bfElliptic, false, 0.5f), inFocus, White));
    EXPECT_FALSE(PixelIs(PaintGPBlendKind(bfElliptic, true, 0.0f), inFocus, White));
}

TEST(GPBlend, InPathPaintsTheSameBlendInsideAndNothingOutside)
{
    for (int kind = 0; kind < BlendKindCount; ++kind) {
        SCOPED_TRACE(BlendKindName(kind).toStdString());
        QImage image = WhiteCanvas();
        {
            TGPGraphics graphics(&image);
            TGPGraphicsPath ellipse;
            ellipse.AddEllipse(BlendArea);
            PaintGPBlendInPath(graphics, ellipse, BlendArea, TBlendInfo(uint8_t(kind), RedArgb, BlueArgb));
        }
        // The rectangle version has been checked against the table, so it can serve as the model
        // for the path version.
        const QImage reference = PaintGPBlendKind(kind);
        // The corner probes lie outside the ellipse but inside its rectangle, so they show whether
        // the path really limits the painting.
        EXPECT_TRUE(PixelIs(image, { GPBlendPoint(TL).x(), GPBlendPoint(TL).y(), Untouched }, White));
        EXPECT_TRUE(PixelIs(image, { GPBlendPoint(BR).x(), GPBlendPoint(BR).y(), Untouched }, White));
        // All three points are inside the ellipse: (60, 70) is half way from the centre to its
        // outline and (100, 40) is 30 of 50 units up.
        for (const QPoint p : { QPoint(100, 70), QPoint(60, 70), QPoint(100, 40) }) {
            const QRgb a = image.pixel(p), b = reference.pixel(p);
            EXPECT_NEAR(qRed(a), qRed(b), 40) << p.x() << "," << p.y();
            EXPECT_NEAR(qBlue(a), qBlue(b), 40) << p.x() << "," << p.y();
        }
    }
}

TEST(GPBlend, OldRecordsPaintWithTheirOpacitiesUnderTheirClip)
{
    TOldBlendSettings old;
    old.Color1 = 0x0000FF; // red in the window-toolkit form
    old.Color2 = 0xFF0000;
    old.Alpha2 = 0;
    old.Kind = bfHorz;
    // Alpha1 keeps its default here, and the probe at column 22 expects full red, so that default
    // has to be opaque.
    old.Valid = true;
    QImage image = WhiteCanvas();
    {
        TGPGraphics graphics(&image);
        PaintOldBlendInClipRect(graphics, TGPRectF(20, 20, 80, 100), BlendArea, old);
    }
    EXPECT_TRUE(PixelIs(image, { 22, 70, 0 }, White));
    EXPECT_TRUE(PixelIs(image, { 120, 70, Untouched }, White));
    // Colour 2 is transparent: towards it the red fades into the white background.
    const QRgb middle = image.pixel(98, 70);
    // Column 98 is nearly half way, (98 - 20) / 160, so about half of the white shows and green is
    // near 124. Opaque red and blue would leave it at 0.
    EXPECT_GT(qGreen(middle), 80);
    EXPECT_GT(qRed(middle), qBlue(middle));

    QImage inPath = WhiteCanvas();
    {
        TGPGraphics graphics(&inPath);
        TGPGraphicsPath ellipse;
        ellipse.AddEllipse(BlendArea);
        // With both colours opaque again the centre must be an even mixture of red and blue, with
        // no white in it.
        old.Alpha2 = 255;
        PaintOldBlendInPath(graphics, ellipse, BlendArea, old);
    }
    EXPECT_TRUE(PixelIs(inPath, { 22, 22, Untouched }, White));
    EXPECT_TRUE(PixelIs(inPath, { 100, 70, 0.5, 0.1 }, White));
}

TEST(GPBlend, ConicFanCoversLongAndTallRectangles)
{
    // Extreme shapes, 20 to 1 in both directions and a single pixel, where a fan around the centre
    // has the longest way to the corners in proportion to the short side.
    for (const TGPRectF r : { TGPRectF(0, 0, 400, 20), TGPRectF(0, 0, 20, 400), TGPRectF(0, 0, 1, 1) }) {
        QImage image = WhiteCanvas(int(r.Width), int(r.Height));
        {
            TGPGraphics graphics(&image);
            PaintConicBlend(graphics, r, RedArgb, nullptr, BlueArgb);
        }
        // The corners are farthest from the centre and would be the first to stay bare. White has
        // green 255 while both blend colours have none, so green must be 0.
        for (const QPoint p : { QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1),
                 QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1) })
            EXPECT_EQ(qGreen(image.pixel(p)), 0)
                << r.Width << " x " << r.Height << " at " << p.x() << "," << p.y();
    }
}

TEST(GPBlend, SheetsOfAllKindsInRectanglesAndEllipses)
{
    // Unlike the red and blue of the other tests, these colours contain green, so PixelIs cannot
    // judge them and the sheets are checked against white only.
    const ARGB from = 0xFF1E3C96, to = 0xFFFFD700;
    const QImage rects = KindSheet([&](TGPGraphics& g, const TGPRectF& cell, int kind) {
        PaintGPBlend(g, cell, from, 0, 0, false, kind, to);
    });
    const QImage ellipses = KindSheet([&](TGPGraphics& g, const TGPRectF& cell, int kind) {
        TGPGraphicsPath ellipse;
        ellipse.AddEllipse(cell);
        PaintGPBlendInPath(g, ellipse, cell, TBlendInfo(uint8_t(kind), from, to));
    });
    testsupport::SaveArtifact(rects, "blend_kinds_in_rectangles");
    testsupport::SaveArtifact(ellipses, "blend_kinds_in_ellipses");
    // The last cell of the sheet holds no kind.
    EXPECT_EQ(rects.pixel(7 * 120 + 60, 3 * 80 + 40), White);
    // Cell 30 holds the last kind, and the probe is its middle, which lies inside the ellipse.
    EXPECT_NE(ellipses.pixel(6 * 120 + 60, 3 * 80 + 40), White);
}

namespace {

// Both blend colours of the seam test lack green, so green in a pixel measures how much of this
// background is visible; at full strength it is 0xC0, or 192.
constexpr QRgb Underlay = 0xFF00C000;

// Describes one picture of the seam test. Scale and Angle turn the rectangle about its own centre,
// and InPath selects painting through a path instead of directly.
struct TSeamCase {
    int Kind;
    TGPRectF Rect;
    REAL Scale;
    REAL Angle;
    ARGB Color1;
    ARGB Color2;
    bool InPath;
};

// Paints a case anti-aliased on the green underlay, the rectangle's centre in the image's
// centre; with cover set, the rectangle itself in black on a transparent image instead.
QImage PaintSeamCase(const TSeamCase& c, bool cover)
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(cover ? QRgb(0) : Underlay);
    TGPGraphics graphics(&image);
    graphics.SetPageUnit(UnitPixel);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    // The calls take effect on a point in reverse order: the rectangle's centre goes to the
    // origin, then come scale and rotation, and at last the shift to (150, 150). In another order
    // the rectangle would turn about a corner of the image and leave it.
    graphics.TranslateTransform(150, 150);
    graphics.RotateTransform(c.Angle);
    graphics.ScaleTransform(c.Scale, c.Scale);
    graphics.TranslateTransform(-(c.Rect.X + c.Rect.Width / 2), -(c.Rect.Y + c.Rect.Height / 2));
    if (cover) {
        // The cover goes through the same transform and smoothing as the blend, so its alpha tells
        // exactly which pixels the rectangle fills completely.
        const TGPSolidBrush black(0xFF000000);
        graphics.FillRectangle(&black, c.Rect);
    } else if (c.InPath) {
        TGPGraphicsPath path;
        path.AddRectangle(c.Rect);
        PaintGPBlendInPath(graphics, path, c.Rect, TBlendInfo(uint8_t(c.Kind), c.Color1, c.Color2));
    } else {
        PaintGPBlend(graphics, c.Rect, c.Color1, 0, 0, false, c.Kind, c.Color2);
    }
    return image;
}

// Pixels fully inside the rectangle, their neighbours too (its own anti-aliased edge aside).
template <typename Check> void ForEachInnerPixel(const QImage& cover, Check check)
{
    // The outermost rows and columns are skipped because the test of the neighbours would read
    // outside the image.
    for (int y = 1; y + 1 < cover.height(); ++y)
        for (int x = 1; x + 1 < cover.width(); ++x) {
            bool inner = true;
            // Looks at the pixel and its eight neighbours and gives up at the first one not fully
            // covered. A pixel next to the edge is dropped as well, since smoothing could let the
            // background through there without any seam.
            for (int dy = -1; dy <= 1 && inner; ++dy)
                for (int dx = -1; dx <= 1 && inner; ++dx)
                    inner = qAlpha(cover.pixel(x + dx, y + dy)) == 255;
            if (inner)
                check(x, y);
        }
}

} // namespace

// Colours without green over a green underlay: green inside the rectangle is the underlay
// showing through where the outside in colour 1 and the gradient meet.
TEST(GPBlend, ShapeKindsShowNoSeamAlongTheirOutline)
{
    constexpr ARGB Navy = 0xFF000080, Maroon = 0xFF800000;
    constexpr ARGB HalfNavy = 0x80000080, HalfMaroon = 0x80800000;
    // The fractions put edges between pixels, where smoothing leaves partly covered pixels on both
    // sides of an outline and a seam would show.
    const TGPRectF wide(10.3f, 20.6f, 230.4f, 150.7f);
    const TGPRectF tall(10.3f, 20.6f, 140.2f, 210.9f);
    // Seite 3 of a folded card as the page view shows it: a quarter pixel per unit.
    const TGPRectF page(0, 1485, 1101, 1050);
    std::vector<TSeamCase> cases;
    for (int kind : { bfSquareM, bfSquareTL, bfSquareTR, bfSquareBL, bfSquareBR, bfCircular, bfElliptic,
             bfRounded, bfOval })
        for (REAL angle : { 0.0f, 30.0f }) {
            // Between them the three lines vary the proportions, the opacity and the way of
            // painting: the tall case uses a path when turned, the half-transparent one when not
            // turned.
            cases.push_back({ kind, wide, 1, angle, Navy, Maroon, false });
            cases.push_back({ kind, tall, 1, angle, Navy, Maroon, angle != 0 });
            cases.push_back({ kind, wide, 1, angle, HalfNavy, HalfMaroon, angle == 0 });
        }
    // The mask clears the green byte, as the measurement needs: 0xFFFFE0F0 becomes 0xFFFF00F0. At
    // a quarter of its size the page is about 275 by 263 pixels and fits the image.
    cases.push_back({ bfSquareTR, page, 0.25f, 0, 0xFFFFE0F0 & 0xFFFF00FF, 0xFFFF90C0 & 0xFFFF00FF, false });
    cases.push_back({ bfSquareTR, page, 0.25f, 0, 0xFFFFE0F0 & 0xFFFF00FF, 0xFFFF90C0 & 0xFFFF00FF, true });

    for (const TSeamCase& c : cases) {
        SCOPED_TRACE(testing::Message()
            << BlendKindName(c.Kind).toStdString() << " " << c.Rect.Width << " x " << c.Rect.Height
            << " turned " << c.Angle << " alpha " << (c.Color1 >> 24) << (c.InPath ? " in path" : ""));
        const QImage image = PaintSeamCase(c, false);
        const QImage cover = PaintSeamCase(c, true);
        // Opaque colours hide the underlay; half-transparent ones show half of it everywhere.
        const bool opaque = (c.Color1 >> 24) == 0xFF;
        // Alpha 0x80 lets about half of the 192 through, so 96 is expected. A gap raises the
        // value, and an overlap painted twice lowers it to about 48.
        const int expected = opaque ? 0 : qGreen(Underlay) / 2;
        int worst = expected, worstX = 0, worstY = 0, inner = 0;
        ForEachInnerPixel(cover, [&](int x, int y) {
            ++inner;
            const int green = qGreen(image.pixel(x, y));
            // Deviations count in both directions, so the largest one is kept whether it comes
            // from a gap or from an overlap, together with its position for the message.
            if (std::abs(green - expected) > std::abs(worst - expected)) {
                worst = green;
                worstX = x;
                worstY = y;
            }
        });
        // Guards against an empty cover, with which no pixel would be looked at and worst would
        // still equal expected. The smallest rectangle, about 140 by 211, has well over 10000
        // inner pixels.
        EXPECT_GT(inner, 10000);
        EXPECT_NEAR(worst, expected, 3) << "at " << worstX << "," << worstY;
    }
}
