#include "document/undo.h"

#include "base/program_state.h"
#include "document/felder.h"
#include "document/layout_basis.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The hourglass while a snapshot is written, put back also when writing fails.
class TWaitCursor {
public:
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

TUndoList::TUndoList(TLayoutBasis& sheet, TFelder& fields, int depth)
    : m_sheet(sheet)
    , m_fields(fields)
    , m_depth(depth)
{
}

void TUndoList::PushUndo(const QString& caption)
{
    TWaitCursor wait;
    TStep step { caption, {} };
    {
        QBuffer buffer(&step.Snapshot);
        buffer.open(QIODevice::WriteOnly);
        {
            TWriter writer(&buffer);
            m_sheet.WriteToWriter(writer);
            m_fields.WriteToWriter(writer);
        }
        m_fields.WriteRawObjectData(buffer);
    }
    // Steps undone below the saved state cannot come back: the new change starts another line.
    if (Count() < m_savedPosition)
        m_savedPosition = -1;
    if (Count() >= m_depth)
        DropOldestUndo();
    m_steps.push_back(std::move(step));
}

void TUndoList::Undo()
{
    if (m_steps.empty())
        return;
    QBuffer buffer(&m_steps.back().Snapshot);
    buffer.open(QIODevice::ReadOnly);
    {
        TReader reader(&buffer, TDocVersion { LayoutMajorVersion, LayoutMinorVersion });
        SetDocumentVersionToOwn();
        if (!m_sheet.ReadFromReader(reader))
            throw EReadError(QStringLiteral("Der Rückgängig-Schritt konnte nicht gelesen werden."));
        m_fields.ReadFromReader(reader);
    }
    m_fields.ReadRawObjectData(buffer);
    m_fields.RebuildTree();
    buffer.close();
    m_steps.pop_back();
    LayoutModified = Count() != m_savedPosition;
}

void TUndoList::DropNewestUndo()
{
    if (!m_steps.empty())
        m_steps.pop_back();
}

void TUndoList::DropOldestUndo()
{
    if (m_steps.empty())
        return;
    m_steps.pop_front();
    if (m_savedPosition >= 0)
        --m_savedPosition;
}

void TUndoList::ClearUndo()
{
    m_steps.clear();
    m_savedPosition = 0;
}

void TUndoList::MarkSaved()
{
    m_savedPosition = Count();
}
