/*
 * Holds the state of a mail merge (field names, a table of records, sort keys and conditions that
 * name fields by index, envelope settings) and moves it to and from a block of the layout file.
 * Changes to fields keep the table's columns in step with the names; inserting or deleting a
 * record also renumbers the filtered list. Reading resets source and query first, then takes the
 * values in the order WriteToWriter puts them out, so both sides must change together. The bytes
 * read are kept beside a fresh rendering, which lets BlockToKeep return an unchanged block byte
 * for byte.
 */
#include "printing/seriendruck_info.h"

#include "platform/filer/filer.h"
#include "printing/merge_data_folders.h"
#include <QBuffer>

#include <algorithm>

namespace {

// Sanity limit for the field names of a block: far beyond any real source, small enough
// that rows of that many columns stay affordable.
constexpr int32_t MaxFieldNames = 10000;

// Leaves ReadFromReader in mid-block: the previous source is already reset by then, so a caller
// that catches this cannot go on with the old one.
[[noreturn]] void RaiseBadBlock()
{
    throw EReadError(QStringLiteral("Die Seriendruck-Einstellungen der Layout-Datei sind beschädigt."));
}

// An empty string gives QChar(0), which is also the default for no quote character. Of a longer
// string only the first character counts.
QChar ReadChar(TReader& reader)
{
    const QString text = reader.ReadString();
    return text.isEmpty() ? QChar(0) : text.at(0);
}

void WriteChar(TWriter& writer, QChar c)
{
    writer.WriteString(QString(c));
}

// The five reads follow the order of WriteFont.
TMergeFont ReadFont(TReader& reader)
{
    TMergeFont font;
    font.Name = reader.ReadString();
    font.Size = reader.ReadInteger();
    font.Color = TColor(uint32_t(reader.ReadInteger()));
    font.Bold = reader.ReadBoolean();
    font.Italic = reader.ReadBoolean();
    return font;
}

void WriteFont(TWriter& writer, const TMergeFont& font)
{
    writer.WriteString(font.Name);
    writer.WriteInteger(font.Size);
    writer.WriteInteger(int32_t(font.Color));
    writer.WriteBoolean(font.Bold);
    writer.WriteBoolean(font.Italic);
}

// Comparisons, connectors and directions are bytes in memory; anything else in a file
// falls back to the default rather than selecting nothing sensible.
uint8_t ReadCode(TReader& reader, uint8_t maximum)
{
    const int32_t value = reader.ReadInteger();
    return value >= 0 && value <= maximum ? uint8_t(value) : 0;
}

// Takes control characters along with the space; a no-break space (0xA0) stays.
bool IsTrimmedAway(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

// Moves both ends inwards, then cuts once: two spaces, "Bonn" and a tab (7 characters) give begin
// 2 and end 6, so mid(2, 4). Text of blanks only ends with begin equal to end and comes back
// empty.
QString TrimValue(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsTrimmedAway(text.at(begin)))
        ++begin;
    while (end > begin && IsTrimmedAway(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

// Replaces one for one, so the length stays: a CR LF pair becomes two spaces.
QString BlankOutSeparators(const QString& text)
{
    const auto isSeparator
        = [](QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    if (std::none_of(text.begin(), text.end(), isSeparator))
        return text;
    QString result = text;
    for (QChar& c : result) {
        if (isSeparator(c))
            c = QLatin1Char(' ');
    }
    return result;
}

TSeriendruckInfo::TSeriendruckInfo()
{
    SenderFont.Size = 10;
}

// ---------------------------------------------------------------- lifecycle

// What a layout block describes: the source, its records and the query options. The
// envelope settings stay, as with CloseDataSource, and so do the main window's view switches.
void TSeriendruckInfo::ResetSourceAndQuery()
{
    CloseDataSource();
    SourceFile.clear();
    SetTextSourceDefaults();
    // CloseDataSource only set the fields to -1; this also drops the directions, comparisons,
    // values and connectors.
    SortKeys = {};
    Conditions = {};
    LoadError = leNone;
    LoadNote.clear();
    m_sourceEncoding = TTextEncoding::Windows1252;
}

// SourceFile and the text format stay as they are; ResetSourceAndQuery is the one that clears
// those too.
void TSeriendruckInfo::CloseDataSource()
{
    ClearColumnLayout();
    ClearRecords();
    ResetFilterAndSort();
    m_fieldNames.clear();
    m_records.SetColumnCount(0);
    SourceKind = skNone;
    DataChanged = false;
    // With the kind now skNone, WriteToWriter would still write this block if it stayed.
    m_blockOfMissingSource.clear();
    m_blockAsRead.clear();
    m_blockAsReadWritten.clear();
    m_sourceOnDisk = {};
}

// Names and columns stay. A position of -1 means that no record is current.
void TSeriendruckInfo::ClearRecords()
{
    m_records.Clear();
    m_filteredRecords.clear();
    m_filteredPosition = -1;
    m_recordIndex = -1;
    m_sourceComplete = true;
}

// Delimited is 1 for fields parted by a separator and 0 for fixed columns, which are described by
// ColumnStarts and ColumnWidths.
void TSeriendruckInfo::SetTextSourceDefaults()
{
    Delimited = 1;
    Separator = QLatin1Char('\t');
    QuoteChar = QChar(0);
    NamesInFirstLine = true;
}

// A field of -1 marks an unused entry. Reading and writing stop at the first one, so used entries
// must stand at the front.
void TSeriendruckInfo::ResetFilterAndSort()
{
    for (TSortKey& key : SortKeys)
        key.Field = -1;
    for (TFilterCondition& condition : Conditions)
        condition.Field = -1;
}

// Both lists get the same length, so one index fits both; a negative count means none.
void TSeriendruckInfo::SetColumnLayoutCount(int count)
{
    count = std::max(count, 0);
    ColumnStarts.resize(count);
    ColumnWidths.resize(count);
}

void TSeriendruckInfo::ClearColumnLayout()
{
    ColumnStarts.clear();
    ColumnWidths.clear();
}

// ---------------------------------------------------------------- field names

QString TSeriendruckInfo::GetFieldName(int index) const
{
    return index >= 0 && index < m_fieldNames.size() ? m_fieldNames.at(index) : QString();
}

// Ignores case and returns the first match, so of two names that differ only in case the second is
// not found by name.
int TSeriendruckInfo::IndexOfField(const QString& name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TSeriendruckInfo::AddFieldName(const QString& name)
{
    m_fieldNames.append(BlankOutSeparators(name));
    m_records.SetColumnCount(int(m_fieldNames.size()));
}

// Old records and column layout do not fit new names and are dropped; a caller with a fixed layout
// must set it after this call, as ReadColumnDescription does.
void TSeriendruckInfo::SetFieldNames(const QStringList& names)
{
    ClearColumnLayout();
    ClearRecords();
    m_fieldNames.clear();
    // Has to follow ClearRecords, which sets the flag to true. Names past MaxFieldCount are cut
    // off below, and the flag records that.
    m_sourceComplete = names.size() <= MaxFieldCount;
    for (const QString& name : names.mid(0, MaxFieldCount))
        m_fieldNames.append(BlankOutSeparators(name));
    m_records.SetColumnCount(int(m_fieldNames.size()));
}

void TSeriendruckInfo::SetOwnFieldNames(const QStringList& names)
{
    // Copied before SetFieldNames replaces the list, because the query is matched against the old
    // names afterwards.
    const QStringList oldNames = m_fieldNames;
    SetFieldNames(names);
    FollowQueryByName(oldNames);
    SourceKind = skOwnFile; // the names define the file anew
    m_sourceEncoding = TTextEncoding::Windows1252; // a new file starts in the ANSI form
}

void TSeriendruckInfo::DeleteField(int index)
{
    if (index < 0 || index >= m_fieldNames.size())
        return;
    m_records.DeleteColumn(index);
    m_fieldNames.removeAt(index);
    // The layout lists can be shorter than the name list, and are empty for a delimited source, so
    // each has its own check.
    if (index < ColumnStarts.size())
        ColumnStarts.removeAt(index);
    if (index < ColumnWidths.size())
        ColumnWidths.removeAt(index);
}

void TSeriendruckInfo::RenameField(int index, const QString& name)
{
    if (index >= 0 && index < m_fieldNames.size())
        m_fieldNames[index] = BlankOutSeparators(name);
}

// ---------------------------------------------------------------- records

void TSeriendruckInfo::AddRecord()
{
    m_records.AddRow();
    SetRecordIndex(m_records.RowCount() - 1);
}

// An index equal to the row count is allowed and appends. With filtered records 1 and 4, inserting
// at 2 leaves 1 and 5; the new record itself does not join the filtered list.
void TSeriendruckInfo::InsertRecord(int index)
{
    if (index < 0 || index > m_records.RowCount())
        return;
    m_records.InsertRow(index);
    // Keep the filtered list pointing at the same records.
    for (int32_t& record : m_filteredRecords) {
        if (record >= index)
            ++record;
    }
    SetRecordIndex(index);
}

void TSeriendruckInfo::DeleteRecord(int index)
{
    if (index < 0 || index >= m_records.RowCount())
        return;
    m_records.DeleteRow(index);
    // Must come before the renumbering: on deleting record 4, record 5 becomes 4 and would be
    // removed as well.
    m_filteredRecords.removeIf([index](int32_t record) { return record == index; });
    for (int32_t& record : m_filteredRecords) {
        if (record > index)
            --record;
    }
    // Keeps the position inside the shortened list: position 2 of three entries becomes 1 when one
    // goes.
    if (m_filteredPosition >= m_filteredRecords.size())
        m_filteredPosition = std::max<int32_t>(int32_t(m_filteredRecords.size()) - 1, 0);
    // The record that moved up becomes the current one; after deleting the last, the new last one
    // does.
    SetRecordIndex(index);
}

// Positions outside the table are ignored. Tabs and line breaks at the ends vanish, those inside
// become spaces, so a value set here stays on one line and in one column.
void TSeriendruckInfo::SetFieldValue(int record, int field, const QString& text)
{
    if (record < 0 || record >= m_records.RowCount() || field < 0 || field >= GetFieldCount())
        return;
    m_records.SetCell(field, record, BlankOutSeparators(TrimValue(text)));
}

// A bad position yields a visible marker instead of an empty text, which could pass for an empty
// field.
QString TSeriendruckInfo::GetFieldValue(int record, int field) const
{
    if (record < 0 || record >= m_records.RowCount() || field < 0 || field >= GetFieldCount())
        return QStringLiteral("??? R=%1, F=%2 ???").arg(record).arg(field);
    return m_records.GetCell(field, record);
}

QString TSeriendruckInfo::GetFieldValueByName(int record, const QString& name) const
{
    const int field = IndexOfField(name);
    if (field < 0)
        return QStringLiteral("?Unbek. Feldname?");
    return GetFieldValue(record, field);
}

// The order of the two limits matters: in an empty table the index is first raised to 0 and then
// lowered to -1, no current record.
void TSeriendruckInfo::SetRecordIndex(int index)
{
    if (index < 0)
        index = 0;
    if (index >= m_records.RowCount())
        index = m_records.RowCount() - 1;
    m_recordIndex = index;
}

// ---------------------------------------------------------------- layout-file block

void TSeriendruckInfo::ReadFromReader(TReader& reader, bool asTemplate)
{
    // Nothing of the previous layout's source, records or query options may survive a
    // block that does not name them; its envelope settings do.
    ResetSourceAndQuery();
    // The block can only be read a second time from a stream that seeks; -1 makes KeepBlockAsRead
    // do nothing.
    const qint64 start = reader.Stream()->isSequential() ? -1 : reader.Position();
    const int32_t kind = reader.ReadInteger();
    // Checked before the cast to a byte, where 256 would turn into 0.
    if (kind < 0 || kind > 255)
        RaiseBadBlock();
    if (kind == skNone)
        return;
    SourceKind = uint8_t(kind);
    SourceFile = NormalizeSourcePath(reader.ReadString());
    if (SourceKind == skOwnFile || SourceKind == skTextFile)
        ReadColumnDescription(reader);
    ReadSortKeys(reader);
    ReadConditions(reader);
    RecipientText = reader.ReadString();
    SenderText = reader.ReadString();
    RecipientFont = ReadFont(reader);
    SenderFont = ReadFont(reader);
    // Both index tables of the envelope printing; out of range falls back to the default.
    EnvelopeFormat = reader.ReadInteger();
    if (EnvelopeFormat < 0 || EnvelopeFormat >= EnvelopeFormatCount)
        EnvelopeFormat = 1;
    FeedPosition = reader.ReadInteger();
    if (FeedPosition < -1 || FeedPosition > MaxFeedPosition)
        FeedPosition = -1;
    ManualFeed = reader.ReadBoolean();

    // A template keeps the texts, fonts and envelope settings but not the source. The source part
    // was still read in full, since the later values lie behind it in the stream.
    if (asTemplate) {
        ForgetSource();
        return;
    }
    if (SourceKind == skOwnFile && !LiesInMergeDataFolder(SourceFile)) {
        // A path taken from a file is only written to inside the data folders.
        SourceKind = skTextFile;
    }
    // Comes last: the rendering kept for comparison must include the corrections above, or an
    // untouched block would look changed.
    KeepBlockAsRead(reader, start);
}

// Goes back to the start, reads the same bytes raw and returns the stream to the block's end,
// where the caller's reading continues.
void TSeriendruckInfo::KeepBlockAsRead(TReader& reader, qint64 start)
{
    QIODevice& stream = *reader.Stream();
    const qint64 end = stream.pos();
    if (start < 0 || end <= start || !stream.seek(start))
        return;
    m_blockAsRead = stream.read(end - start);
    // After a short read or a failed seek the copy is dropped, and BlockToKeep then falls back to
    // the newly written form.
    if (!stream.seek(end) || m_blockAsRead.size() != end - start) {
        m_blockAsRead.clear();
        stream.seek(end);
        return;
    }
    m_blockAsReadWritten = StoredBlock();
}

// While the state still writes what it wrote right after reading, the original bytes are returned.
// So a value corrected on reading, such as a feed position out of range, stays in the file as it
// was until something in the block changes.
QByteArray TSeriendruckInfo::BlockToKeep() const
{
    const QByteArray block = StoredBlock();
    return !m_blockAsRead.isEmpty() && block == m_blockAsReadWritten ? m_blockAsRead : block;
}

void TSeriendruckInfo::ForgetSource()
{
    SourceKind = skNone;
    SourceFile.clear();
    m_fieldNames.clear();
    m_records.SetColumnCount(0);
    ClearColumnLayout();
    ResetFilterAndSort();
}

void TSeriendruckInfo::ReadColumnDescription(TReader& reader)
{
    NamesInFirstLine = reader.ReadBoolean();
    const int32_t count = reader.ReadInteger();
    // Every name takes at least two bytes (type and length).
    if (count < 0 || count > MaxFieldNames)
        RaiseBadBlock();
    // Done before the list is reserved, so a damaged count cannot ask for much memory: 10,000
    // names need 20,000 bytes still to come.
    reader.CheckRemaining(qint64(count) * 2);
    QStringList names;
    names.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        names.append(reader.ReadString());
    // Must precede the column layout, which SetFieldNames clears.
    SetFieldNames(names);
    Delimited = reader.ReadInteger() == 1 ? 1 : 0;
    if (Delimited == 1) {
        Separator = ReadChar(reader);
        QuoteChar = ReadChar(reader);
        return;
    }
    // Two integers a column, at least two bytes each. The lists are sized by the file's count, not
    // by the names kept, so that each pair is consumed and the reader stays in step.
    reader.CheckRemaining(qint64(count) * 4);
    SetColumnLayoutCount(count);
    for (int32_t i = 0; i < count; ++i) {
        ColumnStarts[i] = reader.ReadInteger();
        ColumnWidths[i] = reader.ReadInteger();
    }
}

// A negative field ends the list early; a full list has no end mark. One descending key on field 2
// is stored as 2, 1, -1.
void TSeriendruckInfo::ReadSortKeys(TReader& reader)
{
    for (TSortKey& key : SortKeys) {
        key.Field = reader.ReadInteger();
        if (key.Field < 0) {
            key.Field = -1;
            return;
        }
        key.Descending = ReadCode(reader, 1) == 1;
    }
}

void TSeriendruckInfo::ReadConditions(TReader& reader)
{
    for (int i = 0; i < MaxFilterConditions; ++i) {
        TFilterCondition& condition = Conditions[i];
        condition.Field = reader.ReadInteger();
        if (condition.Field < 0) {
            condition.Field = -1;
            return;
        }
        condition.Comparison = ReadCode(reader, fcIstNichtLeer);
        condition.Value = reader.ReadString();
        // The first condition has nothing before it to connect to, so the file holds no connector
        // for it.
        if (i > 0)
            condition.Connector = ReadCode(reader, fvOder);
    }
}

QByteArray TSeriendruckInfo::StoredBlock() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the writer before the bytes are returned, so nothing it may hold
        // back is missing.
        TWriter writer(&buffer);
        WriteToWriter(writer);
    }
    return bytes;
}

void TSeriendruckInfo::WriteToWriter(TWriter& writer) const
{
    // Puts back the stored block of a source that is missing now; otherwise saving the layout
    // would reduce it to the bare kind.
    if (SourceKind == skNone && !m_blockOfMissingSource.isEmpty()) {
        writer.Write(m_blockOfMissingSource);
        return;
    }
    writer.WriteInteger(int32_t(SourceKind));
    // The block ends after the kind here, just as ReadFromReader stops there.
    if (SourceKind == skNone)
        return;
    writer.WriteString(SourceFile);
    if (SourceKind == skOwnFile || SourceKind == skTextFile)
        WriteColumnDescription(writer);
    WriteSortKeys(writer);
    WriteConditions(writer);
    writer.WriteString(RecipientText);
    writer.WriteString(SenderText);
    WriteFont(writer, RecipientFont);
    WriteFont(writer, SenderFont);
    writer.WriteInteger(EnvelopeFormat);
    writer.WriteInteger(FeedPosition);
    writer.WriteBoolean(ManualFeed);
}

void TSeriendruckInfo::WriteColumnDescription(TWriter& writer) const
{
    writer.WriteBoolean(NamesInFirstLine);
    writer.WriteInteger(int32_t(m_fieldNames.size()));
    for (const QString& name : m_fieldNames)
        writer.WriteString(name);
    writer.WriteInteger(int32_t(Delimited == 1 ? 1 : 0));
    if (Delimited == 1) {
        WriteChar(writer, Separator);
        WriteChar(writer, QuoteChar);
        return;
    }
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        // Missing layout entries are written as 0, because the reader expects a pair for each
        // name.
        writer.WriteInteger(i < ColumnStarts.size() ? ColumnStarts.at(i) : 0);
        writer.WriteInteger(i < ColumnWidths.size() ? ColumnWidths.at(i) : 0);
    }
}

void TSeriendruckInfo::WriteSortKeys(TWriter& writer) const
{
    for (const TSortKey& key : SortKeys) {
        // Any negative field is written as -1, the end mark ReadSortKeys stops at.
        writer.WriteInteger(key.Field < 0 ? -1 : key.Field);
        if (key.Field < 0)
            return;
        writer.WriteInteger(int32_t(key.Descending ? 1 : 0));
    }
}

// Mirrors ReadConditions value for value, including the end mark and the first condition's missing
// connector.
void TSeriendruckInfo::WriteConditions(TWriter& writer) const
{
    for (int i = 0; i < MaxFilterConditions; ++i) {
        const TFilterCondition& condition = Conditions[i];
        writer.WriteInteger(condition.Field < 0 ? -1 : condition.Field);
        if (condition.Field < 0)
            return;
        writer.WriteInteger(int32_t(condition.Comparison));
        writer.WriteString(condition.Value);
        if (i > 0)
            writer.WriteInteger(int32_t(condition.Connector));
    }
}
