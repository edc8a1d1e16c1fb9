/*
 * Exercises bitmaps from creation to drawing: raw pixel access through locks, pixel formats,
 * decoding from disk, rotation, resolution and scaled reduction. Constructors return nothing, so
 * their outcome is read from GetLastStatus, and a bitmap that failed reports a size of 0. Changes
 * made through a lock are checked with GetPixel or by drawing, after UnlockBits has ended the
 * lock. Where a graphics object draws, an inner scope ends it before the pixels are read.
 */
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

TEST(GpBitmap, LockBitsGivesArgbInBlueGreenRedAlphaOrder)
{
    TGPBitmap bitmap(4, 2, PixelFormat32bppARGB);
    ASSERT_EQ(bitmap.SetPixel(1, 1, 0x80112233), Ok);
    BitmapData data;
    const TGPRect whole(0, 0, 4, 2);
    ASSERT_EQ(
        bitmap.LockBits(&whole, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.Width, 4u);
    EXPECT_GE(data.Stride, 16);
    // Adding Stride steps to row 1. Pixel 1 then starts at byte 4, so 0x80112233 reads 33, 22, 11,
    // 80. Stride may exceed the 16 bytes that four pixels need, so it is not replaced by Width *
    // 4.
    auto* row = static_cast<uint8_t*>(data.Scan0) + data.Stride;
    EXPECT_EQ(row[4], 0x33);
    EXPECT_EQ(row[5], 0x22);
    EXPECT_EQ(row[6], 0x11);
    EXPECT_EQ(row[7], 0x80);
    row[0] = 0x01; // blue of pixel (0, 1)
    row[3] = 0xFF;
    BitmapData second;
    // One lock at a time: the second request is refused, and the first stays valid, since its
    // unlock still succeeds.
    EXPECT_EQ(bitmap.LockBits(&whole, ImageLockModeRead, PixelFormat32bppARGB, &second), WrongState);
    ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
    ARGB color = 0;
    bitmap.GetPixel(0, 1, &color);
    // Bytes 1 and 2 were never written, so this also relies on a new bitmap starting out zeroed.
    EXPECT_EQ(color, 0xFF000001u);
}

TEST(GpBitmap, LockBitsConvertsOtherFormatsBothWays)
{
    TGPBitmap rgb(3, 3, PixelFormat24bppRGB);
    rgb.SetPixel(2, 2, 0xFF405060);
    BitmapData data;
    const TGPRect corner(1, 1, 2, 2);
    ASSERT_EQ(rgb.LockBits(&corner, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    auto* px = static_cast<uint32_t*>(data.Scan0);
    // Locked coordinates count from the rectangle's corner: bitmap pixel (2, 2) is row 1, column 1
    // here. Stride is in bytes, hence the division by 4 for a uint32_t index.
    EXPECT_EQ(px[data.Stride / 4 + 1], 0xFF405060u); // opaque in 32-bit form
    px[0] = 0xFF0A0B0C;
    rgb.UnlockBits(&data);
    ARGB color = 0;
    rgb.GetPixel(1, 1, &color);
    EXPECT_EQ(color, 0xFF0A0B0Cu);
    EXPECT_EQ(rgb.GetPixelFormat(), PixelFormat24bppRGB);

    TGPBitmap premultiplied(2, 1, PixelFormat32bppPARGB);
    premultiplied.SetPixel(0, 0, 0x80FF0000);
    uint32_t buffer[2] = {};
    BitmapData user;
    // With the user buffer flag the caller supplies memory and stride before the lock: 2 pixels of
    // 4 bytes make 8.
    user.Scan0 = buffer;
    user.Stride = 8;
    ASSERT_EQ(premultiplied.LockBits(
                  nullptr, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &user),
        Ok);
    EXPECT_EQ(buffer[0] >> 24, 0x80u);
    // Red 0xFF at alpha 0x80 is stored as about 0x80. Dividing the alpha out again may round, so
    // 0xFE passes, while a value left premultiplied would fail clearly.
    EXPECT_GE((buffer[0] >> 16) & 0xFF, 0xFEu); // not premultiplied in the locked copy
    premultiplied.UnlockBits(&user);
}

TEST(GpBitmap, CreationInEveryFormatAndBadSizes)
{
    for (PixelFormat f : { PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat24bppRGB,
             PixelFormat16bppRGB565, PixelFormat8bppIndexed }) {
        TGPBitmap b(5, 4, f);
        EXPECT_EQ(b.GetLastStatus(), Ok) << f;
        EXPECT_EQ(b.GetPixelFormat(), f);
        EXPECT_EQ(b.GetWidth(), 5u);
    }
    TGPBitmap empty(0, 10);
    EXPECT_EQ(empty.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(empty.GetWidth(), 0u);
    // Ten billion pixels, more than a 32-bit count can hold.
    TGPBitmap huge(100000, 100000);
    EXPECT_EQ(huge.GetLastStatus(), OutOfMemory);
    EXPECT_EQ(huge.GetHeight(), 0u);
    TGPBitmap indexed(2, 2, PixelFormat8bppIndexed);
    // The coordinates are valid, so the refusal comes from the indexed format.
    EXPECT_EQ(indexed.SetPixel(0, 0, 0xFFFFFFFF), InvalidParameter);
}

TEST(GpBitmap, UndecodableDataGivesAStatusNotAnException)
{
    QTemporaryDir folder;
    const QString garbage = folder.filePath(QStringLiteral("garbage.png"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("definitely not a picture");
    // Closing flushes the buffered text, so the bitmap finds it on disk.
    file.close();
    TGPBitmap bitmap(garbage);
    EXPECT_NE(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(bitmap.GetWidth(), 0u);
    TGPGraphics g(&bitmap);
    EXPECT_NE(g.GetLastStatus(), Ok);
    TGPBitmap missing(QString("/nonexistent/picture.png"));
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);

    // A real picture in the same folder must load, which ties the first failure to the content and
    // not to the location.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString png = folder.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(image.save(png, "PNG"));
    TGPBitmap decoded(png);
    EXPECT_EQ(decoded.GetLastStatus(), Ok);
    EXPECT_EQ(decoded.GetWidth(), 3u);
}

TEST(GpBitmap, RotateFlipThumbnailAndResolution)
{
    TGPBitmap b(3, 2, PixelFormat32bppARGB);
    b.SetPixel(0, 0, 0xFFFF0000);
    // Unequal values make the swap of the axes by a quarter turn visible.
    b.SetResolution(300, 150);
    ASSERT_EQ(b.RotateFlip(Rotate90FlipNone), Ok);
    EXPECT_EQ(b.GetWidth(), 2u);
    EXPECT_EQ(b.GetHeight(), 3u);
    ARGB c = 0;
    b.GetPixel(1, 0, &c); // clockwise: the upper-left corner goes to the upper right
    EXPECT_EQ(c, 0xFFFF0000u);
    EXPECT_EQ(b.GetHorizontalResolution(), 150);
    b.RotateFlip(RotateNoneFlipX);
    b.GetPixel(0, 0, &c);
    EXPECT_EQ(c, 0xFFFF0000u);

    // The caller owns the returned thumbnail.
    std::unique_ptr<TGPImage> thumb(b.GetThumbnailImage(10, 15));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->GetWidth(), 10u);
    EXPECT_EQ(thumb->GetHeight(), 15u);
}

TEST(GpBitmap, GraphicsOnABitmapUsesItsResolution)
{
    TGPBitmap b(60, 60, PixelFormat32bppARGB);
    b.SetResolution(192, 192);
    {
        TGPGraphics g(&b);
        ASSERT_EQ(g.GetLastStatus(), Ok);
        EXPECT_EQ(g.GetDpiX(), 192);
        g.SetPageUnit(UnitInch);
        g.Clear(0xFFFFFFFF);
        TGPSolidBrush black(0xFF000000);
        g.FillRectangle(&black, 0, 0, 0.25f, 0.25f); // 48 pixels
    }
    ARGB c = 0;
    // The edge lies at 0.25 * 192 = 48, so 46 and 50 keep clear of it on either side. At 96 dpi
    // the square would end at 24 and this pixel would be white.
    b.GetPixel(46, 46, &c);
    EXPECT_EQ(c, 0xFF000000u);
    b.GetPixel(50, 50, &c);
    EXPECT_EQ(c, 0xFFFFFFFFu);
    testsupport::SaveArtifact(b.Image(), "gp_bitmap_inch");
}

} // namespace

namespace {

TEST(GpBitmap, InterpolationModeDecidesHowAReductionSamples)
{
    TGPBitmap checker(100, 100, PixelFormat32bppARGB);
    BitmapData data;
    checker.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
    for (int y = 0; y < 100; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + y * data.Stride);
        for (int x = 0; x < 100; ++x)
            line[x] = (x + y) % 2 ? 0xFF000000 : 0xFFFFFFFF;
    }
    checker.UnlockBits(&data);
    auto greyAfter = [&](InterpolationMode mode) {
        QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
        // Red has a grey value of 87, which fails both checks below, so a DrawImage that paints
        // nothing is noticed.
        target.fill(Qt::red);
        {
            TGPGraphics g(&target);
            g.SetInterpolationMode(mode);
            g.DrawImage(&checker, TGPRectF(0, 0, 10, 10));
        }
        return qGray(target.pixel(5, 5));
    };
    const int nearest = greyAfter(InterpolationModeNearestNeighbor);
    // Nearest neighbour copies a single source pixel, so the result is almost pure black or white.
    EXPECT_TRUE(nearest < 10 || nearest > 245) << nearest;
    // Each target pixel stands for 10 x 10 source pixels, half black and half white, which average
    // 127.5.
    EXPECT_NEAR(greyAfter(InterpolationModeHighQualityBicubic), 128, 12);
}

} // namespace
