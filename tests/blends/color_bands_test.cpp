/*
 * Checks colour bands and gradients by sampling pixels of small bitmaps. The band painters take a
 * running index into a colour list by reference, so a following call can carry on with the next
 * colour; the tests check both the pixels and the index left behind. PaintBandGradient has no such
 * index and is checked by the number and the exact shade of its bands.
 */
#include "base/rounding.h"
#include "blends/band_blends.h"
#include "blends/gp_color_bands.h"
#include "platform/gdiplus/gp_image.h"
#include "tests/blends/blend_probe.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>
#include <vector>

using blendprobe::Blue;
using blendprobe::Red;

namespace {

// Window-toolkit colours: red in the low byte.
constexpr TColor Green = 0x00FF00;
// Positions matter to the tests: index 0 is red, 1 is green and 2 is blue.
const QList<TColor> RGB = { Red, Green, Blue };

// Converts the colour to ARGB first, because a TColor has red in the low byte and a QRgb has blue
// there. Alpha is not compared.
bool Near(QRgb pixel, TColor color, int tolerance = 24)
{
    const ARGB argb = ColorToARGB(color);
    return std::abs(qRed(pixel) - int((argb >> 16) & 0xFF)) <= tolerance
        && std::abs(qGreen(pixel) - int((argb >> 8) & 0xFF)) <= tolerance
        && std::abs(qBlue(pixel) - int(argb & 0xFF)) <= tolerance;
}

using TBandPainter = void (*)(TGPBitmap&, const TGPRectF&, const QList<TColor>&, int&, int, REAL);

} // namespace

TEST(ColorBands, EachDirectionContinuesAndWrapsTheIndex)
{
    struct Probe {
        int along;
        TColor color;
    };
    // The probe positions run along the bands from the left or top edge, also for painters that
    // start at the far end, whose first colour is therefore expected at 89.
    struct Case {
        const char* what;
        TBandPainter paint;
        bool horizontal;
        int indexIn;
        int indexOut;
        std::vector<Probe> probes;
    };
    // Three bands of 30 over 90 units; each band is one unit longer and the next one covers it.
    const Case cases[] = {
        { "left to right from the last colour", PaintColorBandsLeftToRight, true, 2, 2,
            { { 0, Blue }, { 30, Red }, { 60, Green }, { 89, Blue } } },
        { "top to bottom", PaintColorBandsTopToBottom, false, 0, 0,
            { { 0, Red }, { 30, Green }, { 60, Blue } } },
        { "right to left", PaintColorBandsRightToLeft, true, 0, 0,
            { { 89, Red }, { 59, Green }, { 29, Blue } } },
        { "bottom to top", PaintColorBandsBottomToTop, false, 1, 1,
            { { 89, Green }, { 59, Blue }, { 29, Red } } },
        { "index beyond the list starts at the first colour", PaintColorBandsLeftToRight, true, 7, 0,
            { { 0, Red }, { 30, Green } } },
    };
    for (const Case& c : cases) {
        // The bitmap is 100 long and the bands fill 90, which leaves white pixels to reveal a last
        // band that runs too far.
        TGPBitmap bitmap(c.horizontal ? 100 : 10, c.horizontal ? 10 : 100);
        bitmap.Image().fill(Qt::white);
        int index = c.indexIn;
        const TGPRectF rect = c.horizontal ? TGPRectF(0, 0, 90, 10) : TGPRectF(0, 0, 10, 90);
        c.paint(bitmap, rect, RGB, index, 3, 30);
        // Three bands over three colours lead back to the starting index, 2 to 2; a start of 7 is
        // first taken as 0 and so ends at 0.
        EXPECT_EQ(index, c.indexOut) << c.what;
        for (const Probe& p : c.probes) {
            const QRgb pixel
                = c.horizontal ? bitmap.Image().pixel(p.along, 5) : bitmap.Image().pixel(5, p.along);
            EXPECT_TRUE(Near(pixel, p.color)) << c.what << " at " << p.along << ": " << std::hex << pixel;
        }
        // The overlap of the last band stays inside the rectangle.
        const QRgb beyond = c.horizontal ? bitmap.Image().pixel(90, 5) : bitmap.Image().pixel(5, 90);
        EXPECT_EQ(beyond, 0xFFFFFFFFu) << c.what;
    }
}

TEST(ColorBands, NothingForAnEmptyListOrNoBands)
{
    TGPBitmap bitmap(20, 20);
    bitmap.Image().fill(Qt::white);
    int index = 1;
    PaintColorBandsLeftToRight(bitmap, TGPRectF(0, 0, 20, 20), {}, index, 3, 5);
    PaintColorBandsLeftToRight(bitmap, TGPRectF(0, 0, 20, 20), RGB, index, 0, 5);
    // Neither call painted a band, so the index must not have moved; with an empty list there is
    // also no length to wrap it by.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(bitmap.Image().pixel(10, 10), 0xFFFFFFFFu);
}

TEST(ColorBandsGDI, SectionsWrapTheIndexWithoutReadingPastTheList)
{
    QImage image(120, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    int index = 1;
    {
        QPainter dc(&image);
        PaintColorBandsGDI(dc, QRect(0, 0, 120, 10), RGB, index, 4, 30);
    }
    // Sections: green -> blue, blue -> red (the wrap), red -> green, green -> blue.
    EXPECT_EQ(index, 2);
    const std::vector<std::pair<int, TColor>> probes
        = { { 0, Green }, { 30, Blue }, { 60, Red }, { 90, Green }, { 119, Blue } };
    // The pixel at 119 is one thirtieth short of the section's end, about 8.5 levels away from
    // pure blue, which the tolerance of 12 allows.
    for (const auto& [x, color] : probes)
        EXPECT_TRUE(Near(image.pixel(x, 5), color, 12)) << x << ": " << std::hex << image.pixel(x, 5);
}

TEST(BandGradient, NarrowRectanglesGetABandPerColumn)
{
    QImage image(60, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter dc(&image);
        PaintBandGradient(dc, QRect(5, 0, 50, 4), 0x000000, 0xFFFFFF);
    }
    EXPECT_EQ(image.pixel(4, 1), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixel(55, 1), QColor(Qt::red).rgb());
    for (int x = 5; x < 55; ++x) {
        // Fifty columns give fifty bands in steps of 5.1 levels. Halves go to the even number:
        // column 20 is 255 * 15 / 50 = 76.5 and must be 76, where ordinary rounding would give 77.
        // The last column, 54, reaches 250 and not white.
        EXPECT_EQ(qRed(image.pixel(x, 1)), RoundHalfEven(255.0 * (x - 5) / 50)) << x;
    }

    // Wide rectangles: 128 bands.
    QImage wide(512, 2, QImage::Format_RGB32);
    {
        QPainter dc(&wide);
        PaintBandGradient(dc, wide.rect(), 0x000000, 0xFFFFFF);
    }
    EXPECT_EQ(qRed(wide.pixel(0, 0)), 0);
    // 512 columns over 128 bands make 4 columns a band, so columns 0 to 3 are equal and column 4
    // starts the next shade.
    EXPECT_EQ(wide.pixel(0, 0), wide.pixel(3, 0));
    EXPECT_NE(wide.pixel(3, 0), wide.pixel(4, 0));
}
