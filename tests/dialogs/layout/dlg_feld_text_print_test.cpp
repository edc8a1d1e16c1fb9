// End to end: a merge text set up through the text field dialog over an own data file, the
// merge preview on the second record, the fields through the value stream, printed through the
// printer core to the PDF-file printer; the page shows what the field paints for that record.
#include "base/my_graphics.h"
#include "controls/rich_edit.h"
#include "dialogs/layout/dlg_feld_text.h"
#include "document/felder.h"
#include "printing/osk_printer.h"
#include "printing/printer_graphics.h"
#include "printing/qt_printer_backend.h"
#include "tests/dialogs/layout/text_dialogs_test_support.h"
#include "tests/pdf_test_tools.h"
#include "tests/test_support.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace dlgtest;

namespace {

constexpr double Dpi = 100;

// Page 1 of the PDF at 100 dpi.
QImage RenderPdf(const QString& pdf, const QString& prefix)
{
    if (!testsupport::RunTool(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                pdf, prefix }))
        return QImage();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The area's fields painted directly on an A4 page at 100 dpi.
QImage PaintDirectly(TFelder& fields, TLayoutBereich* area)
{
    QImage image(827, 1169, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TMyGraphics graphics(&image, false, true);
        const REAL scale = REAL(Dpi / 254.0);
        graphics.ScaleTransform(scale, scale);
        fields.PaintFieldsOfBereich(graphics, TPaintContext(), area);
    }
    return image;
}

// The dark pixels of a page and the rectangle around them.
struct TInk {
    QRect Box;
    int Dark = 0;
};
TInk PageInk(const QImage& image)
{
    TInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.Dark;
                ink.Box |= QRect(x, y, 1, 1);
            }
    return ink;
}

class DlgFeldTextPrintTest : public TDlgFeldTest {
public:
    void TearDown() override
    {
        TDlgFeldTest::TearDown();
        SetMergeData({}, {});
    }
};

} // namespace

TEST_F(DlgFeldTextPrintTest, MergeTextOfTheChosenRecordIsPrinted)
{
    SetMergeData(
        { QStringLiteral("Vorname") }, { { QStringLiteral("Anna") }, { QStringLiteral("Wilhelmine") } });
    auto field = MakeTextField(*this);
    field->Font.Size = 36;
    field->InheritFont = false;
    field->IsNew = true;

    TDlgFeldText& dialog = TDlgFeldText::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    dialog.PCText->setCurrentIndex(TDlgFeldText::TextPageSerie);
    dialog.RESDText->setFocus(Qt::OtherFocusReason);
    dialog.PMFields->actions().at(0)->trigger();
    dialog.TBSDEditMode->click();
    dialog.TBSDNext->click();
    controlstest::Settle();
    dialog.Buttons()->BtnUebernehmen->Click();
    ASSERT_TRUE(Close(dialog));
    const TSeriendruckInfo& info = fieldtest::FixtureMerge();
    ASSERT_FALSE(info.ShowPlaceholders);
    ASSERT_EQ(info.GetFilteredPosition(), 1);
    ASSERT_EQ(field->GetTreeCaption(), QStringLiteral("Wilhelmine"));

    // Through the value stream.
    QByteArray bytes;
    {
        TFelder written(&Preview);
        written.Add(std::move(field));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(&buffer);
        written.WriteToWriter(writer);
    }
    TFelder fields(&Preview);
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        reader.Target.Sheet = doctest::RecordSheet();
        fields.ReadFromReader(reader);
    }
    ASSERT_EQ(fields.GetCount(), 1);
    auto* read = dynamic_cast<TFeldText*>(fields.Items(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->TextKind, tkMerge);
    EXPECT_EQ(read->MergeText, QStringLiteral("\u00BBVorname\u00AB"));

    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("serie.pdf"));
    {
        TPrinter printer(CreateSystemPrinterBackend());
        printer.SetPrinterByName(PdfFilePrinterName);
        printer.SetMeasureUnit(muTenthsMM);
        printer.SetPaperFormat(2);
        printer.SetOrientation(0);
        printer.SetOutputFileRequest([&](const QString&) { return file; });
        printer.Title = QStringLiteral("Seriendruck");
        printer.BeginDoc();
        {
            auto graphics = CreatePrinterGraphics(printer, true);
            fields.PaintFieldsOfBereich(*graphics, TPaintContext(), Sheet.Area);
        }
        printer.EndDoc();
    }
    const QImage page = RenderPdf(file, dir.file(QStringLiteral("seite")));
    ASSERT_FALSE(page.isNull()) << "pdftoppm renders the page";
    const QImage second = PaintDirectly(fields, Sheet.Area);
    fieldtest::FixtureMerge().SetFilteredPosition(0);
    fields.RefreshSerialTexts();
    const QImage first = PaintDirectly(fields, Sheet.Area);
    testsupport::SaveArtifact(page, QStringLiteral("dlg_feld_text_printed_record2"));
    testsupport::SaveArtifact(second, QStringLiteral("dlg_feld_text_painted_record2"));

    // Edges differ by a pixel between the two renderers; shape and place must not.
    const TInk printed = PageInk(page);
    const TInk direct = PageInk(second);
    const TInk otherRecord = PageInk(first);
    ASSERT_GT(direct.Dark, 500) << "the name was painted";
    EXPECT_NEAR(printed.Box.left(), direct.Box.left(), 2);
    EXPECT_NEAR(printed.Box.top(), direct.Box.top(), 2);
    EXPECT_NEAR(printed.Box.right(), direct.Box.right(), 2);
    EXPECT_NEAR(printed.Box.bottom(), direct.Box.bottom(), 2);
    EXPECT_NEAR(printed.Dark, direct.Dark, direct.Dark / 8);
    EXPECT_GT(std::abs(printed.Box.right() - otherRecord.Box.right()), 40) << "record 1 is a shorter name";
    EXPECT_GT(std::abs(printed.Dark - otherRecord.Dark), direct.Dark / 4);
    const testsupport::TPageDifference matching = testsupport::ComparePages(second, page);
    const testsupport::TPageDifference other = testsupport::ComparePages(first, page);
    EXPECT_LT(matching.Differing, other.Differing);

    // The name is text of an embedded font in the file, not outlines only.
    EXPECT_TRUE(testsupport::RunPdfTool(QStringLiteral("pdftotext"), { file, QStringLiteral("-") })
                    .contains(QStringLiteral("Wilhelmine")));
    EXPECT_TRUE(testsupport::RunPdfTool(QStringLiteral("pdffonts"), { file }).contains(QStringLiteral("yes")));

    // With an outline the letters stay drawn as they are and carry text that is not seen: the
    // printed ink is the painted ink, and the name is still found.
    read->Effects->OutlineKind = tolSingle;
    read->Effects->OutlineColor = 0xFFFF0000;
    fieldtest::FixtureMerge().SetFilteredPosition(1);
    fields.RefreshSerialTexts();
    const QString outlined = dir.file(QStringLiteral("umrandet.pdf"));
    {
        TPrinter printer(CreateSystemPrinterBackend());
        printer.SetPrinterByName(PdfFilePrinterName);
        printer.SetMeasureUnit(muTenthsMM);
        printer.SetPaperFormat(2);
        printer.SetOrientation(0);
        printer.SetOutputFileRequest([&](const QString&) { return outlined; });
        printer.BeginDoc();
        {
            auto graphics = CreatePrinterGraphics(printer, true);
            fields.PaintFieldsOfBereich(*graphics, TPaintContext(), Sheet.Area);
        }
        printer.EndDoc();
    }
    const QImage outlinedPage = RenderPdf(outlined, dir.file(QStringLiteral("umrandet")));
    const TInk outlinedInk = PageInk(outlinedPage);
    const TInk outlinedDirect = PageInk(PaintDirectly(fields, Sheet.Area));
    EXPECT_NEAR(outlinedInk.Dark, outlinedDirect.Dark, outlinedDirect.Dark / 8) << "no visible second text";
    EXPECT_TRUE(testsupport::RunPdfTool(QStringLiteral("pdftotext"), { outlined, QStringLiteral("-") })
                    .contains(QStringLiteral("Wilhelmine")));
}
