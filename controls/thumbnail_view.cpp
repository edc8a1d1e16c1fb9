/*
 * Lays out the caller's item handles in a scrolling grid and turns mouse, key and drag events into
 * selection, scrolling and callbacks. UpdatePitches derives the cell pitch from the picture sizes,
 * Layout derives columns, rows and scroll range from that, and CellRect and HitTest convert
 * between index and pixels with these numbers and m_offset. The selection lives in m_selected with
 * m_selectedCount as its running total, while m_downIndex, m_lastIndex and the range fields carry
 * a click from press to release. The current item is kept as a handle, so IndexOf must turn it
 * into an index first.
 */
#include "controls/thumbnail_view.h"

#include "controls/accessibility.h"
#include "controls/scroll_bar95.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>

namespace {

// Format of the drag data when OnStartDrag is not set: the selected indexes as decimal text joined
// by commas, such as 2,5,7.
const QString DragMimeType = QStringLiteral("application/x-gruss-pictureview");

} // namespace

TPictureView::TPictureView(QWidget* parent)
    : QWidget(parent)
    , m_scrollBar(new TScrollBar95(Qt::Vertical, this))
    , m_scrollTimer(new QTimer(this))
{
    // Without tracking, Qt reports moves only while a button is held, and the hand cursor over a
    // cell would not appear.
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    SetAccessibleRole(this, QAccessible::List);
    m_scrollBar->SetSmallChange(1);
    // A move of the bar by the user arrives here and becomes the new m_offset; a value the view
    // already holds needs no repaint.
    connect(m_scrollBar, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (value != m_offset) {
            m_offset = value;
            update();
        }
    });
    m_scrollTimer->setInterval(AutoScrollInterval);
    connect(m_scrollTimer, &QTimer::timeout, this, [this] { AutoScrollStep(); });
    // Both pitches start at 0, with which Layout makes no columns, so they must be computed once
    // here.
    UpdatePitches();
    resize(150, 180);
}

TPictureView::~TPictureView() = default;

// ---- items and selection ----

void TPictureView::SetItems(const QList<TPictureItem>& items)
{
    // Indexes into the old list mean nothing in the new one, so the Shift anchor is dropped.
    // m_current is a handle and stays; if the new list lacks it, IndexOf answers -1 and nothing
    // counts as current.
    m_lastIndex = -1;
    m_items = items;
    // One flag per item, all off. The flags must have the length of m_items, because SelectIndex
    // checks an index against Count() and then accesses m_selected without a further test.
    m_selected.assign(size_t(m_items.size()), 0);
    m_selectedCount = 0;
    Layout();
    update();
    // Comes after Layout, which gives the bar its new range but takes m_offset from wherever the
    // bar stands.
    SetScrollOffset(0);
}

int TPictureView::IndexOf(TPictureItem item) const
{
    return item ? int(m_items.indexOf(item)) : -1;
}

bool TPictureView::IsSelected(int index) const
{
    return index >= 0 && size_t(index) < m_selected.size() && m_selected[size_t(index)];
}

// Collects the indexes in ascending order and stops as soon as m_selectedCount of them are found.
// The result is a copy, so a caller may change the selection while looping over it.
QList<int> TPictureView::SelectedIndexes() const
{
    QList<int> result;
    for (size_t i = 0; i < m_selected.size() && result.size() < m_selectedCount; ++i)
        if (m_selected[i])
            result.append(int(i));
    return result;
}

void TPictureView::Notify(int index)
{
    if (OnSelectItem && index >= 0 && index < Count())
        OnSelectItem(this, index, m_items[index]);
}

// The one place that switches a single flag, which keeps m_selectedCount in step and repaints just
// that cell. An index outside the list is ignored. With notify set, OnSelectItem is called even if
// the flag already had the wanted value.
void TPictureView::SelectIndex(int index, bool select, bool notify)
{
    if (index < 0 || index >= Count())
        return;
    char& flag = m_selected[size_t(index)];
    if (bool(flag) != select) {
        flag = select;
        m_selectedCount += select ? 1 : -1;
        RepaintCell(index);
    }
    if (notify)
        Notify(index);
}

// Drops the whole selection without calling OnSelectItem; callers report the new state themselves
// afterwards.
void TPictureView::ClearSelection()
{
    if (m_selectedCount == 0)
        return;
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    update();
}

// Moves the selection from the old current item to the new one and leaves other selected items
// alone. An item that is not in the list, null included, still becomes current but selects
// nothing. OnSelectItem runs before m_current is assigned, so a handler that asks Current() still
// gets the previous item.
void TPictureView::SetCurrent(TPictureItem item)
{
    if (item == m_current)
        return;
    SelectIndex(IndexOf(m_current), false, false);
    const int index = IndexOf(item);
    if (index >= 0) {
        SelectIndex(index, true, true);
        m_downIndex = m_lastIndex = m_rangeStart = m_rangeEnd = index;
    }
    m_current = item;
}

void TPictureView::RepaintCell(int index)
{
    update(CellRect(index).adjusted(-1, -1, 1, 1));
}

// ---- properties ----

QColor TPictureView::Color() const
{
    return palette().color(QPalette::Window);
}

void TPictureView::SetBorderVisible(bool on)
{
    if (on == m_border)
        return;
    m_border = on;
    // The border changes the insets of bar and client area. The handler never looks at its event,
    // so null will do.
    resizeEvent(nullptr);
}

void TPictureView::SetPicFormat(TPicFormat format)
{
    if (format == m_picFormat)
        return;
    m_picFormat = format;
    UpdatePitches();
}

void TPictureView::SetPictureSize(int value)
{
    if (value == m_pictureSize)
        return;
    m_pictureSize = value;
    UpdatePitches();
}

void TPictureView::SetPictureWidth(int value)
{
    if (value == m_pictureWidth)
        return;
    m_pictureWidth = value;
    UpdatePitches();
}

void TPictureView::SetPictureHeight(int value)
{
    if (value == m_pictureHeight)
        return;
    m_pictureHeight = value;
    UpdatePitches();
}

void TPictureView::SetPictureSpace(int value)
{
    if (value == m_pictureSpace)
        return;
    m_pictureSpace = value;
    UpdatePitches();
}

void TPictureView::SetEmptyText(const QString& text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    update();
}

void TPictureView::SetMultiSelect(bool on)
{
    if (on == m_multiSelect)
        return;
    m_multiSelect = on;
    if (!on)
        ClearSelection();
    update();
}

void TPictureView::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    update();
}

// ---- geometry ----

void TPictureView::UpdatePitches()
{
    // A pitch is one picture plus one gap: the default square of 126 with a spacing of 8 repeats
    // every 134 pixels. Squares use m_pictureSize both ways, rectangles their own width and
    // height.
    const bool square = m_picFormat == pfSquare;
    m_hPitch = (square ? m_pictureSize : m_pictureWidth) + m_pictureSpace;
    m_vPitch = (square ? m_pictureSize : m_pictureHeight) + m_pictureSpace;
    Layout();
    update();
}

// The area for the cells, in widget coordinates: from the border inset to the left edge of the
// scroll bar. The bar must therefore be placed before anything is laid out.
QRect TPictureView::ClientRect() const
{
    const int inset = m_border ? 2 : 0;
    return QRect(inset, inset, std::max(0, m_scrollBar->x() - inset), std::max(0, height() - 2 * inset));
}

void TPictureView::Layout()
{
    const QRect client = ClientRect();
    // No room for a picture (a size and spacing of 0 included): no columns, so that nothing
    // divides by the pitch.
    m_columns = m_hPitch > 0 && m_vPitch > 0 ? client.width() / m_hPitch : 0;
    if (m_columns == 0) {
        m_rows = 0;
        return;
    }
    // Rounded up, so a partly filled last row counts: 10 items in 4 columns make 3 rows.
    m_rows = Count() / m_columns + (Count() % m_columns ? 1 : 0);
    // The content is one gap taller than its rows, because each row starts with a gap and the last
    // one also needs one below it.
    m_scrollBar->SetMax(m_vPitch * m_rows + m_pictureSpace);
    m_scrollBar->SetPageSize(client.height());
    m_scrollBar->SetSmallChange(m_vPitch);
    m_scrollBar->setPageStep(std::max(m_vPitch, client.height() / m_vPitch));
    m_scrollBar->SetLargeChange(std::max(m_vPitch, client.height() / m_vPitch));
    // The new range may have moved the bar, so the offset is read back from it.
    m_offset = m_scrollBar->Position();
}

// The bar has the last word: m_offset takes the position it reports after the call, not the
// requested number.
void TPictureView::SetScrollOffset(int offset)
{
    m_scrollBar->SetPosition(offset);
    m_offset = m_scrollBar->Position();
    update();
}

// Gives the place of a cell even if it is scrolled out of view, and an empty rectangle for a
// negative index or without columns. With the default sizes and 3 columns, index 4 is column 1 of
// row 1, so its left edge is 8 + 134 = 142 and its top is 142 - m_offset, plus the border inset.
QRect TPictureView::CellRect(int index) const
{
    if (index < 0 || m_columns <= 0)
        return {};
    const bool square = m_picFormat == pfSquare;
    QRect cell(m_pictureSpace, m_pictureSpace, square ? m_pictureSize : m_pictureWidth,
        square ? m_pictureSize : m_pictureHeight);
    cell.translate(m_hPitch * (index % m_columns), m_vPitch * (index / m_columns) - m_offset);
    return cell.translated(ClientRect().topLeft());
}

// The reverse of CellRect. The gaps belong to no cell: with a pitch of 134 and a spacing of 8, x =
// 140 lies 6 pixels into column 1 and misses, while x = 142 hits. Free places after the last item
// also give -1.
int TPictureView::HitTest(int x, int y) const
{
    if (m_columns <= 0)
        return -1;
    x -= ClientRect().left();
    y -= ClientRect().top();
    if (x < m_pictureSpace || x > m_hPitch * m_columns)
        return -1;
    y += m_offset;
    if (y < m_pictureSpace)
        return -1;
    const int column = x / m_hPitch;
    const int row = y / m_vPitch;
    if (x - column * m_hPitch < m_pictureSpace || y - row * m_vPitch < m_pictureSpace)
        return -1;
    const int index = column + row * m_columns;
    return index < Count() ? index : -1;
}

void TPictureView::resizeEvent(QResizeEvent*)
{
    const int inset = m_border ? 4 : 0;
    const int barWidth = m_scrollBar->sizeHint().width();
    // The bar goes first, since ClientRect takes its right edge from the bar's position and Layout
    // works from ClientRect.
    m_scrollBar->setGeometry(width() - barWidth - inset, inset, barWidth, height() - 2 * inset);
    Layout();
    update();
}

// ---- painting ----

void TPictureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect client = ClientRect();
    painter.fillRect(rect(), Color());
    if (m_border) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setClipRect(client.intersected(event->rect()));
    if (!m_items.isEmpty() && m_columns > 0) {
        // Only the rows that reach into the client area.
        const int firstRow = std::max(0, (m_offset - m_pictureSpace) / m_vPitch);
        for (int row = firstRow; row < m_rows; ++row) {
            const QRect first = CellRect(row * m_columns);
            if (first.top() > client.bottom())
                break;
            // The computed first row can still lie wholly above the client area, when its pictures
            // are scrolled out and just the gap below them shows.
            if (first.bottom() < client.top())
                continue;
            for (int col = 0; col < m_columns; ++col) {
                const int index = row * m_columns + col;
                if (index >= Count())
                    break;
                const QRect cell = CellRect(index);
                if (!cell.intersects(event->rect()) || !OnPaintItem)
                    continue;
                // The caller's painting code may change pen, font or clipping; saving and
                // restoring keeps that from reaching the next cell.
                painter.save();
                OnPaintItem(this, painter, cell, m_items[index], IsSelected(index));
                painter.restore();
            }
        }
    } else if (m_items.isEmpty() && !m_emptyText.isEmpty()) {
        const QRect box = painter.fontMetrics().boundingRect(client, Qt::AlignCenter, m_emptyText);
        painter.fillRect(box, Color());
        if (m_enabled) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(box, Qt::AlignCenter, m_emptyText);
        } else {
            // Disabled text looks engraved: a light copy one pixel to the lower right, then the
            // dark text over it.
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(box.translated(1, 1), Qt::AlignCenter, m_emptyText);
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawText(box, Qt::AlignCenter, m_emptyText);
        }
    }
    if (m_markerShown)
        painter.fillRect(MarkerRect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        const int current = IndexOf(m_current);
        focus.rect = current >= 0 ? CellRect(current).adjusted(-3, -3, 3, 3) : client.adjusted(1, 1, -1, -1);
        // The frame stands 3 pixels outside the current cell and may cross the edge of the client
        // area, where the clip set above would cut it off.
        painter.setClipping(false);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// ---- mouse ----

void TPictureView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!m_enabled)
        return;
    const QPoint point = event->position().toPoint();
    // The cell pressed is remembered for the release, the double click and the context menu. A
    // press in a gap leaves -1 and keeps the selection.
    m_downIndex = HitTest(point.x(), point.y());
    if (m_downIndex < 0)
        return;
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool shift = keys & Qt::ShiftModifier;
    const bool ctrl = keys & Qt::ControlModifier;
    // A right press on a selected item keeps the whole selection for the popup menu. With
    // m_downIndex at -1 the release then changes nothing either.
    if (button == Qt::RightButton && IsSelected(m_downIndex)) {
        m_downIndex = -1;
        return;
    }
    bool dragging = false;
    // This merely prepares a drag; mouseMoveEvent starts it once the mouse has gone far enough.
    if (m_canDrag && button == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
        m_dragPending = dragging = true;
        m_pressPoint = point;
        if (m_multiSelect && IsSelected(m_downIndex)) {
            // Keep the selection: it is what is dragged.
            m_lastIndex = m_downIndex;
            m_downIndex = -1;
            return;
        }
    }
    // Leaves the pressed item as the sole selected one and makes it the anchor for Shift. Normally
    // the release reports it and makes it current. Where a drag may follow, both happen here,
    // because the drag can swallow the release.
    const auto selectSingle = [&] {
        for (int index : SelectedIndexes())
            if (index != m_downIndex)
                SelectIndex(index, false, false);
        SelectIndex(m_downIndex, true, dragging);
        m_lastIndex = m_downIndex;
        if (dragging)
            m_current = m_items[m_downIndex];
    };
    if (!m_multiSelect) {
        selectSingle();
    } else if (!m_extendedSelect) {
        // Without extended selection each press toggles its item and leaves the others as they
        // are.
        SelectIndex(m_downIndex, !IsSelected(m_downIndex), true);
    } else if (shift) {
        ClearSelection();
        // Shift with Ctrl widens the last range: after 2 to 5, a press on 8 gives 2 to 8, and a
        // press on 3 leaves 2 to 5.
        if (ctrl && m_rangeStart >= 0) {
            m_rangeStart = std::min(m_rangeStart, m_downIndex);
            m_rangeEnd = std::max(m_rangeEnd, m_downIndex);
        } else {
            // Shift alone spans from the anchor to the pressed item. m_lastIndex stays put, so
            // with the anchor at 2, presses on 5 and then on 1 select 2 to 5 and then 1 to 2.
            const int anchor = m_lastIndex >= 0 ? m_lastIndex : m_downIndex;
            m_rangeStart = std::min(anchor, m_downIndex);
            m_rangeEnd = std::max(anchor, m_downIndex);
        }
        for (int index = m_rangeStart; index <= m_rangeEnd; ++index)
            SelectIndex(index, true, false);
        Notify(m_downIndex);
    } else if (!ctrl) {
        if (!(button == Qt::RightButton && IsSelected(m_downIndex))) {
            ClearSelection();
            m_lastIndex = -1;
        }
        selectSingle();
        m_rangeStart = m_rangeEnd = m_downIndex;
    }
}

// Completes what the press began: it reports a plain click on the anchor item, or toggles an item
// clicked with Ctrl, and then calls OnClick. Index -1 with a null item stands for a click that
// belongs to no item.
void TPictureView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragPending = false;
    QWidget::mouseReleaseEvent(event);
    if (!m_enabled)
        return;
    if (m_downIndex < 0 || m_downIndex >= Count()) {
        if (OnClick)
            OnClick(this, -1, nullptr);
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool shift = keys & Qt::ShiftModifier;
    const bool ctrl = keys & Qt::ControlModifier;
    if (!m_multiSelect || !ctrl) {
        if (m_downIndex == m_lastIndex) {
            m_current = m_items[m_downIndex];
            Notify(m_downIndex);
        }
    } else if (!shift) {
        if (!IsSelected(m_downIndex)) {
            // A Ctrl click can add any item but removes one only while others remain selected, so
            // it cannot empty the selection.
            SelectIndex(m_downIndex, true, true);
        } else if (m_selectedCount > 1) {
            SelectIndex(m_downIndex, false, true);
            if (m_downIndex == m_lastIndex && m_selectedCount > 0) {
                // The anchor itself was removed, so the first item still selected takes its place
                // and is the one OnClick gets.
                m_downIndex = SelectedIndexes().value(0, -1);
            } else {
                m_downIndex = -1;
                m_current = nullptr;
            }
        }
        m_lastIndex = m_downIndex;
    }
    // A selection handler called above may have replaced the list; value() gives null for an index
    // that no longer exists, where operator[] would not check.
    if (OnClick)
        OnClick(this, m_downIndex, m_downIndex >= 0 ? m_items.value(m_downIndex) : nullptr);
}

void TPictureView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    setCursor(HitTest(point.x(), point.y()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_dragPending && (event->buttons() & Qt::LeftButton)
        && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, because BeginDrag does not return until the drag is over and moves in the
        // meantime must not start another.
        m_dragPending = false;
        BeginDrag();
    }
}

// Qt sends this event in place of the second press, so m_downIndex still comes from the first
// click.
void TPictureView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_dragPending = false;
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this, m_downIndex, m_downIndex >= 0 ? m_items.value(m_downIndex) : nullptr);
}

// ---- keyboard ----

// The arrows move the current picture as a click on it does, Home and End go to the first and
// the last; Return does what a double click does.
void TPictureView::keyPressEvent(QKeyEvent* event)
{
    // Keys with modifiers go to the base class; the keypad flag is excepted so that the arrows of
    // the numeric pad work too.
    if (!m_enabled || Count() == 0 || m_columns <= 0 || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int current = IndexOf(m_current);
    int next = current;
    switch (event->key()) {
    case Qt::Key_Left: next = current - 1; break;
    case Qt::Key_Right: next = current + 1; break;
    case Qt::Key_Up: next = current - m_columns; break;
    case Qt::Key_Down: next = current + m_columns; break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = Count() - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0 && OnDblClick) {
            OnDblClick(this, current, m_items[current]);
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a current item, any of the movement keys starts at the first picture.
    if (current < 0)
        next = 0;
    // Moves past an end stop there: Down from 7 among 10 items in 4 columns gives 11, which
    // becomes 9.
    next = std::clamp(next, 0, Count() - 1);
    ClearSelection();
    SelectIndex(next, true, false);
    m_lastIndex = m_rangeStart = m_rangeEnd = next;
    m_current = m_items[next];
    const QRect cell = CellRect(next);
    const QRect client = ClientRect();
    // Scrolls just far enough to show the whole cell plus one gap. At offset 300 with a spacing of
    // 8, a cell 50 pixels above the edge gives 300 - 50 - 8 = 242, which puts its top 8 pixels
    // below the edge.
    if (cell.top() < client.top())
        SetScrollOffset(m_offset - (client.top() - cell.top()) - m_pictureSpace);
    else if (cell.bottom() > client.bottom())
        SetScrollOffset(m_offset + (cell.bottom() - client.bottom()) + m_pictureSpace);
    update();
    // Reported last, so a handler finds selection, current item and scroll position already
    // updated.
    Notify(next);
}

void TPictureView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TPictureView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TPictureView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units and scrolls one row, with a positive delta going up. The
    // division drops what is less than a full notch.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        SetScrollOffset(m_offset - steps * m_vPitch);
    event->accept();
}

void TPictureView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const int index = HitTest(event->pos().x(), event->pos().y());
    if (!m_enabled || index < 0)
        return;
    // Reports the item just chosen by the press before the menu opens. After a right press on an
    // already selected item m_downIndex is -1, so nothing is reported again.
    if (m_downIndex >= 0 && m_downIndex == m_lastIndex)
        Notify(m_downIndex);
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
}

// ---- dragging ----

void TPictureView::BeginDrag()
{
    auto* data = new QMimeData;
    if (OnStartDrag) {
        OnStartDrag(this, *data);
    } else {
        QStringList indexes;
        for (int index : SelectedIndexes())
            indexes.append(QString::number(index));
        data->setData(DragMimeType, indexes.join(u',').toLatin1());
    }
    m_dragOverHappened = false;
    auto* drag = new QDrag(this);
    // The QDrag object takes ownership of the data. exec() below returns when the drag has ended,
    // and EndDrag cleans up after it.
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    EndDrag();
}

void TPictureView::EndDrag()
{
    m_scrollTimer->stop();
    SetMarker(false, 0, 0);
    // If no drag move reached this view, a multiple selection shrinks to the item the drag was
    // started on.
    if (!m_dragOverHappened && m_multiSelect && m_lastIndex >= 0 && m_lastIndex < Count()) {
        ClearSelection();
        SelectIndex(m_lastIndex, true, true);
        m_current = m_items[m_lastIndex];
    }
}

void TPictureView::DragOverAt(const QPoint& point, bool accepted)
{
    // Set for refused moves as well; EndDrag asks just whether the drag was over this view.
    m_dragOverHappened = true;
    if (!accepted) {
        m_scrollTimer->stop();
        SetMarker(false, 0, 0);
        return;
    }
    const QRect client = ClientRect();
    // The scrolling zones are as high as one gap but at least 4 pixels.
    const int edge = std::max(m_pictureSpace, 4);
    const int direction = point.y() < client.top() + edge ? -1 : point.y() > client.bottom() - edge ? 1 : 0;
    if (direction == 0) {
        // The timer is started when idle or when the direction turns, not on each move; otherwise
        // steady movement would restart it before its interval runs out.
        m_scrollTimer->stop();
    } else if (!m_scrollTimer->isActive() || direction != m_scrollDirection) {
        m_scrollDirection = direction;
        m_scrollTimer->start();
    }
    if (m_columns <= 0)
        return;
    // The column may equal m_columns, which puts the marker behind the last cell of a row.
    int col = std::clamp((point.x() - client.left()) / std::max(1, m_hPitch), 0, m_columns);
    int row = std::max(0, (point.y() - client.top() + m_offset) / std::max(1, m_vPitch));
    // Beyond the last item: after it.
    if (row * m_columns + col > Count()) {
        // With 10 items in 4 columns this is row 2, column 2, the first free place.
        row = Count() / m_columns;
        col = Count() % m_columns;
    }
    SetMarker(true, col, row);
}

void TPictureView::AutoScrollStep()
{
    // The marker moves with the content, so its old place is repainted before the offset changes.
    // The next accepted drag move shows it again.
    SetMarker(false, m_markerCol, m_markerRow);
    SetScrollOffset(m_offset + m_scrollDirection * m_vPitch);
}

// A bar half a gap wide, at least 2 pixels, in the gap before its column. With a spacing of 8 it
// is 4 wide and starts 2 pixels into the gap, which centres it.
QRect TPictureView::MarkerRect() const
{
    const bool square = m_picFormat == pfSquare;
    const int width = std::max(m_pictureSpace / 2, 2);
    return QRect(m_hPitch * m_markerCol + width / 2, m_vPitch * m_markerRow + m_pictureSpace - m_offset,
        width, square ? m_pictureSize : m_pictureHeight)
        .translated(ClientRect().topLeft());
}

void TPictureView::SetMarker(bool shown, int col, int row)
{
    if (shown == m_markerShown && col == m_markerCol && row == m_markerRow)
        return;
    // The old rectangle must be invalidated before the fields change, as MarkerRect is computed
    // from them.
    if (m_markerShown)
        update(MarkerRect());
    m_markerShown = shown;
    m_markerCol = col;
    m_markerRow = row;
    if (m_markerShown)
        update(MarkerRect());
}

void TPictureView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_enabled) {
        event->ignore();
        return;
    }
    // Entering is accepted for any data; OnDragOver decides on each move that follows.
    event->acceptProposedAction();
}

void TPictureView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_enabled) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    bool accept = true;
    if (OnDragOver)
        OnDragOver(this, event->source(), point.x(), point.y(), accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
    DragOverAt(point, accept);
}

void TPictureView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_scrollTimer->stop();
    SetMarker(false, 0, 0);
    QWidget::dragLeaveEvent(event);
}

void TPictureView::dropEvent(QDropEvent* event)
{
    m_scrollTimer->stop();
    // The marker is reset before OnDragDrop runs, so a handler must find the target from the
    // coordinates; MarkerCell already answers 0, 0.
    SetMarker(false, 0, 0);
    const QPoint point = event->position().toPoint();
    if (OnDragDrop)
        OnDragDrop(this, event->source(), point.x(), point.y());
    event->acceptProposedAction();
}
