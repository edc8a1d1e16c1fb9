/*
 * Checks tables in word processor documents as a mail merge source: loading .docx and .odt,
 * storing the file in a layout and loading it again, and passing .doc files through an external
 * converter. The fixture starts with a loaded own text file that has an unsaved change.
 * LoadWordDataSource() must leave that source untouched when it fails, whereas ReloadDataSource()
 * empties a source whose document can no longer be used. The tests build their documents from rows
 * of strings, and the one for the converter replaces PATH and the detected program, both shared by
 * the process, and sets them back at its end.
 */
#include "platform/filer/filer.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"
#include "printing/word_data_source.h"
#include "tests/platform/system/word_document_builder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

using testsupport::TempDir;
using namespace wordtest;

namespace {

using testsupport::WriteFile;

// The first row becomes the field names, which leaves three records. "Jörg" and "Weiß" show
// whether characters beyond ASCII survive.
const QList<QStringList> Addresses = {
    { "Vorname", "Name", "X" },
    { "Anna", "Berg", "1" },
    { "Jörg", "Weiß", "2" },
    { "Carla", "Dorn", "3" },
};

// An own data file in the data folder, loaded: the source a failed load must leave alone.
class WordSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(m_dir.path()).mkpath("Daten");
        SetMergeDataFolders(m_dir.path() + "Daten", QString());
        WriteFile(m_dir.path() + "Daten/eigen.txt", "Name\tOrt\r\nBerg\tKöln\r\n");
        m_info.SetFieldNames({ "Name", "Ort" });
        m_info.SourceKind = skOwnFile;
        m_info.SourceFile = m_dir.path() + "Daten/eigen.txt";
        ASSERT_TRUE(m_info.ReloadDataSource());
        // From here on the memory says "Bonn" and the file still "Köln", so a lost change and an
        // early save can both be noticed.
        m_info.SetFieldValue(0, 1, "Bonn");
        m_info.DataChanged = true;
    }
    void TearDown() override { SetMergeDataFolders(QString(), QString()); }

    // Looks at the edited value and the change mark too: a source quietly read again from disk
    // would show "Köln" and no change.
    void ExpectPreviousSource() const
    {
        EXPECT_EQ(m_info.SourceKind, skOwnFile);
        EXPECT_EQ(m_info.SourceFile, m_dir.path() + "Daten/eigen.txt");
        EXPECT_EQ(m_info.GetFieldNames(), (QStringList { "Name", "Ort" }));
        ASSERT_EQ(m_info.GetRecordCount(), 1);
        EXPECT_EQ(m_info.GetFieldValue(0, 1), "Bonn");
        EXPECT_TRUE(m_info.DataChanged);
    }

    TempDir m_dir;
    TSeriendruckInfo m_info;
};

} // namespace

TEST_F(WordSource, DocumentTableBecomesTheSource)
{
    for (const bool odt : { false, true }) {
        const QString file = m_dir.file(odt ? "adressen.odt" : "adressen.docx");
        WriteFile(file, odt ? OdtBytes(OdtTable(Addresses)) : DocxBytes(DocxTable(Addresses)));
        TSeriendruckInfo info;
        // Set before the load: field 1, "Name", must equal "Weiß". That fits the second record
        // alone, so the filtered list has one entry, pointing to record 1.
        info.Conditions[0] = { 1, fcGleich, "Weiß", fvUnd };
        ASSERT_TRUE(info.LoadWordDataSource(file));
        EXPECT_EQ(info.LoadError, leNone);
        EXPECT_EQ(info.SourceKind, skWordDocument);
        EXPECT_EQ(info.SourceFile, file);
        EXPECT_EQ(info.GetFieldNames(), (QStringList { "Vorname", "Name", "X" }));
        ASSERT_EQ(info.GetRecordCount(), 3);
        EXPECT_EQ(info.GetFieldValue(2, 0), "Carla");
        EXPECT_EQ(info.GetFieldValue(1, 1), "Weiß");
        // Filling the source from a document is no edit by the user.
        EXPECT_FALSE(info.DataChanged);
        // Loading applies the filter.
        EXPECT_EQ(info.GetFilteredCount(), 1);
        EXPECT_EQ(info.GetFilteredRecord(0), 1);
    }
}

TEST_F(WordSource, LayoutReloadsItsDocument)
{
    const QString file = m_dir.file("adressen.docx");
    WriteFile(file, DocxBytes(DocxTable(Addresses)));
    TSeriendruckInfo stored;
    ASSERT_TRUE(stored.LoadWordDataSource(file));
    // Sorts by "Vorname" in descending order: Jörg, Carla, Anna.
    stored.SortKeys[0] = { 0, true };

    QByteArray block;
    {
        // The block ends the writer and its buffer before the bytes are read below.
        QBuffer buffer(&block);
        buffer.open(QIODevice::WriteOnly);
        TWriter writer(&buffer);
        stored.WriteToWriter(writer);
    }
    TSeriendruckInfo info;
    {
        QBuffer buffer(&block);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        info.ReadFromReader(reader);
    }
    // The records and names are not in the block, so the layout has to load its document before it
    // can show anything.
    EXPECT_EQ(info.GetFieldCount(), 0); // only the file name is kept
    ASSERT_TRUE(info.ReloadDataSource());
    EXPECT_EQ(info.SourceKind, skWordDocument);
    EXPECT_EQ(info.GetFieldNames(), stored.GetFieldNames());
    EXPECT_EQ(info.GetRecordCount(), 3);
    EXPECT_EQ(info.GetFieldValue(info.GetFilteredRecord(0), 0), "Jörg"); // sorted descending

    // The document changed to two tables: the source is emptied and the reason told.
    WriteFile(file, DocxBytes(DocxTable(Addresses) + DocxTable(Addresses)));
    EXPECT_FALSE(info.ReloadDataSource());
    EXPECT_EQ(info.LoadError, leNoSingleTable);
    // Unlike a failed choice of a new document, a failed reload has no earlier source to keep.
    EXPECT_EQ(info.SourceKind, skNone);
    EXPECT_EQ(info.GetFieldCount(), 0);
}

// Runs all failures on the same m_info, one after the other, so damage done by one would also show
// in the next. Two tables and no table give the same error, since exactly one is required; a text
// file named .docx and a missing file are not readable.
TEST_F(WordSource, FailedLoadKeepsThePreviousSource)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
        uint8_t Error;
    } cases[] = {
        { "zwei.docx", DocxBytes(DocxTable(Addresses) + DocxParagraph("") + DocxTable(Addresses)),
            leNoSingleTable },
        { "leer.odt", OdtBytes("<text:p>Keine Tabelle</text:p>"), leNoSingleTable },
        { "text.docx", "Name\tOrt\r\n", leNotReadable },
        // Two cells beyond the header row's.
        { "breit.docx", DocxBytes(DocxTable({ { "A" }, { "1", "2", "3" } })), leNotReadable },
        { "fehlt.docx", QByteArray(), leNotReadable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = m_dir.file(c.Name);
        // Empty bytes mean that the file is not created at all.
        if (!c.Bytes.isEmpty())
            WriteFile(file, c.Bytes);
        EXPECT_FALSE(m_info.LoadWordDataSource(file));
        EXPECT_EQ(m_info.LoadError, c.Error);
        ExpectPreviousSource();
    }
    // The own file is still the one written on save, with the user's change.
    ASSERT_TRUE(m_info.SaveOwnDataSource());
    QFile saved(m_dir.path() + "Daten/eigen.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // "Bonn" reached the file in one save, so the change mark and the path outlived all the failed
    // loads.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), "Name\tOrt\r\nBerg\tBonn\r\n");
}

TEST_F(WordSource, OldDocumentsGoThroughTheConverter)
{
    // Kept because PATH is about to hold nothing but an empty folder, which is how the state
    // without a converter is produced.
    const QByteArray oldPath = qgetenv("PATH");
    const QString bin = m_dir.path() + "bin";
    QDir().mkpath(bin);
    qputenv("PATH", bin.toUtf8());
    DetectDocConverter();
    EXPECT_TRUE(DocConverter().isEmpty());
    // Without a converter .doc is neither offered in the file filter nor accepted by name, while
    // .docx and .odt do not depend on it.
    EXPECT_FALSE(m_info.GetDataSourceFileFilter().contains("*.doc)"));
    EXPECT_TRUE(m_info.GetDataSourceFileFilter().contains("|Textdateien (*.txt *.csv *.tab)|*.txt;*.csv;*.tab|"));
    EXPECT_FALSE(IsWordDataSourceFile("a.doc"));
    EXPECT_TRUE(IsWordDataSourceFile("a.DOCX"));
    EXPECT_TRUE(IsWordDataSourceFile("a.odt"));
    EXPECT_FALSE(IsWordDataSourceFile("a.txt"));

    // A stand-in converter: notes its arguments and writes the prepared document where asked.
    WriteFile(m_dir.file("fertig.docx"), DocxBytes(DocxTable(Addresses)));
    const QString script = bin + "/soffice";
    // The loop shifts until one argument is left, the document, and remembers the folder after
    // --outdir on the way. For "x.doc" it then leaves "x.docx" in that folder, where the program
    // expects the result.
    WriteFile(script,
        QStringLiteral("#!/bin/sh\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                       "while [ $# -gt 1 ]; do if [ \"$1\" = --outdir ]; then out=\"$2\"; fi; shift; done\n"
                       "name=$(basename \"$1\" .doc)\n"
                       "cp '%2' \"$out/$name.docx\"\n")
            .arg(m_dir.file("argumente.txt"), m_dir.file("fertig.docx"))
            .toUtf8());
    // Without the execute bit the script would not be found as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Detection has to run while PATH still points to the script's folder. PATH is put back right
    // after, since the script itself needs basename and cp.
    DetectDocConverter();
    qputenv("PATH", oldPath);
    EXPECT_EQ(DocConverter(), script);
    EXPECT_TRUE(m_info.GetDataSourceFileFilter().contains("*.doc)"));
    EXPECT_TRUE(IsWordDataSourceFile("a.doc"));

    // A name a shell would act on reaches the converter unchanged.
    const QString doc = m_dir.file("Adressen $(touch boese) ;.doc");
    WriteFile(doc, "altes Format");
    ASSERT_TRUE(m_info.LoadWordDataSource(doc));
    EXPECT_EQ(m_info.SourceKind, skWordDocument);
    // The source remembers the .doc itself and not the converted copy, which is deleted after the
    // load.
    EXPECT_EQ(m_info.SourceFile, doc);
    EXPECT_EQ(m_info.GetRecordCount(), 3);
    QFile arguments(m_dir.file("argumente.txt"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(arguments.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first argument is left out of the comparison. The folder name is not known beforehand,
    // so args.value(5) stands in for itself here and is examined on the next line.
    EXPECT_EQ(
        args.mid(1), (QStringList { "--headless", "--convert-to", "docx", "--outdir", args.value(5), doc }));
    EXPECT_FALSE(QFile::exists(args.value(5))) << "the temporary folder is removed";
    EXPECT_FALSE(QFile::exists(m_dir.file("boese")));

    // A converter that fails leaves the source as it was.
    WriteFile(script, "#!/bin/sh\nexit 3\n");
    EXPECT_FALSE(m_info.LoadWordDataSource(doc));
    EXPECT_EQ(m_info.LoadError, leNotReadable);
    // These are the three records of the successful load before.
    EXPECT_EQ(m_info.GetRecordCount(), 3);

    qputenv("PATH", oldPath);
    // Detects again with the normal PATH, so later tests do not find a converter in a folder that
    // has been deleted.
    DetectDocConverter();
}

// A cell's text is capped as a text file's value is: cut, with a note.
TEST_F(WordSource, LongCellsAreCutWithANote)
{
    // 1000 characters beyond the limit; both formats must cut at the same place, and the load
    // still succeeds.
    const QString longText(MaxCellLength + 1000, u'z');
    const QList<QStringList> rows = { { "Name", "Text" }, { "Berg", longText } };
    for (const bool odt : { false, true }) {
        SCOPED_TRACE(odt ? "odt" : "docx");
        const QString file = m_dir.file(odt ? "lang.odt" : "lang.docx");
        WriteFile(file, odt ? OdtBytes(OdtTable(rows)) : DocxBytes(DocxTable(rows)));
        TSeriendruckInfo info;
        ASSERT_TRUE(info.LoadWordDataSource(file));
        EXPECT_EQ(info.GetFieldValue(0, 1), longText.left(MaxCellLength));
        EXPECT_TRUE(info.LoadNote.contains("gekürzt")) << info.LoadNote.toStdString();
    }
}
