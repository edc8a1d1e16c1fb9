// Loading and saving the data sources of the mail-merge settings.

#include "base/program_state.h"
#include "platform/filer/exceptions.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace {

const QLatin1Char Tab('\t');

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

void AddNoteLine(QString& note, const QString& line)
{
    if (!note.isEmpty())
        note += QLatin1Char('\n');
    note += line;
}

} // namespace

// The own file is written with its header line, so only a file read with one is own.
bool TSeriendruckInfo::IsOwnFileForm() const
{
    return Delimited == 1 && Separator == Tab && QuoteChar == QChar(0) && NamesInFirstLine;
}

bool TSeriendruckInfo::HoldsWholeFile() const
{
    return !m_valuesDropped && !m_headerUnmatched && !m_columnsCapped && !m_valuesCut
        && m_sourceEncoding != TTextEncoding::Utf8BomDamaged;
}

uint8_t TSeriendruckInfo::TextSourceKind() const
{
    return HoldsWholeFile() && IsOwnFileForm() && LiesInMergeDataFolder(SourceFile) ? skOwnFile : skTextFile;
}

// The header line of an own file is its field list; the layout's stored names only remember
// it. Another layout may have added, removed, renamed or moved columns: the table follows the
// file, so saving writes every column back. Filter and sort follow their fields by name.
void TSeriendruckInfo::TakeOwnFileHeader(const QString& headerLine)
{
    QStringList names = headerLine.split(Tab);
    if (names.size() > 1 && names.last().isEmpty())
        names.removeLast(); // a closing Tab makes no name
    if (names.size() > MaxFieldCount) {
        names.resize(MaxFieldCount);
        m_columnsCapped = true;
    }
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString key = TrimValue(name).toCaseFolded();
        if (key.isEmpty() || seen.contains(key)) {
            // Without one distinct name per column the stored fields cannot be matched.
            m_headerUnmatched = true;
            AddNoteLine(LoadNote,
                QStringLiteral("Die Kopfzeile der Datenquelle \u201E%1\u201C enthält leere oder doppelte "
                               "Feldnamen. Die Datei wird nur zum Lesen geöffnet.")
                    .arg(FileNameOf(SourceFile)));
            return;
        }
        seen.insert(key);
    }
    if (names == m_fieldNames)
        return;

    const QStringList oldNames = m_fieldNames;
    auto follow = [&](int32_t& field) {
        if (field < 0)
            return;
        const QString name = field < oldNames.size() ? oldNames.at(field) : QString();
        field = -1;
        for (int i = 0; i < names.size() && !name.isEmpty(); ++i) {
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                field = i;
                break;
            }
        }
    };
    for (TSortKey& key : SortKeys)
        follow(key.Field);
    for (TFilterCondition& condition : Conditions)
        follow(condition.Field);

    m_fieldNames = names;
    m_records.SetColumnCount(int(names.size()));
    MarkLayoutChanged(); // the layout's description changed with the file
    AddNoteLine(LoadNote,
        QStringLiteral("Die Spalten der Datenquelle \u201E%1\u201C stimmen nicht mehr mit den im Layout "
                       "gespeicherten Feldern überein. Die Felder wurden aus der Kopfzeile der Datei "
                       "übernommen.")
            .arg(FileNameOf(SourceFile)));
}

void TSeriendruckInfo::NoteLoadLimits()
{
    const QString file = FileNameOf(SourceFile);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString readOnly = SourceKind == skWordDocument
        ? QString()
        : QStringLiteral(" Die Datei wird nur zum Lesen geöffnet.");
    if (m_columnsCapped)
        AddNoteLine(LoadNote,
            QStringLiteral("Die Datenquelle \u201E%1\u201C hat mehr als %2 Spalten. Nur die ersten %2 "
                           "werden übernommen.%3")
                .arg(file, german.toString(MaxFieldCount), readOnly));
    if (m_valuesCut)
        AddNoteLine(LoadNote,
            QStringLiteral("Einige Werte der Datenquelle \u201E%1\u201C sind länger als %2 Zeichen und "
                           "wurden gekürzt.%3")
                .arg(file, german.toString(MaxCellLength), readOnly));
    if (m_sourceEncoding == TTextEncoding::Utf8BomDamaged && SourceKind != skWordDocument)
        AddNoteLine(LoadNote,
            QStringLiteral("Die Datenquelle \u201E%1\u201C ist als UTF-8 gekennzeichnet, enthält aber "
                           "ungültige Bytes. Die Datei wird nur zum Lesen geöffnet, damit sie unverändert "
                           "bleibt.")
                .arg(file));
}

QString TSeriendruckInfo::CellValue(QStringView value)
{
    if (value.size() > MaxCellLength) {
        value = value.first(MaxCellLength);
        m_valuesCut = true;
    }
    return BlankOutSeparators(value.toString());
}

void TSeriendruckInfo::NoteValuesDropped()
{
    if (!m_valuesDropped || !IsOwnFileForm() || !LiesInMergeDataFolder(SourceFile))
        return;
    AddNoteLine(LoadNote,
        QStringLiteral("Einige Datensätze der Datenquelle \u201E%1\u201C haben mehr Werte als die Datei "
                       "Felder hat. Die Datei wird nur zum Lesen geöffnet.")
            .arg(FileNameOf(SourceFile)));
}

void TSeriendruckInfo::SplitRecordLine(const QString& line, int record, QChar quoteChar, QChar separator)
{
    const bool quoted = quoteChar != QChar(0) && line.contains(quoteChar);
    // A source cut down to MaxFieldCount columns leaves the values beyond them out; with fewer
    // fields, two or more values too many make the table raise its index error.
    const int columns = m_records.ColumnCount();
    const bool capped = columns >= MaxFieldCount;
    const auto store = [&](int column, QStringView value) {
        if (capped && column >= columns) {
            m_columnsCapped = true;
            return false;
        }
        m_records.SetCell(column, record, CellValue(value));
        return true;
    };
    int column = 0;
    if (!quoted) {
        // The common case, cut without copying character by character.
        const QStringView text(line);
        qsizetype start = 0;
        for (qsizetype end; (end = text.indexOf(separator, start)) >= 0; start = end + 1) {
            if (!store(column++, text.sliced(start, end - start)))
                return;
        }
        if (column < columns)
            m_records.SetCell(column, record, CellValue(text.sliced(start)));
        else if (start < line.size())
            m_valuesDropped = true; // one value too many
        return;
    }
    bool insideQuotes = false;
    QString value;
    value.reserve(std::min<qsizetype>(line.size(), MaxCellLength + 1));
    for (const QChar c : line) {
        if (c == quoteChar) {
            insideQuotes = !insideQuotes;
        } else if (c == separator && !insideQuotes) {
            if (!store(column, value))
                return;
            ++column;
            value.clear();
        } else if (value.size() <= MaxCellLength) {
            value += c; // one character beyond the length tells CellValue to cut
        }
    }
    if (column < columns)
        m_records.SetCell(column, record, CellValue(value));
    else if (!value.isEmpty())
        m_valuesDropped = true;
}

void TSeriendruckInfo::AppendFixedWidthRecord(const QString& line, int record)
{
    const int count = std::min(GetFieldCount(), int(std::min(ColumnStarts.size(), ColumnWidths.size())));
    for (int field = 0; field < count; ++field) {
        const qsizetype start = std::max(ColumnStarts.at(field), 0);
        const qsizetype width = std::max(ColumnWidths.at(field), 0);
        if (start >= line.size())
            continue;
        m_records.SetCell(field, record, CellValue(TrimValue(line.mid(start, width))));
    }
}

// Appends one record per line; on any failure the records appended so far are removed
// again and the error passed on.
void TSeriendruckInfo::AppendTextRecords(const QStringList& lines)
{
    const int first = NamesInFirstLine ? 1 : 0;
    const qsizetype newRows = std::max<qsizetype>(lines.size() - first, 0);
    const qint64 cells = (qint64(m_records.RowCount()) + newRows) * std::max(GetFieldCount(), 1);
    if (cells > MaxRecordCells)
        throw Exception(QStringLiteral("Die Datenquelle enthält zu viele Datensätze."));
    const int before = m_records.RowCount();
    m_records.Reserve(before + int(newRows));
    try {
        for (qsizetype i = first; i < lines.size(); ++i) {
            m_records.AddRow();
            const int record = m_records.RowCount() - 1;
            if (Delimited == 1)
                SplitRecordLine(lines.at(i), record, QuoteChar, Separator);
            else
                AppendFixedWidthRecord(lines.at(i), record);
        }
    } catch (...) {
        while (m_records.RowCount() > before)
            m_records.DeleteRow(m_records.RowCount() - 1);
        throw;
    }
}

void TSeriendruckInfo::LoadTextRows(const QStringList& lines)
{
    AppendTextRecords(lines);
    if (m_records.RowCount() > 0) {
        m_recordIndex = 0;
        m_filteredPosition = 0;
    }
    ApplyFilterAndSort();
}

void TSeriendruckInfo::ImportTextRows(const QStringList& lines, TTextEncoding encoding)
{
    m_sourceEncoding = encoding;
    m_headerUnmatched = false;
    LoadNote.clear();
    LoadTextRows(lines);
    SourceKind = TextSourceKind();
    NoteValuesDropped();
    NoteLoadLimits();
}

bool TSeriendruckInfo::LoadTextDataSource()
{
    LoadError = leNone;
    LoadNote.clear();
    m_headerUnmatched = false;
    // A reload replaces the records; it never appends to those in memory.
    ClearRecords();
    TTextLines text;
    if (!ReadTextFileLines(SourceFile, text)) {
        LoadError = leNotReadable;
        return false;
    }
    m_sourceEncoding = text.Encoding;
    if (IsOwnFileForm() && LiesInMergeDataFolder(SourceFile) && !text.Lines.isEmpty())
        TakeOwnFileHeader(text.Lines.first());
    try {
        m_records.SetColumnCount(GetFieldCount());
        LoadTextRows(text.Lines);
    } catch (const Exception&) {
        ClearRecords();
        LoadError = leNotReadable;
        LoadNote.clear();
        return false;
    }
    NoteValuesDropped();
    NoteLoadLimits();
    return true;
}

void TSeriendruckInfo::SetFieldNamesFromTabLine(const QString& line)
{
    QStringList names = line.split(Tab);
    if (names.last().isEmpty())
        names.removeLast(); // a closing Tab (or an empty line) makes no name
    SetFieldNames(names);
}

void TSeriendruckInfo::LoadTabRows(const QStringList& lines)
{
    m_records.SetColumnCount(GetFieldCount());
    const qint64 cells = qint64(std::max<qsizetype>(lines.size() - 1, 0)) * std::max(GetFieldCount(), 1);
    if (qint64(m_records.RowCount()) * GetFieldCount() + cells > MaxRecordCells)
        throw Exception(QStringLiteral("Die Datenquelle enthält zu viele Datensätze."));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        m_records.AddRow();
        SplitRecordLine(lines.at(i), m_records.RowCount() - 1, QChar(0), Tab);
    }
    if (m_records.RowCount() > 0) {
        m_recordIndex = 0;
        m_filteredPosition = 0;
    }
    ApplyFilterAndSort();
}

bool TSeriendruckInfo::ReloadDataSource()
{
    LoadError = leNone;
    bool loaded = true;
    if (SourceKind == skOwnFile || SourceKind == skTextFile) {
        loaded = LoadTextDataSource();
        // Decided again by the file's place: a layout may name an own file outside the
        // data folders (read-only then), or its moved file may have been found in them.
        if (loaded)
            SourceKind = TextSourceKind();
    } else if (SourceKind == skWordDocument)
        loaded = LoadWordDataSource(SourceFile);
    if (!loaded) {
        ClearColumnLayout();
        ClearRecords();
        m_fieldNames.clear();
        m_records.SetColumnCount(0);
        SourceKind = skNone;
    }
    return loaded;
}

bool TSeriendruckInfo::WriteOwnDataFile()
{
    QStringList lines;
    lines.reserve(m_records.RowCount() + 1);
    lines.append(m_fieldNames.join(Tab));
    for (int row = 0; row < m_records.RowCount(); ++row)
        lines.append(m_records.Row(row).join(Tab));
    return WriteTextFileLines(SourceFile, lines, m_sourceEncoding, &SaveError);
}

bool TSeriendruckInfo::SaveOwnDataSource()
{
    SaveError.clear();
    // A table that lacks some of the file's values, or holds replacement characters for bytes
    // it could not read, never replaces the file.
    if (!DataChanged || SourceKind != skOwnFile || SourceFile.isEmpty() || !HoldsWholeFile())
        return false;
    if (!WriteOwnDataFile())
        return false;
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
