/*
 * Puts the scroll bar's moves to OnScroll before they settle. User steps arrive as slider actions
 * and changes from code through the setters; both reach Scroll, which limits the position, lets
 * the handler alter it and returns the value to apply. The range given to Qt is derived from m_max
 * and m_pageSize, so ApplyRange has to follow a change to either.
 */
#include "controls/scroll_bar95.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

TScrollBar95::TScrollBar95(Qt::Orientation kind, QWidget* parent)
    : QScrollBar(kind, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSingleStep(1);
    ApplyRange();
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { ActionTriggered(action); });
}

// The last position that still shows a full page; a page of 0 behaves as a page of one.
static int LastPosition(int max, int pageSize)
{
    // Max 100 with a page of 10 gives 91, where the page shows 91 to 100.
    return max - std::max(pageSize - 1, 0);
}

void TScrollBar95::ApplyRange()
{
    // Max 5 with a page of 10 gives -4; the outer limit then makes the range 0 to 0 for a minimum
    // of 0.
    setRange(minimum(), std::max(minimum(), LastPosition(m_max, m_pageSize)));
    setPageStep(m_pageSize);
}

int TScrollBar95::Scroll(TScrollCode code, int pos)
{
    if (m_max < m_pageSize)
        pos = 0;
    else
        pos = std::min(pos, LastPosition(m_max, m_pageSize));
    if (OnScroll)
        OnScroll(this, code, pos);
    return pos;
}

void TScrollBar95::SetMax(int value)
{
    if (value == m_max)
        return;
    // The position is pulled back while the old range still stands, as setRange alone would clip
    // it without telling OnScroll.
    const int last = LastPosition(value, m_pageSize);
    if (last < Position())
        SetPosition(last);
    m_max = value;
    ApplyRange();
}

void TScrollBar95::SetPageSize(int value)
{
    m_pageSize = std::max(value, 0);
    const int before = Position();
    ApplyRange(); // a larger page can pull the position back
    if (Position() != before)
        SetPosition(Position());
}

void TScrollBar95::SetPosition(int value)
{
    value = Scroll(scPosition, std::max(value, minimum()));
    setValue(value);
}

void TScrollBar95::SetFocus(bool value)
{
    m_focus = value;
    setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void TScrollBar95::ActionTriggered(int action)
{
    if (m_inAction)
        return;
    TScrollCode code;
    // Qt has already moved the slider position by the step, while value() still holds the old one.
    int pos = sliderPosition();
    switch (action) {
    case SliderSingleStepAdd:
        code = scLineDown;
        break;
    case SliderSingleStepSub:
        code = scLineUp;
        break;
    case SliderPageStepAdd: // Qt steps by the thumb size; the bar steps by LargeChange
        code = scPageDown;
        pos = value() + m_largeChange;
        break;
    case SliderPageStepSub:
        code = scPageUp;
        pos = value() - m_largeChange;
        break;
    case SliderToMinimum:
        code = scTop;
        break;
    case SliderToMaximum:
        code = scBottom;
        break;
    case SliderMove:
        code = scTrack;
        break;
    default:
        return;
    }
    m_inAction = true;
    pos = Scroll(code, std::max(pos, minimum()));
    // Qt takes the slider position as the new value after this slot, so the handler's answer
    // replaces the step Qt had planned.
    setSliderPosition(pos);
    m_inAction = false;
    m_scrolledSincePress = true;
}

void TScrollBar95::mousePressEvent(QMouseEvent* event)
{
    m_scrolledSincePress = false;
    QScrollBar::mousePressEvent(event);
}

void TScrollBar95::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base class runs, which lets go of the slider and clears this.
    const bool dragged = isSliderDown();
    QScrollBar::mouseReleaseEvent(event);
    if (dragged)
        setValue(Scroll(scPosition, Position()));
    if (dragged || m_scrolledSincePress)
        setValue(Scroll(scEndScroll, Position()));
    m_scrolledSincePress = false;
}

void TScrollBar95::EndStep()
{
    if (m_scrolledSincePress)
        setValue(Scroll(scEndScroll, Position()));
    m_scrolledSincePress = false;
}

void TScrollBar95::wheelEvent(QWheelEvent* event)
{
    m_scrolledSincePress = false;
    QScrollBar::wheelEvent(event);
    EndStep();
}

void TScrollBar95::keyPressEvent(QKeyEvent* event)
{
    m_scrolledSincePress = false;
    QScrollBar::keyPressEvent(event);
    EndStep();
}
