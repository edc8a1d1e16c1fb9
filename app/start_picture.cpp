/*
 * Paints the start picture once in memory and hands out the same image from then on.
 * MakeStartPicture works from back to front: background gradient, glow, ribbons, three cards by
 * DrawCard, then the title lines. The order matters, since the glow, ribbons and shadows are
 * translucent and tint what already lies below them. Coordinates are fixed for the 556 × 392 area,
 * so a change of size means placing the parts anew.
 */
#include "app/start_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// A card standing slightly turned, with a fold line and a small motif.
void DrawCard(QPainter& p, QPointF centre, QSizeF size, double angle, const QColor& colour, int motif)
{
    p.save();
    // From here on the origin is the card's centre and the axes turn with it, so card, shadow,
    // fold and motif need no angle of their own; restore at the end undoes this for the next card.
    p.translate(centre);
    p.rotate(angle);
    const QRectF card(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(card.translated(5, 6), 4, 4);
    QLinearGradient face(card.topLeft(), card.bottomRight());
    face.setColorAt(0, colour.lighter(125));
    face.setColorAt(1, colour);
    p.setBrush(face);
    p.setPen(QPen(colour.darker(130), 1));
    p.drawRoundedRect(card, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1, Qt::DashLine));
    p.drawLine(QPointF(0, card.top() + 6), QPointF(0, card.bottom() - 6));
    // The middle of the right half, beside the fold at x = 0: a card 150 wide puts the motif at x
    // = 37.5.
    const QPointF m(card.width() / 4, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    if (motif == 0) { // a heart
        QPainterPath heart;
        // Starts at the lower tip, runs up the left lobe to the notch and back down the right one,
        // whose control points mirror the left.
        heart.moveTo(m + QPointF(0, 16));
        heart.cubicTo(m + QPointF(-26, -2), m + QPointF(-12, -26), m + QPointF(0, -10));
        heart.cubicTo(m + QPointF(12, -26), m + QPointF(26, -2), m + QPointF(0, 16));
        p.drawPath(heart);
    } else if (motif == 1) { // a flower of five petals
        for (int i = 0; i < 5; ++i) {
            // The petals stand 72 degrees apart, 11 from the middle with radius 8. Neighbours are
            // about 13 apart and so overlap, and the yellow centre drawn last covers where they
            // meet.
            const double a = i * 2 * M_PI / 5;
            p.drawEllipse(m + QPointF(11 * std::cos(a), 11 * std::sin(a)), 8, 8);
        }
        p.setBrush(QColor(250, 200, 60));
        p.drawEllipse(m, 6, 6);
    } else { // a star
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 19 for the tips and 8 for
            // the notches. As y grows downwards, the start at -90 degrees points the first tip up.
            const double r = (i % 2) ? 8 : 19;
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt = m + QPointF(r * std::cos(a), r * std::sin(a));
            i == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    }
    p.restore();
}

QImage MakeStartPicture()
{
    QImage image(StartPictureWidth, StartPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, StartPictureHeight);
    sky.setColorAt(0, QColor(252, 244, 232));
    sky.setColorAt(1, QColor(238, 214, 196));
    p.fillRect(image.rect(), sky);
    // The outer stop is fully transparent and carries on beyond the radius, so filling the whole
    // image leaves no visible edge around the glow.
    QRadialGradient glow(QPointF(430, 90), 260);
    glow.setColorAt(0, QColor(255, 255, 255, 170));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);

    // Soft ribbons across the lower part.
    for (int i = 0; i < 3; ++i) {
        QPainterPath ribbon;
        // The lower edge is the upper one moved down by 24 and run backwards. The ribbons start at
        // 300, 322 and 344, so each overlaps the next by 2.
        const double y = 300 + i * 22;
        ribbon.moveTo(0, y);
        ribbon.cubicTo(160, y - 50, 360, y + 40, StartPictureWidth, y - 20);
        ribbon.lineTo(StartPictureWidth, y + 4);
        ribbon.cubicTo(360, y + 64, 160, y - 26, 0, y + 24);
        ribbon.closeSubpath();
        p.fillPath(ribbon, QColor(200, 90 + i * 30, 110 + i * 20, 70));
    }

    DrawCard(p, QPointF(120, 250), QSizeF(150, 100), -12, QColor(190, 60, 80), 0);
    DrawCard(p, QPointF(275, 265), QSizeF(150, 100), 4, QColor(70, 120, 170), 1);
    DrawCard(p, QPointF(430, 245), QSizeF(150, 100), 14, QColor(90, 150, 90), 2);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(46);
    title.setItalic(true);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 40));
    const QRectF titleBox(0, 40, StartPictureWidth, 70);
    p.drawText(titleBox.translated(2, 3), Qt::AlignCenter, QStringLiteral("Gruss-Atelier"));
    p.setPen(QColor(140, 40, 60));
    p.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Gruss-Atelier"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(QColor(100, 70, 60));
    p.drawText(QRectF(0, 110, StartPictureWidth, 24), Qt::AlignCenter,
        QStringLiteral("Grußkarten · Einladungen · Klappkarten · Umschläge"));
    // Ends painting before the image is handed over, so that no painter is still active on it.
    p.end();
    return image;
}

} // namespace

const QImage& StartPicture()
{
    // The first call draws text and therefore needs a running QGuiApplication.
    static const QImage picture = MakeStartPicture();
    return picture;
}
