/*
 * Checks the colour matrix, the colour key and the choice between default and bitmap settings.
 * Most cases send a single pixel through Apply() by way of OnePixel() and Adjusted() and compare
 * the result, so no scaling or blending can blur it. The last test passes the attributes to
 * DrawImage() together with a source rectangle and probes the drawn picture.
 */
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_image_attributes.h"
#include "tests/platform/gdiplus/brush_test_support.h"

#include <gtest/gtest.h>

namespace {

QImage OnePixel(QRgb argb)
{
    // This format stores colours without multiplying them by alpha, so the half-transparent input
    // of the identity case keeps its exact channel values.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, argb);
    return image;
}

QRgb Adjusted(const TGPImageAttributes& attributes, QRgb argb)
{
    return attributes.Apply(OnePixel(argb)).pixel(0, 0);
}

ColorMatrix GreyMatrix()
{
    ColorMatrix m = IdentityColorMatrix();
    // Rows stand for input channels and columns for output channels. Each output gets the same
    // weighted sum, and as the weights add up to 1, white stays white. The alpha row and column
    // remain those of the identity.
    for (int row = 0; row < 3; ++row) {
        const REAL weight = row == 0 ? 0.3f : row == 1 ? 0.59f : 0.11f;
        for (int col = 0; col < 3; ++col)
            m.m[row][col] = weight;
    }
    return m;
}

TEST(ImageAttributes, ColourMatrixOnNonPremultipliedChannels)
{
    struct Case {
        const char* Name;
        ColorMatrix Matrix;
        QRgb In;
        QRgb Out;
    };
    ColorMatrix alphaHalf = IdentityColorMatrix();
    alphaHalf.m[3][3] = 0.5f;
    ColorMatrix redShift = IdentityColorMatrix();
    // Row 4 holds amounts that are added, with 1 for the full range. Red becomes 200 + 127.5 and
    // is held at 255, blue becomes 50 - 127.5 and is held at 0, and green stays at 100.
    redShift.m[4][0] = 0.5f; // clamps at full red
    redShift.m[4][2] = -0.5f;
    ColorMatrix swap {}; // red and blue exchanged
    swap.m[0][2] = swap.m[1][1] = swap.m[2][0] = swap.m[3][3] = swap.m[4][4] = 1;
    const Case cases[] = {
        { "identity", IdentityColorMatrix(), 0x80C86432, 0x80C86432 },
        { "grey", GreyMatrix(), 0xFFC86432, 0xFF7D7D7D }, // 0.3*200 + 0.59*100 + 0.11*50 = 124.5
        { "alpha half", alphaHalf, 0xFF204060, 0x80204060 },
        { "clamped", redShift, 0xFFC86432, 0xFFFF6400 },
        { "swap", swap, 0xFF112233, 0xFF332211 },
    };
    for (const Case& c : cases) {
        TGPImageAttributes attributes;
        ASSERT_EQ(attributes.SetColorMatrix(&c.Matrix), Ok);
        // One level of tolerance lets values that fall on a half, such as 124.5 or an alpha of
        // 127.5, round either way.
        EXPECT_COLOR_NEAR(Adjusted(attributes, c.In), c.Out, 1) << c.Name;
    }
}

TEST(ImageAttributes, GreyPixelsCanSkipTheMatrix)
{
    // Keeps alpha and drops all colour, so a pixel that went through the matrix is black and a
    // skipped one is unchanged.
    ColorMatrix toBlack {};
    toBlack.m[3][3] = toBlack.m[4][4] = 1;
    TGPImageAttributes skip;
    skip.SetColorMatrix(&toBlack, ColorMatrixFlagsSkipGrays);
    EXPECT_EQ(Adjusted(skip, 0xFF808080), 0xFF808080u);
    // Blue is one level off the other two channels, which is enough for the pixel not to count as
    // grey.
    EXPECT_EQ(Adjusted(skip, 0xFF808081), 0xFF000000u);
    // The grey variant needs a matrix of its own, which this class does not take.
    EXPECT_EQ(skip.SetColorMatrix(&toBlack, ColorMatrixFlagsAltGray), InvalidParameter);
}

TEST(ImageAttributes, ColourKeyMakesItsRangeTransparent)
{
    TGPImageAttributes attributes;
    // Each channel has its own range from F0 to FF, both ends included, and a pixel is keyed out
    // only when all three fit. A red of EF, one below the range, keeps 0xFFEFFFFF although green
    // and blue match.
    attributes.SetColorKey(0xFFF0F0F0, 0xFFFFFFFF, ColorAdjustTypeBitmap);
    EXPECT_EQ(qAlpha(Adjusted(attributes, 0xFFFFFFFF)), 0);
    EXPECT_EQ(qAlpha(Adjusted(attributes, 0xFFF0F5FF)), 0);
    EXPECT_EQ(Adjusted(attributes, 0xFFEFFFFF), 0xFFEFFFFFu);
    EXPECT_EQ(Adjusted(attributes, 0xFF000000), 0xFF000000u);
}

// Bitmap settings win over the default ones; without them the default ones apply.
TEST(ImageAttributes, BitmapSettingsOverrideDefaults)
{
    TGPImageAttributes attributes;
    const ColorMatrix grey = GreyMatrix();
    attributes.SetColorMatrix(&grey);
    // 0.3 * 255 is 76.5, which rounds up to 77 or 0x4D.
    EXPECT_EQ(Adjusted(attributes, 0xFFFF0000), 0xFF4D4D4Du);
    const ColorMatrix identity = IdentityColorMatrix();
    attributes.SetColorMatrix(&identity, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
    EXPECT_EQ(Adjusted(attributes, 0xFFFF0000), 0xFFFF0000u);
}

TEST(ImageAttributes, DrawImageWithAttributesAndSourceRectangle)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(0xFFFFFFFF);
    // Only the lower right quarter is coloured; the other twelve pixels stay white and are the
    // ones the key has to remove.
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            picture.setPixel(x, y, 0xFFC86432);
    const TGPBitmap bitmap(picture);
    TGPImageAttributes attributes;
    const ColorMatrix grey = GreyMatrix();
    attributes.SetColorMatrix(&grey);
    attributes.SetColorKey(0xFFF0F0F0, 0xFFFFFFFF);
    TPixelCanvas canvas(40, 20, 0xFF0000FF);
    // Nearest neighbour keeps white from mixing into the coloured pixels when they are enlarged.
    // In the second drawing one source pixel covers 5 x 5 pixels, so (22, 2) shows source pixel
    // (0, 0) and (37, 17) shows (3, 3).
    canvas.G->SetInterpolationMode(InterpolationModeNearestNeighbor);
    // Source: the lower right quarter only; destination 20x20.
    canvas.G->DrawImage(&bitmap, TGPRectF(0, 0, 20, 20), 2, 2, 2, 2, UnitPixel, &attributes);
    // Whole picture: the white part is keyed out and shows the blue ground.
    canvas.G->DrawImage(&bitmap, TGPRectF(20, 0, 20, 20), 0, 0, 4, 4, UnitPixel, &attributes);
    canvas.Done();
    EXPECT_COLOR_NEAR(canvas.At(10, 10), 0xFF7D7D7D, 1);
    EXPECT_COLOR_NEAR(canvas.At(19, 19), 0xFF7D7D7D, 1);
    EXPECT_EQ(canvas.At(22, 2), 0xFF0000FFu);
    EXPECT_COLOR_NEAR(canvas.At(37, 17), 0xFF7D7D7D, 1);
}

} // namespace
