/*
 * Turns mouse, enter, leave and enabled changes into a button state and paints from it. m_state
 * says how the button looks, m_down whether a left-button press is under way, and a repeat needs
 * both. A press clicks at once and hands RepeatTick to the shared TRepeatTimer; release, disabling
 * and destruction stop it again.
 */
#include "controls/spin_btn.h"

#include "controls/repeat_timer.h"

#include "controls/symbol_glyphs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QTimer>

TSpinBtn::TSpinBtn(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

TSpinBtn::TSpinBtn(TDirection direction, QWidget* parent)
    : TSpinBtn(parent)
{
    m_direction = direction;
    if (direction == dirRight || direction == dirLeft)
        resize(11, 22);
    else
        resize(14, 11);
}

TSpinBtn::~TSpinBtn()
{
    // The timer's callback holds this pointer and must not outlive the button.
    TRepeatTimer::Instance().Stop(this);
}

void TSpinBtn::SetDirection(TDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    update();
}

void TSpinBtn::SetState(TBtnState state)
{
    // m_down stays as it is, so showing the button pressed from here does not click or start a
    // repeat.
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void TSpinBtn::Click()
{
    if (OnClick)
        OnClick(this);
}

void TSpinBtn::RepeatTick()
{
    // Held means pressed: the implicit mouse grab keeps the button pressed also off it.
    if (m_state != stPressed || !m_down)
        return;
    try {
        Click();
    } catch (...) {
        // Without the stop, a failing handler would be called again at the next tick.
        TRepeatTimer::Instance().Stop(this);
        throw;
    }
}

void TSpinBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom copies focus and hover from the widget; both are cleared so that m_state alone
    // decides the hover look and no focus is drawn.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    switch (m_state) {
    case stNormal:
        option.state |= QStyle::State_Raised;
        break;
    case stHot:
        option.state |= QStyle::State_Raised | QStyle::State_MouseOver;
        break;
    case stPressed:
        option.state |= QStyle::State_Sunken;
        break;
    case stDisabled:
        option.state &= ~QStyle::State_Enabled;
        break;
    }
    painter.fillRect(rect(), palette().color(QPalette::Button));
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    if (m_state == stHot) {
        // The style shows no hover on plain panels; a light wash marks the hot button.
        QColor wash = palette().color(QPalette::Highlight);
        wash.setAlpha(40);
        painter.fillRect(rect().adjusted(1, 1, -1, -1), wash);
    }

    // Indexed by TDirection, so the order must follow its values: up 0, down 1, right 2, left 3.
    static constexpr TSymbolGlyph glyphs[] = { TSymbolGlyph::ArrowUp, TSymbolGlyph::ArrowDown,
        TSymbolGlyph::ArrowRight, TSymbolGlyph::ArrowLeft };
    const int side = std::min(width(), height());
    // A 14 x 11 button has side 11 and inset 2, which leaves 10 x 7 for the glyph; from side 12 on
    // the inset grows.
    const int inset = std::max(2, side / 4);
    QRectF glyphRect = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_state == stPressed)
        glyphRect.translate(1, 1);
    if (m_state == stDisabled) {
        // The light copy, one pixel down and right, goes first so that the disabled glyph lies
        // over it and looks engraved.
        DrawSymbolGlyph(
            painter, glyphRect.translated(1, 1), glyphs[m_direction], palette().color(QPalette::Light));
        DrawSymbolGlyph(painter, glyphRect, glyphs[m_direction],
            palette().color(QPalette::Disabled, QPalette::ButtonText));
    } else {
        DrawSymbolGlyph(painter, glyphRect, glyphs[m_direction], palette().color(QPalette::ButtonText));
    }
}

// QWidget passes a double click on to this method, so the second of two fast clicks counts as a
// press too.
void TSpinBtn::mousePressEvent(QMouseEvent* event)
{
    // Told of every mouse button, before the left-button test below.
    if (OnMouseDown) {
        const QPoint p = event->position().toPoint();
        OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
    }
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    if (!m_down) {
        m_down = true;
        m_state = stPressed;
        if (OnPress)
            OnPress(this, 1);
        Click();
        update();
    }
    if (m_autoRepeat)
        TRepeatTimer::Instance().Start(this, [this] { RepeatTick(); });
}

void TSpinBtn::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // An exception from the handler ends here, so that the release is still carried out and the
    // timer stopped.
    try {
        if (OnMouseUp)
            OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
    } catch (...) {
    }
    if (event->button() != Qt::LeftButton)
        return;
    TRepeatTimer::Instance().Stop(this);
    if (!isEnabled())
        return;
    m_down = false;
    const bool inside = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height();
    m_state = inside ? stHot : stNormal;
    // The pointer is already off the button, and clearing this lets the next enterEvent make it
    // hot again.
    if (!inside)
        m_mouseInside = false;
    update();
    if (OnRelease)
        OnRelease(this, 1);
}

void TSpinBtn::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (!isEnabled()) {
        // A disabled button gets no mouse release from Qt, so the repeat and the press have to end
        // here.
        TRepeatTimer::Instance().Stop(this);
        m_down = false;
    }
    m_state = isEnabled() ? stNormal : stDisabled;
    update();
}

void TSpinBtn::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_mouseInside)
        return;
    m_mouseInside = true;
    if (isEnabled()) {
        // Coming back with the button still held shows it pressed, not hot.
        m_state = m_down ? stPressed : stHot;
        update();
    }
}

void TSpinBtn::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_mouseInside)
        return;
    m_mouseInside = false;
    // While held the button keeps the mouse and stays pressed; the release decides.
    if (isEnabled() && !m_down) {
        m_state = stNormal;
        update();
    }
}
