/*
 * Checks how text files become the records of a mail merge source and when the program may write
 * them back. Most tests store a kind, a path and field names in a TSeriendruckInfo as a layout
 * would, call ReloadDataSource() and compare records, kind and notes; the saving tests then change
 * a value, set DataChanged themselves and call SaveOwnDataSource(). The recurring rule is that a
 * source stays skOwnFile only if its file lies in a data folder, is separated by tabs, has a
 * usable header and was read without loss. Anything else becomes skTextFile, and its bytes must
 * stay as they were. The data folders and the layout's modified mark are shared by the whole
 * process, so tests reset them.
 */
#include "base/program_state.h"
#include "printing/merge_data_folders.h"
#include "printing/merge_sources.h"
#include "printing/seriendruck_info.h"
#include "printing/text_data_source.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>


using testsupport::Hex;
using testsupport::TempDir;

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Gives each test a temporary tree with one place that counts as a data folder and one that does
// not: DataFile() paths can be own files, OtherFile() paths cannot.
class TextSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(m_dir.path()).mkpath("Daten");
        // "Programm" is named but not created; the tests need it just for comparing paths.
        SetMergeDataFolders(m_dir.path() + "Daten", m_dir.path() + "Programm");
    }
    // The setting outlives the fixture, so it is cleared before the next test can meet a folder
    // that is gone.
    void TearDown() override { SetMergeDataFolders(QString(), QString()); }

    QString DataFile(const QString& name) const { return m_dir.path() + "Daten/" + name; }
    QString OtherFile(const QString& name) const { return m_dir.path() + name; }

    // A source as a layout block would leave it: kind, path and column description.
    static void Describe(TSeriendruckInfo& info, uint8_t kind, const QString& path, const QStringList& names)
    {
        info.SetFieldNames(names);
        info.SourceKind = kind;
        info.SourceFile = path;
    }

    TempDir m_dir;
};

} // namespace

// A line end at the end of the file adds no empty line, while blank lines in between are kept.
// Plain ASCII reports Windows-1252. Bytes above 127 count as UTF-8 only if the whole text is
// valid: FC cannot occur in UTF-8, so the third case is read as Windows-1252, where FC is "ü" and
// 80 is "€".
TEST(TextLines, EncodingAndLineEnds)
{
    const struct {
        QByteArray Bytes;
        QStringList Lines;
        TTextEncoding Encoding;
        const char* Note; // part of what the user is told, empty for nothing
    } cases[] = {
        { "A\tB\r\n1\t2\r\n", { "A\tB", "1\t2" }, TTextEncoding::Windows1252, "" },
        { "A\nB\r\n\r\nC", { "A", "B", "", "C" }, TTextEncoding::Windows1252, "" },
        { Hex("4D FC 6C 6C 65 72 09 80"), { "Müller\t€" }, TTextEncoding::Windows1252,
            "kein gültiges UTF-8" },
        { "M\xC3\xBCller\t\xE2\x82\xAC\n", { "Müller\t€" }, TTextEncoding::Utf8, "" },
        { "\xEF\xBB\xBFName\r\nx", { "Name", "x" }, TTextEncoding::Utf8Bom, "" },
        // One stray byte in UTF-8 without the mark: every umlaut reads wrong, and the user is told.
        { "M\xC3\xBCller\tK\xF6ln", { "MÃ¼ller\tKöln" }, TTextEncoding::Windows1252, "kein gültiges UTF-8" },
        // With the mark the file is damaged UTF-8: read, but never to be written back.
        { "\xEF\xBB\xBFM\xC3\xBCller\tK\xF6ln", { "Müller\tK\uFFFDln" }, TTextEncoding::Utf8BomDamaged,
            "ungültige Bytes" },
        { "", {}, TTextEncoding::Windows1252, "" },
    };
    for (const auto& c : cases) {
        // The bytes are shown in hex, since some cases differ in nothing a terminal would print.
        SCOPED_TRACE(c.Bytes.toHex(' ').toStdString());
        const TTextLines text = DecodeTextLines(c.Bytes);
        EXPECT_EQ(text.Lines, c.Lines);
        EXPECT_EQ(text.Encoding, c.Encoding);
        const QString note = EncodingNote(text);
        // An empty expected note asks for no note at all. This line has to check it, because
        // contains() below is true for any text when the expected part is empty.
        EXPECT_EQ(note.isEmpty(), !*c.Note) << note.toStdString();
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.Note)));
    }
}

TEST(TextLines, EncodingKeepsEveryCharacter)
{
    // The last line gets a line end too, so two lines give two 0D 0A pairs.
    EXPECT_EQ(EncodeTextLines({ "Müller", "€" }, TTextEncoding::Windows1252),
        Hex("4D FC 6C 6C 65 72 0D 0A 80 0D 0A"));
    EXPECT_EQ(EncodeTextLines({ "ä" }, TTextEncoding::Utf8), QByteArray("\xC3\xA4\r\n"));
    // A character Windows-1252 lacks switches the file to UTF-8 rather than losing it.
    const QByteArray bytes = EncodeTextLines({ "Ω" }, TTextEncoding::Windows1252);
    // Just the text read back is compared, so the test does not settle whether the bytes begin
    // with a mark.
    EXPECT_EQ(DecodeTextLines(bytes).Lines, QStringList { "Ω" });
}

// The file has four lines. With names in the first line it yields 3 records starting at "Anna";
// without, the header counts as data and gives 4 records starting at "Vorname".
TEST_F(TextSource, NamesInFirstLineDecideTheFirstRecord)
{
    WriteFile(OtherFile("a.txt"), "Vorname\tName\r\nAnna\tBerg\r\nBernd\tAcker\r\nCarla\tDorn\r\n");
    for (const bool names : { true, false }) {
        TSeriendruckInfo info;
        Describe(info, skTextFile, OtherFile("a.txt"), { "Vorname", "Name" });
        info.NamesInFirstLine = names;
        ASSERT_TRUE(info.ReloadDataSource());
        EXPECT_EQ(info.GetRecordCount(), names ? 3 : 4);
        EXPECT_EQ(info.GetFieldValue(0, 0), names ? "Anna" : "Vorname");
        EXPECT_EQ(info.GetRecordIndex(), 0);
        // No condition is set, so the filter lets all records through.
        EXPECT_EQ(info.GetFilteredCount(), info.GetRecordCount());
    }
}

// Three fields are declared, and each row has to come out with exactly three values: short rows
// are filled with empty ones. Quotes hide a separator and are removed. A doubled quote is no
// escaped quote here: a""b gives ab. A tab inside a value turns into a blank, because the tab
// separates values in own files.
TEST_F(TextSource, DelimitedLinesWithQuotes)
{
    const struct {
        const char* Line;
        QStringList Values;
    } cases[] = {
        { "\"Berg; Anna\";Nord;1", { "Berg; Anna", "Nord", "1" } },
        { "a\"\"b;c", { "ab", "c", "" } },
        { "nur eins", { "nur eins", "", "" } },
        { " x ;y;z;zu viel", { " x ", "y", "z" } }, // one value too many is dropped
        { "mit\tTab;;", { "mit Tab", "", "" } },
        { "", { "", "", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TSeriendruckInfo info;
        info.SetFieldNames({ "A", "B", "C" });
        info.Separator = ';';
        info.QuoteChar = '"';
        info.NamesInFirstLine = false;
        // Lines go in directly, without a file. With NamesInFirstLine off the one line is a record
        // and not a header.
        info.ImportTextRows({ QString::fromUtf8(c.Line) });
        ASSERT_EQ(info.GetRecordCount(), 1);
        EXPECT_EQ(info.Records().Row(0), c.Values);
    }
}

// One surplus value is dropped, but two fail the load. Here the third line has four values for two
// fields, and the whole source is emptied, including the good record before it.
TEST_F(TextSource, TwoValuesTooManyFailTheLoad)
{
    WriteFile(OtherFile("b.txt"), "A;B\r\n1;2\r\n1;2;3;4\r\n");
    TSeriendruckInfo info;
    Describe(info, skTextFile, OtherFile("b.txt"), { "A", "B" });
    info.Separator = ';';
    // Set before the load so that the last check can show it outlives the columns it refers to.
    info.Conditions[0].Field = 0;
    EXPECT_FALSE(info.ReloadDataSource());
    EXPECT_EQ(info.LoadError, leNotReadable);
    EXPECT_EQ(info.SourceKind, skNone);
    EXPECT_EQ(info.GetFieldCount(), 0);
    EXPECT_EQ(info.GetRecordCount(), 0);
    EXPECT_EQ(info.Conditions[0].Field, 0); // filter and sort settings stay
}

// Columns are cut at 0, 10 and 25, and the blanks that fill them up are removed: "Bergstraße 12"
// has 13 characters in a column of 15. The last width of 255 reaches past the line's end and takes
// what is there. A line that ends early gives empty values, and an empty line is still a record,
// hence three.
TEST_F(TextSource, FixedWidthColumns)
{
    WriteFile(OtherFile("f.txt"), "Anna      Bergstraße 12  Nord\r\nBo        \r\n\r\n");
    TSeriendruckInfo info;
    Describe(info, skTextFile, OtherFile("f.txt"), { "Name", "Straße", "Ort" });
    // Zero selects the fixed columns; the layout below is then used in place of the separator.
    info.Delimited = 0;
    info.NamesInFirstLine = false;
    info.SetColumnLayoutCount(3);
    info.ColumnStarts = { 0, 10, 25 };
    info.ColumnWidths = { 10, 15, 255 };
    ASSERT_TRUE(info.ReloadDataSource());
    ASSERT_EQ(info.GetRecordCount(), 3);
    EXPECT_EQ(info.Records().Row(0), (QStringList { "Anna", "Bergstraße 12", "Nord" }));
    EXPECT_EQ(info.Records().Row(1), (QStringList { "Bo", "", "" }));
    EXPECT_EQ(info.Records().Row(2), (QStringList { "", "", "" }));
}

// The second load must start from nothing: appending would give 4 records, and a filter list not
// rebuilt would not be 0, 1.
TEST_F(TextSource, ReloadReplacesRecords)
{
    WriteFile(OtherFile("a.txt"), "A\r\n1\r\n2\r\n");
    TSeriendruckInfo info;
    Describe(info, skTextFile, OtherFile("a.txt"), { "A" });
    ASSERT_TRUE(info.ReloadDataSource());
    ASSERT_TRUE(info.ReloadDataSource());
    EXPECT_EQ(info.GetRecordCount(), 2);
    EXPECT_EQ(info.GetFilteredRecords(), (QList<int32_t> { 0, 1 }));
}

// The stored path comes from another machine. The search uses its file name alone, so
// "C:/Alt/Daten/adressen.txt" leads to adressen.txt in "Daten", and to an empty string as long as
// that file does not exist.
TEST_F(TextSource, MissingFileEmptiesTheSourceAndIsLookedForInDaten)
{
    TSeriendruckInfo info;
    Describe(info, skOwnFile, "C:/Alt/Daten/adressen.txt", { "A" });
    EXPECT_TRUE(info.FindSourceInUserDataFolder().isEmpty());
    WriteFile(DataFile("adressen.txt"), "A\r\nx\r\n");
    EXPECT_EQ(info.FindSourceInUserDataFolder(), DataFile("adressen.txt"));
    // Copied before the failing load, which clears the kind and would leave nothing to repair.
    TSeriendruckInfo moved = info;
    EXPECT_FALSE(info.ReloadDataSource());
    EXPECT_EQ(info.LoadError, leNotReadable);
    EXPECT_EQ(info.SourceKind, skNone);
    // The path stays after the failure, so the file can still be searched for by name.
    EXPECT_EQ(info.SourceFile, "C:/Alt/Daten/adressen.txt");

    // The main window takes the file found in "Daten": it is the own, editable file again.
    moved.SourceKind = skTextFile; // as the layout reader leaves a path outside the folders
    moved.SourceFile = moved.FindSourceInUserDataFolder();
    ASSERT_TRUE(moved.ReloadDataSource());
    // Loading raised the kind from skTextFile to skOwnFile, since the file is tab separated, has a
    // header and lies in the data folder.
    EXPECT_EQ(moved.SourceKind, skOwnFile);
    EXPECT_EQ(moved.GetRecordCount(), 1);
}

// An own file needs both a data folder and the tab: c.txt fails on the separator, d.txt on the
// folder. None of the files exists, because the rows are handed over and the path is only judged.
TEST_F(TextSource, ImportDecidesWhetherTheFileIsOwn)
{
    const struct {
        QString Path;
        QChar Separator;
        uint8_t Kind;
    } cases[] = {
        { DataFile("a.txt"), '\t', skOwnFile },
        { m_dir.path() + "programm/b.txt", '\t', skOwnFile }, // folders compare case-insensitively
        { DataFile("c.txt"), ';', skTextFile },
        { OtherFile("d.txt"), '\t', skTextFile },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        TSeriendruckInfo info;
        info.SourceFile = c.Path;
        info.SetFieldNames({ "A", "B" });
        info.Separator = c.Separator;
        info.ImportTextRows({ "A\tB", "1\t2" });
        EXPECT_EQ(info.SourceKind, c.Kind);
        // Two lines went in and the first one was taken as the header.
        EXPECT_EQ(info.GetRecordCount(), 1);
    }
}

// A tab at the end of the line opens no further column, so "Vorname\tName\t" has two names, while
// an empty name between two tabs keeps its place. An empty line gives no names.
TEST_F(TextSource, FieldNamesFromATabLine)
{
    TSeriendruckInfo info;
    const struct {
        const char* Line;
        QStringList Names;
    } cases[] = {
        { "Vorname\tName\tx", { "Vorname", "Name", "x" } },
        { "Vorname\tName\t", { "Vorname", "Name" } },
        { "A\t\tC", { "A", "", "C" } },
        { "", {} },
    };
    for (const auto& c : cases) {
        TDocumentTableSource table(OtherFile("t.docx"));
        table.ReadTabLines({ c.Line });
        EXPECT_EQ(table.FieldNames(), c.Names) << c.Line;
    }
    // The document is never created; ReadTabLines() takes its lines from the caller. The first
    // line gives the names and the row "3" is filled up to two values.
    TDocumentTableSource table(OtherFile("t.docx"));
    table.ReadTabLines({ "A\tB", "1\t2", "3" });
    info.TakeSource(table);
    EXPECT_EQ(info.GetRecordCount(), 2);
    EXPECT_EQ(info.Records().Row(1), (QStringList { "3", "" }));
}

TEST_F(TextSource, OwnFileRoundTripKeepsItsEncoding)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
        // Tells the encodings apart after saving: "ü" is the single byte FC in Windows-1252 and
        // the pair C3 BC in UTF-8.
        QByteArray Umlaut; // how "ü" appears in the saved file
        bool Bom;
    } cases[] = {
        { "ansi.txt", Hex("4E 61 6D 65 09 4F 72 74 0D 0A 4D FC 6C 6C 65 72 09 80 0D 0A"), "\xFC", false },
        { "utf8.txt", "\xEF\xBB\xBFName\tOrt\r\nM\xC3\xBCller\t\xE2\x82\xAC\r\n", "\xC3\xBC", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = DataFile(c.Name);
        WriteFile(path, c.Bytes);
        TSeriendruckInfo info;
        Describe(info, skOwnFile, path, { "Name", "Ort" });
        ASSERT_TRUE(info.ReloadDataSource());
        EXPECT_EQ(info.GetFieldValue(0, 0), "Müller");
        EXPECT_EQ(info.GetFieldValue(0, 1), "€");

        // False here means there was nothing to save, not that writing failed.
        EXPECT_FALSE(info.SaveOwnDataSource()); // nothing changed
        info.AddRecord();
        // A tab written as it stands would split the value into two columns when read again, so it
        // has to reach the file as a blank.
        info.SetFieldValue(1, 0, "Jürgen\tTab");
        info.DataChanged = true;
        ASSERT_TRUE(info.SaveOwnDataSource());
        EXPECT_FALSE(info.DataChanged);

        const QByteArray saved = ReadFile(path);
        EXPECT_EQ(saved.startsWith("\xEF\xBB\xBF"), c.Bom);
        // The tab before the line end separates the empty "Ort" of the new record.
        EXPECT_TRUE(saved.contains(QByteArray("J" + c.Umlaut + "rgen Tab\t\r\n")));
        // One header and two records.
        EXPECT_EQ(saved.count("\r\n"), 3);
        TSeriendruckInfo again;
        Describe(again, skOwnFile, path, { "Name", "Ort" });
        ASSERT_TRUE(again.ReloadDataSource());
        EXPECT_EQ(again.GetRecordCount(), 2);
        EXPECT_EQ(again.GetFieldValue(0, 1), "€");
        // The encoding has to be the same after a save and a new load, or repeated saving would
        // change the file's form.
        EXPECT_EQ(again.SourceEncoding(), info.SourceEncoding());
    }
}

// Also a layout that calls a file outside the data folders its own cannot make the
// program write there.
TEST_F(TextSource, OnlyOwnSourcesInTheDataFoldersAreSaved)
{
    const QByteArray original = "A\r\n1\r\n";
    WriteFile(OtherFile("fremd.txt"), original);
    // Both kinds must end alike: the load lowers a claimed skOwnFile to skTextFile because of the
    // file's folder.
    for (const uint8_t kind : { skTextFile, skOwnFile }) {
        TSeriendruckInfo info;
        Describe(info, kind, OtherFile("fremd.txt"), { "A" });
        ASSERT_TRUE(info.ReloadDataSource());
        EXPECT_EQ(info.SourceKind, skTextFile);
        info.AddRecord();
        info.DataChanged = true;
        // The change mark is set, so the refusal comes from the kind and not from a lack of
        // changes.
        EXPECT_FALSE(info.SaveOwnDataSource());
        EXPECT_EQ(ReadFile(OtherFile("fremd.txt")), original);
    }
}

// The size limit of the process makes the write fail even for root, as a full disk would.
TEST_F(TextSource, FailedWriteKeepsTheOldFileAndTheChangeMark)
{
    const QString path = DataFile("klein.txt");
    const QByteArray original = "A\r\n1\r\n";
    WriteFile(path, original);
    TSeriendruckInfo info;
    Describe(info, skOwnFile, path, { "A" });
    ASSERT_TRUE(info.ReloadDataSource());
    // 200 values of 17 characters with their line ends make about 3800 bytes, far above the limit
    // of 256 set below.
    for (int i = 0; i < 200; ++i) {
        info.AddRecord();
        info.SetFieldValue(info.GetRecordCount() - 1, 0, "ein längerer Wert");
    }
    info.DataChanged = true;

    bool saved = true;
    {
        // The limit ends with this block, so the second attempt further down can write.
        const testsupport::FileSizeLimit full(256);
        saved = info.SaveOwnDataSource();
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(info.SaveError.startsWith("Der Datenträger ist voll")) << info.SaveError.toStdString();
    EXPECT_TRUE(info.DataChanged);
    // The old content is complete, so a save must not cut the file before the new content is
    // written.
    EXPECT_EQ(ReadFile(path), original);
    // Works without setting DataChanged again, because the failed save left it on.
    EXPECT_TRUE(info.SaveOwnDataSource());
    EXPECT_TRUE(info.SaveError.isEmpty());
    // The header, the original record and the 200 new ones.
    EXPECT_EQ(ReadFile(path).count("\r\n"), 202);
}

// Another layout changed the columns of a shared own file: the table follows the file's
// header, and saving one edited value gives back every column and value of the file.
TEST_F(TextSource, OwnFileHeaderIsTheFieldList)
{
    const QByteArray file = "Name\tPLZ\tOrt\tTelefon\r\n"
                            "Berg\t12345\tNordstadt\t0123\r\n"
                            "Dorn\t54321\tSüdheim\t0456\r\n";
    const struct {
        const char* What;
        QStringList Stored;
    } cases[] = {
        { "extra columns", { "Name", "Ort" } },
        { "missing columns", { "Name", "PLZ", "Ort", "Telefon", "Fax" } },
        { "reordered", { "Ort", "Telefon", "Name", "PLZ" } },
        { "renamed", { "Name", "Postleitzahl", "Ort", "Telefon" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = DataFile("adressen.txt");
        // Written again for each case, since the case before saved "Weststadt" into it.
        WriteFile(path, file);
        TSeriendruckInfo info;
        Describe(info, skOwnFile, path, c.Stored);
        // "Ort" stands at 1, 2, 0 and 2 in the four stored lists and at 2 in the file. The load
        // therefore has to move the sort key by name; an unchanged index would sort by another
        // column.
        info.SortKeys[0].Field = int(c.Stored.indexOf("Ort"));
        // Clears the process-wide mark, so that a layout found modified afterwards was modified by
        // this load.
        MarkLayoutSaved();
        ASSERT_TRUE(info.ReloadDataSource());
        EXPECT_EQ(info.SourceKind, skOwnFile);
        EXPECT_EQ(info.GetFieldNames(), (QStringList { "Name", "PLZ", "Ort", "Telefon" }));
        EXPECT_TRUE(IsLayoutModified());
        EXPECT_TRUE(info.LoadNote.contains("Kopfzeile")) << info.LoadNote.toStdString();
        EXPECT_EQ(info.SortKeys[0].Field, 2); // the sort stays on "Ort"
        EXPECT_EQ(info.GetFieldValueByName(0, "PLZ"), "12345");
        EXPECT_EQ(info.GetFieldValueByName(1, "Telefon"), "0456");

        // The column is looked up by name, as its place in the stored list no longer holds.
        info.SetFieldValue(0, info.IndexOfField("Ort"), "Weststadt");
        info.DataChanged = true;
        ASSERT_TRUE(info.SaveOwnDataSource());
        // Comparing the whole file shows that the columns the layout did not know came back as
        // well.
        QByteArray expected = file;
        expected.replace("Nordstadt", "Weststadt");
        EXPECT_EQ(ReadFile(path), expected);

        // The block written now describes the file as it is.
        TSeriendruckInfo again;
        Describe(again, skOwnFile, path, info.GetFieldNames());
        MarkLayoutSaved();
        ASSERT_TRUE(again.ReloadDataSource());
        EXPECT_FALSE(IsLayoutModified());
        EXPECT_TRUE(again.LoadNote.isEmpty());
    }
    // Leaves no modified mark behind for the tests that follow.
    MarkLayoutSaved();
}

// Without one distinct name per column, or with values beyond the header's columns, the file
// cannot be matched: it opens read-only with a note, and nothing writes over it.
TEST_F(TextSource, UnmatchedOwnFileOpensReadOnly)
{
    // Names are compared without regard to case, so "Name" and "name" are duplicates. In the last
    // case one value lies beyond the two columns; a text source would drop it, and saving would
    // then lose it from the file.
    const struct {
        const char* What;
        QByteArray Bytes;
        int Records;
    } cases[] = {
        { "duplicate name", "Name\tname\tOrt\r\nBerg\tAnna\tNord\r\n", 1 },
        { "empty name", "Name\t\tOrt\r\nBerg\tAnna\tNord\r\n", 1 },
        { "value beyond the header", "Name\tOrt\r\nBerg\tNord\r\nDorn\tSüd\tzu viel\r\n", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = DataFile("fremd.txt");
        WriteFile(path, c.Bytes);
        TSeriendruckInfo info;
        Describe(info, skOwnFile, path, { "Name", "Vorname", "Ort" });
        ASSERT_TRUE(info.ReloadDataSource());
        EXPECT_EQ(info.SourceKind, skTextFile);
        // The records are still readable; just writing is ruled out.
        EXPECT_EQ(info.GetRecordCount(), c.Records);
        EXPECT_TRUE(info.LoadNote.contains("nur zum Lesen")) << info.LoadNote.toStdString();
        info.SourceKind = skOwnFile; // even when asked to
        info.SetFieldValue(0, 0, "Acker");
        info.DataChanged = true;
        EXPECT_FALSE(info.SaveOwnDataSource());
        EXPECT_EQ(ReadFile(path), c.Bytes);
    }
}

// A tab file read without a header line is not the own form: saving would add one.
TEST_F(TextSource, TabFileWithoutHeaderIsReadOnly)
{
    const QString path = DataFile("ohne.txt");
    WriteFile(path, "Berg\tNord\r\n");
    TSeriendruckInfo info;
    Describe(info, skOwnFile, path, { "Name", "Ort" });
    // The file meets the other conditions of an own file, so this setting alone decides the kind.
    info.NamesInFirstLine = false;
    ASSERT_TRUE(info.ReloadDataSource());
    EXPECT_EQ(info.SourceKind, skTextFile);
    EXPECT_EQ(info.GetFieldValue(0, 1), "Nord");
}

// A file marked as UTF-8 that holds a stray byte of another code page: the byte reads as a
// replacement character, so the file opens read-only and is never written over.
TEST_F(TextSource, DamagedUtf8OpensReadOnlyAndKeepsItsBytes)
{
    // F6 is "ö" in Windows-1252 but no valid UTF-8 here. Writing the replacement character back
    // would destroy the original byte for good.
    const QByteArray bytes = "\xEF\xBB\xBFName\tOrt\r\nM\xC3\xBCller\tK\xF6ln\r\n";
    const QString path = DataFile("eigen.txt");
    WriteFile(path, bytes);
    // Both ways into the source are tried: a reload, and lines read first and then imported
    // together with their encoding. The import has to be told the encoding, since the lines alone
    // no longer show how they were stored.
    for (const bool wizard : { false, true }) {
        SCOPED_TRACE(wizard ? "imported" : "reloaded");
        TSeriendruckInfo info;
        Describe(info, skOwnFile, path, { "Name", "Ort" });
        if (wizard) {
            TTextLines text;
            ASSERT_TRUE(ReadTextFileLines(path, text));
            info.ImportTextRows(text.Lines, text.Encoding);
        } else {
            ASSERT_TRUE(info.ReloadDataSource());
        }
        EXPECT_EQ(info.SourceKind, skTextFile);
        EXPECT_EQ(info.GetFieldValue(0, 0), "Müller");
        EXPECT_TRUE(info.LoadNote.contains("ungültige Bytes")) << info.LoadNote.toStdString();
        info.SourceKind = skOwnFile; // even when asked to
        info.SetFieldValue(0, 0, "Acker");
        info.DataChanged = true;
        EXPECT_FALSE(info.SaveOwnDataSource());
        EXPECT_EQ(ReadFile(path), bytes);
        // The writing function refuses this encoding by itself, whatever the source above it
        // decides.
        EXPECT_FALSE(WriteTextFileLines(path, { "x" }, TTextEncoding::Utf8BomDamaged));
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

// Columns beyond the limit are left out, values beyond their length cut, each with a note;
// such a source no longer holds its file whole and opens read-only.
TEST_F(TextSource, WideFilesAndLongValuesAreCutWithANote)
{
    QStringList names;
    QStringList values;
    // Each value is the number of its own column, so a value read later tells which column it came
    // from.
    for (int i = 0; i < 300; ++i) {
        names.append(QStringLiteral("F%1").arg(i));
        values.append(QString::number(i));
    }
    // 500 characters more than a cell may hold.
    const QString longValue(MaxCellLength + 500, u'w');
    const struct {
        const char* What;
        QByteArray Bytes;
        const char* Note;
        int Fields;
    } cases[] = {
        { "300 columns", (names.join('\t') + "\r\n" + values.join('\t') + "\r\n").toUtf8(), "mehr als 256 Spalten",
            MaxFieldCount },
        { "a long value", ("Name\tText\r\nBerg\t" + longValue + "\r\n").toUtf8(), "gekürzt", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = DataFile("gross.txt");
        WriteFile(path, c.Bytes);
        TSeriendruckInfo info;
        Describe(info, skOwnFile, path, { "Name", "Text" });
        // Too many columns do not fail the load, although the stored description names just two.
        ASSERT_TRUE(info.ReloadDataSource());
        EXPECT_EQ(info.GetFieldCount(), c.Fields);
        EXPECT_EQ(info.SourceKind, skTextFile);
        EXPECT_TRUE(info.LoadNote.contains(QString::fromUtf8(c.Note))) << info.LoadNote.toStdString();
        info.SourceKind = skOwnFile;
        info.DataChanged = true;
        // The kind was forced back and the change mark set; saving must still refuse, because the
        // memory holds less than the file.
        EXPECT_FALSE(info.SaveOwnDataSource());
        EXPECT_EQ(ReadFile(path), c.Bytes);
    }
    TSeriendruckInfo info;
    // gross.txt still holds the last case, the long value. Read as a plain text source it is cut
    // at the same length.
    Describe(info, skTextFile, DataFile("gross.txt"), { "Name", "Text" });
    ASSERT_TRUE(info.ReloadDataSource());
    EXPECT_EQ(info.GetFieldValue(0, 1), longValue.left(MaxCellLength));

    // Delimited by another character and with more values than fields: still cut, not failed.
    const QString wide = OtherFile("breit.csv");
    WriteFile(wide, (names.join(';') + "\r\n" + values.join(';') + "\r\n").toUtf8());
    TSeriendruckInfo csv;
    // The description has all 300 names, so the field list itself has to be shortened. The 300
    // values then exceed the fields by far more than the two that fail a load elsewhere, yet they
    // are cut as well.
    Describe(csv, skTextFile, wide, names);
    csv.Separator = u';';
    ASSERT_TRUE(csv.ReloadDataSource());
    EXPECT_EQ(csv.GetFieldCount(), MaxFieldCount);
    // The last column kept holds its own index: 255 for a limit of 256.
    EXPECT_EQ(csv.GetFieldValue(0, MaxFieldCount - 1), QString::number(MaxFieldCount - 1));
    EXPECT_TRUE(csv.LoadNote.contains("mehr als 256 Spalten"));
}
