// The text effects frame: which panels the kinds enable, the scale of the inputs, the four list
// editors (insert, delete, reorder by dragging, as many values as characters, random values)
// and the size input under the plate form.

#include "base/random.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_tanzende_zeichen.h"
#include "dialogs/layout/fra_text_effekte.h"
#include "dialogs/layout/fra_text_lists.h"
#include "document/schrift_info.h"
#include "fills/fill_info.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"
#include "tests/dialogs/layout/text_frames_test_support.h"

#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>

using namespace controlstest;
using namespace texttest;

namespace {

// Fixture with a default text record loaded into the effects frame, which edits that record in
// place. The tests drive the controls and read Info.
class FraSchriftEffekteTest : public TTextFramesTest {
protected:
    void SetUp() override
    {
        TTextFramesTest::SetUp();
        Host()->resize(620, 480);
        Frame = new TFraSchriftEffekte(Host());
        Frame->setGeometry(0, 0, 620, 480);
        // Connected before the record is loaded, so tests that need an exact number set Changes to
        // 0 themselves.
        Frame->OnChange = [this](QObject*) { ++Changes; };
        Frame->show();
        Frame->LoadSchriftInfo(&Info, nullptr);
        Settle();
    }

    // Brings a page to the front and lets the layout settle, so that mouse clicks reach the
    // controls on it.
    void ShowPage(TFraSchriftEffekte::TPage page)
    {
        Frame->PageControl->setCurrentIndex(page);
        Settle();
    }

    QPoint CellCentre(TValueListGrid* grid, int col) { return grid->CellRect(col, 0).center(); }

    TSchriftInfo Info;
    TFraSchriftEffekte* Frame = nullptr;
    int Changes = 0;
};

TEST(SchriftEffekteRules, RandomWithinCoversMinusMaximumToJustBelowItInTenths)
{
    // A fixed seed makes the draws the same in every run.
    SetRandomSeed(4711);
    // Both start values lie outside the range, so the first draw replaces them.
    double lowest = 100;
    double highest = -100;
    // From -10.0 to 9.9 in tenths there are 200 values, so 4000 draws give each about 20 chances
    // and both ends can be expected.
    for (int i = 0; i < 4000; ++i) {
        const double value = RandomWithin(10);
        ASSERT_NEAR(value * 10, std::round(value * 10), 1e-6) << "steps of 0.1";
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_NEAR(lowest, -10.0, 1e-9);
    EXPECT_NEAR(highest, 9.9, 1e-9) << "the maximum itself is never drawn";
    // An empty range draws nothing.
    EXPECT_EQ(RandomWithin(0), 0.0);
    // A range smaller than one step of 0.1 counts as empty too.
    EXPECT_EQ(RandomWithin(0.02), 0.0);
}

TEST_F(FraSchriftEffekteTest, KindsEnableTheirPanels)
{
    // Members a row leaves out are false, so the fill and background rows also state that the
    // extras of the other groups are off.
    struct TRow {
        int Effect, Outline, Fill, Background;
        std::vector<TOskPanel*> Enabled;
        bool Weitere = false, Abgerundet = false, FarbeUl1 = false;
    };
    auto* f = Frame;
    // Effect 0, outline 0, fill 3 and background 0 enable no panel. Each row departs from them in
    // one group, so the panels listed are due to that one kind. The first line's panel serves
    // three outline kinds.
    const std::vector<TRow> rows = {
        { 1, 0, 3, 0, { f->PnSchatten }, true },
        { 2, 0, 3, 0, { f->PnRelief }, true },
        { 3, 0, 3, 0, { f->PnRelief }, true },
        { 4, 0, 3, 0, { f->PnExtruiert }, true },
        { 5, 0, 3, 0, { f->PnGluehen }, false },
        { 0, 1, 3, 0, { f->PnLinie1 }, false, true, true },
        { 0, 2, 3, 0, { f->PnLinie1, f->PnLinie2 }, false, true, true },
        { 0, 3, 3, 0, { f->PnGluehLinie }, false, true, false },
        { 0, 4, 3, 0, { f->PnLinie1, f->PnMehrfLinie }, false, true, false },
        { 0, 0, 4, 0, { f->PnFuellung } },
        { 0, 0, 5, 0, { f->PnMehrfFuellung } },
        { 0, 0, 3, 1, { f->PnHGGluehen } },
        { 0, 0, 3, 2, { f->PnHGOversized } },
        { 0, 0, 3, 3, { f->PnHGPolygon } },
    };
    // Every panel is checked in each row, not just the expected ones, so one left enabled from the
    // row before is found.
    const std::vector<TOskPanel*> all = { f->PnSchatten, f->PnRelief, f->PnExtruiert, f->PnGluehen,
        f->PnLinie1, f->PnLinie2, f->PnGluehLinie, f->PnMehrfLinie, f->PnFuellung, f->PnMehrfFuellung,
        f->PnHGGluehen, f->PnHGOversized, f->PnHGPolygon };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message()
            << row.Effect << "/" << row.Outline << "/" << row.Fill << "/" << row.Background);
        // As the user does: a click on each kind's radio button.
        Frame->RBEffekt[size_t(row.Effect)]->click();
        Frame->RBUmriss[size_t(row.Outline)]->click();
        Frame->RBFuellungArt[size_t(row.Fill)]->click();
        Frame->RBHintergrund[size_t(row.Background)]->click();
        EXPECT_EQ(Info.EffectKind, row.Effect);
        EXPECT_EQ(Info.OutlineKind, row.Outline);
        EXPECT_EQ(Info.FillKind, row.Fill);
        EXPECT_EQ(Info.BackgroundKind, row.Background);
        for (TOskPanel* panel : all) {
            const bool expected
                = std::find(row.Enabled.begin(), row.Enabled.end(), panel) != row.Enabled.end();
            EXPECT_EQ(panel->Enabled(), expected) << panel->objectName().toStdString();
        }
        EXPECT_EQ(Frame->GBWeitere->Enabled(), row.Weitere);
        EXPECT_EQ(Frame->BtnRichtung[0]->isEnabled(), row.Weitere);
        EXPECT_EQ(Frame->CBAbgerundet->isEnabled(), row.Abgerundet);
        EXPECT_EQ(Frame->CBFarbeUl1->Enabled(), row.FarbeUl1);
        // The width of the first line is needed by the simple, double and multi-colour outlines,
        // but not by the glowing one.
        EXPECT_EQ(Frame->FIBreiteUL1->isEnabled(), row.Outline == 1 || row.Outline == 2 || row.Outline == 4);
    }
    // Reloading a record decides the same way.
    TSchriftInfo engraved;
    engraved.EffectKind = teEngraved;
    // No radio button is clicked here: the enabled panels must follow from the record alone.
    Frame->LoadSchriftInfo(&engraved, nullptr);
    EXPECT_TRUE(Frame->PnRelief->Enabled());
    EXPECT_TRUE(Frame->GBWeitere->Enabled());
    EXPECT_FALSE(Frame->PnSchatten->Enabled());
}

TEST_F(FraSchriftEffekteTest, LengthsShowInMillimetresAndStoreInTenths)
{
    Frame->RBEffekt[teGlow]->click();
    dlgtest::TypeInto(Frame->FIGluehen, QStringLiteral("2,5"));
    dlgtest::Leave(Frame->FIGluehen);
    EXPECT_FLOAT_EQ(Info.GlowSize, 25.0f);
    // The neighbouring length keeps its default, so the input wrote its own member and no other.
    EXPECT_FLOAT_EQ(Info.ExtrudeDepth, 4.0f);
    EXPECT_GT(Changes, 0);
    Frame->LoadSchriftInfo(&Info, nullptr);
    // The way back divides by ten: 25 reads 2.5 and the untouched depth of 4 reads 0.4.
    EXPECT_DOUBLE_EQ(Frame->FIGluehen->Value(), 2.5);
    EXPECT_DOUBLE_EQ(Frame->FIExtruiert->Value(), 0.4);
    // Percentages go in as fractions.
    EXPECT_DOUBLE_EQ(Frame->FIHGPolyVerlauf->Value(), 70);
    Frame->RBHintergrund[tbPlate]->click();
    ShowPage(TFraSchriftEffekte::tpHintergrund);
    dlgtest::TypeInto(Frame->FIHGPolyVerlauf, QStringLiteral("35"));
    dlgtest::Leave(Frame->FIHGPolyVerlauf);
    // The input shows 70 for a stored 0.7 and turns the typed 35 into 0.35.
    EXPECT_FLOAT_EQ(Info.PlateGradientWidth, 0.35f);
}

TEST_F(FraSchriftEffekteTest, ColourInsertedInFrontIsShownAndCancelAddsNothing)
{
    Frame->RBUmriss[tolMultiColor]->click();
    ShowPage(TFraSchriftEffekte::tpUmriss);
    const TGPColors before = Info.OutlineColors;
    // The third of the four colours is current, so the new one is expected at index 2 and the old
    // one moves to index 3.
    Frame->MULColors().SelectCell(2);
    // The answer is arranged before the click, because the click does not return until the modal
    // dialog has ended.
    ExpectModal([](QDialog* dialog) { dialog->done(mrOk); });
    Click(Frame->BtnMULColorInsert);
    Settle();
    ASSERT_EQ(Info.OutlineColors.size(), 5);
    EXPECT_EQ(Frame->DGMULColors->Col(), 2);
    EXPECT_EQ(Frame->DGMULColors->ColCount(), 5);
    EXPECT_EQ(Frame->CBMULCurrentColor->GetARGB(), Info.OutlineColors[2]);
    EXPECT_EQ(Info.OutlineColors[3], before[2]);
    // The top byte is the alpha value: the inserted colour is fully opaque.
    EXPECT_EQ(Info.OutlineColors[2] >> 24, 0xFFu);

    ExpectModal([](QDialog* dialog) { dialog->done(mrCancel); });
    Click(Frame->BtnMULColorAppend);
    Settle();
    EXPECT_EQ(Info.OutlineColors.size(), 5);
}

TEST_F(FraSchriftEffekteTest, ListOperationsFollowTheCount)
{
    ShowPage(TFraSchriftEffekte::tpTanzend);
    Frame->FraTanzende->CPRotate->SetChecked(true);
    Frame->FraTanzende->CPOffset->SetChecked(true);
    ASSERT_TRUE(Info.RotateEachChar);
    // The inserted values may be random, so the checks below compare the inputs with the record
    // instead of fixed numbers.
    SetRandomSeed(99);

    // Inserting a shift shows both of its values.
    Frame->FraTanzende->Offsets().SelectCell(1);
    Click(Frame->FraTanzende->BtnOffInsert);
    ASSERT_EQ(Info.CharOffsets.size(), 3);
    EXPECT_EQ(Frame->FraTanzende->DGOffsets->Col(), 1);
    EXPECT_NEAR(Frame->FraTanzende->FIAktOffsetX->Value(), double(Info.CharOffsets[1].X), 1e-5);
    EXPECT_NEAR(Frame->FraTanzende->FIAktOffsetY->Value(), double(Info.CharOffsets[1].Y), 1e-5);
    // The former second shift has moved one place back, which shows that the new one went in front
    // of it.
    EXPECT_EQ(Info.CharOffsets[2], TGPPointF(0, -2));

    // Delete only while more than one is left.
    EXPECT_TRUE(Frame->FraTanzende->BtnRotDelete->isEnabled());
    Click(Frame->FraTanzende->BtnRotDelete);
    // The list held -5 and 5 with the first one current, so 5 is left and must appear in the
    // input.
    EXPECT_EQ(Info.CharRotations, TSingleDynArray({ 5 }));
    EXPECT_FALSE(Frame->FraTanzende->BtnRotDelete->isEnabled());
    EXPECT_DOUBLE_EQ(Frame->FraTanzende->FIAktRotate->Value(), 5);
    Click(Frame->FraTanzende->BtnRotAdd);
    EXPECT_EQ(Info.CharRotations.size(), 2);
    // An appended value becomes the current one, at the end of the list.
    EXPECT_EQ(Frame->FraTanzende->DGRotates->Col(), 1);
    EXPECT_TRUE(Frame->FraTanzende->BtnRotDelete->isEnabled());
    // Unticking the panel disables the delete button with it; ticking gives it back.
    Frame->FraTanzende->CPRotate->SetChecked(false);
    EXPECT_FALSE(Frame->FraTanzende->BtnRotDelete->isEnabled());
    Frame->FraTanzende->CPRotate->SetChecked(true);
    EXPECT_TRUE(Frame->FraTanzende->BtnRotDelete->isEnabled());

    // The current value writes into the selected entry.
    Frame->FraTanzende->Rotates().SelectCell(0);
    dlgtest::TypeInto(Frame->FraTanzende->FIAktRotate, QStringLiteral("-12,5"));
    dlgtest::Leave(Frame->FraTanzende->FIAktRotate);
    // Angles are stored as typed, unlike the lengths, which are kept in tenths.
    EXPECT_FLOAT_EQ(Info.CharRotations[0], -12.5f);
}

TEST_F(FraSchriftEffekteTest, DraggingTheThirdColourOntoTheFirst)
{
    Frame->RBUmriss[tolMultiColor]->click();
    ShowPage(TFraSchriftEffekte::tpUmriss);
    const TGPColors c = Info.OutlineColors;
    TValueListGrid* grid = Frame->DGMULColors;
    // The drag passes through the cell in between, as a real one would, so a reorder on each cell
    // and one at the release must both end in the same order.
    QTest::mousePress(grid, Qt::LeftButton, {}, CellCentre(grid, 2));
    QTest::mouseMove(grid, CellCentre(grid, 1));
    QTest::mouseMove(grid, CellCentre(grid, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, CellCentre(grid, 0));
    // The dragged colour moves to the front and the others shift by one. Exchanging the two cells
    // would give c[2], c[1], c[0], c[3] instead.
    EXPECT_EQ(Info.OutlineColors, TGPColors({ c[2], c[0], c[1], c[3] }));
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(Frame->CBMULCurrentColor->GetARGB(), c[2]);
}

TEST_F(FraSchriftEffekteTest, AsManyValuesAsCharacters)
{
    ShowPage(TFraSchriftEffekte::tpTanzend);
    Frame->FraTanzende->CPRotate->SetChecked(true);
    int characters = 7;
    // The count is captured by reference, so assigning to it later changes what the frame is told.
    Frame->OnGetCharCount = [&characters](QObject*) { return characters; };
    SetRandomSeed(2026);
    Changes = 0;
    Click(Frame->FraTanzende->BtnRotAnzahl);
    ASSERT_EQ(Info.CharRotations.size(), 7);
    // Growing the list keeps the two values already there; just the five added ones are random.
    EXPECT_EQ(Info.CharRotations[0], -5.0f);
    EXPECT_EQ(Info.CharRotations[1], 5.0f);
    for (int i = 2; i < 7; ++i) {
        const float value = Info.CharRotations[i];
        EXPECT_GE(value, -10.0f);
        // The largest draw is 9.9; the small margin allows for rounding in float.
        EXPECT_LE(value, 9.9f + 1e-4f);
        EXPECT_NEAR(value * 10, std::round(value * 10), 1e-3);
    }
    EXPECT_EQ(Frame->FraTanzende->DGRotates->ColCount(), 7);
    // Five values were added, but the click counts as one change.
    EXPECT_EQ(Changes, 1);
    // The same count again changes nothing.
    Click(Frame->FraTanzende->BtnRotAnzahl);
    EXPECT_EQ(Changes, 1);
    // No characters keep one entry; the colour lists follow the same rule.
    characters = 0;
    Click(Frame->FraTanzende->BtnRotAnzahl);
    // The list never becomes empty: a count of 0 is raised to 1, so there is still an entry to
    // select and edit.
    EXPECT_EQ(Info.CharRotations.size(), 1);
    Frame->RBFuellungArt[tfMultiColor]->click();
    Click(Frame->BtnMFFAnzahl);
    EXPECT_EQ(Info.FillColors.size(), 1);
    // With a largest turn of 0 every random turn is 0.
    characters = 3;
    Click(Frame->FraTanzende->BtnRotAnzahl);
    dlgtest::TypeInto(Frame->FraTanzende->FIMaxRotate, QStringLiteral("0"));
    dlgtest::Leave(Frame->FraTanzende->FIMaxRotate);
    EXPECT_EQ(Info.MaxRandomRotation, 0.0f);
    Click(Frame->FraTanzende->BtnRotZufall);
    // All three are drawn anew, including the first, which had been kept through the changes of
    // length.
    EXPECT_EQ(Info.CharRotations, TSingleDynArray({ 0, 0, 0 }));
}

TEST_F(FraSchriftEffekteTest, LetterFillOpensTheFillDialogOnTheRecordsFill)
{
    QList<TFillInfo*> edited;
    bool answer = false;
    // Takes the place of the dialog, notes which fill it was given and returns the prepared
    // answer. It refers to local variables and so has to be removed before they go out of scope.
    SetFillDialogRunner([&](TFillInfo& fill, void* element, const TSheetStores*) {
        edited.append(&fill);
        EXPECT_EQ(element, nullptr);
        return answer;
    });
    ShowPage(TFraSchriftEffekte::tpFuellung);
    EXPECT_FALSE(Frame->FraFuellung->BtnFuellung->isEnabled());
    Frame->RBFuellungArt[tfAreaFill]->click();
    EXPECT_TRUE(Frame->FraFuellung->BtnFuellung->isEnabled());
    // Choosing the area fill also switches the record's fill on, otherwise the letters would have
    // a fill that is not shown.
    EXPECT_TRUE(Info.Fill().Visible);
    Changes = 0;
    Click(Frame->FraFuellung->BtnFuellung);
    EXPECT_EQ(Changes, 0); // cancelled
    answer = true;
    Click(Frame->FraFuellung->BtnFuellung);
    EXPECT_EQ(Changes, 1);
    // The addresses are compared: the dialog works on the record's own fill both times, not on a
    // copy.
    EXPECT_EQ(edited, QList<TFillInfo*>({ &Info.Fill(), &Info.Fill() }));
    // Without a runner of the tests the program's fill dialog opens; leaving it changes nothing.
    SetFillDialogRunner({});
    ExpectModal([](QDialog* dialog) {
        EXPECT_TRUE(dialog->inherits("TDlgFuellung"));
        dialog->done(mrNo);
    });
    Click(Frame->FraFuellung->BtnFuellung);
    Settle();
    EXPECT_EQ(Changes, 1);
}

TEST_F(FraSchriftEffekteTest, PlateFormChoosesItsSizeInput)
{
    Frame->RBHintergrund[tbPlate]->click();
    ShowPage(TFraSchriftEffekte::tpHintergrund);
    EXPECT_EQ(Frame->PCPolySize->currentIndex(), 0);
    // Form 4 comes last so that the pages are left through form 5 and the return to page 0 is
    // tested too.
    for (int form : { 1, 2, 3, 5, 4 }) {
        dlgtest::Choose(Frame->CBHGPolygonForm, form);
        EXPECT_EQ(Info.PlateForm, form);
        EXPECT_EQ(Frame->PCPolySize->currentIndex(), PlateSizePage(uint8_t(form)));
    }
    EXPECT_EQ(Frame->PCPolySize->currentIndex(), 0);
    dlgtest::Choose(Frame->CBHGPolygonForm, 5);
    // Checks that the page in front really contains the size input for this form; the index alone
    // would not tell.
    EXPECT_TRUE(Frame->PCPolySize->currentWidget()->isAncestorOf(Frame->FIHGBulgeSize));
    EXPECT_DOUBLE_EQ(Frame->FIHGBulgeSize->Min(), 5);
    EXPECT_DOUBLE_EQ(Frame->FIHGBulgeSize->Value(), 20);
}

TEST_F(FraSchriftEffekteTest, PagesSetTheHelpContextAndShowWell)
{
    // Each page gets a kind that enables some of its controls, so the saved pictures show them in
    // use.
    Info.EffectKind = teShadow;
    Info.OutlineKind = tolMultiColor;
    Info.FillKind = tfMultiColor;
    Info.BackgroundKind = tbPlate;
    Info.PlateForm = 1;
    Info.RotateEachChar = true;
    Info.OffsetEachChar = true;
    Frame->LoadSchriftInfo(&Info, nullptr);
    // The names follow the order of the pages, since both are addressed by the same index.
    const QStringList names = { "effekte", "umriss", "fuellung", "hintergrund", "tanzend" };
    for (int page = 0; page < 5; ++page) {
        ShowPage(TFraSchriftEffekte::TPage(page));
        // The help context is looked up from the frame, so it has to change along with the current
        // page.
        EXPECT_EQ(FindHelpContext(Frame), SchriftEffektePageHelp[size_t(page)]);
        SaveGrab(Frame, QStringLiteral("text_effekte_") + names[page]);
    }
}

} // namespace
