// The contact sheet of the whole catalogue for a person to look at (saved with
// TEST_ARTIFACTS_DIR set): every number in a cell with its name, the filled figure, the start
// point and direction of each outline, the edge lists in four colours and the dashed text
// rectangle. Numbers still without their figure show the engine's stand-in in grey.

#include "catalogue_test_support.h"
#include "figure_rows.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_pen.h"
#include "shapes/shape_builders.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kCell = 128, kColumns = 16;
using cattest::kWhite;

QRect CellOf(int number)
{
    return QRect(((number - 1) % kColumns) * kCell, ((number - 1) / kColumns) * kCell, kCell, kCell);
}

TGPRectF FigureBoxOf(const QRect& cell)
{
    return TGPRectF(float(cell.x() + 14), float(cell.y() + 20), 100, 100);
}

TGPPointF InBox(const TGPRectF& box, const TGPPointF& p)
{
    return TGPPointF(box.X + p.X * box.Width, box.Y + p.Y * box.Height);
}

// A dot at the start and an arrow along the way the outline leaves it.
void DrawStartAndDirection(TGPGraphics& g, const TGPExtPolygon& o, const TGPRectF& box)
{
    const TGPPolyBasisPart& first = *o.Segment(0);
    const std::vector<TGPPointF> points = cattest::SegmentPoints(first);
    const TGPPointF s = InBox(box, points[0]);
    TGPPointF toward = s;
    for (size_t k = 1; k < points.size() && toward == s; ++k)
        toward = InBox(box, points[k]);
    const TGPSolidBrush mark(MakeARGB(255, 0, 140, 0));
    g.FillEllipse(&mark, s.X - 3, s.Y - 3, 6.0f, 6.0f);
    const float dx = toward.X - s.X, dy = toward.Y - s.Y;
    const float length = std::hypot(dx, dy);
    if (length <= 0)
        return;
    const float ux = dx / length, uy = dy / length;
    const TGPPointF tip(s.X + 14 * ux, s.Y + 14 * uy);
    const TGPPen pen(MakeARGB(255, 0, 140, 0), 1.5f);
    g.DrawLine(&pen, s, tip);
    g.DrawLine(&pen, tip, TGPPointF(tip.X - 5 * ux + 3 * uy, tip.Y - 5 * uy - 3 * ux));
    g.DrawLine(&pen, tip, TGPPointF(tip.X - 5 * ux - 3 * uy, tip.Y - 5 * uy + 3 * ux));
}

void DrawEdges(TGPGraphics& g, const TGPExtPolygon& o, const TGPRectF& box)
{
    const std::pair<const TEdgeList*, ARGB> edges[] = {
        { &o.TopEdge, MakeARGB(220, 220, 30, 30) },
        { &o.RightEdge, MakeARGB(220, 30, 160, 30) },
        { &o.BottomEdge, MakeARGB(220, 30, 70, 220) },
        { &o.LeftEdge, MakeARGB(220, 240, 150, 0) },
    };
    for (const auto& [edge, colour] : edges) {
        if (edge->isEmpty())
            continue;
        TGPPen pen(colour, 3);
        pen.SetLineJoin(LineJoinRound); // mitred cusps of the braces would shoot out of the cell
        g.DrawPath(&pen, o.EdgePathInRect(*edge, box).get());
    }
}

void DrawFigure(QImage& sheet, int number)
{
    const QRect cell = CellOf(number);
    const TGPRectF box = FigureBoxOf(cell);
    const bool own = cattest::HasOwnFigure(number);
    auto shape = cattest::Built(number);
    TGPGraphics g(&sheet);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    const TGPPen frame(MakeARGB(255, 225, 225, 225), 1);
    g.DrawRectangle(&frame, box);
    TGPGraphicsPath path;
    shape->GetPath(path, box);
    const TGPSolidBrush fill(own ? MakeARGB(255, 150, 195, 240) : MakeARGB(255, 215, 215, 215));
    const TGPPen outline(MakeARGB(255, 20, 50, 110), 1);
    g.FillPath(&fill, &path);
    g.DrawPath(&outline, &path);
    if (!own)
        return;
    for (int i = 0; i < shape->OutlineCount(); ++i) {
        DrawEdges(g, *shape->Outline(i), box);
        DrawStartAndDirection(g, *shape->Outline(i), box);
    }
    const TGPRectF text = shape->GetTextRectIn(box);
    if (text.Width > 0 && text.Height > 0) {
        TGPPen dashed(MakeARGB(255, 200, 0, 160), 1);
        dashed.SetDashStyle(DashStyleDash);
        g.DrawRectangle(&dashed, text);
    }
}

void DrawLabel(QPainter& painter, int number)
{
    const QRect cell = CellOf(number);
    QString label = QString::number(number) + " " + QString::fromUtf8(cattest::FigureName(number));
    if (!cattest::HasOwnFigure(number))
        label = QString::number(number) + " (stand-in)";
    const QRect area = cell.adjusted(3, 2, -3, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop,
        painter.fontMetrics().elidedText(label, Qt::ElideRight, area.width()));
}

TEST(CatalogueArtifacts, ContactSheetOfAllNumbers)
{
    constexpr int kRows = (kMaxShapeNumber + kColumns - 1) / kColumns;
    QImage sheet(kColumns * kCell, kRows * kCell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    for (int n = 1; n <= kMaxShapeNumber; ++n)
        DrawFigure(sheet, n);
    {
        QPainter painter(&sheet);
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int n = 1; n <= kMaxShapeNumber; ++n)
            DrawLabel(painter, n);
        painter.setPen(QColor(235, 235, 235));
        for (int x = kCell; x < sheet.width(); x += kCell)
            painter.drawLine(x, 0, x, sheet.height());
        for (int y = kCell; y < sheet.height(); y += kCell)
            painter.drawLine(0, y, sheet.width(), y);
    }
    testsupport::SaveArtifact(sheet, "catalogue_contact_sheet");

    // The circle: the corner of its box white, its middle filled.
    const TGPRectF circle = FigureBoxOf(CellOf(19));
    EXPECT_EQ(sheet.pixel(int(circle.X) + 5, int(circle.Y) + 5), kWhite);
    EXPECT_NE(sheet.pixel(int(circle.X) + 50, int(circle.Y) + 60), kWhite);
    // The left crescent fills the left of its box and leaves the right half white.
    const TGPRectF crescent = FigureBoxOf(CellOf(400));
    EXPECT_NE(sheet.pixel(int(crescent.X) + 8, int(crescent.Y) + 50), kWhite);
    EXPECT_EQ(sheet.pixel(int(crescent.X) + 80, int(crescent.Y) + 50), kWhite);
}

} // namespace
