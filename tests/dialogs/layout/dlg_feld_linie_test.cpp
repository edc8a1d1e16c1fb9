// The line field dialog: the pattern panels follow the pattern kind, the thickness in tenths
// with its range, reset after a change of the kind, and the pattern list's samples drawn in
// the field's current proportions.
#include "dialogs/layout/dlg_feld_linie.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/dialogs/layout/dlg_feld_objekt_test_support.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTabWidget>

using namespace dlgtest;

namespace {

// A blend that is plain green.
TOldBlendSettings SolidGreen()
{
    TOldBlendSettings blend;
    blend.Color1 = blend.Color2 = 0x00FF00;
    blend.Kind = bfColor1;
    blend.Valid = true;
    return blend;
}

class DlgFeldLinieTest : public TDlgFeldTest {
protected:
    TDlgFeldLinie& Open(TFeldLinie& field, int tab = 0)
    {
        TDlgFeldLinie& dialog = TDlgFeldLinie::Instance();
        dialog.Prepare(&field, &Preview, tab);
        Show(dialog);
        return dialog;
    }

    // The seven samples of the pattern list as the list draws them, one below the other.
    static QImage Samples(const TFeldLinie& field)
    {
        QImage image(200, 7 * 22, QImage::Format_ARGB32);
        image.fill(Qt::lightGray);
        QPainter painter(&image);
        for (int kind = 0; kind < 7; ++kind)
            TDlgFeldLinie::DrawMusterTypeItem(painter, field, kind, QRect(0, kind * 22, 200, 22), false);
        return image;
    }

    static QImage Row(const QImage& image, int kind) { return image.copy(0, kind * 22, image.width(), 22); }
};

TEST_F(DlgFeldLinieTest, PatternKindNoneDisablesLengthAndGapAndPaintsAPlainBand)
{
    auto field = MakeLineField(*this);
    // Records keep their picker's enabled state; the pattern tick decides what can be used.
    field->Farbe.Valid = field->MusterFarbe.Valid = false;
    TDlgFeldLinie& dialog = Open(*field);
    EXPECT_TRUE(dialog.CBFarbe->Enabled());
    EXPECT_TRUE(dialog.CBMusterFarbe->Enabled());
    EXPECT_TRUE(dialog.IIMusterLaenge->isEnabled());
    EXPECT_EQ(dialog.CBMusterType->ItemIndex(), int(mtRaute));
    EXPECT_EQ(dialog.CBMusterType->Items().Strings(),
        QStringList(
            { "mtKeins", "mtRechteck", "mtOval", "mtRaute", "mtSechseck", "mtSchraeg1", "mtSchraeg2" }));

    Choose(dialog.CBMusterType, mtKeins);
    EXPECT_EQ(field->MusterType, mtKeins);
    EXPECT_FALSE(dialog.IIMusterLaenge->isEnabled());
    EXPECT_FALSE(dialog.IIMusterAbstand->isEnabled());
    EXPECT_TRUE(dialog.IIMusterDicke->isEnabled());
    EXPECT_TRUE(dialog.Buttons()->BtnUebernehmen->isEnabled());

    // Pattern off and on again keeps the inner panel off for kind 0, and on for kind 1.
    dialog.CBMuster->click();
    EXPECT_FALSE(field->Muster);
    EXPECT_FALSE(dialog.IIMusterDicke->isEnabled());
    dialog.CBMuster->click();
    EXPECT_TRUE(field->Muster);
    EXPECT_TRUE(dialog.IIMusterDicke->isEnabled());
    EXPECT_FALSE(dialog.IIMusterLaenge->isEnabled());
    Choose(dialog.CBMusterType, mtRechteck);
    EXPECT_TRUE(dialog.IIMusterLaenge->isEnabled());
    Choose(dialog.CBMusterType, mtKeins);

    // Kind 0 over the red-to-yellow line: a plain band in the pattern blend, as wide as the
    // line at 100 percent, so the middle row has no gaps of line colour.
    field->MusterFarbe = SolidGreen();
    const QImage samples = Samples(*field);
    const QImage plain = Row(samples, mtKeins);
    for (int x = 2; x < plain.width() - 2; x += 7)
        EXPECT_EQ(plain.pixel(x, 11), qRgb(0, 255, 0)) << x;
    const QImage rhombi = Row(samples, mtRaute);
    int green = 0;
    for (int x = 2; x < rhombi.width() - 2; ++x)
        green += rhombi.pixel(x, 11) == qRgb(0, 255, 0);
    EXPECT_GT(green, 20);
    EXPECT_LT(green, rhombi.width() - 30) << "rhombi leave gaps";
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldLinieTest, ThicknessIsStoredInTenthsAndMoreThanFiftyIsRefused)
{
    auto field = MakeLineField(*this);
    TDlgFeldLinie& dialog = Open(*field);
    Under = &dialog; // gets the keyboard back after the range message
    EXPECT_DOUBLE_EQ(dialog.FIDicke->Value(), 6.0);
    TypeInto(dialog.FIDicke, QStringLiteral("2,5"));
    EXPECT_TRUE(dialog.Buttons()->BtnZuweisen->isEnabled()) << "typing marks the dialog changed";
    Leave(dialog.FIDicke);
    EXPECT_EQ(field->Dicke, 25);
    EXPECT_TRUE(Messages.isEmpty());

    TypeInto(dialog.FIDicke, QStringLiteral("50,1"));
    Leave(dialog.FIDicke);
    EXPECT_EQ(Messages, QStringList { QStringLiteral("Fehlerhafter Wert!") });
    EXPECT_EQ(field->Dicke, 25);
    EXPECT_EQ(dialog.MsgRangeError->Info.first(), QStringLiteral("Der eingegebene Wert muss"));

    TypeInto(dialog.FIDicke, QStringLiteral("50"));
    Leave(dialog.FIDicke);
    EXPECT_EQ(field->Dicke, 500);
    dialog.Buttons()->BtnVerwerfen->Click();
    EXPECT_FALSE(Close(dialog));
    EXPECT_EQ(field->Dicke, 60);
}

TEST_F(DlgFeldLinieTest, ResetAfterAKindChangeRestoresTheKindAndReloadsThePositionFrame)
{
    auto field = MakeLineField(*this);
    TDlgFeldLinie& dialog = Open(*field, TDlgFeldLinie::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
    Leave(dialog.FraLageGroesse->FIWidth);
    ASSERT_FLOAT_EQ(field->Width, 700.0F);
    dialog.PageControl1->setCurrentIndex(TDlgFeldLinie::TabLinienInfos);
    dialog.RBRahmen->click();
    EXPECT_EQ(field->LinienArt, laRahmen);
    EXPECT_EQ(field->GetKindName(), QStringLiteral("Linie: Rahmen"));

    dialog.Buttons()->BtnReset->Click();
    EXPECT_EQ(field->LinienArt, laHorizontal);
    EXPECT_TRUE(dialog.RBHLinie->Checked());
    EXPECT_FALSE(dialog.RBRahmen->Checked());
    EXPECT_FLOAT_EQ(field->Width, 600.0F);
    EXPECT_DOUBLE_EQ(dialog.FraLageGroesse->FIWidth->Value(), 60.0) << "the position frame was reloaded";
    EXPECT_FALSE(dialog.Buttons()->BtnZuweisen->isEnabled());

    dialog.RBVLinie->click();
    dialog.Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(dialog));
    EXPECT_EQ(field->LinienArt, laVertikal);
}

TEST_F(DlgFeldLinieTest, PatternThicknessRedrawsTheSevenSamplesInTheNewProportion)
{
    auto field = MakeLineField(*this);
    TDlgFeldLinie& dialog = Open(*field);
    const QImage before = Samples(*field);
    dialog.CBMusterType->showPopup();
    controlstest::Settle();
    QAbstractItemView* list = dialog.CBMusterType->view();
    ASSERT_TRUE(list->isVisible());
    const QImage shownBefore = list->viewport()->grab().toImage();

    // Typing would take the focus and close the list: the value arrives as a committed one.
    dialog.IIMusterDicke->SetValue(50);
    dialog.IIMusterDicke->OnChangeValue(dialog.IIMusterDicke);
    controlstest::Settle();
    EXPECT_EQ(field->MusterDicke, 50);
    const QImage shownAfter = list->viewport()->grab().toImage();
    controlstest::SaveGrab(list, QStringLiteral("dlg_feld_linie_pattern_list"));
    const QImage after = Samples(*field);
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_NE(Row(before, kind), Row(after, kind));
        const QRect item = list->visualRect(list->model()->index(kind, 0));
        EXPECT_NE(shownBefore.copy(item), shownAfter.copy(item)) << "the open list shows the new samples";
    }
    // Half the line's thickness: the band's top rows show the line, the middle the pattern.
    field->MusterFarbe = SolidGreen();
    const QImage half = Row(Samples(*field), mtKeins);
    EXPECT_NE(half.pixel(100, 3), qRgb(0, 255, 0));
    EXPECT_EQ(half.pixel(100, 11), qRgb(0, 255, 0));
    dialog.CBMusterType->hidePopup();
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldLinieTest, WithoutAnAreaThePositionTabIsHidden)
{
    auto loose = MakeLineField(*this, false);
    TDlgFeldLinie& dialog = TDlgFeldLinie::Instance();
    dialog.Prepare(loose.get(), nullptr, TDlgFeldLinie::TabLageGroesse);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), TDlgFeldLinie::TabLinienInfos);
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(TDlgFeldLinie::TabLageGroesse));
    dialog.RBVLinie->click();
    EXPECT_EQ(loose->LinienArt, laVertikal);
    Close(dialog);
    EXPECT_EQ(loose->LinienArt, laHorizontal) << "closed without applying";

    auto field = MakeLineField(*this);
    dialog.Prepare(field.get(), &Preview, -1);
    EXPECT_TRUE(dialog.PageControl1->isTabVisible(TDlgFeldLinie::TabLageGroesse));
    Close(dialog);
}

TEST_F(DlgFeldLinieTest, FirstTabAsPicture)
{
    auto field = MakeLineField(*this);
    field->MusterDicke = 70;
    TDlgFeldLinie& dialog = Open(*field);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Eigenschaften des Linie-Feldes:"));
    EXPECT_EQ(dialog.HelpContext(), 25);
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_linie_tab0"));
    // The closed list shows the chosen kind's rhombi also where the dialog paints it.
    field->MusterFarbe = SolidGreen();
    const QImage shown = dialog.grab().toImage();
    const QRect box(dialog.CBMusterType->mapTo(&dialog, QPoint(0, 0)), dialog.CBMusterType->size());
    int green = 0;
    for (int x = box.left() + 4; x < box.left() + box.width() / 2; ++x)
        green += shown.pixel(x, box.center().y()) == qRgb(0, 255, 0);
    EXPECT_GT(green, 10);
    EXPECT_LT(green, box.width() / 2 - 20);
    dialog.PageControl1->setCurrentIndex(TDlgFeldLinie::TabLageGroesse);
    controlstest::Settle();
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_linie_tab1"));
    Close(dialog);
}

} // namespace
