#pragma once
// The rules of the text import wizard, without widgets: guessing the format of a text file,
// proposing column breaks for fixed width, splitting lines for the previews, and handing
// the description and the lines to the mail-merge settings.

#include "printing/text_data_source.h"

#include <QChar>
#include <QList>

#include <climits>
#include <QString>
#include <QStringList>

class TSeriendruckInfo;

enum class TImportFormat { None, Delimited, FixedWidth };

// Lines the wizard's memo and previews show; detection and import use all lines.
inline constexpr int PreviewLineCount = 500;
// Columns the previews show, as many as a source keeps.
inline constexpr int PreviewColumnCount = MaxFieldCount;
// Characters of a line the memo shows.
inline constexpr int PreviewLineLength = 1000;
// Width the last fixed-width column gets.
inline constexpr int LastColumnWidth = 255;

struct TFormatProposal {
    TImportFormat Format = TImportFormat::None;
    QChar Separator = QLatin1Char('\t'); // for Delimited
};

// Fixed width when there are more than two lines and every line from the third on is as
// long as the second; else the first of Tab, semicolon, comma and space that occurs in
// line 1 and as often in line 2; else nothing.
TFormatProposal DetectTextFormat(const QStringList& lines);

struct TBreakProposal {
    QList<int> Breaks; // ascending character offsets
    int ProfileLength = 0; // the longest data line
};

// A break wherever a column of characters that holds a non-blank in some data line follows
// one that is blank in all of them.
TBreakProposal ProposeBreaks(const QStringList& lines, bool namesInFirstLine);

// 1 plus the separators of the line outside quotes. A separator or quote of character 0 is
// none.
int DelimitedColumnCount(const QString& line, QChar separator, QChar quote);
// The line split like a record line into exactly `columns` cells; values beyond are dropped
// (and not even looked at).
QStringList SplitPreviewLine(const QString& line, QChar separator, QChar quote, int columns);
// The line cut at the breaks, untrimmed: breaks.size() + 1 cells, at most maxCells.
QStringList CutAtBreaks(const QString& line, const QList<int>& breaks, int maxCells = INT_MAX);

struct TColumnLayout {
    QList<int32_t> Starts;
    QList<int32_t> Widths;
};
// Start offsets and widths of the columns the breaks make; the last column is 255 wide.
TColumnLayout BreaksToColumns(const QList<int>& breaks);

// "Feld-1", "Feld-2", ...
QStringList NumberedFieldNames(int count);

class TTextImportModel {
public:
    // Takes the file's lines as read, with their encoding and what the user should know of it.
    void SetText(TTextLines text);

    QStringList Lines;
    TTextEncoding Encoding = TTextEncoding::Windows1252;
    // How the file was read, when the user should know it (not UTF-8, damaged UTF-8).
    QString EncodingNote;

    TImportFormat Format = TImportFormat::None;
    QChar Separator = QLatin1Char('\t'); // character 0: none
    QChar QuoteChar = QChar(0); // character 0: none
    bool NamesInFirstLine = true;
    QList<int> Breaks; // ascending, each above 0
    int ProfileLength = 0;
    // The header row of the preview grid; the user may rename on the last page.
    QStringList FieldNames;

    // Takes the detected format (and its separator) as the choice.
    TFormatProposal Detect();
    // Replaces the breaks with the proposal for the current lines.
    void ProposeBreaks();

    // The columns of the file; the previews show at most PreviewColumnCount of them.
    int ColumnCount() const;
    int ShownColumnCount() const;
    // What the previews say about the columns they leave out; empty when they show all.
    QString HiddenColumnsNote() const;
    // The header row as the current settings give it (from the first line or numbered).
    QStringList HeaderRow() const;
    // The data rows of the preview, at most PreviewLineCount lines of the file.
    QList<QStringList> PreviewRows() const;
    // The memo's text: the first PreviewLineCount lines, each cut after PreviewLineLength
    // characters (marked with an ellipsis); longLines tells whether one was.
    QString MemoText(bool* longLines = nullptr) const;
    // FieldNames := HeaderRow().
    void FillPreview() { FieldNames = HeaderRow(); }

    // Break editing in character offsets. InsertBreak answers the new break's index, or -1
    // when the offset is not above 0 or already holds a break.
    int BreakAt(int offset) const;
    int InsertBreak(int offset);
    // Moves within its neighbours (exclusive) and above 0; answers the offset taken.
    int MoveBreak(int index, int offset);
    void DeleteBreak(int index);
    // The offsets a break may take: above its left neighbour (or 0) and below its right one.
    int BreakLowerLimit(int index) const;
    int BreakUpperLimit(int index) const;

    // Sets the description and the records of the settings as the wizard finishes. Built on
    // a copy taken over only on success: on failure (a line with two values too many) the
    // settings keep their source, LoadError becomes 1 and the answer is false.
    bool Apply(TSeriendruckInfo& info, const QString& file) const;
};
