/*
 * Exercises TVaroCompress by writing archives into a temporary folder, checking their bytes field
 * by field, and extracting them again. The tests share one fixture that supplies the folder, the
 * archive name and the target folder, plus two helpers that configure an object before running
 * Compress or Extract. Corrupt archives are made by patching a good one at fixed header offsets,
 * so the layout checked in the first test underlies the later ones. Failure tests compare the
 * archive or the target with its state beforehand, since a failed or aborted run must leave both
 * as they were. The last tests split an archive over small volumes and read it back.
 */
#include "base/archive.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <functional>

using testsupport::TempDir;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does. Tests that must
// tell the two apart also ask QFileInfo::exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces old content. ASSERT_TRUE needs a function returning
// void, and on failure it leaves only this helper, so the calling test carries on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A linear congruential generator whose unsigned overflow wraps by definition, so a given size and
// seed yield the same bytes on each run. Tests can therefore rebuild the expected content instead
// of storing it. The data hardly compress, which keeps packed sizes close to the unpacked ones.
QByteArray Noise(int size, uint32_t seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        c = char(seed >> 24);
    }
    return bytes;
}

// Does no range check: four bytes must exist from the offset on, so callers working on fresh
// output assert the size first.
int32_t Int32At(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<int32_t>(bytes.constData() + offset);
}

// The non-const data() detaches the array, so a copy patched here does not alter the good bytes it
// was copied from.
void PutInt32At(QByteArray& bytes, qsizetype offset, int32_t value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// Decompresses with zlib itself rather than with the class under test, so a matching fault in its
// packing and unpacking cannot hide. A stream longer than the expected size fails with a zlib
// error; a shorter one shows up when the caller compares the result.
QByteArray Inflate(const QByteArray& packed, qsizetype size)
{
    // At least one byte of room is kept so that an expected size of 0 still provides an output
    // buffer.
    QByteArray out(qMax<qsizetype>(size, 1), '\0');
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size())),
        Z_OK);
    out.truncate(qsizetype(length));
    return out;
}

// Each test gets a fresh fixture, hence its own folder, and no archive exists until the test
// writes one.
class Archive : public ::testing::Test {
protected:
    // Puts the file below "quelle" and returns its full path, which is what the archive stores as
    // the name. Calling it again with the same name replaces the content.
    QString Source(const QString& name, const QByteArray& content)
    {
        const QString path = dir.file(QStringLiteral("quelle/") + name);
        WriteAll(path, content);
        return path;
    }

    // The file list is passed on each call because Compress leaves it empty. Without append, an
    // existing archive is replaced rather than extended.
    void Pack(TVaroCompress& archive, QStringList files, bool append = false)
    {
        archive.SetCompressedFile(archiveName);
        archive.SetFilesToProcess(files);
        archive.Compress(append);
    }

    // The defaults, first 0 and count -1, extract the whole archive. Options such as Overwrite or
    // PathLevels must be set on the object beforehand.
    void Unpack(TVaroCompress& archive, const QString& target, int first = 0, int count = -1)
    {
        archive.SetCompressedFile(archiveName);
        archive.ExtractDirectory = target;
        archive.Extract(first, count);
    }

    // Must stay declared before the two paths below, since members are initialised in declaration
    // order and both initialisers call dir.file.
    TempDir dir;
    QString archiveName = dir.file(QStringLiteral("sicherung/Backup_1.GAT"));
    // Ends in a slash because the tests append file names to it directly.
    QString target = dir.file(QStringLiteral("ziel/"));
};

} // namespace

TEST_F(Archive, ThreeFilesGiveHeadThenHeaderAndDataPerFile)
{
    // Three kinds of data: a very short text, a run that packs extremely well, and noise that
    // hardly packs at all.
    const QByteArray contents[] = { QByteArray("Hallo Welt"), QByteArray(3000, 'x'), Noise(500, 7) };
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << Source(QStringLiteral("datei%1.txt").arg(i + 1), contents[i]) + QStringLiteral(";Kommentar");
    // The half second checks that the stored date keeps milliseconds and does not round to whole
    // seconds.
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 30, 15, 500));
    {
        // The list entries carry ";Kommentar" behind the path, so the part before the first
        // semicolon is cut out to get the real file name.
        QFile first(files[0].section(';', 0, 0));
        ASSERT_TRUE(first.open(QIODevice::ReadWrite));
        ASSERT_TRUE(first.setFileTime(date, QFileDevice::FileModificationTime));
    }

    TVaroCompress archive;
    Pack(archive, files);
    const QByteArray bytes = ReadAll(archiveName);
    EXPECT_EQ(archive.ArchiveSize(), bytes.size());
    EXPECT_TRUE(archive.FilesToProcess().isEmpty());

    ASSERT_GE(bytes.size(), 5);
    EXPECT_EQ(Int32At(bytes, 0), 3);
    EXPECT_EQ(bytes[4], 0);
    // The head takes 5 bytes: a 4-byte file count and one byte that is 0 for an unsplit archive.
    // The first record follows at once.
    qsizetype header = 5;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_LE(header + 168, bytes.size());
        const QByteArray path = files[i].section(';', 0, 0).toUtf8();
        EXPECT_EQ(Int32At(bytes, header), i + 1); // index
        EXPECT_EQ(Int32At(bytes, header + 12), 0); // end volume
        EXPECT_EQ(uint8_t(bytes[header + 20]), path.size());
        EXPECT_EQ(bytes.mid(header + 21, path.size()), path);
        // The name field is 103 bytes long, from offset 21 to 123, and the rest behind the name
        // must be zero. A 40-byte path leaves 63 zero bytes.
        EXPECT_EQ(
            bytes.mid(header + 21 + path.size(), 103 - path.size()), QByteArray(103 - path.size(), '\0'));
        EXPECT_EQ(Int32At(bytes, header + 128), contents[i].size());
        const int32_t dataStart = Int32At(bytes, header + 132);
        const int32_t packedSize = Int32At(bytes, header + 136);
        // With a name that fits its field, the data follow the 168-byte record directly. For the
        // first file that is 5 + 168 = 173.
        EXPECT_EQ(dataStart, header + 168);
        EXPECT_EQ(Int32At(bytes, header + 16), dataStart + packedSize - 1); // last data byte
        EXPECT_EQ(Int32At(bytes, header + 124), dataStart + packedSize); // next header
        EXPECT_EQ(Int32At(bytes, header + 140), 0); // start volume
        // These bytes stay zero for short names; a name too long for its field puts its length at
        // offset 148, within this range.
        EXPECT_EQ(bytes.mid(header + 144, 24), QByteArray(24, '\0'));
        const QByteArray packed = bytes.mid(dataStart, packedSize);
        EXPECT_EQ(uint8_t(packed[0]), 0x78); // zlib head of level 9
        EXPECT_EQ(uint8_t(packed[1]), 0xDA);
        EXPECT_EQ(Inflate(packed, contents[i].size()), contents[i]);
        // Moves on by the data's real end, which was compared with the stored next-header offset
        // above, so the loop also proves that the entries lie without gaps.
        header = dataStart + packedSize;
    }
    EXPECT_EQ(header, bytes.size());

    double fileDate;
    // The date lies at offset 4 of the first record, thus at byte 9 of the file, where a double is
    // not aligned; memcpy reads it without an unaligned access.
    std::memcpy(&fileDate, bytes.constData() + 5 + 4, 8);
    // The value counts days, with the time as a fraction: 14:30:15.5 is 52215.5 seconds, divided
    // by 86400. The tolerance of 1e-8 days is about 0.86 ms, so an error of a whole millisecond
    // fails.
    EXPECT_NEAR(fileDate, 45356.0 + (14 * 3600 + 30 * 60 + 15.5) / 86400.0, 1e-8); // 2024-03-05 14:30:15.5

    TVaroCompress reader;
    Unpack(reader, target);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadAll(target + QStringLiteral("datei%1.txt").arg(i + 1)), contents[i]);
    // Extraction must put the stored date back on the file, including its milliseconds.
    EXPECT_EQ(QFileInfo(target + "datei1.txt").lastModified(), date);
}

// One file "a.txt" holding "Hallo", dated 2024-03-05 12:00, written by hand from the format.
QByteArray HandWrittenArchive()
{
    using testsupport::Hex;
    // The offsets follow from the sizes: 5 + 168 = 173 for the data start, 173 + 13 = 186 for the
    // next header, and 185 for the last data byte. The name field is 5 + 98 = 103 bytes.
    return Hex("01000000 00") // count 1, plain archive
        + Hex("01000000") // index
        + Hex("00000000 9025E640") // 45356.5 days
        + Hex("00000000") // end volume
        + Hex("B9000000") // last data byte 185
        + Hex("05") + QByteArray("a.txt") + QByteArray(98, '\0') //
        + Hex("BA000000") // next header 186
        + Hex("05000000") // unpacked size
        + Hex("AD000000") // data start 173
        + Hex("0D000000") // packed size 13
        + Hex("00000000") // start volume
        + QByteArray(24, '\0') //
        + Hex("78DA F348CCC9C90700 057C01F1"); // zlib stream of "Hallo" at level 9
}

// Checks both directions against fixed bytes, so a reader and a writer that share the same mistake
// cannot pass together.
TEST_F(Archive, HandWrittenArchiveIsReadAndWrittenAlike)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(12, 0));
    WriteAll(archiveName, HandWrittenArchive());
    TVaroCompress reader;
    Unpack(reader, target);
    EXPECT_EQ(ReadAll(target + "a.txt"), "Hallo");
    EXPECT_EQ(QFileInfo(target + "a.txt").lastModified(), date);

    const QString previous = QDir::currentPath();
    // The archive stores the name as it was passed, so the file has to be given as plain "a.txt",
    // relative to the current folder, to match the handwritten bytes.
    ASSERT_TRUE(QDir::setCurrent(target));
    {
        QFile file("a.txt");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }
    TVaroCompress writer;
    Pack(writer, { "a.txt" });
    // The current folder belongs to the whole process, so it is put back before later tests run.
    QDir::setCurrent(previous);
    EXPECT_EQ(ReadAll(archiveName).toHex(' '), HandWrittenArchive().toHex(' '));
}

// The index in a record counts within one Compress call, not over the archive. The position passed
// to GetFileStats is what identifies an entry, here 0 to 4.
TEST_F(Archive, AppendingTwoToThreeGivesFiveWithTheNewOnesNumberedFromOne)
{
    TVaroCompress archive;
    Pack(archive, { Source("a", "1"), Source("b", "22"), Source("c", "333") });
    Pack(archive, { Source("d", "4444"), Source("e", "55555") }, true);

    TVaroCompress reader;
    reader.SetCompressedFile(archiveName);
    ASSERT_EQ(reader.GetFileCount(), 5);
    const int indices[] = { 1, 2, 3, 1, 2 };
    for (int i = 0; i < 5; ++i) {
        TlzhFileStats stats;
        reader.GetFileStats(i, stats);
        EXPECT_EQ(stats.Header.Index, indices[i]);
        // The contents are 1 to 5 bytes long, so each size reveals the order of the entries, and
        // the total of 1+2+3+4+5 = 15 must be the same in each one.
        EXPECT_EQ(stats.UnpackedSize, i + 1);
        EXPECT_EQ(stats.TotalUnpackedSize, 15);
    }
    Unpack(reader, target);
    EXPECT_EQ(ReadAll(target + "e"), "55555");
    EXPECT_EQ(ReadAll(target + "a"), "1");
}

// An empty input still yields a full zlib stream: 2 bytes of head, 2 of an empty final block and 4
// of checksum. With no unpacked bytes to divide by, the ratio is defined as 0.
TEST_F(Archive, EmptyFileIsAnEightByteStreamWithRatioZero)
{
    TVaroCompress archive;
    TlzhFileStats after;
    archive.OnAfterAdding = [&](TVaroCompress&, const TlzhFileStats& stats) { after = stats; };
    Pack(archive, { Source("leer.txt", "") });
    EXPECT_EQ(after.UnpackedSize, 0);
    EXPECT_EQ(after.PackedSize, 8);
    EXPECT_EQ(after.Ratio, 0);
    EXPECT_EQ(after.Header.PackedSize, 8);

    // The old content makes the size check meaningful: the empty entry must actually replace the
    // file, not be skipped for having no data.
    WriteAll(target + "leer.txt", "alter Inhalt");
    TVaroCompress reader;
    Unpack(reader, target);
    EXPECT_TRUE(QFileInfo::exists(target + "leer.txt"));
    EXPECT_EQ(QFileInfo(target + "leer.txt").size(), 0);
}

// A zlib stream takes at least 8 bytes, so one byte of input grows more than eightfold and the
// ratio would exceed the upper limit of 255.
TEST_F(Archive, RatioOfATinyFileIsClampedTo255)
{
    TVaroCompress archive;
    TlzhFileStats after;
    archive.OnAfterAdding = [&](TVaroCompress&, const TlzhFileStats& stats) { after = stats; };
    Pack(archive, { Source("eins.txt", "x") });
    EXPECT_EQ(after.Ratio, 255);
}

// OnReplace reports files about to be replaced, so under owNever it must stay silent even though
// a.txt exists.
TEST_F(Archive, OverwriteNeverKeepsExistingFilesAndAskNoReplace)
{
    TVaroCompress archive;
    Pack(archive, { Source("a.txt", "neu a"), Source("b.txt", "neu b") });
    WriteAll(target + "a.txt", "alt a");

    int replaced = 0;
    TVaroCompress reader;
    reader.OnReplace = [&](TVaroCompress&, const TlzhFileStats&) { ++replaced; };
    reader.Overwrite = owNever;
    Unpack(reader, target);
    EXPECT_EQ(ReadAll(target + "a.txt"), "alt a");
    EXPECT_EQ(ReadAll(target + "b.txt"), "neu b");
    EXPECT_EQ(replaced, 0);

    reader.Overwrite = owAlways;
    Unpack(reader, target);
    EXPECT_EQ(ReadAll(target + "a.txt"), "neu a");
    // Both files exist by now, since the first run created b.txt, so the handler runs twice.
    EXPECT_EQ(replaced, 2);
}

// The archived file is dated 2020-06-01. An existing file from 2021 is newer and stays, while one
// from 2019 is older and gives way.
TEST_F(Archive, OverwriteByDateReplacesOnlyOlderFiles)
{
    const QString source = Source("a.txt", "archiviert");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime(QDate(2020, 6, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
    }
    TVaroCompress archive;
    Pack(archive, { source });

    struct Case {
        QDate existing;
        const char* expected;
    };
    for (const Case& c : { Case { QDate(2021, 1, 1), "neuer" }, Case { QDate(2019, 1, 1), "archiviert" } }) {
        // Written anew in each round, because writing sets the current date and the previous round
        // may have changed the content.
        WriteAll(target + "a.txt", "neuer");
        QFile file(target + "a.txt");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime(c.existing, QTime(0, 0)), QFileDevice::FileModificationTime);
        file.close();
        TVaroCompress reader;
        reader.Overwrite = owDate;
        Unpack(reader, target);
        EXPECT_EQ(ReadAll(target + "a.txt"), c.expected);
    }
}

TEST_F(Archive, DamagedEntryRaisesAndTheExistingTargetSurvives)
{
    // The noise comes first and hardly packs, so the stream is some 20000 bytes long and the bytes
    // 100 to 139 damaged below lie well inside it.
    const QByteArray content = Noise(20000, 3) + QByteArray(20000, 'a');
    TVaroCompress archive;
    Pack(archive, { Source("bild.zbf", content) });
    const QByteArray good = ReadAll(archiveName);
    const int32_t dataStart = Int32At(good, 5 + 132);

    QByteArray damaged = good;
    for (int i = 100; i < 140; ++i)
        damaged[dataStart + i] = char(0xFF);
    WriteAll(archiveName, damaged);
    WriteAll(target + "bild.zbf", "gute alte Datei");
    {
        TVaroCompress reader;
        EXPECT_THROW(Unpack(reader, target), EDecompressionError);
        EXPECT_TRUE(reader.Abort);
    }
    EXPECT_EQ(ReadAll(target + "bild.zbf"), "gute alte Datei");

    QByteArray wrongSize = good;
    // Offset 128 holds the unpacked size. The stream itself is intact but yields 40000 bytes where
    // the record now claims 40001, so the size comparison is what must fail.
    PutInt32At(wrongSize, 5 + 128, content.size() + 1);
    WriteAll(archiveName, wrongSize);
    {
        TVaroCompress reader;
        EXPECT_THROW(Unpack(reader, target), EVCWrongDecompressedSize);
    }
    EXPECT_EQ(ReadAll(target + "bild.zbf"), "gute alte Datei");

    // Offset 16 names the last data byte inclusively, so only 51 bytes of the stream remain
    // readable although the packed size field is unchanged.
    QByteArray truncated = good;
    PutInt32At(truncated, 5 + 16, dataStart + 50); // the data end early
    WriteAll(archiveName, truncated);
    {
        TVaroCompress reader;
        EXPECT_THROW(Unpack(reader, target), EVCWrongDecompressedSize);
    }
    EXPECT_EQ(ReadAll(target + "bild.zbf"), "gute alte Datei");
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList { "bild.zbf" }); // no temporary left
}

TEST_F(Archive, EntriesThatWouldLeaveTheTargetFolderAreRefused)
{
    TVaroCompress archive;
    Pack(archive,
        { Source("Layouts/gut.gal", "gut"), Source("Layouts/boese1.gal", "x"),
            Source("Layouts/boese2.gal", "y") });
    QByteArray bytes = ReadAll(archiveName);
    // Rewrite the stored names of the second and third entries.
    auto rename = [&](int entry, const QByteArray& name) {
        // Reaches the entry by following the next-header offsets, as data of varying length lie
        // between the records.
        qsizetype header = 5;
        for (int i = 0; i < entry; ++i)
            header = Int32At(bytes, header + 124);
        bytes[header + 20] = char(name.size());
        // Replaces exactly 103 bytes with 103 bytes, zero-padded, so no later offset in the
        // archive shifts.
        bytes.replace(header + 21, 103, QByteArray(name + QByteArray(103 - name.size(), 0)));
    };
    rename(1, "C:\\Daten\\..\\..\\boese1.gal");
    rename(2, "/home/x/../..");
    WriteAll(archiveName, bytes);

    TVaroCompress reader;
    // Two levels keep the last two folders of a stored name. For the second entry these are ".."
    // and "..", which would lead out of the target folder.
    reader.PathLevels = 2;
    try {
        Unpack(reader, target);
        ADD_FAILURE() << "no error";
    } catch (const EVCUnsafePath& e) {
        EXPECT_TRUE(e.Message().contains("boese1.gal")) << e.what();
    }
    // The entry before the refused one was already extracted and stays.
    EXPECT_EQ(ReadAll(target + "quelle/Layouts/gut.gal"), "gut");
    EXPECT_FALSE(QFileInfo::exists(dir.file("boese1.gal")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("ziel/boese1.gal")));
    // Looks at the whole temporary folder, so a file that escaped under an unexpected name would
    // be noticed too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        (QStringList { "quelle", "sicherung", "ziel" }));
}

// A name set by the handler is not refused: its folder part is dropped, and only "raus.txt" is
// used below the target folder.
TEST_F(Archive, HandlerChosenTargetNamesStayInsideTheTargetFolder)
{
    TVaroCompress archive;
    Pack(archive, { Source("a.txt", "A") });
    TVaroCompress reader;
    reader.OnBeforeExtracting
        = [](TVaroCompress& a, const TlzhFileStats&) { a.TargetName = "../../raus.txt"; };
    Unpack(reader, target);
    EXPECT_EQ(ReadAll(target + "raus.txt"), "A");
    EXPECT_FALSE(QFileInfo::exists(dir.file("raus.txt")));
}

TEST_F(Archive, LongNamesAreStoredWholeBehindTheirHeaderAndOldReadersFindAShortForm)
{
    // The folders make the path far longer than the 103-byte name field, while each single
    // component stays within the 255 bytes that common file systems allow.
    const QString deep = QString(60, 'd') + "/" + QString(60, 'e') + "/Layouts/";
    const QString longName
        = QString(60, QChar(0x00FC)) + QString(130, 'x') + ".gal"; // 194 characters, 254 bytes
    const QString longPath = Source(deep + longName, "Karte");
    const QString shortPath = Source("kurz.txt", "k");

    TVaroCompress archive;
    Pack(archive, { longPath, shortPath });
    TVaroCompress reader;
    reader.SetCompressedFile(archiveName);
    TlzhFileStats stats;
    reader.GetFileStats(0, stats);
    EXPECT_EQ(stats.FileName, longPath);
    reader.GetFileStats(1, stats);
    EXPECT_EQ(stats.FileName, shortPath);
    // One level keeps just the folder directly above the file: "Layouts" for the long name and
    // "quelle" for the short one.
    reader.PathLevels = 1;
    Unpack(reader, target);
    EXPECT_EQ(ReadAll(target + "Layouts/" + longName), "Karte");
    EXPECT_EQ(ReadAll(target + "quelle/kurz.txt"), "k");

    // The record's own field holds the end of the file name, the whole name follows the record,
    // and the data start behind it.
    const QByteArray bytes = ReadAll(archiveName);
    const QByteArray record = bytes.mid(5, TFileHeader::RecordSize);
    const int fieldLength = uint8_t(record[20]);
    EXPECT_LE(fieldLength, TFileHeader::MaxNameBytes);
    // The last 134 bytes of the name are ASCII, so the shortened form falls within them and can be
    // compared as an ending of the name.
    EXPECT_TRUE(longName.endsWith(DecodeStoredName(record.mid(21, fieldLength))));
    const QByteArray whole = longPath.toUtf8();
    // Offset 148 holds the length in bytes, not characters; each ü counts twice here.
    EXPECT_EQ(qFromLittleEndian<int32_t>(record.constData() + 148), whole.size());
    EXPECT_EQ(bytes.mid(5 + TFileHeader::RecordSize, whole.size()), whole);
    // The name sits between record and data, so the data start moves back by its length. Readers
    // must use this field rather than add 168 to the record's position.
    EXPECT_EQ(
        qFromLittleEndian<int32_t>(record.constData() + 132), 5 + TFileHeader::RecordSize + whole.size());

    // Only a name past what any file system allows is refused.
    EXPECT_EQ(StoredNameFor(longPath), longPath);
    EXPECT_THROW(StoredNameFor(QString(5000, 'f') + "/n.gal"), EVCTooLarge);
}

TEST(ArchiveNames, WindowsCodePageWhenPossibleElseUtf8)
{
    struct Case {
        QString name;
        QByteArray stored;
    };
    // The second name is valid in the code page only: 0xFC cannot occur in UTF-8, which lets
    // decoding tell the two apart. Its literal is split because the hex escape \xDF would
    // otherwise take in the following "e". In the last name, the code-page bytes C3 BC would
    // decode as "ü", so UTF-8 is stored instead.
    const Case cases[] = {
        { "Layouts/Karte.gal", "Layouts/Karte.gal" },
        { "Grüße €.txt",
            "Gr\xFC\xDF"
            "e \x80.txt" },
        { "Привет.txt", QStringLiteral("Привет.txt").toUtf8() },
        { "Ã¼.txt", QStringLiteral("Ã¼.txt").toUtf8() }, // its code-page bytes would read as UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeStoredName(c.name), c.stored) << c.name.toStdString();
        EXPECT_EQ(DecodeStoredName(c.stored), c.name);
    }
}

// The missing file is the second in the list, so the valid first one must not have reached the
// archive either. Unlike an abort by a handler, this failure throws, but Abort is set in both
// cases.
TEST_F(Archive, MissingSourceNamesTheFileAndLeavesTheArchiveAlone)
{
    TVaroCompress archive;
    Pack(archive, { Source("a.txt", "A") });
    const QByteArray before = ReadAll(archiveName);
    TVaroCompress second;
    try {
        Pack(second, { Source("b.txt", "B"), dir.file("fehlt.txt") });
        ADD_FAILURE() << "no error";
    } catch (const EVCCouldNotOpenFile& e) {
        EXPECT_EQ(e.FileName(), dir.file("fehlt.txt"));
        EXPECT_TRUE(e.Message().startsWith("Could not open the following file: " + dir.file("fehlt.txt")));
    }
    EXPECT_TRUE(second.Abort);
    EXPECT_EQ(ReadAll(archiveName), before);
}

TEST_F(Archive, AFailedRewriteLeavesTheOldArchiveWholeAndNoTemporaryFile)
{
    TVaroCompress first;
    Pack(first, { Source("alt.txt", Noise(50000, 7)) });
    const QByteArray before = ReadAll(archiveName);
    // The folder listing taken before the failing runs is compared afterwards, which exposes
    // leftover files whatever their names.
    const QStringList folder = QDir(QFileInfo(archiveName).path()).entryList(QDir::Files);
    const QString second = Source("zwei.txt", "zwei");

    struct Case {
        const char* Name;
        std::function<void(TVaroCompress&)> Arrange;
        bool Throws;
    } cases[] = {
        { "source removed mid-way",
            [&](TVaroCompress& a) {
                // The source still exists when Compress starts and vanishes after the first file
                // was added, so the failure comes when part of the new archive has been produced.
                a.OnAfterAdding = [&](TVaroCompress&, const TlzhFileStats&) { QFile::remove(second); };
            },
            true },
        { "aborted",
            [](TVaroCompress& a) {
                a.OnStatus = [](TVaroCompress& b, const TlzhFileStats&) { b.Abort = true; };
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first case deletes this file, so it is created again for each case.
        Source("zwei.txt", "zwei");
        TVaroCompress archive;
        c.Arrange(archive);
        if (c.Throws)
            EXPECT_THROW(Pack(archive, { Source("neu.txt", Noise(300000, 3)), second }), EVCCouldNotOpenFile);
        else
            EXPECT_NO_THROW(Pack(archive, { Source("neu.txt", Noise(300000, 3)), second }));
        EXPECT_EQ(ReadAll(archiveName), before);
        EXPECT_EQ(QDir(QFileInfo(archiveName).path()).entryList(QDir::Files), folder);
    }

    // A complete rewrite takes the old archive's place.
    TVaroCompress complete;
    Pack(complete, { Source("neu.txt", "neu") });
    EXPECT_NE(ReadAll(archiveName), before);
    EXPECT_EQ(QDir(QFileInfo(archiveName).path()).entryList(QDir::Files), folder);
    TVaroCompress reader;
    reader.SetCompressedFile(archiveName);
    // The count of 1 shows that a run without append drops the old entry instead of adding to it.
    EXPECT_EQ(reader.GetFileCount(), 1);
}

TEST_F(Archive, AFailedAppendLeavesTheArchiveAsItWas)
{
    TVaroCompress first;
    Pack(first, { Source("alt.txt", Noise(20000, 5)) });
    const QByteArray before = ReadAll(archiveName);
    const QString big = Source("gross.txt", Noise(200000, 9));

    // The disk fills while the new data is copied in: the error names the full disk.
    {
        TVaroCompress archive;
        // The noise barely packs: about 20000 old bytes plus 200000 new ones exceed 210000, while
        // the new data alone stay below it. The limit therefore strikes when both are joined in
        // one file.
        const testsupport::FileSizeLimit full(210000);
        try {
            Pack(archive, { Source("klein.txt", "klein"), big }, true);
            ADD_FAILURE() << "no error";
        } catch (const EVCDiskFull& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Der Datenträger ist voll"))) << e.what();
        }
    }
    EXPECT_EQ(ReadAll(archiveName), before);

    // Stopped half-way by the user.
    TVaroCompress aborted;
    // Stops between the two files, so "eins.txt" is already packed but must not appear in the
    // archive.
    aborted.OnAfterAdding = [](TVaroCompress& a, const TlzhFileStats&) { a.Abort = true; };
    EXPECT_NO_THROW(Pack(aborted, { Source("eins.txt", "1"), big }, true));
    EXPECT_EQ(ReadAll(archiveName), before);

    TVaroCompress complete;
    Pack(complete, { big }, true);
    TVaroCompress reader;
    reader.SetCompressedFile(archiveName);
    // Only the old entry and this one count; the two failed appends left nothing behind.
    ASSERT_EQ(reader.GetFileCount(), 2);
    Unpack(reader, target);
    EXPECT_EQ(ReadAll(target + "gross.txt"), Noise(200000, 9));
}

// Sizes and offsets are stored as signed 32-bit numbers, at most 2147483647. The test file has
// 2147483648 bytes, exactly one too many.
TEST_F(Archive, FilesBeyondTheFormatsTwoGigabytesAreRefused)
{
    TVaroCompress first;
    Pack(first, { Source("alt.txt", "alt") });
    const QByteArray before = ReadAll(archiveName);
    // A sparse file: 2^31 bytes claimed, hardly any stored.
    const QString huge = dir.file(QStringLiteral("quelle/gross.bin"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1) << 31));
    file.close();
    TVaroCompress archive;
    try {
        Pack(archive, { Source("klein.txt", "klein"), huge });
        ADD_FAILURE() << "no error";
    } catch (const EVCTooLarge& e) {
        EXPECT_TRUE(e.Message().contains("gross.bin"));
    }
    EXPECT_EQ(ReadAll(archiveName), before);
}

TEST_F(Archive, DamagedTablesRaiseWithoutHugeAllocations)
{
    struct Case {
        QByteArray bytes;
        const char* expected;
    };
    // The count bytes read as 2147483647 while no record follows, so the table must be checked
    // against the real file size before memory is reserved. The explicit length of 5 is needed
    // because the literal contains a zero byte.
    QByteArray hugeCount("\xFF\xFF\xFF\x7F\x00", 5);
    QByteArray badName = QByteArray("\x01\x00\x00\x00\x00", 5) + QByteArray(168, '\0');
    // Offset 20 of the record is the name length; 200 is more than the 103 bytes of the field.
    badName[5 + 20] = char(200);
    const Case cases[] = {
        { QByteArray("\x01\x00", 2), "Could not read the file headers" },
        { hugeCount, "Could not read the file headers" },
        { badName, "Could not read the file headers" },
    };
    for (const Case& c : cases) {
        WriteAll(archiveName, c.bytes);
        TVaroCompress reader;
        reader.SetCompressedFile(archiveName);
        try {
            reader.GetFileCount();
            ADD_FAILURE() << "no error";
        } catch (const EVCFH& e) {
            EXPECT_TRUE(e.Message().startsWith(c.expected)) << e.what();
        }
    }
    TVaroCompress missing;
    missing.SetCompressedFile(dir.file("fehlt.GAT"));
    EXPECT_THROW(missing.GetFileCount(), EVCCouldNotOpenCompressedFile);
    TlzhFileStats stats;
    // Five zero bytes form a valid archive with no files, so reading the table succeeds and the
    // index 0 itself is what gets rejected.
    WriteAll(archiveName, QByteArray(5, '\0'));
    missing.SetCompressedFile(archiveName);
    try {
        missing.GetFileStats(0, stats);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Tried to access the 0th file. This file is not defined");
    }
}

// An abort by a handler is no error: nothing is thrown, OnAborted runs once, and the file in
// progress is not reported as added.
TEST_F(Archive, AbortFromStatusEndsQuietlyWithOnAborted)
{
    int aborted = 0;
    int afterAdding = 0;
    TVaroCompress archive;
    archive.OnStatus = [](TVaroCompress& a, const TlzhFileStats&) { a.Abort = true; };
    archive.OnAborted = [&](TVaroCompress&) { ++aborted; };
    archive.OnAfterAdding = [&](TVaroCompress&, const TlzhFileStats&) { ++afterAdding; };
    EXPECT_NO_THROW(Pack(archive, { Source("a", Noise(200000, 1)), Source("b", "B") }));
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(afterAdding, 0);
    EXPECT_TRUE(archive.Abort);

    TVaroCompress complete;
    Pack(complete, { Source("a", Noise(200000, 1)), Source("b", "B") });
    TVaroCompress reader;
    // The copied handlers still refer to the same counter, so the second abort raises it from 1 to
    // 2.
    reader.OnStatus = archive.OnStatus;
    reader.OnAborted = archive.OnAborted;
    EXPECT_NO_THROW(Unpack(reader, target));
    EXPECT_EQ(aborted, 2);
    // File "a" was already being extracted when the abort came, so its partial output must be gone
    // as well.
    EXPECT_FALSE(QFileInfo::exists(target + "a"));
    EXPECT_FALSE(QFileInfo::exists(target + "b"));
}

TEST_F(Archive, ProgressReachesAHundredPercent)
{
    TVaroCompress archive;
    TlzhFileStats last;
    archive.OnStatus = [&](TVaroCompress&, const TlzhFileStats& stats) { last = stats; };
    Pack(archive, { Source("a", Noise(150000, 2)), Source("b", QByteArray(1000, 'b')) });
    EXPECT_EQ(last.TotalPercent, 100);
    // 150000 + 1000 unpacked bytes: progress is measured on the source data, not on the packed
    // size.
    EXPECT_EQ(last.TotalBytesDone, 151000);
    EXPECT_EQ(last.FilePercent, 100);
    // The final report still belongs to the second file, so the value is 1 and not 2.
    EXPECT_EQ(last.FileComplete, 1);
}

namespace {

// Volumes of a fixed capacity, so that a volume fills in the middle of a chunk.
class TSmallDisks : public TVaroCompress {
public:
    qint64 Capacity = 0;

protected:
    // Passes on only what fits and returns the shorter count, which is how the base class learns
    // that a volume is full. With 10000 bytes of capacity and 8192 already written, only 1808
    // bytes of the next 8192 go in. A position past the capacity gives room 0 instead of a
    // negative size.
    qint64 WriteVolume(QFile& volume, const char* data, qint64 size) override
    {
        const qint64 room = std::max<qint64>(Capacity - volume.pos(), 0);
        return TVaroCompress::WriteVolume(volume, data, std::min(size, room));
    }
};

} // namespace

TEST_F(Archive, VolumesContinueTheChunkThatFilledTheDisk)
{
    const QByteArray contents[] = { Noise(20000, 11), QByteArray("klein"), Noise(25000, 12) };
    TVaroCompress archive;
    Pack(archive,
        { Source("eins.bin", contents[0]), Source("zwei.txt", contents[1]),
            Source("drei.bin", contents[2]) });

    const QByteArray plain = ReadAll(archiveName);
    // The split archive has the same head, records and packed data, only arranged differently, so
    // its total size can be worked out from the plain one.
    qint64 total = 5 + 3 * 168;
    for (qsizetype header = 5; header < plain.size(); header = Int32At(plain, header + 124))
        total += Int32At(plain, header + 136);
    // Rounds up: 45600 bytes would need (45600 + 9999) / 10000 = 5 volumes, the last holding 5600.
    const int volumes = int((total + 9999) / 10000);
    ASSERT_GE(volumes, 4);

    const QString disks = dir.file("disketten");
    QList<int> asked;
    TSmallDisks splitter;
    splitter.FileSuffix = "GAT";
    splitter.Capacity = 10000; // not a multiple of the 8 KB chunks
    splitter.OnNewDisk = [&](TVaroCompress&, int number, QString& path, bool again) {
        asked << number;
        EXPECT_FALSE(again);
        EXPECT_EQ(path, disks);
    };
    splitter.SetCompressedFile(archiveName);
    splitter.SplitToVolumes(disks, "Sicherung.GAT");
    QList<int> expectedAsks;
    for (int i = 1; i <= volumes; ++i)
        expectedAsks << i;
    EXPECT_EQ(asked, expectedAsks);
    // Later volumes take their number as suffix, while the first keeps "GAT" and is checked
    // separately below. Each one but the last must be filled to the byte, which fails if the rest
    // of a cut chunk is lost or a whole chunk is moved on.
    for (int i = 2; i < volumes; ++i)
        EXPECT_EQ(QFileInfo(disks + QStringLiteral("/Sicherung.%1").arg(i)).size(), 10000);
    EXPECT_EQ(QFileInfo(disks + QStringLiteral("/Sicherung.%1").arg(volumes)).size(),
        total - (volumes - 1) * 10000);

    const QByteArray first = ReadAll(disks + "/Sicherung.GAT");
    ASSERT_EQ(first.size(), 10000);
    EXPECT_EQ(Int32At(first, 0), 3);
    // The fifth byte is 1 for a split archive.
    EXPECT_EQ(first[4], 1);
    bool spansVolumes = false;
    for (int i = 0; i < 3; ++i) {
        const qsizetype header = 5 + i * 168;
        // All records stand together at the start of the first volume, with the data after them,
        // unlike the plain layout where data follow each record.
        EXPECT_EQ(Int32At(first, header + 124), header + 168); // next header follows the record
        const int32_t startVolume = Int32At(first, header + 140);
        const int32_t endVolume = Int32At(first, header + 12);
        // Volumes count from 1; the 0 found in plain archives does not occur here.
        EXPECT_GE(startVolume, 1);
        spansVolumes |= endVolume > startVolume;
    }
    EXPECT_TRUE(spansVolumes);

    // Removes the plain archive so that the content can only come from the volumes.
    QFile::remove(archiveName);
    TVaroCompress reader;
    reader.FileSuffix = "GAT";
    reader.SetCompressedFile(disks + "/Sicherung.GAT");
    ASSERT_EQ(reader.GetFileCount(), 3);
    reader.ExtractDirectory = target;
    // Called directly because Unpack would point the reader back at archiveName. No OnNewDisk
    // handler is needed while the volumes lie side by side.
    reader.Extract(0, -1);
    EXPECT_EQ(ReadAll(target + "eins.bin"), contents[0]);
    EXPECT_EQ(ReadAll(target + "zwei.txt"), contents[1]);
    EXPECT_EQ(ReadAll(target + "drei.bin"), contents[2]);
}

TEST_F(Archive, MissingVolumeIsAskedForUntilFoundCancelledOrGivenUp)
{
    // With head and record this packs to more than 10000 but less than 20000 bytes, so exactly two
    // volumes arise and only number 2 can be missing.
    const QByteArray content = Noise(15000, 11);
    TVaroCompress archive;
    Pack(archive, { Source("eins.bin", content) });
    const QString disks = dir.file("disketten");
    TSmallDisks splitter;
    splitter.FileSuffix = "GAT";
    splitter.Capacity = 10000;
    // Does nothing, yet has to be assigned: splitting without a handler throws, as the end of this
    // test shows.
    splitter.OnNewDisk = [](TVaroCompress&, int, QString&, bool) {};
    splitter.SetCompressedFile(archiveName);
    splitter.SplitToVolumes(disks, "Sicherung.GAT");
    const QString otherDisk = dir.file("andere");
    QDir().mkpath(otherDisk);
    ASSERT_TRUE(QFile::rename(disks + "/Sicherung.2", otherDisk + "/Sicherung.2"));

    enum Answer { Nothing, OtherFolder, Cancel };
    // OtherFolder comes last because it is the one answer that creates the target file, and the
    // other two expect it to be absent.
    for (Answer answer : { Nothing, Cancel, OtherFolder }) {
        SCOPED_TRACE(int(answer));
        int asked = 0;
        int aborted = 0;
        TVaroCompress reader;
        reader.FileSuffix = "GAT";
        reader.OnNewDisk = [&](TVaroCompress& a, int number, QString& path, bool again) {
            EXPECT_EQ(number, 2);
            // The flag is false on the first request for a volume and true on each repeat.
            EXPECT_EQ(again, asked > 0);
            EXPECT_EQ(path, disks);
            ++asked;
            if (answer == OtherFolder)
                path = otherDisk;
            if (answer == Cancel)
                a.Abort = true;
        };
        reader.OnAborted = [&](TVaroCompress&) { ++aborted; };
        reader.SetCompressedFile(disks + "/Sicherung.GAT");
        reader.ExtractDirectory = target;
        if (answer == Nothing) {
            EXPECT_THROW(reader.Extract(0, -1), Exception);
            // Without a useful answer the reader gives up with an exception after the fourth
            // request instead of asking forever.
            EXPECT_EQ(asked, 4);
        } else {
            EXPECT_NO_THROW(reader.Extract(0, -1));
            EXPECT_EQ(asked, 1);
        }
        EXPECT_EQ(aborted, answer == Cancel ? 1 : 0);
        // A missing file reads as empty, so this also shows that the part taken from the first
        // volume was not left behind.
        EXPECT_EQ(ReadAll(target + "eins.bin"), answer == OtherFolder ? content : QByteArray());
    }

    TSmallDisks noHandler;
    noHandler.Capacity = 10000;
    noHandler.SetCompressedFile(archiveName);
    EXPECT_THROW(noHandler.SplitToVolumes(disks, "Sicherung.GAT"), EVCNewDiskEventNotAssigned);
}
