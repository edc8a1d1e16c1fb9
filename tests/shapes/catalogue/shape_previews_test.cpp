// The chooser's previews and order, and the sheet of the previews in chooser order for a
// person to look at (saved with TEST_ARTIFACTS_DIR set).

#include "catalogue_test_support.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_pen.h"
#include "shapes/shape_builders.h"
#include "shapes/shape_previews.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

using cattest::kWhite;
const QRgb kPreviewColor = qRgb(0x20, 0xB2, 0xAA);

const TGPPolygonBitmaps& Previews()
{
    const TGPPolygonBitmaps* previews = PolygonBitmaps();
    if (!previews)
        throw std::runtime_error("no previews after the start-up");
    return *previews;
}

TEST(ShapeChooserOrder, IsAPermutationWithTheEmptyEntryFirst)
{
    const std::array<uint16_t, 412>& order = ShapeChooserOrder();
    EXPECT_EQ(order[0], 0);
    std::array<uint16_t, 412> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::array<uint16_t, 412> all {};
    std::iota(all.begin(), all.end(), uint16_t(0));
    EXPECT_EQ(sorted, all);
    // Spot checks along the runs.
    EXPECT_EQ(order[12], 92);
    EXPECT_EQ(order[28], 12);
}

TEST(ShapeChooserOrder, FillChooserHandsOverTheNumbers)
{
    TGPPolygonBitmaps& previews = const_cast<TGPPolygonBitmaps&>(Previews());
    QList<int> numbers;
    previews.FillChooser([&](const QList<int>& n) { numbers = n; });
    ASSERT_EQ(numbers.size(), 411);
    EXPECT_EQ(numbers.mid(0, 3), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(numbers.mid(409), (QList<int> { 376, 377 }));

    previews.WithEmptyEntry = 1;
    previews.FillChooser([&](const QList<int>& n) { numbers = n; });
    previews.WithEmptyEntry = 0;
    ASSERT_EQ(numbers.size(), 412);
    EXPECT_EQ(numbers.front(), 0);

    previews.FillChooser({}); // no chooser: nothing to do
    EXPECT_EQ(previews.GetShapeName(19), QString());
}

TEST(ShapePreviews, DrawPreviewStretchesKnownNumbersOnly)
{
    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        Previews().DrawPreview(painter, QRect(0, 0, 64, 64), 0);
        Previews().DrawPreview(painter, QRect(0, 0, 64, 64), 412);
        Previews().DrawPreview(painter, QRect(0, 0, 64, 64), -1);
    }
    EXPECT_EQ(canvas.pixel(32, 32), qRgb(0, 0, 0));
    {
        QPainter painter(&canvas);
        Previews().DrawPreview(painter, QRect(0, 0, 64, 64), 1);
    }
    EXPECT_EQ(canvas.pixel(32, 32), kPreviewColor);
    EXPECT_EQ(canvas.pixel(2, 2), kPreviewColor);
    EXPECT_EQ(canvas.pixel(61, 61), kPreviewColor);
}

TEST(ShapePreviews, PicturesAreSmallFilledFigures)
{
    const QList<QImage>& bitmaps = Previews().Bitmaps;
    ASSERT_EQ(bitmaps.size(), 411);
    EXPECT_EQ(bitmaps[0].size(), QSize(32, 32));
    EXPECT_EQ(bitmaps[0].depth(), 24);
    // 88: the half disc fills only the upper half.
    const QImage& halfDisc = bitmaps[88 - 1];
    EXPECT_EQ(halfDisc.pixel(16, 8), kPreviewColor);
    for (int y = 18; y < 32; y += 3)
        for (int x = 0; x < 32; x += 3)
            ASSERT_EQ(halfDisc.pixel(x, y), kWhite) << x << ", " << y;
    // 126: a disc with a star-shaped hole.
    const QImage& emblem = bitmaps[126 - 1];
    EXPECT_EQ(emblem.pixel(16, 16), kWhite); // inside the star
    EXPECT_EQ(emblem.pixel(16, 8), kWhite);
    EXPECT_EQ(emblem.pixel(4, 16), kPreviewColor); // disc beside the star
    EXPECT_EQ(emblem.pixel(16, 28), kPreviewColor); // disc between the lower points
    EXPECT_EQ(emblem.pixel(0, 0), kWhite); // outside the disc
}

// Numbers whose builders come later show the engine's stand-in, the filled box.
TEST(ShapePreviews, NumbersWithoutBuilderShowTheRectangle)
{
    const QList<QImage>& bitmaps = Previews().Bitmaps;
    int placeholders = 0;
    for (int n = 2; n <= kMaxShapeNumber; ++n) {
        const bool built = IsCompoundShape(n) ? CompoundBuilderOf(n) != nullptr
                                              : OutlineBuilderOf(n) != &BuildRectangleShape;
        if (built)
            continue;
        ++placeholders;
        EXPECT_EQ(bitmaps[n - 1], bitmaps[0]) << n;
    }
    // Numbers up to 162 are all built.
    for (int n = 2; n <= 162; ++n)
        EXPECT_NE(bitmaps[n - 1], bitmaps[0]) << n;
    RecordProperty("placeholders", placeholders);
}

// --- pictures to look at ---

TEST(ShapeCatalogueArtifacts, PreviewsInChooserOrder)
{
    constexpr int kCell = 44, kColumns = 20;
    QList<int> numbers;
    Previews().FillChooser([&](const QList<int>& n) { numbers = n; });
    const int rows = int((numbers.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        for (int i = 0; i < numbers.size(); ++i) {
            const QRect cell((i % kColumns) * kCell, (i / kColumns) * kCell, kCell, kCell);
            Previews().DrawPreview(painter, QRect(cell.x() + 6, cell.y() + 11, 32, 32), numbers[i]);
            painter.drawText(
                cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(numbers[i]));
        }
    }
    testsupport::SaveArtifact(sheet, "catalogue_previews_chooser_order");
    EXPECT_EQ(sheet.pixel(6 + 16, 11 + 16), kPreviewColor); // shape 1, first in the order
}

} // namespace
