/*
 * Keeps its own range and position and passes them to QProgressBar through ApplyToBar, so the
 * getters return these values and not the toolkit's. In marquee mode paintEvent leaves the base
 * class out and draws the groove and a block at m_blockPos, which MarqueeTick advances on each
 * timeout. UpdateMarquee starts, stops and retimes that timer, so the marquee setters end there.
 * The state colour travels separately, as the Highlight entry of the widget's palette.
 */
#include "controls/ext_progress_bar.h"

#include "base/formatting.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTimer>

#include <algorithm>

namespace {

const QColor MarqueeGreen(0, 160, 0);
const QColor ErrorRed(210, 40, 40);
const QColor PausedYellow(220, 190, 30);

} // namespace

TExtProgressBar::TExtProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    resize(150, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    ApplyToBar();
}

TExtProgressBar::~TExtProgressBar() = default;

QSize TExtProgressBar::sizeHint() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return m_orientation == pbHorizontal ? QSize(150, extent) : QSize(extent, 150);
}

void TExtProgressBar::ApplyToBar()
{
    // The toolkit's bar turns busy at 0..0 and refuses values outside its range, so it is
    // given a range of at least one unit and the already limited position.
    setRange(m_min, std::max(m_max, m_min + 1));
    // Must follow setRange, since a position that lies only in the new range would be ignored
    // under the old one. Min = Max = 5 gives the range 5..6 at value 5, an empty bar.
    setValue(m_position);
}

void TExtProgressBar::SetRange(int min, int max)
{
    // Checked before anything is stored. SetMin and SetMax come through here too, so moving 0..100
    // to 200..300 needs SetMax(300) first; SetMin(200) first would throw.
    if (max < min)
        throw EInvalidOperation(Format(QStringLiteral("Eigenschaft %s außerhalb des gültigen Bereichs"),
            QStringLiteral("TExtProgressBar")));
    if (min == m_min && max == m_max)
        return;
    if (min < m_min)
        m_position = min;
    m_min = min;
    m_max = max;
    m_position = std::clamp(m_position, m_min, m_max);
    ApplyToBar();
}

void TExtProgressBar::SetPosition(int value)
{
    m_position = std::clamp(value, m_min, m_max);
    ApplyToBar();
}

void TExtProgressBar::SetMarquee(bool value)
{
    if (value == m_marquee)
        return;
    m_marquee = value;
    UpdateMarquee();
    update();
}

void TExtProgressBar::SetAnimateMarquee(bool value)
{
    if (value == m_animateMarquee)
        return;
    m_animateMarquee = value;
    UpdateMarquee();
}

void TExtProgressBar::SetMarqueeInterval(unsigned value)
{
    if (value == m_marqueeInterval)
        return;
    m_marqueeInterval = value;
    UpdateMarquee();
}

void TExtProgressBar::UpdateMarquee()
{
    if (!m_marquee) {
        if (m_marqueeTimer)
            m_marqueeTimer->stop();
        return;
    }
    if (!m_marqueeTimer) {
        m_marqueeTimer = new QTimer(this);
        connect(m_marqueeTimer, &QTimer::timeout, this, [this] { MarqueeTick(); });
    }
    m_marqueeTimer->setInterval(
        static_cast<int>(std::min(m_marqueeInterval ? m_marqueeInterval : 10u, 1u << 30)));
    if (!m_marqueeTimer->isActive()) {
        // With an area 148 wide the block starts at 148, the first tick makes it 149, and
        // MarqueeTick wraps it to -37, just hidden on the left.
        m_blockPos = MarqueeArea().width(); // the block enters from the left on the first tick
        m_marqueeTimer->start();
    }
}

QRect TExtProgressBar::MarqueeArea() const
{
    return rect().adjusted(1, 1, -1, -1);
}

void TExtProgressBar::MarqueeTick()
{
    const int width = MarqueeArea().width();
    ++m_blockPos;
    if (m_blockPos > width)
        m_blockPos = -(width / 4);
    update(MarqueeArea());
}

void TExtProgressBar::SetState(TProgressBarState value)
{
    if (value == m_state)
        return;
    m_state = value;
    QPalette colours = palette();
    // Normal takes the colour from the application's palette, because the widget's own may still
    // hold the red or yellow of an earlier state.
    if (value == pbsNormal)
        colours.setColor(QPalette::Highlight, QPalette().color(QPalette::Highlight));
    else
        colours.setColor(QPalette::Highlight, value == pbsError ? ErrorRed : PausedYellow);
    setPalette(colours);
}

void TExtProgressBar::resizeEvent(QResizeEvent* event)
{
    QProgressBar::resizeEvent(event);
    if (m_marquee)
        m_blockPos = std::min(m_blockPos, MarqueeArea().width());
}

void TExtProgressBar::paintEvent(QPaintEvent* event)
{
    if (!m_marquee) {
        QProgressBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    style()->drawControl(QStyle::CE_ProgressBarGroove, &option, &painter, this);
    const QRect area = MarqueeArea();
    // The block's left edge runs from minus a quarter of the width up to the full width, so
    // without the clip it would paint over the frame at both ends.
    painter.setClipRect(area);
    painter.fillRect(area, palette().color(QPalette::Button));
    painter.fillRect(
        QRect(area.left() + m_blockPos, area.top(), area.width() / 4, area.height()), MarqueeGreen);
}
