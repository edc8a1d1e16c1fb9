#include "platform/gdiplus/gp_clip_layer.h"

#include "platform/gdiplus/gp_fill_rows.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Edge pixels from which Qt's clip rasteriser becomes slower than a mask and a layer.
constexpr double kMaskThreshold = 20000;

} // namespace

bool ClipNeedsMask(const QPainterPath& area, const QSize& device)
{
    // Edges off the device (the frame of an excluded, otherwise endless clip) cost nothing.
    const QRectF visible(-1, -1, device.width() + 2, device.height() + 2);
    auto clamped = [&](const QPointF& p) {
        return QPointF(std::clamp(p.x(), visible.left(), visible.right()),
            std::clamp(p.y(), visible.top(), visible.bottom()));
    };
    double crossed = 0;
    QPointF last;
    for (int i = 0; i < area.elementCount(); ++i) {
        const QPainterPath::Element& e = area.elementAt(i);
        const QPointF point(e.x, e.y);
        if (!e.isMoveTo()) {
            const bool outside = (point.x() < visible.left() && last.x() < visible.left())
                || (point.x() > visible.right() && last.x() > visible.right())
                || (point.y() < visible.top() && last.y() < visible.top())
                || (point.y() > visible.bottom() && last.y() > visible.bottom());
            if (!outside) {
                const QPointF d = clamped(point) - clamped(last);
                crossed += std::abs(d.x()) + std::abs(d.y());
            }
        }
        if (crossed > kMaskThreshold)
            return true;
        last = point;
    }
    return false;
}

std::shared_ptr<const TClipMask> MakeClipMask(const QPainterPath& area, const QSize& device)
{
    auto mask = std::make_shared<TClipMask>();
    mask->Area = area;
    mask->Bounds = area.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), device);
    if (mask->Bounds.isEmpty())
        return mask;
    mask->Coverage = QImage(mask->Bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask->Coverage.fill(Qt::transparent);
    QPainter painter(&mask->Coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    FillDevicePath(painter, area.translated(-mask->Bounds.topLeft()), QBrush(Qt::black));
    return mask;
}

TClipLayer::TClipLayer(QPainter& target, std::shared_ptr<const TClipMask> mask)
    : m_target(target)
    , m_mask(std::move(mask))
    , m_image(target.device()->width(), target.device()->height(), QImage::Format_ARGB32_Premultiplied)
    , m_painter(std::make_unique<QPainter>())
{
    // Only the mask's area is ever laid onto the device; the rest may stay uncleared.
    m_painter->begin(&m_image);
    ClearMaskArea();
}

TClipLayer::~TClipLayer()
{
    m_painter->end();
}

void TClipLayer::ClearMaskArea()
{
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setClipping(false);
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(m_mask->Bounds, Qt::transparent);
    m_painter->restore();
}

void TClipLayer::Composite()
{
    const QRect& bounds = m_mask->Bounds;
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setClipping(false);
    m_painter->setOpacity(1);
    m_painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    m_painter->drawImage(bounds.topLeft(), m_mask->Coverage);
    m_painter->restore();

    m_target.save();
    m_target.resetTransform();
    m_target.setClipping(false);
    m_target.setOpacity(1);
    m_target.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_target.drawImage(bounds.topLeft(), m_image, bounds);
    m_target.restore();
    ClearMaskArea();
}
