// The area field dialog: reset after changes on all three tabs, the border tick that keeps
// the line, the fill dialog run from the fill frame, the tab menu, and the field painted
// after apply.
#include "dialogs/layout/dlg_feld_flaeche.h"

#include "base/formatting.h"
#include "controls/check_boxes.h"
#include "controls/check_page.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_schatten.h"
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>

using namespace dlgtest;

namespace {

// The tests share one dialog object from TDlgFeldFlaeche::Instance, so a test ends the dialog with
// a button (or Escape) and then calls Close, whose answer tells whether the field was changed. The
// controls write to the field while the dialog is open, which is why the tests read the field
// between clicks.
class DlgFeldFlaecheTest : public TDlgFeldTest {
public:
    void TearDown() override
    {
        // The runner is set through a free function and outlives the test body, while the lambda
        // given to it captures locals by reference. It is emptied here so that no later test can
        // call into variables that are gone.
        SetFillDialogRunner({});
        TDlgFeldTest::TearDown();
    }

    // Prepare must come before Show, as it hands over the field, the preview and the starting tab.
    // The field stays with the caller and has to live until the dialog is closed.
    TDlgFeldFlaeche& Open(TFeldFlaeche* field, int tab)
    {
        TDlgFeldFlaeche& dialog = TDlgFeldFlaeche::Instance();
        dialog.Prepare(field, &Preview, tab);
        Show(dialog);
        return dialog;
    }
};

} // namespace

TEST_F(DlgFeldFlaecheTest, ResetRestoresAllThreeTabs)
{
    auto field = MakeAreaField();
    field->Shadow->Kind = TFeldSchatten::skShadow;
    // Taken after the shadow kind is set, so the bytes describe the state the dialog opens on and
    // Reset has to bring back exactly that.
    const QByteArray before = FieldBytes(*field);
    TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabRahmenFuellung);
    EXPECT_FALSE(dialog.Buttons()->BtnReset->isEnabled()) << "loading left the dialog unchanged";

    dialog.CBMitDrehen->click();
    dialog.FraRahmen->CPRahmen->CheckBox()->click();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();
    dialog.PageControl1->setCurrentIndex(TDlgFeldFlaeche::TabSchatten);
    Choose(dialog.FraSchatten->CBSchattenArt, TFeldSchatten::skGradient);
    dialog.PageControl1->setCurrentIndex(TDlgFeldFlaeche::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("80"));
    Leave(dialog.FraLageGroesse->FIWidth);
    EXPECT_FALSE(field->RotateContents);
    EXPECT_FALSE(field->BorderVisible);
    EXPECT_FALSE(field->Fill->Visible);
    EXPECT_EQ(field->Shadow->Kind, TFeldSchatten::skGradient);
    // The input shows millimetres and the field counts tenths of them, so 80 becomes 800.
    EXPECT_FLOAT_EQ(field->Width, 800);

    // Reset has two halves to prove: the field's bytes return to the snapshot, and the controls on
    // the three tabs are loaded again from it. A control left behind would show a value the field
    // no longer has.
    dialog.Buttons()->BtnReset->Click();
    EXPECT_EQ(FieldBytes(*field), before);
    EXPECT_TRUE(dialog.CBMitDrehen->Checked());
    EXPECT_TRUE(dialog.FraRahmen->CPRahmen->Checked());
    EXPECT_TRUE(dialog.FraFuellung->CPFuellung->Checked());
    EXPECT_EQ(dialog.FraSchatten->CBSchattenArt->ItemIndex(), TFeldSchatten::skShadow);
    EXPECT_FALSE(dialog.Buttons()->BtnReset->isEnabled());
    dialog.Buttons()->BtnVerwerfen->Click();
    // Nothing was assigned and the changes are undone, so the answer is "not changed".
    EXPECT_FALSE(Close(dialog));
}

TEST_F(DlgFeldFlaecheTest, ClearingTheBorderKeepsTheLineForLater)
{
    auto field = MakeAreaField();
    // Set to a value the test can recognise again. The width of 20 checked at the end comes from
    // MakeAreaField and stands for 2 mm.
    field->Line->DashKind = 2;
    TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabRahmenFuellung);
    dialog.FraRahmen->CPRahmen->CheckBox()->click();
    dialog.Buttons()->BtnUebernehmen->Click();
    ASSERT_TRUE(Close(dialog));
    // The tick goes into BorderVisible alone. Dash kind and width stay in Line, so ticking the
    // border again finds the same line.
    EXPECT_FALSE(field->BorderVisible);
    EXPECT_EQ(field->Line->DashKind, 2);
    EXPECT_FLOAT_EQ(field->Line->Width, 20);
}

TEST_F(DlgFeldFlaecheTest, TheFillButtonRunsTheFillDialogOnTheLiveFill)
{
    auto field = MakeAreaField();
    QList<TFillInfo*> edited;
    // Captured by reference, so one runner plays both parts: it answers false (cancelled) at the
    // first click and true at the second.
    bool answer = false;
    SetFillDialogRunner([&](TFillInfo& fill, void*, const TSheetStores*) {
        // The address is kept to show that the dialog passes the field's own fill and no copy.
        edited << &fill;
        fill.Visible = false; // what the user did there
        return answer;
    });
    TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabRahmenFuellung);
    dialog.FraFuellung->BtnFuellungClick();
    EXPECT_FALSE(dialog.Buttons()->BtnZuweisen->isEnabled()) << "a cancelled fill dialog changes nothing";
    answer = true;
    dialog.FraFuellung->BtnFuellungClick();
    EXPECT_TRUE(dialog.Buttons()->BtnZuweisen->isEnabled());
    // Both recorded addresses must equal the fill the field holds now, so the cancelled run must
    // not have put another object in its place.
    EXPECT_EQ(edited, QList<TFillInfo*>({ field->Fill.get(), field->Fill.get() }));
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
    EXPECT_TRUE(field->Fill->Visible) << "discard puts the fill back";
}

TEST_F(DlgFeldFlaecheTest, TabMenuAndHelpPages)
{
    QMenu menu;
    // Stands in the menu before the tabs are added. The fill function has to append after it,
    // giving one entry plus three tabs.
    menu.addAction(QStringLiteral("Zuletzt ausgewählte &Eigenschaft"))->setData(-1);
    FillFeldFlaecheTabPagesMenu(&menu);
    QStringList captions;
    // The ampersands mark the shortcut letters. They are taken out of a copy of the text, so the
    // check does not depend on which letter is marked.
    for (QAction* action : menu.actions())
        captions << action->text().remove(u'&');
    EXPECT_EQ(captions,
        QStringList({ QStringLiteral("Zuletzt ausgewählte Eigenschaft"), QStringLiteral("Rahmen + Füllung"),
            QStringLiteral("Feldschatten"), QStringLiteral("Lage + Größe des Feldes") }));

    HelpViewer().SetHelpFolder(QString()); // the program's own pages
    auto field = MakeAreaField();
    TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabSchatten);
    // The page is chosen by the tab that is current at the click: first the shadow tab, then
    // border and fill, in the order OpenedHelp records them.
    dialog.Buttons()->BtnHilfe->Click();
    dialog.PageControl1->setCurrentIndex(TDlgFeldFlaeche::TabRahmenFuellung);
    dialog.Buttons()->BtnHilfe->Click();
    EXPECT_EQ(OpenedHelp,
        QStringList({ QStringLiteral("feldschatten.htm"), QStringLiteral("rahmen_fuellung.htm") }));
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
}

TEST_F(DlgFeldFlaecheTest, TheFieldPaintedAfterApplyShowsBorderAndFill)
{
    auto field = MakeAreaField();
    // Both colours are the same green (red 32, green 192, blue 32), so the pixel read at the
    // centre does not depend on how the blend runs.
    field->Fill = TFillInfo::CreateWithBlend(0, 0xFF20C020, 0xFF20C020, true, fvsByOwner);
    field->Line->DashKind = 0;
    field->Line->MultiLine = false;
    TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabRahmenFuellung);
    TFraRahmen3* border = dialog.FraRahmen;
    TypeInto(border->FIDicke, QStringLiteral("3"));
    // Leaving the input hands over the 3 mm, which the line stores as 30. The inner position then
    // puts the stroke inside the field's edge, where the edge pixel is read below.
    Leave(border->FIDicke);
    border->BtnLinePosInner->Click();
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_flaeche_tab0"));
    border->CPCRahmen->SetActivePage(border->TSMultiLines);
    controlstest::Settle();
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_flaeche_strokes"));
    // Starts at 1 because tab 0 has been grabbed above, in two states.
    for (int tab = 1; tab < dialog.PageControl1->count(); ++tab) {
        dialog.PageControl1->setCurrentIndex(tab);
        controlstest::Settle();
        controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_flaeche_tab%1").arg(tab));
    }
    dialog.Buttons()->BtnUebernehmen->Click();
    ASSERT_TRUE(Close(dialog));
    EXPECT_FLOAT_EQ(field->Line->Width, 30);

    QImage sheet(1000, 1000, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the last check needs a known white wherever nothing
    // is painted.
    sheet.fill(Qt::white);
    {
        // The block ends the life of the graphics before the sheet is saved and read.
        TGPGraphics graphics(&sheet);
        // With pixels as the page unit one field unit is one pixel, so FieldRect can be used
        // directly as pixel coordinates.
        graphics.SetPageUnit(UnitPixel);
        field->Paint(graphics, TPaintContext());
    }
    testsupport::SaveArtifact(sheet, QStringLiteral("dlg_feld_flaeche_after_apply"));
    const TGPRectF r = field->FieldRect;
    const QRgb centre = sheet.pixel(int(r.X + r.Width / 2), int(r.Y + r.Height / 2));
    // The limits leave room around the fill's green of 192 and red of 32, yet white fails the red
    // one.
    EXPECT_GT(qGreen(centre), 150);
    EXPECT_LT(qRed(centre), 80);
    // The 3 mm border lies inside the edge, in the line's own colours (not the fill's green).
    const QRgb edge = sheet.pixel(int(r.X + 10), int(r.Y + r.Height / 2));
    // Ten pixels in from the left lies within the 30 wide stroke, and half the height keeps clear
    // of the corners. Green here would mean that the border is missing, white that nothing was
    // painted.
    EXPECT_NE(edge, centre);
    EXPECT_NE(edge, qRgb(255, 255, 255));
}

TEST_F(DlgFeldFlaecheTest, AFieldWithoutAreaOpensWithoutThePositionTab)
{
    // The first argument, the area, is null, so there is nothing to place the field on and the
    // position tab is hidden.
    TFeldFlaeche field(nullptr, nullptr, 0, 0);
    TDlgFeldFlaeche& dialog = Open(&field, TDlgFeldFlaeche::TabLageGroesse);
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(TDlgFeldFlaeche::TabLageGroesse));
    // The hidden tab was asked for, so the dialog falls back to the first one.
    EXPECT_EQ(dialog.PageControl1->currentIndex(), TDlgFeldFlaeche::TabRahmenFuellung);
    dialog.FraRahmen->BtnLinePosOuter->Click();
    EXPECT_EQ(field.Line->Position, lpOuter);
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
    EXPECT_EQ(field.Line->Position, lpCentre);
}

// Under the C locale (CI's and many users') a millimetre field still reads the program's
// German numbers, whether the user types the decimal comma or a full stop.
TEST_F(DlgFeldFlaecheTest, MillimetresTypedUnderTheCLocaleKeepTheirDecimals)
{
    // A default constructed QLocale takes the default in force now, so it must be made before
    // setDefault. It is put back at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // Has to follow setDefault, so that the format settings are made under the C locale as in a
    // program started there.
    InitDefaultFormatSettings(); // what the program does at its start
    for (const QString& typed : { QStringLiteral("2,5"), QStringLiteral("2.5") }) {
        SCOPED_TRACE(qPrintable(typed));
        auto field = MakeAreaField();
        TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabLageGroesse);
        EXPECT_EQ(dialog.FraLageGroesse->FIWidth->Text(), "50,0") << "shown with the decimal comma";
        TypeInto(dialog.FraLageGroesse->FIWidth, typed);
        Leave(dialog.FraLageGroesse->FIWidth);
        EXPECT_EQ(dialog.FraLageGroesse->FIWidth->Text(), "2,5");
        dialog.Buttons()->BtnUebernehmen->Click();
        ASSERT_TRUE(Close(dialog));
        // 2.5 mm are 25 tenths. A separator that was dropped while reading would give 25 mm,
        // stored as 250.
        EXPECT_FLOAT_EQ(field->Width, 25) << "2.5 mm, not 25 mm";
        // The dialog reference is not used past this call; the next pass gets its own from Open.
        FreeFeldDialogs();
    }
    QLocale::setDefault(saved);
}

// "Zuweisen" then "Verwerfen": the field keeps what was assigned and the dialog says it was
// changed, so that the caller keeps its undo step.
TEST_F(DlgFeldFlaecheTest, AssignedThenDiscardedKeepsTheAssignedStateAndAnswersChanged)
{
    auto field = MakeAreaField();
    TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("80"));
    // Pressed without leaving the input first: the number still being edited has to be taken
    // along, or the 800 expected at the end would be missing.
    dialog.Buttons()->BtnZuweisen->Click();
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("90"));
    Leave(dialog.FraLageGroesse->FIWidth);
    EXPECT_FLOAT_EQ(field->Width, 900);
    // The width runs 500, 800 (assigned), 900 (live) and back to 800. Assigning moves the state
    // that discarding returns to.
    dialog.Buttons()->BtnVerwerfen->Click();
    EXPECT_TRUE(Close(dialog)) << "the field was changed by the assignment";
    EXPECT_FLOAT_EQ(field->Width, 800) << "back to the assigned state, not the opened one";
}

// Escape in a number field discards the dialog at the first press, as "Verwerfen" does: the
// frame's buttons are speed buttons, so the form learns its cancelling from the frame.
TEST_F(DlgFeldFlaecheTest, EscapeInANumberFieldDiscardsAtTheFirstPress)
{
    auto field = MakeAreaField();
    TDlgFeldFlaeche& dialog = Open(field.get(), TDlgFeldFlaeche::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("999"));
    // The key goes to the inner edit with 999 typed but not left, the case in which an input could
    // use up the first Escape for itself.
    QTest::keyClick(static_cast<QWidget*>(dialog.FraLageGroesse->FIWidth->NumEdit()), Qt::Key_Escape);
    controlstest::Settle();
    EXPECT_EQ(dialog.ModalResult(), mrNo) << "ended as by \"Verwerfen\"";
    EXPECT_FALSE(Close(dialog)) << "nothing changed";
    EXPECT_FLOAT_EQ(field->Width, 500);
}
