#include "platform/gdiplus/gp_texture_brush.h"
#include "platform/gdiplus/gp_fill_rows.h"
#include "platform/gdiplus/gp_pdf_device.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

QImage PictureOf(const TGPImage* image)
{
    if (const auto* bitmap = dynamic_cast<const TGPBitmap*>(image))
        return bitmap->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Pictures that render themselves (metafiles) are drawn once at their pixel size.
    const int w = int(image->GetWidth()), h = int(image->GetHeight());
    if (w <= 0 || h <= 0 || int64_t(w) * h > TGPBitmap::kMaxPixels)
        return {};
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    image->DrawOn(painter, QRectF(0, 0, w, h), QTransform(), TGPImageDrawContext());
    return out;
}

// The repeating unit of the flip modes: the picture beside (and below) its mirror image.
QImage FlippedTile(const QImage& picture, bool flipX, bool flipY)
{
    const int w = picture.width(), h = picture.height();
    QImage tile(flipX ? 2 * w : w, flipY ? 2 * h : h, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    if (flipX)
        painter.drawImage(w, 0, picture.mirrored(true, false));
    if (flipY)
        painter.drawImage(0, h, picture.mirrored(false, true));
    if (flipX && flipY)
        painter.drawImage(w, h, picture.mirrored(true, true));
    return tile;
}

// Below (about) its own size on the device a picture is shrunk before it is sampled.
constexpr qreal kLeastSampledScale = 0.99;

struct ShrunkKey {
    qint64 picture;
    int width;
    int height;
    bool operator==(const ShrunkKey&) const = default;
};

size_t qHash(const ShrunkKey& k, size_t seed)
{
    return qHashMulti(seed, k.picture, k.width, k.height);
}

// The tile shrunk to width x height, each pixel the mean of what it covers. Shared by every
// thread that paints: behind the mutex, a few hundred entries at most.
QImage ShrunkTile(const QImage& tile, int width, int height)
{
    static std::mutex cacheMutex;
    static QHash<ShrunkKey, QImage> cache;
    const ShrunkKey key { tile.cacheKey(), width, height };
    {
        std::lock_guard lock(cacheMutex);
        if (auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
    }
    const QImage shrunk = tile.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::lock_guard lock(cacheMutex);
    if (cache.size() >= 256)
        cache.clear();
    cache.insert(key, shrunk);
    return shrunk;
}

} // namespace

TGPTextureBrush::TGPTextureBrush(const TGPImage* image, WrapMode wrapMode)
    : m_wrap(wrapMode)
{
    if (image)
        TakePicture(image, QRectF(0, 0, image->GetWidth(), image->GetHeight()));
    else
        SetStatus(InvalidParameter);
}

TGPTextureBrush::TGPTextureBrush(const TGPImage* image, WrapMode wrapMode, const TGPRectF& dstRect)
    : m_wrap(wrapMode)
{
    if (image)
        TakePicture(image, dstRect.ToQ());
    else
        SetStatus(InvalidParameter);
}

void TGPTextureBrush::TakePicture(const TGPImage* image, const QRectF& part)
{
    if (m_wrap < WrapModeTile || m_wrap > WrapModeClamp)
        m_wrap = WrapModeTile;
    const QImage whole = PictureOf(image);
    const QRect pixels = part.toAlignedRect().intersected(whole.rect());
    if (pixels.isEmpty()) {
        SetStatus(OutOfMemory);
        return;
    }
    m_picture = pixels == whole.rect() ? whole : whole.copy(pixels);
}

TGPImage* TGPTextureBrush::GetImage() const
{
    return new TGPBitmap(m_picture.convertToFormat(QImage::Format_ARGB32));
}

Status TGPTextureBrush::SetTransform(const TGPMatrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    m_transform = matrix->ToQ();
    return Ok;
}

Status TGPTextureBrush::ResetTransform()
{
    m_transform.reset();
    return Ok;
}

Status TGPTextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    m_transform = TGPMatrix::Combine(m_transform, QTransform::fromTranslate(dx, dy), order);
    return Ok;
}

Status TGPTextureBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    m_transform = TGPMatrix::Combine(m_transform, QTransform::fromScale(sx, sy), order);
    return Ok;
}

Status TGPTextureBrush::RotateTransform(REAL angle, MatrixOrder order)
{
    m_transform = TGPMatrix::Combine(m_transform, QTransform().rotate(angle), order);
    return Ok;
}

const QImage& TGPTextureBrush::Tile() const
{
    if (m_tile.isNull()) {
        const bool flipX = m_wrap == WrapModeTileFlipX || m_wrap == WrapModeTileFlipXY;
        const bool flipY = m_wrap == WrapModeTileFlipY || m_wrap == WrapModeTileFlipXY;
        const int64_t tilePixels = int64_t(m_picture.width()) * m_picture.height() * (flipX ? 2 : 1) * (flipY ? 2 : 1);
        // A mirrored tile of a huge picture would be too large: such a picture repeats plainly.
        const bool mirror = (flipX || flipY) && tilePixels <= TGPBitmap::kMaxPixels;
        m_tile = mirror ? FlippedTile(m_picture, flipX, flipY) : m_picture;
    }
    return m_tile;
}

bool TGPTextureBrush::GetQBrush(const QTransform&, QBrush& brush) const
{
    if (m_picture.isNull() || !m_transform.isInvertible())
        return false;
    brush = QBrush(Tile());
    brush.setTransform(m_transform);
    return true;
}

void TGPTextureBrush::FillDeviceArea(
    QPainter& painter, const QPainterPath& deviceArea, const QTransform& worldToDevice) const
{
    QBrush brush;
    if (!GetQBrush(worldToDevice, brush))
        return;
    const QTransform toDevice = m_transform * worldToDevice;
    QTransform tileToDevice = toDevice;
    // Qt samples a picture at its pixels' centres: shrunk much, a fine texture or hatch showed a
    // moiré on the page view that readers of the PDF, which average, never show. On pixels it is
    // first shrunk to about the device's pixels, each the mean of what it covers.
    const qreal scale = std::sqrt(std::abs(toDevice.determinant()));
    if (scale < kLeastSampledScale && !PaintsIntoPdf(&painter)) {
        const QImage& tile = Tile();
        const int width = std::max(1, int(std::lround(tile.width() * scale)));
        const int height = std::max(1, int(std::lround(tile.height() * scale)));
        brush = QBrush(ShrunkTile(tile, width, height));
        tileToDevice
            = QTransform::fromScale(qreal(tile.width()) / width, qreal(tile.height()) / height) * toDevice;
    }
    brush.setTransform(tileToDevice);
    painter.resetTransform();
    const bool lossless = painter.testRenderHint(QPainter::LosslessImageRendering);
    if (m_lossless)
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
    if (m_wrap != WrapModeClamp) {
        FillDevicePath(painter, deviceArea, brush);
        painter.setRenderHint(QPainter::LosslessImageRendering, lossless);
        return;
    }
    // Clamp: the picture once, nothing beyond its edges.
    QPainterPath picture;
    picture.addRect(QRectF(m_picture.rect()));
    painter.save();
    painter.setClipPath(toDevice.map(picture), Qt::IntersectClip);
    FillDevicePath(painter, deviceArea, brush);
    painter.restore();
    painter.setRenderHint(QPainter::LosslessImageRendering, lossless);
}
