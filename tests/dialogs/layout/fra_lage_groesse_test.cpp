// The position and size frame in the picture field dialog: anchor changes keep the field in
// place, ranges, automatic size, the mended jump after "Automatisch", the area list.
#include "dialogs/layout/fra_lage_groesse.h"

#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "dialogs/layout/anchor_core.h"
#include "dialogs/layout/dlg_feld_bild.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

using namespace dlgtest;

namespace {

class FraLageGroesseTest : public TDlgFeldTest {
public:
    // The frame of the picture dialog on a shown field at its position tab.
    TFraLageGroesse* Open(TFeldBild* field)
    {
        TDlgFeldBild& dialog = TDlgFeldBild::Instance();
        dialog.Prepare(field, &Preview, TDlgFeldBild::TabLageGroesse);
        Show(dialog);
        return dialog.FraLageGroesse;
    }
    // The entries carry the anchor kind as object, so the choice does not depend on their order.
    void ChooseAnchor(TFraLageGroesse* frame, bool horizontal, uint8_t kind)
    {
        TDataComboBox* box = horizontal ? frame->CBRelHPos : frame->CBRelVPos;
        Choose(box, box->Items().IndexOfObject(kind));
    }
};

} // namespace

TEST(AnchorCore, RoundsHalfToEvenAndConvertsBothWays)
{
    EXPECT_EQ(MmToTenths(2.5), 25);
    // 0.25 mm is 2.5 tenths, and the half goes to the even 2; 0.35 mm is 3.5 tenths and goes to 4.
    // Plain rounding up would give 3 for the first.
    EXPECT_EQ(MmToTenths(0.25), 2);
    EXPECT_EQ(MmToTenths(0.35), 4);
    EXPECT_EQ(MmToTenths(-12.3), -123);

    fieldtest::TSheetFixture sheet;
    TAnchorCore core;
    core.LoadArea(sheet.Area);
    // Margin rectangle 100..2000 wide; a field 600 wide at x 300.
    for (uint8_t kind : { akAbsolute, akNear, akCentre, akFar }) {
        // Converting to an offset and back must return the same position for every anchor,
        // otherwise fields would creep with each change.
        const REAL offset = core.OffsetFromAbs(true, kind, 300, 600);
        EXPECT_EQ(core.AbsFromOffset(true, kind, offset, 600), 300) << int(kind);
    }
    // Measured from the right edge of the field at 300 + 600 = 900 to the right margin at 2000;
    // inward is positive.
    EXPECT_EQ(core.OffsetFromAbs(true, akFar, 300, 600), 1100);
    // The middle of the field is 300 + 300 = 600, the middle of the margins is 1050, so the field
    // lies 450 to the left.
    EXPECT_EQ(core.OffsetFromAbs(true, akCentre, 300, 600), -450);
    // Ranges are in millimetres, while positions are in tenths. A near anchor allows the full
    // sheet width either way, a centred one half of it.
    EXPECT_EQ(core.OffsetRange(true, akNear), (TOffsetRange { -210, 210 }));
    EXPECT_EQ(core.OffsetRange(true, akCentre), (TOffsetRange { -105, 105 }));
    EXPECT_EQ(core.OffsetRange(false, akCentre), (TOffsetRange { -148.5, 148.5 }));
    // The space between the margins at 100 and 2000.
    EXPECT_EQ(core.AutoSize(false).Width, 1900);
    EXPECT_EQ(core.AutoSize(false).Height, 2770);
    EXPECT_EQ(core.AutoSize(true).Height, 1900) << "square fields take the smaller side";
}

TEST_F(FraLageGroesseTest, AnchorChangesKeepTheFieldInPlace)
{
    struct TRow {
        uint8_t From, To;
        bool AutoWidth;
        double Offset; // shown after the change, mm
    };
    // The field starts at 300 and is 600 wide, or 1900 with automatic width. In the last row its
    // right edge is at 300 + 1900 = 2200, which is 200 beyond the margin at 2000, so the frame
    // shows -20.0 mm.
    const TRow rows[] = {
        { akAbsolute, akFar, false, 110.0 },
        { akFar, akAbsolute, false, 30.0 },
        { akAbsolute, akCentre, false, -45.0 },
        { akCentre, akNear, false, 20.0 },
        { akAbsolute, akFar, true, -20.0 },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(
            QStringLiteral("%1 -> %2, auto %3").arg(row.From).arg(row.To).arg(row.AutoWidth).toStdString());
        auto field = MakePictureField();
        field->FitWidth = row.AutoWidth;
        field->AnchorH = row.From;
        // Has to come before the position is set: with a far or centred anchor the offset depends
        // on the width, which this settles first.
        field->Recalc();
        field->SetPosXAbs(300);
        const REAL before = field->GetPosXAbs();
        const REAL width = field->Width;
        TFraLageGroesse* frame = Open(field.get());
        ChooseAnchor(frame, true, row.To);
        EXPECT_EQ(field->AnchorH, row.To);
        EXPECT_DOUBLE_EQ(frame->FIPosX->Value(), row.Offset);
        // The frame shows millimetres, the field stores tenths.
        EXPECT_EQ(field->PosX, MmToTenths(row.Offset));
        EXPECT_EQ(field->GetPosXAbs(), before);
        EXPECT_EQ(field->Width, width);
        EXPECT_TRUE(frame->RBFesteBreite->Checked());
        EXPECT_TRUE(frame->PnWidth->Enabled());
        EXPECT_FALSE(field->FitWidth) << "the field's flag follows the frame's \"Fest:\"";
        EXPECT_EQ(field->GetPosYAbs(), 400) << "the other axis stays";
        // The dialog must be discarded and closed before the row ends, because the field is
        // deleted there and the next row uses the same dialog.
        TDlgFeldBild::Instance().Buttons()->BtnVerwerfen->Click();
        Close(TDlgFeldBild::Instance());
    }
}

TEST_F(FraLageGroesseTest, CentredAnchorHalvesTheRange)
{
    auto field = MakePictureField();
    TFraLageGroesse* frame = Open(field.get());
    EXPECT_EQ(frame->FIPosX->Min(), -210);
    EXPECT_EQ(frame->FIPosX->Max(), 210);
    EXPECT_EQ(frame->FIPosY->Max(), 297);
    ChooseAnchor(frame, true, akCentre);
    ChooseAnchor(frame, false, akCentre);
    EXPECT_EQ(frame->FIPosX->Min(), -105);
    EXPECT_EQ(frame->FIPosX->Max(), 105);
    EXPECT_EQ(frame->FIPosY->Max(), 148.5);
    // The sheet width is in tenths, the input in millimetres.
    EXPECT_EQ(frame->FIWidth->Max(), Sheet.Sheet.SheetWidth / 10);
    Close(TDlgFeldBild::Instance());
}

TEST_F(FraLageGroesseTest, AutomaticWidthCentresAndTheNextAnchorChangeDoesNotJump)
{
    auto field = MakePictureField();
    TFraLageGroesse* frame = Open(field.get());
    frame->RBAutoBreite->click();
    controlstest::Settle();
    EXPECT_EQ(frame->CBRelHPos->GetValue(), akCentre);
    EXPECT_EQ(frame->FIPosX->Value(), 0);
    EXPECT_EQ(frame->FIWidth->Value(), 190) << "the margin width";
    EXPECT_FALSE(frame->PnWidth->Enabled());
    EXPECT_TRUE(field->FitWidth);
    EXPECT_EQ(field->AnchorH, akCentre);
    // Centred between 100 and 2000, a field 1900 wide starts at 1050 - 950 = 100.
    EXPECT_EQ(field->GetPosXAbs(), 100);
    EXPECT_EQ(frame->FIPosX->Max(), 105) << "the centred range";

    ChooseAnchor(frame, true, akNear);
    EXPECT_EQ(field->GetPosXAbs(), 100) << "no jump";
    // The field already starts at the left margin, so its offset from there is 0 as well.
    EXPECT_EQ(frame->FIPosX->Value(), 0);
    EXPECT_FALSE(field->FitWidth);
    // Fixing the width keeps the automatic size that was last reached.
    EXPECT_EQ(field->Width, 1900);
    Close(TDlgFeldBild::Instance());
}

TEST_F(FraLageGroesseTest, OffsetForAutomaticWidthFixesTheWidth)
{
    auto field = MakePictureField();
    field->FitWidth = true;
    field->AnchorH = akCentre;
    field->PosX = 0;
    // Gives the field its automatic width of 1900, which must remain after the width becomes
    // fixed.
    field->Recalc();
    TFraLageGroesse* frame = Open(field.get());
    // Typed with a decimal comma: 12.5 mm become 125 tenths.
    TypeInto(frame->FIPosX, QStringLiteral("12,5"));
    Leave(frame->FIPosX);
    EXPECT_TRUE(frame->RBFesteBreite->Checked());
    EXPECT_FALSE(field->FitWidth);
    EXPECT_EQ(field->PosX, 125);
    EXPECT_EQ(field->Width, 1900);
    Close(TDlgFeldBild::Instance());
}

TEST_F(FraLageGroesseTest, AreaListRotationAndLock)
{
    auto field = MakePictureField();
    TFraLageGroesse* frame = Open(field.get());
    // The A4 kind of the sheet has one area per side: two entries, so the list is usable.
    TBereichNames names;
    Sheet.Sheet.GetBereichNames(names);
    EXPECT_EQ(frame->CBBereich->Items().Count(), names.size());
    EXPECT_EQ(frame->CBBereich->isEnabled(), names.size() > 1);
    // Each entry carries the address of its area as a number, so the current area is recognised by
    // identity.
    EXPECT_EQ(frame->CBBereich->GetValue(), qintptr(Sheet.Area));
    EXPECT_FALSE(frame->PnAbstand->isVisible()) << "pictures have no text distance";
    EXPECT_TRUE(frame->PnDrehung->Enabled());

    frame->BtnGrad270->Click();
    // The angle is kept as -90 and not as 270.
    EXPECT_EQ(field->GetAngle(), -90);
    EXPECT_EQ(frame->FIDrehung->Value(), -90);
    frame->CBFixiert->click();
    EXPECT_TRUE(field->Locked);

    if (names.size() > 1) {
        // Takes whichever end of the list is not the current area, so the choice below really
        // changes the area.
        TLayoutBereich* other
            = names.back().second == Sheet.Area ? names.front().second : names.back().second;
        // Small round sizes, clearly different from the first area: 1000 tenths allow offsets up
        // to 100 mm, and margins of 50 on both sides leave a width of 900.
        other->BaseRect = TGPRectF(0, 0, 1000, 800);
        other->WorkRect = other->BaseRect;
        other->MarginLeft = other->MarginRight = other->MarginTop = other->MarginBottom = 50;
        other->BleedFlags = 0;
        Choose(frame->CBBereich, frame->CBBereich->Items().IndexOfObject(qintptr(other)));
        EXPECT_EQ(field->Bereich, other);
        EXPECT_EQ(frame->FIPosX->Max(), 100) << "the new area's range at once";
        EXPECT_EQ(frame->Core().MarginRect().Width, 900);
    }
    Close(TDlgFeldBild::Instance());
}
