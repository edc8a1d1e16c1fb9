// Draws the generated shapes and warped paths into pictures; with TEST_ARTIFACTS_DIR set
// they are saved for a person to look at.

#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pen.h"
#include "shapes/ext_polygons.h"
#include "tests/test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kCell = 110;
constexpr float kMargin = 12;

TGPRectF CellRect(int column, int row)
{
    return TGPRectF(
        column * kCell + kMargin, row * kCell + kMargin, kCell - 2 * kMargin, kCell - 2 * kMargin);
}

QImage WhiteImage(int columns, int rows)
{
    QImage image(columns * kCell, rows * kCell, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

void DrawShape(TGPGraphics& g, TGPExtPolygons& shape, const TGPRectF& rect)
{
    const TGPSolidBrush fill(MakeARGB(255, 90, 150, 220));
    const TGPPen outline(MakeARGB(255, 20, 40, 90), 1);
    TGPGraphicsPath path;
    shape.GetPath(path, rect);
    g.FillPath(&fill, &path);
    g.DrawPath(&outline, &path);
    shape.ResetTextRect();
    shape.DrawTextRect(g, rect);
}

std::unique_ptr<TGPExtPolygons> AdjustedShape(int number, float percent)
{
    auto shape = std::make_unique<TGPExtPolygons>();
    shape->CommonValue = percent;
    shape->SetShape(number);
    return shape;
}

// Stand-in for text: a grid of lines and two blocks per row, each "character" ending in a marker.
TGPGraphicsPath TextStandIn(const TGPRectF& r)
{
    TGPGraphicsPath path;
    for (int i = 0; i <= 4; ++i) {
        const float y = r.Y + r.Height * i / 4;
        path.StartFigure();
        path.AddLine(r.X, y, r.GetRight(), y);
        path.SetMarker();
    }
    for (int i = 0; i <= 6; ++i) {
        const float x = r.X + r.Width * i / 6;
        path.StartFigure();
        path.AddLine(x, r.Y, x, r.GetBottom());
        path.SetMarker();
    }
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            path.AddRectangle(TGPRectF(r.X + r.Width * (0.05f + col * 0.33f),
                r.Y + r.Height * (0.1f + row * 0.5f), r.Width * 0.22f, r.Height * 0.3f));
            path.SetMarker();
        }
    return path;
}

} // namespace

TEST(ShapeArtifacts, AdjustableShapesAtSeveralValues)
{
    const int shapes[] = { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    const float values[] = { 0, 20, 50, 100 };
    QImage image = WhiteImage(4, 10);
    {
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 4; ++column) {
                auto shape = AdjustedShape(shapes[row], values[column]);
                DrawShape(g, *shape, CellRect(column, row));
            }
    }
    testsupport::SaveArtifact(image, "shapes_adjustable");

    // Shape 2 at 100 percent is a circle: the cell's corner stays white, its centre is filled.
    const TGPRectF circle = CellRect(3, 0);
    EXPECT_EQ(image.pixel(int(circle.X + 3), int(circle.Y + 3)), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(int(circle.X + circle.Width / 2), int(circle.Y + circle.Height / 3)),
        qRgb(255, 255, 255));
    // At 0 percent the corner is filled.
    const TGPRectF square = CellRect(0, 0);
    EXPECT_NE(image.pixel(int(square.X + 3), int(square.Y + 3)), qRgb(255, 255, 255));
    // Shape 6 at 100 percent: the sides bend in to the middle; the middle of the left side is white.
    const TGPRectF bent = CellRect(3, 4);
    EXPECT_EQ(image.pixel(int(bent.X + 10), int(bent.Y + bent.Height / 2)), qRgb(255, 255, 255));
}

TEST(ShapeArtifacts, GeneratedFigures)
{
    const int shapes[] = { 12, 13, 14, 15, 17, 18, 143, 144, 145, 146, 162, 113, 114, 115, 116, 117, 118, 119,
        120, 121, 122, 123, 124, 125, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142 };
    const int columns = 8, rows = int(std::size(shapes) + columns - 1) / columns;
    QImage image = WhiteImage(columns, rows);
    {
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        for (size_t i = 0; i < std::size(shapes); ++i) {
            auto shape = AdjustedShape(shapes[i], 20);
            DrawShape(g, *shape, CellRect(int(i) % columns, int(i) / columns));
        }
    }
    testsupport::SaveArtifact(image, "shapes_generated");
    // Every figure fills its centre.
    for (size_t i = 0; i < std::size(shapes); ++i) {
        const TGPRectF r = CellRect(int(i) % columns, int(i) / columns);
        EXPECT_NE(image.pixel(int(r.X + r.Width / 2), int(r.Y + r.Height / 2 + 5)), qRgb(255, 255, 255))
            << shapes[i];
    }
}

TEST(ShapeArtifacts, WarpedPaths)
{
    const int shapes[] = { 1, 2, 6, 7, 8, 11, 12, 14, 13, 4 };
    const int columns = 5, rows = 2;
    QImage image = WhiteImage(columns, rows);
    {
        TGPGraphics g(&image);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        const TGPPen shapePen(MakeARGB(255, 160, 160, 160), 1);
        const TGPPen textPen(MakeARGB(255, 200, 30, 30), 1);
        for (size_t i = 0; i < std::size(shapes); ++i) {
            auto shape = AdjustedShape(shapes[i], 60);
            const TGPRectF rect = CellRect(int(i) % columns, int(i) / columns);
            TGPGraphicsPath outline, warped;
            shape->GetPath(outline, rect);
            g.DrawPath(&shapePen, &outline);
            const TGPGraphicsPath text = TextStandIn(rect);
            EXPECT_EQ(shape->WarpText(rect, text, warped), shapes[i] != 1) << shapes[i];
            g.DrawPath(&textPen, &warped);
        }
    }
    testsupport::SaveArtifact(image, "shapes_warped");
    // The unwarped rectangle's text grid reaches the cell's corner; the warped diamond's does not.
    const TGPRectF plain = CellRect(0, 0);
    EXPECT_NE(image.pixel(int(plain.X), int(plain.Y)), qRgb(255, 255, 255));
    const TGPRectF diamond = CellRect(1, 1);
    EXPECT_EQ(image.pixel(int(diamond.X + 2), int(diamond.Y + 2)), qRgb(255, 255, 255));
}

TEST(ShapeArtifacts, TextRectIsDrawnRedAndRemembered)
{
    QImage image = WhiteImage(1, 1);
    auto shape = AdjustedShape(12, 20);
    shape->ResetTextRect();
    {
        TGPGraphics g(&image);
        shape->DrawTextRect(g, TGPRectF(10, 10, 80, 80));
    }
    EXPECT_EQ(shape->ScreenTextRect, TGPRectF(30, 30, 40, 40));
    const QRgb edge = image.pixel(30, 50);
    EXPECT_GT(qRed(edge), 200);
    EXPECT_LT(qGreen(edge), 100);
    EXPECT_TRUE(shape->HitTextRectEdge(31, 50));
    EXPECT_EQ(shape->DragEdge, treLeft);
}
