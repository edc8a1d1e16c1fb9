// The dialog framework driven through the picture field dialog: discard, apply, assign and
// reset, button states, start tabs, placement, the tab menus, the blocked close, the new
// field's picture dialog and the field painted after apply.
#include "dialogs/layout/dlg_feld_bild.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/check_page.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_feld_flaeche.h"
#include "dialogs/layout/dlg_feld_grafik.h"
#include "dialogs/layout/dlg_feld_linie.h"
#include "dialogs/layout/dlg_feld_mengentext.h"
#include "dialogs/layout/dlg_feld_objekt.h"
#include "dialogs/layout/dlg_feld_rahmen.h"
#include "dialogs/layout/dlg_feld_rahmen_grid.h"
#include "dialogs/layout/dlg_feld_text.h"
#include "dialogs/layout/fra_bild.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_schatten.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/dialogs/layout/dlg_feld_objekt_test_support.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"
#include "tests/dialogs/layout/frame_dialog_test_support.h"
#include "tests/dialogs/layout/grafik_text_test_support.h"
#include "tests/dialogs/layout/text_dialogs_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>

#include <functional>

using namespace dlgtest;

namespace {

// One field kind of the table tests: how to make a field on the sheet, the kind's dialog, and
// changes on every tab of it. Later field kinds add their rows.
struct TKindRow {
    // Goes into the test's name, so it must be unique and made of ASCII letters, digits or
    // underscores: Flaechenfeld, not a spelling with an umlaut.
    const char* Name;
    // Makes a new field on the sheet of the given fixture; the caller owns it and keeps it alive
    // until the dialog is closed.
    std::function<std::unique_ptr<TFeldBasis>(TDlgFeldTest& test)> MakeField;
    // Called anew each round, after FreeFeldDialogs has dropped the instance of the round before,
    // so the reference must not be kept across rounds.
    std::function<TDlgFeldBasis&()> Dialog;
    // Gets the base type and casts it unchecked to its own kind, so it may only be paired with the
    // Dialog of the same row.
    std::function<void(TDlgFeldBasis& dialog)> ChangeEveryTab;
};

// Works at least one control on each of the four tabs, turning to the tab first, so that a page
// whose values are not put back shows up as a difference in the bytes.
void ChangeEveryPictureTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldBild&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabBildInfos);
    dialog.FraBild->CBVignette->click();
    // Choose wants a position in the list; IndexOfObject turns the shape value into one. Further
    // down skGlow is passed as the position itself, so the shadow list has to keep the order of
    // its constants.
    Choose(dialog.FraBild->CBVerlauf, dialog.FraBild->CBVerlauf->Items().IndexOfObject(bfCircular));
    StepUp(dialog.FraBild->IIDeckung);
    dialog.FraBild->RBSchwarz->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabBildLage);
    dialog.RBHAlignFar->click();
    dialog.RBVAlignNear->click();
    // This tick reaches the field only on apply, as AlignPictureTickReachesTheFieldOnlyOnApply
    // checks, so it does not show in the bytes while the dialog is open.
    dialog.CBAlignPic->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabSchatten);
    Choose(dialog.FraSchatten->CBSchattenArt, TFeldSchatten::skGlow);
    TypeInto(dialog.FraSchatten->FIBreite, QStringLiteral("3,5"));
    // Leave finishes the typed entry before the next control is worked; the text is written with a
    // decimal comma.
    Leave(dialog.FraSchatten->FIBreite);

    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabLageGroesse);
    TFraLageGroesse* frame = dialog.FraLageGroesse;
    Choose(frame->CBRelHPos, frame->CBRelHPos->Items().IndexOfObject(akFar));
    TypeInto(frame->FIWidth, QStringLiteral("70"));
    Leave(frame->FIWidth);
    frame->CBFixiert->click();
    frame->BtnGrad045->Click();
    // Lets pending events run, so that the caller's byte snapshot sees the last change.
    controlstest::Settle();
}

void ChangeEveryAreaTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldFlaeche&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldFlaeche::TabRahmenFuellung);
    dialog.CBMitDrehen->click();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();
    TFraRahmen3* border = dialog.FraRahmen;
    Choose(border->CBDashStyle, border->CBDashStyle->Items().IndexOfObject(4));
    TypeInto(border->FIDicke, QStringLiteral("1,5"));
    Leave(border->FIDicke);
    border->RBFSchraffur->click();
    border->CPCRahmen->SetActivePage(border->TSMultiLines);
    border->ImgButton1->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldFlaeche::TabSchatten);
    Choose(dialog.FraSchatten->CBSchattenArt, TFeldSchatten::skGlow);

    dialog.PageControl1->setCurrentIndex(TDlgFeldFlaeche::TabLageGroesse);
    TFraLageGroesse* frame = dialog.FraLageGroesse;
    TypeInto(frame->FIWidth, QStringLiteral("70"));
    Leave(frame->FIWidth);
    frame->BtnGrad045->Click();
    controlstest::Settle();
}

void ChangeEveryTextTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldText&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldText::TabTextInfos);
    // The text page has a page control of its own inside; the series page is chosen there before
    // the bold button is clicked.
    dialog.PCText->setCurrentIndex(TDlgFeldText::TextPageSerie);
    dialog.BtnFSFett->Click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldText::TabRahmenFuellung);
    dialog.CBMitDrehen->click();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldText::TabSchatten);
    Choose(dialog.FraSchatten->CBSchattenArt, TFeldSchatten::skGlow);

    dialog.PageControl1->setCurrentIndex(TDlgFeldText::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
    Leave(dialog.FraLageGroesse->FIWidth);
    controlstest::Settle();
}

void ChangeEveryQuantityTextTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldMengenText&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldMengenText::TabTextInfos);
    Choose(dialog.CBVertAusrichtung, 2);

    dialog.PageControl1->setCurrentIndex(TDlgFeldMengenText::TabRahmenFuellung);
    dialog.CBMitDrehen->click();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldMengenText::TabSchatten);
    Choose(dialog.FraSchatten->CBSchattenArt, TFeldSchatten::skGlow);

    dialog.PageControl1->setCurrentIndex(TDlgFeldMengenText::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
    Leave(dialog.FraLageGroesse->FIWidth);
    controlstest::Settle();
}

void ChangeEveryLineTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldLinie&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldLinie::TabLinienInfos);
    dialog.RBRahmen->click();
    TypeInto(dialog.FIDicke, QStringLiteral("3,5"));
    Leave(dialog.FIDicke);
    Choose(dialog.CBFarbe->BlendList(), 3);
    // mtOval serves as the list position as well, so the list must follow the order of the
    // constants.
    Choose(dialog.CBMusterType, mtOval);
    StepUp(dialog.IIMusterAbstand);
    dialog.CBOhneHintergrund->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldLinie::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
    Leave(dialog.FraLageGroesse->FIWidth);
    controlstest::Settle();
}

// The shared pages of the graphic and the object dialog.
void ChangeEveryFramedTab(TDlgFeldGrafikObjekt& dialog)
{
    // The page numbers come from the common base class, so both derived dialogs have to keep these
    // three pages at the same places.
    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikObjekt::TabRahmenFuellung);
    dialog.CBMitDrehen->click();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();
    TypeInto(dialog.FraRahmen->FIDicke, QStringLiteral("1,5"));
    Leave(dialog.FraRahmen->FIDicke);

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikObjekt::TabSchatten);
    Choose(dialog.FraSchatten->CBSchattenArt, TFeldSchatten::skGlow);

    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafikObjekt::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
    Leave(dialog.FraLageGroesse->FIWidth);
    dialog.FraLageGroesse->BtnGrad045->Click();
    controlstest::Settle();
}

void ChangeEveryGraphicTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldGrafik&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldGrafik::TabGrafikInfos);
    dialog.RBStretch->click();
    ChangeEveryFramedTab(dialog);
}

void ChangeEveryObjectTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldObjekt&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldObjekt::TabObjektInfos);
    dialog.RBStretch->click();
    dialog.BtnLoeschen->click();
    ChangeEveryFramedTab(dialog);
}

void ChangeEveryFrameTab(TDlgFeldBasis& base)
{
    auto& dialog = static_cast<TDlgFeldRahmen&>(base);
    dialog.PageControl1->setCurrentIndex(TDlgFeldRahmen::TabRahmenInfos);
    // The inner pages are addressed by plain numbers, so a page inserted among them would send
    // these clicks to controls on pages that do not show.
    dialog.PCRahmen->setCurrentIndex(0);
    dialog.BtnLRHinzufuegen->click();
    TypeInto(dialog.FILiDicke, QStringLiteral("1,5"));
    Leave(dialog.FILiDicke);
    // moveSection takes zero-based visual positions, so 3 is the fourth row and the list needs at
    // least four rows by now, the one just added included.
    dialog.DGLinien->verticalHeader()->moveSection(3, 0); // the fourth row dragged to the top
    dialog.PCRahmen->setCurrentIndex(3);
    dialog.BtnMRHinzufuegen->click();
    dialog.PCRahmen->setCurrentIndex(2);
    dialog.CBSRSpiegeln->click();
    dialog.PCRahmen->setCurrentIndex(1);
    dialog.RBBRaVertieft->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldRahmen::TabFuellung);
    dialog.CBBildZeigen->click();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();

    dialog.PageControl1->setCurrentIndex(TDlgFeldRahmen::TabLageGroesse);
    TypeInto(dialog.FraLageGroesse->FIWidth, QStringLiteral("70"));
    Leave(dialog.FraLageGroesse->FIWidth);
    dialog.FraLageGroesse->BtnGrad045->Click();
    controlstest::Settle();
}

// Runs one test for each row of KindRows. A row brings the field maker, the dialog and the
// changes; the test body holds the rules that apply to every kind: discard gives the old bytes
// back, apply keeps a changed record.
class FieldKindTable : public TDlgFeldTest, public ::testing::WithParamInterface<TKindRow> { };

// The table is built before main runs, when no application object exists yet and no widget may be
// made, so the dialogs and fields stand behind lambdas.
const TKindRow KindRows[] = {
    { "Bildfeld",
        [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> {
            // The cast holds because the table test hands in itself, and it derives from
            // FieldKindTable. A test of another class must not use the rows that cast this way.
            return static_cast<FieldKindTable&>(test).MakePictureField();
        },
        []() -> TDlgFeldBasis& { return TDlgFeldBild::Instance(); }, ChangeEveryPictureTab },
    { "Flaechenfeld",
        [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> {
            return static_cast<FieldKindTable&>(test).MakeAreaField();
        },
        []() -> TDlgFeldBasis& { return TDlgFeldFlaeche::Instance(); }, ChangeEveryAreaTab },
    { "Textfeld", [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> { return MakeTextField(test); },
        []() -> TDlgFeldBasis& { return TDlgFeldText::Instance(); }, ChangeEveryTextTab },
    { "Mengentextfeld",
        [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> { return MakeQuantityTextField(test); },
        []() -> TDlgFeldBasis& { return TDlgFeldMengenText::Instance(); }, ChangeEveryQuantityTextTab },
    { "Liniefeld", [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> { return MakeLineField(test); },
        []() -> TDlgFeldBasis& { return TDlgFeldLinie::Instance(); }, ChangeEveryLineTab },
    { "Grafikfeld", [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> { return MakeGraphicField(test); },
        []() -> TDlgFeldBasis& { return TDlgFeldGrafik::Instance(); }, ChangeEveryGraphicTab },
    { "Objektfeld", [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> { return MakeObjectField(test); },
        []() -> TDlgFeldBasis& { return TDlgFeldObjekt::Instance(); }, ChangeEveryObjectTab },
    { "Grafiktextfeld",
        [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> { return MakeGraphicTextField(test); },
        []() -> TDlgFeldBasis& { return TDlgFeldGrafikText::Instance(); }, ChangeEveryGraphicTextTab },
    { "Rahmenfeld", [](TDlgFeldTest& test) -> std::unique_ptr<TFeldBasis> { return MakeFrameField(test); },
        []() -> TDlgFeldBasis& { return TDlgFeldRahmen::Instance(); }, ChangeEveryFrameTab },
};

} // namespace

TEST_P(FieldKindTable, DiscardRestoresTheRecordAndApplyKeepsIt)
{
    const TKindRow& row = GetParam();
    for (const int result : { mrNo, mrYes }) {
        SCOPED_TRACE(result == mrYes ? "Übernehmen" : "Verwerfen");
        MarkLayoutSaved();
        FreeFeldDialogs(); // typing needs a dialog the offscreen platform activates
        std::unique_ptr<TFeldBasis> field = row.MakeField(*this);
        // A new field lets both ways out be told apart: apply has to clear the flag, discard has
        // to leave it set.
        field->IsNew = true;
        // Taken before Prepare, so discard must also undo whatever Prepare itself does to the
        // field.
        const QByteArray before = FieldBytes(*field);
        TDlgFeldBasis& dialog = row.Dialog();
        dialog.Prepare(field.get(), &Preview, 0);
        Show(dialog);
        row.ChangeEveryTab(dialog);
        const QByteArray changed = FieldBytes(*field);
        ASSERT_NE(changed, before) << "the changes reached the live field";
        // Cleared after the changes and before the button, so a caption found later can only come
        // from applying.
        fieldtest::TFakeTree::Of(field->TreeNode).Caption.clear();

        TFraDlgButtons* buttons = dialog.Buttons();
        (result == mrYes ? buttons->BtnUebernehmen : buttons->BtnVerwerfen)->Click();
        EXPECT_EQ(dialog.ModalResult(), result);
        // Close finishes the dialog with the chosen result, and its answer tells the caller
        // whether to keep the field.
        const bool applied = Close(dialog);
        EXPECT_EQ(applied, result == mrYes);
        if (result == mrNo) {
            EXPECT_EQ(FieldBytes(*field), before);
            EXPECT_TRUE(field->IsNew);
            EXPECT_FALSE(IsLayoutModified());
        } else {
            EXPECT_FALSE(field->IsNew);
            EXPECT_TRUE(IsLayoutModified());
            EXPECT_FALSE(fieldtest::TFakeTree::Of(field->TreeNode).Caption.isEmpty())
                << "the tree node was updated";
            // Compared with the start and not with changed, because apply may add to the record:
            // the picture field's FitToPicture is stored only then.
            EXPECT_NE(FieldBytes(*field), before);
        }
    }
}

// Gives readable test names such as
// DlgFeld/FieldKindTable.DiscardRestoresTheRecordAndApplyKeepsIt/Bildfeld instead of a running
// number.
INSTANTIATE_TEST_SUITE_P(DlgFeld, FieldKindTable, ::testing::ValuesIn(KindRows),
    [](const ::testing::TestParamInfo<TKindRow>& info) { return std::string(info.param.Name); });

class DlgFeldBildTest : public TDlgFeldTest { };

TEST_F(DlgFeldBildTest, AssignKeepsChangesThroughDiscardAndResetReturnsToTheAssignedState)
{
    auto field = MakePictureField();
    field->IsNew = true;
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field.get(), &Preview, TDlgFeldBild::TabBildLage);
    Show(dialog);
    dialog.RBHAlignFar->click();
    dialog.Buttons()->BtnZuweisen->Click();
    EXPECT_FALSE(field->IsNew);
    EXPECT_TRUE(IsLayoutModified());
    EXPECT_FALSE(dialog.Buttons()->BtnZuweisen->isEnabled());
    // Assign has moved the baseline: from here reset and discard go back to these bytes and no
    // longer to the state at Prepare.
    const QByteArray assigned = FieldBytes(*field);

    // Changes on two pages, so reset has to refresh also the controls of the page that is not
    // showing.
    dialog.RBVAlignFar->click();
    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabBildInfos);
    dialog.FraBild->CBVignette->click();
    ASSERT_NE(FieldBytes(*field), assigned);
    dialog.Buttons()->BtnReset->Click();
    EXPECT_EQ(FieldBytes(*field), assigned);
    // Center is where the vertical alignment stood at the start; only the horizontal one had been
    // assigned.
    EXPECT_TRUE(dialog.RBVAlignCenter->Checked()) << "the controls show the assigned state";
    EXPECT_FALSE(dialog.FraBild->CBVignette->Checked());

    // A new change after the reset, so that discard has something to undo.
    dialog.RBVAlignNear->click();
    dialog.Buttons()->BtnVerwerfen->Click();
    EXPECT_TRUE(Close(dialog)) << "assigned: the caller keeps its undo step";
    EXPECT_EQ(FieldBytes(*field), assigned);
    // 2 is what the click on RBHAlignFar stored: the assigned value outlives discard.
    EXPECT_EQ(field->HorzAlign, 2);
    EXPECT_FALSE(field->IsNew) << "the caller keeps the field";
}

TEST_F(DlgFeldBildTest, ButtonStatesFollowNewFlagAutomaticUpdateAndChanges)
{
    struct TRow {
        bool IsNew, AutoUpdate, Change;
        bool Vorschau, Zuweisen; // reset and apply follow Zuweisen
    };
    // The rows follow two rules: Zuweisen is new or changed, and Vorschau is Zuweisen without
    // automatic update. Row four, for instance, is an old field with a change and no automatic
    // update, so both are on.
    const TRow rows[] = {
        { false, true, false, false, false },
        { false, true, true, false, true },
        { false, false, false, false, false },
        { false, false, true, true, true },
        { true, true, false, false, true },
        { true, false, false, true, true },
        { true, false, true, true, true },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(QStringLiteral("new %1, auto %2, change %3")
                         .arg(row.IsNew)
                         .arg(row.AutoUpdate)
                         .arg(row.Change)
                         .toStdString());
        DlgAutoUpdate = row.AutoUpdate;
        auto field = MakePictureField();
        field->IsNew = row.IsNew;
        TDlgFeldBild& dialog = TDlgFeldBild::Instance();
        dialog.Prepare(field.get(), &Preview, TDlgFeldBild::TabBildLage);
        Show(dialog);
        const int invalidated = Preview.Changes;
        // Cleared after showing, so that a rectangle found below stems from the click and not from
        // opening the dialog.
        Preview.Invalidated = QRectF();
        if (row.Change)
            dialog.RBHAlignNear->click();
        TFraDlgButtons* b = dialog.Buttons();
        EXPECT_EQ(b->BtnVorschau->isEnabled(), row.Vorschau);
        EXPECT_EQ(b->BtnZuweisen->isEnabled(), row.Zuweisen);
        EXPECT_EQ(b->BtnReset->isEnabled(), row.Zuweisen);
        EXPECT_EQ(b->BtnUebernehmen->isEnabled(), row.Zuweisen);
        EXPECT_TRUE(b->BtnVerwerfen->isEnabled());
        EXPECT_TRUE(b->BtnHilfe->isEnabled());
        EXPECT_TRUE(b->BtnTopLeft->isEnabled());
        if (row.Change) {
            EXPECT_EQ(Preview.Invalidated.isEmpty(), !row.AutoUpdate) << "repaint only with automatic update";
        }
        if (row.Vorschau) {
            Preview.Invalidated = QRectF();
            b->BtnVorschau->Click();
            EXPECT_FALSE(Preview.Invalidated.isEmpty()) << "the preview button repaints";
        }
        (void)invalidated;
        // The field dies at the end of the round while the dialog lives on as a singleton, so the
        // dialog has to be closed first.
        b->BtnVerwerfen->Click();
        Close(dialog);
    }
}

TEST_F(DlgFeldBildTest, InvalidValueBlocksApplyAndAssignButDiscardCloses)
{
    auto field = MakePictureField();
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    // Execute shows the dialog itself, without the fixture's Show, so Under is set by hand here.
    Under = &dialog;
    bool acted = false;
    // Execute blocks until the dialog closes, so the steps of the test run from a timer inside its
    // event loop.
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The timer fires every 10 ms, and the Settle calls below run events too; acted is set
        // first so that the steps cannot start a second time.
        if (acted || !dialog.isVisible())
            return;
        acted = true;
        driver.stop();
        controlstest::WaitActive(&dialog);
        dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabLageGroesse);
        controlstest::Settle();
        // Typed without a Leave, so the bad text is still being edited when the buttons are
        // clicked.
        TypeInto(dialog.FraLageGroesse->FIPosX, QStringLiteral("999"));

        dialog.Buttons()->BtnZuweisen->Click();
        controlstest::Settle(10);
        EXPECT_EQ(Messages, QStringList { QStringLiteral("Fehlerhafter Wert!") });
        EXPECT_EQ(field->PosX, 300);
        EXPECT_FALSE(IsLayoutModified());
        EXPECT_TRUE(dialog.Buttons()->BtnZuweisen->isEnabled()) << "still changed";

        // Apply runs into the same check, which brings the second message and keeps the window
        // open.
        dialog.Buttons()->BtnUebernehmen->Click();
        controlstest::Settle(10);
        EXPECT_TRUE(dialog.isVisible()) << "apply waits for a valid value";
        EXPECT_EQ(Messages.size(), 2);

        // Ends the loop inside Execute; without this click the test would not return.
        dialog.Buttons()->BtnVerwerfen->Click();
    });
    driver.start();
    EXPECT_FALSE(TDlgFeldBild::Execute(field.get(), &Preview, TDlgFeldBild::TabBildInfos));
    // Makes sure the timer's steps, and with them the checks in there, really ran.
    EXPECT_TRUE(acted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(field->PosX, 300);
    EXPECT_EQ(Messages.size(), 2) << "discarding reports nothing more";
}

TEST_F(DlgFeldBildTest, CloseBoxDiscards)
{
    auto field = MakePictureField();
    const QByteArray before = FieldBytes(*field);
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field.get(), &Preview, TDlgFeldBild::TabBildLage);
    Show(dialog);
    dialog.RBHAlignFar->click();
    // Closing the window counts as the discard button: ModalResult becomes mrNo and Close puts the
    // old bytes back.
    dialog.close();
    EXPECT_EQ(dialog.ModalResult(), mrNo);
    EXPECT_FALSE(Close(dialog));
    EXPECT_EQ(FieldBytes(*field), before);
}

TEST_F(DlgFeldBildTest, StartTabPlacementAndTabsWithoutArea)
{
    auto field = MakePictureField();
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    // -1 asks for the tab last used; no run has stored one yet, so the first tab opens.
    dialog.Prepare(field.get(), &Preview, -1);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0) << "first run";
    EXPECT_EQ(dialog.Position(), TForm::poMainFormCenter);
    EXPECT_EQ(dialog.HelpContext(), 101);
    Show(dialog);
    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabSchatten);
    EXPECT_EQ(dialog.HelpContext(), 254) << "the help context follows the tab";
    // An x of 0 alone is enough for the position not to be reused, although y is 60.
    dialog.move(0, 60);
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);

    dialog.Prepare(field.get(), &Preview, -1);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), TDlgFeldBild::TabSchatten) << "the last tab";
    EXPECT_EQ(dialog.Position(), TForm::poMainFormCenter) << "a window left at 0 opens centred";
    Show(dialog);
    dialog.move(140, 90);
    // The position is read back, as the window system may place the window elsewhere than asked.
    const QPoint shown = dialog.pos();
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);

    dialog.Prepare(field.get(), &Preview, TDlgFeldBild::TabBildLage);
    EXPECT_EQ(dialog.PageControl1->currentIndex(), TDlgFeldBild::TabBildLage);
    EXPECT_EQ(dialog.Position(), TForm::poDesigned);
    EXPECT_EQ(dialog.pos(), shown);
    Close(dialog);

    // Without an area: two tabs, two popup items, tabs 2 and 3 open the first.
    auto loose = MakePictureField(false);
    for (const int tab : { int(TDlgFeldBild::TabLageGroesse), int(TDlgFeldBild::TabSchatten), -1 }) {
        // The last tab is set to 3 each time, a tab hidden without an area, so that -1 too leads
        // to a hidden tab and has to fall back to 0.
        TDlgFeldBild::Class().LastTabIndex = TDlgFeldBild::TabLageGroesse;
        dialog.Prepare(loose.get(), nullptr, tab);
        EXPECT_EQ(dialog.PageControl1->currentIndex(), 0) << tab;
        Close(dialog);
    }
    dialog.Prepare(loose.get(), nullptr, 0);
    int visibleTabs = 0;
    for (int i = 0; i < dialog.PageControl1->count(); ++i)
        visibleTabs += dialog.PageControl1->isTabVisible(i);
    EXPECT_EQ(visibleTabs, 2);
    QStringList items;
    // Hidden actions stay in the menu's list, so visibility is asked for; the ampersands are
    // stripped because only the captions matter here.
    for (QAction* item : dialog.PMTabSheets->actions())
        if (item->isVisible())
            items << item->text().remove(u'&');
    EXPECT_EQ(
        items, QStringList({ QStringLiteral("Eigenschaften des Bildes"), QStringLiteral("Ausrichtung") }));
    Close(dialog);

    // With an area again all four show.
    dialog.Prepare(field.get(), &Preview, TDlgFeldBild::TabLageGroesse);
    // The same instance had two tabs hidden a moment ago, so Prepare has to show them again and
    // not only hide.
    EXPECT_EQ(dialog.PageControl1->currentIndex(), TDlgFeldBild::TabLageGroesse);
    int visibleItems = 0;
    for (QAction* item : dialog.PMTabSheets->actions())
        visibleItems += item->isVisible();
    EXPECT_EQ(visibleItems, 4);
    Close(dialog);
}

TEST_F(DlgFeldBildTest, TabPopupAndHelpOpenTheTabsAndTheirTopics)
{
    auto field = MakePictureField();
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    // The popup's actions stand in the order of the tabs, so the tab number also picks the action.
    dialog.PMTabSheets->actions().at(TDlgFeldBild::TabLageGroesse)->trigger();
    EXPECT_EQ(dialog.PageControl1->currentIndex(), TDlgFeldBild::TabLageGroesse);
    EXPECT_EQ(dialog.HelpContext(), 2);
    dialog.Buttons()->BtnHilfe->Click();
    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabBildLage);
    // F1 opens help as the button does, so the two requests together leave two entries in
    // OpenedHelp.
    controlstest::Key(Qt::Key_F1);
    // The test help index knows no such numbers; each opens the index instead of a topic.
    EXPECT_EQ(OpenedHelp.size(), 2);
    Close(dialog);
}

TEST_F(DlgFeldBildTest, SubmenuListsTheTabsOfANeverOpenedDialog)
{
    QMenu menu;
    QAction* last = menu.addAction(QStringLiteral("Zuletzt ausgewählte &Eigenschaft"));
    // -1 marks the entry for the last used tab, the same value Prepare takes for it; the fill
    // routine has to leave this first item alone.
    last->setData(-1);
    // An old entry that the filling has to remove.
    menu.addAction(QStringLiteral("alt"));
    // Starts without an instance, so the routine has to create the dialog to learn its tabs.
    ASSERT_EQ(TDlgFeldBild::Class().Instance, nullptr);
    FillFeldBildTabPagesMenu(&menu);
    // The second call must not double the entries: one kept item and four tabs make 5.
    FillFeldBildTabPagesMenu(&menu);
    EXPECT_NE(TDlgFeldBild::Class().Instance, nullptr) << "made silently";
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], last);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Zuletzt ausgewählte &Eigenschaft"));
    QStringList captions;
    QSet<QChar> keys;
    for (int i = 1; i < items.size(); ++i) {
        // Data holds the tab number: item 1 carries 0, item 4 carries 3.
        EXPECT_EQ(items[i]->data().toInt(), i - 1);
        const QString text = items[i]->text();
        const qsizetype amp = text.indexOf(u'&');
        ASSERT_GE(amp, 0) << text.toStdString();
        // Compared in lower case, because a menu key works regardless of case; four different
        // letters give a set of four.
        keys.insert(text[amp + 1].toLower());
        captions << QString(text).remove(u'&');
    }
    EXPECT_EQ(captions,
        QStringList({ QStringLiteral("Eigenschaften des Bildes"), QStringLiteral("Ausrichtung"),
            QStringLiteral("Bildschatten"), QStringLiteral("Lage + Größe des Feldes") }));
    EXPECT_EQ(keys.size(), 4);
    EXPECT_FALSE(keys.contains(u'e')) << "the first item keeps its key";
}

TEST_F(DlgFeldBildTest, NewFieldOpensThePictureDialogFirstAndStartsChanged)
{
    auto field = MakePictureField();
    field->IsNew = true;
    // Stays false through the whole test: even a cancelled picture dialog leaves the field counted
    // as changed.
    PictureDialogAnswer = false; // cancelled
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    EXPECT_EQ(PictureDialogRuns, QList<bool> { true }) << "before the dialog shows, frame settings on";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Buttons()->BtnUebernehmen->isEnabled());
    Close(dialog);

    auto old = MakePictureField();
    dialog.Prepare(old.get(), &Preview, 0);
    EXPECT_EQ(PictureDialogRuns.size(), 1) << "not for a field that exists";
    Show(dialog);
    dialog.FraBild->BtnBild->click();
    EXPECT_EQ(PictureDialogRuns.size(), 2);
    EXPECT_TRUE(dialog.Buttons()->BtnUebernehmen->isEnabled()) << "afterwards the field counts as changed";
    Close(dialog);
}

TEST_F(DlgFeldBildTest, AlignPictureTickReachesTheFieldOnlyOnApply)
{
    auto field = MakePictureField();
    field->FitToPicture = false;
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field.get(), &Preview, TDlgFeldBild::TabBildLage);
    Show(dialog);
    Preview.Invalidated = QRectF();
    dialog.CBAlignPic->click();
    EXPECT_TRUE(dialog.Buttons()->BtnUebernehmen->isEnabled());
    EXPECT_TRUE(Preview.Invalidated.isEmpty()) << "no repaint for the tick";
    // Assign does not store the tick; only "Übernehmen" does, in the second half.
    dialog.Buttons()->BtnZuweisen->Click();
    EXPECT_FALSE(field->FitToPicture);
    dialog.Buttons()->BtnVerwerfen->Click();
    Close(dialog);
    EXPECT_FALSE(field->FitToPicture);

    dialog.Prepare(field.get(), &Preview, TDlgFeldBild::TabBildLage);
    Show(dialog);
    // The field still holds false, so the box starts unticked and one click ticks it.
    dialog.CBAlignPic->click();
    dialog.Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(dialog));
    EXPECT_TRUE(field->FitToPicture);
}

TEST_F(DlgFeldBildTest, CornerButtonsMoveTheWindowIntoTheWorkArea)
{
    auto field = MakePictureField();
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    const QRect work = dialog.screen()->availableGeometry();
    // Bottom right goes first and top left second, so each click has to move the window;
    // frameGeometry includes the window's title bar and frame.
    dialog.Buttons()->BtnButtonRight->Click();
    controlstest::Settle();
    EXPECT_EQ(dialog.frameGeometry().bottomRight(), work.bottomRight());
    dialog.Buttons()->BtnTopLeft->Click();
    controlstest::Settle();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), work.topLeft());
    Close(dialog);
}

TEST_F(DlgFeldBildTest, TabsAndTheFieldAfterApplyAsPictures)
{
    auto field = MakePictureField();
    field->BildInfo->Vignette = true;
    field->BildInfo->VignettenForm = bfElliptic;
    field->Shadow->Kind = TFeldSchatten::skShadow;
    field->Shadow->Width = 40;
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field.get(), &Preview, 0);
    Show(dialog);
    for (int tab = 0; tab < dialog.PageControl1->count(); ++tab) {
        dialog.PageControl1->setCurrentIndex(tab);
        controlstest::Settle();
        controlstest::SaveGrab(&dialog, QStringLiteral("dlg_feld_bild_tab%1").arg(tab));
    }
    dialog.PageControl1->setCurrentIndex(TDlgFeldBild::TabBildInfos);
    dialog.FraBild->CBVerlauf->showPopup();
    controlstest::Settle();
    // A platform may show no popup; then the picture is left out and the test goes on.
    if (QWidget* popup = QApplication::activePopupWidget())
        controlstest::SaveGrab(popup, QStringLiteral("dlg_feld_bild_vignette_shapes"));
    dialog.FraBild->CBVerlauf->hidePopup();
    dialog.RBHAlignFar->click();
    dialog.Buttons()->BtnUebernehmen->Click();
    ASSERT_TRUE(Close(dialog));

    QImage sheet(1000, 1000, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        // The block ends the graphics object before the image is saved and read.
        TGPGraphics graphics(&sheet);
        // With pixels as the page unit the field's coordinates are pixel positions in the image,
        // so the centre of FieldRect can be looked up directly below.
        graphics.SetPageUnit(UnitPixel);
        field->Paint(graphics, TPaintContext());
    }
    testsupport::SaveArtifact(sheet, QStringLiteral("dlg_feld_bild_after_apply"));
    // The picture lies in the field: something other than white was painted there.
    EXPECT_NE(sheet.pixel(int(field->FieldRect.X + field->FieldRect.Width / 2),
                  int(field->FieldRect.Y + field->FieldRect.Height / 2)),
        qRgb(255, 255, 255));
}
