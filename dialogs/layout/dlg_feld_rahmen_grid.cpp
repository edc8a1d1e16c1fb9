/*
 * Turns a table widget into a grid whose cells are painted by callbacks of its owner. Two header
 * views and an item delegate translate the table's zero-based indices into grid coordinates, where
 * 0 is the fixed row or column, and pass them to OnDrawCell. The selected row is kept in m_row,
 * and m_updating marks changes made by the program so that they are not reported as the user's. A
 * dragged row is put back at once and only reported, so the owner has to reorder its own list and
 * refresh the grid.
 */
#include "dialogs/layout/dlg_feld_rahmen_grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The header sections are the fixed row and column; the grid's owner draws them.
class TFixedHeader : public QHeaderView {
public:
    TFixedHeader(Qt::Orientation orientation, TRahmenGrid* grid)
        : QHeaderView(orientation, grid)
        , m_grid(grid)
    {
    }

protected:
    // Section 0 of the horizontal header is grid column 1 in row 0, and section 0 of the vertical
    // one is grid row 1 in column 0. Fixed cells are reported as unselected even beside the
    // selected row.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!m_grid->OnDrawCell || !rect.isValid())
            return;
        painter->save();
        if (orientation() == Qt::Horizontal)
            m_grid->OnDrawCell(*painter, logicalIndex + 1, 0, rect, false);
        else
            m_grid->OnDrawCell(*painter, 0, logicalIndex + 1, rect, false);
        painter->restore();
    }

private:
    TRahmenGrid* m_grid;
};

// Hands each data cell to the owner and never calls the base class, so nothing stored in the table
// items is painted.
class TCellDelegate : public QStyledItemDelegate {
public:
    explicit TCellDelegate(TRahmenGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!m_grid->OnDrawCell)
            return;
        painter->save();
        // The owner may draw wider than the cell, for example a long text; the clip keeps that out
        // of the neighbours.
        painter->setClipRect(option.rect);
        // Selection is judged by the grid's own Row() and not by the style option, so cells drawn
        // here always agree with what Row() returns.
        m_grid->OnDrawCell(
            *painter, index.column() + 1, index.row() + 1, option.rect, index.row() + 1 == m_grid->Row());
        painter->restore();
    }

private:
    TRahmenGrid* m_grid;
};

} // namespace

// The fixed column is the vertical header and no table column, so a grid made with 6 columns has 5
// in the table.
TRahmenGrid::TRahmenGrid(int columns, QWidget* parent)
    : QTableWidget(0, columns - 1, parent)
{
    // The headers are replaced before anything is set on them, because settings made on the former
    // headers would not carry over.
    setHorizontalHeader(new TFixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new TFixedHeader(Qt::Vertical, this));
    setItemDelegate(new TCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsMovable(true);
    verticalHeader()->setSectionsClickable(true);
    connect(verticalHeader(), &QHeaderView::sectionMoved, this,
        [this](int, int oldVisual, int newVisual) { SectionMoved(oldVisual, newVisual); });
    // Answers the user's selection only: SetRow and SetRowCount raise m_updating while they work,
    // and a current row of -1 is ignored. m_row is stored before OnSelectCell runs, so the
    // callback already sees the new row in Row().
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (m_updating || row < 0)
            return;
        m_row = row + 1;
        viewport()->update();
        if (OnSelectCell)
            OnSelectCell(m_row);
    });
}

// A grid without OnCellName is only repainted. Otherwise missing items are created, owned by the
// table, and carry nothing but the accessible text.
void TRahmenGrid::Refresh()
{
    if (OnCellName) {
        for (int row = 0; row < rowCount(); ++row)
            for (int col = 0; col < columnCount(); ++col) {
                QTableWidgetItem* cell = item(row, col);
                if (!cell)
                    setItem(row, col, cell = new QTableWidgetItem);
                cell->setData(Qt::AccessibleTextRole, OnCellName(col + 1, row + 1));
            }
    }
    viewport()->update();
}

void TRahmenGrid::SetRowCount(int rows)
{
    ++m_updating;
    // The count includes the header row: 4 leaves 3 table rows, and 1 or less leaves none.
    setRowCount(rows > 1 ? rows - 1 : 0);
    // When the list shrinks, the selection moves to the last row left. With row 5 selected and a
    // new count of 4 it becomes 3, and with a count of 1 it becomes 0, meaning none.
    if (m_row >= RowCount())
        m_row = RowCount() - 1;
    Refresh();
    --m_updating;
    viewport()->update();
}

void TRahmenGrid::SetRow(int row)
{
    // Row 0 and rows past the end leave the selection as it is, so SetRowCount has to run before a
    // newly added row can be selected.
    if (row < 1 || row >= RowCount())
        return;
    ++m_updating;
    m_row = row;
    setCurrentCell(row - 1, 0);
    selectRow(row - 1);
    scrollTo(model()->index(row - 1, 0));
    --m_updating;
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void TRahmenGrid::SetColWidths(std::initializer_list<int> widths)
{
    int col = 0;
    for (const int w : widths) {
        // The first width belongs to the fixed column, which is the vertical header; the second
        // goes to table column 0, and so on.
        if (col == 0)
            verticalHeader()->setFixedWidth(w);
        else
            setColumnWidth(col - 1, w);
        ++col;
    }
}

void TRahmenGrid::SetRowHeights(int headerHeight, int rowHeight)
{
    horizontalHeader()->setFixedHeight(headerHeight);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}

// Table positions are relative to the viewport, so its offset is added and a scrolled row gives a
// shifted y. Fixed cells start at the frame's edge instead and do not scroll.
QRect TRahmenGrid::CellRect(int col, int row) const
{
    const int x = col == 0 ? frameWidth() : viewport()->x() + columnViewportPosition(col - 1);
    const int w = col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
    const int y = row == 0 ? frameWidth() : viewport()->y() + rowViewportPosition(row - 1);
    const int h = row == 0 ? horizontalHeader()->height() : rowHeight(row - 1);
    return QRect(x, y, w, h);
}

// Dragging the first row to third place arrives as 0 and 2: the section is moved back from 2 to 0,
// then the owner hears of rows 1 and 3. Visual and logical order must stay equal, since the
// drawing relies on logical indices being list places.
void TRahmenGrid::SectionMoved(int oldVisual, int newVisual)
{
    if (m_updating)
        return;
    // The list moves, not the header: put the sections back in order first.
    ++m_updating;
    {
        const QSignalBlocker blocker(verticalHeader());
        verticalHeader()->moveSection(newVisual, oldVisual);
    }
    --m_updating;
    if (OnRowMoved)
        OnRowMoved(oldVisual + 1, newVisual + 1);
}
