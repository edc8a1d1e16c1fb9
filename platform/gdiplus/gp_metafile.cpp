/*
 * Turns EMF or WMF bytes into an image that is replayed from its records each time it is drawn.
 * Loading recognises the format by its first bytes, reads that format's header, and derives the
 * frame, pixel size and resolution which drawing relies on. The header's type doubles as the
 * validity flag: it stays invalid until a loader has accepted the data, and drawing and thumbnails
 * refuse to work before that. Drawing chains the frame-to-image mapping with the caller's
 * transform and plays straight into the painter, or through a pixel layer when colour attributes
 * are given.
 */
#include "platform/gdiplus/gp_metafile.h"

#include "platform/gdiplus/emf_player.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/metafile_dc.h"
#include "platform/gdiplus/metafile_records.h"
#include "platform/gdiplus/wmf_player.h"

#include <QPaintDevice>
#include <QPainter>

#include <climits>
#include <cmath>

namespace {

// Largest width or height a metafile may claim, in its own pixels.
constexpr qreal kMaxSide = 1'000'000;

uint32_t U32At(const QByteArray& data, qsizetype offset)
{
    metafile::TRecordView view(reinterpret_cast<const uint8_t*>(data.constData()), uint64_t(data.size()));
    return view.U32(uint64_t(offset));
}

uint16_t U16At(const QByteArray& data, qsizetype offset)
{
    metafile::TRecordView view(reinterpret_cast<const uint8_t*>(data.constData()), uint64_t(data.size()));
    return view.U16(uint64_t(offset));
}

bool LooksLikeEmf(const QByteArray& data)
{
    // The first record of an EMF is its header, type 1; the signature at byte 40 reads " EMF" in
    // the file's byte order.
    return U32At(data, 0) == 1 && U32At(data, 40) == 0x464D4520;
}

bool LooksLikeWmf(const QByteArray& data)
{
    if (U32At(data, 0) == 0x9AC6CDD7)
        return true;
    // A plain WMF has no signature, so several header fields must agree before the data counts as
    // one: the type, a header size of 9 words and a known version.
    const uint16_t type = U16At(data, 0);
    const uint16_t version = U16At(data, 4);
    return (type == 1 || type == 2) && U16At(data, 2) == 9 && (version == 0x100 || version == 0x300);
}

uint32_t PixelSide(qreal length)
{
    // At least 1, so a frame 0.3 pixels wide still gives an image; 2.6 gives 3. Clamping comes
    // before the cast, which keeps the conversion within range.
    return uint32_t(std::clamp<qreal>(std::round(length), 1, kMaxSide));
}

int Clamped(qreal v)
{
    // Converting a floating value outside int's range is undefined, hence the clamp before the
    // cast.
    return int(std::clamp<qreal>(v, INT_MIN, INT_MAX));
}

TGPRect ClampedRect(qreal x, qreal y, qreal w, qreal h)
{
    return TGPRect(Clamped(x), Clamped(y), Clamped(w), Clamped(h));
}

} // namespace

std::unique_ptr<TGPMetafile> TGPMetafile::FromBytes(const QByteArray& data)
{
    std::unique_ptr<TGPMetafile> metafile(new TGPMetafile());
    // A failed load has already stored size and bytes, so they are taken back here. The status and
    // error text stay, as they are all the caller has to go by.
    if (!metafile->Load(data)) {
        metafile->m_header = TGPMetafileHeader();
        metafile->m_width = metafile->m_height = 0;
        metafile->m_data.clear();
        metafile->m_size = 0;
    }
    return metafile;
}

bool TGPMetafile::IsMetafileData(const QByteArray& data)
{
    return LooksLikeEmf(data) || LooksLikeWmf(data);
}

bool TGPMetafile::Load(const QByteArray& data)
{
    // The true length is kept apart from the padded array: parsers and players get m_size, and
    // Data() cuts the padding off with it.
    m_size = data.size();
    m_data = data;
    m_data.append(QByteArray(metafile::kPlayerPadding, '\0'));
    m_header.Size = uint32_t(std::min<qsizetype>(m_size, UINT32_MAX));
    bool ok;
    if (LooksLikeEmf(data)) {
        ok = LoadEmf();
    } else if (LooksLikeWmf(data)) {
        ok = LoadWmf();
    } else {
        m_error = QStringLiteral("Die Daten sind keine EMF- oder WMF-Metadatei.");
        SetStatus(UnknownImageFormat);
        return false;
    }
    if (!ok)
        SetStatus(GenericError);
    return ok;
}

bool TGPMetafile::LoadEmf()
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_data.constData());
    metafile::TEmfHeader emf;
    if (!metafile::ReadEmfHeader(bytes, uint64_t(m_size), emf, m_error))
        return false;
    const QSizeF pxPerMm = emf.PixelsPerMm;
    const QRectF f = emf.Frame;
    const QRectF b = emf.Bounds;
    // The frame counts in 0.01 mm, hence the division by 100: an edge at 10000 with 4 pixels per
    // mm lands at 400. Without a usable frame the bounds stand in; their right and bottom pixels
    // are inclusive, so 0 to 99 needs one more to be 100 wide.
    if (f.width() > 0 && f.height() > 0)
        m_frameDevice = QRectF(QPointF(f.left() * pxPerMm.width() / 100, f.top() * pxPerMm.height() / 100),
            QPointF(f.right() * pxPerMm.width() / 100, f.bottom() * pxPerMm.height() / 100));
    else
        m_frameDevice = QRectF(b.topLeft(), b.bottomRight() + QPointF(1, 1));
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(m_frameDevice.width() > 0) || !(m_frameDevice.height() > 0)) {
        m_error = QStringLiteral("Die Metadatei hat keine gültige Größe.");
        return false;
    }
    // Setting the type makes the metafile valid, so it comes after the last check that can fail.
    m_header.Type = !emf.EmfPlus ? MetafileTypeEmf
        : emf.EmfPlusDual        ? MetafileTypeEmfPlusDual
                                 : MetafileTypeEmfPlusOnly;
    m_header.DpiX = REAL(pxPerMm.width() * 25.4);
    m_header.DpiY = REAL(pxPerMm.height() * 25.4);
    m_header.Bounds = ClampedRect(b.left(), b.top(), b.width() + 1, b.height() + 1);
    m_header.Frame = ClampedRect(f.left(), f.top(), f.width(), f.height());
    m_width = PixelSide(m_frameDevice.width());
    m_height = PixelSide(m_frameDevice.height());
    m_emf = emf;
    return true;
}

bool TGPMetafile::LoadWmf()
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_data.constData());
    metafile::TWmfHeader wmf;
    if (!metafile::ReadWmfHeader(bytes, uint64_t(m_size), wmf, m_error))
        return false;
    // A placeable WMF brings its own units per inch, capped at 100000; otherwise 96 is assumed.
    const int inch = wmf.Placeable && wmf.UnitsPerInch > 0 ? std::min(wmf.UnitsPerInch, 100000) : 96;
    m_header.Type = wmf.Placeable ? MetafileTypeWmfPlaceable : MetafileTypeWmf;
    m_header.DpiX = m_header.DpiY = REAL(inch);
    m_header.Bounds = TGPRect(wmf.Box.x(), wmf.Box.y(), wmf.Box.width(), wmf.Box.height());
    // The frame starts at 0,0 whatever the box's origin, and one logical unit becomes one image
    // pixel.
    m_frameDevice = QRectF(0, 0, wmf.Box.width(), wmf.Box.height());
    m_width = PixelSide(m_frameDevice.width());
    m_height = PixelSide(m_frameDevice.height());
    m_wmf = wmf;
    return true;
}

Status TGPMetafile::GetMetafileHeader(TGPMetafileHeader* header) const
{
    if (!header)
        return InvalidParameter;
    *header = m_header;
    // The header is copied out even for an invalid metafile; the caller then has the default
    // values along with the error.
    return IsValid() ? Ok : WrongState;
}

QTransform TGPMetafile::DeviceToImage() const
{
    // The left factor applies first: move the frame's corner to the origin, then stretch to whole
    // pixels. A frame 99.6 wide became 100 pixels, so its scale is 100 / 99.6.
    return QTransform::fromTranslate(-m_frameDevice.left(), -m_frameDevice.top())
        * QTransform::fromScale(m_width / m_frameDevice.width(), m_height / m_frameDevice.height());
}

void TGPMetafile::PlayInto(
    QPainter& painter, const QTransform& deviceToTarget, const QPainterPath& clip) const
{
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    TGPGraphics graphics(&painter);
    graphics.SetSmoothingMode(smooth ? SmoothingModeAntiAlias : SmoothingModeNone);
    graphics.SetTextRenderingHint(smooth ? TextRenderingHintAntiAlias : TextRenderingHintSingleBitPerPixel);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBilinear);
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_data.constData());
    if (m_header.IsWmf()) {
        metafile::TMetafileDc dc(
            graphics, deviceToTarget, clip, QSizeF(m_header.DpiX / 25.4, m_header.DpiY / 25.4));
        metafile::PlayWmf(bytes, uint64_t(m_size), m_wmf, dc);
    } else {
        metafile::TMetafileDc dc(graphics, deviceToTarget, clip, m_emf.PixelsPerMm);
        metafile::PlayEmf(bytes, uint64_t(m_size), m_emf, dc);
    }
}

Status TGPMetafile::DrawOn(QPainter& painter, const QRectF& sourceRect, const QTransform& sourceToDevice,
    const TGPImageDrawContext& context) const
{
    if (!IsValid())
        return WrongState;
    const QTransform deviceToTarget = DeviceToImage() * sourceToDevice;
    QPainterPath clip;
    clip.addRect(sourceRect);
    // The rectangle is mapped as a path, so under a rotation the clip is the turned shape and not
    // its bounding box.
    clip = sourceToDevice.map(clip);
    const QPaintDevice* target = painter.device();
    const QRectF targetRect(0, 0, target ? target->width() : 0, target ? target->height() : 0);
    if (painter.hasClipping()) {
        // QPainter reports its clip in logical coordinates, while the clip here is in device
        // coordinates.
        clip = clip.intersected(painter.transform().map(painter.clipPath()));
    } else if (sourceToDevice.type() <= QTransform::TxScale
        && clip.boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(targetRect)) {
        // The picture covers the whole target (a metafile becoming a bitmap): a clip beyond the
        // target's edges bounds the drawing just as well and needs no clip mask of its size.
        clip = QPainterPath();
        // Only transforms without rotation or shear get here, so the clip is an upright rectangle
        // and its bounding box describes it fully. The half pixel of slack in the test absorbs
        // rounding.
        clip.addRect(targetRect.adjusted(-4, -4, 4, 4));
    }

    if (!context.Attributes) {
        PlayInto(painter, deviceToTarget, clip);
        return Ok;
    }
    // Colour adjustments work on pixels: play into a layer over the target area first.
    const QRect area = clip.boundingRect().toAlignedRect().intersected(targetRect.toAlignedRect());
    if (area.isEmpty())
        return Ok;
    if (int64_t(area.width()) * area.height() > TGPBitmap::kMaxPixels)
        return OutOfMemory;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer's pixels are read.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        // Moves the area's corner to the layer's 0,0; the drawing and its clip must shift
        // together.
        const QTransform shift = QTransform::fromTranslate(-area.left(), -area.top());
        PlayInto(layerPainter, deviceToTarget * shift, shift.map(clip));
    }
    const QImage adjusted = context.Attributes->Apply(layer.convertToFormat(QImage::Format_ARGB32));
    painter.save();
    // The layer is already in device pixels, so the painter's own transform must not act on it
    // again.
    painter.resetTransform();
    painter.drawImage(area.topLeft(), adjusted);
    painter.restore();
    return Ok;
}

TGPImage* TGPMetafile::GetThumbnailImage(uint32_t width, uint32_t height) const
{
    if (!IsValid() || width == 0 || height == 0 || int64_t(width) * height > TGPBitmap::kMaxPixels) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    // The caller owns the returned bitmap. The picture is stretched to the requested size, without
    // keeping its proportions.
    auto* thumbnail = new TGPBitmap(int(width), int(height), PixelFormat32bppARGB);
    thumbnail->Image().fill(Qt::white);
    TGPGraphics graphics(thumbnail);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.DrawImage(this, TGPRectF(0, 0, REAL(width), REAL(height)));
    return thumbnail;
}
