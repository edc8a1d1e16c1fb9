// Groups as the user edits them: copies that are dragged, hairline members, the group and
// ungroup commands, nesting limits of every reader, and the operations a group hands on to its
// members.

#include "base/ext_clipboard.h"
#include "base/program_state.h"
#include "document/feld_flaeche.h"
#include "document/feld_gruppe.h"
#include "document/felder.h"
#include "document/field_clipboard.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "platform/system/clipboard.h"
#include "tests/document/field_test_fakes.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

using namespace fieldtest;

namespace {

// Serialises the whole field list in memory. Together with ReadList this gives the tests a save
// and load round trip without a file.
QByteArray WrittenList(const TFelder& fields)
{
    return doctest::Written([&](TWriter& w) { fields.WriteToWriter(w); });
}

// Adds the fields stored in `bytes` to `fields`, with the reader set to the current layout
// version. Read errors are not caught here, so the nesting test can see them.
void ReadList(TFelder& fields, const QByteArray& bytes)
{
    doctest::TBytesReader in(bytes, LayoutMajorVersion, LayoutMinorVersion);
    fields.ReadFromReader(in.Reader());
}

struct TBox {
    REAL X, Y, W, H;
    // Compares exactly, without tolerance, so a move that changes a size even slightly fails the
    // test.
    bool operator==(const TBox&) const = default;
};

// Lets a failed EXPECT_EQ print the four numbers of a box.
std::ostream& operator<<(std::ostream& out, const TBox& b)
{
    return out << "(" << b.X << ", " << b.Y << ", " << b.W << ", " << b.H << ")";
}

TBox BoxOf(const TFeldBasis& field)
{
    return { field.PosX, field.PosY, field.Width, field.Height };
}

// Boxes of the direct members in member order; nested groups are not descended into. The cast is
// to a reference, so a field that is no group throws std::bad_cast and fails the test.
std::vector<TBox> MemberBoxes(const TFeldBasis* field)
{
    std::vector<TBox> boxes;
    for (const auto& member : dynamic_cast<const TFeldGruppe&>(*field).Members)
        boxes.push_back(BoxOf(*member));
    return boxes;
}

// Undo and Sel are built on Fields, and Fields on Preview, so the declaration order of these
// members matters: each must be constructed after what it refers to and destroyed before it.
class GroupFieldTest : public ::testing::Test {
protected:
    TSheetFixture Fixture;
    TFakePreview Preview { 0.25, QSize(600, 800) };
    TFelder Fields { &Preview };
    TUndoList Undo { Fixture.Sheet, Fields };
    TSelection Sel { Fields, Undo };
    TLayoutBereich* Area = Fixture.Area;

    // Adds an area field and extends the selection by it, so two calls in a row leave both fields
    // selected, ready for GroupSelection. The list takes ownership; the returned pointer is valid
    // only until the field leaves the list, for example through Clear.
    TFeldBasis* Add(REAL x, REAL y, REAL w, REAL h)
    {
        auto field = MakeArea(Area, x, y, w, h, 0, &Preview);
        TFeldBasis* raw = field.get();
        Fields.Add(std::move(field));
        Fields.AddFieldToTree(raw);
        Sel.SelectField(raw, false);
        return raw;
    }
    // Sel keeps plain pointers to the fields, so the selection and the focus are dropped before
    // the list lets go of the fields.
    void Clear()
    {
        Sel.DeselectAll();
        Sel.FocusedField = nullptr;
        Fields.Clear();
    }
    // A drag of the selection as the mouse does it: one step, then the commit at mouse-up.
    void Drag(REAL dx, REAL dy)
    {
        Sel.MoveSelection(dx, dy, true, false);
        Sel.CommitSelectionGeometry(false);
        Sel.PositionUndoPushed = false;
    }
};

} // namespace

TEST_F(GroupFieldTest, CopiesOfAGroupTakeTheirMembersAlongWhenDragged)
{
    // Each way of copying starts with the freshly made group selected and must leave exactly one
    // further entry in the list.
    const struct {
        const char* what;
        std::function<void(TSelection&, TLayoutBereich*)> copy;
    } cases[] = {
        { "duplicate", [](TSelection& sel, TLayoutBereich*) { sel.DuplicateSelection(); } },
        { "paste from the copy list",
            [](TSelection& sel, TLayoutBereich* area) {
                sel.CopySelection();
                sel.PasteCopyList(area);
            } },
        { "clone",
            [](TSelection& sel, TLayoutBereich*) {
                int made = 0;
                sel.CloneSelection(1, true, 50, made);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Add(100, 100, 200, 100);
        Add(400, 300, 100, 150);
        Sel.GroupSelection();
        c.copy(Sel, Area);
        // Members belong to their group and do not count as list entries: the original is entry 0
        // and the copy entry 1.
        ASSERT_EQ(Fields.GetCount(), 2);
        TFeldBasis* copy = Fields.Items(1);
        Sel.SelectField(copy, true);
        // The copy is measured after it was made, so the test does not depend on where a copying
        // command places it; only the shift of (100, 50) by the drag counts.
        const TBox group = BoxOf(*copy);
        std::vector<TBox> expected = MemberBoxes(copy);
        for (TBox& box : expected) {
            box.X += 100;
            box.Y += 50;
        }

        Drag(100, 50);
        EXPECT_EQ(BoxOf(*copy), (TBox { group.X + 100, group.Y + 50, group.W, group.H }));
        EXPECT_EQ(MemberBoxes(copy), expected);

        // The round trip shows that the moved member positions are also what gets saved, not just
        // what is held in memory.
        TFelder saved(nullptr);
        ReadList(saved, WrittenList(Fields));
        ASSERT_EQ(saved.GetCount(), 2);
        EXPECT_EQ(MemberBoxes(saved.Items(1)), expected);
        // The original stays where it was.
        EXPECT_EQ(MemberBoxes(saved.Items(0)),
            (std::vector<TBox> { { 100, 100, 200, 100 }, { 400, 300, 100, 150 } }));
    }
}

TEST_F(GroupFieldTest, FirstMoveNeverResizes)
{
    // Two hairlines grouped and dragged keep their height of 15 (a group taken for a new field
    // sprang to 500 on its first move).
    Add(100, 400, 600, 15);
    Add(800, 400, 300, 15);
    // The group's box encloses both lines: x runs from 100 to 800 + 300 = 1100, so the width is
    // 1000 and the height stays 15. The drag then takes y from 400 to 600.
    TFeldGruppe* group = Sel.GroupSelection();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->IsNew);
    Drag(0, 200);
    EXPECT_EQ(BoxOf(*group), (TBox { 100, 600, 1000, 15 }));
    EXPECT_EQ(MemberBoxes(group), (std::vector<TBox> { { 100, 600, 600, 15 }, { 800, 600, 300, 15 } }));

    // A hairline read from a file and moved once keeps its size too.
    Clear();
    Add(100, 100, 600, 15);
    TFelder read(&Preview);
    ReadList(read, WrittenList(Fields));
    TFeldBasis& field = *read.Items(0);
    field.MoveBy(false, 30, 40);
    field.Commit();
    EXPECT_EQ(BoxOf(field), (TBox { 130, 140, 600, 15 }));
}

TEST_F(GroupFieldTest, UngroupSelectsTheMembersAndDeselectAllClearsThem)
{
    TFakeTree tree;
    SetFieldTree(&tree);
    TFeldBasis* a = Add(100, 100, 200, 100);
    TFeldBasis* b = Add(400, 300, 100, 150);
    Sel.GroupSelection();
    ASSERT_EQ(Sel.Selection.size(), 1u);
    EXPECT_EQ(tree.Captions(), QStringList { "Gruppen" });
    Drag(50, 0);

    // Ungrouping hands back the same field objects, not copies, in their old order; hence the
    // comparisons with the pointers a and b. The earlier drag by 50 shows in b, whose x went from
    // 400 to 450.
    TFeldBasis* first = Sel.UngroupFocused();
    EXPECT_EQ(first, a);
    EXPECT_EQ(Undo.NewestCaption(), "Gruppierung aufheben");
    EXPECT_EQ(Sel.Selection, (std::vector<TFeldBasis*> { a, b }));
    EXPECT_EQ(Sel.FocusedField, a);
    ASSERT_EQ(Fields.GetCount(), 2);
    EXPECT_EQ(Fields.Items(0), a);
    EXPECT_EQ(BoxOf(*b), (TBox { 450, 300, 100, 150 }));
    EXPECT_EQ(tree.Captions(), QStringList { "Flächen" }); // the group's node went with it
    for (TFeldBasis* member : { a, b }) {
        ASSERT_NE(member->TreeNode, nullptr);
        EXPECT_TRUE(TFakeTree::Of(member->TreeNode).Selected);
        EXPECT_TRUE(member->Selected);
    }

    // The handles shown for the members are erased by the next deselection.
    Preview.CurrentBereich = Area;
    Preview.ShownPositions = 1u << Area->PositionCode;
    // QImage shares its pixels until one side is written to, so this keeps the picture without
    // handles while Preview.Image is drawn on. DeselectAll must restore it pixel for pixel.
    const QImage before = Preview.Image;
    Fields.DrawHandlesOfBereich(Preview.Image, Preview.Mapping, Area);
    EXPECT_NE(Preview.Image, before);
    Sel.DeselectAll();
    EXPECT_EQ(Preview.Image, before);
    EXPECT_FALSE(a->Selected);
    EXPECT_FALSE(b->Selected);
    EXPECT_FALSE(TFakeTree::Of(a->TreeNode).Selected);
    // The fields go while the tree that holds their nodes is still installed; then the global
    // pointer is reset, because `tree` is a local of this test.
    Clear();
    SetFieldTree(nullptr);
}

namespace {

// `levels` groups inside each other, the innermost holding one area field.
std::unique_ptr<TFeldGruppe> NestedGroups(int levels, TLayoutBereich* area)
{
    auto group = std::make_unique<TFeldGruppe>(nullptr);
    group->Members.push_back(MakeArea(area, 10, 10, 100, 100));
    group->SetBereich(area);
    // Wraps the group so far in one more per round, starting at one level: `levels` = 3 runs the
    // loop twice.
    for (int level = 1; level < levels; ++level) {
        auto outer = std::make_unique<TFeldGruppe>(nullptr);
        outer->Members.push_back(std::move(group));
        outer->SetBereich(area);
        group = std::move(outer);
    }
    return group;
}

void PutOnClipboard(const QByteArray& block)
{
    ExtClipboard().Open();
    ExtClipboard().Clear();
    ExtClipboard().SetBuffer(RegisterClipboardFormat(GdwFieldFormat), block);
    ExtClipboard().Close();
}

} // namespace

TEST_F(GroupFieldTest, NestingIsLimitedInFilesOnTheClipboardAndByTheGroupCommand)
{
    // The deepest nesting allowed and one level more. Writing has no limit of its own here, so the
    // same code produces the block that must be refused.
    for (const int levels : { MaxGroupNesting, MaxGroupNesting + 1 }) {
        SCOPED_TRACE(levels);
        const bool fits = levels <= MaxGroupNesting;
        TFelder list(nullptr);
        list.Add(NestedGroups(levels, Area));
        const QByteArray bytes = WrittenList(list);
        TFelder read(nullptr);
        if (fits) {
            ReadList(read, bytes);
            ASSERT_EQ(read.GetCount(), 1);
            EXPECT_EQ(static_cast<TFeldGruppe*>(read.Items(0))->NestingDepth(), levels);
        } else {
            try {
                ReadList(read, bytes);
                ADD_FAILURE() << "no read error";
            } catch (const EReadError& e) {
                EXPECT_EQ(e.Message(),
                    QStringLiteral(
                        "Die Gruppen sind zu tief ineinander verschachtelt (mehr als 64 Ebenen)."));
            }
        }

        // In a clipboard block a true precedes each field and a false ends the list.
        QByteArray block = doctest::Written([&](TWriter& w) {
            w.WriteBoolean(true);
            list.Items(0)->WriteToWriter(w);
            w.WriteBoolean(false);
        });
        PutOnClipboard(block);
        // A refused paste must leave neither a field nor an undo entry; a successful one adds one
        // of each.
        const int undoBefore = Undo.Count();
        EXPECT_EQ(PasteFromClipboard(Fields, Sel, Area), fits);
        EXPECT_EQ(Fields.GetCount(), fits ? 1 : 0);
        EXPECT_EQ(Undo.Count(), undoBefore + (fits ? 1 : 0));
        Clear();
    }
    // A clipboard block of thousands of levels is refused without exhausting the stack.
    QByteArray deep = doctest::Written([](TWriter& w) { w.WriteBoolean(true); });
    // One level is the group's common record and a member count of 1, without the member itself.
    // Appending the next field code and level therefore places that group inside this one. The
    // qualified call bypasses the group's own writing, which would add its members.
    const QByteArray level = doctest::Written([&](TWriter& w) {
        TFeldGruppe probe(nullptr);
        probe.SetBereich(Area);
        probe.TFeldBasis::WriteToWriter(w); // the common record
        w.WriteInteger(int32_t(1));
    });
    for (int i = 0; i < 20000; ++i)
        deep += doctest::Written([](TWriter& w) { w.WriteInteger(FieldCodeOfKind(fkGroup)); }) + level;
    PutOnClipboard(deep);
    EXPECT_FALSE(PasteFromClipboard(Fields, Sel, Area));

    // The group command does not make what could not be read back.
    Fields.Add(NestedGroups(MaxGroupNesting, Area));
    // This group already has the full depth, so grouping it with the area field added next would
    // make one level too many. The command must throw and leave list and undo unchanged.
    Sel.SelectField(Fields.Items(0), true);
    Add(500, 500, 100, 100);
    const int undoBefore = Undo.Count();
    EXPECT_THROW(Sel.GroupSelection(), Exception);
    EXPECT_EQ(Fields.GetCount(), 2);
    EXPECT_EQ(Undo.Count(), undoBefore);
    Sel.DeselectAll();
}

namespace {

// Counts the operations the field list asks of every field.
class TCountingFeld : public TFeldFlaeche {
public:
    using TFeldFlaeche::TFeldFlaeche;
    void ClearSourceNames() override { ++Cleared; }
    void MarkStructuresUsed() override { ++Marked; }
    void ResetCache() override { ++Reset; }
    int Cleared = 0;
    int Marked = 0;
    int Reset = 0;
};

} // namespace

TEST_F(GroupFieldTest, ListOperationsReachMembersOfNestedGroups)
{
    auto probe = std::make_unique<TCountingFeld>(Area, nullptr, 0, 0);
    TCountingFeld& member = *probe;
    auto inner = std::make_unique<TFeldGruppe>(nullptr);
    inner->Members.push_back(std::move(probe));
    auto outer = std::make_unique<TFeldGruppe>(nullptr);
    outer->Members.push_back(std::move(inner));
    Fields.Add(std::move(outer));
    // ResetCache may already have run while the field was being set up and added, so only the
    // increase is checked.
    const int resetBefore = member.Reset;
    Fields.ClearSourceNames();
    Fields.MarkStructuresUsed();
    Fields.InvalidateAll();
    // Exactly one call each: 0 would mean a group level did not pass it on, 2 that the member was
    // reached twice.
    EXPECT_EQ(member.Cleared, 1);
    EXPECT_EQ(member.Marked, 1);
    EXPECT_EQ(member.Reset, resetBefore + 1);
}
