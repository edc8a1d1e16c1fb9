/*
 * Works out how lines of text divide into columns and passes that description to the mail-merge
 * settings. The free functions compute on plain values; TTextImportModel holds the lines and the
 * choices and calls them. SetText comes first, then Detect, and for fixed width ProposeBreaks,
 * before header and preview rows are asked for. Breaks is the shared state of the fixed-width
 * methods: ascending offsets above 0, each the start of a new column. Apply finally imports the
 * lines.
 */
#include "dialogs/printing/text_import_model.h"

#include "platform/filer/exceptions.h"
#include "printing/seriendruck_info.h"

#include <QLocale>

#include <algorithm>

namespace {

// Tabs and other control characters count as blank too; a no-break space, 0xA0, does not.
bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

// Tries fixed width first, then the separators. Without a match the proposal keeps its default
// format.
TFormatProposal DetectTextFormat(const QStringList& lines)
{
    TFormatProposal proposal;
    if (lines.size() > 2) {
        // The first line is left out of the comparison because a line of names may have another
        // length: lengths 12, 40, 40 give fixed width. That takes at least three lines, as with
        // two there is nothing to compare.
        const qsizetype length = lines.at(1).size();
        if (std::all_of(
                lines.begin() + 2, lines.end(), [length](const QString& l) { return l.size() == length; })) {
            proposal.Format = TImportFormat::FixedWidth;
            return proposal;
        }
    }
    if (lines.size() > 1) {
        // The order is the priority. For "a;b;c" and "1;2,5;3" the tab is not found, the semicolon
        // occurs twice in both lines and wins, and the comma is not tried.
        for (const QChar candidate : { u'\t', u';', u',', u' ' }) {
            const qsizetype first = lines.at(0).count(candidate);
            if (first >= 1 && lines.at(1).count(candidate) == first) {
                proposal.Format = TImportFormat::Delimited;
                proposal.Separator = candidate;
                return proposal;
            }
        }
    }
    return proposal;
}

// Lays all lines over one another and marks each position where some line has text; a break goes
// where text follows a gap. "ab  cd" and "a   cde" mark 0, 1, 4, 5 and 6, which gives one break at
// 4 and a ProfileLength of 7.
TBreakProposal ProposeBreaks(const QStringList& lines, bool namesInFirstLine)
{
    TBreakProposal proposal;
    QList<bool> marks;
    for (qsizetype i = namesInFirstLine ? 1 : 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.size() > marks.size())
            marks.resize(line.size(), false);
        for (qsizetype p = 0; p < line.size(); ++p) {
            if (!IsBlank(line.at(p)))
                marks[p] = true;
        }
    }
    proposal.ProfileLength = int(marks.size());
    // Starts at 1 because the first column begins at 0 without a break.
    for (qsizetype p = 1; p < marks.size(); ++p) {
        if (marks.at(p) && !marks.at(p - 1))
            proposal.Breaks.append(int(p));
    }
    return proposal;
}

// Separators between quotes do not count: a;"b;c";d has three columns. An empty line has one.
int DelimitedColumnCount(const QString& line, QChar separator, QChar quote)
{
    if (separator.isNull())
        return 1;
    int count = 1;
    bool inside = false;
    for (const QChar c : line) {
        if (!quote.isNull() && c == quote)
            inside = !inside;
        else if (c == separator && !inside)
            ++count;
    }
    return count;
}

// Returns exactly the requested number of cells, the missing ones empty, and leaves out the
// quotes. With three columns, "a;b";c gives a;b, then c, then an empty cell.
QStringList SplitPreviewLine(const QString& line, QChar separator, QChar quote, int columns)
{
    QStringList cells(std::max(columns, 0));
    int column = 0;
    bool inside = false;
    QString value;
    for (const QChar c : line) {
        if (!quote.isNull() && c == quote) {
            inside = !inside;
        } else if (!separator.isNull() && c == separator && !inside) {
            if (column < cells.size())
                cells[column] = value;
            if (++column >= cells.size())
                return cells; // the rest is not shown
            value.clear();
        } else {
            value += c;
        }
    }
    // No separator follows the last value, so it is stored after the loop.
    if (column < cells.size())
        cells[column] = value;
    return cells;
}

// Breaks 3 and 5 cut "abcdefgh" into abc, de and fgh. A line that ends before a break gives empty
// cells, since mid() past the end returns an empty string.
QStringList CutAtBreaks(const QString& line, const QList<int>& breaks, int maxCells)
{
    const qsizetype count = std::min<qsizetype>(breaks.size() + 1, std::max(maxCells, 0));
    QStringList cells;
    cells.reserve(count);
    int start = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (i == breaks.size()) {
            cells.append(line.mid(start));
            break;
        }
        const int end = breaks.at(i);
        cells.append(line.mid(start, std::max(end - start, 0)));
        start = end;
    }
    return cells;
}

// Breaks 3 and 5 become the starts 0, 3, 5 and the widths 3, 2 and LastColumnWidth, because no
// break ends the last column.
TColumnLayout BreaksToColumns(const QList<int>& breaks)
{
    TColumnLayout layout;
    int start = 0;
    for (const int end : breaks) {
        layout.Starts.append(start);
        layout.Widths.append(end - start);
        start = end;
    }
    layout.Starts.append(start);
    layout.Widths.append(LastColumnWidth);
    return layout;
}

QStringList NumberedFieldNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Feld-%1").arg(i));
    return names;
}

// ---------------------------------------------------------------- model

void TTextImportModel::SetText(TTextLines text)
{
    // Built while text is still complete, as the next line moves its lines out. The :: reaches the
    // free function, which the member of the same name hides.
    EncodingNote = ::EncodingNote(text);
    Lines = std::move(text.Lines);
    Encoding = text.Encoding;
}

TFormatProposal TTextImportModel::Detect()
{
    const TFormatProposal proposal = DetectTextFormat(Lines);
    Format = proposal.Format;
    // Without a delimited proposal the separator set so far stays.
    if (proposal.Format == TImportFormat::Delimited)
        Separator = proposal.Separator;
    return proposal;
}

// NamesInFirstLine must be set before, since a line of names is left out of the profile.
void TTextImportModel::ProposeBreaks()
{
    const TBreakProposal proposal = ::ProposeBreaks(Lines, NamesInFirstLine);
    Breaks = proposal.Breaks;
    ProfileLength = proposal.ProfileLength;
}

int TTextImportModel::ColumnCount() const
{
    if (Format == TImportFormat::FixedWidth)
        return int(Breaks.size()) + 1;
    // The first line alone decides the number; without lines, value(0) is empty and the result is
    // 1.
    return DelimitedColumnCount(Lines.value(0), Separator, QuoteChar);
}

int TTextImportModel::ShownColumnCount() const
{
    return std::min(ColumnCount(), PreviewColumnCount);
}

QString TTextImportModel::HiddenColumnsNote() const
{
    const int columns = ColumnCount();
    if (columns <= PreviewColumnCount)
        return {};
    const QLocale german(QLocale::German, QLocale::Germany);
    return QStringLiteral("Die Datei hat %1 Spalten. Nur die ersten %2 werden angezeigt und übernommen, "
                          "%3 Spalten bleiben weg.")
        .arg(german.toString(columns), german.toString(PreviewColumnCount),
            german.toString(columns - PreviewColumnCount));
}

QStringList TTextImportModel::HeaderRow() const
{
    const int columns = ShownColumnCount();
    if (!NamesInFirstLine)
        return NumberedFieldNames(columns);
    if (Format == TImportFormat::FixedWidth)
        return CutAtBreaks(Lines.value(0), Breaks, columns);
    return SplitPreviewLine(Lines.value(0), Separator, QuoteChar, columns);
}

QList<QStringList> TTextImportModel::PreviewRows() const
{
    QList<QStringList> rows;
    const int columns = ShownColumnCount();
    const qsizetype end = std::min<qsizetype>(Lines.size(), PreviewLineCount);
    // The line of names counts towards PreviewLineCount, so a longer file then shows one row less.
    for (qsizetype i = NamesInFirstLine ? 1 : 0; i < end; ++i) {
        if (Format == TImportFormat::FixedWidth)
            rows.append(CutAtBreaks(Lines.at(i), Breaks, columns));
        else
            rows.append(SplitPreviewLine(Lines.at(i), Separator, QuoteChar, columns));
    }
    return rows;
}

QString TTextImportModel::MemoText(bool* longLines) const
{
    bool cut = false;
    QString text;
    const qsizetype end = std::min<qsizetype>(Lines.size(), PreviewLineCount);
    for (qsizetype i = 0; i < end; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        const QString& line = Lines.at(i);
        // A line of exactly PreviewLineLength characters stays whole; a longer one is cut there
        // and ends in an ellipsis.
        if (line.size() > PreviewLineLength) {
            text += QStringView(line).first(PreviewLineLength);
            text += QChar(0x2026);
            cut = true;
        } else {
            text += line;
        }
    }
    if (longLines)
        *longLines = cut;
    return text;
}

int TTextImportModel::BreakAt(int offset) const
{
    return int(Breaks.indexOf(offset));
}

// Returns the index of the new break, or -1 for a duplicate or an offset not above 0. Inserting at
// the lower bound keeps the order: 5 put into 3, 9 gets index 1.
int TTextImportModel::InsertBreak(int offset)
{
    if (offset <= 0 || Breaks.contains(offset))
        return -1;
    const auto at = std::lower_bound(Breaks.begin(), Breaks.end(), offset);
    const int index = int(at - Breaks.begin());
    Breaks.insert(index, offset);
    return index;
}

int TTextImportModel::BreakLowerLimit(int index) const
{
    return index > 0 ? Breaks.value(index - 1) + 1 : 1;
}

// Both limits leave a column at least one character. With breaks 4, 9, 15 and a ProfileLength of
// 20, the second may move from 5 to 14 and the last from 10 to 21.
int TTextImportModel::BreakUpperLimit(int index) const
{
    return index + 1 < Breaks.size() ? Breaks.at(index + 1) - 1
                                     : std::max(ProfileLength, Breaks.value(index)) + 1;
}

int TTextImportModel::MoveBreak(int index, int offset)
{
    if (index < 0 || index >= Breaks.size())
        return -1;
    // std::clamp requires that the lower limit is not above the upper one, which the inner max
    // ensures. The caller gets back the offset really used.
    offset = std::clamp(
        offset, BreakLowerLimit(index), std::max(BreakLowerLimit(index), BreakUpperLimit(index)));
    Breaks[index] = offset;
    return offset;
}

void TTextImportModel::DeleteBreak(int index)
{
    if (index >= 0 && index < Breaks.size())
        Breaks.removeAt(index);
}

bool TTextImportModel::Apply(TSeriendruckInfo& info, const QString& file) const
{
    // Works on a copy, so a failed import changes nothing in info but LoadError.
    TSeriendruckInfo source(info);
    source.SourceFile = file;
    source.NamesInFirstLine = NamesInFirstLine;
    source.Separator = Separator;
    source.QuoteChar = QuoteChar;
    source.SetFieldNames(FieldNames);
    if (Format == TImportFormat::FixedWidth) {
        source.Delimited = 0;
        const TColumnLayout layout = BreaksToColumns(Breaks);
        source.SetColumnLayoutCount(int(FieldNames.size()));
        // Goes by the field names, which may be fewer than the columns; value() covers the case of
        // more names than starts.
        for (qsizetype i = 0; i < FieldNames.size(); ++i) {
            source.ColumnStarts[i] = layout.Starts.value(i);
            source.ColumnWidths[i] = layout.Widths.value(i, LastColumnWidth);
        }
    } else {
        source.Delimited = 1;
        source.ClearColumnLayout();
    }
    try {
        source.ImportTextRows(Lines, Encoding);
    } catch (const Exception&) {
        info.LoadError = leNotReadable;
        return false;
    }
    // Needs the old field names, so it has to run before info is overwritten below.
    source.FollowQueryByName(info.GetFieldNames());
    source.LoadError = leNone;
    source.DataChanged = false;
    info = std::move(source);
    return true;
}
