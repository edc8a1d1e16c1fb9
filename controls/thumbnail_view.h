#pragma once
// TPictureView: a vertically scrolling grid of equal cells, one per item of the caller. Items
// are opaque handles the view never dereferences; the caller paints each visible cell in
// OnPaintItem. The view lays out, scrolls, hit-tests, selects (single, toggling or extended
// with Shift and Ctrl), shows an empty text and drags with an insertion marker that scrolls
// the view near its top and bottom edges.

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;
class QTimer;
class TScrollBar95;

using TPictureItem = void*;

enum TPicFormat { pfSquare, pfRectangle };

using TPictureClick = std::function<void(QObject* Sender, int Index, TPictureItem Item)>;
using TPicturePaintItem = std::function<void(
    QObject* Sender, QPainter& Painter, const QRect& OutRect, TPictureItem Item, bool Selected)>;
using TPictureSelectItem = std::function<void(QObject* Sender, int Index, TPictureItem Item)>;
using TPictureSortCompare
    = std::function<void(QObject* Sender, TPictureItem Item1, TPictureItem Item2, int& Compare)>;
// Whether a drag may drop here (Accept starts true).
using TPictureDragOver = std::function<void(QObject* Sender, QObject* Source, int X, int Y, bool& Accept)>;
using TPictureDragDrop = std::function<void(QObject* Sender, QObject* Source, int X, int Y)>;

class TPictureView : public QWidget {
public:
    explicit TPictureView(QWidget* parent = nullptr);
    ~TPictureView() override;

    // ---- items ----
    void SetItems(const QList<TPictureItem>& items);
    const QList<TPictureItem>& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    TPictureItem Current() const { return m_current; }
    void SetCurrent(TPictureItem item);
    TPictureItem SelectedItem() const { return Current(); }
    void SetSelectedItem(TPictureItem item) { SetCurrent(item); }
    bool IsSelected(int index) const;
    QList<int> SelectedIndexes() const;

    // ---- look ----
    TPicFormat PicFormat() const { return m_picFormat; }
    void SetPicFormat(TPicFormat format);
    int PictureSize() const { return m_pictureSize; }
    void SetPictureSize(int value);
    int PictureWidth() const { return m_pictureWidth; }
    void SetPictureWidth(int value);
    int PictureHeight() const { return m_pictureHeight; }
    void SetPictureHeight(int value);
    int PictureSpace() const { return m_pictureSpace; }
    void SetPictureSpace(int value);
    QString EmptyText() const { return m_emptyText; }
    void SetEmptyText(const QString& text);
    QColor Color() const;
    bool BorderVisible() const { return m_border; }
    void SetBorderVisible(bool on);
    // Stored only.
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool on) { m_horizontal = on; }

    // ---- behaviour ----
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool on) { m_extendedSelect = on; }
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    bool CanDrag() const { return m_canDrag; }
    void SetCanDrag(bool on) { m_canDrag = on; }
    // The own enabled flag: the scroll bar stays usable.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }

    // ---- geometry ----
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // The cell of an item, in client coordinates.
    QRect CellRect(int index) const;
    int HitTest(int x, int y) const;
    QRect ClientRect() const;
    int ScrollOffset() const { return m_offset; }
    void SetScrollOffset(int offset);
    TScrollBar95* ScrollBar() const { return m_scrollBar; }
    // The automatic scrolling's step interval while dragging near an edge.
    static constexpr int AutoScrollInterval = 250;
    bool MarkerShown() const { return m_markerShown; }
    QPoint MarkerCell() const { return { m_markerCol, m_markerRow }; }

    TPictureClick OnClick;
    TPictureClick OnDblClick;
    TPicturePaintItem OnPaintItem;
    TPictureSelectItem OnSelectItem;
    TPictureSortCompare OnCompare; // for the callers' sorting; the view never calls it
    TPictureDragOver OnDragOver;
    TPictureDragDrop OnDragDrop;
    // The data of a drag that begins; without it the drag carries the selected indexes.
    std::function<void(QObject* Sender, class QMimeData& Data)> OnStartDrag;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UpdatePitches();
    void Layout();
    void SelectIndex(int index, bool select, bool notify);
    void ClearSelection();
    void RepaintCell(int index);
    void Notify(int index);
    void BeginDrag();
    void EndDrag();
    void DragOverAt(const QPoint& point, bool accepted);
    void AutoScrollStep();
    void SetMarker(bool shown, int col, int row);
    QRect MarkerRect() const;
    int IndexOf(TPictureItem item) const;

    QList<TPictureItem> m_items;
    std::vector<char> m_selected; // per index
    int m_selectedCount = 0;
    TPictureItem m_current = nullptr;
    int m_downIndex = -1;
    int m_lastIndex = -1;
    int m_rangeStart = -1;
    int m_rangeEnd = -1;
    TPicFormat m_picFormat = pfSquare;
    int m_pictureSize = 126;
    int m_pictureWidth = 150;
    int m_pictureHeight = 100;
    int m_pictureSpace = 8;
    int m_hPitch = 0;
    int m_vPitch = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_offset = 0;
    bool m_extendedSelect = true;
    bool m_multiSelect = false;
    bool m_canDrag = false;
    bool m_enabled = true;
    bool m_horizontal = false;
    bool m_border = false;
    QString m_emptyText;
    QMenu* m_popupMenu = nullptr;
    TScrollBar95* m_scrollBar;
    QTimer* m_scrollTimer;
    int m_scrollDirection = 0; // -1 up, 1 down
    bool m_markerShown = false;
    int m_markerCol = 0;
    int m_markerRow = 0;
    QPoint m_pressPoint;
    bool m_dragPending = false;
    bool m_dragOverHappened = false;
};
