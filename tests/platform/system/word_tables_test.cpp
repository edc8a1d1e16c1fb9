#include "platform/system/word_tables.h"
#include "tests/platform/system/word_document_builder.h"

#include <gtest/gtest.h>

using namespace wordtest;

namespace {

constexpr qint64 Cells = 1'000'000;

using TRows = QList<QStringList>;

struct TRead {
    TWordTableResult Result;
    TRows Rows;
};

TRead Read(const QByteArray& bytes, qint64 maxCells = Cells)
{
    TWordTable table;
    const TWordTableResult result = ReadWordTable(bytes, table, maxCells);
    return { result, table.Rows };
}

// The same document content in both formats.
struct TFormat {
    const char* Name;
    QByteArray (*Document)(const QString&);
    QString (*Table)(const TRows&);
    QString (*Paragraph)(const QString&);
};

QString OdtParagraph(const QString& text)
{
    return QStringLiteral("<text:p>%1</text:p>").arg(Escaped(text));
}

const TFormat Formats[] = {
    { "docx", &DocxBytes, &DocxTable, &DocxParagraph },
    { "odt", &OdtBytes, &OdtTable, &OdtParagraph },
};

} // namespace

TEST(WordTables, TablesOfBothFormats)
{
    const TRows rows = { { "Vorname", "Name", "Ort" }, { "Jürgen", "Weiß", "Köln" }, { "Anna", "", "X" } };
    for (const TFormat& f : Formats) {
        SCOPED_TRACE(f.Name);
        const QString table = f.Table(rows);
        const QString nested = f.Table({ { "innen" } });
        const struct {
            const char* What;
            QString Body;
            TWordTableResult Result;
            TRows Rows;
        } cases[] = {
            { "no table", f.Paragraph("Nur Text"), TWordTableResult::NoSingleTable, {} },
            { "one table", f.Paragraph("Adressen:") + table + f.Paragraph("Ende"), TWordTableResult::Ok,
                rows },
            { "two tables", table + f.Paragraph("") + table, TWordTableResult::NoSingleTable, {} },
            { "two paragraphs in a cell", f.Table({ { "A", "Zeile 1\nZeile 2" }, { "1", "\n2\n" } }),
                TWordTableResult::Ok, { { "A", "Zeile 1 Zeile 2" }, { "1", "2" } } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.What);
            const TRead read = Read(f.Document(c.Body));
            EXPECT_EQ(read.Result, c.Result);
            EXPECT_EQ(read.Rows, c.Rows);
        }

        // A table inside a cell is not a second table: its text belongs to the outer cell.
        QString outer = f.Table({ { "Name", "Notiz" }, { "Berg", "NESTED" } });
        outer.replace(QStringLiteral("NESTED"), QStringLiteral("vor"));
        const qsizetype at
            = outer.lastIndexOf(f.Name == QByteArray("docx") ? "</w:tc>" : "</table:table-cell>");
        outer.insert(at, nested + f.Paragraph("nach"));
        const TRead read = Read(f.Document(outer));
        EXPECT_EQ(read.Result, TWordTableResult::Ok);
        EXPECT_EQ(read.Rows, (TRows { { "Name", "Notiz" }, { "Berg", "vor innen nach" } }));
    }
}

TEST(WordTables, DocxCellsSpansAndRunContent)
{
    const QString body = QStringLiteral(
        "<w:tbl>"
        "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>Name</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>Ort</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>"
        // A tab, a line break, a run split in two and a field's result; tab stops are no text.
        "<w:tc><w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
        "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r><w:r><w:t>d</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr>"
        // A text box in a cell comes twice (new form and fallback); neither is cell text.
        "<w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"
        "<w:drawing><w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent></w:drawing>"
        "</mc:Choice><mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p></w:txbxContent>"
        "</w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:delText>weg</w:delText><w:t>y</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>z</w:t></w:r></w:p></w:tc></w:tr>"
        "</w:tbl>");
    const TRead read = Read(DocxBytes(body));
    ASSERT_EQ(read.Result, TWordTableResult::Ok);
    EXPECT_EQ(read.Rows, (TRows { { "Name", "", "Ort" }, { "", "a b cd", "" }, { "x", "y", "z" } }));
}

TEST(WordTables, OdtRepeatsAndCoveredCells)
{
    const QString body = QStringLiteral(
        "<table:table><table:table-columns><table:table-column table:number-columns-repeated=\"3\"/>"
        "</table:table-columns>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell table:number-columns-spanned=\"2\"><text:p>Name</text:p></table:table-cell>"
        "<table:covered-table-cell/>"
        "<table:table-cell><text:p>  Ort\n   und   <text:span>PLZ</text:span></text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"1021\"/>"
        "</table:table-row></table:table-header-rows>"
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell table:number-columns-repeated=\"2\"><text:p>x</text:p></table:table-cell>"
        "<table:table-cell><text:p>a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>d</text:p>"
        "<office:annotation><text:p>Kommentar</text:p></office:annotation></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\">"
        "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "</table:table>");
    const TRead read = Read(OdtBytes(body));
    ASSERT_EQ(read.Result, TWordTableResult::Ok);
    EXPECT_EQ(read.Rows,
        (TRows { { "Name", "", "Ort und PLZ" }, { "x", "x", "a   b c d" }, { "x", "x", "a   b c d" } }));
}

TEST(WordTables, DamagedAndHostileInputIsRefused)
{
    const QByteArray good = DocxBytes(DocxTable({ { "A", "B" }, { "1", "2" } }));
    ASSERT_EQ(Read(good).Result, TWordTableResult::Ok);

    QByteArray claimsGigabytes = good;
    PatchUncompressedSize(claimsGigabytes, "word/document.xml", 0xF0000000u);
    // The directory claims less than the entry inflates to.
    QByteArray claimsLess = good;
    PatchUncompressedSize(claimsLess, "word/document.xml", 40);
    QByteArray truncated = good.left(good.size() / 2);

    const QString manyCells = QStringLiteral(
        "<table:table><table:table-row table:number-rows-repeated=\"1000000\">"
        "<table:table-cell table:number-columns-repeated=\"1000\"><text:p>x</text:p></table:table-cell>"
        "</table:table-row></table:table>");

    const struct {
        const char* What;
        QByteArray Bytes;
        TWordTableResult Result;
    } cases[] = {
        { "no archive", "Vorname\tName\r\nAnna\tBerg\r\n", TWordTableResult::NotReadable },
        { "empty", "", TWordTableResult::NotReadable },
        { "truncated archive", truncated, TWordTableResult::NotReadable },
        { "no document part", ZipBytes({ { "other.xml", "<a/>" } }), TWordTableResult::NotReadable },
        { "entry claiming gigabytes", claimsGigabytes, TWordTableResult::NotReadable },
        { "entry inflating beyond its size", claimsLess, TWordTableResult::NotReadable },
        { "malformed XML", ZipBytes({ { "word/document.xml", "<w:document><w:body><w:tbl>" } }),
            TWordTableResult::NotReadable },
        { "unclosed table", DocxBytes("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr>"),
            TWordTableResult::NotReadable },
        { "too many cells", OdtBytes(manyCells), TWordTableResult::NotReadable },
        { "entities",
            ZipBytes({ { "content.xml",
                "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">"
                "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
                "<d>&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;</d>" } }),
            TWordTableResult::NotReadable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TWordTable table;
        table.Rows = { { "alt" } };
        EXPECT_EQ(ReadWordTable(c.Bytes, table, Cells), c.Result);
        EXPECT_TRUE(table.Rows.isEmpty());
    }
}

TEST(WordTables, LinesInClipboardForm)
{
    TWordTable table;
    table.Rows = { { "A", "B", "C" }, { "1", "", "3" } };
    EXPECT_EQ(WordTableLines(table), (QStringList { "A\tB\tC", "1\t\t3" }));
}
