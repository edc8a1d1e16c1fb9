/*
 * Keeps a bitmap's pixels in one QImage whose format follows the GDI+ pixel format, and builds,
 * decodes, turns, draws and edits it. The constructors leave a usable image or an empty one plus a
 * status; methods that need pixels test for the empty image first. Decoded and handed-in pictures
 * pass through one intake that settles format, size limit and resolution. Drawing picks between an
 * averaged reduction, a clipped whole picture for PDF and a plain painter call. LockBits allows
 * one lock at a time, and edits in a converted buffer reach the bitmap only at unlock.
 */
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_picture_lru.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>

#include <cmath>
#include <cstring>

namespace {

constexpr qreal kInchesPerMeter = 39.37007874;

QImage MakeImage(int width, int height, QImage::Format format)
{
    // Multiplied in 64 bits, since 70000 x 70000 would already overflow an int before the
    // comparison.
    if (width <= 0 || height <= 0 || int64_t(width) * height > TGPBitmap::kMaxPixels)
        return QImage();
    QImage image(width, height, format);
    // QImage gives an indexed image no colour table of its own; with this ramp index i shows as
    // grey i.
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> grey(256);
        for (int i = 0; i < 256; ++i)
            grey[i] = qRgb(i, i, i);
        image.setColorTable(grey);
    }
    // QImage leaves new pixels uninitialised, so they are cleared here to zero in every channel.
    if (!image.isNull())
        image.fill(0);
    return image;
}

bool IsHighQuality(InterpolationMode mode)
{
    return mode == InterpolationModeHighQuality || mode == InterpolationModeHighQualityBicubic
        || mode == InterpolationModeHighQualityBilinear;
}

// Qt's PDF writer stores a picture once per document only when it is handed the same QImage
// again (it knows pictures by QImage::cacheKey); a part it cuts out itself or a reduced copy
// made per drawing is a new picture on every page, written and compressed anew. So reduced
// copies drawn into PDFs are kept: the same reduction on the next page or card is the same QImage. Keyed by the source's cacheKey, which changes with every change of its pixels.
constexpr qsizetype kMaxPdfReductionBytes = 64 * 1024 * 1024;

// The key is 32 bytes: the source's 8-byte cacheKey, then six ints for part and size, so one
// source reduced to two sizes, or from two parts, makes two entries.
QImage PdfReducedPicture(const QImage& picture, const QRect& part, const QSize& size)
{
    static TPictureLru reductions(kMaxPdfReductionBytes);
    QByteArray key;
    const int values[] = { part.x(), part.y(), part.width(), part.height(), size.width(), size.height() };
    const qint64 source = picture.cacheKey();
    key.append(reinterpret_cast<const char*>(&source), sizeof source);
    key.append(reinterpret_cast<const char*>(values), sizeof values);
    return reductions.Get(std::move(key),
        [&] { return picture.copy(part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
}

} // namespace

QImage::Format QImageFormatOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat32bppARGB:
        return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB:
        return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat24bppRGB:
        return QImage::Format_BGR888;
    case PixelFormat16bppRGB565:
        return QImage::Format_RGB16;
    case PixelFormat16bppRGB555:
        return QImage::Format_RGB555;
    case PixelFormat8bppIndexed:
        return QImage::Format_Indexed8;
    default:
        return QImage::Format_Invalid;
    }
}

// Formats with no counterpart fall back to 32bppARGB, so the answer alone does not prove a match;
// mapping it back with QImageFormatOf does, as TakeImage shows.
PixelFormat PixelFormatOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied:
        return PixelFormat32bppPARGB;
    case QImage::Format_RGB32:
        return PixelFormat32bppRGB;
    case QImage::Format_BGR888:
        return PixelFormat24bppRGB;
    case QImage::Format_RGB16:
        return PixelFormat16bppRGB565;
    case QImage::Format_RGB555:
        return PixelFormat16bppRGB555;
    case QImage::Format_Indexed8:
        return PixelFormat8bppIndexed;
    default:
        return PixelFormat32bppARGB;
    }
}

// ---------------------------------------------------------------------------------------------

struct TGPBitmap::Lock {
    QRect Area;
    uint32_t Flags = 0;
    PixelFormat Format = PixelFormatUndefined;
    QImage Buffer; // converted pixels when the lock format differs from the bitmap's
    // True when the caller's pointer leads into the bitmap's own pixels, which leaves nothing to
    // copy back at unlock.
    bool Direct = false;
};

TGPBitmap::TGPBitmap(int width, int height, PixelFormat format)
{
    const QImage::Format qformat = QImageFormatOf(format);
    if (qformat == QImage::Format_Invalid) {
        SetStatus(InvalidParameter);
        return;
    }
    // Tested ahead of MakeImage, which answers a null image for bad sizes and for too many pixels
    // alike; past this point null means OutOfMemory.
    if (width <= 0 || height <= 0) {
        SetStatus(InvalidParameter);
        return;
    }
    m_image = MakeImage(width, height, qformat);
    m_format = format;
    if (m_image.isNull())
        SetStatus(OutOfMemory);
}

TGPBitmap::TGPBitmap(const QImage& image)
{
    TakeImage(image);
}

TGPBitmap::TGPBitmap(const QString& fileName)
{
    if (!QFile::exists(fileName)) {
        SetStatus(FileNotFound);
        return;
    }
    // The reader can usually tell the size from the header, so an oversized picture is refused
    // before its pixels are decoded. Where it cannot, TakeImage applies the same limit after
    // decoding, and a failed read arrives there as a null image.
    QImageReader reader(fileName);
    const QSize size = reader.size();
    if (size.isValid() && int64_t(size.width()) * size.height() > kMaxPixels) {
        SetStatus(OutOfMemory);
        return;
    }
    TakeImage(reader.read());
}

// The lock is not copied: a clone starts unlocked, even when its source is locked.
TGPBitmap::TGPBitmap(const TGPBitmap& other)
    : TGPImage(other)
    , m_image(other.m_image)
    , m_format(other.m_format)
    , m_dpiX(other.m_dpiX)
    , m_dpiY(other.m_dpiY)
{
}

// Defined here because the unique_ptr needs the complete Lock type to delete it, and the header
// only declares that type.
TGPBitmap::~TGPBitmap() = default;

void TGPBitmap::TakeImage(QImage image)
{
    if (image.isNull()) {
        SetStatus(UnknownImageFormat);
        return;
    }
    if (int64_t(image.width()) * image.height() > kMaxPixels) {
        SetStatus(OutOfMemory);
        return;
    }
    m_format = PixelFormatOf(image.format());
    // A format that does not survive the round trip has no GDI+ twin. Format_RGBA8888, for
    // instance, maps to 32bppARGB and back to Format_ARGB32, so it is converted, and m_format is
    // then read again from the result.
    if (QImageFormatOf(m_format) != image.format())
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    m_format = PixelFormatOf(image.format());
    // QImage counts dots per metre: 3780 becomes about 96.01 dpi. Without a positive value the
    // default of 96 stays.
    if (image.dotsPerMeterX() > 0)
        m_dpiX = REAL(image.dotsPerMeterX() / kInchesPerMeter);
    if (image.dotsPerMeterY() > 0)
        m_dpiY = REAL(image.dotsPerMeterY() / kInchesPerMeter);
    m_image = std::move(image);
}

Status TGPBitmap::SetResolution(REAL dpiX, REAL dpiY)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(dpiX > 0) || !(dpiY > 0))
        return SetStatus(InvalidParameter);
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    if (!m_image.isNull()) {
        m_image.setDotsPerMeterX(int(std::lround(dpiX * kInchesPerMeter)));
        m_image.setDotsPerMeterY(int(std::lround(dpiY * kInchesPerMeter)));
    }
    return Ok;
}

Status TGPBitmap::RotateFlip(RotateFlipType type)
{
    if (m_image.isNull())
        return SetStatus(WrongState);
    if (type < RotateNoneFlipNone || type > Rotate270FlipX)
        return SetStatus(InvalidParameter);
    // The low two bits count clockwise quarter turns and bit 2 asks for a left-right mirror after
    // them. RotateNoneFlipY is 6, that is two quarter turns and a mirror, which equals a
    // top-bottom flip.
    const int quarter = type & 3;
    if (quarter != 0) {
        QTransform r;
        r.rotate(90 * quarter); // clockwise on screen
        m_image = m_image.transformed(r);
        // An odd number of quarter turns swaps the sides, so the resolutions must follow them.
        if (quarter % 2 == 1)
            std::swap(m_dpiX, m_dpiY);
    }
    if (type & 4)
        m_image = m_image.mirrored(true, false);
    return Ok;
}

TGPImage* TGPBitmap::GetThumbnailImage(uint32_t width, uint32_t height) const
{
    if (m_image.isNull() || width == 0 || height == 0 || int64_t(width) * height > kMaxPixels) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    // Smooth scaling blends neighbouring pixels, which makes sense for colours but not for palette
    // indexes.
    QImage source = m_image.format() == QImage::Format_Indexed8
        ? m_image.convertToFormat(QImage::Format_ARGB32)
        : m_image;
    return new TGPBitmap(
        source.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Status TGPBitmap::DrawOn(QPainter& painter, const QRectF& sourceRect, const QTransform& sourceToDevice,
    const TGPImageDrawContext& context) const
{
    if (m_image.isNull())
        return WrongState;
    QImage picture = m_image;
    QRectF source = sourceRect;
    QTransform toDevice = sourceToDevice;
    if (context.Attributes) {
        // Only the whole pixels touched by the source are adjusted. A source from x 10.5, 20 wide,
        // gives a part from 10 to 31; in that copy the source starts at 0.5, and the translation
        // put before sourceToDevice brings it back to 10.5.
        const QRect part = sourceRect.toAlignedRect().intersected(m_image.rect());
        picture = context.Attributes->Apply(m_image.copy(part).convertToFormat(QImage::Format_ARGB32));
        source.translate(-part.topLeft());
        toDevice = QTransform::fromTranslate(part.x(), part.y()) * sourceToDevice; // the copy starts at part
    }
    painter.setRenderHint(
        QPainter::SmoothPixmapTransform, context.Interpolation != InterpolationModeNearestNeighbor);
    // Print engines store pictures as JPEG unless told otherwise; a picture with transparency
    // loses its edges that way (colour and mask are compressed apart), so it stays lossless.
    const bool wasLossless = painter.testRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::LosslessImageRendering, wasLossless || picture.hasAlphaChannel());
    // A guard rather than a call at the end, because the function returns from several places
    // below.
    const auto restoreLossless
        = qScopeGuard([&] { painter.setRenderHint(QPainter::LosslessImageRendering, wasLossless); });
    // Large reductions sample poorly through the painter; the high-quality modes average instead.
    const bool axisAligned = toDevice.type() <= QTransform::TxScale;
    const QRectF target = toDevice.mapRect(source);
    const bool pdf = PaintsIntoPdf(&painter);
    // Taken when either side shrinks to less than half: 1000 pixels onto 499 qualify, onto 500 do
    // not. Turned, sheared or mirrored drawings are left to the painter, since the reduced copy is
    // laid into an upright target rectangle and would lose the turn or flip.
    if (IsHighQuality(context.Interpolation) && axisAligned && toDevice.m11() > 0 && toDevice.m22() > 0
        && (target.width() < source.width() / 2 || target.height() < source.height() / 2)) {
        const QRect part = source.toAlignedRect();
        const QSize size = target.toAlignedRect().size();
        // With attributes, a fresh copy goes through Apply for each drawing, so its cacheKey
        // cannot be counted on to match an earlier one and the reduction is not kept.
        const QImage reduced = pdf && !context.Attributes
            ? PdfReducedPicture(picture, part, size)
            : picture.copy(part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The target is already in device pixels; a transform left on the painter would be applied
        // on top of it.
        painter.resetTransform();
        painter.drawImage(target, reduced, QRectF(reduced.rect()));
        return Ok;
    }
    painter.setTransform(toDevice);
    if (pdf && source.toRect() != picture.rect()) {
        // The whole picture under a clip shows the part, and stays one picture in the file.
        painter.save();
        // Intersecting keeps the clip the painter came with, and the save and restore around it
        // drop the narrower one afterwards.
        painter.setClipRect(source, Qt::IntersectClip);
        painter.drawImage(QRectF(picture.rect()), picture, QRectF(picture.rect()));
        painter.restore();
        return Ok;
    }
    // Source and target are the same rectangle because toDevice, now set on the painter, does all
    // the placing and scaling.
    painter.drawImage(source, picture, source);
    return Ok;
}

Status TGPBitmap::GetPixel(int x, int y, ARGB* color) const
{
    if (!color || m_image.isNull() || !m_image.valid(x, y))
        return SetStatus(InvalidParameter);
    *color = ARGB(m_image.pixel(x, y));
    if (!m_image.hasAlphaChannel())
        *color |= 0xFF000000u;
    return Ok;
}

Status TGPBitmap::SetPixel(int x, int y, ARGB color)
{
    // For an indexed image QImage::setPixel expects a palette index, not a colour, so that format
    // is refused.
    if (m_image.isNull() || !m_image.valid(x, y) || m_image.format() == QImage::Format_Indexed8)
        return SetStatus(InvalidParameter);
    if (m_lock)
        return SetStatus(WrongState);
    m_image.setPixel(x, y, QRgb(color));
    return Ok;
}

// Hands out either a pointer into the bitmap or a buffer in the requested format. m_lock is set
// only at the end, so a failed call leaves the bitmap unlocked.
Status TGPBitmap::LockBits(const TGPRect* rect, uint32_t flags, PixelFormat format, BitmapData* lockedData)
{
    if (!lockedData || m_image.isNull())
        return SetStatus(InvalidParameter);
    if (m_lock)
        return SetStatus(WrongState);
    const QRect area = rect ? QRect(rect->X, rect->Y, rect->Width, rect->Height) : m_image.rect();
    const QImage::Format qformat = QImageFormatOf(format);
    if (area.isEmpty() || !m_image.rect().contains(area) || qformat == QImage::Format_Invalid
        || !(flags & (ImageLockModeRead | ImageLockModeWrite)))
        return SetStatus(InvalidParameter);
    const bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
    // The stride is compared by its absolute value because a negative one describes rows stored
    // bottom-up. Ten pixels of 24 bits need at least 30 bytes a row.
    if (userBuffer
        && (!lockedData->Scan0
            || std::abs(lockedData->Stride) < area.width() * GetPixelFormatSize(format) / 8))
        return SetStatus(InvalidParameter);

    auto lock = std::make_unique<Lock>();
    lock->Area = area;
    lock->Flags = flags;
    lock->Format = format;
    // The caller can work on the bitmap's memory only when the formats agree and no buffer of its
    // own was supplied.
    lock->Direct = !userBuffer && qformat == m_image.format();
    const int bytesPerPixel = GetPixelFormatSize(format) / 8;
    if (lock->Direct) {
        // The stride reported with it is the whole image's, so stepping a row from the area's
        // first pixel lands on the same column of the next row.
        uchar* first = m_image.scanLine(area.y()) + area.x() * bytesPerPixel; // detaches: writes land here
        lockedData->Scan0 = first;
        lockedData->Stride = int32_t(m_image.bytesPerLine());
    } else {
        // A write-only lock gets no pixels from the bitmap. The caller must fill the entire area,
        // because UnlockBits copies all of it back.
        lock->Buffer = (flags & ImageLockModeRead) ? m_image.copy(area).convertToFormat(qformat)
                                                   : QImage(area.size(), qformat);
        if (lock->Buffer.isNull())
            return SetStatus(OutOfMemory);
        if (userBuffer) {
            auto* target = static_cast<uchar*>(lockedData->Scan0);
            for (int row = 0; row < area.height(); ++row)
                std::memcpy(target + ptrdiff_t(row) * lockedData->Stride, lock->Buffer.constScanLine(row),
                    size_t(area.width()) * bytesPerPixel);
        } else {
            lockedData->Scan0 = lock->Buffer.bits();
            lockedData->Stride = int32_t(lock->Buffer.bytesPerLine());
        }
    }
    lockedData->Width = uint32_t(area.width());
    lockedData->Height = uint32_t(area.height());
    lockedData->PixelFormat = format;
    // Serves as a ticket: UnlockBits accepts only data carrying the address of the open lock.
    lockedData->Reserved = reinterpret_cast<uintptr_t>(lock.get());
    m_lock = std::move(lock);
    return Ok;
}

Status TGPBitmap::UnlockBits(BitmapData* lockedData)
{
    if (!lockedData || !m_lock || lockedData->Reserved != reinterpret_cast<uintptr_t>(m_lock.get()))
        return SetStatus(WrongState);
    const Lock& lock = *m_lock;
    if (!lock.Direct && (lock.Flags & ImageLockModeWrite)) {
        QImage written = lock.Buffer;
        const int bytesPerPixel = GetPixelFormatSize(lock.Format) / 8;
        // Scan0 and Stride are read again here, so the caller's buffer must live, and both fields
        // stay valid, until the unlock.
        if (lock.Flags & ImageLockModeUserInputBuf) {
            const auto* source = static_cast<const uchar*>(lockedData->Scan0);
            for (int row = 0; row < lock.Area.height(); ++row)
                std::memcpy(written.scanLine(row), source + ptrdiff_t(row) * lockedData->Stride,
                    size_t(lock.Area.width()) * bytesPerPixel);
        }
        // The bitmap's own colour table is passed so that indexes in the converted rows refer to
        // its entries.
        const QImage converted = written.convertToFormat(m_image.format(), m_image.colorTable());
        const int targetBytes = m_image.depth() / 8;
        // Row by row and only within the area; pixels around it keep their values.
        for (int row = 0; row < lock.Area.height(); ++row)
            std::memcpy(m_image.scanLine(lock.Area.y() + row) + lock.Area.x() * targetBytes,
                converted.constScanLine(row), size_t(lock.Area.width()) * targetBytes);
    }
    // Ends the life of the object `lock` refers to, so this comes after its last use. A second
    // unlock then fails with WrongState.
    m_lock.reset();
    lockedData->Reserved = 0;
    return Ok;
}
