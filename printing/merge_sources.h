#pragma once
// The kinds of mail-merge data source behind one interface: the program's own data file,
// a text file with separators, a text file of fixed-width columns and a document's table.
// A source reads its file into field names and records and says what it left out or cut;
// the mail-merge settings take the result over. Which class reads a layout's source follows
// from the stored source kind through one table (MakeMergeSource).

#include "printing/dyn_string_tabs.h"
#include "printing/text_data_source.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class TSeriendruckInfo;

class TMergeSource {
public:
    virtual ~TMergeSource() = default;
    TMergeSource(const TMergeSource&) = delete;
    TMergeSource& operator=(const TMergeSource&) = delete;

    // Reads the file. False when it cannot be read; LoadError then says why (1 or 2) and the
    // source holds no records.
    virtual bool Open() = 0;

    const QStringList& FieldNames() const { return m_fieldNames; }
    const TDynStringTabs& Records() const { return m_records; }
    TDynStringTabs TakeRecords() { return std::move(m_records); }
    // What was left out or cut, or why the file opens read-only, one line each; empty when
    // the records hold the whole file.
    const QString& Note() const { return m_note; }
    // The records hold every value of the file as it was read, so saving may replace it.
    bool HoldsWholeFile() const;
    uint8_t LoadError() const { return m_loadError; }
    TTextEncoding Encoding() const { return m_encoding; }
    // The file's own header replaced the stored field list; filter and sort follow their
    // fields by name.
    bool FieldsFollowFile() const { return m_fieldsFollowFile; }

protected:
    explicit TMergeSource(QString file);

    // The field list: at most MaxFieldCount names, separators blanked.
    void SetFieldNames(const QStringList& names);
    // The value as a record keeps it: separators blanked, cut at MaxCellLength.
    QString CellValue(QStringView value);
    // Fills one record from a line split at `separator`; `quoteChar` (0: none) protects
    // separators and is dropped. One value beyond the last field is left out; a further
    // separator raises the table's index error, unless the columns were capped.
    void SplitDelimited(const QString& line, int record, QChar quoteChar, QChar separator);
    // Appends a record per line from `first` on; raises when the table would grow too large.
    void AppendRecords(const QStringList& lines, qsizetype first);
    virtual void ReadRecord(const QString& line, int record) = 0;
    // Leaves a failed open: no records, no note.
    bool Fail(uint8_t loadError);
    void AddNote(const QString& line);
    // The notes on columns left out, values cut and a damaged encoding; `readOnly` adds that
    // the file opens read-only.
    void NoteLimits(bool readOnly);
    QString FileName() const;

    QString m_file;
    QStringList m_fieldNames;
    TDynStringTabs m_records;
    QString m_note;
    uint8_t m_loadError = 0;
    TTextEncoding m_encoding = TTextEncoding::Windows1252;
    bool m_fieldsFollowFile = false;
    bool m_valuesDropped = false; // a line held one value beyond the last field
    bool m_headerUnmatched = false; // an own file's header could not be matched to fields
    bool m_columnsCapped = false; // columns beyond MaxFieldCount were left out
    bool m_valuesCut = false; // a value was longer than MaxCellLength
};

// A text file: one record per line, from the second line when the first holds the names.
class TTextFileSource : public TMergeSource {
public:
    bool Open() override;
    // The lines of a file already read (the import wizard's). Raises when a line holds two
    // or more values too many or the table would grow too large.
    void ReadLines(const QStringList& lines, TTextEncoding encoding);

protected:
    explicit TTextFileSource(const TSeriendruckInfo& settings);
    // Called with the file's first line before the records are read.
    virtual void ReadHeader(const QString&) { }

    bool m_namesInFirstLine = true;
    // Own form in one of the data folders: left-out values make it read-only, and the user
    // is told.
    bool m_ownPlace = false;
};

// Columns split at a separator, with an optional quote character.
class TDelimitedTextSource : public TTextFileSource {
public:
    explicit TDelimitedTextSource(const TSeriendruckInfo& settings);

protected:
    void ReadRecord(const QString& line, int record) override;

private:
    QChar m_separator;
    QChar m_quoteChar;
};

// The program's own tab-separated data file: its header line is its field list.
class TOwnDataFileSource final : public TDelimitedTextSource {
public:
    explicit TOwnDataFileSource(const TSeriendruckInfo& settings);

protected:
    void ReadHeader(const QString& line) override;
};

// Columns of fixed width: each value starts after a number of characters and is trimmed.
class TFixedWidthTextSource final : public TTextFileSource {
public:
    explicit TFixedWidthTextSource(const TSeriendruckInfo& settings);

protected:
    void ReadRecord(const QString& line, int record) override;

private:
    QList<int32_t> m_starts;
    QList<int32_t> m_widths;
};

// The single table of a .docx or .odt document (an old .doc through the converter).
class TDocumentTableSource final : public TMergeSource {
public:
    explicit TDocumentTableSource(const QString& file);
    bool Open() override;
    // The table as lines of Tab-separated cells: the first the field names, every further
    // one a record. Raises as ReadLines of a text source.
    void ReadTabLines(const QStringList& lines);

protected:
    void ReadRecord(const QString& line, int record) override;
};

// Own form: Tab-separated, no quote character, names in the first line.
bool IsOwnFileForm(const TSeriendruckInfo& settings);
// Own form and placed in one of the program's mail-merge data folders.
bool IsOwnDataFilePlace(const TSeriendruckInfo& settings);

// The source that reads the settings' stored source kind again; none for kind 0 and unknown
// kinds. A text file of the own form in a data folder is read as an own file whatever kind
// was stored, since the kind is decided again after each load.
std::unique_ptr<TMergeSource> MakeMergeSource(const TSeriendruckInfo& settings);
// A text source as the import wizard describes it: separators or fixed width; the field
// names are the wizard's, never taken from the header.
std::unique_ptr<TTextFileSource> MakeImportedTextSource(const TSeriendruckInfo& settings);
