/*
 * Reports scrolling and carries out the pan. An action signal stores its scroll code for its bar,
 * and the value change that follows takes it and reports it; a change without an action reports
 * scPosition. A pan runs through BeginPan, MovePan and EndPan: m_grab keeps the starting point,
 * the overlay draws the snapshot at the mouse's offset from it, and the bars move only at the end.
 * Outside a pan the last two do nothing.
 */
#include "controls/scroll_box.h"

#include "base/cursors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// Shows the snapshot moved by the mouse's way since the grab, on white.
class TOskScrollBox::TPanOverlay : public QWidget {
public:
    explicit TPanOverlay(QWidget* parent)
        : QWidget(parent)
    {
        // The overlay covers the viewport during a pan, so mouse events have to pass through it to
        // reach the box.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    QPixmap Snapshot;
    QPoint Offset;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawPixmap(Offset, Snapshot);
    }
};

namespace {

TScrollCode CodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return scLineDown;
    case QAbstractSlider::SliderSingleStepSub:
        return scLineUp;
    case QAbstractSlider::SliderPageStepAdd:
        return scPageDown;
    case QAbstractSlider::SliderPageStepSub:
        return scPageUp;
    case QAbstractSlider::SliderToMinimum:
        return scTop;
    case QAbstractSlider::SliderToMaximum:
        return scBottom;
    case QAbstractSlider::SliderMove:
        return scTrack;
    default:
        return scPosition;
    }
}

} // namespace

// The overlay is a child of the viewport, which deletes it.
TOskScrollBox::TOskScrollBox(QWidget* parent)
    : QScrollArea(parent)
    , m_overlay(new TPanOverlay(viewport()))
{
    for (QScrollBar* bar : { horizontalScrollBar(), verticalScrollBar() }) {
        const int slot = bar == horizontalScrollBar() ? 0 : 1;
        // Qt emits actionTriggered before the value changes, so the code is waiting when
        // valueChanged arrives.
        connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, slot](int action) { m_pendingCode[slot] = CodeOfAction(action); });
        connect(bar, &QAbstractSlider::valueChanged, this,
            [this, bar](int position) { Scrolled(bar->orientation(), position); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar] {
            TScrollEvent& event = bar->orientation() == Qt::Horizontal ? OnScrollHorz : OnScrollVert;
            int position = bar->value();
            if (event)
                event(this, scEndScroll, position);
        });
    }
}

TOskScrollBox::~TOskScrollBox() = default;

void TOskScrollBox::Scrolled(Qt::Orientation orientation, int position)
{
    const int slot = orientation == Qt::Horizontal ? 0 : 1;
    const TScrollCode code = m_pendingCode[slot];
    // Used once, so that a later setValue from code is not reported as the user's last step.
    m_pendingCode[slot] = scPosition;
    TScrollEvent& event = slot == 0 ? OnScrollHorz : OnScrollVert;
    if (event)
        event(this, code, position);
}

void TOskScrollBox::PaintHook(QPainter& painter)
{
    if (OnPaint)
        OnPaint(this, painter);
}

void TOskScrollBox::paintEvent(QPaintEvent* event)
{
    QScrollArea::paintEvent(event);
    // The area receives its viewport's paint events here, so the painter must open on the viewport
    // and not on the box.
    QPainter painter(viewport());
    PaintHook(painter);
}

void TOskScrollBox::BeginPan(QWidget* child, int x, int y)
{
    if (m_panning || (!horizontalScrollBar()->isVisible() && !verticalScrollBar()->isVisible()))
        return;
    // Taken before the overlay shows and the child hides, so the picture holds the child and not
    // the overlay.
    m_snapshot = viewport()->grab();
    QPoint point(x, y);
    if (child) {
        // Only this starting point is translated; MovePan and EndPan expect viewport coordinates.
        // For a child at 30, 40 the point 5, 5 becomes 35, 45.
        point = child->mapTo(viewport(), point);
        m_hiddenChild = child;
    }
    m_grab = point;
    m_panning = true;
    m_overlay->Snapshot = m_snapshot;
    m_overlay->Offset = QPoint();
    m_overlay->setGeometry(viewport()->rect());
    m_overlay->raise();
    m_overlay->show();
    if (child)
        child->hide();
}

void TOskScrollBox::MovePan(int x, int y)
{
    if (!m_panning)
        return;
    m_overlay->Offset = QPoint(x, y) - m_grab;
    m_overlay->update();
    // Set on a move and not at the press, so a click without movement leaves the cursor as it was.
    viewport()->setCursor(ScreenCursor(CR_HAND));
}

void TOskScrollBox::EndPan(int x, int y)
{
    if (!m_panning)
        return;
    m_panning = false;
    m_overlay->hide();
    // Both pixmaps share the same data, so both must be cleared to free it.
    m_overlay->Snapshot = QPixmap();
    m_snapshot = QPixmap();
    // A QPointer, so it reads null if the child was deleted during the pan.
    if (m_hiddenChild)
        m_hiddenChild->show();
    m_hiddenChild = nullptr;
    // The content follows the mouse: grabbed at x 200 and released at 150, a bar at 30 goes to 80.
    // setValue keeps the result within the bar's range.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + m_grab.x() - x);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + m_grab.y() - y);
    viewport()->unsetCursor();
    viewport()->update();
}

void TOskScrollBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The area hands the viewport's mouse events on in viewport coordinates.
        const QPoint point = event->position().toPoint();
        BeginPan(nullptr, point.x(), point.y());
        event->accept();
        return;
    }
    QScrollArea::mousePressEvent(event);
}

void TOskScrollBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_panning) {
        const QPoint point = event->position().toPoint();
        MovePan(point.x(), point.y());
        event->accept();
        return;
    }
    QScrollArea::mouseMoveEvent(event);
}

void TOskScrollBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a running pan, as when BeginPan found no visible scroll bar, the release goes to the
    // base class.
    if (event->button() == Qt::RightButton && m_panning) {
        const QPoint point = event->position().toPoint();
        EndPan(point.x(), point.y());
        event->accept();
        return;
    }
    QScrollArea::mouseReleaseEvent(event);
}
