#pragma once
// The state of the record editor without widgets: the values shown in the field edits, the
// modified flag, new-record mode, the undo values and a deleted record that can come back.
// Every change goes into the mail-merge settings' table.

#include <QString>
#include <QStringList>

class TSeriendruckInfo;

class TRecordEditorModel {
public:
    explicit TRecordEditorModel(TSeriendruckInfo& info);

    // Makes the record at the current filtered position current and shows it, or enters
    // new-record mode when there are no records.
    void Open();

    const QStringList& Values() const { return m_values; }
    bool Modified() const { return m_modified; }
    bool NewRecordMode() const { return m_newRecord; }
    const QStringList& UndoValues() const { return m_undo; }
    int DeletedIndex() const { return m_deletedIndex; }
    int FieldCount() const;
    int RecordCount() const;
    QString RecordNumberText() const; // "NEU" in new-record mode
    bool HasRecords() const { return RecordCount() > 0; }
    bool CanGoBack() const;
    bool CanGoForward() const;

    // The user typed into a field's edit.
    void Edit(int field, const QString& text);
    // Writes edited values into the table (appending the record in new-record mode).
    void Store();

    enum TGo { goFirst, goPrev, goNext, goLast };
    void Navigate(TGo where);
    // The 1-based record number typed into the record number edit.
    void GoToNumber(int number);
    void NewRecord();
    void Delete();
    void Undo();
    // After the field names changed: shows the current record again.
    void Reshow();

private:
    void ShowRecord();
    void EnterNewRecordMode();

    TSeriendruckInfo& m_info;
    QStringList m_values;
    QStringList m_undo;
    bool m_modified = false;
    bool m_newRecord = false;
    int m_deletedIndex = -1;
};
