/*
 * Keeps the edited field names apart from the settings until they are applied. Each row carries
 * its name and the field index it had at opening, so Apply can tell renamed, added and deleted
 * fields apart whatever happened in between. Delete and Add share m_deleted and m_pending, which
 * let the field deleted last return with its old index. The list never becomes empty; one row with
 * an empty name stands for no fields.
 */
#include "dialogs/printing/field_names_model.h"

#include "printing/merge_data_folders.h"
#include "printing/merge_fields.h"

#include "printing/seriendruck_info.h"
#include <QDir>

#include <algorithm>

QStringList DefaultFieldNames()
{
    return { QStringLiteral("Anrede"), QStringLiteral("Vorname"), QStringLiteral("Name"),
        QStringLiteral("Adresse"), QStringLiteral("Land"), QStringLiteral("Postleitzahl"),
        QStringLiteral("Ort"), QStringLiteral("Grußformel") };
}

QString CleanFieldName(const QString& text)
{
    QString name = text;
    name.removeIf([](QChar c) {
        return c == u'\t' || c == u'\r' || c == u'\n' || c == MergeFieldOpen || c == MergeFieldClose;
    });
    // Trimmed last, so that a blank in front of a removed character goes too: "Ort", a blank and a
    // tab end up as "Ort".
    return TrimValue(name);
}

QString CheckNewSourceFile(const QString& file, QString& error)
{
    // An empty file gives an empty result with an empty error; a refused folder gives an empty
    // result with a reason.
    error.clear();
    if (file.isEmpty())
        return {};
    QString path = file;
    // Any other ending is kept and extended: "kunden.csv" becomes "kunden.csv.txt", while
    // "Liste.TXT" stays as it is.
    if (!path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        path += QStringLiteral(".txt");
    if (!LiesInMergeDataFolder(path)) {
        const QString folder = UserMergeDataFolder();
        error = QStringLiteral("Die Datenquelle muss im Ordner \u201E%1\u201C gespeichert werden, "
                               "damit sie später wieder bearbeitet werden kann.\n\n"
                               "Bitte wählen Sie dort einen Dateinamen.")
                    .arg(QDir::toNativeSeparators(folder.isEmpty() ? QStringLiteral("Daten") : folder));
        return {};
    }
    return path;
}

TFieldNamesModel::TFieldNamesModel(const TSeriendruckInfo& info, bool newSource)
    : m_new(newSource)
    , m_hasRecords(!newSource && info.GetRecordCount() > 0)
{
    if (newSource) {
        for (const QString& name : DefaultFieldNames())
            m_rows.append(TRow { name, -1 });
    } else {
        for (int i = 0; i < info.GetFieldCount(); ++i)
            m_rows.append(TRow { info.GetFieldName(i), i });
    }
    // HasContent reads the first row without asking whether there is one, so the list must not
    // stay empty.
    if (m_rows.isEmpty())
        m_rows.append(TRow {}); // the grid always shows one row
}

QStringList TFieldNamesModel::Names() const
{
    QStringList names;
    for (const TRow& row : m_rows)
        names.append(row.Name);
    return names;
}

bool TFieldNamesModel::Contains(const QString& name, int skip) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i != skip && m_rows.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool TFieldNamesModel::CanAdd(const QString& text) const
{
    const QString name = CleanFieldName(text);
    return !name.isEmpty() && !Contains(name);
}

// A name added right after a deletion takes over the deleted field's index and place. With
// Vorname, Name, Ort, deleting row 1 leaves m_deleted = [1] and m_pending = 1; adding "Name" gives
// a row with Former 1 at position 1 again.
int TFieldNamesModel::Add(const QString& text)
{
    if (!CanAdd(text))
        return -1;
    TRow row { CleanFieldName(text), -1 };
    const bool emptyGrid = m_rows.size() == 1 && m_rows.first().Name.isEmpty();
    int at;
    if (m_pending >= 0 && !m_deleted.isEmpty()) {
        // The name comes back as the field deleted last, and that deletion is withdrawn.
        row.Former = m_deleted.takeLast();
        at = std::min<int>(m_pending, int(m_rows.size()));
        if (emptyGrid)
            m_rows[0] = row, at = 0;
        else
            m_rows.insert(at, row);
    } else if (emptyGrid) {
        m_rows[0] = row;
        at = 0;
    } else {
        m_rows.append(row);
        at = int(m_rows.size()) - 1;
    }
    m_pending = -1;
    return at;
}

QString TFieldNamesModel::Delete(int row)
{
    if (row < 0 || row >= m_rows.size() || !HasContent())
        return {};
    const TRow gone = m_rows.at(row);
    // Recorded even when it is -1, so that the last entry matches m_pending. Apply drops the -1
    // entries.
    m_deleted.append(gone.Former);
    if (m_rows.size() == 1)
        m_rows[0] = TRow {};
    else
        m_rows.removeAt(row);
    m_pending = row;
    return gone.Name;
}

TFieldNamesModel::TRenameResult TFieldNamesModel::Rename(int row, const QString& text)
{
    if (row < 0 || row >= m_rows.size())
        return rnEmpty;
    const QString name = CleanFieldName(text);
    if (name.isEmpty())
        return rnEmpty;
    // Skipping the row itself allows a change of case: with Name and Ort, row 1 may become "ORT",
    // but "name" is a duplicate of row 0.
    if (name != m_rows.at(row).Name && Contains(name, row))
        return rnDuplicate;
    m_rows[row].Name = name;
    return rnStored;
}

int TFieldNamesModel::Move(int row, int delta)
{
    const int to = row + delta;
    if (!CanReorder() || row < 0 || row >= m_rows.size() || to < 0 || to >= m_rows.size())
        return row;
    m_rows.swapItemsAt(row, to);
    return to;
}

void TFieldNamesModel::Apply(TSeriendruckInfo& info, const QString& newFile) const
{
    QStringList names;
    for (const TRow& row : m_rows) {
        if (!row.Name.isEmpty())
            names.append(row.Name);
    }
    if (m_new) {
        info.SetTextSourceDefaults();
        info.SourceFile = newFile;
        info.SetOwnFieldNames(names);
    } else if (m_hasRecords) {
        // Renames and additions come before the deletions, because Former holds the indices from
        // opening and a deletion would shift them.
        for (const TRow& row : m_rows) {
            if (row.Name.isEmpty())
                continue;
            if (row.Former >= 0)
                info.RenameField(row.Former, row.Name);
            else
                info.AddFieldName(row.Name);
        }
        QList<int> deleted = m_deleted;
        deleted.removeAll(-1);
        // Deleted from the highest index down, so the lower ones stay valid. For fields 0 and 2,
        // removing 0 first would move field 2 to index 1.
        std::sort(deleted.begin(), deleted.end(), std::greater<int>());
        for (int index : deleted)
            info.DeleteField(index);
    } else {
        // Without records no data hangs on the columns, so the whole list is replaced and covers
        // moves, renames and deletions at once.
        info.SetOwnFieldNames(names);
    }
    // Written at once: without a file with its header line the layout would name a file
    // that does not exist, and the next opening would lose the field names.
    info.DataChanged = true;
}
