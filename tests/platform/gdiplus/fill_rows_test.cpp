// Banded anti-aliased filling must give the pixels Qt's own fill gives: no seams between bands,
// the same edge coverage, nothing outside the path.

#include "platform/gdiplus/gp_fill_rows.h"
#include "tests/test_support.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Both routes get the same white canvas, render hint and clip, so `banded` is the one thing that
// can make two results differ. A default QRect is null and leaves the painter unclipped.
QImage Filled(const QPainterPath& path, const QBrush& brush, bool banded, const QRect& clip = QRect())
{
    QImage image(900, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!clip.isNull())
        painter.setClipRect(clip);
    if (banded)
        FillDevicePath(painter, path, brush);
    else
        painter.fillPath(path, brush);
    return image;
}

// Rows are read as raw 32-bit pixels over the size of `a`, so `b` must be at least as large and of
// the same format. Alpha is not compared.
int LargestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({ largest, std::abs(qRed(p[x]) - qRed(q[x])),
                std::abs(qGreen(p[x]) - qGreen(q[x])), std::abs(qBlue(p[x]) - qBlue(q[x])) });
    }
    return largest;
}

// Each stripe is turned about its own centre and then moved: the first sits at x = 207 turned by
// -30 degrees, the last at 652.5 by -63. At 1600 long they run off the canvas, so slanted edges
// cross its whole height.
QPainterPath SlantedStripes()
{
    QPainterPath path;
    for (int i = 0; i < 12; ++i) {
        QPainterPath stripe;
        stripe.addRect(QRectF(-800, -7.3, 1600, 14.6));
        path.addPath(QTransform().translate(450 + (i - 6) * 40.5, 600).rotate(-30 - 3 * i).map(stripe));
    }
    return path;
}

// Successive corners lie about 145 degrees apart and i = 0 would give the starting point (450,
// 40), so the loop begins at 1. The long chords cross one another many times.
QPainterPath CrossingStar()
{
    QPainterPath path(QPointF(450, 40));
    for (int i = 1; i < 60; ++i) {
        const double a = i * 3.14159265 * 0.8 * 1.01;
        path.lineTo(450 + 420 * std::sin(a), 600 - 560 * std::cos(a));
    }
    path.closeSubpath();
    return path;
}

// Odd-even filling makes the inner ellipse a hole; under winding both would count the same way and
// it would fill up.
QPainterPath Ellipses()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(QRectF(50.3, 40.7, 800, 1100));
    path.addEllipse(QRectF(200, 300, 500, 500));
    return path;
}

} // namespace

// The gradient and the ellipses' colour are translucent, so a row painted by two bands would come
// out denser, which an opaque brush would hide.
TEST(FillRows, BandedFillMatchesTheDirectFill)
{
    QLinearGradient gradient(0, 0, 900, 1200);
    gradient.setColorAt(0, QColor(200, 30, 30, 160));
    gradient.setColorAt(1, QColor(20, 30, 230, 220));
    const struct {
        const char* name;
        QPainterPath path;
        QBrush brush;
        int tolerance; // curves are flattened more finely than Qt's rasteriser does
    } cases[] = {
        { "stripes", SlantedStripes(), QColor(0xBA, 0x55, 0xD3), 4 },
        { "star", CrossingStar(), QBrush(gradient), 4 },
        { "ellipses", Ellipses(), QColor(10, 120, 40, 200), 32 },
    };
    for (const auto& c : cases) {
        const QImage direct = Filled(c.path, c.brush, false);
        const QImage banded = Filled(c.path, c.brush, true);
        testsupport::SaveArtifact(banded, QStringLiteral("fill_rows_%1").arg(QLatin1String(c.name)));
        EXPECT_LE(LargestChannelDifference(direct, banded), c.tolerance) << c.name;
    }
}

TEST(FillRows, ClipAndFullyCoveredRowsStayExact)
{
    // A large rectangle turned slightly: its inside must be solid across every band boundary,
    // and a clip keeps the fill out of everything else.
    QPainterPath turned;
    turned.addRect(QRectF(-350, -500, 700, 1000));
    turned = QTransform().translate(450, 600).rotate(7).map(turned);
    const QRect clip(100, 150, 600, 700);
    const QImage image = Filled(turned, QColor(Qt::black), true, clip);
    for (int y = 250; y < 840; ++y)
        ASSERT_EQ(image.pixel(450, y), qRgb(0, 0, 0)) << y;
    // At this column the turned rectangle spans roughly y = 96 to 1104, so rows 120 and 880 are
    // white through the clip alone (rows 150 to 849).
    EXPECT_EQ(image.pixel(450, 120), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(450, 880), qRgb(255, 255, 255));
    EXPECT_LE(LargestChannelDifference(image, Filled(turned, QColor(Qt::black), false, clip)), 4);
}
