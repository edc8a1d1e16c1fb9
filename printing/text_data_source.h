#pragma once
// Text files as mail-merge data sources: reading their lines with the encoding detected,
// and writing the program's own data file in the encoding it was read in.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

enum class TTextEncoding {
    Windows1252,
    Utf8, // valid UTF-8 with characters beyond ASCII
    Utf8Bom, // UTF-8 with its byte-order mark
    // The byte-order mark, but bytes that are not UTF-8: they read as replacement characters,
    // so such a file is opened read-only and never written.
    Utf8BomDamaged,
};

// Largest data file read; a bigger one is no mail-merge source.
inline constexpr qint64 MaxDataFileSize = 256 * 1024 * 1024;
// Columns a source keeps (the import wizard shows as many); further columns are left out.
inline constexpr int MaxFieldCount = 256;
// Characters a value keeps, in text files and in document tables alike; longer ones are cut.
inline constexpr int MaxCellLength = 65'536;

struct TTextLines {
    QStringList Lines;
    TTextEncoding Encoding = TTextEncoding::Windows1252;
    // Bytes beyond ASCII that are not valid UTF-8 made it Windows-1252.
    bool NotUtf8 = false;
};

// Valid UTF-8 (with or without byte-order mark) is UTF-8, anything else without the mark
// Windows-1252; with the mark it is damaged UTF-8. Lines end with CR LF or LF; a final line
// end opens no further line.
TTextLines DecodeTextLines(const QByteArray& bytes);

// What the user is told about how the file was read; empty when it was plain UTF-8 or ASCII.
QString EncodingNote(const TTextLines& text);

// The lines joined with CR LF after each one. Windows-1252 falls back to UTF-8 when a
// character has no code there, so nothing is lost. Damaged UTF-8 is never encoded: empty.
QByteArray EncodeTextLines(const QStringList& lines, TTextEncoding encoding);

// Told the bytes read so far and the file's size while a file is read; answers false to stop.
using TReadProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads a whole text file; false when it cannot be read, is too large or progress stopped it.
bool ReadTextFileLines(const QString& path, TTextLines& result, const TReadProgress& progress = {});

// Writes the lines atomically (temporary file, then rename); false on any failure, the
// old file then untouched, and error (when given) holding the cause in German. Damaged
// UTF-8 is refused.
bool WriteTextFileLines(
    const QString& path, const QStringList& lines, TTextEncoding encoding, QString* error = nullptr);
