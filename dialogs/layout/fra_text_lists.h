#pragma once
// The list editors of the text effects frame: a grid with one column per value (colours,
// turns, shifts), a current-value control and buttons to insert, append and delete, to make as
// many values as the text has characters and to draw random values. The rules are those of
// TValueListCore; this part binds them to the widgets. Dragging a column onto another moves
// its value there.

#include "dialogs/layout/value_list_core.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QScrollBar;
class TImgSpeedBtn;

// The grid: Rows rows (1, or 2 for shifts), one column per value, a horizontal scroll bar
// when the columns do not fit. The row height follows the rule of the design: the grid's
// height less the scroll bar's while it shows, shared by the rows.
class TValueListGrid : public QWidget {
    Q_OBJECT
public:
    TValueListGrid(int rows, int columnWidth, int height, QWidget* parent = nullptr);

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int Col() const { return m_col; }
    // Selects a column (kept visible) without an event.
    void SetCol(int col);
    int Rows() const { return m_rows; }
    int RowHeight() const;
    bool ScrollBarShown() const;
    // The cell of a column and row in the grid's coordinates, the scroll offset applied.
    QRect CellRect(int col, int row) const;
    // The column under a point; -1 for none.
    int ColumnAt(const QPoint& pos) const;

    // Painter, column, row, cell rectangle, column selected.
    std::function<void(QPainter&, int, int, const QRect&, bool)> OnDrawCell;
    std::function<void(int)> OnSelectCell;
    std::function<void()> OnDblClick;
    // A column dropped onto another.
    std::function<void(int, int)> OnMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateScrollBar();
    void EnsureVisible(int col);

    int m_rows;
    int m_columnWidth;
    int m_colCount = 0;
    int m_col = 0;
    int m_dragFrom = -1;
    bool m_dragging = false;
    QScrollBar* m_scroll;
};

// The pictures of the list buttons, 16 by 16: 0 insert, 1 append, 2 delete, 3 count = characters,
// 4 random.
QImage ListButtonGlyph(int kind);

// A speed button of a list editor showing one of the pictures above, 25 by 25.
TImgSpeedBtn* ListButton(QWidget* parent, const char* name, int glyph, const QString& hint);

// A number cell of a list grid: highlight colours when selected, grey text when the grid is
// disabled; the value with one decimal, right-aligned.
void DrawNumberCell(QPainter& painter, const QRect& rect, bool selected, double value, const QWidget* grid);

// A random value within ± m in steps of 0.1: k / 10 - m for a random whole k below the nearest
// whole number to 20 m; 0 when that range is empty.
double RandomWithin(double m);

// What the frame needs of one list editor, whatever its values are.
class TListEditorBase {
public:
    virtual ~TListEditorBase() = default;

    TValueListGrid* Grid = nullptr;
    TImgSpeedBtn* BtnInsert = nullptr;
    TImgSpeedBtn* BtnAppend = nullptr;
    TImgSpeedBtn* BtnDelete = nullptr;
    TImgSpeedBtn* BtnAnzahl = nullptr;
    TImgSpeedBtn* BtnZufall = nullptr;
    // The panel that holds it all; its enabled state decides the delete button's.
    std::function<bool()> PanelEnabled;
    // After every change of the list.
    std::function<void()> OnChange;
    // The number of characters for "= Zeichenanzahl".
    std::function<int()> CharCount;

    // Takes the grid and the five buttons and lets their clicks, selections and moves reach
    // this editor.
    void Bind(TValueListGrid* grid, TImgSpeedBtn* insert, TImgSpeedBtn* append, TImgSpeedBtn* remove,
        TImgSpeedBtn* count, TImgSpeedBtn* random);

    virtual void InsertClick() = 0;
    virtual void AppendClick() = 0;
    virtual void DeleteClick() = 0;
    virtual void CountClick() = 0;
    virtual void RandomClick() = 0;
    virtual void SelectCell(int col) = 0;
    virtual void MoveColumn(int from, int to) = 0;
    // The delete button's state and the grid's columns.
    virtual void UpdateState() = 0;

protected:
    void SetDeleteEnabled(bool on);
};

template <typename T> class TListEditor : public TListEditorBase {
public:
    TValueListCore<T> Core;
    // A new value for inserting and appending; false when the user declined (no entry then).
    std::function<bool(T&)> AskNew;
    // A new value for the count and random buttons.
    std::function<T()> MakeRandom;
    // Shows the current value in the current-value control(s).
    std::function<void(const T&)> ShowCurrent;

    void Load(QList<T>& list)
    {
        Core.Bind(TValueListCore<T>::OnList(list));
        Core.SetCurrent(0);
        Refresh();
    }

    void InsertClick() override
    {
        T value {};
        if (!Core.IsBound() || !Ask(value))
            return;
        Core.Insert(value);
        Refresh();
        Changed();
    }
    void AppendClick() override
    {
        T value {};
        if (!Core.IsBound() || !Ask(value))
            return;
        Core.Append(value);
        Refresh();
        Changed();
    }
    void DeleteClick() override
    {
        if (!Core.DeleteCurrent())
            return;
        Refresh();
        Changed();
    }
    void CountClick() override
    {
        const int count = CharCount ? CharCount() : 4;
        if (!Core.SetCount(count, [this](qsizetype) { return MakeRandom(); }))
            return;
        Refresh();
        Changed();
    }
    void RandomClick() override
    {
        if (!Core.IsBound())
            return;
        Core.Randomise([this](qsizetype) { return MakeRandom(); });
        Refresh();
        Changed();
    }
    void SelectCell(int col) override
    {
        Core.SetCurrent(col);
        Grid->SetCol(int(Core.Current()));
        if (ShowCurrent && Core.Count() > 0)
            ShowCurrent(Core.CurrentValue());
    }
    void MoveColumn(int from, int to) override
    {
        if (!Core.Move(from, to))
            return;
        Refresh();
        Changed();
    }
    // The current-value control changed: into the selected entry.
    void SetCurrentValue(const T& value)
    {
        Core.SetCurrentValue(value);
        Grid->update();
        Changed();
    }
    void UpdateState() override
    {
        SetDeleteEnabled((!PanelEnabled || PanelEnabled()) && Core.CanDelete());
        Grid->SetColCount(int(Core.Count()));
        Grid->SetCol(int(std::max<qsizetype>(Core.Current(), 0)));
    }

private:
    bool Ask(T& value)
    {
        if (AskNew)
            return AskNew(value);
        value = MakeRandom();
        return true;
    }
    void Refresh()
    {
        UpdateState();
        Grid->update();
        if (ShowCurrent && Core.Count() > 0)
            ShowCurrent(Core.CurrentValue());
    }
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
};
