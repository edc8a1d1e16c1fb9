/*
 * Checks hatch brushes against their patterns of 8 x 8 pixels. A table with one fore and one back
 * pixel per style drives both the painting and the reading of a sheet of cells, so the two loops
 * must compute a cell's place in the same way. Further tests count the pattern bits of the percent
 * styles, show that the pattern keeps to device pixels under a world transform, and let a
 * transparent back colour pass the ground through. One test draws a hatch into a bitmap and uses
 * that as a texture, which does turn with its transform.
 */
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "tests/platform/gdiplus/brush_test_support.h"

#include <gtest/gtest.h>

namespace {

// Both colours differ from the grey ground of the sheet, so a cell that was not painted fails on
// both of its probes.
constexpr QRgb kFore = 0xFF000000;
constexpr QRgb kBack = 0xFFFFFFFF;

struct HatchProbe {
    // Also decides the cell in which the style is painted, so two rows with the same style would
    // share a cell.
    int Style;
    int ForeX, ForeY; // a pixel of the 8x8 pattern in the fore colour
    int BackX, BackY; // and one in the back colour
};

// One fore and one back pixel of every style, read off the look its name describes.
const HatchProbe kProbes[] = {
    { HatchStyleHorizontal, 3, 0, 3, 1 },
    { HatchStyleVertical, 0, 3, 1, 3 },
    { HatchStyleForwardDiagonal, 2, 2, 3, 2 },
    { HatchStyleBackwardDiagonal, 6, 2, 2, 2 },
    { HatchStyleCross, 0, 5, 3, 3 },
    { HatchStyleDiagonalCross, 3, 3, 3, 1 },
    { HatchStyle05Percent, 0, 0, 0, 7 },
    { HatchStyle10Percent, 0, 0, 0, 7 },
    { HatchStyle20Percent, 0, 0, 0, 7 },
    { HatchStyle25Percent, 0, 0, 0, 7 },
    { HatchStyle30Percent, 0, 0, 0, 7 },
    { HatchStyle40Percent, 0, 0, 0, 7 },
    { HatchStyle50Percent, 1, 1, 1, 0 },
    { HatchStyle60Percent, 0, 0, 0, 7 },
    { HatchStyle70Percent, 0, 0, 0, 7 },
    { HatchStyle75Percent, 0, 0, 0, 7 },
    { HatchStyle80Percent, 0, 0, 0, 7 },
    { HatchStyle90Percent, 0, 0, 0, 7 },
    { HatchStyleLightDownwardDiagonal, 1, 1, 2, 1 },
    { HatchStyleLightUpwardDiagonal, 3, 1, 2, 1 },
    { HatchStyleDarkDownwardDiagonal, 2, 1, 3, 1 },
    { HatchStyleDarkUpwardDiagonal, 3, 1, 1, 1 },
    { HatchStyleWideDownwardDiagonal, 2, 0, 4, 0 },
    { HatchStyleWideUpwardDiagonal, 0, 1, 4, 1 },
    { HatchStyleLightVertical, 4, 2, 2, 2 },
    { HatchStyleLightHorizontal, 2, 4, 2, 2 },
    { HatchStyleNarrowVertical, 2, 5, 3, 5 },
    { HatchStyleNarrowHorizontal, 5, 2, 5, 3 },
    { HatchStyleDarkVertical, 1, 3, 2, 3 },
    { HatchStyleDarkHorizontal, 3, 1, 3, 2 },
    { HatchStyleDashedDownwardDiagonal, 1, 1, 1, 5 },
    { HatchStyleDashedUpwardDiagonal, 6, 1, 6, 5 },
    { HatchStyleDashedHorizontal, 1, 0, 5, 0 },
    { HatchStyleDashedVertical, 0, 2, 0, 6 },
    { HatchStyleSmallConfetti, 0, 0, 1, 0 },
    { HatchStyleLargeConfetti, 1, 1, 3, 0 },
    { HatchStyleZigZag, 0, 0, 0, 5 },
    { HatchStyleWave, 1, 2, 1, 6 },
    { HatchStyleDiagonalBrick, 7, 0, 0, 0 },
    { HatchStyleHorizontalBrick, 5, 0, 5, 2 },
    { HatchStyleWeave, 0, 0, 1, 0 },
    { HatchStylePlaid, 0, 4, 5, 4 },
    { HatchStyleDivot, 4, 3, 0, 3 },
    { HatchStyleDottedGrid, 2, 0, 1, 0 },
    { HatchStyleDottedDiamond, 4, 4, 3, 4 },
    { HatchStyleShingle, 6, 0, 0, 0 },
    { HatchStyleTrellis, 0, 0, 0, 1 },
    { HatchStyleSphere, 2, 0, 3, 3 },
    { HatchStyleSmallGrid, 4, 2, 2, 2 },
    { HatchStyleSmallCheckerBoard, 0, 0, 2, 0 },
    { HatchStyleLargeCheckerBoard, 0, 0, 4, 0 },
    { HatchStyleOutlinedDiamond, 4, 0, 0, 0 },
    { HatchStyleSolidDiamond, 3, 3, 0, 0 },
};
// Only the number of rows is compared, so each row has to name a different style for the table to
// be complete.
static_assert(std::size(kProbes) == HatchStyleTotal);

// Every style in a cell of its own; the cells start on multiples of 8 device pixels.
TEST(HatchBrush, EveryStyleShowsItsPatternInForeAndBackColour)
{
    // A cell of 40 is a multiple of 8, so each cell starts with pixel (0, 0) of the pattern. Nine
    // cells in six rows give 54 places. Style 50, for example, goes to column 5 and row 5, at
    // (200, 200).
    constexpr int cell = 40, perRow = 9;
    TPixelCanvas canvas(perRow * cell, 6 * cell, 0xFFC0C0C0);
    for (const HatchProbe& p : kProbes) {
        TGPHatchBrush brush(HatchStyle(p.Style), kFore, kBack);
        const int x = (p.Style % perRow) * cell, y = (p.Style / perRow) * cell;
        // Fills 32 of the 40 pixels and leaves a grey gap of 8 between neighbouring cells.
        canvas.G->FillRectangle(&brush, TGPRectF(x, y, cell - 8, cell - 8));
    }
    const QImage& image = canvas.Done();
    // Enlarged three times so that single pixels of the patterns can be judged by eye.
    testsupport::SaveArtifact(image.scaled(image.size() * 3), "hatch_styles");
    for (const HatchProbe& p : kProbes) {
        SCOPED_TRACE(p.Style);
        // The extra 8 moves the probe to the second repeat of the pattern, away from the edges of
        // the filled square.
        const int x = (p.Style % perRow) * cell + 8, y = (p.Style / perRow) * cell + 8;
        EXPECT_EQ(image.pixel(x + p.ForeX, y + p.ForeY), kFore);
        EXPECT_EQ(image.pixel(x + p.BackX, y + p.BackY), kBack);
    }
}

TEST(HatchBrush, PercentStylesCoverTheirShareOfPixels)
{
    const int percents[] = { 5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90 };
    // Adding i to the first percent style relies on the twelve styles having consecutive values in
    // the order of the list above.
    for (int i = 0; i < 12; ++i) {
        int fore = 0;
        for (int row = 0; row < 8; ++row)
            fore += __builtin_popcount(HatchPatternRow(HatchStyle05Percent + i, row));
        // A pattern has 64 pixels, so a share can only be met roughly: 5 % is 3.2 pixels, and 3 or
        // 4 set bits pass.
        EXPECT_NEAR(fore, percents[i] * 64 / 100.0, 1.0) << percents[i] << " %";
    }
}

TEST(HatchBrush, LargeCheckerboardStaysOnDevicePixelsUnderWorldTransform)
{
    TPixelCanvas canvas(120, 120);
    canvas.G->TranslateTransform(60, 60);
    canvas.G->RotateTransform(30);
    canvas.G->ScaleTransform(2.5f, 1.5f);
    TGPHatchBrush brush(HatchStyleLargeCheckerBoard, 0xFFFF0000, 0xFF0000FF);
    // On the device this becomes a rectangle of 100 x 60 pixels, turned by 30 degrees about (60,
    // 60). The block of 40 x 40 pixels checked below lies wholly inside it, since its corners
    // reach only 27.3 pixels towards a side that is at least 30 away.
    canvas.G->FillRectangle(&brush, TGPRectF(-20, -20, 40, 40));
    const QImage& image = canvas.Done();
    testsupport::SaveArtifact(image, "hatch_checker_transformed");
    // Squares of 4 device pixels from the device origin, neither turned nor scaled.
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 80; ++x) {
            // A pixel is fore when x and y fall into the same half of their period of 8: (40, 40)
            // is fore, (44, 40) is back and (44, 44) is fore again.
            const bool fore = (x % 8 < 4) == (y % 8 < 4);
            ASSERT_EQ(image.pixel(x, y), fore ? 0xFFFF0000 : 0xFF0000FF) << x << "," << y;
        }
}

TEST(HatchBrush, TransparentBackColourLeavesTheGroundVisible)
{
    TPixelCanvas canvas(16, 16, 0xFF00FF00);
    // The back colour has an alpha of zero. Row 8 is row 0 of the pattern and carries the line,
    // while row 9 must keep the green ground.
    TGPHatchBrush brush(HatchStyleHorizontal, 0xFF000000, 0x00FFFFFF);
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 16, 16));
    canvas.Done();
    EXPECT_EQ(canvas.At(3, 8), 0xFF000000);
    EXPECT_EQ(canvas.At(3, 9), 0xFF00FF00);
}

// A hatch rendered into an 8x8 picture becomes a texture that turns with the world.
TEST(HatchBrush, HatchPictureAsTextureTurnsWithTheBrush)
{
    TGPBitmap tile(8, 8, PixelFormat32bppARGB);
    {
        // The graphics object lives in a block of its own, so drawing into the tile has ended
        // before the texture brush is made from it.
        TGPGraphics g(&tile);
        g.SetPageUnit(UnitPixel);
        TGPHatchBrush hatch(HatchStyleHorizontal, kFore, kBack);
        // Reaches one pixel past the tile on each side, so that no border pixel of the tile is
        // covered only in part.
        g.FillRectangle(&hatch, TGPRectF(-1, -1, 10, 10));
    }
    TGPTextureBrush texture(&tile, WrapModeTile);
    texture.RotateTransform(90);
    TPixelCanvas canvas(32, 32);
    canvas.G->FillRectangle(&texture, TGPRectF(0, 0, 32, 32));
    canvas.Done();
    // Turned by 90 degrees the horizontal line runs vertically: one column of every 8 is fore.
    int foreColumns = 0;
    // Rows 12 and 20 are both row 4 of the pattern. Without the turn they would lie between the
    // lines and the count would be 0; turned, one column is fore in both.
    for (int x = 0; x < 8; ++x)
        foreColumns += canvas.At(x, 12) == kFore && canvas.At(x, 20) == kFore ? 1 : 0;
    EXPECT_EQ(foreColumns, 1);
    EXPECT_EQ(canvas.At(3, 0) == kFore, canvas.At(3, 31) == kFore);
}

TEST(HatchBrush, StyleOutOfRangeIsRefused)
{
    // The value 60 lies beyond the last style. The brush reports the error and still holds a
    // usable style, the horizontal one.
    TGPHatchBrush brush(HatchStyle(60), kFore, kBack);
    EXPECT_EQ(brush.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(brush.GetHatchStyle(), HatchStyleHorizontal);
}

} // namespace
