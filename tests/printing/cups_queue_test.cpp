// Printing through a real CUPS server that the test starts on a socket of its own: a job
// reaches the queue, and a queue that refuses, is paused or gone, or a server that is down,
// each reach the caller as a message naming the printer and the reason.
#include "printing/cups_queue.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "tests/pdf_test_tools.h"
#include "tests/printing/test_cupsd.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QPainter>
#include <QPainterPath>

#include <cups/cups.h>

namespace {

void PrintOnePage(TPrinter& printer)
{
    printer.Title = QStringLiteral("Karte");
    printer.BeginDoc();
    printer.JobPainter().fillRect(QRect(100, 100, 400, 400), Qt::black);
    printer.EndDoc();
}

QString RefusalOf(TPrinter& printer)
{
    try {
        PrintOnePage(printer);
    } catch (const EPrinter& error) {
        return error.Message();
    }
    return QString();
}

} // namespace

TEST(CupsQueue, JobsReachTheQueueAndEveryRefusalIsTold)
{
    testsupport::TTestCupsd cupsd;
    if (!cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here (packages cups-daemon, cups-client): "
                     << cupsd.Why().toStdString();
    TPrinter printer(CreateSystemPrinterBackend());
    ASSERT_TRUE(printer.GetPrinters().contains(QStringLiteral("Laser")))
        << printer.GetPrinters().join(u',').toStdString();
    printer.SetPrinterByName(QStringLiteral("Laser"));
    printer.SetMeasureUnit(muTenthsMM);

    PrintOnePage(printer);
    EXPECT_EQ(cupsd.JobCount(), 1) << "the job is in the queue";
    EXPECT_TRUE(CupsQueueRefusal(QStringLiteral("Laser")).isEmpty());

    // Refusing jobs, with the reason the administrator gave.
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsreject"),
        { QStringLiteral("-r"), QStringLiteral("Toner leer"), QStringLiteral("Laser") }));
    QString refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" nimmt zur Zeit keine Aufträge an")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Toner leer"))) << refusal.toStdString();
    EXPECT_FALSE(printer.GetPrinting());

    // Paused.
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsaccept"), { QStringLiteral("Laser") }));
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsdisable"),
        { QStringLiteral("-r"), QStringLiteral("Papierstau"), QStringLiteral("Laser") }));
    refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" ist angehalten"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Papierstau"))) << refusal.toStdString();
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsenable"), { QStringLiteral("Laser") }));

    // Refused while the job was being drawn: told when it is handed over.
    printer.BeginDoc();
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsreject"), { QStringLiteral("Laser") }));
    try {
        printer.EndDoc();
        ADD_FAILURE() << "the hand-over must fail";
    } catch (const EPrinter& error) {
        EXPECT_TRUE(
            error.Message().contains(QStringLiteral("\"Laser\" hat den Druckauftrag nicht angenommen")))
            << error.Message().toStdString();
    }
    EXPECT_EQ(cupsd.JobCount(), 1);
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("cupsaccept"), { QStringLiteral("Laser") }));

    // The server down, then the printer removed while the program runs.
    cupsd.Stop();
    refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" ist nicht erreichbar"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("Host"))) << "no English inside the German message";
    cupsd.Start();
    ASSERT_TRUE(cupsd.Admin(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QStringLiteral("Laser") }));
    refusal = RefusalOf(printer);
    EXPECT_TRUE(refusal.contains(QStringLiteral("\"Laser\" gibt es nicht mehr"))) << refusal.toStdString();
    printer.RefreshPrinterList();
    EXPECT_FALSE(printer.GetPrinters().contains(QStringLiteral("Laser")));
}

// A queue gets the file a PDF-file job writes: compacted, each line of letters one text command
// instead of one a letter (and a soft shadow's steps moved copies of one figure).
TEST(CupsQueue, JobReachesTheQueueCompacted)
{
    testsupport::TTestCupsd cupsd;
    if (!cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here: " << cupsd.Why().toStdString();
    TPrinter printer(CreateSystemPrinterBackend());
    printer.SetPrinterByName(QStringLiteral("Laser"));
    printer.SetMeasureUnit(muTenthsMM);
    printer.Title = QStringLiteral("Karte");
    printer.BeginDoc();
    printer.JobPainter().setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    printer.JobPainter().drawText(QPointF(100, 200), QStringLiteral("Liebe Grüße aus Köln"));
    // A shadow of the letters: its "e"s are one figure, drawn from a form.
    QPainterPath outline;
    outline.addText(
        QPointF(103, 203), QFont(QStringLiteral("DejaVu Sans"), 14), QStringLiteral("Liebe Grüße aus Köln"));
    printer.JobPainter().fillPath(outline, QColor(0, 0, 0, 80));
    printer.EndDoc();
    const QList<int> jobs = cupsd.JobIds("Laser");
    ASSERT_EQ(jobs.size(), 1);
    const QString document = cupsd.JobDocument(jobs.front());
    const QByteArray streams = testsupport::PdfStreams(document);
    EXPECT_EQ(streams.count("]TJ\n"), 1) << streams.left(2000).toStdString();
    EXPECT_EQ(streams.count("> Tj\n"), 0);
    EXPECT_TRUE(testsupport::ReadFile(document).contains("/Subtype /Form"));
    EXPECT_GE(streams.count(" Do\n"), 3);
}

// A long job reaches the queue as one file, however many parts Qt's writer drew it in.
TEST(CupsQueue, AJobInPartsReachesTheQueueAsOneFile)
{
    testsupport::TTestCupsd cupsd;
    if (!cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here: " << cupsd.Why().toStdString();
    const TPdfPartLimits before = PdfPartLimits();
    PdfPartLimits().Pages = 2;
    TPrinter printer(CreateSystemPrinterBackend());
    printer.SetPrinterByName(QStringLiteral("Laser"));
    printer.SetMeasureUnit(muTenthsMM);
    printer.Title = QStringLiteral("Serie");
    printer.BeginDoc();
    for (int page = 1; page <= 5; ++page) {
        if (page > 1)
            printer.NewPage(true);
        printer.JobPainter().setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        printer.JobPainter().drawText(QPointF(100, 200), QStringLiteral("Seite %1").arg(page));
    }
    printer.EndDoc();
    PdfPartLimits() = before;
    const QList<int> jobs = cupsd.JobIds("Laser");
    ASSERT_EQ(jobs.size(), 1);
    const QString document = cupsd.JobDocument(jobs.front());
    EXPECT_EQ(testsupport::PdfPageSizesMM(document).size(), 5);
    const QString last = testsupport::RunPdfTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QStringLiteral("5"), QStringLiteral("-l"), QStringLiteral("5"), document, QStringLiteral("-") });
    EXPECT_EQ(last.simplified(), QStringLiteral("Seite 5"));
    if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        EXPECT_TRUE(testsupport::RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), document }));
    }
}

// The reasons CUPS and IPP name reach the user in German; words of the printer's own that no
// table knows follow in brackets, and an administrator's own reason stands as it is.
TEST(CupsQueue, ReasonsAreToldInGerman)
{
    struct {
        QStringList Keywords;
        const char* Message;
        const char* Expected;
    } reasons[] = {
        { { "media-empty-error" }, "", "kein Papier eingelegt" },
        { { "media-jam-error", "toner-low-warning" }, "", "Papierstau, Toner fast leer" },
        { { "paused" }, "Paused", "angehalten" },
        { { "none" }, "Rejecting Jobs", "nimmt keine Aufträge an" },
        { { "none" }, "Not allowed to print.", "keine Berechtigung zum Drucken" },
        { { "paused" }, "Papierstau in Fach 2", "angehalten (Papierstau in Fach 2)" },
        { { "marker-supply-empty-error" }, "Cyan cartridge empty",
            "Toner oder Tinte leer (Cyan cartridge empty)" },
        { { "none" }, "Wartung bis Montag", "Wartung bis Montag" },
        { { "com.vendor-special-report" }, "", "" },
    };
    for (const auto& c : reasons) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(
            CupsReasonInGerman(c.Keywords, QString::fromUtf8(c.Message)), QString::fromUtf8(c.Expected));
    }

    struct {
        int Status;
        const char* Text;
        const char* Expected;
    } errors[] = {
        { IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, "Host is down", "Der Druckdienst (CUPS) antwortet nicht." },
        { IPP_STATUS_ERROR_FORBIDDEN, "Not allowed to print.",
            "Keine Berechtigung zum Drucken auf diesem Drucker." },
        { IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, "Rejecting jobs",
            "Der Drucker nimmt zur Zeit keine Aufträge an." },
        { IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED, "Bad version",
            "Fehler des Druckdienstes (CUPS) (Bad version)." },
        { IPP_STATUS_OK, "successful-ok", "" },
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CupsErrorInGerman(c.Status, QString::fromUtf8(c.Text)), QString::fromUtf8(c.Expected));
    }
}
