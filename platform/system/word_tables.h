#pragma once
// Reading the single table of a word-processor document (.docx or .odt) as rows of cell
// texts, for use as a mail-merge data source.
//
// The document is outside input: it is opened as a zip archive in memory, only the one XML
// part is read (by name, into memory, never extracted), its uncompressed size is bounded both
// by what the archive's directory says and while inflating, and the table is bounded by a
// number of cells.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <climits>
#include <cstdint>

// The values match the mail-merge settings' load errors.
enum class TWordTableResult : uint8_t {
    Ok = 0,
    NotReadable = 1, // no archive, no document part, damaged or too large
    NoSingleTable = 2, // no top-level table, or more than one
};

// Largest document file read.
inline constexpr qint64 MaxWordDocumentSize = 256 * 1024 * 1024;
// Largest uncompressed XML part read.
inline constexpr qint64 MaxWordXmlPartSize = 128 * 1024 * 1024;

struct TWordTable {
    // One entry per row, one string per cell. A cell's paragraphs are joined by a blank; a
    // cell spanning columns counts as that many cells (the text in the first); tabs and
    // line breaks inside a cell are blanks.
    QList<QStringList> Rows;
    // A cell held more text than the reader was allowed to keep; it was cut.
    bool CellsCut = false;
};

// Reads the document's only top-level table. A .docx is recognised by "word/document.xml",
// an .odt by "content.xml". maxCells bounds rows times cells (NotReadable beyond it); a
// cell keeps at most maxCellLength characters, and CellsCut tells when one held more.
TWordTableResult ReadWordTable(
    const QByteArray& document, TWordTable& table, qint64 maxCells, int maxCellLength = INT_MAX);
TWordTableResult ReadWordTableFile(
    const QString& path, TWordTable& table, qint64 maxCells, int maxCellLength = INT_MAX);

// The rows in the clipboard text form: cells joined by Tab, one line per row.
QStringList WordTableLines(const TWordTable& table);
