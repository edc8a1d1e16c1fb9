#pragma once
// Undo by whole-document snapshots: before each change a step with a caption and a snapshot
// of the sheet and all fields is pushed; undo restores the newest step and drops it.

#include "base/program_state.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>

class TFelder;
class TLayoutBasis;

class TUndoList {
public:
    static constexpr int DefaultDepth = 20;

    TUndoList(TLayoutBasis& sheet, TFelder& fields, int depth = DefaultDepth);

    // Called whenever the steps change (push, undo, drop, clear): the undo command's state and
    // its hint follow the newest step.
    std::function<void()> OnChange;

    void PushUndo(const QString& caption);
    // Restores the newest step, and with it the changed mark the document had then. A step
    // that cannot be read raises and stays in the list.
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
    };

    QByteArray Snapshot() const;
    void Changed();

    TLayoutBasis& m_sheet;
    TFelder& m_fields;
    int m_depth;
    std::deque<TStep> m_steps;
};
