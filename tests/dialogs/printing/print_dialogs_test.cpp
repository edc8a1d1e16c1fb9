// The printing dialogs: the printer information texts, the quantity print dialog and the
// mail-merge print dialog, on a fake printer backend.

#include "base/help_viewer.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "document/card_kinds.h"
#include "document/layout_karte.h"
#include "dialogs/printing/merge_print_dialog.h"
#include "dialogs/printing/printer_info_dialog.h"
#include "dialogs/printing/quantity_print_dlg.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "tests/controls/controls_test_fixture.h"

using namespace controlstest;

namespace {

// Laser (600 dpi, portrait offsets 100 x 120, both sides), a printer without landscape, a PDF
// printer; answers the backend, which the printer object owns.
TFakePrinterBackend& InstallFakePrinters()
{
    TFakePrinter laser;
    laser.Name = QStringLiteral("Laser 600");
    laser.ResolutionX = 600;
    laser.ResolutionY = 600;
    laser.Margins = QMargins(100, 120, 80, 150);
    laser.Duplex = true;
    TFakePrinter flat;
    flat.Name = QStringLiteral("Etiketten ohne Quer");
    // This printer's rotation is shown as "0°" in the information texts, while the laser, which
    // keeps the default, shows "90°".
    flat.LandscapeRotation = 0;
    TFakePrinter pdf;
    pdf.Name = QStringLiteral("PDF-Datei");
    pdf.WritesPdf = true;
    // The order of the list counts, because tests pick printers by index: 1 is the printer without
    // landscape and 2 the PDF printer.
    return UseFakePrinters({ laser, flat, pdf });
}

// The first landscape and the first portrait card kind.
int CardKindWith(bool landscape)
{
    // Kinds are numbered from 1 up to and including CardKindCount. If no kind had the orientation
    // asked for, kind 1 would be answered whatever its own.
    for (int kind = 1; kind <= CardKindCount; ++kind)
        if (CardKindInfo(kind).Landscape == landscape)
            return kind;
    return 1;
}

// Clicks a radio button on its mark: only the mark and the caption take clicks.
void ClickRadio(QWidget* button)
{
    // Without a position the click would land in the middle of the widget, which can lie to the
    // right of a short caption. Six pixels from the left edge at half height hits the mark.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    Settle();
}

// Installs the three fake printers anew before each test, after the base set-up. A test that has
// to steer the backend itself calls InstallFakePrinters once more to get hold of the reference.
class TPrintDialogsTest : public TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        InstallFakePrinters();
    }
};

} // namespace

// ---- printer information ------------------------------------------------------------------------

TEST_F(TPrintDialogsTest, InfoPageFromDeviceMetrics)
{
    TDeviceCaps caps;
    caps.ResolutionX = 600;
    caps.ResolutionY = 600;
    caps.PhysicalWidth = 4960;
    caps.PhysicalHeight = 7016;
    caps.PhysicalOffsetX = 100;
    caps.PhysicalOffsetY = 120;
    caps.PrintableWidthMM = 200;
    caps.PrintableHeightMM = 285;
    caps.PrintableWidth = 4724;
    caps.PrintableHeight = 6732;
    const TPrinterInfoPage page = PrinterInfoPage(caps);
    // The sheet size is given in pixels only: 4960 / 600 * 25.4 = 209.97 is shown as 210 mm, and
    // 7016 pixels are 297.01, shown as 297 mm.
    EXPECT_EQ(page.Breite, "210 mm");
    EXPECT_EQ(page.Hoehe, "297 mm");
    EXPECT_EQ(page.DruckBreite, "200 mm");
    EXPECT_EQ(page.DruckHoehe, "285 mm");
    // Pixels per millimetre are the resolution divided by 25.4: 600 / 25.4 = 23.62, written with a
    // decimal comma.
    EXPECT_EQ(page.HAufloesung, "600 DPI / 23,62 Px/mm");
    // The offsets are turned into millimetres: 120 / 600 * 25.4 = 5.08 and 100 / 600 * 25.4 =
    // 4.23. The number is padded to five characters, hence the leading blank.
    EXPECT_EQ(page.RandOben, " 5,08 mm");
    EXPECT_EQ(page.RandLinks, " 4,23 mm");
    // The rest of the sheet in pixels, not through the whole millimetres of the printable size:
    // 7016 - 120 - 6732 and 4960 - 100 - 4724.
    EXPECT_EQ(page.RandUnten, " 6,94 mm");
    // The 164 and 136 pixels left over are 6.94 and 5.76 mm. Whole millimetres would give 297 -
    // 285 - 5.08 = 6.92 and 210 - 200 - 4.23 = 5.77, so the two ways can be told apart here.
    EXPECT_EQ(page.RandRechts, " 5,76 mm");
}

TEST_F(TPrintDialogsTest, TechnologyNames)
{
    // The technology code is the position in this list, from 0 for the plotter to 6 for the
    // display file. Code 2 is the text the fake laser shows in the next test.
    const QStringList expected { "Plotter", "Raster-Anzeige", "Raster-Drucker", "Raster-Camera",
        "Character Stream", "Metafile", "Display File" };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(TechnologyName(i), expected[i]);
    EXPECT_EQ(TechnologyName(7), "");
    EXPECT_EQ(TechnologyName(-1), "");
}

TEST_F(TPrintDialogsTest, FillMeasuresBothOrientationsAndRestoresTheCurrentOne)
{
    TPrinter& printer = OskPrinter();
    printer.SetPrinterByName(QStringLiteral("Laser 600"));
    // The printer starts in landscape, so a fill that ended on portrait and did not turn back
    // would fail the check after the call.
    printer.SetOrientation(1);
    const TPrinterInfoTexts texts = FillPrinterInfo(printer);
    EXPECT_EQ(printer.GetOrientation(), 1);
    EXPECT_EQ(texts.Type, "Raster-Drucker");
    EXPECT_EQ(texts.Drehung, "90°");
    EXPECT_EQ(texts.Hoch.Breite, "210 mm");
    EXPECT_EQ(texts.Hoch.Hoehe, "297 mm");
    EXPECT_EQ(texts.Hoch.RandOben, " 5,08 mm");
    EXPECT_EQ(texts.Hoch.RandLinks, " 4,23 mm");
    // Landscape: the sheet turned, margins as the printer reports them for that orientation.
    EXPECT_EQ(texts.Quer.Breite, "297 mm");
    EXPECT_EQ(texts.Quer.Hoehe, "210 mm");
    // The printer is still in landscape, so its current metrics are the ones behind the Quer
    // texts. They must be read before the next printer is selected below. The offset is in pixels;
    // dividing by 600 and multiplying by 25.4 gives millimetres.
    const TDeviceCaps& quer = printer.GetDeviceCaps();
    EXPECT_EQ(texts.Quer.RandOben, Format(QStringLiteral("%5.2f mm"), quer.PhysicalOffsetY / 600.0 * 25.4));
    // The laser's four margins all differ (100, 120, 80, 150), so a turned sheet has another
    // margin at the top. With equal margins this check could not notice a missing turn.
    EXPECT_NE(texts.Quer.RandOben, texts.Hoch.RandOben);

    printer.SetPrinterByName(QStringLiteral("Etiketten ohne Quer"));
    EXPECT_EQ(FillPrinterInfo(printer).Drehung, "0°");
}

TEST_F(TPrintDialogsTest, InfoDialogSwitchKeepsThePrinterAndTheOrientation)
{
    TPrinter& printer = OskPrinter();
    printer.SetPrinterByName(QStringLiteral("Laser 600"));
    printer.SetOrientation(1);
    TDlgPrinterInfo dialog(Host());
    EXPECT_EQ(dialog.CBDrucker->currentText(), "Laser 600");
    EXPECT_EQ(dialog.Hoch.Breite->Caption(), "210 mm");
    EXPECT_EQ(dialog.TxtDrehung->Caption(), "90°");

    dialog.CBDrucker->SetItemIndex(1);
    // The change handler is called directly, in place of the user's choice in the list. It
    // switches the printer object at once, not when the dialog closes.
    dialog.CBDruckerChange();
    EXPECT_EQ(printer.GetPrinterName(), "Etiketten ohne Quer");
    EXPECT_EQ(dialog.TxtDrehung->Caption(), "0°");
    dialog.show();
    Settle();
    SaveGrab(&dialog, QStringLiteral("printer_info"));
    dialog.close();
    // Checked again after closing, since the dialog must not put back the printer it was opened
    // with.
    EXPECT_EQ(printer.GetPrinterName(), "Etiketten ohne Quer");
}

// ---- quantity print -----------------------------------------------------------------------------

TEST_F(TPrintDialogsTest, QuantityStartTable)
{
    // The order can be chosen for two-sided cards only, and a wish for sorted output counts only
    // there: Sorted = true starts as false, false with one side and as true, true with two.
    struct {
        bool TwoSided, Sorted;
        TMengenDruckStart Expected;
    } cases[] = {
        { false, false, { false, false } },
        { false, true, { false, false } },
        { true, false, { true, false } },
        { true, true, { true, true } },
    };
    for (const auto& c : cases) {
        const TMengenDruckStart start = MengenDruckStart(c.TwoSided, c.Sorted);
        EXPECT_EQ(start.SortierungEnabled, c.Expected.SortierungEnabled) << c.TwoSided << c.Sorted;
        EXPECT_EQ(start.Sortiert, c.Expected.Sortiert) << c.TwoSided << c.Sorted;
    }
}

TEST_F(TPrintDialogsTest, QuantitySingleSidedOkAnswersUnsorted)
{
    int copies = 4;
    // Goes in as true so that the false expected at the end must have been written by the dialog,
    // which locks the order for one-sided cards and checks unsorted.
    bool sorted = true;
    // The handler must be registered before the dialog is run, because the call below returns only
    // once the modal dialog has been closed, and it is the handler that closes it. The other modal
    // tests keep the same order.
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TDlgMengenDruck*>(modal);
        EXPECT_EQ(dialog->windowTitle(), "Mengendruck:");
        EXPECT_EQ(dialog->IIKopien->Value(), 4);
        EXPECT_FALSE(dialog->GBSortierung->Enabled());
        EXPECT_FALSE(dialog->RBSortiert->isEnabled());
        EXPECT_TRUE(dialog->RBUnsortiert->Checked());
        EXPECT_EQ(dialog->CBPrinter->currentText(), "Laser 600");
        SaveGrab(dialog, QStringLiteral("quantity_print_single"));
        dialog->IIKopien->SetValue(7);
        Click(dialog->BtnOK);
    });
    EXPECT_TRUE(ExecuteMengenDruckDlg(false, false, copies, sorted, Host()));
    EXPECT_EQ(copies, 7);
    EXPECT_FALSE(sorted);
}

// The dialog opens with the focus in the number of copies, selected: what is typed replaces it.
TEST_F(TPrintDialogsTest, QuantityOpensWithTheNumberSelectedToTypeOver)
{
    int copies = 4;
    bool sorted = false;
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TDlgMengenDruck*>(modal);
        // A widget has the keyboard focus only while its window is active, so hasFocus would fail
        // if it were asked before the window system has activated the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        Settle();
        EXPECT_TRUE(dialog->IIKopien->NumEdit()->hasFocus());
        EXPECT_EQ(dialog->IIKopien->NumEdit()->selectedText(), "4");
        // Nothing is selected by the test here, unlike in the tests below: the 12 replaces the 4
        // only because the dialog selected it. Otherwise both numbers would stand in the field
        // together.
        Type(QStringLiteral("12"));
        Click(dialog->BtnOK);
    });
    EXPECT_TRUE(ExecuteMengenDruckDlg(false, false, copies, sorted, Host()));
    EXPECT_EQ(copies, 12);
}

TEST_F(TPrintDialogsTest, QuantityTwoSidedPreselectsAndAnswersTheOrder)
{
    int copies = 2;
    // Sorted goes in as true and is preselected, so the false at the end comes from the click on
    // the other radio button.
    bool sorted = true;
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TDlgMengenDruck*>(modal);
        EXPECT_TRUE(dialog->GBSortierung->Enabled());
        EXPECT_TRUE(dialog->RBSortiert->isEnabled());
        EXPECT_TRUE(dialog->RBSortiert->Checked());
        EXPECT_EQ(dialog->RBSortiert->Caption(), "&Druckreihenfolge: V-R V-R V-R ...");
        SaveGrab(dialog, QStringLiteral("quantity_print_two_sided"));
        ClickRadio(dialog->RBUnsortiert);
        Click(dialog->BtnOK);
    });
    EXPECT_TRUE(ExecuteMengenDruckDlg(true, false, copies, sorted, Host()));
    EXPECT_EQ(copies, 2);
    EXPECT_FALSE(sorted);
}

TEST_F(TPrintDialogsTest, QuantityCancelKeepsAnswersButNotThePrinter)
{
    int copies = 3;
    bool sorted = true;
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TDlgMengenDruck*>(modal);
        dialog->IIKopien->SetValue(9);
        ClickRadio(dialog->RBUnsortiert);
        // The printer is switched by the change handler and not by OK, so Cancel does not take it
        // back. The copies and the order are handed over only when the dialog is accepted, and so
        // remain 3 and true.
        dialog->CBPrinter->SetItemIndex(1);
        dialog->CBPrinterChange();
        Click(dialog->BtnCancel);
    });
    // The second argument is the orientation of the card kind. The dialog passes it on to the
    // printer chosen in it, even to this one, whose landscape rotation is 0.
    EXPECT_FALSE(ExecuteMengenDruckDlg(true, CardKindInfo(CardKindWith(true)).Landscape, copies, sorted, Host()));
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(sorted);
    EXPECT_EQ(OskPrinter().GetPrinterName(), "Etiketten ohne Quer");
    EXPECT_EQ(OskPrinter().GetOrientation(), 1); // the card kind prints in landscape
}

// The number of copies as typed: OK (mouse or Return) never ends the dialog with a number
// outside 1..100, and a valid number typed just before Return is the one answered.
TEST_F(TPrintDialogsTest, QuantityOkChecksTheTypedNumberOfCopies)
{
    struct TCase {
        const char* Name;
        const char* Typed;
        bool ByMouse;
    };
    // Both numbers lie above the limit of 100. What differs is the way to OK: the mouse takes the
    // focus out of the number first, while Return is pressed inside the field.
    const TCase refused[] = { { "999 and a click on OK", "999", true }, { "250 and Return", "250", false } };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Name);
        // Made anew for each case, so Titles holds only the messages of this one. The list of
        // exactly one title also shows that leaving the field and pressing OK do not both
        // complain.
        TMessageAnswerer messages;
        int copies = 1;
        bool sorted = false;
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = static_cast<TDlgMengenDruck*>(modal);
            messages.Under = dialog;
            dialog->IIKopien->setFocus();
            Settle();
            // Typing then replaces the 1 the dialog opened with; otherwise the digits would be
            // added to it and another number would be tested.
            dialog->IIKopien->NumEdit()->selectAll();
            Type(QString::fromLatin1(c.Typed));
            if (c.ByMouse) {
                // Press and release apart, as a hand does: the focus moves in between.
                QTest::mousePress(dialog->BtnOK, Qt::LeftButton);
                Settle();
                QTest::mouseRelease(dialog->BtnOK, Qt::LeftButton);
            } else {
                Key(Qt::Key_Return);
            }
            Settle(10);
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
            EXPECT_EQ(messages.Titles, QStringList { "Fehlerhafter Wert!" });
            EXPECT_TRUE(dialog->IIKopien->NumEdit()->hasFocus()) << "the focus is back on the number";
            // The field still reads 999 or 250 and not the limit of 100, so the user sees which
            // number was refused.
            EXPECT_EQ(dialog->IIKopien->Text(), QString::fromLatin1(c.Typed)) << "nothing pulled in silently";
            // The refused OK leaves the dialog open, so it has to be cancelled here for the modal
            // call to return. The cancel also explains the unchanged 1 below.
            Click(dialog->BtnCancel);
        });
        EXPECT_FALSE(ExecuteMengenDruckDlg(false, false, copies, sorted, Host()));
        EXPECT_EQ(copies, 1);
    }

    int copies = 1;
    bool sorted = false;
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TDlgMengenDruck*>(modal);
        dialog->IIKopien->setFocus();
        Settle();
        dialog->IIKopien->NumEdit()->selectAll();
        Type(QStringLiteral("50"));
        // The focus has not left the number when Return comes, so the 50 exists only as typed
        // text. OK has to take it over before the dialog ends, or the old 1 would be answered.
        Key(Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteMengenDruckDlg(false, false, copies, sorted, Host()));
    EXPECT_EQ(copies, 50);
}

TEST_F(TPrintDialogsTest, QuantityEscapeInTheNumberCancelsAtTheFirstPress)
{
    int copies = 3;
    bool sorted = false;
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TDlgMengenDruck*>(modal);
        dialog->IIKopien->setFocus();
        Settle();
        dialog->IIKopien->NumEdit()->selectAll();
        Type(QStringLiteral("12"));
        // One press has to reach the dialog. A field that used up the first Escape to restore its
        // 3 would leave the dialog visible at the next check. The 12 is a valid number, so the 3
        // answered at the end shows that it was dropped by the cancel.
        Key(Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_FALSE(ExecuteMengenDruckDlg(false, false, copies, sorted, Host()));
    EXPECT_EQ(copies, 3);
}

TEST_F(TPrintDialogsTest, QuantityPrinterChoiceTakesTheOrientationOfTheCardKind)
{
    TPrinter& printer = OskPrinter();
    for (bool landscape : { false, true }) {
        TLayoutKarte sheet;
        sheet.CardKind = uint8_t(CardKindWith(landscape));
        printer.SetPrinterByName(QStringLiteral("Laser 600"));
        // The printer starts in the opposite orientation, 0 for a landscape card and 1 for a
        // portrait one, so the value expected below can only come from choosing the printer.
        printer.SetOrientation(landscape ? 0 : 1);
        TDlgMengenDruck dialog(Host());
        // Set before the change handler runs, because the handler turns the newly chosen printer
        // according to this field.
        dialog.Landscape = sheet.IsLandscape();
        dialog.CBPrinter->SetItemIndex(2);
        dialog.CBPrinterChange();
        EXPECT_EQ(printer.GetPrinterName(), "PDF-Datei");
        EXPECT_EQ(printer.GetOrientation(), landscape ? 1 : 0);
    }
}

TEST_F(TPrintDialogsTest, QuantitySetupRunsTheRunnerAndRefillsThePrinters)
{
    int runs = 0;
    // The runner stands in for the printer set-up window: it changes the printer behind the
    // dialog's back and reports success.
    SetMengenDruckSetupRunner([&](QWidget*) {
        ++runs;
        OskPrinter().SetPrinterByName(QStringLiteral("PDF-Datei"));
        return true;
    });
    TDlgMengenDruck dialog(Host());
    dialog.BtnEinrichtenClick();
    // The runner is kept outside the dialog and holds a reference to the local runs, so it has to
    // be removed before this test returns.
    SetMengenDruckSetupRunner({});
    EXPECT_EQ(runs, 1);
    // The test never touches the list itself, so the new text shows that the dialog read the
    // printer again after the set-up.
    EXPECT_EQ(dialog.CBPrinter->currentText(), "PDF-Datei");
}

// The quantity dialog's "Hilfe" button and F1 in the mail-merge dialog open our own pages.
TEST_F(TPrintDialogsTest, HelpOpensThePagesOfTheDialogs)
{
    // The path climbs four levels from the test data folder to the help resources; cleanPath
    // resolves the ".." parts in the text alone, without looking at the disk.
    HelpViewer().SetHelpFolder(
        QDir::cleanPath(QStringLiteral(GAT_TEST_DATA_DIR "/../../../../resources/help")));
    TDlgMengenDruck quantity(Host());
    quantity.show();
    Click(quantity.ImgButton1);
    TDlgSeriendruck merge(true, 10, Host());
    merge.show();
    QTest::keyClick(&merge, Qt::Key_F1);
    // The pages stand in the order they were opened: first the one of the button, then the one of
    // F1.
    EXPECT_EQ(OpenedHelp, QStringList({ "mengendruck.htm", "seriendruck_ausgabe.htm" }));
}

// ---- mail-merge print ---------------------------------------------------------------------------

TEST_F(TPrintDialogsTest, MergePrintStartTable)
{
    // Two sides unlock the choice of the way to print, and a single card checks Single on its own.
    // Only two sides with several cards start with OK locked, since a way must be picked first;
    // one-sided cards need no choice.
    struct {
        bool TwoSided;
        int Count;
        bool DoppelEnabled, OkEnabled;
        TSeriendruckChoice Checked;
    } cases[] = {
        { false, 10, false, true, TSeriendruckChoice::None },
        { true, 10, true, false, TSeriendruckChoice::None },
        { true, 1, true, true, TSeriendruckChoice::Single },
        { false, 1, false, true, TSeriendruckChoice::Single },
    };
    for (const auto& c : cases) {
        const TSeriendruckStart start = SeriendruckStart(c.TwoSided, c.Count);
        EXPECT_EQ(start.DoppelEnabled, c.DoppelEnabled) << c.TwoSided << " " << c.Count;
        EXPECT_EQ(start.OkEnabled, c.OkEnabled) << c.TwoSided << " " << c.Count;
        EXPECT_EQ(start.Checked, c.Checked) << c.TwoSided << " " << c.Count;
    }
    // None gives the same mode as Normal. The one-sided run of 10 cards relies on this, as its OK
    // is enabled with nothing checked.
    EXPECT_EQ(SeriendruckMode(TSeriendruckChoice::None), 1);
    EXPECT_EQ(SeriendruckMode(TSeriendruckChoice::Single), 0);
    EXPECT_EQ(SeriendruckMode(TSeriendruckChoice::Normal), 1);
    EXPECT_EQ(SeriendruckMode(TSeriendruckChoice::Reverse), 2);
}

TEST_F(TPrintDialogsTest, MergePrintDialogDriven)
{
    struct {
        const char* Name;
        bool TwoSided;
        int Count;
        const char* Click; // radio button clicked before OK, or nullptr
        bool OkAtFirst;
        bool Accepted;
        int Mode;
    } cases[] = {
        { "one_sided_10", false, 10, nullptr, true, true, 1 },
        { "two_sided_10", true, 10, "RBReverse", false, true, 2 },
        { "two_sided_10_normal", true, 10, "RBNormal", false, true, 1 },
        { "two_sided_1", true, 1, nullptr, true, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // No choice gives the mode -1, so a mode the dialog failed to write would be noticed.
        int mode = -1;
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = static_cast<TDlgSeriendruck*>(modal);
            EXPECT_EQ(dialog->TxtInfo->Caption(),
                QStringLiteral("Es werden nun %1 Karten ausgedruckt.").arg(c.Count));
            EXPECT_EQ(dialog->BtnOK->isEnabled(), c.OkAtFirst);
            EXPECT_EQ(dialog->GBDoppel->Enabled(), c.TwoSided);
            EXPECT_EQ(dialog->RBReverse->isEnabled(), c.TwoSided);
            SaveGrab(dialog, QStringLiteral("merge_print_") + QString::fromLatin1(c.Name));
            // The button is looked up by its object name, so the names in the table have to match
            // those the dialog gives its radio buttons.
            if (c.Click)
                ClickRadio(dialog->findChild<TMyRadioButton*>(QString::fromLatin1(c.Click)));
            // In the two-sided runs of 10 cards OK was locked a moment ago, so here the click on
            // the radio button must have unlocked it.
            EXPECT_TRUE(dialog->BtnOK->isEnabled());
            Click(dialog->BtnOK);
        });
        EXPECT_EQ(ExecuteSeriendruckDlg(c.TwoSided, c.Count, mode, Host()), c.Accepted);
        EXPECT_EQ(mode, c.Mode);
    }
}

TEST_F(TPrintDialogsTest, MergePrintCancelLeavesTheMode)
{
    // SeriendruckMode answers 0 to 2, so a 7 that survives shows that Cancel wrote nothing.
    int mode = 7;
    WhenModalShown([&](QWidget* modal) { Click(static_cast<TDlgSeriendruck*>(modal)->BtnCancel); });
    EXPECT_FALSE(ExecuteSeriendruckDlg(true, 10, mode, Host()));
    EXPECT_EQ(mode, 7);
}

// ---- printer set-up -----------------------------------------------------------------------------

#include "controls/image_buttons.h"
#include "dialogs/printing/printer_setup.h"

#include <QComboBox>
#include <QLabel>

TEST_F(TPrintDialogsTest, SetupTakesPrinterAndTurnOnOkAndNothingOnCancel)
{
    TPrinter& printer = OskPrinter();
    printer.SetPrinterByName(QStringLiteral("Laser 600"));
    printer.SetOrientation(1);
    SetDuplexChoiceOf(QStringLiteral("Laser 600"), dcAutomatic);
    // The duplex choice is stored by printer name and would carry over into other tests. The
    // destructor resets it even when a failed ASSERT leaves the test early.
    struct TRestore {
        ~TRestore() { SetDuplexChoiceOf(QStringLiteral("Laser 600"), dcAutomatic); }
    } restore;

    TOskPrinterSetup setup;
    // The runner takes the place of showing the window: it gets the finished dialog, and its
    // answer counts as OK (true) or Cancel (false).
    setup.Runner = [](TDlgDruckereinrichtung& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Druckereinrichtung");
        EXPECT_EQ(dialog.BtnOK->text(), "OK");
        EXPECT_EQ(dialog.CBDrucker->currentText(), "Laser 600");
        EXPECT_EQ(dialog.CBBeidseitig->currentText(), "Automatisch");
        EXPECT_TRUE(dialog.CBBeidseitig->isEnabled());
        EXPECT_FALSE(dialog.LblDienst->isVisibleTo(&dialog));
        dialog.CBDrucker->setCurrentText(QStringLiteral("Etiketten ohne Quer"));
        EXPECT_FALSE(dialog.CBBeidseitig->isEnabled()) << "a printer of one side has nothing to choose";
        dialog.CBDrucker->setCurrentText(QStringLiteral("Laser 600"));
        // The enum value serves as the item index, so the items must stand in the order of the
        // enum. The text "Aus", picked in the next run, is stored as this same dcByHand.
        dialog.CBBeidseitig->setCurrentIndex(dcByHand);
        return false;
    };
    EXPECT_FALSE(setup.Execute(printer, Host()));
    EXPECT_EQ(printer.GetPrinterName(), "Laser 600");
    EXPECT_EQ(DuplexChoiceOf(QStringLiteral("Laser 600")), int(dcAutomatic));

    // The turn is kept per printer and shown again.
    setup.Runner = [](TDlgDruckereinrichtung& dialog) {
        dialog.CBBeidseitig->setCurrentText(QStringLiteral("Aus"));
        return true;
    };
    EXPECT_TRUE(setup.Execute(printer, Host()));
    EXPECT_EQ(DuplexChoiceOf(QStringLiteral("Laser 600")), int(dcByHand));
    // The third run opens the set-up again to see the stored choice, then changes only the
    // printer.
    setup.Runner = [](TDlgDruckereinrichtung& dialog) {
        EXPECT_EQ(dialog.CBBeidseitig->currentText(), "Aus");
        dialog.CBDrucker->setCurrentText(QStringLiteral("Etiketten ohne Quer"));
        return true;
    };
    EXPECT_TRUE(setup.Execute(printer, Host()));
    QString device, driver, port;
    TDeviceMode mode;
    ASSERT_TRUE(printer.GetPrinter(device, driver, port, mode));
    EXPECT_EQ(device, "Etiketten ohne Quer");
    EXPECT_EQ(mode.Orientation, dmOrientLandscape) << "the card's orientation stays";
    EXPECT_EQ(mode.PaperCode, 9);
    // The choice belongs to the printer's name, so going over to another printer leaves the
    // laser's in place.
    EXPECT_EQ(DuplexChoiceOf(QStringLiteral("Laser 600")), int(dcByHand));
}

// While the printing service does not answer, the window says so and its printers stay listed:
// a set-up cancelled then leaves the printer as it was.
TEST_F(TPrintDialogsTest, SetupWhileThePrintingServiceIsDownSaysSoAndKeepsThePrinter)
{
    // Installed again to get the reference to the backend, and before the printer is selected, so
    // that the selection is made on this backend.
    TFakePrinterBackend& backend = InstallFakePrinters();
    TPrinter& printer = OskPrinter();
    printer.SetPrinterByName(QStringLiteral("Laser 600"));
    // The service goes down only after the printers were listed once, and the refresh then asks in
    // vain. The names offered below are therefore the ones kept from before.
    backend.ServiceDown = true;
    printer.RefreshPrinterList();
    TOskPrinterSetup setup;
    QStringList offered;
    setup.Runner = [&](TDlgDruckereinrichtung& dialog) {
        EXPECT_TRUE(dialog.LblDienst->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.LblDienst->text().contains(QStringLiteral("antwortet nicht")));
        for (int i = 0; i < dialog.CBDrucker->count(); ++i)
            offered.append(dialog.CBDrucker->itemText(i));
        return false;
    };
    EXPECT_FALSE(setup.Execute(printer, Host()));
    EXPECT_EQ(offered, QStringList({ "Laser 600", "Etiketten ohne Quer", "PDF-Datei" }));
    backend.ServiceDown = false;
    printer.RefreshPrinterList();
    EXPECT_EQ(printer.GetPrinterName(), "Laser 600");
    // The PDF printer is the one that writes to a file, so this also rules out that the printer
    // slipped to that one during the failure.
    EXPECT_FALSE(printer.WritesToFile());
}

TEST_F(TPrintDialogsTest, SetupKeepsTheCardsPaperWhenOnlyThePrinterChanges)
{
    // The dialog puts another printer on that printer's default paper (Letter here); the card's
    // paper stays unless the user picks another one.
    TDeviceMode former; // the card's A4
    former.PaperCode = 9;
    TDeviceMode letterDefault;
    letterDefault.PaperCode = 1;
    const QList<TDriverPaper> formerPapers = { { QStringLiteral("Postkarte"), 1001, QSize(1000, 1480) } };
    // A shown paper equal to the new printer's default counts as not picked, so the former one
    // returns: 9 before and 1 shown keeps 9. Any other paper was picked by the user: 11 shown
    // stays 11. Code 1001 belongs to the former driver alone, so the paper is carried over by its
    // size.
    struct TCase {
        const char* Name;
        int Former;
        int Shown; // what the dialog holds on OK
        int Kept;
    } cases[] = {
        { "reset to the new default", 9, 1, 9 },
        { "picked A5", 9, 11, 11 },
        { "the default is the card's paper", 1, 1, 1 },
        { "a paper of the former driver only, by its size", 1001, 1, PaperCodeCustom },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        former.PaperCode = c.Former;
        TDeviceMode chosen;
        chosen.PaperCode = c.Shown;
        chosen.Duplex = dxLongEdge;
        const TDeviceMode result = KeepPaperOnPrinterChange(chosen, former, formerPapers, letterDefault);
        EXPECT_EQ(result.PaperCode, c.Kept);
        EXPECT_EQ(result.Duplex, int(dxLongEdge)) << "the other choices stay";
        // The former mode holds only the code 1001, so the size must have been looked up in the
        // former driver's paper list.
        if (c.Kept == PaperCodeCustom) {
            EXPECT_EQ(result.PaperWidth, 1000);
            EXPECT_EQ(result.PaperLength, 1480);
        }
    }
}

// ---- PDF output ---------------------------------------------------------------------------------

#include "dialogs/printing/pdf_output_file.h"

#include <QPainter>
#include <QRegularExpression>

TEST_F(TPrintDialogsTest, PdfSuggestionKeepsTheTitleInTheFolder)
{
    EXPECT_EQ(PdfSuggestion(QStringLiteral("/home/a/Dokumente/"), QStringLiteral("Geburtstag")),
        "/home/a/Dokumente/Geburtstag.pdf");
    // Each slash in the title becomes an underscore, so the title stays one file name and cannot
    // lead out of the folder. The folder comes without a closing slash here, and one is added.
    EXPECT_EQ(PdfSuggestion(QStringLiteral("/d"), QStringLiteral("../../etc/x")), "/d/.._.._etc_x.pdf");
    // A title made of blanks alone would give a nameless file, so "Druck" takes its place.
    EXPECT_EQ(PdfSuggestion(QStringLiteral("/d/"), QStringLiteral("  ")), "/d/Druck.pdf");
}

TEST_F(TPrintDialogsTest, PdfPrinterChosenInTheQuantityDialogWritesTheAnsweredFile)
{
    testsupport::TempDir folder;
    const QString answered = folder.file(QStringLiteral("karte")); // ".pdf" is added
    QString askedCaption, askedFilter, askedSuggestion;
    // Replaces the save dialog: it notes what it was asked with and answers the path without its
    // ending. It is reached from the printer through the output file request below and
    // AskPdfOutputFile.
    SetPdfSaveFileQuery(
        [&](QWidget*, const QString& caption, const QString& suggestion, const QString& filter) {
            askedCaption = caption;
            askedSuggestion = suggestion;
            askedFilter = filter;
            return answered;
        });
    TPrinter& printer = OskPrinter();
    printer.SetOutputFileRequest([](const QString& title) { return AskPdfOutputFile(title); });

    int copies = 1;
    bool sorted = false;
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = static_cast<TDlgMengenDruck*>(modal);
        dialog->CBPrinter->SetItemIndex(2);
        dialog->CBPrinterChange();
        Click(dialog->BtnOK);
    });
    ASSERT_TRUE(ExecuteMengenDruckDlg(false, false, copies, sorted, Host()));
    ASSERT_EQ(printer.GetPrinterName(), "PDF-Datei");
    // The title is set before BeginDoc because the suggested file name is made from it.
    printer.Title = QStringLiteral("Geburtstag");
    printer.BeginDoc();
    printer.JobPainter().drawRect(100, 100, 200, 200);
    printer.EndDoc();
    // Both hooks outlive this test, and the query holds references to its locals, so they are
    // emptied once the job is done.
    SetPdfSaveFileQuery({});
    printer.SetOutputFileRequest({});

    EXPECT_EQ(askedCaption, "Druckausgabe speichern unter ...");
    EXPECT_EQ(askedFilter, "PDF-Dateien (*.pdf)|*.pdf");
    // Only the end of the path is compared; the folder in front of it is left open.
    EXPECT_TRUE(askedSuggestion.endsWith(QStringLiteral("/Geburtstag.pdf"))) << askedSuggestion.toStdString();
    QString info;
    // Looking for the file with ".pdf" added also proves that the ending was put on, since the
    // answer had none.
    EXPECT_TRUE(testsupport::RunTool(QStringLiteral("pdfinfo"), { answered + QStringLiteral(".pdf") }, &info));
    // The word boundary after the 1 keeps page counts such as 10 or 12 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}
