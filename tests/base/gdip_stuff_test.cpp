#include "base/gdip_stuff.h"
#include "base/gp_font_info.h"
#include "base/my_graphics.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// ---- extended pen -----------------------------------------------------------------------------

QImage StrokeLine(uint8_t kind, bool inverted, REAL width)
{
    QImage image(420, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    TGPExtPen pen(0xFF000000, width);
    pen.SetDashCap(DashCapFlat);
    pen.SetDashKind(kind);
    pen.SetDashInverted(inverted);
    g.DrawLine(&pen, 10, 10, 410, 10);
    return image;
}

bool Painted(const QImage& image, int x, int y)
{
    return qRed(image.pixel(x, y)) < 128;
}

TEST(ExtPen, NormalAndInvertedStrokesCoverEachPixelOfTheLineExactlyOnce)
{
    const QImage solid = StrokeLine(0, false, 4);
    for (uint8_t kind = 1; kind <= 16; ++kind) {
        const QImage normal = StrokeLine(kind, false, 4);
        const QImage inverted = StrokeLine(kind, true, 4);
        int normalCount = 0, invertedCount = 0;
        for (int y = 0; y < solid.height(); ++y)
            for (int x = 0; x < solid.width(); ++x) {
                const int covers = int(Painted(normal, x, y)) + int(Painted(inverted, x, y));
                ASSERT_EQ(covers, Painted(solid, x, y) ? 1 : 0)
                    << "kind " << int(kind) << " at " << x << "," << y;
                normalCount += Painted(normal, x, y);
                invertedCount += Painted(inverted, x, y);
            }
        EXPECT_GT(normalCount, 0) << int(kind);
        EXPECT_GT(invertedCount, 0) << int(kind);
    }
}

TEST(ExtPen, PatternsOffsetsAndUnchangedKinds)
{
    TGPExtPen pen(0xFF000000, 2);
    pen.SetDashKind(2);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleCustom);
    EXPECT_EQ(pen.DashPattern(), (std::vector<REAL> { 2, 1 }));
    EXPECT_EQ(pen.GetDashOffset(), 0);
    pen.SetDashInverted(true);
    EXPECT_EQ(pen.DashPattern(), (std::vector<REAL> { 1, 2 }));
    EXPECT_EQ(pen.GetDashOffset(), 1);
    // The long kinds shift by one dash, not by whole periods.
    pen.SetDashKind(14);
    EXPECT_EQ(pen.GetDashOffset(), 15);
    // Setting the same kind again leaves a pattern set by hand alone.
    const REAL own[] = { 7, 1 };
    pen.SetDashPattern(own, 2);
    pen.SetDashKind(14);
    EXPECT_EQ(pen.DashPattern(), (std::vector<REAL> { 7, 1 }));
    // A kind beyond 16 keeps the previous array.
    pen.SetDashKind(40);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleCustom);
    EXPECT_EQ(pen.DashPattern(), (std::vector<REAL> { 7, 1 }));
    // Kind 0 is solid whatever the inverted flag.
    pen.SetDashKind(0);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleSolid);
    EXPECT_TRUE(pen.GetDashInverted());
    std::unique_ptr<TGPPen> copy(pen.Clone());
    ASSERT_NE(dynamic_cast<TGPExtPen*>(copy.get()), nullptr);
}

TEST(ExtPen, OldLineStylesMapToDashKinds)
{
    const int expected[][2] = { { 0, 0 }, { 1, 5 }, { 2, 1 }, { 3, 10 }, { 4, 11 }, { 5, 0 }, { -1, 0 } };
    for (const auto& row : expected)
        EXPECT_EQ(OldLineStyleToDashKind(row[0]), row[1]) << row[0];
}

TEST(ExtPen, ArtifactOfAllDashKinds)
{
    QImage image(440, 17 * 16 + 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    for (uint8_t kind = 0; kind <= 16; ++kind) {
        const REAL y = 10 + 16 * kind;
        SetSharedExtPen(0xFF000080, kind, 4);
        SharedExtPen().SetDashInverted(false);
        g.DrawLine(&SharedExtPen(), 10, y, 430, y);
        SharedExtPen().SetDashInverted(true);
        SharedExtPen().SetColor(0xFFE04040);
        g.DrawLine(&SharedExtPen(), 10, y, 430, y);
        SharedExtPen().SetDashInverted(false);
    }
    testsupport::SaveArtifact(image, QStringLiteral("dash_kinds"));
    EXPECT_EQ(image.pixel(12, 10 + 16 * 3), qRgb(0, 0, 0x80)); // kind 3 starts with a dash
}

// ---- shared objects ---------------------------------------------------------------------------

TEST(SharedObjects, StartStateAndSetters)
{
    StopDrawingToolkit();
    StartDrawingToolkit();
    ARGB color = 0;
    SharedPen().GetColor(&color);
    EXPECT_EQ(color, 0xFF000000u);
    EXPECT_EQ(SharedPen().GetWidth(), 1.0f);
    EXPECT_EQ(SharedExtPen().GetDashKind(), 0);
    EXPECT_EQ(SharedWhiteBrush().GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(SharedGreyBrush().GetColor(), 0xFF808080u);
    EXPECT_EQ(SharedCheckerBrush().GetHatchStyle(), HatchStyleLargeCheckerBoard);
    SharedCheckerBrush().GetForegroundColor(&color);
    EXPECT_EQ(color, 0xFFA9A9A9u);
    EXPECT_EQ(SharedWordTrimFormat().GetTrimming(), StringTrimmingWord);
    EXPECT_EQ(SharedCentredFormat().GetAlignment(), StringAlignmentCenter);
    EXPECT_EQ(SharedCentredFormat().GetLineAlignment(), StringAlignmentCenter);
    EXPECT_EQ(SharedTypographicFormat().LinePaddingEm(), 0.0f);
    EXPECT_EQ(SharedArialFamily().Name(), QStringLiteral("Arial"));
    EXPECT_TRUE(DefaultFontFamily().Name().isEmpty());
    EXPECT_TRUE(DefaultFontFamily().IsStyleAvailable(FontStyleRegular));

    SetSharedPenColor(clNone, DashStyleDash, 3);
    SharedPen().GetColor(&color);
    EXPECT_EQ(color, 0u);
    EXPECT_EQ(SharedPen().GetDashStyle(), DashStyleDash);
    EXPECT_EQ(SharedPen().GetWidth(), 3.0f);
    SetSharedExtPen(0x80FF0000, 5, 2);
    SharedExtPen().GetColor(&color);
    EXPECT_EQ(color, 0x80FF0000u);
    EXPECT_EQ(SharedExtPen().GetDashKind(), 5);
    EXPECT_EQ(SharedExtPen().GetDashCap(), DashCapFlat);
    StopDrawingToolkit();
}

TEST(SharedObjects, GreyAttributesKeepOpaquePicturesOpaque)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(1, 0, qRgba(255, 255, 255, 0));
    const QImage grey = SharedGreyAttributes().Apply(picture);
    EXPECT_NEAR(qRed(grey.pixel(0, 0)), 77, 1);
    EXPECT_EQ(qRed(grey.pixel(0, 0)), qBlue(grey.pixel(0, 0)));
    EXPECT_EQ(qAlpha(grey.pixel(0, 0)), 255);
    // A transparent white pixel gains opacity from its brightness.
    EXPECT_EQ(qAlpha(grey.pixel(1, 0)), 255);
}

TEST(SharedObjects, DashStyleSampleIsAThreePixelLineInsetByTwo)
{
    QImage image(40, 12, QImage::Format_ARGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        DrawDashStyleSample(painter, DashStyleSolid, QRect(0, 0, 40, 12), false);
    }
    EXPECT_EQ(image.pixel(1, 6), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20, 6), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(20, 2), qRgb(255, 255, 255));
}

} // namespace
