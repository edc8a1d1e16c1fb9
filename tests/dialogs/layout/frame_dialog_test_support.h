#pragma once
// A frame field on the dialog tests' sheet: three lines, one pattern line, 60 by 40 mm.

#include "document/frames/feld_rahmen.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

namespace dlgtest {

inline std::unique_ptr<TFeldRahmen> MakeFrameField(TDlgFeldTest& test)
{
    auto field = std::make_unique<TFeldRahmen>(test.Sheet.Area, &test.Preview, 300, 400);
    field->Width = 600;
    field->Height = 400;
    field->PosX = 300;
    field->PosY = 400;
    field->FitWidth = field->FitHeight = false;
    field->IsNew = false;
    field->Dirty = false;
    field->ResizePending = false;
    field->Recalc();
    field->TreeNode = test.Tree.AddNode(nullptr, field.get(), nullptr);
    return field;
}

} // namespace dlgtest
