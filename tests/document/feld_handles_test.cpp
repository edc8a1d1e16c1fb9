/*
 * Checks how a field draws and finds its selection handles on a preview, and how it answers point
 * and band tests and shows its tree row, draft view and shadow. A test builds a TTestFeld from x,
 * y, width and height and gives it a fake preview or none. DrawHandlesOnPreview leaves the
 * rectangles in HandleRects that HitTestHandles relies on, so drawing comes before hit testing. A
 * turn takes SetAngle and then Recalc. The field tree and the number format are program-wide
 * state, which a test puts back before it ends.
 */
#include "base/formatting.h"
#include "base/program_state.h"
#include "document/feld_handles.h"
#include "platform/gdiplus/gp_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using namespace fieldtest;

namespace {

class FeldHandlesTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
};

// Zoom 1: one pixel per sheet unit (r = 1); zoom 1/4: four units per pixel (r = 4). On a
// screen scaled by 2 the image has two pixels per unit at zoom 1, and a handle still covers 14
// logical pixels, so 14 units.
TEST_F(FeldHandlesTest, HandleRectanglesOfAnUnturnedFieldAtTwoZoomsAndTwoScreenScales)
{
    // Size is 14 * Ratio / Scale: 14 * 2 / 0.5 gives 56. Scale already contains the screen's
    // ratio, so zoom 1 on the doubled screen is the pair 2.0, 2.0.
    const struct {
        double Scale, Ratio;
        int Size;
    } cases[] = { { 1.0, 1.0, 14 }, { 0.25, 1.0, 56 }, { 2.0, 2.0, 14 }, { 0.5, 2.0, 56 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Scale);
        SCOPED_TRACE(c.Ratio);
        TFakePreview preview(c.Scale);
        preview.Ratio = c.Ratio;
        TTestFeld field(Fixture.Area, &preview, 100, 200, 300, 100);
        field.DrawHandlesOnPreview();
        const int s = c.Size;
        // Handles lie outside the field and touch it: with s = 14 the first one covers 86..100 by
        // 186..200 and ends at the field's top left corner.
        EXPECT_EQ(field.HandleRects[1], (TRect { 100 - s, 200 - s, 100, 200 }));
        // Middle handles are centred on their side: for s = 14 the left edge is 100 + 286 / 2 =
        // 243, for s = 56 it is 222.
        const int e = int(std::lround(100 + (300 - s) / 2.0));
        const int f = int(std::lround(200 + (100 - s) / 2.0));
        EXPECT_EQ(field.HandleRects[2], (TRect { e, 200 - s, e + s, 200 }));
        EXPECT_EQ(field.HandleRects[4], (TRect { 400, f, 400 + s, f + s }));
        EXPECT_EQ(field.HandleRects[5], (TRect { 400, 300, 400 + s, 300 + s }));
        EXPECT_EQ(field.HandleRects[8], (TRect { 100 - s, f, 100, f + s }));
    }
}

struct THitCase {
    const char* Name;
    int X, Y;
    int Code;
};

// Hit codes count row by row from the top left, with 5 for the field itself, while HandleRects
// runs clockwise. The right middle is therefore code 6 but rectangle 4. Right and bottom edges
// don't belong to a rectangle: the right handle covers 400..414, so x 414 already misses.
TEST_F(FeldHandlesTest, HitTestTable)
{
    TFakePreview preview(1.0);
    TTestFeld field(Fixture.Area, &preview, 100, 200, 300, 100);
    field.DrawHandlesOnPreview();
    const THitCase cases[] = {
        { "inside", 250, 250, 5 },
        { "on the edge", 100, 200, 5 },
        { "top-left handle", 95, 195, 1 },
        { "top middle", 250, 190, 2 },
        { "top-right", 405, 195, 3 },
        { "left middle", 90, 250, 4 },
        { "right middle", 410, 250, 6 },
        { "bottom-left", 90, 310, 7 },
        { "bottom middle", 250, 305, 8 },
        { "bottom-right", 410, 310, 9 },
        { "right of the handle", 414, 250, 0 },
        { "far away", 800, 800, 0 },
    };
    for (const THitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(field.HitTestHandles(c.X, c.Y), c.Code);
    }
    // The same far point answered 0 in the table; a locked field answers 11 there.
    field.Locked = true;
    EXPECT_EQ(field.HitTestHandles(800, 800), 11);
}

TEST_F(FeldHandlesTest, TurnModeAnswersTurnHandlesOnly)
{
    TFakePreview preview(1.0);
    TTestFeld field(Fixture.Area, &preview, 100, 100, 200, 100);
    field.SetAngle(30);
    field.Recalc();
    field.RotateMode = true;
    field.DrawHandlesOnPreview();
    // Turn mode keeps the corners and parks the side handles at -1. That is an empty rectangle, so
    // the point (-1, -1) below must still miss.
    for (int i : { 2, 4, 6, 8 })
        EXPECT_EQ(field.HandleRects[size_t(i)], (TRect { -1, -1, -1, -1 }));
    const TRect& corner = field.HandleRects[3];
    // A turn handle is twice as wide as the 14 of a normal one at this zoom, and it answers 10 in
    // place of a corner code.
    EXPECT_EQ(corner.Right - corner.Left, 28);
    EXPECT_EQ(field.HitTestHandles(corner.Left + 3, corner.Top + 3), 10);
    EXPECT_EQ(field.HitTestHandles(-1, -1), 0);
    EXPECT_EQ(field.HitTestHandles(200, 150), 5); // in the turned region
}

TEST_F(FeldHandlesTest, PaintingClearsTheHandles)
{
    TFakePreview preview(1.0);
    TTestFeld field(Fixture.Area, &preview, 100, 200, 300, 100);
    field.DrawHandlesOnPreview();
    QImage canvas(8, 8, QImage::Format_ARGB32_Premultiplied);
    TGPGraphics graphics(&canvas);
    // Painting goes to a separate canvas, so the answer changes through the field's own handle
    // state. Before the paint, (95, 195) lies in the top left handle.
    field.Paint(graphics, TPaintContext());
    EXPECT_EQ(field.HitTestHandles(95, 195), 0);
}

// Every kind of mark drawn twice leaves the screen as it was.
TEST_F(FeldHandlesTest, ExclusiveOrDrawnTwiceRestoresTheScreen)
{
    struct TCase {
        const char* Name;
        REAL Angle;
        bool Locked;
        bool RotateMode;
    } cases[] = {
        { "unturned", 0, false, false },
        { "unturned locked", 0, true, false },
        { "turned", 30, false, false },
        { "turned locked", 30, true, false },
        { "turn mode", 30, false, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakePreview preview(0.5);
        const QImage before = preview.Image.copy();
        TTestFeld field(Fixture.Area, &preview, 200, 200, 300, 200);
        field.SetAngle(c.Angle);
        field.Recalc();
        field.Locked = c.Locked;
        field.RotateMode = c.RotateMode;
        field.Selected = true;
        field.DrawHandlesOnPreview();
        field.DrawSelectionOutline();
        // Guards the comparison at the end, which marks that draw nothing would also pass.
        EXPECT_NE(preview.Image, before);
        testsupport::SaveArtifact(preview.Image,
            QStringLiteral("field_handles_%1").arg(QString::fromLatin1(c.Name).replace(' ', '_')));
        // A mark vanishes when it is drawn an even number of times, since a ^ m ^ m = a; the order
        // of the two marks doesn't matter.
        field.DrawSelectionOutline();
        field.DrawHandlesOnPreview();
        EXPECT_EQ(preview.Image, before);
    }
}

TEST_F(FeldHandlesTest, HoverRestoresTheOldHandleBeforeHighlightingTheNext)
{
    TFakePreview preview(0.5);
    TTestFeld field(Fixture.Area, &preview, 200, 200, 300, 200);
    field.SetAngle(30);
    field.Recalc();
    field.DrawHandlesOnPreview();
    const QImage shown = preview.Image.copy();
    field.UpdateHoverHandle(6); // right middle: handle 4
    EXPECT_EQ(field.HoverHandle, 4);
    const QImage hovered = preview.Image.copy();
    EXPECT_NE(hovered, shown);
    // Repeating the same code must not draw: a second exclusive-or would erase the highlight. The
    // change counter also catches a pair of draws that cancel out.
    const int changes = preview.Changes;
    field.UpdateHoverHandle(6);
    EXPECT_EQ(preview.Changes, changes);
    EXPECT_EQ(preview.Image, hovered);
    testsupport::SaveArtifact(preview.Image, QStringLiteral("field_handles_hover"));
    field.UpdateHoverHandle(9);
    EXPECT_EQ(field.HoverHandle, 5);
    // Code 0 takes the last highlight away. The image equals the first one again only if handle 4
    // was restored on the way to handle 5 as well.
    field.UpdateHoverHandle(0);
    EXPECT_EQ(field.HoverHandle, 0);
    EXPECT_EQ(preview.Image, shown);
}

TEST_F(FeldHandlesTest, ContainsLiesInBandAndAreaTests)
{
    TTestFeld field(Fixture.Area, nullptr, 100, 100, 200, 100);
    EXPECT_TRUE(field.LiesInBand(TGPRectF(50, 50, 300, 200)));
    // The field spans x 100..300 and this band starts at 150, so an unturned field has to lie in
    // the band whole.
    EXPECT_FALSE(field.LiesInBand(TGPRectF(150, 50, 300, 200)));
    EXPECT_TRUE(field.HitTestInBereich(150, 150, nullptr));
    EXPECT_FALSE(field.HitTestInBereich(150, 150, Fixture.Sheet.GetBereich(1, 0)));
    // The mask has one bit per PositionCode: a code of 2 gives 4, and the complement stands for
    // all the other kinds.
    const uint8_t ownKind = uint8_t(1u << Fixture.Area->PositionCode);
    EXPECT_TRUE(field.HitTestForBereichKinds(150, 150, ownKind));
    EXPECT_FALSE(field.HitTestForBereichKinds(150, 150, uint8_t(~ownKind)));
    field.SetAngle(45);
    field.Recalc();
    EXPECT_TRUE(field.ContainsPoint(TGPPointF(200, 150)));
    // From the centre the point is (-95, -45), which along the axes turned by 45 degrees is about
    // (-35, -99); 99 exceeds the half height of 50.
    EXPECT_FALSE(field.ContainsPoint(TGPPointF(105, 105))); // a corner of the unturned rectangle
    EXPECT_TRUE(field.LiesInBand(TGPRectF(195, 145, 10, 10)));
}

TEST_F(FeldHandlesTest, TreeEntryCaptionImagesAndSelection)
{
    // Captions follow the program's number format; pin the German one the program shows.
    const TFormatSettings saved = DefaultFormatSettings();
    DefaultFormatSettings().DecimalSeparator = u',';
    // The destructor puts the settings back on every way out of the test, an exception included.
    struct TRestore {
        TFormatSettings Saved;
        ~TRestore() { DefaultFormatSettings() = Saved; }
    } restore { saved };
    TFakeTree tree;
    SetFieldTree(&tree);
    TFakePreview preview(1.0);
    TTestFeld field(Fixture.Area, &preview, 125, 300, 200, 100);
    field.TreeNode = tree.AddNode(nullptr, &field, nullptr);
    field.UpdateTreeNode();
    TFakeNode& node = TFakeTree::Of(field.TreeNode);
    // The caption shows the position divided by ten with one decimal: 125 becomes 12,5.
    EXPECT_EQ(node.Caption, QStringLiteral("Position: 12,5 / 30,0"));
    EXPECT_EQ(node.Image, 65);
    field.Kind = fkForm;
    field.UpdateTreeNode();
    EXPECT_EQ(node.Caption, QStringLiteral("Form: 12,5 / 30,0"));
    field.MarkTreeNodeSelected(true);
    EXPECT_TRUE(node.Selected);
    EXPECT_EQ(node.Image, 73);
    EXPECT_EQ(preview.Invalidated, QRectF(125, 300, 200, 100));
    field.DeselectTreeNode();
    EXPECT_FALSE(node.Selected);
    EXPECT_EQ(node.Image, 66);
    // The tree is a local object, so the global pointer to it has to be cleared before it goes.
    SetFieldTree(nullptr);
}

} // namespace

namespace {

TEST_F(FeldHandlesTest, DraftViewFillsTheFieldAroundItsCentre)
{
    TTestFeld field(Fixture.Area, nullptr, 20, 10, 40, 20);
    QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
    for (bool draft : { false, true }) {
        SCOPED_TRACE(draft);
        canvas.fill(Qt::white);
        TFlagGuard guard(DisplayOptions.Entwurf, draft);
        TGPGraphics graphics(&canvas);
        // The origin moves to the field's centre, so LocalRect runs from -20 to 20 and from -10 to
        // 10, and the centre lands on pixel (40, 20).
        const GraphicsState state = GraphicsState(field.BeginRotatedPaint(graphics));
        EXPECT_EQ(field.LocalRect, TGPRectF(-20, -10, 40, 20));
        field.Paint(graphics, TPaintContext());
        graphics.Restore(state);
        EXPECT_EQ(canvas.pixel(40, 20), draft ? qRgb(192, 192, 192) : qRgb(255, 255, 255));
        EXPECT_EQ(canvas.pixel(10, 5), qRgb(255, 255, 255));
    }
}

} // namespace

namespace {

TEST_F(FeldHandlesTest, RectShadowLiesBesideTheField)
{
    TTestFeld field(Fixture.Area, nullptr, 20, 10, 40, 20);
    field.Shadow->Kind = TFeldSchatten::skShadow;
    field.Shadow->HardShadow = true;
    field.Shadow->Width = 6;
    field.Shadow->ShadowColor = 0xFF000000;
    QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    TGPGraphics graphics(&canvas);
    const GraphicsState state = GraphicsState(field.BeginRotatedPaint(graphics));
    // Just the shadow is painted. The field covers 20..60 by 10..30; the shadow shows 3 pixels
    // past its bottom right corner, leaves the inside free and doesn't appear past the top left.
    field.PaintRectShadow(graphics, field.LocalRect);
    graphics.Restore(state);
    EXPECT_NE(canvas.pixel(63, 33), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(40, 20), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(17, 7), qRgb(255, 255, 255));
}

} // namespace

namespace {

class TCaptionFeld : public fieldtest::TTestFeld {
public:
    using TTestFeld::TTestFeld;
    QString Caption;
    QString GetTreeCaption() const override { return Caption; }
};

} // namespace

// A tree row shows one line and at most 200 characters of a long caption, cut between whole
// characters: the tree lays its rows out at every change, a text of a million characters whole.
TEST_F(FeldHandlesTest, TreeRowShowsOneShortLineOfALongCaption)
{
    TFakeTree tree;
    SetFieldTree(&tree);
    TCaptionFeld field(Fixture.Area, nullptr, 0, 0, 100, 100);
    field.TreeNode = tree.AddNode(nullptr, &field, nullptr);
    TFakeNode& node = TFakeTree::Of(field.TreeNode);
    struct TCase {
        QString Caption, Row;
    };
    const QString emoji = QStringLiteral("🎉");
    // A line break of two characters becomes one space, and exactly 200 characters get no
    // ellipsis. In the last case 33 times "Zeile " makes 198 characters, so the row ends in "Ze"
    // before the ellipsis.
    const TCase cases[] = {
        { QStringLiteral("Liebe Anna,\r\nalles Gute!"), QStringLiteral("Liebe Anna, alles Gute!") },
        { QString(200, u'a'), QString(200, u'a') },
        { QString(1'000'000, u'a'), QString(200, u'a') + QChar(0x2026) },
        // An emoji across the cut stays whole: it is left out, never halved.
        { QString(199, u'a') + emoji.repeated(10), QString(199, u'a') + QChar(0x2026) },
        { QStringLiteral("Zeile\r\n").repeated(100'000), QStringLiteral("Zeile ").repeated(34).left(200) + QChar(0x2026) },
    };
    for (const TCase& c : cases) {
        field.Caption = c.Caption;
        field.UpdateTreeNode();
        EXPECT_EQ(node.Caption, c.Row) << c.Caption.left(40).toStdString();
    }
    SetFieldTree(nullptr);
}
