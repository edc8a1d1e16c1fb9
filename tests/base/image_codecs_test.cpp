#include "base/image_codecs.h"
#include "base/large_images.h"
#include "tests/base/test_pictures.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <zlib.h>

using testsupport::Hex;

namespace {

QImage SmallPalettePicture()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(qRgb(200, 30, 40));
    image.setPixel(1, 1, qRgb(0, 0, 255));
    image.setPixel(4, 2, qRgba(0, 0, 0, 0));
    return image;
}

// A PNG whose header claims 60000 x 60000 pixels and which holds nothing else.
QByteArray HugePngHeader()
{
    QByteArray chunk("IHDR");
    const auto be32 = [](uint32_t v) {
        QByteArray b(4, Qt::Uninitialized);
        qToBigEndian(v, b.data());
        return b;
    };
    chunk += be32(60000) + be32(60000) + QByteArray::fromHex("0806000000");
    const uint32_t crc
        = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size())));
    return QByteArray::fromHex("89504E470D0A1A0A") + be32(13) + chunk + be32(crc);
}

// A 77-byte GIF declaring a frame of 49,278 x 16,383 on a screen of `width` x `height`; its LZW
// stream ends after a few codes. Qt would allocate and clear the whole screen.
QByteArray GifDeclaring(quint16 width, quint16 height, bool interlaced)
{
    const auto le16 = [](quint16 v) {
        QByteArray b(2, Qt::Uninitialized);
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray gif = QByteArray("GIF89a") + le16(width) + le16(height) + Hex("80 00 00 000000 FFFFFF");
    gif += Hex("21 F9 04 0C 00 00 00 00"); // restore the background afterwards: a second copy
    gif += Hex("2C") + le16(0) + le16(0) + le16(49278) + le16(16383) + (interlaced ? Hex("40") : Hex("00"));
    gif += Hex("02");
    const int block = 77 - int(gif.size()) - 1;
    gif += char(block) + Hex("84") + QByteArray(block - 1, '\0');
    return gif;
}

} // namespace

TEST(ImageCodecs, EncoderLookupIgnoresCase)
{
    QUuid clsid;
    EXPECT_EQ(GetEncoderClsid(QStringLiteral("IMAGE/PNG"), clsid), 4);
    EXPECT_EQ(clsid, ImageEncoders()[4].Clsid);
    EXPECT_EQ(GetEncoderClsid(QStringLiteral("image/Jpeg"), clsid), 1);
    const QUuid before = clsid;
    EXPECT_EQ(GetEncoderClsid(QStringLiteral("image/x-unknown"), clsid), -1);
    EXPECT_EQ(clsid, before);
    QByteArray out;
    EXPECT_FALSE(EncodeImage(SmallPalettePicture(), QUuid::createUuid(), out));
    EXPECT_TRUE(out.isEmpty());
}

TEST(ImageCodecs, JpegQualityChangesTheSize)
{
    const QImage photo = testpictures::GradientScene(320, 220);
    QByteArray low, high;
    ASSERT_TRUE(EncodeImageAs(photo, QStringLiteral("image/jpeg"), low, 10));
    ASSERT_TRUE(EncodeImageAs(photo, QStringLiteral("image/jpeg"), high, 90));
    EXPECT_LT(low.size(), high.size());
    const QImage decoded = DecodeImageData(high);
    ASSERT_EQ(decoded.size(), photo.size());
    const QRgb probe = decoded.pixel(66, 130); // the house wall
    EXPECT_NEAR(qRed(probe), 230, 8);
    EXPECT_NEAR(qBlue(probe), 210, 8);
}

TEST(ImageCodecs, GifWrittenAndReadBack)
{
    QByteArray gif;
    ASSERT_TRUE(EncodeImageAs(SmallPalettePicture(), QStringLiteral("image/gif"), gif));
    EXPECT_TRUE(gif.startsWith("GIF89a")); // transparency needs the newer version
    const QImage exact = DecodeImageData(gif).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(exact.size(), QSize(5, 3));
    EXPECT_EQ(exact.pixel(0, 0), qRgb(200, 30, 40));
    EXPECT_EQ(exact.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(exact.pixel(4, 2)), 0);

    // A photo has far more than 256 colours and is dithered.
    QImage photo = testpictures::GradientScene(320, 220);
    photo.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QByteArray dithered;
    ASSERT_TRUE(EncodeImageAs(photo, QStringLiteral("image/gif"), dithered));
    const QImage back = DecodeImageData(dithered);
    ASSERT_EQ(back.size(), photo.size());
    testsupport::SaveArtifact(back, QStringLiteral("gif_round_trip"));
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(back.pixel(1, 0)), 255);
    const QRgb sky = back.pixel(10, 5);
    EXPECT_GT(qBlue(sky), qRed(sky));
}

TEST(ImageCodecs, UndecodableDataGivesANullPictureAndAReason)
{
    QByteArray png;
    ASSERT_TRUE(EncodeImageAs(SmallPalettePicture(), QStringLiteral("image/png"), png));
    const QByteArray emf = [] {
        QByteArray b(64, '\0');
        b[0] = 1;
        b.replace(40, 4, " EMF");
        return b;
    }();
    const QByteArray cases[] = {
        {},
        QByteArray("this is no picture at all"),
        QByteArray(1000, '\xFF'),
        png.left(png.size() / 2),
        Hex("FF D8 FF E0 00 10 4A 46 49 46 00"),
        HugePngHeader(), // refused by Qt's allocation limit before any memory is taken
        GifDeclaring(49278, 680, false), // within Qt's limit, but more than 77 bytes can fill
        GifDeclaring(49278, 680, true),
        GifDeclaring(16383, 2047, false),
        emf,
        Hex("D7 CD C6 9A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
    };
    for (const QByteArray& data : cases) {
        QString error;
        const QImage image = DecodeImageData(data, &error);
        EXPECT_TRUE(image.isNull()) << data.toHex().left(40).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(IsMetafileData(emf));
    EXPECT_FALSE(IsMetafileData(png));
    EXPECT_FALSE(ImageDataSize(GifDeclaring(49278, 680, false)).isValid());
}

TEST(ImageCodecs, LargePicturesLiveInTheirOwnMemoryAndBehaveAsAnyPicture)
{
    // Above a huge page: its own mapping; below: an ordinary picture. Both paint, copy and
    // compare as a QImage of the same size does.
    for (const QSize size : { QSize(1500, 1000), QSize(40, 30) }) {
        SCOPED_TRACE(size.width());
        QImage image = NewLargeImage(size, QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.bytesPerLine(), QImage(size, QImage::Format_ARGB32_Premultiplied).bytesPerLine());
        image.fill(0xFF336699);
        image.setPixel(size.width() - 1, size.height() - 1, 0xFF000000);
        QImage copy = image;
        copy.setPixel(0, 0, 0xFFFFFFFF); // detaches: the original keeps its pixels
        EXPECT_EQ(image.pixel(0, 0), 0xFF336699u);
        EXPECT_EQ(copy.pixel(size.width() - 1, size.height() - 1), 0xFF000000u);
    }
    EXPECT_TRUE(NewLargeImage(QSize(), QImage::Format_RGB32).isNull());

    // A photo of megabytes decodes into such memory with the pixels Qt's reader gives.
    const QImage photo = testpictures::GradientScene(1400, 900);
    QByteArray png;
    ASSERT_TRUE(EncodeImageAs(photo, QStringLiteral("image/png"), png));
    EXPECT_EQ(ImageDataSize(png), photo.size());
    EXPECT_EQ(DecodeImageData(png), QImage::fromData(png));
    EXPECT_FALSE(ImageDataSize(png.left(12)).isValid());
}
