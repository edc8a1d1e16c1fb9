/*
 * Shows a colour with its opacity in a bevelled field, with a button at the right edge for
 * choosing another. The state is the pair of m_innerColor and m_innerAlpha, set singly or together
 * as one ARGB value. A click on the button runs Execute, which lets OnBtnClick pick a new pair and
 * reports it through OnChanged. Changes of the pair repaint the box and tell accessibility
 * clients; Paint has separate pictures for clNoColor, clNone and real colours.
 */
#include "controls/color_box.h"

#include "base/colour_names.h"
#include "controls/image_buttons.h"

#include <QAccessible>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The colour glyph of the built-in strip.
constexpr int ColorGlyph = 18;

// The narrow face of the label; a condensed sans where it is missing.
QFont NarrowFont()
{
    QFont font;
    font.setFamilies({ QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
        QStringLiteral("DejaVu Sans Condensed") });
    font.setPointSize(8);
    return font;
}

// A reader names the box and its palette button by the colour: told when it changes.
void TellColourName(TOskColorBox* box)
{
    if (!QAccessible::isActive())
        return;
    for (QObject* object : { static_cast<QObject*>(box), static_cast<QObject*>(box->Button()) }) {
        QAccessibleEvent name(object, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    }
}

} // namespace

const QImage& TransparentPattern()
{
    // A light checker of 4 px squares, the usual sign of "see-through".
    static const QImage pattern = [] {
        // The 8 by 8 image is one full period of the checker, so it can be repeated as a brush
        // without seams. Pixel (5, 1) gives 1 + 0, which is odd and thus grey.
        QImage image(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(
                    x, y, ((x / 4) + (y / 4)) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(204, 204, 204));
        return image;
    }();
    return pattern;
}

QString OpacityText(uint8_t alpha)
{
    // The division cuts off: 128 gives 50%, 254 gives 99%, and only 255 reaches 100%. Values of 1
    // and 2 show as 0%.
    return QString::number(alpha * 100 / 255) + u'%';
}

TOskColorBox::TOskColorBox(QWidget* parent)
    : TCustomOskPanel(parent)
    , m_button(new TImgSpeedBtn(this))
{
    // Qt no longer clears the background with this attribute, so Paint has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetBevelOuter(bvRaised);
    SetBevelInner(bvLowered);
    SetBorderWidth(1);
    setFixedHeight(BoxHeight);
    m_button->setObjectName(QStringLiteral("BtnColor"));
    m_button->SetDefaultImages(true);
    m_button->SetEnabledIndex(ColorGlyph);
    m_button->SetDisabledIndex(ColorGlyph);
    m_button->setGeometry(width() - ButtonWidth, 0, ButtonWidth, BoxHeight);
    m_button->OnClick = [this](QObject*) { Execute(); };
    resize(100, BoxHeight);
}

void TOskColorBox::SetInnerColor(TColor color)
{
    if (color == m_innerColor)
        return;
    m_innerColor = color;
    // OnChanged is not fired for values set by code; that is left to Execute.
    update();
    TellColourName(this);
}

void TOskColorBox::SetInnerAlpha(uint8_t alpha)
{
    if (alpha == m_innerAlpha)
        return;
    m_innerAlpha = alpha;
    update();
    TellColourName(this);
}

ARGB TOskColorBox::GetARGB() const
{
    // Zero stands for clNone whatever the alpha is, and SetARGB reads it the same way, putting the
    // alpha back to 255.
    if (m_innerColor == clNone)
        return 0;
    return ColorToARGBAlpha(m_innerAlpha, m_innerColor);
}

void TOskColorBox::SetARGB(ARGB value)
{
    if (value == 0) {
        m_innerAlpha = 255;
        m_innerColor = clNone;
    } else {
        // The top byte is the opacity: 0x80FF0000 gives 128.
        m_innerAlpha = uint8_t(value >> 24);
        m_innerColor = ARGBToColor(value);
    }
    update();
    TellColourName(this);
}

void TOskColorBox::Execute()
{
    if (!OnBtnClick)
        return;
    // The handler works on copies, so a choice it does not report as changed leaves the box
    // untouched.
    uint32_t color = m_innerColor;
    uint8_t alpha = m_innerAlpha;
    bool changed = false;
    OnBtnClick(this, color, alpha, changed);
    if (!changed)
        return;
    SetInnerAlpha(alpha);
    SetInnerColor(color);
    // Comes after both setters, so the listener sees the new pair complete and is called once,
    // even if the values equal the old ones.
    if (OnChanged)
        OnChanged(this);
}

void TOskColorBox::SetEnabled(bool enabled)
{
    TCustomOskPanel::SetEnabled(enabled);
    m_button->setEnabled(enabled);
    update();
}

QRect TOskColorBox::GetFrameRect() const
{
    // Keeps the frame clear of the strip that the button occupies.
    return rect().adjusted(0, 0, -ButtonWidth, 0);
}

void TOskColorBox::resizeEvent(QResizeEvent* event)
{
    TCustomOskPanel::resizeEvent(event);
    m_button->setGeometry(width() - ButtonWidth, 0, ButtonWidth, BoxHeight);
}

void TOskColorBox::Paint(QPainter& painter)
{
    // The strip under the button is covered by it; the rest of the control is the swatch.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    TCustomOskPanel::Paint(painter);
    // One pixel further in than the bevel's inner rectangle; in a very narrow box nothing is left
    // to paint.
    const QRect inner = m_innerRect.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    painter.save();
    painter.setClipRect(inner);
    if (m_innerColor == clNoColor) {
        painter.fillRect(inner, QBrush(TransparentPattern()));
        painter.setFont(NarrowFont());
        painter.setPen(Enabled() ? Qt::black : Qt::gray);
        const QString text = QFontMetrics(painter.font())
                                 .elidedText(QStringLiteral("Transparent"), Qt::ElideRight, inner.width());
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
    } else if (m_innerColor == clNone) {
        // On the desktop palettes the button face is the window colour; the cross needs the
        // field's own colour beneath and a shade darker than the face to be seen.
        painter.fillRect(inner, palette().color(QPalette::Base));
        const QRect cross = inner.adjusted(2, 2, -2, -2);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Mid), 2));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.bottomLeft(), cross.topRight());
    } else {
        painter.fillRect(inner, ColorToQColor(m_innerColor));
        if (m_innerAlpha != 255) {
            // The flag describes the text, not the colour: a luminance of 200 gets black writing,
            // one of 40 white. A disabled box uses greys instead. Full opacity is shown without
            // any text.
            const bool dark = GetColorLuminance(m_innerColor) >= 128;
            QColor text = dark ? QColor(Qt::black) : QColor(Qt::white);
            if (!Enabled())
                text = dark ? QColor(Qt::gray) : QColor(192, 192, 192);
            painter.setPen(text);
            painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, OpacityText(m_innerAlpha));
        }
    }
    painter.restore();
}

void TOskColorBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), event->position().toPoint().x(),
            event->position().toPoint().y());
}

void TOskColorBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(
            this, event->modifiers(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TOskColorBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
    // After a press here Qt delivers the release to this widget even if the pointer has left it,
    // so dragging off the box before letting go gives OnMouseUp but no OnClick.
    if (event->button() == Qt::LeftButton && rect().contains(at) && OnClick)
        OnClick(this);
}

void TOskColorBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so OnMouseDown does not fire for it. The
    // release that follows still fires OnMouseUp and OnClick, which makes two clicks around one
    // double click.
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}
