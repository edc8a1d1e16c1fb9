// Replacing the document and marking it changed, in the main window offscreen: nothing of the
// previous card survives a new layout or an open (data source, merge menus, field tree, undo),
// the print menu follows the sheet's printer, every dialog that changes a stored setting marks
// the layout changed so that the quit question comes, and names with dots stay whole.
#include "app/frm_main.h"

#include "app/data_folder_setup.h"
#include "app/export_commands.h"
#include "app/field_ui.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "services/layout_file.h"
#include "app/main_commands.h"
#include "app/main_window_dialogs.h"
#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/rich_edit.h"
#include "dialogs/layout/dlg_bereich_layout.h"
#include "dialogs/layout/dlg_layout_karte.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/frm_feld_inspektor.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "dialogs/printing/envelope_dialog.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/query_options_dlg.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"
#include "views/layout_window.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>

using testsupport::SaveArtifact;

namespace {

// Ten actions, all of which must be off while the sheet has no data source. With two records and
// the first one showing, eight are on: ten less AcSDFirst and AcSDPrev, which have nowhere to go.
const QStringList SourceBoundMergeActions { QStringLiteral("AcSDBearbeiten"), QStringLiteral("AcSDOptionen"),
    QStringLiteral("AcSDDrucken"), QStringLiteral("AcSDUmschlaege"), QStringLiteral("AcSDEditModus"),
    QStringLiteral("AcSDFirst"), QStringLiteral("AcSDPrev"), QStringLiteral("AcSDNext"),
    QStringLiteral("AcSDLast"), QStringLiteral("ACSDTrennen") };

// A file that cannot be opened gives the same empty array as an empty file. A check that something
// is not contained in the bytes therefore means little unless the file is known to exist, which
// SaveAs asserts beforehand.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test runs against process-wide state: the dialog table, the options, the printer and the
// changed flag of the layout. The constructor points these at a temporary data folder and at
// scripted answers; the destructor puts the dialog table back and clears the flag. Tests steer the
// sheet dialog through SheetKind, SheetPrinter and RealSheetDialog, and make windows with Start.
class DocumentReplacementTest : public ::testing::Test {
protected:
    // The dialog table is copied in the initializer list, before the body overwrites it. The order
    // in the body matters as well: the program's own dialogs are installed first, and only then
    // are single entries replaced, since the real sheet dialog is picked out of the installed
    // table.
    DocumentReplacementTest()
        : m_saved(MainDialogs())
    {
        doctest::InstallFakePrinter();
        m_root = m_dir.path() + QStringLiteral("Daten/");
        TMainDialogs& d = MainDialogs();
        // Emptied before the install, so that a hook which an earlier test put into the table
        // cannot stay behind.
        d = TMainDialogs();
        InstallProgramDialogs();
        d.ProgramUpdateCheck = nullptr;
        // The hooks capture the fixture and read its members when they are called, not now. They
        // must be out of the global table before the fixture is gone, which the destructor sees
        // to.
        d.DataFolder = [this](QString& folder) {
            folder = m_root;
            return true;
        };
        d.Welcome = [](QWidget*, const QString&, int&) { return true; }; // "last layout", none there
        // Has to be read before the next statement replaces the entry; taken afterwards, the hook
        // would hold itself and call itself without end.
        m_realSheetDialog = d.LayoutKarte;
        // Three outcomes: the real dialog when RealSheetDialog is set, a cancel when SheetKind is
        // empty, otherwise an accepted dialog that sets the card kind. The scripted branch ignores
        // isNew, so a new card and a change of the present sheet are answered alike.
        d.LayoutKarte = [this](QWidget* owner, TLayoutKarte& sheet, TFelder& fields, bool isNew) {
            if (RealSheetDialog)
                return m_realSheetDialog(owner, sheet, fields, isNew);
            if (!SheetKind)
                return false;
            sheet.SetCardType(*SheetKind);
            // Without a SheetPrinter the sheet keeps the printer name it came with; an empty
            // string would count as a name and be written.
            if (SheetPrinter)
                sheet.PrinterName = *SheetPrinter;
            return true;
        };
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        Options().RootPath = m_root;
        // The tests open recent files by their position, so the list has to start empty.
        Options().History.clear();
        OptionsFile()->WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), m_root);
        OptionsFile()->WriteInteger(QStringLiteral("Main"), QStringLiteral("NewFunc"), 3);
        // On disk too: a main window that finds no options file takes the first-start road,
        // which replaces the data folder set here (another test may have removed the file).
        EXPECT_TRUE(FlushOptionsFile());
        // The changed flag belongs to no window. Left on by an earlier test, it would count as an
        // unsaved change in this one.
        MarkLayoutSaved();
    }
    ~DocumentReplacementTest() override
    {
        // Also drops the hooks that hold a pointer to this fixture.
        MainDialogs() = m_saved;
        ClearFeldDialogs(); // installed with the program's dialogs
        // A static hook outside the dialog table, so restoring the table does not reach it. One
        // test sets it to a function that captures the fixture.
        TDlgDQStruktur::FileAsker() = {};
        doctest::SetFakePrinter(doctest::FakePrinterMargins);
        MarkLayoutSaved();
    }

    // Returns a window that has run through its start, with default switches and therefore no
    // layout argument. Terminate only sets a flag on the window; the raw pointer in it is sound
    // because the function is stored in the very window it points to. A start that never shows the
    // window fails here, though the window is still returned.
    std::unique_ptr<TFrmMain> Start()
    {
        auto frm = std::make_unique<TFrmMain>();
        TFrmMain* raw = frm.get();
        frm->Terminate = [raw] { raw->Terminated = true; };
        frm->Switches = TStartSwitches();
        frm->resize(1024, 720);
        RunMainWindowStart(*frm);
        EXPECT_TRUE(frm->MainShown);
        return frm;
    }

    // SheetKind must be set before the trigger, because the sheet dialog's hook answers from it.
    // It stays set afterwards, so later sheet dialogs in the same test are accepted with this kind
    // too. The assertion leaves only this helper, not the calling test.
    void NewCard(TFrmMain& frm, int kind = 4)
    {
        SheetKind = kind;
        frm.Action(QStringLiteral("AcDateiNeu"))->trigger();
        ASSERT_EQ(frm.Karte().CardKind, kind);
    }

    // Fields of two kinds: the field tree gets two group nodes.
    static void AddFields(TFrmMain& frm)
    {
        // Both fields go on the area at position 0 and belong to the field list once moved in. The
        // tree is rebuilt after the second one, so it shows both groups.
        TLayoutBereich* front = frm.Karte().GetBereichByPosition(0);
        auto block = std::make_unique<TFeldFlaeche>(front, frm.LWPreview->Preview(), 0, 0);
        block->IsNew = false;
        block->PosX = 100;
        block->PosY = 100;
        block->Width = 400;
        block->Height = 300;
        block->Fill = TFillInfo::CreateWithBlend(0, 0xFF3060C0, 0xFF3060C0, true, fvsByOwner);
        block->Recalc();
        frm.Felder().Add(std::move(block));
        auto text = std::make_unique<TFeldText>(front, frm.LWPreview->Preview(), 100, 600);
        text->IsNew = false;
        text->Width = 1000;
        text->Height = 300;
        text->SetText(QStringLiteral("Liebe »Name«"));
        frm.Felder().Add(std::move(text));
        frm.Felder().RebuildTree();
    }

    // The program's own data file with two records, attached as the merge source.
    void AttachOwnSource(TFrmMain& frm)
    {
        // Works on the global sheet's merge data, while the actions updated at the end are those
        // of the given window. A source still attached is closed first, so the records start at
        // index 0 and the loop counter can serve as the record number: Anna is 0, Bert is 1.
        TSeriendruckInfo& info = GetLayoutKarte().Merge();
        info.CloseDataSource();
        // The root already ends in "Daten/", so the file lies in a folder of that name inside
        // another of the same name.
        info.SourceFile = m_root + QStringLiteral("Daten/adressen.txt");
        info.SetOwnFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
        const QStringList names { QStringLiteral("Anna"), QStringLiteral("Bert") };
        for (int i = 0; i < names.size(); ++i) {
            info.AddRecord();
            info.SetFieldValue(i, 0, names[i]);
            info.SetFieldValue(i, 1, QStringLiteral("Kassel"));
        }
        // Set before saving, so that the records just entered count as unsaved data.
        info.DataChanged = true;
        ASSERT_TRUE(info.SaveOwnDataSource());
        // The records were entered directly and not through the menu: the filtered view is built
        // first, then the first record is chosen, and the actions are brought up to date last, as
        // they depend on both.
        info.ApplyFilterAndSort();
        info.SetFilteredPosition(0);
        MainCommandsOf(frm)->UpdateMailMergeActions();
    }

    // The layout is marked changed on purpose: only then does the cleared flag afterwards prove
    // that the save went through. The chooser holds a single answer and lives until the end of
    // this helper, so it covers one save.
    void SaveAs(TFrmMain& frm, const QString& path)
    {
        TScriptedChooser chooser;
        chooser.Answers = { path };
        MarkLayoutChanged();
        frm.Action(QStringLiteral("AcDateiSpeichernUnter"))->trigger();
        ASSERT_FALSE(IsLayoutModified());
        ASSERT_TRUE(QFile::exists(path));
    }

    // "Karte.gal" with the data source and fields of two kinds, "Leer.gal" without either.
    void MakeLayouts()
    {
        // This window is gone when the helper returns, so whatever a test sees later was read from
        // the files. The second NewCard has to drop the fields and the source of the first card,
        // or the plain file would not be plain. The two saves also leave both layouts as recent
        // files.
        auto frm = Start();
        NewCard(*frm);
        AddFields(*frm);
        AttachOwnSource(*frm);
        SaveAs(*frm, WithSource());
        NewCard(*frm);
        SaveAs(*frm, Plain());
    }

    // Gives the names and not just a number, so that a failed comparison shows which actions are
    // wrongly on. The order is that of the list passed in.
    static QStringList EnabledOf(TFrmMain& frm, const QStringList& names)
    {
        QStringList enabled;
        for (const QString& name : names)
            if (frm.Action(name)->isEnabled())
                enabled.append(name);
        return enabled;
    }

    static int TreeTopLevelCount(TFrmMain& frm)
    {
        // Top-level nodes stand for kinds of field, not for fields: the one area and one text from
        // AddFields make 2, an empty card makes 0.
        return frm.FieldUi->Inspector->TVFelder->topLevelItemCount();
    }

    // The window's close with the save question answered: true when it closed.
    bool CloseAnswering(TFrmMain& frm, int answer)
    {
        // Earlier messages are cleared first, so that Names() afterwards lists only what this
        // close brought up. The script is emptied at the end as well: if no question came, the
        // unused answer must not go to some later message.
        Messages.Shown.clear();
        Messages.Script = { { answer, false } };
        const bool closed = frm.close();
        Messages.Script.clear();
        return closed;
    }

    QString Root() const { return m_root; }
    QString Layouts() const { return m_root + QStringLiteral("Layouts/"); }
    QString WithSource() const { return Layouts() + QStringLiteral("Karte.gal"); }
    QString Plain() const { return Layouts() + QStringLiteral("Leer.gal"); }

    // Empty means that the scripted sheet dialog is cancelled.
    std::optional<int> SheetKind;
    std::optional<QString> SheetPrinter;
    bool RealSheetDialog = false;
    TMessageRecorder Messages;

private:
    // The dialog table as it was before the test, written back by the destructor.
    TMainDialogs m_saved;
    // The program's own sheet dialog, called by the hook while RealSheetDialog is set.
    std::function<bool(QWidget*, TLayoutKarte&, TFelder&, bool)> m_realSheetDialog;
    testsupport::TempDir m_dir;
    // Ends in a slash; the paths below it are made by simply appending to it.
    QString m_root;
};

// First moves the merge state away from what a new card has, then makes a new card and checks each
// part of that state.
TEST_F(DocumentReplacementTest, NewAfterALayoutWithASourceAndGroupsKeepsNothingOfIt)
{
    MakeLayouts();
    auto frm = Start();
    ASSERT_TRUE(frm->OpenLayout(WithSource()));
    // This reference is used again after NewCard, so the test also relies on the merge object
    // being reset in place and not exchanged for another.
    TSeriendruckInfo& info = GetLayoutKarte().Merge();
    ASSERT_EQ(info.GetRecordCount(), 2);
    EXPECT_EQ(TreeTopLevelCount(*frm), 2) << "a group node for each field kind";
    // Without the preview switched on and the step to the second record, the later checks on the
    // placeholders and on the checked action would pass even if nothing were reset.
    frm->Action(QStringLiteral("AcSDEditModus"))->trigger(); // merge preview on
    frm->Action(QStringLiteral("AcSDNext"))->trigger();
    ASSERT_EQ(info.GetFilteredPosition(), 1);
    ASSERT_FALSE(info.ShowPlaceholders);

    // Kind 5 where the opened layout has 4, so the check in NewCard can tell the new sheet from
    // the old one.
    NewCard(*frm, 5);
    EXPECT_EQ(EnabledOf(*frm, SourceBoundMergeActions), QStringList()) << "the Seriendruck menu";
    // The two ways of attaching a source must stay open on a card that has none.
    EXPECT_TRUE(frm->Action(QStringLiteral("AcSDQuelleNeu"))->isEnabled());
    EXPECT_TRUE(frm->Action(QStringLiteral("AcSDQuelleVorhanden"))->isEnabled());
    EXPECT_FALSE(frm->Action(QStringLiteral("AcSDEditModus"))->isChecked());
    EXPECT_FALSE(MainCommandsOf(*frm)->NESDRecNo->isEnabled());
    EXPECT_EQ(info.SourceKind, skNone);
    EXPECT_TRUE(info.SourceFile.isEmpty());
    EXPECT_TRUE(info.ShowPlaceholders);
    EXPECT_EQ(frm->Felder().GetCount(), 0);
    EXPECT_EQ(TreeTopLevelCount(*frm), 0) << "no group node of the old card";
    EXPECT_TRUE(frm->LayoutFile().CurrentFileName.isEmpty());
    EXPECT_FALSE(IsLayoutModified());
    SaveArtifact(frm->grab().toImage(), QStringLiteral("replacement_new_after_source"));

    const QString saved = Layouts() + QStringLiteral("Neu.gal");
    SaveAs(*frm, saved);
    // Looks for part of the source's file name, adressen.txt, in the raw bytes. SaveAs has already
    // made sure that the file exists.
    EXPECT_FALSE(FileBytes(saved).contains("adressen")) << "the saved card names no source";
}

TEST_F(DocumentReplacementTest, OpeningALayoutWithoutASourceAfterOneWith)
{
    MakeLayouts();
    auto frm = Start();
    ASSERT_TRUE(frm->OpenLayout(WithSource()));
    // Ten actions less two: the opened layout stands on the first of two records.
    EXPECT_EQ(EnabledOf(*frm, SourceBoundMergeActions).size(), 8) << "all but first and previous";
    EXPECT_TRUE(MainCommandsOf(*frm)->NESDRecNo->isEnabled());

    ASSERT_TRUE(frm->OpenLayout(Plain()));
    EXPECT_EQ(EnabledOf(*frm, SourceBoundMergeActions), QStringList());
    EXPECT_FALSE(MainCommandsOf(*frm)->NESDRecNo->isEnabled());
    EXPECT_EQ(GetLayoutKarte().Merge().GetFieldCount(), 0);
    EXPECT_EQ(TreeTopLevelCount(*frm), 0);

    // The recent files are the same road.
    frm->OpenRecentFile(2);
    EXPECT_EQ(frm->LayoutFile().CurrentFileName, QStringLiteral("Karte"));
    EXPECT_EQ(EnabledOf(*frm, SourceBoundMergeActions).size(), 8);
    EXPECT_EQ(TreeTopLevelCount(*frm), 2);
}

TEST_F(DocumentReplacementTest, UndoIsDisabledAfterEveryRoad)
{
    MakeLayouts();
    auto frm = Start();
    QAction* undo = frm->Action(QStringLiteral("AcEditUndo"));
    // Makes one undo step by changing the kind to 6. The cards reached by the roads below are all
    // of kind 4, so it is a real change each time. Clearing the changed flag leaves the undo step
    // in place, which the replacement then has to remove.
    const auto changeSheet = [&] {
        SheetKind = 6;
        frm->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
        ASSERT_TRUE(undo->isEnabled());
        ASSERT_TRUE(IsLayoutModified());
        MarkLayoutSaved(); // no save question in between
    };
    // The roads run one after the other in the same window, each starting from the card the one
    // before it left, with a fresh undo step on top.
    const struct {
        const char* Road;
        std::function<void()> Replace;
    } roads[] = {
        { "open", [&] { ASSERT_TRUE(frm->OpenLayout(WithSource())); } },
        { "recent file", [&] { frm->OpenRecentFile(1); } },
        { "new", [&] { NewCard(*frm); } },
        { "template",
            [&] {
                // Stands in for the online choice: it hands over the bytes of the saved layout and
                // a name, and returns true as an accepted dialog does.
                MainDialogs().OnlineTemplate
                    = [&](QWidget*, const QString&, const QString&, QByteArray& layout, QString& name) {
                          layout = FileBytes(WithSource());
                          name = QStringLiteral("Geburtstag");
                          return true;
                      };
                frm->Action(QStringLiteral("AcDateiVorlagen"))->trigger();
                EXPECT_EQ(frm->LayoutFile().TemplateName, QStringLiteral("Geburtstag"));
            } },
    };
    // The plain layout comes first, so that the first road loads a different file from the one
    // already open.
    ASSERT_TRUE(frm->OpenLayout(Plain()));
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Road);
        changeSheet();
        road.Replace();
        EXPECT_EQ(frm->Undo().Count(), 0);
        EXPECT_FALSE(undo->isEnabled());
        EXPECT_FALSE(IsLayoutModified());
    }
}

// Reloads twice, once with the file untouched and once with other content under the same name.
// Only the second may throw away the undo step.
TEST_F(DocumentReplacementTest, ARestoredFileIsReadAgain)
{
    MakeLayouts();
    auto frm = Start();
    ASSERT_TRUE(frm->OpenLayout(WithSource()));
    // Kind 6 exists only in memory, as the file holds 4. That is how the later check can tell a
    // card read from disk from one that was kept.
    SheetKind = 6;
    frm->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    ASSERT_EQ(frm->Undo().Count(), 1);
    frm->ReloadRestoredDocument();
    EXPECT_EQ(frm->Undo().Count(), 1) << "the file was not replaced: nothing is read";

    // The restore puts an older file in its place.
    QFile file(WithSource());
    // Writes the bytes of the plain layout under the name of the one with the source. The
    // modification time is set before closing, because QFile can change it only on an open file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(FileBytes(Plain()));
    file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    file.close();
    frm->ReloadRestoredDocument();
    // The name is still that of the opened file, while the content is the plain one: kind 4, no
    // fields and no source.
    EXPECT_EQ(frm->LayoutFile().CurrentFileName, QStringLiteral("Karte"));
    EXPECT_EQ(frm->Karte().CardKind, 4);
    EXPECT_EQ(frm->Felder().GetCount(), 0);
    EXPECT_EQ(EnabledOf(*frm, SourceBoundMergeActions), QStringList());
    EXPECT_FALSE(frm->Action(QStringLiteral("AcEditUndo"))->isEnabled());
    EXPECT_FALSE(IsLayoutModified());
}

// The print menu offers the printers other than the current one, so a change of printer in the
// sheet dialog must swap the entries.
TEST_F(DocumentReplacementTest, PrintMenuFollowsTheSheetDialogsPrinter)
{
    QList<TFakePrinter> printers;
    for (const char* name : { "Erster", "Zweiter" }) {
        TFakePrinter printer;
        printer.Name = QString::fromLatin1(name);
        printer.ResolutionX = printer.ResolutionY = 254;
        printer.Margins = doctest::FakePrinterMargins;
        printers.append(printer);
    }
    UseFakePrinters(printers);
    // The menu has other entries too; only those carrying the printerItem property are compared.
    const auto printItems = [](TFrmMain& frm) {
        QStringList items;
        for (QAction* item : frm.PMDrucken->actions())
            if (item->property("printerItem").toBool())
                items.append(item->text());
        return items;
    };
    auto frm = Start();
    NewCard(*frm);
    // SheetPrinter is still empty here, so the new card goes to the first printer and only the
    // second is on offer.
    EXPECT_EQ(printItems(*frm), QStringList { QStringLiteral("Drucken auf Zweiter") });

    // The kind set by NewCard still holds, so the hook accepts the dialog and now changes the
    // printer name as well.
    SheetPrinter = QStringLiteral("Zweiter");
    frm->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    EXPECT_EQ(OskPrinter().GetPrinterName(), QStringLiteral("Zweiter"));
    EXPECT_EQ(printItems(*frm), QStringList { QStringLiteral("Drucken auf Erster") });
    EXPECT_EQ(frm->Action(QStringLiteral("AcDateiDrucken"))->toolTip(), QStringLiteral("Zweiter"));
    MarkLayoutSaved();
}

TEST_F(DocumentReplacementTest, EnvelopeChangeThenQuitAsksAndYesSavesIt)
{
    MakeLayouts();
    const QString sender = QStringLiteral("Familie Muster, Gartenweg 3, Kassel");
    {
        auto frm = Start();
        ASSERT_TRUE(frm->OpenLayout(WithSource()));
        bool shown = false;
        // Armed before the trigger, as the action itself brings the dialog up. The flag is needed
        // because the function might never run, and the checks after it would then fail without
        // saying why.
        WhenShown<TDlgUmschlaege>([&](TDlgUmschlaege* dialog) {
            shown = true;
            dialog->REAbs->setPlainText(sender);
            QTest::mouseClick(dialog->BtnUebernehmen, Qt::LeftButton);
        });
        frm->Action(QStringLiteral("AcSDUmschlaege"))->trigger();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(IsLayoutModified());
        // Yes has to save and then let the window close; the second window below reads the result
        // from the file.
        EXPECT_TRUE(CloseAnswering(*frm, mrYes));
        EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgAenderungen") });
    }
    // The new window's sheet starts with a merge of its own: the sender comes from the file.
    auto frm = Start();
    ASSERT_TRUE(frm->OpenLayout(WithSource()));
    EXPECT_EQ(GetLayoutKarte().Merge().SenderText, sender);
    EXPECT_FALSE(IsLayoutModified());
}

// Every dialog that can change a setting the layout file keeps: a change applied there marks
// the layout changed, and quitting asks first.
TEST_F(DocumentReplacementTest, EveryDialogThatChangesAStoredSettingMarksTheLayoutChanged)
{
    MakeLayouts();
    // The explicit QString: a string builder over the temporary Root() would outlive it.
    TDlgDQStruktur::FileAsker()
        = [this](QWidget*) -> QString { return Root() + QStringLiteral("Daten/gaeste.txt"); };
    // Each Act runs before its action is triggered. It arms a function for the dialog to come or,
    // for the last entry, the answer to a message.
    const struct {
        const char* Action;
        std::function<void()> Act; // acts on the dialog once it is shown
    } dialogs[] = {
        { "AcLayoutBlatt",
            [] {
                WhenShown<TDlgLayoutKarte>([](TDlgLayoutKarte* dialog) {
                    // A click flips the box, so it is a change whatever the layout had stored.
                    QTest::mouseClick(dialog->CBSchnittmarken, Qt::LeftButton);
                    QTest::mouseClick(dialog->BtnUebernehmen, Qt::LeftButton);
                });
            } },
        { "AcLayoutSeite",
            [] {
                WhenShown<TDlgLayoutSeite>([](TDlgLayoutSeite* dialog) {
                    QTest::mouseClick(dialog->FraSchrift->RBFontDefined, Qt::LeftButton);
                    QTest::mouseClick(dialog->BtnUebernehmen, Qt::LeftButton);
                });
            } },
        { "AcLayoutBereich",
            [] {
                WhenShown<TDlgBereichLayout>([](TDlgBereichLayout* dialog) {
                    // Relative to the present value, so that it differs for certain; a fixed
                    // number might be the one already there.
                    dialog->FILinks->SetValue(dialog->FILinks->Value() + 2);
                    QTest::mouseClick(dialog->BtnUebernehmen, Qt::LeftButton);
                });
            } },
        { "AcSDQuelleNeu",
            [] {
                WhenShown<TDlgDQStruktur>([](TDlgDQStruktur* dialog) {
                    dialog->EdtFeldname->setText(QStringLiteral("Vorname"));
                    QTest::mouseClick(dialog->BtnFeldAdd, Qt::LeftButton);
                    QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
                });
            } },
        { "AcSDOptionen",
            [] {
                WhenShown<TDlgDQOptionen>([](TDlgDQOptionen* dialog) {
                    // Chosen as a person does (the dialog follows the choice, not the index): a
                    // dialog confirmed unchanged marks nothing.
                    QTest::keyClick(dialog->CBSort1, Qt::Key_Down);
                    QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
                });
            } },
        { "AcSDUmschlaege",
            [] {
                WhenShown<TDlgUmschlaege>([](TDlgUmschlaege* dialog) {
                    // Inverted for the same reason: confirming the state it already has would be
                    // no change.
                    dialog->CBManuell->SetChecked(!dialog->CBManuell->isChecked());
                    QTest::mouseClick(dialog->BtnUebernehmen, Qt::LeftButton);
                });
            } },
        { "ACSDTrennen",
            [this] {
                // Detaching the source asks through a message and has no dialog of its own, so the
                // answer is scripted. CloseAnswering replaces the script afterwards.
                Messages.Script = { { mrYes, false } };
            } },
    };
    auto frm = Start();
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.Action);
        // Opened afresh in each round, which discards the change of the round before. Since
        // closing is cancelled, that change never reached the layout file.
        ASSERT_TRUE(frm->OpenLayout(WithSource()));
        frm->ShowPageTab(0); // a single area, for the area dialog
        ASSERT_FALSE(IsLayoutModified());
        QAction* action = frm->Action(QString::fromLatin1(dialog.Action));
        ASSERT_TRUE(action->isEnabled());
        // Lets the real sheet dialog through for this trigger. Otherwise the hook would answer in
        // its place and the function waiting for TDlgLayoutKarte would never run.
        RealSheetDialog = true;
        dialog.Act();
        action->trigger();
        RealSheetDialog = false;
        EXPECT_TRUE(IsLayoutModified());
        EXPECT_FALSE(CloseAnswering(*frm, mrCancel)) << "cancelled, the window stays";
        EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgAenderungen") });
        // The flag is still on after the cancel; cleared here, it lets the next round open its
        // layout without a save question.
        MarkLayoutSaved();
    }
}

TEST_F(DocumentReplacementTest, DottedNamesStayWhole)
{
    auto frm = Start();
    NewCard(*frm);
    AddFields(*frm);
    const QString layout = Layouts() + QStringLiteral("Geburtstag.Oma.gal");
    SaveAs(*frm, layout);
    EXPECT_EQ(frm->LayoutFile().CurrentFileName, QStringLiteral("Geburtstag.Oma"));
    // The picture is named after the layout and lies beside it. If the name were cut at its first
    // dot, the result would be Geburtstag.jpg, which is why that file must not exist.
    MainCommandsOf(*frm)->ExportJpeg();
    EXPECT_TRUE(QFile::exists(Layouts() + QStringLiteral("Geburtstag.Oma.jpg")));
    EXPECT_FALSE(QFile::exists(Layouts() + QStringLiteral("Geburtstag.jpg")));
    SaveAs(*frm, layout); // a second save keeps the first as the backup copy
    EXPECT_TRUE(QFile::exists(Layouts() + QStringLiteral("Geburtstag.Oma.gabak")));
    frm.reset();

    // The command line: the bare dotted name, found in the Layouts folder.
    auto started = std::make_unique<TFrmMain>();
    TFrmMain* raw = started.get();
    started->Terminate = [raw] { raw->Terminated = true; };
    started->Switches.HasArguments = true;
    started->Switches.LayoutArgument = QStringLiteral("Geburtstag.Oma");
    started->StartIdleSteps();
    // Runs the event loop until the window is shown or the start gives up. The limit of 100 rounds
    // keeps a start that does neither from hanging the test.
    for (int i = 0; i < 100 && !started->MainShown && !started->Terminated; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(started->LayoutFile().CurrentFileName, QStringLiteral("Geburtstag.Oma"));
    EXPECT_EQ(started->Felder().GetCount(), 2);
}

// Not on the fixture, so it saves and restores the data folders itself. No file is made in the
// Layouts folder: the function under test only has to name the path.
TEST(LayoutArgumentPath, ResolvesAsAShellUserExpects)
{
    testsupport::TempDir dir;
    const TDataFolders saved = DataFolders();
    DataFolders() = DataFoldersOf(dir.path() + QStringLiteral("Daten/"));
    const QString layouts = DataFolders().Layouts;
    const QString work = dir.path() + QStringLiteral("arbeit/");
    Touch(work + QStringLiteral("Hier.Oma.gal"));
    Touch(work + QStringLiteral("unter/Karte.gal"));
    Touch(work + QStringLiteral("Sicher.gabak"));
    // A name without a layout ending gets .gal, so Hier.Oma becomes Hier.Oma.gal, while .gabak and
    // .GAL stay as typed. A bare name not found in the working folder goes to Layouts; one with a
    // folder part, such as fehlt/Karte, stays under the working folder even if nothing is there.
    const struct {
        const char* Argument;
        QString Path;
    } cases[] = {
        { "Hier.Oma.gal", work + QStringLiteral("Hier.Oma.gal") },
        { "Hier.Oma", work + QStringLiteral("Hier.Oma.gal") },
        { "unter/Karte", work + QStringLiteral("unter/Karte.gal") },
        { "./unter/Karte.gal", work + QStringLiteral("unter/Karte.gal") },
        { "Sicher.gabak", work + QStringLiteral("Sicher.gabak") },
        { "Geburtstag.Oma", layouts + QStringLiteral("Geburtstag.Oma.gal") },
        { "Geburtstag.Oma.GAL", layouts + QStringLiteral("Geburtstag.Oma.GAL") },
        { "fehlt/Karte", work + QStringLiteral("fehlt/Karte.gal") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutArgumentPath(QString::fromLatin1(c.Argument), work), c.Path) << c.Argument;
    // An absolute argument is not joined to the working folder, here the root, but still gets its
    // ending.
    EXPECT_EQ(LayoutArgumentPath(work + QStringLiteral("Hier.Oma"), QStringLiteral("/")),
        work + QStringLiteral("Hier.Oma.gal"));
    // Reached even when a comparison fails, since EXPECT does not leave the test.
    DataFolders() = saved;
}

} // namespace
