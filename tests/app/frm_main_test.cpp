// The main window offscreen: start-up over scripted welcome and open, the save question, the
// sheet dialog through the dialogs table, page tabs, painting, zoom, and a user's round of new
// layout, save as, close and reopen from the recent files.
#include "app/frm_main.h"

#include "app/data_folder_setup.h"
#include "app/file_chooser.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "services/layout_file.h"
#include "services/layout_format.h"
#include "app/main_window_dialogs.h"
#include "app/main_window_glyphs.h"
#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "base/help_viewer.h"
#include "base/program_state.h"
#include "base/settings_storage.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/tab_control.h"
#include "dialogs/layout/dlg_layout_karte.h"
#include "document/document.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/field_tree.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"
#include "views/layout_window.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>

#include <optional>

using testsupport::SaveArtifact;

namespace {

// Both colours are opaque. ViewPixel cuts the alpha byte off, so a view pixel filled with Red is
// compared with 0xFF0000 and one filled with Blue with 0x0000FF.
constexpr ARGB Red = 0xFFFF0000;
constexpr ARGB Blue = 0xFF0000FF;

// Puts a finished field on the page without the mouse or the undo list. x and y count from the
// page's own corner, not the sheet's. The window's field list takes ownership; the returned
// pointer is just for looking and must not be used once the field or its document has gone.
TFeldFlaeche* AddBlock(TFrmMain& frm, TLayoutBereich* area, REAL x, REAL y, REAL w, REAL h, ARGB color)
{
    auto field = std::make_unique<TFeldFlaeche>(area, frm.LWPreview->Preview(), 0, 0);
    field->IsNew = false;
    field->PosX = x;
    field->PosY = y;
    field->Width = w;
    field->Height = h;
    // Start and end colour are the same, so the blend gives one even colour and any pixel inside
    // the block can be tested.
    field->Fill = TFillInfo::CreateWithBlend(0, color, color, true, fvsByOwner);
    field->Recalc();
    TFeldFlaeche* raw = field.get();
    frm.Felder().Add(std::move(field));
    return raw;
}

// Runs the real main window while the entries of the global dialogs table are replaced by
// callbacks that answer from this fixture's fields and count their calls. A test sets the answers
// first, then calls Make and Start, and reads the counters afterwards.
class FrmMainTest : public ::testing::Test {
protected:
    FrmMainTest()
        : m_saved(MainDialogs())
    {
        // Has to come before a window is made: the start looks for printers, and the result must
        // not depend on the machine that runs the test.
        doctest::InstallFakePrinter();
        // Ends in a slash because the other paths are simply appended. The data files of
        // DataFiles() therefore lie in a second "Daten/" below this one.
        m_root = m_dir.path() + QStringLiteral("Daten/");
        TMainDialogs& d = MainDialogs();
        // Empties the table first, so an entry that is not scripted below stays unset until a test
        // fills it. Actions can depend on that, as the printer set-up does.
        d = TMainDialogs();
        d.DataFolder = [this](QString& folder) {
            folder = m_root;
            return true;
        };
        // choice works both ways: on entry it holds the preselected button, on return the answer.
        // On cancel it is left as it came and false is returned.
        d.Welcome = [this](QWidget*, const QString& last, int& choice) {
            ++WelcomeCalls;
            WelcomeLast = last;
            WelcomePreselect = choice;
            if (!WelcomeAnswer)
                return false;
            choice = *WelcomeAnswer;
            return true;
        };
        // Stands in for the user picking a card kind. With SheetKind unset it acts as a cancelled
        // dialog and leaves the sheet alone, but the call is still counted.
        d.LayoutKarte = [this](QWidget*, TLayoutKarte& sheet, TFelder&, bool isNew) {
            ++SheetCalls;
            SheetNew = isNew;
            if (!SheetKind)
                return false;
            sheet.SetCardType(*SheetKind);
            return true;
        };
        // The options live as long as the process, so later tests find them open and just point
        // them to their own folder. Values left by an earlier test remain, which is why tests set
        // the options they rely on.
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        Options().RootPath = m_root;
        OptionsFile()->WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), m_root);
        // The modified mark is global too. Left over from another test, it would bring up a save
        // question that nobody scripted.
        MarkLayoutSaved();
    }
    ~FrmMainTest() override
    {
        // The scripted callbacks hold a pointer to this fixture, so the table must be put back
        // before the fixture goes.
        MainDialogs() = m_saved;
        ClearFeldDialogs(); // some tests install the program's dialogs
        MarkLayoutSaved();
    }

    // Returns a window that is built but not started, so a test can still change options before
    // Start. Its callbacks refer to the fixture; the window must be gone before the fixture is,
    // which a local variable in the test body ensures.
    std::unique_ptr<TFrmMain> Make(const TStartSwitches& switches = {})
    {
        auto frm = std::make_unique<TFrmMain>();
        // The callback keeps the plain pointer, since the local unique_ptr is moved out on return.
        // The window itself stays at the same address.
        TFrmMain* raw = frm.get();
        // Ending the program is reduced to a flag, so the test process lives on and the test can
        // check that the end was asked for.
        frm->Terminate = [raw] { raw->Terminated = true; };
        frm->Switches = switches;
        // Hands out the answers from front to back. When none are left it returns an empty name,
        // which counts as a cancelled open dialog.
        frm->LayoutFile().ChooseFileToOpen = [this](const TFileChoice&) {
            return OpenAnswers.isEmpty() ? QString() : OpenAnswers.takeFirst();
        };
        // A fixed size keeps the saved pictures and the view positions comparable between runs.
        frm->resize(1024, 720);
        return frm;
    }

    static void Start(TFrmMain& frm) { RunMainWindowStart(frm); }

    // A layout of the kind written straight to a file, as another run would have saved it.
    QString WriteLayout(const QString& name, int kind)
    {
        // QFile does not create missing folders, and this may run before any window has been made.
        QDir().mkpath(m_root + QStringLiteral("Layouts"));
        const QString path = m_root + QStringLiteral("Layouts/") + name;
        TDocument document;
        TLayoutKarte& sheet = document.Sheet();
        sheet.SetCardType(kind);
        // Closed by its destructor on return, so the caller finds the complete file on disk.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        ::WriteLayout(document, out);
        return path;
    }

    QString Layouts() const { return m_root + QStringLiteral("Layouts/"); }
    QString DataFiles() const { return m_root + QStringLiteral("Daten/"); }

    int WelcomeCalls = 0;
    QString WelcomeLast;
    // -1 means that the welcome window has not been asked yet; the start passes 0 or 2 in the
    // cases tested here.
    int WelcomePreselect = -1;
    std::optional<int> WelcomeAnswer = 1; // choose a file; the open dialog is cancelled
    int SheetCalls = 0;
    bool SheetNew = false;
    // Empty stands for Abbrechen in the sheet dialog, a number for the card kind that is accepted.
    std::optional<int> SheetKind;
    QStringList OpenAnswers;
    TMessageRecorder Messages;

private:
    // Copied in the initialiser list, before the constructor body overwrites the table.
    TMainDialogs m_saved;
    testsupport::TempDir m_dir;
    QString m_root;
};

TEST_F(FrmMainTest, StartUpOverWelcomeAndArguments)
{
    const QString good = WriteLayout(QStringLiteral("Start.gal"), 4);
    struct Case {
        const char* what;
        QString argument;
        QStringList history;
        std::optional<int> answer;
        int welcomeCalls;
        int preselect;
        bool shown;
        int kind;
    };
    // An argument that opens skips the welcome window. One that fails falls back to it, with 0
    // preselected because there is a history; without a history it is 2. Answer 1 followed by a
    // cancelled open dialog still shows the window, with card kind 0. Cancelling the welcome
    // window itself shows nothing and ends the program.
    const Case cases[] = {
        { "argument opens", good, {}, 1, 0, -1, true, 4 },
        { "argument fails", Layouts() + QStringLiteral("fehlt.gal"), { QStringLiteral("Start.gal") }, 1, 1, 0,
            true, 0 },
        { "empty history", QString(), {}, 1, 1, 2, true, 0 },
        { "welcome cancelled", QString(), { QStringLiteral("Start.gal") }, std::nullopt, 1, 0, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WelcomeCalls = 0;
        WelcomePreselect = -1;
        WelcomeAnswer = c.answer;
        TStartSwitches switches;
        switches.HasArguments = !c.argument.isEmpty();
        switches.LayoutArgument = c.argument;
        {
            // The window lives just in this inner block, because the placement checked below is
            // written by the time it has been destroyed.
            auto frm = Make(switches);
            Options().History = c.history;
            // Removes what the previous case wrote; otherwise the section would exist for the
            // cancelled case as well.
            OptionsFile()->EraseSection(QStringLiteral("FrmMain"));
            Start(*frm);
            EXPECT_EQ(WelcomeCalls, c.welcomeCalls);
            // Without a call the preselection is still the -1 set above and says nothing about the
            // start.
            if (c.welcomeCalls) {
                EXPECT_EQ(WelcomePreselect, c.preselect);
            }
            EXPECT_EQ(frm->isVisible(), c.shown);
            EXPECT_EQ(frm->MainShown, c.shown);
            EXPECT_EQ(frm->Terminated, !c.shown);
            EXPECT_EQ(frm->Karte().CardKind, c.kind);
        }
        // The placement is written only for a window that was shown.
        EXPECT_EQ(OptionsFile()->SectionExists(QStringLiteral("FrmMain")), c.shown);
    }
}

// A SIGTERM while the start's idle steps are still queued ends the run there: no step after it
// opens the start dialog in a loop of its own, which nothing would end.
TEST_F(FrmMainTest, AnEndSignalledDuringTheStartOpensNoStartDialog)
{
    WelcomeCalls = 0;
    // With this answer a start that wrongly went on would also show the window, so the check of
    // MainShown has something to catch.
    WelcomeAnswer = 1;
    auto frm = Make();
    frm->StartIdleSteps();
    ::raise(SIGTERM);
    // The loop has an upper bound, so a signal that never arrives fails the test instead of
    // hanging it.
    for (int turn = 0; turn < 100000 && !frm->Terminated; ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(frm->Terminated) << "the signal reached the event loop";
    // Goes on turning the loop after the end was noted: steps still in the queue get their chance
    // to run, and a welcome window opened late would be counted.
    for (int turn = 0; turn < 100; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(WelcomeCalls, 0);
    EXPECT_FALSE(frm->MainShown);
    // The mark outlasts this window, so it is cleared for the tests that follow in the same
    // process.
    ClearQuitMark();
}

TEST_F(FrmMainTest, DraftIsOffAtStartAndNoticeShowsOnce)
{
    // The stored value says draft on, so the checks below show that the start overrides it and not
    // that it merely was off before.
    OptionsFile()->WriteBool(QStringLiteral("Status"), QStringLiteral("Entwurf"), true);
    // A stored 0 makes the start show the notice, which must then appear exactly once.
    OptionsFile()->WriteInteger(QStringLiteral("Main"), QStringLiteral("NewFunc"), 0);
    Messages.Shown.clear();
    auto frm = Make();
    Start(*frm);
    EXPECT_FALSE(DisplayOptions.Entwurf);
    EXPECT_TRUE(frm->Action(QStringLiteral("AcAnzeigeVorschau"))->isChecked());
    EXPECT_FALSE(frm->Action(QStringLiteral("AcAnzeigeEntwurf"))->isChecked());
    EXPECT_EQ(Messages.Names().count(QStringLiteral("DlgNewFunc2")), 1);
    SaveArtifact(frm->grab().toImage(), QStringLiteral("main_window_empty"));
    EXPECT_FALSE(Messages.Names().contains(QStringLiteral("MsgKeinDrucker"))) << "the test printer counts";
    EXPECT_TRUE(frm->PrinterPresent);
}

TEST_F(FrmMainTest, OnlyAnEmptyPrinterListWarns)
{
    // A new backend with no printer added replaces the one from the fixture, so this start finds
    // an empty list.
    SetOskPrinterBackend(std::make_unique<TFakePrinterBackend>());
    Options().WarnKeinDrucker = true;
    Messages.Shown.clear();
    {
        auto frm = Make();
        Start(*frm);
        EXPECT_FALSE(frm->PrinterPresent);
        EXPECT_TRUE(Messages.Names().contains(QStringLiteral("MsgKeinDrucker")));
        EXPECT_FALSE(Options().WarnKeinDrucker) << "the box was ticked";
        EXPECT_FALSE(frm->Action(QStringLiteral("AcDruckerEinrichten"))->isEnabled());
        EXPECT_FALSE(frm->MIHilfeDruckerInfo->isEnabled());
        EXPECT_FALSE(frm->Action(QStringLiteral("AcAnzeigeMarkB"))->isEnabled());
    }
    // The second half uses a new window, since the list of printers is looked at during the start.
    // The warning option is still false from the first half, so finding it true at the end proves
    // that the start set it.
    doctest::SetFakePrinter(doctest::FakePrinterMargins);
    Messages.Shown.clear();
    auto frm = Make();
    Start(*frm);
    EXPECT_TRUE(frm->PrinterPresent);
    EXPECT_FALSE(Messages.Names().contains(QStringLiteral("MsgKeinDrucker")));
    EXPECT_TRUE(Options().WarnKeinDrucker) << "a printer turns the warning on again";
    // A printer alone does not enable the action: the dialogs table must also have an entry for
    // the set-up dialog, and the expected value follows the table.
    EXPECT_TRUE(frm->Action(QStringLiteral("AcDruckerEinrichten"))->isEnabled()
        == (MainDialogs().PrinterSetup != nullptr));
}

// Every action has a picture of its own, and so has every field kind of the field tree.
TEST_F(FrmMainTest, GlyphsAreDistinct)
{
    auto frm = Make();
    QList<QImage> seen;
    // Cells of 26 pixels hold a 24 pixel picture with a margin of one, ten to a row. The two extra
    // rows cover a started row and the program icon: 37 actions give 5 rows, pictures in rows 0 to
    // 3 and the icon in row 4.
    QImage sheet(10 * 26, (int(frm->Actions().size()) / 10 + 2) * 26, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int i = 0;
    QStringList names = frm->Actions().keys();
    // Sorted by name, so the saved sheet keeps its order from run to run.
    names.sort();
    for (const QString& name : names) {
        const QImage glyph = ActionGlyphImage(name, 24);
        // Compares pixel by pixel with the pictures before it, so two names that share one
        // drawing, such as a common fallback, are reported.
        EXPECT_FALSE(seen.contains(glyph)) << name.toStdString() << " looks like another action";
        seen.append(glyph);
        painter.drawImage((i % 10) * 26 + 1, (i / 10) * 26 + 1, glyph);
        ++i;
    }
    QList<QImage> tree;
    for (const int kind : { 1, 2, 4, 5, 6, 7, 8, 9, 10, 18, 19, 20 }) {
        // The card's field kind is not the picture index; it has to be translated first. Index 1
        // below has no picture although kind 1 has one.
        const QImage picture = FieldTreeImage(FieldKindTreeImage(kind));
        ASSERT_EQ(picture.size(), QSize(16, 16)) << kind;
        EXPECT_FALSE(tree.contains(picture)) << kind;
        tree.append(picture);
    }
    EXPECT_FALSE(FieldTreeImage(SelectedFieldImageIndex).isNull());
    EXPECT_TRUE(FieldTreeImage(1).isNull());
    painter.drawImage(1, (i / 10 + 1) * 26 + 1, ProgramIconImage(24));
    // The painter must let go of the image before it is scaled and saved.
    painter.end();
    SaveArtifact(sheet.scaled(sheet.size() * 2), QStringLiteral("main_window_glyphs"));
}

TEST_F(FrmMainTest, SheetDialogCancelLeavesNoUndoStep)
{
    SheetKind = 4;
    auto frm = Make();
    Start(*frm);
    frm->Action(QStringLiteral("AcDateiNeu"))->trigger();
    ASSERT_EQ(frm->Karte().CardKind, 4);
    EXPECT_TRUE(SheetNew);
    EXPECT_FALSE(IsLayoutModified());
    EXPECT_TRUE(frm->Action(QStringLiteral("AcDateiSpeichern"))->isEnabled());

    // From here on the dialog is cancelled. The undo list must stay empty although the dialog was
    // given the live sheet.
    SheetKind.reset();
    frm->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    EXPECT_FALSE(SheetNew);
    EXPECT_EQ(frm->Undo().Count(), 0);
    EXPECT_FALSE(frm->Action(QStringLiteral("AcEditUndo"))->isEnabled());

    SheetKind = 5;
    frm->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    EXPECT_EQ(frm->Undo().Count(), 1);
    EXPECT_TRUE(frm->Action(QStringLiteral("AcEditUndo"))->isEnabled());
    EXPECT_TRUE(frm->windowTitle().contains(QStringLiteral("DIN A5 Klappkarte Querformat")));
    // One step back must restore kind 4, the state before the accepted change, not the empty sheet
    // from before the new layout.
    frm->Action(QStringLiteral("AcEditUndo"))->trigger();
    EXPECT_EQ(frm->Karte().CardKind, 4) << "undo brings the sheet back";
    // Done here because the window is destroyed at the end of the body, before the fixture's
    // destructor resets the mark.
    MarkLayoutSaved();
}

TEST_F(FrmMainTest, SaveQuestion)
{
    auto frm = Make();
    Start(*frm);
    // No keeps the changes marked: only replacing the document clears them.
    MarkLayoutChanged();
    Messages.Script = { { mrNo, false } };
    EXPECT_TRUE(frm->QuerySaveChanges());
    EXPECT_TRUE(IsLayoutModified());
    // Yes with a save that fails answers false; the changes stay.
    QFile blocker(Layouts() + QStringLiteral("Datei"));
    // A plain file now has the name that the save needs as a folder, so "Datei/Karte.gal" cannot
    // be written on any platform. The Layouts folder is not made by this test; it must be there
    // after the window's start.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Takes effect by existing: it is never handed to the window, so it has to stay in scope while
    // the save runs.
    TScriptedChooser chooser;
    chooser.Answers = { Layouts() + QStringLiteral("Datei/Karte.gal") };
    Messages.Shown.clear();
    // The first answer is for the save question, the second for what the failing save asks after
    // it.
    Messages.Script = { { mrYes, false }, { mrYes, false } };
    EXPECT_FALSE(frm->QuerySaveChanges());
    EXPECT_TRUE(Messages.Names().contains(QStringLiteral("MsgSaveErrorNoFile"))) << "a new name: no old file";
    EXPECT_TRUE(IsLayoutModified());
    Messages.Script = { { mrCancel, false } };
    // Abbrechen and a failed save give the same result: false tells the caller to keep the
    // document.
    EXPECT_FALSE(frm->QuerySaveChanges());
    MarkLayoutSaved();
}

// Records typed into the own data file that could not be written (another program changed the
// file and the user kept it) are asked about before the document goes: Abbrechen keeps all,
// Nein gives them up, Ja writes them over the other program's file.
TEST_F(FrmMainTest, UnsavedRecordsOfTheOwnDataFileAreAskedAboutBeforeTheDocumentGoes)
{
    auto frm = Make();
    Start(*frm);
    ASSERT_TRUE(frm->MainShown);
    TSeriendruckInfo& merge = frm->Karte().Merge();
    const QString source = DataFiles() + QStringLiteral("gaeste.txt");
    AttachOwnSourceWithTypedRecord(merge, source);
    const QByteArray others = "Name\tOrt\r\nAnna\tBonn\r\nBernd\tKiel\r\n";
    ReplaceOnDisk(source, others);
    // The refused save leaves DataChanged set, and that is what the question below depends on. The
    // layout itself is unmodified, so no other question may appear.
    ASSERT_FALSE(merge.SaveOwnDataSource()) << "the other program's file is not written over unasked";

    Messages.Shown.clear();
    Messages.Script = { { mrCancel, false } };
    EXPECT_FALSE(frm->QuerySaveChanges());
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgOwnSourceUnsaved") });
    EXPECT_TRUE(merge.DataChanged);
    EXPECT_EQ(testsupport::ReadFile(source), others);

    Messages.Script = { { mrYes, false } };
    EXPECT_TRUE(frm->QuerySaveChanges());
    EXPECT_FALSE(merge.DataChanged);
    // The document's own two records are written, Anna and the typed one, whose two empty columns
    // leave just the tab. Bernd, who was in the other program's file, is gone.
    EXPECT_EQ(testsupport::ReadFile(source), QByteArray("Name\tOrt\r\nAnna\tBonn\r\n\t\r\n"));

    merge.AddRecord();
    merge.DataChanged = true;
    // Sets up the same conflict again for the answer Nein: the document now has three records, the
    // file on disk two.
    ReplaceOnDisk(source, others);
    ASSERT_FALSE(merge.SaveOwnDataSource());
    Messages.Shown.clear();
    Messages.Script = { { mrNo, false } };
    EXPECT_TRUE(frm->QuerySaveChanges());
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgOwnSourceUnsaved") });
    EXPECT_EQ(testsupport::ReadFile(source), others) << "given up, the other's file stays";
    // Two is Anna and Bernd read back from the file; had the document kept its own records there
    // would be three.
    EXPECT_EQ(merge.GetRecordCount(), 2) << "and the document holds the file's records again";
    EXPECT_FALSE(merge.DataChanged);
    merge.CloseDataSource();
    MarkLayoutSaved();
}

TEST_F(FrmMainTest, PageTabsFollowTheCard)
{
    auto frm = Make();
    Start(*frm);
    // The dialog is never opened in this test, just the state of its action is read. The entry is
    // there so that a missing dialog cannot be what disables it.
    MainDialogs().LayoutBereich
        = [](QWidget*, TLayoutBereich&, const TAreaDialogTexts&, bool&) { return false; };
    SheetKind = 21;
    frm->Action(QStringLiteral("AcDateiNeu"))->trigger();
    EXPECT_EQ(frm->TCPreview->Tabs().Count(), 1) << "a single-page card has one area tab";
    EXPECT_EQ(frm->ViewCode(), 0);
    EXPECT_FALSE(frm->Action(QStringLiteral("AcLayoutSeite"))->isVisible());

    SheetKind = 3;
    frm->Action(QStringLiteral("AcDateiNeu"))->trigger();
    ASSERT_EQ(frm->TCPreview->Tabs().Count(), 4);
    EXPECT_TRUE(frm->Action(QStringLiteral("AcLayoutBereich"))->isEnabled());
    EXPECT_EQ(frm->Action(QStringLiteral("AcLayoutBereich"))->text(), QStringLiteral("&Aktueller Bereich"));
    // The number is a view code, not a tab position: the four tabs have positions 0 to 3, yet 4 is
    // valid here. Codes 4 and 5 are the sides with several pages, while 1 is a single area.
    frm->ShowPageTab(4);
    EXPECT_EQ(frm->ViewCode(), 4);
    EXPECT_FALSE(frm->Action(QStringLiteral("AcLayoutBereich"))->isEnabled()) << "a side tab";
    frm->ShowPageTab(1);
    EXPECT_TRUE(frm->Action(QStringLiteral("AcLayoutBereich"))->isEnabled());
    EXPECT_EQ(
        frm->Action(QStringLiteral("AcPosSeite1"))->text(), QStringLiteral("zum Bereich &1 verschieben"));
}

TEST_F(FrmMainTest, HelpEntriesOpenTheirPages)
{
    // InstallProgramDialogs fills the whole table. To test the real help entry alone, that one is
    // picked out and the scripted entries are put back, or the start would open a real welcome
    // window.
    const TMainDialogs scripted = MainDialogs();
    InstallProgramDialogs();
    const auto help = MainDialogs().Help;
    MainDialogs() = scripted;
    MainDialogs().Help = help;
    QList<QUrl> opened;
    // Records the addresses instead of opening a browser; returning true reports the page as
    // opened.
    HelpViewer().SetOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    auto frm = Make();
    Start(*frm);
    frm->findChild<QAction*>(QStringLiteral("MIHilfeDirekt"))->trigger();
    frm->findChild<QAction*>(QStringLiteral("MIHilfeInhalt"))->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].path().endsWith(QStringLiteral("/hauptfenster.htm")))
        << opened[0].toString().toStdString();
    EXPECT_TRUE(opened[1].path().endsWith(QStringLiteral("/inhalt.htm")))
        << opened[1].toString().toStdString();
    // The viewer is shared and outlives the test, while the callback above writes to the local
    // list. It is replaced by one that holds no reference.
    HelpViewer().SetOpener([](const QUrl&) { return true; });
}

// The colour of the view at a sheet point.
QRgb ViewPixel(TFrmMain& frm, double x, double y)
{
    TPagePreview* preview = frm.LWPreview->Preview();
    // Brings the image up to date first, so changes made just before the call are included.
    preview->UpdateScreenImage();
    // Uses the view's own mapping, so zoom, scroll and centring are accounted for. The point must
    // lie in the visible part: QImage::pixel has no defined result outside the image.
    const QPoint p = preview->SheetMapping().map(QPointF(x, y)).toPoint();
    return preview->ScreenImage().pixel(p) & 0xFFFFFFu;
}

TEST_F(FrmMainTest, OutsideShowsTurnedPageFourAndDraftHasNoBackgrounds)
{
    // A folded kind whose page 4 lies above page 1, turned.
    int kind = 0;
    // Looks the kind up instead of fixing a number, and stops at the first match. Positions count
    // from 0, so 3 is page 4; it is asked for after the two-page test has passed.
    for (int k = 1; k <= 24 && !kind; ++k) {
        TLayoutKarte probe;
        probe.SetCardType(k);
        if (IsTwoPageKind(k) && probe.GetBereichByPosition(3)->HeadOverOnSide)
            kind = k;
    }
    // The probe sheets have been destroyed by now, so the current sheet is set to none before the
    // window makes its own.
    SetLayoutKarte(nullptr);
    ASSERT_NE(kind, 0);
    auto frm = Make();
    Start(*frm);
    SheetKind = kind;
    frm->Action(QStringLiteral("AcDateiNeu"))->trigger();
    frm->show();
    // Lets the pending resize and paint events run, so the view has its final size before pixels
    // are read.
    QCoreApplication::processEvents();

    TLayoutBereich* page4 = frm->Karte().GetBereichByPosition(3);
    TLayoutBereich* page1 = frm->Karte().GetBereichByPosition(0);
    // A red block at page 4's own top left corner: turned, it shows at the bottom right.
    AddBlock(*frm, page4, 0, 0, page4->Width / 4, page4->Height / 4, Red);
    page1->ReplaceFill(TFillInfo::CreateWithBlend(0, Blue, Blue, true, fvsByOwner));
    frm->ShowPageTab(4);
    ASSERT_EQ(frm->ViewCode(), 4);
    const REAL x0 = page4->PosX, y0 = page4->PosY;
    // The block covers the first quarter of the width and height. Turned by half a circle it lies
    // between 0.75 and 1 of both, so the point at 0.9 is red and the one at 0.1 is not.
    EXPECT_EQ(ViewPixel(*frm, x0 + page4->Width * 0.9, y0 + page4->Height * 0.9), 0xFF0000u) << "turned";
    EXPECT_NE(ViewPixel(*frm, x0 + page4->Width * 0.1, y0 + page4->Height * 0.1), 0xFF0000u);
    const double cx = page1->PosX + page1->Width / 2, cy = page1->PosY + page1->Height / 2;
    EXPECT_EQ(ViewPixel(*frm, cx, cy), 0x0000FFu) << "page 1's background";
    SaveArtifact(frm->grab().toImage(), QStringLiteral("main_window_folded_outside"));

    DisplayOptions.Entwurf = true;
    // Setting the option directly tells no one, so the repaint has to be asked for. The option is
    // global and is put back afterwards for the next tests.
    frm->RepaintLayout();
    EXPECT_EQ(ViewPixel(*frm, cx, cy), 0xFFFFFFu) << "the draft view shows no backgrounds";
    DisplayOptions.Entwurf = false;

    frm->ShowPageTab(5);
    SaveArtifact(frm->grab().toImage(), QStringLiteral("main_window_folded_inside"));
    MarkLayoutSaved();
}

TEST_F(FrmMainTest, ZoomKeepsTheFocusedFieldInSight)
{
    auto frm = Make();
    Start(*frm);
    SheetKind = 21;
    frm->Action(QStringLiteral("AcDateiNeu"))->trigger();
    frm->show();
    QCoreApplication::processEvents();
    TLayoutBereich* area = frm->Karte().GetBereichByPosition(0);
    // Off the exact centre of the page, so a zoom that merely kept the middle of the sheet in view
    // would miss it, yet far enough from the edges for the view to scroll there.
    TFeldFlaeche* field = AddBlock(*frm, area, area->Width * 0.45, area->Height * 0.55, 200, 150, Red);
    frm->Selection().SelectField(field, true);
    frm->Selection().FocusedField = field;

    TPagePreview* preview = frm->LWPreview->Preview();
    frm->ZoomTo(300);
    EXPECT_EQ(frm->LWPreview->Zoom(), 300);
    // Mapped after the zoom, as the mapping changes with it. The three pixels allowed below leave
    // room for rounding.
    const QPointF centre = preview->SheetMapping().map(QPointF(
        field->FieldRect.X + field->FieldRect.Width / 2, field->FieldRect.Y + field->FieldRect.Height / 2));
    EXPECT_NEAR(centre.x(), preview->width() / 2.0, 3);
    EXPECT_NEAR(centre.y(), preview->height() / 2.0, 3);
    SaveArtifact(frm->grab().toImage(), QStringLiteral("main_window_zoom_300"));

    frm->ZoomTo(100);
    // Back at 100 % the offsets from the large view must be gone, even though the field still has
    // the focus.
    EXPECT_EQ(preview->ScrollX(), 0);
    EXPECT_EQ(preview->ScrollY(), 0);
    EXPECT_EQ(frm->TxtZoom->text(), QStringLiteral("100%"));
    MarkLayoutSaved();
}

// A user's round: a new layout through the real sheet dialog, "Speichern unter", closing,
// and opening it again from the recent files of the next start.
TEST_F(FrmMainTest, NewLayoutThroughTheRealSheetDialogSaveAsCloseAndReopen)
{
    // Just the sheet dialog is taken from the program's own table; the welcome window and the data
    // folder stay scripted.
    const TMainDialogs scripted = MainDialogs();
    InstallProgramDialogs();
    const auto sheetDialog = MainDialogs().LayoutKarte;
    MainDialogs() = scripted;
    MainDialogs().LayoutKarte = sheetDialog;
    TScriptedChooser chooser;
    {
        // The welcome window's new layout: the sheet dialog asks for the card kind.
        WelcomeAnswer = 2;
        bool chosen = false;
        // Must be set up before Start: the dialog runs its own loop inside it, and nothing after
        // Start would be reached until the dialog closes.
        WhenShown<QWidget>([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TDlgLayoutKarte*>(modal);
            // A failed ASSERT leaves just this callback, not the test. That is why chosen is
            // checked again after Start.
            ASSERT_NE(dialog, nullptr);
            dialog->CBKartenArt->SetValue(5);
            // Calls the handler directly, so the dialog has taken up kind 5 before its button is
            // pressed.
            dialog->CBKartenArtChange();
            SaveArtifact(dialog->grab().toImage(), QStringLiteral("main_window_sheet_dialog"));
            chosen = true;
            QTest::mouseClick(dialog->BtnUebernehmen, Qt::LeftButton);
        });
        auto frm = Make();
        Options().History.clear();
        Start(*frm);
        ASSERT_TRUE(chosen);
        ASSERT_EQ(frm->Karte().CardKind, 5);
        EXPECT_TRUE(frm->isVisible());
        EXPECT_TRUE(frm->Action(QStringLiteral("AcDateiSpeichern"))->isEnabled());
        AddBlock(*frm, frm->Karte().GetBereichByPosition(0), 200, 300, 600, 400, Blue);
        // AddBlock goes past the editing code, so the change is marked by hand. The save then has
        // a mark to clear.
        MarkLayoutChanged();
        chooser.Answers = { Layouts() + QStringLiteral("Geburtstag.gal") };
        frm->Action(QStringLiteral("AcDateiSpeichernUnter"))->trigger();
        EXPECT_FALSE(IsLayoutModified());
        EXPECT_TRUE(QFile::exists(Layouts() + QStringLiteral("Geburtstag.gal")));
        EXPECT_TRUE(frm->windowTitle().endsWith(QStringLiteral(": Geburtstag")));
        EXPECT_EQ(frm->MIHistory[0]->text(), QStringLiteral("&1 Geburtstag.gal"));
        EXPECT_TRUE(frm->MIHistory[0]->isVisible());
        EXPECT_FALSE(frm->MIHistory[1]->isVisible());
        EXPECT_EQ(frm->BtnOeffnen->menu(), frm->PMHistory);
        frm->ShowPageTab(0);
        frm->ZoomTo(200);
        SaveArtifact(frm->grab().toImage(), QStringLiteral("main_window_page_200"));
        // Nothing is scripted for a question here: after the save the window has to close without
        // asking.
        EXPECT_TRUE(frm->close());
    }
    EXPECT_EQ(Options().History, QStringList { QStringLiteral("Geburtstag.gal") });
    MainDialogs().LayoutKarte = nullptr; // the next start must not ask for a new layout
    // Choosing a file with no open answer left counts as cancelled, so the window starts with kind
    // 0 and the layout seen later can have come from the recent files alone.
    WelcomeAnswer = 1;
    {
        auto frm = Make();
        Start(*frm);
        EXPECT_EQ(WelcomeLast, QStringLiteral("Geburtstag.gal"));
        EXPECT_EQ(frm->Karte().CardKind, 0);
        frm->PMHistory->actions().first()->trigger();
        EXPECT_EQ(frm->Karte().CardKind, 5);
        // The single field is the blue block from the first run, so the file carried the fields as
        // well as the card kind.
        EXPECT_EQ(frm->Felder().GetCount(), 1);
        EXPECT_EQ(frm->LayoutFile().CurrentFileName, QStringLiteral("Geburtstag"));
        EXPECT_EQ(Options().LayoutPath, Layouts());
        EXPECT_EQ(Options().History.first(), QStringLiteral("Geburtstag.gal"));
    }
}

} // namespace
