#pragma once
// The selected fields and the editing operations on them; every change pushes one undo step
// and marks the layout changed.

#include "document/feld_basis.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFeldGruppe;
class TFelder;
class TLayoutBereich;
class TUndoList;

class TSelection {
public:
    TSelection(TFelder& fields, TUndoList& undo);
    ~TSelection();

    std::vector<TFeldBasis*> Selection; // in order of selection, not owned
    std::vector<std::unique_ptr<TFeldBasis>> CopyList; // owned, in no field list
    TFeldBasis* FocusedField = nullptr;
    // One undo step per gesture. The move and resize operations push their step only while
    // the flag is clear and then set it; the caller clears both when the gesture ends. A caller
    // that pushed the gesture's step itself (the mouse-down snapshot) sets both flags, so the
    // drag that follows adds none; it drops that snapshot again when nothing changed.
    bool PositionUndoPushed = false;
    bool SizeUndoPushed = false;

    void SelectField(TFeldBasis* field, bool clearFirst);
    void DeselectField(TFeldBasis* field);
    // Also erases the handles of the selected fields that the page view shows.
    void DeselectAll();
    bool IsSelected(const TFeldBasis* field) const;
    // Draws the handles of the selected fields on the view's current area once more, which
    // removes them when they are shown (exclusive-or).
    void EraseHandlesOfCurrentArea();

    void MoveSelection(REAL dx, REAL dy, bool pushUndo, bool turnedView);
    void ResizeSelection(REAL dw, REAL dh, bool pushUndo);
    void ResizeSelectionByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy);
    void CommitSelectionGeometry(bool turnedView);

    void CopySelection();
    void CutSelection();
    void DeleteSelection();
    void PasteCopyList(TLayoutBereich* area);
    void DuplicateSelection();
    // True when some field got fewer than `count` copies; `minMade` is then the fewest made.
    bool CloneSelection(int count, bool horizontal, REAL distance, int& minMade);

    void AlignLeft();
    void CenterHorz();
    void AlignRight();
    void AlignTop();
    void CenterVert();
    void AlignBottom();
    void SameWidth();
    void SameHeight();
    void CenterHorzInBereich();
    void CenterVertInBereich();
    void SpaceEvenlyHorz();
    void SpaceEvenlyVert();

    // The group command: the selected fields on the first one's area become one group, which is
    // added on top, selected alone and focused. Raises (and changes nothing) when the group
    // would nest too deep.
    TFeldGruppe* GroupSelection();
    // Dissolves the focused group (or the only selected one): its members go into the list and
    // the tree on top and become the selection, the first focused; the group is freed.
    TFeldBasis* UngroupFocused();

    // Position menu: `which` 0..5 is left, horizontal centre, right, top, vertical centre, bottom.
    void AlignInBereich(int which, bool alsoText);
    void MoveSelectionToBereich(TLayoutBereich* area, const QString& suffix);
    // No undo step here: the caller pushes one when the turn starts.
    void RotateFocusedField(double radians);
    int HitTestSelection(int x, int y) const;
    // One line "kind: count" per kind that occurs, in kind order.
    QStringList SelectionSummary() const;

    TUndoList& Undo() { return m_undo; }

private:
    QString CaptionFor(const QString& suffix) const;
    TPreview* View() const;
    bool InOutlineMode() const;
    void RedrawHandlesOf(bool (*shown)(const TFeldBasis&, const TPreview&));
    // Changes every selected field; in outline mode its old outline is erased first and the
    // new one drawn after, otherwise the handles of the current area are erased first.
    template <typename Change> void ChangeSelected(Change change);
    void Push(const QString& caption);
    // For commands that may change nothing (fields already aligned, no room for a clone): the
    // step stays and the layout is marked changed only when the fields did change.
    void EndStep();
    void AlignToFocused(
        const QString& caption, REAL (TFeldBasis::*get)() const, void (TFeldBasis::*set)(REAL));
    void SpaceEvenly(bool horizontal);
    void CloneField(TFeldBasis* field, int count, bool horizontal, REAL distance, int& made);

    TFelder& m_fields;
    TUndoList& m_undo;
};
