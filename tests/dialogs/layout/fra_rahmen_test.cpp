// The border frame on a line of its own: the gap tab follows the dash kind, the stroke rows
// (adding copies the last, the buttons by position, deleting through a row's own button),
// the border tick changing only the flag, and what the brush controls write.
#include "dialogs/layout/fra_rahmen.h"

#include "controls/blend_picker.h"
#include "controls/check_boxes.h"
#include "controls/check_page.h"
#include "controls/color_box.h"
#include "controls/hatch_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "controls/texture_box.h"
#include "fills/line_info.h"
#include "fills/textures.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"

#include <QPointer>

using namespace dlgtest;

namespace {

// Serialises the line through its own WriteToWriter into memory, so two states of a line can be
// compared in one step. Whatever the stream carries takes part in the comparison; a value that is
// not written would go unnoticed.
QByteArray LineBytes(const TLineInfo& line)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before the buffer is read, so nothing it may
        // still put out on destruction is missing from the result.
        TWriter writer(&buffer);
        line.WriteToWriter(writer);
    }
    return buffer.data();
}

// Fixture with one dashed line of three strokes, loaded into a frame that edits the line in place.
// Tests therefore act on the controls of Frame and read the outcome straight from Line, with
// Changes counting the notifications.
class FraRahmenTest : public TDlgFeldTest {
public:
    void SetUp() override
    {
        TDlgFeldTest::SetUp();
        Line = std::make_unique<TLineInfo>(2, 0xFF00FFFF, 0xFF0000FF, 5.0F);
        // A dash kind other than 0 makes the gap tab available from the start, which the tests of
        // that tab rely on.
        Line->DashKind = 3;
        Line->MultiLine = true;
        // Emptying the list first makes the three strokes below the whole content, whatever the
        // constructor put there.
        Line->Strokes->Clear();
        // The strokes differ in colour, start and width, so a test can tell from any of these
        // values which stroke a row shows. Starts and widths are fractions: 0.35 appears as 35 in
        // the row's input.
        Line->Strokes->Add(std::make_unique<TMultiLineInfo>(0xFFFF0000, 0.0F, 0.3F));
        Line->Strokes->Add(std::make_unique<TMultiLineInfo>(0xFF00A000, 0.35F, 0.3F));
        Line->Strokes->Add(std::make_unique<TMultiLineInfo>(0x800000FF, 0.7F, 0.25F));
        Host = std::make_unique<QWidget>();
        Host->resize(560, 330);
        // The frame is a child of Host and is freed with it, so nothing here deletes it.
        Frame = new TFraRahmen3(Host.get());
        Frame->setGeometry(0, 0, 560, 330);
        Frame->OnChange = [this](QObject*) { ++Changes; };
        Host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
        controlstest::WaitActive(Host.get());
        Frame->LoadLineInfo(Line.get(), true, nullptr);
        controlstest::Settle();
        // Reset after loading, so the tests count just the notifications their own edits cause.
        Changes = 0;
    }

    void TearDown() override
    {
        // The host and its frame go first, while the line they work on is still alive.
        Host.reset();
        // Objects released with deleteLater wait for this event. Sending it here frees them before
        // the base class tears down what they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TDlgFeldTest::TearDown();
    }

    // Clicks the box in the tab of a page.
    void ClickTabBox(TCheckTabSheet* sheet)
    {
        // The click goes to the page control itself, at the centre of the rectangle it reports for
        // the box of this tab, because the box is addressed by tab index and not as a widget.
        QTest::mouseClick(Frame->CPCRahmen, Qt::LeftButton, Qt::NoModifier,
            Frame->CPCRahmen->CheckBoxRect(sheet->TabIndex()).center());
        controlstest::Settle();
    }

    // Owned here while the frame holds a plain pointer to it, so it has to outlive Host.
    std::unique_ptr<TLineInfo> Line;
    std::unique_ptr<QWidget> Host;
    // Owned by Host; invalid once TearDown has reset it.
    TFraRahmen3* Frame = nullptr;
    int Changes = 0;
};

} // namespace

TEST_F(FraRahmenTest, TheGapTabShowsOnlyForDashedLines)
{
    EXPECT_TRUE(Frame->TSInverse->TabShowing());
    // The gap page is made the active one first, so hiding its tab also has to move the control to
    // another page.
    Frame->CPCRahmen->SetActivePage(Frame->TSInverse);
    // The entry is looked up by the dash kind stored with it, so the test does not depend on the
    // order of the list.
    Choose(Frame->CBDashStyle, Frame->CBDashStyle->Items().IndexOfObject(0));
    EXPECT_EQ(Line->DashKind, 0);
    EXPECT_FALSE(Frame->TSInverse->TabShowing());
    EXPECT_EQ(Frame->CPCRahmen->ActivePage(), Frame->TSFuellung);
    // Hiding the tab and changing the page belong to the same edit and add no notification of
    // their own.
    EXPECT_EQ(Changes, 1);

    Choose(Frame->CBDashStyle, Frame->CBDashStyle->Items().IndexOfObject(5));
    EXPECT_EQ(Line->DashKind, 5);
    EXPECT_TRUE(Frame->TSInverse->TabShowing());

    // Loading a solid line hides it as well.
    Line->DashKind = 0;
    // Kind 5 had the tab showing just before, so it is the loading that has to hide it.
    Frame->LoadLineInfo(Line.get(), true, nullptr);
    EXPECT_FALSE(Frame->TSInverse->TabShowing());
}

TEST_F(FraRahmenTest, AddingALineCopiesTheLastStroke)
{
    Frame->CPCRahmen->SetActivePage(Frame->TSMultiLines);
    controlstest::Click(Frame->ImgButton1);
    // An assertion, because the item and row with index 3 read below exist only if the line was
    // added.
    ASSERT_EQ(Line->Strokes->GetCount(), 4);
    const TMultiLineInfo* added = Line->Strokes->GetItem(3);
    EXPECT_EQ(added->GetColor(), 0x800000FFu);
    EXPECT_FLOAT_EQ(added->GetStart(), 0.7F);
    EXPECT_FLOAT_EQ(added->GetStrokeWidth(), 0.25F);
    ASSERT_EQ(Frame->Rows().size(), 4);
    TFraMultiLine* row = Frame->Rows()[3];
    // The row must refer to the very object in the list, otherwise its edits would not reach the
    // line.
    EXPECT_EQ(row->Stroke(), added);
    EXPECT_EQ(row->CBLineColor->GetARGB(), 0x800000FFu);
    // Fractions are shown as percentages: start 0.7 reads 70 and width 0.25 reads 25.
    EXPECT_EQ(row->IILinePos->Value(), 70);
    EXPECT_EQ(row->IILineWidth->Value(), 25);
    EXPECT_TRUE(Frame->Rows()[2]->BtnMoveDown->isEnabled()) << "the former last row was reloaded";
    EXPECT_EQ(Changes, 1);
}

TEST_F(FraRahmenTest, RowButtonsFollowThePosition)
{
    struct TRow {
        int Count;
        int Index;
        bool Up, Down, Delete;
    };
    // The first row cannot go up, the last cannot go down, and a single stroke cannot be deleted.
    // With three strokes the middle row is the one that has all three buttons.
    const TRow rows[] = {
        { 1, 0, false, false, false },
        { 2, 0, false, true, true },
        { 2, 1, true, false, true },
        { 3, 1, true, true, true },
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Index << " of " << r.Count);
        Line->Strokes->Clear();
        for (int i = 0; i < r.Count; ++i)
            Line->Strokes->Add(std::make_unique<TMultiLineInfo>(0xFF000000, 0.1F * float(i), 0.2F));
        // The list was changed behind the frame's back, so the rows must be bound to the new
        // strokes by loading again before any of them is used.
        Frame->LoadLineInfo(Line.get(), true, nullptr);
        ASSERT_EQ(Frame->Rows().size(), r.Count);
        TFraMultiLine* row = Frame->Rows()[r.Index];
        EXPECT_EQ(row->BtnMoveUp->isEnabled(), r.Up);
        EXPECT_EQ(row->BtnMoveDown->isEnabled(), r.Down);
        EXPECT_EQ(row->BtnDelete->isEnabled(), r.Delete);
    }
    // Without "Überlagerte Linien" every row button is off; ticking brings the rules back.
    ClickTabBox(Frame->TSMultiLines);
    EXPECT_FALSE(Line->MultiLine);
    // The loop ended with three strokes, so row 1 is the middle one and had every button enabled.
    // That it is off now comes from the cleared tick alone.
    EXPECT_FALSE(Frame->Rows()[1]->BtnMoveUp->isEnabled());
    EXPECT_FALSE(Frame->Rows()[1]->BtnDelete->isEnabled());
    ClickTabBox(Frame->TSMultiLines);
    EXPECT_TRUE(Line->MultiLine);
    EXPECT_TRUE(Frame->Rows()[1]->BtnMoveUp->isEnabled());
    // Ticking applies the rules by position again instead of enabling everything: the first row
    // still cannot go up.
    EXPECT_FALSE(Frame->Rows()[0]->BtnMoveUp->isEnabled());
}

TEST_F(FraRahmenTest, MovingARowExchangesTheStrokes)
{
    // The addresses are kept to show that the objects themselves change places, not just their
    // values.
    TMultiLineInfo* first = Line->Strokes->GetItem(0);
    TMultiLineInfo* second = Line->Strokes->GetItem(1);
    Frame->CPCRahmen->SetActivePage(Frame->TSMultiLines);
    controlstest::Settle();
    QTest::mouseClick(Frame->Rows()[1]->BtnMoveUp, Qt::LeftButton);
    controlstest::Settle();
    EXPECT_EQ(Line->Strokes->GetItem(0), second);
    EXPECT_EQ(Line->Strokes->GetItem(1), first);
    EXPECT_EQ(Frame->Rows()[0]->Stroke(), second);
    // The first row now shows the stroke that starts at 0.35.
    EXPECT_EQ(Frame->Rows()[0]->IILinePos->Value(), 35);
    // Row 1 holds the former first stroke after the first move. Moving it down as well gives the
    // order second, third, first.
    QTest::mouseClick(Frame->Rows()[1]->BtnMoveDown, Qt::LeftButton);
    controlstest::Settle();
    EXPECT_EQ(Line->Strokes->GetItem(2), first);
    EXPECT_EQ(Changes, 2);
}

TEST_F(FraRahmenTest, DeletingTheLastStrokeThroughItsOwnButtonLeavesTwoBoundRows)
{
    Frame->CPCRahmen->SetActivePage(Frame->TSMultiLines);
    controlstest::Settle();
    // A QPointer turns null when its object is destroyed, which lets the test see the exact moment
    // the row goes.
    QPointer<TFraMultiLine> last = Frame->Rows()[2];
    QTest::mouseClick(last->BtnDelete, Qt::LeftButton);
    // Its own button's handler is still on the stack: the row goes afterwards, unbound.
    ASSERT_FALSE(last.isNull()) << "the row was freed inside its own click handler";
    EXPECT_EQ(last->Stroke(), nullptr);
    EXPECT_FALSE(last->isVisible());
    controlstest::Settle();
    // Settling alone is not relied on to carry out a deferred deletion; the event is sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull()) << "the released row is gone once its handler returned";
    ASSERT_EQ(Line->Strokes->GetCount(), 2);
    ASSERT_EQ(Frame->Rows().size(), 2);
    // The remaining rows must match the list in order and carry consecutive indexes, since their
    // buttons act by position.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Frame->Rows()[i]->Stroke(), Line->Strokes->GetItem(i));
        EXPECT_EQ(Frame->Rows()[i]->Index(), i);
    }
    EXPECT_FALSE(Frame->Rows()[1]->BtnMoveDown->isEnabled());
    EXPECT_EQ(Changes, 1);

    // Deleting the first shifts the rest up; the one left cannot be deleted.
    QTest::mouseClick(Frame->Rows()[0]->BtnDelete, Qt::LeftButton);
    controlstest::Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Frame->Rows().size(), 1);
    // Red was first and is deleted, blue went before it, so the green stroke is what remains.
    EXPECT_EQ(Line->Strokes->GetItem(0)->GetColor(), 0xFF00A000u);
    EXPECT_EQ(Frame->Rows()[0]->CBLineColor->GetARGB(), 0xFF00A000u);
    EXPECT_FALSE(Frame->Rows()[0]->BtnDelete->isEnabled());
}

TEST_F(FraRahmenTest, ClearingTheBorderChangesOnlyTheFlag)
{
    // Taken before the click, as the reference for the line's whole stream.
    const QByteArray before = LineBytes(*Line);
    Frame->CPRahmen->CheckBox()->click();
    controlstest::Settle();
    EXPECT_FALSE(Frame->BorderOn());
    // The border state is asked from the frame; the bytes of the line do not change, so switching
    // the border off loses none of its settings.
    EXPECT_EQ(LineBytes(*Line), before);
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Frame->FIDicke->isEnabled());
    Frame->CPRahmen->CheckBox()->click();
    controlstest::Settle();
    EXPECT_TRUE(Frame->BorderOn());
    // The tick brings back the rules inside, not everything.
    EXPECT_TRUE(Frame->CBFVerlauf->Enabled());
    // The line's brush is a blending here, so the gradient control comes back while the texture
    // box stays disabled.
    EXPECT_FALSE(Frame->MBFMuster->Enabled());
}

TEST_F(FraRahmenTest, ThicknessIsStoredInTenthsAndBadValuesAreRefused)
{
    // Typed with a decimal comma: 2.5 on screen becomes 25.0 in the line.
    TypeInto(Frame->FIDicke, QStringLiteral("2,5"));
    Leave(Frame->FIDicke);
    EXPECT_FLOAT_EQ(Line->Width, 25.0F);
    TypeInto(Frame->FIDicke, QStringLiteral("25"));
    Leave(Frame->FIDicke);
    // Had the input been accepted, 25 would have been stored as 250. The line keeps the value from
    // before.
    EXPECT_FLOAT_EQ(Line->Width, 25.0F);
    // Exactly one message: the valid entry before raised none.
    EXPECT_EQ(Messages, QStringList { QStringLiteral("Fehlerhafter Wert!") });
}

TEST_F(FraRahmenTest, PositionAndDashCapButtonsWriteTheirCodes)
{
    Frame->BtnLinePosOuter->Click();
    EXPECT_EQ(Line->Position, lpOuter);
    Frame->BtnLinePosInner->Click();
    EXPECT_EQ(Line->Position, lpInner);
    Frame->BtnDashCapTriangle->Click();
    EXPECT_EQ(Line->DashCap, DashCapTriangle);
    Frame->BtnDashCapRound->Click();
    EXPECT_EQ(Line->DashCap, DashCapRound);
    // Loading goes the other way, from the stored codes to the buttons. The last choice of each
    // group must come up pressed, and position and cap must not disturb each other.
    Frame->LoadLineInfo(Line.get(), true, nullptr);
    EXPECT_TRUE(Frame->BtnDashCapRound->Down());
    EXPECT_TRUE(Frame->BtnLinePosInner->Down());
    EXPECT_FALSE(Frame->BtnLinePosCenter->Down());
}

TEST_F(FraRahmenTest, GapFillEditsReachTheLine)
{
    // The line's brush and the gaps' brush are edited alike, each into its own fill.
    Frame->CPCRahmen->SetActivePage(Frame->TSInverse);
    controlstest::Settle();
    EXPECT_FALSE(Line->GapFill->Visible);
    // While the gap fill is switched off its kinds cannot be chosen, so the box in the tab has to
    // be ticked first.
    EXPECT_FALSE(Frame->RBISchraffur->isEnabled());
    ClickTabBox(Frame->TSInverse);
    EXPECT_TRUE(Line->GapFill->Visible);
    controlstest::Click(Frame->RBISchraffur);
    EXPECT_EQ(Line->GapFill->Code, fillHatch);
    EXPECT_TRUE(Frame->PnISchraffur->Enabled());
    EXPECT_FALSE(Frame->CBIVerlauf->Enabled());
    Choose(Frame->CBISchraffur, 7);
    // The index in the hatch list is the style number itself.
    EXPECT_EQ(Line->GapFill->Hatch->Hatch.Style, 7);
    Frame->CBIVGFarbe->SetARGB(0xFF112233);
    // The handler is called by hand after setting the colour, to stand for a colour the user
    // picked.
    Frame->CBIVGFarbe->OnChanged(Frame->CBIVGFarbe);
    EXPECT_EQ(Line->GapFill->Hatch->Hatch.ForeColor, 0xFF112233u);
    // The hatch box takes over the new foreground, so its samples match what the line will get.
    EXPECT_EQ(Frame->CBISchraffur->ForeARGB(), 0xFF112233u);
    EXPECT_EQ(Line->LineFill->Code, fillBlending) << "the line's own brush stays";
    // The style of the line's own hatch is checked too, because the kind alone would not reveal
    // that both brushes share one hatch record.
    EXPECT_NE(Line->LineFill->Hatch->Hatch.Style, 7);

    Frame->CPCRahmen->SetActivePage(Frame->TSFuellung);
    controlstest::Click(Frame->RBFMuster);
    EXPECT_EQ(Line->LineFill->Code, fillTexture);
    EXPECT_TRUE(Frame->MBFMuster->Enabled());
    // Choosing the kind at once stores the texture the box is showing; no separate pick is needed.
    EXPECT_EQ(Line->LineFill->Texture->Texture, Frame->MBFMuster->GetTexture());
}

// Saves a picture of the stroke page and of the fill page for looking at; the row count is the one
// thing checked.
TEST_F(FraRahmenTest, BorderFrameWithThreeStrokesArtifact)
{
    Frame->CPCRahmen->SetActivePage(Frame->TSMultiLines);
    controlstest::Settle();
    controlstest::SaveGrab(Frame, QStringLiteral("fra_rahmen_three_strokes"));
    Frame->CPCRahmen->SetActivePage(Frame->TSFuellung);
    controlstest::Settle();
    controlstest::SaveGrab(Frame, QStringLiteral("fra_rahmen_line_fill"));
    EXPECT_EQ(Frame->Rows().size(), 3);
}

TEST(FraRahmenGlyphs, PositionAndCapPicturesDiffer)
{
    // QImage compares size and pixels, so each inequality means the user can tell the two pictures
    // apart.
    const QImage centre = LinePositionGlyph(lpCentre);
    EXPECT_NE(centre, LinePositionGlyph(lpInner));
    EXPECT_NE(centre, LinePositionGlyph(lpOuter));
    EXPECT_NE(LinePositionGlyph(lpInner), LinePositionGlyph(lpOuter));
    const QImage flat = DashCapGlyph(DashCapFlat);
    EXPECT_NE(flat, DashCapGlyph(DashCapRound));
    EXPECT_NE(flat, DashCapGlyph(DashCapTriangle));
    EXPECT_NE(DashCapGlyph(DashCapRound), DashCapGlyph(DashCapTriangle));
    EXPECT_EQ(centre.size(), QSize(16, 16));
}
