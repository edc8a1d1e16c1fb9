#include "base/banded_painting.h"
#include "base/my_graphics.h"
#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_path_gradient_brush.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_texture_brush.h"
#include "tests/test_support.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr QSize kBandedPictureSize(331, 257);

// Paints through the graphics as a page painting does: a scale and a turn, so that device
// pixels never fall on world units.
using TBandedScene = std::function<void(TGPGraphics& graphics)>;

void PlaceScene(TGPGraphics& graphics)
{
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.TranslateTransform(13.3f, 7.7f);
    graphics.ScaleTransform(1.37f, 1.37f);
    graphics.RotateTransform(7);
}

QImage PaintedWhole(const TBandedScene& scene)
{
    QImage image(kBandedPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TMyGraphics graphics(&image, false, true);
    PlaceScene(graphics);
    scene(graphics);
    return image;
}

QImage PaintedInBands(const TBandedScene& scene, int bandRows)
{
    QImage joined(kBandedPictureSize, QImage::Format_ARGB32_Premultiplied);
    joined.fill(Qt::black);
    TBandedPainting painting;
    painting.Size = kBandedPictureSize;
    painting.BandRows = bandRows;
    painting.Paint = [&](TMyGraphics& graphics) {
        PlaceScene(graphics);
        scene(graphics);
    };
    painting.TakeBand = [&](const QImage& band, int top, int rows) {
        for (int y = 0; y < rows; ++y)
            std::memcpy(joined.scanLine(top + y), band.constScanLine(y), size_t(band.bytesPerLine()));
        return true;
    };
    EXPECT_TRUE(PaintInBands(painting));
    return joined;
}

// The pixels that differ between the two pictures, and the largest difference of a channel.
struct TBandedDifference {
    int Pixels = 0;
    int Largest = 0;
};

TBandedDifference DifferenceOf(const QImage& a, const QImage& b)
{
    TBandedDifference difference;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({ std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x])) });
            difference.Pixels += d > 0;
            difference.Largest = std::max(difference.Largest, d);
        }
    }
    return difference;
}

TGPGraphicsPath Star(float cx, float cy, float radius)
{
    std::vector<TGPPointF> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = M_PI / 5 * i - M_PI / 2;
        const double r = i % 2 ? radius * 0.4 : radius;
        points.emplace_back(float(cx + r * std::cos(angle)), float(cy + r * std::sin(angle)));
    }
    TGPGraphicsPath path;
    path.AddPolygon(points.data(), int(points.size()));
    return path;
}

struct TBandedCase {
    const char* Name;
    TBandedScene Scene;
    // Qt samples a turned or scaled tile from coordinates that a band computes from another
    // corner: now and then a channel rounds the other way.
    int Tolerance = 0;
};

std::vector<TBandedCase> BandedCases()
{
    return {
        { "linear blend",
            [](TGPGraphics& g) {
                TGPLinearGradientBrush brush(TGPRectF(10, 10, 150, 120), 0xFFFFF3A0, 0xFF3A86FF, LinearGradientModeVertical);
                g.FillEllipse(&brush, 10, 10, 150, 120);
            } },
        { "elliptic blend",
            [](TGPGraphics& g) {
                TGPGraphicsPath path;
                path.AddEllipse(20, 15, 160, 130);
                TGPPathGradientBrush brush(&path);
                brush.SetCenterColor(0xFFFFFFFF);
                ARGB surround = 0xFFC9184A;
                int count = 1;
                brush.SetSurroundColors(&surround, &count);
                g.FillPath(&brush, &path);
            } },
        { "hatch",
            [](TGPGraphics& g) {
                TGPHatchBrush brush(HatchStyleDiagonalCross, 0xFF1D3557, 0xFFE9F5DB);
                g.FillRectangle(&brush, 5, 5, 190, 150);
            } },
        { "tiled picture",
            [](TGPGraphics& g) {
                QImage tile(7, 5, QImage::Format_ARGB32);
                for (int y = 0; y < tile.height(); ++y)
                    for (int x = 0; x < tile.width(); ++x)
                        tile.setPixel(x, y, qRgb(40 * x, 50 * y, 200));
                TGPBitmap bitmap(tile);
                TGPTextureBrush brush(&bitmap);
                brush.ScaleTransform(2.3f, 2.3f);
                g.FillRectangle(&brush, 5, 5, 190, 150);
            },
            1 },
        { "thick dashes",
            [](TGPGraphics& g) {
                TGPPen pen(0xFFF2B705, 3);
                pen.SetDashStyle(DashStyleDash);
                g.DrawEllipse(&pen, 30, 30, 120, 110);
            } },
        { "star with blend and border",
            [](TGPGraphics& g) {
                const TGPGraphicsPath star = Star(100, 90, 80);
                TGPLinearGradientBrush brush(TGPRectF(20, 10, 160, 160), 0xFFFFF3A0, 0xFFB07800, LinearGradientModeVertical);
                g.FillPath(&brush, &star);
                TGPPen pen(0xFF8A5A00, 2.5f);
                g.DrawPath(&pen, &star);
            } },
        { "turned picture",
            [](TGPGraphics& g) {
                QImage photo(120, 80, QImage::Format_RGB32);
                for (int y = 0; y < photo.height(); ++y)
                    for (int x = 0; x < photo.width(); ++x)
                        photo.setPixel(x, y, qRgb(2 * x, 3 * y, (x * y) % 256));
                TGPBitmap bitmap(photo);
                g.RotateTransform(-11);
                g.DrawImage(&bitmap, TGPRectF(30, 40, 130.5f, 87.25f));
            } },
    };
}

// Bands of an odd height cut every kind of fill at rows that no tile, blend step or dash
// lines up with; joined, they must be the very pixels of the whole painting.
TEST(BandedPainting, BandsJoinIntoTheWholePainting)
{
    for (const TBandedCase& c : BandedCases()) {
        const QImage whole = PaintedWhole(c.Scene);
        for (const int rows : { 37, 1 }) {
            const QImage joined = PaintedInBands(c.Scene, rows);
            const TBandedDifference difference = DifferenceOf(whole, joined);
            EXPECT_LE(difference.Largest, c.Tolerance) << c.Name << " in bands of " << rows << " rows";
            EXPECT_LE(difference.Pixels, c.Tolerance * whole.width() * whole.height() / 1000)
                << c.Name << " in bands of " << rows << " rows";
            if (difference.Largest > c.Tolerance)
                testsupport::SaveArtifact(joined, QStringLiteral("banded_") + QString::fromUtf8(c.Name));
        }
    }
}

TEST(BandedPainting, TakerStopsThePainting)
{
    int bands = 0;
    TBandedPainting painting;
    painting.Size = QSize(20, 100);
    painting.BandRows = 30;
    painting.Paint = [](TMyGraphics&) { };
    painting.TakeBand = [&](const QImage&, int top, int rows) {
        EXPECT_EQ(top, 30 * bands);
        EXPECT_EQ(rows, 30);
        return ++bands < 2;
    };
    EXPECT_FALSE(PaintInBands(painting));
    EXPECT_EQ(bands, 2);
}

} // namespace
