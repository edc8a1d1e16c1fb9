/*
 * Tests the editing of a data source's field names, first on the model alone and then through the
 * dialog. The model works on its own list of names, and Apply carries the result into Info, where
 * the values of the records have to follow their fields. The dialog is either run modally, with
 * handlers registered before the call that blocks, or just shown and driven directly. Questions
 * for a file name are answered from a prepared queue, so no real save dialog appears.
 */
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/field_names_model.h"
#include "tests/dialogs/printing/merge_dialogs_fixture.h"

#include <QLineEdit>
#include <QTableWidget>

using namespace controlstest;
using namespace mergetest;

namespace {

class FieldNames : public TMergeDialogsTest {
protected:
    void TearDown() override
    {
        // The asker is reached through the class, not through a dialog object, and its function
        // captures this fixture. It must be removed before the fixture is destroyed.
        TDlgDQStruktur::FileAsker() = nullptr;
        TMergeDialogsTest::TearDown();
    }

    // The save dialog answers these files in turn; counts the questions.
    void AnswerFiles(QStringList files)
    {
        // Shared, so that copies of the function object all take from the same queue. Once it is
        // empty the answer is an empty name, which the dialog takes as a cancelled save dialog.
        auto queue = std::make_shared<QStringList>(std::move(files));
        TDlgDQStruktur::FileAsker() = [this, queue](QWidget*) {
            ++FileQuestions;
            return queue->isEmpty() ? QString() : queue->takeFirst();
        };
    }

    // Reads the names as the user sees them, from column 0 of the grid, so differences between the
    // grid and the model would show.
    static QStringList GridNames(const TDlgDQStruktur& dialog)
    {
        QStringList names;
        for (int row = 0; row < dialog.SGFelder->rowCount(); ++row)
            names.append(dialog.SGFelder->item(row, 0)->text());
        return names;
    }

    int FileQuestions = 0;
};

TEST_F(FieldNames, CleansNamesAndRefusesDuplicatesWithoutRegardToCase)
{
    MakeOwnSource({ "Vorname", "Name" }, {});
    TFieldNamesModel model(Info, false);
    struct TCase {
        int Row;
        QString Typed;
        TFieldNamesModel::TRenameResult Result;
        QString Stored;
    };
    // The cases run in order on the same model, so each one starts from the names left by those
    // before. Stored is the name in the row afterwards, which for a refused name is the old one.
    const TCase cases[] = {
        { 0, "NAME", TFieldNamesModel::rnDuplicate, "Vorname" },
        { 1, "NAME", TFieldNamesModel::rnStored, "NAME" }, // its own name in other case
        { 0, "   ", TFieldNamesModel::rnEmpty, "Vorname" },
        { 0, " Ruf\tna\r\nme\u00BB\u00AB ", TFieldNamesModel::rnStored, "Rufname" },
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(model.Rename(c.Row, c.Typed), c.Result) << c.Typed.toStdString();
        EXPECT_EQ(model.Rows().at(c.Row).Name, c.Stored) << c.Typed.toStdString();
    }
    // Compared with "Rufname", stored by the last case above. The next name consists of nothing
    // but characters that cleaning removes and therefore counts as empty.
    EXPECT_FALSE(model.CanAdd("rufNAME"));
    EXPECT_FALSE(model.CanAdd(" \u00BB\t"));
    EXPECT_TRUE(model.CanAdd("Firma"));
}

TEST_F(FieldNames, DeletingThenAddingAtOnceWithdrawsTheDeletion)
{
    MakeOwnSource({ "A", "B", "C" }, { { "a1", "b1", "c1" }, { "a2", "b2", "c2" } });
    TFieldNamesModel model(Info, false);
    EXPECT_EQ(model.Delete(1), "B");
    // Adding right after a deletion puts the field back at its old place, 1, and takes it off the
    // list of deleted fields. Its values in the records survive, as the "b2" below shows.
    EXPECT_EQ(model.Add("B"), 1);
    EXPECT_EQ(model.Names(), QStringList({ "A", "B", "C" }));
    EXPECT_TRUE(model.Deleted().isEmpty());
    model.Apply(Info, QString());
    EXPECT_EQ(Info.GetFieldNames(), QStringList({ "A", "B", "C" }));
    EXPECT_EQ(RecordValues(1), QStringList({ "a2", "b2", "c2" }));
}

TEST_F(FieldNames, TwoDeletionsThenAnAddKeepEveryValueUnderItsName)
{
    MakeOwnSource({ "A", "B", "C", "D" }, { { "a", "b", "c", "d" } });
    TFieldNamesModel model(Info, false);
    EXPECT_EQ(model.Delete(1), "B");
    // After the first deletion C has moved up to row 1, so the same row number now removes another
    // field.
    EXPECT_EQ(model.Delete(1), "C");
    EXPECT_EQ(model.Add("C"), 1); // stands for C, not for the B that stood there before
    model.Apply(Info, QString());
    EXPECT_EQ(Info.GetFieldNames(), QStringList({ "A", "C", "D" }));
    // "c" must stand under C: if the new field had been tied to the first deletion, the value "b"
    // would appear here.
    EXPECT_EQ(RecordValues(0), QStringList({ "a", "c", "d" }));
}

TEST_F(FieldNames, ChangingTheTextDropsThePendingReinsert)
{
    MakeOwnSource({ "A", "B", "C" }, { { "a", "b", "c" } });
    TFieldNamesModel model(Info, false);
    model.Delete(0);
    // Reports that the text of the name was edited. After that an added name no longer stands for
    // the field just deleted, so it goes to the end with empty values.
    model.TextChanged();
    EXPECT_EQ(model.Add("Neu"), 2); // appended as a new field
    model.Apply(Info, QString());
    EXPECT_EQ(Info.GetFieldNames(), QStringList({ "B", "C", "Neu" }));
    EXPECT_EQ(RecordValues(0), QStringList({ "b", "c", "" }));
}

TEST_F(FieldNames, NewSourceFileMustLieInTheDataFolder)
{
    QString error;
    // A missing extension is added, and an existing one is accepted in any case. For a file
    // outside the data folder the result is empty and the reason is in `error`.
    EXPECT_EQ(CheckNewSourceFile(DataFolder() + "kunden", error), DataFolder() + "kunden.txt");
    EXPECT_EQ(CheckNewSourceFile(DataFolder() + "kunden.TXT", error), DataFolder() + "kunden.TXT");
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(CheckNewSourceFile(QDir::tempPath() + "/kunden.txt", error).isEmpty());
    EXPECT_TRUE(error.contains("Daten")) << error.toStdString();
}

TEST_F(FieldNames, NewSourceAcceptedUnchangedWritesTheHeaderAtOnce)
{
    // Leftovers of another source, which creating the new one must replace completely.
    Info.SourceKind = skTextFile; // whatever came before
    Info.SourceFile = "/fremd.csv";
    AnswerFiles({ DataFolder() + "adressen" });
    WhenModalShown([this](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQStruktur*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Datenquelle erstellen...");
        EXPECT_EQ(GridNames(*dialog), DefaultFieldNames());
        EXPECT_FALSE(dialog->BtnFeldAdd->isEnabled());
        EXPECT_TRUE(dialog->BtnUp->isEnabled() == false && dialog->BtnDown->isEnabled()); // first row
        SaveGrab(dialog, "field_names_new");
        Click(dialog->BtnOK);
    });
    ASSERT_TRUE(ExecuteDQStrukturDlg(Info, true, Host()));
    EXPECT_EQ(Info.GetFieldNames(), DefaultFieldNames());
    EXPECT_EQ(Info.SourceKind, skOwnFile);
    EXPECT_EQ(Info.SourceFile, DataFolder() + "adressen.txt");
    // With no records the file consists of the header line alone, the names separated by tabs.
    EXPECT_EQ(ReadLines(Info.SourceFile), QStringList({ DefaultFieldNames().join('\t') }));
    // The file already holds the new structure, so nothing is left to be saved.
    EXPECT_FALSE(Info.DataChanged);
    EXPECT_TRUE(IsLayoutModified());
}

TEST_F(FieldNames, FileOutsideTheDataFoldersIsRefusedAndAskedAgain)
{
    AnswerFiles({ QDir::tempPath() + "/draussen.txt", DataFolder() + "drinnen.txt" });
    WhenModalShown([this](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQStruktur*>(modal);
        ASSERT_TRUE(dialog);
        // Registered before the click on OK, because the refusal comes up inside that click and
        // would block it for good without an answer.
        WhenModalShown([](QWidget* message) {
            EXPECT_TRUE(MessageText(message).contains("Daten")) << MessageText(message).toStdString();
            SaveGrab(message, "field_names_outside_refused");
            ClickMessageButton(message, mrOk);
        });
        Click(dialog->BtnOK);
    });
    ASSERT_TRUE(ExecuteDQStrukturDlg(Info, true, Host()));
    // The refused file caused a second question, and the second answer was accepted without
    // another click on OK.
    EXPECT_EQ(FileQuestions, 2);
    EXPECT_EQ(Info.SourceFile, DataFolder() + "drinnen.txt");
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/draussen.txt"));
}

TEST_F(FieldNames, CancellingTheSaveDialogKeepsTheDialogOpen)
{
    AnswerFiles({});
    TDlgDQStruktur dialog(Info, true, Host());
    dialog.show();
    Click(dialog.BtnOK);
    EXPECT_EQ(FileQuestions, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Info.GetFieldNames().isEmpty());
}

TEST_F(FieldNames, DeletingWithRecordsAsksAndRemovesTheValuesFromEveryRecord)
{
    MakeOwnSource({ "Vorname", "Name", "Ort" }, { { "Eva", "Roth", "Bonn" }, { "Max", "Bauer", "Ulm" } });
    WhenModalShown([this](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQStruktur*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Datenquellen bearbeiten ...");
        EXPECT_FALSE(dialog->PnUmstellen->Enabled());
        EXPECT_FALSE(
            dialog->BtnUp->isEnabled() || dialog->BtnDown->isEnabled()); // records exist: no reordering
        SaveGrab(dialog, "field_names_existing");
        // Row 1 is "Name", the field that the delete button will act on.
        dialog->SGFelder->setCurrentCell(1, 0);
        // "No" keeps the field.
        WhenModalShown([](QWidget* message) {
            EXPECT_EQ(message->windowTitle(), "Löschen?");
            SaveGrab(message, "field_names_delete_question");
            ClickMessageButton(message, mrNo);
        });
        Click(dialog->BtnFeldDel);
        EXPECT_EQ(GridNames(*dialog), QStringList({ "Vorname", "Name", "Ort" }));
        WhenModalShown([](QWidget* message) { ClickMessageButton(message, mrYes); });
        Click(dialog->BtnFeldDel);
        EXPECT_EQ(GridNames(*dialog), QStringList({ "Vorname", "Ort" }));
        // The deleted name is offered in the edit, so that the add button can bring it straight
        // back.
        EXPECT_EQ(dialog->EdtFeldname->text(), "Name");
        Click(dialog->BtnOK);
    });
    ASSERT_TRUE(ExecuteDQStrukturDlg(Info, false, Host()));
    EXPECT_EQ(Info.GetFieldNames(), QStringList({ "Vorname", "Ort" }));
    // The middle column is gone from the header and from both records, and OK has already written
    // this to the file.
    EXPECT_EQ(ReadLines(Info.SourceFile), QStringList({ "Vorname\tOrt", "Eva\tBonn", "Max\tUlm" }));
}

TEST_F(FieldNames, DialogRenamesInTheOverlayAndRefusesDuplicates)
{
    MakeOwnSource({ "Vorname", "Name" }, {});
    TDlgDQStruktur dialog(Info, false, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    dialog.SGFelder->setCurrentCell(0, 0);
    dialog.SGFelder->setFocus();
    // The first key opens the overlay and also becomes its first character; the rest of the word
    // follows by normal typing. "NAME" then collides with "Name" in the other row.
    QTest::keyClick(dialog.SGFelder, 'N'); // typing into the grid opens the overlay
    Type("AME");
    ASSERT_TRUE(dialog.EdtInplace->isVisible());
    EXPECT_EQ(dialog.EdtInplace->text(), "NAME");
    SaveGrab(&dialog, "field_names_overlay");
    WhenModalShown([](QWidget* message) {
        EXPECT_EQ(message->windowTitle(), "Hinweis!");
        ClickMessageButton(message, mrCancel); // drops the change
    });
    Key(Qt::Key_Return);
    ASSERT_TRUE(WaitActive(&dialog));
    EXPECT_FALSE(dialog.EdtInplace->isVisible());
    EXPECT_EQ(GridNames(dialog), QStringList({ "Vorname", "Name" }));

    Click(dialog.BtnFeldEdit);
    ASSERT_TRUE(dialog.EdtInplace->hasFocus());
    // Typing replaces the old name as a whole, without clearing it first.
    Type("Rufname");
    Key(Qt::Key_Return);
    EXPECT_EQ(GridNames(dialog), QStringList({ "Rufname", "Name" }));

    // Escape restores the old name.
    Click(dialog.BtnFeldEdit);
    Type("Weg");
    Key(Qt::Key_Escape);
    // Escape belongs to the overlay while that is open and must not close the dialog as well.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(GridNames(dialog), QStringList({ "Rufname", "Name" }));
}

TEST_F(FieldNames, TheKeyboardAloneChoosesANameThenDeletesAndMovesIt)
{
    MakeOwnSource({ "Anrede", "Vorname", "Name" }, {});
    TDlgDQStruktur dialog(Info, false, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    ASSERT_TRUE(dialog.EdtFeldname->hasFocus());
    // The add button is disabled while the edit is empty, so Tab passes over it and reaches the
    // grid.
    Key(Qt::Key_Tab); // "hinzufügen" waits for a name
    ASSERT_TRUE(dialog.SGFelder->hasFocus());
    Key(Qt::Key_Down);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(dialog.BtnFeldDel->hasFocus());
    // The source has no records, so the field is deleted without a question. Down had moved the
    // current row from "Anrede" to "Vorname".
    Key(Qt::Key_Space);
    EXPECT_EQ(GridNames(dialog), QStringList({ "Anrede", "Name" }));

    dialog.SGFelder->setFocus(Qt::BacktabFocusReason);
    // "Name" is the last row, so it can move up, and the Up button can take the focus at the end
    // of the Tab sequence.
    dialog.SGFelder->setCurrentCell(1, 0);
    for (QWidget* next : { static_cast<QWidget*>(dialog.BtnFeldDel), static_cast<QWidget*>(dialog.BtnFeldEdit),
             static_cast<QWidget*>(dialog.BtnUp) }) {
        Key(Qt::Key_Tab);
        ASSERT_TRUE(next->hasFocus()) << next->objectName().toStdString();
    }
    Key(Qt::Key_Space);
    EXPECT_EQ(GridNames(dialog), QStringList({ "Name", "Anrede" }));
}

TEST_F(FieldNames, DialogAddsWithEnterAndKeepsSeparatorsOut)
{
    MakeOwnSource({ "Name" }, {});
    TDlgDQStruktur dialog(Info, false, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    dialog.EdtFeldname->setFocus();
    Type("Fi\u00BBrma\u00AB");
    // The placeholder marks are dropped during typing, since a name containing them could not be
    // told apart from the marks around it.
    EXPECT_EQ(dialog.EdtFeldname->text(), "Firma");
    EXPECT_TRUE(dialog.BtnFeldAdd->isEnabled());
    Key(Qt::Key_Return); // the add button is the default while the edit has the focus
    EXPECT_EQ(GridNames(dialog), QStringList({ "Name", "Firma" }));
    EXPECT_TRUE(dialog.EdtFeldname->text().isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    // The focus has stayed in the edit, so the next name can be typed at once. This one exists
    // already apart from its case, and the add button remains disabled.
    Type("NAME");
    EXPECT_FALSE(dialog.BtnFeldAdd->isEnabled());
    // Reordering without records.
    dialog.SGFelder->setCurrentCell(1, 0);
    Click(dialog.BtnUp);
    EXPECT_EQ(GridNames(dialog), QStringList({ "Firma", "Name" }));
    // The selection moves along with the field, so further clicks would go on moving the same one.
    EXPECT_EQ(dialog.SGFelder->currentRow(), 0);
}

} // namespace
