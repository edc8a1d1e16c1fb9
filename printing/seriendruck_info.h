#pragma once
// The mail-merge settings of the open layout: the data source and its column layout,
// field names and records, the record filter and sort order, the current record and the
// envelope settings. The layout sheet stores them as the last block of its record; the
// records themselves stay in their source file.

#include "base/colors.h"
#include "platform/filer/file_stamp.h"
#include "printing/dyn_string_tabs.h"
#include "printing/text_data_source.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class TMergeSource;
class TReader;
class TWriter;

// SourceKind values.
enum : uint8_t {
    skNone = 0, // no data source
    skOwnFile = 1, // the program's own tab-separated data file, editable
    skTextFile = 2, // another text file, read-only
    skWordDocument = 3, // a word-processor document's table
};

// Comparison codes of a filter condition.
enum : uint8_t {
    fcGleich = 0,
    fcUngleich = 1,
    fcKleiner = 2,
    fcGroesser = 3,
    fcKleinerGleich = 4,
    fcGroesserGleich = 5,
    fcIstLeer = 6,
    fcIstNichtLeer = 7,
};

// Connectors between conditions.
enum : uint8_t {
    fvUnd = 0,
    fvOder = 1,
};

// LoadError values.
enum : uint8_t {
    leNone = 0,
    leNotReadable = 1, // missing, damaged or not in the expected form
    leNoSingleTable = 2, // the document has no table or more than one
};

struct TFilterCondition {
    int32_t Field = -1; // -1: unused, ends the chain
    uint8_t Comparison = fcGleich;
    QString Value; // used as entered, untrimmed
    uint8_t Connector = fvUnd; // to the condition before; unused for the first
};

struct TSortKey {
    int32_t Field = -1; // -1: no sorting
    bool Descending = false;
};

// The font form of the layout file; underline and strike-out are not kept.
struct TMergeFont {
    QString Name = QStringLiteral("Arial");
    int32_t Size = 12; // points
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const TMergeFont&) const = default;
};

inline constexpr int MaxFilterConditions = 5;
inline constexpr int EnvelopeFormatCount = 8; // rows of the envelope format table
inline constexpr int MaxFeedPosition = 17;
inline constexpr int MaxSortKeys = 2;
// Upper bound for the cells of one source (rows times columns), so that a file cannot
// make the table take gigabytes.
inline constexpr qint64 MaxRecordCells = 20'000'000;

class TSeriendruckInfo {
public:
    TSeriendruckInfo();

    // ---- source and its column description (read by the dialogs, set by the wizard)
    uint8_t SourceKind = skNone;
    QString SourceFile;
    uint8_t Delimited = 1; // 1: columns split at Separator; 0: fixed width
    bool NamesInFirstLine = true;
    QChar Separator = QLatin1Char('\t');
    QChar QuoteChar = QChar(0); // 0: none
    QList<int32_t> ColumnStarts; // fixed width: characters in front of each column
    QList<int32_t> ColumnWidths;

    // ---- query options
    std::array<TSortKey, MaxSortKeys> SortKeys;
    std::array<TFilterCondition, MaxFilterConditions> Conditions;

    // ---- envelopes
    QString RecipientText;
    QString SenderText;
    TMergeFont RecipientFont;
    TMergeFont SenderFont;
    int32_t EnvelopeFormat = 1; // C6
    int32_t FeedPosition = -1; // none chosen yet
    bool ManualFeed = true;

    // ---- view and state
    bool ShowPlaceholders = true; // false: merge preview
    bool DataChanged = false;
    uint8_t LoadError = leNone;
    // After loading: what the main window tells the user about the source (the field list
    // was taken from the file's header, columns or values were left out or cut, or the file
    // opens read-only); empty when all is well.
    QString LoadNote;
    // Why the last SaveOwnDataSource failed, in German; empty after a success.
    QString SaveError;
    // What the last change of source dropped of the filter and sort conditions (their fields
    // are gone), in German for the user; empty when every condition found its field.
    QString QueryNote;

    // ---- lifecycle
    void CloseDataSource();
    void ClearRecords();
    void SetTextSourceDefaults();
    void ResetFilterAndSort();
    void SetRecipientFont(const TMergeFont& font) { RecipientFont = font; }
    void SetSenderFont(const TMergeFont& font) { SenderFont = font; }
    void SetColumnLayoutCount(int count);
    void ClearColumnLayout();

    // ---- field names
    int GetFieldCount() const { return int(m_fieldNames.size()); }
    QString GetFieldName(int index) const;
    const QStringList& GetFieldNames() const { return m_fieldNames; }
    int IndexOfField(const QString& name) const; // case-insensitive, -1 when absent
    void AddFieldName(const QString& name);
    void SetFieldNames(const QStringList& names);
    // A new own data file: filter and sort follow their fields by name (QueryNote).
    void SetOwnFieldNames(const QStringList& names);
    // After the source changed from one with the fields `oldNames`: filter and sort conditions
    // follow their fields by name into the current ones, those whose field is gone are dropped
    // (QueryNote says which) and the filter is applied again.
    void FollowQueryByName(const QStringList& oldNames);
    void DeleteField(int index);
    // Renames one field; its values stay. Out-of-range indices are ignored.
    void RenameField(int index, const QString& name);

    // ---- records; out-of-range indices never fail
    int GetRecordCount() const { return m_records.RowCount(); }
    const TDynStringTabs& Records() const { return m_records; }
    void AddRecord();
    void InsertRecord(int index);
    void DeleteRecord(int index);
    void SetFieldValue(int record, int field, const QString& text);
    QString GetFieldValue(int record, int field) const;
    QString GetFieldValueByName(int record, const QString& name) const;
    int GetRecordIndex() const { return m_recordIndex; }
    void SetRecordIndex(int index);

    // ---- the layout-file block. With asTemplate the block is consumed but no data
    // source is kept, so a template never reads or writes a file of its own choosing.
    void ReadFromReader(TReader& reader, bool asTemplate = false);
    void WriteToWriter(TWriter& writer) const;
    // The block as WriteToWriter writes it.
    QByteArray StoredBlock() const;

    // ---- data sources (seriendruck_sources.cpp; the kinds in merge_sources.h)
    QString GetDataSourceFileFilter() const;
    // Takes over the field names and records a source read, with its note: the records
    // replace those in memory, the first becomes current, and filter and sort are applied.
    void TakeSource(TMergeSource& source);
    // The import wizard's entry: the lines of the file it read in the given encoding, split as
    // the column description says. Raises when the lines do not fit it.
    void ImportTextRows(const QStringList& lines, TTextEncoding encoding = TTextEncoding::Windows1252);
    // Reads the single table of a document. The source changes only on success; on failure
    // LoadError is 1 or 2 and everything else stays as it was.
    bool LoadWordDataSource(const QString& file);
    // Loads the stored source again through the source of its kind.
    bool ReloadDataSource();
    enum class TReread { Unchanged, Reread, Failed };
    // Before the records are printed or shown merged: when another program changed the source
    // file since it was read here, reads it again as ReloadDataSource does, the shown position
    // kept where the list still reaches it. A file that is gone is no change: what was read
    // stays. A file that cannot be read now keeps the records read before (Failed, LoadError
    // says why), and so do records typed into the own data file and not saved yet.
    TReread RereadChangedSource();
    // Writes the own data file when its records changed. A file that another program changed
    // since it was read or written here is written over only when `overwriteChangedFile`.
    bool SaveOwnDataSource(bool overwriteChangedFile = false);
    // The own data file on disk is no longer the one read or written here (size or time).
    bool OwnFileChangedOnDisk() const;
    // When SourceFile does not exist but a file of the same name lies in the user's
    // "Daten" folder, that file's path; else empty. The caller asks before using it.
    QString FindSourceInUserDataFolder() const;
    TTextEncoding SourceEncoding() const { return m_sourceEncoding; }

    // ---- filter and sort (merge_filter.cpp)
    void ApplyFilterAndSort();
    bool EvaluateFilterCondition(const QString& value, int comparison, const QString& compareValue) const;
    void SyncFilteredPosition();
    int GetFilteredCount() const { return int(m_filteredRecords.size()); }
    int GetFilteredRecord(int position) const; // -1 outside the list
    const QList<int32_t>& GetFilteredRecords() const { return m_filteredRecords; }

    // ---- merge fields and navigation (merge_fields.cpp)
    QString ExpandMergeFields(const QString& text, int record) const;
    // The text as the document shows it: placeholders, or the record at the filtered position.
    QString GetMergedText(const QString& text) const;
    // The record at the filtered position, -1 when the filter passes none.
    int PositionRecord() const { return GetFilteredRecord(m_filteredPosition); }
    int GetCurrentRecord() const;
    int GetFilteredPosition() const { return m_filteredPosition; }
    void SetFilteredPosition(int position);
    bool IsFirstRecord() const;
    bool IsLastRecord() const;
    bool IsFirstRecordIndex() const;
    bool IsLastRecordIndex() const;

private:
    void ResetSourceAndQuery();
    void ReadColumnDescription(TReader& reader);
    void ReadSortKeys(TReader& reader);
    void ReadConditions(TReader& reader);
    void WriteColumnDescription(TWriter& writer) const;
    void WriteSortKeys(TWriter& writer) const;
    void WriteConditions(TWriter& writer) const;
    void ForgetSource();
    // Keeps the bytes of the block read from `start` to the reader's position.
    void KeepBlockAsRead(TReader& reader, qint64 start);
    // The block a missing source keeps: as read where nothing changed since, else as it stands.
    QByteArray BlockToKeep() const;
    // The records hold every value of the file as it was read, so saving may replace it.
    bool HoldsWholeFile() const;
    uint8_t TextSourceKind() const; // own file or other text file, by form, folder and load
    void FollowFieldsByName(const QStringList& names);
    // FollowQueryByName without applying the filter.
    void RemapQuery(const QStringList& oldNames);
    bool WriteOwnDataFile();
    void NoteSourceOnDisk();
    // Takes over a source that opened: its records, the file's stamp and the kind its form
    // and place give.
    void TakeReadSource(TMergeSource& source);

    QStringList m_fieldNames;
    TDynStringTabs m_records;
    QList<int32_t> m_filteredRecords;
    int32_t m_filteredPosition = 0;
    int32_t m_recordIndex = 0;
    // The last source read left nothing out and cut nothing (see TMergeSource::HoldsWholeFile).
    bool m_sourceComplete = true;
    TTextEncoding m_sourceEncoding = TTextEncoding::Windows1252;
    // The block of a source that could not be read (a share or stick away): written back as
    // it was, so that the layout finds its source again once it is back. Gone when a source is
    // closed or another block is read.
    QByteArray m_blockOfMissingSource;
    // The block's bytes as the layout file held them, and as this program writes what it read
    // from them (a kind or path the reading adjusted differs): while the settings still write
    // the latter, a block kept for a missing source is the former, byte for byte.
    QByteArray m_blockAsRead;
    QByteArray m_blockAsReadWritten;
    // The source file as it was read or written here; an invalid time when not known.
    TFileStamp m_sourceOnDisk; // the source file as last read or written here
};

// Leading and trailing blanks and control characters removed.
QString TrimValue(const QString& text);
// Tabs and line breaks inside a value or field name become blanks, so that they cannot
// shift the columns of a tab-separated file.
QString BlankOutSeparators(const QString& text);
