/*
 * Draws each glyph into a small transparent image and judges the pixels, with no stored reference
 * pictures. Draw() makes the image; Ink() reduces it to the bounding box of what was painted and
 * Centroid() to its centre of weight. The test uses the box for position and size, the centroid
 * for direction, and compares mirrored images for the arrows.
 */
#include "controls/symbol_glyphs.h"
#include "tests/controls/controls_test_fixture.h"

#include <QImage>
#include <QPainter>

namespace {

QImage Draw(TSymbolGlyph glyph, const QRect& rect, QSize size = QSize(24, 24))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawSymbolGlyph(painter, rect, glyph, Qt::black);
    return image;
}

// Any alpha above 0 counts, so faint edge pixels widen the box too. An image with nothing drawn
// gives an empty rectangle.
QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Mean position weighted by alpha. The 0.5 takes each pixel at its centre, so a symmetric glyph in
// a 24x24 image comes out at exactly (12, 12). Without ink it returns (0, 0) instead of dividing
// by zero.
QPointF Centroid(const QImage& image)
{
    double sum = 0;
    QPointF at;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double a = qAlpha(image.pixel(x, y));
            sum += a;
            at += QPointF(x + 0.5, y + 0.5) * a;
        }
    return sum > 0 ? at / sum : QPointF();
}

} // namespace

TEST(SymbolGlyphs, DrawInsideTheirRectangleAndTurnAsTheirNamesSay)
{
    const TSymbolGlyph all[] = { TSymbolGlyph::ArrowUp, TSymbolGlyph::ArrowDown, TSymbolGlyph::ArrowLeft,
        TSymbolGlyph::ArrowRight, TSymbolGlyph::DropDown, TSymbolGlyph::Cross, TSymbolGlyph::CornerTopLeft,
        TSymbolGlyph::CornerTopRight, TSymbolGlyph::CornerBottomRight, TSymbolGlyph::CornerBottomLeft,
        TSymbolGlyph::CheckMark };
    QImage sheet(24 * 11, 24, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // The 11 here and in the sheet's width must follow the length of the array above.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        // A wide rectangle: the glyph stays square and centred.
        const QImage image = Draw(all[i], QRect(2, 6, 20, 12));
        const QRect ink = Ink(image);
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(QRect(2, 6, 20, 12).contains(ink));
        // The rectangle is 12 high, so a square glyph is about 12 wide; one pixel is left as
        // tolerance. One stretched to the width of 20 would fail.
        EXPECT_LE(ink.width(), 13);
        painter.drawImage(24 * i, 0, Draw(all[i], QRect(2, 2, 20, 20)));
    }
    // The painter must let go of the sheet before it is scaled and saved.
    painter.end();
    testsupport::SaveArtifact(sheet.scaled(sheet.size() * 4), "symbol_glyphs");

    // Down is up upside down, right is left mirrored, the corner arrows turn.
    const QRect square(0, 0, 24, 24);
    EXPECT_EQ(
        Draw(TSymbolGlyph::ArrowDown, square), Draw(TSymbolGlyph::ArrowUp, square).mirrored(false, true));
    EXPECT_EQ(
        Draw(TSymbolGlyph::ArrowRight, square), Draw(TSymbolGlyph::ArrowLeft, square).mirrored(true, false));
    // The weight of a corner arrow (its head) lies towards its corner.
    const std::pair<TSymbolGlyph, QPoint> corners[]
        = { { TSymbolGlyph::CornerTopLeft, { -1, -1 } }, { TSymbolGlyph::CornerTopRight, { 1, -1 } },
              { TSymbolGlyph::CornerBottomRight, { 1, 1 } }, { TSymbolGlyph::CornerBottomLeft, { -1, 1 } } };
    for (const auto& [glyph, towards] : corners) {
        // The offset from the image's centre, multiplied by the expected sign, must exceed half a
        // pixel on both axes. For the top left corner, -2 * -1 = 2 passes and +2 * -1 = -2 fails.
        const QPointF weight = Centroid(Draw(glyph, square)) - QPointF(12, 12);
        EXPECT_GT(weight.x() * towards.x(), 0.5) << int(glyph);
        EXPECT_GT(weight.y() * towards.y(), 0.5) << int(glyph);
    }
    EXPECT_LT(Ink(Draw(TSymbolGlyph::DropDown, square)).width(),
        Ink(Draw(TSymbolGlyph::ArrowDown, square)).width());
}
