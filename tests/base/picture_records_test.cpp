#include "base/image_codecs.h"
#include "base/picture_records.h"
#include "base/stream_records.h"
#include "platform/filer/filer.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <functional>

using testsupport::Hex;

namespace {

QImage SmallPicture()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(qRgb(200, 30, 40));
    image.setPixel(4, 2, qRgba(0, 0, 0, 0));
    return image;
}

} // namespace

TEST(PictureRecords, EveryKindReadsBackAsOneBinaryValue)
{
    const QImage picture = SmallPicture();
    for (int kind = pkBmp; kind <= pkPng + 1; ++kind) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        TWriter writer(&out);
        WriteGPBitmap(writer, picture, kind, 75);
        writer.WriteInteger(int32_t(7)); // the stream goes on behind the record

        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TReader reader(&in);
        const QByteArray encoded = reader.ReadBinary();
        EXPECT_EQ(reader.ReadInteger(), 7) << kind;
        if (kind > pkPng) {
            EXPECT_TRUE(encoded.isEmpty());
            continue;
        }
        EXPECT_EQ(encoded.size() + 5 + 2, bytes.size());
        EXPECT_EQ(DecodeImageData(encoded).size(), picture.size()) << kind;

        in.seek(0);
        QByteArray again;
        EXPECT_TRUE(ReadPictureRecord(reader, again));
        EXPECT_EQ(again, encoded);
    }
}

TEST(PictureRecords, LengthsAreCheckedAndOtherValuesAreNoPicture)
{
    const QByteArray cases[] = {
        Hex("0A 10 00 00 00 01 02 03"), // 16 bytes announced, 3 there
        Hex("0A FF FF FF FF"), // negative
    };
    for (const QByteArray& data : cases) {
        QByteArray bytes = data;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TReader reader(&in);
        QByteArray encoded;
        EXPECT_THROW(ReadPictureRecord(reader, encoded), EReadError);
    }
    QByteArray bytes = Hex("02 05");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    QByteArray encoded;
    EXPECT_FALSE(ReadPictureRecord(reader, encoded));
    EXPECT_EQ(in.pos(), 1); // the tag stays consumed
}

TEST(PictureRecords, ColourListTakesTheLongFormForHighAlpha)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    TWriter writer(&out);
    WriteGPColorArray(writer, { 0xFF000000u, 0x00FFFFFFu });
    WriteGPColorArray(writer, {});
    EXPECT_EQ(bytes, Hex("02 02  13 00 00 00 FF 00 00 00 00  04 FF FF FF 00  02 00"));

    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    TGPColors colours { 1, 2, 3 };
    ReadGPColorArray(reader, colours);
    EXPECT_EQ(colours, (TGPColors { 0xFF000000u, 0x00FFFFFFu }));
    ReadGPColorArray(reader, colours);
    EXPECT_TRUE(colours.isEmpty());

    QByteArray lying = Hex("04 00 00 00 10 13 00");
    QBuffer bad(&lying);
    bad.open(QIODevice::ReadOnly);
    TReader badReader(&bad);
    EXPECT_THROW(ReadGPColorArray(badReader, colours), EReadError);
}

TEST(PictureRecords, PointLists)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    TWriter writer(&out);
    WritePointFArray(writer, {});
    EXPECT_EQ(bytes, Hex("02 00")); // the count and nothing else
    WritePointFArray(writer, { TGPPointF(1.5f, -2), TGPPointF(0, 1e6f) });

    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    TPointFDynArray points { TGPPointF(9, 9) };
    ReadPointFArray(reader, points);
    EXPECT_TRUE(points.isEmpty());
    ReadPointFArray(reader, points);
    EXPECT_EQ(points, (TPointFDynArray { TGPPointF(1.5f, -2), TGPPointF(0, 1e6f) }));

    QByteArray lying = Hex("04 00 00 00 01 05");
    QBuffer bad(&lying);
    bad.open(QIODevice::ReadOnly);
    TReader badReader(&bad);
    EXPECT_THROW(ReadPointFArray(badReader, points), EReadError);
}

namespace {

// A stream that cannot tell how much follows, as a pipe or a socket.
class SequentialBytes : public QIODevice {
public:
    explicit SequentialBytes(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_at);
        if (n <= 0)
            return -1;
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

} // namespace

TEST(PictureRecords, ListsClaimingBillionsOnASequentialStreamFailOnTheirShortData)
{
    // The count cannot be checked before reading, so nothing is reserved by it: the list grows
    // with what arrives and the missing rest is a read error.
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        TWriter writer(&out);
        writer.WriteInteger(int32_t(0x7FFFFFFF));
        writer.WriteInteger(int64_t(0xFF102030));
    }
    const std::function<void(TReader&)> readers[] = {
        [](TReader& r) {
            TGPColors colours;
            ReadGPColorArray(r, colours);
        },
        [](TReader& r) {
            TPointFDynArray points;
            ReadPointFArray(r, points);
        },
        [](TReader& r) {
            TSingleDynArray values;
            ReadSingleArray(r, values);
        },
    };
    for (const auto& read : readers) {
        SequentialBytes in(bytes);
        TReader reader(&in);
        EXPECT_THROW(read(reader), EReadError);
    }
}
