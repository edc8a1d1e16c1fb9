#include "base/image_loaders.h"

#include "base/image_codecs.h"
#include "base/picture_records.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_metafile.h"
#include "platform/gdiplus/gp_raster_thread.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace {

// No picture the program handles comes near this; beyond it the data is not read at all.
constexpr qint64 MaxEncodedPictureBytes = qint64(1) << 30;

// GDI+'s 16-bit grey format, which the drawing layer does not make.
constexpr PixelFormat PixelFormat16bppGrayScale = 4 | (16 << 8) | PixelFormatExtended;

TMetafileLoader& MetafileLoader()
{
    static TMetafileLoader loader;
    return loader;
}

std::unique_ptr<TGPBitmap> FailedBitmap()
{
    return std::make_unique<TGPBitmap>(QImage());
}

// The bytes from the stream's position to its end; empty (an undecodable picture) when
// the stream claims more than any picture can need.
QByteArray ReadRest(QIODevice* stream, bool owned)
{
    QByteArray data;
    if (stream && stream->isReadable()) {
        if (!stream->isSequential()) {
            if (stream->size() - stream->pos() <= MaxEncodedPictureBytes)
                data = stream->readAll();
        } else {
            // The size is unknown: grow only with what arrives.
            while (data.size() <= MaxEncodedPictureBytes) {
                const QByteArray part = stream->read(1 << 20);
                if (part.isEmpty())
                    break;
                data += part;
            }
            if (data.size() > MaxEncodedPictureBytes)
                data.clear();
        }
    }
    if (owned)
        delete stream;
    return data;
}

std::unique_ptr<TGPImage> LoadMetafile(const QByteArray& data)
{
    std::unique_ptr<TGPImage> image
        = MetafileLoader() ? MetafileLoader()(data) : std::unique_ptr<TGPImage>(TGPMetafile::FromBytes(data));
    return image ? std::move(image) : FailedBitmap();
}

// Metafiles become bitmaps from their physical size at this resolution; a picture beyond the
// budget gets a lower resolution instead of a huge allocation.
constexpr double kMetafileRasterDpi = 300;
constexpr double kMetafilePixelBudget = 16'000'000; // A3 at nearly 300 dpi
constexpr double kMaxRasterSide = 32'000;

bool IsMetafile(const TGPImage* image)
{
    return image && image->GetType() == ImageTypeMetafile;
}

// A metafile played into a bitmap of its full size (another image of its own size).
std::unique_ptr<TGPBitmap> RasteriseImage(const TGPImage* image)
{
    if (!image)
        return FailedBitmap();
    int width = int(image->GetWidth()), height = int(image->GetHeight());
    if (IsMetafile(image)) {
        if (!MetafileRasterSize(image, width, height))
            return FailedBitmap();
        return RasteriseMetafilePart(image, QRectF(0, 0, width, height), width, height);
    }
    if (width <= 0 || height <= 0 || int64_t(width) * height > TGPBitmap::kMaxPixels)
        return FailedBitmap();
    auto bitmap = std::make_unique<TGPBitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->Image().isNull())
        return FailedBitmap();
    // Another player's image, painted where a metafile is.
    RunOnPaintingThread([&] {
        TGPGraphics graphics(bitmap.get());
        graphics.SetPageUnit(UnitPixel);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.Clear(0);
        graphics.DrawImage(image, 0, 0, REAL(width), REAL(height));
    });
    return bitmap;
}

Status SaveEncoded(const TGPBitmap* bitmap, QIODevice* stream, int kind, int quality)
{
    if (!bitmap || bitmap->Image().isNull() || !stream)
        return InvalidParameter;
    const QByteArray bytes = EncodePictureKind(bitmap->Image(), kind, quality);
    if (bytes.isEmpty())
        return GenericError;
    return stream->write(bytes) == bytes.size() ? Ok : Win32Error;
}

QImage::Format QtFormatOf(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf4bit:
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_BGR888;
    case pfDevice:
        return QImage::Format_RGB32;
    case pf32bit:
    case pfCustom:
    default:
        return QImage::Format_ARGB32;
    }
}

// The largest rectangle of the source's aspect ratio centred in the destination.
TGPRectF FitKeepAspect(REAL sourceWidth, REAL sourceHeight, const TGPRectF& destination)
{
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return destination;
    const REAL scale = std::min(destination.Width / sourceWidth, destination.Height / sourceHeight);
    const REAL width = sourceWidth * scale;
    const REAL height = sourceHeight * scale;
    return TGPRectF(destination.X + (destination.Width - width) / 2,
        destination.Y + (destination.Height - height) / 2, width, height);
}

} // namespace

void SetMetafileLoader(TMetafileLoader loader)
{
    MetafileLoader() = std::move(loader);
}

bool MetafileRasterSize(const TGPImage* image, int& width, int& height)
{
    if (!IsMetafile(image))
        return false;
    const double dpiX = image->GetHorizontalResolution(), dpiY = image->GetVerticalResolution();
    const double w = image->GetWidth() / dpiX * kMetafileRasterDpi;
    const double h = image->GetHeight() / dpiY * kMetafileRasterDpi;
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0))
        return false;
    const double scale = std::min(
        { 1.0, std::sqrt(kMetafilePixelBudget / (w * h)), kMaxRasterSide / w, kMaxRasterSide / h });
    width = int(std::max(1.0, std::floor(w * scale + 0.5)));
    height = int(std::max(1.0, std::floor(h * scale + 0.5)));
    return double(width) * height <= kMetafilePixelBudget + kMaxRasterSide;
}

std::unique_ptr<TGPBitmap> RasteriseMetafilePart(const TGPImage* metafile, const QRectF& part, int width, int height)
{
    int fullWidth = 0, fullHeight = 0;
    if (!MetafileRasterSize(metafile, fullWidth, fullHeight) || !(part.width() > 0) || !(part.height() > 0)
        || width <= 0 || height <= 0 || double(width) * height > kMetafilePixelBudget + kMaxRasterSide)
        return FailedBitmap();
    auto bitmap = std::make_unique<TGPBitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->Image().isNull())
        return FailedBitmap();
    // The metafile's own pixels per picture pixel.
    const double fx = metafile->GetWidth() / double(fullWidth), fy = metafile->GetHeight() / double(fullHeight);
    // A metafile's many fills: on any other thread each would hand its rows to Qt's pool and wait.
    RunOnPaintingThread([&] {
        TGPGraphics graphics(bitmap.get());
        graphics.SetPageUnit(UnitPixel);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.Clear(0);
        graphics.DrawImage(metafile, TGPRectF(0, 0, REAL(width), REAL(height)), REAL(part.x() * fx),
            REAL(part.y() * fy), REAL(part.width() * fx), REAL(part.height() * fy), UnitPixel);
    });
    return bitmap;
}

std::unique_ptr<TGPBitmap> LoadGPBitmapFromResource(const QString& resName, TResourceType)
{
    QFile resource(QStringLiteral(":/") + resName);
    if (!resource.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Ressource %1 nicht gefunden").arg(resName));
    return LoadGPBitmapFromBytes(resource.readAll());
}

std::unique_ptr<TGPImage> LoadGPImageFromBytes(const QByteArray& data)
{
    if (IsMetafileData(data))
        return LoadMetafile(data);
    return std::make_unique<TGPBitmap>(DecodeImageData(data));
}

std::unique_ptr<TGPBitmap> LoadGPBitmapFromBytes(const QByteArray& data)
{
    if (IsMetafileData(data)) {
        const std::unique_ptr<TGPImage> metafile = LoadMetafile(data);
        return RasteriseImage(metafile.get());
    }
    return std::make_unique<TGPBitmap>(DecodeImageData(data));
}

std::unique_ptr<TGPBitmap> LoadGPBitmapFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FailedBitmap();
    return LoadGPBitmapFromBytes(ReadRest(&file, false));
}

std::unique_ptr<TGPBitmap> LoadGPBitmapFromStream(QIODevice* stream, bool owned)
{
    return LoadGPBitmapFromBytes(ReadRest(stream, owned));
}

std::unique_ptr<TGPImage> LoadGPImageFromStream(QIODevice* stream, bool owned)
{
    return LoadGPImageFromBytes(ReadRest(stream, owned));
}

std::unique_ptr<TGPImage> LoadGPMetafileFromStream(QIODevice* memoryStream, bool owned)
{
    if (memoryStream)
        memoryStream->seek(0);
    const QByteArray data = ReadRest(memoryStream, owned);
    return IsMetafileData(data) ? LoadMetafile(data) : FailedBitmap();
}

Status SaveGPBitmapAsPng(const TGPBitmap* bitmap, QIODevice* memoryStream)
{
    return SaveEncoded(bitmap, memoryStream, pkPng, -1);
}

void WriteGPBitmap(TWriter& writer, const TGPBitmap* bitmap, int kind, int quality)
{
    const QImage pixels = bitmap ? bitmap->Image() : QImage();
    WritePictureRecord(writer, pixels.isNull() ? QByteArray() : EncodePictureKind(pixels, kind, quality));
}

std::unique_ptr<TGPImage> ReadGPImage(TReader& reader)
{
    QByteArray encoded;
    if (!ReadPictureRecord(reader, encoded))
        return nullptr;
    std::unique_ptr<TGPImage> image = LoadGPImageFromBytes(encoded);
    if (image->GetWidth() == 0 || image->GetHeight() == 0)
        return nullptr;
    return image;
}

TPixelFormat GPPixelFormatToPixelFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed:
        return pf1bit;
    case PixelFormat4bppIndexed:
        return pf4bit;
    case PixelFormat8bppIndexed:
        return pf8bit;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppGrayScale:
        return pf16bit;
    case PixelFormat24bppRGB:
        return pf24bit;
    case PixelFormat32bppARGB:
        return pf32bit;
    default:
        return pfCustom;
    }
}

void GPImageToBitmap(QImage& bitmap, const TGPImage* image, TPixelFormat pixelFormat)
{
    bitmap = QImage();
    if (!image)
        return;
    const TPixelFormat format
        = pixelFormat == pfCustom ? GPPixelFormatToPixelFormat(image->GetPixelFormat()) : pixelFormat;
    int width = int(image->GetWidth());
    int height = int(image->GetHeight());
    if (IsMetafile(image) && !MetafileRasterSize(image, width, height))
        return;
    if (width <= 0 || height <= 0)
        return;
    const QImage::Format wanted = QtFormatOf(format);
    const bool withAlpha = wanted == QImage::Format_ARGB32;
    QImage canvas(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (canvas.isNull())
        return;
    canvas.fill(withAlpha ? Qt::transparent : Qt::black);
    {
        TGPGraphics graphics(&canvas);
        graphics.SetPageUnit(UnitPixel);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.DrawImage(image, 0, 0, REAL(width), REAL(height));
    }
    bitmap = canvas.format() == wanted ? std::move(canvas) : canvas.convertToFormat(wanted);
}

std::unique_ptr<TGPBitmap> CreateFittedBitmap(const TGPImage* image, int width, int height)
{
    auto bitmap = std::make_unique<TGPBitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->Image().isNull())
        return bitmap;
    // Filled directly: a painter would store the transparent colour premultiplied, as 0.
    bitmap->Image().fill(0x00FFFFFFu);
    TGPGraphics graphics(bitmap.get());
    graphics.SetPageUnit(UnitPixel);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    if (image && image->GetWidth() > 0 && image->GetHeight() > 0)
        graphics.DrawImage(image,
            FitKeepAspect(REAL(image->GetWidth()), REAL(image->GetHeight()),
                TGPRectF(0, 0, REAL(width), REAL(height))));
    return bitmap;
}
