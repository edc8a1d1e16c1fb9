/*
 * Draws the program's icons as vector pictures and hands them out as images or icons. A table
 * built on the first lookup maps an action name to a drawing function, and Render runs such a
 * function on a transparent square image under a painter scaled from the 20-unit grid. The icon
 * functions repeat this for each size they offer, so nothing is enlarged from a smaller picture.
 * The field tree's pictures of field kinds go through the same table, by way of a second map from
 * image index to action name. The check mark stands apart: it paints straight onto the caller's
 * painter, in that painter's own units.
 */
#include "app/main_window_glyphs.h"

#include "document/field_tree.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Every picture is drawn on a 20 x 20 grid and scaled to the size asked for.
using TDraw = std::function<void(QPainter&)>;

// The drawing functions read these shared colours when they paint, so a change here recolours each
// glyph that names the colour.
const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 255);
const QColor Blue(30, 90, 180);
const QColor Red(200, 30, 30);
const QColor Green(30, 140, 60);
const QColor Gold(220, 160, 20);

// Draws a sheet with its top right corner folded. The outline cuts the corner by 4 units and two
// short lines form the fold: the default rectangle runs (4, 2), (12, 2), (16, 6), (16, 18), (4,
// 18). The rectangle has to be wider and higher than 4 units. The ink pen and paper brush stay set
// on the painter, so a caller that draws on must set its own.
void Page(QPainter& p, const QRectF& r = QRectF(4, 2, 12, 16))
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 4, r.top());
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() + 4));
    p.drawLine(QPointF(r.right() - 4, r.top() + 4), QPointF(r.right(), r.top() + 4));
}

// Places ten points around c, 36 degrees apart, starting straight up: y grows downwards, so -90
// degrees is the top. Even points lie on radius r and odd ones on 0.45 r, which gives five tips.
// With r = 4.5 the inner corners are 2.025 units from the centre.
void Star(QPainter& p, QPointF c, double r, const QColor& color)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        // The first point has to open the path; a lineTo on an empty path would start at the
        // origin and add a stray edge.
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    p.setPen(QPen(color.darker(140), 0.8));
    p.setBrush(color);
    p.drawPath(path);
}

// The tip is at `to`. Only the pen is changed, so the caller's brush stays set.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color)
{
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // Runs backwards, from the tip to the start, so that both barbs are copies whose first point
    // is the tip. setLength and setAngle move only the second point: a barb is 4 units long and
    // leans 35 degrees off the shaft, however long the arrow is.
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(4);
    a.setAngle(line.angle() + 35);
    QLineF b = line;
    b.setLength(4);
    b.setAngle(line.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// The pixel size counts in grid units, because the painter's scale enlarges text along with the
// shapes: 12 becomes 24 pixels in a 40 pixel image.
void Letter(
    QPainter& p, const QString& text, const QRectF& r, const QColor& color, int px = 12, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(px);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// The landscape is placed by fractions of r and so fits rectangles of different shapes. The sun
// takes both radii from the width, which keeps it round when r is not square: for (2, 3, 16, 14)
// its centre is (14.48, 6.92) and its radius 1.6.
void Picture(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(170, 210, 250));
    p.drawRect(r);
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.55);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPath(hill);
    p.setBrush(Gold);
    p.drawEllipse(
        QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.28), r.width() * 0.1, r.width() * 0.1);
}

// The rectangles of one call share a colour and are painted in list order, later ones on top.
// Overlapping squares in different colours therefore need a call each, from back to front.
void Bars(QPainter& p, const QList<QRectF>& bars, const QColor& color)
{
    p.setPen(QPen(color.darker(150), 0.8));
    p.setBrush(color);
    for (const QRectF& r : bars)
        p.drawRect(r);
}

void GuideLine(QPainter& p, QPointF a, QPointF b)
{
    p.setPen(QPen(Red, 1, Qt::DashLine));
    p.drawLine(a, b);
}

// Fills the middle of the grid, x from 4 to 16. Callers add their star, arrow or stroke
// afterwards, since the body would cover it.
void Cylinder(QPainter& p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(240, 200, 120));
    p.drawRect(QRectF(4, 5, 12, 11));
    p.drawEllipse(QRectF(4, 13, 12, 5));
    // Without a pen this fill hides the upper arc of the bottom ellipse, which would otherwise
    // cross the body as a line. It starts half a unit inside the sides so that their 1-unit
    // outline survives. The lid comes last, over the body's top edge.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(4.5, 6, 11, 10));
    p.setPen(QPen(Ink, 1));
    p.drawEllipse(QRectF(4, 2, 12, 5));
}

// x is the left edge of the 7-unit triangle for both directions; the 2-unit bar goes on the side
// of the tip. Pointing left with x = 8, the triangle covers 8 to 15 and the bar 6 to 8.
void NavTriangle(QPainter& p, bool right, double x, bool bar)
{
    QPolygonF tri;
    if (right)
        tri << QPointF(x, 5) << QPointF(x + 7, 10) << QPointF(x, 15);
    else
        tri << QPointF(x + 7, 5) << QPointF(x, 10) << QPointF(x + 7, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPolygon(tri);
    if (bar)
        p.drawRect(right ? QRectF(x + 7, 5, 2, 10) : QRectF(x - 2, 5, 2, 10));
}

// Maps a glyph drawn for the horizontal direction onto its vertical twin, mirrored on the
// diagonal: x and y swap.
struct TDiagonal {
    // False hands points and rectangles back unchanged, so one drawing function can serve both
    // directions.
    bool Swap;
    QPointF operator()(QPointF p) const { return Swap ? QPointF(p.y(), p.x()) : p; }
    QRectF operator()(const QRectF& r) const
    {
        // A rectangle swaps its size along with its corner: (3, 11, 7, 5) becomes (11, 3, 5, 7).
        return Swap ? QRectF(r.y(), r.x(), r.height(), r.width()) : r;
    }
};

// Fills the table from action name to drawing function; nothing is painted here. The functions
// outlive this call, so whatever they capture is captured by value. A name entered twice would
// keep only the later picture.
QHash<QString, TDraw> BuildGlyphs()
{
    QHash<QString, TDraw> g;
    // Holds the table by reference, so it may be used only while this function runs and must not
    // be captured by a stored drawing.
    const auto on
        = [&g](const char* name, TDraw draw) { g.insert(QString::fromLatin1(name), std::move(draw)); };

    on("AcDateiNeu", [](QPainter& p) {
        Page(p);
        Star(p, QPointF(14.5, 5.5), 4.5, Gold);
    });
    on("AcDateiOeffnen", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(240, 200, 90));
        // The back goes first; the lid is painted over its lower part.
        p.drawRect(QRectF(2, 6, 15, 11));
        p.setBrush(QColor(250, 220, 130));
        QPolygonF lid;
        lid << QPointF(4, 9) << QPointF(19, 9) << QPointF(17, 17) << QPointF(2, 17);
        p.drawPolygon(lid);
    });
    on("AcDateiSpeichern", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Blue);
        p.drawRect(QRectF(3, 3, 14, 14));
        p.setBrush(Paper);
        p.drawRect(QRectF(6, 3, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5, 11, 10, 6));
    });
    on("AcDateiSpeichernUnter", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Blue);
        p.drawRect(QRectF(2, 5, 12, 12));
        p.setBrush(Paper);
        p.drawRect(QRectF(5, 5, 6, 4));
        p.setPen(QPen(Red, 2));
        p.drawLine(QPointF(12, 12), QPointF(18, 3));
    });
    on("AcDateiVorlagen", [](QPainter& p) {
        Page(p);
        p.setPen(QPen(Blue, 1));
        // Clears the paper brush that Page left set, otherwise the circle would be filled and hide
        // the sheet's lines behind it.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(9, 9, 9, 9));
        p.drawLine(QPointF(13.5, 9), QPointF(13.5, 18));
        p.drawLine(QPointF(9, 13.5), QPointF(18, 13.5));
    });
    // Shared by the print glyphs, each of which copies it and paints its own mark on top. The
    // order matters: the body covers the lower end of the upper sheet, and the lower sheet covers
    // part of the body.
    const TDraw printer = [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(6, 2, 8, 6));
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(2, 8, 16, 7), 1.5, 1.5);
        p.setBrush(Paper);
        p.drawRect(QRectF(6, 13, 8, 5));
        p.setPen(Green);
        p.drawPoint(QPointF(15.5, 10.5));
    };
    on("AcDateiDrucken", printer);
    on("AcDateiMengenDruck", [printer](QPainter& p) {
        printer(p);
        Letter(p, QStringLiteral("3"), QRectF(10, 0, 10, 9), Red, 9);
    });
    on("AcDruckerEinrichten", [printer](QPainter& p) {
        printer(p);
        p.setPen(QPen(Blue, 2));
        p.drawLine(QPointF(12, 18), QPointF(18, 12));
    });
    on("AcDateiBeenden", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(180, 130, 80));
        p.drawRect(QRectF(5, 2, 10, 16));
        Arrow(p, QPointF(9, 10), QPointF(18, 10), Red);
    });
    on("AcEditUndo", [](QPainter& p) {
        p.setPen(QPen(Blue, 2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // starts at the top and sweeps 240 degrees clockwise, which leaves the upper left open for
        // the arrow head.
        p.drawArc(QRectF(5, 5, 11, 11), 90 * 16, -240 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        QPolygonF head;
        head << QPointF(2, 6) << QPointF(9, 2) << QPointF(9, 10);
        p.drawPolygon(head);
    });
    on("AcEditCut", [](QPainter& p) {
        p.setPen(QPen(Ink, 1.5));
        p.drawLine(QPointF(6, 2), QPointF(13, 13));
        p.drawLine(QPointF(14, 2), QPointF(7, 13));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Red, 1.5));
        p.drawEllipse(QRectF(3, 13, 5, 5));
        p.drawEllipse(QRectF(12, 13, 5, 5));
    });
    on("AcEditCopy", [](QPainter& p) {
        Page(p, QRectF(2, 2, 10, 12));
        // Painted second, so it overlaps the first sheet and reads as lying in front.
        Page(p, QRectF(8, 6, 10, 12));
    });
    // The base of the paste and clipboard glyphs; what they add is painted over it.
    const TDraw clipboard = [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(QRectF(3, 3, 13, 15));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(7, 1.5, 5, 3));
    };
    on("AcEditPaste", [clipboard](QPainter& p) {
        clipboard(p);
        Page(p, QRectF(8, 7, 10, 12));
    });
    on("AcEditDuplicate", [](QPainter& p) {
        Bars(p, { QRectF(2, 2, 10, 10) }, QColor(120, 170, 230));
        Bars(p, { QRectF(8, 8, 10, 10) }, QColor(80, 130, 210));
    });
    on("AcEditClone", [](QPainter& p) {
        Bars(p, { QRectF(1, 7, 5, 6), QRectF(7.5, 7, 5, 6), QRectF(14, 7, 5, 6) }, QColor(80, 130, 210));
    });
    on("AcEditPasteBild", [clipboard](QPainter& p) {
        clipboard(p);
        Picture(p, QRectF(7, 8, 11, 10));
    });
    on("AcEditClipCopy", [clipboard](QPainter& p) {
        clipboard(p);
        // Points onto the board from outside, while the next glyph's arrow leaves the board
        // towards the right edge.
        Arrow(p, QPointF(1, 14), QPointF(11, 14), Green);
    });
    on("AcEditClipPaste", [clipboard](QPainter& p) {
        clipboard(p);
        Arrow(p, QPointF(11, 14), QPointF(19, 14), Green);
    });
    on("AcEditDelete", [](QPainter& p) {
        p.setPen(QPen(Red, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(16, 16));
        p.drawLine(QPointF(16, 4), QPointF(4, 16));
    });
    on("AcEditTextPath", [](QPainter& p) {
        p.setPen(QPen(Blue, 1.5));
        // drawPath fills open paths too, so a brush would turn the curve into a solid hill.
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(2, 15);
        path.cubicTo(6, 3, 14, 3, 18, 15);
        p.drawPath(path);
        Letter(p, QStringLiteral("A"), QRectF(5, 6, 10, 12), Ink, 10);
    });
    on("AcEditTextRect", [](QPainter& p) {
        p.setPen(QPen(Blue, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 3, 16, 14));
        Letter(p, QStringLiteral("T"), QRectF(2, 3, 16, 14), Ink, 11);
    });
    on("AcLayoutBlatt", [](QPainter& p) {
        Page(p, QRectF(2, 2, 16, 16));
        p.setPen(QPen(Red, 1, Qt::DashLine));
        p.drawLine(QPointF(10, 3), QPointF(10, 18));
    });
    on("AcLayoutSeite", [](QPainter& p) {
        Page(p, QRectF(2, 2, 16, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 170, 230, 160));
        // Starts half a unit inside the sheet's edge, which leaves its 1-unit outline visible, and
        // ends at the middle, x = 10.
        p.drawRect(QRectF(2.5, 2.5, 7.5, 15));
    });
    on("AcLayoutBereich", [](QPainter& p) {
        Page(p, QRectF(2, 2, 16, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 120, 120, 170));
        // The lower right quarter, again half a unit short of the outline: 10 + 7.5 = 17.5.
        p.drawRect(QRectF(10, 10, 7.5, 7.5));
    });
    // New fields: what they make.
    on("AcFelderText", [](QPainter& p) { Letter(p, QStringLiteral("T"), QRectF(0, 0, 20, 20), Blue, 16); });
    on("AcFelderBild", [](QPainter& p) { Picture(p, QRectF(2, 3, 16, 14)); });
    on("AcFelderFlaeche", [](QPainter& p) {
        // Gradient points are in grid units like the shapes, so the colours run from corner to
        // corner at each image size.
        QLinearGradient grad(2, 2, 18, 18);
        grad.setColorAt(0, QColor(250, 200, 80));
        grad.setColorAt(1, QColor(220, 80, 60));
        p.setPen(QPen(Ink, 1));
        p.setBrush(grad);
        p.drawRect(QRectF(2, 4, 16, 12));
    });
    on("AcFelderForm", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(120, 200, 120));
        p.drawEllipse(QRectF(2, 4, 16, 12));
    });
    on("AcFelderLinie", [](QPainter& p) {
        p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 17), QPointF(17, 3));
    });
    on("AcFelderGrafik", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(230, 120, 120));
        QPolygonF tri;
        tri << QPointF(2, 17) << QPointF(9, 4) << QPointF(14, 17);
        p.drawPolygon(tri);
        p.setBrush(QColor(120, 160, 230));
        p.drawEllipse(QRectF(10, 8, 8, 8));
    });
    on("AcFelderObjekt", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(200, 180, 240));
        // The three faces share their corner points. The top and the side are the front's edges
        // shifted by 4 right and 4 up, so moving one corner means changing it in each face that
        // uses it.
        QPolygonF front;
        front << QPointF(3, 7) << QPointF(13, 7) << QPointF(13, 17) << QPointF(3, 17);
        p.drawPolygon(front);
        QPolygonF top;
        top << QPointF(3, 7) << QPointF(7, 3) << QPointF(17, 3) << QPointF(13, 7);
        p.drawPolygon(top);
        QPolygonF side;
        side << QPointF(13, 7) << QPointF(17, 3) << QPointF(17, 13) << QPointF(13, 17);
        p.drawPolygon(side);
    });
    on("AcFelderRahmen", [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Gold.darker(120), 2));
        p.drawRect(QRectF(2, 2, 16, 16));
        p.setPen(QPen(Gold, 1));
        p.drawRect(QRectF(5, 5, 10, 10));
    });
    on("AcFelderMengenText", [](QPainter& p) {
        Letter(p, QStringLiteral("T"), QRectF(0, 0, 13, 20), Blue, 14);
        Letter(p, QStringLiteral("#"), QRectF(9, 6, 11, 14), Red, 10);
    });
    on("AcFelderShape", [](QPainter& p) { Star(p, QPointF(10, 10.5), 8.5, QColor(240, 120, 180)); });
    on("AcFelderGrafikText", [](QPainter& p) {
        p.setPen(QPen(Ink, 0.8));
        QLinearGradient grad(0, 3, 0, 17);
        grad.setColorAt(0, QColor(250, 200, 60));
        grad.setColorAt(1, QColor(200, 60, 40));
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(17);
        font.setBold(true);
        QPainterPath path;
        // The letter becomes a path because it needs a gradient fill and an outline together. The
        // point given is the left end of the baseline, not a top corner.
        path.addText(QPointF(4, 17), font, QStringLiteral("A"));
        p.setBrush(grad);
        p.drawPath(path);
    });
    on("AcFelderPfeil", [](QPainter& p) {
        QPolygonF cursor;
        cursor << QPointF(5, 2) << QPointF(5, 16) << QPointF(8.5, 12.5) << QPointF(11, 18) << QPointF(13, 17)
               << QPointF(10.5, 11.5) << QPointF(15, 11.5);
        p.setPen(QPen(Ink, 1));
        p.setBrush(Paper);
        p.drawPolygon(cursor);
    });
    on("AcFelderEigenschaft", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        // Lines at y = 5, 10 and 15. The blocks below are 4 high and start at 3, 8 and 13, so each
        // is centred on its line and covers part of it.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3, 5 + i * 5), QPointF(17, 5 + i * 5));
        p.setBrush(Blue);
        p.drawRect(QRectF(6, 3, 3, 4));
        p.drawRect(QRectF(12, 8, 3, 4));
        p.drawRect(QRectF(8, 13, 3, 4));
    });
    // Stacking: the moved square in front of or behind the others.
    const auto stack = [](bool front, bool oneStep) {
        // Captures by value, since the parameters are gone when the glyph is painted.
        return [front, oneStep](QPainter& p) {
            const QColor other(180, 180, 180);
            const QColor moved(80, 130, 210);
            const QRectF back(2, 2, 10, 10), mid(5, 5, 10, 10), fore(8, 8, 10, 10);
            // Squares are painted from back to front, and the moved one takes its place in that
            // order: on top for front, at the bottom for back, in the middle for one step either
            // way. The comma runs its left call first, so the order holds there too.
            if (front) {
                Bars(p, { back }, other);
                if (oneStep)
                    Bars(p, { mid }, moved), Bars(p, { fore }, other);
                else
                    Bars(p, { mid }, other), Bars(p, { fore }, moved);
            } else {
                if (oneStep)
                    Bars(p, { back }, other), Bars(p, { mid }, moved);
                else
                    Bars(p, { back }, moved), Bars(p, { mid }, other);
                Bars(p, { fore }, other);
            }
            // The direction: towards the viewer or away, one step short.
            if (front)
                Arrow(p, QPointF(oneStep ? 13 : 11, 7), QPointF(18, 2), Red);
            else
                Arrow(p, QPointF(oneStep ? 7 : 9, 13), QPointF(2, 18), Red);
        };
    };
    on("AcAnordnenVorne", stack(true, false));
    on("AcAnordnenHinten", stack(false, false));
    on("AcAnordnen1Vorne", stack(true, true));
    on("AcAnordnen1Hinten", stack(false, true));
    // Position in the area: the field against an edge or on the frame's middle line.
    const auto placed = [](QRectF field, Qt::Orientation guide) {
        return [field, guide](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 1.5, 17, 17));
            Bars(p, { field }, QColor(80, 130, 210));
            // Qt::Vertical means the field's vertical middle is marked, which is a level line at y
            // = 10; Qt::Horizontal gives an upright line at x = 10.
            if (guide == Qt::Vertical)
                GuideLine(p, QPointF(field.left(), 10), QPointF(field.right(), 10));
            else
                GuideLine(p, QPointF(10, field.top()), QPointF(10, field.bottom()));
        };
    };
    on("AcPosBereichLeft", placed(QRectF(2, 7, 6, 6), Qt::Vertical));
    on("AcPosBereichHCenter", placed(QRectF(7, 7, 6, 6), Qt::Horizontal));
    on("AcPosBereichRight", placed(QRectF(12, 7, 6, 6), Qt::Vertical));
    on("AcPosBereichTop", placed(QRectF(7, 2, 6, 6), Qt::Horizontal));
    on("AcPosBereichVCenter", placed(QRectF(7, 7, 6, 6), Qt::Vertical));
    on("AcPosBereichBottom", placed(QRectF(7, 12, 6, 6), Qt::Horizontal));
    for (int i = 1; i <= 4; ++i) {
        const QString number = QString::number(i);
        // The digit is captured as a string of its own because the loop variable is gone by the
        // time the glyph is painted.
        g.insert(QStringLiteral("AcPosSeite%1").arg(i), [number](QPainter& p) {
            Page(p, QRectF(3, 2, 14, 16));
            Letter(p, number, QRectF(3, 5, 14, 13), Blue, 11);
        });
    }
    g.insert(QStringLiteral("TBPosSeite"), [](QPainter& p) {
        Page(p, QRectF(2, 2, 10, 13));
        Page(p, QRectF(8, 5, 10, 13));
        Arrow(p, QPointF(4, 17), QPointF(12, 17), Blue);
    });
    // Alignment of several fields; each vertical glyph is its horizontal twin mirrored on the
    // diagonal.
    const QColor bar(80, 130, 210);
    // Enters one drawing under two names, first as written and then with x and y swapped. The
    // drawing has to pass each point and rectangle through the TDiagonal it is given; a coordinate
    // used directly would stay in place in the vertical glyph.
    const auto twins = [&on](const char* horizontal, const char* vertical,
                           const std::function<void(QPainter&, const TDiagonal&)>& draw) {
        on(horizontal, [draw](QPainter& p) { draw(p, TDiagonal { false }); });
        on(vertical, [draw](QPainter& p) { draw(p, TDiagonal { true }); });
    };
    // Both bars start at the guide, x = 3. In the swapped twin the guide runs from (1, 3) to (19,
    // 3) and the bars hang from it as (3, 3, 5, 12) and (11, 3, 5, 7).
    twins("AcGruppeHLeft", "AcGruppeVTop", [bar](QPainter& p, const TDiagonal& d) {
        GuideLine(p, d(QPointF(3, 1)), d(QPointF(3, 19)));
        Bars(p, { d(QRectF(3, 3, 12, 5)), d(QRectF(3, 11, 7, 5)) }, bar);
    });
    twins("AcGruppeHCenter", "AcGruppeVCenter", [bar](QPainter& p, const TDiagonal& d) {
        GuideLine(p, d(QPointF(10, 1)), d(QPointF(10, 19)));
        // Different lengths with one middle: 3 + 14 / 2 and 6 + 8 / 2 are both 10.
        Bars(p, { d(QRectF(3, 3, 14, 5)), d(QRectF(6, 11, 8, 5)) }, bar);
    });
    twins("AcGruppeHCentered", "AcGruppeVCentered", [bar](QPainter& p, const TDiagonal& d) {
        p.setPen(QPen(Ink, 1));
        p.drawLine(d(QPointF(1, 2)), d(QPointF(1, 18)));
        p.drawLine(d(QPointF(19, 2)), d(QPointF(19, 18)));
        Bars(p, { d(QRectF(6, 4, 8, 12)) }, bar);
        // Drawn after the bar, which would otherwise cover the guide.
        GuideLine(p, d(QPointF(10, 1)), d(QPointF(10, 19)));
    });
    twins("AcGruppeHSame", "AcGruppeVSame", [bar](QPainter& p, const TDiagonal& d) {
        // Equal gaps of 3 units, from 5 to 8 and from 12 to 15.
        Bars(p, { d(QRectF(1, 5, 4, 10)), d(QRectF(8, 5, 4, 10)), d(QRectF(15, 5, 4, 10)) }, bar);
    });
    twins("AcGruppeHRight", "AcGruppeVBottom", [bar](QPainter& p, const TDiagonal& d) {
        GuideLine(p, d(QPointF(17, 1)), d(QPointF(17, 19)));
        // Both bars end on the guide: 5 + 12 and 10 + 7 are 17.
        Bars(p, { d(QRectF(5, 3, 12, 5)), d(QRectF(10, 11, 7, 5)) }, bar);
    });
    // Names are looked up with their case, so the capital C of the first one has to match the
    // action's name exactly. Both bars run from 4 to 16, and the arrows lie in the gap between
    // them.
    twins("ACGruppeBreite", "AcGruppeHoehe", [bar](QPainter& p, const TDiagonal& d) {
        Bars(p, { d(QRectF(4, 3, 12, 5)), d(QRectF(4, 12, 12, 5)) }, bar);
        Arrow(p, d(QPointF(10, 10)), d(QPointF(18, 10)), Red);
        Arrow(p, d(QPointF(10, 10)), d(QPointF(2, 10)), Red);
    });
    on("AcGruppeGruppiert", [](QPainter& p) {
        p.setPen(QPen(Ink, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 17, 17));
        Bars(p, { QRectF(4, 4, 7, 7) }, QColor(120, 200, 120));
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(230, 120, 120));
        p.drawEllipse(QRectF(9, 9, 8, 8));
    });
    // Display.
    on("AcAnzeigeVorschau", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Paper);
        p.drawEllipse(QRectF(2, 5, 16, 10));
        p.setBrush(Blue);
        p.drawEllipse(QRectF(7, 7, 6, 6));
    });
    on("AcAnzeigeEntwurf", [](QPainter& p) {
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.setBrush(QColor(215, 215, 215));
        p.drawRect(QRectF(2, 4, 12, 10));
        p.setPen(QPen(Gold.darker(130), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 17), QPointF(18, 6));
    });
    on("AcAnzeigeMarkB", [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 150, 150));
        p.drawRect(QRectF(1, 1, 18, 18));
        // Painting the inner square in paper white leaves a coloured band 3 units wide.
        p.setBrush(Paper);
        p.drawRect(QRectF(4, 4, 12, 12));
    });
    on("AcAnzeigeMarkI", [](QPainter& p) {
        Page(p, QRectF(2, 2, 16, 16));
        p.setPen(QPen(Blue, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 5, 10, 10));
    });
    on("AcAnzeigeAnschnitte", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        for (const QPointF c : { QPointF(5, 5), QPointF(15, 5), QPointF(5, 15), QPointF(15, 15) }) {
            // The signs point from the corner away from the middle. For (5, 5) both are -1, so the
            // marks run from (4, 5) to (1, 5) and from (5, 4) to (5, 1), leaving a gap of one unit
            // at the corner.
            const double dx = c.x() < 10 ? -1 : 1, dy = c.y() < 10 ? -1 : 1;
            p.drawLine(c + QPointF(dx, 0), c + QPointF(dx * 4, 0));
            p.drawLine(c + QPointF(0, dy), c + QPointF(0, dy * 4));
        }
        p.setPen(QPen(Red, 1, Qt::DashLine));
        p.drawRect(QRectF(5, 5, 10, 10));
    });
    on("AcAnzeigeTrenner", [](QPainter& p) {
        Page(p, QRectF(2, 2, 16, 16));
        p.setPen(QPen(Blue, 1.5, Qt::DashLine));
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
    });
    on("AcAnzeigeFeld", [](QPainter& p) {
        p.setPen(QPen(Red, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 14, 14));
        p.drawEllipse(QRectF(7, 7, 6, 6));
        p.drawLine(QPointF(10, 0), QPointF(10, 5));
        p.drawLine(QPointF(10, 15), QPointF(10, 20));
        p.drawLine(QPointF(0, 10), QPointF(5, 10));
        p.drawLine(QPointF(15, 10), QPointF(20, 10));
    });
    on("AcAnzeigeAktualisieren", [](QPainter& p) {
        p.setPen(QPen(Green, 2));
        p.setBrush(Qt::NoBrush);
        // Starts at 30 degrees and sweeps 280 anticlockwise, leaving a gap of 80 degrees on the
        // right. The arrow's tip ends near the start of the arc, about (15.2, 7).
        p.drawArc(QRectF(4, 4, 12, 12), 30 * 16, 280 * 16);
        Arrow(p, QPointF(13, 3), QPointF(16, 7), Green);
    });
    // Mail merge.
    on("AcSDQuelleNeu", [](QPainter& p) {
        Cylinder(p);
        Star(p, QPointF(15, 5), 4.5, Gold);
    });
    on("AcSDQuelleVorhanden", [](QPainter& p) {
        Cylinder(p);
        Arrow(p, QPointF(19, 3), QPointF(13, 9), Blue);
    });
    on("AcSDBearbeiten", [](QPainter& p) {
        Cylinder(p);
        p.setPen(QPen(Gold.darker(130), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 18), QPointF(19, 9));
    });
    on("AcSDOptionen", [](QPainter& p) {
        QPolygonF funnel;
        // The stem's lower end is slanted, 17 on the right and 15 on the left.
        funnel << QPointF(2, 3) << QPointF(18, 3) << QPointF(12, 10) << QPointF(12, 17) << QPointF(8, 15)
               << QPointF(8, 10);
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(120, 170, 230));
        p.drawPolygon(funnel);
    });
    on("AcSDDrucken", [printer](QPainter& p) {
        printer(p);
        // The text rectangle shares its centre, (10, 15.5), with the printer's lower sheet, so the
        // marks appear printed on it.
        Letter(p, QStringLiteral("»«"), QRectF(4, 11, 12, 9), Red, 7);
    });
    on("AcSDUmschlaege", [](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(2, 5, 16, 11));
        p.drawLine(QPointF(2, 5), QPointF(10, 11));
        p.drawLine(QPointF(18, 5), QPointF(10, 11));
    });
    on("AcSDEditModus", [](QPainter& p) {
        Page(p);
        Letter(p, QStringLiteral("»«"), QRectF(4, 6, 12, 10), Blue, 9);
    });
    // The x values allow for the bar, so that triangle and bar together stay near the middle: 6 to
    // 15 here and 5 to 14 for the last record.
    on("AcSDFirst", [](QPainter& p) { NavTriangle(p, false, 8, true); });
    on("AcSDPrev", [](QPainter& p) { NavTriangle(p, false, 6, false); });
    on("AcSDNext", [](QPainter& p) { NavTriangle(p, true, 7, false); });
    on("AcSDLast", [](QPainter& p) { NavTriangle(p, true, 5, true); });
    on("ACSDTrennen", [](QPainter& p) {
        Cylinder(p);
        p.setPen(QPen(Red, 2));
        p.drawLine(QPointF(2, 18), QPointF(18, 2));
    });
    on("AcVerwGraphicFonts", [](QPainter& p) {
        Letter(p, QStringLiteral("A"), QRectF(0, 0, 12, 20), Blue, 15);
        Picture(p, QRectF(10, 9, 9, 9));
    });
    return g;
}

// The table is built on the first call and kept until the program ends, so the reference and
// iterators into it stay valid. The const type keeps callers from adding to it.
const QHash<QString, TDraw>& Glyphs()
{
    static const QHash<QString, TDraw> glyphs = BuildGlyphs();
    return glyphs;
}

// Paints a drawing into a square image of `size` pixels, which has to be above zero. Scaling the
// painter instead of a finished picture keeps the lines smooth: 30 pixels give a factor of 1.5, 16
// give 0.8.
QImage Render(const TDraw& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 20.0, size / 20.0);
    draw(painter);
    return image;
}

} // namespace

// Looks the name up exactly as spelled. An unknown one yields a grey disc, not a null image, and
// is not entered in the table.
QImage ActionGlyphImage(const QString& actionName, int size)
{
    const auto it = Glyphs().constFind(actionName);
    if (it != Glyphs().cend())
        return Render(*it, size);
    return Render(
        [](QPainter& p) {
            p.setPen(QPen(Ink, 1));
            p.setBrush(QColor(200, 200, 200));
            p.drawEllipse(QRectF(6, 6, 8, 8));
        },
        size);
}

QIcon ActionGlyph(const QString& actionName)
{
    // Drawn again for each device pixel ratio, so a scaled screen shows it sharp, not enlarged.
    QIcon icon;
    // Gives images of 20, 30, 40 and 60 pixels.
    for (const qreal ratio : { 1.0, 1.5, 2.0, 3.0 }) {
        QPixmap pixmap = QPixmap::fromImage(ActionGlyphImage(actionName, qRound(20 * ratio)));
        // Makes each pixmap count as 20 x 20 logical pixels. Without it the icon would take the
        // larger ones for larger pictures.
        pixmap.setDevicePixelRatio(ratio);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A folded card with a heart, on a warm round badge.
QImage ProgramIconImage(int size)
{
    return Render(
        [](QPainter& p) {
            QRadialGradient badge(10, 10, 10);
            badge.setColorAt(0, QColor(255, 225, 150));
            badge.setColorAt(1, QColor(230, 130, 60));
            p.setPen(Qt::NoPen);
            p.setBrush(badge);
            p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
            QPolygonF back;
            // Both halves of the card share the edge from (10, 4) to (10, 16), which forms the
            // fold.
            back << QPointF(5, 5) << QPointF(10, 4) << QPointF(10, 16) << QPointF(5, 17);
            QPolygonF front;
            front << QPointF(10, 4) << QPointF(15.5, 5.5) << QPointF(15.5, 15.5) << QPointF(10, 16);
            p.setPen(QPen(QColor(90, 60, 40), 0.6));
            p.setBrush(QColor(245, 245, 250));
            p.drawPolygon(back);
            p.setBrush(Paper);
            p.drawPolygon(front);
            QPainterPath heart;
            // The curve starts and ends at the lower tip and is symmetric about x = 12.8, near the
            // middle of the front page. A control point moved on one side needs its mirror image
            // on the other: 12.0 goes with 13.6, 10.5 with 15.1.
            heart.moveTo(12.8, 12.5);
            heart.cubicTo(10.5, 10.8, 10.8, 8.2, 12.0, 8.4);
            heart.cubicTo(12.5, 8.5, 12.8, 9.0, 12.8, 9.4);
            heart.cubicTo(12.8, 9.0, 13.1, 8.5, 13.6, 8.4);
            heart.cubicTo(14.8, 8.2, 15.1, 10.8, 12.8, 12.5);
            p.setPen(Qt::NoPen);
            p.setBrush(Red);
            p.drawPath(heart);
        },
        size);
}

// These are true pixel sizes, so no device pixel ratio is set and the system can pick the nearest
// one.
QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}

// Works in the painter's own units, without the 20-unit grid. With the 3-unit pen the stroke stays
// within 15 units of the corner each way: from 1.5 - 1.5 = 0 to 13.5 + 1.5 = 15 across, and down
// to 13 + 1.5 = 14.5.
void DrawPageCheckMark(QPainter& painter, QPoint at)
{
    // The painter belongs to the caller, so its pen, brush and render hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath check;
    check.moveTo(at.x() + 1.5, at.y() + 8.5);
    check.lineTo(at.x() + 5.5, at.y() + 13.0);
    check.lineTo(at.x() + 13.5, at.y() + 2.0);
    painter.setPen(QPen(QColor(255, 0, 0), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Keeps the open path from being filled with whatever brush the caller had set.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
    painter.restore();
}

QImage FieldTreeImage(int index)
{
    // Built once, on the first call, from the image index of each field kind to the action whose
    // glyph makes such a field. Should two kinds share an index, the later entry would win.
    static const QHash<int, QString> byIndex {
        { FieldKindTreeImage(2), QStringLiteral("AcFelderText") },
        { FieldKindTreeImage(4), QStringLiteral("AcFelderBild") },
        { FieldKindTreeImage(5), QStringLiteral("AcFelderFlaeche") },
        { FieldKindTreeImage(6), QStringLiteral("AcFelderForm") },
        { FieldKindTreeImage(7), QStringLiteral("AcFelderLinie") },
        { FieldKindTreeImage(8), QStringLiteral("AcFelderGrafik") },
        { FieldKindTreeImage(9), QStringLiteral("AcFelderObjekt") },
        { FieldKindTreeImage(10), QStringLiteral("AcFelderRahmen") },
        { FieldKindTreeImage(18), QStringLiteral("AcFelderMengenText") },
        { FieldKindTreeImage(19), QStringLiteral("AcFelderShape") },
        { FieldKindTreeImage(20), QStringLiteral("AcFelderGrafikText") },
        { FieldKindTreeImage(1), QStringLiteral("AcGruppeGruppiert") },
    };
    // Checked before the map, because this picture belongs to a state and not to a field kind.
    if (index == SelectedFieldImageIndex) {
        return Render(
            [](QPainter& p) {
                p.setPen(QPen(Ink, 1));
                p.setBrush(QColor(255, 230, 120));
                p.drawRect(QRectF(3, 3, 14, 14));
                for (const QPointF c : { QPointF(3, 3), QPointF(17, 3), QPointF(3, 17), QPointF(17, 17) }) {
                    p.setBrush(Ink);
                    // The handles are centred on the square's corners, so those at 3 cover 1 to 5
                    // and those at 17 cover 15 to 19, all within the grid.
                    p.drawRect(QRectF(c.x() - 2, c.y() - 2, 4, 4));
                }
            },
            16);
    }
    const auto it = byIndex.constFind(index);
    return it == byIndex.cend() ? QImage() : ActionGlyphImage(*it, 16);
}
