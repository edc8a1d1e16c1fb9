// Every editing command of the real main window against the changed mark: whether it is an undo
// step (and the Undo hint names it), whether it marks the layout changed, that undoing it
// returns to "unchanged", and that "command, another change, undo" still asks before closing.
#include "app/field_ui.h"
#include "app/frm_main.h"

#include "app/file_chooser.h"
#include "app/main_commands.h"
#include "app/main_window_dialogs.h"
#include "app/optionen.h"
#include "app/startup_sequence.h"
#include "base/program_state.h"
#include "controls/modal_results.h"
#include "dialogs/layout/edit_text_path.h"
#include "dialogs/layout/edit_text_rect.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_shape.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/text_info.h"
#include "document/undo.h"
#include "printing/seriendruck_info.h"
#include "shapes/ext_polygons.h"
#include "views/layout_window.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A chooser that answers one file.
class TChosenFile : public TFileChooser {
public:
    explicit TChosenFile(QString answer)
        : m_answer(std::move(answer))
    {
        // Registers this object as the program's chooser for its own lifetime. The destructor
        // leaves no chooser set instead of an earlier one, so two of these must not be nested, and
        // the object has to outlive the Trigger that asks for the file.
        SetFileChooser(this);
    }
    ~TChosenFile() override { SetFileChooser(nullptr); }
    QString OpenFileName(QWidget*, const TFileChoice&) override { return m_answer; }
    QString SaveFileName(QWidget*, const TFileChoice&) override { return QString(); }

private:
    QString m_answer;
};

// Runs the real main window with its dialogs replaced by lambdas. DialogChanges and DialogAnswer
// steer them: changed and confirmed, confirmed unchanged, or cancelled. The lambdas read both
// flags at the moment of the call, so a test sets them after OpenSavedLayout, which resets them,
// and before the command.
class ChangedMark : public ::testing::Test {
protected:
    ChangedMark()
        : m_saved(MainDialogs())
    {
        doctest::InstallFakePrinter();
        MarkLayoutSaved();
        TMainDialogs& d = MainDialogs();
        d = TMainDialogs();
        // A new sheet is set up here whatever the flags say. For an existing one, flipping a bool
        // is a real difference on every call, however often earlier rows flipped it.
        d.LayoutKarte = [this](QWidget*, TLayoutKarte& sheet, TFelder&, bool isNew) {
            if (isNew) {
                sheet.SetCardType(4); // folded: four pages to move fields between
                return true;
            }
            // A cancelled dialog puts back what it changed.
            if (DialogChanges && DialogAnswer)
                sheet.CropMarks = !sheet.CropMarks;
            return DialogAnswer;
        };
        d.LayoutSeite = [this](QWidget*, TLayoutKarte&, TLayoutSeite& page) {
            if (DialogChanges && DialogAnswer)
                page.UseSheetFont = !page.UseSheetFont;
            return DialogAnswer;
        };
        d.LayoutBereich = [this](QWidget*, TLayoutBereich& area, const TAreaDialogTexts&, bool&) {
            if (DialogChanges && DialogAnswer)
                area.MarginLeft += 10;
            return DialogAnswer;
        };
        // Captures this and not the path, because m_root is filled further down, before the window
        // is created.
        d.DataFolder = [this](QString& folder) {
            folder = m_root;
            return true;
        };
        d.Welcome = [](QWidget*, const QString&, int& choice) {
            choice = 2;
            return true;
        };
        m_root = m_dir.path() + QStringLiteral("Daten/");
        if (!OptionsFile())
            OpenProgramOptions(nullptr);
        Options().RootPath = m_root;
        // A field dialog that changes the field's place when told to; cancel puts it back.
        const auto fieldDialog = [this](TFeldBasis* field, TPreview*, int) {
            // Sets the mark although nothing differs. The row for a dialog confirmed without a
            // change still expects no step and an unmodified layout, so the command has to compare
            // and cannot trust the mark alone.
            if (!DialogChanges && DialogAnswer) {
                MarkLayoutChanged(); // confirming marks, as the dialogs do
                return true;
            }
            // With DialogChanges set, a field at 100 goes to 115. Cancelling puts it back to 100
            // and returns false, but the mark set on the way stays set, and clearing it is left to
            // the command.
            const REAL old = field->PosX;
            field->PosX += DialogChanges ? 15 : 0;
            MarkLayoutChanged(); // live change, as the dialogs' preview does
            if (!DialogAnswer)
                field->PosX = old;
            else
                field->IsNew = false;
            return DialogAnswer;
        };
        RegisterFeldDialog(fkText, { fieldDialog, {} });
        RegisterFeldDialog(fkPicture, { fieldDialog, {} });
        Frm = std::make_unique<TFrmMain>();
        Frm->resize(1024, 720);
        // The hook keeps a plain pointer because unique_ptr::reset empties Frm before it deletes
        // the window. Ending the program becomes a flag here, which also stops the wait loop
        // below.
        TFrmMain* raw = Frm.get();
        Frm->Terminate = [raw] { raw->Terminated = true; };
        Frm->Switches = TStartSwitches();
        Frm->FieldUi->RefreshAvailability(false);
        Frm->StartIdleSteps();
        // Bounded to 100 rounds of events, so a start that never shows the window ends in a failed
        // expectation and not in a hanging test.
        for (int i = 0; i < 100 && !Frm->MainShown && !Frm->Terminated; ++i)
            QCoreApplication::processEvents();
        Frm->activateWindow();
        // The fatal ASSERT_ macros cannot be used in a constructor, so a failure is recorded here
        // and the set-up goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frm.get(), 2000));
        TFieldServices& services = Frm->FieldUi->Commands.Services;
        // Reads CloneCount at the call. Returning true with a count of 0 is a confirmed dialog
        // that asks for no copies.
        services.Clone = [this](int& count, bool& horizontal, int& distance) {
            count = CloneCount;
            horizontal = true;
            distance = 0;
            return true;
        };
        // Moves the field without setting the changed mark, unlike the field dialog above, and has
        // no result to report. The step and the mark must therefore come from comparing the field
        // before and after.
        services.PictureProperties = [this](TFeldBasis* field) {
            if (DialogChanges)
                field->PosX += 3;
        };
        services.ClipboardImage = [] {
            QImage image(20, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        };
        Frm->FieldUi->RefreshAvailability();
        TMergeCommands& merge = Merge();
        merge.TextImport = [](const QString& file) { return AttachTextSource(file); };
        merge.StructureDialog = [this](bool) { return AttachTextSource(m_source); };
        // Differs from the saved layout only because OpenSavedLayout empties the sort keys each
        // time.
        merge.QueryOptions = [] {
            GetLayoutKarte().Merge().SortKeys[0] = { 1, true };
            return true;
        };
        merge.Envelopes = [this] {
            if (DialogChanges)
                GetLayoutKarte().Merge().RecipientText = QStringLiteral("»Name«");
            return true;
        };
        m_source = m_dir.path() + QStringLiteral("gaeste.csv");
        // Local to the constructor, so the file is flushed and closed before a test body reads it.
        QFile file(m_source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Name;Ort\r\nAnna;Bonn\r\nBert;Köln\r\nCarla;Ulm\r\n");
    }
    ~ChangedMark() override
    {
        // The window goes first, while the message recorder and the members its callbacks use
        // still exist; by declaration order the recorder would be destroyed before it. Then the
        // program-wide tables are cleared or put back, so that no lambda holding this fixture is
        // left for a later test.
        Frm.reset();
        ClearFeldDialogs();
        MainDialogs() = m_saved;
        MarkLayoutSaved();
    }

    // Describes the file to the current sheet's merge data and loads it. The four lines give three
    // records because the first holds the names; read as data it would make the count 4 and the
    // result false.
    static bool AttachTextSource(const QString& file)
    {
        TSeriendruckInfo& info = GetLayoutKarte().Merge();
        info.SourceKind = skTextFile;
        info.SourceFile = file;
        info.Delimited = 1;
        info.Separator = QLatin1Char(';');
        info.NamesInFirstLine = true;
        info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
        return info.ReloadDataSource() && info.GetFilteredCount() == 3;
    }
    TMergeCommands& Merge() { return MainCommandsOf(*Frm)->Merge; }
    TSelection& Sel() { return Frm->Selection(); }
    TLayoutBereich* Area() { return Frm->Karte().GetBereichByPosition(0); }
    // Hands the field to the window's list and returns a plain pointer that does not own it. Size
    // and Recalc come first, so the list and the tree receive a finished field.
    template <typename Field> Field* Add(std::unique_ptr<Field> made, REAL width, REAL height)
    {
        made->IsNew = false;
        made->SetWidth(width);
        made->SetHeight(height);
        made->Recalc();
        Field* raw = made.get();
        Frm->Felder().Add(std::move(made));
        Frm->Felder().AddFieldToTree(raw);
        return raw;
    }

    // A saved layout: two text fields, a picture, a shape and a plain area that only the
    // "other change" moves; no data source; nothing to undo.
    void OpenSavedLayout()
    {
        // Selection, focus and copy list are emptied before Clear removes the fields they may
        // refer to.
        Sel().DeselectAll();
        Sel().FocusedField = nullptr;
        Sel().CopyList.clear();
        Frm->Felder().Clear();
        TSeriendruckInfo& info = GetLayoutKarte().Merge();
        info.CloseDataSource();
        info.SourceFile.clear();
        // Merge settings survive from one row to the next unless reset. With the old sort key or
        // recipient text still there, a second run of the same command would write equal values
        // and count as no change.
        info.SortKeys = {};
        info.RecipientText.clear();
        const REAL x = Area()->WorkRect.X;
        const REAL y = Area()->WorkRect.Y;
        // The rows depend on this arrangement. Left edges of 100 and 200 and heights of 100 and
        // 120 give aligning and equalising something to change. TextA is added first and Other
        // last, so TextA can come forward, TextB can go back, and Other is already in front.
        TextA = Add(std::make_unique<TFeldText>(Area(), Preview(), x + 100, y + 100), 300, 100);
        TextA->SetText(QStringLiteral("Anna"));
        TextB = Add(std::make_unique<TFeldText>(Area(), Preview(), x + 200, y + 400), 400, 120);
        TextB->SetText(QStringLiteral("Bert"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        Picture = Add(std::make_unique<TFeldBild>(Area(), Preview(), x + 100, y + 700, image), 200, 150);
        Shape = Add(std::make_unique<TFeldShape>(Area(), Preview(), x + 500, y + 700), 300, 200);
        Other = Add(std::make_unique<TFeldFlaeche>(Area(), Preview(), x + 100, y + 1200), 200, 200);
        DialogChanges = true;
        DialogAnswer = true;
        CloneCount = 2;
        Frm->RefreshLayoutView();
        // Comes last, after the fields are added and the view refreshed, so that none of this
        // counts: each check starts from zero steps and an unmodified layout.
        Frm->Undo().ClearUndo();
        MarkLayoutSaved();
    }
    // The first field listed gets the focus; an empty list leaves none. The actions are updated at
    // once because their enabled state depends on the selection.
    void Select(std::initializer_list<TFeldBasis*> fields)
    {
        Sel().DeselectAll();
        for (TFeldBasis* field : fields)
            Sel().SelectField(field, false);
        Sel().FocusedField = fields.size() ? *fields.begin() : nullptr;
        Frm->UpdateEditActions();
    }
    // A disabled QAction ignores trigger(), so without the check a command could be skipped in
    // silence. A failed ASSERT_ leaves only this helper; the calling test runs on with the failure
    // recorded.
    void Trigger(const char* name)
    {
        QAction* action = Frm->Action(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        Frm->UpdateEditActions();
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    // Ctrl+Right on the plain area, as the keyboard sends it: one more undo step.
    void MoveOtherByKey()
    {
        Select({ Other });
        // A key sent to the window reaches whichever widget has the focus, and the command before
        // may have moved it. The window is therefore made active and the preview focused again.
        Frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frm.get(), 2000));
        Preview()->setFocus();
        QTest::keyClick(Frm->windowHandle(), Qt::Key_Right, Qt::ControlModifier);
    }
    // The question that closing asks, answered with "Abbrechen".
    bool AsksOnClose()
    {
        // Dropping earlier messages makes sure that only a question asked now counts. The result
        // is true when the close is refused and that question was shown, so closing without a
        // question gives false. The script is emptied afterwards, since its answer stays unused if
        // nothing was asked.
        Messages.Shown.clear();
        Messages.Script = { { mrCancel, false } };
        const bool closes = Frm->QuerySaveChanges();
        Messages.Script.clear();
        return !closes && Messages.Names().contains(QStringLiteral("DlgAenderungen"));
    }
    TPagePreview* Preview() const { return Frm->LWPreview->Preview(); }

    std::unique_ptr<TFrmMain> Frm;
    TMessageRecorder Messages;
    // The window's field list owns these five fields. OpenSavedLayout replaces them all, so a
    // pointer must not be kept across a call to it.
    TFeldText* TextA = nullptr;
    TFeldText* TextB = nullptr;
    TFeldBild* Picture = nullptr;
    TFeldShape* Shape = nullptr;
    TFeldFlaeche* Other = nullptr;
    bool DialogChanges = true;
    bool DialogAnswer = true;
    int CloneCount = 2;

protected:
    QString m_source;

private:
    // Copied in the initialiser list, before the constructor body overwrites the program's
    // dialogs.
    TMainDialogs m_saved;
    testsupport::TempDir m_dir;
    QString m_root;
};

// Runs each row twice, each time from a fresh saved layout. The first pass checks step, hint and
// mark and then undoes the command; the second puts another step on top, undoes only that one and
// asks whether closing still warns.
TEST_F(ChangedMark, EveryEditingCommand)
{
    struct Row {
        const char* what;
        std::function<void()> command;
        QString step; // the undo caption; empty: no step and no change
    };
    // The area is dereferenced for its name just below.
    ASSERT_TRUE(Frm->View().Area);
    const QString pageStep = QStringLiteral("Änderungen ") + Frm->Karte().GetSeite(0)->Name;
    const QString areaStep = QStringLiteral("Änderungen ") + Frm->View().Area->Name;
    // Makes the attached source part of the saved state, so that a row counts only its own step:
    // without the clearing, attaching could add to the count. The ASSERT_ leaves only this lambda.
    const auto attached = [this] {
        ASSERT_TRUE(AttachTextSource(m_source));
        Frm->Undo().ClearUndo();
        MarkLayoutSaved();
    };
    const Row rows[] = {
        // Bearbeiten
        { "Ausschneiden", [&] { Select({ TextA }); Trigger("AcEditCut"); }, "Textfeld ausschneiden" },
        { "Kopieren", [&] { Select({ TextA }); Trigger("AcEditCopy"); }, "" },
        { "Einfügen",
            [&] {
                // OpenSavedLayout emptied the copy list, so it is filled here first. Copying
                // leaves no step, as the row before shows, and the single step counted is the
                // paste.
                Select({ TextA });
                Sel().CopySelection();
                Trigger("AcEditPaste");
            },
            "Textfeld einfügen" },
        { "Duplizieren", [&] { Select({ TextA }); Trigger("AcEditDuplicate"); }, "Textfeld duplizieren" },
        { "Klonen", [&] { Select({ TextA }); Trigger("AcEditClone"); }, "Textfeld klonen" },
        { "Klonen, 0 Kopien",
            [&] {
                CloneCount = 0;
                Select({ TextA });
                Trigger("AcEditClone");
            },
            "" },
        { "Löschen", [&] { Select({ TextA, TextB }); Trigger("AcEditDelete"); }, "Gruppe löschen" },
        { "Bild aus Zwischenablage einfügen",
            [&] {
                Select({ TextA });
                Frm->FieldUi->Commands.PastePicture(false, QPoint());
            },
            "Neues Bildfeld (aus Zwischenablage)" },
        // Felder
        { "Eigenschaften, geändert", [&] { Select({ TextA }); Trigger("AcFelderEigenschaft"); },
            "Änderung Textfeld" },
        { "Eigenschaften, unverändert bestätigt",
            [&] {
                DialogChanges = false;
                Select({ TextA });
                Trigger("AcFelderEigenschaft");
            },
            "" },
        { "Eigenschaften, verworfen",
            [&] {
                // DialogChanges is still true, so the field really moves and is put back; this is
                // a cancelled change and not an untouched dialog.
                DialogAnswer = false;
                Select({ TextA });
                Trigger("AcFelderEigenschaft");
            },
            "" },
        { "Nach vorne", [&] { Select({ TextA }); Trigger("AcAnordnenVorne"); }, "Textfeld nach vorne" },
        { "Nach vorne, schon vorne", [&] { Select({ Other }); Trigger("AcAnordnenVorne"); }, "" },
        { "Nach hinten", [&] { Select({ TextB }); Trigger("AcAnordnenHinten"); }, "Textfeld nach hinten" },
        { "Eins nach vorn", [&] { Select({ TextA }); Trigger("AcAnordnen1Vorne"); }, "Textfeld eins nach vorn" },
        { "Eins nach hinten", [&] { Select({ TextB }); Trigger("AcAnordnen1Hinten"); },
            "Textfeld eins nach hinten" },
        { "Gruppieren", [&] { Select({ TextA, TextB }); Trigger("AcGruppeGruppiert"); }, "Neue Gruppierung" },
        { "Position: links im Bereich", [&] { Select({ TextB }); Trigger("AcPosBereichLeft"); },
            "Textfeld - Position verändert" },
        { "Auf Seite 2 verschieben", [&] { Select({ TextA }); Trigger("AcPosSeite2"); }, "Textfeld zur Seite 2" },
        { "Linksbündig", [&] { Select({ TextA, TextB }); Trigger("AcGruppeHLeft"); }, "Linksbündig ausrichten" },
        { "Linksbündig, schon bündig",
            [&] {
                // The first run moves the left edges together and becomes the saved state. The
                // second finds nothing to move and must leave no step.
                Select({ TextA, TextB });
                Trigger("AcGruppeHLeft");
                Frm->Undo().ClearUndo();
                MarkLayoutSaved();
                Trigger("AcGruppeHLeft");
            },
            "" },
        { "Gleiche Höhe", [&] { Select({ TextA, TextB }); Trigger("AcGruppeHoehe"); }, "Gleiche Höhe" },
        // Kontextmenü
        { "Text linksbündig", [&] { Select({ TextA }); Frm->FieldUi->MITxtLinks->trigger(); },
            "Textfeld - Text-Ausrichtung" },
        { "Text zentriert, schon zentriert",
            [&] {
                // Relies on a fresh text field being centred.
                Select({ TextA });
                Frm->FieldUi->MITxtMitte->trigger();
            },
            "" },
        { "Bild-Eigenschaften", [&] { Select({ Picture }); Frm->FieldUi->MIBildEigenschaften->trigger(); },
            "Änderung Bildfeld" },
        { "Bild-Eigenschaften, unverändert",
            [&] {
                DialogChanges = false;
                Select({ Picture });
                Frm->FieldUi->MIBildEigenschaften->trigger();
            },
            "" },
        { "Textpfad bearbeiten, übernommen",
            [&] {
                // The curved text is prepared first and made the saved state, so the kind going
                // from 4 to 5 while the editor is open is the only difference left to confirm.
                TextA->Layout->Orientation = toCurved;
                TextA->Layout->PathKind = 4;
                Frm->Undo().ClearUndo();
                MarkLayoutSaved();
                Select({ TextA });
                Trigger("AcEditTextPath");
                TextA->Layout->PathKind = 5;
                Frm->FieldUi->TextPathEditor->BtnUebernehmenClick();
            },
            "Änderung Textpfad" },
        { "Text-Rechteck bearbeiten, verworfen",
            [&] {
                Select({ Shape });
                Trigger("AcEditTextRect");
                // Changes the rectangle directly, in place of a drag in the editor. Discarding has
                // to take the 5 back, while the next row makes the same change and keeps it.
                Shape->Shape->TextRect.X += 5;
                Frm->FieldUi->TextRectEditor->BtnVerwerfenClick();
            },
            "" },
        { "Text-Rechteck bearbeiten, übernommen",
            [&] {
                Select({ Shape });
                Trigger("AcEditTextRect");
                Shape->Shape->TextRect.X += 5;
                Frm->FieldUi->TextRectEditor->BtnUebernehmenClick();
            },
            "Änderung Text-Rechteck" },
        // Layout
        { "Komplette Karte", [&] { Trigger("AcLayoutBlatt"); }, "Änderungen Blatt" },
        { "Komplette Karte, unverändert bestätigt",
            [&] {
                DialogChanges = false;
                Trigger("AcLayoutBlatt");
            },
            "" },
        { "Komplette Karte, verworfen",
            [&] {
                DialogAnswer = false;
                Trigger("AcLayoutBlatt");
            },
            "" },
        { "Seite", [&] { Trigger("AcLayoutSeite"); }, pageStep },
        { "Aktuelle Seite", [&] { Trigger("AcLayoutBereich"); }, areaStep },
        // Seriendruck
        { "Neue Datenquelle", [&] { Trigger("AcSDQuelleNeu"); }, "Neue Datenquelle" },
        { "Vorhandene Datenquelle verwenden",
            [&] {
                TChosenFile chooser(m_source);
                Trigger("AcSDQuelleVorhanden");
            },
            "Datenquelle verwenden" },
        { "Abfrage-Optionen",
            [&] {
                // The action is enabled only with a source attached, and Trigger fails on a
                // disabled one.
                attached();
                Trigger("AcSDOptionen");
            },
            "Änderung Abfrage-Optionen" },
        { "Briefumschläge",
            [&] {
                attached();
                Trigger("AcSDUmschlaege");
            },
            "Änderung Briefumschläge" },
        { "Briefumschläge, unverändert",
            [&] {
                attached();
                DialogChanges = false;
                Trigger("AcSDUmschlaege");
            },
            "" },
        { "Von Datenquelle trennen",
            [&] {
                attached();
                // Answers the question that detaching asks. It is set in the row because
                // AsksOnClose empties the script at the end of the second pass.
                Messages.Script = { { mrYes, false } };
                Trigger("ACSDTrennen");
            },
            "Datenquelle trennen" },
    };
    QAction* undo = Frm->Action(QStringLiteral("AcEditUndo"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The caption alone decides the whole expectation: step count, hint, mark and the question
        // on closing.
        const bool changes = !row.step.isEmpty();

        OpenSavedLayout();
        row.command();
        EXPECT_EQ(Frm->Undo().Count(), changes ? 1 : 0);
        EXPECT_EQ(Frm->Undo().NewestCaption(), row.step);
        EXPECT_EQ(undo->toolTip(), changes ? QStringLiteral("Rückgängig: ") + row.step : QStringLiteral("Rückgängig"));
        EXPECT_EQ(IsLayoutModified(), changes);
        if (changes) {
            Trigger("AcEditUndo");
            EXPECT_FALSE(IsLayoutModified()) << "undone to the saved state";
        }

        // Command, another change, undo of that change: the command's change is still there.
        OpenSavedLayout();
        // Cutting goes from 1 step to 2 and back to 1, so closing must ask. Copying goes from 0 to
        // 1 and back to 0, so it must not.
        row.command();
        MoveOtherByKey();
        EXPECT_EQ(Frm->Undo().NewestCaption(), QStringLiteral("Änderung der Position"));
        Trigger("AcEditUndo");
        EXPECT_EQ(AsksOnClose(), changes);
    }
    // The fixture destroys the window before it resets the mark, so the changes of the last row
    // are declared saved here.
    MarkLayoutSaved();
}

// Follows one source through attaching, detaching and undoing both, and checks that the records,
// the menu actions and the record box agree at each stop.
TEST_F(ChangedMark, UndoBringsTheDataSourceAndItsMenusBack)
{
    OpenSavedLayout();
    QWidget* recordBox = MainCommandsOf(*Frm)->NESDRecNo;
    ASSERT_TRUE(recordBox);
    EXPECT_FALSE(recordBox->isEnabled());
    {
        TChosenFile chooser(m_source);
        Trigger("AcSDQuelleVorhanden");
    }
    ASSERT_EQ(GetLayoutKarte().Merge().GetFilteredCount(), 3);
    EXPECT_TRUE(recordBox->isEnabled()) << "usable as soon as the source is attached";
    // Moves off the first record, so that the position checked below, 2 counted from zero, proves
    // the current record was kept and not reset by a reload.
    Trigger("AcSDLast");

    // A step that leaves the mail merge alone keeps the records and the current one.
    Select({ TextA });
    Trigger("AcEditDuplicate");
    Trigger("AcEditUndo");
    EXPECT_EQ(GetLayoutKarte().Merge().GetFilteredCount(), 3);
    EXPECT_EQ(GetLayoutKarte().Merge().GetFilteredPosition(), 2);
    EXPECT_TRUE(Frm->Action(QStringLiteral("ACSDTrennen"))->isEnabled());

    // Detached and undone: the source is read again from its file.
    Messages.Script = { { mrYes, false } };
    Trigger("ACSDTrennen");
    EXPECT_FALSE(Frm->Action(QStringLiteral("ACSDTrennen"))->isEnabled());
    // The duplicate is already undone, so the stack holds attaching and detaching. This undo takes
    // back the detaching, the next one the attaching.
    Trigger("AcEditUndo");
    EXPECT_EQ(GetLayoutKarte().Merge().SourceFile, m_source);
    EXPECT_EQ(GetLayoutKarte().Merge().GetFilteredCount(), 3);
    EXPECT_TRUE(Frm->Action(QStringLiteral("ACSDTrennen"))->isEnabled());
    EXPECT_TRUE(recordBox->isEnabled());

    // Undoing the attachment leaves no source behind, and the menus say so.
    Trigger("AcEditUndo");
    EXPECT_EQ(GetLayoutKarte().Merge().SourceKind, skNone);
    EXPECT_EQ(GetLayoutKarte().Merge().GetFieldCount(), 0);
    EXPECT_FALSE(Frm->Action(QStringLiteral("ACSDTrennen"))->isEnabled());
    EXPECT_FALSE(Frm->Action(QStringLiteral("AcSDOptionen"))->isEnabled());
    EXPECT_FALSE(recordBox->isEnabled());
    EXPECT_FALSE(IsLayoutModified());
    // The messages are never cleared in this test, so this covers both undos: reading the source
    // again must not have reported it missing.
    EXPECT_TRUE(Messages.Names().filter(QStringLiteral("DlgDQNotFound")).isEmpty());
    MarkLayoutSaved();
}

TEST_F(ChangedMark, DiscardedNewFieldLeavesTheLayoutUnchanged)
{
    OpenSavedLayout();
    DialogAnswer = false;
    DialogChanges = true;
    Trigger("AcFelderBild");
    // Sheet units turned into widget pixels. 900 lies to the right of both text fields, which end
    // at 400 and 600, so the drag starts on free ground.
    const QPoint start = Preview()->SheetMapping().map(QPointF(Area()->WorkRect.X + 900, Area()->WorkRect.Y + 300)).toPoint();
    const QPoint end = start + QPoint(60, 40);
    // Delivers the event straight to the preview and returns when it is handled. The last argument
    // is the set of buttons held after the event: left for the press and the drag, none for the
    // release.
    const auto mouse = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(Preview()->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(Preview(), &event);
    };
    mouse(QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    // Five fields come from OpenSavedLayout; a new field left behind would make six.
    EXPECT_EQ(Frm->Felder().GetCount(), 5) << "the new field went again";
    EXPECT_EQ(Frm->Undo().Count(), 0);
    // The cancelled dialog had set the mark for its live change, so the mark must have been taken
    // back together with the field.
    EXPECT_FALSE(IsLayoutModified());
    EXPECT_FALSE(AsksOnClose());
    MarkLayoutSaved();
}

} // namespace
