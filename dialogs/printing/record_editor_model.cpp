/*
 * Holds the values of one record while it is edited and moves them to and from the data source.
 * Edit changes only the copy in m_values; Store writes it back, and moving on or starting a new
 * record calls Store first. A new record exists only as this copy until Store appends it. The
 * single undo buffer m_undo serves two purposes: with m_deletedIndex set it holds a deleted
 * record, otherwise the values from before the first edit.
 */
#include "dialogs/printing/record_editor_model.h"

#include "printing/seriendruck_info.h"

#include <algorithm>

TRecordEditorModel::TRecordEditorModel(TSeriendruckInfo& info)
    : m_info(info)
{
}

int TRecordEditorModel::FieldCount() const
{
    return m_info.GetFieldCount();
}

int TRecordEditorModel::RecordCount() const
{
    return m_info.GetRecordCount();
}

void TRecordEditorModel::Open()
{
    // Starts on the record at the current filtered position; when that names none, the source's
    // own record index is kept.
    const int record = m_info.GetFilteredRecord(m_info.GetCurrentRecord());
    m_info.SetRecordIndex(record >= 0 ? record : m_info.GetRecordIndex());
    if (HasRecords())
        ShowRecord();
    else
        EnterNewRecordMode();
}

QString TRecordEditorModel::RecordNumberText() const
{
    return m_newRecord ? QStringLiteral("NEU") : QString::number(m_info.GetRecordIndex() + 1);
}

bool TRecordEditorModel::CanGoBack() const
{
    return HasRecords() && !m_info.IsFirstRecordIndex();
}

bool TRecordEditorModel::CanGoForward() const
{
    return HasRecords() && !m_info.IsLastRecordIndex();
}

// Leaves m_undo and m_deletedIndex alone, so a deleted record can still be brought back after
// moving to another one.
void TRecordEditorModel::ShowRecord()
{
    if (!HasRecords()) {
        EnterNewRecordMode();
        return;
    }
    const int record = m_info.GetRecordIndex();
    m_values.clear();
    for (int field = 0; field < FieldCount(); ++field)
        m_values.append(m_info.GetFieldValue(record, field));
    m_modified = false;
    // The edits now belong to a stored record; editing must change it, not append a copy.
    m_newRecord = false;
}

void TRecordEditorModel::EnterNewRecordMode()
{
    m_newRecord = true;
    m_values = QStringList(FieldCount(), QString());
    m_undo.clear();
    m_modified = false;
}

void TRecordEditorModel::Edit(int field, const QString& text)
{
    if (field < 0 || field >= m_values.size())
        return;
    // Only the first change takes the snapshot; later keystrokes must not overwrite it. It reuses
    // the undo buffer, so a deletion can no longer be undone from here on.
    if (!m_modified) {
        m_undo = m_values;
        m_modified = true;
        m_deletedIndex = -1;
    }
    m_values[field] = text;
}

void TRecordEditorModel::Store()
{
    if (!m_modified)
        return;
    m_info.DataChanged = true;
    if (m_newRecord) {
        m_info.AddRecord();
        m_newRecord = false;
    }
    // Read after AddRecord, since the index from before it would point at an existing record.
    const int record = m_info.GetRecordIndex();
    for (int field = 0; field < m_values.size(); ++field) {
        m_info.SetFieldValue(record, field, m_values.at(field));
        // Read back so that the editor shows what the source really holds.
        m_values[field] = m_info.GetFieldValue(record, field);
    }
    m_modified = false;
}

void TRecordEditorModel::Navigate(TGo where)
{
    // Has to come before the index is read, as storing a new record can change it, and before
    // ShowRecord replaces the values.
    Store();
    const int current = m_info.GetRecordIndex();
    switch (where) {
    case goFirst:
        m_info.SetRecordIndex(0);
        break;
    case goPrev:
        m_info.SetRecordIndex(current - 1);
        break;
    case goNext:
        m_info.SetRecordIndex(current + 1);
        break;
    case goLast:
        m_info.SetRecordIndex(RecordCount() - 1);
        break;
    }
    ShowRecord();
}

void TRecordEditorModel::GoToNumber(int number)
{
    // The number counts from 1: 5 leads to index 4.
    Store();
    m_info.SetRecordIndex(number - 1);
    ShowRecord();
}

void TRecordEditorModel::NewRecord()
{
    Store();
    EnterNewRecordMode();
}

void TRecordEditorModel::Delete()
{
    if (m_newRecord) {
        // Only the unsaved new record goes; the record shown before it stays.
        if (HasRecords())
            ShowRecord();
        else
            EnterNewRecordMode();
        return;
    }
    if (!HasRecords())
        return;
    const int index = m_info.GetRecordIndex();
    // Taken before ShowRecord loads other values. It includes edits not yet stored, so Undo brings
    // those back too.
    m_undo = m_values;
    m_info.DeleteRecord(index);
    m_info.DataChanged = true;
    ShowRecord(); // new-record mode when none is left
    m_deletedIndex = index;
}

void TRecordEditorModel::Undo()
{
    if (m_deletedIndex < 0) {
        // Back to the values before editing; without edits the shown values are the record's.
        if (m_modified && m_undo.size() == m_values.size()) {
            m_values = m_undo;
            m_modified = false;
        }
        return;
    }
    if (m_undo.size() != FieldCount())
        return;
    // The bound keeps the position valid: after deleting index 4 of 5 records, min(4, 4) puts it
    // back at the end.
    m_info.InsertRecord(std::min(m_deletedIndex, RecordCount()));
    m_values = m_undo;
    // Store must write into the inserted record, not append another one, and it returns at once
    // unless m_modified is set.
    m_newRecord = false;
    m_modified = true;
    Store();
    m_deletedIndex = -1;
}

void TRecordEditorModel::Reshow()
{
    m_deletedIndex = -1; // the undo values no longer fit the fields
    m_undo.clear();
    // An unsaved new record, or an empty source, starts again with blank values in the present
    // number of fields.
    if (HasRecords() && !m_newRecord)
        ShowRecord();
    else
        EnterNewRecordMode();
}
