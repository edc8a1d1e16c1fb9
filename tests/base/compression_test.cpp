#include "base/compression.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRandomGenerator>

TEST(Compression, EmptyAndLargeBuffersRoundTrip)
{
    const QByteArray empty = PackBuffer(QByteArray());
    EXPECT_EQ(empty.size(), 8);
    EXPECT_TRUE(UnpackBuffer(empty).isEmpty());

    const QByteArray zeros(1 << 20, '\0');
    const QByteArray packed = PackBuffer(zeros);
    EXPECT_LT(packed.size(), 2000);
    EXPECT_EQ(UnpackBuffer(packed), zeros); // far larger than the first output buffer

    QByteArray noise(300000, Qt::Uninitialized);
    QRandomGenerator gen(42);
    gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    EXPECT_EQ(UnpackBuffer(PackBuffer(noise)), noise);
}

TEST(Compression, BadStreamsRaiseTheUnpackError)
{
    const QByteArray packed = PackBuffer(QByteArray(1 << 20, 'x'));
    try {
        UnpackBuffer(packed, 1000);
        FAIL() << "a stream over its maximum size must be refused";
    } catch (const EDecompressionError& e) {
        EXPECT_TRUE(e.Message().startsWith("Fehler beim Entpacken [Error-Code: "));
    }
    QByteArray damaged = packed;
    damaged[5] = char(0xFF);
    damaged[6] = char(0xFF);
    try {
        UnpackBuffer(damaged);
        FAIL();
    } catch (const EDecompressionError& e) {
        EXPECT_EQ(e.Message(), "Fehler beim Entpacken [Error-Code: -3]");
    }
    EXPECT_THROW(UnpackBuffer(packed.left(packed.size() / 2)), EDecompressionError); // truncated
    // A stream asking for a preset dictionary is damaged data, not an endless loop.
    EXPECT_THROW(UnpackBuffer(QByteArray::fromHex("78BB0000000103000000000000")), EDecompressionError);
}

// One packer for many buffers, as the PDF pages use it: each result stands alone, and a damaged
// stream does not spoil the next.
TEST(Compression, PackerKeepsItsStateApartBetweenBuffers)
{
    TBufferPacker packer(6);
    const QByteArray pages[] = { QByteArray(5000, 'a'), "BT /F1 12 Tf 10 10 Td <0001> Tj ET", QByteArray() };
    std::vector<QByteArray> packed;
    for (const QByteArray& page : pages)
        packed.push_back(packer.Pack(page));
    QByteArray damaged = packed[0];
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    EXPECT_THROW(packer.Unpack(damaged.constData(), damaged.size()), EDecompressionError);
    EXPECT_THROW(packer.Unpack(packed[1].constData(), packed[1].size() - 3), EDecompressionError);
    for (size_t i = 0; i < std::size(pages); ++i) {
        EXPECT_EQ(packer.Unpack(packed[i].constData(), packed[i].size()), pages[i]) << i;
        EXPECT_EQ(UnpackBuffer(packed[i]), pages[i]) << i;
    }
}

TEST(Compression, StreamWritesZlibWithProgressPerChunk)
{
    QByteArray target;
    QBuffer buffer(&target);
    buffer.open(QIODevice::WriteOnly);
    buffer.write("HEAD");
    QByteArray noise(200000, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    int progress = 0;
    {
        TCompressionStream stream(TCompressionLevel::colMax, &buffer);
        stream.OnProgress = [&] { ++progress; };
        for (int i = 0; i < noise.size(); i += 1000)
            stream.write(noise.constData() + i, 1000);
        EXPECT_THROW(stream.seek(0), ECompressionError);
    }
    EXPECT_GE(progress, 3); // incompressible: at least three full 64 KB chunks
    EXPECT_EQ(target.left(4), QByteArray("HEAD"));
    EXPECT_EQ(UnpackBuffer(target.mid(4)), noise);
}

TEST(Compression, MemoryZipStreamPacksInPlace)
{
    TMemoryZipStream stream;
    stream.write(QByteArray(1, 'a'));
    EXPECT_EQ(stream.Capacity(), 8192);
    stream.write(QByteArray(8192, 'b'));
    EXPECT_EQ(stream.Capacity(), 16384);
    const QByteArray content = stream.Content();

    stream.Pack();
    stream.Pack(); // once only
    EXPECT_TRUE(stream.Packed());
    EXPECT_EQ(stream.UnpackedSize(), 8193);
    EXPECT_EQ(stream.size(), stream.PackedSize());
    EXPECT_LT(stream.size(), 200);
    stream.Unpack();
    EXPECT_FALSE(stream.Packed());
    EXPECT_EQ(stream.Content(), content);

    stream.seek(8190);
    char tail[10];
    EXPECT_EQ(stream.read(tail, 10), 3);
}
