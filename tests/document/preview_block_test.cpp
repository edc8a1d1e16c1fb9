/*
 * Checks the preview picture a card writes into its file: its scale, its colours, the flag raised
 * while it is painted, and how a reader passes over it. Each test writes a block into memory
 * through a callback that does the painting, then reads the bytes back from the start. The block
 * begins with a boolean; when it is true a picture record follows. The painting flag and the
 * display options are global, so a test must leave them as it found them.
 */
#include "base/my_graphics.h"
#include "base/picture_records.h"
#include "base/program_state.h"
#include "document/feld_flaeche.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/document_test_support.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using doctest::TBytesReader;
using doctest::Written;

class PreviewBlock : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so all of them share one fake printer.
    static void SetUpTestSuite() { doctest::InstallFakePrinter(); }
};

TEST_F(PreviewBlock, HalfSizePngOfPageOneAndSkippedExactly)
{
    TLayoutKarte sheet;
    sheet.SetCardType(21); // page 1 is 1485 x 2100
    bool flagWhilePainting = false;
    const QByteArray bytes = Written([&](TWriter& w) {
        sheet.WritePreviewImageBlock(w, [&](TMyGraphics& g) {
            // The flag has to be sampled inside the callback, since it is down again once the
            // block is written.
            flagWhilePainting = PaintingPreviewBlock;
            TGPSolidBrush red(0xFFFF0000);
            g.FillRectangle(&red, TGPRectF(0, 0, 100, 100)); // 10 mm: 50 pixels
        });
        // A marker right behind the block: a skip that stops short or runs too far cannot read
        // 4711 next.
        w.WriteInteger(int32_t(4711));
    });
    EXPECT_TRUE(flagWhilePainting);
    EXPECT_FALSE(PaintingPreviewBlock);

    TBytesReader in(bytes, 17, 27);
    ASSERT_TRUE(in.Reader().ReadBoolean());
    QByteArray png;
    ASSERT_TRUE(ReadPictureRecord(in.Reader(), png));
    const QImage preview = QImage::fromData(png, "PNG");
    EXPECT_EQ(preview.size(), QSize(742, 1050)); // 742.5 rounds to even
    // The red square ends at pixel 50, so 25 lies inside it and 75 on the white ground.
    EXPECT_EQ(preview.pixel(25, 25), 0xFFFF0000u);
    EXPECT_EQ(preview.pixel(75, 75), 0xFFFFFFFFu);

    TBytesReader skip(bytes, 17, 27);
    TLayoutKarte::SkipPreviewImageBlock(skip.Reader());
    EXPECT_EQ(skip.Reader().ReadInteger(), 4711);
    EXPECT_TRUE(skip.AtEnd());
}

// The stored preview shows the card as printed, also while the page view shows draft boxes.
TEST_F(PreviewBlock, DraftViewKeepsTheRealFillsInThePreview)
{
    TLayoutKarte sheet;
    sheet.SetCardType(21);
    TKartenSeite& side = *sheet.GetOutside();
    side.GetFill()->Visible = true;
    // Both blend colours are equal, which makes the fill uniform and lets a single pixel be
    // compared exactly.
    side.GetFill()->SetBaseBlending(*TFillBlending::CreateWithColors(2, 0xFFFF0000, 0xFFFF0000));
    TLayoutBereich& page1 = *sheet.GetBereich1();
    page1.ResetWorkRect();
    TFeldFlaeche field(&page1, nullptr, 400, 400);
    field.Width = 600;
    field.Height = 600;
    field.Fill->Visible = true;
    field.Fill->SetBaseBlending(*TFillBlending::CreateWithColors(2, 0xFF0000FF, 0xFF0000FF));
    field.Recalc();

    const bool draft = DisplayOptions.Entwurf;
    DisplayOptions.Entwurf = true;
    const QByteArray bytes = Written([&](TWriter& w) {
        sheet.WritePreviewImageBlock(w, [&](TMyGraphics& g) {
            side.PaintBackground(g);
            field.Paint(g, TPaintContext());
        });
    });
    EXPECT_TRUE(DraftViewActive()); // the page view stays in draft view
    // Restored before the first ASSERT, which would leave the test early and carry draft view into
    // later tests.
    DisplayOptions.Entwurf = draft;

    TBytesReader in(bytes, 17, 27);
    ASSERT_TRUE(in.Reader().ReadBoolean());
    QByteArray png;
    ASSERT_TRUE(ReadPictureRecord(in.Reader(), png));
    const QImage preview = QImage::fromData(png, "PNG");
    // Pixel 100 is unit 200, before the field's start at 400; pixel 220 is unit 440, just inside
    // it.
    EXPECT_EQ(preview.pixel(100, 100), 0xFFFF0000u); // the side's fill
    // The field's fill, two units a pixel, away from where a draft box has its label.
    EXPECT_EQ(preview.pixel(220, 220), 0xFF0000FFu);
}

TEST_F(PreviewBlock, FlagClearedWhenPaintingFails)
{
    TLayoutKarte sheet;
    sheet.SetCardType(4);
    // The exception must reach the caller and still lower the flag on its way out.
    EXPECT_THROW(Written([&](TWriter& w) {
        sheet.WritePreviewImageBlock(w, [](TMyGraphics&) { throw Exception(QStringLiteral("kaputt")); });
    }),
        Exception);
    EXPECT_FALSE(PaintingPreviewBlock);
}

TEST_F(PreviewBlock, SkippingAnEmptyBlockAndABadOne)
{
    TBytesReader none(Written([](TWriter& w) {
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(7));
    }),
        17, 27);
    // With false in front, the boolean is the whole block, so 7 comes next.
    TLayoutKarte::SkipPreviewImageBlock(none.Reader());
    EXPECT_EQ(none.Reader().ReadInteger(), 7);

    // A length beyond the end of the file is an error, not a jump.
    QByteArray bad = Written([](TWriter& w) { w.WriteBoolean(true); });
    bad.append(char(vaBinary));
    // Positive and only 15 below the int32 maximum, so a test for negative lengths misses it,
    // while just three bytes follow.
    const int32_t huge = 0x7FFFFFF0;
    bad.append(reinterpret_cast<const char*>(&huge), 4);
    bad.append("abc");
    TBytesReader badReader(bad, 17, 27);
    EXPECT_THROW(TLayoutKarte::SkipPreviewImageBlock(badReader.Reader()), EReadError);
}

} // namespace
