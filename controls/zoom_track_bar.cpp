/*
 * Wraps a slider in a panel that draws value labels beside it and turns slider actions into scroll
 * codes. User input goes through TZoomSlider to the panel's Scroll, which hands the new position
 * to OnScroll and writes back what comes out; SetPosition joins the same path with scEndScroll.
 * The label side and the slider's thickness both follow from orientation and tick marks, so a
 * change of either lays the slider out again. Labels are computed afresh at each paint from the
 * slider's current geometry, range and style.
 */
#include "controls/zoom_track_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <algorithm>

// The track bar inside the panel: reports every user movement to the panel with its scroll
// code, and ends each one (release, key, wheel turn) with scEndScroll as the system's track
// bar does.
class TZoomSlider final : public QSlider {
public:
    explicit TZoomSlider(TZoomTrackBar* owner)
        : QSlider(Qt::Horizontal, owner)
        , m_owner(owner)
    {
        // Qt emits actionTriggered once sliderPosition has moved but before value follows, which
        // lets Scroll still change the position before it counts.
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { Action(action); });
    }

    QStyleOptionSlider StyleOption() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Cleared before the base call, because that call can already trigger an action, such as a
        // page step for a click beside the handle.
        m_moved = false;
        QSlider::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Read first, since the base call lets go of the handle. A drag ends with scPosition and
        // then scEndScroll, even if the handle did not move; a page click ends with scEndScroll
        // alone.
        const bool dragged = isSliderDown();
        QSlider::mouseReleaseEvent(event);
        if (dragged)
            m_owner->Scroll(scPosition);
        if (dragged || m_moved)
            m_owner->Scroll(scEndScroll);
        m_moved = false;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        m_moved = false;
        QSlider::keyPressEvent(event);
        // A key that triggered no slider action leaves m_moved false, so no scEndScroll is sent
        // for it.
        EndStep();
    }

    void wheelEvent(QWheelEvent* event) override
    {
        m_moved = false;
        QSlider::wheelEvent(event);
        EndStep();
    }

private:
    void Action(int action)
    {
        TScrollCode code;
        // "Down" in the codes means towards larger values, whatever the orientation.
        switch (action) {
        case SliderSingleStepAdd:
            code = scLineDown;
            break;
        case SliderSingleStepSub:
            code = scLineUp;
            break;
        case SliderPageStepAdd:
            code = scPageDown;
            break;
        case SliderPageStepSub:
            code = scPageUp;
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
            // Other actions are not reported and leave m_moved as it was.
            return;
        }
        m_owner->Scroll(code);
        m_moved = true;
    }

    void EndStep()
    {
        if (m_moved)
            m_owner->Scroll(scEndScroll);
        m_moved = false;
    }

    TZoomTrackBar* m_owner;
    // An action has been reported since the last press, key or wheel turn began, so an scEndScroll
    // is still owed.
    bool m_moved = false;
};

TZoomTrackBar::TZoomTrackBar(QWidget* parent)
    : TCustomOskPanel(parent)
    , m_trackBar(new TZoomSlider(this))
{
    SetParentBackground(true);
    m_trackBar->setRange(0, 100);
    m_trackBar->setSingleStep(10);
    m_trackBar->setPageStep(20);
    m_trackBar->setFocusPolicy(Qt::StrongFocus);
    ApplyTicks();
    resize(150, 45);
    // A hidden widget gets its resizeEvent later, so the slider is placed here without waiting for
    // it.
    LayoutTrackBar();
}

TZoomTrackBar::~TZoomTrackBar() = default;

QSlider* TZoomTrackBar::TrackBar() const
{
    // The conversion to QSlider needs the complete TZoomSlider class, which is defined in this
    // source file.
    return m_trackBar;
}

int TZoomTrackBar::Min() const
{
    return m_trackBar->minimum();
}

void TZoomTrackBar::SetMin(int value)
{
    // Qt raises the maximum if it would lie below the new minimum and pulls the value into the
    // range. OnScroll is not told: with the position at 5, SetMin(10) moves it to 10 silently.
    m_trackBar->setMinimum(value);
    update();
}

int TZoomTrackBar::Max() const
{
    return m_trackBar->maximum();
}

void TZoomTrackBar::SetMax(int value)
{
    m_trackBar->setMaximum(value);
    update();
}

void TZoomTrackBar::SetFrequency(int value)
{
    // Kept as given; ApplyTicks and LabelPlaces each raise it to at least 1 when they use it.
    m_frequency = value;
    ApplyTicks();
    update();
}

void TZoomTrackBar::SetLineSize(int value)
{
    m_trackBar->setSingleStep(value);
}

void TZoomTrackBar::SetPageSize(int value)
{
    m_trackBar->setPageStep(value);
}

int TZoomTrackBar::Position() const
{
    return m_trackBar->value();
}

void TZoomTrackBar::SetPosition(int value)
{
    if (m_trackBar->value() == value)
        return;
    m_trackBar->setValue(value); // limited to the range by the track bar
    // Sent even if the limit left the value unchanged: at 100 with a maximum of 100,
    // SetPosition(150) still reports scEndScroll, with 100.
    Scroll(scEndScroll);
}

// Reports the slider's position and then applies whatever pos holds after the handler: if the
// handler turns 47 into 50, the slider goes to 50.
void TZoomTrackBar::Scroll(TScrollCode code)
{
    if (m_inScroll)
        return;
    int pos = m_trackBar->sliderPosition();
    if (OnScroll)
        OnScroll(this, code, pos);
    // Moving the slider position can trigger SliderMove, which comes back here through Action; the
    // flag keeps this write from being reported as a user movement.
    m_inScroll = true;
    m_trackBar->setSliderPosition(pos);
    // With the handle held, the value is left to the slider's own tracking. Otherwise it is set at
    // once, from the position read back, because the slider has limited that to its range.
    if (!m_trackBar->isSliderDown())
        m_trackBar->setValue(m_trackBar->sliderPosition());
    m_inScroll = false;
}

void TZoomTrackBar::SetOrientation(TTrackBarOrientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    const bool vertical = value == trVertical;
    m_trackBar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // The smallest value at the top, as on the system's vertical track bar.
    m_trackBar->setInvertedAppearance(vertical);
    // Keys and wheel have to turn round together with the appearance, or they would move the
    // handle against their direction. The tick side needs no new ApplyTicks, as Qt's TicksBelow
    // and TicksAbove are the same values as TicksRight and TicksLeft.
    m_trackBar->setInvertedControls(vertical);
    LayoutTrackBar();
}

void TZoomTrackBar::SetTickMarks(TTickMark value)
{
    if (value == m_tickMarks)
        return;
    m_tickMarks = value;
    ApplyTicks();
    LayoutTrackBar();
}

// Text i belongs to the i-th tick counted from the minimum. A shorter list leaves the remaining
// ticks unlabelled, surplus texts are ignored, and an empty list shows the values themselves.
void TZoomTrackBar::SetLabels(const QStringList& labels)
{
    m_labels = labels;
    update();
}

void TZoomTrackBar::SetLabelsVisible(bool value)
{
    if (value == m_labelsVisible)
        return;
    m_labelsVisible = value;
    update();
}

void TZoomTrackBar::SetEnabled(bool enabled)
{
    TCustomOskPanel::SetEnabled(enabled);
    m_trackBar->setEnabled(enabled);
    update();
}

void TZoomTrackBar::ApplyTicks()
{
    // An interval of 0 would make Qt choose one from the step sizes, and the ticks would no longer
    // match the labels, which use the same lower limit of 1.
    m_trackBar->setTickInterval(std::max(m_frequency, 1));
    QSlider::TickPosition ticks = QSlider::NoTicks;
    if (m_tickStyle != tsNone) {
        switch (m_tickMarks) {
        case tmBottomRight:
            ticks = QSlider::TicksBelow;
            break;
        case tmTopLeft:
            ticks = QSlider::TicksAbove;
            break;
        case tmBoth:
            ticks = QSlider::TicksBothSides;
            break;
        }
    }
    m_trackBar->setTickPosition(ticks);
}

// The slider's size across its direction. These sums must stay equal to the ones in
// LayoutTrackBar, or the size hints will not fit the layout: a thumb length of 20 with tmTopLeft
// gives 30 horizontally and 32 vertically.
int TZoomTrackBar::TrackThickness() const
{
    const int t = m_thumbLength;
    switch (m_tickMarks) {
    case tmBottomRight:
        return t + (m_orientation == trHorizontal ? 7 : 9);
    case tmTopLeft:
        return t + (m_orientation == trHorizontal ? 10 : 12);
    case tmBoth:
        break;
    }
    return t + 15;
}

QSize TZoomTrackBar::minimumSizeHint() const
{
    // What the panel's border takes on both sides together, added to the space for slider and
    // labels. With a thumb length of 20, tmBoth and no labels, a horizontal bar needs 60 by 35
    // inside it.
    const QSize frame = size() - contentsRect().size();
    const QFontMetrics metrics(font());
    int across = TrackThickness();
    if (m_labelsVisible)
        across += m_orientation == trHorizontal ? metrics.height()
                                                : metrics.horizontalAdvance(QString::number(Max())) + 2;
    const int along = 3 * m_thumbLength;
    return frame + (m_orientation == trHorizontal ? QSize(along, across) : QSize(across, along));
}

QSize TZoomTrackBar::sizeHint() const
{
    const QSize least = minimumSizeHint();
    return m_orientation == trHorizontal ? QSize(std::max(least.width(), 150), least.height())
                                         : QSize(least.width(), std::max(least.height(), 150));
}

// Puts the slider against the edge away from its labels: bottom or right for tmTopLeft, top or
// left otherwise. The rest of the contents area is left for the labels.
void TZoomTrackBar::LayoutTrackBar()
{
    const QRect r = contentsRect();
    const int t = m_thumbLength;
    if (m_orientation == trHorizontal) {
        switch (m_tickMarks) {
        case tmBottomRight:
            m_trackBar->setGeometry(r.left(), r.top(), r.width(), t + 7);
            break;
        case tmTopLeft:
            // QRect's bottom() is the last row inside, hence the + 1. With rows 0 to 44 and t = 20
            // the slider starts at 45 - 30 = 15, leaving 15 rows above it for labels.
            m_trackBar->setGeometry(r.left(), r.bottom() + 1 - (t + 10), r.width(), t + 10);
            break;
        case tmBoth:
            m_trackBar->setGeometry(r.left(), r.top(), r.width(), t + 15);
            break;
        }
    } else {
        switch (m_tickMarks) {
        case tmBottomRight:
            m_trackBar->setGeometry(r.left(), r.top(), t + 9, r.height());
            break;
        case tmTopLeft:
            m_trackBar->setGeometry(r.right() + 1 - (t + 12), r.top(), t + 12, r.height());
            break;
        case tmBoth:
            m_trackBar->setGeometry(r.left(), r.top(), t + 15, r.height());
            break;
        }
    }
    update();
}

void TZoomTrackBar::resizeEvent(QResizeEvent* event)
{
    TCustomOskPanel::resizeEvent(event);
    LayoutTrackBar();
}

void TZoomTrackBar::showEvent(QShowEvent* event)
{
    // A size set while hidden may reach the panel only later.
    TCustomOskPanel::showEvent(event);
    LayoutTrackBar();
}

namespace {

// Leaves out (empties) the labels that would touch the one before them, `gap` pixels kept
// between; the last label (the largest value) stays and makes room by emptying those before
// it, short of the first.
QList<TZoomTrackBar::TLabelPlace> WithoutTouchingLabels(
    QList<TZoomTrackBar::TLabelPlace> places, bool horizontal, int gap)
{
    // Expects the two places in ascending order along the bar. If the first ends at pixel 19 and
    // the gap is 4, a label starting at 23 touches and one at 24 does not.
    const auto touch = [&places, horizontal, gap](qsizetype before, qsizetype after) {
        const QRect& a = places[before].Rect;
        const QRect& b = places[after].Rect;
        return horizontal ? b.left() < a.right() + 1 + gap : b.top() < a.bottom() + 1 + gap;
    };
    qsizetype last = places.size() - 1;
    while (last >= 0 && places[last].Text.isEmpty())
        --last;
    QList<qsizetype> shown; // the labels with a text that stay
    for (qsizetype i = 0; i <= last; ++i) {
        if (places[i].Text.isEmpty())
            continue;
        // Labels 20 wide at 0, 15, 30 and 40 with a gap of 4: 15 is emptied, 30 stays at first,
        // then gives way to 40, leaving 0 and 40. If the last label touches even the first one, it
        // is the last that is emptied below.
        if (i == last)
            while (shown.size() > 1 && touch(shown.last(), i))
                places[shown.takeLast()].Text.clear();
        if (shown.isEmpty() || !touch(shown.last(), i))
            shown.append(i);
        else
            places[i].Text.clear();
    }
    return places;
}

} // namespace

int TZoomTrackBar::TickCentre(int value) const
{
    // Where the style puts the tick of the value: the handle's centre at that value.
    const QStyleOptionSlider option = m_trackBar->StyleOption();
    QStyle* style = m_trackBar->style();
    const int available = style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, m_trackBar);
    const int handle = style->pixelMetric(QStyle::PM_SliderLength, &option, m_trackBar);
    // The handle's near edge plus half its length. With 130 pixels of travel, a handle of 20 and a
    // range of 0 to 100, value 50 gives 65 + 10 = 75; the slider's own offset then makes it a
    // panel coordinate.
    const int along
        = QStyle::sliderPositionFromValue(option.minimum, option.maximum, value, available, option.upsideDown)
        + handle / 2;
    return (m_orientation == trHorizontal ? m_trackBar->x() : m_trackBar->y()) + along;
}

QList<TZoomTrackBar::TLabelPlace> TZoomTrackBar::LabelPlaces() const
{
    QList<TLabelPlace> places;
    const int min = Min();
    const int max = Max();
    const int step = std::max(m_frequency, 1);
    const QFontMetrics metrics(font());
    const QRect bar = m_trackBar->geometry();
    const QRect inner = contentsRect();
    // No more labels than the bar has pixels: a range of millions would otherwise make a label
    // per value, all drawn over each other.
    const long long ticks = (static_cast<long long>(max) - min) / step + 1;
    const long long room = std::max(1, m_orientation == trHorizontal ? bar.width() : bar.height());
    // Rounded up, so that the labels fit the room: 1001 ticks on 150 pixels give a stride of 7 and
    // 143 labels.
    const long long stride = ticks > room ? (ticks + room - 1) / room : 1;
    const long long count = m_labels.isEmpty() ? ticks : std::min<long long>(m_labels.size(), ticks);
    for (long long b = 0; b < count; b += stride) {
        const long long value = min + b * step;
        // Indexed by tick, so a stride above 1 skips the texts in between as well; count keeps the
        // index inside the list.
        const QString text = m_labels.isEmpty() ? QString::number(value) : m_labels[qsizetype(b)];
        const int centre = TickCentre(static_cast<int>(value));
        if (centre < 0)
            continue;
        const QSize size(metrics.horizontalAdvance(text), metrics.height());
        QRect rect;
        if (m_orientation == trHorizontal) {
            // Centred on the tick but kept inside the contents: a label 30 wide at centre 10 would
            // start at -5 and is moved to the left edge. One wider than the whole area also starts
            // there.
            const int left = std::max(
                inner.left(), std::min(centre - size.width() / 2, inner.right() + 1 - size.width()));
            rect = m_tickMarks == tmTopLeft ? QRect(QPoint(left, bar.top() - size.height()), size)
                                            : QRect(QPoint(left, bar.bottom() + 1), size);
        } else {
            const int top = std::max(
                inner.top(), std::min(centre - size.height() / 2, inner.bottom() + 1 - size.height()));
            rect = m_tickMarks == tmTopLeft ? QRect(QPoint(bar.left() - size.width(), top), size)
                                            : QRect(QPoint(bar.right() + 1, top), size);
        }
        places.append({ text, rect, static_cast<int>(value), centre });
    }
    return WithoutTouchingLabels(places, m_orientation == trHorizontal, metrics.horizontalAdvance(u' '));
}

void TZoomTrackBar::Paint(QPainter& painter)
{
    DrawFrame(painter);
    DrawBackground(painter);
    if (m_labelsVisible) {
        // Restored after the labels, so that OnPaint does not inherit their font and pen.
        painter.save();
        painter.setFont(font());
        const QPalette colours = palette();
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        for (const TLabelPlace& place : LabelPlaces()) {
            if (place.Text.isEmpty())
                continue;
            if (Enabled()) {
                painter.setPen(colours.color(QPalette::WindowText));
            } else {
                // A light copy one pixel down and right under the dark text gives disabled labels
                // an engraved look; the dark text has to come second to lie on top.
                painter.setPen(colours.color(QPalette::Light));
                painter.drawText(place.Rect.translated(1, 1), flags, place.Text);
                painter.setPen(colours.color(QPalette::Dark));
            }
            painter.drawText(place.Rect, flags, place.Text);
        }
        painter.restore();
    }
    // Called last, so its drawing covers the frame, background and labels; the slider is a child
    // widget and paints itself above all of them.
    if (OnPaint)
        OnPaint(this, painter);
}
