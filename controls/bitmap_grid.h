#pragma once
// TBitmapGrid: a scrolling grid of equal cells (40 x 40 unless set), each standing for one
// integer item laid out row by row, drawn entirely by its owner through OnDrawCell. It shows a
// selection frame, lets Left and Right walk through all items with wrap-around and reports the
// user's choice through OnSelectCell; a selection made by code is silent. Right-to-left
// layouts mirror the columns.

#include "controls/control_events.h"

#include <QAbstractScrollArea>
#include <QList>

enum TGridDrawStateFlag { gdSelected = 0x01, gdFocused = 0x02, gdFixed = 0x04 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

class TBitmapGrid;
using TDrawBmpCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, int Data, const QRect& Rect,
    TGridDrawState State, QPainter& Painter)>;
using TSelectBmpCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, int Data)>;

class TBitmapGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TBitmapGrid(QWidget* parent = nullptr);

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    int DefaultColWidth() const { return m_colWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_rowHeight; }
    void SetDefaultRowHeight(int height);

    const QList<int>& Items() const { return m_items; }
    // Replaces the items; the rows become the item count over the columns, rounded up.
    void SetItems(const QList<int>& items);
    // The item of a cell; EmptyValue outside the grid or past the last item.
    int GetCellData(int col, int row) const;
    int SelectedIndex() const { return m_selectedIndex; }
    // Selects (and scrolls to) the item at the index without reporting it; -1 clears.
    void SetSelectedIndex(int index);
    // Selects the first cell holding the value; EmptyValue or a value no cell holds clears.
    void SelectItem(int value);
    int SelectedItem() const
    {
        return m_selectedIndex >= 0 ? m_items.value(m_selectedIndex, m_emptyValue) : m_emptyValue;
    }
    int EmptyValue() const { return m_emptyValue; }
    void SetEmptyValue(int value) { m_emptyValue = value; }

    // The cell's rectangle in the viewport (mirrored for right-to-left), and the cell at a
    // viewport point (col, row; -1 outside).
    QRect CellRect(int col, int row) const;
    QPoint CellAt(const QPoint& pos) const;

    TDrawBmpCellEvent OnDrawCell;
    TSelectBmpCellEvent OnSelectCell;
    TKeyEvent OnKeyDown;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SelectByUser(int index);
    void EnsureVisible(int index);
    void UpdateScrollRange();

    QList<int> m_items;
    int m_selectedIndex = -1;
    int m_emptyValue = -1;
    int m_colCount = 5;
    int m_rowCount = 0;
    int m_colWidth = 40;
    int m_rowHeight = 40;
};
