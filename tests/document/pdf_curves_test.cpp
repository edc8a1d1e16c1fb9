// Round fields printed into a PDF keep their curves: the fill's clip, the fill and the border go
// in as Bézier curves (an ellipse once went in as 256 straight pieces), and the page still looks
// as the same field on the screen.
#include "base/my_graphics.h"
#include "base/pdf_compactor.h"
#include "document/feld_form.h"
#include "document/feld_shape.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "shapes/catalogue/shape_catalogue.h"
#include "tests/document/field_test_fakes.h"
#include "tests/print_into_pdf.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

using namespace fieldtest;

namespace {

constexpr int kDpi = 150;

struct TCurvedCase {
    const char* Name;
    std::function<std::unique_ptr<TFeldBasis>(TLayoutBereich*)> Make;
    int MinCurves; // `c` operators the page must hold at least: the fill's clip and the border
};

void PrintTo(const TCurvedCase& c, std::ostream* out)
{
    *out << c.Name;
}

// A half-transparent blue fill and a red border of 1.5 points, as a user sets them.
template <class T> void Dress(T& field)
{
    field.Fill = TFillInfo::CreateWithBlend(0, 0x803A86FF, 0x803A86FF, true, fvsByOwner);
    field.Line = std::make_unique<TLineInfo>(0, 0xFFC9184A, 0xFFC9184A, 5.3f);
    field.BorderVisible = true;
}

std::unique_ptr<TFeldBasis> Form(TLayoutBereich* area, uint8_t type)
{
    auto form = std::make_unique<TFeldForm>(area, nullptr, REAL(150), REAL(150));
    form->IsNew = false;
    form->Width = 700;
    form->Height = 500;
    form->FormType = type;
    Dress(*form);
    form->Recalc();
    return form;
}

// With a border the fill is clipped to the figure inside the border's widened outer contour.
std::unique_ptr<TFeldBasis> CatalogueShape(TLayoutBereich* area, int number, bool border)
{
    auto shape = std::make_unique<TFeldShape>(area, nullptr, REAL(150), REAL(150));
    shape->IsNew = false;
    shape->Width = 700;
    shape->Height = 500;
    shape->Recalc();
    shape->SetShapeType(number);
    Dress(*shape);
    shape->BorderVisible = border;
    return shape;
}

// An ellipse or a rounded rectangle whose fill reaches under the whole line or ends at its inner
// edge: the fill's clip is the line's outer or inner side, with its curves. The line lets the
// fill through, so that the page shows where the clip runs under it.
std::unique_ptr<TFeldBasis> ShapeWithFillByLine(TLayoutBereich* area, int number, uint8_t position)
{
    auto shape = CatalogueShape(area, number, true);
    auto& line = static_cast<TFeldShape&>(*shape).Line;
    line = std::make_unique<TLineInfo>(0, 0x60C9184A, 0x60C9184A, 5.3f);
    line->Position = position;
    return shape;
}

// The drawing operators `c` and `l` in the file's streams.
std::pair<int, int> CurvesAndLines(const QString& pdf)
{
    int curves = 0, lines = 0;
    for (const QByteArray& word : testsupport::PdfStreams(pdf).simplified().split(' ')) {
        curves += word == "c";
        lines += word == "l";
    }
    return { curves, lines };
}

class PdfCurves : public ::testing::TestWithParam<TCurvedCase> {
protected:
    static void SetUpTestSuite() { EnterShapeCatalogue(); }
    TSheetFixture Fixture;
};

TEST_P(PdfCurves, FieldReachesThePdfAsCurvesAndLooksAsOnTheScreen)
{
    const TCurvedCase& c = GetParam();
    const std::unique_ptr<TFeldBasis> field = c.Make(Fixture.Area);
    testsupport::TempDir folder;
    const QString pdf = folder.file(QStringLiteral("rund.pdf"));
    testsupport::PrintIntoA6Pdf(pdf, [&](TMyGraphics& graphics) { field->Paint(graphics, TPaintContext()); });
    // Compacted as every PDF the program prints: a clip set for text that is not there goes.
    ASSERT_TRUE(CompactPdfFile(pdf));
    const auto [curves, lines] = CurvesAndLines(pdf);
    // The fill fills the field's box inside the outline's clip; straight sides, the box and the
    // page's own clip are a few lines.
    EXPECT_GE(curves, c.MinCurves);
    EXPECT_LE(lines, 24) << curves << " curves";

    const QImage page = testsupport::RenderPdfPage(pdf, folder.file(QStringLiteral("seite")), kDpi)
                            .convertToFormat(QImage::Format_RGB32);
    if (page.isNull())
        GTEST_SKIP() << "no PDF rasteriser";
    QImage screen(page.size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        TMyGraphics graphics(&screen, false, true);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.ScaleTransform(REAL(kDpi / 254.0), REAL(kDpi / 254.0));
        field->Paint(graphics, TPaintContext());
    }
    const int off = testsupport::PixelsOffByMoreThanAPixel(page, screen, 64);
    EXPECT_LE(off, page.width() * page.height() / 4 / 500) << off << " pixels";
}

INSTANTIATE_TEST_SUITE_P(RoundFields, PdfCurves,
    ::testing::Values(TCurvedCase { "Ellipse", [](TLayoutBereich* a) { return Form(a, ftEllipse); }, 2 * 4 },
        TCurvedCase {
            "AbgerundetesRechteck", [](TLayoutBereich* a) { return Form(a, ftAbgerRechteck); }, 2 * 4 },
        // Two arcs and four quarter curves, the fill's clip alone.
        TCurvedCase {
            "KatalogformMitBoegen", [](TLayoutBereich* a) { return CatalogueShape(a, 20, false); }, 6 },
        // The same with its border: the fill's clip and the border's line.
        TCurvedCase {
            "KatalogformMitRand", [](TLayoutBereich* a) { return CatalogueShape(a, 20, true); }, 2 * 6 },
        TCurvedCase { "EllipseFuellungUnterDerLinie",
            [](TLayoutBereich* a) { return ShapeWithFillByLine(a, 19, lpInner); }, 2 * 4 },
        TCurvedCase { "EllipseFuellungInnerhalbDerLinie",
            [](TLayoutBereich* a) { return ShapeWithFillByLine(a, 19, lpOuter); }, 2 * 4 },
        TCurvedCase { "AbgerundetesRechteckFuellungUnterDerLinie",
            [](TLayoutBereich* a) { return ShapeWithFillByLine(a, 2, lpInner); }, 2 * 4 },
        TCurvedCase { "AbgerundetesRechteckFuellungInnerhalbDerLinie",
            [](TLayoutBereich* a) { return ShapeWithFillByLine(a, 2, lpOuter); }, 2 * 4 }),
    [](const ::testing::TestParamInfo<TCurvedCase>& info) { return std::string(info.param.Name); });

} // namespace
