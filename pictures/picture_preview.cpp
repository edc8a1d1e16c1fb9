#include "pictures/picture_preview.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"

namespace {

// Paints the box and answers whether there was a picture.
bool PaintPreview(
    QImage& box, const TGPBitmap* bitmap, const TGPImageAttributesBase* attributes, TGPRectF& fitted)
{
    const QRect client(0, 0, box.width(), box.height());
    fitted = TGPRectF(0, 0, REAL(client.width()), REAL(client.height()));
    TGPGraphics graphics(&box);
    graphics.SetPageUnit(UnitPixel);
    const bool hasPicture = bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
    if (!hasPicture) {
        const TGPFont font(QStringLiteral("Arial"), 12, FontStyleBold, UnitPoint);
        const TGPSolidBrush red(0xFFFF0000);
        graphics.DrawString(
            QStringLiteral("Kein Bild verfügbar!"), &font, fitted, &SharedCentredFormat(), &red);
        return false;
    }
    QRect rect;
    FitGPRectKeepAspect(QRect(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight())), client, rect);
    fitted = TGPRectF(REAL(rect.x()), REAL(rect.y()), REAL(rect.width()), REAL(rect.height()));
    graphics.FillRectangle(&SharedCheckerBrush(), fitted);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    graphics.DrawImage(
        bitmap, fitted, 0, 0, REAL(bitmap->GetWidth()), REAL(bitmap->GetHeight()), UnitPixel, attributes);
    return true;
}

QImage EmptyBox(const QSize& client)
{
    QImage box(client.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    box.fill(Qt::white);
    return box;
}

} // namespace

QImage RenderPicturePreviewRect(
    const QSize& client, const TGPBitmap* bitmap, const TGPImageAttributesBase* attributes, TGPRectF& fitted)
{
    QImage box = EmptyBox(client);
    PaintPreview(box, bitmap, attributes, fitted);
    return box;
}
