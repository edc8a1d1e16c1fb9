/*
 * Serialises the sheet and the fields into one byte array per step and reads them back in the same
 * order: sheet, fields, raw object data. PushUndo runs before a change; afterwards EndStep keeps
 * or drops the step, or Undo goes back to it. Steps are added and undone at the back of the deque,
 * while the depth limit removes them from the front.
 */
#include "document/undo.h"

#include "base/program_state.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "printing/seriendruck_info.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The hourglass while a snapshot is written, put back also when writing fails.
class TWaitCursor {
public:
    // Override cursors need a QGuiApplication; the flag makes the destructor restore only what was
    // set here.
    TWaitCursor()
        : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace

TUndoList::TUndoList(TLayoutKarte& sheet, TFelder& fields, int depth)
    : m_sheet(sheet)
    , m_fields(fields)
    , m_depth(depth)
{
}

void TUndoList::BelongTo(TLayoutChanges& changes, const TReadTarget& target)
{
    m_changes = &changes;
    m_target = target;
}

QByteArray TUndoList::Snapshot() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer's scope ends before the raw data goes straight into the same buffer, so that
        // data follows the records.
        TWriter writer(&buffer);
        m_sheet.WriteToWriter(writer);
        m_fields.WriteToWriter(writer);
    }
    m_fields.WriteRawObjectData(buffer);
    return bytes;
}

void TUndoList::Changed()
{
    if (OnChange)
        OnChange();
}

void TUndoList::PushUndo(const QString& caption)
{
    TWaitCursor wait;
    TStep step { caption, Snapshot(), Changes().Current(),
        std::make_shared<const TSeriendruckInfo>(m_sheet.Merge()) };
    // The new step is complete before an old one goes, so a failing snapshot costs no step. At
    // depth 20 with 20 steps, one is dropped and 20 remain.
    if (Count() >= m_depth)
        DropOldestUndo();
    m_steps.push_back(std::move(step));
    Changed();
}

void TUndoList::Undo()
{
    if (m_steps.empty())
        return;
    // A copy, because the merge's settings from before the read are compared further down.
    const TSeriendruckInfo mergeBefore = m_sheet.Merge();
    QBuffer buffer(&m_steps.back().Snapshot);
    buffer.open(QIODevice::ReadOnly);
    {
        TReader reader(&buffer, TDocVersion { LayoutMajorVersion, LayoutMinorVersion });
        reader.Target = m_target;
        if (!m_sheet.ReadFromReader(reader))
            throw EReadError(QStringLiteral("Der Rückgängig-Schritt konnte nicht gelesen werden."));
        m_fields.ReadFromReader(reader);
    }
    m_fields.ReadRawObjectData(buffer, TDocVersion { LayoutMajorVersion, LayoutMinorVersion });
    m_fields.RebuildTree();
    buffer.close();
    const TSeriendruckInfo& kept = *m_steps.back().Merge;
    m_sheet.Merge() = kept.StoredBlock() == mergeBefore.StoredBlock() ? mergeBefore : kept;
    Changes().Restore(m_steps.back().State);
    // Removed last: the buffer and the kept merge both refer into this step, and an exception
    // above must leave it in the list.
    m_steps.pop_back();
    Changed();
}

void TUndoList::DropNewestUndo()
{
    if (m_steps.empty())
        return;
    Changes().Restore(m_steps.back().State);
    m_steps.pop_back();
    Changed();
}

bool TUndoList::EndStep()
{
    if (m_steps.empty())
        return false;
    // Compares the bytes of a fresh snapshot, so a value changed and set back counts as no change.
    if (Snapshot() == m_steps.back().Snapshot) {
        DropNewestUndo();
        return false;
    }
    Changes().MarkChanged();
    return true;
}

void TUndoList::DropOldestUndo()
{
    if (m_steps.empty())
        return;
    m_steps.pop_front();
    Changed();
}

void TUndoList::ClearUndo()
{
    m_steps.clear();
    Changed();
}
