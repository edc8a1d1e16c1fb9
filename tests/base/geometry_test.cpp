#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/my_graphics.h"
#include "platform/gdiplus/gp_matrix.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectRect(const TGPRectF& r, REAL x, REAL y, REAL w, REAL h)
{
    EXPECT_NEAR(r.X, x, 1e-4);
    EXPECT_NEAR(r.Y, y, 1e-4);
    EXPECT_NEAR(r.Width, w, 1e-4);
    EXPECT_NEAR(r.Height, h, 1e-4);
}

TEST(GeometryRects, GrowShrinkMoveAndEdges)
{
    TGPRectF r(10, 20, 30, 40);
    ExpectRect(InflateGPRectF(r, 2, 3), 8, 17, 34, 46);
    InflateGPRectFInt(r, -2, -3);
    ExpectRect(r, 10, 20, 30, 40);
    TGPRectF copy;
    InflatedGPRectF(r, copy, 1, 1);
    ExpectRect(copy, 9, 19, 32, 42);
    InflatedGPRectFInt(r, 5, 0, copy);
    ExpectRect(copy, 5, 20, 40, 40);
    DeflateGPRectF(r, copy, 5, 10);
    ExpectRect(copy, 15, 30, 20, 20);
    OffsetGPRectF(copy, -15, 5);
    ExpectRect(copy, 0, 35, 20, 20);
    SetGPRectFLeft(r, 0);
    ExpectRect(r, 0, 20, 40, 40);
    SetGPRectFTop(r, 30);
    ExpectRect(r, 0, 30, 40, 30);
    SetGPRectFRight(r, 100);
    SetGPRectFBottom(r, 100);
    ExpectRect(r, 0, 30, 100, 70);
    CentreGPRectFAt(r, TGPPointF(0, 0));
    ExpectRect(r, -50, -35, 100, 70);
    TGPPointF centre;
    GPRectFCentre(TGPRectF(10, 10, 20, 40), centre);
    EXPECT_EQ(centre, TGPPointF(20, 30));
    TGPRectFEdges edges;
    GPRectFToEdges(TGPRectF(1, 2, 3, 4), edges);
    EXPECT_EQ(edges.Right, 4.0f);
    EXPECT_EQ(edges.Bottom, 6.0f);
}

TEST(GeometryRects, AlignAndFitKeepingTheAspect)
{
    const TGPRectF outer(0, 0, 100, 50);
    const TGPRectF size(0, 0, 20, 10);
    const struct {
        int h, v;
        REAL x, y;
    } cases[] = { { 0, 0, 0, 0 }, { 1, 1, 40, 20 }, { 2, 2, 80, 40 }, { 2, 0, 80, 0 } };
    for (const auto& c : cases) {
        TGPRectF placed;
        AlignGPRectF(outer, size, c.h, placed, c.v);
        ExpectRect(placed, c.x, c.y, 20, 10);
    }
    TGPRectF fitted;
    FitGPRectFKeepAspect(TGPRectF(0, 0, 40, 10), TGPRectF(0, 0, 100, 100), fitted); // wide into square
    ExpectRect(fitted, 0, 37.5f, 100, 25);
    FitGPRectFKeepAspect(TGPRectF(0, 0, 10, 40), TGPRectF(0, 0, 100, 100), fitted); // tall into square
    ExpectRect(fitted, 37.5f, 0, 25, 100);
    FitGPRectFKeepAspect(TGPRectF(0, 0, 0, 10), TGPRectF(0, 0, 100, 100), fitted); // no area: no crash
    EXPECT_EQ(fitted.Width, 0.0f);
    QRect fittedInt;
    FitGPRectKeepAspect(QRect(0, 0, 3, 1), QRect(0, 0, 10, 10), fittedInt);
    EXPECT_EQ(fittedInt, QRect(0, 3, 10, 3));
}

TEST(GeometryRects, InsideAndHitTests)
{
    const TGPRectF square(0, 0, 100, 100);
    EXPECT_TRUE(GPRectFInside(TGPRectF(0, 40, 100, 10), square));
    EXPECT_FALSE(GPRectFInside(TGPRectF(0, 95, 100, 10), square));
    EXPECT_TRUE(GPPointFInGPRectF(square, TGPPointF(100, 100)));
    EXPECT_FALSE(GPPointFInGPRectF(square, TGPPointF(100.5f, 0)));
    EXPECT_TRUE(PointInGPRectF(square, QPoint(0, 0)));
    EXPECT_FALSE(PointInGPRectF(square, QPoint(-1, 0)));
}

TEST(GeometryPoints, RotationDistanceAndAngle)
{
    TGPPointF p;
    RotateGPPointF(TGPPointF(10, 10), TGPPointF(20, 10), p, REAL(M_PI / 2));
    EXPECT_NEAR(p.X, 10, 1e-4);
    EXPECT_NEAR(p.Y, 20, 1e-4);
    TGPRectF bounds;
    RotatedGPRectFBounds(TGPRectF(0, 0, 20, 10), bounds, REAL(M_PI / 2));
    ExpectRect(bounds, 5, -5, 10, 20);
    RotatedGPRectFBoundsAbout(TGPPointF(0, 0), TGPRectF(0, 0, 20, 10), bounds, REAL(M_PI));
    ExpectRect(bounds, -20, -10, 20, 10);
    AddGPPointF(TGPPointF(1, 2), TGPPointF(3, 4), p);
    EXPECT_EQ(p, TGPPointF(4, 6));
    EXPECT_FLOAT_EQ(GPPointFDistance(TGPPointF(0, 0), TGPPointF(3, 4)), 5);
    EXPECT_TRUE(GPPointsNear(TGPPointF(0, 0), TGPPointF(3, 4), 5));
    EXPECT_FALSE(GPPointsNear(TGPPointF(0, 0), TGPPointF(3, 4), 4.9f));
    EXPECT_FLOAT_EQ(GPPointFAngle(TGPPointF(0, 0), TGPPointF(0, 0)), REAL(-M_PI / 2));
    EXPECT_FLOAT_EQ(GPPointFAngle(TGPPointF(0, 0), TGPPointF(0, 1)), REAL(M_PI / 2));
    EXPECT_FLOAT_EQ(GPPointFAngle(TGPPointF(0, 0), TGPPointF(-1, 0)), REAL(M_PI));
}

TEST(GeometryRegions, OverlapWithAndWithoutGraphics)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    TGPGraphics g(&image);
    const TGPRegion a(TGPRectF(0, 0, 10, 10));
    const TGPRegion b(TGPRectF(5, 5, 10, 10));
    const TGPRegion c(TGPRectF(20, 0, 5, 5));
    EXPECT_TRUE(GPRegionsOverlap(a, b));
    EXPECT_FALSE(GPRegionsOverlap(a, c));
    EXPECT_TRUE(GPRegionsOverlapOn(g, a, b));
    EXPECT_FALSE(GPRegionsOverlapOn(g, a, c));
}

TEST(GeometryTransforms, RotateAboutAPointAndRemoveTheRotation)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    TGPGraphics g(&image);
    RotateGraphicsAbout(g, TGPPointF(5, 5), 0);
    TGPMatrix m;
    g.GetTransform(&m);
    EXPECT_TRUE(m.IsIdentity());
    RotateGraphicsAbout(g, TGPPointF(5, 5), 90);
    TGPPointF p(5, 5);
    g.TransformPoints(CoordinateSpacePage, CoordinateSpaceWorld, &p, 1);
    EXPECT_NEAR(p.X, 5, 1e-4);
    EXPECT_NEAR(p.Y, 5, 1e-4);

    // A scaled and rotated world loses the rotation but keeps the scale.
    for (REAL angle : { 30.0f, 150.0f, -120.0f }) {
        g.ResetTransform();
        g.ScaleTransform(2, 2);
        g.RotateTransform(angle);
        RemoveWorldRotation(g);
        g.GetTransform(&m);
        REAL e[6];
        m.GetElements(e);
        EXPECT_NEAR(e[0], 2, 1e-4) << angle;
        EXPECT_NEAR(e[1], 0, 1e-4) << angle;
        EXPECT_NEAR(e[3], 2, 1e-4) << angle;
    }
}

TEST(GeometryPaths, RoundRectangleStartsMidBottomAndCloses)
{
    TGPGraphicsPath plain;
    AddRoundRectangle(plain, TGPRectF(0, 0, 100, 50), 0, 0);
    ASSERT_GT(plain.GetPointCount(), 4);
    EXPECT_EQ(plain.Points().front(), TGPPointF(50, 50));
    EXPECT_TRUE(plain.Types().back() & PathPointTypeCloseSubpath);
    TGPGraphicsPathIterator it(&plain);
    EXPECT_EQ(it.GetSubpathCount(), 1);
    EXPECT_FALSE(it.HasCurve());
    TGPRectF bounds;
    plain.GetBounds(&bounds);
    ExpectRect(bounds, 0, 0, 100, 50);

    TGPGraphicsPath round;
    AddRoundRectangle(round, TGPRectF(0, 0, 100, 50), 10, 5);
    round.GetBounds(&bounds);
    ExpectRect(bounds, 0, 0, 100, 50);
    EXPECT_TRUE(round.IsVisible(50, 25));
    EXPECT_FALSE(round.IsVisible(0.5f, 0.5f)); // the corner is cut
    EXPECT_TRUE(TGPGraphicsPathIterator(&round).HasCurve());
}

TEST(GeometryPaths, OutlineBoundsContoursAndGrowing)
{
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(0, 0, 100, 50));
    TGPRectF bounds;
    GetPathOutlineBounds(path, bounds);
    ExpectRect(bounds, 0, 0, 100, 50);
    TGPGraphicsPath outer, inner;
    ExtractWidenedContour(path, outer, true, 10);
    ExtractWidenedContour(path, inner, false, 10);
    outer.GetBounds(&bounds);
    ExpectRect(bounds, -5, -5, 110, 60);
    inner.GetBounds(&bounds);
    ExpectRect(bounds, 5, 5, 90, 40);
    EXPECT_EQ(SharedPen().GetWidth(), 10.0f);
    TGPGraphicsPath same;
    ExtractWidenedContourInv(path, same, true, 10);
    same.GetBounds(&bounds);
    ExpectRect(bounds, 5, 5, 90, 40);

    GrowPathAboutCentre(path, 5);
    path.GetBounds(&bounds);
    ExpectRect(bounds, -5, -5, 110, 60);
    GrowPathAboutCentre(path, -10);
    path.GetBounds(&bounds);
    ExpectRect(bounds, 5, 5, 90, 40);
}

TEST(GeometryPaths, FillAtAnOffsetAndStrokeOnABitmap)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(0, 0, 10, 10));
    {
        TGPGraphics g(&image);
        g.SetPageUnit(UnitPixel);
        TGPSolidBrush red(0xFFFF0000);
        FillPathAt(g, red, path, TGPPointF(20, 5));
    }
    EXPECT_EQ(image.pixel(25, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    TGPBitmap bitmap(20, 20);
    TGPPen pen(0xFF0000FF, 2);
    DrawPathOnBitmap(bitmap, pen, path);
    ARGB pixel = 0;
    bitmap.GetPixel(10, 5, &pixel);
    EXPECT_EQ(pixel, 0xFF0000FFu);
}

TEST(GeometryPaths, SelectIntoDeviceReplaysFiguresRoundedAndAlwaysEnds)
{
    TGPGraphicsPath path;
    path.AddLine(0.4f, 0.6f, 10.5f, 0.2f);
    path.AddBezier(TGPPointF(10.5f, 0.2f), TGPPointF(12, 3), TGPPointF(14, 6), TGPPointF(15.2f, 9.7f));
    path.CloseFigure();
    path.AddRectangle(TGPRectF(20, 20, 5, 5));
    TQPainterDevicePath dc;
    SelectGPPathIntoDC(dc, path);
    EXPECT_TRUE(dc.Ended());
    const QPainterPath& replayed = dc.Path();
    ASSERT_GE(replayed.elementCount(), 8);
    EXPECT_EQ(QPointF(replayed.elementAt(0)), QPointF(0, 1));
    EXPECT_EQ(QPointF(replayed.elementAt(1)), QPointF(11, 0));
    EXPECT_TRUE(replayed.elementAt(2).type == QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(replayed.elementAt(4)), QPointF(15, 10));
    // Both figures are closed: the second starts after a closing line.
    int moves = 0;
    for (int i = 0; i < replayed.elementCount(); ++i)
        moves += replayed.elementAt(i).isMoveTo();
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(replayed.currentPosition(), QPointF(20, 20));

    // A curve cut short ends the path instead of reading past the points.
    const TGPPointF points[] = { { 0, 0 }, { 1, 1 }, { 2, 2 } };
    const uint8_t types[] = { PathPointTypeStart, PathPointTypeBezier, PathPointTypeBezier };
    TGPGraphicsPath broken(points, types, 3);
    TQPainterDevicePath dc2;
    SelectGPPathIntoDC(dc2, broken);
    EXPECT_TRUE(dc2.Ended());
}

// ---- text measuring and breaking --------------------------------------------------------------

struct TextBreaking : ::testing::Test {
    QImage image { 10, 10, QImage::Format_ARGB32 };
    TGPGraphics g { &image };
    TGPFont font { QStringLiteral("Arial"), 20, FontStyleRegular, UnitPixel };
    TextBreaking() { g.SetPageUnit(UnitPixel); }
    REAL W(const QString& s) { return MeasureTextWidth(g, font, s); }
};

TEST_F(TextBreaking, FindLineBreakTable)
{
    const struct {
        const char* line;
        int keep;
    } cases[]
        = { { "Hallo Welt", 5 }, { "ab-cd", 3 }, { "abc", 0 }, { "", 0 }, { "Preis 5€", 7 }, { "a(b", 1 },
              { "ja!nein", 3 }, { "50%x", 3 }, { "x°y", 2 }, { "wo?", 3 }, { "a[b]c", 4 }, { " abc", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(FindLineBreak(QString::fromUtf8(c.line)), c.keep) << c.line;
}

TEST_F(TextBreaking, MeasureTextWidthIsTheRightEdgeOfTheCharacterBounds)
{
    // A fresh format pads by one sixth of the em before the first character.
    TGPRectF box;
    g.MeasureString(QStringLiteral("H"), &font, TGPPointF(0, 0), TGPStringFormat::GenericTypographic(), &box);
    EXPECT_NEAR(W(QStringLiteral("H")), 20 / 6.0 + box.Width, 1e-3);
    // Blank text is measured with its spaces.
    EXPECT_GT(W(QStringLiteral("  ")), W(QStringLiteral(" ")) + 1);
    EXPECT_NEAR(W(QString()), 0, 1e-6);
}

TEST_F(TextBreaking, MeasureTextRangeBoundsIgnoresTheWorldRotation)
{
    TGPRectF plain, rotated;
    MeasureTextRangeBoundsFree(g, QStringLiteral("Karte"), font, plain);
    g.RotateTransform(35);
    MeasureTextRangeBoundsFree(g, QStringLiteral("Karte"), font, rotated);
    ExpectRect(rotated, plain.X, plain.Y, plain.Width, plain.Height);
    TGPMatrix m;
    g.GetTransform(&m);
    EXPECT_FALSE(m.IsIdentity()); // the state comes back
    EXPECT_NEAR(plain.Height, font.GetHeight(&g), 1e-3);
}

TEST_F(TextBreaking, WrapTextLineTable)
{
    const QString text = QStringLiteral("Hallo Welt");
    const REAL fitsWordSpaceAndTwo = W(QStringLiteral("H")) + W(QStringLiteral("a"))
        + 2 * W(QStringLiteral("l")) + W(QStringLiteral("o")) + W(QStringLiteral(" "))
        + W(QStringLiteral("W")) + W(QStringLiteral("e")) + 0.01f;
    std::vector<TTextLine> lines;
    int position = 1;
    WrapTextLine(g, font, SharedTypographicFormat(), lines, true, fitsWordSpaceAndTwo, position, text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, QStringLiteral("Hallo"));
    EXPECT_EQ(position, 7); // continues with the second word
    ASSERT_EQ(lines[0].Advances.size(), 5u);
    REAL sum = 0;
    for (REAL a : lines[0].Advances)
        sum += a;
    EXPECT_NEAR(lines[0].Width, sum, 1e-3);
    WrapTextLine(g, font, SharedTypographicFormat(), lines, true, fitsWordSpaceAndTwo, position, text);
    EXPECT_EQ(lines[1].Text, QStringLiteral("Welt"));
    EXPECT_EQ(position, 11);

    // Without word wrap the paragraph is cut and ends with an ellipsis; the next line starts
    // after the carriage return, a line feed after it is skipped.
    const QString paragraphs = QStringLiteral("Hallo Welt\r\nZwei");
    lines.clear();
    position = 1;
    WrapTextLine(g, font, SharedTypographicFormat(), lines, false, fitsWordSpaceAndTwo, position, paragraphs);
    EXPECT_EQ(lines[0].Text, QStringLiteral("Hallo W") + QChar(0x2026));
    EXPECT_NEAR(lines[0].Advances.back(), W(QString(QChar(0x2026))), 1e-3);
    EXPECT_EQ(position, 12);
    WrapTextLine(g, font, SharedTypographicFormat(), lines, false, fitsWordSpaceAndTwo, position, paragraphs);
    EXPECT_EQ(lines[1].Text, QStringLiteral("Zwei"));

    // A line narrower than one character: with word wrap empty and the position stays; without
    // it the line holds the ellipsis alone and the position still moves past the paragraph.
    lines.clear();
    position = 1;
    WrapTextLine(g, font, SharedTypographicFormat(), lines, true, 0, position, text);
    EXPECT_TRUE(lines[0].Text.isEmpty());
    EXPECT_EQ(position, 1);
    WrapTextLine(g, font, SharedTypographicFormat(), lines, false, 0, position, text);
    EXPECT_EQ(lines[1].Text, QString(QChar(0x2026)));
    EXPECT_EQ(position, 11);
}

TEST_F(TextBreaking, TextOnArcsStopsByTheRadius)
{
    const REAL h = font.GetHeight(&g);
    std::vector<TTextLine> lines;
    LayoutTextOnArcs(
        g, font, SharedTypographicFormat(), lines, true, 0, 180, h * 0.9f, QStringLiteral("Text"));
    EXPECT_TRUE(lines.empty());
    // A zero-length arc takes nothing, yet the loop ends when the radius runs out.
    LayoutTextOnArcs(
        g, font, SharedTypographicFormat(), lines, true, 90, 90, h * 5.5f, QStringLiteral("Text"));
    EXPECT_EQ(lines.size(), 5u);
    for (const TTextLine& line : lines)
        EXPECT_TRUE(line.Text.isEmpty());
    // Short text stops once it is used up.
    lines.clear();
    LayoutTextOnArcs(
        g, font, SharedTypographicFormat(), lines, true, 0, 360, 200, QStringLiteral("Alles Gute"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, QStringLiteral("Alles Gute"));
    // Long text breaks over several arcs, each shorter than the last.
    lines.clear();
    LayoutTextOnArcs(g, font, SharedTypographicFormat(), lines, true, 0, 90, 150,
        QStringLiteral("Zum Geburtstag viel Glück und alles Gute für das neue Jahr"));
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_LE(lines[i].Width, REAL(90 * 2 * M_PI * (150 - h * i) / 360) + 1e-3);
}

TEST(GeometryFonts, NearestFontStyleOfInstalledFamilies)
{
    TGPFontFamily arial(QStringLiteral("Arial"));
    for (int style = 0; style < 4; ++style)
        EXPECT_EQ(NearestFontStyle(arial, style), style);
    EXPECT_EQ(NearestFontStyle(arial, 7), FontStyleRegular);
    // A family offering nothing: each style ends on its last choice.
    TGPFontFamily none(QStringLiteral("Gibt es nicht"));
    EXPECT_EQ(NearestFontStyle(none, FontStyleRegular), FontStyleBoldItalic);
    EXPECT_EQ(NearestFontStyle(none, FontStyleBold), FontStyleItalic);
    EXPECT_EQ(NearestFontStyle(none, FontStyleItalic), FontStyleBold);
    EXPECT_EQ(NearestFontStyle(none, FontStyleBoldItalic), FontStyleRegular);
}

} // namespace
