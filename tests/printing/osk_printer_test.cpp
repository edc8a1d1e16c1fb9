#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "printing/paper_formats.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

namespace {

// A 600-dpi laser with unequal unprintable margins, a fax, an unusable printer and one that
// refuses every context.
TFakePrinter Laser(int rotation = 90)
{
    TFakePrinter p;
    p.Name = QStringLiteral("Laser");
    p.ResolutionX = 600;
    p.ResolutionY = 600;
    p.Margins = QMargins(100, 120, 80, 150);
    p.LandscapeRotation = rotation;
    p.Papers.append({ QStringLiteral("A4 randlos"), 1001, QSize(2100, 2970) });
    return p;
}

TFakePrinter Named(const QString& name, bool usable = true, bool refuses = false)
{
    TFakePrinter p;
    p.Name = name;
    p.Usable = usable;
    p.Refuses = refuses;
    return p;
}

struct FakeSetup {
    std::unique_ptr<TPrinter> Printer;
    TFakePrinterBackend* Backend = nullptr;
};

FakeSetup MakePrinter(const QList<TFakePrinter>& printers, const QString& defaultName = QString())
{
    auto backend = std::make_unique<TFakePrinterBackend>();
    backend->Printers = printers;
    backend->DefaultName = defaultName;
    FakeSetup setup;
    setup.Backend = backend.get();
    setup.Printer = std::make_unique<TPrinter>(std::move(backend));
    return setup;
}

void ExpectPrinterError(const std::function<void()>& action, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no EPrinter, expected: " << message.toStdString();
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(OskPrinter, DefaultPrinterOrElseTheFirst)
{
    const QList<TFakePrinter> printers = { Named("A"), Named("B") };
    EXPECT_EQ(MakePrinter(printers, "B").Printer->GetPrinterIndex(), 1);
    EXPECT_EQ(MakePrinter(printers, "").Printer->GetPrinterIndex(), 0);
    EXPECT_EQ(MakePrinter(printers, "Unbekannt").Printer->GetPrinterIndex(), 0);

    FakeSetup s = MakePrinter(printers, "B");
    s.Printer->SetPrinterByName("A");
    EXPECT_EQ(s.Printer->GetPrinterName(), QStringLiteral("A"));
    s.Printer->SetPrinterByName("Unbekannt");
    EXPECT_EQ(s.Printer->GetPrinterName(), QStringLiteral("B"));
}

TEST(OskPrinter, WithoutPrintersNothingIsAvailableAndChoosingRaises)
{
    FakeSetup s = MakePrinter({});
    EXPECT_TRUE(s.Printer->GetPrinters().isEmpty());
    EXPECT_FALSE(s.Printer->IsAvailable());
    s.Printer->SetMeasureUnit(muTenthsMM); // start-up works without a printer
    EXPECT_EQ(s.Printer->GetMeasureUnit(), muTenthsMM);
    ExpectPrinterError([&] { s.Printer->GetPrinterIndex(); }, SPrinterNoDefault);
    ExpectPrinterError([&] { s.Printer->BeginDoc(); }, SPrinterNoDefault);
}

TEST(OskPrinter, CapabilitiesInPortraitAndLandscape)
{
    FakeSetup s = MakePrinter({ Laser(90), Named("Zweiter") });
    TPrinter& p = *s.Printer;
    p.SetMeasureUnit(muTenthsMM);
    p.SetPaperFormat(2);
    p.SetOrientation(0);
    EXPECT_EQ(p.GetOrientation(), 0);
    EXPECT_EQ(p.GetResolutionX(), 600);
    EXPECT_EQ(p.GetDeviceCaps().PhysicalWidth, 4961);
    EXPECT_EQ(p.GetDeviceCaps().PhysicalHeight, 7016);
    EXPECT_EQ(p.GetPaperWidth(), 2100);
    EXPECT_EQ(p.GetPaperHeight(), 2970);
    EXPECT_EQ(p.GetPageWidth(), 2100); // 4961 x 254 div 600
    EXPECT_EQ(p.GetPageHeight(), 2970);
    // 100, 120, 80, 150 pixels; 63.5 rounds to the even 64.
    EXPECT_EQ(p.GetUnprintableMarginsPixels(), (TRect { 100, 120, 80, 150 }));
    EXPECT_EQ(p.GetUnprintableMargins(), (TRect { 42, 51, 34, 64 }));
    EXPECT_EQ(p.GetPrintableRect(), (TRect { 42, 51, 2066, 2906 }));
    EXPECT_NEAR(p.GetPixelsPerMMX(), 600 / 25.4, 1e-9);
    EXPECT_EQ(p.GetLandscapeRotation(), 90);

    p.SetOrientation(1);
    EXPECT_EQ(p.GetOrientation(), 1);
    EXPECT_EQ(p.GetPaperWidth(), 2970);
    EXPECT_EQ(p.GetPaperHeight(), 2100);
    // Turned counter-clockwise: the portrait's right edge is on top.
    EXPECT_EQ(p.GetUnprintableMarginsPixels(), (TRect { 120, 80, 150, 100 }));
    EXPECT_EQ(p.GetUnprintableMargins(), (TRect { 51, 34, 64, 42 }));
    EXPECT_EQ(p.GetPrintableRect(), (TRect { 51, 34, 2906, 2058 }));
}

TEST(OskPrinter, LandscapeMarginsAreTakenAsTheSystemGivesThem)
{
    // Turned clockwise the portrait's left edge comes on top; no swap rule is applied on top.
    FakeSetup s = MakePrinter({ Laser(270) });
    TPrinter& p = *s.Printer;
    p.SetMeasureUnit(muTenthsMM);
    p.SetOrientation(1);
    EXPECT_EQ(p.GetLandscapeRotation(), 270);
    EXPECT_EQ(p.GetUnprintableMarginsPixels(), (TRect { 150, 100, 120, 80 }));
    EXPECT_EQ(p.GetUnprintableMargins().Top, 42);
}

TEST(OskPrinter, PaperFormatsOnThePrinter)
{
    FakeSetup s = MakePrinter({ Laser() });
    TPrinter& p = *s.Printer;
    p.SetMeasureUnit(muTenthsMM);
    p.SetPaperFormat(1);
    EXPECT_EQ(p.GetPaperWidth(), 1480);
    p.SetPaperFormat(7); // DIN R A4, a custom size
    EXPECT_EQ(p.GetPaperWidth(), 2150);
    EXPECT_EQ(p.GetPaperHeight(), 3050);
    p.SetPaperFormat(0); // unknown: the paper stays
    p.SetPaperFormat(99);
    EXPECT_EQ(p.GetPaperWidth(), 2150);
    p.SetPaperFormat(2);
    QString device, driver, port;
    TDeviceMode mode;
    ASSERT_TRUE(p.GetPrinter(device, driver, port, mode));
    EXPECT_EQ(mode.PaperCode, 9);
    p.SetUserPaperSize(0, 0); // no sheet of no size
    EXPECT_EQ(p.GetPaperWidth(), 2100);

    // A5, A4, A3, Letter and a second A4: known papers name every match, the formats each once.
    EXPECT_EQ(p.GetPaperNames().size(), 5);
    ASSERT_EQ(p.GetKnownPapers().size(), 4);
    EXPECT_EQ(p.GetKnownPapers()[3].Code, 1001);
    EXPECT_EQ(p.GetFoundFormats(), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(p.GetBinNames().size(), 2);
}

TEST(OskPrinter, ChangingThePrinterResetsItsSettings)
{
    FakeSetup s = MakePrinter({ Laser(), Named("Zweiter") });
    TPrinter& p = *s.Printer;
    p.SetOrientation(1);
    p.SetCopies(3);
    p.SetPrinterIndex(1);
    p.SetPrinterIndex(0);
    EXPECT_EQ(p.GetOrientation(), 0);
    TDeviceMode mode;
    QString device, driver, port;
    p.GetPrinter(device, driver, port, mode);
    EXPECT_EQ(mode.Copies, 1);
}

TEST(OskPrinter, UnitConversions)
{
    FakeSetup s = MakePrinter({ Laser() });
    TPrinter& p = *s.Printer;
    p.RefreshCapabilities();
    // Unit 0: device pixels throughout.
    EXPECT_EQ(p.DeviceToUnitsX(601), 601);
    EXPECT_DOUBLE_EQ(p.UnitsToDeviceY(601), 601);
    EXPECT_EQ(p.GetUnprintableMargins(), p.GetUnprintableMarginsPixels());

    p.SetMeasureUnit(muTenthsMM);
    EXPECT_EQ(p.GetUnitsPerInch(), 254);
    EXPECT_EQ(p.DeviceToUnitsX(601), 254); // 254.4 truncated
    EXPECT_EQ(p.DeviceToUnitsY(-601), -254); // toward zero
    EXPECT_DOUBLE_EQ(p.UnitsToDeviceX(254), 600.0);
    EXPECT_DOUBLE_EQ(p.UnitsToDeviceY(127), 300.0);
    EXPECT_EQ(p.MillimetresToDeviceX(10.0), 236); // 236.2
    EXPECT_EQ(p.MillimetresToDeviceY(25.4), 600);

    p.SetMeasureUnit(muThousandthsInch);
    EXPECT_EQ(p.DeviceToUnitsX(600), 1000);
    p.SetMeasureUnit(muHundredthsMM);
    EXPECT_EQ(p.DeviceToUnitsX(600), 2540);
    EXPECT_EQ(p.GetPageWidth(), 4961 * 2540 / 600);
    p.SetMeasureUnit(7); // no such unit
    EXPECT_EQ(p.GetMeasureUnit(), muHundredthsMM);
}

TEST(OskPrinter, PageMappingExtentsAreHalvedTogether)
{
    struct Case {
        int UnitsPerInch, Resolution, Window, Viewport;
    };
    const Case cases[] = {
        { 254, 600, 2540, 6000 }, { 254, 2400, 2540, 24000 }, { 2540, 2400, 25400, 24000 },
        { 2540, 4800, 12700, 24000 }, { 1000, 9600, 2500, 24000 },
        { 2540, 32767, 1587, 20479 }, // odd values lose their half at each step
    };
    for (const Case& c : cases) {
        const TPageMappingExtents e = PageMappingExtents(c.UnitsPerInch, c.Resolution);
        EXPECT_EQ(e.Window, c.Window) << c.UnitsPerInch << " / " << c.Resolution;
        EXPECT_EQ(e.Viewport, c.Viewport) << c.UnitsPerInch << " / " << c.Resolution;
    }
}

TEST(OskPrinter, UserMarginsKeepTheirPlaceAcrossUnits)
{
    FakeSetup s = MakePrinter({ Laser() });
    TPrinter& p = *s.Printer;
    p.SetMargins(600, 300, 1200, 0); // pixels
    p.SetMeasureUnit(muTenthsMM);
    EXPECT_EQ(p.GetUserArea().Left, 254);
    EXPECT_EQ(p.GetUserArea().Top, 127);
    EXPECT_EQ(p.GetUserArea().Right, p.GetPageWidth() - 508);
    EXPECT_EQ(p.GetUserArea().Bottom, p.GetPageHeight());
    p.SetMeasureUnit(muHundredthsMM);
    EXPECT_EQ(p.GetUserArea().Left, 2540);
}

TEST(OskPrinter, JobStateErrors)
{
    FakeSetup s = MakePrinter({ Laser(), Named("Zweiter") });
    TPrinter& p = *s.Printer;
    const std::pair<const char*, std::function<void()>> outside[] = {
        { "NewPage", [&] { p.NewPage(true); } },
        { "EndDoc", [&] { p.EndDoc(); } },
        { "SetFontSize", [&] { p.SetFontSize(12); } },
        { "Canvas", [&] { p.GetCanvas().Changing(); } },
        { "JobPainter", [&] { p.JobPainter(); } },
    };
    for (const auto& [name, action] : outside) {
        SCOPED_TRACE(name);
        ExpectPrinterError(action, SPrinterNotPrinting);
    }

    p.BeginDoc();
    const std::pair<const char*, std::function<void()>> inside[] = {
        { "BeginDoc", [&] { p.BeginDoc(); } },
        { "SetPrinterIndex", [&] { p.SetPrinterIndex(1); } },
        { "SetOrientation", [&] { p.SetOrientation(1); } },
        { "SetPaperSize", [&] { p.SetPaperSize(11); } },
        { "SetPaperFormat", [&] { p.SetPaperFormat(7); } },
        { "SetCopies", [&] { p.SetCopies(2); } },
        { "SetState", [&] { p.SetState(TPrinterState::None); } },
    };
    for (const auto& [name, action] : inside) {
        SCOPED_TRACE(name);
        ExpectPrinterError(action, SPrinterPrinting);
    }
    EXPECT_EQ(p.GetPrinterIndex(), 0);
    p.EndDoc();
    EXPECT_FALSE(p.GetPrinting());
}

TEST(OskPrinter, PrinterErrors)
{
    FakeSetup s = MakePrinter({ Named("OhneTreiber", false), Named("Kaputt", true, true), Laser() });
    TPrinter& p = *s.Printer;
    ExpectPrinterError([&] { p.SetPrinterIndex(3); }, SPrinterIndexError);
    ExpectPrinterError([&] { p.SetPrinterIndex(-2); }, SPrinterIndexError);
    ExpectPrinterError([&] { p.SetPrinterIndex(1); }, SPrinterInvalid);

    p.SetPrinterIndex(0); // stays selected without settings
    EXPECT_FALSE(p.IsAvailable());
    const std::pair<const char*, std::function<void()>> withoutSettings[] = {
        { "GetOrientation", [&] { p.GetOrientation(); } },
        { "SetOrientation", [&] { p.SetOrientation(1); } },
        { "SetPaperSize", [&] { p.SetPaperSize(9); } },
        { "SetUserPaperSize", [&] { p.SetUserPaperSize(1000, 1000); } },
        { "SetCopies", [&] { p.SetCopies(2); } },
    };
    for (const auto& [name, action] : withoutSettings) {
        SCOPED_TRACE(name);
        ExpectPrinterError(action, SPrinterNoDeviceMode);
    }
    ExpectPrinterError([&] { p.BeginDoc(); }, SPrinterInvalid);
    EXPECT_FALSE(p.GetPrinting());
}

TEST(OskPrinter, HasNonFaxPrinterStopsAtTheFirstUsableOne)
{
    FakeSetup s = MakePrinter({ Named("Büro-FAX"), Named("OhneTreiber", false), Named("Kaputt", true, true),
        Named("Tinte"), Named("Laser") });
    EXPECT_TRUE(HasNonFaxPrinter(*s.Printer));
    EXPECT_EQ(s.Printer->GetPrinterName(), QStringLiteral("Tinte"));

    FakeSetup none = MakePrinter({ Named("Fax 1"), Named("OhneTreiber", false) });
    EXPECT_FALSE(HasNonFaxPrinter(*none.Printer));
    EXPECT_EQ(none.Printer->GetPrinterName(), QStringLiteral("OhneTreiber"));
}

TEST(OskPrinter, PendingPageBreaksEjectNoEmptyPage)
{
    FakeSetup s = MakePrinter({ Named("Bild") });
    TPrinter& p = *s.Printer;
    p.SetMeasureUnit(muTenthsMM);
    p.SetPaperFormat(1);

    p.BeginDoc();
    EXPECT_EQ(p.GetPageNumber(), 1);
    p.NewPage(false);
    p.NewPage(false); // one break waits, counted once
    EXPECT_EQ(p.GetPageNumber(), 2);
    p.EndDoc();
    EXPECT_EQ(p.GetPageNumber(), 0);
    EXPECT_EQ(s.Backend->Pages.size(), 1);

    p.BeginDoc();
    p.NewPage(false);
    p.GetCanvas().Changing().fillRect(QRectF(0, 0, 100, 100), Qt::black); // carries out the break
    p.NewPage(true);
    p.EndDoc();
    ASSERT_EQ(s.Backend->Pages.size(), 3);
    EXPECT_EQ(s.Backend->Pages[0].pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(s.Backend->Pages[1].pixel(5, 5), qRgb(0, 0, 0));
}

TEST(OskPrinter, JobTakesTitleCopiesAndFontSize)
{
    FakeSetup s = MakePrinter({ Laser() });
    TPrinter& p = *s.Printer;
    p.SetMeasureUnit(muTenthsMM);
    p.SetPaperFormat(1);
    p.SetCopies(3);
    p.Title = QStringLiteral("Geburtstag.gal");
    p.BeginDoc();
    EXPECT_EQ(s.Backend->LastTitle, p.Title);
    EXPECT_EQ(s.Backend->LastJobMode.Copies, 3);
    p.SetFontSize(12);
    EXPECT_EQ(p.GetCanvas().Font.pixelSize(), 42); // 254 x 12 div 72, in tenths of a millimetre
    p.EndDoc();
    EXPECT_EQ(p.GetState(), TPrinterState::None);
}

TEST(OskPrinter, FilePrinterWithoutANameAbandonsTheJob)
{
    TFakePrinter pdf = Named("PDF");
    pdf.WritesPdf = true;
    FakeSetup s = MakePrinter({ pdf });
    TPrinter& p = *s.Printer;
    p.BeginDoc(); // nobody gives a file name
    EXPECT_TRUE(p.GetPrinting());
    EXPECT_TRUE(p.GetAborted());
    p.JobPainter().drawLine(0, 0, 10, 10);
    p.NewPage(true);
    p.EndDoc();
    EXPECT_FALSE(p.GetPrinting());
    EXPECT_FALSE(p.GetAborted());

    p.SetOutputFileRequest([](const QString&) { return QStringLiteral("/nicht/vorhanden/ordner/x.pdf"); });
    ExpectPrinterError([&] { p.BeginDoc(); }, SPrinterFileError.arg("/nicht/vorhanden/ordner/x.pdf"));
    EXPECT_FALSE(p.GetPrinting());
}

} // namespace

TEST(OskPrinter, QueueRefusalsReachTheCallerWithTheirReason)
{
    // The reason the queue gives travels as the message; the job is closed and the printer
    // free for the next one, whether the queue refuses at the start or at the hand-over.
    struct TCase {
        const char* Name;
        QString AtStart;
        QString AtHandOver;
    } cases[] = {
        { "start", QStringLiteral("Der Drucker \"Laser\" nimmt zur Zeit keine Aufträge an."), QString() },
        { "hand-over", QString(), QStringLiteral("Der Drucker \"Laser\" hat den Druckauftrag nicht angenommen.") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakePrinter laser = Laser();
        laser.RefusesJob = c.AtStart;
        laser.RefusesSubmission = c.AtHandOver;
        FakeSetup s = MakePrinter({ laser }, QStringLiteral("Laser"));
        TPrinter& p = *s.Printer;
        if (!c.AtStart.isEmpty()) {
            ExpectPrinterError([&] { p.BeginDoc(); }, c.AtStart);
        } else {
            p.BeginDoc();
            ExpectPrinterError([&] { p.EndDoc(); }, c.AtHandOver);
        }
        EXPECT_FALSE(p.GetPrinting());
        EXPECT_TRUE(s.Backend->SubmittedPages.isEmpty());
        s.Backend->Printers[0].RefusesJob.clear();
        s.Backend->Printers[0].RefusesSubmission.clear();
        p.BeginDoc();
        p.EndDoc();
        EXPECT_EQ(s.Backend->SubmittedPages, QList<int> { 1 });
    }
}

TEST(OskPrinter, RefreshedListDropsGonePrintersAndShowsNewOnes)
{
    FakeSetup s = MakePrinter({ Named("Erster"), Named("Zweiter") }, QStringLiteral("Erster"));
    TPrinter& p = *s.Printer;
    p.SetPrinterIndex(1);
    p.SetCopies(3);
    s.Backend->Printers.prepend(Named("Neu"));
    EXPECT_EQ(p.GetPrinters().size(), 2) << "the list is kept until it is refreshed";
    p.RefreshPrinterList();
    EXPECT_EQ(p.GetPrinters(), (QStringList { "Neu", "Erster", "Zweiter" }));
    EXPECT_EQ(p.GetPrinterName(), QStringLiteral("Zweiter")) << "the chosen printer stays";
    EXPECT_EQ(p.GetPrinterIndex(), 2);

    s.Backend->Printers.removeLast();
    p.RefreshPrinterList();
    EXPECT_EQ(p.GetPrinters(), (QStringList { "Neu", "Erster" }));
    EXPECT_EQ(p.GetPrinterName(), QStringLiteral("Erster")) << "a gone printer gives way to the default";
    EXPECT_TRUE(p.IsAvailable());
}
