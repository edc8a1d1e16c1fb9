/*
 * Exercises the selection against a fake sheet and preview: moving, resizing, aligning, spacing,
 * cloning, copying, pasting and deleting fields, and the undo steps and redraws these cause. A
 * test puts fields in through the fixture's Add, calls one operation on Sel, then reads the result
 * from three places that must agree: the field list, the undo list with its captions, and the
 * preview image or clipboard. Tests that loop over cases empty the field list, selection and focus
 * by hand before each round. The undo list is not emptied there, so those loops check the newest
 * caption and not the count.
 */
#include "base/ext_clipboard.h"
#include "base/program_state.h"
#include "base/progress_reporter.h"
#include "document/feld_flaeche.h"
#include "document/felder.h"
#include "document/field_clipboard.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/filer/exceptions.h"
#include "platform/system/clipboard.h"
#include "tests/document/field_test_fakes.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fieldtest;

namespace {

// One such field in a selection is enough to switch the whole clipboard copy to the other format.
// The inherited constructors let MakeArea build it with the same arguments as a plain field.
class TAltFeld : public TFeldFlaeche {
public:
    using TFeldFlaeche::TFeldFlaeche;
    bool NeedsAltClipFormat() const override { return true; }
};

// Notes whether pictures would write their full data, and fails on request.
class TProbeFeld : public TFeldFlaeche {
public:
    using TFeldFlaeche::TFeldFlaeche;
    void WriteToWriter(TWriter& writer) override
    {
        // Stored before the possible throw, so a failing write records the flag too. Each write
        // overwrites the value, so it tells the state at the latest write only and has to be read
        // right after the copy.
        SawCopyFlag = CopyingToClipboard;
        if (FailWriting)
            throw EWriteError(QStringLiteral("Schreibfehler"));
        TFeldFlaeche::WriteToWriter(writer);
    }
    bool SawCopyFlag = false;
    bool FailWriting = false;
};

// Members are built in the order they are declared, and each needs earlier ones: Fields takes the
// preview, Undo takes the sheet and Fields, Sel takes Fields and Undo, and Area is read from
// Fixture. Moving a declaration up would hand out references to objects not yet constructed.
class SelectionTest : public ::testing::Test {
protected:
    // At this scale an area of 2100 x 2970 units covers 525 x 742.5 pixels, which fits into the
    // 600 x 800 image.
    TSheetFixture Fixture;
    // A quarter of a pixel per sheet unit: the whole first area lies on the screen image.
    TFakePreview Preview { 0.25, QSize(600, 800) };
    TFelder Fields { &Preview };
    TUndoList Undo { Fixture.Sheet, Fields };
    TSelection Sel { Fields, Undo };
    TLayoutBereich* Area = Fixture.Area;

    // Builds a field, hands it to Fields and returns a plain pointer that does not own it.
    // Repeated calls with select left on gather the fields into one selection.
    template <typename F = TFeldFlaeche>
    F* Add(REAL x, REAL y, REAL w, REAL h, REAL angle = 0, bool select = true, TLayoutBereich* area = nullptr)
    {
        auto field = MakeArea<F>(area ? area : Area, x, y, w, h, angle, &Preview);
        // Fetched before the move, because afterwards the local pointer no longer holds the field.
        F* raw = field.get();
        Fields.Add(std::move(field));
        if (select)
            Sel.SelectField(raw, false);
        // The focus is filled in only when there is none. Alignment uses the focused field as its
        // reference, so a test adds that field first, and a pointer left over from an earlier
        // round would keep the new field from getting the focus.
        if (!Sel.FocusedField)
            Sel.FocusedField = raw;
        return raw;
    }
};

} // namespace

TEST_F(SelectionTest, DragOfManyStepsPushesOneUndoStep)
{
    TFeldBasis* a = Add(100, 100, 200, 100);
    // Ten steps of (5, 3) add up to (50, 30), taking the field from (100, 100) to (150, 130). Only
    // the first step finds no pushed undo and adds one.
    for (int i = 0; i < 10; ++i)
        Sel.MoveSelection(5, 3, true, false);
    EXPECT_EQ(Undo.Count(), 1);
    EXPECT_EQ(Undo.NewestCaption(), "Änderung der Position");
    EXPECT_NEAR(a->PosX, 150, 0.01);
    EXPECT_NEAR(a->PosY, 130, 0.01);
    // A caller that pushed at mouse-down says so: the drag adds no second step.
    Sel.PositionUndoPushed = false;
    // This push brings the count to 2, and the move after it must leave it there because the flag
    // is set.
    Undo.PushUndo("Änderung der Position");
    Sel.PositionUndoPushed = true;
    Sel.MoveSelection(1, 1, true, false);
    EXPECT_EQ(Undo.Count(), 2);
    // Resizing has a pushed flag of its own, so the position flag still being set does not swallow
    // this step. The first call pushes, the second joins it: the count goes from 2 to 3 and the
    // width from 200 to 220.
    Sel.ResizeSelection(10, 10, true);
    Sel.ResizeSelection(10, 10, true);
    EXPECT_EQ(Undo.Count(), 3);
    EXPECT_EQ(Undo.NewestCaption(), "Änderung der Größe");
    EXPECT_NEAR(a->Width, 220, 0.01);
}

TEST_F(SelectionTest, CloneTableOfRowsColumnsAndGaps)
{
    // Count is the number of copies asked for, Made the number that fits, and Fewer the expected
    // return value, true when the area ran out before Count was reached.
    struct TCase {
        bool Horizontal;
        REAL Pos, Size, Gap;
        int Count, Made;
        bool Fewer;
    };
    // Area 2100 x 2970: horizontal stops when right <= next + step, vertical when bottom < it.
    const TCase cases[] = {
        { true, 0, 300, 100, 5, 4, true }, // edges 400, 800, 1200, 1600; 2000+400 > 2100
        { true, 0, 300, 100, 2, 2, false },
        { true, 0, 500, 0, 9, 3, true }, // 500, 1000, 1500; 2000+500 > 2100
        { false, 0, 990, 0, 5, 2, true }, // 990, 1980: a copy may end exactly on the bottom
        { false, 0, 1000, 0, 5, 1, true },
    };
    for (const TCase& c : cases) {
        // Selection and focus hold plain pointers to fields, so they are reset directly together
        // with the list instead of through DeselectAll, which would work on the fields just
        // removed.
        Fields.Clear();
        Sel.Selection.clear();
        Sel.FocusedField = nullptr;
        if (c.Horizontal)
            Add(c.Pos, 0, c.Size, 100);
        else
            Add(0, c.Pos, 100, c.Size);
        int minMade = -1;
        EXPECT_EQ(Sel.CloneSelection(c.Count, c.Horizontal, c.Gap, minMade), c.Fewer);
        // The original stays in the list as item 0, so everything beyond it is a copy.
        const int made = Fields.GetCount() - 1;
        EXPECT_EQ(made, c.Made);
        // The fewest-copies result is compared only when copies were left out; for a complete run
        // the test makes no demand on it.
        if (c.Fewer) {
            EXPECT_EQ(minMade, made);
        }
        EXPECT_EQ(Undo.NewestCaption(), "Fläche klonen");
        // Copies follow the original in the order they were made, so item i lies i steps away:
        // with size 300 and gap 100, item 2 is expected at 0 + 2 * 400 = 800. Copies must not join
        // the selection.
        for (int i = 1; i <= made; ++i) {
            const TFeldBasis* copy = Fields.Items(i);
            const REAL expected = c.Pos + i * (c.Size + c.Gap);
            EXPECT_NEAR(c.Horizontal ? copy->PosX : copy->PosY, expected, 0.01);
            EXPECT_FALSE(copy->Selected);
        }
    }
}

TEST_F(SelectionTest, AlignToFocusedOnTurnedAndUnturnedFields)
{
    // Pairs each operation with the getter that must afterwards give the same value for all three
    // fields. The getters measure the outer bounds, so a turned field is compared by the box
    // around it and not by its own position or width.
    struct TCase {
        void (TSelection::*Op)();
        REAL (TFeldBasis::*Get)() const;
        const char* Caption;
    };
    const TCase cases[] = {
        { &TSelection::AlignLeft, &TFeldBasis::GetLeft, "Linksbündig ausrichten" },
        { &TSelection::AlignRight, &TFeldBasis::GetRight, "Rechtsbündig ausrichten" },
        { &TSelection::AlignTop, &TFeldBasis::GetTop, "Nach oben ausrichten" },
        { &TSelection::AlignBottom, &TFeldBasis::GetBottom, "Nach unten ausrichten" },
        { &TSelection::CenterHorz, &TFeldBasis::GetCenterX, "Horz. zentrieren" },
        { &TSelection::CenterVert, &TFeldBasis::GetCenterY, "Vert. zentrieren" },
        { &TSelection::SameWidth, &TFeldBasis::GetBoundsWidth, "Gleiche Breite" },
        { &TSelection::SameHeight, &TFeldBasis::GetBoundsHeight, "Gleiche Höhe" },
    };
    for (const TCase& c : cases) {
        Fields.Clear();
        Sel.Selection.clear();
        Sel.FocusedField = nullptr;
        TFeldBasis* focused = Add(300, 400, 200, 300);
        TFeldBasis* turned = Add(900, 1200, 300, 150, 30);
        TFeldBasis* plain = Add(1200, 200, 100, 400);
        // Read before the operation runs, so that the check on the focused field below also proves
        // the reference itself did not move or change size.
        const REAL reference = (focused->*c.Get)();
        (Sel.*c.Op)();
        EXPECT_EQ(Undo.NewestCaption(), c.Caption);
        // The aligned fields get a tolerance of 0.5 units, while the focused one, which must stay
        // untouched, is held to 0.01.
        EXPECT_NEAR((turned->*c.Get)(), reference, 0.5) << c.Caption;
        EXPECT_NEAR((plain->*c.Get)(), reference, 0.5) << c.Caption;
        EXPECT_NEAR((focused->*c.Get)(), reference, 0.01) << c.Caption;
    }
}

TEST_F(SelectionTest, SpaceEvenlyKeepsOuterEdgesAndEqualsGaps)
{
    for (bool horizontal : { true, false }) {
        Fields.Clear();
        Sel.Selection.clear();
        Sel.FocusedField = nullptr;
        // The middle field is added first, so list and selection order differ from the order on
        // the sheet. The spacing must therefore go by position, and the outermost fields must be
        // found that way too.
        TFeldBasis* middle = horizontal ? Add(700, 100, 200, 100, 30) : Add(100, 700, 100, 200, 30);
        TFeldBasis* first = horizontal ? Add(100, 300, 100, 100) : Add(300, 100, 100, 100);
        TFeldBasis* last = horizontal ? Add(1500, 200, 300, 100) : Add(200, 1500, 100, 300);
        auto lo = [&](TFeldBasis* f) { return horizontal ? f->GetLeft() : f->GetTop(); };
        auto hi = [&](TFeldBasis* f) { return horizontal ? f->GetRight() : f->GetBottom(); };
        // In the horizontal round the outer edges are 100 and 1800. Both must stay, so the middle
        // field shares the 1300 units between 200 and 1500 with two equal gaps: each is (1300 -
        // its bounds width) / 2.
        const REAL start = lo(first), end = hi(last);
        horizontal ? Sel.SpaceEvenlyHorz() : Sel.SpaceEvenlyVert();
        EXPECT_NEAR(lo(first), start, 0.5);
        EXPECT_NEAR(hi(last), end, 0.5);
        EXPECT_NEAR(lo(middle) - hi(first), lo(last) - hi(middle), 0.5);
        EXPECT_EQ(Undo.NewestCaption(), horizontal ? "Gleicher horz. Abstand" : "Gleicher vert. Abstand");
    }
}

TEST_F(SelectionTest, CopyAndPasteThroughTheClipboardWithFormatChoice)
{
    Add(100, 200, 300, 150);
    Add(500, 600, 120, 80, 30);
    CopyToClipboard(Sel);
    // Only one of the two formats may be on the clipboard after a copy. Without a field that asks
    // for the other one it is this format.
    EXPECT_TRUE(ExtClipboard().HasFormat(RegisterClipboardFormat(GdwFieldFormat)));
    EXPECT_FALSE(ExtClipboard().HasFormat(RegisterClipboardFormat(GatFieldFormat)));

    const int undoBefore = Undo.Count();
    ASSERT_TRUE(PasteFromClipboard(Fields, Sel, Area));
    EXPECT_EQ(Undo.Count(), undoBefore + 1);
    EXPECT_EQ(Undo.NewestCaption(), "Feld(er) aus Zwischenablage einfügen");
    ASSERT_EQ(Fields.GetCount(), 4);
    // The pasted fields replace the old selection. They keep their positions even in the area they
    // came from, unlike PasteCopyList, which shifts them there.
    ASSERT_EQ(Sel.Selection.size(), 2u);
    EXPECT_EQ(Sel.Selection[0], Fields.Items(2));
    EXPECT_NEAR(Fields.Items(2)->PosX, 100, 0.01);
    EXPECT_NEAR(Fields.Items(3)->Width, 120, 0.01);
    EXPECT_FALSE(PastingFromClipboard);

    // Joins the two pasted fields still selected, so the copy holds three fields. With five in the
    // list before the paste, eight must be there after it.
    Add<TAltFeld>(50, 50, 10, 10);
    CopyToClipboard(Sel);
    EXPECT_TRUE(ExtClipboard().HasFormat(RegisterClipboardFormat(GatFieldFormat)));
    EXPECT_FALSE(ExtClipboard().HasFormat(RegisterClipboardFormat(GdwFieldFormat)));
    ASSERT_TRUE(PasteFromClipboard(Fields, Sel, Area));
    EXPECT_EQ(Fields.GetCount(), 8);
}

TEST_F(SelectionTest, TruncatedClipboardRecordChangesNothing)
{
    Add(100, 200, 300, 150);
    CopyToClipboard(Sel);
    QByteArray bytes = ExtClipboard().GetAsBytes(RegisterClipboardFormat(GdwFieldFormat));
    // Makes sure there is enough data for the three cuts below to be different lengths; a record
    // of 11 bytes would be cut to 1, 5 and 10.
    ASSERT_GT(bytes.size(), 10);
    // The explicit type on the first value gives all three the same type, which the braced list
    // needs in order to be deduced.
    for (qsizetype cut : { qsizetype(1), bytes.size() / 2, bytes.size() - 1 }) {
        ExtClipboard().Open();
        ExtClipboard().Clear();
        ExtClipboard().SetBuffer(RegisterClipboardFormat(GdwFieldFormat), bytes.left(cut));
        ExtClipboard().Close();
        const int undoBefore = Undo.Count();
        // Clears the modified mark left by earlier work, so that the check below can only be
        // tripped by the failed paste.
        MarkLayoutSaved();
        EXPECT_FALSE(PasteFromClipboard(Fields, Sel, Area));
        EXPECT_EQ(Fields.GetCount(), 1);
        EXPECT_EQ(Undo.Count(), undoBefore);
        EXPECT_FALSE(IsLayoutModified());
        EXPECT_EQ(Sel.Selection.size(), 1u);
    }
    // A clipboard without any field data must be turned down in the same way as a damaged record.
    ExtClipboard().Open();
    ExtClipboard().Clear();
    ExtClipboard().Close();
    EXPECT_FALSE(PasteFromClipboard(Fields, Sel, Area));
}

TEST_F(SelectionTest, CutPasteDuplicateAndDelete)
{
    Add(100, 100, 200, 100);
    Sel.CutSelection();
    EXPECT_EQ(Fields.GetCount(), 0);
    EXPECT_EQ(Undo.NewestCaption(), "Fläche ausschneiden");
    // The copy list outlives the cut fields. The paste still shifts by 20 units although the
    // original is gone, so 100 becomes 120, and duplicating the result shifts it again to 140.
    Sel.PasteCopyList(Area);
    ASSERT_EQ(Fields.GetCount(), 1);
    EXPECT_NEAR(Fields.Items(0)->PosX, 120, 0.01);
    Sel.DuplicateSelection();
    ASSERT_EQ(Fields.GetCount(), 2);
    EXPECT_NEAR(Fields.Items(1)->PosY, 140, 0.01);
    EXPECT_EQ(Sel.FocusedField, Fields.Items(1));
    // The duplicate took over selection and focus, so it alone is deleted and the pasted field
    // remains.
    Sel.DeleteSelection();
    EXPECT_EQ(Fields.GetCount(), 1);
    EXPECT_EQ(Undo.NewestCaption(), "Fläche löschen");
}

TEST_F(SelectionTest, AlignInAreaCaptionsAndSummary)
{
    TFeldBasis* a = Add(300, 400, 200, 100);
    // The caption depends on how many fields are selected: one field is named by its kind, while
    // several get the plural text checked further down.
    Sel.AlignInBereich(0, false);
    EXPECT_EQ(Undo.NewestCaption(), "Fläche - Position verändert");
    const REAL left = a->GetLeft();
    Add(900, 1200, 300, 150);
    Sel.AlignInBereich(0, false);
    EXPECT_EQ(Undo.NewestCaption(), "Positionen verändert");
    EXPECT_NEAR(Sel.Selection[1]->GetLeft(), left, 0.5);
    EXPECT_EQ(Sel.SelectionSummary(), QStringList { "Fläche: 2" });
    // Removing the focused field from the selection must hand the focus to a field that is still
    // selected.
    Sel.DeselectField(a);
    EXPECT_EQ(Sel.FocusedField, Sel.Selection.front());
}

TEST_F(SelectionTest, DeselectAllErasesTheHandlesOfShownAreasOnly)
{
    TLayoutBereich* hidden = Fixture.Sheet.GetBereich(1, 0);
    ASSERT_TRUE(hidden);
    // The mask below shows areas by their position code. With equal codes the second area would
    // count as shown and the test would prove nothing.
    ASSERT_NE(hidden->PositionCode, Area->PositionCode);
    Preview.ShownPositions = uint8_t(1u << Area->PositionCode);
    const QImage pristine = Preview.Image.copy();
    TFeldBasis* plain = Add(200, 300, 400, 200);
    TFeldBasis* turned = Add(900, 1200, 300, 500, 30);
    // Selected like the others but never given handles on the image. Deselecting has to clear its
    // flag without leaving marks for it on the preview.
    TFeldBasis* elsewhere = Add(400, 1800, 300, 300, 0, true, hidden);
    plain->DrawHandlesOnPreview();
    turned->DrawHandlesOnPreview();
    ASSERT_NE(Preview.Image, pristine);
    testsupport::SaveArtifact(Preview.Image, QStringLiteral("selection_handles_shown"));

    Sel.DeselectAll();
    EXPECT_EQ(Preview.Image, pristine);
    EXPECT_TRUE(Sel.Selection.empty());
    for (TFeldBasis* field : { plain, turned, elsewhere })
        EXPECT_FALSE(field->Selected);
}

// Without outline mode the handles on the current area go before the fields change; in outline
// mode each change erases the field's old outline and draws the new one.
TEST_F(SelectionTest, InteractiveChangesRedrawHandlesAndOutlines)
{
    struct TCase {
        const char* Name;
        std::function<void(TSelection&)> Change;
    };
    const TCase cases[] = {
        { "move", [](TSelection& s) { s.MoveSelection(40, -30, true, false); } },
        { "resize by keys", [](TSelection& s) { s.ResizeSelection(10, 10, true); } },
        { "resize by handle",
            [](TSelection& s) { s.ResizeSelectionByHandle(reRight | reBottom, false, 30, 20); } },
        { "rotate", [](TSelection& s) { s.RotateFocusedField(s.FocusedField->Rotation - 0.1); } },
    };
    Preview.CurrentBereich = Area;
    // Each bit stands for one position code, so only the first area counts as shown.
    Preview.ShownPositions = uint8_t(1u << Area->PositionCode);
    const QImage pristine = Preview.Image.copy();
    for (bool outline : { false, true }) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (outline ? " in outline mode" : ""));
            Fields.Clear();
            Sel.Selection.clear();
            Sel.FocusedField = nullptr;
            Preview.OutlineMode = outline;
            TFeldBasis* focused = Add(200, 300, 400, 200);
            TFeldBasis* turned = Add(900, 1200, 300, 500, 30);
            if (!outline) {
                focused->DrawHandlesOnPreview();
                turned->DrawHandlesOnPreview();
                // One change must wipe the handles of both fields and not put them back, hence the
                // comparison with the untouched image.
                c.Change(Sel);
                EXPECT_EQ(Preview.Image, pristine);
                continue;
            }
            focused->DrawSelectionOutline();
            turned->DrawSelectionOutline();
            // Several steps in a row reveal an outline erased at the wrong place. The rotation
            // reads the current angle each time, so its three steps add up to 0.3.
            for (int step = 0; step < 3; ++step)
                c.Change(Sel);
            EXPECT_NE(Preview.Image, pristine);
            // Drawing an outline a second time at the same place removes it. If the image then
            // matches the untouched one, the changes left exactly one outline per field, at its
            // current place.
            focused->DrawSelectionOutline();
            turned->DrawSelectionOutline();
            EXPECT_EQ(Preview.Image, pristine);
        }
    }
}

// The main window pushes a snapshot at mouse-down and marks the gesture's step as pushed; the
// keyboard leaves the push to the selection. Either way one gesture makes one step, and that
// step holds the state from before the gesture.
TEST_F(SelectionTest, OneUndoStepPerGestureWhoeverPushes)
{
    TFeldBasis* field = Add(100, 100, 200, 100);
    // Sets both flags, since one gesture may move or resize. The snapshot is taken before any
    // change, so undoing it returns to the state at the press.
    auto mouseDown = [&](const QString& caption) {
        Undo.PushUndo(caption);
        Sel.PositionUndoPushed = Sel.SizeUndoPushed = true;
    };
    auto gestureEnds = [&] { Sel.PositionUndoPushed = Sel.SizeUndoPushed = false; };

    mouseDown("Fläche - Position verändert");
    for (int i = 0; i < 8; ++i)
        Sel.MoveSelection(5, 5, true, false);
    gestureEnds();
    EXPECT_EQ(Undo.Count(), 1);
    EXPECT_EQ(Undo.NewestCaption(), "Fläche - Position verändert");

    // Four handle steps of 10 take the width from 200 to 240, under the one snapshot pushed here.
    mouseDown("Fläche - Größe verändert");
    for (int i = 0; i < 4; ++i)
        Sel.ResizeSelectionByHandle(reRight, false, 10, 0);
    gestureEnds();
    EXPECT_EQ(Undo.Count(), 2);
    EXPECT_NEAR(field->Width, 240, 0.01);

    // A click that changed nothing drops its snapshot again.
    mouseDown("Fläche - Position verändert");
    Undo.DropNewestUndo();
    gestureEnds();
    EXPECT_EQ(Undo.Count(), 2);

    // Shift+Right held down: one step for all repeats.
    const REAL widthBeforeKeys = field->Width;
    // No snapshot was pushed and the flags are down, so the first repeat pushes one itself,
    // holding width 240, and the other four join it.
    for (int i = 0; i < 5; ++i)
        Sel.ResizeSelection(10, 0, true);
    gestureEnds();
    EXPECT_EQ(Undo.Count(), 3);
    EXPECT_EQ(Undo.NewestCaption(), "Änderung der Größe");

    // Selection and focus are emptied before the undo, and the field is then fetched from the list
    // again, so nothing here relies on the old object surviving a restore. The three undos go back
    // through width 240, then width 200 at position 140, then position 100.
    Sel.DeselectAll();
    Sel.FocusedField = nullptr;
    Undo.Undo();
    ASSERT_EQ(Fields.GetCount(), 1);
    EXPECT_NEAR(Fields.Items(0)->Width, widthBeforeKeys, 0.01);
    Undo.Undo();
    EXPECT_NEAR(Fields.Items(0)->Width, 200, 0.01);
    EXPECT_NEAR(Fields.Items(0)->PosX, 140, 0.01);
    Undo.Undo();
    EXPECT_NEAR(Fields.Items(0)->PosX, 100, 0.01);
}

TEST_F(SelectionTest, CloneReportsTheFewestCopiesOfAnyField)
{
    Add(0, 100, 300, 100); // copies at 400, 800, 1200, 1600
    Add(1200, 500, 300, 100); // one copy at 1600
    int minMade = -1;
    // Each field is cloned until its own copies no longer fit. The result is the smallest count,
    // here 1 from 4 and 1, and the list grows to 2 + 4 + 1 = 7 fields.
    EXPECT_TRUE(Sel.CloneSelection(5, true, 100, minMade));
    EXPECT_EQ(minMade, 1);
    EXPECT_EQ(Fields.GetCount(), 7);
    EXPECT_EQ(Undo.NewestCaption(), "Gruppe klonen");
    EXPECT_EQ(Sel.Selection.size(), 2u);
}

TEST_F(SelectionTest, CenterInAreaMovesTheSelectionAsOneBlock)
{
    for (bool horizontal : { true, false }) {
        Fields.Clear();
        Sel.Selection.clear();
        Sel.FocusedField = nullptr;
        TFeldBasis* a = Add(300, 400, 200, 100);
        TFeldBasis* b = Add(900, 1200, 300, 150, 30);
        auto lo = [&](TFeldBasis* f) { return horizontal ? f->GetLeft() : f->GetTop(); };
        auto hi = [&](TFeldBasis* f) { return horizontal ? f->GetRight() : f->GetBottom(); };
        // Kept to show that both fields moved by the same amount; centring each on its own would
        // also bring the common middle to the right place.
        const REAL spacing = lo(b) - lo(a);
        horizontal ? Sel.CenterHorzInBereich() : Sel.CenterVertInBereich();
        const TGPRectF mark = Area->GetMarkRect();
        const REAL middle = horizontal ? mark.X + mark.Width / 2 : mark.Y + mark.Height / 2;
        EXPECT_NEAR((std::min(lo(a), lo(b)) + std::max(hi(a), hi(b))) / 2, middle, 0.5);
        EXPECT_NEAR(lo(b) - lo(a), spacing, 0.5);
        EXPECT_EQ(
            Undo.NewestCaption(), horizontal ? "Horz. im Bereich zentrieren" : "Vert. im Bereich zentrieren");
    }
}

TEST_F(SelectionTest, PasteCopyListIntoAnotherAreaKeepsThePosition)
{
    TLayoutBereich* other = Fixture.Sheet.GetBereich(1, 0);
    Add(100, 150, 200, 100);
    Sel.CopySelection();
    // Copying alone changes nothing on the sheet, so it must not leave an undo step.
    EXPECT_EQ(Undo.Count(), 0);
    Sel.PasteCopyList(other);
    ASSERT_EQ(Fields.GetCount(), 2);
    EXPECT_EQ(Fields.Items(1)->Bereich, other);
    // The shift of 20 applies only when pasting into the area the fields came from; in another
    // area they do not cover their originals.
    EXPECT_NEAR(Fields.Items(1)->PosX, 100, 0.01);
    EXPECT_NEAR(Fields.Items(1)->PosY, 150, 0.01);
    EXPECT_EQ(Undo.NewestCaption(), "Fläche einfügen");
    // The copy list stays: pasting again into the source area offsets from the listed field.
    Sel.PasteCopyList(Area);
    EXPECT_NEAR(Fields.Items(2)->PosX, 120, 0.01);
    EXPECT_EQ(Sel.Selection, std::vector<TFeldBasis*> { Fields.Items(2) });
}

// Takes both roles in one object, so that calls from either side land in a single list and their
// order can be compared.
class TRecordingStatus : public TProgressReporter, public TCopyStatus {
public:
    void StepIt() override { Events << QStringLiteral("step"); }
    void SetStep(long long) override { }
    void ShowProgress(const QString& message, int steps) override
    {
        Events << QStringLiteral("show %1 %2").arg(message).arg(steps);
    }
    void HideStatus() override { Events << QStringLiteral("hide"); }
    QStringList Events;
};

TEST_F(SelectionTest, ClipboardCopyShowsProgressAndSetsTheCopyFlagUntilItEnds)
{
    TRecordingStatus status;
    // Both hooks keep a pointer to an object on this test's stack, so they must be unset before
    // the test ends. The checks in between are EXPECTs, which do not return early; an ASSERT there
    // could skip the reset.
    SetProgressReporter(&status);
    SetCopyStatus(&status);
    Add(100, 100, 200, 100);
    TProbeFeld* probe = Add<TProbeFeld>(400, 100, 200, 100);
    CopyToClipboard(Sel);
    EXPECT_EQ(
        status.Events, (QStringList { "show Kopieren in Zwischenablage ... 2", "step", "step", "hide" }));
    EXPECT_TRUE(probe->SawCopyFlag);
    EXPECT_FALSE(CopyingToClipboard);

    const QByteArray copied = ExtClipboard().GetAsBytes(RegisterClipboardFormat(GdwFieldFormat));
    status.Events.clear();
    // The probe is the second field, so the failure comes after the first has been written. The
    // progress display must still close, the copy flag must drop, and the clipboard must keep its
    // previous content.
    probe->FailWriting = true;
    EXPECT_THROW(CopyToClipboard(Sel), EWriteError);
    EXPECT_EQ(status.Events.value(0), "show Kopieren in Zwischenablage ... 2");
    EXPECT_EQ(status.Events.last(), "hide");
    EXPECT_FALSE(CopyingToClipboard);
    EXPECT_EQ(ExtClipboard().GetAsBytes(RegisterClipboardFormat(GdwFieldFormat)), copied);
    SetCopyStatus(nullptr);
    SetProgressReporter(nullptr);
}

TEST_F(SelectionTest, ObjectFieldsStayOffTheClipboard)
{
    // An object field alone leaves an empty block: pasting it adds nothing, yet is one step.
    Add(400, 100, 200, 100)->Kind = fkObject;
    CopyToClipboard(Sel);
    EXPECT_EQ(ExtClipboard().GetAsBytes(RegisterClipboardFormat(GdwFieldFormat)), QByteArray("\x08", 1));
    MarkLayoutSaved();
    // An empty block counts as a valid paste, with an undo step and a modified layout, whereas a
    // cut-off record is refused and leaves both alone.
    ASSERT_TRUE(PasteFromClipboard(Fields, Sel, Area));
    EXPECT_EQ(Fields.GetCount(), 1);
    EXPECT_EQ(Undo.Count(), 1);
    EXPECT_TRUE(IsLayoutModified());

    // The object field is selected again next to an ordinary one. Only the ordinary field may come
    // back from the clipboard, which makes three fields and not four.
    Sel.SelectField(Fields.Items(0), true);
    Add(100, 100, 200, 100);
    CopyToClipboard(Sel);
    ASSERT_TRUE(PasteFromClipboard(Fields, Sel, Area));
    ASSERT_EQ(Fields.GetCount(), 3);
    EXPECT_EQ(Fields.Items(2)->Kind, fkArea);
    EXPECT_EQ(Sel.Selection, std::vector<TFeldBasis*> { Fields.Items(2) });
}
