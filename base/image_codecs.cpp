#include "base/image_codecs.h"

#include "base/jpeg_gif_encoders.h"
#include "base/large_images.h"
#include "platform/gdiplus/gp_metafile.h"
#include "platform/filer/file_replacement.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace {

constexpr int DefaultJpegQuality = 75;

struct TEncoderEntry {
    const char* MimeType;
    const char* Description;
    const char* QtFormat; // Qt's writer, or nullptr for our own
};

// The order is the order of the encoder list; the picture record's kinds follow it.
constexpr TEncoderEntry EncoderTable[] = {
    { "image/bmp", "BMP", "bmp" },
    { "image/jpeg", "JPEG", nullptr },
    { "image/gif", "GIF", nullptr },
    { "image/tiff", "TIFF", "tiff" },
    { "image/png", "PNG", "png" },
};

int EncoderIndexOf(const QUuid& clsid)
{
    const auto& encoders = ImageEncoders();
    for (int i = 0; i < encoders.size(); ++i)
        if (encoders[i].Clsid == clsid)
            return i;
    return -1;
}

bool EncodeWithQt(const QImage& image, const char* format, QByteArray& out)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return false;
    out.append(bytes);
    return true;
}

// Told to find the format itself, Qt loads every image plugin (TIFF, WebP, SVG, ...) to ask
// each of them, which costs more than reading a photo's header. Formats whose signatures
// leave no doubt are named instead, and only their reader is asked.
void ChooseReaderFormat(QImageReader& reader, const QByteArray& data)
{
    struct TSignature {
        const char* Bytes;
        const char* Format;
    };
    static constexpr TSignature Signatures[] = { { "\x89PNG\r\n\x1a\n", "png" },
        { "\xFF\xD8\xFF", "jpeg" }, { "GIF87a", "gif" }, { "GIF89a", "gif" } };
    for (const TSignature& signature : Signatures)
        if (data.startsWith(signature.Bytes)) {
            reader.setFormat(signature.Format);
            reader.setAutoDetectImageFormat(false);
            return;
        }
    reader.setDecideFormatFromContent(true);
}

bool IsGif(const QByteArray& data)
{
    return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

// A GIF's pixels come from LZW codes: a code of n bits (at most 12) stands for at most 2^n
// pixels, so no byte carries more than 4096 * 8 / 12 of them. A picture declared larger than its
// bytes can fill is refused before Qt allocates and clears it: 77 bytes declaring a frame of
// 49,278 x 16,383 on a screen of 49,278 x 680 cost half a second and 128 MB.
bool DeclaredSizeIsPlausible(const QByteArray& data, QSize size)
{
    constexpr qint64 GifPixelsPerByte = 4096 * 8 / 12 + 1;
    return !IsGif(data) || qint64(size.width()) * size.height() <= qint64(data.size()) * GifPixelsPerByte;
}

QImage DecodeWithQt(const QByteArray& data, QString& error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    ChooseReaderFormat(reader, data);
    const QSize size = reader.size();
    if (size.isValid() && !DeclaredSizeIsPlausible(data, size)) {
        error = QStringLiteral("Das Bild kann nicht gelesen werden: Es gibt %1 x %2 Bildpunkte an, "
                               "mehr als seine Daten enthalten können.")
                    .arg(size.width())
                    .arg(size.height());
        return {};
    }
    // A photo of several megabytes goes into huge pages (the reader fills a picture of its
    // size and format in place).
    QImage image;
    if (size.isValid())
        if (const QImage::Format format = reader.imageFormat(); format != QImage::Format_Invalid)
            image = NewLargeImage(size, format);
    if (!reader.read(&image)) {
        error = QStringLiteral("Das Bild kann nicht gelesen werden (%1).").arg(reader.errorString());
        return {};
    }
    return image;
}

} // namespace

QSize ImageDataSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    ChooseReaderFormat(reader, data);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (size.isEmpty() || !DeclaredSizeIsPlausible(data, size))
        return {};
    // As the reader's allocation limit refuses it (32-bit pixels), so a picture it would not
    // decode is not taken for one.
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    if (limit > 0 && qint64(size.width()) * size.height() * 4 > limit)
        return {};
    return size;
}

const QList<TImageEncoderInfo>& ImageEncoders()
{
    static const QList<TImageEncoderInfo> encoders = [] {
        // Fixed identifiers of our own, derived from the MIME type.
        const QUuid space(QStringLiteral("{6f1c2a4e-3b0d-4c7e-9a55-2d8e7b1f0c93}"));
        QList<TImageEncoderInfo> list;
        for (const auto& entry : EncoderTable)
            list.append({ QUuid::createUuidV5(space, QByteArray(entry.MimeType)),
                QString::fromLatin1(entry.MimeType), QString::fromLatin1(entry.Description) });
        return list;
    }();
    return encoders;
}

int GetEncoderClsid(const QString& mimeType, QUuid& clsid)
{
    const auto& encoders = ImageEncoders();
    for (int i = 0; i < encoders.size(); ++i) {
        if (encoders[i].MimeType.compare(mimeType, Qt::CaseInsensitive) == 0) {
            clsid = encoders[i].Clsid;
            return i;
        }
    }
    return -1;
}

bool EncodeImage(const QImage& image, const QUuid& clsid, QByteArray& out, int jpegQuality)
{
    const int index = EncoderIndexOf(clsid);
    if (index < 0 || image.isNull())
        return false;
    switch (index) {
    case pkJpeg:
        return EncodeJpeg(image, jpegQuality < 0 ? DefaultJpegQuality : jpegQuality, out);
    case pkGif:
        return EncodeGif(image, out);
    default:
        return EncodeWithQt(image, EncoderTable[index].QtFormat, out);
    }
}

bool EncodeImageAs(const QImage& image, const QString& mimeType, QByteArray& out, int jpegQuality)
{
    QUuid clsid;
    if (GetEncoderClsid(mimeType, clsid) < 0)
        return false;
    return EncodeImage(image, clsid, out, jpegQuality);
}

QByteArray EncodePictureKind(const QImage& image, int kind, int quality)
{
    QByteArray bytes;
    if (kind < pkBmp || kind > pkPng)
        return bytes;
    EncodeImage(image, ImageEncoders()[kind].Clsid, bytes, kind == pkJpeg ? quality : -1);
    return bytes;
}

bool IsMetafileData(const QByteArray& data) { return TGPMetafile::IsMetafileData(data); }

QImage DecodeImageData(const QByteArray& data, QString* error)
{
    QString reason;
    QImage image;
    if (data.isEmpty()) {
        reason = QStringLiteral("Das Bild ist leer.");
    } else if (IsMetafileData(data)) {
        reason = QStringLiteral("Metadateien werden hier nicht als Pixelbild gelesen.");
    } else {
        image = DecodeWithQt(data, reason);
    }
    if (error)
        *error = image.isNull() ? reason : QString();
    return image;
}
