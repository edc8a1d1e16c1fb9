/*
 * Draws figures with an exclusive-or pen and compares the resulting pixels exactly. One test
 * relies on a second identical drawing undoing the first, the other on each pixel of a figure
 * being changed once, even where its lines meet.
 */
#include "platform/gdiplus/xor_canvas.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage Gradient()
{
    QImage image(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Red and green stay in range (at most 237 and 236); the product for blue does not and is
        // cut to its low byte.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x * 3, y * 4, (x * y) & 0xFF);
    }
    return image;
}

void DrawEverything(TXorCanvas& canvas)
{
    canvas.DrawRectangle(QRectF(10, 10, 30, 20));
    QPainterPath path;
    path.addEllipse(20, 5, 40, 40);
    path.moveTo(2, 3);
    path.lineTo(70, 50);
    path.moveTo(0, 59);
    path.lineTo(79, 0);
    canvas.DrawPath(path);
}

TEST(XorCanvas, DrawingTwiceRestoresTheImageExactly)
{
    const QImage original = Gradient();
    for (auto style : { TXorCanvas::LineStyle::Solid, TXorCanvas::LineStyle::Dot }) {
        QImage image = original;
        TXorCanvas canvas(image);
        canvas.SetPen(0xFF0000FF, style);
        DrawEverything(canvas);
        // Without this a canvas that draws nothing would pass the comparison with the original
        // below.
        EXPECT_NE(image, original);
        testsupport::SaveArtifact(
            image, style == TXorCanvas::LineStyle::Solid ? "xor_once" : "xor_once_dotted");
        DrawEverything(canvas);
        EXPECT_EQ(image, original);
    }
}

TEST(XorCanvas, BlackPenInvertsEveryPixelOfTheFigureOnce)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    TXorCanvas canvas(image);
    canvas.SetPen(0xFF000000);
    canvas.SetTransform(QTransform::fromScale(2, 2));
    canvas.DrawRectangle(QRectF(5, 5, 10, 10)); // pixels 10..30
    // Two sides meet in a corner; inverted once for each, it would be white again.
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0)); // corners are not cancelled
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
    // The outline stays one pixel wide although the transform doubles the figure.
    EXPECT_EQ(image.pixel(20, 11), qRgb(255, 255, 255));
}

} // namespace
