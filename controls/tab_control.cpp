/*
 * Lays out, paints and scrolls a row of captions beside a framed page and keeps one of them
 * selected. TTabStrings reports a change to its owner, which corrects the selected index, and
 * UpdateTabRects then rebuilds the unscrolled rectangles and the overflow flag. TabRect shifts
 * those by the left tab, and painting and hit testing both go through it, so what is drawn is what
 * gets hit. Mouse and accelerator input end in SetTabIndex or ScrollTabs. A changed width, font or
 * caption needs UpdateTabRects before the rectangles are read again.
 */
#include "controls/tab_control.h"

#include "controls/image_list.h"
#include "controls/symbol_glyphs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace {

// The edge just past the last pixel, one more than QRect::right() returns, so neighbouring tabs
// share the value.
int RightOf(const QRect& rect)
{
    return rect.x() + rect.width();
}

constexpr int ScrollAreaWidth = 36;
constexpr int ScrollButtonSize = 18;
constexpr int FirstRepeatMs = 600;
constexpr int RepeatMs = 100;

} // namespace

// ---- TTabStrings ----

void TTabStrings::Insert(int index, const QString& caption, QObject* object)
{
    // An index out of range is pulled to the nearer end, and Count() itself appends. Both lists
    // must have grown before the owner is told, because it measures the captions at once.
    index = std::clamp(index, 0, Count());
    m_strings.insert(index, caption);
    m_objects.insert(index, object);
    m_owner->TabsChanged();
}

void TTabStrings::Put(int index, const QString& caption)
{
    if (index < 0 || index >= Count())
        return;
    m_strings[index] = caption;
    m_owner->TabsChanged();
}

void TTabStrings::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
        return;
    m_strings.move(from, to);
    m_objects.move(from, to);
    m_owner->TabsChanged();
}

void TTabStrings::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_strings.removeAt(index);
    m_objects.removeAt(index);
    // The order matters: TabsChanged rebuilds the rectangles from which TabDeleted decides whether
    // the row has to scroll back.
    m_owner->TabsChanged();
    m_owner->TabDeleted();
}

void TTabStrings::Clear()
{
    m_strings.clear();
    m_objects.clear();
    m_owner->TabsChanged();
}

// ---- TOskCustomTabControl ----

TOskCustomTabControl::TOskCustomTabControl(QWidget* parent)
    : QWidget(parent)
    , m_tabs(this)
    , m_timer(new QTimer(this))
{
    resize(289, 193);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer erases the background first, so paintEvent has to cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tabsBkgrColor = palette().color(QPalette::Button);
    connect(m_timer, &QTimer::timeout, this, &TOskCustomTabControl::TimerTick);
    // A filter on the application sees key presses before the focused widget does; eventFilter
    // narrows them down to this control's own window.
    qApp->installEventFilter(this);
    UpdateFrame();
}

TOskCustomTabControl::~TOskCustomTabControl()
{
    // From here on Change() no longer calls OnChange, so the handler is not run with a
    // half-destroyed sender.
    m_destroying = true;
}

// Drops an ampersand and takes the character after it as it is: "&File" gives "File" and "A&&B"
// gives "A&B". An ampersand at the very end has nothing to mark and stays.
QString TOskCustomTabControl::StripAccelerator(const QString& caption)
{
    QString result;
    result.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        result.append(caption[i]);
    }
    return result;
}

// Finds the first ampersand that is not doubled and returns the character after it, or a null
// character if there is none. Doubled ones are stepped over as a pair, so "R&&D &x" gives x.
QChar TOskCustomTabControl::AcceleratorOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1];
        ++i;
    }
    return QChar();
}

// Accepts -1 for no selection and ignores other values out of range. OnChanging is asked only when
// the value differs, and the index is stored before OnChange runs, so the handler already reads
// the new one.
void TOskCustomTabControl::SetTabIndex(int value)
{
    if (value < -1 || value >= m_tabs.Count())
        return;
    if (value != m_tabIndex && CanChange()) {
        m_tabIndex = value;
        Change();
        update();
    }
}

// Where the row would end if leftTab came first. With that tab laid out at x 102 and the row
// ending at 402, the shift is 100 and the result 302; the 2 is the gap kept at the left edge.
int TOskCustomTabControl::LastRightAt(int leftTab) const
{
    if (m_tabRects.isEmpty())
        return 0;
    const int shift = leftTab > 0 && leftTab < m_tabRects.size() ? m_tabRects[leftTab].x() - 2 : 0;
    return RightOf(m_tabRects.last()) - shift;
}

void TOskCustomTabControl::SetLeftTab(int value)
{
    if (!m_overflow)
        return;
    if (value < 0)
        value = 0;
    if (value > 0) {
        // The cap keeps at least the last two tabs in the row. The loop then looks for the
        // smallest offset that already brings in the end of the row: with six tabs and value 5 the
        // cap is 4, offsets 1 to 3 are tried in turn, and 4 remains if none of them is enough.
        const int capped = std::max(0, std::min(value, m_tabs.Count() - 2));
        value = capped;
        for (int candidate = 1; candidate < capped; ++candidate) {
            if (LastRightAt(candidate) <= width() - 28) {
                value = candidate;
                break;
            }
        }
    }
    if (value != m_leftTab) {
        m_leftTab = value;
        update();
    }
}

void TOskCustomTabControl::SetTabsBottom(bool bottom)
{
    if (bottom == m_tabsBottom)
        return;
    m_tabsBottom = bottom;
    // Tabs at the bottom are not hot-tracked; switching back to the top turns it on again.
    m_hotTrack = !bottom;
    UpdateTabRects();
    UpdateFrame();
}

void TOskCustomTabControl::SetTabsPopupMenu(QMenu* menu)
{
    m_tabsPopupMenu = menu;
}

TImageList* TOskCustomTabControl::Images() const
{
    return m_images;
}

QRect TOskCustomTabControl::TabRect(int index) const
{
    if (index < 0 || index >= m_tabRects.size())
        return QRect();
    QRect rect = m_tabRects[index];
    // Moves the row so that the left tab lands at x 2; the tabs before it get positions further
    // left. An index out of range gives a null rectangle, which callers can test.
    if (m_overflow && m_leftTab > 0 && m_leftTab < m_tabRects.size())
        rect.translate(-(m_tabRects[m_leftTab].x() - 2), 0);
    return rect;
}

QRect TOskCustomTabControl::LeftButtonRect() const
{
    const int top = m_tabsBottom ? height() - m_tabHeight : 2;
    return QRect(width() - ScrollAreaWidth, top, ScrollButtonSize, ScrollButtonSize);
}

QRect TOskCustomTabControl::RightButtonRect() const
{
    return LeftButtonRect().translated(ScrollButtonSize, 0);
}

int TOskCustomTabControl::IndexOfTabAt(int x, int y) const
{
    // A tab may reach beneath the scroll buttons, so this strip is ruled out before the tabs are
    // tried.
    if (m_overflow && x >= width() - ScrollAreaWidth)
        return -1;
    for (int i = m_leftTab; i < m_tabRects.size(); ++i) {
        const QRect rect = TabRect(i);
        // The rectangles ascend in x, so nothing after this one can be visible.
        if (rect.x() >= width())
            break;
        if (rect.contains(x, y))
            return i;
    }
    return -1;
}

void TOskCustomTabControl::ScrollTabs(int steps)
{
    if (!m_overflow)
        return;
    const int before = m_leftTab;
    for (; steps > 0; --steps)
        if (LastRightAt(m_leftTab) > width() - ScrollAreaWidth)
            ++m_leftTab;
    for (; steps < 0; ++steps)
        if (m_leftTab > 0)
            --m_leftTab;
    if (m_leftTab != before)
        update();
}

bool TOskCustomTabControl::DialogChar(QChar character)
{
    // A null character must be refused here: captions without an accelerator also yield null and
    // would match it.
    if (!isEnabled() || !isVisible() || character.isNull())
        return false;
    const QChar wanted = character.toLower();
    for (int i = 0; i < m_tabs.Count(); ++i) {
        if (AcceleratorOf(m_tabs[i]).toLower() != wanted || !CanShowTab(i))
            continue;
        // The key counts as answered even if OnChanging refuses the new tab.
        SetTabIndex(i);
        return true;
    }
    return false;
}

bool TOskCustomTabControl::CanShowTab(int)
{
    return true;
}

// A true result from a descendant tells mousePressEvent not to scroll the clicked tab into view.
bool TOskCustomTabControl::TabClick(int, int, int)
{
    return false;
}

void TOskCustomTabControl::DrawTab(QPainter&, int, bool) { }

void TOskCustomTabControl::TabMouseMove(int, int, int) { }

int TOskCustomTabControl::GetImageIndex(int index)
{
    // By default a tab takes the image of its own number, and a handler may replace it.
    int image = index;
    if (OnGetImageIndex)
        OnGetImageIndex(this, index, image);
    return image;
}

// Lays the tabs out from x 2, each starting where the one before ends, without regard to
// scrolling. With no image space or extra width, a caption 50 pixels wide gives a text width of 54
// and a tab of 60, so the next one starts at 62.
void TOskCustomTabControl::UpdateTabRects()
{
    const QFontMetrics metrics(font());
    const int count = m_tabs.Count();
    m_textWidths.resize(count);
    m_tabRects.resize(count);
    const int top = m_tabsBottom ? height() - m_tabHeight - 2 : 1;
    int x = 2;
    for (int i = 0; i < count; ++i) {
        m_textWidths[i] = metrics.horizontalAdvance(StripAccelerator(m_tabs[i])) + 4;
        // The cap keeps one long caption from filling the whole width. In a very narrow widget it
        // falls to zero or below, hence the minimum of 1 in the next step.
        const int tabWidth = std::min(m_textWidths[i] + m_imageSpace + 6 + ExtraTabWidth(i), width() - 30);
        m_tabRects[i] = QRect(x, top, std::max(tabWidth, 1), m_tabHeight);
        x += m_tabRects[i].width();
    }
    m_overflow = count > 0 && width() < x;
    if (!m_overflow)
        m_leftTab = 0;
    // After deletions the left tab may lie past the end; an empty row leaves it at 0.
    m_leftTab = std::min(m_leftTab, std::max(0, count - 1));
}

void TOskCustomTabControl::TabHot(int index, int x, int y)
{
    if (m_hotTrack && index != m_hotTab)
        update();
    // The override runs while m_hotTab still holds the previous tab, so it can compare the two.
    // The update() before it merely schedules a paint, which will find the new value.
    TabMouseMove(index, x, y);
    m_hotTab = index;
}

bool TOskCustomTabControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TOskCustomTabControl::Change()
{
    if (!m_destroying && OnChange)
        OnChange(this);
}

// Brings the selected index back into range and selects the first tab once there is one. It writes
// the field directly, so neither OnChanging nor OnChange is called.
void TOskCustomTabControl::TabsChanged()
{
    const int count = m_tabs.Count();
    if (count == 0)
        m_tabIndex = -1;
    else if (m_tabIndex < 0)
        m_tabIndex = 0;
    else if (m_tabIndex >= count)
        m_tabIndex = count - 1;
    UpdateTabRects();
    UpdateFrame();
}

void TOskCustomTabControl::StoreTabIndex(int value)
{
    // With no tabs both bounds are -1, so the result is no selection.
    m_tabIndex = std::clamp(value, -1, m_tabs.Count() - 1);
    update();
}

void TOskCustomTabControl::TabDeleted()
{
    // Asking for the last tab lets SetLeftTab choose the smallest offset that still shows the end
    // of the row.
    if (m_overflow && LastRightAt(m_leftTab) < width())
        SetLeftTab(m_tabs.Count() - 1);
}

void TOskCustomTabControl::UpdateFrame()
{
    const int row = m_tabs.Count() > 0 ? m_tabHeight : 0;
    // Two pixels are for the frame, the rest for the row: tabs 22 high at the top give a top
    // margin of 24. Without tabs the row takes no space.
    setContentsMargins(2, m_tabsBottom ? 2 : 2 + row, 2, m_tabsBottom ? 2 + row : 2);
    update();
}

void TOskCustomTabControl::DrawTabShape(QPainter& painter, int index, bool selected)
{
    const QRect tab = TabRect(index);
    if (tab.isNull())
        return;
    painter.save();
    if (!selected && m_tabIndex >= 0 && std::abs(m_tabIndex - index) == 1) {
        // The selected tab is drawn two pixels wider on both sides, so that area is cut out of its
        // direct neighbours. Intersecting keeps the clip paintEvent has set around the scroll
        // buttons.
        const QRect neighbour = TabRect(m_tabIndex).adjusted(-2, 0, 2, 0);
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(neighbour)), Qt::IntersectClip);
    }
    int left = tab.x(), top = tab.y(), right = RightOf(tab), bottom = tab.y() + tab.height();
    if (selected) {
        left -= 2;
        right += 2;
    }
    const QPalette& pal = palette();
    QColor face = pal.color(QPalette::Button);
    if (index == m_hotTab && m_hotTrack && !selected)
        face = face.lighter(108);
    const QColor highlight = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor black = Qt::black;
    auto line = [&painter](const QColor& color, std::initializer_list<QPoint> points) {
        painter.setPen(QPen(color, 1));
        painter.drawPolyline(points.begin(), static_cast<int>(points.size()));
    };
    if (!m_tabsBottom) {
        // The selected tab reaches down over the frame's two top lines, so its face runs into the
        // page without an edge between them.
        if (selected)
            bottom += 2;
        else {
            top += 2;
            bottom -= 1;
        }
        painter.fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 1)), face);
        const int b1 = selected ? bottom - 3 : bottom;
        const int b2 = selected ? bottom - 2 : bottom;
        line(highlight,
            { QPoint(left, b1), QPoint(left, top + 2), QPoint(left + 2, top), QPoint(right - 1, top) });
        line(shadow, { QPoint(right - 1, top + 1), QPoint(right - 1, b2) });
        line(black, { QPoint(right - 1, top + 1), QPoint(right, top + 2), QPoint(right, b2) });
    } else {
        // At the bottom a tab's rectangle begins on the frame's two lower lines. The selected tab
        // covers them, while the others start two pixels further down and leave them visible.
        if (!selected) {
            top += 2;
            bottom -= 2;
        }
        painter.fillRect(QRect(QPoint(left + 1, top), QPoint(right - 2, bottom - 2)), face);
        const int t1 = selected ? top : top - 1;
        line(highlight, { QPoint(left, top), QPoint(left, bottom - 2), QPoint(left + 2, bottom) });
        line(shadow, { QPoint(left + 2, bottom - 1), QPoint(right - 1, bottom - 1), QPoint(right - 1, t1) });
        line(black,
            { QPoint(left + 2, bottom), QPoint(right - 2, bottom), QPoint(right, bottom - 2),
                QPoint(right, t1) });
    }
    painter.restore();
}

void TOskCustomTabControl::DrawScrollButton(QPainter& painter, bool left)
{
    const QRect button = left ? LeftButtonRect() : RightButtonRect();
    const bool pressed = m_scrollState == (left ? 2 : 4);
    const bool hot = m_scrollState == (left ? 1 : 3);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = button;
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (hot)
        option.state |= QStyle::State_MouseOver;
    else
        option.state &= ~QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    QRectF glyph = QRectF(button).adjusted(5, 5, -5, -5);
    if (pressed)
        glyph.translate(1, 1);
    DrawSymbolGlyph(painter, glyph, left ? TSymbolGlyph::ArrowLeft : TSymbolGlyph::ArrowRight,
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
}

// Paints from back to front: page, frame, row background, unselected tabs, the selected tab and
// the scroll buttons. Later steps cover parts of earlier ones, so the order must stay.
void TOskCustomTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(contentsRect(), pal.color(QPalette::Window));

    const bool hasTabs = m_tabs.Count() > 0;
    const QRect row = m_tabsBottom ? QRect(0, height() - m_tabHeight, width(), m_tabHeight)
                                   : QRect(0, 0, width(), m_tabHeight);
    QRect page = rect();
    if (hasTabs) {
        if (m_tabsBottom)
            page.setBottom(row.top() - 1);
        else
            page.setTop(row.bottom() + 1);
    }
    // Raised frame: outer band light/dark shadow, inner band highlight/shadow.
    const QColor bands[2][2] = { { pal.color(QPalette::Midlight), pal.color(QPalette::Shadow) },
        { pal.color(QPalette::Light), pal.color(QPalette::Dark) } };
    QRect frame = page;
    for (const auto& band : bands) {
        painter.setPen(band[0]);
        painter.drawLine(frame.topLeft(), frame.topRight() - QPoint(1, 0));
        painter.drawLine(frame.topLeft(), frame.bottomLeft() - QPoint(0, 1));
        painter.setPen(band[1]);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
        frame.adjust(1, 1, -1, -1);
    }
    if (!hasTabs)
        return;

    QColor background = m_tabsBkgrColor;
    if (!background.isValid())
        background = parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                    : pal.color(QPalette::Window);
    painter.fillRect(row, background);
    painter.setFont(font());
    painter.save();
    if (m_overflow) {
        const QRect buttons(
            width() - ScrollAreaWidth, row.top(), ScrollAreaWidth, m_tabHeight + (m_tabsBottom ? 0 : 1));
        // Keeps the tabs from painting where the buttons go; the restore after the tabs lifts it
        // for the buttons themselves.
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(buttons)));
    }
    for (int i = m_leftTab; i < m_tabs.Count(); ++i) {
        if (TabRect(i).x() >= width())
            break;
        if (i != m_tabIndex)
            DrawTab(painter, i, i == m_hotTab);
    }
    // Drawn last because it overlaps its neighbours. The test also leaves out a selected tab
    // scrolled off to the left and the value -1.
    if (m_tabIndex >= m_leftTab)
        DrawTab(painter, m_tabIndex, m_tabIndex == m_hotTab);
    painter.restore();
    if (m_overflow) {
        DrawScrollButton(painter, true);
        DrawScrollButton(painter, false);
    }
}

void TOskCustomTabControl::resizeEvent(QResizeEvent* event)
{
    // The width decides the overflow and the cap on a tab, and the height decides where a bottom
    // row lies.
    UpdateTabRects();
    UpdateFrame();
    QWidget::resizeEvent(event);
}

void TOskCustomTabControl::ScrollIntoView(int index)
{
    const QRect tab = TabRect(index);
    if (tab.x() > 0 && RightOf(tab) < width())
        return;
    if (index < m_leftTab) {
        SetLeftTab(index);
        return;
    }
    // Tries the offsets to the right of the current one and takes the first that shows the tab,
    // shifting its layout rectangle just as TabRect would. The last offset tried, Count() - 2, is
    // accepted regardless, in line with the cap in SetLeftTab.
    for (int candidate = m_leftTab + 1; candidate < m_tabs.Count() - 1; ++candidate) {
        const QRect moved = m_tabRects[index].translated(-(m_tabRects[candidate].x() - 2), 0);
        if (candidate == m_tabs.Count() - 2 || (moved.x() > 0 && RightOf(moved) < width())) {
            SetLeftTab(candidate);
            return;
        }
    }
}

void TOskCustomTabControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QRect row = m_tabsBottom ? QRect(0, height() - m_tabHeight, width(), m_tabHeight)
                                   : QRect(0, 0, width(), m_tabHeight);
    if (m_tabs.Count() == 0 || !row.contains(pos)) {
        m_hotTab = -1;
        return;
    }
    // The buttons lie over the tabs and are tested first. A press scrolls one step at once, and
    // the timer repeats it for as long as the button is held.
    if (m_overflow && (LeftButtonRect().contains(pos) || RightButtonRect().contains(pos))) {
        const bool left = LeftButtonRect().contains(pos);
        m_scrollState = left ? 2 : 4;
        update();
        ScrollTabs(left ? -1 : 1);
        m_timer->start(FirstRepeatMs);
        return;
    }
    const int index = IndexOfTabAt(pos.x(), pos.y());
    if (index < 0)
        return;
    SetTabIndex(index);
    if (!TabClick(index, pos.x(), pos.y()))
        ScrollIntoView(index);
    m_hotTab = index;
}

void TOskCustomTabControl::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The release of whichever mouse button ends the repeat, wherever the pointer is by then.
    if (m_scrollState == 2 || m_scrollState == 4) {
        m_timer->stop();
        m_scrollState = 0;
        update();
    }
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton && m_tabsPopupMenu && m_tabs.Count() > 0) {
        const QRect row = m_tabsBottom ? QRect(0, height() - m_tabHeight, width(), m_tabHeight)
                                       : QRect(0, 0, width(), m_tabHeight);
        if (row.contains(pos))
            m_tabsPopupMenu->popup(event->globalPosition().toPoint());
    }
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void TOskCustomTabControl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    if (m_overflow) {
        const int before = m_scrollState;
        if (LeftButtonRect().contains(pos)) {
            // A pressed state is left alone until the release, so the repeat goes on when the
            // pointer slides off the button. The hot states simply follow the pointer.
            if (m_scrollState != 2 && m_scrollState != 4)
                m_scrollState = 1;
        } else if (RightButtonRect().contains(pos)) {
            if (m_scrollState != 2 && m_scrollState != 4)
                m_scrollState = 3;
        } else if (m_scrollState != 2 && m_scrollState != 4) {
            m_scrollState = 0;
        }
        if (before != m_scrollState)
            update();
    }
    // While a scroll button is hot or pressed no tab is looked up, and a tab that was hot is
    // cleared below.
    if (m_scrollState == 0) {
        const int index = IndexOfTabAt(pos.x(), pos.y());
        if (index >= 0) {
            TabHot(index, pos.x(), pos.y());
            return;
        }
    }
    if (m_hotTab >= 0) {
        if (m_hotTrack)
            update();
        m_hotTab = -1;
    }
}

void TOskCustomTabControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // A pressed button survives leaving the widget, as its release is still to come.
    if (m_scrollState == 1 || m_scrollState == 3)
        m_scrollState = 0;
    m_hotTab = -1;
    update();
}

void TOskCustomTabControl::TimerTick()
{
    // The first tick comes after 600 ms, which is above 500, and switches to 100 ms; later ticks
    // leave the interval alone.
    if (m_timer->interval() > 500)
        m_timer->setInterval(RepeatMs);
    if (m_scrollState == 2)
        ScrollTabs(-1);
    else if (m_scrollState == 4)
        ScrollTabs(1);
    else
        m_timer->stop();
}

void TOskCustomTabControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateTabRects();
        update();
    }
}

void TOskCustomTabControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateTabRects();
}

bool TOskCustomTabControl::DialogKey(QKeyEvent*)
{
    return false;
}

// Handles key presses sent to widgets of this control's window while it is visible. DialogKey is
// asked first, then the accelerators; true keeps the key from the widget it was meant for.
bool TOskCustomTabControl::eventFilter(QObject* watched, QEvent* event)
{
    // The cast below relies on the widget test, since an application filter also sees objects that
    // are not widgets.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (DialogKey(key))
        return true;
    // Alt+character answers the tab of that accelerator, as the dialog's other mnemonics.
    if ((key->modifiers() & Qt::AltModifier) && !key->text().isEmpty())
        return DialogChar(key->text().at(0));
    return false;
}
