/*
 * Checks how the filter conditions and sort keys of a merge source are edited, first on the bare
 * model and then through the dialog. The model tests load Info into the model, change it and store
 * it back. The dialog tests work the boxes and read what the other boxes then show. Info counts
 * fields from 0 and uses -1 for none, while the model and the combo boxes count from 1 and use 0
 * for none. The last two tests run the dialog modally and compare Info after OK and after Cancel.
 */
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "dialogs/printing/query_options_dlg.h"
#include "dialogs/printing/query_options_model.h"
#include "tests/dialogs/printing/merge_dialogs_fixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTabWidget>

using namespace controlstest;
using namespace mergetest;

namespace {

// Name, Ort and Alter are fields 0, 1 and 2 in Info and therefore items 1, 2 and 3 in the model
// and the boxes. Bonn and Ulm each occur twice, so a filter on Ort leaves two of the four records.
class QueryOptions : public TMergeDialogsTest {
protected:
    void SetUp() override
    {
        TMergeDialogsTest::SetUp();
        MakeOwnSource({ "Name", "Ort", "Alter" },
            { { "Roth", "Bonn", "40" }, { "Bauer", "Ulm", "25" }, { "Kern", "Bonn", "31" },
                { "Abt", "Ulm", "52" } });
    }

    // Condition rows as (field item, comparison, value, connector).
    static QStringList Rows(const TQueryOptionsModel& model)
    {
        QStringList rows;
        for (int k = 0; k < MaxFilterConditions; ++k) {
            // In the text the connector comes first, then field item, comparison and quoted value.
            // A leading minus marks a row whose field box is closed, so "--1 0 -1 ''" is a closed
            // row with connector -1, field 0, comparison -1 and no value. The value is filled in
            // last, so a percent sign in it cannot be taken for a marker.
            const auto& row = model.Row(k);
            rows.append(QStringLiteral("%1%2 %3 %4 '%5'")
                            .arg(row.FieldEnabled ? "" : "-")
                            .arg(row.Connector)
                            .arg(row.Field)
                            .arg(row.Comparison)
                            .arg(row.Value));
        }
        return rows;
    }

    static void SetChain(TSeriendruckInfo& info, std::initializer_list<TFilterCondition> conditions)
    {
        // Entries after the given ones keep what they held, and the list must not be longer than
        // Conditions.
        int k = 0;
        for (const TFilterCondition& condition : conditions)
            info.Conditions[k++] = condition;
    }
};

TEST_F(QueryOptions, RemovingARowMovesTheRowsBelowUpWithTheirConnectors)
{
    SetChain(Info,
        { { 0, fcGleich, "Roth", fvUnd }, { 1, fcUngleich, "Ulm", fvUnd }, { 2, fcGroesser, "30", fvOder },
            { -1, fcGleich, "", fvUnd } });
    TQueryOptionsModel model(Info.GetFieldCount());
    model.Load(Info);
    // Each row shows the connector of its own condition, so the "Oder" of condition 2 appears as 1
    // in row 2. Row 0 has nothing before it and shows -1. Field -1 ends the chain: row 3 is the
    // open empty row and row 4 is closed.
    EXPECT_EQ(Rows(model),
        QStringList({ "-1 1 0 'Roth'", "0 2 1 'Ulm'", "1 3 3 '30'", "0 0 -1 ''", "--1 0 -1 ''" }));
    // Field 0 removes the row. "Ulm" comes first and loses its connector, "30" keeps its 1 on the
    // way from row 2 to row 1, and the open empty row moves up from 3 to 2.
    model.SetField(0, 0);
    EXPECT_EQ(Rows(model),
        QStringList({ "-1 2 1 'Ulm'", "1 3 3 '30'", "0 0 -1 ''", "--1 0 -1 ''", "--1 0 -1 ''" }));
    model.SetField(1, 0); // the last used row: only it goes
    // The emptied row stays open as the next one to fill and keeps its connector 1, while the row
    // below it closes.
    EXPECT_EQ(Rows(model),
        QStringList({ "-1 2 1 'Ulm'", "1 0 -1 ''", "--1 0 -1 ''", "--1 0 -1 ''", "--1 0 -1 ''" }));
    model.SetField(3, 2); // a disabled row takes no field
    EXPECT_EQ(model.Row(3).Field, 0);
    model.ClearConditions();
    EXPECT_EQ(Rows(model),
        QStringList({ "-1 0 -1 ''", "--1 0 -1 ''", "--1 0 -1 ''", "--1 0 -1 ''", "--1 0 -1 ''" }));
}

TEST_F(QueryOptions, StoringTheChainLeavesTheValuesBeyondItsEnd)
{
    // Condition 4 names a real field, but the -1 in condition 3 comes first and cuts it off.
    SetChain(Info,
        { { 0, fcGleich, "Roth", fvUnd }, { 1, fcIstLeer, "", fvOder }, { 2, fcKleiner, "50", fvUnd },
            { -1, fcGroesser, "alt4", fvOder }, { 1, fcUngleich, "alt5", fvOder } });
    TQueryOptionsModel model(Info.GetFieldCount());
    model.Load(Info);
    EXPECT_EQ(model.Row(4).FieldEnabled, false); // the chain ended at condition 4
    TSeriendruckInfo stored;
    stored.Conditions = Info.Conditions;
    // With "x" in all values, a value that Store writes can be told from one that it leaves alone.
    for (TFilterCondition& condition : stored.Conditions)
        condition.Value = "x";
    model.Store(stored);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(stored.Conditions[k].Field, Info.Conditions[k].Field);
        EXPECT_EQ(stored.Conditions[k].Comparison, Info.Conditions[k].Comparison);
        EXPECT_EQ(stored.Conditions[k].Value, Info.Conditions[k].Value);
    }
    EXPECT_EQ(stored.Conditions[1].Connector, fvOder);
    EXPECT_EQ(stored.Conditions[3].Field, -1);
    EXPECT_EQ(stored.Conditions[3].Value, "x"); // beyond the chain: as it was
    // The field of the cut-off condition survives as well, so Store leaves the entries after the
    // end marker as they are.
    EXPECT_EQ(stored.Conditions[4].Field, 1);
    EXPECT_EQ(stored.Conditions[4].Value, "x");
}

TEST_F(QueryOptions, LoadingEndsTheChainAtFieldsTheSourceDoesNotHave)
{
    // The source has three fields, so 7 is out of range, as are the comparison 200 and the
    // connector 9. The condition has to count as the end of the chain and not as a row.
    SetChain(Info, { { 0, fcGleich, "a", fvUnd }, { 7, 200, "b", 9 } });
    // Field 99 does not exist, so key 1 drops out and key 2 takes its place: field 2 becomes item
    // 3.
    Info.SortKeys[0] = { 99, true };
    Info.SortKeys[1] = { 2, true };
    TQueryOptionsModel model(Info.GetFieldCount());
    model.Load(Info);
    EXPECT_EQ(model.Row(1).Field, 0);
    EXPECT_EQ(model.SortField(0), 3); // key 2 moved up, with its direction
    EXPECT_TRUE(model.SortDescending(0));
    EXPECT_EQ(model.SortField(1), 0);
}

TEST_F(QueryOptions, SortKeysFollowEachOther)
{
    TQueryOptionsModel model(Info.GetFieldCount());
    model.Load(Info);
    EXPECT_FALSE(model.Key2Enabled());
    model.SetSortField(1, 2); // key 2 is closed while key 1 is none
    EXPECT_EQ(model.SortField(1), 0);
    model.SetSortField(0, 1);
    model.SetSortDescending(0, true);
    // Key 1 now has a field, so the same call on key 2 that was refused above is accepted.
    model.SetSortField(1, 3);
    EXPECT_FALSE(model.SortDescending(1));
    model.SetSortDescending(1, false);
    model.Store(Info);
    // Storing turns items back into fields: item 1 becomes field 0 and item 3 becomes field 2.
    EXPECT_EQ(Info.SortKeys[0].Field, 0);
    EXPECT_TRUE(Info.SortKeys[0].Descending);
    EXPECT_EQ(Info.SortKeys[1].Field, 2);
    EXPECT_FALSE(Info.SortKeys[1].Descending);
    model.SetSortDescending(1, true);
    // Emptying key 1 pulls key 2 up along with its descending order, and key 2 falls back to none
    // and ascending.
    model.SetSortField(0, 0);
    EXPECT_EQ(model.SortField(0), 3);
    EXPECT_TRUE(model.SortDescending(0));
    EXPECT_EQ(model.SortField(1), 0);
    EXPECT_FALSE(model.SortDescending(1));
    // This time there is no second key to move up, so key 1 stays empty and its direction can no
    // longer be chosen.
    model.SetSortField(0, 0);
    EXPECT_EQ(model.SortField(0), 0);
    EXPECT_FALSE(model.SortPanelEnabled(0));
}

TEST_F(QueryOptions, DialogEnablesRowsOneAfterAnother)
{
    TDlgDQOptionen dialog(Info, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    EXPECT_TRUE(dialog.CBFeld[0]->isEnabled());
    EXPECT_FALSE(dialog.CBComp[0]->isEnabled());
    EXPECT_FALSE(dialog.CBOpp[1]->isEnabled());
    // Item 2 is Ort. Choosing it presets the comparison and opens the value box, as well as the
    // connector and field of the next row. Row 2 has to stay closed until row 1 has a field of its
    // own.
    ChooseItem(dialog.CBFeld[0], 2);
    EXPECT_EQ(dialog.CBComp[0]->currentText(), "Gleich");
    EXPECT_TRUE(dialog.EdtValue[0]->isEnabled());
    EXPECT_TRUE(dialog.CBOpp[1]->isEnabled());
    EXPECT_EQ(dialog.CBOpp[1]->currentText(), "Und");
    EXPECT_TRUE(dialog.CBFeld[1]->isEnabled());
    EXPECT_FALSE(dialog.CBComp[1]->isEnabled());
    EXPECT_FALSE(dialog.EdtValue[1]->isEnabled());
    EXPECT_FALSE(dialog.CBFeld[2]->isEnabled());
    EXPECT_FALSE(dialog.CBOpp[2]->isEnabled());
    // The empty item reads "(ohne)" in the list only.
    EXPECT_TRUE(dialog.CBFeld[1]->currentText().isEmpty());
    // The text "(ohne)" comes from the delegate and not from the item, which is why the closed box
    // above reads as empty.
    auto* delegate = qobject_cast<TNoneItemDelegate*>(dialog.CBFeld[1]->itemDelegate());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->DisplayTextAt(dialog.CBFeld[1]->model()->index(0, 0)), "(ohne)");
    EXPECT_EQ(delegate->DisplayTextAt(dialog.CBFeld[1]->model()->index(1, 0)), "Name");
    SaveGrab(&dialog, "query_options_filter");
    dialog.CBFeld[1]->showPopup();
    Settle();
    SaveGrab(dialog.CBFeld[1]->view()->window(), "query_options_field_list");
    dialog.CBFeld[1]->hidePopup();
}

TEST_F(QueryOptions, DialogEmptyingRowOneOfThreeKeepsTheOthers)
{
    SetChain(Info,
        { { 0, fcGleich, "Roth", fvUnd }, { 1, fcUngleich, "Ulm", fvUnd }, { 2, fcGroesser, "30", fvOder } });
    TDlgDQOptionen dialog(Info, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    EXPECT_EQ(dialog.EdtValue[2]->text(), "30");
    // The same removal as in the model test, seen through the boxes: texts and connector must
    // follow the rows, and the freed third row must come out empty but open.
    ChooseItem(dialog.CBFeld[0], 0);
    EXPECT_EQ(dialog.CBFeld[0]->currentText(), "Ort");
    EXPECT_EQ(dialog.CBComp[0]->currentText(), "Ungleich");
    EXPECT_EQ(dialog.EdtValue[0]->text(), "Ulm");
    EXPECT_EQ(dialog.CBOpp[1]->currentText(), "Oder");
    EXPECT_EQ(dialog.CBFeld[1]->currentText(), "Alter");
    EXPECT_EQ(dialog.EdtValue[1]->text(), "30");
    EXPECT_TRUE(dialog.CBFeld[2]->isEnabled());
    EXPECT_FALSE(dialog.EdtValue[2]->isEnabled());
    EXPECT_TRUE(dialog.EdtValue[2]->text().isEmpty());
    EXPECT_FALSE(dialog.CBFeld[3]->isEnabled());
}

TEST_F(QueryOptions, DialogSortKeyOneToNoneMovesKeyTwoUp)
{
    Info.SortKeys[0] = { 0, false };
    Info.SortKeys[1] = { 1, true };
    TDlgDQOptionen dialog(Info, Host());
    dialog.show();
    ASSERT_TRUE(WaitActive(&dialog));
    // The delete button clicked below works on the page in front, so the sort page has to be
    // current by then.
    dialog.PageControl1->setCurrentWidget(dialog.TSSort);
    Settle();
    EXPECT_TRUE(dialog.RBSortDesc2->Checked());
    EXPECT_TRUE(dialog.GBSort2->Enabled());
    SaveGrab(&dialog, "query_options_sort");
    ChooseItem(dialog.CBSort1, 0);
    EXPECT_EQ(dialog.CBSort1->currentText(), "Ort");
    EXPECT_TRUE(dialog.RBSortDesc1->Checked());
    EXPECT_EQ(dialog.CBSort2->currentIndex(), 0);
    EXPECT_TRUE(dialog.RBSortAsc2->Checked());
    EXPECT_FALSE(dialog.PnSortType2->Enabled());
    // The radio buttons are checked besides their panel because a closed panel has to close them
    // too.
    EXPECT_FALSE(dialog.RBSortDesc2->isEnabled());
    Click(dialog.BtnLoeschen); // on the sort page: both keys
    EXPECT_EQ(dialog.CBSort1->currentIndex(), 0);
    EXPECT_FALSE(dialog.GBSort2->Enabled());
    EXPECT_FALSE(dialog.CBSort2->isEnabled());
    EXPECT_FALSE(dialog.PnSortType1->Enabled());
    EXPECT_FALSE(dialog.RBSortAsc1->isEnabled());
}

TEST_F(QueryOptions, HelpFollowsTheActivePage)
{
    TDlgDQOptionen dialog(Info, Host());
    dialog.show();
    Click(dialog.BtnHilfe);
    dialog.PageControl1->setCurrentWidget(dialog.TSSort);
    Click(dialog.BtnHilfe);
    EXPECT_EQ(OpenedHelp.size(), 2);
}

TEST_F(QueryOptions, OkAppliesFilterAndSortAndKeepsTheCurrentRecord)
{
    // The record is chosen before the filter is applied, and the position is then looked up in the
    // filtered list.
    Info.SetRecordIndex(2); // Kern, Bonn
    Info.ApplyFilterAndSort();
    Info.SyncFilteredPosition();
    // The handler has to be set before the call that opens the dialog, because that call returns
    // after the dialog has closed.
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQOptionen*>(modal);
        ASSERT_TRUE(dialog);
        ChooseItem(dialog->CBFeld[0], 2); // Ort
        dialog->EdtValue[0]->setFocus();
        Type("Bonn");
        dialog->PageControl1->setCurrentWidget(dialog->TSSort);
        ChooseItem(dialog->CBSort1, 1); // Name
        Click(dialog->RBSortDesc1);
        Click(dialog->BtnOK);
    });
    ASSERT_TRUE(ExecuteDQOptionenDlg(Info, Host()));
    // Ort "Bonn" fits records 0 (Roth) and 2 (Kern), and descending by name puts Roth first. Kern
    // was current before and must still be, now as the second entry of the list.
    EXPECT_EQ(Info.GetFilteredRecords(), QList<int32_t>({ 0, 2 })); // Roth, Kern descending
    EXPECT_EQ(Info.GetFilteredRecord(Info.GetFilteredPosition()), 2);
    EXPECT_EQ(Info.Conditions[0].Value, "Bonn");
    EXPECT_TRUE(Info.SortKeys[0].Descending);
    EXPECT_TRUE(IsLayoutModified());
}

TEST_F(QueryOptions, CancelChangesNothing)
{
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<TDlgDQOptionen*>(modal);
        ASSERT_TRUE(dialog);
        // A field is chosen first so that Cancel has a change to throw away.
        ChooseItem(dialog->CBFeld[0], 1);
        Click(dialog->BtnCancel);
    });
    EXPECT_FALSE(ExecuteDQOptionenDlg(Info, Host()));
    EXPECT_EQ(Info.Conditions[0].Field, -1);
    EXPECT_FALSE(IsLayoutModified());
}

} // namespace
