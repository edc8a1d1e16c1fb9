// Printing a layout: what each card kind prints on which job, where the sheet lies on the paper,
// the quantity print, the mail-merge print, a print on another printer, and a folded card on the
// test printer.
#include "app/print_commands.h"
#include "services/print_planner.h"
#include "base/my_graphics.h"

#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "app/zentral.h"
#include "base/program_state.h"
#include "controls/modal_results.h"
#include "document/bild_info.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/schrift_info.h"
#include "fills/fill_info.h"
#include "platform/gdiplus/gp_graphics.h"
#include "dialogs/printing/pdf_output_file.h"
#include "printing/fake_printer_backend.h"
#include "printing/merge_data_folders.h"
#include "printing/osk_printer.h"
#include "printing/qt_printer_backend.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/pdf_test_tools.h"
#include "tests/platform/system/word_document_builder.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using testsupport::SaveArtifact;

namespace {

// Keeps every job with its title and steps; draws into a one-pixel picture.
struct TPrintLog {
    // One entry per BeginJob call. Because jobs are appended and never replaced, their order in
    // the list is the order in which the printer would have received them.
    struct TJob {
        QString Title;
        int Record = -1; // the record its fields were painted with (TRecordNote)
        QList<TPrintStep> Steps;
    };
    QList<TJob> Jobs;
    // Still -1 when SetCopies was not called during the print, which no expected copy count
    // equals.
    int Copies = -1;
    // Counts EndJob calls. A test compares it with the number of jobs, so a job that was begun and
    // left open shows as a difference.
    int Ended = 0;

    // The jobs' steps as letters: C crop marks (c when centred), O/I backgrounds, a digit per
    // area (^ when turned), | and - edge guides; jobs joined by "/".
    QString Trace() const
    {
        // Kind 5 as an example: its front job notes crop marks, the outside background, area 3
        // turned and area 0 upright, which gives "CO3^0". With the back "CI12" the whole trace is
        // "CO3^0/CI12".
        QStringList jobs;
        for (const TJob& job : Jobs) {
            QString s;
            for (const TPrintStep& step : job.Steps) {
                switch (step.Kind) {
                case TPrintStep::CropMarks:
                    s += QLatin1Char('C');
                    break;
                case TPrintStep::OutsideBackground:
                    s += QLatin1Char('O');
                    break;
                case TPrintStep::InsideBackground:
                    s += QLatin1Char('I');
                    break;
                case TPrintStep::Area:
                    // The ^ follows the digit it belongs to, so in "3^0" area 3 is the turned one
                    // and area 0 is not.
                    s += QString::number(step.Position) + (step.Turned ? QStringLiteral("^") : QString());
                    break;
                case TPrintStep::EdgeGuide:
                    s += step.Position == 0 ? QLatin1Char('|') : QLatin1Char('-');
                    break;
                }
            }
            jobs.append(s);
        }
        // An empty trace can mean no job or one job without steps. Tests that must tell the two
        // apart look at Jobs as well.
        return jobs.join(u'/');
    }
};

// A print target that puts nothing on paper and writes what it is told into the log. The page size
// comes from the constructor, so a test can choose any paper without setting up a printer. The log
// is held by reference and has to outlive the target.
class TRecordingTarget final : public TPrintTarget {
public:
    TRecordingTarget(TPrintLog& log, int pageWidth, int pageHeight, bool canCopy = true)
        : m_log(log)
        , m_width(pageWidth)
        , m_height(pageHeight)
        , m_canCopy(canCopy)
        , m_image(1, 1, QImage::Format_ARGB32_Premultiplied)
    {
    }
    // The throw comes before the job is appended, so a refused job leaves no entry in the log. The
    // returned graphics lives until EndJob resets it and must not be used after that.
    TGPGraphics& BeginJob(const QString& title) override
    {
        if (FailOnBegin)
            throw EPrinter(SPrinterInvalid);
        m_log.Jobs.append({ title, -1, {} });
        m_graphics = std::make_unique<TMyGraphics>(&m_image, false, true);
        return *m_graphics;
    }
    // Releases the job's graphics first, so each job draws through an object of its own.
    void EndJob() override
    {
        m_graphics.reset();
        ++m_log.Ended;
    }
    int PageWidth() const override { return m_width; }
    int PageHeight() const override { return m_height; }
    bool CanCopy() const override { return m_canCopy; }
    void SetCopies(int copies) override { m_log.Copies = copies; }
    // Steps go to the job begun last. A job must have been begun before, since last() may not be
    // called on an empty list.
    void Note(const TPrintStep& step) override { m_log.Jobs.last().Steps.append(step); }

    // Set after construction by the tests' target factories. With it every BeginJob of this target
    // throws EPrinter, as a printer that refuses would.
    bool FailOnBegin = false;

private:
    TPrintLog& m_log;
    int m_width;
    int m_height;
    bool m_canCopy;
    QImage m_image;
    // Declared after m_image because it draws into that picture through a pointer: members are
    // destroyed in reverse order, so the graphics goes first.
    std::unique_ptr<TMyGraphics> m_graphics;
};

// A field that notes in the job being printed the record its paint context names.
class TRecordNote final : public TFeldFlaeche {
public:
    // Position and size do not matter for this field, as its Paint draws nothing. It only has to
    // belong to an area that the job prints.
    TRecordNote(TLayoutBereich* area, TPrintLog& log)
        : TFeldFlaeche(area, nullptr, 0, 0)
        , m_log(log)
    {
    }
    // Overwrites the job's record on each call. With one such field among the areas of a job, the
    // value is the record of that job; without one it stays -1.
    void Paint(TGPGraphics&, const TPaintContext& context) override { m_log.Jobs.last().Record = context.MergeRecord; }

private:
    TPrintLog& m_log;
};

// Adds a filled rectangle to an area, with position and size in the area's own coordinates. The
// list takes ownership, so the returned pointer is only good while the field stays in the list.
TFeldFlaeche* AddBlock(TFelder& fields, TLayoutBereich* area, REAL x, REAL y, REAL w, REAL h, ARGB color)
{
    auto field = std::make_unique<TFeldFlaeche>(area, nullptr, 0, 0);
    field->IsNew = false;
    field->PosX = x;
    field->PosY = y;
    field->Width = w;
    field->Height = h;
    // Both colours of the blend are the same, so the block has one flat colour and a test can
    // compare a single pixel inside it.
    field->Fill = TFillInfo::CreateWithBlend(0, color, color, true, fvsByOwner);
    // Comes after position, size and fill, so that it works with their final values.
    field->Recalc();
    // Taken before the move, after which the smart pointer is empty. Moving it does not move the
    // field itself.
    TFeldFlaeche* raw = field.get();
    fields.Add(std::move(field));
    return raw;
}

// Base of all the tests here. It supplies a fake printer, a sheet registered as the program's
// current layout, an empty field list and a recorder for messages. PrintSides runs the sheet
// printer alone, without the print commands around it.
class PrintTest : public ::testing::Test {
protected:
    PrintTest()
    {
        doctest::InstallFakePrinter();
        SetLayoutKarte(&Sheet);
        // The options are global and outlive a single test, so they are opened only by the first
        // test that finds none.
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
    }
    ~PrintTest() override
    {
        // The fields point to areas of the sheet, so they go first, while the sheet is still the
        // current layout. The global pointer is cleared next, because the sheet dies with this
        // fixture.
        Fields.Clear();
        SetLayoutKarte(nullptr);
        Sheet.Merge().CloseDataSource();
    }

    // A printout of the current sheet with the back question answered `back`.
    TPrintLog PrintSides(int sides, bool back, int pageWidth, int pageHeight, int* questions = nullptr)
    {
        // Must be declared before the target, which keeps a reference to it.
        TPrintLog log;
        TRecordingTarget target(log, pageWidth, pageHeight);
        TSheetPrinter printer(Sheet, Fields, target);
        // Runs whenever the sheet printer wants to know whether to go on with the back. The
        // counter is optional; a null pointer means the caller does not care how often it was
        // asked.
        printer.AskBack = [&] {
            if (questions)
                ++*questions;
            return back;
        };
        printer.PrintSheet(sides);
        return log;
    }

    TLayoutKarte Sheet;
    // Declared after Sheet and so destroyed before it, in keeping with the fields' pointers into
    // the sheet.
    TFelder Fields { nullptr };
    TMessageRecorder Messages;
};

// ---- the card kinds --------------------------------------------------------------------------

TEST_F(PrintTest, EachKindPrintsItsJobsAreasAndTurns)
{
    // Front and back job of each kind, bleed off; an empty back means one job.
    struct Kind {
        int kind;
        const char* front;
        const char* back;
    };
    // Kinds 15 to 20 put two copies on one sheet of paper. Both copies belong to the same job, so
    // their letters repeat without a slash: "CO30CO30" is one job, "CO30/CI12" would be two.
    const Kind kinds[] = {
        { 0, "", "" },
        { 1, "CO0", "" },
        { 2, "CO0", "" },
        { 3, "CO012", "" },
        { 4, "CO30", "CI12" },
        { 5, "CO3^0", "CI12" },
        { 6, "CO30", "C|I12" },
        { 7, "CO3^0", "C-I12" },
        { 8, "CI12O03", "" },
        { 9, "CO03^I12", "" },
        { 10, "CO03^I12", "" },
        { 11, "CI12O03", "" },
        { 12, "CO012", "" },
        { 13, "O30", "|I12" },
        { 14, "O3^0", "-I12" },
        { 15, "CO30CO30", "CI12CI12" },
        { 16, "CO3^0CO3^0", "CI12CI12" },
        { 17, "CO3^0CO3^0", "CI12CI12" },
        { 18, "CO30CO30", "CI12CI12" },
        { 19, "CO0CO0", "" },
        { 20, "CO0CO0", "" },
        { 21, "CO0", "" },
        { 22, "CO0", "" },
        { 23, "CO30", "CI12" },
        { 24, "CO3^0", "CI12" },
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        if (k.kind)
            Sheet.SetCardType(k.kind);
        else
            Sheet.CardKind = 0;
        const QString front = QString::fromLatin1(k.front);
        const QString back = QString::fromLatin1(k.back);
        // The empty back string in the table is what marks a kind as printed in one job.
        const bool twoJobs = !back.isEmpty();
        struct Side {
            int sides;
            bool answer;
            QString expected;
            int questions;
        };
        // The first number is the argument of PrintSheet: 0 prints the front and asks before the
        // back, 1 prints the front alone, 2 the back alone, both without a question. For kind 4
        // that gives "CO30/CI12" or, on cancel, "CO30", then "CO30" and "CI12". A kind with one
        // job prints that job for each of the three values and never asks.
        const Side sides[] = {
            { 0, true, twoJobs ? front + u'/' + back : front, twoJobs ? 1 : 0 },
            { 0, false, front, twoJobs ? 1 : 0 },
            { 1, true, front, 0 },
            { 2, true, twoJobs ? back : front, 0 },
        };
        for (const Side& s : sides) {
            SCOPED_TRACE(testing::Message() << "sides " << s.sides << (s.answer ? " yes" : " cancel"));
            int questions = 0;
            // An upright A4 page in tenths of a millimetre. The paper size has no effect on the
            // letters, only on the offsets, which the next test checks.
            const TPrintLog log = PrintSides(s.sides, s.answer, 2100, 2970, &questions);
            EXPECT_EQ(log.Trace(), s.expected);
            EXPECT_EQ(questions, s.questions);
            EXPECT_EQ(log.Ended, log.Jobs.size()) << "every job is ended";
        }
    }
}

TEST_F(PrintTest, PlacementOnThePaper)
{
    // Collects the steps of one area over all jobs in print order. For a kind with two copies on
    // the sheet, index 0 is therefore the first copy and index 1 the second.
    const auto areaSteps = [](const TPrintLog& log, int position) {
        QList<TPrintStep> steps;
        for (const auto& job : log.Jobs)
            for (const TPrintStep& step : job.Steps)
                if (step.Kind == TPrintStep::Area && step.Position == position)
                    steps.append(step);
        return steps;
    };
    // Finds the crop marks of the first job. In a step of this kind Turned does not mean a
    // rotation; it says that the marks belong to a centred sheet.
    const auto crop = [](const TPrintLog& log) {
        for (const TPrintStep& step : log.Jobs.value(0).Steps)
            if (step.Kind == TPrintStep::CropMarks)
                return step;
        return TPrintStep {};
    };

    // Kind 19 on paper twice the card's width: the second copy starts at half the page width.
    Sheet.SetCardType(19);
    // The target takes whole numbers for the page, so the sheet's size is cut to int once and used
    // for both the page and the expected offsets.
    const int w = int(Sheet.SheetWidth);
    const int h = int(Sheet.SheetHeight);
    TPrintLog log = PrintSides(0, true, 2 * w, h);
    QList<TPrintStep> steps = areaSteps(log, 0);
    ASSERT_EQ(steps.size(), 2);
    EXPECT_FLOAT_EQ(steps[0].Dx, 0);
    EXPECT_FLOAT_EQ(steps[0].Dy, 0);
    EXPECT_FLOAT_EQ(steps[1].Dx, REAL(w));
    EXPECT_FLOAT_EQ(steps[1].Dy, 0);
    EXPECT_FALSE(crop(log).Turned) << "not centred";
    // A wider page centres each half in its half.
    log = PrintSides(0, true, 2 * w + 200, h + 100);
    steps = areaSteps(log, 0);
    ASSERT_EQ(steps.size(), 2);
    // Each half of the page is w + 100 wide and the card w, which leaves 100 / 2 = 50 on its left.
    // The extra height of 100 leaves 50 above. The second copy adds one half page: w + 100 + 50.
    EXPECT_FLOAT_EQ(steps[0].Dx, 50);
    EXPECT_FLOAT_EQ(steps[0].Dy, 50);
    EXPECT_FLOAT_EQ(steps[1].Dx, REAL(w + 100 + 50));

    // A sheet smaller than the page is centred, with crop marks marked centred; a sheet as
    // large as the page starts at its corner.
    Sheet.SetCardType(1);
    // Read anew after SetCardType, since w and h above are the measures of kind 19.
    const REAL sw = Sheet.SheetWidth;
    const REAL sh = Sheet.SheetHeight;
    log = PrintSides(0, true, 2970, 4200);
    ASSERT_EQ(areaSteps(log, 0).size(), 1);
    // The page is 2970 by 4200, A3 in tenths of a millimetre. Half of what the sheet leaves free
    // goes on each side.
    EXPECT_FLOAT_EQ(areaSteps(log, 0)[0].Dx, (2970 - sw) / 2);
    EXPECT_FLOAT_EQ(areaSteps(log, 0)[0].Dy, (4200 - sh) / 2);
    EXPECT_TRUE(crop(log).Turned);
    log = PrintSides(0, true, int(sw), int(sh));
    EXPECT_FLOAT_EQ(areaSteps(log, 0)[0].Dx, 0);
    EXPECT_FLOAT_EQ(areaSteps(log, 0)[0].Dy, 0);
    EXPECT_FALSE(crop(log).Turned);

    // Kinds 13 and 14 without bleed print from the page's corner; with bleed they are placed
    // by the outside page and marked.
    for (const int kind : { 13, 14 }) {
        SCOPED_TRACE(kind);
        // The bleed flag is set before SetCardType in both rounds, so the sheet is built with the
        // flag already in place. Setting the flag alone between two prints would not test the same
        // thing.
        Sheet.BleedOn = false;
        Sheet.SetCardType(kind);
        log = PrintSides(1, true, 2970, 4200);
        EXPECT_FLOAT_EQ(areaSteps(log, 0)[0].Dx, 0);
        EXPECT_FLOAT_EQ(areaSteps(log, 0)[0].Dy, 0);
        EXPECT_FALSE(log.Trace().contains(u'C'));
        Sheet.BleedOn = true;
        Sheet.SetCardType(kind);
        log = PrintSides(2, true, 2970, 4200);
        const TKartenSeite* inside = Sheet.GetInside();
        EXPECT_EQ(log.Trace(), QStringLiteral("CI12")) << "no edge guides with bleed";
        // With the trace "CI12" step 0 is the crop marks and step 1 the inside background, so this
        // is the place of the inside page: centred by its own width, not by the width of the
        // sheet.
        EXPECT_FLOAT_EQ(log.Jobs[0].Steps[1].Dx, (2970 - inside->Width) / 2);
        // Back to no bleed before the next SetCardType, which is either that of the next kind in
        // this loop or the one for kind 16 below.
        Sheet.BleedOn = false;
    }

    // Kind 16's back turns the inside page in each half; kind 17's does not.
    Sheet.SetCardType(16);
    log = PrintSides(2, true, 2100, 2970);
    ASSERT_EQ(log.Jobs.size(), 1);
    // The back of kind 16 is "CI12CI12", so the check meets two inside backgrounds, one in each
    // half. An Sx of -1 is the turned page, 1 the upright one.
    for (const TPrintStep& step : log.Jobs[0].Steps) {
        if (step.Kind == TPrintStep::InsideBackground) {
            EXPECT_FLOAT_EQ(step.Sx, -1);
        }
    }
    Sheet.SetCardType(17);
    log = PrintSides(2, true, 2100, 2970);
    for (const TPrintStep& step : log.Jobs[0].Steps) {
        if (step.Kind == TPrintStep::InsideBackground) {
            EXPECT_FLOAT_EQ(step.Sx, 1);
        }
    }
    // The quarter fold turns its inside page, the outside follows at its offset.
    Sheet.SetCardType(8);
    // The page is exactly as large as the sheet, so centring adds nothing and the Dy of area 0 is
    // the outside page's own offset within the sheet.
    log = PrintSides(0, true, int(Sheet.SheetWidth), int(Sheet.SheetHeight));
    for (const TPrintStep& step : log.Jobs[0].Steps) {
        if (step.Kind == TPrintStep::Area && step.Position == 1) {
            EXPECT_FLOAT_EQ(step.Sy, -1);
        }
        if (step.Kind == TPrintStep::Area && step.Position == 0) {
            EXPECT_FLOAT_EQ(step.Dy, Sheet.GetOutside()->PosY);
        }
    }
}

// ---- quantity, merge and other printers ----------------------------------------------------

class PrintCommandsTest : public PrintTest {
protected:
    // Commands keeps working on the sheet and fields of the base fixture, which are built before
    // it and destroyed after it.
    PrintCommandsTest()
        : Commands(Sheet, Fields)
    {
        // Called by the commands whenever they need a target. All targets write into the same Log,
        // so the jobs of several repetitions add up there. CanCopy and FailOnBegin are read at
        // each call, so a test can change them between two prints.
        Commands.MakeTarget = [this](const QString&) -> std::unique_ptr<TPrintTarget> {
            auto target = std::make_unique<TRecordingTarget>(Log, 2970, 2100, CanCopy);
            target->FailOnBegin = FailOnBegin;
            return target;
        };
        // A layout without a name. The jobs then carry the title "<ohne Namen>", which the
        // quantity test checks.
        Commands.DocumentName = [] { return QString(); };
    }

    TPrintLog Log;
    bool CanCopy = true;
    bool FailOnBegin = false;
    TPrintCommands Commands;
};

// Prints three copies with each combination of collating and a printer that can or cannot copy.
// Either the printer multiplies the sheets or the program repeats the whole print, and the number
// of jobs, of back questions and the copy count given to the target must fit each other.
TEST_F(PrintCommandsTest, QuantityMatrix)
{
    Sheet.SetCardType(4);
    struct Case {
        bool collate;
        bool canCopy;
        int jobs; // front and back per repetition
        int questions;
        int copies;
    };
    // Only without collating and on a printer that copies is the work left to the printer: 2 jobs,
    // 1 question, copy count 3. In the other three cases the program prints front and back three
    // times, 3 * 2 = 6 jobs with 3 questions, and the target is told 1 copy. Passing 3 there as
    // well would give nine copies.
    const Case cases[] = {
        { true, true, 6, 3, 1 },
        { true, false, 6, 3, 1 },
        { false, true, 2, 1, 3 },
        { false, false, 6, 3, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "collate " << c.collate << " copies " << c.canCopy);
        Log = {};
        CanCopy = c.canCopy;
        Messages.Shown.clear();
        // Five answers of Yes lie ready, more than the three questions a case may ask at most. The
        // count of questions is checked afterwards.
        Messages.Script = QList<TMessageAnswer>(5, { mrYes, false });
        bool offered = false;
        // Replaces the dialog: it gets told whether the sheet has two sides, writes the answers
        // through the references and returns true for OK.
        Commands.QuantityDialog = [&](bool twoSided, int& copies, bool& collate) {
            offered = twoSided;
            copies = 3;
            collate = c.collate;
            return true;
        };
        Commands.AcDateiMengenDruck();
        EXPECT_TRUE(offered) << "collation is offered for a folded card";
        EXPECT_EQ(Log.Jobs.size(), c.jobs);
        EXPECT_EQ(Messages.Names().count(QStringLiteral("DlgRueckseite")), c.questions);
        EXPECT_EQ(Log.Copies, c.copies);
        for (int i = 0; i < Log.Jobs.size(); ++i)
            EXPECT_EQ(Log.Jobs[i].Title, QStringLiteral("<ohne Namen>"));
        // Six jobs make three repetitions of "CO30/CI12", two jobs make one. The order shows that
        // front and back of a copy stay together instead of all fronts coming first.
        EXPECT_EQ(Log.Trace(), QStringList(c.jobs / 2, QStringLiteral("CO30/CI12")).join(u'/'));
        // Keeps what the user asked for, even where the target was told 1 because the program did
        // the repeating.
        EXPECT_EQ(Commands.PrintCopies, 3);
        EXPECT_FALSE(PrintingActive) << "the output flag is cleared";
    }
    // Cancel prints nothing and keeps the last answers; a normal print is one copy.
    Log = {};
    // Writes 7 and then returns false. If the commands took over the number before looking at the
    // result, the 3 expected below would be a 7.
    Commands.QuantityDialog = [](bool, int& copies, bool&) {
        copies = 7;
        return false;
    };
    Commands.AcDateiMengenDruck();
    EXPECT_TRUE(Log.Jobs.isEmpty());
    EXPECT_EQ(Commands.PrintCopies, 3);
    Messages.Script = { { mrCancel, false } };
    // PrintCopies is still 3 from the quantity print. The plain print must not use it, which is
    // why 1 is expected for the target.
    Commands.AcDateiDrucken();
    EXPECT_EQ(Log.Trace(), QStringLiteral("CO30")) << "Cancel skips the back";
    EXPECT_EQ(Log.Copies, 1);
    EXPECT_FALSE(Commands.QuantityMode);
}

// Mode 2 of the merge prints the fronts of all cards and then the backs from the last card to the
// first, with a single question between the two stacks. Mode 0 finishes each card before the next.
// Both have to leave the record position and the preview setting of the document alone.
TEST_F(PrintCommandsTest, MergePrintStacksFrontsThenBacksInReverse)
{
    Sheet.SetCardType(4);
    for (int position : { 0, 1 }) // on the front and on the back
        Fields.Add(std::make_unique<TRecordNote>(Sheet.GetBereichByPosition(position), Log));
    TSeriendruckInfo& info = Sheet.Merge();
    info.SourceKind = skOwnFile;
    info.SetFieldNames({ QStringLiteral("Name") });
    for (const char* name : { "Anna", "Bert", "Carla" }) {
        // The new record is the last one, so its index is the record count less one.
        info.AddRecord();
        info.SetFieldValue(info.GetRecordCount() - 1, 0, QString::fromLatin1(name));
    }
    info.ApplyFilterAndSort();
    // The position and the placeholder view are set to values that a print could easily disturb
    // while it walks through the records. Both are compared again after the print.
    info.SetFilteredPosition(1);
    info.ShowPlaceholders = true;
    // A merge must ignore it: the copy count reaching the target is expected to be 1.
    Commands.PrintCopies = 4; // left by a quantity print
    int offeredCount = 0;
    Commands.MergeDialog = [&](bool twoSided, int count, int& mode) {
        EXPECT_TRUE(twoSided);
        offeredCount = count;
        mode = 2;
        return true;
    };
    bool previewDuringPrint = true;
    // Takes a look at the view while the question about the backs is open, that is in the middle
    // of the print and not only after it. The list of message names checked below shows that the
    // question was really asked.
    Messages.OnRun = [&](const TMessageEntry&) { previewDuringPrint = info.ShowPlaceholders; };
    Messages.Script = { { mrYes, false } };
    Commands.AcSDDrucken();
    EXPECT_EQ(offeredCount, 3);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgSDRueckseite") });
    EXPECT_TRUE(previewDuringPrint) << "the document's view stays; each card gets its record";
    QStringList titles;
    QList<int> records;
    for (const auto& job : Log.Jobs) {
        titles.append(job.Title);
        records.append(job.Record);
    }
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("Seriendruck: 1. Karte (Vorderseite)"),
            QStringLiteral("Seriendruck: 2. Karte (Vorderseite)"),
            QStringLiteral("Seriendruck: 3. Karte (Vorderseite)"),
            QStringLiteral("Seriendruck: 3. Karte (Rückseite)"),
            QStringLiteral("Seriendruck: 2. Karte (Rückseite)"),
            QStringLiteral("Seriendruck: 1. Karte (Rückseite)") }));
    // Records count from 0 where the titles count from 1. The fronts run 0, 1, 2 and the backs 2,
    // 1, 0, so the last card printed on the front is the first one on the back.
    EXPECT_EQ(records, (QList<int> { 0, 1, 2, 2, 1, 0 }));
    EXPECT_EQ(Log.Trace(), QStringLiteral("CO30/CO30/CO30/CI12/CI12/CI12"));
    EXPECT_EQ(Log.Copies, 1);
    EXPECT_EQ(info.GetFilteredPosition(), 1) << "the record position stays";
    EXPECT_TRUE(info.ShowPlaceholders) << "the preview state stays";

    // Mode 0: card by card, each with its back question; no record: the notice only.
    Log = {};
    Messages.Shown.clear();
    // One answer for each of the three cards.
    Messages.Script = QList<TMessageAnswer>(3, { mrYes, false });
    Commands.MergeDialog = [](bool, int, int& mode) {
        mode = 0;
        return true;
    };
    Commands.AcSDDrucken();
    EXPECT_EQ(Log.Trace(), QStringLiteral("CO30/CI12/CO30/CI12/CO30/CI12"));
    // Jobs 0 and 1 are the two sides of the first card, so job 2 is the front of the second. In
    // this mode the title does not name the side.
    EXPECT_EQ(Log.Jobs[2].Title, QStringLiteral("Seriendruck: 2. Karte"));
    // No record has the name "Niemand". The test sets the condition without calling
    // ApplyFilterAndSort, so the print command itself has to bring the selection up to date before
    // it counts the cards.
    info.Conditions[0].Field = 0;
    info.Conditions[0].Comparison = fcGleich;
    info.Conditions[0].Value = QStringLiteral("Niemand");
    Log = {};
    Messages.Shown.clear();
    Commands.AcSDDrucken();
    EXPECT_TRUE(Log.Jobs.isEmpty());
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgLeererDruck") });
}

TEST_F(PrintCommandsTest, AnotherPrinterIsLeftAgainEvenWhenPrintingFails)
{
    QList<TFakePrinter> printers;
    for (const char* name : { "Erster", "Zweiter", "Dritter" }) {
        TFakePrinter printer;
        printer.Name = QString::fromLatin1(name);
        printers.append(printer);
    }
    UseFakePrinters(printers);
    // Puts the usual single fake printer back when the test is left, also when a failed ASSERT
    // returns from it early. Later tests would otherwise find three printers.
    struct TBack {
        ~TBack() { doctest::SetFakePrinter(doctest::FakePrinterMargins); }
    } back;
    Sheet.SetCardType(1);
    OskPrinter().SetPrinterIndex(1);
    // With "Zweiter" at index 1 as the current printer, only the two others are offered. The
    // second half of an item is the index in the full printer list, so "Dritter" carries 2
    // although it is the second item.
    const auto items = PrintTargetItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].first, QStringLiteral("Drucken auf Erster"));
    EXPECT_EQ(items[1].second, 2);

    int printedOn = -1;
    // Notes the printer at the moment the target is made. Asking after the command would be too
    // late, since by then the old printer is selected again.
    Commands.MakeTarget = [&](const QString&) -> std::unique_ptr<TPrintTarget> {
        printedOn = OskPrinter().GetPrinterIndex();
        auto target = std::make_unique<TRecordingTarget>(Log, 2100, 2970);
        target->FailOnBegin = FailOnBegin;
        return target;
    };
    Commands.PrintOnPrinter(2);
    EXPECT_EQ(printedOn, 2);
    EXPECT_EQ(OskPrinter().GetPrinterIndex(), 1);
    EXPECT_EQ(Log.Jobs.size(), 1);
    // Now BeginJob throws. The exception has to reach the caller, but only after the previous
    // printer is selected again and the output flag is cleared.
    FailOnBegin = true;
    EXPECT_THROW(Commands.PrintOnPrinter(0), EPrinter);
    EXPECT_EQ(OskPrinter().GetPrinterIndex(), 1) << "the previous printer is back";
    EXPECT_FALSE(PrintingActive);
}

// ---- a folded card on the test printer -----------------------------------------------------

TEST_F(PrintTest, FoldedCardOnTheTestPrinter)
{
    Sheet.SetCardType(4); // A5 folded card on A4 landscape: Seite 4 | Seite 1, Seite 2 | Seite 3
    Sheet.BleedOn = false;
    const ARGB red = 0xFFFF0000;
    const ARGB blue = 0xFF0000FF;
    // Red lies on area 0, which prints with the front, blue on area 2, which prints with the back.
    // Areas 3 and 1 stay empty, so the left half of the paper has to stay white on both sides.
    AddBlock(Fields, Sheet.GetBereichByPosition(0), 200, 200, 600, 600, red);
    AddBlock(Fields, Sheet.GetBereichByPosition(2), 200, 1000, 600, 600, blue);
    TFakePrinter fake;
    fake.Name = QStringLiteral("Testdrucker");
    fake.ResolutionX = fake.ResolutionY = 254;
    fake.Margins = doctest::FakePrinterMargins;
    TFakePrinterBackend* backend = &UseFakePrinters({ fake });
    // Restores the usual fake printer on each way out of the test, including a failed ASSERT.
    struct TBack {
        ~TBack() { doctest::SetFakePrinter(doctest::FakePrinterMargins); }
    } back;
    OskPrinter().SetMeasureUnit(muTenthsMM);
    // Sets the printer up for this sheet before the targets are made. The page width of 2970
    // expected below is that of A4 lying on its side.
    ApplySheetToPrinter(Sheet);
    for (const int sides : { 1, 2 }) {
        SCOPED_TRACE(sides);
        TOskPrintTarget target(OskPrinter(), QStringLiteral("Karte"));
        TSheetPrinter printer(Sheet, Fields, target);
        printer.Title = QStringLiteral("Karte");
        printer.PrintSheet(sides);
        // The pages are looked at only after Finish, when the job is complete. The backend then
        // holds just the pages of this job, one for each pass of the loop.
        target.Finish();
        ASSERT_EQ(backend->Pages.size(), 1);
        const QImage page = backend->Pages[0];
        SaveArtifact(page, QStringLiteral("print_folded_card_%1").arg(sides));
        // 254 dpi: one pixel per tenth of a millimetre, from the paper's corner.
        ASSERT_EQ(page.width(), 2970);
        const QRgb expected = sides == 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        // The right half starts at 2970 / 2 = 1485. The red block covers 200 to 800 in both
        // directions, so its middle is at 1485 + 500 and 500. The blue one starts at a height of
        // 1000, which puts its middle at 1300.
        const QPoint inside = sides == 1 ? QPoint(1485 + 500, 500) : QPoint(1485 + 500, 1300);
        EXPECT_EQ(page.pixel(inside) & 0xFFFFFF, expected & 0xFFFFFF);
        // The blocks begin 200 to the right of the fold, so a point 100 to the right of it is
        // still bare paper on either side.
        EXPECT_EQ(page.pixel(1485 + 100, 1300) & 0xFFFFFF, 0xFFFFFFu) << "outside the block";
        EXPECT_EQ(page.pixel(500, 500) & 0xFFFFFF, 0xFFFFFFu) << "the left half is empty";
        EXPECT_EQ(backend->LastTitle, QStringLiteral("Karte"));
    }
}

// ---- the program's printer: queues that refuse, printers of both sides, the PDF-file printer --

class OwnPrinterTest : public PrintTest {
protected:
    OwnPrinterTest()
    {
        Sheet.SetCardType(4);
        Sheet.BleedOn = false;
        AddBlock(Fields, Sheet.GetBereichByPosition(0), 200, 200, 600, 600, 0xFFFF0000);
        Commands.DocumentName = [] { return QStringLiteral("Karte"); };
    }
    ~OwnPrinterTest() override
    {
        // The query holds a pointer to this fixture and is stored globally, so it has to be taken
        // out before the fixture is gone.
        SetPdfSaveFileQuery({});
        doctest::SetFakePrinter(doctest::FakePrinterMargins);
    }

    // Makes the given printer the only one and sets the unit for it afterwards. The returned
    // backend is the place where a test reads the pages and jobs.
    TFakePrinterBackend& Install(const TFakePrinter& printer)
    {
        TFakePrinterBackend& backend = UseFakePrinters({ printer });
        OskPrinter().SetMeasureUnit(muTenthsMM);
        return backend;
    }

    // The PDF-file printer at 300 dpi, as the only printer.
    void InstallPdfFilePrinter()
    {
        TFakePrinter file;
        file.Name = PdfFilePrinterName;
        file.WritesPdf = true;
        file.ResolutionX = file.ResolutionY = 300;
        Install(file);
    }

    // The file printer writes where the test says; counts the questions for a file name.
    void AnswerPdfFile(const QString& file)
    {
        // Gives the same name however often it is asked. FileQuestions shows whether a run asked
        // once or once per job.
        SetPdfSaveFileQuery([this, file](QWidget*, const QString&, const QString&, const QString&) {
            ++FileQuestions;
            return file;
        });
    }

    // Adds records named "Gast 1", "Gast 2" and so on, kept in memory without a file. Filter and
    // sorting are not applied here; that is left to the merge print.
    void FillRecords(int count)
    {
        TSeriendruckInfo& info = Sheet.Merge();
        info.SourceKind = skOwnFile;
        info.SetFieldNames({ QStringLiteral("Name") });
        for (int i = 0; i < count; ++i) {
            info.AddRecord();
            info.SetFieldValue(info.GetRecordCount() - 1, 0, QStringLiteral("Gast %1").arg(i + 1));
        }
    }

    TPrintCommands Commands { Sheet, Fields };
    int FileQuestions = 0;
    testsupport::TempDir Dir;
};

TEST_F(OwnPrinterTest, RefusedJobIsReportedAndNothingIsAskedAfterIt)
{
    // The queue refuses when the job starts (rejecting, paused, gone) or when it is handed over.
    const QString refusal
        = QStringLiteral("Der Drucker \"Laser\" nimmt zur Zeit keine Aufträge an.\nGrund: Wartung");
    for (const bool atStart : { true, false }) {
        SCOPED_TRACE(atStart);
        TFakePrinter laser;
        laser.Name = QStringLiteral("Laser");
        (atStart ? laser.RefusesJob : laser.RefusesSubmission) = refusal;
        TFakePrinterBackend& backend = Install(laser);
        Messages.Shown.clear();
        // A Yes lies ready for the question about the back, so nothing in the script itself would
        // hold the print up if that question came.
        Messages.Script = { { mrYes, false } };
        // Written out instead of using EXPECT_THROW because the exception's text and the report
        // made from it are checked as well.
        try {
            Commands.AcDateiDrucken();
            ADD_FAILURE() << "the refusal must reach the user";
        } catch (const EPrinter& error) {
            EXPECT_EQ(error.Message(), refusal);
            // The program-wide report names the printer and shows the reason.
            const TAppErrorReport report = AppErrorValues(error, QStringLiteral("Laser"));
            EXPECT_EQ(report.Dialog, QStringLiteral("MsgPrinterException"));
            EXPECT_EQ(report.Values.value(1), refusal);
        }
        EXPECT_FALSE(Messages.Names().contains(QStringLiteral("DlgRueckseite"))) << "no turn after a failure";
        // Holds for both refusals: a job refused at hand-over was painted completely, and still
        // must not count as submitted.
        EXPECT_TRUE(backend.SubmittedPages.isEmpty());
        // Neither the printer nor the program may stay in the printing state after the exception,
        // or the next print would start from a job that no longer exists.
        EXPECT_FALSE(OskPrinter().GetPrinting());
        EXPECT_FALSE(PrintingActive);
    }
}

TEST_F(OwnPrinterTest, PrinterOfBothSidesGetsAFoldedCardAsOneJob)
{
    TFakePrinter duplex;
    duplex.Name = QStringLiteral("Duplex");
    duplex.ResolutionX = duplex.ResolutionY = 254;
    duplex.Duplex = true;
    TFakePrinterBackend& backend = Install(duplex);
    Commands.AcDateiDrucken();
    EXPECT_TRUE(Messages.Names().isEmpty()) << "the printer turns the sheet";
    // One entry with the value 2 is one job of two pages. Two separate jobs for front and back
    // would give two entries of 1.
    EXPECT_EQ(backend.SubmittedPages, QList<int> { 2 });
    EXPECT_EQ(backend.LastJobMode.Duplex, int(dxShortEdge)) << "a landscape sheet folded across its width";
    // Reads the printer's settings again after the job, to see that two-sided printing was
    // switched on for that job only.
    QString device, driver, port;
    TDeviceMode mode;
    ASSERT_TRUE(OskPrinter().GetPrinter(device, driver, port, mode));
    EXPECT_EQ(mode.Duplex, int(dxSimplex)) << "a later job of many pages (envelopes) stays one-sided";
    ASSERT_EQ(backend.Pages.size(), 2);
    EXPECT_EQ(backend.Pages[0].pixel(1485 + 500, 500) & 0xFFFFFF, 0xFF0000u) << "the front first";
}

// The merge asks how the stack of fronts goes back in only where the user turns the sheets.
TEST_F(OwnPrinterTest, MergeAsksAboutTwoSidedPrintingOnlyWhereTheBackIsTurnedByHand)
{
    // Asked is the expected answer to whether the merge dialog is told of two sides to turn. It
    // takes a card with a back, a printer that makes paper, and a back that is turned by hand,
    // either because the printer prints one side only or because the user chose so.
    struct TCase {
        const char* Name;
        int Kind;
        bool Duplex;
        bool File;
        int Choice;
        bool Asked;
    } cases[] = {
        { "printer of one side", 4, false, false, dcAutomatic, true },
        { "printer of both sides", 4, true, false, dcAutomatic, false },
        { "printer of both sides, turned by hand", 4, true, false, dcByHand, true },
        { "PDF file", 4, false, true, dcAutomatic, false },
        { "kind of one face", 8, false, false, dcAutomatic, false },
    };
    FillRecords(2);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakePrinter printer;
        printer.Name = c.File ? PdfFilePrinterName : QStringLiteral("Drucker");
        printer.WritesPdf = c.File;
        printer.Duplex = c.Duplex;
        Install(printer);
        // The choice is stored under the printer's name, and four of the cases use the same name.
        // It is therefore set for each case and put back to automatic at its end.
        SetDuplexChoiceOf(printer.Name, c.Choice);
        Sheet.SetCardType(c.Kind);
        // Starts with the opposite of what is expected, so a dialog that is never opened fails the
        // check.
        bool asked = !c.Asked;
        // Returns false after noting the value: the merge is cancelled and no case prints
        // anything.
        Commands.MergeDialog = [&](bool twoSided, int, int&) {
            asked = twoSided;
            return false;
        };
        Commands.AcSDDrucken();
        EXPECT_EQ(asked, c.Asked);
        SetDuplexChoiceOf(printer.Name, dcAutomatic);
    }
}

TEST_F(OwnPrinterTest, PdfFileIsOneFilePerRunWithoutPaperQuestions)
{
    // Three runs in one test: a single card, a merge, and two prints for which no file name is
    // given. The page sizes are read with pdfinfo, and without that tool the test is skipped.
    InstallPdfFilePrinter();
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) missing";

    // A folded card: both sides in one file, A4 landscape.
    const QString card = Dir.file(QStringLiteral("karte.pdf"));
    AnswerPdfFile(card);
    Commands.AcDateiDrucken();
    EXPECT_TRUE(Messages.Names().isEmpty());
    EXPECT_EQ(FileQuestions, 1);
    const QList<QSizeF> cardPages = testsupport::PdfPageSizesMM(card);
    ASSERT_EQ(cardPages.size(), 2) << "the inside is in the file";
    // The half millimetre leaves room for rounding between millimetres, printer dots and PDF
    // units.
    EXPECT_NEAR(cardPages[0].width(), 297, 0.5);
    EXPECT_NEAR(cardPages[0].height(), 210, 0.5);

    // A merge stacked for turning: card by card in one file, nothing asked.
    FillRecords(3);
    Commands.MergeDialog = [](bool, int, int& mode) {
        mode = 2;
        return true;
    };
    const QString merge = Dir.file(QStringLiteral("serie.pdf"));
    AnswerPdfFile(merge);
    FileQuestions = 0;
    Commands.AcSDDrucken();
    EXPECT_TRUE(Messages.Names().isEmpty()) << Messages.Names().join(u',').toStdString();
    EXPECT_EQ(FileQuestions, 1);
    // Three cards with two sides each make six pages. One question for a file name shows that they
    // came from a single run.
    EXPECT_EQ(testsupport::PdfPageSizesMM(merge).size(), 6);

    // No file name: nothing written, nothing more asked.
    SetPdfSaveFileQuery([this](QWidget*, const QString&, const QString&, const QString&) {
        ++FileQuestions;
        return QString();
    });
    FileQuestions = 0;
    // The merge has three cards to print and still asks only once before it gives up. The plain
    // print adds the second question.
    Commands.AcSDDrucken();
    Commands.AcDateiDrucken();
    EXPECT_EQ(FileQuestions, 2) << "once per run";
    EXPECT_TRUE(Messages.Names().isEmpty());
}

TEST_F(OwnPrinterTest, MergedPdfHoldsEachRecordsTextWithEachFaceOnce)
{
    InstallPdfFilePrinter();
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "pdffonts (poppler-utils) missing";
    // A plain merged text, and one outlined with a soft shadow, in two faces.
    auto addText = [&](const char* face, REAL y) -> TFeldText& {
        auto field = std::make_unique<TFeldText>(Sheet.GetBereichByPosition(0), nullptr, REAL(100), y);
        // Stays valid after the field is moved into the list, since the move passes on the pointer
        // and leaves the object where it is.
        TFeldText& text = *field;
        text.Width = 1200;
        text.Height = 150;
        text.InheritFont = false;
        text.Font.SetName(QString::fromLatin1(face));
        text.Font.Size = 24;
        text.Font.Color = 0xFF1D3557;
        text.TextKind = tkMerge;
        // The name between the double angle quotes is that of a data column. For the first record
        // the text prints as "Liebe(r) Gast 1".
        text.SetMergeText(QStringLiteral("Liebe(r) »Name«"));
        text.Recalc();
        Fields.Add(std::move(field));
        return text;
    };
    addText("DejaVu Sans", 900);
    TFeldText& effects = addText("Liberation Serif", 1100);
    // Shadow, soft edge and outline together make the text be drawn several times over. This is
    // the case in which a font or a text could end up in the file more than once.
    effects.Effects->EffectKind = teShadow;
    effects.Effects->SoftEdge = true;
    effects.Effects->ShadowSize = 7;
    effects.Effects->OutlineKind = tolSingle;
    effects.Effects->OutlineColor = 0xFFFFD60A;
    effects.Effects->OutlineWidth = 3;
    FillRecords(3);
    Commands.MergeDialog = [](bool, int, int& mode) {
        mode = 0;
        return true;
    };
    const QString merge = Dir.file(QStringLiteral("serie.pdf"));
    AnswerPdfFile(merge);
    Commands.AcSDDrucken();

    // One embedded subset per face, however many records, texts and shadow copies.
    const QString fonts = testsupport::RunPdfTool(QStringLiteral("pdffonts"), { merge });
    // Counts the name in the whole listing of pdffonts, so a second subset of the same face would
    // raise it to 2.
    EXPECT_EQ(fonts.count(QStringLiteral("DejaVuSans")), 1) << fonts.toStdString();
    EXPECT_EQ(fonts.count(QStringLiteral("LiberationSerif")), 1) << fonts.toStdString();
    // The first two lines of the listing are the headings and a rule, the next two the fonts.
    // Index 4 fits a font type of two words: name, "CID", "TrueType", encoding, and then the
    // column that says whether it is embedded.
    for (const QString& line : fonts.split(u'\n').mid(2, 2)) // the embedded column says "yes"
        EXPECT_EQ(line.simplified().split(u' ').value(4), QStringLiteral("yes")) << line.toStdString();
    // Each card's pages name its own record.
    QStringList fronts;
    const int pages = int(testsupport::PdfPageSizesMM(merge).size());
    for (int page = 1; page <= pages; ++page) {
        // Reads one page at a time by giving the same number as first and last page. The final "-"
        // sends the text to standard output. Inside pages hold no text and are left out, so the
        // six pages give three entries.
        const QString text = testsupport::RunPdfTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), merge,
                QStringLiteral("-") })
                                 .simplified();
        if (!text.isEmpty())
            fronts.append(text);
    }
    ASSERT_EQ(fronts.size(), 3);
    // Only the beginning is compared, because the second text of the card follows on the same
    // page.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fronts[i].startsWith(QStringLiteral("Liebe(r) Gast %1").arg(i + 1)))
            << fronts[i].toStdString();
    // Letters went in as text, not as outlines again and again; the soft shadow's seven copies
    // are figures (text in them would be found again), about 25 KB a card.
    EXPECT_LT(QFileInfo(merge).size(), 160'000);
}

// The text of each page of a PDF that holds any, by pdftotext.
QStringList PagesWithText(const QString& pdf)
{
    QStringList pages;
    // The tool ends each page with a form feed. The piece after the last one is empty and drops
    // out together with the pages that have no text.
    for (const QString& page :
        testsupport::RunPdfTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).split(u'\f')) {
        if (!page.simplified().isEmpty())
            pages.append(page.simplified());
    }
    return pages;
}

// Another program changed the merge source after the layout read it: the merge print reads it
// again, so the cards are the file as it is now. A file that went away keeps what was read, so
// does one that cannot be read now (and that is told), and so do records typed into the own
// data file and not saved yet.
TEST_F(OwnPrinterTest, MergePrintPrintsTheSourceAsItIsOnDiskNow)
{
    InstallPdfFilePrinter();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    auto field = std::make_unique<TFeldText>(Sheet.GetBereichByPosition(0), nullptr, REAL(100), REAL(900));
    field->Width = 1200;
    field->Height = 150;
    field->InheritFont = false;
    field->Font.SetName(QStringLiteral("DejaVu Sans"));
    field->Font.Size = 20;
    field->TextKind = tkMerge;
    // Two placeholders with plain text between them: the record Anna and Bonn prints as "Anna in
    // Bonn".
    field->SetMergeText(QStringLiteral("\u00BBName\u00AB in \u00BBOrt\u00AB"));
    field->Recalc();
    Fields.Add(std::move(field));
    // Keeps its trailing slash, because a file name is appended to it directly further down.
    const QString daten = Dir.file(QStringLiteral("Daten/"));
    ASSERT_TRUE(QDir().mkpath(daten));
    // Remembers the folders when it is created, which has to be before the call that changes them,
    // and sets them again when the test is left.
    struct TFoldersBack {
        QStringList Folders = MergeDataFolders();
        ~TFoldersBack() { SetMergeDataFolders(Folders.value(0), Folders.value(1)); }
    } foldersBack;
    SetMergeDataFolders(daten, QString());

    enum TKind { Csv, Own, Document };
    // Builds the same table in the form each kind of source needs: a Word document, or text lines
    // with semicolons for the CSV and tabs for the own file. The column names are the first row.
    auto bytesOf = [](TKind kind, const QList<QStringList>& records) {
        QList<QStringList> rows { { QStringLiteral("Name"), QStringLiteral("Ort") } };
        rows += records;
        if (kind == Document)
            return wordtest::DocxBytes(wordtest::DocxTable(rows));
        QByteArray bytes;
        for (const QStringList& row : rows)
            bytes += row.join(kind == Csv ? u';' : u'\t').toUtf8() + "\r\n";
        return bytes;
    };
    const QList<QStringList> read { { "Anna", "Bonn" }, { "Bernd", "Kiel" } };
    const QList<QStringList> edited { { "Anna", "Bonn" }, { "Bernd", "Koeln" }, { "Emil", "Trier" } };
    const QStringList printedRead { QStringLiteral("Anna in Bonn"), QStringLiteral("Bernd in Kiel") };
    const QStringList printedEdited { QStringLiteral("Anna in Bonn"), QStringLiteral("Bernd in Koeln"),
        QStringLiteral("Emil in Trier") };
    const auto edit = [&](TKind kind) {
        // The kind is copied because the parameter is gone when the returned function runs. The
        // other two are locals of the test and outlive the rows.
        return [&bytesOf, &edited, kind](const QString& file) { ReplaceOnDisk(file, bytesOf(kind, edited)); };
    };
    // Each row writes a source, reads it, lets Change alter the file behind the program's back and
    // then prints. Messages lists the dialogs expected: only the CSV that cannot be read, with
    // four values under two column names, brings one up.
    struct TRow {
        const char* Name;
        TKind Kind;
        std::function<void(const QString& file)> Change;
        bool Typed; // a record typed into the own data file and not saved
        QStringList Printed;
        QStringList Messages;
    };
    const TRow rows[] = {
        { "a CSV edited: a value changed and a record added", Csv, edit(Csv), false, printedEdited, {} },
        { "a CSV replaced by one of the same size and time", Csv,
            [&](const QString& file) {
                // "Kehl" is as long as "Kiel" and the old time is put back, so neither size nor
                // date gives the change away. Only reading the contents again finds it.
                const QDateTime time = QFileInfo(file).lastModified();
                ReplaceOnDisk(file, bytesOf(Csv, { { "Anna", "Bonn" }, { "Bernd", "Kehl" } }));
                QFile replaced(file);
                ASSERT_TRUE(replaced.open(QIODevice::ReadWrite));
                ASSERT_TRUE(replaced.setFileTime(time, QFileDevice::FileModificationTime));
            },
            false, { QStringLiteral("Anna in Bonn"), QStringLiteral("Bernd in Kehl") }, {} },
        { "a CSV removed: what was read is printed", Csv, [](const QString& file) { QFile::remove(file); },
            false, printedRead, {} },
        { "a CSV that cannot be read now: what was read is printed, and told", Csv,
            [](const QString& file) { ReplaceOnDisk(file, "Name;Ort\r\nAnna;Bonn;zu;viel\r\n"); }, false,
            printedRead, { QStringLiteral("DlgDQNotFound") } },
        { "a CSV as it was read", Csv, [](const QString&) {}, false, printedRead, {} },
        { "the own data file changed by another program", Own, edit(Own), false, printedEdited, {} },
        { "the own data file changed while a record typed here is not saved: the typed one stays", Own,
            edit(Own), true,
            { QStringLiteral("Anna in Bonn"), QStringLiteral("Bernd in Kiel"), QStringLiteral("Hans in Hamburg") },
            {} },
        { "a document's table edited", Document, edit(Document), false, printedEdited, {} },
    };
    int run = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TSeriendruckInfo& info = Sheet.Merge();
        // All rows share one sheet, so the source of the row before is closed first.
        info.CloseDataSource();
        const QString file = row.Kind == Own ? daten + QStringLiteral("gaeste.txt")
            : Dir.file(row.Kind == Csv ? QStringLiteral("adressen.csv") : QStringLiteral("adressen.docx"));
        testsupport::WriteFile(file, bytesOf(row.Kind, read));
        // Read as opening the layout reads it.
        info.SourceFile = file;
        if (row.Kind == Document) {
            ASSERT_TRUE(info.LoadWordDataSource(file));
        } else {
            info.SourceKind = skTextFile;
            // The separator is set after the defaults, so that they cannot replace it.
            info.SetTextSourceDefaults();
            info.Separator = row.Kind == Csv ? QLatin1Char(';') : QLatin1Char('\t');
            info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
            ASSERT_TRUE(info.ReloadDataSource());
            // The kind was set to a plain text file above. Reading a file that lies in the merge
            // data folder turns it into the own data file, which matters for the rule about
            // unsaved records.
            ASSERT_EQ(info.SourceKind, row.Kind == Own ? skOwnFile : skTextFile);
        }
        if (row.Typed) {
            info.AddRecord();
            // Index 2 is the record just added, behind the two that were read from the file.
            info.SetFieldValue(2, 0, QStringLiteral("Hans"));
            info.SetFieldValue(2, 1, QStringLiteral("Hamburg"));
            info.ApplyFilterAndSort();
            // Marks the records as not yet saved. In this row the print has to keep them although
            // the file on disk is different by now.
            info.DataChanged = true;
        }
        // Has to come after the source was read, or there would be nothing outdated to print.
        row.Change(file);
        Messages.Shown.clear();
        int offered = -1;
        Commands.MergeDialog = [&offered](bool, int count, int& mode) {
            offered = count;
            mode = 0;
            return true;
        };
        // Each row writes a file with its own number, so no row can read the pages of an earlier
        // one.
        const QString pdf = Dir.file(QStringLiteral("serie-%1.pdf").arg(++run));
        AnswerPdfFile(pdf);
        Commands.AcSDDrucken();
        EXPECT_EQ(PagesWithText(pdf).join(u'|').toStdString(), row.Printed.join(u'|').toStdString());
        EXPECT_EQ(offered, row.Printed.size()) << "the count told is the cards printed";
        EXPECT_EQ(Messages.Names(), row.Messages);
        EXPECT_EQ(info.DataChanged, row.Typed) << "typed records stay to be saved";
    }
}

// Each text of a card is found once in its PDF, in reading order, whatever its effects: shadow
// copies are no text, and letters drawn as outlines carry their text once.
TEST_F(OwnPrinterTest, PdfOfShadowedAndOutlinedTextsHoldsEachTextOnce)
{
    InstallPdfFilePrinter();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    struct Case {
        const char* Text;
        uint8_t Effect;
        bool Soft;
        bool Outlines; // letters of changing colours, outlined: drawn as outlines
    };
    const Case cases[] = {
        { "Gute Besserung und möglichst bald", teShadow, false, false },
        { "Herzlichen Glückwunsch zum Fest", teShadow, true, false },
        { "Alles Liebe von Anna und Jürgen", teRelief, true, false },
        { "Wir sehen uns im Frühling wieder", teShadow, true, true },
    };
    // The texts are 150 high and start 250 apart, at 300, 550, 800 and 1050. They do not overlap,
    // and their order down the page is the order of the table.
    REAL y = 300;
    for (const Case& c : cases) {
        auto field = std::make_unique<TFeldText>(Sheet.GetBereichByPosition(0), nullptr, REAL(100), y);
        TFeldText& text = *field;
        text.Width = 1300;
        text.Height = 150;
        text.InheritFont = false;
        text.Font.SetName(QStringLiteral("DejaVu Sans"));
        text.Font.Size = 22;
        text.Font.Color = 0xFF1D3557;
        text.Effects->EffectKind = c.Effect;
        text.Effects->SoftEdge = c.Soft;
        text.Effects->ShadowSize = 7;
        text.Effects->ReliefSize = 5;
        if (c.Outlines) {
            text.Effects->FillKind = tfMultiColor;
            text.Effects->FillColors = { 0xFFC9184A, 0xFF2A9D8F };
            text.Effects->OutlineKind = tolSingle;
            text.Effects->OutlineColor = 0xFFFFD60A;
            text.Effects->OutlineWidth = 3;
        }
        text.SetFixText(QString::fromUtf8(c.Text));
        text.Recalc();
        Fields.Add(std::move(field));
        y += 250;
    }
    const QString card = Dir.file(QStringLiteral("karte.pdf"));
    AnswerPdfFile(card);
    Commands.AcDateiDrucken();
    ASSERT_TRUE(QFileInfo::exists(card));
    // With -raw the tool gives the text in the order in which the file draws it, without it in the
    // order of the page layout. Both have to agree with the table.
    for (const QString& mode : { QStringLiteral("-raw"), QString() }) {
        QStringList arguments { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            card, QStringLiteral("-") };
        // Options have to stand before the file name, so the mode goes to the front of the list.
        if (!mode.isEmpty())
            arguments.prepend(mode);
        // Turns line breaks into single spaces, so a text that wraps within its field is still
        // found as one piece.
        const QString page = testsupport::RunPdfTool(QStringLiteral("pdftotext"), arguments).simplified();
        qsizetype at = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Text);
            const QString text = QString::fromUtf8(c.Text);
            EXPECT_EQ(page.count(text), 1) << mode.toStdString() << ": " << page.toStdString();
            const qsizetype found = page.indexOf(text);
            // A text that is missing gives -1 and fails here as well, since the last position is
            // never below 0.
            EXPECT_GE(found, at) << "out of reading order";
            at = std::max(at, found);
        }
    }
}

// A photo on every card of a merge is one picture in the PDF, used on each card's page: as its
// own file's bytes where the photo is shown unchanged, as Qt's pixels (in grey) where its colours
// are worked on. The picture fills its field, so only a part of it shows.
TEST_F(OwnPrinterTest, MergedPdfHoldsACardsPhotoOnce)
{
    // This test goes through the system's printer backend instead of the fake one and picks the
    // PDF-file printer by name. The fixture's destructor puts the fake printer back.
    SetOskPrinterBackend(CreateSystemPrinterBackend());
    OskPrinter().SetMeasureUnit(muTenthsMM);
    OskPrinter().SetPrinterIndex(OskPrinter().GetPrinters().indexOf(PdfFilePrinterName));
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "pdfimages (poppler-utils) missing";
    // A smooth run of colours, with red from 60 to 239, green from 40 to 239 and blue from 200
    // down to 76. Without hard edges JPEG changes the values very little, and a pixel can be
    // compared afterwards.
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(60 + x * 180 / 300, 40 + y * 200 / 200, 200 - (x + y) / 4));
    const QString jpeg = Dir.file(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(photo.save(jpeg, "JPEG", 85));
    QFile jpegFile(jpeg);
    ASSERT_TRUE(jpegFile.open(QIODevice::ReadOnly));
    // Kept to be searched for in the finished PDF and compared with the picture taken out of it.
    const QByteArray jpegBytes = jpegFile.readAll();
    FillRecords(3);
    Commands.MergeDialog = [](bool, int, int& mode) {
        mode = 0;
        return true;
    };
    for (const bool grey : { false, true }) {
        SCOPED_TRACE(grey ? "grey" : "as its file");
        auto field
            = std::make_unique<TFeldBild>(Sheet.GetBereichByPosition(0), nullptr, REAL(200), REAL(900), jpeg);
        TFeldBild& picture = *field;
        picture.Width = 1000;
        picture.Height = 500;
        // The field is 2 to 1, the photo 3 to 2. At the field's width of 1000 the photo would be
        // about 667 high, of which 500 fit.
        picture.BildInfo->BildFormat = bildKomplett;
        picture.BildInfo->Graustufen = grey;
        // Called after format and grey are set, so that the bitmap is made with both.
        picture.BildInfo->UpdateBitmap();
        picture.Recalc();
        Fields.Add(std::move(field));
        const QString merge = Dir.file(grey ? QStringLiteral("grau.pdf") : QStringLiteral("datei.pdf"));
        AnswerPdfFile(merge);
        Commands.AcSDDrucken();
        // Takes the photo out again, so the second pass prints its own picture alone. The
        // reference is not used after this.
        Fields.Remove(&picture);

        // Three pages that name one and the same object mean that the picture is stored once and
        // only referred to by each card.
        QSet<int> pages, objects;
        for (const testsupport::TPdfPictureUse& use : testsupport::PdfPictureUses(merge)) {
            pages.insert(use.Page);
            objects.insert(use.Object);
            EXPECT_EQ(use.Size, photo.size()) << "the whole photo, shown in part";
        }
        EXPECT_EQ(pages.size(), 3) << "one page of each card shows it";
        EXPECT_EQ(objects.size(), 1);
        QFile written(merge);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Looks for the photo's file byte for byte. It is found once where it was taken over
        // unchanged, and not at all in the grey version, whose pixels were worked on.
        EXPECT_EQ(written.readAll().count(jpegBytes), grey ? 0 : 1);

        // The stored picture, taken out of the first page that shows it.
        const QString folder = Dir.file(grey ? QStringLiteral("grau") : QStringLiteral("datei"));
        // A QSet has no order, so the lowest page number has to be searched for.
        const QString first = QString::number(*std::min_element(pages.begin(), pages.end()));
        QDir().mkpath(folder);
        // With -all the tool writes each picture in the format in which it is stored, so a JPEG
        // comes out with its original bytes.
        testsupport::RunPdfTool(QStringLiteral("pdfimages"),
            { QStringLiteral("-all"), QStringLiteral("-f"), first, QStringLiteral("-l"), first, merge,
                folder + QStringLiteral("/bild") });
        const QStringList extracted = QDir(folder).entryList(QDir::Files);
        ASSERT_EQ(extracted.size(), 1);
        QFile stored(folder + u'/' + extracted.front());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        if (grey) {
            const QRgb middle = QImage(stored.fileName()).pixel(150, 100);
            EXPECT_LE(std::abs(qRed(middle) - qGreen(middle)) + std::abs(qGreen(middle) - qBlue(middle)), 4);
            // The photo's pixel at 150, 100 is red 150, green 140 and blue 138, a grey value of
            // 143. The stored picture may differ from that by 12.
            EXPECT_NEAR(qGray(middle), qGray(photo.pixel(150, 100)), 12);
        } else {
            EXPECT_EQ(stored.readAll(), jpegBytes) << "the same JPEG";
        }
    }
}

} // namespace
