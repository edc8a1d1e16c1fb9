#pragma once
// Fields and mail-merge data of the text and quantity-text dialog tests.

#include "document/feld_mengentext.h"
#include "document/feld_text.h"
#include "document/layout_karte.h"
#include "printing/seriendruck_info.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

namespace dlgtest {

// A text field of 80 by 20 mm at 20 / 30 mm with the fixed text "Hallo", not new, with a
// node in the fake tree.
inline std::unique_ptr<TFeldText> MakeTextField(TDlgFeldTest& test)
{
    auto field = std::make_unique<TFeldText>(test.Sheet.Area, &test.Preview, 200, 300);
    field->Width = 800;
    field->Height = 200;
    field->PosX = 200;
    field->PosY = 300;
    field->FitWidth = field->FitHeight = false;
    field->Text = QStringLiteral("Hallo");
    field->IsNew = false;
    field->Dirty = false;
    field->ResizePending = false;
    field->Recalc();
    field->TreeNode = test.Tree.AddNode(nullptr, field.get(), nullptr);
    return field;
}

// A quantity-text field of 60 by 40 mm at 20 / 30 mm with an empty paragraph, not new.
inline std::unique_ptr<TFeldMengenText> MakeQuantityTextField(TDlgFeldTest& test)
{
    auto field = std::make_unique<TFeldMengenText>(test.Sheet.Area, &test.Preview, 200, 300);
    field->Width = 600;
    field->Height = 400;
    field->PosX = 200;
    field->PosY = 300;
    field->FitWidth = field->FitHeight = false;
    field->RtfText = TFeldMengenText::EmptyRtfText;
    field->IsNew = false;
    field->Dirty = false;
    field->ResizePending = false;
    field->Recalc();
    field->TreeNode = test.Tree.AddNode(nullptr, field.get(), nullptr);
    return field;
}

// The fixture sheet's mail-merge data: an own data file with the fields and records given, the
// first record current, the placeholders shown.
inline void SetMergeData(const QStringList& names, const QList<QStringList>& rows)
{
    TSeriendruckInfo& info = fieldtest::FixtureMerge();
    info.ClearRecords();
    info.ResetFilterAndSort();
    info.SetOwnFieldNames(names);
    for (const QStringList& row : rows) {
        info.AddRecord();
        for (int field = 0; field < row.size(); ++field)
            info.SetFieldValue(info.GetRecordCount() - 1, field, row[field]);
    }
    info.SourceKind = names.isEmpty() ? skNone : skOwnFile;
    info.SetRecordIndex(0);
    info.ApplyFilterAndSort();
    info.SetFilteredPosition(0);
    info.ShowPlaceholders = true;
}

} // namespace dlgtest
