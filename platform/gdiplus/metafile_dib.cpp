#include "platform/gdiplus/metafile_dib.h"

#include "platform/gdiplus/gp_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace metafile {

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int kMaxSide = 65535;

enum Compression : uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiJpeg = 4, BiPng = 5 };

template <typename T> T Get(const uint8_t* p)
{
    return qFromLittleEndian<T>(p);
}

QImage DecodeEmbedded(const uint8_t* bits, uint64_t bitsSize)
{
    QByteArray bytes(reinterpret_cast<const char*>(bits), qsizetype(bitsSize));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || int64_t(size.width()) * size.height() > TGPBitmap::kMaxPixels)
        return QImage();
    return reader.read();
}

// Rows of premultiplied BGRA, stored bottom-up or top-down; channels above their alpha are
// cut to it, so that the picture is valid premultiplied data.
QImage PremultipliedRows(const uint8_t* bits, int width, int height, bool bottomUp)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits + int64_t(bottomUp ? height - 1 - y : y) * width * 4;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, row += 4) {
            const uint8_t a = row[3];
            out[x] = qRgba(std::min(row[2], a), std::min(row[1], a), std::min(row[0], a), a);
        }
    }
    return image;
}

} // namespace

TDib DecodeDib(const uint8_t* info, uint64_t infoSize, const uint8_t* bits, uint64_t bitsSize, bool alpha)
{
    TDib result;
    if (!info || infoSize < 4)
        return result;
    const uint32_t headerSize = Get<uint32_t>(info);
    int64_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = BiRgb;
    if (headerSize == kCoreHeaderSize && infoSize >= kCoreHeaderSize) {
        width = Get<uint16_t>(info + 4);
        height = Get<uint16_t>(info + 6);
        bitCount = Get<uint16_t>(info + 10);
    } else if (headerSize >= kInfoHeaderSize && headerSize <= infoSize) {
        width = Get<int32_t>(info + 4);
        height = Get<int32_t>(info + 8);
        bitCount = Get<uint16_t>(info + 14);
        compression = Get<uint32_t>(info + 16);
    } else {
        return result;
    }
    result.BottomUp = height > 0;
    height = std::abs(height);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
        || width * height > TGPBitmap::kMaxPixels)
        return result;
    if (!bits || bitsSize == 0)
        return result;

    if (compression == BiJpeg || compression == BiPng) {
        result.Image = DecodeEmbedded(bits, bitsSize);
        return result;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return result;
    if (compression == BiRgb || compression == BiBitfields) {
        const int64_t stride = (width * bitCount + 31) / 32 * 4;
        if (stride * height > int64_t(bitsSize))
            return result;
    } else if (compression != BiRle8 && compression != BiRle4) {
        return result;
    }
    if (alpha && bitCount == 32 && compression == BiRgb) {
        result.Image = PremultipliedRows(bits, int(width), int(height), result.BottomUp);
        return result;
    }

    // Qt reads DIBs as BMP files: put the file header in front of info and bits.
    const uint64_t total = 14 + infoSize + bitsSize;
    if (total > uint64_t(INT32_MAX))
        return result;
    QByteArray file;
    file.reserve(qsizetype(total));
    file.append("BM", 2);
    uint8_t header[12];
    qToLittleEndian<uint32_t>(uint32_t(total), header);
    qToLittleEndian<uint32_t>(0, header + 4);
    qToLittleEndian<uint32_t>(uint32_t(14 + infoSize), header + 8);
    file.append(reinterpret_cast<const char*>(header), 12);
    file.append(reinterpret_cast<const char*>(info), qsizetype(infoSize));
    file.append(reinterpret_cast<const char*>(bits), qsizetype(bitsSize));
    result.Image.loadFromData(file, "BMP");
    return result;
}

uint64_t PackedDibInfoSize(const uint8_t* dib, uint64_t size)
{
    if (!dib || size < 4)
        return 0;
    const uint32_t headerSize = Get<uint32_t>(dib);
    uint64_t colors = 0, entrySize = 4, masks = 0;
    if (headerSize == kCoreHeaderSize && size >= kCoreHeaderSize) {
        const uint32_t bitCount = Get<uint16_t>(dib + 10);
        colors = bitCount <= 8 ? uint64_t(1) << bitCount : 0;
        entrySize = 3;
    } else if (headerSize >= kInfoHeaderSize && headerSize <= size) {
        const uint32_t bitCount = Get<uint16_t>(dib + 14);
        const uint32_t compression = Get<uint32_t>(dib + 16);
        const uint32_t used = Get<uint32_t>(dib + 32);
        const uint64_t full = bitCount <= 8 ? uint64_t(1) << bitCount : 0;
        colors = used != 0 ? used : full;
        if (bitCount <= 8 && colors > full)
            return 0;
        if (compression == BiBitfields && headerSize == kInfoHeaderSize)
            masks = 12;
    } else {
        return 0;
    }
    if (colors > 65536)
        return 0;
    const uint64_t total = headerSize + masks + colors * entrySize;
    return total <= size ? total : 0;
}

} // namespace metafile
