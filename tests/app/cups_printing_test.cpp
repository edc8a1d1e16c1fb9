// Printing cards through a real CUPS server of the test's own: on a printer that prints both
// sides, every card kind's back lands behind its front, upright, by the turn CUPS was told; the
// user's "Aus" turns by hand; and a set-up cancelled while CUPS is down changes no printer.
#include "app/print_commands.h"
#include "services/print_planner.h"

#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "app/zentral.h"
#include "controls/modal_results.h"
#include "dialogs/printing/pdf_output_file.h"
#include "dialogs/printing/printer_setup.h"
#include "document/felder.h"
#include "document/layout_basis.h"
#include "document/layout_karte.h"
#include "platform/gdiplus/gp_graphics.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/printing/test_cupsd.h"

#include <QFile>
#include <QLabel>
#include <QPointF>
#include <QRectF>

#include <gtest/gtest.h>

namespace {

// One page of a job as the planner placed it: the area steps with their transforms.
using TPlacedPage = QList<TPrintStep>;

// The program's own target, with each page's placements kept.
class TPlacementRecorder final : public TPrintTarget {
public:
    TPlacementRecorder(std::unique_ptr<TPrintTarget> target, QList<TPlacedPage>& pages)
        : m_target(std::move(target))
        , m_pages(pages)
    {
    }
    TGPGraphics& BeginJob(const QString& title) override
    {
        m_pages.append(TPlacedPage());
        return m_target->BeginJob(title);
    }
    TGPGraphics& NextSide(const QString& title) override
    {
        m_pages.append(TPlacedPage());
        return m_target->NextSide(title);
    }
    void EndJob() override { m_target->EndJob(); }
    int PageWidth() const override { return m_target->PageWidth(); }
    int PageHeight() const override { return m_target->PageHeight(); }
    bool CanCopy() const override { return m_target->CanCopy(); }
    void SetCopies(int copies) override { m_target->SetCopies(copies); }
    bool PrintsBothSides() const override { return m_target->PrintsBothSides(); }
    bool Cancelled() const override { return m_target->Cancelled(); }
    void Note(const TPrintStep& step) override
    {
        if (step.Kind == TPrintStep::Area)
            m_pages.last().append(step);
    }

private:
    std::unique_ptr<TPrintTarget> m_target;
    QList<TPlacedPage>& m_pages;
};

int EdgeOfSides(const QString& sides)
{
    if (sides == QLatin1String("two-sided-long-edge"))
        return dxLongEdge;
    if (sides == QLatin1String("two-sided-short-edge"))
        return dxShortEdge;
    return dxSimplex;
}

// Where the sheet's turn over an edge puts a point of the back page, seen from the front.
QPointF TurnedOver(const QPointF& p, int edge, int pageWidth, int pageHeight)
{
    const bool landscape = pageWidth > pageHeight;
    const bool mirrorX = (edge == dxShortEdge) == landscape;
    return mirrorX ? QPointF(pageWidth - p.x(), p.y()) : QPointF(p.x(), pageHeight - p.y());
}

// The card-page geometry of the sheet and the paper one print of it had.
class TCardGeometry {
public:
    TCardGeometry(TLayoutKarte& sheet, int pageWidth, int pageHeight)
        : m_sheet(sheet)
        , m_width(pageWidth)
        , m_height(pageHeight)
    {
    }

    // Page 4 beside page 1: the fold runs down the side; else across it.
    bool FoldVertical() const
    {
        return qAbs(m_sheet.GetBereichByPosition(0)->PosY - m_sheet.GetBereichByPosition(3)->PosY) < 1;
    }

    // A point of a card page (from its top left corner, upright) on the paper, seen from the front.
    QPointF OnPaper(const TPrintStep& step, const QPointF& local, bool back, int edge) const
    {
        const TLayoutBereich* area = m_sheet.GetBereichByPosition(step.Position);
        const QPointF onPage(
            step.Sx * (area->PosX + local.x()) + step.Dx, step.Sy * (area->PosY + local.y()) + step.Dy);
        return back ? TurnedOver(onPage, edge, m_width, m_height) : onPage;
    }

    // Whoever opens the card turns page 1 over the fold: a point of page 1 has behind it the
    // point of page 2 mirrored about the fold. Page 3 lies behind page 4 and reads as page 2
    // does, in the same turn, so that the open card shows both upright.
    bool BackLandsBehindFront(const TPlacedPage& front, const TPlacedPage& back, int edge) const
    {
        const TLayoutBereich* page1 = m_sheet.GetBereichByPosition(0);
        const REAL w = page1->Width;
        const REAL h = page1->Height;
        const auto behind = [&](const QPointF& p) {
            return FoldVertical() ? QPointF(w - p.x(), p.y()) : QPointF(p.x(), h - p.y());
        };
        const auto same = [](const QPointF& a, const QPointF& b) {
            return qAbs(a.x() - b.x()) < 1.5 && qAbs(a.y() - b.y()) < 1.5;
        };
        for (const TPrintStep& one : front) {
            if (one.Position != 0)
                continue;
            bool found = false;
            for (const TPrintStep& two : back) {
                if (two.Position != 1)
                    continue;
                bool all = true;
                for (const QPointF corner : { QPointF(0, 0), QPointF(w, h) })
                    all = all
                        && same(OnPaper(one, corner, false, edge), OnPaper(two, behind(corner), true, edge));
                found = found || all;
            }
            if (!found)
                return false;
        }
        for (const TPrintStep& four : front) {
            if (four.Position != 3)
                continue;
            const QRectF rect4 = Rect(four, false, edge);
            bool found = false;
            for (const TPrintStep& three : back) {
                const QRectF rect3 = Rect(three, true, edge);
                found = found
                    || (three.Position == 2 && same(rect3.topLeft(), rect4.topLeft())
                        && same(rect3.bottomRight(), rect4.bottomRight()));
            }
            if (!found)
                return false;
        }
        for (const TPrintStep& a : back)
            for (const TPrintStep& b : back)
                if (a.Sx != b.Sx || a.Sy != b.Sy)
                    return false;
        return true;
    }

private:
    QRectF Rect(const TPrintStep& step, bool back, int edge) const
    {
        const TLayoutBereich* area = m_sheet.GetBereichByPosition(step.Position);
        return QRectF(OnPaper(step, QPointF(0, 0), back, edge),
            OnPaper(step, QPointF(area->Width, area->Height), back, edge))
            .normalized();
    }

    TLayoutKarte& m_sheet;
    int m_width;
    int m_height;
};

class CupsPrintingTest : public ::testing::Test {
protected:
    CupsPrintingTest()
    {
        SetLayoutKarte(&Sheet);
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        Commands.DocumentName = [] { return QStringLiteral("Karte"); };
        const auto programTarget = Commands.MakeTarget;
        Commands.MakeTarget = [this, programTarget](const QString& name) -> std::unique_ptr<TPrintTarget> {
            return std::make_unique<TPlacementRecorder>(programTarget(name), Pages);
        };
        SetPdfSaveFileQuery([this](QWidget*, const QString&, const QString&, const QString&) {
            ++FileQuestions;
            return QString();
        });
    }
    ~CupsPrintingTest() override
    {
        SetPdfSaveFileQuery({});
        SetDuplexChoiceOf(QStringLiteral("Duplex"), dcAutomatic);
        Fields.Clear();
        SetLayoutKarte(nullptr);
        doctest::SetFakePrinter(doctest::FakePrinterMargins);
    }

    // The program's printer on the test's CUPS server, on the queue named.
    bool UseQueue(const QString& queue)
    {
        SetOskPrinterBackend(CreateSystemPrinterBackend());
        TPrinter& printer = OskPrinter();
        printer.SetMeasureUnit(muTenthsMM);
        if (!printer.GetPrinters().contains(queue))
            return false;
        printer.SetPrinterByName(queue);
        return true;
    }

    // The jobs a print added to the queue, each with the sides CUPS was told.
    QStringList SidesOfNewJobs(const char* queue, const QList<int>& before) const
    {
        QStringList sides;
        for (const int job : Cupsd.JobIds(queue))
            if (!before.contains(job))
                sides.append(Cupsd.JobAttribute(job, "sides"));
        return sides;
    }

    testsupport::TTestCupsd Cupsd;
    TLayoutKarte Sheet;
    TFelder Fields { nullptr };
    TMessageRecorder Messages;
    TPrintCommands Commands { Sheet, Fields };
    QList<TPlacedPage> Pages;
    int FileQuestions = 0;
};

// A row of the table the test writes where TEST_ARTIFACTS_DIR says: kind, sheet, fold, turn.
QString TableRow(
    int kind, bool bleed, const TLayoutKarte& sheet, const QString& fold, const QStringList& sides)
{
    return QStringLiteral("%1%2\t%3 %4 x %5\t%6\t%7\n")
        .arg(kind)
        .arg(bleed ? QStringLiteral(" (Anschnitt)") : QString())
        .arg(sheet.IsLandscape() ? QStringLiteral("quer") : QStringLiteral("hoch"))
        .arg(sheet.SheetWidth)
        .arg(sheet.SheetHeight)
        .arg(fold)
        .arg(sides.join(QStringLiteral(", ")));
}

} // namespace

TEST_F(CupsPrintingTest, EveryCardKindsBackLandsBehindItsFrontOnAPrinterOfBothSides)
{
    if (!Cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here (packages cups-daemon, cups-client): "
                     << Cupsd.Why().toStdString();
    ASSERT_TRUE(Cupsd.AddDuplexQueue()) << Cupsd.Log().right(400).toStdString();
    ASSERT_TRUE(UseQueue(QStringLiteral("Duplex")));
    ASSERT_TRUE(OskPrinter().CanDuplex()) << "the queue's PPD offers both sides";
    SetDuplexChoiceOf(QStringLiteral("Duplex"), dcAutomatic);

    QString table;
    struct TCase {
        int Kind;
        bool Bleed; // the flush kinds are placed like the centred ones with bleed on
    };
    QList<TCase> cases;
    for (int kind = 1; kind <= 24; ++kind)
        cases.append({ kind, false });
    cases.append({ 13, true });
    cases.append({ 14, true });
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << (c.Bleed ? " with bleed" : ""));
        Sheet.BleedOn = c.Bleed;
        Sheet.BleedLeft = Sheet.BleedRight = Sheet.BleedTop = Sheet.BleedBottom = 0;
        Sheet.SetCardType(c.Kind);
        Pages.clear();
        Messages.Shown.clear();
        Messages.Script = { { mrYes, false } }; // the back, where it is turned by hand
        const QList<int> before = Cupsd.JobIds("Duplex");
        Commands.AcDateiDrucken();
        const QStringList sides = SidesOfNewJobs("Duplex", before);
        const TCardGeometry geometry(Sheet, OskPrinter().GetPageWidth(), OskPrinter().GetPageHeight());

        if (!PrintsBack(c.Kind)) {
            EXPECT_EQ(sides, QStringList { "one-sided" }) << "one face, one page";
            EXPECT_EQ(Pages.size(), 1);
            table += TableRow(c.Kind, c.Bleed, Sheet, QStringLiteral("einseitig"), sides);
            continue;
        }
        ASSERT_EQ(Pages.size(), 2);
        const bool longFits = geometry.BackLandsBehindFront(Pages[0], Pages[1], dxLongEdge);
        const bool shortFits = geometry.BackLandsBehindFront(Pages[0], Pages[1], dxShortEdge);
        table += TableRow(c.Kind, c.Bleed, Sheet,
            geometry.FoldVertical() ? QStringLiteral("Falz senkrecht") : QStringLiteral("Falz waagerecht"),
            sides);
        if (!longFits && !shortFits) {
            // Printed from the paper's corner on both faces: no turn of the paper pairs them.
            EXPECT_EQ(sides, QStringList({ "one-sided", "one-sided" }));
            EXPECT_TRUE(Messages.Names().contains(QStringLiteral("DlgRueckseite")));
            continue;
        }
        ASSERT_EQ(sides.size(), 1) << "front and back are one job: " << sides.join(u',').toStdString();
        const int edge = EdgeOfSides(sides[0]);
        EXPECT_NE(edge, int(dxSimplex)) << sides[0].toStdString();
        EXPECT_TRUE(geometry.BackLandsBehindFront(Pages[0], Pages[1], edge))
            << sides[0].toStdString() << " puts the back elsewhere";
        EXPECT_TRUE(Messages.Names().isEmpty()) << "the printer turns the sheet";
    }
    if (const QByteArray dir = qgetenv("TEST_ARTIFACTS_DIR"); !dir.isEmpty()) {
        QFile file(QString::fromLocal8Bit(dir) + QStringLiteral("/duplex_turns.txt"));
        if (file.open(QIODevice::WriteOnly))
            file.write(table.toUtf8());
    }
    EXPECT_EQ(FileQuestions, 0);
}

TEST_F(CupsPrintingTest, ChosenAusTurnsByHandOnAPrinterOfBothSides)
{
    if (!Cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here: " << Cupsd.Why().toStdString();
    ASSERT_TRUE(Cupsd.AddDuplexQueue());
    ASSERT_TRUE(UseQueue(QStringLiteral("Duplex")));
    SetDuplexChoiceOf(QStringLiteral("Duplex"), dcByHand);
    Sheet.SetCardType(4);
    Messages.Script = { { mrYes, false } };
    const QList<int> before = Cupsd.JobIds("Duplex");
    Commands.AcDateiDrucken();
    EXPECT_EQ(Messages.Names(), QStringList { "DlgRueckseite" });
    EXPECT_EQ(SidesOfNewJobs("Duplex", before), QStringList({ "one-sided", "one-sided" }));

    // The merge asks how the stack of fronts goes back in, as on a printer of one side.
    bool askedTwoSided = false;
    Commands.MergeDialog = [&](bool twoSided, int, int&) {
        askedTwoSided = twoSided;
        return false;
    };
    Sheet.Merge().SourceKind = skOwnFile;
    Sheet.Merge().SetFieldNames({ QStringLiteral("Name") });
    Sheet.Merge().AddRecord();
    Commands.AcSDDrucken();
    EXPECT_TRUE(askedTwoSided);
    Sheet.Merge().CloseDataSource();
}

TEST_F(CupsPrintingTest, SetupCancelledWhileCupsIsDownKeepsThePrinter)
{
    if (!Cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here: " << Cupsd.Why().toStdString();
    ASSERT_TRUE(UseQueue(QStringLiteral("Laser")));
    Sheet.SetCardType(1);
    Cupsd.Stop();
    bool toldDown = false;
    Commands.PrinterSetupDialog = [&] {
        TOskPrinterSetup setup;
        setup.Runner = [&](TDlgDruckereinrichtung& dialog) {
            toldDown = dialog.LblDienst->isVisibleTo(&dialog);
            return false;
        };
        return setup.Execute(OskPrinter(), nullptr);
    };
    Commands.AcDruckerEinrichten();
    EXPECT_TRUE(toldDown) << "the window says that CUPS does not answer";
    EXPECT_EQ(OskPrinter().GetPrinterName(), "Laser");

    Cupsd.Start();
    Commands.AcDateiDrucken();
    EXPECT_EQ(FileQuestions, 0) << "no PDF file asked for";
    EXPECT_EQ(Cupsd.JobCount("Laser"), 1);
    EXPECT_EQ(OskPrinter().GetPrinterName(), "Laser");
}

// "Drucken auf …" on a queue that refuses the job: the message names that queue, not the
// preferred printer the one-off print gave back before the message showed.
TEST_F(CupsPrintingTest, AOneOffPrintThatIsRefusedNamesItsQueue)
{
    if (!Cupsd.Ready())
        GTEST_SKIP() << "no CUPS server could be started here: " << Cupsd.Why().toStdString();
    ASSERT_TRUE(Cupsd.AddDuplexQueue());
    ASSERT_TRUE(UseQueue(QStringLiteral("Duplex")));
    Sheet.SetCardType(1);
    ASSERT_TRUE(Cupsd.Admin(QStringLiteral("cupsreject"),
        { QStringLiteral("-r"), QStringLiteral("Toner leer"), QStringLiteral("Laser") }));
    const int laser = int(OskPrinter().GetPrinters().indexOf(QStringLiteral("Laser")));
    ASSERT_GE(laser, 0);
    try {
        Commands.PrintOnPrinter(laser);
        ADD_FAILURE() << "the refusal must reach the program's handler";
    } catch (const EPrinter& error) {
        ReportAppError(error);
    }
    EXPECT_EQ(OskPrinter().GetPrinterName(), "Duplex") << "the preferred printer is back";
    ASSERT_EQ(Messages.Names(), QStringList { "MsgPrinterException" });
    const QString text = Messages.Shown[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Beim Zugriff auf den Drucker \"Laser\"")))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Duplex"))) << qPrintable(text);
    EXPECT_EQ(Cupsd.JobCount("Laser"), 0);
}
