#pragma once
// Graphic-text fields for the dialog tests: two sample graphic fonts in the program's pool and
// a field on the sheet.

#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dlg_feld_grafik_text.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_schatten.h"
#include "dialogs/layout/fra_tanzende_zeichen.h"
#include "document/feld_schatten.h"
#include "document/graphicfonts/feld_grafik_text.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

namespace dlgtest {

inline const QString SunFont = QStringLiteral("Testschrift Sonne");
inline const QString SeaFont = QStringLiteral("Testschrift Meer");

// The two sample fonts, put into the pool once per test program.
inline void EnsureTestGraphicFonts()
{
    if (!GraphicFontsPool().FindFont(SunFont))
        GraphicFontsPool().AddFont(MakeSampleGraphicFont(SunFont, 40, 32));
    if (!GraphicFontsPool().FindFont(SeaFont))
        GraphicFontsPool().AddFont(MakeSampleGraphicFont(SeaFont, 200, 32));
}

// A graphic-text field of 80 by 30 mm at 20 / 30 mm in the sun font with the text "Tanz",
// not new, with a node in the fake tree.
inline std::unique_ptr<TFeldGrafikText> MakeGraphicTextField(TDlgFeldTest& test)
{
    EnsureTestGraphicFonts();
    auto field = std::make_unique<TFeldGrafikText>(test.Sheet.Area, &test.Preview, 200, 300);
    field->SetFont(GraphicFontsPool().FindFont(SunFont));
    field->Width = 800;
    field->Height = 300;
    field->PosX = 200;
    field->PosY = 300;
    field->FitWidth = field->FitHeight = false;
    field->Text = QStringLiteral("Tanz");
    field->IsNew = false;
    field->Dirty = false;
    field->ResizePending = false;
    field->Recalc();
    field->TreeNode = test.Tree.AddNode(nullptr, field.get(), nullptr);
    return field;
}

// Changes on every tab of the graphic-text dialog, as the user makes them.
inline void ChangeEveryGraphicTextTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldGrafikText&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabGrafikText);
    dialog.MmText->setFocus(Qt::OtherFocusReason);
    dialog.MmText->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog.MmText, QStringLiteral("en"));
    TypeInto(dialog.FILineSpace, QStringLiteral("25"));
    Leave(dialog.FILineSpace);

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabTextFormat);
    dialog.RBRichtSenkrecht->click();
    Choose(dialog.CBVertAusrichtung, 2);

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabTanzende);
    dialog.FraTanzende->CPRotate->CheckBox()->click();
    dialog.FraTanzende->BtnRotAdd->Click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabRahmenFuellung);
    dialog.CBMitDrehen->click();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabSchatten);
    Choose(dialog.FraSchatten->CBSchattenArt, TFeldSchatten::skGlow);

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikText::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
    Leave(dialog.FraLageGroesse->FIWidth);
    controlstest::Settle();
}

} // namespace dlgtest
