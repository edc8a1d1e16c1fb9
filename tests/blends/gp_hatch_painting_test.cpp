/*
 * Paints hatches into small grey images and reads single pixels back. Two tests paint through a
 * QPainter, the others through a TGPGraphics made on the image. Grey is the untouched background,
 * so a pixel that is still grey shows that nothing visible was painted there. Each painter lives
 * in a scope of its own, so painting is over before the pixels are compared.
 */
#include "blends/gp_hatch_painting.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "tests/blends/blend_probe.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

using blendprobe::Grey;
using blendprobe::White;

namespace {

constexpr ARGB Black = 0xFF000000;

QImage GreyTile()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Grey);
    return image;
}

} // namespace

TEST(HatchOnCanvas, StylesSolidColourAndInvalidStyles)
{
    struct Probe {
        int x, y;
        QRgb expected;
    };
    struct Case {
        const char* what;
        int style;
        ARGB fore;
        QRect rect;
        std::vector<Probe> probes;
    };
    const QRect all(0, 0, 16, 16);
    // The line styles repeat every 8 pixels, counted from the canvas origin: the rectangle from 4
    // to 11 has its line at y = 8, while counting from its own corner would put lines at 4 and 12.
    const Case cases[] = {
        { "horizontal", HatchStyleHorizontal, Black, all,
            { { 0, 0, Black }, { 5, 9, White }, { 9, 8, Black } } },
        { "vertical", HatchStyleVertical, Black, all,
            { { 0, 5, Black }, { 9, 5, White }, { 8, 12, Black } } },
        { "cross", HatchStyleCross, Black, all, { { 4, 8, Black }, { 8, 4, Black }, { 4, 4, White } } },
        { "solid colour", HatchStyleSolidColor, 0xFF112233, all,
            { { 0, 0, 0xFF112233 }, { 15, 15, 0xFF112233 } } },
        { "transparent white picks the back colour", HatchStyleSolidColor, 0x00FFFFFF, all,
            { { 7, 7, White } } },
        { "only the rectangle", HatchStyleHorizontal, Black, QRect(4, 4, 8, 8),
            { { 3, 8, Grey }, { 4, 8, Black }, { 11, 9, White }, { 12, 8, Grey }, { 8, 3, Grey },
                { 8, 12, Grey } } },
        { "style past the solid colour", 54, Black, all, { { 0, 0, Grey }, { 5, 5, Grey } } },
        { "negative style", -1, Black, all, { { 0, 0, Grey } } },
    };
    for (const Case& c : cases) {
        // A fresh tile for each case: the invalid styles are proved by pixels staying grey, which
        // paint left by an earlier case would spoil.
        QImage image = GreyTile();
        {
            QPainter painter(&image);
            PaintHatchOnCanvas(painter, c.rect, c.style, White, c.fore);
        }
        for (const Probe& p : c.probes)
            EXPECT_EQ(image.pixel(p.x, p.y), p.expected) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST(HatchOnCanvas, FiftyPercentIsACheckerboard)
{
    QImage image = GreyTile();
    {
        QPainter painter(&image);
        PaintHatchOnCanvas(painter, QRect(0, 0, 16, 16), HatchStyle50Percent, White, Black);
    }
    // Direct neighbours differ and the diagonal one matches; which colour the corner gets is left
    // open.
    EXPECT_NE(image.pixel(0, 0), image.pixel(1, 0));
    EXPECT_NE(image.pixel(0, 0), image.pixel(0, 1));
    EXPECT_EQ(image.pixel(0, 0), image.pixel(1, 1));
}

TEST(HatchTexture, TurnsWithRotate90)
{
    auto paint = [](bool rotate90) {
        QImage image = GreyTile();
        TGPGraphics graphics(&image);
        PaintHatchInRect(
            graphics, TGPRectF(0, 0, 16, 16), HatchStyleHorizontal, true, rotate90, White, Black);
        return image;
    };
    // Lines along x: every row is one colour; along y: every column is. The first row and column
    // are left out: the area begins half a pixel into them.
    auto linesAlong = [](const QImage& image, bool alongX) {
        for (int a = 1; a < 16; ++a)
            for (int b = 1; b < 16; ++b) {
                // a numbers the line under test and b steps along it; alongX decides which of them
                // is x. The pixel at 1 is the reference for its line.
                const QPoint p = alongX ? QPoint(b, a) : QPoint(a, b);
                const QPoint first = alongX ? QPoint(1, a) : QPoint(a, 1);
                if (image.pixel(p) != image.pixel(first))
                    return false;
            }
        return true;
    };
    const QImage straight = paint(false);
    const QImage turned = paint(true);
    // Each picture is tested in both directions, since a picture of one colour would pass either
    // test alone.
    EXPECT_TRUE(linesAlong(straight, true));
    EXPECT_FALSE(linesAlong(straight, false));
    EXPECT_TRUE(linesAlong(turned, false));
    EXPECT_FALSE(linesAlong(turned, true));
    EXPECT_EQ(MakeHatchTexture(53, Black, White, false), nullptr);
    EXPECT_EQ(MakeHatchTexture(-3, Black, White, false), nullptr);
}

TEST(HatchInfo, SolidTransparentWhiteDiffersBetweenRectAndPath)
{
    // The fore colour comes first here, the reverse of PaintHatchOnCanvas. In the rectangle the
    // transparent white gives way to the back colour, in the path it is painted as it is and
    // leaves the grey.
    const TGPHatchInfo hatch(HatchStyleSolidColor, 0x00FFFFFF, 0xFF0000FF);
    QImage inRect = GreyTile(), inPath = GreyTile();
    {
        TGPGraphics graphics(&inRect);
        PaintHatchInfoInRect(graphics, TGPRectF(0, 0, 16, 16), hatch, false, false);
    }
    {
        TGPGraphics graphics(&inPath);
        TGPGraphicsPath path;
        path.AddRectangle(TGPRectF(0, 0, 16, 16));
        PaintHatchInfoInPath(graphics, path, hatch, false, false);
    }
    EXPECT_EQ(inRect.pixel(8, 8), 0xFF0000FFu);
    EXPECT_EQ(inPath.pixel(8, 8), Grey); // transparent white over grey
}
