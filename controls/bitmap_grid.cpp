/*
 * Keeps a list of integers, a column count and a selected index, and derives the row count, the
 * scroll ranges and the cell rectangles from them. Item and cell are linked by index = col + row *
 * columns, which painting, mouse and keys share. Mouse and key choices end in SelectByUser, which
 * reports them; code goes through SetSelectedIndex, which does not. The scroll ranges must be up
 * to date before EnsureVisible runs, because a scroll bar limits the values it is given to its
 * range.
 */
#include "controls/bitmap_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TBitmapGrid::TBitmapGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    UpdateScrollRange();
}

void TBitmapGrid::SetColCount(int count)
{
    m_colCount = std::max(1, count);
    // Goes through SetItems to recount the rows; the selection keeps its index, so the same item
    // stays selected even if its cell moves.
    SetItems(m_items);
}

void TBitmapGrid::SetDefaultColWidth(int width)
{
    m_colWidth = std::max(1, width);
    UpdateScrollRange();
}

void TBitmapGrid::SetDefaultRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    UpdateScrollRange();
}

void TBitmapGrid::SetItems(const QList<int>& items)
{
    m_items = items;
    // Rounds up: 7 items in 5 columns give (7 + 4) / 5 = 2 rows, an empty list gives 0.
    m_rowCount = static_cast<int>((m_items.size() + m_colCount - 1) / m_colCount);
    if (m_selectedIndex >= m_items.size())
        m_selectedIndex = -1;
    UpdateScrollRange();
}

int TBitmapGrid::GetCellData(int col, int row) const
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return m_emptyValue;
    return m_items.value(col + row * m_colCount, m_emptyValue);
}

void TBitmapGrid::SetSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    if (index < 0 || index >= m_items.size()) {
        m_selectedIndex = -1;
        viewport()->update();
        return;
    }
    m_selectedIndex = index;
    EnsureVisible(index);
    viewport()->update();
}

void TBitmapGrid::SelectItem(int value)
{
    // EmptyValue is tested first, so it clears the selection even when the list holds that number.
    const int index = value == m_emptyValue ? -1 : static_cast<int>(m_items.indexOf(value));
    SetSelectedIndex(index);
}

// 12 rows of 40 in a viewport 100 high give a range of 0 to 380. Content that fits gives 0 to 0,
// which hides the bar under the as-needed policy.
void TBitmapGrid::UpdateScrollRange()
{
    const QSize page = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, m_colCount * m_colWidth - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(m_colWidth);
    verticalScrollBar()->setRange(0, std::max(0, m_rowCount * m_rowHeight - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(m_rowHeight);
    viewport()->update();
}

QRect TBitmapGrid::CellRect(int col, int row) const
{
    int x = col * m_colWidth - horizontalScrollBar()->value();
    // In a viewport 200 wide, column 0 of width 40 starts at 200 - 0 - 40 = 160.
    if (layoutDirection() == Qt::RightToLeft)
        x = viewport()->width() - x - m_colWidth;
    return QRect(x, row * m_rowHeight - verticalScrollBar()->value(), m_colWidth, m_rowHeight);
}

QPoint TBitmapGrid::CellAt(const QPoint& pos) const
{
    int x = pos.x();
    // The inverse of CellRect: the extra 1 turns the last pixel, 199 of 200, into 0 and so into
    // column 0.
    if (layoutDirection() == Qt::RightToLeft)
        x = viewport()->width() - 1 - x;
    x += horizontalScrollBar()->value();
    const int y = pos.y() + verticalScrollBar()->value();
    // Tested before the division, because -5 / 40 is 0 and would pass for the first column or row.
    if (x < 0 || y < 0)
        return QPoint(-1, -1);
    const int col = x / m_colWidth;
    const int row = y / m_rowHeight;
    if (col >= m_colCount || row >= m_rowCount)
        return QPoint(-1, -1);
    return QPoint(col, row);
}

// Scrolls just far enough to show the whole cell. With rows of 40 and a viewport 100 high, row 3
// seen from the top needs 120 + 40 - 100 = 60. The index must not be negative; the callers check
// that.
void TBitmapGrid::EnsureVisible(int index)
{
    const int row = index / m_colCount;
    const int col = index % m_colCount;
    QScrollBar* vertical = verticalScrollBar();
    const int top = row * m_rowHeight;
    if (top < vertical->value())
        vertical->setValue(top);
    else if (top + m_rowHeight > vertical->value() + viewport()->height())
        vertical->setValue(top + m_rowHeight - viewport()->height());
    QScrollBar* horizontal = horizontalScrollBar();
    const int left = col * m_colWidth;
    if (left < horizontal->value())
        horizontal->setValue(left);
    else if (left + m_colWidth > horizontal->value() + viewport()->width())
        horizontal->setValue(left + m_colWidth - viewport()->width());
}

void TBitmapGrid::SelectByUser(int index)
{
    if (index < 0 || index >= m_items.size())
        return; // cells past the last item cannot be selected
    // Set before the callback, so the owner already reads the new selection there. Choosing the
    // selected cell again is reported again.
    m_selectedIndex = index;
    EnsureVisible(index);
    viewport()->update();
    if (OnSelectCell)
        OnSelectCell(this, index % m_colCount, index / m_colCount, m_items[index]);
}

void TBitmapGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    if (!OnDrawCell)
        return;
    const int firstRow = verticalScrollBar()->value() / m_rowHeight;
    // May name one row too many when a row starts right at the lower edge; the intersects test
    // drops it. Without rows it is -1 and the loop does not run.
    const int lastRow
        = std::min(m_rowCount - 1, (verticalScrollBar()->value() + viewport()->height()) / m_rowHeight);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < m_colCount; ++col) {
            QRect cell = CellRect(col, row);
            if (!cell.intersects(event->rect()))
                continue;
            const int index = col + row * m_colCount;
            TGridDrawState state;
            if (index == m_selectedIndex) {
                state |= gdSelected;
                if (hasFocus())
                    state |= gdFocused;
            }
            // Both branches leave the owner a rectangle inset by 4 on each side, 32 x 32 in a 40 x
            // 40 cell, so pictures do not shift when a selection appears or goes.
            if (m_selectedIndex < 0) {
                cell.adjust(4, 4, -4, -4);
            } else {
                painter.fillRect(cell, Qt::white);
                cell.adjust(2, 2, -2, -2);
                if (index == m_selectedIndex) {
                    painter.setPen(QPen(Qt::red, 1));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(cell.adjusted(0, 0, -1, -1));
                }
                cell.adjust(2, 2, -2, -2);
            }
            // Keeps the pens, clips and transforms set by the owner out of the next cell.
            painter.save();
            OnDrawCell(this, col, row, GetCellData(col, row), cell, state, painter);
            painter.restore();
        }
    }
}

void TBitmapGrid::mousePressEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = CellAt(event->position().toPoint());
    if (cell.x() < 0)
        return;
    SelectByUser(cell.x() + cell.y() * m_colCount);
    if (OnClick)
        OnClick(this);
}

void TBitmapGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

void TBitmapGrid::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(m_items.size());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int key = event->key();
    const bool sideways = (key == Qt::Key_Left || key == Qt::Key_Right) && !ctrl;
    const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool jump = key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp
        || key == Qt::Key_PageDown;
    if (!sideways && !upDown && !jump) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The owner sees the navigation keys first and may swallow them.
    if (OnKeyDown) {
        OnKeyDown(this, key, TShiftState());
        if (key == 0)
            return;
    }
    // With 7 items, Right goes from 6 to 0 and Left from 0 to 6; with nothing selected they pick
    // the first and the last.
    if (sideways) {
        if (count == 0)
            return;
        // In list order, whatever the reading direction.
        if (key == Qt::Key_Right)
            SelectByUser(m_selectedIndex < 0 || m_selectedIndex >= count - 1 ? 0 : m_selectedIndex + 1);
        else
            SelectByUser(m_selectedIndex <= 0 ? count - 1 : m_selectedIndex - 1);
        return;
    }
    if (upDown) {
        if (m_selectedIndex < 0)
            return;
        // No wrap-around here: with 7 items in 5 columns, Down takes 1 to 6 but does nothing from
        // 3, since 8 is past the list.
        const int target = m_selectedIndex + (key == Qt::Key_Down ? m_colCount : -m_colCount);
        if (target >= 0 && target < count)
            SelectByUser(target);
        return;
    }
    // As a list does: Home and End go to the first and last picture, the page keys move the
    // selection by the rows in view.
    if (count == 0)
        return;
    // At least one row, so the page keys still move when the viewport is lower than a cell. A
    // height of 100 with rows of 40 gives 2 rows, or 10 items in 5 columns.
    const int pageRows = std::max(1, viewport()->height() / m_rowHeight);
    const int from = std::max(m_selectedIndex, 0);
    int target = 0;
    if (key == Qt::Key_End)
        target = count - 1;
    else if (key == Qt::Key_PageDown)
        target = std::min(count - 1, from + pageRows * m_colCount);
    else if (key == Qt::Key_PageUp)
        target = std::max(0, from - pageRows * m_colCount);
    SelectByUser(target);
}

void TBitmapGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
    if (m_selectedIndex >= 0)
        EnsureVisible(m_selectedIndex);
}

void TBitmapGrid::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // A selection made before the grid had its size scrolled against a wrong page.
    UpdateScrollRange();
    // Starting from the top makes the position depend on the selection alone, not on earlier
    // scrolling.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    if (m_selectedIndex >= 0)
        EnsureVisible(m_selectedIndex);
}

void TBitmapGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // CellRect and CellAt read the direction at each call, so a repaint is enough.
    if (event->type() == QEvent::LayoutDirectionChange)
        viewport()->update();
}
