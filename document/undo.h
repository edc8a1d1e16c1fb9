#pragma once
// Undo by whole-document snapshots: before each change a step with a caption and a snapshot
// of the sheet and all fields is pushed; undo restores the newest step and drops it. The
// sheet's merge goes with it whole: its records are not in the sheet's record, so a step keeps
// the merge as it was beside the snapshot.

#include "base/program_state.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class TFelder;
class TLayoutKarte;
class TSeriendruckInfo;

class TUndoList {
public:
    static constexpr int DefaultDepth = 20;

    TUndoList(TLayoutKarte& sheet, TFelder& fields, int depth = DefaultDepth);
    // The document the steps belong to: its changed mark, and what its snapshots read into.
    // Without it the program's current mark and pool are taken.
    void BelongTo(TLayoutChanges& changes, const TReadTarget& target);
    // What records read into this document read into (the clipboard's fields as well).
    const TReadTarget& Target() const { return m_target; }

    // Called whenever the steps change (push, undo, drop, clear): the undo command's state and
    // its hint follow the newest step.
    std::function<void()> OnChange;

    void PushUndo(const QString& caption);
    // Restores the newest step, and with it the changed mark the document had then. The merge
    // comes back as the step kept it, unless its stored settings are those it has now: then
    // the records and the record shown stay as they are. A step that cannot be read raises
    // and stays in the list.
    void Undo();
    // For a caller that has put the document back as the newest step holds it (a cancelled
    // dialog, a gesture that moved nothing): the step goes and the mark is as before it.
    void DropNewestUndo();
    // A command that pushed a step has ended. When the document equals the step's snapshot the
    // command changed nothing: the step goes and the mark is as before. Otherwise the step
    // stays and the layout is marked changed. Answers whether the step stays.
    bool EndStep();
    void DropOldestUndo();
    void ClearUndo();

    int Count() const { return int(m_steps.size()); }
    QString NewestCaption() const { return m_steps.empty() ? QString() : m_steps.back().Caption; }
    QString Caption(int index) const { return m_steps.at(size_t(index)).Caption; }

private:
    struct TStep {
        QString Caption;
        QByteArray Snapshot;
        TLayoutState State = 0; // the changed mark's state the snapshot holds
        std::shared_ptr<const TSeriendruckInfo> Merge;
    };

    QByteArray Snapshot() const;
    void Changed();
    TLayoutChanges& Changes() const { return m_changes ? *m_changes : ActiveLayoutChanges(); }

    TLayoutKarte& m_sheet;
    TFelder& m_fields;
    int m_depth;
    TLayoutChanges* m_changes = nullptr;
    TReadTarget m_target;
    std::deque<TStep> m_steps;
};
