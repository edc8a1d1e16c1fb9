/*
 * Holds an open/closed flag for a combo-like box and keeps the mark on its button in step with it.
 * A click on the button, or a left press and release on the face, ends in Click, which toggles the
 * flag, calls OnOpen when opening and OnClick in both directions. Apart from a second click,
 * ResetIfMouseOutside closes the box. Painting goes from Paint through DrawContents to OnDraw,
 * clipped to the area that resizeEvent leaves free beside the button.
 */
#include "controls/expand_box.h"

#include "controls/image_buttons.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

constexpr int kExpandButtonWidth = 16;
constexpr int kGlyphSize = 8;

} // namespace

// The box's button draws its mark itself instead of taking it from a symbol font.
class TExpandButton : public TImgSpeedBtn {
public:
    using TImgSpeedBtn::TImgSpeedBtn;

    TSymbolGlyph Glyph = TSymbolGlyph::DropDown;

    void SetGlyph(TSymbolGlyph glyph)
    {
        if (glyph == Glyph)
            return;
        Glyph = glyph;
        update();
    }

protected:
    QSize GlyphLayoutSize() const override { return { kGlyphSize, kGlyphSize }; }
    void DrawGlyph(QPainter& painter, QPoint at) const override
    {
        const QColor colour
            = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        DrawSymbolGlyph(painter, QRectF(at, QSizeF(kGlyphSize, kGlyphSize)), Glyph, colour);
    }
};

TExpandBox::TExpandBox(QWidget* parent)
    : TCustomOskPanel(parent)
    , m_button(new TExpandButton(this))
{
    SetBevelOuter(bvNone);
    SetBorderStyle(TBorderStyle::bsSingle);
    SetColor(palette().color(QPalette::Base));
    resize(width(), 25);
    m_button->OnClick = [this](QObject*) { Click(); };
}

TImgSpeedBtn* TExpandBox::Button() const
{
    return m_button;
}

TSymbolGlyph TExpandBox::ButtonGlyph() const
{
    return m_button->Glyph;
}

void TExpandBox::SetOpen(bool open)
{
    m_open = open;
    m_button->SetGlyph(open ? TSymbolGlyph::Cross : TSymbolGlyph::DropDown);
}

void TExpandBox::Click()
{
    if (m_open) {
        SetOpen(false);
    } else {
        // The flag and mark change before OnOpen runs, so a handler sees IsOpen() as true, and one
        // that resets the box before returning is not overruled.
        SetOpen(true);
        if (OnOpen)
            OnOpen(this);
    }
    if (OnClick)
        OnClick(this);
}

void TExpandBox::ResetIfMouseOutside()
{
    // With the mouse still over the box it stays open, so a click there goes on to Click and
    // closes it instead of opening it again.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        SetOpen(false);
}

QRect TExpandBox::DrawRect() const
{
    QRect r = rect().adjusted(1, 1, -1, -1);
    // QRect's right edge is inclusive: in a box 100 wide the button starts at 83, the drawing ends
    // at 80, and pixels 81 and 82 stay free.
    r.setRight(m_button->geometry().left() - 3);
    return r;
}

void TExpandBox::Paint(QPainter& painter)
{
    DrawContents(painter);
    if (OnPaint)
        OnPaint(this, painter);
}

void TExpandBox::DrawContents(QPainter& painter)
{
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    painter.fillRect(rect(), Color());
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);
    const QRect drawRect = DrawRect();
    // Below a width of 21 nothing is left beside the button, the rectangle is invalid and OnDraw
    // is not called.
    if (OnDraw && drawRect.isValid()) {
        painter.save();
        painter.setClipRect(drawRect);
        OnDraw(this, painter, drawRect);
        painter.restore();
    }
}

void TExpandBox::resizeEvent(QResizeEvent* event)
{
    TCustomOskPanel::resizeEvent(event);
    const QRect client = rect().adjusted(1, 1, -1, -1);
    // right() is the last pixel inside the frame, hence the + 1: at width 100 the button covers 83
    // to 98.
    m_button->setGeometry(
        client.right() + 1 - kExpandButtonWidth, client.top(), kExpandButtonWidth, client.height());
}

void TExpandBox::mousePressEvent(QMouseEvent* event)
{
    // The panel family's own Enabled leaves the panel itself clickable; a disabled box stays shut.
    m_pressed = event->button() == Qt::LeftButton && Enabled();
    TCustomOskPanel::mousePressEvent(event);
}

void TExpandBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the box abandons the click.
    const bool click
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    TCustomOskPanel::mouseReleaseEvent(event);
    if (click)
        Click();
}
