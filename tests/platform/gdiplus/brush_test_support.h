#pragma once
// Small helpers of the brush, pen and image-attribute tests: a canvas with a graphics object
// whose world units are device pixels, and colour comparison with a tolerance.

#include "platform/gdiplus/gp_graphics.h"
#include "tests/platform/gdiplus/gp_test_support.h"
#include "tests/test_support.h"

#include <QImage>

#include <cstdlib>
#include <memory>

struct TPixelCanvas {
    QImage Image;
    std::unique_ptr<TGPGraphics> G;

    TPixelCanvas(int w, int h, QRgb background = 0xFFFFFFFF)
        : Image(w, h, QImage::Format_ARGB32_Premultiplied)
    {
        Image.fill(background);
        G = std::make_unique<TGPGraphics>(&Image);
        G->SetPageUnit(UnitPixel);
        // World point (x, y) is the corner of device pixel (x, y): whole rectangles cover whole pixels.
        G->SetPixelOffsetMode(PixelOffsetModeHalf);
    }
    // Ends painting; call before probing.
    const QImage& Done()
    {
        G.reset();
        return Image;
    }
    QRgb At(int x, int y) const { return Image.pixel(x, y); }
};

inline bool Near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

#define EXPECT_COLOR_NEAR(actual, expected, tolerance)                                                       \
    EXPECT_PRED3(Near, actual, expected, tolerance)                                                          \
        << std::hex << "actual " << (actual) << " expected " << (expected)
