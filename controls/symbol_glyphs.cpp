/*
 * Turns a glyph value into a filled shape. UnitShape picks a base outline and Turned rotates it
 * for the other directions, all in a unit square; DrawSymbolGlyph then maps the result by one
 * transform onto the centred square of the target rectangle. Sizes and positions therefore stay in
 * 0..1 until the last step.
 */
#include "controls/symbol_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Shapes in a unit square (0..1), pointing up or to the upper left; others are turned copies.
QPainterPath Triangle(double width, double height)
{
    QPainterPath path;
    // Centres the triangle vertically: a height of 0.4 gives top 0.3 and a base line at 0.7.
    const double top = (1 - height) / 2;
    path.moveTo(0.5, top);
    path.lineTo(0.5 + width / 2, top + height);
    path.lineTo(0.5 - width / 2, top + height);
    path.closeSubpath();
    return path;
}

QPainterPath CornerArrow()
{
    // A diagonal shaft ending in a head in the upper left corner.
    QPainterPath path;
    path.moveTo(0.08, 0.08);
    path.lineTo(0.62, 0.08);
    path.lineTo(0.44, 0.26);
    path.lineTo(0.92, 0.74);
    path.lineTo(0.74, 0.92);
    path.lineTo(0.26, 0.44);
    path.lineTo(0.08, 0.62);
    path.closeSubpath();
    return path;
}

QPainterPath Cross()
{
    QPainterPath a;
    a.addRect(QRectF(-0.08, -0.5, 0.16, 1.0));
    // The two bars are merged into one outline, since two overlapping rectangles in one path would
    // leave a hole at the crossing under the default odd-even fill.
    const QPainterPath path = QTransform().rotate(45).map(a).united(QTransform().rotate(-45).map(a));
    return QTransform::fromTranslate(0.5, 0.5).scale(0.9, 0.9).map(path);
}

QPainterPath CheckMark()
{
    QPainterPath path;
    path.moveTo(0.06, 0.52);
    path.lineTo(0.22, 0.38);
    path.lineTo(0.40, 0.58);
    path.lineTo(0.80, 0.10);
    path.lineTo(0.94, 0.24);
    path.lineTo(0.40, 0.88);
    path.closeSubpath();
    return path;
}

QPainterPath Turned(const QPainterPath& path, double degrees)
{
    // The last call acts on the points first: the centre moves to the origin, the turn follows,
    // then it moves back. As y points down, 90 degrees turns clockwise, so up becomes right.
    QTransform t;
    t.translate(0.5, 0.5);
    t.rotate(degrees);
    t.translate(-0.5, -0.5);
    return t.map(path);
}

QPainterPath UnitShape(TSymbolGlyph glyph)
{
    switch (glyph) {
    case TSymbolGlyph::ArrowUp:
        return Triangle(0.8, 0.4);
    case TSymbolGlyph::ArrowDown:
        return Turned(Triangle(0.8, 0.4), 180);
    case TSymbolGlyph::ArrowLeft:
        return Turned(Triangle(0.8, 0.4), 270);
    case TSymbolGlyph::ArrowRight:
        return Turned(Triangle(0.8, 0.4), 90);
    case TSymbolGlyph::DropDown:
        return Turned(Triangle(0.56, 0.28), 180);
    case TSymbolGlyph::Cross:
        return Cross();
    case TSymbolGlyph::CornerTopLeft:
        return CornerArrow();
    case TSymbolGlyph::CornerTopRight:
        return Turned(CornerArrow(), 90);
    case TSymbolGlyph::CornerBottomRight:
        return Turned(CornerArrow(), 180);
    case TSymbolGlyph::CornerBottomLeft:
        return Turned(CornerArrow(), 270);
    case TSymbolGlyph::CheckMark:
        return CheckMark();
    }
    // A value outside the enum yields an empty path, which draws nothing.
    return {};
}

} // namespace

void DrawSymbolGlyph(QPainter& painter, const QRectF& rect, TSymbolGlyph glyph, const QColor& color)
{
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    QTransform place;
    place.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    place.scale(side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(place.map(UnitShape(glyph)));
    painter.restore();
}
