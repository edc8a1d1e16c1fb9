// The area and side layout dialogs: margins in tenths, the fill copy that replaces the
// object's fill only on "Übernehmen", the font and its inherit flag put back on "Verwerfen",
// "wie Blatt" / "wie Karte" storing only the flag, captions and the optional check box.
#include "dialogs/layout/dlg_bereich_layout.h"

#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_schrift.h"
#include "document/layout_karte.h"
#include "fills/fill_info.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

using namespace dlgtest;

namespace {

// Drives the area and side layout dialogs with simulated clicks and keys and compares the document
// before and after. A test loads a dialog from a live object, shows it, works its controls,
// presses one of the two closing buttons, hides it and passes ModalResult to Finish by hand, since
// no modal loop runs here. Finish decides what reaches the object and returns whether the changes
// were kept. Fills and fonts are compared through their serialised bytes, and fills also by
// pointer, to tell a replaced object from an edited one.
template <typename T> QByteArray Bytes(const T& record)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before the buffer is read, so nothing it may still hold
        // back is lacking from the bytes.
        TWriter writer(&buffer);
        record.WriteToWriter(writer);
    }
    return buffer.data();
}

class LayoutDialogsTest : public TDlgFeldTest {
public:
    void SetUp() override
    {
        TDlgFeldTest::SetUp();
        Area = Sheet.Area;
        Area->Fill = TFillInfo::CreateWithBlend(2, 0xFF0000FF, 0xFFFFFF00, true, fvsByOwner);
        // The area starts with its own font, so a click on the parent choice is a real change in
        // the tests below.
        Area->UseSideFont = false;
        Area->Font.SetName(QStringLiteral("Liberation Serif"));
        Area->Font.Size = 14;
        // Stands in for the fill dialog: it counts the call, turns the passed fill into a blend
        // from green to black and answers true as if confirmed. It captures this, so TearDown has
        // to take it out again.
        SetFillDialogRunner([this](TFillInfo& fill, void*, const TSheetStores*) {
            ++FillDialogRuns;
            fill.SetBaseBlending(*TFillBlending::CreateWithColors(2, 0xFF00FF00, 0xFF000000));
            return true;
        });
    }
    void TearDown() override
    {
        SetFillDialogRunner({});
        // The dialog goes while the base fixture's sheet still stands, and the next test gets a
        // fresh instance with no leftover state.
        TDlgBereichLayout::FreeInstance();
        TDlgFeldTest::TearDown();
    }

    void ShowWindow(QWidget* dialog)
    {
        // The cast is unchecked, so only a QDialog may be passed. A failed ASSERT below leaves
        // just this method; the calling test goes on.
        Under = static_cast<QDialog*>(dialog);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        controlstest::WaitActive(dialog);
        controlstest::Settle();
    }

    // Replaces an input's text by keys: the whole text selected from its end, then typed over.
    static void Retype(TCustomInput* input, const QString& text)
    {
        QWidget* edit = static_cast<QWidget*>(input->NumEdit());
        edit->setFocus(Qt::TabFocusReason);
        controlstest::Settle();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(edit, text);
        controlstest::Settle();
    }

    // Edits the own font as the user does: "wie angegeben:", then underline.
    void EditOwnFont(TFraSchrift* frame)
    {
        frame->RBFontDefined->click();
        frame->CBUnderline->click();
        controlstest::Settle();
    }

    TLayoutBereich* Area = nullptr;
    int FillDialogRuns = 0;
};

// The stored record of a font and the style bits it does not store (underline, strike-out).
QByteArray FontState(const TFontInfo& font)
{
    // EditOwnFont clicks underline, which the record alone would not show, so the number of Style
    // is appended to make that click visible in a comparison.
    return Bytes(font) + QByteArray::number(int(font.Style));
}

} // namespace

TEST_F(LayoutDialogsTest, AreaApplyStoresMarginsFillAndFlag)
{
    TDlgBereichLayout& dialog = TDlgBereichLayout::Instance();
    dialog.Load(*Area, true, {});
    ShowWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Eigenschaften: ") + Area->Name);
    EXPECT_EQ(dialog.FraSchrift->RBFontParent->text(), QStringLiteral("wie Blatt"));
    EXPECT_EQ(dialog.FraFuellung->CPFuellung->Caption(), QStringLiteral(" Hintergrund-Füllung: "));
    EXPECT_DOUBLE_EQ(dialog.FILinks->Value(), 10.0);

    // Margins are stored in tenths of the shown unit: 2,5 becomes 25 and 30 becomes 300, while the
    // untouched top margin stays at 100.
    Retype(dialog.FILinks, QStringLiteral("2,5"));
    Retype(dialog.FIUnten, QStringLiteral("30"));
    // Moving on to FIUnten leaves FILinks by itself; the last input needs an explicit Leave.
    Leave(dialog.FIUnten);
    TFillInfo* before = Area->GetFill();
    dialog.FraFuellung->BtnFuellungClick();
    EXPECT_EQ(FillDialogRuns, 1);
    EXPECT_NE(dialog.FraFuellung->Fill(), before) << "the dialog edits a copy";
    dialog.CBAlleSeiten->click();
    dialog.BtnUebernehmen->click();
    EXPECT_EQ(dialog.ModalResult(), mrYes);
    dialog.hide();
    EXPECT_TRUE(dialog.Finish(dialog.ModalResult()));
    EXPECT_FLOAT_EQ(Area->MarginLeft, 25);
    EXPECT_FLOAT_EQ(Area->MarginBottom, 300);
    EXPECT_FLOAT_EQ(Area->MarginTop, 100);
    EXPECT_EQ(Area->GetFill()->BaseFill()->Code, fillBlending);
    EXPECT_TRUE(dialog.AllSidesChecked()) << "the caller reads the tick afterwards";
    EXPECT_FALSE(Area->UseSideFont);
    EXPECT_TRUE(IsLayoutModified());
    EXPECT_EQ(dialog.FraFuellung->Fill(), nullptr);
}

TEST_F(LayoutDialogsTest, AreaCancelLeavesFillAndFontAndFreesTheCopy)
{
    const QByteArray fill = Bytes(*Area->GetFill());
    // Both snapshots come before Load, because the font frame works on the area's own font and not
    // on a copy.
    const QByteArray font = FontState(Area->Font);
    TFillInfo* live = Area->GetFill();
    TDlgBereichLayout& dialog = TDlgBereichLayout::Instance();
    dialog.Load(*Area, false, {});
    ShowWindow(&dialog);
    dialog.FraFuellung->BtnFuellungClick();
    dialog.FraFuellung->CPFuellung->CheckBox()->click();
    EditOwnFont(dialog.FraSchrift);
    ASSERT_NE(FontState(Area->Font), font) << "the frame edits the area's own font";
    // The last click also switches to the parent font, so the flag has a change to lose as well.
    dialog.FraSchrift->RBFontParent->click();
    Retype(dialog.FIRechts, QStringLiteral("7"));
    dialog.BtnVerwerfen->click();
    dialog.hide();
    EXPECT_FALSE(dialog.Finish(dialog.ModalResult()));
    EXPECT_EQ(Area->GetFill(), live);
    EXPECT_EQ(Bytes(*Area->GetFill()), fill);
    EXPECT_EQ(FontState(Area->Font), font);
    EXPECT_FALSE(Area->UseSideFont);
    EXPECT_FLOAT_EQ(Area->MarginRight, 100);
    EXPECT_EQ(dialog.FraFuellung->Fill(), nullptr);
    EXPECT_FALSE(IsLayoutModified());
}

TEST_F(LayoutDialogsTest, InheritChoiceStoresOnlyTheFlag)
{
    const QByteArray font = FontState(Area->Font);
    TDlgBereichLayout& dialog = TDlgBereichLayout::Instance();
    dialog.Load(*Area, false, {});
    ShowWindow(&dialog);
    dialog.FraSchrift->RBFontParent->click();
    dialog.BtnUebernehmen->click();
    dialog.hide();
    ASSERT_TRUE(dialog.Finish(dialog.ModalResult()));
    EXPECT_TRUE(Area->UseSideFont);
    EXPECT_EQ(FontState(Area->Font), font) << "the own font stays stored beside the flag";

    TLayoutSeite* side = Sheet.Sheet.GetSeite(0);
    side->UseSheetFont = false;
    side->Font.SetName(QStringLiteral("Liberation Mono"));
    const QByteArray sideFont = FontState(side->Font);
    TDlgLayoutSeite sideDialog;
    sideDialog.Load(*side);
    ShowWindow(&sideDialog);
    EXPECT_EQ(sideDialog.FraSchrift->RBFontParent->text(), QStringLiteral("wie Karte"));
    EXPECT_EQ(sideDialog.FraSchrift->BtnBereich->Caption(), QStringLiteral("Übernehme Kartenschrift"));
    sideDialog.FraSchrift->RBFontParent->click();
    sideDialog.BtnUebernehmen->click();
    sideDialog.hide();
    ASSERT_TRUE(sideDialog.Finish(sideDialog.ModalResult()));
    EXPECT_TRUE(side->UseSheetFont);
    EXPECT_EQ(FontState(side->Font), sideFont);
}

TEST_F(LayoutDialogsTest, SideDialogReplacesTheFillOnlyWhenConfirmed)
{
    TLayoutSeite* side = Sheet.Sheet.GetSeite(0);
    side->ReplaceFill(TFillInfo::CreateWithBlend(2, 0xFFFF0000, 0xFFFFFFFF, true, fvsByOwner));
    side->UseSheetFont = false;
    // Discard goes first, on the same side: had it left the underline on, the second round's click
    // would switch it off and the check after apply would fail.
    for (const int result : { mrNo, mrYes }) {
        SCOPED_TRACE(result == mrYes ? "Übernehmen" : "Verwerfen");
        // Clears the modified mark that the setup or the round before may have set, so that
        // IsLayoutModified speaks for this round alone.
        MarkLayoutSaved();
        TFillInfo* live = side->GetFill();
        const QByteArray fill = Bytes(*live);
        const QByteArray font = FontState(side->Font);
        TDlgLayoutSeite dialog;
        dialog.Load(*side);
        ShowWindow(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Layout der Seite: ") + side->Name);
        dialog.FraFuellung->BtnFuellungClick();
        EditOwnFont(dialog.FraSchrift);
        (result == mrYes ? dialog.BtnUebernehmen : dialog.BtnVerwerfen)->click();
        dialog.hide();
        EXPECT_EQ(dialog.Finish(dialog.ModalResult()), result == mrYes);
        if (result == mrYes) {
            // The copy was made while the old fill was alive, so the two addresses cannot
            // coincide. After apply, live is only compared and no longer read through; the old
            // content is checked with the saved bytes.
            EXPECT_NE(side->GetFill(), live);
            EXPECT_EQ(side->GetFill()->BaseFill()->Code, fillBlending);
            EXPECT_NE(Bytes(*side->GetFill()), fill);
            EXPECT_TRUE(side->Font.GetUnderline()) << "the frame edited the own font";
            EXPECT_TRUE(IsLayoutModified());
        } else {
            EXPECT_EQ(side->GetFill(), live);
            EXPECT_EQ(Bytes(*side->GetFill()), fill);
            EXPECT_EQ(FontState(side->Font), font);
            EXPECT_FALSE(IsLayoutModified());
        }
    }
}

TEST_F(LayoutDialogsTest, CaptionRoutineAndHeights)
{
    TDlgBereichLayout& dialog = TDlgBereichLayout::Instance();
    // The routine gets the dialog and the area and sets its own texts, which must win over
    // defaults such as the ones checked in the first test.
    dialog.Load(*Area, true, [](TDlgBereichLayout& d, TLayoutBereich& area) {
        d.setWindowTitle(QStringLiteral("Layout: ") + area.Name);
        d.SetFontParentTexts(QStringLiteral("wie Innens."), QStringLiteral("Übernehme Seitenschrift"));
    });
    ShowWindow(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Layout: ") + Area->Name);
    EXPECT_EQ(dialog.FraSchrift->RBFontParent->text(), QStringLiteral("wie Innens."));
    EXPECT_EQ(dialog.FraSchrift->BtnBereich->Caption(), QStringLiteral("Übernehme Seitenschrift"));
    EXPECT_TRUE(dialog.CBAlleSeiten->isVisible());
    const int withBox = dialog.height();
    controlstest::SaveGrab(&dialog, QStringLiteral("dlg_bereich_layout"));
    dialog.BtnVerwerfen->click();
    dialog.hide();
    dialog.Finish(dialog.ModalResult());

    dialog.Load(*Area, false, {});
    ShowWindow(&dialog);
    EXPECT_FALSE(dialog.CBAlleSeiten->isVisible());
    EXPECT_FALSE(dialog.AllSidesChecked()) << "a tick left from before is not offered";
    // The box's row goes; where the fonts need more than the designed heights, the dialog is
    // taller by what they need.
    EXPECT_GE(withBox - dialog.height(), 23);
    dialog.BtnVerwerfen->click();
    dialog.hide();
    dialog.Finish(dialog.ModalResult());
}

TEST_F(LayoutDialogsTest, AnInvalidMarginKeepsTheDialogOpen)
{
    TDlgBereichLayout& dialog = TDlgBereichLayout::Instance();
    dialog.Load(*Area, false, {});
    ShowWindow(&dialog);
    // A bottom margin of 30 passes in the first test; 45 for the top one is refused, the message
    // is collected in Messages and ModalResult does not become mrYes.
    Retype(dialog.FIOben, QStringLiteral("45"));
    dialog.BtnUebernehmen->click();
    controlstest::Settle();
    EXPECT_NE(dialog.ModalResult(), mrYes);
    EXPECT_TRUE(Messages.contains(QStringLiteral("Fehlerhafter Wert!")));
    // Discard closes even after the refused input, and the stored margin stays 100 instead of
    // becoming 450.
    dialog.BtnVerwerfen->click();
    dialog.hide();
    EXPECT_FALSE(dialog.Finish(dialog.ModalResult()));
    EXPECT_FLOAT_EQ(Area->MarginTop, 100);
}
