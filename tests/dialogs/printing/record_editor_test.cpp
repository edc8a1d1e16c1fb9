/*
 * Drives the record editor by clicks and keys and compares its boxes with the records in Info and
 * with the source file. Typed values first live in the edits, go into Info when the user leaves
 * the record, and reach the file when the dialog closes or the field names are opened. A new
 * record is a mode of its own, shown as "NEU", and joins the source once something has been typed
 * and is stored. Record indexes in Info start at 0, the numbers shown in the dialog at 1.
 */
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/num_edit.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/record_editor_dlg.h"
#include "dialogs/printing/record_editor_model.h"
#include "tests/dialogs/printing/merge_dialogs_fixture.h"

#include <QLabel>
#include <QLineEdit>

using namespace controlstest;
using namespace mergetest;

namespace {

class RecordEditor : public TMergeDialogsTest {
protected:
    // The records have indexes 0 to 2 and appear in the dialog as numbers 1 to 3.
    void MakeThree()
    {
        MakeOwnSource({ "Vorname", "Name" }, { { "Eva", "Roth" }, { "Max", "Bauer" }, { "Ida", "Kern" } });
    }

    // Types into a field's edit as the user would.
    static void TypeInto(TDlgDQBearbeiten& dialog, int field, const QString& text, bool replace = true)
    {
        // Key clicks mark the edit as modified, as a user's typing does. QLineEdit::setText would
        // clear that mark.
        QLineEdit* edit = dialog.FieldEdit(field);
        edit->setFocus();
        if (replace)
            edit->selectAll();
        QTest::keyClicks(edit, text);
        Settle();
    }

    static QStringList Shown(const TDlgDQBearbeiten& dialog)
    {
        QStringList values;
        // FieldEdit has to return null past the last field, as that ends the loop.
        for (int field = 0; dialog.FieldEdit(field); ++field)
            values.append(dialog.FieldEdit(field)->text());
        return values;
    }
};

TEST_F(RecordEditor, NewRecordThenEditingAnotherAddsExactlyOne)
{
    MakeThree();
    TDlgDQBearbeiten dialog(Info, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    EXPECT_EQ(dialog.FieldLabels().at(1)->text(), "Name:");
    // The button also puts the focus into the first field, and the Type call below relies on that.
    Click(dialog.BtnNeu);
    EXPECT_EQ(dialog.NESDRecNo->text(), "NEU");
    EXPECT_EQ(Shown(dialog), QStringList({ "", "" }));
    EXPECT_TRUE(dialog.FieldEdit(0)->hasFocus());
    Type("Ute");
    Key(Qt::Key_Return); // to the next field
    Type("Sommer  "); // stored trimmed
    SaveGrab(&dialog, "record_editor_new_record");
    // Leaving the new record appends it as number 4 and stays on it, since no record follows.
    Click(dialog.TBSDNext);
    EXPECT_EQ(Info.GetRecordCount(), 4);
    EXPECT_EQ(dialog.NESDRecNo->text(), "4");
    EXPECT_EQ(Shown(dialog), QStringList({ "Ute", "Sommer" }));

    Click(dialog.TBSDFirst);
    EXPECT_EQ(Shown(dialog), QStringList({ "Eva", "Roth" }));
    // The new-record mode has to be over by now: this edit must change record 0 and not append a
    // fifth record. The blank after "Rot" is trimmed when the value is stored.
    TypeInto(dialog, 1, "Rot ");
    Click(dialog.TBSDNext);
    EXPECT_EQ(Info.GetRecordCount(), 4);
    EXPECT_EQ(RecordValues(0), QStringList({ "Eva", "Rot" }));
    EXPECT_EQ(RecordValues(3), QStringList({ "Ute", "Sommer" }));
    Click(dialog.TBSDPrev);
    EXPECT_EQ(Shown(dialog), QStringList({ "Eva", "Rot" }));
    EXPECT_EQ(dialog.TxtAnzahl->Caption(), "4");
    EXPECT_TRUE(Info.DataChanged);
}

TEST_F(RecordEditor, DeletingTheLastOfThreeAndRestoringIt)
{
    MakeThree();
    TDlgDQBearbeiten dialog(Info, Host());
    dialog.show();
    // Goes to index 2. Once that record is deleted nothing follows it, so the editor falls back to
    // index 1 and "next" is closed.
    Click(dialog.TBSDLast);
    Click(dialog.BtnLoeschen);
    EXPECT_EQ(Info.GetRecordCount(), 2);
    EXPECT_EQ(Info.GetRecordIndex(), 1);
    EXPECT_EQ(Shown(dialog), QStringList({ "Max", "Bauer" }));
    EXPECT_FALSE(dialog.TBSDNext->isEnabled());
    // Undo puts the record back at its old index 2 and shows it again.
    Click(dialog.BtnUndo);
    EXPECT_EQ(Info.GetRecordCount(), 3);
    EXPECT_EQ(Info.GetRecordIndex(), 2);
    EXPECT_EQ(RecordValues(2), QStringList({ "Ida", "Kern" }));
    EXPECT_EQ(Shown(dialog), QStringList({ "Ida", "Kern" }));
    EXPECT_EQ(dialog.NESDRecNo->text(), "3");

    // Without a deletion, undo takes back the typed values.
    TypeInto(dialog, 0, "Falsch");
    Click(dialog.BtnUndo);
    EXPECT_EQ(Shown(dialog), QStringList({ "Ida", "Kern" }));
    // Moving away would store the edits, so this proves that the undone text does not reach the
    // record.
    Click(dialog.TBSDFirst);
    EXPECT_EQ(RecordValues(2), QStringList({ "Ida", "Kern" }));
}

TEST_F(RecordEditor, NewRecordModeAddsNothingUntilTypedAndDeletesNothingStored)
{
    MakeThree();
    TDlgDQBearbeiten dialog(Info, Host());
    dialog.show();
    Click(dialog.TBSDNext); // record 2
    Click(dialog.BtnNeu);
    Click(dialog.TBSDFirst); // nothing typed: nothing added
    EXPECT_EQ(Info.GetRecordCount(), 3);
    // The mode must end along with the unused new record, or the next edit would be appended.
    EXPECT_FALSE(dialog.Model().NewRecordMode());
    // Editing the shown record changes it; no copy is appended.
    TypeInto(dialog, 0, "Eve");
    Click(dialog.TBSDNext);
    EXPECT_EQ(Info.GetRecordCount(), 3);
    EXPECT_EQ(RecordValues(0), QStringList({ "Eve", "Roth" }));

    Click(dialog.BtnNeu);
    TypeInto(dialog, 0, "Wegwerf");
    // Record 2 was on show before the new one was begun, so that is where the editor returns to.
    Click(dialog.BtnLoeschen); // discards the unsaved new record only
    EXPECT_EQ(Info.GetRecordCount(), 3);
    EXPECT_EQ(RecordValues(1), QStringList({ "Max", "Bauer" }));
    EXPECT_FALSE(dialog.Model().NewRecordMode());
    EXPECT_EQ(Shown(dialog), QStringList({ "Max", "Bauer" }));
}

TEST_F(RecordEditor, SourceWithoutRecordsOpensInNewRecordMode)
{
    MakeOwnSource({ "Vorname", "Name" }, {});
    TDlgDQBearbeiten dialog(Info, Host());
    dialog.show();
    EXPECT_EQ(dialog.NESDRecNo->text(), "NEU");
    // There is no stored record to go to or to delete, so these controls stay closed until the
    // first one exists.
    for (QWidget* widget : std::initializer_list<QWidget*> { dialog.TBSDFirst, dialog.TBSDPrev,
             dialog.TBSDNext, dialog.TBSDLast, dialog.NESDRecNo, dialog.BtnLoeschen })
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    SaveGrab(&dialog, "record_editor_empty");
    TypeInto(dialog, 0, "Eva");
    // The button first stores what was typed and then begins another record, so the count becomes
    // 1 and navigation opens.
    Click(dialog.BtnNeu);
    EXPECT_EQ(Info.GetRecordCount(), 1);
    EXPECT_TRUE(dialog.NESDRecNo->isEnabled());
    EXPECT_TRUE(dialog.BtnLoeschen->isEnabled());
}

TEST_F(RecordEditor, ClosingWritesTheFileWithoutTheDeletedRecord)
{
    MakeThree();
    Info.SetRecordIndex(1);
    Info.SyncFilteredPosition();
    WhenModalShown([this](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQBearbeiten*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Shown(*dialog), QStringList({ "Max", "Bauer" })); // opens on the current record
        SaveGrab(dialog, "record_editor");
        Click(dialog->BtnLoeschen);
        Click(dialog->BtnSchliessen);
    });
    EXPECT_TRUE(ExecuteDQBearbeitenDlg(Info, Host()));
    // The first line holds the field names, and names and values are separated by tabs.
    EXPECT_EQ(ReadLines(Info.SourceFile), QStringList({ "Vorname\tName", "Eva\tRoth", "Ida\tKern" }));
    // The mark is cleared once the file has been written, and the filtered list has to be down to
    // two records as well.
    EXPECT_FALSE(Info.DataChanged);
    EXPECT_EQ(Info.GetFilteredCount(), 2);
}

TEST_F(RecordEditor, UnwritableFileIsReportedAndStaysChanged)
{
    MakeThree();
    Info.SourceFile = DataFolder() + "gesperrt.txt";
    QDir().mkpath(Info.SourceFile); // a folder in the file's place cannot be written
    QString message;
    WhenModalShown([&message, this](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQBearbeiten*>(modal);
        ASSERT_TRUE(dialog);
        TypeInto(*dialog, 0, "Neu");
        // The message opens from inside the click on the close button, so its handler has to be
        // set before that click.
        WhenModalShown([&message](QWidget* shown) {
            message = MessageText(shown);
            SaveGrab(shown, "record_editor_save_failed");
            ClickMessageButton(shown, mrOk);
        });
        Click(dialog->BtnSchliessen);
    });
    ExecuteDQBearbeitenDlg(Info, Host());
    EXPECT_TRUE(message.contains("gesperrt.txt")) << message.toStdString();
    // The edit must not be lost: it stays in Info, still marked as not yet written.
    EXPECT_TRUE(Info.DataChanged);
    EXPECT_EQ(RecordValues(0), QStringList({ "Neu", "Roth" }));
}

TEST_F(RecordEditor, KeysMoveBetweenFieldsAndEnterInTheLastStartsANewRecord)
{
    MakeOwnSource({ "A", "B", "C" }, { { "1", "2", "3" } });
    TDlgDQBearbeiten dialog(Info, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    dialog.FieldEdit(0)->setFocus();
    Key(Qt::Key_Down);
    EXPECT_TRUE(dialog.FieldEdit(1)->hasFocus());
    Key(Qt::Key_Up);
    Key(Qt::Key_Up); // not beyond the first
    EXPECT_TRUE(dialog.FieldEdit(0)->hasFocus());
    dialog.FieldEdit(2)->setFocus();
    // Enter in the last field starts a new record after a change to the text. Without one the
    // editor stays where it is.
    Key(Qt::Key_Return); // unmodified: stays
    EXPECT_FALSE(dialog.Model().NewRecordMode());
    Type("x");
    Key(Qt::Key_Return);
    EXPECT_TRUE(dialog.Model().NewRecordMode());
    // The "x" is added behind the "3" because the field took the focus without being selected. The
    // record is stored before the new one begins.
    EXPECT_EQ(RecordValues(0), QStringList({ "1", "2", "3x" }));
    EXPECT_TRUE(dialog.FieldEdit(0)->hasFocus());
}

TEST_F(RecordEditor, TabGoesFromBoxToBoxAndTheRecordReachesTheFile)
{
    MakeOwnSource({ "Anrede", "Vorname", "Name" }, {});
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQBearbeiten*>(modal);
        ASSERT_TRUE(dialog);
        // An empty source opens on a new record with the first box ready, so typing can start
        // without a click.
        ASSERT_TRUE(dialog->FieldEdit(0)->hasFocus());
        Type("Frau");
        Key(Qt::Key_Tab);
        Type("Anna");
        Key(Qt::Key_Tab);
        Type("Meier");
        EXPECT_EQ(Shown(*dialog), QStringList({ "Frau", "Anna", "Meier" }));
        Key(Qt::Key_Backtab);
        EXPECT_TRUE(dialog->FieldEdit(1)->hasFocus());
        // Backtab went back to the second box, so the first Tab reaches the last box and the next
        // one leaves it.
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab); // the last box is left for the buttons
        EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        Click(dialog->BtnSchliessen);
    });
    // Closing has to store the record still being typed before it writes the file.
    EXPECT_TRUE(ExecuteDQBearbeitenDlg(Info, Host()));
    EXPECT_EQ(ReadLines(Info.SourceFile), QStringList({ "Anrede\tVorname\tName", "Frau\tAnna\tMeier" }));
}

TEST_F(RecordEditor, TypedRecordNumberNavigates)
{
    MakeThree();
    TDlgDQBearbeiten dialog(Info, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    dialog.NESDRecNo->setFocus();
    // Selecting the old number makes "3" replace it instead of being added to it.
    dialog.NESDRecNo->selectAll();
    Type("3");
    Key(Qt::Key_Return); // leaves the number for the first field
    EXPECT_TRUE(dialog.FieldEdit(0)->hasFocus());
    EXPECT_EQ(Shown(dialog), QStringList({ "Ida", "Kern" }));
}

TEST_F(RecordEditor, DataSourceButtonStoresAndRebuildsTheFieldRows)
{
    MakeThree();
    TDlgDQBearbeiten dialog(Info, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    TypeInto(dialog, 0, "Eve");
    // The field names open from within the click on BtnStruktur, so the handler is set first.
    WhenModalShown([this](QWidget* modal) {
        auto* names = qobject_cast<TDlgDQStruktur*>(modal);
        ASSERT_TRUE(names);
        // The edit was stored and written before the field names opened.
        EXPECT_EQ(ReadLines(Info.SourceFile).value(1), "Eve\tRoth");
        // Return adds the typed name to the list, and OK then applies the new structure.
        names->EdtFeldname->setFocus();
        Type("Telefon");
        Key(Qt::Key_Return);
        Click(names->BtnOK);
    });
    Click(dialog.BtnStruktur);
    // This edit did not exist before the new field was added. The stored record gets an empty
    // value in it.
    ASSERT_TRUE(dialog.FieldEdit(2));
    EXPECT_EQ(dialog.FieldLabels().at(2)->text(), "Telefon:");
    EXPECT_EQ(Shown(dialog), QStringList({ "Eve", "Roth", "" }));
    ASSERT_TRUE(WaitActive(&dialog)); // back from the field names
    dialog.FieldEdit(1)->setFocus();
    Key(Qt::Key_Tab); // the rebuilt rows keep their Tab order
    EXPECT_TRUE(dialog.FieldEdit(2)->hasFocus());
    EXPECT_EQ(ReadLines(Info.SourceFile).value(0), "Vorname\tName\tTelefon");
}

} // namespace
