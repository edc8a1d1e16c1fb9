#pragma once
// Exclusive-or drawing into a screen image (rubber bands, outlines): the pen's
// colour is combined as NOT source XOR destination with antialiasing off, so that drawing the
// same thing twice gives back the image bit for bit.

#include "platform/gdiplus/gp_types.h"

#include <QPainterPath>
#include <QTransform>

class QImage;

class TXorCanvas {
public:
    enum class LineStyle { Solid, Dot };

    // The image must be 32 bits per pixel (RGB32 or premultiplied ARGB).
    explicit TXorCanvas(QImage& image);

    void SetPen(ARGB color, LineStyle style = LineStyle::Solid);
    // Maps the coordinates of the following calls to pixels.
    void SetTransform(const QTransform& transform) { m_transform = transform; }

    void DrawRectangle(const QRectF& rect);
    void DrawPath(const QPainterPath& path);

private:
    void Stroke(const QPainterPath& devicePath);

    QImage& m_image;
    ARGB m_color = 0xFF000000;
    LineStyle m_style = LineStyle::Solid;
    QTransform m_transform;
};
