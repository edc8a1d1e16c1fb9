// The 44 glyphs of the button kinds, drawn on an 18 x 18 grid. Each is our own simple
// picture: a sign in a colour that says what the command does.
#include "controls/image_list.h"
#include "controls/symbol_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// Shared by the painters below. A plain colour mostly serves as the fill and its dark partner as
// the edge around it.
const QColor Outline(40, 40, 40);
const QColor Green(30, 150, 40);
const QColor DarkGreen(15, 100, 25);
const QColor Red(205, 35, 30);
const QColor DarkRed(140, 20, 15);
const QColor Blue(35, 90, 200);
const QColor DarkBlue(20, 50, 130);
const QColor Yellow(245, 200, 40);
const QColor Paper(252, 252, 248);
const QColor Grey(120, 120, 120);

QPen Line(const QColor& color, double width = 1.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Disc(QPainter& p, const QColor& fill, const QColor& edge)
{
    // The gradient's centre lies up and left of the disc's middle at 9,9, which puts the highlight
    // there.
    QRadialGradient shade(QPointF(7, 6), 10);
    shade.setColorAt(0, fill.lighter(150));
    shade.setColorAt(1, fill);
    p.setPen(Line(edge));
    p.setBrush(shade);
    // Edges on half units let a pen 1 wide fill whole grid cells: around 1.5 it covers 1 to 2,
    // which stays sharp at ratio 1.
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
}

// Drawn around the origin, which is moved to the middle of the grid. dx and dy shift it in
// unscaled units because the translation comes before the scale.
void QuestionMark(QPainter& p, const QColor& color, double dx = 0, double dy = 0, double scale = 1)
{
    p.save();
    p.translate(9 + dx, 9 + dy);
    p.scale(scale, scale);
    p.setPen(Line(color, 2.0));
    // The hook is an open path; with a brush set, Qt would fill it as if it were closed.
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(-3, -2.5);
    hook.cubicTo(-3, -6.5, 3.5, -6.5, 3.5, -2.5);
    hook.cubicTo(3.5, 0, 0, 0, 0, 2.2);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(0, 5.3), 1.3, 1.3);
    p.restore();
}

void InfoMark(QPainter& p, const QColor& color)
{
    // Without a pen the overlapping rectangles of the stem and its serifs merge into one shape
    // with no lines between them.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(9, 5.2), 1.5, 1.5);
    p.drawRect(QRectF(7.9, 7.6, 2.2, 6.4));
    p.drawRect(QRectF(6.8, 7.6, 1.4, 1.2));
    p.drawRect(QRectF(6.8, 12.8, 4.4, 1.2));
}

// One closed outline of six points, from 1.5 to 16.6 across. Callers that need a smaller tick
// scale the painter, which thins the edge too.
void Check(QPainter& p, const QColor& fill, const QColor& edge)
{
    QPainterPath tick;
    tick.moveTo(1.5, 9.5);
    tick.lineTo(4.5, 6.8);
    tick.lineTo(7.5, 10);
    tick.lineTo(14.2, 2.5);
    tick.lineTo(16.6, 5);
    tick.lineTo(7.5, 15.3);
    tick.closeSubpath();
    p.setPen(Line(edge));
    p.setBrush(fill);
    p.drawPath(tick);
}

void Cross(QPainter& p, const QColor& fill, const QColor& edge)
{
    QPainterPath bar;
    bar.addRoundedRect(QRectF(-1.8, -7.5, 3.6, 15), 1, 1);
    // Uniting the two turned bars gives a single outline; drawn one after the other, the edge of
    // one would run across the other.
    QPainterPath cross = QTransform().rotate(45).map(bar).united(QTransform().rotate(-45).map(bar));
    p.save();
    p.translate(9, 9);
    p.setPen(Line(edge));
    p.setBrush(fill);
    p.drawPath(cross);
    p.restore();
}

// A block arrow pointing right in the glyph's middle, turned by the given degrees.
void BlockArrow(QPainter& p, double degrees, const QColor& fill, const QColor& edge, double shaft = 4)
{
    QPainterPath arrow;
    arrow.moveTo(16, 9);
    arrow.lineTo(9.5, 2.5);
    // The shaft comes out one unit thicker than the argument: 4 spans 6.5 to 11.5, and 5 spans 6
    // to 12.
    arrow.lineTo(9.5, 9 - shaft / 2 - 0.5);
    arrow.lineTo(2, 9 - shaft / 2 - 0.5);
    arrow.lineTo(2, 9 + shaft / 2 + 0.5);
    arrow.lineTo(9.5, 9 + shaft / 2 + 0.5);
    arrow.lineTo(9.5, 15.5);
    arrow.closeSubpath();
    p.save();
    // Moving to the middle, turning and moving back keeps 9,9 fixed. The y axis points down, so
    // positive degrees turn clockwise: 90 points down, 180 left and -90 up.
    p.translate(9, 9);
    p.rotate(degrees);
    p.translate(-9, -9);
    p.setPen(Line(edge));
    p.setBrush(fill);
    p.drawPath(arrow);
    p.restore();
}

// A triangle and a bar: the "to the first / last" arrows, pointing right, turned.
void ArrowToBar(QPainter& p, double degrees)
{
    // Turns around 9,9 as BlockArrow does, so one drawing serves all four directions: 0 puts the
    // bar at the right, 180 at the left, -90 at the top and 90 at the bottom.
    p.save();
    p.translate(9, 9);
    p.rotate(degrees);
    p.translate(-9, -9);
    p.setPen(Qt::NoPen);
    p.setBrush(DarkBlue);
    p.drawRect(QRectF(13, 3, 2.5, 12));
    DrawSymbolGlyph(p, QRectF(0, 1, 14, 16), TSymbolGlyph::ArrowRight, Blue);
    p.restore();
}

void CurvedArrow(QPainter& p, bool left, const QColor& color)
{
    p.save();
    // The shape is laid out pointing left; for the other side x becomes 18 - x, so the head's tip
    // at 1.5 lands at 16.5.
    if (!left) {
        p.translate(18, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(5, 7);
    arc.cubicTo(10, 2.5, 17, 5, 15.5, 11);
    arc.cubicTo(14.5, 14.5, 11, 15.5, 8.5, 15.5);
    p.setPen(Line(color, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // Painted after the arc, so the head covers the arc's thick round start at 5,7.
    QPainterPath head;
    head.moveTo(1.5, 9.5);
    head.lineTo(2.5, 2.5);
    head.lineTo(8.5, 6.5);
    head.closeSubpath();
    p.setPen(Line(color));
    p.setBrush(color);
    p.drawPath(head);
    p.restore();
}

void Page(QPainter& p, const QRectF& r, bool fold = true)
{
    QPainterPath page;
    // With f at 0 the two points at the top right fall together, and the same path becomes a plain
    // rectangle. With 4, a page whose right edge is at 14.5 is cut from 10.5 on.
    const double f = fold ? 4 : 0;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - f, r.top());
    page.lineTo(r.right(), r.top() + f);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Line(Outline));
    p.setBrush(Paper);
    p.drawPath(page);
    if (fold) {
        p.setBrush(QColor(210, 210, 205));
        // The turned-down corner fills the lower left half of the square that the cut leaves, and
        // shares the slanted edge with the page.
        QPainterPath corner;
        corner.moveTo(r.right() - f, r.top());
        corner.lineTo(r.right() - f, r.top() + f);
        corner.lineTo(r.right(), r.top() + f);
        corner.closeSubpath();
        p.drawPath(corner);
    }
}

// Lines lie 2.5 apart: three from a top of 5 sit at 5, 7.5 and 10. The caller must choose a count
// that fits its page.
void TextLines(QPainter& p, double left, double right, double top, int count)
{
    p.setPen(Line(QColor(140, 140, 150)));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 2.5), QPointF(right, top + i * 2.5));
}

void Printer(QPainter& p)
{
    // The order builds the depth: the body covers the lower end of this upper sheet, and the lower
    // sheet is then painted over the body.
    Page(p, QRectF(5.5, 1.5, 7, 6), false);
    p.setPen(Line(Outline));
    p.setBrush(QColor(190, 190, 195));
    p.drawRoundedRect(QRectF(1.5, 6.5, 15, 7), 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 11.5, 9, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(14, 8.7), 0.9, 0.9);
}

void Floppy(QPainter& p)
{
    p.setPen(Line(DarkBlue));
    p.setBrush(Blue);
    QPainterPath body;
    body.moveTo(1.5, 1.5);
    body.lineTo(14, 1.5);
    // The cut upper right corner; the other three corners of the body are square.
    body.lineTo(16.5, 4);
    body.lineTo(16.5, 16.5);
    body.lineTo(1.5, 16.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 1.5, 8, 5.5));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(4, 10.5, 10, 6));
    // The dark slot on the upper paper area has no edge, so the pen goes off only after the two
    // outlined rectangles.
    p.setPen(Qt::NoPen);
    p.setBrush(DarkBlue);
    p.drawRect(QRectF(9.5, 2.5, 2, 3.5));
}

// Scales first and then shifts the drawing: with 7, 7 and 0.6 the point at 2,16 lands at 8.2,16.6,
// still inside the grid.
void Pencil(QPainter& p, double dx, double dy, double scale)
{
    p.save();
    p.translate(dx, dy);
    p.scale(scale, scale);
    QPainterPath body;
    body.moveTo(2, 16);
    body.lineTo(3, 12);
    body.lineTo(12.5, 2.5);
    body.lineTo(15.5, 5.5);
    body.lineTo(6, 15);
    body.closeSubpath();
    p.setPen(Line(Outline));
    p.setBrush(Yellow);
    p.drawPath(body);
    p.setBrush(QColor(240, 140, 150));
    // Shares the edge from 12.5,2.5 to 15.5,5.5 with the body, so the two parts meet without a
    // gap.
    QPainterPath rubber;
    rubber.moveTo(12.5, 2.5);
    rubber.lineTo(14, 1);
    rubber.lineTo(17, 4);
    rubber.lineTo(15.5, 5.5);
    rubber.closeSubpath();
    p.drawPath(rubber);
    p.setPen(Qt::NoPen);
    p.setBrush(Outline);
    // Laid over the body's lower end, so it must be painted after it.
    QPainterPath tip;
    tip.moveTo(2, 16);
    tip.lineTo(2.5, 14);
    tip.lineTo(4, 15.5);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void Folder(QPainter& p, bool open)
{
    p.setPen(Line(QColor(150, 110, 20)));
    p.setBrush(QColor(230, 180, 60));
    QPainterPath back;
    back.moveTo(1.5, 4);
    back.lineTo(6, 4);
    back.lineTo(7.5, 5.5);
    back.lineTo(14.5, 5.5);
    back.lineTo(14.5, 15.5);
    back.lineTo(1.5, 15.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(Yellow);
    // Both fronts stand on the same base line, from 1.5 to 14.5 at 15.5. The open one leans right
    // to 17 and shows more of the back.
    QPainterPath front;
    if (open) {
        front.moveTo(1.5, 15.5);
        front.lineTo(4.5, 8.5);
        front.lineTo(17, 8.5);
        front.lineTo(14.5, 15.5);
    } else {
        front.addRect(QRectF(1.5, 7.5, 13, 8));
    }
    front.closeSubpath();
    p.drawPath(front);
}

void Gear(QPainter& p, const QPointF& c, double r, const QColor& fill)
{
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen points, 22.5 degrees apart, alternate between the full radius and 0.72 of it. For a
    // radius of 4.3 that is 4.3 and about 3.1, which gives eight pointed teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a = i * M_PI / teeth;
        const double radius = i % 2 ? r * 0.72 : r;
        const QPointF point(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.3, r * 0.3);
    p.setPen(Line(Outline));
    p.setBrush(fill);
    // The hole is cut out of the path, not painted over, so whatever lies beneath the gear shows
    // through.
    p.drawPath(gear.subtracted(hole));
}

using TGlyphPainter = std::function<void(QPainter&)>;

// The position in this table is the glyph's place in the strip, so reordering or inserting an
// entry moves the pictures after it. The length must match DefaultGlyphCount: a missing entry
// would be an empty function, which throws when called. Each painter sets the pen and brush it
// needs and relies on the caller for the scale.
const TGlyphPainter Glyphs[DefaultGlyphCount] = {
    // OK
    [](QPainter& p) { Check(p, Green, DarkGreen); },
    // Cancel
    [](QPainter& p) { Cross(p, Red, DarkRed); },
    // Help
    [](QPainter& p) {
        Disc(p, Blue, DarkBlue);
        QuestionMark(p, Qt::white);
    },
    // Yes
    [](QPainter& p) {
        Disc(p, QColor(225, 245, 225), DarkGreen);
        p.save();
        // At 0.72 the tick runs from about 3.6 to 14.5 across and stays within the disc.
        p.translate(2.5, 2.5);
        p.scale(0.72, 0.72);
        Check(p, Green, DarkGreen);
        p.restore();
    },
    // No
    [](QPainter& p) {
        p.setPen(Line(Red, 2.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 2, 14, 14));
        // The bar's ends lie about 6.2 from the middle, on the ring of radius 7 and width 2.2, so
        // they blend into it.
        p.drawLine(QPointF(4.6, 13.4), QPointF(13.4, 4.6));
    },
    // Close: a window with a cross in its title bar
    [](QPainter& p) {
        p.setPen(Line(Outline));
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 2.5, 15, 13));
        p.setBrush(Blue);
        p.drawRect(QRectF(1.5, 2.5, 15, 4));
        p.setPen(Line(Qt::white, 1.3));
        p.drawLine(QPointF(12.5, 3.5), QPointF(14.8, 5.5));
        p.drawLine(QPointF(14.8, 3.5), QPointF(12.5, 5.5));
    },
    // Abort: a stop sign
    [](QPainter& p) {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // The half step of 22.5 degrees puts flat sides, not corners, at the top, bottom, left
            // and right.
            const double a = (i * 45 + 22.5) * M_PI / 180;
            octagon << QPointF(9 + 7.8 * std::cos(a), 9 + 7.8 * std::sin(a));
        }
        p.setPen(Line(DarkRed));
        p.setBrush(Red);
        p.drawPolygon(octagon);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 7.8, 9, 2.4));
    },
    // Retry: a round arrow
    [](QPainter& p) {
        p.setPen(Line(Green, 2.4));
        p.setBrush(Qt::NoBrush);
        // Qt counts in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // starts at 100 degrees and runs 280 to end at 20, which leaves a gap at the upper right.
        // The head sits over the start and points into the gap.
        p.drawArc(QRectF(3, 3, 12, 12), 100 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(7.5, 0.5);
        head.lineTo(11.5, 3.2);
        head.lineTo(7.5, 6.5);
        head.closeSubpath();
        p.setPen(Line(DarkGreen));
        p.setBrush(Green);
        p.drawPath(head);
    },
    // Ignore: an arrow jumping over a bar
    [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Grey);
        p.drawRect(QRectF(7.8, 8, 2.4, 9));
        p.setPen(Line(Blue, 2));
        p.setBrush(Qt::NoBrush);
        QPainterPath jump;
        jump.moveTo(2, 14);
        // The curve peaks at a height of about 5.2, clear of the bar's top at 8 even with its
        // width of 2.
        jump.cubicTo(3, 3, 12, 3, 13.5, 10);
        p.drawPath(jump);
        QPainterPath head;
        head.moveTo(11, 10);
        head.lineTo(16.5, 9);
        head.lineTo(14.2, 15);
        head.closeSubpath();
        p.setPen(Line(Blue));
        p.setBrush(Blue);
        p.drawPath(head);
    },
    // All: three stacked pages with a tick
    [](QPainter& p) {
        // Painted from back to front, each page 2 further left and 2 lower, so the last one lies
        // on top and carries the tick.
        Page(p, QRectF(5.5, 1.5, 10, 11), false);
        Page(p, QRectF(3.5, 3.5, 10, 11), false);
        Page(p, QRectF(1.5, 5.5, 10, 11), false);
        p.save();
        p.translate(6, 6);
        p.scale(0.65, 0.65);
        Check(p, Green, DarkGreen);
        p.restore();
    },
    // Back
    [](QPainter& p) { BlockArrow(p, 180, Green, DarkGreen, 5); },
    // Exit: a door and an arrow out of it
    [](QPainter& p) {
        p.setPen(Line(QColor(110, 70, 30)));
        p.setBrush(QColor(180, 120, 60));
        p.drawRect(QRectF(1.5, 1.5, 9, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(Yellow);
        p.drawEllipse(QPointF(8.5, 9.5), 0.9, 0.9);
        p.save();
        // At 0.6 the arrow runs from 7.7 to 16.1, so it starts on the door, whose edge is at 10.5,
        // and ends outside.
        p.translate(6.5, 4);
        p.scale(0.6, 0.6);
        BlockArrow(p, 0, Red, DarkRed, 5);
        p.restore();
    },
    // Delete: a red minus sign
    [](QPainter& p) {
        p.setPen(Line(DarkRed));
        p.setBrush(Red);
        p.drawRoundedRect(QRectF(2.5, 7, 13, 4), 1, 1);
    },
    // Erase: an eraser
    [](QPainter& p) {
        p.save();
        p.translate(9, 9);
        // Turns both halves together around the middle; they meet at -2 on the turned axis. The
        // line below is drawn after the restore and so stays level.
        p.rotate(-35);
        p.setPen(Line(Outline));
        p.setBrush(QColor(240, 150, 170));
        p.drawRoundedRect(QRectF(-2, -3.5, 8, 7), 1, 1);
        p.setBrush(QColor(90, 140, 220));
        p.drawRoundedRect(QRectF(-7, -3.5, 5, 7), 1, 1);
        p.restore();
        p.setPen(Line(Grey));
        p.drawLine(QPointF(2, 16.5), QPointF(16, 16.5));
    },
    // New: a page with a spark
    [](QPainter& p) {
        Page(p, QRectF(3.5, 2.5, 11, 14));
        QPainterPath star;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            // Long and short radii alternate every 45 degrees, which makes a spark with four
            // points around 5,5, across the page's upper left corner.
            const double r = i % 2 ? 1.5 : 4.5;
            const QPointF point(5 + r * std::cos(a), 5 + r * std::sin(a));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        p.setPen(Line(QColor(170, 120, 0)));
        p.setBrush(Yellow);
        p.drawPath(star);
    },
    // Edit: a pencil
    [](QPainter& p) { Pencil(p, 0, 0, 1); },
    // Info
    [](QPainter& p) {
        Disc(p, Blue, DarkBlue);
        InfoMark(p, Qt::white);
    },
    // Help (new look)
    [](QPainter& p) {
        Disc(p, Yellow, QColor(150, 110, 0));
        QuestionMark(p, DarkBlue);
    },
    // Colour: a palette
    [](QPainter& p) {
        QPainterPath board;
        board.addEllipse(QRectF(1.5, 2.5, 15, 13));
        QPainterPath thumb;
        thumb.addEllipse(QPointF(11.5, 12), 1.8, 1.8);
        p.setPen(Line(QColor(120, 80, 30)));
        p.setBrush(QColor(235, 200, 150));
        // The thumb hole is cut from the board and stays transparent.
        p.drawPath(board.subtracted(thumb));
        const QColor dots[] = { Red, Yellow, Green, Blue };
        const QPointF places[] = { { 5, 7 }, { 8.5, 5 }, { 12.5, 6.5 }, { 5.5, 11.2 } };
        p.setPen(Qt::NoPen);
        // Colours and places are paired by index, so both arrays need the same length as the loop.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(places[i], 1.8, 1.8);
        }
    },
    // Question: a speech bubble with a question mark
    [](QPainter& p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1.5, 1.5, 15, 11), 3, 3);
        QPainterPath tail;
        tail.moveTo(4, 11);
        tail.lineTo(3.5, 16.5);
        tail.lineTo(9, 11);
        tail.closeSubpath();
        p.setPen(Line(DarkBlue));
        p.setBrush(QColor(220, 232, 255));
        // The tail starts at 11, inside the bubble that ends at 12.5, so the union has no line
        // between them.
        p.drawPath(bubble.united(tail));
        // Raised by 2 and shrunk to fit the bubble: the dot ends at 7 + (5.3 + 1.3) * 0.8, about
        // 12.3, just above the lower edge at 12.5.
        QuestionMark(p, DarkBlue, 0, -2, 0.8);
    },
    // Check mark green
    [](QPainter& p) { Check(p, Green, DarkGreen); },
    // Check mark yellow
    [](QPainter& p) { Check(p, Yellow, QColor(140, 100, 0)); },
    // Arrows up, down, left, right
    [](QPainter& p) { DrawSymbolGlyph(p, QRectF(0, 0, 18, 18), TSymbolGlyph::ArrowUp, Blue); },
    [](QPainter& p) { DrawSymbolGlyph(p, QRectF(0, 0, 18, 18), TSymbolGlyph::ArrowDown, Blue); },
    [](QPainter& p) { DrawSymbolGlyph(p, QRectF(0, 0, 18, 18), TSymbolGlyph::ArrowLeft, Blue); },
    [](QPainter& p) { DrawSymbolGlyph(p, QRectF(0, 0, 18, 18), TSymbolGlyph::ArrowRight, Blue); },
    // Printer
    [](QPainter& p) { Printer(p); },
    // Choose printer: a printer and a list arrow
    [](QPainter& p) {
        p.save();
        // Scaling from the upper left corner ends the printer near 14 and frees the lower right
        // for the sign, which is drawn unscaled after the restore.
        p.scale(0.85, 0.85);
        Printer(p);
        p.restore();
        DrawSymbolGlyph(p, QRectF(10, 10, 8, 8), TSymbolGlyph::DropDown, Outline);
    },
    // Printer settings: a printer and a gear
    [](QPainter& p) {
        p.save();
        p.scale(0.85, 0.85);
        Printer(p);
        p.restore();
        // The teeth reach 13 + 4.3 = 17.3, and half the pen width brings that to 17.8, just inside
        // the grid.
        Gear(p, QPointF(13, 13), 4.3, QColor(200, 200, 210));
    },
    // Start printing: a printer and a green start triangle
    [](QPainter& p) {
        p.save();
        p.scale(0.85, 0.85);
        Printer(p);
        p.restore();
        QPainterPath play;
        play.moveTo(10.5, 9.5);
        play.lineTo(17, 13);
        play.lineTo(10.5, 16.5);
        play.closeSubpath();
        p.setPen(Line(DarkGreen));
        p.setBrush(Green);
        p.drawPath(play);
    },
    // Options: three sliders
    [](QPainter& p) {
        const double knobs[] = { 5, 12, 8 };
        for (int i = 0; i < 3; ++i) {
            // The tracks lie at 3.5, 9 and 14.5; each knob is centred on its track at the x from
            // the array.
            const double y = 3.5 + i * 5.5;
            p.setPen(Line(Grey, 1.4));
            p.drawLine(QPointF(2, y), QPointF(16, y));
            p.setPen(Line(DarkBlue));
            p.setBrush(Blue);
            p.drawRect(QRectF(knobs[i] - 1.5, y - 2, 3, 4));
        }
    },
    // Font: a letter A drawn with strokes, underlined in red
    [](QPainter& p) {
        p.setPen(Line(Outline, 2.2));
        p.drawLine(QPointF(3, 13.5), QPointF(9, 1.8));
        p.drawLine(QPointF(9, 1.8), QPointF(15, 13.5));
        p.drawLine(QPointF(5.6, 9), QPointF(12.4, 9));
        p.setPen(Line(Red, 2));
        p.drawLine(QPointF(2, 16.5), QPointF(16, 16.5));
    },
    // To the top, to the bottom
    [](QPainter& p) { ArrowToBar(p, -90); },
    [](QPainter& p) { ArrowToBar(p, 90); },
    // File new: an empty page
    [](QPainter& p) { Page(p, QRectF(3.5, 1.5, 11, 15)); },
    // File open: an open folder
    [](QPainter& p) { Folder(p, true); },
    // File save: a floppy disc
    [](QPainter& p) { Floppy(p); },
    // Save as: a floppy disc and a pencil
    [](QPainter& p) {
        Floppy(p);
        // Comes after the disc so that the pencil lies over its lower right corner.
        Pencil(p, 7, 7, 0.6);
    },
    // Undo: a curved arrow back
    [](QPainter& p) { CurvedArrow(p, true, Blue); },
    // Cut: scissors
    [](QPainter& p) {
        p.setPen(Line(Outline, 1.6));
        // The blades cross at x = 9, about 7.7 down, so each one ends at the ring on the opposite
        // side.
        p.drawLine(QPointF(5, 1.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(13, 1.5), QPointF(6.5, 11.5));
        p.setPen(Line(Red, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(5, 14), 2.6, 2.6);
        p.drawEllipse(QPointF(13, 14), 2.6, 2.6);
    },
    // Copy: two pages
    [](QPainter& p) {
        Page(p, QRectF(1.5, 1.5, 9, 11));
        // The lines of the first page must be drawn before the second page, which covers the part
        // it overlaps.
        TextLines(p, 3, 8, 5, 3);
        Page(p, QRectF(7.5, 5.5, 9, 11));
        TextLines(p, 9, 14, 9, 3);
    },
    // Paste: a clip board with a page
    [](QPainter& p) {
        p.setPen(Line(QColor(110, 70, 30)));
        p.setBrush(QColor(190, 140, 80));
        p.drawRoundedRect(QRectF(1.5, 2.5, 11, 14), 1, 1);
        p.setPen(Line(Outline));
        p.setBrush(Grey);
        p.drawRect(QRectF(4.5, 1.5, 5, 3));
        // Painted last, so the page hides the board's lower right part.
        Page(p, QRectF(7.5, 6.5, 9, 10));
        TextLines(p, 9, 14, 10, 3);
    },
    // To the start, to the end
    [](QPainter& p) { ArrowToBar(p, 180); },
    [](QPainter& p) { ArrowToBar(p, 0); },
};

} // namespace

// Renders the whole table into one row of square cells with a transparent ground. The image is
// sized in real pixels and its device pixel ratio is not set, so a caller has to allow for the
// ratio itself.
QImage DrawButtonGlyphStrip(qreal ratio)
{
    // Rounded to whole pixels so that the cells start on pixel borders. With a glyph size of 18, a
    // ratio of 1.5 gives 27, while 1.25 gives 22.5 and so 23, slightly more than the scaled
    // drawing fills.
    const int size = qRound(DefaultGlyphSize * ratio);
    QImage strip(size * DefaultGlyphCount, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < DefaultGlyphCount; ++i) {
        painter.save();
        // Comes before the scale, so the offset counts in strip pixels and not in grid units.
        painter.translate(i * size, 0);
        painter.scale(ratio, ratio);
        // Set after the scale and so in grid units; it keeps a pen that runs over the edge out of
        // the neighbouring cell.
        painter.setClipRect(QRect(0, 0, DefaultGlyphSize, DefaultGlyphSize));
        Glyphs[i](painter);
        // Drops the offset, scale, clip, pen and brush, so each glyph starts from the same state.
        painter.restore();
    }
    return strip;
}
