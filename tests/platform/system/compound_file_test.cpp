/*
 * Builds compound files in memory, opens them with TCompoundFile and compares what it reads with
 * what was put in. Sound files must give back each stream byte for byte; damaged ones must be
 * refused, at opening or at reading, with a message. The last test goes one level up and decodes
 * the object presentations held in such streams. BuildCompoundFile also returns where it put
 * things, which lets the damage be aimed at single table and directory entries.
 */
#include "platform/system/compound_file.h"

#include "tests/platform/system/compound_file_builder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cfbtest;

namespace {

QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    // The values repeat only after 256 bytes, so neighbouring 64-byte mini sectors differ and a
    // mix-up of them shows. The seed tells the streams apart.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

} // namespace

TEST(CompoundFileTest, StreamsOnEitherSideOfTheMiniCutoffReadBackExactly)
{
    // Below 4096 bytes streams live in the mini stream, from 4096 on in sectors of their own.
    const std::vector<TStreamSpec> streams {
        { QStringLiteral("leer"), {} },
        { QStringLiteral("\002OlePres000"), Pattern(1, 1) },
        { QStringLiteral("Genau64"), Pattern(64, 2) },
        { QStringLiteral("Mitte"), Pattern(100, 3) },
        { QStringLiteral("Knapp"), Pattern(4095, 4) },
        { QStringLiteral("Grenze"), Pattern(4096, 5) },
        { QStringLiteral("Groß"), Pattern(5000, 6) },
    };
    // 64 bytes fill one mini sector exactly, 100 need a second one padded with zeros, and 5000
    // need ten sectors, the last holding 392 bytes. The reader has to cut the padding off by the
    // size in the directory entry.
    const TCompoundFixture file = BuildCompoundFile(streams);
    TCompoundFile reader;
    QString error;
    ASSERT_TRUE(reader.Open(file.Bytes, &error)) << error.toStdString();
    QStringList names;
    for (const auto& s : streams)
        names.append(s.Name);
    // The builder makes each stream the right sibling of the one before, so walking the siblings
    // gives the order of the list.
    EXPECT_EQ(reader.RootStreamNames(), names);
    for (const auto& s : streams) {
        // Filled beforehand, so that the empty stream shows that reading replaces the old content.
        QByteArray bytes("vorher");
        ASSERT_TRUE(reader.ReadRootStream(s.Name, bytes, &error)) << s.Name.toStdString();
        EXPECT_EQ(bytes, s.Data) << s.Name.toStdString();
    }
    QByteArray bytes;
    EXPECT_FALSE(reader.ReadRootStream(QStringLiteral("fehlt"), bytes, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("fehlt")));
}

TEST(CompoundFileTest, DamagedFilesAreRefusedWithAMessage)
{
    // Streams: a mini stream "klein" (two mini sectors) and a large one "groß" (ten sectors).
    const TCompoundFixture good = BuildCompoundFile(
        { { QStringLiteral("klein"), Pattern(100, 1) }, { QStringLiteral("groß"), Pattern(5000, 2) } });
    // The table is sector 0, the directory 1, the mini table 2 and the mini stream 3, so this is
    // sector 4 and the chain runs to 13, which is big + 9.
    const uint32_t big = good.StreamStart[1];
    struct TCase {
        const char* name;
        std::function<void(TCompoundFixture&)> damage;
        bool opens; // the file opens, but reading the damaged stream fails
    };
    // Put32 at 30 changes the sector shift from 9 to 16 and leaves the mini shift at 6; 44 is the
    // count of table sectors, 76 the number of the first. Within a directory entry 66 is the type,
    // 72 the right sibling and 120 the size. Entry 2 is the large stream, as the root is 0.
    const std::vector<TCase> cases {
        { "no signature", [](TCompoundFixture& f) { f.Bytes[0] = 'X'; }, false },
        { "cut inside the header", [](TCompoundFixture& f) { f.Bytes.truncate(300); }, false },
        { "unknown sector size", [](TCompoundFixture& f) { f.Put32(30, 0x00060010); }, false },
        { "more table sectors than the file has", [](TCompoundFixture& f) { f.Put32(44, 0x7FFFFFFF); },
            false },
        { "table sector beyond the file", [](TCompoundFixture& f) { f.Put32(76, 9999); }, false },
        { "directory chain in a circle",
            [](TCompoundFixture& f) { f.Put32(f.FatEntry(f.DirectorySector), f.DirectorySector); }, false },
        { "sibling pointing back at itself",
            [](TCompoundFixture& f) { f.Put32(f.DirectoryEntry(2) + 72, 2); }, false },
        { "sibling beyond the directory", [](TCompoundFixture& f) { f.Put32(f.DirectoryEntry(2) + 72, 77); },
            false },
        { "root entry of the wrong type", [](TCompoundFixture& f) { f.Bytes[f.DirectoryEntry(0) + 66] = 1; },
            false },
        { "large stream in a circle", [big](TCompoundFixture& f) { f.Put32(f.FatEntry(big + 9), big); },
            true },
        { "large stream running into a free sector",
            [big](TCompoundFixture& f) { f.Put32(f.FatEntry(big + 3), 0xFFFFFFFF); }, true },
        { "large stream longer than its chain",
            [](TCompoundFixture& f) { f.Put32(f.DirectoryEntry(2) + 120, 0x7FFFFF00); }, true },
        { "mini stream in a circle", [](TCompoundFixture& f) { f.Put32(f.MiniFatEntry(1), 0); }, true },
        { "mini sector beyond the mini stream", [](TCompoundFixture& f) { f.Put32(f.MiniFatEntry(0), 5000); },
            true },
    };
    for (const TCase& c : cases) {
        // Each case damages a fresh copy, so that no damage carries over into the next.
        TCompoundFixture file = good;
        c.damage(file);
        TCompoundFile reader;
        QString error;
        const bool opened = reader.Open(file.Bytes, &error);
        EXPECT_EQ(opened, c.opens) << c.name;
        if (opened) {
            QByteArray klein, gross;
            // The mini stream cases damage the first of these streams, the other cases that open
            // the second, so one failed read is enough.
            const bool read = reader.ReadRootStream(QStringLiteral("klein"), klein, &error)
                && reader.ReadRootStream(QStringLiteral("groß"), gross, &error);
            EXPECT_FALSE(read) << c.name;
        }
        EXPECT_FALSE(error.isEmpty()) << c.name;
        // A refused file must not leave names behind from a directory read halfway.
        EXPECT_TRUE(reader.RootStreamNames().isEmpty() || opened) << c.name;
    }
}

TEST(CompoundFileTest, PresentationStreamsInNumberOrderAndDamagedOnesLeftOut)
{
    const QByteArray wmf = TwoColourWmf();
    QByteArray named;
    // A format given by name: its length and the name stand where a standard format has 0xFFFFFFFF
    // and a number. Those eight bytes are therefore cut from the built stream.
    Append32(named, 6);
    named.append("Native", 6);
    named.append(PresentationStream(0, 1, 0, 0, "xyz").mid(8));
    QByteArray lying = PresentationStream(cfDib, 1, 10, 10, QByteArray(40, '\0'));
    // Byte 36 is the low byte of the data size, which goes from 40 to 127 while only the 40 data
    // bytes and a short tail follow.
    lying[36] = '\x7F'; // size far beyond the stream
    // Stored as 002, 000, 001, 003, so that the order found must come from the numbers in the
    // names and not from the directory.
    const TCompoundFixture file = BuildCompoundFile({
        { QStringLiteral("\002OlePres002"), PresentationStream(cfDib, dvaspectIcon, 300, 200, "dib") },
        { QStringLiteral("\002OlePres000"),
            PresentationStream(cfMetafilePict, dvaspectContent, 5080, 2540, wmf) },
        { QStringLiteral("\002OlePres001"), lying },
        { QStringLiteral("\002OlePres003"), named },
        { QStringLiteral("\001CompObj"), QByteArray(30, 'c') },
    });
    TCompoundFile storage;
    ASSERT_TRUE(storage.Open(file.Bytes));
    const std::vector<TOlePresentation> found = ReadOlePresentations(storage);
    // Five streams give three results: 001 is dropped for its size and the last one is no
    // presentation. The indexing below needs this count, hence the assertion.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].ClipFormat, cfMetafilePict);
    EXPECT_EQ(found[0].Aspect, dvaspectContent);
    EXPECT_EQ(found[0].Width, 5080);
    EXPECT_EQ(found[0].Height, 2540);
    EXPECT_EQ(found[0].Data, wmf);
    EXPECT_EQ(found[1].ClipFormat, cfDib);
    EXPECT_EQ(found[1].Aspect, dvaspectIcon);
    EXPECT_EQ(found[1].Data, "dib");
    EXPECT_EQ(found[2].ClipFormat, 0u); // known by name only
    EXPECT_EQ(found[2].Data, "xyz");

    TOlePresentation presentation;
    EXPECT_FALSE(ReadOlePresentation(QByteArray(4, '\0'), presentation)); // no format at all
    // Cut at 30 bytes the stream ends inside the width, which takes bytes 28 to 31.
    EXPECT_FALSE(ReadOlePresentation(PresentationStream(cfDib, 1, 1, 1, "abcd").left(30), presentation));
}
