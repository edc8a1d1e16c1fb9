#pragma once
// TRahmenGrid, the owner-drawn grids of the frame field dialog (lines and pattern lines): one
// fixed header row and one fixed first column, whole-row selection, rows dragged to a new
// place by their first cell. Rows and columns are counted as in the design: row 0 is the
// header, data row r shows list entry r - 1; column 0 is the fixed first column.

#include <QTableWidget>

#include <functional>
#include <initializer_list>

class QPainter;

class TRahmenGrid : public QTableWidget {
    Q_OBJECT
public:
    // `columns` counts the fixed first column.
    TRahmenGrid(int columns, QWidget* parent = nullptr);

    // Header row included, so at least 1.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    // The selected data row, 0 for none.
    int Row() const { return m_row; }
    // Selects a data row without firing OnSelectCell.
    void SetRow(int row);

    void SetColWidths(std::initializer_list<int> widths);
    void SetRowHeights(int headerHeight, int rowHeight);
    // Where a cell lies in the grid's own coordinates (the fixed ones in the headers).
    QRect CellRect(int col, int row) const;

    // Draws one cell, fixed ones included; `selected` for the selected data row.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect, bool selected)> OnDrawCell;
    // The user selected a data row.
    std::function<void(int row)> OnSelectCell;
    // A data row was dragged from `from` to `to` (both data rows, 1-based).
    std::function<void(int from, int to)> OnRowMoved;
    // What a data cell shows, as a reader says it (the cells are only drawn).
    std::function<QString(int col, int row)> OnCellName;

    // Repaints the cells and renews what a reader hears of them.
    void Refresh();

private:
    void SectionMoved(int oldVisual, int newVisual);

    int m_row = 0;
    int m_updating = 0;
};
