/*
 * Paints banded two-colour blends onto a grey QImage and compares single pixels with the place
 * they should hold between red (t = 0) and blue (t = 1). Tests mostly go through PaintBandKind,
 * which returns a finished canvas; PixelIs then reads the probe points that BandPoint derives from
 * the same rectangle. Probes just outside that rectangle must still show the grey. Red, blue and
 * their mixtures contain no green, so a grey pixel marks a spot the blend did not paint.
 */
#include "blends/band_blends.h"
#include "blends/blend_kinds.h"
#include "tests/blends/blend_probe.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <set>
#include <vector>

using blendprobe::Blue;
using blendprobe::Grey;
using blendprobe::PixelIs;
using blendprobe::Red;
using blendprobe::TProbe;
using blendprobe::Untouched;
using enum blendprobe::TWhere;

namespace {

// Sides chosen so that every concentric kind reaches colour 2 with 32 steps: the shrink step
// rounds to a whole unit, and with fewer units than steps the middle stops short of colour 2.
const QRect BandArea(20, 20, 192, 128);

// The default size leaves grey on all four sides of BandArea, whose last column is 211 and last
// row 147, so painting beyond it becomes visible.
QImage GreyCanvas(int w = 240, int h = 170)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Grey);
    return image;
}

// Colour 1 comes before colour 2 here, but PaintBandBlendInRect takes colour 2 first; swapping
// them would turn every expected t into 1 - t. The clip limits what is painted while the blend is
// still laid out over BandArea.
QImage PaintBandKind(
    int kind, TColor color1 = Red, TColor color2 = Blue, int steps = 32, QRect clip = BandArea)
{
    QImage image = GreyCanvas();
    QPainter dc(&image);
    PaintBandBlendInRect(dc, clip, BandArea, 2, steps, kind, color2, color1);
    return image;
}

QPoint BandPoint(blendprobe::TWhere where)
{
    // An inset of 1 keeps the probes inside the area: TL is (21, 21), BR is (210, 146) and Centre
    // is (116, 84).
    return blendprobe::ProbePoint(where, BandArea, 1);
}

// A tolerance of 0.1 allows 25.5 of 255 levels in red and in blue, while two neighbouring bands
// out of 32 differ by about 8.
struct TBandPoint {
    blendprobe::TWhere where;
    double t;
    double tolerance = 0.1;
};

} // namespace

TEST(BandBlend, KindsAtTheirCharacteristicPoints)
{
    const std::vector<std::pair<int, std::vector<TBandPoint>>> cases = {
        { bfColor1, { { TL, 0 }, { BR, 0 } } },
        { bfColor2, { { TL, 1 }, { BR, 1 } } },
        { bfVert, { { Top, 0 }, { Bottom, 1 }, { Centre, 0.5 } } },
        { bfVertM, { { Top, 0 }, { Bottom, 0 }, { Centre, 1 } } },
        { bfHorz, { { Left, 0 }, { Right, 1 }, { Centre, 0.5 } } },
        { bfHorzM, { { Left, 0 }, { Right, 0 }, { Centre, 1 } } },
        { bfVertR, { { Top, 1 }, { Bottom, 0 } } },
        { bfHorzR, { { Left, 1 }, { Right, 0 } } },
        { bfSquareM, { { Centre, 1 }, { TL, 0 }, { Left, 0 } } },
        { bfSquareTL, { { TL, 1 }, { BR, 0 }, { Right, 0 } } },
        { bfSquareTR, { { TR, 1 }, { BL, 0 } } },
        { bfSquareBL, { { BL, 1 }, { TR, 0 } } },
        { bfSquareBR, { { BR, 1 }, { TL, 0 } } },
        { bfRectM, { { Centre, 1 }, { TL, 0 }, { BR, 0 } } },
        { bfRectTL, { { TL, 1 }, { BR, 0 } } },
        { bfRectTR, { { TR, 1 }, { BL, 0 } } },
        { bfRectBL, { { BL, 1 }, { TR, 0 } } },
        { bfRectBR, { { BR, 1 }, { TL, 0 } } },
        { bfCircular, { { Centre, 1 }, { TL, 0 } } },
        { bfElliptic, { { Centre, 1 }, { TL, 0 } } },
        { bfRounded, { { Centre, 1 }, { TL, 0 } } },
        { bfOval, { { Centre, 1 }, { TL, 0 } } },
        { bfConic, { { Right, 1 }, { Left, 0 }, { Top, 0.5 } } },
        { bfDiagTL, { { TL, 0 }, { BR, 1 }, { Centre, 0.5 } } },
        { bfDiagTR, { { TR, 0 }, { BL, 1 }, { Centre, 0.5 } } },
        { bfDiagBL, { { BL, 0 }, { TR, 1 }, { Centre, 0.5 } } },
        { bfDiagBR, { { BR, 0 }, { TL, 1 }, { Centre, 0.5 } } },
        { bfToOuter, { { TL, 1 }, { Centre, 0 } } },
        { bfToInner, { { TL, 0 }, { Centre, 1 } } },
    };
    for (const auto& [kind, at] : cases) {
        SCOPED_TRACE(BlendKindName(kind).toStdString());
        const QImage image = PaintBandKind(kind);
        for (const TBandPoint& a : at)
            EXPECT_TRUE(
                PixelIs(image, { BandPoint(a.where).x(), BandPoint(a.where).y(), a.t, a.tolerance }, Grey))
                << a.where;
        // Column 19 is the last one before the area; row 148 in the next check is the first one
        // below it.
        EXPECT_TRUE(PixelIs(image, { 19, 84, Untouched }, Grey));
        EXPECT_TRUE(PixelIs(image, { 116, 148, Untouched }, Grey));
    }
    // Kinds without bands and those beyond the table paint nothing.
    for (int kind : { int(bfDiagForew), int(bfDiagBackw), 31, -1 })
        EXPECT_TRUE(PixelIs(PaintBandKind(kind), { 116, 84, Untouched }, Grey)) << kind;
}

TEST(BandBlend, NothingShowsWhereNoColourIsGiven)
{
    EXPECT_TRUE(PixelIs(PaintBandKind(bfVert, clNoColor, clNoColor), { 100, 70, Untouched }, Grey));
    // The kind decides which colour counts: bfColor1 without colour 1 paints nothing although
    // colour 2 is given, and bfColor2 is the mirror case.
    EXPECT_TRUE(PixelIs(PaintBandKind(bfColor1, clNoColor, Blue), { 100, 70, Untouched }, Grey));
    EXPECT_TRUE(PixelIs(PaintBandKind(bfColor2, Red, clNoColor), { 100, 70, Untouched }, Grey));
}

TEST(BandBlend, TransparentEndFadesIntoTheBackground)
{
    // Colour 1 is none: the top shows the background, the bottom is blue, between them a fade.
    const QImage image = PaintBandKind(bfVert, clNoColor, Blue, 128);
    // Row 20 is the very start of the fade, where the missing colour adds nothing, so the grey
    // must match exactly and not just within a tolerance.
    EXPECT_EQ(image.pixel(100, 20), Grey);
    EXPECT_TRUE(PixelIs(image, { 100, 146, 1, 0.05 }, Grey));
    // Row 84 is half way down: (84 - 20) / 128. Half blue over grey 0x80 gives roughly 0xC0 in
    // blue and 0x40 in red, so the two limits show that blue has arrived and that grey still
    // shines through.
    const QRgb middle = image.pixel(100, 84);
    EXPECT_GT(qBlue(middle), 0x80);
    EXPECT_GT(qRed(middle), 0x10);
    EXPECT_EQ(image.pixel(100, 10), Grey);

    // Kind 0 with only colour 1 visible is a plain fill.
    EXPECT_TRUE(PixelIs(PaintBandKind(bfColor1, Red, clNoColor), { 100, 70, 0, 0 }, Grey));
}

TEST(BandBlend, StepsBelowThreeCountAsThree)
{
    // The set keeps a colour once however many rows repeat it, so its size is the number of
    // different bands along column 100.
    std::set<QRgb> colours;
    const QImage image = PaintBandKind(bfVert, Red, Blue, 1);
    for (int y = 20; y < 148; ++y)
        colours.insert(image.pixel(100, y));
    // Entries 0, 1 and 2 of four; entry 3 starts at the bottom edge.
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_EQ(image.pixel(100, 20), 0xFFFF0000u);
}

TEST(BandBlend, ClipRectangleAndEmptyRectangle)
{
    // The clip ends at column 99 while the blend keeps its full width of 192, so column 120 lies
    // inside the blend but outside the clip.
    const QImage clipped = PaintBandKind(bfHorz, Red, Blue, 128, QRect(20, 20, 80, 128));
    EXPECT_TRUE(PixelIs(clipped, { 21, 84, 0 }, Grey));
    EXPECT_TRUE(PixelIs(clipped, { 120, 84, Untouched }, Grey));

    // An empty rectangle paints over the clip's bounds; a scaled device keeps logical units.
    QImage image = GreyCanvas();
    {
        QPainter dc(&image);
        dc.scale(2, 2);
        // The probes below read image pixels 19, 21 and 178, so the region's edges at 20 and 179
        // are expected in image pixels although the painter scales by 2.
        PaintBandBlend(dc, QRegion(20, 20, 160, 100), QRect(), 2, 64, bfHorz, Blue, Red);
    }
    EXPECT_TRUE(PixelIs(image, { 21, 70, 0 }, Grey));
    EXPECT_TRUE(PixelIs(image, { 178, 70, 1 }, Grey));
    EXPECT_TRUE(PixelIs(image, { 19, 70, Untouched }, Grey));
}

TEST(BandBlend, SheetOfAllKinds)
{
    QImage sheet(8 * 120, 4 * 80, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter dc(&sheet);
        for (int kind = 0; kind < BlendKindCount; ++kind) {
            // Eight cells to a row, each with a margin of 10: kind 9 is in column 1 of row 1, so
            // its cell starts at (130, 90).
            const QRect cell(kind % 8 * 120 + 10, kind / 8 * 80 + 10, 100, 60);
            PaintBandBlendInRect(dc, cell, cell, 2, 128, kind, 0x00D7FF, 0x963C1E);
        }
        // The transparent end over a pattern.
        const QRect last(7 * 120 + 10, 3 * 80 + 10, 100, 60);
        // Cell 31 follows the last kind and is free. The pattern goes in first, so that it can
        // show through where colour 1 is missing.
        dc.fillRect(last, Qt::Dense4Pattern);
        PaintBandBlendInRect(dc, last, last, 2, 128, bfCircular, 0x00D7FF, clNoColor);
    }
    testsupport::SaveArtifact(sheet, "band_blend_kinds");
    // (60, 40) is the middle of the first cell; this catches a sheet left white, while the other
    // cells are not compared.
    EXPECT_NE(sheet.pixel(60, 40), 0xFFFFFFFFu);
}

TEST(BandBlend, SmallShapesStillReachColourTwo)
{
    // Fewer pixels than steps: the shrink step is forced up, and entries are skipped evenly.
    const QRect small(10, 10, 60, 40);
    // The points are where each kind should reach colour 2: the centre (40, 30) for centred kinds,
    // and the pixels (10, 10) and (69, 49) for those starting in a corner. From the centre there
    // are 20 rows for 128 steps.
    const std::vector<std::pair<int, QPoint>> cases = { { bfSquareM, { 40, 30 } }, { bfCircular, { 40, 30 } },
        { bfElliptic, { 40, 30 } }, { bfRectM, { 40, 30 } }, { bfSquareTL, { 10, 10 } },
        { bfRectBR, { 69, 49 } }, { bfToInner, { 40, 30 } } };
    for (const auto& [kind, point] : cases) {
        QImage image = GreyCanvas(80, 60);
        {
            QPainter dc(&image);
            PaintBandBlendInRect(dc, small, small, 2, 128, kind, Blue, Red);
        }
        EXPECT_TRUE(PixelIs(image, { point.x(), point.y(), 1, 0.1 }, Grey))
            << BlendKindName(kind).toStdString();
        // The bottom left corner is far from colour 2 in all the listed kinds, so colour 1 must
        // have survived there.
        EXPECT_TRUE(PixelIs(image, { 11, 49, 0, 0.1 }, Grey)) << BlendKindName(kind).toStdString();
    }
}

TEST(BandBlend, EveryKindCoversItsRectangle)
{
    // The loop ends at bfToInner because bfDiagForew and bfDiagBackw, which come after it, have no
    // bands and would count as one large gap.
    for (int kind = 0; kind <= bfToInner; ++kind) {
        for (const int steps : { 32, 128 }) {
            const QImage image = PaintBandKind(kind, Red, Blue, steps);
            int gaps = 0;
            for (int y = BandArea.top(); y <= BandArea.bottom(); ++y) {
                // Format_RGB32 stores a pixel as one 32-bit value with alpha 0xFF, so a row can be
                // read as QRgb and compared directly with Grey.
                const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = BandArea.left(); x <= BandArea.right(); ++x)
                    gaps += line[x] == Grey;
            }
            EXPECT_EQ(gaps, 0) << BlendKindName(kind).toStdString() << ", " << steps << " steps";
        }
    }
}
