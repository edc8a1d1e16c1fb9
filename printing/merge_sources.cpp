// The mail-merge sources' shared reading (cells, delimited lines, notes), the text-file kinds
// and the table that picks a source for a stored source kind.

#include "printing/merge_sources.h"

#include "platform/filer/exceptions.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"

#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

const QLatin1Char SourceTab('\t');

} // namespace

// ---------------------------------------------------------------- any source

TMergeSource::TMergeSource(QString file)
    : m_file(std::move(file))
{
}

bool TMergeSource::HoldsWholeFile() const
{
    return !m_valuesDropped && !m_headerUnmatched && !m_columnsCapped && !m_valuesCut
        && m_encoding != TTextEncoding::Utf8BomDamaged;
}

QString TMergeSource::FileName() const
{
    return QFileInfo(m_file).fileName();
}

void TMergeSource::AddNote(const QString& line)
{
    if (!m_note.isEmpty())
        m_note += QLatin1Char('\n');
    m_note += line;
}

bool TMergeSource::Fail(uint8_t loadError)
{
    m_records.Clear();
    m_note.clear();
    m_loadError = loadError;
    return false;
}

void TMergeSource::SetFieldNames(const QStringList& names)
{
    m_fieldNames.clear();
    m_columnsCapped = m_columnsCapped || names.size() > MaxFieldCount;
    for (const QString& name : names.mid(0, MaxFieldCount))
        m_fieldNames.append(BlankOutSeparators(name));
    m_records.Clear();
    m_records.SetColumnCount(int(m_fieldNames.size()));
}

QString TMergeSource::CellValue(QStringView value)
{
    if (value.size() > MaxCellLength) {
        value = value.first(MaxCellLength);
        m_valuesCut = true;
    }
    return BlankOutSeparators(value.toString());
}

void TMergeSource::SplitDelimited(const QString& line, int record, QChar quoteChar, QChar separator)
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

void TMergeSource::AppendRecords(const QStringList& lines, qsizetype first)
{
    const qsizetype newRows = std::max<qsizetype>(lines.size() - first, 0);
    const qint64 cells = (qint64(m_records.RowCount()) + newRows) * std::max<qsizetype>(m_fieldNames.size(), 1);
    if (cells > MaxRecordCells)
        throw Exception(QStringLiteral("Die Datenquelle enthält zu viele Datensätze."));
    m_records.Reserve(m_records.RowCount() + int(newRows));
    for (qsizetype i = first; i < lines.size(); ++i) {
        m_records.AddRow();
        ReadRecord(lines.at(i), m_records.RowCount() - 1);
    }
}

void TMergeSource::NoteLimits(bool readOnly)
{
    const QString file = FileName();
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString readOnlyText = readOnly ? QStringLiteral(" Die Datei wird nur zum Lesen geöffnet.") : QString();
    if (m_columnsCapped)
        AddNote(QStringLiteral("Die Datenquelle \u201E%1\u201C hat mehr als %2 Spalten. Nur die ersten %2 "
                               "werden übernommen.%3")
                    .arg(file, german.toString(MaxFieldCount), readOnlyText));
    if (m_valuesCut)
        AddNote(QStringLiteral("Einige Werte der Datenquelle \u201E%1\u201C sind länger als %2 Zeichen und "
                               "wurden gekürzt.%3")
                    .arg(file, german.toString(MaxCellLength), readOnlyText));
    if (m_encoding == TTextEncoding::Utf8BomDamaged && readOnly)
        AddNote(QStringLiteral("Die Datenquelle \u201E%1\u201C ist als UTF-8 gekennzeichnet, enthält aber "
                               "ungültige Bytes. Die Datei wird nur zum Lesen geöffnet, damit sie unverändert "
                               "bleibt.")
                    .arg(file));
}

// ---------------------------------------------------------------- text files

bool IsOwnFileForm(const TSeriendruckInfo& settings)
{
    return settings.Delimited == 1 && settings.Separator == SourceTab && settings.QuoteChar == QChar(0)
        && settings.NamesInFirstLine;
}

bool IsOwnDataFilePlace(const TSeriendruckInfo& settings)
{
    return IsOwnFileForm(settings) && LiesInMergeDataFolder(settings.SourceFile);
}

TTextFileSource::TTextFileSource(const TSeriendruckInfo& settings)
    : TMergeSource(settings.SourceFile)
    , m_namesInFirstLine(settings.NamesInFirstLine)
    , m_ownPlace(IsOwnDataFilePlace(settings))
{
    SetFieldNames(settings.GetFieldNames());
}

bool TTextFileSource::Open()
{
    m_loadError = 0;
    m_note.clear();
    TTextLines text;
    if (!ReadTextFileLines(m_file, text))
        return Fail(leNotReadable);
    try {
        if (!text.Lines.isEmpty())
            ReadHeader(text.Lines.first());
        ReadLines(text.Lines, text.Encoding);
    } catch (const Exception&) {
        return Fail(leNotReadable);
    }
    return true;
}

void TTextFileSource::ReadLines(const QStringList& lines, TTextEncoding encoding)
{
    m_encoding = encoding;
    AppendRecords(lines, m_namesInFirstLine ? 1 : 0);
    if (m_valuesDropped && m_ownPlace)
        AddNote(QStringLiteral("Einige Datensätze der Datenquelle \u201E%1\u201C haben mehr Werte als die "
                               "Datei Felder hat. Die Datei wird nur zum Lesen geöffnet.")
                    .arg(FileName()));
    NoteLimits(true);
}

TDelimitedTextSource::TDelimitedTextSource(const TSeriendruckInfo& settings)
    : TTextFileSource(settings)
    , m_separator(settings.Separator)
    , m_quoteChar(settings.QuoteChar)
{
}

void TDelimitedTextSource::ReadRecord(const QString& line, int record)
{
    SplitDelimited(line, record, m_quoteChar, m_separator);
}

TOwnDataFileSource::TOwnDataFileSource(const TSeriendruckInfo& settings)
    : TDelimitedTextSource(settings)
{
}

// The header line of an own file is its field list; the layout's stored names only remember
// it. Another layout may have added, removed, renamed or moved columns: the records follow the
// file, so saving writes every column back.
void TOwnDataFileSource::ReadHeader(const QString& line)
{
    QStringList names = line.split(SourceTab);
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
            AddNote(QStringLiteral("Die Kopfzeile der Datenquelle \u201E%1\u201C enthält leere oder doppelte "
                                   "Feldnamen. Die Datei wird nur zum Lesen geöffnet.")
                        .arg(FileName()));
            return;
        }
        seen.insert(key);
    }
    if (names == m_fieldNames)
        return;
    m_fieldNames = names;
    m_records.SetColumnCount(int(names.size()));
    m_fieldsFollowFile = true;
}

TFixedWidthTextSource::TFixedWidthTextSource(const TSeriendruckInfo& settings)
    : TTextFileSource(settings)
    , m_starts(settings.ColumnStarts)
    , m_widths(settings.ColumnWidths)
{
}

void TFixedWidthTextSource::ReadRecord(const QString& line, int record)
{
    const int count = std::min(int(m_fieldNames.size()), int(std::min(m_starts.size(), m_widths.size())));
    for (int field = 0; field < count; ++field) {
        const qsizetype start = std::max(m_starts.at(field), 0);
        const qsizetype width = std::max(m_widths.at(field), 0);
        if (start >= line.size())
            continue;
        m_records.SetCell(field, record, CellValue(TrimValue(line.mid(start, width))));
    }
}

// ---------------------------------------------------------------- choosing a source

namespace {

std::unique_ptr<TMergeSource> MakeTextSource(const TSeriendruckInfo& settings)
{
    if (IsOwnDataFilePlace(settings))
        return std::make_unique<TOwnDataFileSource>(settings);
    return MakeImportedTextSource(settings);
}

std::unique_ptr<TMergeSource> MakeDocumentSource(const TSeriendruckInfo& settings)
{
    return std::make_unique<TDocumentTableSource>(settings.SourceFile);
}

struct TSourceKindEntry {
    uint8_t Kind;
    std::unique_ptr<TMergeSource> (*Make)(const TSeriendruckInfo&);
};

constexpr std::array<TSourceKindEntry, 3> SourceKinds { {
    { skOwnFile, MakeTextSource },
    { skTextFile, MakeTextSource },
    { skWordDocument, MakeDocumentSource },
} };

} // namespace

std::unique_ptr<TTextFileSource> MakeImportedTextSource(const TSeriendruckInfo& settings)
{
    if (settings.Delimited == 1)
        return std::make_unique<TDelimitedTextSource>(settings);
    return std::make_unique<TFixedWidthTextSource>(settings);
}

std::unique_ptr<TMergeSource> MakeMergeSource(const TSeriendruckInfo& settings)
{
    for (const TSourceKindEntry& entry : SourceKinds) {
        if (entry.Kind == settings.SourceKind)
            return entry.Make(settings);
    }
    return nullptr;
}
