// The picture settings frame in the picture field dialog: when a vignette renders, what each
// input writes, the enabling of the fade widths, the shape list and its samples, and a new
// field cancelled while a render waits.
#include "dialogs/layout/fra_bild.h"

#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_feld_bild.h"
#include "blends/blend_kinds.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

#include <QElapsedTimer>

using namespace dlgtest;

namespace {

class FraBildTest : public TDlgFeldTest {
public:
    // Prepare has to bind the field and pick the tab before Show. The returned frame belongs to
    // the shared dialog instance, so a test closes that dialog while its field is still alive.
    TFraBild* Open(TFeldBild* field)
    {
        TDlgFeldBild& dialog = TDlgFeldBild::Instance();
        dialog.Prepare(field, &Preview, TDlgFeldBild::TabBildInfos);
        Show(dialog);
        return dialog.FraBild;
    }
    // The five values all differ (10, 90, 0.2, 0.3, 0.4), so a value written to or read from the
    // wrong setting shows up in a comparison.
    std::unique_ptr<TFeldBild> VignetteField(bool differentWidths)
    {
        auto field = MakePictureField();
        TBildBasis& picture = *field->BildInfo;
        picture.Vignette = true;
        picture.VignettenForm = bfCircular;
        // Decides which width inputs can be used: true enables the separate horizontal and
        // vertical ones, false the single common one.
        picture.VerlAnders = differentWidths;
        picture.SetTransparenz(10);
        picture.SetDeckung(90);
        picture.VerlBreite = 0.2f;
        picture.VerlHorz = 0.3f;
        picture.VerlVert = 0.4f;
        return field;
    }
};

struct TVignetteValues {
    int Transparenz, Deckung;
    float Gleich, Horz, Vert;
    // The floats are compared exactly, without a tolerance, so a typed 37 must end up as the same
    // float as the literal 0.37f.
    bool operator==(const TVignetteValues&) const = default;
};

TVignetteValues ValuesOf(const TBildBasis& picture)
{
    return { picture.Transparenz, picture.Deckung, picture.VerlBreite, picture.VerlHorz, picture.VerlVert };
}

} // namespace

TEST(VignetteShapes, ListHoldsTheTwentyNineBlendKindsInPickerOrder)
{
    const auto& kinds = VignetteShapeKinds();
    EXPECT_EQ(kinds.front(), bfVert);
    EXPECT_EQ(kinds[1], bfVertR);
    EXPECT_EQ(kinds[9], bfDiagBackw);
    EXPECT_EQ(kinds.back(), bfDiagBR);
    // A set drops repeats, so the 29 below counts different kinds and not list entries.
    QSet<int> distinct(kinds.begin(), kinds.end());
    EXPECT_EQ(distinct.size(), 29);
    EXPECT_FALSE(distinct.contains(bfColor1));
    EXPECT_FALSE(distinct.contains(bfColor2));
    EXPECT_TRUE(VignetteShapeHasWidths(bfSquareM));
    EXPECT_TRUE(VignetteShapeHasWidths(bfOval));
    EXPECT_FALSE(VignetteShapeHasWidths(bfConic));
    EXPECT_FALSE(VignetteShapeHasWidths(bfToInner));
}

TEST(VignetteShapes, SamplesArePaintedOncePerKindFromWhiteToGrey)
{
    TVignetteSamples samples;
    // The reference is kept across the later calls and its pixels are read after a second kind was
    // painted, so the cache must not move or repaint images it has handed out.
    const QImage& circle = samples.Sample(bfCircular, QSize(120, 70));
    EXPECT_EQ(samples.PaintCount(), 1);
    // Comparing addresses proves that the stored image itself comes back; an equal copy would
    // fail.
    EXPECT_EQ(&samples.Sample(bfCircular, QSize(120, 70)), &circle);
    EXPECT_EQ(samples.PaintCount(), 1);
    samples.Sample(bfVert, QSize(120, 70));
    EXPECT_EQ(samples.PaintCount(), 2);
    // A circle: grey in the middle, white in the corners.
    EXPECT_EQ(qGray(circle.pixel(60, 35)), 128);
    EXPECT_GT(qGray(circle.pixel(1, 1)), 240);
    // A number that is no shape kind gives a null image, so callers can test for it instead of
    // drawing something arbitrary.
    EXPECT_TRUE(samples.Sample(99, QSize(10, 10)).isNull());
}

TEST_F(FraBildTest, StepRendersAtOnceTypedValueHalfASecondLater)
{
    auto field = VignetteField(false);
    TFraBild* frame = Open(field.get());
    // Cleared after opening, so that only renders caused by the inputs are counted.
    Renders = 0;
    // One step takes the value from 10 to 11 and renders within the call, so nothing may be left
    // waiting.
    StepUp(frame->IITransparenz);
    EXPECT_EQ(Renders, 1);
    EXPECT_FALSE(frame->RenderPending());
    EXPECT_EQ(field->BildInfo->Transparenz, 11);

    TypeInto(frame->IIDeckung, QStringLiteral("40"));
    QElapsedTimer sinceTyped;
    // Started before the input is left, because leaving it starts the delay. The measured time can
    // then only be longer than the real wait, never shorter.
    sinceTyped.start();
    Leave(frame->IIDeckung);
    EXPECT_EQ(field->BildInfo->Deckung, 40) << "stored at once";
    EXPECT_EQ(Renders, 1) << "rendered later";
    EXPECT_TRUE(frame->RenderPending());
    // A busy machine only makes the wait longer, so the half second is checked from below.
    while (Renders == 1 && sinceTyped.elapsed() < 5000)
        QTest::qWait(10);
    EXPECT_EQ(Renders, 2);
    // The bound is 450 and not 500 because a timer may fire slightly early.
    EXPECT_GE(sinceTyped.elapsed(), 450);
    EXPECT_FALSE(frame->RenderPending());
    Close(TDlgFeldBild::Instance());
}

TEST_F(FraBildTest, EachInputWritesOnlyItsOwnSetting)
{
    // Each row holds the fixture's values with 37 in exactly one place. Widths are typed as
    // percentages, so 37 is stored there as 0.37.
    struct TRow {
        const char* Input;
        bool Different;
        TVignetteValues Expected;
    };
    const TRow rows[] = {
        { "IITransparenz", false, { 37, 90, 0.2f, 0.3f, 0.4f } },
        { "IIDeckung", false, { 10, 37, 0.2f, 0.3f, 0.4f } },
        { "IIVerlGleich", false, { 10, 90, 0.37f, 0.3f, 0.4f } },
        { "IIVerlHorz", true, { 10, 90, 0.2f, 0.37f, 0.4f } },
        { "IIVerlVert", true, { 10, 90, 0.2f, 0.3f, 0.37f } },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Input);
        // Every row starts with new dialogs, so no state is carried over and no frame pointer from
        // an earlier row may be used.
        FreeFeldDialogs();
        auto field = VignetteField(row.Different);
        TFraBild* frame = Open(field.get());
        auto* input = frame->findChild<TIntInput*>(QLatin1String(row.Input));
        ASSERT_TRUE(input);
        // The Different column has to match the input: with the wrong width mode the input would
        // be disabled and typing would prove nothing.
        ASSERT_TRUE(input->isEnabled());
        TypeInto(input, QStringLiteral("37"));
        Leave(input);
        EXPECT_EQ(ValuesOf(*field->BildInfo), row.Expected);
        Close(TDlgFeldBild::Instance());
    }
}

TEST_F(FraBildTest, ShapesWithoutWidthsDisableTheFadeWidths)
{
    auto field = VignetteField(true);
    TFraBild* frame = Open(field.get());
    EXPECT_TRUE(frame->GBVerlauf->Enabled());
    EXPECT_TRUE(frame->PnVerlAnders->Enabled());
    EXPECT_FALSE(frame->PnVerlGleich->Enabled());
    // The order matters: two shapes without widths come first, then two with them, so the group is
    // switched off, stays off, and comes back on. The last one, bfRounded, is the shape expected
    // again further down.
    for (const auto& [kind, widths] : { std::pair { bfConic, false }, std::pair { bfVert, false },
             std::pair { bfCircular, true }, std::pair { bfRounded, true } }) {
        Renders = 0;
        // The entries carry their blend kind as object, so the lookup does not depend on the order
        // of the list.
        Choose(frame->CBVerlauf, frame->CBVerlauf->Items().IndexOfObject(kind));
        EXPECT_EQ(field->BildInfo->VignettenForm, kind);
        EXPECT_EQ(frame->GBVerlauf->Enabled(), widths) << BlendKindName(kind).toStdString();
        EXPECT_EQ(frame->IIVerlHorz->isEnabled(), widths);
        EXPECT_EQ(Renders, 1);
    }
    frame->RBVerlGleich->click();
    EXPECT_FALSE(field->BildInfo->VerlAnders);
    EXPECT_TRUE(frame->PnVerlGleich->Enabled());
    EXPECT_FALSE(frame->PnVerlAnders->Enabled());

    // Off keeps every setting; on again shows them.
    const TVignetteValues values = ValuesOf(*field->BildInfo);
    frame->CBVignette->click();
    EXPECT_FALSE(field->BildInfo->Vignette);
    EXPECT_FALSE(frame->IIDeckung->isEnabled());
    EXPECT_FALSE(frame->GBVerlauf->Enabled());
    EXPECT_EQ(ValuesOf(*field->BildInfo), values);
    EXPECT_EQ(field->BildInfo->VignettenForm, bfRounded);
    // The common width panel comes back and not the separate one, because VerlAnders was left
    // false before switching off.
    frame->CBVignette->click();
    EXPECT_TRUE(frame->PnVerlGleich->Enabled());
    Close(TDlgFeldBild::Instance());
}

TEST_F(FraBildTest, FadeTargetsAreStoredWithoutRendering)
{
    auto field = VignetteField(false);
    TFraBild* frame = Open(field.get());
    Renders = 0;
    frame->RBHintergrund->click();
    EXPECT_EQ(field->BildInfo->VignetteRand, 3);
    frame->RBSchwarz->click();
    EXPECT_EQ(field->BildInfo->VignetteRand, 1);
    // The fade target is stored without a render, yet it still counts as a change, so the apply
    // button must be enabled.
    EXPECT_EQ(Renders, 0);
    EXPECT_TRUE(TDlgFeldBild::Instance().Buttons()->BtnUebernehmen->isEnabled());
    Close(TDlgFeldBild::Instance());
}

// Run once under AddressSanitizer: without stopping the render timer on close, the render
// reached the picture of the deleted field.
TEST_F(FraBildTest, NewFieldCancelledWhileARenderWaitsIsDeletedSafely)
{
    // Released from its pointer because this test plays the caller, who owns a new field and must
    // delete it after a cancel.
    auto* field = MakePictureField().release();
    field->IsNew = true;
    field->BildInfo->Vignette = true;
    TDlgFeldBild& dialog = TDlgFeldBild::Instance();
    dialog.Prepare(field, &Preview, TDlgFeldBild::TabBildInfos);
    Show(dialog);
    TypeInto(dialog.FraBild->IIDeckung, QStringLiteral("55"));
    Leave(dialog.FraBild->IIDeckung);
    ASSERT_TRUE(dialog.FraBild->RenderPending());
    // Well below the half second delay, so the render is still waiting when the dialog is
    // discarded.
    QTest::qWait(100);
    dialog.Buttons()->BtnVerwerfen->Click();
    // Taken after the discard, so a render done by the discard itself is not held against the
    // later check.
    const int renders = Renders;
    const bool applied = Close(dialog);
    EXPECT_FALSE(applied);
    EXPECT_FALSE(dialog.FraBild->RenderPending());
    // The caller deletes a field that is still new.
    ASSERT_TRUE(field->IsNew);
    delete field;
    // Longer than the render delay: a timer that survived the close would fire in this time and
    // touch the deleted field.
    QTest::qWait(700);
    EXPECT_EQ(Renders, renders);
}

TEST_F(FraBildTest, ApplyRunsAPendingRenderFirst)
{
    auto field = VignetteField(false);
    TFraBild* frame = Open(field.get());
    TypeInto(frame->IIDeckung, QStringLiteral("60"));
    Leave(frame->IIDeckung);
    // Read while the render still waits, so the one extra render expected below is the pending
    // one, run by applying and not repeated on close.
    const int renders = Renders;
    TDlgFeldBild::Instance().Buttons()->BtnUebernehmen->Click();
    EXPECT_TRUE(Close(TDlgFeldBild::Instance()));
    EXPECT_EQ(Renders, renders + 1);
    EXPECT_FALSE(frame->RenderPending());
}
