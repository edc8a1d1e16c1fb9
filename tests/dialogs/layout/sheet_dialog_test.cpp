// The sheet layout dialog: a new layout taken over in one step, the question on a change of
// kind, cancelling, the printer choice and the bleed panel, driven as the user does.

#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_layout_karte.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/dialogs/layout/dialogs_test_fixture.h"
#include "tests/document/document_test_support.h"

#include <QLabel>
#include <QStackedWidget>

using namespace controlstest;
using namespace dialogstest;

namespace {

// Presses the button with the caption on the next modal window that is not `except`, once it
// shows; records the window's title. The test fails when none shows within 1,000 turns of the
// poll (5 s on an idle machine; turns, not the clock, so that a busy machine only stretches them).
void AnswerNextModal(QWidget* except, const QString& caption, QString* title)
{
    // The caller opens the modal window only after this function has returned, and that window's
    // own event loop then runs the ticks. Timer and counter therefore live on the heap, and the
    // lambda captures them by value.
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (++*turns > 1000) {
            // Deletion is deferred because this code runs inside the timer's own signal.
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "no question was shown";
            return;
        }
        // Leaves the timer running, so the next tick looks again.
        if (!modal || modal == except || !modal->isVisible())
            return;
        // Stopped before the click, which can run further events: another tick must not press a
        // second button.
        timer->stop();
        timer->deleteLater();
        // Read before the click, since the window may be closed or gone afterwards. The caller's
        // string must live until then.
        if (title)
            *title = modal->windowTitle();
        // The ampersands that mark shortcut keys are dropped from the button text, so "&Nein"
        // matches the caption "Nein".
        for (TImgButton* button : modal->findChildren<TImgButton*>())
            if (button->text().remove(QLatin1Char('&')) == caption) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    });
    timer->start();
}

// Sets the value and then runs the dialog's change handler directly, so the dependent controls are
// up to date when the call returns.
void ChooseKind(TDlgLayoutKarte* dialog, int kind)
{
    dialog->CBKartenArt->SetValue(kind);
    dialog->CBKartenArtChange();
}

// Takes whole millimetres, as the user types them; the sheet stores tenths, so 3 typed here
// arrives there as 30.
void SetBleedInput(TDlgLayoutKarte* dialog, TIntInput* input, int mm)
{
    input->SetValue(mm);
    dialog->BleedInputChange();
}

// Paints the outer page with its bleed lines at a quarter of the sheet's units. The extra pixel
// makes up for the fraction cut off by int: a width of 2100 gives 525 + 1 = 526 pixels.
QImage PaintOutside(TLayoutKarte& sheet)
{
    TKartenSeite& side = *sheet.GetOutside();
    const REAL scale = 0.25f;
    QImage image(int(side.Width * scale) + 1, int(side.Height * scale) + 1, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the background must be filled before anything is
    // painted.
    image.fill(Qt::white);
    TGPGraphics graphics(&image);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    // Set before both paint calls, which draw in the sheet's own units.
    graphics.ScaleTransform(scale, scale);
    sheet.PaintOuterPage(graphics);
    side.PaintBleedLines(graphics);
    return image;
}

// Adds a field list to the sheet that the base fixture supplies. Tests either go through Execute,
// which blocks until the dialog closes, or build the dialog themselves and call LoadSheet, the
// click handler and StoreSheet in that order.
class SheetDialog : public TDialogsTest {
protected:
    void SetUp() override
    {
        TDialogsTest::SetUp();
        Felder = std::make_unique<TFelder>(nullptr);
        // Starts each test unmodified, so that IsLayoutModified reports only what happens in the
        // test.
        MarkLayoutSaved();
    }
    void TearDown() override
    {
        // The fields point to areas of the sheet, so they go before the base fixture is torn down.
        Felder.reset();
        TDialogsTest::TearDown();
    }

    // A sheet of the kind with one field on its first area.
    void SheetWithField(int kind)
    {
        // The kind is set first, so that the field is created on the first area of that kind. The
        // list takes ownership of the field.
        Sheet->SetCardType(kind);
        Felder->Add(std::make_unique<TFeldFlaeche>(Sheet->GetBereich1(), nullptr, 100, 100));
    }

    std::unique_ptr<TFelder> Felder;
};

TEST_F(SheetDialog, NewLayoutIsTakenOverInOneStepAndSurvivesTheValueStream)
{
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. This flag, set at
    // its end, proves that all the steps were run.
    bool checked = false;
    // Must be registered before Execute, which does not return until the dialog is closed.
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TDlgLayoutKarte*>(modal);
        ASSERT_NE(dialog, nullptr);
        // No kind yet: nothing selected, nothing to take over.
        EXPECT_EQ(dialog->CBKartenArt->ItemIndex(), -1);
        EXPECT_FALSE(dialog->BtnUebernehmen->isEnabled());
        EXPECT_EQ(dialog->CBFontName->Text(), "Arial");
        EXPECT_EQ(dialog->CBKartenArt->Items()[6], "DIN A5 Klappkarte Hochformat");

        ChooseKind(dialog, 4);
        EXPECT_TRUE(dialog->BtnUebernehmen->isEnabled());
        // Kind 4 couples the bottom to the top: three inputs, the bottom as a label.
        EXPECT_EQ(dialog->PCAnschnitte->currentWidget(), dialog->TSObenUnten);
        // isVisibleTo asks whether the input would show if the dialog were shown, so the answer
        // does not depend on the dialog's own state.
        EXPECT_FALSE(dialog->IIUnten->isVisibleTo(dialog));
        dialog->CPAnschnitte->SetChecked(true);
        dialog->CBAddAnschnitte->SetChecked(false);
        dialog->CBAddAnschnitteClick();
        // Left 3, top 4, right 2, and the bottom follows the top with 4. The sheet text becomes
        // 210 - 3 - 2 = 205 by 297 - 4 - 4 = 289, the card text 148 - 5 = 143 by 210 - 8 = 202.
        SetBleedInput(dialog, dialog->IILinks, 3);
        SetBleedInput(dialog, dialog->IIOben, 4);
        SetBleedInput(dialog, dialog->IIRechts, 2);
        EXPECT_EQ(dialog->TxtOUUnten->text(), "4");
        EXPECT_EQ(dialog->TxtBlattFormat->text(), "DIN A4 angeschnitten: 205 x 289 mm");
        EXPECT_EQ(dialog->TxtKartenFormat->text(), "143 x 202 mm (< DIN A5)");
        // One of the two installed test printers; a name that is not installed would be stored
        // empty.
        dialog->CBDrucker->SetText(QStringLiteral("PDF-Datei"));
        // An explicitly chosen paper is taken as it is, so both PaperChoice and PaperFormat must
        // end up as 7.
        dialog->CBDruckformat->SetValue(7);
        dialog->CBDruckformatChange();
        dialog->CBFontName->SetText(QStringLiteral("Liberation Serif"));
        dialog->CBFontNameChange();
        dialog->CBSchnittmarken->SetChecked(false);
        // The font colour is left alone here; the same opaque black must reach the sheet's card
        // font below.
        EXPECT_EQ(dialog->CBFontColor->GetARGB(), 0xFF000000u);
        dialog->CBSchnittMFarbe->SetARGB(0xFF00A000);
        Settle();
        SaveGrab(dialog, QStringLiteral("sheet_dialog_kind4_bleeds"));
        // Nothing reaches the sheet before the dialog is confirmed.
        EXPECT_EQ(Sheet->CardKind, 0);
        checked = true;
        Click(dialog->BtnUebernehmen);
    });
    EXPECT_TRUE(TDlgLayoutKarte::Execute(*Sheet, *Felder, true, Host()));
    ASSERT_TRUE(checked);
    EXPECT_EQ(Sheet->CardKind, 4);
    EXPECT_TRUE(Sheet->BleedOn);
    EXPECT_FALSE(Sheet->BleedAddsToFormat);
    // Tenths of a millimetre: 3, 4 and 2 mm become 30, 40 and 20. The bottom is 40 although its
    // input was hidden, because the coupled value is stored, not the input's own.
    EXPECT_FLOAT_EQ(Sheet->BleedLeft, 30);
    EXPECT_FLOAT_EQ(Sheet->BleedTop, 40);
    EXPECT_FLOAT_EQ(Sheet->BleedRight, 20);
    EXPECT_FLOAT_EQ(Sheet->BleedBottom, 40);
    EXPECT_EQ(Sheet->PaperChoice, 7);
    EXPECT_EQ(Sheet->PaperFormat, 7);
    EXPECT_EQ(Sheet->PrinterName, "PDF-Datei");
    EXPECT_FALSE(Sheet->CropMarks);
    EXPECT_EQ(Sheet->CropMarkColor, 0xFF00A000u);
    EXPECT_EQ(Sheet->CardFont.Name(), "Liberation Serif");
    EXPECT_FLOAT_EQ(Sheet->CardFont.Size, 10);
    EXPECT_EQ(Sheet->CardFont.Color, 0xFF000000u);
    EXPECT_TRUE(IsLayoutModified());
    testsupport::SaveArtifact(PaintOutside(*Sheet), QStringLiteral("sheet_dialog_kind4_outside"));

    // Writes the sheet and reads it back into a fresh one with the current version numbers, so
    // that a setting lost in the stream shows up as a difference.
    const QByteArray bytes = doctest::Written([&](TWriter& w) { Sheet->WriteToWriter(w); });
    doctest::TBytesReader in(bytes, LayoutMajorVersion, LayoutMinorVersion);
    TLayoutKarte read;
    ASSERT_TRUE(read.ReadFromReader(in.Reader()));
    EXPECT_EQ(read.CardKind, Sheet->CardKind);
    EXPECT_EQ(read.BleedOn, Sheet->BleedOn);
    EXPECT_EQ(read.BleedAddsToFormat, Sheet->BleedAddsToFormat);
    EXPECT_EQ(QList<REAL>({ read.BleedLeft, read.BleedTop, read.BleedRight, read.BleedBottom }),
        QList<REAL>({ Sheet->BleedLeft, Sheet->BleedTop, Sheet->BleedRight, Sheet->BleedBottom }));
    EXPECT_EQ(read.PaperChoice, Sheet->PaperChoice);
    EXPECT_EQ(read.PaperFormat, Sheet->PaperFormat);
    EXPECT_EQ(read.PrinterName, Sheet->PrinterName);
    EXPECT_EQ(read.CropMarks, Sheet->CropMarks);
    EXPECT_EQ(read.CropMarkColor, Sheet->CropMarkColor);
    EXPECT_EQ(read.CardFont.Name(), Sheet->CardFont.Name());
    EXPECT_EQ(read.CardFont.Style, Sheet->CardFont.Style);
    EXPECT_FLOAT_EQ(read.CardFont.Size, Sheet->CardFont.Size);
    EXPECT_FLOAT_EQ(read.SheetWidth, Sheet->SheetWidth);
}

TEST_F(SheetDialog, DiscardingChangesNothing)
{
    // The starting values differ from everything entered below, so any setting that slips through
    // shows.
    Sheet->SetCardType(2);
    Sheet->PrinterName = QStringLiteral("Laser 600");
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TDlgLayoutKarte*>(modal);
        ASSERT_NE(dialog, nullptr);
        ChooseKind(dialog, 21);
        dialog->CPAnschnitte->SetChecked(true);
        SetBleedInput(dialog, dialog->IILinks, 9);
        dialog->CBDrucker->SetText(QStringLiteral("PDF-Datei"));
        Click(dialog->BtnVerwerfen);
    });
    EXPECT_FALSE(TDlgLayoutKarte::Execute(*Sheet, *Felder, false, Host()));
    EXPECT_EQ(Sheet->CardKind, 2);
    EXPECT_FALSE(Sheet->BleedOn);
    // The test never sets a bleed on the sheet, so 50 is the value it starts with; the 9 mm typed
    // into the dialog would have shown as 90.
    EXPECT_FLOAT_EQ(Sheet->BleedLeft, 50);
    EXPECT_EQ(Sheet->PrinterName, "Laser 600");
    EXPECT_FALSE(IsLayoutModified());
}

TEST_F(SheetDialog, ChangingTheKindOfALayoutWithFieldsAsks)
{
    SheetWithField(1);
    // Borrowed from the list, which keeps owning the field; the pointer is used to check its area
    // after each change of kind.
    TFeldBasis* field = Felder->Items(0);

    // "Abbrechen" keeps the dialog open.
    TDlgLayoutKarte dialog(Host());
    dialog.LoadSheet(*Sheet, *Felder, false);
    ChooseKind(&dialog, 4);
    dialog.show();
    QString title;
    // Must be armed before the click handler is called: the handler does not return until the
    // question is answered. The dialog itself is passed as the window to ignore.
    AnswerNextModal(&dialog, QStringLiteral("Abbrechen"), &title);
    dialog.BtnUebernehmenClick();
    EXPECT_EQ(title, "Bestätigung");
    EXPECT_EQ(dialog.ModalResult(), mrNone);

    // "Nein" confirms the other settings but keeps kind 1.
    dialog.CPAnschnitte->SetChecked(true);
    SetBleedInput(&dialog, dialog.IILinks, 2);
    AnswerNextModal(&dialog, QStringLiteral("Nein"), nullptr);
    dialog.BtnUebernehmenClick();
    ASSERT_EQ(dialog.ModalResult(), mrYes);
    // Execute is not used here, so the test takes the settings over itself once the result is
    // mrYes.
    dialog.StoreSheet(*Sheet);
    EXPECT_EQ(Sheet->CardKind, 1);
    EXPECT_TRUE(Sheet->BleedOn);
    EXPECT_FLOAT_EQ(Sheet->BleedLeft, 20);
    EXPECT_EQ(field->Bereich, Sheet->GetBereich1());

    // "Ja" moves the fields to the new kind's areas.
    TDlgLayoutKarte again(Host());
    // Loaded afresh from the sheet, which is still of kind 1 after "Nein", so going to kind 19 is
    // a new change that asks.
    again.LoadSheet(*Sheet, *Felder, false);
    ChooseKind(&again, 19);
    again.show();
    AnswerNextModal(&again, QStringLiteral("Ja"), nullptr);
    again.BtnUebernehmenClick();
    ASSERT_EQ(again.ModalResult(), mrYes);
    again.StoreSheet(*Sheet);
    EXPECT_EQ(Sheet->CardKind, 19);
    // GetBereich1 is asked again after the change, so the field must be on the first area as it is
    // under kind 19.
    EXPECT_EQ(field->Bereich, Sheet->GetBereich1());
}

TEST_F(SheetDialog, CompatibleKindsAndEmptyLayoutsDoNotAsk)
{
    // Both pairs count as compatible, so no question may come although the layout has fields.
    const std::pair<int, int> changes[] = { { 8, 10 }, { 21, 19 } };
    for (const auto& [from, to] : changes) {
        SheetWithField(from);
        TDlgLayoutKarte dialog(Host());
        dialog.LoadSheet(*Sheet, *Felder, false);
        ChooseKind(&dialog, to);
        dialog.BtnUebernehmenClick(); // a question would block here until the test times out
        EXPECT_EQ(dialog.ModalResult(), mrYes);
        dialog.StoreSheet(*Sheet);
        EXPECT_EQ(Sheet->CardKind, to);
    }
    // The sheet is now of kind 19. Without fields there is nothing to move, so even the change to
    // kind 2 goes through unasked.
    Felder->Clear();
    TDlgLayoutKarte empty(Host());
    empty.LoadSheet(*Sheet, *Felder, false);
    ChooseKind(&empty, 2);
    empty.BtnUebernehmenClick();
    EXPECT_EQ(empty.ModalResult(), mrYes);
}

TEST_F(SheetDialog, UninstalledPrinterIsStoredEmpty)
{
    Sheet->SetCardType(1);
    Sheet->PrinterName = QStringLiteral("Alter Nadeldrucker");
    TDlgLayoutKarte dialog(Host());
    dialog.LoadSheet(*Sheet, *Felder, false);
    // The stored printer is not in the list, so nothing is selected, and storing without any
    // further input empties the name.
    EXPECT_EQ(dialog.CBDrucker->ItemIndex(), -1);
    EXPECT_EQ(dialog.CBDrucker->Items().Strings(), QStringList({ "Laser 600", "PDF-Datei" }));
    dialog.StoreSheet(*Sheet);
    EXPECT_EQ(Sheet->PrinterName, "");
}

TEST_F(SheetDialog, BleedPanelFollowsTheKind)
{
    Sheet->SetCardType(1);
    Sheet->BleedOn = true;
    TDlgLayoutKarte dialog(Host());
    dialog.LoadSheet(*Sheet, *Felder, false);
    // Needed for the isVisible checks below, which are true only when the parent windows are shown
    // too.
    dialog.show();
    ChooseKind(&dialog, 8);
    EXPECT_EQ(dialog.PCAnschnitte->currentWidget(), dialog.TSGleich);
    EXPECT_TRUE(dialog.IILinks->isVisible());
    for (TIntInput* input : { dialog.IIRechts, dialog.IIOben, dialog.IIUnten })
        EXPECT_FALSE(input->isVisible());
    // Kind 8 has one input for all four sides, so the 7 typed on the left must appear in the other
    // three labels.
    SetBleedInput(&dialog, dialog.IILinks, 7);
    for (QLabel* label : { dialog.TxtAGRechts, dialog.TxtAGOben, dialog.TxtAGUnten })
        EXPECT_EQ(label->text(), "7");

    // Kind 13 allows no bleeds: the tick box is disabled, and the sheet, loaded with BleedOn set,
    // is stored with it off.
    ChooseKind(&dialog, 13);
    EXPECT_FALSE(dialog.CPAnschnitte->CheckBox()->isEnabled());
    dialog.StoreSheet(*Sheet);
    EXPECT_FALSE(Sheet->BleedOn);
}

} // namespace
