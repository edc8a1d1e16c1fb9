/*
 * Checks the stored byte form of the mail merge settings and the record operations behind them.
 * The block tests fill a TSeriendruckInfo, turn it into bytes with WriteBlock and either compare
 * those bytes with hand-written hex or feed them to ReadBlock and compare the settings.
 * ExpectSameSettings limits that comparison to what the block stores. The record tests start from
 * WithTwoRecords and work in memory only. The merge data folders are global state, so the test
 * that sets them clears them again at its end.
 */
#include "platform/filer/filer.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

using testsupport::Hex;

namespace {

// The buffer writes straight into bytes, so the array holds the block as soon as WriteToWriter
// returns.
QByteArray WriteBlock(const TSeriendruckInfo& info)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    info.WriteToWriter(writer);
    return bytes;
}

// Reads the block and checks that it was consumed to the last byte.
void ReadBlock(TSeriendruckInfo& info, QByteArray bytes, bool asTemplate = false)
{
    // bytes is a by-value copy because QBuffer needs a pointer to a mutable array, while callers
    // pass constants and temporaries.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    info.ReadFromReader(reader, asTemplate);
    EXPECT_EQ(buffer.pos(), bytes.size());
}

// Each record is added before its value is set, since SetFieldValue ignores a row that does not
// exist. The second field stays unset. The final ApplyFilterAndSort fills the filtered list, which
// tests that move the filtered position depend on.
TSeriendruckInfo WithTwoRecords()
{
    TSeriendruckInfo info;
    info.SetOwnFieldNames({ "Vorname", "Name" });
    info.AddRecord();
    info.SetFieldValue(0, 0, "Anna");
    info.AddRecord();
    info.SetFieldValue(1, 0, "Bernd");
    info.ApplyFilterAndSort();
    return info;
}

// Fills the first count conditions and leaves the others as they are, so on a fresh object the
// chain ends after them. For count 5 the fields are 0, 1, 2, 0, 1, the comparisons 1 to 5 and the
// connectors 0, 1, 0, 1, 0. The count must not exceed the size of Conditions.
void SetConditions(TSeriendruckInfo& info, int count)
{
    for (int i = 0; i < count; ++i) {
        info.Conditions[i].Field = i % 3;
        info.Conditions[i].Comparison = uint8_t(i + 1);
        // The blanks around the value are deliberate test data: a write or read that trimmed it
        // would fail the comparison.
        info.Conditions[i].Value = QStringLiteral(" Wert %1 ").arg(i);
        info.Conditions[i].Connector = uint8_t(i % 2);
    }
}

// Compares only what the block carries. Records, the filtered list and the current positions are
// left out, because they are not part of it.
void ExpectSameSettings(const TSeriendruckInfo& a, const TSeriendruckInfo& b)
{
    EXPECT_EQ(a.SourceKind, b.SourceKind);
    EXPECT_EQ(a.SourceFile, b.SourceFile);
    EXPECT_EQ(a.GetFieldNames(), b.GetFieldNames());
    EXPECT_EQ(a.Delimited, b.Delimited);
    EXPECT_EQ(a.Separator, b.Separator);
    EXPECT_EQ(a.QuoteChar, b.QuoteChar);
    EXPECT_EQ(a.NamesInFirstLine, b.NamesInFirstLine);
    // Column starts and widths matter for fixed width sources only, so they may differ for
    // delimited ones.
    if (a.Delimited == 0) {
        EXPECT_EQ(a.ColumnStarts, b.ColumnStarts);
        EXPECT_EQ(a.ColumnWidths, b.ColumnWidths);
    }
    for (int k = 0; k < MaxSortKeys; ++k) {
        EXPECT_EQ(a.SortKeys[k].Field, b.SortKeys[k].Field) << "key " << k;
        // A negative field ends the chain. Whatever stands in this entry's other members and in
        // later entries is not stored, so comparing it would report false differences.
        if (a.SortKeys[k].Field < 0)
            break;
        EXPECT_EQ(a.SortKeys[k].Descending, b.SortKeys[k].Descending);
    }
    for (int i = 0; i < MaxFilterConditions; ++i) {
        EXPECT_EQ(a.Conditions[i].Field, b.Conditions[i].Field) << "condition " << i;
        if (a.Conditions[i].Field < 0)
            break;
        EXPECT_EQ(a.Conditions[i].Comparison, b.Conditions[i].Comparison);
        EXPECT_EQ(a.Conditions[i].Value, b.Conditions[i].Value);
        // The first condition has nothing before it to be joined to, and its connector is not
        // written. A value set there does not survive the round trip.
        if (i > 0) {
            EXPECT_EQ(a.Conditions[i].Connector, b.Conditions[i].Connector);
        }
    }
    EXPECT_EQ(a.RecipientText, b.RecipientText);
    EXPECT_EQ(a.SenderText, b.SenderText);
    EXPECT_EQ(a.RecipientFont, b.RecipientFont);
    EXPECT_EQ(a.SenderFont, b.SenderFont);
    EXPECT_EQ(a.EnvelopeFormat, b.EnvelopeFormat);
    EXPECT_EQ(a.FeedPosition, b.FeedPosition);
    EXPECT_EQ(a.ManualFeed, b.ManualFeed);
}

// One row of the round trip table: Setup is applied to a fresh object, and Name labels its
// failures.
struct TBlockCase {
    const char* Name;
    std::function<void(TSeriendruckInfo&)> Setup;
};

} // namespace

// Each case is written, read into a fresh object, compared and written again, so both directions
// must agree.
TEST(SeriendruckBlock, RoundTripTable)
{
    // Envelope format 4, feed position 17 and manual feed off all differ from the defaults 1, -1
    // and on, so a value lost on the way shows up. The quotation marks and the ß check that text
    // beyond ASCII survives. Three field names are needed because SetConditions and the sort keys
    // use field indices up to 2.
    const auto textSource = [](TSeriendruckInfo& info) {
        info.SourceKind = skTextFile;
        info.SourceFile = "/daten/adressen.txt";
        info.SetFieldNames({ "Vorname", "Name", "Straße" });
        info.RecipientText = "»Vorname« »Name«\r\n»Straße«";
        info.SenderText = "Berta Absender";
        info.RecipientFont = { "Liberation Serif", 14, 0x0000FF, true, false };
        info.SenderFont = { "Arial", 9, 0x123456, false, true };
        info.EnvelopeFormat = 4;
        info.FeedPosition = 17;
        info.ManualFeed = false;
    };
    const std::vector<TBlockCase> cases = {
        { "delimited with Tab", [&](TSeriendruckInfo& i) { textSource(i); } },
        { "delimited with quote",
            [&](TSeriendruckInfo& i) {
                textSource(i);
                i.Separator = ';';
                i.QuoteChar = '"';
                i.NamesInFirstLine = false;
            } },
        { "fixed width, three columns",
            [&](TSeriendruckInfo& i) {
                textSource(i);
                i.Delimited = 0;
                i.SetColumnLayoutCount(3);
                // The columns adjoin: 0 + 10 gives the second start, 10 + 15 the third.
                i.ColumnStarts = { 0, 10, 25 };
                i.ColumnWidths = { 10, 15, 255 };
            } },
        { "word document",
            [](TSeriendruckInfo& i) {
                // This kind stores no column description, so only the kind and the file name are
                // set.
                i.SourceKind = skWordDocument;
                i.SourceFile = "/x/brief.doc";
            } },
        { "conditions 1",
            [&](TSeriendruckInfo& i) {
                textSource(i);
                SetConditions(i, 1);
            } },
        { "conditions 3",
            [&](TSeriendruckInfo& i) {
                textSource(i);
                SetConditions(i, 3);
            } },
        { "conditions 5",
            [&](TSeriendruckInfo& i) {
                textSource(i);
                // Five conditions fill the chain, the one length at which no end marker is
                // written.
                SetConditions(i, 5);
            } },
        { "sort key 1",
            [&](TSeriendruckInfo& i) {
                textSource(i);
                i.SortKeys[0] = { 2, true };
            } },
        { "sort keys 2",
            [&](TSeriendruckInfo& i) {
                textSource(i);
                i.SortKeys[0] = { 1, false };
                i.SortKeys[1] = { 0, true };
            } },
    };
    for (const TBlockCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSeriendruckInfo original;
        c.Setup(original);
        const QByteArray bytes = WriteBlock(original);
        TSeriendruckInfo copy;
        ReadBlock(copy, bytes);
        ExpectSameSettings(original, copy);
        // Writing the copy again also covers the stored form itself, which a comparison of members
        // alone cannot see.
        EXPECT_EQ(WriteBlock(copy), bytes);
    }
}

// Without a source, the block stops after the kind: 02 announces a one-byte integer and 00 is its
// value. The recipient text and the two conditions set here must leave no trace in the bytes.
TEST(SeriendruckBlock, NoSourceIsOneIntegerZero)
{
    TSeriendruckInfo info;
    info.RecipientText = "wird nicht gespeichert";
    SetConditions(info, 2);
    EXPECT_EQ(WriteBlock(info), Hex("02 00"));
}

// A stored condition is field, comparison and value, followed from the second one on by its
// connector. A field of -1 closes a shorter chain, while a full chain of five is closed by its
// length alone.
TEST(SeriendruckBlock, ChainsEndWithMinusOneOrAfterTheFifthConnector)
{
    // Kind 3 keeps no column description, so the chains follow the file name directly.
    TSeriendruckInfo info;
    info.SourceKind = skWordDocument;
    info.SourceFile = "d";
    const QByteArray head = Hex("02 03 06 01 64");
    const QByteArray noKeys = Hex("02 FF");
    const QByteArray condition1 = Hex("02 00 02 01 06 02 61 31");
    // Reads as field 1, comparison 2, the two-character text "a2" and connector 1. The first
    // condition above lacks the last pair.
    const QByteArray condition2 = Hex("02 01 02 02 06 02 61 32 02 01");
    const QByteArray condition3 = Hex("02 02 02 03 06 02 61 33 02 00");
    const QByteArray condition4 = Hex("02 00 02 04 06 02 61 34 02 01");
    const QByteArray condition5 = Hex("02 01 02 05 06 02 61 35 02 00");
    const QByteArray end = Hex("02 FF");
    for (int i = 0; i < 5; ++i) {
        info.Conditions[i].Field = i % 3;
        info.Conditions[i].Comparison = uint8_t(i + 1);
        info.Conditions[i].Value = QStringLiteral("a%1").arg(i + 1);
        info.Conditions[i].Connector = uint8_t(i % 2);
    }
    // Cuts the chain at used by setting only that entry's field to -1. The later entries keep
    // their values, so this also shows that writing stops at the first negative field. The seven
    // bytes of head and noKeys are then removed, leaving the chain at the front.
    const auto chainOf = [&](int used) {
        TSeriendruckInfo copy = info;
        // With all five in use there is no entry left to mark, and Conditions[5] would lie outside
        // the array.
        if (used < 5)
            copy.Conditions[used].Field = -1;
        const QByteArray bytes = WriteBlock(copy);
        return bytes.mid(head.size() + noKeys.size());
    };
    const QByteArray three = condition1 + condition2 + condition3;
    EXPECT_TRUE(chainOf(0).startsWith(end));
    EXPECT_TRUE(chainOf(3).startsWith(QByteArray(three + end)));
    EXPECT_TRUE(chainOf(4).startsWith(QByteArray(three + condition4 + end)));
    const QByteArray all = three + condition4 + condition5;
    const QByteArray five = chainOf(5);
    // An assertion that stops the test, since the bytes after the chain can only be located if the
    // chain itself matches.
    ASSERT_TRUE(five.startsWith(all));
    // Two empty strings come directly after the fifth connector. An end marker would put 02 FF
    // here instead.
    EXPECT_TRUE(five.mid(all.size()).startsWith(Hex("06 00 06 00"))); // envelope texts follow
}

// Pins the layout byte by byte, which a round trip cannot do: a change made alike in writing and
// reading would pass there but break blocks already stored.
TEST(SeriendruckBlock, ByteExactBlock)
{
    TSeriendruckInfo info;
    info.SourceKind = skTextFile;
    info.SourceFile = "a.txt";
    info.SetFieldNames({ "A", "B" });
    info.Separator = ';';
    info.QuoteChar = '"';
    info.SortKeys[0] = { 1, true };
    info.Conditions[0].Field = 0;
    info.Conditions[0].Comparison = fcGroesser;
    info.Conditions[0].Value = "5";
    // Integers here are 02 and one byte, strings 06, a length and the characters, and booleans 09
    // for true and 08 for false. Sort direction and the delimited setting are stored as integers,
    // not booleans. Each font is name, size, colour and two flags, so 02 0C is size 12.
    const QByteArray expected = Hex("02 02" // kind 2
                                    "06 05 61 2E 74 78 74" // "a.txt"
                                    "09" // names in first line
                                    "02 02 06 01 41 06 01 42" // two names
                                    "02 01 06 01 3B 06 01 22" // delimited ; "
                                    "02 01 02 01 02 FF" // key 1 descending, no key 2
                                    "02 00 02 03 06 01 35 02 FF" // condition 1, end
                                    "06 00 06 00" // envelope texts
                                    "06 05 41 72 69 61 6C 02 0C 02 00 08 08"
                                    "06 05 41 72 69 61 6C 02 0A 02 00 08 08"
                                    "02 01 02 FF 09"); // C6, no feed chosen, manual feed
    // Both sides are compared as spaced hex text, so a failure shows the differing bytes legibly.
    EXPECT_EQ(WriteBlock(info).toHex(' '), expected.toHex(' '));
    TSeriendruckInfo copy;
    ReadBlock(copy, expected);
    ExpectSameSettings(info, copy);

    // Envelope format 99 and feed position 40 name no row: the defaults are taken.
    QByteArray badIndices = expected;
    // The last five bytes are format, feed position and manual feed. 63 is 99 and 28 is 40 in hex,
    // and the length stays the same, so the block is still read to its end without an error.
    badIndices.replace(badIndices.size() - 5, 5, Hex("02 63 02 28 09"));
    ReadBlock(copy, badIndices);
    EXPECT_EQ(copy.EnvelopeFormat, 1);
    EXPECT_EQ(copy.FeedPosition, -1);
}

// Reading a block without a source must clear everything tied to the old source, but that block
// holds no envelope values, so the present ones have to stay.
TEST(SeriendruckBlock, ReadingResetsSourceAndQueryButKeepsTheEnvelope)
{
    TSeriendruckInfo info = WithTwoRecords();
    SetConditions(info, 5);
    info.SortKeys[0] = { 1, true };
    info.Separator = ';';
    info.RecipientText = "»Vorname«";
    info.SenderText = "Anna Berg\nLindenweg 3";
    info.SenderFont = { "Liberation Serif", 9, TColor(0x0000FF), true, false };
    info.EnvelopeFormat = 4;
    info.FeedPosition = 7;
    info.ManualFeed = false;
    const TSeriendruckInfo before = info;
    ASSERT_EQ(info.GetRecordCount(), 2);
    ReadBlock(info, Hex("02 00"));
    EXPECT_EQ(info.SourceKind, skNone);
    EXPECT_EQ(info.GetRecordCount(), 0);
    EXPECT_EQ(info.GetFieldCount(), 0);
    EXPECT_EQ(info.GetFilteredCount(), 0);
    // The last of the five conditions is checked, so a reset that covered only the start of the
    // array would fail.
    EXPECT_EQ(info.Conditions[4].Field, -1);
    EXPECT_EQ(info.SortKeys[0].Field, -1);
    EXPECT_FALSE(info.SortKeys[0].Descending);
    EXPECT_EQ(info.Separator, QChar('\t'));
    EXPECT_EQ(info.RecipientText, before.RecipientText);
    EXPECT_EQ(info.SenderText, before.SenderText);
    EXPECT_EQ(info.SenderFont, before.SenderFont);
    EXPECT_EQ(info.RecipientFont, before.RecipientFont);
    EXPECT_EQ(info.EnvelopeFormat, 4);
    EXPECT_EQ(info.FeedPosition, 7);
    EXPECT_FALSE(info.ManualFeed);
    // Reloading with no source counts as success and yields no records; the merged text then keeps
    // its placeholder.
    EXPECT_TRUE(info.ReloadDataSource());
    EXPECT_EQ(info.GetRecordCount(), 0);
    EXPECT_EQ(info.GetMergedText("»Vorname«"), "»Vorname«");

    // A chain that ends early leaves no condition of the previous layout behind.
    TSeriendruckInfo other;
    other.SourceKind = skWordDocument;
    other.SourceFile = "x.doc";
    SetConditions(other, 1);
    // All five conditions are filled again so that there are old entries to clear. The block read
    // next stores condition 0 and then the end marker.
    SetConditions(info, 5);
    ReadBlock(info, WriteBlock(other));
    EXPECT_EQ(info.Conditions[0].Field, 0);
    EXPECT_EQ(info.Conditions[1].Field, -1);
    EXPECT_EQ(info.Conditions[2].Field, -1);
}

// Reading as a template still consumes the whole block, as ReadBlock checks, but keeps only the
// envelope part. Kind, path, field names and conditions are dropped.
TEST(SeriendruckBlock, TemplateKeepsNoSource)
{
    TSeriendruckInfo stored;
    stored.SourceKind = skTextFile;
    stored.SourceFile = "/etc/passwd";
    stored.SetFieldNames({ "A" });
    stored.SenderText = "Absender";
    SetConditions(stored, 1);
    TSeriendruckInfo info;
    ReadBlock(info, WriteBlock(stored), true);
    EXPECT_EQ(info.SourceKind, skNone);
    EXPECT_TRUE(info.SourceFile.isEmpty());
    EXPECT_EQ(info.GetFieldCount(), 0);
    EXPECT_EQ(info.Conditions[0].Field, -1);
    EXPECT_EQ(info.SenderText, "Absender");
    EXPECT_TRUE(info.ReloadDataSource());
    // With no source left, writing gives the one-integer block, so the sender text taken from the
    // template is not stored again.
    EXPECT_EQ(WriteBlock(info), Hex("02 00"));
}

// After the round trip the kind follows from the normalised path, not from how the source was set
// up: only a file directly inside a data folder comes back as skOwnFile.
TEST(SeriendruckBlock, StoredPathsAreNormalisedAndWrittenOnlyInDataFolders)
{
    testsupport::TempDir dir;
    SetMergeDataFolders(dir.path() + "Daten", QString());
    // Backslashes become slashes and ".." is resolved before the folder is compared, so
    // "Daten/../fremd.txt" ends up outside. The folder name matches regardless of case, yet DATEN
    // keeps its spelling in the path. A file in a subfolder does not count as being in the data
    // folder.
    const struct {
        QString Stored;
        QString Read;
        uint8_t Kind;
    } cases[] = {
        { dir.path() + "Daten/eigene.txt", dir.path() + "Daten/eigene.txt", skOwnFile },
        { dir.path() + "DATEN\\eigene.txt", dir.path() + "DATEN/eigene.txt", skOwnFile },
        { dir.path() + "Daten/../fremd.txt", dir.path() + "fremd.txt", skTextFile },
        { dir.path() + "Daten/sub/x.txt", dir.path() + "Daten/sub/x.txt", skTextFile },
        { "C:\\Daten\\eigene.txt", "C:/Daten/eigene.txt", skTextFile },
        { "/etc/passwd", "/etc/passwd", skTextFile },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored.toStdString());
        TSeriendruckInfo stored;
        stored.SetOwnFieldNames({ "A" });
        stored.SourceFile = c.Stored;
        TSeriendruckInfo info;
        ReadBlock(info, WriteBlock(stored));
        EXPECT_EQ(info.SourceFile, c.Read);
        EXPECT_EQ(info.SourceKind, c.Kind);
    }
    // The folders outlive this test, so they are emptied to keep later tests independent of it.
    SetMergeDataFolders(QString(), QString());
}

// Every damaged block must end in EReadError rather than in partly plausible settings.
TEST(SeriendruckBlock, DamagedBlocksRaiseReadErrors)
{
    const QByteArray valid = WriteBlock([] {
        TSeriendruckInfo info;
        info.SourceKind = skTextFile;
        info.SourceFile = "a.txt";
        info.SetFieldNames({ "A", "B" });
        return info;
    }());
    // Multi-byte integers have their low byte first: FF FF FF 7F is 2147483647, a count that must
    // be rejected rather than used as a size. 03 00 01 is 256, whose low byte is 0, so cutting the
    // kind down to one byte before checking it would wrongly accept it as no source.
    const QByteArray cases[] = {
        valid.left(valid.size() - 1), // truncated
        Hex("02 02 06 01 61 09 04 FF FF FF 7F 06 01 41"), // name count beyond the data
        Hex("02 02 06 01 61 09 02 FF"), // negative name count
        Hex("03 00 01"), // kind 256
        Hex("02 01 05"), // a float where the path belongs
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        TSeriendruckInfo info;
        QByteArray copy = bytes;
        // ReadBlock is not used here, because its check of the end position has no meaning when
        // reading is expected to throw.
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        EXPECT_THROW(info.ReadFromReader(reader), EReadError);
    }
}

// The steps build on each other, so the indices in later checks depend on the fields and records
// changed before.
TEST(SeriendruckRecords, FieldAndRecordOperations)
{
    TSeriendruckInfo info = WithTwoRecords();
    info.SetFieldValue(0, 1, "  Berg \t");
    EXPECT_EQ(info.GetFieldValue(0, 1), "Berg");
    // Each control character becomes one blank, so CR and LF together give two. Blanks at the ends
    // are removed, as the value before shows.
    info.SetFieldValue(1, 1, "mit\tTab und\r\nZeilenende");
    EXPECT_EQ(info.GetFieldValue(1, 1), "mit Tab und  Zeilenende");
    // Records and fields run from 0 to 1 here, so both calls miss and must change nothing. Reading
    // outside the range returns a marker text with the two indices instead.
    info.SetFieldValue(2, 0, "ignoriert");
    info.SetFieldValue(0, 2, "ignoriert");
    EXPECT_EQ(info.GetFieldValue(5, 2), "??? R=5, F=2 ???");
    // Field names are found regardless of case; an unknown name gives a fixed marker text.
    EXPECT_EQ(info.GetFieldValueByName(0, "NAME"), "Berg");
    EXPECT_EQ(info.GetFieldValueByName(0, "Nme"), "?Unbek. Feldname?");

    info.AddFieldName("Ort\tPLZ");
    EXPECT_EQ(info.GetFieldName(2), "Ort PLZ");
    // Adding a field also widens the rows that already exist.
    EXPECT_EQ(info.Records().Row(1).size(), 3);
    // The values move along with the names: "Berg" was in field 1 and is now in field 0.
    info.DeleteField(0);
    EXPECT_EQ(info.GetFieldNames(), (QStringList { "Name", "Ort PLZ" }));
    EXPECT_EQ(info.GetFieldValue(0, 0), "Berg");

    // The new record goes to the front and becomes the current one, which pushes the record with
    // "Berg" to index 1.
    info.InsertRecord(0);
    EXPECT_EQ(info.GetRecordIndex(), 0);
    EXPECT_EQ(info.GetFieldValue(1, 0), "Berg");
    info.DeleteRecord(2);
    EXPECT_EQ(info.GetRecordIndex(), 1); // past the end: the last record
    // An index out of range is moved to the nearest valid one: 99 becomes 1 and -4 becomes 0.
    info.SetRecordIndex(99);
    EXPECT_EQ(info.GetRecordIndex(), 1);
    info.SetRecordIndex(-4);
    EXPECT_EQ(info.GetRecordIndex(), 0);
}

// The filtered list holds record indices, so deleting a record must also shift the ones behind it.
// The list 0, 1 at position 1 points to "Bernd"; once record 0 is gone, "Bernd" is record 0 and
// both list and position must follow.
TEST(SeriendruckRecords, DeletingARecordKeepsTheFilteredListValid)
{
    TSeriendruckInfo info = WithTwoRecords();
    info.SetFilteredPosition(1);
    info.DeleteRecord(0);
    EXPECT_EQ(info.GetFilteredRecords(), QList<int32_t> { 0 });
    EXPECT_EQ(info.GetFilteredPosition(), 0);
    // Merged text shows field values only while placeholders are switched off.
    info.ShowPlaceholders = false;
    EXPECT_EQ(info.GetMergedText("»Vorname«"), "Bernd");
}

// Closing clears the source, its records, the sort keys and the conditions, and leaves the
// envelope settings alone. Both positions become -1, meaning that no record is selected.
TEST(SeriendruckRecords, CloseDataSourceKeepsEnvelopeSettings)
{
    TSeriendruckInfo info = WithTwoRecords();
    SetConditions(info, 2);
    info.SortKeys[0].Field = 1;
    info.SenderText = "Absender";
    info.FeedPosition = 3;
    info.CloseDataSource();
    EXPECT_EQ(info.SourceKind, skNone);
    EXPECT_EQ(info.GetFieldCount(), 0);
    EXPECT_EQ(info.GetRecordCount(), 0);
    EXPECT_EQ(info.GetRecordIndex(), -1);
    EXPECT_EQ(info.GetFilteredPosition(), -1);
    EXPECT_EQ(info.Conditions[0].Field, -1);
    EXPECT_EQ(info.SortKeys[0].Field, -1);
    EXPECT_EQ(info.SenderText, "Absender");
    EXPECT_EQ(info.FeedPosition, 3);
}
