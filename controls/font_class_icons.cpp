/*
 * Paints seven small font class icons in code and hands them out by class number. Each Draw
 * routine works in the coordinates of a 16 by 16 image, which DrawIcon prepares with a fresh
 * painter, so pens and brushes do not carry over between icons. FontClassBitmaps renders the set
 * once, and FontClassBitmap picks from it through a slot table. The name list, the image array and
 * the slot table depend on one common order and must be changed together.
 */
#include "controls/font_class_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor Ink(0x20, 0x20, 0x60);
const QColor Accent(0xC0, 0x30, 0x30);

QPen Stroke(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A capital T with bracketed serifs.
void DrawRoman(QPainter& p)
{
    p.setPen(Stroke(Ink, 1.6));
    p.drawLine(QPointF(3, 3), QPointF(13, 3));
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
    p.setPen(Stroke(Ink, 1.1));
    p.drawLine(QPointF(3, 3), QPointF(3, 5.5));
    p.drawLine(QPointF(13, 3), QPointF(13, 5.5));
    p.drawLine(QPointF(5.5, 13.5), QPointF(10.5, 13.5));
}

// A plain capital T of even strokes.
void DrawSwiss(QPainter& p)
{
    p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2.5, 3.5), QPointF(13.5, 3.5));
    p.drawLine(QPointF(8, 3.5), QPointF(8, 14));
}

// Three equally wide cells, each with a bar: every sign takes the same width.
void DrawModern(QPainter& p)
{
    // A pen 1 wide centred on a half coordinate covers whole pixels, so the frames stay sharp
    // under antialiasing. The cells start at 0.5, 5.5 and 10.5 and share their edges; the bars at
    // 3, 8 and 13 stand in their middles.
    p.setPen(QPen(QColor(0x90, 0x90, 0xB0), 1));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(0.5 + i * 5, 4.5, 5, 8));
    p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(3, 6), QPointF(3, 11));
    p.drawLine(QPointF(8, 6), QPointF(8, 11));
    p.drawLine(QPointF(13, 6), QPointF(13, 11));
}

// A flowing loop as from a pen.
void DrawScript(QPainter& p)
{
    QPainterPath path(QPointF(1.5, 12));
    path.cubicTo(QPointF(5, 12), QPointF(8, 2), QPointF(6, 2.5));
    path.cubicTo(QPointF(3.5, 3), QPointF(5, 13), QPointF(9, 11));
    path.cubicTo(QPointF(11, 10), QPointF(12, 7), QPointF(14.5, 8));
    p.setPen(Stroke(Ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A star: ornament rather than letters.
void DrawDecorative(QPainter& p)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 ? 2.8 : 6.5;
        // Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The
        // start at -90 degrees points up because y grows downwards: corner 0 lies at (8, 2).
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
        i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    p.setPen(Stroke(Ink, 1));
    p.setBrush(QColor(0xF0, 0xC0, 0x30));
    p.drawPath(star);
}

// A heart: symbols instead of letters.
void DrawSymbol(QPainter& p)
{
    QPainterPath heart(QPointF(8, 14));
    heart.cubicTo(QPointF(2, 9.5), QPointF(0.5, 5), QPointF(4.5, 3.2));
    heart.cubicTo(QPointF(6.5, 2.5), QPointF(7.6, 3.8), QPointF(8, 5));
    heart.cubicTo(QPointF(8.4, 3.8), QPointF(9.5, 2.5), QPointF(11.5, 3.2));
    // Ends at the starting point (8, 14), so the outline is closed without closeSubpath.
    heart.cubicTo(QPointF(15.5, 5), QPointF(14, 9.5), QPointF(8, 14));
    p.setPen(Stroke(Accent.darker(150), 1));
    p.setBrush(Accent);
    p.drawPath(heart);
}

// A question mark in a circle: nothing known of the face.
void DrawDontCare(QPainter& p)
{
    p.setPen(Stroke(QColor(0x70, 0x70, 0x70), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPainterPath hook(QPointF(5.8, 6));
    hook.cubicTo(QPointF(5.8, 3.2), QPointF(10.4, 3.2), QPointF(10.2, 6));
    hook.cubicTo(QPointF(10, 7.8), QPointF(8, 7.8), QPointF(8, 9.8));
    p.setPen(Stroke(Ink, 1.5));
    p.drawPath(hook);
    // With the hook's pen of 1.5 still set, the dot would grow from radius 1 to 1.75.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(8, 12.2), 1, 1);
}

using TPainterRoutine = void (*)(QPainter&);

QImage DrawIcon(TPainterRoutine routine)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before antialiased strokes are
    // blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    routine(painter);
    return image;
}

} // namespace

const std::array<const char*, FontClassBitmapCount> FontClassBitmapNames
    = { "BM_FONT_DECORATIVE", "BM_FONT_MODERN", "BM_FONT_ROMAN", "BM_FONT_SCRIPT", "BM_FONT_SWISS",
          "BM_FONT_SYMBOL", "BM_FONT_DONTCARE" };

const std::array<QImage, FontClassBitmapCount>& FontClassBitmaps()
{
    // Built on the first call and kept until the program ends, so the references returned stay
    // valid.
    static const std::array<QImage, FontClassBitmapCount> bitmaps
        = { DrawIcon(DrawDecorative), DrawIcon(DrawModern), DrawIcon(DrawRoman), DrawIcon(DrawScript),
              DrawIcon(DrawSwiss), DrawIcon(DrawSymbol), DrawIcon(DrawDontCare) };
    return bitmaps;
}

const QImage& FontClassBitmap(int fontClass)
{
    // Position in FontClassBitmaps of the classes 0 .. 6.
    static constexpr std::array<int, 7> slot = { 6, 2, 4, 1, 3, 0, 5 };
    // Numbers outside 0..6 are treated as class 0, whose slot 6 is the question mark. Class 1
    // leads to slot 2, the image made by DrawRoman.
    const int cls = fontClass >= 0 && fontClass < 7 ? fontClass : 0;
    return FontClassBitmaps()[size_t(slot[size_t(cls)])];
}
