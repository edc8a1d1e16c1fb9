// The shadow frame in the picture field dialog: the kind enables only its own group and keeps
// the values of the others, the width in millimetres, and what each control writes.
#include "dialogs/layout/fra_schatten.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_feld_bild.h"
#include "document/feld_schatten.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

#include <QLabel>

using namespace dlgtest;

namespace {

// Fixture that puts the shadow frame to work inside the picture field dialog, on a field whose
// shadow values are all set. Tests operate the controls and read the field's own Shadow.
class FraSchattenTest : public TDlgFeldTest {
public:
    // The dialog is one shared instance, so Prepare has to hand it the field, the preview and the
    // starting page before each showing. The tests close it at their end, while their field still
    // exists.
    TFraSchatten* Open(TFeldBild* field)
    {
        TDlgFeldBild& dialog = TDlgFeldBild::Instance();
        dialog.Prepare(field, &Preview, TDlgFeldBild::TabSchatten);
        Show(dialog);
        return dialog.FraSchatten;
    }
    // The three colours differ and the other values are set as well, so a value that gets lost or
    // lands in the wrong member shows up. The caller owns the field.
    std::unique_ptr<TFeldBild> ShadowField()
    {
        auto field = MakePictureField();
        TFeldSchatten& shadow = *field->Shadow;
        shadow.Kind = TFeldSchatten::skShadow;
        shadow.Direction = 2;
        shadow.Width = 35;
        shadow.ShadowColor = 0x80102030;
        shadow.GlowColor = 0xFF00FF00;
        shadow.GradientColor = 0xFF0000FF;
        shadow.HardShadow = true;
        return field;
    }
};

// Gives the shadow's stream as bytes, so a test can prove that nothing but the expected member
// changed.
QByteArray ShadowBytes(const TFeldSchatten& shadow)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer is gone before the bytes are taken, so they are complete.
        TWriter writer(&buffer);
        shadow.WriteToWriter(writer);
    }
    return buffer.data();
}

} // namespace

TEST_F(FraSchattenTest, OnlyTheChosenKindsGroupIsEnabled)
{
    struct TRow {
        int Kind;
        bool Width, Schatten, Gluehen, Verlauf;
    };
    // The width belongs to all kinds except 0, while each group box belongs to exactly one kind.
    const TRow rows[] = {
        { 0, false, false, false, false },
        { 1, true, true, false, false },
        { 2, true, false, true, false },
        { 3, true, false, false, true },
    };
    auto field = ShadowField();
    TFraSchatten* frame = Open(field.get());
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Kind);
        // The index in the list is the stored kind. The rows share one open dialog, so each step
        // must also disable the group of the step before.
        Choose(frame->CBSchattenArt, row.Kind);
        EXPECT_EQ(field->Shadow->Kind, row.Kind);
        EXPECT_EQ(frame->FIBreite->isEnabled(), row.Width);
        EXPECT_EQ(frame->GBSchatten->Enabled(), row.Schatten);
        EXPECT_EQ(frame->BtnSchattenUR->isEnabled(), row.Schatten);
        EXPECT_EQ(frame->CBHarterSchatten->isEnabled(), row.Schatten);
        EXPECT_EQ(frame->GBGluehen->Enabled(), row.Gluehen);
        // The colour box has an enabled state of its own besides that of the widget; it is usable
        // when both hold.
        EXPECT_EQ(frame->CBGluehFarbe->isEnabled() && frame->CBGluehFarbe->Enabled(), row.Gluehen);
        EXPECT_EQ(frame->GBVerlauf->Enabled(), row.Verlauf);
        // The choice of the kind and its label stay enabled even without an effect, otherwise
        // there would be no way back.
        EXPECT_TRUE(frame->CBSchattenArt->isEnabled());
        EXPECT_TRUE(frame->LbArt->isEnabled());
    }
    Close(TDlgFeldBild::Instance());
}

TEST_F(FraSchattenTest, NoEffectKeepsTheValuesAndShowsThemAgain)
{
    auto field = ShadowField();
    // Taken before the dialog opens, so a change made merely by loading would be noticed as well.
    const QByteArray settings = ShadowBytes(*field->Shadow);
    TFraSchatten* frame = Open(field.get());
    EXPECT_TRUE(frame->BtnSchattenOL->Down());
    // The width is stored in tenths of a millimetre: 35 reads 3.5.
    EXPECT_EQ(frame->FIBreite->Value(), 3.5);
    EXPECT_EQ(frame->CBSchattenFarbe->GetARGB(), 0x80102030u);
    Choose(frame->CBSchattenArt, TFeldSchatten::skNone);
    EXPECT_EQ(field->Shadow->Kind, TFeldSchatten::skNone);
    EXPECT_TRUE(TDlgFeldBild::Instance().Buttons()->BtnUebernehmen->isEnabled());
    Choose(frame->CBSchattenArt, TFeldSchatten::skShadow);
    // Kind went to none and back. Equal bytes mean that neither step touched width, direction,
    // colours or the hard edge.
    EXPECT_EQ(ShadowBytes(*field->Shadow), settings);
    EXPECT_TRUE(frame->BtnSchattenOL->Down());
    EXPECT_EQ(frame->FIBreite->Value(), 3.5);
    EXPECT_TRUE(frame->CBHarterSchatten->Checked());
    Close(TDlgFeldBild::Instance());
}

TEST_F(FraSchattenTest, EachControlWritesItsOwnValue)
{
    auto field = ShadowField();
    TFraSchatten* frame = Open(field.get());
    TypeInto(frame->FIBreite, QStringLiteral("2,5"));
    Leave(frame->FIBreite);
    EXPECT_EQ(field->Shadow->Width, 25);

    controlstest::Click(frame->BtnSchattenOR);
    EXPECT_EQ(field->Shadow->Direction, 3);
    EXPECT_TRUE(frame->BtnSchattenOR->Down());
    EXPECT_FALSE(frame->BtnSchattenOL->Down()) << "one group";
    frame->CBHarterSchatten->click();
    EXPECT_FALSE(field->Shadow->HardShadow);

    // A colour the user confirmed in the colour dialog arrives as the box's change.
    const std::pair<TOskColorBox*, ARGB TFeldSchatten::*> boxes[] = {
        { frame->CBSchattenFarbe, &TFeldSchatten::ShadowColor },
        { frame->CBGluehFarbe, &TFeldSchatten::GlowColor },
        { frame->CBVerlaufFarbe, &TFeldSchatten::GradientColor },
    };
    ARGB colour = 0x40AA5500;
    for (const auto& [box, member] : boxes) {
        const TFeldSchatten before = *field->Shadow;
        box->SetARGB(colour);
        box->OnChanged(box);
        EXPECT_EQ((*field->Shadow).*member, colour);
        TFeldSchatten expected = before;
        // The expected record is the earlier one with a single member replaced. Comparing whole
        // streams also catches a box that writes a second member.
        expected.*member = colour;
        EXPECT_EQ(ShadowBytes(*field->Shadow), ShadowBytes(expected));
        // Each box gets its own colour, 0x40AA5500, then 0x41AB5601, then 0x42AC5702, so a
        // leftover from the previous box cannot pass for a correct write.
        colour += 0x01010101;
    }

    const int shown = Renders;
    // Cleared so that a rectangle found afterwards can come only from the change of kind.
    Preview.Invalidated = QRectF();
    Choose(frame->CBSchattenArt, TFeldSchatten::skGlow);
    EXPECT_FALSE(Preview.Invalidated.isEmpty()) << "the page view repaints the field";
    EXPECT_EQ(Renders, shown) << "a shadow needs no picture render";
    Close(TDlgFeldBild::Instance());
}

TEST(ShadowGlyphs, ShadowLiesTowardsItsDirection)
{
    for (uint8_t direction = 0; direction < 4; ++direction) {
        const QImage glyph = ShadowDirectionGlyph(direction);
        // Directions 0 to 3 run bottom right, bottom left, top left, top right. Direction 2, for
        // example, is probed at (1, 1), and its opposite corner at (14, 14) must be transparent.
        const int x = direction == 0 || direction == 3 ? 14 : 1;
        const int y = direction == 0 || direction == 1 ? 14 : 1;
        EXPECT_EQ(qGray(glyph.pixel(x, y)), 96) << int(direction);
        const int ox = 15 - x;
        const int oy = 15 - y;
        EXPECT_EQ(qAlpha(glyph.pixel(ox, oy)), 0) << int(direction);
    }
}
