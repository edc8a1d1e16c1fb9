// End to end: a field list with a frame of each kind goes through the file form and comes out
// of a PDF page as it looks on the screen; each kind alone stays small and matches it closely.

#include "base/my_graphics.h"
#include "document/felder.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "tests/document/frames/frames_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

using namespace fieldtest;
using namespace frametest;

namespace {

// Paints the fields in list order, each with a default paint context. Screen and PDF both go
// through here, so a difference between them can't come from the order of painting.
void PaintAll(TFelder& felder, TGPGraphics& g)
{
    for (int i = 0; i < felder.GetCount(); ++i)
        felder.Items(i)->Paint(g, TPaintContext());
}

} // namespace

TEST(FramesPrinted, FieldListRoundTripsAndPrintsLikeTheScreen)
{
    // Must come before the list is read back, because the fields are created by their registered
    // kind.
    RegisterFrameFieldKind();
    TSheetFixture fixture;
    TFelder felder(nullptr);
    const TGPRectF places[] = { { 50, 50, 600, 400 }, { 750, 50, 600, 400 }, { 50, 550, 600, 400 },
        { 750, 550, 600, 400 }, { 50, 1050, 600, 400 } };
    for (uint8_t art = 0; art <= 4; ++art) {
        auto f = MakeFrame(fixture.Area, places[art].X, places[art].Y, places[art].Width, places[art].Height);
        f->Art = art;
        // Both colours of the blend are equal, which gives an even area. The frame takes over the
        // raw pointer that release() hands out.
        f->Fuellung->SetBaseFill(TFillBlending::CreateWithColors(0, 0xFFFFF0C0, 0xFFFFF0C0).release());
        f->Fuellung->Visible = true;
        if (art == 2) {
            f->SRQuelle = 1;
            f->SetSymbolGrafikH(TwoColourEmf(), 60, 40);
        }
        if (art == 3)
            f->Muster[0].Farbverlauf = true;
        // The frame moves into the list, so everything about it has to be set before this line.
        felder.Add(std::move(f));
    }
    const QByteArray bytes = doctest::Written([&](TWriter& w) { felder.WriteToWriter(w); });
    TFelder back(nullptr);
    doctest::TBytesReader in(bytes, 17, 27);
    back.ReadFromReader(in.Reader());
    ASSERT_EQ(back.GetCount(), 5);
    EXPECT_EQ(doctest::Written([&](TWriter& w) { back.WriteToWriter(w); }), bytes);

    // The screen at 300 dpi: an A6 page of 1050 x 1480 tenths.
    const double scale = 300 / 254.0;
    QImage screen(int(1050 * scale), int(1480 * scale), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        TGPGraphics g(&screen);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.TranslateTransform(-fixture.Area->WorkRect.X, -fixture.Area->WorkRect.Y);
        // Appending makes the scale act after the translation, so WorkRect is subtracted in layout
        // units. The printer part below gets the same result by scaling first and then prepending
        // the translation.
        g.ScaleTransform(REAL(scale), REAL(scale), MatrixOrderAppend);
        PaintAll(back, g);
    }
    testsupport::SaveArtifact(screen, QStringLiteral("frames_screen"));

    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("rahmen.pdf"));
    {
        // The block ends before the PDF is opened for reading: the graphics goes first, then the
        // writer, which completes the file.
        QPdfWriter writer(pdf);
        testsupport::UseA6At300Dpi(writer);
        const auto g = TMyGraphics::CreateForPrinter(&writer, true);
        g->SetSmoothingMode(SmoothingModeAntiAlias);
        g->ScaleTransform(0.1f / g->Scale, 0.1f / g->Scale);
        g->TranslateTransform(-fixture.Area->WorkRect.X, -fixture.Area->WorkRect.Y);
        PaintAll(back, *g);
    }
    ASSERT_TRUE(QFile::exists(pdf));
    const QImage page = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    // Without a rasteriser only the comparison of the pages is skipped, the round trip has been
    // checked by then.
    if (page.isNull())
        GTEST_SKIP() << "no PDF rasteriser installed";
    testsupport::SaveArtifact(page, QStringLiteral("frames_pdf_page"));
    const testsupport::TPageDifference diff = testsupport::ComparePages(screen, page);
    // Two blank pages would agree perfectly, so enough ink is required before the share of
    // differing pixels, under 4 percent, means anything.
    ASSERT_GT(diff.Inked, 10000);
    EXPECT_LT(diff.Differing, diff.Inked / 25) << diff.Differing << " of " << diff.Inked;
}

namespace {

// A frame of the kind as the test above sets it, over most of the A6 page.
std::unique_ptr<TFeldRahmen> FrameOfKind(TLayoutBereich* area, uint8_t art)
{
    // Leaves the frame inside the 1050 by 1480 page, ending at 990 and 1360.
    auto f = MakeFrame(area, 60, 60, 930, 1300);
    f->Art = art;
    f->Fuellung->SetBaseFill(TFillBlending::CreateWithColors(0, 0xFFFFF0C0, 0xFFFFF0C0).release());
    f->Fuellung->Visible = true;
    if (art == 2) {
        f->SRQuelle = 1;
        f->SetSymbolGrafikH(TwoColourEmf(), 60, 40);
    }
    if (art == 3)
        f->Muster[0].Farbverlauf = true;
    return f;
}

} // namespace

// Each frame kind on its own page, held to the fill table's bounds: the PDF in proportion to the
// page, and the page as the screen within a pixel at 150 dpi.
class FrameKindPrinted : public ::testing::TestWithParam<int> { };

TEST_P(FrameKindPrinted, StaysSmallAndLooksAsOnTheScreen)
{
    RegisterFrameFieldKind();
    TSheetFixture fixture;
    const std::unique_ptr<TFeldRahmen> frame = FrameOfKind(fixture.Area, uint8_t(GetParam()));
    // Both outputs share this drawing. The caller sets its scale first, and the translation added
    // here then counts in layout units.
    const auto placed = [&](TGPGraphics& g) {
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.TranslateTransform(-fixture.Area->WorkRect.X, -fixture.Area->WorkRect.Y);
        frame->Paint(g, TPaintContext());
    };
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("rahmen.pdf"));
    {
        QPdfWriter writer(pdf);
        testsupport::UseA6At300Dpi(writer);
        const auto g = TMyGraphics::CreateForPrinter(&writer, true);
        g->ScaleTransform(0.1f / g->Scale, 0.1f / g->Scale);
        placed(*g);
    }
    const qint64 bytes = QFileInfo(pdf).size();
    ASSERT_GT(bytes, 0);
    EXPECT_LT(bytes, 2 * 1024 * 1024);
    constexpr int kDpi = 150;
    // Converting a null image gives a null image again, so the check for a missing rasteriser
    // still works after it.
    const QImage page = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")), kDpi)
                            .convertToFormat(QImage::Format_RGB32);
    if (page.isNull())
        GTEST_SKIP() << "no PDF rasteriser installed";
    // The size comes from the rasterised page, so rounding in the rasteriser can't make the two
    // images differ in size.
    QImage screen(page.size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        TGPGraphics g(&screen);
        g.ScaleTransform(REAL(kDpi / 254.0), REAL(kDpi / 254.0));
        placed(g);
    }
    const int off = testsupport::PixelsOffByMoreThanAPixel(page, screen, 64);
    // Allows one pixel in 2000. For a page of 620 by 874 pixels that is 270.
    EXPECT_LE(off, page.width() * page.height() / 4 / 500) << off << " pixels";
    // EXPECT_LE lets the test go on, so both images can be kept for a look when the limit is
    // passed.
    if (off > page.width() * page.height() / 4 / 500) {
        testsupport::SaveArtifact(page, QStringLiteral("frame_kind_%1_page").arg(GetParam()));
        testsupport::SaveArtifact(screen, QStringLiteral("frame_kind_%1_screen").arg(GetParam()));
    }
}

// The end of Range is exclusive, which gives the kinds 0 to 4.
INSTANTIATE_TEST_SUITE_P(EveryKind, FrameKindPrinted, ::testing::Range(0, 5));
