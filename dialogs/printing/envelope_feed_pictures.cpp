/*
 * Paints the small pictures on the feed buttons, one per feed position, and collects them in an
 * image list. EnvelopeFeedPicture takes turn, place and side from the position number, draws the
 * slot, then the envelope through a moved and rotated painter, and last the arrow. DrawEnvelope
 * knows just the upright form around the origin; the turning is left to its caller.
 */
#include "dialogs/printing/envelope_feed_pictures.h"

#include "controls/image_list.h"
#include "dialogs/printing/envelope_dialog_model.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int Size = EnvelopeFeedPictureSize;
// The envelope in its own upright form: long side across.
constexpr double LongSide = 22;
constexpr double ShortSide = 14;

const QColor Outline(70, 70, 80);
const QColor Paper(255, 253, 240);
const QColor Back(236, 230, 205);
const QColor Stamp(205, 45, 45);
const QColor Address(40, 60, 140);
const QColor Slot(90, 90, 100);

// The envelope centred on the origin in its upright form: the front with stamp and address
// lines, or the back with its flap.
void DrawEnvelope(QPainter& painter, bool faceDown)
{
    // Centred on the origin, so a rotation turns the envelope about its middle. It spans -11 to 11
    // across and -7 to 7 down.
    const QRectF body(-LongSide / 2, -ShortSide / 2, LongSide, ShortSide);
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(faceDown ? Back : Paper);
    painter.drawRect(body);
    if (faceDown) {
        QPainterPath flap;
        flap.moveTo(body.topLeft());
        // The tip lies 0.6 * 14 = 8.4 below the top edge, a little past the middle.
        flap.lineTo(body.center().x(), body.top() + ShortSide * 0.6);
        flap.lineTo(body.topRight());
        painter.setBrush(Paper);
        painter.drawPath(flap);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Stamp);
    painter.drawRect(QRectF(body.right() - 5, body.top() + 1.5, 3.5, 4));
    painter.setPen(QPen(Address, 1.2));
    for (int line = 0; line < 3; ++line) {
        // The three lines lie at 0.5, 2.7 and 4.9 in the lower right part; the middle one ends 2
        // units earlier, like uneven address lines.
        const double y = body.top() + 7.5 + line * 2.2;
        painter.drawLine(
            QPointF(body.center().x() - 1, y), QPointF(body.right() - 3 - (line == 1 ? 2 : 0), y));
    }
}

} // namespace

QImage EnvelopeFeedPicture(int feedPosition)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const TFeedTurn turn = FeedTurnOf(feedPosition);
    const bool upright = turn == TFeedTurn::Upright;
    const int place = ((feedPosition % 9) + 9) % 9 % 3; // left, centre, right in the feed
    const bool faceDown = feedPosition >= 9;
    // Extent on the picture after turning: a quarter turn swaps the two sides.
    const double width = upright ? LongSide : ShortSide;
    const double height = upright ? ShortSide : LongSide;

    // The feed slot across the top; the envelope enters it from below.
    const double slotLeft = 3;
    const double slotRight = Size - 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Slot);
    painter.drawRoundedRect(QRectF(slotLeft - 1, 3, slotRight - slotLeft + 2, 4), 1.5, 1.5);
    painter.setPen(QPen(Slot, 1));
    painter.drawLine(QPointF(slotLeft, 7), QPointF(slotLeft, 12));
    painter.drawLine(QPointF(slotRight, 7), QPointF(slotRight, 12));

    // Room left for shifting, with 1 unit of margin at each end of the slot. Upright it is 34 - 2
    // - 22 = 10, which puts the left edge at 4, 9 or 14; turned it is 18, giving 4, 13 or 22.
    const double free = slotRight - slotLeft - 2 - width;
    const double left = slotLeft + 1 + free * place / 2;
    // One unit above the slot's lower edge at 7. As the envelope is painted later, it appears to
    // reach into the slot.
    const double top = 6;
    painter.save();
    // Moving comes before rotating, so the turn is about the envelope's own centre. Positive
    // angles turn clockwise: 90 brings the stamp to the lower right, 270 to the upper left.
    painter.translate(left + width / 2, top + height / 2);
    if (turn == TFeedTurn::Landscape270)
        painter.rotate(270);
    else if (turn == TFeedTurn::Landscape90)
        painter.rotate(90);
    DrawEnvelope(painter, faceDown);
    // Back to picture coordinates, in which the arrow is placed.
    painter.restore();

    // The way in: an arrow below the envelope pointing at the slot.
    const double x = left + width / 2;
    // The arrow takes what is left below: upright it starts at 6 + 14 + 3 = 23, turned at 31, so
    // the shaft is shorter there.
    const double arrowTop = top + height + 3;
    painter.setPen(QPen(Outline, 1.5));
    painter.drawLine(QPointF(x, Size - 3), QPointF(x, arrowTop + 1));
    QPainterPath head;
    head.moveTo(x, arrowTop - 1);
    head.lineTo(x - 3, arrowTop + 3);
    head.lineTo(x + 3, arrowTop + 3);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Outline);
    painter.drawPath(head);
    return image;
}

TImageList* MakeEnvelopeFeedImages(QObject* parent, bool disabled)
{
    auto* images = new TImageList(Size, Size, parent);
    // The order of adding fixes the index: the dialog looks up a button's picture by its feed
    // position.
    for (int position = 0; position < 18; ++position) {
        const QImage picture = EnvelopeFeedPicture(position);
        images->Add(disabled ? DisabledGlyph(picture) : picture);
    }
    return images;
}
