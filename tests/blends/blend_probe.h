#pragma once
// Probing rendered blends: how far a pixel lies between colour 1 (t = 0) and colour 2 (t = 1),
// with red as colour 1 and blue as colour 2.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace blendprobe {

inline constexpr double Untouched = -1; // the background shows

// Colour 1 and colour 2 as window colours (0x00BBGGRR).
inline constexpr uint32_t Red = 0x0000FF;
inline constexpr uint32_t Blue = 0xFF0000;
// Backgrounds of the canvases.
inline constexpr QRgb Grey = 0xFF808080;
inline constexpr QRgb White = 0xFFFFFFFF;

// Probe points of an area: its corners, edge middles and centre.
enum TWhere { TL, TR, BL, BR, Top, Bottom, Left, Right, Centre };
inline QPoint ProbePoint(TWhere where, const QRect& area, int inset)
{
    const int x[] = { area.left() + inset, area.right() - inset, area.left() + area.width() / 2 };
    const int y[] = { area.top() + inset, area.bottom() - inset, area.top() + area.height() / 2 };
    static constexpr int Column[] = { 0, 1, 0, 1, 2, 2, 0, 1, 2 };
    static constexpr int Row[] = { 0, 0, 1, 1, 0, 1, 2, 2, 2 };
    return { x[Column[where]], y[Row[where]] };
}

struct TProbe {
    int X;
    int Y;
    double T;
    double Tolerance = 0.15;
};

inline ::testing::AssertionResult PixelIs(const QImage& image, const TProbe& p, QRgb background)
{
    const QRgb pixel = image.pixel(p.X, p.Y);
    const QString at
        = QStringLiteral("(%1, %2) is #%3").arg(p.X).arg(p.Y).arg(pixel, 8, 16, QLatin1Char('0'));
    if (p.T == Untouched) {
        if (pixel == background)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << at.toStdString() << ", expected the background";
    }
    const double limit = 255 * p.Tolerance;
    const bool ok = std::abs(qRed(pixel) - 255 * (1 - p.T)) <= limit
        && std::abs(qBlue(pixel) - 255 * p.T) <= limit && qGreen(pixel) <= 12;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at.toStdString() << ", expected t = " << p.T;
}

} // namespace blendprobe
