#include "gp_test_support.h"

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_figure_groups.h"
#include "platform/gdiplus/gp_figures_apart.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "tests/test_support.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace {

void ExpectNear(const TGPPointF& a, const TGPPointF& b, REAL tolerance = 1e-3f)
{
    EXPECT_NEAR(a.X, b.X, tolerance);
    EXPECT_NEAR(a.Y, b.Y, tolerance);
}

TGPRectF Bounds(const TGPGraphicsPath& path)
{
    TGPRectF r;
    path.GetBounds(&r);
    return r;
}

// Bounds found from the points agree with Qt's bounds of the same path: curves by their extent,
// a start followed by another start giving way to it.
TEST(GpPath, BoundsWithoutAPathAgreeWithQt)
{
    std::vector<TGPGraphicsPath> paths(5);
    paths[0].AddBezier(TGPPointF(0, 0), TGPPointF(40, -30), TGPPointF(-10, 50), TGPPointF(30, 20)); // bulges beyond its ends on both axes
    paths[1].AddEllipse(TGPRectF(-3, 2, 17, 9));
    paths[1].AddArc(TGPRectF(20, 20, 10, 30), 30, 250);
    paths[2].AddLine(5, 5, 6, 6);
    paths[2].StartFigure();
    paths[2].AddBezier(TGPPointF(10, 10), TGPPointF(10, 10), TGPPointF(12, 12), TGPPointF(12, 12)); // straight: no turning point
    const TGPFontFamily family(QStringLiteral("DejaVu Serif"));
    paths[3].AddString(QStringLiteral("Jürgen & Käthe"), &family, FontStyleItalic, 50, TGPPointF(3, 4), nullptr);
    const TGPPointF points[] = { { 100, 100 }, { 1, 2 }, { 3, 5 }, { 7, 1 } };
    const uint8_t types[] = { 0, 0, 1, 0 }; // the first start gives way; the last stands alone
    paths[4] = TGPGraphicsPath(points, types, 4);
    for (const TGPGraphicsPath& path : paths) {
        const QRectF qt = path.ToQPainterPath().boundingRect();
        const TGPRectF ours = Bounds(path);
        EXPECT_FLOAT_EQ(ours.X, REAL(qt.x()));
        EXPECT_FLOAT_EQ(ours.Y, REAL(qt.y()));
        EXPECT_FLOAT_EQ(ours.Width, REAL(qt.width()));
        EXPECT_FLOAT_EQ(ours.Height, REAL(qt.height()));
        const QTransform turned = QTransform().rotate(33).scale(2, 0.5).translate(4, 5);
        const QRectF mapped = turned.map(path.ToQPainterPath()).boundingRect();
        const QRectF exact = path.ExactBounds(turned);
        EXPECT_NEAR(exact.left(), mapped.left(), 1e-9 * (1 + std::abs(mapped.left())));
        EXPECT_NEAR(exact.top(), mapped.top(), 1e-9 * (1 + std::abs(mapped.top())));
        EXPECT_NEAR(exact.right(), mapped.right(), 1e-9 * (1 + std::abs(mapped.right())));
        EXPECT_NEAR(exact.bottom(), mapped.bottom(), 1e-9 * (1 + std::abs(mapped.bottom())));
    }
}

TEST(GpPath, FiguresAndTypeBytes)
{
    TGPGraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddLine(10, 0, 10, 10); // joins the open figure without repeating the point
    path.AddLine(20, 20, 30, 20); // connected by a line from the last point
    path.CloseFigure();
    path.AddRectangle(TGPRectF(0, 0, 5, 5));
    path.AddBezier(TGPPointF(0, 0), TGPPointF(1, 1), TGPPointF(2, 1), TGPPointF(3, 0));
    const std::vector<uint8_t> expected = { 0, 1, 1, 1, 0x81, 0, 1, 1, 0x81, 0, 3, 3, 3 };
    EXPECT_EQ(path.Types(), expected);
    EXPECT_EQ(path.GetPointCount(), 13);
    TGPPointF last;
    path.GetLastPoint(&last);
    ExpectNear(last, TGPPointF(3, 0));
}

TEST(GpPath, AddPathConnectsOnlyAnOpenFigure)
{
    TGPGraphicsPath other;
    other.AddLine(5, 5, 6, 6);
    TGPGraphicsPath path;
    path.AddLine(0, 0, 1, 1);
    path.AddPath(&other, true);
    EXPECT_EQ(path.Types(), (std::vector<uint8_t> { 0, 1, 1, 1 }));
    path.CloseFigure();
    path.AddPath(&other, true);
    EXPECT_EQ(path.Types()[4], 0);
}

TEST(GpPath, ArcAndEllipseUseRayAnglesClockwise)
{
    const TGPRectF rect(0, 0, 200, 100);
    TGPGraphicsPath arc;
    arc.AddArc(rect, 45, 45);
    const TGPPointF* first = &arc.Points().front();
    const REAL t = REAL(1 / std::sqrt(1.0 / 10000 + 1.0 / 2500)); // where the 45 degree ray meets it
    ExpectNear(*first, TGPPointF(100 + t, 50 + t));
    ExpectNear(arc.Points().back(), TGPPointF(100, 100)); // 90 degrees is straight down
    EXPECT_EQ(arc.GetPointCount(), 4);

    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(rect);
    ASSERT_EQ(ellipse.GetPointCount(), 13);
    ExpectNear(ellipse.Points()[0], TGPPointF(200, 50));
    ExpectNear(ellipse.Points()[3], TGPPointF(100, 100));
    EXPECT_EQ(ellipse.Types().back(), 0x83);

    // Quarters of the parameter angle from the start, the remainder last; no points for no sweep.
    TGPGraphicsPath longArc;
    longArc.AddArc(100, 100, 500, 700, -80, 100);
    longArc.AddArc(100, 100, 500, 700, 20, 0);
    ASSERT_EQ(longArc.GetPointCount(), 7);
    ExpectNear(longArc.Points()[0], TGPPointF(409.9f, 110.2f), 0.1f);
    ExpectNear(longArc.Points()[3], TGPPointF(592.7f, 533.9f), 0.1f);
    ExpectNear(longArc.Points()[6], TGPPointF(592.0f, 538.1f), 0.1f);

    TGPGraphicsPath pie;
    pie.AddPie(rect, 0, -90); // negative sweep runs counter-clockwise to the top
    ExpectNear(pie.Points()[0], TGPPointF(100, 50));
    ExpectNear(pie.Points()[1], TGPPointF(200, 50));
    ExpectNear(pie.Points().back(), TGPPointF(100, 0));
    EXPECT_EQ(pie.Types()[1], PathPointTypeLine);
    EXPECT_TRUE(pie.Types().back() & PathPointTypeCloseSubpath);
}

TEST(GpPath, CurvePassesThroughItsPointsWithGdiplusTangents)
{
    const TGPPointF pts[] = { TGPPointF(10, 50), TGPPointF(50, 10), TGPPointF(90, 50), TGPPointF(130, 10) };
    TGPGraphicsPath path;
    path.AddCurve(pts, 4);
    ASSERT_EQ(path.GetPointCount(), 10);
    for (int i = 0; i < 4; ++i)
        ExpectNear(path.Points()[3 * i], pts[i]);
    // Tangent at a point: tension / 3 x (next - previous).
    ExpectNear(path.Points()[2], TGPPointF(50 - 80.0f / 6, 10));
    ExpectNear(path.Points()[4], TGPPointF(50 + 80.0f / 6, 10));
    // Ends use the one-sided difference.
    ExpectNear(path.Points()[1], TGPPointF(10 + 40.0f / 6, 50 - 40.0f / 6));

    TGPGraphicsPath straight;
    straight.AddCurve(pts, 4, 0.0f);
    ExpectNear(straight.Points()[1], pts[0]);

    TGPGraphicsPath part;
    part.AddCurve(pts, 4, 1, 1, 0.5f);
    ASSERT_EQ(part.GetPointCount(), 4);
    ExpectNear(part.Points()[1], path.Points()[4]);

    TCanvas c(140, 60);
    c.G->SetSmoothingMode(SmoothingModeAntiAlias);
    TGPPen pen(0xFF000000, 1);
    c.G->DrawPath(&pen, &path);
    const QImage& img = c.Done();
    testsupport::SaveArtifact(img, "gp_curve");
    for (const TGPPointF& p : pts)
        EXPECT_LT(qGray(img.pixel(int(p.X), int(p.Y))), 160) << p.X;
}

double MaxDistanceFromCircle(const TGPGraphicsPath& path, double cx, double cy, double r)
{
    double worst = 0;
    const auto& p = path.Points();
    for (size_t i = 0; i < p.size(); ++i) {
        const TGPPointF a = p[i], b = p[(i + 1) % p.size()];
        const TGPPointF mid((a.X + b.X) / 2, (a.Y + b.Y) / 2);
        worst = std::max(worst, std::abs(std::hypot(mid.X - cx, mid.Y - cy) - r));
    }
    return worst;
}

TEST(GpPath, FlattenHonoursFlatness)
{
    TGPGraphicsPath coarse, fine;
    coarse.AddEllipse(0, 0, 200, 200);
    fine.AddEllipse(0, 0, 200, 200);
    coarse.SetMarker();
    coarse.Flatten(nullptr, 1.0f);
    fine.Flatten(nullptr, 0.05f);
    EXPECT_GT(coarse.GetPointCount(), 12);
    EXPECT_GT(fine.GetPointCount(), 3 * coarse.GetPointCount());
    EXPECT_LE(MaxDistanceFromCircle(coarse, 100, 100, 100), 1.0);
    EXPECT_LE(MaxDistanceFromCircle(fine, 100, 100, 100), 0.05 + 0.03); // plus the Bezier circle's own error
    for (size_t i = 1; i < coarse.Types().size(); ++i)
        EXPECT_EQ(coarse.Types()[i] & PathPointTypePathTypeMask, PathPointTypeLine);
    EXPECT_EQ(coarse.Types().back(), 0x80 | 0x20 | PathPointTypeLine); // close and marker kept
    TGPMatrix scale(2, 0, 0, 2, 0, 0);
    fine.Flatten(&scale, 0.25f);
    EXPECT_FLOAT_EQ(Bounds(fine).Width, 400);
}

// Dashes with round caps overlap where a closed figure starts and ends; the widened area must
// cover every point one of its pieces covers (no hole where two pieces cancel).
TEST(GpPath, WidenedDashesCoverTheirOverlaps)
{
    for (DashCap cap : { DashCapRound, DashCapTriangle }) {
        TGPGraphicsPath path;
        path.AddRectangle(TGPRectF(20, 20, 160, 90));
        TGPPen pen(0xFF000000, 12);
        pen.SetDashStyle(DashStyleDash);
        pen.SetDashCap(cap);
        path.Widen(&pen);
        const QPainterPath area = path.ToQPainterPath();
        std::vector<QPainterPath> pieces;
        for (const QPolygonF& polygon : area.toSubpathPolygons()) {
            QPainterPath piece;
            piece.setFillRule(Qt::WindingFill);
            piece.addPolygon(polygon);
            pieces.push_back(piece);
        }
        ASSERT_GT(pieces.size(), 4u);
        // Off the grid of the dash ends, so that no sample lies exactly on an edge.
        for (qreal y = 10.13; y < 122; y += 1)
            for (qreal x = 10.17; x < 192; x += 1) {
                const QPointF p(x, y);
                const bool inPiece
                    = std::any_of(pieces.begin(), pieces.end(), [&](const QPainterPath& s) { return s.contains(p); });
                ASSERT_EQ(area.contains(p), inPiece) << x << ", " << y << " cap " << cap;
            }
    }
}

TEST(GpPath, WidenThenOutlineGivesOuterThenInnerContour)
{
    TGPGraphicsPath path;
    path.AddRectangle(TGPRectF(20, 20, 60, 40));
    TGPPen pen(0xFF000000, 10);
    path.Widen(&pen);
    TGPGraphicsPath outer, inner;
    bool closed = false;
    TGPGraphicsPathIterator widened(&path);
    ASSERT_EQ(widened.GetSubpathCount(), 2);
    widened.NextSubpath(&outer, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Bounds(outer), TGPRectF(15, 15, 70, 50));

    path.Outline();
    TGPGraphicsPathIterator it(&path);
    ASSERT_EQ(it.GetSubpathCount(), 2);
    it.NextSubpath(&outer, &closed);
    it.NextSubpath(&inner, &closed);
    EXPECT_EQ(Bounds(outer), TGPRectF(15, 15, 70, 50));
    EXPECT_EQ(Bounds(inner), TGPRectF(25, 25, 50, 30));

    TGPGraphicsPath line;
    line.AddLine(0, 0, 100, 0);
    line.Widen(&pen);
    EXPECT_EQ(TGPGraphicsPathIterator(&line).GetSubpathCount(), 1);
    EXPECT_EQ(Bounds(line), TGPRectF(0, -5, 100, 10));
    // A world-unit pen is widened before the matrix applies, so a stretch stretches the width.
    TGPGraphicsPath stretched;
    stretched.AddLine(5, 5, 50, 5);
    const TGPMatrix tall(1, 0, 0, 2, 0, 0);
    stretched.Widen(&pen, &tall);
    EXPECT_EQ(Bounds(stretched), TGPRectF(5, 0, 45, 20));
    TGPGraphicsPath hairline;
    hairline.AddLine(5, 10, 50, 10);
    const TGPPen zero(0xFF000000, 0);
    hairline.Widen(&zero);
    EXPECT_EQ(Bounds(hairline), TGPRectF(5, 9.5f, 45, 1));

    // Drawn counter-clockwise, the outer contour still comes first.
    TGPGraphicsPath circle(FillModeWinding);
    circle.AddArc(TGPRectF(0, 0, 100, 100), 0, -360);
    circle.CloseFigure();
    circle.Widen(&pen, nullptr, 0.1f);
    EXPECT_TRUE(circle.IsVisible(50, -3));
    EXPECT_FALSE(circle.IsVisible(50, 50));
    TGPGraphicsPathIterator ring(&circle);
    ring.NextSubpath(&outer, &closed);
    EXPECT_NEAR(Bounds(outer).Width, 110, 0.2);
    circle.Outline(nullptr, 0.1f);
    TGPGraphicsPathIterator clean(&circle);
    clean.NextSubpath(&outer, &closed);
    clean.NextSubpath(&inner, &closed);
    EXPECT_NEAR(Bounds(outer).Width, 110, 0.2);
    EXPECT_NEAR(Bounds(inner).Width, 90, 0.2);
}

TEST(GpPath, BoundsWithPenAndOutlineHitTest)
{
    TGPGraphicsPath path;
    path.AddLine(10, 10, 90, 10);
    TGPPen pen(0xFF000000, 4);
    TGPRectF r;
    path.GetBounds(&r, nullptr, &pen);
    EXPECT_EQ(r, TGPRectF(10, 8, 80, 4));
    EXPECT_TRUE(path.IsOutlineVisible(50, 11.5f, &pen));
    EXPECT_FALSE(path.IsOutlineVisible(50, 12.5f, &pen));

    TGPGraphicsPath donut(FillModeAlternate);
    donut.AddEllipse(0, 0, 100, 100);
    donut.AddEllipse(25, 25, 50, 50);
    EXPECT_FALSE(donut.IsVisible(50, 50));
    EXPECT_TRUE(donut.IsVisible(10, 50));
    donut.SetFillMode(FillModeWinding);
    EXPECT_TRUE(donut.IsVisible(50, 50));
}

// Bounds are found from the points and curves directly; they must be those of the path Qt draws.
TEST(GpPath, BoundsMatchTheDrawnPath)
{
    std::vector<TGPGraphicsPath> paths(5);
    paths[0].AddEllipse(10.5f, -3, 80, 41);
    paths[0].AddBezier(TGPPointF(0, 0), TGPPointF(120, -60), TGPPointF(-40, 90), TGPPointF(30, 30)); // turning points beyond its ends
    const TGPFontFamily family(QStringLiteral("Liberation Serif"));
    ASSERT_EQ(paths[1].AddString(QStringLiteral("Gruß Ag"), &family, FontStyleRegular, 37, TGPPointF(5, 7), nullptr), Ok);
    const TGPPointF points[] = { { 200, 200 }, { 0, 0 }, { 10, 10 }, { 20, 0 }, { 50, 60 }, { 10, 80 },
        { 90, -70 }, { 30, 10 }, { -5, 5 } };
    // A lone start replaced by the next start, and a curve going on from a closed figure's start.
    const uint8_t types[] = { PathPointTypeStart, PathPointTypeStart, PathPointTypeLine,
        PathPointTypeLine | PathPointTypeCloseSubpath, PathPointTypeBezier, PathPointTypeBezier,
        PathPointTypeBezier, PathPointTypeLine, PathPointTypeStart };
    paths[2] = TGPGraphicsPath(points, types, 9);
    paths[3] = TGPGraphicsPath(points + 1, types + 1, 7); // ends in a curve's first points only
    paths[4] = TGPGraphicsPath(points, types, 1); // a single point
    TGPMatrix turned;
    turned.RotateAt(33, TGPPointF(40, 20));
    turned.Scale(1.5f, 0.75f, MatrixOrderAppend);
    for (size_t i = 0; i < paths.size(); ++i) {
        for (const TGPMatrix* matrix : std::initializer_list<const TGPMatrix*> { nullptr, &turned }) {
            TGPGraphicsPath moved(paths[i]);
            moved.Transform(matrix);
            TGPRectF bounds;
            paths[i].GetBounds(&bounds, matrix);
            const TGPRectF drawn = TGPRectF::FromQ(moved.ToQPainterPath().boundingRect());
            EXPECT_NEAR(bounds.X, drawn.X, 1e-3) << i;
            EXPECT_NEAR(bounds.Y, drawn.Y, 1e-3) << i;
            EXPECT_NEAR(bounds.Width, drawn.Width, 1e-3) << i;
            EXPECT_NEAR(bounds.Height, drawn.Height, 1e-3) << i;
        }
    }
}

TEST(GpPathIterator, SubpathsMarkersAndTypeRuns)
{
    TGPGraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddBezier(TGPPointF(10, 0), TGPPointF(12, 2), TGPPointF(14, 2), TGPPointF(16, 0));
    path.AddLine(16, 0, 20, 0);
    path.SetMarker(); // end of section one: indexes 0..5
    path.AddRectangle(TGPRectF(0, 10, 5, 5));
    path.SetMarker();
    path.AddEllipse(0, 20, 10, 10);

    TGPGraphicsPathIterator it(&path);
    EXPECT_EQ(it.GetCount(), 23);
    EXPECT_EQ(it.GetSubpathCount(), 3);
    EXPECT_TRUE(it.HasCurve());

    int start = -1, end = -1;
    bool closed = true;
    EXPECT_EQ(it.NextSubpath(&start, &end, &closed), 6);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    EXPECT_FALSE(closed);
    EXPECT_EQ(it.NextSubpath(&start, &end, &closed), 4);
    EXPECT_TRUE(closed);
    EXPECT_EQ(it.NextSubpath(&start, &end, &closed), 13);
    EXPECT_EQ(it.NextSubpath(&start, &end, &closed), 0);

    EXPECT_EQ(it.NextMarker(&start, &end), 6);
    EXPECT_EQ(end, 5);
    TGPGraphicsPath section;
    EXPECT_EQ(it.NextMarker(&section), 4);
    EXPECT_EQ(section.Types(), (std::vector<uint8_t> { 0, 1, 1, 0xA1 }));
    EXPECT_EQ(it.NextMarker(&start, &end), 13);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 22);
    EXPECT_EQ(it.NextMarker(&start, &end), 0);
}

TEST(GpPath, ReverseKeepsFiguresValid)
{
    TGPGraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    path.AddBezier(TGPPointF(10, 0), TGPPointF(12, 2), TGPPointF(14, 2), TGPPointF(16, 0));
    path.StartFigure();
    path.AddRectangle(TGPRectF(0, 10, 5, 5));
    path.Reverse();
    const std::vector<uint8_t> expected = { 0, 1, 1, 0x81, 0, 3, 3, 3, 1 };
    EXPECT_EQ(path.Types(), expected);
    ExpectNear(path.Points()[4], TGPPointF(16, 0));
    ExpectNear(path.Points()[8], TGPPointF(0, 0));
}

TEST(GpMatrix, GdiplusOrderAndElements)
{
    TGPMatrix m;
    m.Translate(10, 0);
    m.Rotate(90); // prepended: turns first, then moves
    TGPPointF p(1, 0);
    m.TransformPoints(&p);
    ExpectNear(p, TGPPointF(10, 1));
    TGPPointF v(1, 0);
    m.TransformVectors(&v);
    ExpectNear(v, TGPPointF(0, 1));
    TGPMatrix a;
    a.Translate(10, 0);
    a.Rotate(90, MatrixOrderAppend); // moves first, then turns
    TGPPointF q(1, 0);
    a.TransformPoints(&q);
    ExpectNear(q, TGPPointF(0, 11));
    REAL e[6];
    a.GetElements(e);
    EXPECT_NEAR(e[5], 10, 1e-5);
    const TGPPointF plg[] = { TGPPointF(100, 0), TGPPointF(100, 20), TGPPointF(90, 0) };
    TGPMatrix toPlg(TGPRectF(0, 0, 10, 10), plg);
    TGPPointF corner(10, 10);
    toPlg.TransformPoints(&corner);
    ExpectNear(corner, TGPPointF(90, 20));
}

} // namespace

namespace {

std::vector<std::vector<int>> Groups(std::initializer_list<QRectF> bounds, int maxGroupSize = 100)
{
    return OverlappingFigureGroups(QList<QRectF>(bounds), maxGroupSize);
}

} // namespace

// Figures whose bounds touch, directly or through others, fall into one group; a chain longer
// than the cap is cut into runs.
TEST(GpFigureGroups, TouchingBoundsJoinAndLongChainsAreCut)
{
    using G = std::vector<std::vector<int>>;
    EXPECT_EQ(Groups({}), G {});
    EXPECT_EQ(Groups({ { 0, 0, 10, 10 }, { 20, 0, 10, 10 }, { 2, 2, 3, 3 } }), (G { { 0, 2 }, { 1 } }));
    // A bridge joins the first and the second.
    EXPECT_EQ(Groups({ { 0, 0, 10, 10 }, { 20, 0, 10, 10 }, { 8, 4, 14, 2 } }), (G { { 0, 1, 2 } }));
    // One large figure under many small ones takes them all.
    EXPECT_EQ(Groups({ { 0, 0, 1, 1 }, { 5, 5, 1, 1 }, { 9, 9, 1, 1 }, { -1, -1, 1000, 1000 } }),
        (G { { 0, 1, 2, 3 } }));
    QList<QRectF> chain;
    for (int i = 0; i < 10; ++i)
        chain.append(QRectF(i * 9, 0, 10, 10));
    EXPECT_EQ(OverlappingFigureGroups(chain, 4), (G { { 0, 1, 2, 3 }, { 4, 5, 6, 7 }, { 8, 9 } }));
}

// The outline of many letters apart from one another keeps every contour, holes included, the
// largest first, as the outline of the whole at once did.
TEST(GpPath, OutlineOfManyApartFiguresKeepsEveryContour)
{
    TGPGraphicsPath rings(FillModeAlternate);
    for (int i = 0; i < 300; ++i) {
        const REAL x = REAL(i % 30) * 20, y = REAL(i / 30) * 20;
        rings.AddRectangle(TGPRectF(x, y, 12, 12));
        rings.AddRectangle(TGPRectF(x + 3, y + 3, 6, 6));
    }
    rings.AddRectangle(TGPRectF(0, 300, 600, 40)); // one wide bar below all
    rings.Outline(nullptr, 0.1f);
    EXPECT_EQ(TGPGraphicsPathIterator(&rings).GetSubpathCount(), 601);
    TGPGraphicsPath first;
    bool closed = false;
    TGPGraphicsPathIterator(&rings).NextSubpath(&first, &closed);
    EXPECT_EQ(Bounds(first), TGPRectF(0, 300, 600, 40));
    EXPECT_TRUE(rings.IsVisible(1, 1));
    EXPECT_FALSE(rings.IsVisible(6, 6));
}

// The outline tells whether every figure lies whole on it, so that stroking the figures as
// they are looks the same as stroking the merged outline. The cheap test before it answers yes
// only where the outline would, letter by letter (one marker section each).
TEST(GpPath, OutlineTellsWhetherTheFiguresLieApart)
{
    struct Figure {
        bool Round;
        REAL X, Y, Size;
        bool Reversed = false; // a square turned the other way round: a hole
        bool EndsLetter = false; // a marker after it
    };
    struct Case {
        const char* Name;
        std::vector<Figure> Figures;
        bool Apart;
        bool SurelyApart; // what the cheap test may tell without merging
    };
    const Case cases[] = {
        { "two squares apart", { { false, 0, 0, 10 }, { false, 20, 0, 10 } }, true, true },
        { "a square with a hole", { { false, 0, 0, 10 }, { false, 3, 3, 4, true } }, true, true },
        { "a letter in another's hole",
            { { false, 0, 0, 30 }, { false, 5, 5, 20, true, true }, { false, 10, 10, 10 } }, true, true },
        { "round letters apart", { { true, 0, 0, 40, false, true }, { true, 50, 0, 40 } }, true, true },
        // Kerned close: the bounds meet, the letters do not.
        { "round letters with meeting bounds", { { true, 0, 0, 40, false, true }, { true, 36, 36, 40 } }, true,
            true },
        { "overlapping squares", { { false, 0, 0, 10 }, { false, 7, 2, 10 } }, false, false },
        { "overlapping letters", { { false, 0, 0, 10, false, true }, { false, 7, 2, 10 } }, false, false },
        { "overlapping rings", { { true, 0, 0, 40, false, true }, { true, 30, 0, 40 } }, false, false },
        { "squares sharing an edge", { { false, 0, 0, 10, false, true }, { false, 10, 0, 10 } }, false, false },
        // Turned alike, the inner square only covers the fill again: no edge of it.
        { "a square inside the fill of another", { { false, 0, 0, 10 }, { false, 3, 3, 4 } }, false, false },
        { "a letter inside the fill of another", { { false, 0, 0, 10, false, true }, { false, 3, 3, 4 } }, false,
            false },
        // Every edge still parts filled from empty, but the figures cross: the merge must tell.
        { "a hole reaching out of its letter", { { false, 0, 0, 10 }, { false, 5, 5, 10, true } }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGPGraphicsPath path(FillModeWinding);
        for (const Figure& f : c.Figures) {
            if (f.Round) {
                path.AddEllipse(f.X, f.Y, f.Size, f.Size);
            } else {
                std::vector<TGPPointF> corners { { f.X, f.Y }, { f.X + f.Size, f.Y },
                    { f.X + f.Size, f.Y + f.Size }, { f.X, f.Y + f.Size } };
                if (f.Reversed)
                    std::reverse(corners.begin(), corners.end());
                path.AddPolygon(corners.data(), int(corners.size()));
            }
            if (f.EndsLetter)
                path.SetMarker();
        }
        EXPECT_EQ(FiguresSurelyApart(path, 0.1f), c.SurelyApart);
        bool apart = !c.Apart;
        path.Outline(nullptr, 0.1f, apart);
        EXPECT_EQ(apart, c.Apart);
    }
}
