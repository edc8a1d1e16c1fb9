// The form and the shape field dialogs: the form kinds and their pages, the quarter turns,
// keep-square, the stripe's text options, the shape grid with its adjust values and text
// rectangle, cancel, and their entries in the field dialog table. Pictures of every page of
// the form dialog and of the shape grid under TEST_ARTIFACTS_DIR.

#include "controls/bitmap_grid.h"
#include "controls/check_boxes.h"
#include "controls/hint_window.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "dialogs/layout/dlg_feld_form.h"
#include "dialogs/layout/dlg_feld_shape.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_shape.h"
#include "dialogs/layout/fra_text.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/feld_form.h"
#include "document/feld_gruppe.h"
#include "document/feld_shape.h"
#include "fills/fill_info.h"
#include "shapes/ext_polygons.h"
#include "shapes/shape_previews.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

using namespace dlgtest;

namespace {

// Fixture for both dialogs. MakeForm and MakeShape put a finished field on the test area and into
// the tree, and Open shows the dialog asked for on it. The fields count in tenths of a millimetre,
// and the dialogs write to them while open, so the tests read the field right after working a
// control.
class DlgFeldFormShapeTest : public TDlgFeldTest {
public:
    void TearDown() override
    {
        // Comes before the base's TearDown, while the sheet, tree and preview the dialogs were
        // opened with are still there.
        ClearFeldDialogs();
        TDlgFeldTest::TearDown();
    }

    // A form field of 60 by 30 mm on the test area.
    std::unique_ptr<TFeldForm> MakeForm(uint8_t kind = ftRechteck)
    {
        auto field = std::make_unique<TFeldForm>(Sheet.Area, &Preview, 200, 200);
        field->Width = 600;
        field->Height = 300;
        field->FormType = kind;
        field->Text = QStringLiteral("Hallo");
        // Marks the field as one that already exists, so the dialog is tested on an edit and not
        // on a field just being created.
        field->IsNew = false;
        // Follows size, kind and text, so that whatever is computed from them fits the values set
        // above.
        field->Recalc();
        // The tree gets the bare pointer while the caller owns the field, so the field must
        // outlive any use of its node.
        field->TreeNode = Tree.AddNode(nullptr, field.get(), nullptr);
        return field;
    }

    // A shape field of 50 by 40 mm with the given catalogue shape.
    std::unique_ptr<TFeldShape> MakeShape(int shape)
    {
        auto field = std::make_unique<TFeldShape>(Sheet.Area, &Preview, 200, 200);
        field->Width = 500;
        field->Height = 400;
        // The kind goes through the setter here, unlike the plain FormType member of a form field,
        // and again before Recalc.
        field->SetShapeType(shape);
        field->Text = QStringLiteral("Gruß");
        field->IsNew = false;
        field->Recalc();
        field->TreeNode = Tree.AddNode(nullptr, field.get(), nullptr);
        return field;
    }

    // The dialog type is named by the caller and the field type is deduced, as in
    // Open<TDlgFeldForm>(field.get(), 0). It fits dialogs that have Instance and a Prepare taking
    // that field type.
    template <typename Dialog, typename Field> Dialog& Open(Field* field, int tab)
    {
        Dialog& dialog = Dialog::Instance();
        dialog.Prepare(field, &Preview, tab);
        Show(dialog);
        return dialog;
    }
};

TEST(FormRules, QuarterTurnsOfAnAngle)
{
    struct TCase {
        int Angle;
        int Turn;
    };
    // The pairs sit on both sides of the limits. Positive angles halfway between two turns go to
    // the lower one: 45 to 0, 135 to 90, 225 to 180, 315 to 270. Negative angles have limits of
    // their own: -45 gives 0 although 315 gives 270, and -135 gives 270 although 225 gives 180.
    // Adding 360 to a negative angle before choosing would therefore break these cases.
    const TCase cases[] = { { 45, 0 }, { 46, 90 }, { 135, 90 }, { 136, 180 }, { -136, 180 }, { 225, 180 },
        { 226, 270 }, { -135, 270 }, { 315, 270 }, { -46, 270 }, { -45, 0 }, { 316, 0 }, { -180, 180 } };
    for (const TCase& c : cases)
        EXPECT_EQ(FormQuarterTurn(c.Angle), c.Turn) << c.Angle;
}

TEST(FormRules, CharacterCountAndLimits)
{
    // Four is the lower limit, so an empty text and one of three characters both answer 4.
    EXPECT_EQ(FieldTextCharCount(QString()), 4);
    EXPECT_EQ(FieldTextCharCount(QStringLiteral("abc")), 4);
    // Twelve characters of which the two spaces are left out, one of them at the end.
    EXPECT_EQ(FieldTextCharCount(QStringLiteral("abcde fghij ")), 10);
    EXPECT_EQ(FieldTextCharCount(QStringLiteral("a\tb\nc\rde")), 5) << "control characters are not counted";
    // Values above the limit come down to it, 60 to 45 and 140 to 100, while 99 passes unchanged.
    EXPECT_EQ(ClampCrossIndent(60), 45);
    EXPECT_EQ(ClampPercent(140), 100);
    EXPECT_EQ(ClampPercent(99), 99);
    // The mask has three bits set, as many as the text options found disabled for the stripe in
    // KeepSquareStripeOptionsAndSharedCornerSize. The trapezoid disables none.
    EXPECT_EQ(FormDisabledTextOptions(ftStreifen), 0xE0);
    EXPECT_EQ(FormDisabledTextOptions(ftTrapez), 0);
}

TEST_F(DlgFeldFormShapeTest, FormKindsShowTheirPagesAndQuarterTurns)
{
    auto field = MakeForm(ftParallelogramm);
    // One degree past the halfway mark, so the nearest quarter turn is 90 and not 0.
    field->Drehung = 46;
    TDlgFeldForm& dialog = Open<TDlgFeldForm>(field.get(), 0);
    // Loading a parallelogram takes its quarter turn as the form's angle.
    EXPECT_EQ(dialog.NBArt->currentIndex(), fpParallel);
    // The index counts the quarter turns: button 1 is 90, 2 is 180 and 3 is 270 degrees.
    EXPECT_TRUE(dialog.RBDeg[1]->Checked());
    EXPECT_EQ(dialog.RBDeg[1]->text(), QStringLiteral("90° "));
    // The field is changed by loading alone, before a control is touched.
    EXPECT_EQ(field->Drehung, 90);
    EXPECT_EQ(dialog.HelpContext(), 30);

    // A polygon angle becomes the nearest quarter turn on the trapezoid page.
    Choose(dialog.CBFormType, ftPolygon);
    TypeInto(dialog.IIDrehung, QStringLiteral("-136"));
    Leave(dialog.IIDrehung);
    // A polygon may stand at any whole angle, so -136 is kept as typed. Only the change to the
    // trapezoid turns it into 180: it equals 224, which is 44 away from 180 and 46 from 270.
    EXPECT_EQ(field->Drehung, -136);
    Choose(dialog.CBFormType, ftTrapez);
    EXPECT_TRUE(dialog.RBDeg[2]->Checked());
    EXPECT_EQ(field->Drehung, 180);
    EXPECT_EQ(dialog.LbBasisLaenge->text(), QStringLiteral("von                      % der Basisseite."));
    dialog.RBDeg[3]->click();
    EXPECT_EQ(field->Drehung, 270);

    // The corner minimum follows the kind.
    Choose(dialog.CBFormType, ftStern);
    // Star, polygon and star again take the minimum from 5 to 3 and back to 5, so it must be set
    // on every change of kind and not just lowered.
    EXPECT_EQ(dialog.IIEcken->Min(), 5);
    EXPECT_EQ(dialog.LbEckenAnz->text(), QStringLiteral("Anzahl der Spitzen:"));
    EXPECT_FALSE(dialog.PnSchaerfe->isVisible());
    Choose(dialog.CBFormType, ftPolygon);
    EXPECT_EQ(dialog.IIEcken->Min(), 3);
    EXPECT_EQ(dialog.LbEckenAnz->text(), QStringLiteral("Anzahl der Ecken:"));
    Choose(dialog.CBFormType, ftStern);
    EXPECT_EQ(dialog.IIEcken->Min(), 5);
    Choose(dialog.CBFormType, ftSternPolygon);
    // In Qt isVisible also needs the parents to be shown, so this holds only with the dialog open
    // and the star polygon's notebook page in front.
    EXPECT_TRUE(dialog.PnSchaerfe->isVisible());
    EXPECT_EQ(field->FormType, ftSternPolygon);
    // The help page depends on the kind as well as on the tab: the parallelogram gave 30 on this
    // same tab.
    EXPECT_EQ(dialog.HelpContext(), 33);

    // One picture per notebook page and per tab.
    const int pageKinds[]
        = { ftAbgerRechteck, ftPolygon, ftKreuzEckig, ftParallelogramm, ftTafelErhoeht, ftStreifen };
    // The kinds are picked so that each brings another notebook page to the front; the field is
    // changed along with it, which the discard at the end undoes.
    for (int kind : pageKinds) {
        Choose(dialog.CBFormType, kind);
        controlstest::SaveGrab(&dialog, QStringLiteral("form_dialog_kind_%1").arg(kind));
    }
    // Tab 0 is left out because the pictures by kind show it already.
    for (int tab = 1; tab < dialog.PageControl1->count(); ++tab) {
        dialog.PageControl1->setCurrentIndex(tab);
        controlstest::Settle();
        controlstest::SaveGrab(&dialog, QStringLiteral("form_dialog_tab_%1").arg(tab));
    }
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldFormShapeTest, KeepSquareStripeOptionsAndSharedCornerSize)
{
    auto field = MakeForm();
    TDlgFeldForm& dialog = Open<TDlgFeldForm>(field.get(), 0);
    EXPECT_FALSE(dialog.PnRundung->isVisible()) << "a plain rectangle has no corners to set";
    // The height follows the width, so 600 by 300 becomes 600 by 600. The height input is locked
    // meanwhile, as a height of its own would break the square.
    dialog.CBGleichseitig->click();
    EXPECT_FLOAT_EQ(field->Width, 600);
    EXPECT_FLOAT_EQ(field->Height, 600);
    EXPECT_FALSE(dialog.FraLageGroesse->PnHoehe->Enabled());
    dialog.CBGleichseitig->click();
    EXPECT_FLOAT_EQ(field->Height, 600) << "unticking keeps the size";
    EXPECT_TRUE(dialog.FraLageGroesse->PnHoehe->Enabled());

    // Kind 18 disables circular, path and form-filling text and explains why.
    Choose(dialog.CBFormType, ftStreifen);
    dialog.PageControl1->setCurrentIndex(TDlgFeldForm::TabTextFormat);
    controlstest::Settle();
    for (TMyRadioButton* option : { dialog.FraTextInfos->RBRichtKreisfoermig,
             dialog.FraTextInfos->RBRichtGeschwungen, dialog.FraTextInfos->RBRichtFormFuellung })
        EXPECT_FALSE(option->isEnabled()) << option->text().toStdString();
    EXPECT_TRUE(dialog.FraTextInfos->RBRichtNormal->isEnabled());
    QWidget* disabled = dialog.FraTextInfos->RBRichtGeschwungen;
    // Qt gives a disabled button no mouse events, so the frame has to find the button under the
    // pointer by its place. The handler is called directly with the centre of the button's
    // geometry, which is given in its parent's coordinates.
    dialog.FraTextInfos->RichtungMouseMove(disabled->geometry().center());
    EXPECT_EQ(GlobalHintWindow().Text(),
        QStringLiteral("Option ist bei der Form\r\"Diagonaler Streifen\" nicht verfügbar!"));
    // The hint window is shared by the whole program, so it is hidden again before the test goes
    // on.
    GlobalHintWindow().HideHint();
    Choose(dialog.CBFormType, ftTrapez);
    // The trapezoid has an empty mask, so the options locked by the stripe must be released again.
    EXPECT_TRUE(dialog.FraTextInfos->RBRichtGeschwungen->isEnabled());

    // The cross's fixed indentation is the rounding of kind 1.
    dialog.PageControl1->setCurrentIndex(TDlgFeldForm::TabFormInfos);
    Choose(dialog.CBFormType, ftKreuzEckig);
    dialog.RBKrFest->click();
    EXPECT_FALSE(field->KrRelativ);
    EXPECT_TRUE(dialog.PnKrFest->Enabled());
    TypeInto(dialog.FIKrFest, QStringLiteral("5"));
    Leave(dialog.FIKrFest);
    // Typed as 5 mm on the cross's page and stored as 50 tenths. The rounded rectangle then shows
    // the same member in its own input as 5.0.
    EXPECT_EQ(field->RundungG, 50);
    Choose(dialog.CBFormType, ftAbgerRechteck);
    EXPECT_DOUBLE_EQ(dialog.FIRundungG->Value(), 5.0);
    // Loading again (reset) reads the shared value into both inputs.
    dialog.Buttons()->BtnZuweisen->Click();
    dialog.Buttons()->BtnReset->Click();
    EXPECT_DOUBLE_EQ(dialog.FIRundungG->Value(), 5.0);
    EXPECT_DOUBLE_EQ(dialog.FIKrFest->Value(), 5.0);
    EXPECT_TRUE(dialog.PnRundung->isVisible());
    EXPECT_EQ(dialog.GBEffektEcken->title(), QStringLiteral("Rundung an den Ecken:"));
    dialog.Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(dialog));
    EXPECT_EQ(field->FormType, ftAbgerRechteck);
}

TEST_F(DlgFeldFormShapeTest, FormCancelRestoresAndGroupMemberHasNoPositionTab)
{
    auto field = MakeForm(ftTafelErhoeht);
    const QByteArray before = FieldBytes(*field);
    TDlgFeldForm& dialog = Open<TDlgFeldForm>(field.get(), 0);
    TypeInto(dialog.FIRahmenBreite, QStringLiteral("2,5"));
    Leave(dialog.FIRahmenBreite);
    // Read with the decimal comma: 2,5 mm are 25 tenths.
    EXPECT_FLOAT_EQ(field->RahmenBreite, 25);
    dialog.RBRaAngabe->click();
    EXPECT_FALSE(field->RahmenAuto);
    EXPECT_TRUE(dialog.PnRaAngabe->Enabled());
    // Turned to the opposite of what was loaded, so there is a change to undo whatever the
    // starting state is.
    dialog.CPTafelLinien->SetChecked(!dialog.CPTafelLinien->Checked());
    Choose(dialog.CBTLStil, 3);
    EXPECT_EQ(field->TLStil, 3);
    dialog.Buttons()->BtnVerwerfen->Click();
    EXPECT_FALSE(Close(dialog));
    // Comparing the bytes also catches members changed as a side effect, which a list of single
    // checks would miss.
    EXPECT_EQ(FieldBytes(*field), before);

    TFeldForm member(nullptr, nullptr, 0, 0);
    // The first dialog is closed by now and its reference must not be used after this call, hence
    // the new name below.
    FreeFeldDialogs();
    TDlgFeldForm& again = Open<TDlgFeldForm>(&member, TDlgFeldForm::TabLageGroesse);
    EXPECT_FALSE(again.PageControl1->isTabVisible(TDlgFeldForm::TabLageGroesse));
    EXPECT_EQ(again.PageControl1->currentIndex(), TDlgFeldForm::TabFormInfos);
    again.Buttons()->BtnVerwerfen->Click();
    Close(again);
}

TEST_F(DlgFeldFormShapeTest, ShapeAdjustmentsFollowTheChosenShape)
{
    auto field = MakeShape(1);
    // Kept through the whole test, so it relies on the dialog changing the field's Shape object in
    // place when another cell is chosen, and not exchanging it.
    TGPExtPolygons& shape = *field->Shape;
    // Set before the dialog is prepared, so that loading carries the four values into the inputs.
    shape.Value1 = shape.Value2 = shape.Value3 = shape.Value4 = 30;
    TDlgFeldShape& dialog = Open<TDlgFeldShape>(field.get(), 0);
    EXPECT_FALSE(dialog.GBOFAnpassungen->Enabled()) << "shape 1 has no adjust values";
    EXPECT_FALSE(dialog.FraOFShape->isVisible());
    EXPECT_EQ(dialog.BGOuterForm->SelectedItem(), 1);
    controlstest::SaveGrab(&dialog, QStringLiteral("shape_dialog_grid"));

    // Calls the dialog's handler for a chosen cell directly, without going through the grid's
    // mouse or keys.
    dialog.BGOuterFormSelectCell(2);
    EXPECT_EQ(field->GetShapeType(), 2);
    EXPECT_TRUE(dialog.GBOFAnpassungen->Enabled());
    EXPECT_TRUE(dialog.FraOFShape->isVisible());
    EXPECT_EQ(dialog.FraOFShape->PCVerschieden->currentIndex(), TFraShape::TSCorners);
    for (TFloatInput* input : dialog.FraOFShape->FIValue) {
        EXPECT_TRUE(input->isVisible());
        // The same four inputs serve several pages and are moved to the one that fits the shape,
        // so their parent is checked and not only that they are visible.
        EXPECT_EQ(input->parentWidget(), dialog.FraOFShape->Pages[TFraShape::TSCorners]);
        EXPECT_DOUBLE_EQ(input->Value(), 30);
    }
    // With equal values on, the common input counts and the separate ones are locked, though they
    // already show their 30.
    EXPECT_TRUE(dialog.FraOFShape->RBGleicheWerte->isChecked());
    EXPECT_FALSE(dialog.FraOFShape->GBVerschieden->Enabled());
    controlstest::SaveGrab(&dialog, QStringLiteral("shape_dialog_adjust_corners"));

    // Separate values go into the outline at once, and so does the common one.
    const QImage common = MakePreviewBitmap(shape, 64, 64);
    dialog.FraOFShape->RBVerschieden->click();
    EXPECT_FALSE(shape.EqualValues);
    EXPECT_TRUE(dialog.FraOFShape->GBVerschieden->Enabled());
    EXPECT_FALSE(dialog.FraOFShape->FIGleich->isEnabled());
    EXPECT_NE(MakePreviewBitmap(shape, 64, 64), common);
    dialog.FraOFShape->RBGleicheWerte->click();
    EXPECT_TRUE(shape.EqualValues);
    EXPECT_EQ(MakePreviewBitmap(shape, 64, 64), common);
    // Left on separate values for the steps below, which expect EqualValues to stay false and type
    // into the four inputs.
    dialog.FraOFShape->RBVerschieden->click();

    // The values stay through other shapes.
    dialog.BGOuterFormSelectCell(5);
    dialog.BGOuterFormSelectCell(2);
    EXPECT_FLOAT_EQ(shape.Value1, 30);
    EXPECT_FLOAT_EQ(shape.Value3, 30);
    EXPECT_FALSE(shape.EqualValues);

    // Each separate input sets its own value and no other.
    const float* values[] = { &shape.Value1, &shape.Value2, &shape.Value3, &shape.Value4 };
    for (size_t input = 0; input < dialog.FraOFShape->FIValue.size(); ++input) {
        TypeInto(dialog.FraOFShape->FIValue[input], QString::number(41 + input));
        Leave(dialog.FraOFShape->FIValue[input]);
        // Inputs already typed hold 41 upwards and the later ones still 30. After input 1 the four
        // values are 41, 42, 30 and 30, so a crossed or shared target shows at once.
        for (size_t value = 0; value < std::size(values); ++value)
            EXPECT_FLOAT_EQ(*values[value], value <= input ? float(41 + value) : 30.f)
                << "input " << input << ", value " << value;
    }

    // Kinds with two values use their own page.
    dialog.BGOuterFormSelectCell(6);
    EXPECT_EQ(dialog.FraOFShape->PCVerschieden->currentIndex(), TFraShape::TSLeftRight);
    // The fourth input must have moved along too, although this shape uses two values.
    EXPECT_EQ(
        dialog.FraOFShape->FIValue[3]->parentWidget(), dialog.FraOFShape->Pages[TFraShape::TSLeftRight]);
    controlstest::SaveGrab(&dialog, QStringLiteral("shape_dialog_adjust_left_right"));
    dialog.BGOuterFormSelectCell(20);
    EXPECT_FALSE(dialog.GBOFAnpassungen->Enabled());
    dialog.Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(dialog));
}

TEST_F(DlgFeldFormShapeTest, ShapeTextRectangleAndTheGridsWrap)
{
    auto field = MakeShape(2);
    TGPExtPolygons& shape = *field->Shape;
    TDlgFeldShape& dialog = Open<TDlgFeldShape>(field.get(), 0);
    // The rest makes sense only if the rectangle still follows the shape at the start.
    ASSERT_TRUE(shape.StandardTextRect);
    dialog.BGOuterFormSelectCell(12);
    EXPECT_EQ(shape.TextRect, shape.GetStandardTextRect()) << "a standard rectangle follows the shape";
    // Sets the rectangle to the whole shape, 0, 0, 1, 1. From here on it counts as edited and the
    // next change of shape must leave it alone.
    shape.SetTextRectFull();
    dialog.BGOuterFormSelectCell(2);
    EXPECT_EQ(shape.TextRect, TGPRectF(0, 0, 1, 1)) << "an edited rectangle stays";

    // The right arrow on the last cell runs on to the first and applies it.
    const QList<int>& items = dialog.BGOuterForm->Items();
    // An assertion, since the steps below take the first and last entries of this list.
    ASSERT_EQ(items.size(), 411);
    dialog.BGOuterFormSelectCell(items.last());
    // The handler above gave the shape to the field; the grid's own selection is set here so that
    // the arrow key starts from the last cell.
    dialog.BGOuterForm->SelectItem(items.last());
    dialog.BGOuterForm->setFocus();
    QTest::keyClick(dialog.BGOuterForm, Qt::Key_Right);
    EXPECT_EQ(dialog.BGOuterForm->SelectedItem(), items.first());
    // The key was sent to the grid alone, so the field can have the first shape only if the grid
    // told the dialog about its new selection.
    EXPECT_EQ(field->GetShapeType(), items.first());
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldFormShapeTest, ShapeCancelRestoresShapeValuesTextAndFill)
{
    auto field = MakeShape(2);
    const QByteArray before = FieldBytes(*field);
    TDlgFeldShape& dialog = Open<TDlgFeldShape>(field.get(), 0);
    dialog.BGOuterFormSelectCell(3);
    TypeInto(dialog.FraOFShape->FIGleich, QStringLiteral("45"));
    Leave(dialog.FraOFShape->FIGleich);
    // The number is taken over as typed, without the factor of ten that the millimetre inputs
    // have.
    EXPECT_FLOAT_EQ(field->Shape->CommonValue, 45);
    dialog.PageControl1->setCurrentIndex(TDlgFeldShape::TabTextSchrift);
    dialog.FraText->MmText->setPlainText(QStringLiteral("Neuer Text"));
    // The text reaches the field from the frame's timer handler. It is called by hand, so the test
    // need not wait for the timer.
    dialog.FraText->Timer1Timer();
    EXPECT_EQ(field->Text, QStringLiteral("Neuer Text"));
    dialog.PageControl1->setCurrentIndex(TDlgFeldShape::TabRahmenFuellung);
    // Remembered first, so the check asks for a change without relying on how a new shape field is
    // filled.
    const bool fillVisible = field->Fill->Visible;
    dialog.FraFuellung->CPFuellung->CheckBox()->click();
    EXPECT_NE(field->Fill->Visible, fillVisible);
    // One discard has to undo changes made on three tabs: the shape with its common value, the
    // text and the fill.
    dialog.Buttons()->BtnVerwerfen->Click();
    EXPECT_FALSE(Close(dialog));
    EXPECT_EQ(FieldBytes(*field), before);
    EXPECT_EQ(field->GetShapeType(), 2);
}

// Each kind's row of the field dialog table reaches its dialog and its tab menu.
TEST_F(DlgFeldFormShapeTest, TableRowsForFormsAndShapes)
{
    // Must run before the look-ups below, which expect an entry for both kinds.
    RegisterFormShapeDialogs();
    struct TRow {
        int Kind;
        QString SecondTab;
    };
    const TRow rows[]
        = { { fkForm, QStringLiteral("Textformatierung") }, { fkShape, QStringLiteral("Text + Schrift") } };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Kind);
        const TFeldDialogEntry* entry = FeldDialogFor(row.Kind);
        ASSERT_NE(entry, nullptr);
        QMenu menu;
        // Takes index 0, so the tabs start at index 1.
        menu.addAction(QStringLiteral("Zuletzt ausgewählte &Eigenschaft"))->setData(-1);
        entry->FillTabPagesMenu(&menu);
        // The entry above plus seven tabs.
        ASSERT_EQ(menu.actions().size(), 8);
        EXPECT_EQ(menu.actions()[2]->text().remove(u'&'), row.SecondTab);
        // The data of an entry is the tab's index counted from 0, so the second tab, at menu
        // position 2, carries 1.
        EXPECT_EQ(menu.actions()[2]->data().toInt(), 1);
    }
    // A field of another kind is not taken.
    TFeldFlaeche area(nullptr, nullptr, 0, 0);
    // Both entries are given an area field, which is neither a form nor a shape, and must answer
    // "not changed" instead of treating it as their own type.
    EXPECT_FALSE(FeldDialogFor(fkForm)->Execute(&area, &Preview, 0));
    EXPECT_FALSE(FeldDialogFor(fkShape)->Execute(&area, &Preview, 0));
}

} // namespace
