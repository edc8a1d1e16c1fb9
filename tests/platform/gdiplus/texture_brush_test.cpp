/*
 * Fills small canvases with a texture brush made from a 4x4 marked picture and reads single pixels
 * back to see where its columns and rows land. The marked edges differ in colour, so a pixel just
 * past a tile border tells whether the next tile is repeated, mirrored or absent. Each test calls
 * Done after the fill and before the first pixel is read.
 */
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "tests/platform/gdiplus/brush_test_support.h"

#include <gtest/gtest.h>

namespace {

// 4x4 picture: red in the left column, green in the right one, blue in the bottom row.
TGPBitmap MarkedPicture()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    // Row 3 is decided first, so its two corners are blue, not red or green.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, y == 3 ? kBlue : x == 0 ? kRed : x == 3 ? kGreen : kWhite);
    return TGPBitmap(image);
}

struct WrapCase {
    WrapMode Wrap;
    QRgb RightOfFirstTile; // pixel (4, 1)
    QRgb BelowFirstTile; // pixel (1, 4)
};

TEST(TextureBrush, WrapModesAtTheTileBorders)
{
    // Pixel (4, 1) is the next tile's column 0 (red), or column 3 (green) when mirrored in X.
    // Pixel (1, 4) likewise shows row 0 or row 3. Clamp leaves the canvas's black.
    const WrapCase cases[] = {
        { WrapModeTile, kRed, kWhite },
        { WrapModeTileFlipX, kGreen, kWhite },
        { WrapModeTileFlipY, kRed, kBlue },
        { WrapModeTileFlipXY, kGreen, kBlue },
        { WrapModeClamp, 0xFF000000, 0xFF000000 },
    };
    const TGPBitmap picture = MarkedPicture();
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.Wrap);
        TPixelCanvas canvas(16, 16, 0xFF000000);
        TGPTextureBrush brush(&picture, c.Wrap);
        canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 16, 16));
        canvas.Done();
        EXPECT_EQ(canvas.At(0, 1), kRed);
        EXPECT_EQ(canvas.At(3, 1), kGreen);
        EXPECT_EQ(canvas.At(4, 1), c.RightOfFirstTile);
        EXPECT_EQ(canvas.At(1, 4), c.BelowFirstTile);
    }
}

TEST(TextureBrush, AnchoredAtTheWorldOriginAndMovedByItsTransform)
{
    const TGPBitmap picture = MarkedPicture();
    TPixelCanvas canvas(16, 16);
    canvas.G->SetInterpolationMode(InterpolationModeNearestNeighbor);
    canvas.G->TranslateTransform(2, 0);
    TGPTextureBrush brush(&picture, WrapModeTile);
    brush.ScaleTransform(2, 2);
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 14, 16));
    canvas.Done();
    // World x 0..1 is picture column 0 at double size, starting at device x 2.
    EXPECT_EQ(canvas.At(2, 1), kRed);
    EXPECT_EQ(canvas.At(3, 1), kRed);
    // Device x 9 is world x 7, halved to 3.5: column 3. Device x 10 is world x 8, column 4, which
    // wraps to column 0.
    EXPECT_EQ(canvas.At(9, 1), kGreen);
    EXPECT_EQ(canvas.At(10, 1), kRed);
}

TEST(TextureBrush, PartOfThePicture)
{
    const TGPBitmap picture = MarkedPicture();
    TGPTextureBrush brush(&picture, WrapModeTile, TGPRectF(2, 0, 2, 3)); // white and green columns
    TPixelCanvas canvas(8, 8);
    canvas.G->FillRectangle(&brush, TGPRectF(0, 0, 8, 8));
    canvas.Done();
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    EXPECT_EQ(canvas.At(1, 0), kGreen);
    EXPECT_EQ(canvas.At(2, 0), kWhite);
}

} // namespace
