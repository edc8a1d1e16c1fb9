// Envelope printing: where the envelope lies on the page, what one envelope looks like on a
// picture printer, and the jobs of a run with and without manual feed.
#include "base/status_window.h"
#include "printing/envelopes.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"
#include "tests/pdf_test_tools.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace {

constexpr TColor SenderRed = 0x0000FF; // red in the low byte
constexpr TColor RecipientBlue = 0xFF0000;

// A status window that records what it is told and can fail at a step.
class TRecordingStatus final : public TStatusWindow {
public:
    QStringList Log;
    int FailAtStep = 0;
    int Steps = 0;

    void ShowText(const QString& text, bool) override { Log.append("text " + text); }
    void ShowProgress(const QString& text, int steps) override
    {
        Log.append(QStringLiteral("show %1 / %2").arg(text).arg(steps));
    }
    void ResetProgress(int) override { }
    void StepProgress() override
    {
        if (++Steps == FailAtStep)
            throw Exception(QStringLiteral("Schritt fehlgeschlagen"));
    }
    void SetProgress(int) override { }
    void HideStatus(bool) override { Log.append(QStringLiteral("hide")); }
};

class EnvelopePrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<TFakePrinterBackend>();
        TFakePrinter picture;
        picture.Name = QStringLiteral("Bild");
        // 254 dots per inch: one pixel is one tenth of a millimetre.
        picture.ResolutionX = 254;
        picture.ResolutionY = 254;
        picture.Margins = QMargins(40, 40, 40, 40);
        backend->Printers = { picture };
        m_fake = backend.get();
        m_printer = std::make_unique<TPrinter>(std::move(backend));
        m_printer->SetMeasureUnit(muTenthsMM);
        SetStatusWindow(&Status);

        Info.SetFieldNames({ "Name", "Strasse", "Ort" });
        for (const QStringList& record : { QStringList { "Anna Berg", "Lindenweg 3", "12345 Bonn" },
                 QStringList { "Max Ulm", "Hafenstr. 9", "20095 Hamburg" },
                 QStringList { "Ida Kern", "Am Markt 1", "80331 München" } }) {
            Info.AddRecord();
            for (int field = 0; field < record.size(); ++field)
                Info.SetFieldValue(Info.GetRecordIndex(), field, record.at(field));
        }
        Info.ApplyFilterAndSort();
        Info.RecipientText = QStringLiteral("\u00BBName\u00AB\r\n\u00BBStrasse\u00AB\r\n\u00BBOrt\u00AB");
        Info.SenderText = QStringLiteral("Eva Sender\r\nPostfach 1\r\n99999 Irgendwo");
        Info.RecipientFont.Color = RecipientBlue;
        Info.SenderFont.Color = SenderRed;
        Info.EnvelopeFormat = 1; // C6
        Info.FeedPosition = 0;
        Info.ManualFeed = false;
    }
    void TearDown() override { SetStatusWindow(nullptr); }

    TPrinter& Printer() { return *m_printer; }
    TFakePrinterBackend& Fake() { return *m_fake; }

    TSeriendruckInfo Info;
    TRecordingStatus Status;

private:
    TFakePrinterBackend* m_fake = nullptr;
    std::unique_ptr<TPrinter> m_printer;
};

// The bounds of the pixels whose colour leans clearly towards one channel.
QRect InkBounds(const QImage& page, bool blue)
{
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const bool ink = blue ? (b - r > 60 && b - g > 60) : (r - b > 60 && r - g > 60);
            if (ink)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, RectWidth(r), RectHeight(r));
}

} // namespace

TEST(EnvelopeGeometry, FormatRowsAndFeedOrientation)
{
    EXPECT_EQ(EnvelopeFormats().size(), 8u);
    EXPECT_EQ(EnvelopeFormatRow(0).Name, "DL  (110 x 220 mm)");
    EXPECT_EQ(EnvelopeFormatRow(7).Width, 3530);
    // A row number no table row has falls back to C6.
    EXPECT_EQ(EnvelopeFormatRow(8).Name, "C6  (114 x 162 mm)");
    EXPECT_EQ(EnvelopeFormatRow(-1).Name, "C6  (114 x 162 mm)");
    QString upright;
    for (int feed = 0; feed < EnvelopeFeedCount; ++feed)
        upright += IsRotatedFeed(feed) ? u'q' : u'h';
    EXPECT_EQ(upright, "hhhqqqqqqhhhqqqqqq");
}

TEST(EnvelopeGeometry, RectangleOnThePage)
{
    struct TCase {
        const char* Name;
        int Format, Feed, PageWidth, PageHeight;
        TRect Expected;
    };
    const TCase cases[] = {
        { "DL right on a narrower page", 0, 2, 2100, 2970, { -100, 0, 2100, 1100 } },
        { "C6 centred upright", 1, 1, 2100, 2970, { 240, 0, 1860, 1140 } },
        { "C6 centred upright, face down", 1, 10, 2100, 2970, { 240, 0, 1860, 1140 } },
        { "C6 right, face down", 1, 11, 2100, 2970, { 480, 0, 2100, 1140 } },
        { "half of an odd difference truncated", 1, 1, 2101, 2970, { 240, 0, 1860, 1140 } },
        { "negative half truncated toward zero", 1, 1, 1519, 2970, { -50, 0, 1570, 1140 } },
        { "landscape at the bottom edge", 1, 3, 2970, 2100, { 0, 960, 1620, 2100 } },
        { "landscape centred vertically", 1, 4, 2970, 2100, { 0, 480, 1620, 1620 } },
        { "Lc90 centred", 2, 7, 2970, 2100, { 0, 240, 2290, 1860 } },
        { "Lc90 at the bottom, face down", 2, 17, 2970, 2100, { 0, 480, 2290, 2100 } },
        { "top left stays", 3, 5, 2970, 2100, { 0, 0, 3240, 2290 } },
        { "top left stays, face down", 3, 15, 2970, 2100, { 0, 0, 3240, 2290 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ToQRect(GetEnvelopeRect(c.Format, c.Feed, c.PageWidth, c.PageHeight)), ToQRect(c.Expected));
    }
    const TRect c6 { 0, 0, 1620, 1140 };
    EXPECT_EQ(ToQRect(EnvelopeSenderBox(c6)), QRect(100, 100, 700, 400));
    EXPECT_EQ(ToQRect(EnvelopeRecipientBox(c6)), QRect(720, 400, 800, 590));
}

TEST_F(EnvelopePrinting, OneEnvelopeKeepsTheSenderInItsBoxAndCentresTheRecipient)
{
    // Fourteen sender lines do not fit the 400 high box: what is beyond its bottom is cut off.
    Info.SenderText = QStringLiteral("Eva Sender");
    for (int line = 2; line <= 14; ++line)
        Info.SenderText += QStringLiteral("\r\nZeile %1").arg(line);
    Info.FeedPosition = 0;
    Printer().Title = QStringLiteral("Umschlag");
    Printer().BeginDoc();
    PrintEnvelope(Info, Printer(), 0);
    Printer().EndDoc();
    ASSERT_EQ(Fake().Pages.size(), 1);
    const QImage page = Fake().Pages.first();
    testsupport::SaveArtifact(page, QStringLiteral("envelope_c6_page"));

    const QRect envelope(0, 0, 1620, 1140);
    const QRect senderBox(100, 100, 700, 400);
    const QRect sender = InkBounds(page, false);
    ASSERT_FALSE(sender.isEmpty());
    EXPECT_TRUE(senderBox.contains(sender))
        << sender.x() << "," << sender.y() << " " << sender.width() << "x" << sender.height();
    EXPECT_LT(sender.left(), senderBox.left() + 10); // left-aligned from the top
    EXPECT_LT(sender.top(), senderBox.top() + 15);
    EXPECT_GT(sender.bottom(), senderBox.bottom() - 50); // the box is filled to its cut-off end

    const QRect box(720, 400, 800, 590);
    const QRect recipient = InkBounds(page, true);
    ASSERT_FALSE(recipient.isEmpty());
    EXPECT_TRUE(box.contains(recipient));
    EXPECT_LT(recipient.left(), box.left() + 10);
    // Three lines of 12 points (about 47 units each) stand in the middle of the 590 high box.
    EXPECT_GT(recipient.height(), 100);
    EXPECT_LT(recipient.height(), 150);
    const int above = recipient.top() - box.top();
    const int below = box.bottom() - recipient.bottom();
    EXPECT_NEAR(above, below, 20);
    EXPECT_TRUE(envelope.contains(recipient));
}

TEST_F(EnvelopePrinting, OneJobOfAllEnvelopesWithTheStatusWindow)
{
    Info.FeedPosition = 7; // Lc90, centred: landscape
    int questions = 0;
    ASSERT_TRUE(PrintEnvelopes(Info, Printer(), [&] { return ++questions > 0; }));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(Fake().LastTitle, "Seriendruck: 3 Brief-Umschläge");
    EXPECT_EQ(Fake().LastJobMode.Orientation, dmOrientLandscape);
    ASSERT_EQ(Fake().Pages.size(), 3);
    // Each page shows its record: the first line's ink differs from page to page.
    QList<QImage> recipients;
    for (const QImage& page : Fake().Pages) {
        EXPECT_GT(page.width(), page.height());
        const QRect ink = InkBounds(page, true);
        ASSERT_FALSE(ink.isEmpty());
        recipients.append(page.copy(ink));
    }
    EXPECT_NE(recipients.at(0), recipients.at(1));
    EXPECT_NE(recipients.at(1), recipients.at(2));
    EXPECT_EQ(Status.Log, QStringList({ "show Drucken von 3 Brief-Umschläge ... / 3", "hide" }));
    EXPECT_EQ(Status.Steps, 3);
    EXPECT_FALSE(Printer().GetPrinting());
}

TEST_F(EnvelopePrinting, ManualFeedPrintsOneJobPerEnvelopeAndAsksBetween)
{
    Info.ManualFeed = true;
    QStringList seen;
    ASSERT_TRUE(PrintEnvelopes(Info, Printer(), [&] {
        seen.append(QStringLiteral("%1 (%2)").arg(Fake().LastTitle).arg(Fake().Pages.size()));
        return true;
    }));
    seen.append(QStringLiteral("%1 (%2)").arg(Fake().LastTitle).arg(Fake().Pages.size()));
    EXPECT_EQ(seen,
        QStringList({ "Seriendruck: 1. Brief-Umschlag (1)", "Seriendruck: 2. Brief-Umschlag (1)",
            "Seriendruck: 3. Brief-Umschlag (1)" }));
    EXPECT_TRUE(Status.Log.isEmpty());
    EXPECT_EQ(Fake().LastJobMode.Orientation, dmOrientPortrait);

    // Stopping at the first question leaves the first envelope alone.
    Fake().LastTitle.clear();
    int questions = 0;
    ASSERT_TRUE(PrintEnvelopes(Info, Printer(), [&] {
        ++questions;
        return false;
    }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(Fake().LastTitle, "Seriendruck: 1. Brief-Umschlag");
    EXPECT_FALSE(Printer().GetPrinting());
}

TEST_F(EnvelopePrinting, NoRecordPrintsNothing)
{
    Info.Conditions[0].Field = 2;
    Info.Conditions[0].Comparison = fcGleich;
    Info.Conditions[0].Value = QStringLiteral("Nirgendwo");
    Info.ApplyFilterAndSort();
    ASSERT_EQ(Info.GetFilteredCount(), 0);
    for (const bool manual : { false, true }) {
        Info.ManualFeed = manual;
        EXPECT_FALSE(PrintEnvelopes(Info, Printer(), [] { return true; }));
    }
    EXPECT_TRUE(Fake().LastTitle.isEmpty());
    EXPECT_TRUE(Status.Log.isEmpty());
}

TEST_F(EnvelopePrinting, EveryEnvelopeIsOneCopyAfterAQuantityPrint)
{
    Printer().SetCopies(4);
    for (const bool manual : { false, true }) {
        SCOPED_TRACE(manual);
        Info.ManualFeed = manual;
        Fake().LastJobMode = TDeviceMode();
        Fake().LastJobMode.Copies = 0;
        ASSERT_TRUE(PrintEnvelopes(Info, Printer(), [] { return true; }));
        EXPECT_EQ(Fake().LastJobMode.Copies, 1);
    }
}

TEST_F(EnvelopePrinting, AnErrorEndsTheJobAndHidesTheStatusWindow)
{
    Status.FailAtStep = 2;
    EXPECT_THROW(PrintEnvelopes(Info, Printer(), [] { return true; }), Exception);
    EXPECT_FALSE(Printer().GetPrinting());
    EXPECT_EQ(Status.Log.last(), "hide");
    // The printer is free for the next job.
    Status.FailAtStep = 0;
    Status.Steps = 0;
    EXPECT_TRUE(PrintEnvelopes(Info, Printer(), [] { return true; }));
    EXPECT_EQ(Fake().Pages.size(), 3);
}

TEST(EnvelopeFile, ManualFeedRunIsOneFileOfEnvelopePagesWithoutQuestions)
{
    // The PDF-file printer: a run is one file whatever the feed, each page the envelope's own
    // size (C6 lying, 162 x 114 mm), not the paper a card left set (A5).
    testsupport::TempDir dir;
    auto backend = std::make_unique<TFakePrinterBackend>();
    TFakePrinter file;
    file.Name = QStringLiteral("PDF-Datei");
    file.WritesPdf = true;
    file.ResolutionX = file.ResolutionY = 300;
    backend->Printers = { file };
    TPrinter printer(std::move(backend));
    printer.SetMeasureUnit(muTenthsMM);
    printer.SetPaperSize(11); // A5, left by a card
    int fileQuestions = 0;
    const QString pdf = dir.file(QStringLiteral("umschlaege.pdf"));
    printer.SetOutputFileRequest([&](const QString&) {
        ++fileQuestions;
        return pdf;
    });
    TSeriendruckInfo info;
    info.SetFieldNames({ "Name" });
    for (const char* name : { "Anna Berg", "Max Ulm", "Ida Kern" }) {
        info.AddRecord();
        info.SetFieldValue(info.GetRecordIndex(), 0, QString::fromLatin1(name));
    }
    info.ApplyFilterAndSort();
    info.RecipientText = QStringLiteral("\u00BBName\u00AB");
    info.EnvelopeFormat = 1;
    info.FeedPosition = 0;
    info.ManualFeed = true;
    int feedQuestions = 0;
    ASSERT_TRUE(PrintEnvelopes(info, printer, [&] { return ++feedQuestions > 0; }));
    EXPECT_EQ(feedQuestions, 0);
    EXPECT_EQ(fileQuestions, 1);
    const QList<QSizeF> pages = testsupport::PdfPageSizesMM(pdf);
    if (pages.isEmpty() && QFile::exists(pdf))
        GTEST_SKIP() << "pdfinfo (poppler-utils) missing";
    ASSERT_EQ(pages.size(), 3);
    for (const QSizeF& page : pages) {
        EXPECT_NEAR(page.width(), 162, 0.5);
        EXPECT_NEAR(page.height(), 114, 0.5);
    }
    const QString text = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("Max Ulm"))) << text.toStdString();
}

// An empty part of an address line takes the blank that joined it along: no line starts, ends or
// joins with a stray blank; blanks the user typed between filled parts stay.
TEST(EnvelopeAddress, EmptyPartsLeaveNoStrayBlanks)
{
    TSeriendruckInfo info;
    info.SetFieldNames({ "Vorname", "Name", "PLZ", "Ort", "Zusatz" });
    info.AddRecord();
    const QStringList values = { "", "Berg", "", "Köln", "" };
    for (int field = 0; field < values.size(); ++field)
        info.SetFieldValue(0, field, values[field]);
    const auto field
        = [](const char* name) { return QStringLiteral("\u00BB%1\u00AB").arg(QLatin1String(name)); };
    struct {
        QString Text;
        const char* Expected;
    } cases[] = {
        { field("PLZ") + " " + field("Ort"), "Köln" },
        { field("Vorname") + " " + field("Name"), "Berg" },
        { field("Name") + " " + field("Zusatz"), "Berg" },
        { field("Name") + " " + field("Zusatz") + " " + field("Ort"), "Berg Köln" },
        { "Familie  " + field("Name"), "Familie  Berg" },
        { field("Vorname") + " " + field("Name") + "\r\n" + field("PLZ") + " " + field("Ort"),
            "Berg\r\nKöln" },
        { "c/o " + field("Zusatz") + "\n" + field("Ort"), "c/o\nKöln" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(EnvelopeAddressText(info, c.Text, 0), QString::fromUtf8(c.Expected));
    }
}
