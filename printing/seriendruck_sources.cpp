// The mail-merge settings and their data source: taking over what a source read, loading a
// layout's source again, the import wizard's entry, and saving the own data file.

#include "base/program_state.h"
#include "printing/merge_data_folders.h"
#include "printing/merge_sources.h"
#include "printing/seriendruck_info.h"

#include <QFileInfo>

#include <array>

namespace {

const QLatin1Char OwnFileTab('\t');

void AddNoteLine(QString& note, const QString& line)
{
    if (line.isEmpty())
        return;
    if (!note.isEmpty())
        note += QLatin1Char('\n');
    note += line;
}

} // namespace

bool TSeriendruckInfo::HoldsWholeFile() const
{
    return m_sourceComplete && m_sourceEncoding != TTextEncoding::Utf8BomDamaged;
}

uint8_t TSeriendruckInfo::TextSourceKind() const
{
    return HoldsWholeFile() && IsOwnDataFilePlace(*this) ? skOwnFile : skTextFile;
}

// The own file's header replaced the stored field list: filter and sort follow their fields
// by name, and the layout's description changed with the file.
void TSeriendruckInfo::FollowFieldsByName(const QStringList& names)
{
    const QStringList oldNames = m_fieldNames;
    m_fieldNames = names;
    RemapQuery(oldNames);
    AddNoteLine(LoadNote, QueryNote);
    QueryNote.clear();
    MarkLayoutChanged();
    AddNoteLine(LoadNote,
        QStringLiteral("Die Spalten der Datenquelle \u201E%1\u201C stimmen nicht mehr mit den im Layout "
                       "gespeicherten Feldern überein. Die Felder wurden aus der Kopfzeile der Datei "
                       "übernommen.")
            .arg(QFileInfo(SourceFile).fileName()));
}

void TSeriendruckInfo::FollowQueryByName(const QStringList& oldNames)
{
    RemapQuery(oldNames);
    ApplyFilterAndSort();
}

void TSeriendruckInfo::RemapQuery(const QStringList& oldNames)
{
    QueryNote.clear();
    // Conditions set without any source name no field to follow: they keep their places.
    if (oldNames.isEmpty())
        return;
    QStringList dropped;
    // The field's place among the current names, -1 when its name is gone.
    const auto follow = [&](int32_t field) {
        const QString name = field >= 0 && field < oldNames.size() ? oldNames.at(field) : QString();
        const int now = name.isEmpty() ? -1 : IndexOfField(name);
        if (now < 0 && !name.isEmpty() && !dropped.contains(name))
            dropped.append(name);
        return now;
    };
    // A chain ends at its first unused entry: the kept ones close up behind each other.
    std::array<TSortKey, MaxSortKeys> keys {};
    int keyCount = 0;
    for (const TSortKey& key : SortKeys) {
        if (key.Field < 0)
            break;
        if (const int field = follow(key.Field); field >= 0)
            keys[keyCount++] = { field, key.Descending };
    }
    SortKeys = keys;
    std::array<TFilterCondition, MaxFilterConditions> conditions {};
    int conditionCount = 0;
    for (const TFilterCondition& condition : Conditions) {
        if (condition.Field < 0)
            break;
        if (const int field = follow(condition.Field); field >= 0) {
            conditions[conditionCount] = condition;
            conditions[conditionCount].Field = field;
            if (conditionCount == 0)
                conditions[0].Connector = fvUnd;
            ++conditionCount;
        }
    }
    Conditions = conditions;
    if (!dropped.isEmpty()) {
        QueryNote
            = QStringLiteral("Die neue Datenquelle hat kein Feld %1. Die Filter- und "
                             "Sortierbedingungen für %2 wurden entfernt.")
                  .arg(QStringLiteral("\u201E") + dropped.join(QStringLiteral("\u201C, \u201E"))
                          + QStringLiteral("\u201C"),
                      dropped.size() == 1 ? QStringLiteral("dieses Feld") : QStringLiteral("diese Felder"));
    }
}

void TSeriendruckInfo::TakeSource(TMergeSource& source)
{
    if (source.FieldsFollowFile())
        FollowFieldsByName(source.FieldNames());
    m_fieldNames = source.FieldNames();
    m_records = source.TakeRecords();
    m_records.SetColumnCount(int(m_fieldNames.size()));
    m_filteredRecords.clear();
    m_recordIndex = m_records.RowCount() > 0 ? 0 : -1;
    m_filteredPosition = m_recordIndex;
    m_sourceComplete = source.HoldsWholeFile();
    m_sourceEncoding = source.Encoding();
    AddNoteLine(LoadNote, source.Note());
    ApplyFilterAndSort();
}

void TSeriendruckInfo::ImportTextRows(const QStringList& lines, TTextEncoding encoding)
{
    LoadNote.clear();
    const std::unique_ptr<TTextFileSource> source = MakeImportedTextSource(*this);
    source->ReadLines(lines, encoding);
    TakeSource(*source);
    SourceKind = TextSourceKind();
    NoteSourceOnDisk();
}

bool TSeriendruckInfo::LoadWordDataSource(const QString& file)
{
    LoadError = leNone;
    TDocumentTableSource source(file);
    if (!source.Open()) {
        LoadError = source.LoadError();
        return false;
    }
    const QStringList oldNames = m_fieldNames;
    ClearColumnLayout();
    LoadNote.clear();
    SourceFile = file;
    SourceKind = skWordDocument;
    DataChanged = false;
    TakeSource(source);
    FollowQueryByName(oldNames);
    NoteSourceOnDisk();
    return true;
}

bool TSeriendruckInfo::ReloadDataSource()
{
    LoadError = leNone;
    const std::unique_ptr<TMergeSource> source = MakeMergeSource(*this);
    if (!source)
        return true; // no source, or a kind this program does not know
    LoadNote.clear();
    // A reload replaces the records; it never appends to those in memory.
    ClearRecords();
    if (!source->Open()) {
        LoadError = source->LoadError();
        const QByteArray block = BlockToKeep();
        ClearColumnLayout();
        ClearRecords();
        m_fieldNames.clear();
        m_records.SetColumnCount(0);
        SourceKind = skNone;
        m_blockOfMissingSource = block;
        m_sourceOnDisk = {};
        return false;
    }
    TakeReadSource(*source);
    return true;
}

void TSeriendruckInfo::TakeReadSource(TMergeSource& source)
{
    m_blockOfMissingSource.clear();
    TakeSource(source);
    NoteSourceOnDisk();
    // Decided again by the file's form and place: a layout may name an own file outside the
    // data folders (read-only then), or its moved file may have been found in them.
    if (SourceKind != skWordDocument)
        SourceKind = TextSourceKind();
}

TSeriendruckInfo::TReread TSeriendruckInfo::RereadChangedSource()
{
    if (SourceKind == skNone || DataChanged || SourceFile.isEmpty() || !m_sourceOnDisk.ChangedAt(SourceFile))
        return TReread::Unchanged;
    const std::unique_ptr<TMergeSource> source = MakeMergeSource(*this);
    if (!source)
        return TReread::Unchanged;
    if (!source->Open()) {
        LoadError = source->LoadError();
        return TReread::Failed;
    }
    LoadError = leNone;
    LoadNote.clear();
    const int shown = m_filteredPosition;
    TakeReadSource(*source);
    SetFilteredPosition(shown); // ignored where the list is shorter now
    return TReread::Reread;
}

bool TSeriendruckInfo::WriteOwnDataFile()
{
    QStringList lines;
    lines.reserve(m_records.RowCount() + 1);
    lines.append(m_fieldNames.join(OwnFileTab));
    for (int row = 0; row < m_records.RowCount(); ++row)
        lines.append(m_records.Row(row).join(OwnFileTab));
    return WriteTextFileLines(SourceFile, lines, m_sourceEncoding, &SaveError);
}

void TSeriendruckInfo::NoteSourceOnDisk()
{
    m_sourceOnDisk = TFileStamp::Of(SourceFile);
}

bool TSeriendruckInfo::OwnFileChangedOnDisk() const
{
    return SourceKind == skOwnFile && !SourceFile.isEmpty() && m_sourceOnDisk.ChangedAt(SourceFile);
}

bool TSeriendruckInfo::SaveOwnDataSource(bool overwriteChangedFile)
{
    SaveError.clear();
    // A table that lacks some of the file's values, or holds replacement characters for bytes
    // it could not read, never replaces the file.
    if (!DataChanged || SourceKind != skOwnFile || SourceFile.isEmpty() || !HoldsWholeFile())
        return false;
    // Another program's changes are not lost unasked.
    if (!overwriteChangedFile && OwnFileChangedOnDisk()) {
        SaveError = QStringLiteral("Die Datei wurde seit dem Lesen außerhalb dieses Programms verändert.");
        return false;
    }
    if (!WriteOwnDataFile())
        return false;
    NoteSourceOnDisk();
    DataChanged = false;
    return true;
}

QString TSeriendruckInfo::FindSourceInUserDataFolder() const
{
    const QString folder = UserMergeDataFolder();
    if (SourceFile.isEmpty() || folder.isEmpty() || QFileInfo::exists(SourceFile))
        return {};
    const QString name = SourceFile.mid(SourceFile.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty())
        return {};
    const QString candidate = folder + name;
    return QFileInfo(candidate).isFile() ? candidate : QString();
}
