#include "base/color_matrix.h"
#include "base/gp_bitmap_pixels.h"
#include "base/image_codecs.h"
#include "base/image_loaders.h"
#include "base/pixel_effects.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image_attributes.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPointer>

namespace {

ARGB PixelOf(const TGPBitmap& bitmap, int x, int y)
{
    ARGB colour = 0;
    EXPECT_EQ(const_cast<TGPBitmap&>(bitmap).GetPixel(x, y, &colour), Ok);
    return colour;
}

std::unique_ptr<TGPBitmap> FilledBitmap(int width, int height, PixelFormat format, QRgb colour)
{
    auto bitmap = std::make_unique<TGPBitmap>(width, height, format);
    bitmap->Image().fill(QColor::fromRgba(colour));
    return bitmap;
}

QByteArray EmfHeader()
{
    QByteArray bytes(88, '\0');
    bytes[0] = 1;
    bytes.replace(40, 4, " EMF");
    return bytes;
}

// Stands in for the metafile player in these tests.
class MetafileLoaderScope {
public:
    MetafileLoaderScope()
    {
        SetMetafileLoader([](const QByteArray&) {
            auto image = std::make_unique<TGPBitmap>(7, 5, PixelFormat32bppARGB);
            image->Image().fill(qRgb(0, 0, 255));
            return std::unique_ptr<TGPImage>(std::move(image));
        });
    }
    ~MetafileLoaderScope() { SetMetafileLoader(nullptr); }
};

} // namespace

TEST(ImageLoaders, UndecodableStreamsGiveAnImageWithAnErrorStatus)
{
    const QByteArray cases[] = { QByteArray("kein Bild"), {}, EmfHeader() };
    for (const QByteArray& data : cases) {
        auto* stream = new QBuffer;
        stream->setData(data);
        stream->open(QIODevice::ReadOnly);
        QPointer<QBuffer> watch(stream);
        const std::unique_ptr<TGPImage> image = LoadGPImageFromStream(stream, true);
        EXPECT_TRUE(watch.isNull()); // owned: freed by the loader
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), 0u);
        EXPECT_NE(image->GetLastStatus(), Ok);
    }
    testsupport::TempDir dir;
    EXPECT_EQ(LoadGPBitmapFromFile(dir.file(QStringLiteral("fehlt.png")))->GetWidth(), 0u);
    EXPECT_THROW(LoadGPBitmapFromResource(QStringLiteral("gibt/es/nicht.png"), RT_RCDATA), EResNotFound);
}

TEST(ImageLoaders, FilesAreDecodedByContentWhateverTheirExtension)
{
    testsupport::TempDir dir;
    const QString png = dir.file(QStringLiteral("bild.dat"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const auto bitmap = FilledBitmap(3, 2, PixelFormat32bppARGB, qRgb(1, 2, 3));
    ASSERT_EQ(SaveGPBitmapAsPng(bitmap.get(), &file), Ok);
    file.close();
    EXPECT_EQ(LoadGPBitmapFromFile(png)->GetWidth(), 3u);
}

TEST(ImageLoaders, MetafilesGoToTheInstalledPlayer)
{
    MetafileLoaderScope player;
    QBuffer stream;
    stream.setData(QByteArray("xx") + EmfHeader());
    stream.open(QIODevice::ReadOnly);
    stream.seek(2);
    const auto image = LoadGPImageFromStream(&stream, false);
    EXPECT_EQ(image->GetWidth(), 7u);
    const auto rewound = LoadGPMetafileFromStream(&stream, false); // starts at 0: "xx" is no metafile
    EXPECT_EQ(rewound->GetWidth(), 0u);
    stream.seek(2);
    const auto bitmap = LoadGPBitmapFromStream(&stream, false);
    ASSERT_EQ(bitmap->GetWidth(), 7u);
    EXPECT_EQ(PixelOf(*bitmap, 3, 2), 0xFF0000FFu);
}

TEST(ImageLoaders, SavingAppendsAtThePositionAndRecordsReadBack)
{
    const auto bitmap = FilledBitmap(6, 4, PixelFormat24bppRGB, qRgb(10, 200, 30));
    QByteArray bytes("AB");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    stream.seek(2);
    ASSERT_EQ(SaveGPBitmapAsPng(bitmap.get(), &stream), Ok);
    EXPECT_TRUE(bytes.startsWith("AB\x89PNG"));
    EXPECT_EQ(SaveGPBitmapAsPng(nullptr, &stream), InvalidParameter);

    QByteArray record;
    QBuffer out(&record);
    out.open(QIODevice::WriteOnly);
    TWriter writer(&out);
    WriteGPBitmap(writer, bitmap.get(), pkBmp, 0);
    WriteGPBitmap(writer, bitmap.get(), 9, 0); // unknown kind: an empty picture
    writer.WriteInteger(int32_t(1));
    QBuffer in(&record);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    const auto image = ReadGPImage(reader);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 6u);
    EXPECT_EQ(image->GetHeight(), 4u);
    EXPECT_FALSE(ReadGPImage(reader)); // nothing to decode
    EXPECT_FALSE(ReadGPImage(reader)); // an integer, not a picture: its tag is consumed
    EXPECT_EQ(in.pos(), record.size() - 1);
}

TEST(ImageLoaders, ImageToToolkitBitmapKeepsTheFormat)
{
    const auto rgb = FilledBitmap(5, 3, PixelFormat24bppRGB, qRgb(200, 100, 50));
    QImage bitmap;
    GPImageToBitmap(bitmap, rgb.get(), pfCustom);
    EXPECT_EQ(bitmap.depth(), 24);
    EXPECT_EQ(bitmap.size(), QSize(5, 3));
    EXPECT_EQ(bitmap.pixel(2, 1), qRgb(200, 100, 50));

    const auto argb = FilledBitmap(4, 4, PixelFormat32bppARGB, qRgba(0, 0, 255, 0));
    GPImageToBitmap(bitmap, argb.get(), pfCustom);
    EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(bitmap.pixel(1, 1)), 0);
    GPImageToBitmap(bitmap, argb.get(), pf24bit); // without alpha: over black
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(0, 0, 0));
    GPImageToBitmap(bitmap, rgb.get(), pf8bit);
    EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8);
    EXPECT_EQ(GPPixelFormatToPixelFormat(PixelFormat32bppPARGB), pfCustom);
    EXPECT_EQ(GPPixelFormatToPixelFormat(PixelFormat16bppRGB555), pf16bit);
}

TEST(ImageLoaders, FittedBitmapIsCentredOnTransparentWhite)
{
    const auto wide = FilledBitmap(40, 20, PixelFormat32bppARGB, qRgb(255, 0, 0));
    const auto fitted = CreateFittedBitmap(wide.get(), 20, 20);
    ASSERT_EQ(fitted->GetWidth(), 20u);
    EXPECT_EQ(fitted->GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(PixelOf(*fitted, 10, 1), 0x00FFFFFFu);
    EXPECT_EQ(PixelOf(*fitted, 10, 18), 0x00FFFFFFu);
    EXPECT_EQ(PixelOf(*fitted, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(*fitted, 0, 7), 0xFFFF0000u);
}

TEST(GPBitmapPixels, EffectsReachEveryBitmapFormatWithoutTouchingCopies)
{
    auto argb = FilledBitmap(4, 2, PixelFormat32bppARGB, qRgb(200, 200, 200));
    const std::unique_ptr<TGPImage> copy(argb->Clone());
    GPBitmapSolarize(argb.get(), 100);
    EXPECT_EQ(PixelOf(*argb, 0, 0), 0xFF373737u);
    EXPECT_EQ(PixelOf(static_cast<TGPBitmap&>(*copy), 0, 0), 0xFFC8C8C8u);

    auto rgb = FilledBitmap(4, 2, PixelFormat24bppRGB, qRgb(200, 200, 200));
    GPBitmapSolarize(rgb.get(), 100);
    EXPECT_EQ(PixelOf(*rgb, 3, 1), 0xFF373737u);
    EXPECT_TRUE(MakeColorRangeTransparent(argb.get(), 0xFF000000, 0xFF404040));
    EXPECT_EQ(PixelOf(*argb, 0, 0) >> 24, 0u);

    TGPBitmap failed { QImage() };
    GPBitmapSolarize(&failed, 0);
    EXPECT_FALSE(MakeColorRangeTransparent(&failed, 0, 0));
}

TEST(GPBitmapPixels, ColourMatrixMakesANewBitmapInTheFormat)
{
    const auto red = FilledBitmap(4, 3, PixelFormat32bppARGB, qRgb(255, 0, 0));
    TGPColorMatrix grey;
    grey.SetGreyscale(true);
    const auto result = grey.ApplyToBitmapRect(red.get(), TGPRect(1, 1, 2, 2), PixelFormat24bppRGB);
    EXPECT_EQ(result->GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(result->GetWidth(), 2u);
    EXPECT_EQ(PixelOf(*result, 1, 1), 0xFF4D4D4Du); // 0.3 x 255 = 76.5
    EXPECT_EQ(PixelOf(*red, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(grey.ApplyToBitmap(red.get(), PixelFormat32bppARGB)->GetWidth(), 4u);
}

TEST(GPBitmapPixels, ColourMatrixDrawnThroughAttributesAgreesWithTheDirectWay)
{
    auto source = std::make_unique<TGPBitmap>(16, 1, PixelFormat32bppARGB);
    for (int x = 0; x < 16; ++x)
        source->Image().setPixel(x, 0, qRgba(x * 16, 255 - x * 16, (x * 53) % 256, 255));
    TGPColorMatrix matrix;
    matrix.SetSaturation(0.4f);
    matrix.SetBrightness(0.1f);
    matrix.SetColorShift(0, 0, -0.2f);
    TGPImageAttributes attributes;
    matrix.ApplyToAttributes(&attributes);
    TGPBitmap drawn(16, 1, PixelFormat32bppARGB);
    {
        TGPGraphics graphics(&drawn);
        graphics.SetPageUnit(UnitPixel);
        graphics.DrawImage(source.get(), TGPRectF(0, 0, 16, 1), 0, 0, 16, 1, UnitPixel, &attributes);
    }
    const auto direct = matrix.ApplyToBitmap(source.get(), PixelFormat32bppARGB);
    for (int x = 0; x < 16; ++x) {
        const ARGB a = PixelOf(drawn, x, 0), b = PixelOf(*direct, x, 0);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((a >> shift) & 0xFF), int((b >> shift) & 0xFF), 1) << x;
    }
}
