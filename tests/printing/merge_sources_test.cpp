// The kinds of mail-merge source through their one interface: which class the stored kind
// picks, what each reads, what it says it left out, and how each fails.
#include "printing/merge_data_folders.h"
#include "printing/merge_sources.h"
#include "printing/seriendruck_info.h"
#include "tests/platform/system/word_document_builder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>

using testsupport::TempDir;
using testsupport::WriteFile;
using namespace wordtest;

namespace {

enum class TClass { None, Own, Delimited, FixedWidth, Document };

TClass ClassOf(const TMergeSource* source)
{
    if (!source)
        return TClass::None;
    if (dynamic_cast<const TOwnDataFileSource*>(source))
        return TClass::Own;
    if (dynamic_cast<const TDelimitedTextSource*>(source))
        return TClass::Delimited;
    if (dynamic_cast<const TFixedWidthTextSource*>(source))
        return TClass::FixedWidth;
    if (dynamic_cast<const TDocumentTableSource*>(source))
        return TClass::Document;
    return TClass::None;
}

class MergeSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(m_dir.path()).mkpath("Daten");
        SetMergeDataFolders(m_dir.path() + "Daten", QString());
    }
    void TearDown() override { SetMergeDataFolders(QString(), QString()); }

    QString Path(const char* name) const { return m_dir.path() + QString::fromUtf8(name); }

    TempDir m_dir;
};

// The stored description of one source.
struct TDescription {
    uint8_t Kind = skNone;
    const char* File = "";
    QStringList Names = {};
    uint8_t Delimited = 1;
    char Separator = '\t';
    char Quote = 0;
    QList<int32_t> Starts = {};
    QList<int32_t> Widths = {};
};

TSeriendruckInfo Settings(const TDescription& d, const QString& path)
{
    TSeriendruckInfo info;
    info.SetFieldNames(d.Names);
    info.SourceKind = d.Kind;
    info.SourceFile = path;
    info.Delimited = d.Delimited;
    info.Separator = QLatin1Char(d.Separator);
    info.QuoteChar = QChar(d.Quote);
    info.ColumnStarts = d.Starts;
    info.ColumnWidths = d.Widths;
    return info;
}

} // namespace

TEST_F(MergeSources, EachStoredKindReadsThroughItsClass)
{
    const QList<QStringList> table = { { "Vorname", "Name" }, { "Anna", "Berg" }, { "Jörg", "Weiß" } };
    const struct {
        const char* Name;
        TDescription Description;
        QByteArray Bytes;
        TClass Class;
        QStringList Names;
        QList<QStringList> Records;
        bool Whole;
        const char* Note; // part of the note; empty for none
        bool FieldsFollowFile = false;
    } cases[] = {
        { "own file", { skOwnFile, "Daten/eigen.txt", { "Vorname", "Name" } },
            "Vorname\tName\r\nAnna\tBerg\r\n", TClass::Own, { "Vorname", "Name" }, { { "Anna", "Berg" } }, true,
            "" },
        // Its header is its field list, whatever the layout remembered.
        { "own file with a new column", { skOwnFile, "Daten/neu.txt", { "Vorname", "Name" } },
            "Name\tOrt\tVorname\r\nBerg\tKöln\tAnna\r\n", TClass::Own, { "Name", "Ort", "Vorname" },
            { { "Berg", "Köln", "Anna" } }, true, "", true },
        { "own file with a value too many", { skOwnFile, "Daten/lang.txt", { "A", "B" } }, "A\tB\r\n1\t2\t3\r\n",
            TClass::Own, { "A", "B" }, { { "1", "2" } }, false, "mehr Werte" },
        // Own form in the data folder is own whatever kind was stored.
        { "text kind in own form and place", { skTextFile, "Daten/text.txt", { "A" } }, "A\r\nx\r\n", TClass::Own,
            { "A" }, { { "x" } }, true, "" },
        { "own form outside the data folders", { skOwnFile, "fremd.txt", { "A" } }, "A\r\nx\r\n",
            TClass::Delimited, { "A" }, { { "x" } }, true, "" },
        { "separators and quotes", { skTextFile, "liste.csv", { "Name", "Ort" }, 1, ';', '"' },
            "Name;Ort\r\n\"Berg; Anna\";Köln\r\n", TClass::Delimited, { "Name", "Ort" },
            { { "Berg; Anna", "Köln" } }, true, "" },
        { "fixed width", { skTextFile, "spalten.txt", { "Name", "Ort" }, 0, '\t', 0, { 0, 10 }, { 10, 255 } },
            "Name      Ort\r\nBerg      Köln  \r\nAcker\r\n", TClass::FixedWidth, { "Name", "Ort" },
            { { "Berg", "Köln" }, { "Acker", "" } }, true, "" },
        { "docx table", { skWordDocument, "adressen.docx" }, DocxBytes(DocxTable(table)), TClass::Document,
            table[0], table.mid(1), true, "" },
        { "odt table", { skWordDocument, "adressen.odt" }, OdtBytes(OdtTable(table)), TClass::Document, table[0],
            table.mid(1), true, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(c.Description.File);
        WriteFile(path, c.Bytes);
        const TSeriendruckInfo settings = Settings(c.Description, path);
        const std::unique_ptr<TMergeSource> source = MakeMergeSource(settings);
        ASSERT_EQ(ClassOf(source.get()), c.Class);
        ASSERT_TRUE(source->Open());
        EXPECT_EQ(source->LoadError(), leNone);
        EXPECT_EQ(source->FieldNames(), c.Names);
        ASSERT_EQ(source->Records().RowCount(), c.Records.size());
        for (int row = 0; row < c.Records.size(); ++row)
            EXPECT_EQ(source->Records().Row(row), c.Records[row]);
        EXPECT_EQ(source->HoldsWholeFile(), c.Whole);
        EXPECT_EQ(source->Note().isEmpty(), !*c.Note) << source->Note().toStdString();
        EXPECT_TRUE(source->Note().contains(QString::fromUtf8(c.Note)));
        EXPECT_EQ(source->FieldsFollowFile(), c.FieldsFollowFile);
    }

    // No source and kinds this program does not know read nothing.
    for (const uint8_t kind : { uint8_t(skNone), uint8_t(7) }) {
        TSeriendruckInfo settings;
        settings.SourceKind = kind;
        EXPECT_EQ(MakeMergeSource(settings), nullptr) << int(kind);
    }
}

TEST_F(MergeSources, FailuresLeaveNoRecordsAndSayWhy)
{
    const QString twoTables = DocxTable({ { "A" }, { "1" } }) + DocxTable({ { "B" }, { "2" } });
    const struct {
        const char* Name;
        TDescription Description;
        QByteArray Bytes; // empty: no file
        uint8_t LoadError;
    } cases[] = {
        { "own file missing", { skOwnFile, "Daten/fehlt.txt", { "A" } }, {}, leNotReadable },
        { "text file missing", { skTextFile, "fehlt.csv", { "A" }, 1, ';' }, {}, leNotReadable },
        { "fixed width missing", { skTextFile, "fehlt.txt", { "A" }, 0, '\t', 0, { 0 }, { 5 } }, {}, leNotReadable },
        { "document missing", { skWordDocument, "fehlt.docx" }, {}, leNotReadable },
        { "no document", { skWordDocument, "kaputt.docx" }, "kein Archiv", leNotReadable },
        { "two tables", { skWordDocument, "zwei.docx" }, DocxBytes(twoTables), leNoSingleTable },
        // Two values beyond the last field.
        { "line too long", { skTextFile, "lang.csv", { "A", "B" }, 1, ';' }, "A;B\r\n1;2\r\n1;2;3;4\r\n",
            leNotReadable },
        { "table row too long", { skWordDocument, "breit.docx" },
            DocxBytes(DocxTable({ { "A" }, { "1", "2", "3" } })), leNotReadable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(c.Description.File);
        if (!c.Bytes.isEmpty())
            WriteFile(path, c.Bytes);
        const std::unique_ptr<TMergeSource> source = MakeMergeSource(Settings(c.Description, path));
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->Open());
        EXPECT_EQ(source->LoadError(), c.LoadError);
        EXPECT_EQ(source->Records().RowCount(), 0);
        EXPECT_TRUE(source->Note().isEmpty());
    }
}
