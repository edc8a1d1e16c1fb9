/*
 * Draws through TMyGraphics onto a QImage, a widget in its paint event, a bitmap and a PDF page,
 * and checks both the values the calls return and the pixels they leave. The fixture hands each of
 * its tests a fresh 400 x 300 image. Text calls report their layout rectangle through a reference
 * parameter, and InkBox then finds where the dark pixels really are, so layout and painting are
 * compared with each other. Pen, brush and string format are shared objects, so a draw call can
 * leave its colour or alignment behind for the next user.
 */
#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/my_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "tests/test_support.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Looks at red alone: black or pure blue text counts as ink, pure red would not. Black on white
// passes once it covers more than about 37 percent of a pixel, since 255 * (1 - 0.37) is about
// 160, so faint anti-aliased fringes are left out.
bool IsInk(QRgb p)
{
    return qRed(p) < 160 && qAlpha(p) > 0;
}

// Bounding box of the dark pixels, in device pixels.
QRect InkBox(const QImage& image, const QRect& area)
{
    // A null QRect united with a pixel becomes that pixel, so no start value is needed, and an
    // area without ink returns an empty box.
    QRect box;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. The area
    // must lie within the image, since pixel() has no valid answer outside it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A new QImage holds undefined pixels, so a test has to fill it, or build a graphics that clears
// it, before it reads any.
struct MyGraphicsFixture : ::testing::Test {
    QImage image { 400, 300, QImage::Format_ARGB32 };
};

TEST_F(MyGraphicsFixture, ScaleAndPageUnitsOfTheConstructors)
{
    {
        TMyGraphics g(&image, true, false);
        EXPECT_NEAR(g.Scale, 25.4f / 96, 1e-6);
        EXPECT_EQ(g.GetPageUnit(), UnitMillimeter);
        // One unit is 25.4 / 96 = 0.2646 mm, which is one pixel at 96 dpi, so page units in
        // millimetres still let callers draw in pixels.
        EXPECT_NEAR(g.GetPageScale(), g.Scale, 1e-6);
        EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeAntiAlias);
        EXPECT_EQ(g.GetTextRenderingHint(), TextRenderingHintAntiAlias);
        // One page unit is one pixel.
        TGPPointF p(100, 50);
        g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
        EXPECT_NEAR(p.X, 100, 1e-3);
        EXPECT_NEAR(p.Y, 50, 1e-3);
        // Fonts in points become tenths of a millimetre in world units.
        const auto font = g.CreateFont(QStringLiteral("Arial"), FontStyleBold | FontStyleUnderline, 10);
        // The underline bit that was asked for does not reach the font; its style holds bold
        // alone.
        EXPECT_EQ(font->GetStyle(), FontStyleBold);
        EXPECT_NEAR(g.FontEmInPageUnits(font.get()), 10 * 254 / 72.0, 1e-3);
        const auto familyFont = g.CreateFamilyFont(SharedArialFamily(), FontStyleRegular, 20);
        // A font made from a family takes its size in page units as given: 20 stays 20, while 10
        // points above became 10 * 254 / 72 = 35.28.
        EXPECT_NEAR(g.FontEmInPageUnits(familyFont.get()), 20, 1e-3);
    }
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)); // cleared white
    {
        TMyGraphics g(&image, false, true);
        EXPECT_EQ(g.GetPageUnit(), UnitPixel);
    }
    TGPBitmap bitmap(20, 20);
    // For a bitmap the scale follows the screen's resolution instead of the fixed 96, and
    // smoothing stays at the default instead of anti-aliased.
    const auto onBitmap = TMyGraphics::CreateForBitmap(&bitmap);
    EXPECT_EQ(onBitmap->GetPageUnit(), UnitPixel);
    EXPECT_NEAR(onBitmap->Scale, 25.4f / ScreenPixelsPerInch(), 1e-6);
    EXPECT_EQ(onBitmap->GetSmoothingMode(), SmoothingModeDefault);
}

TEST_F(MyGraphicsFixture, CentredTextSitsOnThePointAndPaintsABoxOnlyWithABackground)
{
    image.fill(Qt::white);
    TMyGraphics g(&image, false, true);
    const auto font = g.CreatePixelFont(QStringLiteral("Arial"), false, false, 40);
    TGPRectF bounds;
    g.DrawTextCentredAt(QStringLiteral("HOH"), *font, 0xFF000000, 200, 75, 0, bounds);
    EXPECT_NEAR(bounds.X + bounds.Width / 2, 200, 0.5);
    // Background 0 must leave the opaque ground alone; a fill that replaced pixels instead of
    // blending would bring the alpha here down to 0.
    EXPECT_EQ(qAlpha(image.pixel(int(bounds.X) + 2, int(bounds.Y) + 2)), 255);
    TGPRectF measured;
    MeasureTextRangeBoundsFree(g, QStringLiteral("HOH"), *font, measured);
    EXPECT_NEAR(measured.Height, font->GetHeight(&g), 0.01);
    const QRect ink = InkBox(image, QRect(0, 0, 400, 150));
    // The half turns a pixel index into the coordinate of the pixel's middle. Across, the
    // symmetric "HOH" is centred closely; downwards the tolerance is wider, because the line box
    // being centred also holds room for descenders that capitals do not use.
    EXPECT_NEAR(ink.center().x() + 0.5, 200, 1.5);
    EXPECT_NEAR(ink.center().y() + 0.5, 75, 4);

    g.DrawTextCentredAt(QStringLiteral("HOH"), *font, 0xFF000000, 200, 225, 0xFFFFFF00, bounds);
    // Two pixels inside the box's corner show the background colour, two pixels left of it still
    // show white, so the fill keeps to the reported bounds.
    EXPECT_EQ(image.pixel(int(bounds.X) + 2, int(bounds.Y) + 2), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(int(bounds.X) - 2, int(bounds.Y) + 1), qRgb(255, 255, 255));
}

TEST_F(MyGraphicsFixture, TextOperationsSetTheSharedFormatAndBrush)
{
    image.fill(Qt::white);
    TMyGraphics g(&image, false, true);
    TGPRectF bounds;
    g.DrawTextFamily(QStringLiteral("rechts unten"), SharedArialFamily(), FontStyleRegular, 20, 0xFF0000FF,
        TGPRectF(0, 0, 400, 300), 2, 2, bounds);
    // Alignment 2 maps to Far in both directions. The call leaves alignment and colour in the
    // shared objects, so code that uses them afterwards has to set its own.
    EXPECT_EQ(SharedTypographicFormat().GetAlignment(), StringAlignmentFar);
    EXPECT_EQ(SharedTypographicFormat().GetLineAlignment(), StringAlignmentFar);
    EXPECT_EQ(SharedBrush().GetColor(), 0xFF0000FFu);
    EXPECT_NEAR(bounds.X + bounds.Width, 400, 0.01);
    EXPECT_NEAR(bounds.Y + bounds.Height, 300, 0.01);
    const QRect ink = InkBox(image, QRect(0, 0, 400, 300));
    EXPECT_GT(ink.left(), 250);
    EXPECT_GT(ink.top(), 270);

    QSize size;
    g.MeasureTextSizeFamilyPt(QStringLiteral("Xy"), SharedArialFamily(), FontStyleRegular, 10, size);
    TGPSizeF exact;
    const auto font = g.CreateFont(QStringLiteral("Arial"), 0, 10);
    g.MeasureTextSize(QStringLiteral("Xy"), *font, exact);
    // Sizes are rounded up, since truncation would make a box too small for its text: 12.1 becomes
    // 13.
    EXPECT_EQ(size.width(), int(std::ceil(exact.Width)));
    EXPECT_EQ(size.height(), int(std::ceil(exact.Height)));
    // The word-trim measure wraps in the layout rectangle.
    g.MeasureTextFamily(QStringLiteral("eins zwei drei"), SharedArialFamily(), FontStyleRegular, 20,
        TGPRectF(0, 0, 60, 0), bounds);
    // The height of 0 in the layout rectangle sets no lower limit. More than 40 units at size 20
    // cannot come from a single line, so the 60 wide rectangle did force breaks.
    EXPECT_GT(bounds.Height, 2 * 20);
}

TEST_F(MyGraphicsFixture, ArtifactLabelBoxesCentredAndWrappedText)
{
    image.fill(QColor(200, 210, 230));
    TMyGraphics g(&image, false, true);
    TGPRectF bounds;
    g.DrawLabelBox(QStringLiteral("Seite 1"), TGPRectF(10, 10, 180, 40), 14, 0xFF000000, bounds);
    // The box is white and lies centred in the rectangle.
    EXPECT_NEAR(bounds.X + bounds.Width / 2, 100, 0.5);
    // The rectangle's centre is 10 + 180 / 2 = 100 across and 10 + 40 / 2 = 30 down.
    EXPECT_NEAR(bounds.Y + bounds.Height / 2, 30, 0.5);
    EXPECT_EQ(image.pixel(int(bounds.X) + 2, int(bounds.Y) + 2), qRgb(255, 255, 255));
    // Inside the rectangle but outside the box: the white fits the text and does not fill the
    // whole rectangle.
    EXPECT_EQ(image.pixel(12, 12), qRgb(200, 210, 230));
    g.DrawLabelBoxInRect(QStringLiteral("Innenseite links"), QRect(200, 10, 190, 40), 12, 0xFFC00000, bounds);

    // This pen also draws the three later frames, so nothing in between may change it.
    SetSharedPen(0xFF808080, DashStyleDot, 1);
    const TGPRectF centreBox(10, 70, 180, 80);
    g.DrawRectangle(&SharedPen(), centreBox);
    const auto font = g.CreatePixelFont(QStringLiteral("Times New Roman"), true, false, 24);
    g.DrawTextCentredInRect(QStringLiteral("Mitte"), *font, 0xFF004000, centreBox, 0, bounds);
    const TGPRectF onColorBox(200, 70, 190, 80);
    g.DrawRectangle(&SharedPen(), onColorBox);
    g.DrawTextCentredInRect(QStringLiteral("Auf Farbe"), *font, 0xFFFFFFFF, onColorBox, 0xFF3060A0, bounds);

    // Wrapped text: the toolkit's line breaking, one line under the other.
    const auto body = g.CreatePixelFont(QStringLiteral("Arial"), false, false, 16);
    const QString text = QStringLiteral("Herzlichen Glückwunsch zum Geburtstag und alles Gute für das neue "
                                        "Lebensjahr!\rViele Grüße");
    std::vector<TTextLine> lines;
    // Positions count from 1, and WrapTextLine moves this one past the line it appends, so the
    // loop ends when it exceeds the text's length. The limit of ten lines also ends it if a call
    // appends without advancing.
    int position = 1;
    const TGPRectF wrapBox(10, 160, 200, 130);
    g.DrawRectangle(&SharedPen(), wrapBox);
    while (position <= text.size() && lines.size() < 10)
        WrapTextLine(g, *body, SharedTypographicFormat(), lines, true, wrapBox.Width, position, text);
    ASSERT_GE(lines.size(), 4u);
    REAL y = wrapBox.Y;
    for (const TTextLine& line : lines) {
        EXPECT_LE(line.Width, wrapBox.Width);
        // Alignment 1 centres the line about x = 10 + 200 / 2 = 110, while y is the line's top and
        // moves down by one font height per line.
        g.DrawTextAtPoint(line.Text, *body, 0xFF000000, wrapBox.X + wrapBox.Width / 2, y, 1, 0, bounds);
        y += body->GetHeight(&g);
    }
    // Wrapped by the layout itself, centred both ways.
    const TGPRectF layoutBox(220, 160, 170, 130);
    g.DrawRectangle(&SharedPen(), layoutBox);
    g.DrawTextInRect(text, *body, 0xFF000080, layoutBox, 1, 1, bounds);
    EXPECT_TRUE(GPRectFInside(bounds, layoutBox));
    testsupport::SaveArtifact(image, QStringLiteral("label_boxes_centred_wrapped_text"));
}

TEST_F(MyGraphicsFixture, BitmapsKeyedGreyAndFitted)
{
    TGPBitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, 0xFFF5F8FF); // near white
    bitmap.SetPixel(1, 0, 0xFFFF0000);
    image.fill(Qt::black);
    TMyGraphics g(&image, false, true);
    // The two source pixels become two 10 x 10 blocks, read in their middles at x = 5 and x = 15.
    // A smoothing interpolation would mix the keyed pixel with the red one and blur the result.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.DrawBitmapEx(&bitmap, TGPRectF(0, 0, 20, 10), true, false);
    // The black ground shows through where the near-white pixel was keyed out.
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 5), qRgb(255, 0, 0));
    ARGB pixel = 0;
    bitmap.GetPixel(0, 0, &pixel);
    EXPECT_EQ(pixel, 0xFFF5F8FFu); // the bitmap itself is untouched
    // Grey and keyed together.
    g.DrawBitmapEx(&bitmap, TGPRectF(0, 20, 20, 10), true, true);
    EXPECT_EQ(image.pixel(5, 25), qRgb(0, 0, 0));
    // Equal red and blue show that the red pixel was turned grey and yet not keyed away.
    EXPECT_EQ(qRed(image.pixel(15, 25)), qBlue(image.pixel(15, 25)));
    // In place: the bitmap loses its near-white pixels.
    g.DrawBitmapEx(&bitmap, TGPRectF(0, 40, 20, 10), true, false, true);
    bitmap.GetPixel(0, 0, &pixel);
    // The top byte is the alpha. This in-place call changes the bitmap for good, so it has to come
    // after the draws that rely on the near-white pixel.
    EXPECT_EQ(pixel >> 24, 0u);
    EXPECT_EQ(image.pixel(5, 45), qRgb(0, 0, 0));

    TGPBitmap wide(40, 10);
    TGPRectF used;
    ASSERT_EQ(g.DrawImageFittedEx(&wide, TGPRectF(100, 100, 100, 100), used), Ok);
    // The smaller factor wins: min(100 / 40, 100 / 10) = 2.5 gives 100 x 25, and the spare height
    // is halved, so y = 100 + 75 / 2 = 137.5.
    EXPECT_EQ(used, TGPRectF(100, 137.5f, 100, 25));
}

// A widget that paints a label box through the toolkit graphics in its paint event.
class LabelWidget : public QWidget {
public:
    TGPRectF Bounds;
    // Stays 0 until a paint event has run, so the test's check of it also shows that painting took
    // place.
    REAL Scale = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Declared before the graphics that uses it, so it is destroyed after it.
        QPainter painter(this);
        TMyGraphics g(&painter, true, false);
        Scale = g.Scale;
        g.DrawLabelBox(QStringLiteral("Vorderseite"), TGPRectF(0, 0, REAL(width()), REAL(height())), 12,
            0xFF000000, Bounds);
    }
};

TEST(MyGraphicsWidget, PaintsInThePaintEventOfAWidget)
{
    LabelWidget widget;
    widget.resize(200, 60);
    // grab() renders the widget at once without showing it, so paintEvent has filled Bounds and
    // Scale when it returns.
    const QImage shot = widget.grab().toImage();
    EXPECT_NEAR(widget.Scale, 25.4f / 96, 1e-6);
    EXPECT_NEAR(widget.Bounds.X + widget.Bounds.Width / 2, 100, 0.5);
    EXPECT_FALSE(InkBox(shot, shot.rect()).isEmpty());
    EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(MyGraphicsPrinter, TextOnAPdfDeviceLandsWhereTheLayoutPutsIt)
{
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("karte.pdf"));
    TGPRectF bounds;
    // Filled inside the block, because the transform needs the live graphics, and read after it.
    // The block's end destroys the writer, which completes the PDF file for the rasteriser.
    TGPPointF deviceOrigin;
    {
        QPdfWriter writer(pdf);
        testsupport::UseA6At300Dpi(writer);
        const auto g = TMyGraphics::CreateForPrinter(&writer, true);
        // One unit starts as one dot, 25.4 / 300 = 0.0847 mm. The ScaleTransform below multiplies
        // by 0.1 / 0.0847 = 1.181, which makes a unit a tenth of a millimetre.
        EXPECT_NEAR(g->Scale, 25.4f / 300, 1e-6);
        EXPECT_EQ(g->GetPageUnit(), UnitMillimeter);
        // The layout draws in tenths of a millimetre.
        g->ScaleTransform(0.1f / g->Scale, 0.1f / g->Scale);
        const auto font = g->CreateFont(QStringLiteral("Arial"), FontStyleBold, 36);
        // 36 points are 127 tenths of a millimetre whatever the device.
        EXPECT_NEAR(font->GetHeight(g.get()), 127 * 2355 / 2048.0, 0.05);
        // Zero width and height set no limits, so the text neither wraps nor moves and its layout
        // starts at (200, 300).
        g->DrawTextInRect(QStringLiteral("HH"), *font, 0xFF000000, TGPRectF(200, 300, 0, 0), 0, 0, bounds);
        deviceOrigin = TGPPointF(bounds.X, bounds.Y);
        g->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &deviceOrigin, 1);
    }
    // 20 mm, 30 mm at 300 dpi.
    EXPECT_NEAR(deviceOrigin.X, 200 * 300 / 254.0, 0.1);
    EXPECT_NEAR(deviceOrigin.Y, 300 * 300 / 254.0, 0.1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QImage page = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    if (page.isNull())
        GTEST_SKIP() << "no PDF rasteriser installed; device metrics checked";
    const QRect ink = InkBox(page, page.rect());
    // The cap of "H" starts on the baseline minus the cap height, the stem at the left edge.
    const double tenthToPx = 300 / 254.0;
    // 127 * 445 / 2048 = 27.6, so the top is expected at 327.6 * 1.181 = 386.9 pixels.
    const double capTop = (300 + 127 * (1854 - 1409) / 2048.0) * tenthToPx;
    // 127 * 158 / 2048 = 9.8, so the stem is expected at 209.8 * 1.181 = 247.8 pixels.
    const double left = (200 + 127 * 158 / 2048.0) * tenthToPx; // left side bearing of bold "H"
    EXPECT_NEAR(ink.top(), capTop, 3);
    EXPECT_NEAR(ink.left(), left, 3);
    testsupport::SaveArtifact(page, QStringLiteral("pdf_text_page"));
}

} // namespace
