#include "platform/gdiplus/gp_texture_brush.h"
#include "platform/gdiplus/gp_fill_rows.h"

#include <QPainter>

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
    if (m_wrap != WrapModeClamp) {
        TGPBrush::FillDeviceArea(painter, deviceArea, worldToDevice);
        return;
    }
    QBrush brush;
    if (!GetQBrush(worldToDevice, brush))
        return;
    const QTransform toDevice = m_transform * worldToDevice;
    brush.setTransform(toDevice);
    // Clamp: the picture once, nothing beyond its edges.
    QPainterPath picture;
    picture.addRect(QRectF(m_picture.rect()));
    painter.save();
    painter.resetTransform();
    painter.setClipPath(toDevice.map(picture), Qt::IntersectClip);
    FillDevicePath(painter, deviceArea, brush);
    painter.restore();
}
