#pragma once
// Small helpers of the drawing-layer tests: a white canvas with a graphics object on it.

#include "platform/gdiplus/gp_graphics.h"

#include <QImage>

#include <memory>

// Opaque colours as 0xAARRGGBB (QRgb and ARGB alike).
inline constexpr QRgb kRed = 0xFFFF0000;
inline constexpr QRgb kGreen = 0xFF00FF00;
inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kWhite = 0xFFFFFFFF;

struct TCanvas {
    QImage Image;
    std::unique_ptr<TGPGraphics> G;

    TCanvas(int width, int height, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
        : Image(width, height, format)
    {
        Image.fill(Qt::white);
        G = std::make_unique<TGPGraphics>(&Image);
    }
    // Ends painting so that the pixels can be read.
    const QImage& Done()
    {
        G.reset();
        return Image;
    }
};

inline bool IsDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}
