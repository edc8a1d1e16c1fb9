// The layout window's gestures and the field commands without widgets: a document with a
// page view stand-in that repaints like the main window (screen image rebuilt, handles of the
// selection drawn), scripted dialogs by kind and scripted messages.
#include "app/field_commands.h"
#include "app/layout_mouse.h"

#include "base/cursors.h"
#include "base/program_state.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "dialogs/layout/dlg_feld_flaeche.h"
#include "dialogs/layout/feld_dialog_registry.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/selection.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "tests/app/app_test_support.h"
#include "tests/document/field_test_fakes.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using fieldtest::TFakePreview;

// Stands in for the main window: it owns a small document and hands its parts to the commands
// through the TFieldHost interface, while calls that would change the screen are recorded in plain
// members for the tests to read.
class TTestHost : public TFieldHost {
public:
    // Builds the document for one card kind and one view of it. The member initialisers pass
    // references to members declared further down, so the construction order is the declaration
    // order, not the order written here.
    explicit TTestHost(int cardKind, int viewCode = 0)
        : Fields_(&Preview_)
        , Undo_(Sheet_, Fields_)
        , Sel_(Fields_, Undo_)
    {
        // The card kind has to be set before ViewInfoFor, because the view and its area are
        // derived from the sheet. The preview then gets the same area and positions, so that host
        // and preview agree on what is shown.
        Sheet_.SetCardType(cardKind);
        View_ = ViewInfoFor(Sheet_, viewCode);
        Preview_.CurrentBereich = View_.Area;
        Preview_.ShownPositions = View_.ShownPositions;
        // Keeps the image as it is before any handle is drawn. QImage copies on write, so later
        // drawing on Preview_.Image leaves Blank unchanged.
        Blank = Preview_.Image;
    }
    TLayoutKarte& Sheet() override { return Sheet_; }
    TFelder& Fields() override { return Fields_; }
    TUndoList& UndoList() override { return Undo_; }
    TSelection& Sel() override { return Sel_; }
    TPreview* Preview() override { return &Preview_; }
    const TViewInfo& View() const override { return View_; }
    // As the main window: the image is made anew and the selection's handles drawn on it.
    void Repaint() override
    {
        ++Repaints;
        // Starting from the blank image removes the handles of the previous selection; without
        // this they would pile up from one repaint to the next.
        Preview_.Image = Blank;
        if (View_.Area)
            Fields_.DrawHandlesOfBereich(Preview_.Image, Preview_.Mapping, View_.Area);
    }
    void SetCursor(int cursor) override { Cursor_ = cursor; }
    int Cursor() const override { return Cursor_; }
    // Records the rectangle instead of drawing it. The rubber band test counts these entries to
    // see that each drawing is matched by one that takes it away.
    void DrawTrackingRect(const QRect& sheet) override { Bands.append(sheet); }
    void LockMainUI(bool lock) override { LockedUI = lock; }
    // Joins both coordinates with one blank, which is why a test can compare the pair as a single
    // string such as "154,5 181,0".
    void ShowMousePosition(const QString& x, const QString& y) override { MousePosition = x + u' ' + y; }

    // The order of these members matters: Fields_ receives a pointer to Preview_, Undo_ refers to
    // Sheet_ and Fields_, and Sel_ refers to Fields_ and Undo_. Destruction runs the other way
    // round, so no member outlives what it refers to.
    TFakePreview Preview_ { 0.15, QSize(400, 500) };
    TLayoutKarte Sheet_;
    TFelder Fields_;
    TUndoList Undo_;
    TSelection Sel_;
    TViewInfo View_;
    QImage Blank;
    int Cursor_ = Qt::ArrowCursor;
    int Repaints = 0;
    bool LockedUI = false;
    QString MousePosition;
    QList<QRect> Bands;
};

// Dialogs by kind that answer from a script and record their calls.
struct TScriptedDialogs {
    // Registers one shared callback for the text, picture and area kinds. The callbacks hold the
    // this pointer, so the object must stay where it was built for as long as they are registered.
    TScriptedDialogs()
    {
        for (int kind : { fkText, fkPicture, fkArea })
            RegisterFeldDialog(kind,
                { [this](TFeldBasis* field, TPreview*, int tab) {
                     Calls.append({ field, tab });
                     // As the real dialogs: a change made, then kept or undone.
                     field->Locked = !field->Locked;
                     // Accepting clears IsNew, which turns a freshly created field into an
                     // ordinary one. Refusing toggles Locked a second time, so it is back at its
                     // former value and IsNew is left as it was.
                     if (Answer) {
                         field->IsNew = false;
                     } else {
                         field->Locked = !field->Locked;
                     }
                     return Answer;
                 },
                    {} });
    }
    // The registry outlives this object, so the callbacks are removed here; otherwise a later test
    // would call into a destroyed script, and the test for kinds without a dialog would find one.
    ~TScriptedDialogs() { ClearFeldDialogs(); }
    struct TCall {
        TFeldBasis* Field;
        int Tab;
    };
    QList<TCall> Calls;
    // May be changed between calls, since the callback reads it each time it runs. The create test
    // uses this to accept in one round and cancel in the next.
    bool Answer = true;
};

// Adds an area field to the document and returns it. The position counts from the corner of the
// area's work rectangle, so x = 200 lies 200 units inside it and not at view coordinate 200.
TFeldFlaeche* AddBlock(TTestHost& host, REAL x, REAL y, REAL w, REAL h, bool fill = false)
{
    TLayoutBereich* area = host.View_.Area;
    auto field
        = std::make_unique<TFeldFlaeche>(area, &host.Preview_, area->WorkRect.X + x, area->WorkRect.Y + y);
    // Marks the field as already part of the document, so that a cancelled dialog is treated as an
    // edit of an existing field and not as an abandoned creation.
    field->IsNew = false;
    field->Width = w;
    field->Height = h;
    if (fill)
        field->Fill = TFillInfo::CreateWithBlend(0, 0xFFFF0000, 0xFFFF0000, true, fvsByOwner);
    // Size and fill are assigned directly, so the derived geometry has to be brought up to date
    // afterwards; the tests aim the mouse by FieldRect and BoundsRect.
    field->Recalc();
    field->NormalizeGeometry(false);
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
    // field list owns the field, and the returned pointer is valid only as long as the list keeps
    // that object.
    TFeldFlaeche* raw = field.get();
    host.Fields_.Add(std::move(field));
    return raw;
}

// Wires the real command and mouse classes to the test host, so a test sends mouse and key events
// at one end and reads selection, fields and undo steps at the other.
class FieldGestures : public ::testing::Test {
protected:
    FieldGestures()
        : Host(1)
        , Commands(Host)
        , Mouse(Commands)
    {
        // The modified mark is not part of the host but is shared by the whole program. Clearing
        // it before and after each test keeps one test's edits from showing up in another's
        // IsLayoutModified.
        MarkLayoutSaved();
    }
    ~FieldGestures() override { MarkLayoutSaved(); }

    // A user's hover, press, drag and release.
    void Click(int x, int y, Qt::KeyboardModifiers shift = Qt::NoModifier)
    {
        // The hover comes first, as with a real mouse, and press and release share one point, so
        // the gesture has no movement that could count as a drag.
        Mouse.MouseMove(Qt::NoButton, shift, x, y);
        Mouse.MouseDown(Qt::LeftButton, shift, x, y);
        Mouse.MouseUp(Qt::LeftButton, shift, x, y);
    }
    void Drag(int x, int y, int dx, int dy, Qt::KeyboardModifiers shift = Qt::NoModifier)
    {
        Mouse.MouseMove(Qt::NoButton, shift, x, y);
        Mouse.MouseDown(Qt::LeftButton, shift, x, y);
        Mouse.MouseMove(Qt::LeftButton, shift, x + dx / 2, y + dy / 2);
        Mouse.MouseMove(Qt::LeftButton, shift, x + dx, y + dy);
        Mouse.MouseUp(Qt::LeftButton, shift, x + dx, y + dy);
    }
    // A point of the view where the selection's hit test answers the code.
    QPoint PointOfCode(const TFeldBasis& field, int code) const
    {
        const TGPRectF& r = field.BoundsRect;
        // Scans row by row in steps of 2 units, from 80 units outside the bounds on each side,
        // because handles may lie outside the field. The first hit is returned, so it is a point
        // at the edge of the handle and not its centre.
        for (int y = int(r.Y) - 80; y < int(r.GetBottom()) + 80; y += 2)
            for (int x = int(r.X) - 80; x < int(r.GetRight()) + 80; x += 2)
                if (field.HitTestHandles(x, y) == code)
                    return { x, y };
        // Marks the test as failed but lets it run on with the point (0, 0), so further failures
        // after this message are usually just its consequence.
        ADD_FAILURE() << "no point with hit code " << code;
        return {};
    }
    // Gives the centre in view coordinates at the time of the call. For AddBlock(200, 200, 400,
    // 300) it lies 400 to the right of and 350 below the corner of the work rectangle. It has to
    // be fetched again after the field has moved.
    TGPPointF Middle(const TFeldBasis& field) const
    {
        return { field.FieldRect.X + field.FieldRect.Width / 2,
            field.FieldRect.Y + field.FieldRect.Height / 2 };
    }
    // Selects through a real click, so the field must be the topmost one at its middle and must
    // not be selected yet: a click on a selected field switches its turn handles instead.
    void Select(TFeldBasis* field)
    {
        const TGPPointF m = Middle(*field);
        Click(int(m.X), int(m.Y));
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // wrong field focused.
        ASSERT_EQ(Host.Sel_.FocusedField, field);
    }

    // Declared in order of dependence: Commands refers to Host and Mouse refers to Commands.
    TTestHost Host;
    TFieldCommands Commands;
    TLayoutMouse Mouse;
    // Catches the message boxes. Script holds the answers to give, and Shown and Names() tell what
    // was asked.
    TMessageRecorder Messages;
};

TEST_F(FieldGestures, ClickDeadZoneAndMoveCaption)
{
    TFeldFlaeche* field = AddBlock(Host, 200, 200, 400, 300);
    Select(field);
    EXPECT_EQ(Host.Undo_.Count(), 0) << "selecting by click";
    const TGPPointF m = Middle(*field);
    Click(int(m.X), int(m.Y));
    EXPECT_EQ(Host.Undo_.Count(), 0) << "a click on the selected field";

    const REAL x0 = field->FieldRect.X;
    // Five units in either direction are still inside the dead zone. At six the field follows by
    // the full distance, 6 and not 6 - 5 = 1, so the dead zone is not subtracted from the move.
    struct {
        int Dx, Dy;
        REAL Moved;
    } const cases[] = { { 5, 0, 0 }, { 0, -5, 0 }, { 6, 0, 6 } };
    for (const auto& c : cases) {
        // Measured anew in each round, so every case checks its own movement; the sum over all
        // three is checked after the loop.
        const REAL before = field->FieldRect.X;
        Mouse.MouseMove(Qt::NoButton, Qt::NoModifier, int(m.X), int(m.Y));
        Mouse.MouseDown(Qt::LeftButton, Qt::NoModifier, int(m.X), int(m.Y));
        Mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, int(m.X) + c.Dx, int(m.Y) + c.Dy);
        Mouse.MouseUp(Qt::LeftButton, Qt::NoModifier, int(m.X) + c.Dx, int(m.Y) + c.Dy);
        EXPECT_FLOAT_EQ(field->FieldRect.X - before, c.Moved) << c.Dx << "," << c.Dy;
    }
    EXPECT_FLOAT_EQ(field->FieldRect.X, x0 + 6);
    // Three gestures, one step: the two that stayed inside the dead zone must not leave an empty
    // entry in the undo list.
    ASSERT_EQ(Host.Undo_.Count(), 1);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Fläche - Position verändert"));
    EXPECT_TRUE(IsLayoutModified());
}

TEST_F(FieldGestures, CtrlDragTakesTheAxisOfTheFirstElevenUnits)
{
    TFeldFlaeche* field = AddBlock(Host, 200, 200, 400, 300);
    Select(field);
    const TGPPointF m = Middle(*field);
    // The first pair is the position of the first mouse move, the second pair that of the next
    // one, both counted from the press. In the second case X is chosen at (11, 4) and kept at (30,
    // 40), although Y is then the larger distance.
    struct {
        int Dx1, Dy1, Dx2, Dy2;
        REAL MovedX, MovedY;
    } const cases[] = {
        { 8, 10, 8, 10, 0, 0 }, // below 11 either way: nothing
        { 11, 4, 30, 40, 30, 0 }, // X chosen at 11
        { 4, 12, 50, 30, 0, 30 }, // Y chosen
    };
    for (const auto& c : cases) {
        const TGPPointF before(field->FieldRect.X, field->FieldRect.Y);
        // Fetched in each round because the earlier gestures have moved the field; the old middle
        // could miss it or hit another part of it.
        const TGPPointF at = Middle(*field);
        Mouse.MouseMove(Qt::NoButton, Qt::ControlModifier, int(at.X), int(at.Y));
        EXPECT_EQ(Host.Cursor_, int(Qt::PointingHandCursor)) << "Ctrl over the field shows the hand";
        Mouse.MouseDown(Qt::LeftButton, Qt::ControlModifier, int(at.X), int(at.Y));
        Mouse.MouseMove(Qt::LeftButton, Qt::ControlModifier, int(at.X) + c.Dx1, int(at.Y) + c.Dy1);
        Mouse.MouseMove(Qt::LeftButton, Qt::ControlModifier, int(at.X) + c.Dx2, int(at.Y) + c.Dy2);
        Mouse.MouseUp(Qt::LeftButton, Qt::ControlModifier, int(at.X) + c.Dx2, int(at.Y) + c.Dy2);
        EXPECT_FLOAT_EQ(field->FieldRect.X - before.X, c.MovedX) << c.Dx1 << "," << c.Dy1;
        EXPECT_FLOAT_EQ(field->FieldRect.Y - before.Y, c.MovedY) << c.Dx1 << "," << c.Dy1;
        Mouse.KeyUp(Qt::Key_Control, Qt::NoModifier);
    }
    (void)m;
    EXPECT_EQ(Host.Undo_.Count(), 2) << "the still gesture left no step";
}

TEST_F(FieldGestures, CornersOfAProportionalFieldCouple)
{
    // Bottom-right couples equally, top-right against each other; the first movement's larger
    // direction decides.
    struct {
        int Code, Dx, Dy;
        REAL Dw, Dh;
    } const cases[] = { { 9, 40, 10, 40, 40 }, { 9, 10, 40, 40, 40 }, { 3, 40, 10, 40, 40 } };
    // A new host for each case, so that every drag begins with a 400 by 400 field and an empty
    // undo list.
    for (const auto& c : cases) {
        TTestHost host(1);
        TFieldCommands commands(host);
        TLayoutMouse mouse(commands);
        TFeldFlaeche* field = AddBlock(host, 200, 200, 400, 400);
        field->KeepSquare = true;
        const TGPPointF m(field->FieldRect.X + 200, field->FieldRect.Y + 200);
        // The click selects the field first; the handles searched for below belong to a selected
        // field.
        mouse.MouseMove(Qt::NoButton, Qt::NoModifier, int(m.X), int(m.Y));
        mouse.MouseDown(Qt::LeftButton, Qt::NoModifier, int(m.X), int(m.Y));
        mouse.MouseUp(Qt::LeftButton, Qt::NoModifier, int(m.X), int(m.Y));
        ASSERT_EQ(host.Sel_.FocusedField, field);
        // Code 9 is the bottom-right corner and code 3 the top-right one, as the cases above use
        // them.
        const QPoint p = PointOfCode(*field, c.Code);
        mouse.MouseMove(Qt::NoButton, Qt::NoModifier, p.x(), p.y());
        mouse.MouseDown(Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
        mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, p.x() + c.Dx, p.y() + c.Dy);
        mouse.MouseUp(Qt::LeftButton, Qt::NoModifier, p.x() + c.Dx, p.y() + c.Dy);
        // For code 3 the drag (40, 10) goes down, which alone would make the field lower. X is the
        // larger movement, so it decides: the width grows by 40 and the height is coupled to it,
        // giving 440 by 440.
        EXPECT_FLOAT_EQ(field->Width, 400 + c.Dw) << "code " << c.Code << " " << c.Dx << "," << c.Dy;
        EXPECT_FLOAT_EQ(field->Height, 400 + c.Dh) << "code " << c.Code << " " << c.Dx << "," << c.Dy;
        EXPECT_EQ(host.Undo_.Count(), 1);
    }
}

TEST_F(FieldGestures, RepeatedClicksCycleThroughStackedFields)
{
    // The three fields overlap as steps: 200 to 600, 250 to 650 and 300 to 700 in both directions.
    // Fields added later lie on top.
    TFeldFlaeche* bottom = AddBlock(Host, 200, 200, 400, 400);
    TFeldFlaeche* middle = AddBlock(Host, 250, 250, 400, 400);
    TFeldFlaeche* top = AddBlock(Host, 300, 300, 400, 400);
    // The point at 400 lies inside all three fields, so it is the repetition of the click, not its
    // place, that decides which one is chosen.
    const int x = int(Host.View_.Area->WorkRect.X) + 400;
    const int y = int(Host.View_.Area->WorkRect.Y) + 400;
    QList<TFeldBasis*> focused;
    for (int i = 0; i < 4; ++i) {
        Click(x, y);
        focused.append(Host.Sel_.FocusedField);
    }
    // Each further click goes one field deeper, and after the lowest one the cycle starts again at
    // the top.
    EXPECT_EQ(focused, (QList<TFeldBasis*> { top, middle, bottom, top }));
    // Each click replaces the selection instead of adding to it, and changing the selection is not
    // an undo step.
    EXPECT_EQ(Host.Sel_.Selection.size(), 1u);
    EXPECT_EQ(Host.Undo_.Count(), 0);
}

TEST_F(FieldGestures, HeldShiftRightGrowsByMillimetresInOneStep)
{
    TFeldFlaeche* field = AddBlock(Host, 200, 200, 400, 300);
    Select(field);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Mouse.KeyHook(Qt::Key_Right, Qt::ShiftModifier));
        // The last argument marks a release that belongs to the keyboard's auto-repeat. It must
        // not end the step, or holding the key would fill the undo list with one entry per repeat.
        Mouse.KeyUp(Qt::Key_Right, Qt::ShiftModifier, true); // the repeat's release
    }
    // The real release closes the step. Coordinates count tenths of a millimetre, so four presses
    // of 1 mm make 400 + 4 * 10 = 440.
    Mouse.KeyUp(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(field->Width, 440);
    ASSERT_EQ(Host.Undo_.Count(), 1);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Änderung der Größe"));
    // A new press after the release is a new step; Ctrl moves.
    EXPECT_TRUE(Mouse.KeyHook(Qt::Key_Down, Qt::ControlModifier));
    Mouse.KeyUp(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Änderung der Position"));
    EXPECT_EQ(Host.Undo_.Count(), 2);
    // An arrow key without a modifier is not taken here, and false leaves it to the window.
    EXPECT_FALSE(Mouse.KeyHook(Qt::Key_Right, Qt::NoModifier));
}

TEST_F(FieldGestures, CtrlTabSelectsTheNextFieldOnThePressAndEscapeLeavesTheNewFieldTool)
{
    TFeldFlaeche* a = AddBlock(Host, 200, 200, 200, 200);
    TFeldFlaeche* b = AddBlock(Host, 600, 200, 200, 200);
    TFeldFlaeche* c = AddBlock(Host, 200, 600, 200, 200);
    Select(a);
    // The press is taken, so the window's focus chain never sees the Tab; no release needed.
    const struct {
        int Key;
        Qt::KeyboardModifiers Mods;
        TFeldBasis* Focused;
    } steps[] = {
        { Qt::Key_Tab, Qt::ControlModifier, b },
        { Qt::Key_Tab, Qt::ControlModifier, c },
        { Qt::Key_Tab, Qt::ControlModifier, a }, // wraps
        { Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, c },
    };
    // The steps build on each other: the fields follow in the order they were added, Ctrl+Tab
    // wraps from c to a, and the last step goes backwards from a to c.
    for (const auto& step : steps) {
        EXPECT_TRUE(Mouse.KeyHook(step.Key, step.Mods));
        EXPECT_EQ(Host.Sel_.FocusedField, step.Focused);
        EXPECT_EQ(Host.Sel_.Selection.size(), 1u);
    }
    // Without Ctrl the Tab is not taken, so it can still move the keyboard focus between the
    // window's controls.
    EXPECT_FALSE(Mouse.KeyHook(Qt::Key_Tab, Qt::NoModifier));

    EXPECT_FALSE(Mouse.KeyHook(Qt::Key_Escape, Qt::NoModifier)) << "no tool: Escape is the window's";
    Commands.EnterCreateMode(fkText);
    ASSERT_EQ(Commands.CreateKind(), fkText);
    // With a tool active, Escape is taken and the mode goes back to selection, which the kind 0
    // and the arrow cursor show.
    EXPECT_TRUE(Mouse.KeyHook(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(Commands.CreateKind(), 0);
    EXPECT_EQ(Host.Cursor_, int(Qt::ArrowCursor));
}

TEST_F(FieldGestures, RubberBandSelectsTheFieldsInside)
{
    TFeldFlaeche* a = AddBlock(Host, 200, 200, 200, 200);
    TFeldFlaeche* b = AddBlock(Host, 500, 300, 200, 200);
    TFeldFlaeche* outside = AddBlock(Host, 900, 900, 200, 200);
    const int ox = int(Host.View_.Area->WorkRect.X);
    const int oy = int(Host.View_.Area->WorkRect.Y);
    // The press hits no field, since the first one starts at 200, and therefore opens a rubber
    // band instead of a move.
    Mouse.MouseDown(Qt::LeftButton, Qt::NoModifier, ox + 150, oy + 150);
    EXPECT_TRUE(Mouse.RubberBand);
    // At this point the band ends at x = 500, where b only begins. The final band to (800, 600)
    // encloses b, which reaches from 500 to 700 and from 300 to 500; the third field starts at
    // 900.
    Mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, ox + 500, oy + 500);
    Mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, ox + 800, oy + 600);
    Mouse.MouseUp(Qt::LeftButton, Qt::NoModifier, ox + 800, oy + 600);
    EXPECT_FALSE(Mouse.RubberBand);
    EXPECT_TRUE(a->Selected);
    EXPECT_TRUE(b->Selected);
    EXPECT_FALSE(outside->Selected);
    EXPECT_EQ(Host.Sel_.FocusedField, a);
    // Every band drawn is drawn again to take it away.
    ASSERT_EQ(Host.Bands.size() % 2, 0);
    // The last entry is the erasing of the final band, so it has the corner of the press and the
    // corner of the release.
    EXPECT_EQ(Host.Bands.back(), QRect(QPoint(ox + 150, oy + 150), QPoint(ox + 800, oy + 600)));
    EXPECT_EQ(Host.Undo_.Count(), 0);
}

TEST_F(FieldGestures, ClickOnTheSelectedFieldTogglesTurnHandlesAndATurnIsOneStep)
{
    TFeldFlaeche* field = AddBlock(Host, 300, 300, 400, 300);
    Select(field);
    const TGPPointF m = Middle(*field);
    // Three clicks switch the turn handles on, off and on again, so the drag below starts with
    // them shown.
    Click(int(m.X), int(m.Y));
    ASSERT_TRUE(field->RotateMode);
    Click(int(m.X), int(m.Y));
    EXPECT_FALSE(field->RotateMode);
    Click(int(m.X), int(m.Y));
    ASSERT_TRUE(field->RotateMode);

    // Has to be searched after the turn handles are on, because the hit test answers differently
    // in the two modes.
    const QPoint corner = PointOfCode(*field, 10);
    Mouse.MouseMove(Qt::NoButton, Qt::NoModifier, corner.x(), corner.y());
    EXPECT_EQ(Host.Cursor_, int(CR_ROTATE));
    Mouse.MouseDown(Qt::LeftButton, Qt::NoModifier, corner.x(), corner.y());
    // A quarter turn about the middle.
    const int rx = int(m.X - (corner.y() - m.Y));
    // Relative to the middle, (dx, dy) becomes (-dy, dx). A corner at (200, 150) therefore goes to
    // (-150, 200), which is the same distance from the middle and 90 degrees further round.
    const int ry = int(m.Y + (corner.x() - m.X));
    // The halfway point of the straight line between both corners lies at 45 degrees from the
    // middle, so the turn arrives in two parts, as with a moving mouse, but still counts as one
    // step.
    Mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, (corner.x() + rx) / 2, (corner.y() + ry) / 2);
    Mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, rx, ry);
    Mouse.MouseUp(Qt::LeftButton, Qt::NoModifier, rx, ry);
    // The sign of the angle is left open. The tolerance of one degree covers the rounding of the
    // mouse points to whole units.
    EXPECT_NEAR(std::abs(field->GetAngle()), 90, 1);
    ASSERT_EQ(Host.Undo_.Count(), 1);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Fläche - Drehung verändert"));
}

TEST_F(FieldGestures, DoubleClickOpensTheLastTab)
{
    TScriptedDialogs dialogs;
    TFeldFlaeche* field = AddBlock(Host, 300, 300, 400, 300);
    Select(field);
    const TGPPointF m = Middle(*field);
    // The double click is announced first, and the press that follows carries the double flag.
    // Exactly one dialog must come out of the two calls.
    Mouse.DblClick();
    Mouse.MouseDown(Qt::LeftButton, Qt::NoModifier, int(m.X), int(m.Y), true);
    Mouse.MouseUp(Qt::LeftButton, Qt::NoModifier, int(m.X), int(m.Y));
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Field, field);
    // The tab -1 means no particular tab, which leaves the choice of the last used one to the
    // dialog.
    EXPECT_EQ(dialogs.Calls[0].Tab, -1);
    ASSERT_EQ(Host.Undo_.Count(), 1);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Änderung Fläche"));
}

// ---- create gesture and the three cancel cases ----------------------------------------------

TEST_F(FieldGestures, CreateGestureKeepsTheFieldOnOkAndLeavesNothingOnCancel)
{
    TScriptedDialogs dialogs;
    for (const bool ok : { true, false }) {
        // A new document per round, so the counts below belong to one gesture alone; only the
        // scripted dialogs are shared.
        TTestHost host(1);
        TFieldCommands commands(host);
        TLayoutMouse mouse(commands);
        dialogs.Answer = ok;
        commands.EnterCreateMode(fkText);
        EXPECT_EQ(host.Cursor_, int(CR_ADDOBJ));
        const int x = int(host.View_.Area->WorkRect.X) + 300;
        const int y = int(host.View_.Area->WorkRect.Y) + 300;
        mouse.MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
        mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, x + 300, y + 100);
        mouse.MouseMove(Qt::LeftButton, Qt::NoModifier, x + 600, y + 200);
        // The distance from press to release, 600 by 200, becomes the size of the new field.
        mouse.MouseUp(Qt::LeftButton, Qt::NoModifier, x + 600, y + 200);
        EXPECT_EQ(commands.CreateKind(), 0) << "selection mode again";
        if (ok) {
            ASSERT_EQ(host.Fields_.GetCount(), 1);
            const TFeldBasis* field = host.Fields_.Items(0);
            EXPECT_EQ(field->Kind, fkText);
            EXPECT_FLOAT_EQ(field->Width, 600);
            EXPECT_FLOAT_EQ(field->Height, 200);
            EXPECT_FALSE(field->IsNew);
            ASSERT_EQ(host.Undo_.Count(), 1);
            EXPECT_EQ(host.Undo_.NewestCaption(), QStringLiteral("Neues Textfeld"));
        } else {
            // On cancel the field, its undo step and every reference to it in the selection have
            // to go; a pointer left in FocusedField would point to a deleted field.
            EXPECT_EQ(host.Fields_.GetCount(), 0);
            EXPECT_EQ(host.Undo_.Count(), 0);
            EXPECT_TRUE(host.Sel_.Selection.empty());
            EXPECT_EQ(host.Sel_.FocusedField, nullptr);
        }
    }
}

TEST_F(FieldGestures, CancellingTheDialogOfAnExistingOrDroppedFieldChangesNothing)
{
    TScriptedDialogs dialogs;
    dialogs.Answer = false;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("bild.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(png));

    TFeldFlaeche* existing = AddBlock(Host, 200, 200, 400, 300);
    // Serves as a marker: after the cancelled dialog it must still be the newest step, neither
    // removed nor covered by another one.
    Host.Undo_.PushUndo(QStringLiteral("Ein früherer Schritt"));
    Select(existing);
    Commands.EditFieldProperties(-1);
    EXPECT_EQ(Host.Fields_.IndexOf(existing), 0);
    EXPECT_FALSE(existing->Locked) << "the dialog's change was taken back";
    ASSERT_EQ(Host.Undo_.Count(), 1);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Ein früherer Schritt"));

    const TLayoutBereich* area = Host.View_.Area;
    // The drop point is well away from the existing field, which ends at (600, 500), so a new
    // picture field is made.
    Commands.DropFiles({ png }, QPoint(int(area->WorkRect.X) + 1200, int(area->WorkRect.Y) + 1500));
    ASSERT_EQ(Host.Fields_.GetCount(), 2);
    TFeldBasis* dropped = Host.Sel_.FocusedField;
    ASSERT_EQ(dropped->Kind, fkPicture);
    // The scripted dialog clears IsNew only when it accepts, and here it refuses, so the drop
    // itself has made the field a permanent one. That is why the cancelled dialog below may not
    // remove it.
    EXPECT_FALSE(dropped->IsNew);
    const int steps = Host.Undo_.Count();
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Neues Bildfeld"));
    Commands.EditFieldProperties(-1);
    EXPECT_EQ(Host.Fields_.GetCount(), 2) << "the dropped field stays";
    EXPECT_EQ(Host.Undo_.Count(), steps);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Neues Bildfeld"));
}

TEST_F(FieldGestures, TheMousePositionShowsTheDecimalComma)
{
    // Positions are in tenths of a millimetre: 1545 becomes 154,5, and 1810 keeps its zero as
    // 181,0.
    Mouse.MouseMove(Qt::NoButton, Qt::NoModifier, 1545, 1810);
    EXPECT_EQ(Host.MousePosition, "154,5 181,0");
}

// The real area dialog: "Zuweisen", then "Verwerfen" keeps the edit's undo step, so one Ctrl+Z
// goes back to the field as it was before the dialog opened; the field stays.
TEST_F(FieldGestures, AssignedThenDiscardedDialogCanBeUndone)
{
    RegisterFeldDialogOf<TFeldFlaeche>(fkArea, &TDlgFeldFlaeche::Execute, {});
    // The real dialog works with the program-wide sheet, so the host's own is set for the length
    // of this test.
    SetLayoutKarte(&Host.Sheet_);
    // The clean-up sits in a destructor so that it also runs when an ASSERT leaves the test early.
    // It happens before the fixture is destroyed, so the global pointer never refers to a dead
    // sheet.
    struct TProgramSheetScope {
        ~TProgramSheetScope()
        {
            ClearFeldDialogs();
            SetLayoutKarte(nullptr);
        }
    } programSheet;
    TFeldFlaeche* field = AddBlock(Host, 200, 200, 400, 300);
    // Stands for the step that created the field. One undo after the dialog must stop short of it.
    Host.Undo_.PushUndo(QStringLiteral("Neue Fläche"));
    Select(field);
    const int stepsBefore = Host.Undo_.Count();
    // Has to be arranged before EditFieldProperties, which runs the dialog and returns only after
    // it has been closed.
    WhenShown<TDlgFeldFlaeche>([](TDlgFeldFlaeche* dialog) {
        dialog->PageControl1->setCurrentIndex(TDlgFeldFlaeche::TabLageGroesse);
        TFloatInput* width = dialog->FraLageGroesse->FIWidth;
        width->NumEdit()->setFocus();
        QCoreApplication::processEvents();
        // Selecting the old text makes the typed digits replace it; otherwise 75 would be inserted
        // into the number already there.
        width->NumEdit()->selectAll();
        QTest::keyClicks(width->NumEdit(), QStringLiteral("75"));
        dialog->Buttons()->BtnZuweisen->Click();
        QCoreApplication::processEvents();
        // Discarding after assigning only closes the dialog: the assigned width stays, and with it
        // the one undo step.
        dialog->Buttons()->BtnVerwerfen->Click();
    });
    Commands.EditFieldProperties(TDlgFeldFlaeche::TabLageGroesse);
    ASSERT_EQ(Host.Fields_.IndexOf(field), 0) << "the assigned field stays";
    // The input shows millimetres and the field stores tenths, so 75 becomes 750.
    EXPECT_FLOAT_EQ(field->Width, 750);
    ASSERT_EQ(Host.Undo_.Count(), stepsBefore + 1) << "the edit's step is kept";
    Host.Undo_.Undo();
    ASSERT_EQ(Host.Fields_.GetCount(), 1) << "one undo does not take the field away";
    // Read from the list and not through the old pointer, so the check does not depend on undo
    // keeping the same object.
    EXPECT_FLOAT_EQ(Host.Fields_.Items(0)->Width, 400) << "back to before the dialog";
}

// ---- drops ----------------------------------------------------------------------------------

class FieldDrops : public FieldGestures {
protected:
    // Writes three real picture files of different width and colour, bild0.png to bild2.png, 40,
    // 50 and 60 by 30 pixels, because a drop works with file names.
    FieldDrops()
    {
        for (int i = 0; i < 3; ++i) {
            const QString name = m_dir.filePath(QStringLiteral("bild%1.png").arg(i));
            QImage picture(40 + 10 * i, 30, QImage::Format_RGB32);
            picture.fill(QColor(60 * i, 120, 200));
            picture.save(name);
            Pictures << name;
        }
    }
    // Deletes its files when destroyed, so it has to live as long as the tests use the names in
    // Pictures.
    QTemporaryDir m_dir;
    QStringList Pictures;
};

TEST_F(FieldDrops, SeveralPicturesAskAndFlowWithAWrapToTheLeftMargin)
{
    const TLayoutBereich* area = Host.View_.Area;
    const REAL right = area->WorkRect.X + area->Width - area->MarginRight;
    // Leaves 1200 units up to the right margin. Fields are 500 wide with a gap of 10: the second
    // ends at 1010 and fits, the third would end at 1520 and has to wrap.
    const QPoint at(int(right) - 1200, int(area->WorkRect.Y) + 400);

    Messages.Script = { { 2, false } };
    // The text file is passed along but not counted, so the question speaks of 3 fields. The
    // answer 2 refuses, and then nothing at all may be created.
    Commands.DropFiles(Pictures + QStringList { m_dir.filePath(QStringLiteral("notiz.txt")) }, at);
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgDropBilder") });
    EXPECT_EQ(Messages.Shown[0].Text, QStringLiteral("Sollen 3 Bildfelder erzeugt werden?"));
    EXPECT_EQ(Host.Fields_.GetCount(), 0);
    EXPECT_EQ(Host.Undo_.Count(), 0);

    // With room for a row, and where the third would pass the right margin.
    const QPoint roomy(int(area->WorkRect.X + area->MarginLeft), int(area->WorkRect.Y) + 1500);
    const QList<std::pair<QPoint, QList<QPointF>>> cases {
        { roomy,
            { QPointF(roomy.x(), roomy.y()), QPointF(roomy.x() + 510, roomy.y()),
                QPointF(roomy.x() + 1020, roomy.y()) } },
        { at,
            { QPointF(at.x(), at.y()), QPointF(at.x() + 510, at.y()),
                QPointF(area->WorkRect.X + area->MarginLeft, at.y() + 30) } },
    };
    for (const auto& [drop, expected] : cases) {
        // The second round finds the three fields of the first one still there, so the new ones
        // are counted from this index on.
        const int before = Host.Fields_.GetCount();
        Messages.Script = { { 1, false } };
        Commands.DropFiles(Pictures, drop);
        ASSERT_EQ(Host.Fields_.GetCount(), before + 3);
        for (int i = 0; i < 3; ++i) {
            const TFeldBasis* field = Host.Fields_.Items(before + i);
            EXPECT_EQ(field->Kind, fkPicture);
            EXPECT_FLOAT_EQ(field->Width, 500);
            EXPECT_FLOAT_EQ(field->Height, 500);
            // The wrapped third field starts at the left margin and 30 units lower, not below the
            // whole row, so it overlaps the height of the others.
            EXPECT_NEAR(field->FieldRect.X, expected[i].x(), 0.5) << i;
            EXPECT_NEAR(field->FieldRect.Y, expected[i].y(), 0.5) << i;
            EXPECT_FALSE(field->IsNew);
        }
        EXPECT_EQ(Host.Sel_.FocusedField, Host.Fields_.Items(before + 2));
    }
    // Each dropped picture is a step of its own: two rounds of three. The refused drop added none.
    EXPECT_EQ(Host.Undo_.Count(), 6);
}

TEST_F(FieldGestures, TextAlignmentOfTextFields)
{
    const TLayoutBereich* area = Host.View_.Area;
    auto text = std::make_unique<TFeldText>(
        Host.View_.Area, &Host.Preview_, area->WorkRect.X + 300, area->WorkRect.Y + 300);
    text->IsNew = false;
    TFeldText* field = text.get();
    Host.Fields_.Add(std::move(text));
    EXPECT_EQ(Commands.TextAlignment(), -1) << "nothing focused";
    // Both are set by hand because the commands look at the selection as well as at the focused
    // field.
    Host.Sel_.SelectField(field, true);
    Host.Sel_.FocusedField = field;
    for (int alignment : { 2, 1, 0 }) {
        Commands.SetTextAlignment(alignment);
        EXPECT_EQ(Commands.TextAlignment(), alignment);
        EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Textfeld - Text-Ausrichtung"));
    }
    EXPECT_EQ(Host.Undo_.Count(), 3);
    TFeldFlaeche* block = AddBlock(Host, 900, 900, 200, 200);
    Host.Sel_.SelectField(block, true);
    Host.Sel_.FocusedField = block;
    // The focused field is not a text field, so the command does nothing and the query answers -1,
    // as it does without a focused field. The step count stays at 3.
    Commands.SetTextAlignment(1);
    EXPECT_EQ(Commands.TextAlignment(), -1);
    EXPECT_EQ(Host.Undo_.Count(), 3);
}

TEST_F(FieldDrops, OntoFieldsAskBeforeReplacingAndTheTextPathModeRefuses)
{
    const TLayoutBereich* area = Host.View_.Area;
    const QPoint at(int(area->WorkRect.X) + 400, int(area->WorkRect.Y) + 400);
    // A single picture on an empty place is taken without a question, as the list of message names
    // further down shows.
    Commands.DropFiles({ Pictures[0] }, at);
    ASSERT_EQ(Host.Fields_.GetCount(), 1);
    auto* bild = dynamic_cast<TFeldBild*>(Host.Fields_.Items(0));
    ASSERT_TRUE(bild && bild->HasPicture());
    const QString first = bild->BildInfo->GetFileName();

    Messages.Script = { { mrNo, false } };
    // Still inside the dropped field, which is 500 by 500 units, so the drop is meant for that
    // field and asks before replacing its picture.
    Commands.DropFiles({ Pictures[1] }, at + QPoint(100, 100));
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgBildErsetzen") });
    EXPECT_TRUE(Messages.Shown[0].Text.contains(QStringLiteral("\"bild1.png\"")));
    EXPECT_EQ(bild->BildInfo->GetFileName(), first);
    EXPECT_EQ(Host.Fields_.GetCount(), 1);
    Messages.Script = { { mrYes, false } };
    Commands.DropFiles({ Pictures[1] }, at + QPoint(100, 100));
    EXPECT_NE(bild->BildInfo->GetFileName(), first);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Bild ersetzt"));

    // A text field with a fill: the fill question.
    auto text = std::make_unique<TFeldText>(
        Host.View_.Area, &Host.Preview_, area->WorkRect.X + 1000, area->WorkRect.Y + 1000);
    text->IsNew = false;
    text->Width = 500;
    text->Height = 300;
    // Without a fill there would be nothing to replace; the fill makes the drop ask the fill
    // question instead of the picture one.
    text->Fill = TFillInfo::CreateWithBlend(0, 0xFF00FF00, 0xFF00FF00, true, fvsByOwner);
    text->Recalc();
    text->NormalizeGeometry(false);
    TFeldText* textField = text.get();
    Host.Fields_.Add(std::move(text));
    // Names() lists all messages since the last clearing, so the two picture questions have to go
    // before the next comparison.
    Messages.Shown.clear();
    Messages.Script = { { mrNo, false } };
    const QPoint onText(int(area->WorkRect.X) + 1200, int(area->WorkRect.Y) + 1100);
    Commands.DropFiles({ Pictures[2] }, onText);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgNeueFuellung") });
    Messages.Script = { { mrYes, false } };
    Commands.DropFiles({ Pictures[2] }, onText);
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Füllung durch Bild ersetzt"));
    (void)textField;

    // In the text-path mode nothing is taken.
    textField->Layout->Orientation = toCurved;
    // The path editor is meant for curved text with a path, so the layout is set up that way
    // before the mode is switched on.
    textField->Layout->PathKind = kFreeCurvePath;
    // Stands in for the editor window and does nothing, which leaves the mode on until
    // TextEditorHidden is called.
    Commands.Services.ShowTextPathEditor = [](TFeldBasis*, TPreview*) {};
    Host.Sel_.SelectField(textField, true);
    Host.Sel_.FocusedField = textField;
    Commands.ToggleTextEditMode(temPath);
    ASSERT_EQ(Commands.TextEditMode(), temPath);
    EXPECT_TRUE(Host.LockedUI);
    EXPECT_FALSE(Commands.AcceptsDrop());
    const int count = Host.Fields_.GetCount();
    // An empty place, where a drop would normally make a new field, so an unchanged count comes
    // from the mode and not from the target.
    Commands.DropFiles({ Pictures[0] }, QPoint(int(area->WorkRect.X) + 100, int(area->WorkRect.Y) + 1800));
    EXPECT_EQ(Host.Fields_.GetCount(), count);
    // The editor's closing is what ends the mode and unlocks the main window again.
    Commands.TextEditorHidden();
    EXPECT_EQ(Commands.TextEditMode(), temNone);
    EXPECT_FALSE(Host.LockedUI);
}

// ---- commands -------------------------------------------------------------------------------

TEST_F(FieldGestures, EditCommandsPushTheirCaptions)
{
    TFeldFlaeche* a = AddBlock(Host, 200, 200, 300, 200);
    TFeldFlaeche* b = AddBlock(Host, 700, 500, 300, 200);
    // The cases run one after another on the same document, and each needs the state left by the
    // one before; Fields is the count after the command. Changing their order changes the expected
    // numbers.
    struct {
        std::function<void()> Act;
        QString Caption;
        int Fields;
    } const cases[] = {
        { [&] {
             Host.Sel_.SelectField(a, true);
             Host.Sel_.FocusedField = a;
             Commands.Duplicate();
         },
            QStringLiteral("Fläche duplizieren"), 3 },
        { [&] { Commands.Cut(); }, QStringLiteral("Fläche ausschneiden"), 2 },
        { [&] { Commands.Paste(); }, QStringLiteral("Fläche einfügen"), 3 },
        { [&] {
             Host.Sel_.SelectField(a, true);
             Host.Sel_.SelectField(b, false);
             Host.Sel_.FocusedField = a;
             Commands.Align(0);
         },
            QStringLiteral("Linksbündig ausrichten"), 3 },
        { [&] { Commands.PositionInArea(1); }, QStringLiteral("Positionen verändert"), 3 },
        { [&] { Commands.ToggleGroup(); }, QStringLiteral("Neue Gruppierung"), 2 },
        { [&] { Commands.ToggleGroup(); }, QStringLiteral("Gruppierung aufheben"), 3 },
        { [&] { Commands.Delete(); }, QStringLiteral("Gruppe löschen"), 1 },
    };
    for (const auto& c : cases) {
        c.Act();
        EXPECT_EQ(Host.Undo_.NewestCaption(), c.Caption);
        EXPECT_EQ(Host.Fields_.GetCount(), c.Fields) << c.Caption.toStdString();
    }
    // Every command adds exactly one step, however many fields it touches.
    EXPECT_EQ(Host.Undo_.Count(), int(std::size(cases)));
}

TEST_F(FieldGestures, GroupIsCheckedThenDissolves)
{
    TFeldFlaeche* a = AddBlock(Host, 200, 200, 300, 200);
    TFeldFlaeche* b = AddBlock(Host, 700, 500, 300, 200);
    Host.Sel_.SelectField(a, true);
    Host.Sel_.SelectField(b, false);
    Host.Sel_.FocusedField = a;
    Commands.ToggleGroup();
    // The group takes the place of its members in the list, so two fields become one entry.
    ASSERT_EQ(Host.Fields_.GetCount(), 1);
    const TFeldBasis* group = Host.Sel_.FocusedField;
    ASSERT_EQ(group->Kind, fkGroup);
    TActionRules rules;
    TMainState state;
    // The state is filled by hand, so the rule for the checked menu entry is tested apart from the
    // host.
    state.SelectedCount = 1;
    state.HasFocused = true;
    state.FocusedIsGroup = true;
    EditActionRules(state, rules);
    EXPECT_TRUE(rules[QStringLiteral("AcGruppeGruppiert")].Checked);
    // The second call dissolves the group: both members are back in the list and selected, and the
    // focus is on a again, as before the grouping. The group pointer must not be used after this.
    Commands.ToggleGroup();
    EXPECT_EQ(Host.Fields_.GetCount(), 2);
    EXPECT_EQ(Host.Sel_.Selection.size(), 2u);
    EXPECT_EQ(Host.Sel_.FocusedField, a);
}

TEST_F(FieldGestures, CloneWithFewerCopiesReportsTheNumber)
{
    TFeldFlaeche* a = AddBlock(Host, 200, 200, 600, 200);
    Host.Sel_.SelectField(a, true);
    Host.Sel_.FocusedField = a;
    // Replaces the clone dialog: it fills in its answers through the references, and true stands
    // for OK.
    Commands.Services.Clone = [](int& count, bool& horizontal, int& distance) {
        // Each copy needs 600 + 50 = 650 units to the right, so nine of them would take 5850 and
        // do not fit on the card.
        count = 9;
        horizontal = true;
        distance = 50;
        return true;
    };
    Commands.Clone();
    EXPECT_EQ(Host.Undo_.NewestCaption(), QStringLiteral("Fläche klonen"));
    ASSERT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgKloneFeld") });
    // Every field except the original is a copy. The test does not fix the number, but the message
    // has to name the one really made.
    const int made = Host.Fields_.GetCount() - 1;
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 9);
    EXPECT_TRUE(
        Messages.Shown[0].Text.startsWith(QStringLiteral("Es wurden nur %1 Kopien erstellt,").arg(made)));
    EXPECT_TRUE(Messages.Shown[0].Text.endsWith(QStringLiteral("der Karte liegen würden.")));
}

TEST_F(FieldGestures, MoveToPageCaptionsFollowTheCardKind)
{
    // Kind 3 has three areas, kind 5 is a folded card.
    struct {
        int Kind;
        QString Caption;
    } const cases[]
        = { { 3, QStringLiteral("Fläche zum Bereich 2") }, { 5, QStringLiteral("Fläche zur Seite 2") } };
    for (const auto& c : cases) {
        TTestHost host(c.Kind);
        TFieldCommands commands(host);
        TFeldFlaeche* field = AddBlock(host, 200, 200, 300, 200);
        host.Sel_.SelectField(field, true);
        host.Sel_.FocusedField = field;
        // The position counts from 0 while the captions count from 1, so 1 is shown as 2.
        commands.MoveToPage(1);
        EXPECT_EQ(host.Undo_.NewestCaption(), c.Caption);
        EXPECT_EQ(field->Bereich, host.Sheet_.GetBereichByPosition(1));
    }
}

TEST_F(FieldGestures, GraphicTextWithoutFontsOffersTheManager)
{
    int managers = 0;
    // Still answers false after the manager was opened, so the tool stays off and the kind remains
    // 0. Only with fonts present does the second try enter the mode.
    Commands.Services.GraphicFontsExist = [] { return false; };
    Commands.Services.GraphicFontManager = [&] { ++managers; };
    Messages.Script = { { 2, false } };
    Commands.EnterCreateMode(fkGraphicText);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("DlgNoGraphicFont") });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(Commands.CreateKind(), 0);
    Commands.Services.GraphicFontsExist = [] { return true; };
    Commands.EnterCreateMode(fkGraphicText);
    EXPECT_EQ(Commands.CreateKind(), int(fkGraphicText));
}

TEST_F(FieldGestures, KindsWithoutADialogReportAndChangeNothing)
{
    TFeldFlaeche* a = AddBlock(Host, 200, 200, 300, 200);
    Select(a);
    // No dialog is registered in this test, so the command shows a message and stops before any
    // undo step. This relies on other tests clearing the registry behind them.
    Commands.EditFieldProperties(-1);
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgKeinFeldDialog") });
    EXPECT_EQ(Host.Undo_.Count(), 0);
    EXPECT_FALSE(TFieldCommands::HasDialog(fkArea));
}

TEST(NewFieldFactory, MakesEveryCreatableKindAtThePoint)
{
    TTestHost host(1);
    TLayoutBereich* area = host.View_.Area;
    // Goes through the whole table, so a kind added there without a case in the factory makes this
    // test fail.
    for (const TFieldKindInfo& info : FieldKindTable()) {
        auto field
            = CreateNewField(info.Kind, area, &host.Preview_, area->WorkRect.X + 120, area->WorkRect.Y + 80);
        ASSERT_TRUE(field) << info.Kind;
        EXPECT_EQ(field->Kind, info.Kind);
        EXPECT_EQ(field->Bereich, area);
        // A field stays new until it has been accepted, which is what allows a cancelled creation
        // to remove it.
        EXPECT_TRUE(field->IsNew);
        EXPECT_NEAR(field->FieldRect.X, area->WorkRect.X + 120, 0.01) << info.Kind;
        EXPECT_NEAR(field->FieldRect.Y, area->WorkRect.Y + 80, 0.01) << info.Kind;
    }
    // Groups arise from existing fields and 0 stands for no tool, so for both the factory returns
    // an empty pointer instead of a field.
    EXPECT_FALSE(CreateNewField(fkGroup, area, &host.Preview_, 0, 0));
    EXPECT_FALSE(CreateNewField(0, area, &host.Preview_, 0, 0));
}

} // namespace
