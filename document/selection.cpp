/*
 * Keeps the list of selected fields and runs the editing commands on it: moving, resizing,
 * copying, cloning, grouping, aligning and spacing. Commands that push an undo step do so before
 * they touch a field, so the step holds the old state; afterwards they mark the layout changed or
 * leave that to EndStep. Selection and FocusedField are plain pointers to fields owned by the
 * field list, which is why cut and delete reset both. Handles on the screen vanish by being drawn
 * a second time, so drawing has to come before the change that moves them.
 */
#include "document/selection.h"

#include "base/program_state.h"
#include "document/feld_gruppe.h"
#include "document/feld_handles.h"
#include "document/felder.h"
#include "document/layout_basis.h"
#include "document/undo.h"

#include <algorithm>
#include <array>
#include <cmath>

TSelection::TSelection(TFelder& fields, TUndoList& undo)
    : m_fields(fields)
    , m_undo(undo)
{
}

// Frees the fields in CopyList; the selected ones belong to the field list and stay alive.
TSelection::~TSelection() = default;

bool TSelection::IsSelected(const TFeldBasis* field) const
{
    return std::find(Selection.begin(), Selection.end(), field) != Selection.end();
}

// Adds a field at the end of Selection and keeps its own flag and its tree node in step with the
// list. FocusedField is not touched here, so paste, duplicate, group and ungroup set it
// themselves.
void TSelection::SelectField(TFeldBasis* field, bool clearFirst)
{
    // Runs before the null test, so a null field with clearFirst simply empties the selection. It
    // also makes the duplicate test below pass for a field that was selected before.
    if (clearFirst)
        DeselectAll();
    if (!field || IsSelected(field))
        return;
    Selection.push_back(field);
    field->SetSelected(true);
    field->MarkTreeNodeSelected(clearFirst);
}

void TSelection::DeselectField(TFeldBasis* field)
{
    auto it = std::find(Selection.begin(), Selection.end(), field);
    if (it == Selection.end())
        return;
    Selection.erase(it);
    // The focus must not stay on a field that has left the selection: it goes to the longest
    // selected one that remains, or to none.
    if (FocusedField == field)
        FocusedField = Selection.empty() ? nullptr : Selection.front();
    field->SetSelected(false);
    field->DeselectTreeNode();
}

TPreview* TSelection::View() const
{
    return m_fields.Preview;
}

// Without a view there is no outline mode, so callers then take the handle branch, where
// RedrawHandlesOf does nothing.
bool TSelection::InOutlineMode() const
{
    return View() && View()->OutlineMode;
}

// All handles are drawn into the screen image first and the view told once, as between the
// view's begin and end of sheet drawing.
void TSelection::RedrawHandlesOf(bool (*shown)(const TFeldBasis&, const TPreview&))
{
    TPreview* view = View();
    if (!view)
        return;
    QImage& screen = view->ScreenImage();
    const QTransform map = view->SheetMapping();
    bool drawn = false;
    for (TFeldBasis* field : Selection) {
        if (!shown(*field, *view))
            continue;
        field->DrawHandles(screen, map);
        drawn = true;
    }
    // The view is told only when some field passed the filter, which avoids a repaint for nothing.
    if (drawn)
        view->ScreenChanged(screen.rect());
}

void TSelection::EraseHandlesOfCurrentArea()
{
    // The test for a null area comes first, since a field without an area would otherwise match a
    // view whose current area is null. The lambda captures nothing, as it is passed as a plain
    // function pointer.
    RedrawHandlesOf([](const TFeldBasis& field, const TPreview& view) {
        return field.Bereich && field.Bereich == view.CurrentBereich;
    });
}

// The two calls around the change belong together: the first works with the old geometry, the
// second with the new. Handles are only erased here and not drawn again.
template <typename Change> void TSelection::ChangeSelected(Change change)
{
    const bool outline = InOutlineMode();
    if (!outline)
        EraseHandlesOfCurrentArea();
    for (TFeldBasis* field : Selection) {
        if (outline)
            field->DrawSelectionOutline();
        change(*field);
        if (outline)
            field->DrawSelectionOutline();
    }
}

// The handles are redrawn while the list is still full, because RedrawHandlesOf walks Selection;
// after the clear there would be nothing left to erase. It filters by the positions the view shows
// and not by the current area, as selected fields may lie on several areas.
void TSelection::DeselectAll()
{
    RedrawHandlesOf([](const TFeldBasis& field, const TPreview& view) {
        return field.Bereich && view.ShowsPosition(field.Bereich->PositionCode);
    });
    for (TFeldBasis* field : Selection) {
        field->SetSelected(false);
        field->DeselectTreeNode();
    }
    Selection.clear();
}

// Builds the undo caption from the selection as it is now, so callers ask for it before they clear
// the list. With the suffix " löschen" a single field gives its kind name and " löschen", two
// fields give "Gruppe löschen".
QString TSelection::CaptionFor(const QString& suffix) const
{
    if (Selection.size() == 1)
        return Selection.front()->GetKindName() + suffix;
    return QStringLiteral("Gruppe") + suffix;
}

void TSelection::Push(const QString& caption)
{
    m_undo.PushUndo(caption);
}

void TSelection::EndStep()
{
    m_undo.EndStep();
}

void TSelection::MoveSelection(REAL dx, REAL dy, bool pushUndo, bool turnedView)
{
    // The step is taken on the first move of a gesture, before the fields change; later calls find
    // the flag set and add none. A call without pushUndo leaves the flag as it is.
    if (pushUndo && !PositionUndoPushed && !Selection.empty()) {
        Push(QStringLiteral("Änderung der Position"));
        PositionUndoPushed = true;
    }
    ChangeSelected([&](TFeldBasis& field) { field.MoveBy(turnedView, dx, dy); });
    MarkLayoutChanged();
}

// Adds the same two amounts to each field's own size, so fields of different size keep their
// difference: widths 30 and 50 with dw 5 become 35 and 55.
void TSelection::ResizeSelection(REAL dw, REAL dh, bool pushUndo)
{
    if (pushUndo && !SizeUndoPushed && !Selection.empty()) {
        Push(QStringLiteral("Änderung der Größe"));
        SizeUndoPushed = true;
    }
    ChangeSelected([&](TFeldBasis& field) {
        field.SetWidth(field.Width + dw);
        field.SetHeight(field.Height + dh);
        field.ResetCache();
    });
    MarkLayoutChanged();
}

// Shares SizeUndoPushed with ResizeSelection, so a gesture that goes through both still has one
// step.
void TSelection::ResizeSelectionByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy)
{
    if (!SizeUndoPushed && !Selection.empty()) {
        Push(QStringLiteral("Änderung der Größe"));
        SizeUndoPushed = true;
    }
    ChangeSelected([&](TFeldBasis& field) { field.ResizeByHandle(edges, turnedView, dx, dy); });
    MarkLayoutChanged();
}

// Pushes no step and marks nothing; it only normalizes what the moves and resizes of the gesture
// left behind.
void TSelection::CommitSelectionGeometry(bool turnedView)
{
    for (TFeldBasis* field : Selection)
        field->NormalizeGeometry(turnedView);
}

void TSelection::CopySelection()
{
    // The old list goes even when nothing is selected, so copying an empty selection empties
    // CopyList. Cutting returns earlier and keeps it.
    CopyList.clear();
    for (TFeldBasis* field : Selection) {
        if (auto copy = CreateCopy(*field)) {
            // The copy is not in Selection, so its flag must be off whatever CreateCopy took over
            // from the selected source.
            copy->SetSelected(false);
            CopyList.push_back(std::move(copy));
        }
    }
}

void TSelection::CutSelection()
{
    if (Selection.empty())
        return;
    CopyList.clear();
    Push(CaptionFor(QStringLiteral(" ausschneiden")));
    for (TFeldBasis* field : Selection) {
        // The field itself changes owner, from the field list to CopyList, and no copy is made.
        // The pointers in Selection therefore stay valid until the loop ends; a field the list
        // does not give up is skipped.
        if (auto owned = m_fields.Remove(field)) {
            owned->SetSelected(false);
            CopyList.push_back(std::move(owned));
        }
    }
    Selection.clear();
    FocusedField = nullptr;
    MarkLayoutChanged();
}

void TSelection::DeleteSelection()
{
    if (Selection.empty())
        return;
    Push(CaptionFor(QStringLiteral(" löschen")));
    // The owner returned by Remove is dropped at once, which frees the field. The pointers in
    // Selection are dead from then on and may only be cleared.
    for (TFeldBasis* field : Selection)
        m_fields.Remove(field);
    Selection.clear();
    FocusedField = nullptr;
    MarkLayoutChanged();
}

// Pastes new copies and keeps CopyList, so the same fields can be pasted again. Each paste starts
// from the listed field, so two pastes into the same area land on the same place.
void TSelection::PasteCopyList(TLayoutBereich* area)
{
    if (CopyList.empty())
        return;
    Push(CopyList.size() == 1 ? CopyList.front()->GetKindName() + QStringLiteral(" einfügen")
                              : QStringLiteral("Gruppe einfügen"));
    bool first = true;
    for (const auto& listed : CopyList) {
        // On its own area a copy is shifted by 20 in both directions so that it does not cover the
        // original; on another area it keeps its position.
        const REAL offset = (area == listed->Bereich) ? 20 : 0;
        auto copy = CreateCopyAt(listed.get(), offset, offset);
        if (!copy)
            continue;
        if (area)
            copy->SetBereich(area);
        // Taken before the move, because the unique pointer is empty once the field list owns the
        // copy.
        TFeldBasis* added = copy.get();
        m_fields.Add(std::move(copy));
        m_fields.AddFieldToTree(added);
        SelectField(added, first);
        if (first)
            FocusedField = added;
        // Cleared only after a copy succeeded, so the first one really added replaces the old
        // selection and gets the focus, even if an earlier one could not be made.
        first = false;
    }
    MarkLayoutChanged();
}

void TSelection::DuplicateSelection()
{
    if (Selection.empty())
        return;
    Push(CaptionFor(QStringLiteral(" duplizieren")));
    // The copies are selected only after the loop, since SelectField with clearFirst empties the
    // very list the loop walks.
    std::vector<TFeldBasis*> copies;
    for (TFeldBasis* field : Selection) {
        auto copy = CreateCopyAt(field, 20, 20);
        if (!copy)
            continue;
        copies.push_back(copy.get());
        m_fields.Add(std::move(copy));
        m_fields.AddFieldToTree(copies.back());
    }
    for (size_t i = 0; i < copies.size(); ++i)
        SelectField(copies[i], i == 0);
    if (!copies.empty())
        FocusedField = copies.front();
    MarkLayoutChanged();
}

// Lays up to `count` copies in a row beside or below the field and reports in `made` how many
// fitted.
void TSelection::CloneField(TFeldBasis* field, int count, bool horizontal, REAL distance, int& made)
{
    made = 0;
    TLayoutBereich* area = field->Bereich;
    if (area)
        area->ResetWorkRect();
    const TGPRectF base = area ? area->BaseRect : TGPRectF();
    const REAL step = (horizontal ? field->Width : field->Height) + distance;
    REAL next = (horizontal ? field->PosX : field->PosY) + step;
    const TFeldBasis* previous = field;
    for (int i = 0; i < count; ++i) {
        // The room asked for is a full step, including the distance after the copy. With PosX 10,
        // Width 30 and distance 5 the step is 35; against a right edge of 200 copies land at 45,
        // 80, 115 and 150, and the fifth stops because 185 + 35 is beyond 200.
        if (horizontal ? base.GetRight() <= next + step : base.GetBottom() < next + step)
            break;
        auto copy = horizontal ? CreateCopyAt(previous, step, 0) : CreateCopyAt(previous, 0, step);
        if (!copy)
            break;
        // The next copy is made from this one, so shifting by one step each time keeps its place
        // equal to `next`.
        previous = copy.get();
        TFeldBasis* added = copy.get();
        m_fields.Add(std::move(copy));
        m_fields.AddFieldToTree(added);
        next += step;
        ++made;
    }
}

bool TSelection::CloneSelection(int count, bool horizontal, REAL distance, int& minMade)
{
    // Set before the early return, so the caller reads a defined value for an empty selection too.
    // With count 5 and two fields that get 5 and 3 copies it ends as 3 and the result is true.
    minMade = count;
    if (Selection.empty())
        return false;
    Push(CaptionFor(QStringLiteral(" klonen")));
    bool fewer = false;
    int total = 0;
    // The loop walks its own list, so it does not depend on Selection staying unchanged while
    // fields are added.
    const std::vector<TFeldBasis*> sources = Selection;
    for (TFeldBasis* field : sources) {
        int made = 0;
        CloneField(field, count, horizontal, distance, made);
        total += made;
        if (made < count) {
            minMade = std::min(minMade, made);
            fewer = true;
        }
    }
    // No copy at all (none asked for, or no room) leaves the layout as it was.
    if (total == 0)
        m_undo.DropNewestUndo();
    else
        MarkLayoutChanged();
    return fewer;
}

TFeldGruppe* TSelection::GroupSelection()
{
    if (Selection.empty())
        return nullptr;
    // Only the fields on the first one's area are grouped; refused before anything changes.
    std::vector<TFeldBasis*> fields;
    // Collected into a separate list because DeselectAll empties Selection before the group is
    // built. Selected fields on other areas stay ungrouped and lose their selection.
    for (TFeldBasis* field : Selection)
        if (field->Bereich == Selection.front()->Bereich)
            fields.push_back(field);
    TFeldGruppe::CheckNesting(fields);
    Push(QStringLiteral("Neue Gruppierung"));
    DeselectAll();
    auto group = TFeldGruppe::CreateFromFields(fields, m_fields);
    TFeldGruppe* added = group.get();
    m_fields.Add(std::move(group));
    m_fields.AddFieldToTree(added);
    SelectField(added, true);
    FocusedField = added;
    MarkLayoutChanged();
    return added;
}

TFeldBasis* TSelection::UngroupFocused()
{
    TFeldBasis* focused = FocusedField ? FocusedField : (Selection.size() == 1 ? Selection.front() : nullptr);
    auto* group = dynamic_cast<TFeldGruppe*>(focused);
    // The group must itself stand in the field list; a group that is only a member of another one
    // is refused, as is a selection of several fields.
    if (!group || Selection.size() > 1 || m_fields.IndexOf(group) < 0)
        return nullptr;
    Push(QStringLiteral("Gruppierung aufheben"));
    DeselectAll();
    TFeldBasis* first = group->Ungroup(m_fields, *this);
    FocusedField = first;
    // Removed last, because Ungroup still runs on the group; this call frees it.
    m_fields.Remove(group);
    MarkLayoutChanged();
    return first;
}

// Shared body of the alignment and same-size commands. The getter reads one value from the focused
// field, or from the first selected one when none is focused, and the setter gives it to the
// others: with a right edge of 120, AlignRight calls SetRight(120) on each of them. The reference
// field itself is left alone, so fewer than two fields means nothing to do.
void TSelection::AlignToFocused(
    const QString& caption, REAL (TFeldBasis::*get)() const, void (TFeldBasis::*set)(REAL))
{
    TFeldBasis* focused = FocusedField ? FocusedField : (Selection.empty() ? nullptr : Selection.front());
    if (!focused || Selection.size() < 2)
        return;
    Push(caption);
    const REAL reference = (focused->*get)();
    for (TFeldBasis* field : Selection)
        if (field != focused)
            (field->*set)(reference);
    EndStep();
}

void TSelection::AlignLeft()
{
    AlignToFocused(QStringLiteral("Linksbündig ausrichten"), &TFeldBasis::GetLeft, &TFeldBasis::SetLeft);
}
void TSelection::CenterHorz()
{
    AlignToFocused(QStringLiteral("Horz. zentrieren"), &TFeldBasis::GetCenterX, &TFeldBasis::SetCenterX);
}
void TSelection::AlignRight()
{
    AlignToFocused(QStringLiteral("Rechtsbündig ausrichten"), &TFeldBasis::GetRight, &TFeldBasis::SetRight);
}
void TSelection::AlignTop()
{
    AlignToFocused(QStringLiteral("Nach oben ausrichten"), &TFeldBasis::GetTop, &TFeldBasis::SetTop);
}
void TSelection::CenterVert()
{
    AlignToFocused(QStringLiteral("Vert. zentrieren"), &TFeldBasis::GetCenterY, &TFeldBasis::SetCenterY);
}
void TSelection::AlignBottom()
{
    AlignToFocused(QStringLiteral("Nach unten ausrichten"), &TFeldBasis::GetBottom, &TFeldBasis::SetBottom);
}
// The same path as the alignments, with a size in place of an edge. It works on the bounds and not
// on Width.
void TSelection::SameWidth()
{
    AlignToFocused(
        QStringLiteral("Gleiche Breite"), &TFeldBasis::GetBoundsWidth, &TFeldBasis::SetBoundsWidth);
}
void TSelection::SameHeight()
{
    AlignToFocused(
        QStringLiteral("Gleiche Höhe"), &TFeldBasis::GetBoundsHeight, &TFeldBasis::SetBoundsHeight);
}

// Moves the selection as one block: the extent over all selected fields is centred and each field
// gets the same offset, so their distances to each other stay. The area of the focused field
// decides, also for fields on other areas.
void TSelection::CenterHorzInBereich()
{
    if (Selection.empty())
        return;
    TFeldBasis* focused = FocusedField ? FocusedField : Selection.front();
    if (!focused->Bereich)
        return;
    Push(QStringLiteral("Horz. im Bereich zentrieren"));
    REAL left = focused->GetLeft(), right = focused->GetRight();
    for (TFeldBasis* field : Selection) {
        left = std::min(left, field->GetLeft());
        right = std::max(right, field->GetRight());
    }
    const TGPRectF mark = focused->Bereich->GetMarkRect();
    // For a mark rectangle from 0 to 200 and fields reaching from 20 to 80 this is 100 - 50, a
    // shift of 50 to the right.
    const REAL offset = mark.X + mark.Width / 2 - (left + right) / 2;
    for (TFeldBasis* field : Selection)
        field->SetLeft(field->GetLeft() + offset);
    EndStep();
}

void TSelection::CenterVertInBereich()
{
    if (Selection.empty())
        return;
    TFeldBasis* focused = FocusedField ? FocusedField : Selection.front();
    if (!focused->Bereich)
        return;
    Push(QStringLiteral("Vert. im Bereich zentrieren"));
    REAL top = focused->GetTop(), bottom = focused->GetBottom();
    for (TFeldBasis* field : Selection) {
        top = std::min(top, field->GetTop());
        bottom = std::max(bottom, field->GetBottom());
    }
    const TGPRectF mark = focused->Bereich->GetMarkRect();
    // With mark.Y 10, a height of 100 and fields from 20 to 60 the block moves down by 60 - 40 =
    // 20.
    const REAL offset = mark.Y + mark.Height / 2 - (top + bottom) / 2;
    for (TFeldBasis* field : Selection)
        field->SetTop(field->GetTop() + offset);
    EndStep();
}

// Spreads the fields between the outermost edges so that the gaps are equal. Two fields at least
// are needed, otherwise the division by the number of gaps would be by zero.
void TSelection::SpaceEvenly(bool horizontal)
{
    if (Selection.size() < 2)
        return;
    Push(horizontal ? QStringLiteral("Gleicher horz. Abstand") : QStringLiteral("Gleicher vert. Abstand"));
    TFeldBasis* focused = FocusedField ? FocusedField : Selection.front();
    // The focused field goes in first: the sort is stable, so among fields at the same position it
    // stays in front and the others keep the order of selection.
    std::vector<TFeldBasis*> sorted { focused };
    for (TFeldBasis* field : Selection)
        if (field != focused)
            sorted.push_back(field);
    // Rounded to whole units, so tiny differences do not decide the order: 10.2 and 10.4 count as
    // the same position.
    auto key = [horizontal](const TFeldBasis* f) {
        return std::lround(horizontal ? f->GetPosXAbs() : f->GetPosYAbs());
    };
    std::stable_sort(sorted.begin(), sorted.end(),
        [&](const TFeldBasis* a, const TFeldBasis* b) { return key(a) < key(b); });
    REAL start = 0, end = 0, sum = 0;
    bool firstField = true;
    for (TFeldBasis* f : sorted) {
        const REAL lo = horizontal ? f->GetLeft() : f->GetTop();
        const REAL hi = horizontal ? f->GetRight() : f->GetBottom();
        // The first field sets both edges; starting from the zeros above would pull the range to 0
        // when all fields begin at 50.
        start = firstField ? lo : std::min(start, lo);
        end = firstField ? hi : std::max(end, hi);
        sum += horizontal ? f->GetBoundsWidth() : f->GetBoundsHeight();
        firstField = false;
    }
    // Widths 20, 30 and 10 between 0 and 100 leave 40 for two gaps, so the left edges become 0, 40
    // and 90. When the fields are wider than the range the gap is negative and they overlap
    // evenly.
    const REAL gap = (end - start - sum) / REAL(sorted.size() - 1);
    REAL pos = start;
    for (TFeldBasis* f : sorted) {
        if (horizontal) {
            f->SetLeft(pos);
            pos += f->GetBoundsWidth() + gap;
        } else {
            f->SetTop(pos);
            pos += f->GetBoundsHeight() + gap;
        }
    }
    EndStep();
}

void TSelection::SpaceEvenlyHorz()
{
    SpaceEvenly(true);
}
void TSelection::SpaceEvenlyVert()
{
    SpaceEvenly(false);
}

void TSelection::AlignInBereich(int which, bool alsoText)
{
    TFeldBasis* focused = FocusedField ? FocusedField : (Selection.empty() ? nullptr : Selection.front());
    if (!focused || which < 0 || which > 5)
        return;
    using TAlign = void (TFeldBasis::*)(bool);
    // The order of the entries is the meaning of `which`, and the range test above keeps the index
    // inside the table.
    static constexpr TAlign aligns[]
        = { &TFeldBasis::AlignLeftInArea, &TFeldBasis::CenterHorzInArea, &TFeldBasis::AlignRightInArea,
              &TFeldBasis::AlignTopInArea, &TFeldBasis::CenterVertInArea, &TFeldBasis::AlignBottomInArea };
    // Taken out of the table first: GCC 12's bounds check misreads a call through a table entry.
    const TAlign align = aligns[which];
    if (Selection.size() == 1) {
        Push(focused->GetKindName() + QStringLiteral(" - Position verändert"));
        (focused->*align)(alsoText);
    } else {
        Push(QStringLiteral("Positionen verändert"));
        // Fields on other areas than the focused one are left where they are.
        for (TFeldBasis* field : Selection)
            if (field->Bereich == focused->Bereich)
                (field->*align)(alsoText);
    }
    EndStep();
}

void TSelection::MoveSelectionToBereich(TLayoutBereich* area, const QString& suffix)
{
    TFeldBasis* focused = FocusedField ? FocusedField : (Selection.empty() ? nullptr : Selection.front());
    if (!focused || !area)
        return;
    Push(CaptionFor(suffix));
    // Read once before the loop, because the focused field is moved in it too; comparing with its
    // current area would then leave out the fields that come after it.
    TLayoutBereich* from = focused->Bereich;
    for (TFeldBasis* field : Selection) {
        if (field->Bereich != from)
            continue;
        field->SetBereich(area);
        field->NormalizeGeometry(false);
    }
    EndStep();
}

// The pattern of ChangeSelected for one field: erase at the old angle, turn, draw at the new one.
// Other selected fields are not turned, though their handles on the current area are erased as
// well.
void TSelection::RotateFocusedField(double radians)
{
    if (!FocusedField)
        return;
    const bool outline = InOutlineMode();
    if (outline)
        FocusedField->DrawSelectionOutline();
    else
        EraseHandlesOfCurrentArea();
    FocusedField->SetRotation(radians);
    if (outline)
        FocusedField->DrawSelectionOutline();
    MarkLayoutChanged();
}

// The first field in selection order that reports a handle wins. The result is its handle code, 0
// for none, and does not tell which field it was.
int TSelection::HitTestSelection(int x, int y) const
{
    for (const TFeldBasis* field : Selection)
        if (const int code = field->HitTestHandles(x, y))
            return code;
    return 0;
}

QStringList TSelection::SelectionSummary() const
{
    std::array<int, 22> counts {};
    // A kind beyond the table is left out of the summary, as it would index past the end.
    for (const TFeldBasis* field : Selection)
        if (field->Kind < counts.size())
            ++counts[field->Kind];
    QStringList lines;
    for (size_t kind = 0; kind < counts.size(); ++kind)
        if (counts[kind] > 0)
            lines << QStringLiteral("%1: %2").arg(FieldKindName(int(kind))).arg(counts[kind]);
    return lines;
}
