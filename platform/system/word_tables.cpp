/*
 * Unpacks the main XML part of a .docx or .odt held in memory and walks it once with a stream
 * reader, filling table.Rows. ReadWordTable picks the part, then hands ParseDocx or ParseOdt one
 * TBudget and one TCellText, whose counts and cut mark run on across the whole document. The
 * parsers keep their place with depth counters and flags instead of a tree. The .docx parser
 * appends finished rows at once, while the .odt parser gathers rows with their repeat counts and
 * leaves the expansion to ExpandOdtRows.
 */
#include "platform/system/word_tables.h"

#include "platform/filer/bounded_read.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace {

// ---------------------------------------------------------------- archive

struct TZipCloser {
    // zip_discard drops the handle without writing, which suits an archive that is only read;
    // zip_close could fail and leave the handle open.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Missing lets ReadWordTable go on to the other format's part; Bad ends the reading, so a damaged
// .docx is not tried as an .odt.
enum class TPartRead { Ok, Missing, Bad };

// Reads one entry by name into memory. The directory's size must lie within the bound, and
// inflating must give exactly that many bytes: a stream that goes on is a compression bomb
// whose directory lies, one that ends early is damaged.
TPartRead ReadPart(zip_t* archive, const char* name, QByteArray& bytes)
{
    const zip_int64_t index = zip_name_locate(archive, name, ZIP_FL_NOCASE);
    if (index < 0)
        return TPartRead::Missing;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return TPartRead::Bad;
    // This has to come before the resize below, which allocates whatever size the directory
    // claims.
    if (stat.size > zip_uint64_t(MaxWordXmlPartSize))
        return TPartRead::Bad;
    std::unique_ptr<zip_file_t, TZipFileCloser> file(zip_fopen_index(archive, zip_uint64_t(index), 0));
    if (!file)
        return TPartRead::Bad;
    bytes.resize(qsizetype(stat.size));
    qsizetype done = 0;
    // zip_fread may deliver less than was asked for, so reading goes on from the bytes already
    // filled.
    while (done < bytes.size()) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + done, zip_uint64_t(bytes.size() - done));
        // Zero means the stream ended before the promised size, a negative number means a read
        // error.
        if (got <= 0)
            return TPartRead::Bad;
        done += qsizetype(got);
    }
    char extra = 0;
    // Only 0, the end of the stream, is accepted: 1 would be surplus data and a negative result an
    // error met at the end.
    if (zip_fread(file.get(), &extra, 1) != 0)
        return TPartRead::Bad;
    return TPartRead::Ok;
}

// ---------------------------------------------------------------- collecting the table

QString Blanked(QString text)
{
    // A Tab or line break inside the text becomes a blank here, which leaves Tab free to separate
    // the cells in WordTableLines.
    for (QChar& c : text) {
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    }
    return text.trimmed();
}

// The paragraphs of one cell, joined by a blank; empty paragraphs add nothing. Text beyond
// the cell's limit is not kept; Cut() tells that some was left out.
class TCellText {
public:
    explicit TCellText(int maxLength)
        : m_maxLength(maxLength)
    {
    }
    void BeginParagraph() { m_paragraph.clear(); }
    void Append(QStringView text)
    {
        // A little more than the limit is kept, so that trimming the paragraph cannot hide a cut.
        const qsizetype room = qsizetype(m_maxLength) + 1 - Size();
        // With a limit of 5 and nothing kept yet, room is 6, so a text of 8 characters is
        // shortened to 6 and the cut is noted. The blank added between paragraphs can push Size()
        // beyond the limit plus one; room is then negative and is raised to 0 before it is used as
        // a length.
        if (text.size() > room) {
            m_cut = true;
            text = text.first(std::max<qsizetype>(room, 0));
        }
        m_paragraph += text;
    }
    void Append(QChar c) { Append(QStringView(&c, 1)); }
    void EndParagraph()
    {
        // Trimming comes before the join, so a paragraph made only of blanks counts as empty and
        // brings no separator with it.
        const QString text = Blanked(m_paragraph);
        m_paragraph.clear();
        if (text.isEmpty())
            return;
        if (!m_text.isEmpty())
            m_text += QLatin1Char(' ');
        m_text += text;
    }
    qsizetype Size() const { return m_text.size() + m_paragraph.size(); }
    QString Take()
    {
        // Both buffers are left empty for the next cell; a paragraph that was begun but not ended
        // is dropped.
        QString text = std::move(m_text);
        m_text.clear();
        m_paragraph.clear();
        // The joining blanks count towards the limit: with a limit of 5, the paragraphs "abc" and
        // "de" join to the 6 characters "abc de" and come out as "abc d", marked as cut.
        if (text.size() > m_maxLength) {
            m_cut = true;
            text.truncate(m_maxLength);
        }
        return text;
    }
    bool Cut() const { return m_cut; }

private:
    int m_maxLength;
    // Take() does not reset this, so a single shortened cell marks the whole document.
    bool m_cut = false;
    QString m_paragraph;
    QString m_text;
};

// Counts cells against the bound and characters against the part's size, so that spaces
// given by count or repeats cannot blow the table up.
class TBudget {
public:
    explicit TBudget(qint64 maxCells)
        : m_maxCells(maxCells)
    {
    }
    bool TakeCells(qint64 count)
    {
        // The count is added even when it is then refused, so a refusal is final; the parsers stop
        // at the first one.
        m_cells += count;
        return count >= 0 && m_cells <= m_maxCells;
    }
    bool TakeChars(qint64 count)
    {
        m_chars += count;
        return m_chars <= MaxWordXmlPartSize;
    }

private:
    qint64 m_maxCells;
    qint64 m_cells = 0;
    qint64 m_chars = 0;
};

// A missing, malformed, zero or negative value gives the fallback, and a larger one is clamped.
// With a maximum of 1000, "5000" gives 1000, while a number too long for 64 bits fails the
// conversion and gives the fallback.
int IntAttribute(const QXmlStreamAttributes& attributes, const QString& ns, QLatin1StringView name,
    int fallback, int maximum)
{
    bool ok = false;
    const qint64 value = attributes.value(ns, name).toLongLong(&ok);
    if (!ok || value < 1)
        return fallback;
    return int(std::min<qint64>(value, maximum));
}

// ---------------------------------------------------------------- .docx

const QLatin1StringView WordNs("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
// The strict variant of the format uses the same element names under another namespace; isWord
// accepts both.
const QLatin1StringView WordStrictNs("http://purl.oclc.org/ooxml/wordprocessingml/main");
const QLatin1StringView CompatibilityNs("http://schemas.openxmlformats.org/markup-compatibility/2006");

// Columns a cell can span; a wider value is damage.
constexpr int MaxSpan = 1000;

// Rows and cells count only at tableDepth 1. A table nested in a cell raises the depth to 2, so it
// adds no rows of its own, but its paragraphs still flow into the enclosing cell, because the
// paragraph and text tests look at inCell and not at the depth. An early return can leave finished
// rows in the table; ReadWordTable clears them.
TWordTableResult ParseDocx(const QByteArray& xml, TWordTable& table, TBudget& budget, TCellText& cell)
{
    QXmlStreamReader reader(xml);
    int topTables = 0;
    int tableDepth = 0; // tables open around the current element
    int paragraphDepth = 0;
    // Needed because "tab" also names a tab stop in the paragraph properties, which lie outside a
    // run; only one inside a run is a character of the text.
    int runDepth = 0;
    bool inCell = false;
    bool inRow = false;
    int span = 1;
    QStringList row;

    auto isWord = [&](QStringView ns) { return ns == WordNs || ns == WordStrictNs; };
    // The budget is asked before the row grows. A text with count 3 gives the text followed by two
    // empty cells, so later cells keep their column.
    auto addCells = [&](QString text, int count) {
        if (!budget.TakeCells(count))
            return false;
        row.append(std::move(text));
        for (int i = 1; i < count; ++i)
            row.append(QString());
        return true;
    };

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView ns = reader.namespaceUri();
            const QStringView name = reader.name();
            if (ns == CompatibilityNs && name == u"Fallback") {
                // Skipping also consumes the end tag, so the counters below see neither end of the
                // element and stay balanced.
                reader.skipCurrentElement(); // the same content again, for older readers
                continue;
            }
            if (!isWord(ns))
                continue;
            if (name == u"txbxContent") {
                // Text boxes float over the page; their text and tables belong to no cell.
                reader.skipCurrentElement();
                continue;
            }
            if (name == u"tbl") {
                // Only a table opened at depth 0 counts as top-level, and the second one ends the
                // parse at once.
                if (tableDepth == 0 && ++topTables > 1)
                    return TWordTableResult::NoSingleTable;
                ++tableDepth;
            } else if (tableDepth == 1 && name == u"tr") {
                inRow = true;
                row.clear();
            } else if (tableDepth == 1 && inRow && name == u"gridBefore") {
                const int before
                    = IntAttribute(reader.attributes(), ns.toString(), QLatin1StringView("val"), 0, MaxSpan);
                if (!addCells(QString(), before))
                    return TWordTableResult::NotReadable;
            } else if (tableDepth == 1 && inRow && name == u"tc") {
                inCell = true;
                // gridSpan is optional, so without this reset a cell would inherit the span of the
                // one before it.
                span = 1;
            } else if (tableDepth == 1 && inCell && name == u"gridSpan") {
                span = IntAttribute(reader.attributes(), ns.toString(), QLatin1StringView("val"), 1, MaxSpan);
            } else if (inCell && name == u"p") {
                // Only the outermost paragraph begins and ends the text; a nested one must not
                // clear what has been collected.
                if (paragraphDepth++ == 0)
                    cell.BeginParagraph();
            } else if (inCell && name == u"r") {
                ++runDepth;
            } else if (inCell && paragraphDepth > 0 && name == u"t") {
                // This reads past the end tag as well. A child element inside would be a reader
                // error, which ends the loop and is reported after it.
                const QString text = reader.readElementText();
                if (!budget.TakeChars(text.size()))
                    return TWordTableResult::NotReadable;
                cell.Append(text);
            } else if (inCell && paragraphDepth > 0 && runDepth > 0
                && (name == u"tab" || name == u"br" || name == u"cr")) {
                cell.Append(QLatin1Char(' '));
            } else if (inCell && paragraphDepth > 0 && runDepth > 0 && name == u"noBreakHyphen") {
                cell.Append(QLatin1Char('-'));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!isWord(reader.namespaceUri()))
                continue;
            const QStringView name = reader.name();
            if (name == u"tbl") {
                --tableDepth;
            } else if (tableDepth == 1 && name == u"tr" && inRow) {
                inRow = false;
                table.Rows.append(row);
                row.clear();
            } else if (tableDepth == 1 && name == u"tc" && inCell) {
                inCell = false;
                // The span was read between the cell's start and end tags, so the cells can be
                // added only here.
                if (!addCells(cell.Take(), span))
                    return TWordTableResult::NotReadable;
            } else if (inCell && name == u"p" && paragraphDepth > 0) {
                if (--paragraphDepth == 0)
                    cell.EndParagraph();
            } else if (inCell && name == u"r" && runDepth > 0) {
                --runDepth;
            }
        }
    }
    // atEnd() is also true after an error, so without this check XML that breaks off would pass
    // for a complete, shorter table.
    if (reader.hasError())
        return TWordTableResult::NotReadable;
    return topTables == 1 ? TWordTableResult::Ok : TWordTableResult::NoSingleTable;
}

// ---------------------------------------------------------------- .odt

const QLatin1StringView TableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1StringView TextNs("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QLatin1StringView OfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QLatin1StringView DrawNs("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");

// Repeats of rows and cells; the document may claim any number, the cell bound decides.
constexpr int MaxRepeat = 1 << 20;
// Spaces one <text:s> may add.
constexpr int MaxSpaces = 100;

struct TRepeated {
    QString Text;
    int Count = 1;
};
struct TOdtRow {
    QList<TRepeated> Cells;
    int Count = 1;
    bool IsEmpty() const
    {
        // A row without cells counts as empty too, since all_of is true for an empty range.
        return std::all_of(Cells.begin(), Cells.end(), [](const TRepeated& c) { return c.Text.isEmpty(); });
    }
};

// Trailing repeated empty cells and rows are filler of the format, not data.
TWordTableResult ExpandOdtRows(QList<TOdtRow>& rows, TWordTable& table, TBudget& budget)
{
    // Filler can be told only once the last row is known, which is why the rows are gathered
    // first. A single empty row at the end has Count 1, so it is kept and stops the loop.
    while (!rows.isEmpty() && rows.last().Count > 1 && rows.last().IsEmpty())
        rows.removeLast();
    for (TOdtRow& row : rows) {
        while (!row.Cells.isEmpty() && row.Cells.last().Count > 1 && row.Cells.last().Text.isEmpty())
            row.Cells.removeLast();
        // A row of "a", two empty cells, "b" and 16000 trailing empty ones has width 4 after
        // trimming; repeated 3 times it takes 12 cells. The sum is 64 bits wide because two
        // repeats at MaxRepeat already multiply to 2^40.
        qint64 width = 0;
        for (const TRepeated& cell : row.Cells)
            width += cell.Count;
        if (!budget.TakeCells(width * row.Count))
            return TWordTableResult::NotReadable;
        QStringList cells;
        // The memory is reserved only after the budget has accepted the width.
        cells.reserve(qsizetype(width));
        for (const TRepeated& cell : row.Cells) {
            for (int i = 0; i < cell.Count; ++i)
                cells.append(cell.Text);
        }
        // The repeated rows share one list through Qt's implicit sharing until one of them is
        // changed.
        for (int i = 0; i < row.Count; ++i)
            table.Rows.append(cells);
    }
    return TWordTableResult::Ok;
}

// Text arrives as Characters tokens and not per element, so words inside nested spans are picked
// up wherever they lie in a paragraph. As in ParseDocx, the paragraphs of a nested table join the
// enclosing cell. Covered cells are read like ordinary ones, which keeps the columns beside a
// merged cell in place.
TWordTableResult ParseOdt(const QByteArray& xml, TWordTable& table, TBudget& budget, TCellText& cell)
{
    QXmlStreamReader reader(xml);
    int topTables = 0;
    int tableDepth = 0;
    int paragraphDepth = 0;
    bool inRow = false;
    bool inCell = false;
    // Kept outside the token loop, so white space split between neighbouring spans still collapses
    // to one blank.
    bool lastWasSpace = false;
    QList<TOdtRow> rows;
    TOdtRow row;
    TRepeated pending;

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView ns = reader.namespaceUri();
            const QStringView name = reader.name();
            // Frames, notes, comments and the record of changes hold text that is not the cell's.
            if ((ns == DrawNs && name == u"frame") || (ns == OfficeNs && name == u"annotation")
                || (ns == TextNs && (name == u"note" || name == u"tracked-changes"))) {
                // A table inside a skipped element is passed over as well and does not count as a
                // top-level table.
                reader.skipCurrentElement();
                continue;
            }
            if (ns == TableNs) {
                if (name == u"table") {
                    if (tableDepth == 0 && ++topTables > 1)
                        return TWordTableResult::NoSingleTable;
                    ++tableDepth;
                } else if (tableDepth == 1 && name == u"table-row") {
                    inRow = true;
                    row = TOdtRow();
                    row.Count = IntAttribute(reader.attributes(), QString(TableNs),
                        QLatin1StringView("number-rows-repeated"), 1, MaxRepeat);
                } else if (tableDepth == 1 && inRow
                    && (name == u"table-cell" || name == u"covered-table-cell")) {
                    inCell = true;
                    // The repeat count stands in the start tag, the text is complete only at the
                    // end tag; pending carries the count from one to the other.
                    pending = TRepeated();
                    pending.Count = IntAttribute(reader.attributes(), QString(TableNs),
                        QLatin1StringView("number-columns-repeated"), 1, MaxRepeat);
                }
            } else if (ns == TextNs && inCell) {
                if (name == u"p" || name == u"h") {
                    if (paragraphDepth++ == 0) {
                        cell.BeginParagraph();
                        lastWasSpace = true; // leading white space of a paragraph is dropped
                    }
                } else if (paragraphDepth > 0 && name == u"s") {
                    const int count = IntAttribute(
                        reader.attributes(), QString(TextNs), QLatin1StringView("c"), 1, MaxSpaces);
                    if (!budget.TakeChars(count))
                        return TWordTableResult::NotReadable;
                    for (int i = 0; i < count; ++i)
                        cell.Append(QLatin1Char(' '));
                } else if (paragraphDepth > 0 && (name == u"tab" || name == u"line-break")) {
                    cell.Append(QLatin1Char(' '));
                }
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (!inCell || paragraphDepth == 0)
                continue;
            const QStringView text = reader.text();
            // The characters are charged as they stand in the markup, before white space
            // collapses, so long runs of blanks use up the budget too.
            if (!budget.TakeChars(text.size()))
                return TWordTableResult::NotReadable;
            // Runs of white space in the markup are one blank.
            for (const QChar c : text) {
                const bool space = c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
                    || c == QLatin1Char('\r');
                // An "a", a blank, a line break and a "b" come out as "a b": the blank sets
                // lastWasSpace and the line break is dropped.
                if (space && lastWasSpace)
                    continue;
                cell.Append(space ? QLatin1Char(' ') : c);
                lastWasSpace = space;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView ns = reader.namespaceUri();
            const QStringView name = reader.name();
            if (ns == TableNs) {
                if (name == u"table") {
                    --tableDepth;
                } else if (tableDepth == 1 && inRow && name == u"table-row") {
                    inRow = false;
                    // The row is replaced by a fresh one after the move, so no cells or repeat
                    // count carry over.
                    rows.append(std::move(row));
                    row = TOdtRow();
                } else if (tableDepth == 1 && inCell
                    && (name == u"table-cell" || name == u"covered-table-cell")) {
                    inCell = false;
                    pending.Text = cell.Take();
                    row.Cells.append(std::move(pending));
                    pending = TRepeated();
                }
            } else if (ns == TextNs && inCell && (name == u"p" || name == u"h") && paragraphDepth > 0) {
                if (--paragraphDepth == 0)
                    cell.EndParagraph();
            }
        }
    }
    // A broken document is reported as such before the tables are counted, since the count may be
    // incomplete.
    if (reader.hasError())
        return TWordTableResult::NotReadable;
    if (topTables != 1)
        return TWordTableResult::NoSingleTable;
    return ExpandOdtRows(rows, table, budget);
}

} // namespace

TWordTableResult ReadWordTable(
    const QByteArray& document, TWordTable& table, qint64 maxCells, int maxCellLength)
{
    // Cleared before the first return, so a refused document does not leave the caller with rows
    // from an earlier one.
    table.Rows.clear();
    table.CellsCut = false;
    if (document.isEmpty() || document.size() > MaxWordDocumentSize)
        return TWordTableResult::NotReadable;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from the document's bytes,
    // which therefore have to outlive the archive.
    zip_source_t* source
        = zip_source_buffer_create(document.constData(), zip_uint64_t(document.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return TWordTableResult::NotReadable;
    }
    std::unique_ptr<zip_t, TZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    // A successful open hands the source over to the archive; after a failed one it still belongs
    // to this function and must be freed here.
    if (!archive) {
        zip_source_free(source);
        return TWordTableResult::NotReadable;
    }

    QByteArray xml;
    TBudget budget(maxCells);
    // A negative limit is treated as 0, which keeps no text.
    TCellText cell(std::max(maxCellLength, 0));
    TWordTableResult result = TWordTableResult::NotReadable;
    TPartRead read = ReadPart(archive.get(), "word/document.xml", xml);
    if (read == TPartRead::Ok)
        result = ParseDocx(xml, table, budget, cell);
    else if (read == TPartRead::Missing && ReadPart(archive.get(), "content.xml", xml) == TPartRead::Ok)
        result = ParseOdt(xml, table, budget, cell);
    // ParseDocx may have appended rows before it failed; callers get either the whole table or
    // none of it.
    if (result != TWordTableResult::Ok)
        table.Rows.clear();
    else
        table.CellsCut = cell.Cut();
    return result;
}

TWordTableResult ReadWordTableFile(const QString& path, TWordTable& table, qint64 maxCells, int maxCellLength)
{
    // Reset here as well, because the returns below come before ReadWordTable is reached.
    table.Rows.clear();
    table.CellsCut = false;
    QFile file(path);
    // Turns down an oversized file before reading it; the read below gets the same bound, as a
    // file may grow after its size was asked.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxWordDocumentSize)
        return TWordTableResult::NotReadable;
    QByteArray bytes;
    if (!ReadAllAtMost(file, MaxWordDocumentSize, bytes))
        return TWordTableResult::NotReadable;
    return ReadWordTable(bytes, table, maxCells, maxCellLength);
}

QStringList WordTableLines(const TWordTable& table)
{
    QStringList lines;
    lines.reserve(table.Rows.size());
    // Rows are not padded to a common width, so the number of Tabs can differ from line to line.
    for (const QStringList& row : table.Rows)
        lines.append(row.join(QLatin1Char('\t')));
    return lines;
}
