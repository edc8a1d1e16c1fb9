/*
 * Takes one mail-merge data source through three dialogs in a single test: the structure dialog
 * creates it with an extra field, the record editor fills three records, and the query options
 * filter them by place. All three dialogs work on the same Info, so each step needs the result of
 * the one before. The file on disk is then compared with the records in memory, and a second
 * settings object loads it afresh.
 */
#include "controls/image_buttons.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/query_options_dlg.h"
#include "dialogs/printing/record_editor_dlg.h"
#include "tests/dialogs/printing/merge_dialogs_fixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace controlstest;
using namespace mergetest;

namespace {

class OwnSourceEndToEnd : public TMergeDialogsTest {
protected:
    void TearDown() override
    {
        // The asker is static and outlives the test, so it is emptied here.
        TDlgDQStruktur::FileAsker() = nullptr;
        TMergeDialogsTest::TearDown();
    }
};

TEST_F(OwnSourceEndToEnd, NewSourceRecordsAndFilterAgreeWithTheFile)
{
    const QString file = DataFolder() + "gaeste.txt";
    TDlgDQStruktur::FileAsker() = [file](QWidget*) { return file; };
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQStruktur*>(modal);
        ASSERT_TRUE(dialog);
        dialog->EdtFeldname->setFocus();
        Type("Tisch");
        Key(Qt::Key_Return);
        Click(dialog->BtnOK);
    });
    ASSERT_TRUE(ExecuteDQStrukturDlg(Info, true, Host()));
    QStringList names = DefaultFieldNames();
    names.append("Tisch");
    ASSERT_EQ(Info.GetFieldNames(), names);
    // Tisch was appended last, so index 8 rests on there being eight default names.
    const int vorname = 1, ort = 6, tisch = 8;

    const QList<QStringList> guests { { "Eva", "Bonn", "1" }, { "Max", "Ulm", "2" }, { "Ida", "Bonn", "2" } };
    WhenModalShown([&guests](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQBearbeiten*>(modal);
        ASSERT_TRUE(dialog);
        for (const QStringList& guest : guests) {
            // The first guest goes into the record the editor opens with; only the second and
            // third need a new one.
            if (guest != guests.first())
                Click(dialog->BtnNeu);
            int column = 0;
            for (int field : { vorname, ort, tisch }) {
                dialog->FieldEdit(field)->setFocus();
                Type(guest.at(column++));
            }
        }
        Click(dialog->BtnSchliessen);
    });
    ASSERT_TRUE(ExecuteDQBearbeitenDlg(Info, Host()));
    ASSERT_EQ(Info.GetRecordCount(), 3);

    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQOptionen*>(modal);
        ASSERT_TRUE(dialog);
        // The combo has one item ahead of the fields, so field 6 is item 7.
        ChooseItem(dialog->CBFeld[0], ort + 1);
        dialog->EdtValue[0]->setFocus();
        Type("Bonn");
        Click(dialog->BtnOK);
    });
    ASSERT_TRUE(ExecuteDQOptionenDlg(Info, Host()));

    EXPECT_EQ(Info.GetFilteredCount(), 2);
    const QStringList lines = ReadLines(file);
    // One line of names and three records: the filter hides Max from Ulm in memory but leaves him
    // in the file.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), names.join('\t'));
    int inBonn = 0;
    for (int i = 0; i < guests.size(); ++i) {
        const QStringList values = lines.at(i + 1).split('\t');
        ASSERT_EQ(values.size(), names.size());
        EXPECT_EQ(QStringList({ values.at(vorname), values.at(ort), values.at(tisch) }), guests.at(i));
        inBonn += values.at(ort) == "Bonn";
    }
    EXPECT_EQ(inBonn, Info.GetFilteredCount());
    for (int position = 0; position < Info.GetFilteredCount(); ++position)
        EXPECT_EQ(Info.GetFieldValue(Info.GetFilteredRecord(position), ort), "Bonn");

    // Read back as the layout would open it.
    TSeriendruckInfo reopened;
    reopened.SourceFile = file;
    reopened.SetFieldNames(names);
    reopened.SourceKind = skOwnFile;
    ASSERT_TRUE(reopened.ReloadDataSource());
    EXPECT_EQ(reopened.GetRecordCount(), 3);
    EXPECT_EQ(reopened.GetFieldValue(2, vorname), "Ida");
}

} // namespace
