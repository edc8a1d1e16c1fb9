// End to end: a field list with a frame of each kind goes through the file form and comes out
// of a PDF page as it looks on the screen.

#include "base/my_graphics.h"
#include "document/felder.h"
#include "fills/fill_info.h"
#include "fills/plain_fills.h"
#include "tests/document/frames/frames_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>

using namespace fieldtest;
using namespace frametest;

namespace {

void PaintAll(TFelder& felder, TGPGraphics& g)
{
    for (int i = 0; i < felder.GetCount(); ++i)
        felder.Items(i)->Paint(g);
}

} // namespace

TEST(FramesPrinted, FieldListRoundTripsAndPrintsLikeTheScreen)
{
    RegisterFrameFieldKind();
    TSheetFixture fixture;
    TFelder felder(nullptr);
    const TGPRectF places[] = { { 50, 50, 600, 400 }, { 750, 50, 600, 400 }, { 50, 550, 600, 400 },
        { 750, 550, 600, 400 }, { 50, 1050, 600, 400 } };
    for (uint8_t art = 0; art <= 4; ++art) {
        auto f = MakeFrame(fixture.Area, places[art].X, places[art].Y, places[art].Width, places[art].Height);
        f->Art = art;
        f->Fuellung->SetBaseFill(TFillBlending::CreateWithColors(0, 0xFFFFF0C0, 0xFFFFF0C0).release());
        f->Fuellung->Visible = true;
        if (art == 2) {
            f->SRQuelle = 1;
            f->SetSymbolGrafikH(TwoColourEmf(), 60, 40);
        }
        if (art == 3)
            f->Muster[0].Farbverlauf = true;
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
        g.ScaleTransform(REAL(scale), REAL(scale), MatrixOrderAppend);
        PaintAll(back, g);
    }
    testsupport::SaveArtifact(screen, QStringLiteral("frames_screen"));

    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("rahmen.pdf"));
    {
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
    if (page.isNull())
        GTEST_SKIP() << "no PDF rasteriser installed";
    testsupport::SaveArtifact(page, QStringLiteral("frames_pdf_page"));
    const testsupport::TPageDifference diff = testsupport::ComparePages(screen, page);
    ASSERT_GT(diff.Inked, 10000);
    EXPECT_LT(diff.Differing, diff.Inked / 25) << diff.Differing << " of " << diff.Inked;
}
