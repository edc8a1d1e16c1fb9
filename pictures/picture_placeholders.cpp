#include "pictures/picture_placeholders.h"

#include "base/gdip_stuff.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<TGPBitmap> PreviewWide;
std::unique_ptr<TGPBitmap> PreviewTall;

struct TMissingKey {
    int Width = 0;
    int Height = 0;
    REAL SourceWidth = 0;
    REAL SourceHeight = 0;
    bool PixelUnits = false;
    bool Thumbnail = false;
    bool operator==(const TMissingKey&) const = default;
};
std::unique_ptr<TGPBitmap> Missing;
TMissingKey MissingKey;

// A landscape sketch (hills and a sun) on light grey, standing for a picture of the card.
std::unique_ptr<TGPBitmap> MakePreviewPlaceholder(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0xE4, 0xE4, 0xE4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB8, 0xB8, 0xB8));
    const qreal s = std::min(width, height);
    painter.drawEllipse(QPointF(width * 0.7, height * 0.32), s * 0.1, s * 0.1);
    QPolygonF hills;
    hills << QPointF(0, height) << QPointF(width * 0.35, height * 0.45) << QPointF(width * 0.55, height * 0.7)
          << QPointF(width * 0.75, height * 0.5) << QPointF(width, height * 0.8) << QPointF(width, height);
    painter.setBrush(QColor(0x9A, 0x9A, 0x9A));
    painter.drawPolygon(hills);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, width - 2, height - 2));
    painter.end();
    return std::make_unique<TGPBitmap>(image);
}

void DrawMissingPicture(
    TGPBitmap& bitmap, REAL width, REAL height, REAL scale, bool pixelUnits, bool thumbnail)
{
    TGPGraphics graphics(&bitmap);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    graphics.ScaleTransform(scale, scale);
    const TGPRectF inner(4, 4, width - 8, height - 8);
    SetSharedPenColor(0x808080, DashStyleSolid, 3);
    TGPPen& pen = SharedPen();
    graphics.DrawLine(&pen, inner.X, inner.Y, inner.X + inner.Width, inner.Y + inner.Height);
    graphics.DrawLine(&pen, inner.X + inner.Width, inner.Y, inner.X, inner.Y + inner.Height);
    graphics.DrawRectangle(&pen, inner);

    const int shorter = int(std::min(width, height));
    const int size = pixelUnits ? std::min(50, shorter / 5) : std::min(12, shorter / 10);
    if (size <= 0)
        return; // too small for any text
    const TGPFont font(
        QStringLiteral("Arial"), REAL(size), FontStyleRegular, pixelUnits ? UnitPixel : UnitMillimeter);
    const TGPSolidBrush brush(thumbnail ? 0xFF808080 : 0xFFFF0000);
    const QString text = thumbnail ? QStringLiteral("?") : QStringLiteral("Hier fehlt Ihr Bild");
    graphics.DrawString(text, &font, inner, &SharedCentredFormat(), &brush);
}

} // namespace

const TGPBitmap* PreviewPlaceholder(bool wide)
{
    std::unique_ptr<TGPBitmap>& slot = wide ? PreviewWide : PreviewTall;
    if (!slot)
        slot = wide ? MakePreviewPlaceholder(160, 120) : MakePreviewPlaceholder(120, 160);
    return slot.get();
}

const TGPBitmap* MakeMissingPictureBitmap(const TGPRectF& rect, bool pixelUnits, bool thumbnail)
{
    const REAL width = rect.Width;
    const REAL height = rect.Height;
    if (!(width >= 1 && height >= 1) || !std::isfinite(width) || !std::isfinite(height))
        return nullptr;
    const REAL scale = std::min<REAL>(1, REAL(MaxMissingPictureSide) / std::max(width, height));
    const TMissingKey key { std::max(1, int(std::lround(width * scale))),
        std::max(1, int(std::lround(height * scale))), width, height, pixelUnits, thumbnail };
    if (Missing && key == MissingKey)
        return Missing.get();
    Missing = std::make_unique<TGPBitmap>(key.Width, key.Height, PixelFormat32bppARGB);
    MissingKey = key;
    DrawMissingPicture(*Missing, width, height, scale, pixelUnits, thumbnail);
    return Missing.get();
}
