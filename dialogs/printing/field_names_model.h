#pragma once
// The state of the field-name dialog without widgets: the rows with the field each one stood
// for when the dialog opened, the deleted fields and a pending re-insert, and the changes
// applied to the mail-merge settings on "Übernehmen".

#include <QList>
#include <QString>
#include <QStringList>

class TSeriendruckInfo;

// The names a new data source starts with.
QStringList DefaultFieldNames();

// A field name as it may be stored: tabs, line breaks and the placeholder marks removed
// (they would split the file's columns or the placeholders), blanks trimmed.
QString CleanFieldName(const QString& text);

// The chosen file of a new source with ".txt" added. Empty, with the German reason in error,
// when it lies outside the mail-merge data folders: only files there stay editable when the
// layout is opened again.
QString CheckNewSourceFile(const QString& file, QString& error);

class TFieldNamesModel {
public:
    struct TRow {
        QString Name;
        int Former = -1; // field index when the dialog opened; -1 for a row added here
    };

    // A new source starts with the default names; an existing one with its field names.
    TFieldNamesModel(const TSeriendruckInfo& info, bool newSource);

    bool IsNew() const { return m_new; }
    bool HasRecords() const { return m_hasRecords; }
    // Reordering is refused for an existing source with records for the whole dialog.
    bool CanReorder() const { return m_new || !m_hasRecords; }
    // Delete, rename, accept: the list holds more than its single empty row.
    bool HasContent() const { return m_rows.size() > 1 || !m_rows.first().Name.isEmpty(); }

    const QList<TRow>& Rows() const { return m_rows; }
    int RowCount() const { return int(m_rows.size()); }
    QStringList Names() const;
    const QList<int>& Deleted() const { return m_deleted; }
    int PendingPosition() const { return m_pending; }

    // Some row holds the name, without regard to case; skip is a row left out.
    bool Contains(const QString& name, int skip = -1) const;
    bool CanAdd(const QString& text) const;
    // The add edit's text changed: a pending re-insert no longer applies.
    void TextChanged() { m_pending = -1; }
    // Adds the cleaned name; answers the row that holds it, -1 when it cannot be added.
    int Add(const QString& text);
    // Deletes a row and remembers it for a re-insert; answers its name.
    QString Delete(int row);

    enum TRenameResult { rnStored, rnEmpty, rnDuplicate };
    // Stores a typed name in a row. A name that differs from the old one only in case is no
    // duplicate of itself.
    TRenameResult Rename(int row, const QString& text);

    // Exchanges a row with its neighbour (delta -1 or 1); answers the row it moved to.
    int Move(int row, int delta);

    // Applies the rows to the settings: the new source's file and names, or the renames,
    // additions and deletions of an existing one. Marks the data changed so that the file
    // follows at once.
    void Apply(TSeriendruckInfo& info, const QString& newFile) const;

private:
    bool m_new;
    bool m_hasRecords;
    QList<TRow> m_rows;
    QList<int> m_deleted; // former indices, in the order of deleting
    int m_pending = -1; // grid position of the last deletion, -1 when none
};
