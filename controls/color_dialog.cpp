/*
 * Runs the modal colour dialog: a table of fixed colours on one page, a hue/saturation/value field
 * with slider and number inputs on the other, and an optional extra for transparency or opacity.
 * One state object, m_state, holds the colour. Table, field, slider and inputs each change that
 * state first and then call ColorChanged, which writes it back to the inputs, repaints the drawn
 * parts and tells a screen reader. The drawing widgets keep no colour choice of their own but read
 * it from the form. Open must fill the form before it is shown, and the Execute functions read the
 * result only after OK.
 */
#include "controls/color_dialog.h"

#include <algorithm>

#include "base/colour_names.h"
#include "controls/accessibility.h"
#include "controls/check_boxes.h"
#include "controls/ext_dlg.h"
#include "controls/form_helpers.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/panels.h"
#include "controls/up_down.h"
#include "controls/zoom_track_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <qdrawutil.h>

#include <memory>

namespace colordlg {

// The table of the page "Standard", drawn by the form's rules.
class TColorGrid : public QWidget {
public:
    // Width of the sunken border. CellRect adds it and CellAt subtracts it, so drawing and hit
    // testing stay in step only while both use this constant.
    static constexpr int Frame = 2;

    TColorGrid(TDlgColors* form, QWidget* parent)
        : QWidget(parent)
        , m_form(form)
    {
        setObjectName(QStringLiteral("DGColors"));
        setFocusPolicy(Qt::StrongFocus);
        // Qt does not clear the background before painting, so paintEvent has to cover the whole
        // widget itself, which its first fillRect does.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Has to happen before a reader first asks for this widget, because Qt keeps the interface
        // it made first for an object.
        InstallColorGridAccessibility();
    }

    // The chosen cell as the table shows it: none while "transparent" is ticked.
    TCell Chosen() const
    {
        // The state keeps its selected cell while "transparent" is ticked; only the view of it is
        // empty here. Unticking therefore brings the same cell back.
        return m_form->TransparentChecked() ? TCell {} : m_form->m_state.Selected();
    }
    // Tells a reader the chosen colour when it changed, as the focused cell while the table
    // has the focus.
    void Tell();

    // The rectangle of a grid cell in widget coordinates.
    static QRect CellRect(int gridColumn, int gridRow)
    {
        // Takes grid indices, not table indices: grid column 0 holds the row labels and grid row 0
        // the column letters. Callers that mean a colour cell convert with GridIndexOfTable first.
        return QRect(Frame + GridCellLeft(gridColumn), Frame + GridCellLeft(gridRow),
            GridCellSize(gridColumn), GridCellSize(gridRow));
    }
    // The widget position of a table cell's centre.
    static QPoint TableCellCentre(TCell cell)
    {
        return CellRect(GridIndexOfTable(cell.Column), GridIndexOfTable(cell.Row)).center();
    }
    // The reverse of CellRect. A point counts only if both axes land on a table index; otherwise
    // the result is the empty cell, which callers must test with IsSelected before using its
    // column or row.
    static TCell CellAt(QPoint at)
    {
        const int column = TableIndexOfGrid(GridIndexAt(at.x() - Frame), TableColumns);
        const int row = TableIndexOfGrid(GridIndexAt(at.y() - Frame), TableRows);
        return column >= 0 && row >= 0 ? TCell { column, row } : TCell {};
    }

protected:
    // Paints from back to front: ground and border, letters and row labels, the colours, then the
    // marks. The marks must come last, as the colour cells would cover them.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPalette& pal = palette();
        painter.fillRect(rect(), pal.color(QPalette::Button));
        qDrawShadePanel(&painter, rect(), pal, true, Frame);
        painter.setPen(pal.color(QPalette::ButtonText));
        for (int column = 0; column < TableColumns; ++column)
            painter.drawText(
                CellRect(GridIndexOfTable(column), 0), Qt::AlignCenter, QString(ColumnLetter(column)));
        for (int row = 0; row < TableRows; ++row)
            painter.drawText(CellRect(0, GridIndexOfTable(row)), Qt::AlignCenter, QString(RowLabel(row)));
        for (int column = 0; column < TableColumns; ++column)
            for (int row = 0; row < TableRows; ++row)
                painter.fillRect(CellRect(GridIndexOfTable(column), GridIndexOfTable(row)),
                    ColorToQColor(TableColor(column, row)));
        const TCell selected = m_form->m_state.Selected();
        if (selected.IsSelected() && !m_form->TransparentChecked()) {
            const QRect cell = CellRect(GridIndexOfTable(selected.Column), GridIndexOfTable(selected.Row));
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            // drawRect with a one pixel pen reaches one pixel past the rectangle's width and
            // height, hence the -1. A cell 20 pixels wide at x 10 gets its outline on 10 and 29,
            // inside the cell. The black line outside and the white one inside keep the mark
            // visible on dark and light colours alike.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::white);
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
        // A plain frame: the style's focus rectangle would tint every colour of the table.
        if (hasFocus()) {
            painter.setPen(pal.color(QPalette::Highlight));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The focus is taken before the cell is looked up, so a press on a letter or row label
        // still focuses the table but chooses nothing.
        setFocus(Qt::MouseFocusReason);
        const TCell cell = CellAt(event->position().toPoint());
        if (cell.IsSelected())
            m_form->CellPressed(cell);
    }

    // The arrows walk the table from the chosen cell (the first without one); Return is the
    // form's, as after a click.
    void keyPressEvent(QKeyEvent* event) override
    {
        int dx = 0;
        int dy = 0;
        switch (event->key()) {
        case Qt::Key_Left: dx = -1; break;
        case Qt::Key_Right: dx = 1; break;
        case Qt::Key_Up: dy = -1; break;
        case Qt::Key_Down: dy = 1; break;
        // Home and End step a full table width and leave it to the clamp below to stop at the
        // edge. With 13 columns, End from column 5 gives 18, cut to 12; Home gives -8, raised to
        // 0. The row stays the same.
        case Qt::Key_Home: dx = -TableColumns; break;
        case Qt::Key_End: dx = TableColumns; break;
        default:
            // The base class ignores the event, so Qt passes keys the table has no use for on to
            // its parent.
            QWidget::keyPressEvent(event);
            return;
        }
        TCell cell = m_form->m_state.Selected();
        // With nothing chosen, or with "transparent" ticked, there is no visible place to move
        // from, so each of the keys handled above goes to the first cell. CellPressed then also
        // removes the tick.
        if (!cell.IsSelected() || m_form->TransparentChecked())
            cell = TCell { 0, 0 };
        else
            cell = TCell { qBound(0, cell.Column + dx, TableColumns - 1), qBound(0, cell.Row + dy, TableRows - 1) };
        m_form->CellPressed(cell);
        update();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
        // After Qt has told the table's own focus: then the cell within it.
        m_toldFocus = false;
        // With m_toldFocus cleared, Tell speaks even if the chosen cell is the one told last. The
        // call is bound to this widget, so Qt drops it if the table is destroyed before the event
        // loop gets to it.
        QMetaObject::invokeMethod(this, [this] { Tell(); }, Qt::QueuedConnection);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const TCell cell = CellAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || !cell.IsSelected())
            return;
        // The double click's own press selects the cell already; a synthetic one may not.
        m_form->CellPressed(cell);
        // Goes through the button instead of closing the form directly, so a double click ends the
        // dialog the same way as pressing OK.
        m_form->BtnOK->click();
    }

private:
    static void InstallColorGridAccessibility();

    TDlgColors* m_form;
    // What Tell last announced: the cell, and whether the table had the focus then. Tell compares
    // against both to avoid repeating itself.
    TCell m_told;
    bool m_toldFocus = false;
};

// A colour of the table for a reader: named by its colour, selected when chosen, focused when
// chosen while the table has the focus. No object of its own; it lives as long as the table's.
class TColorCellAccessible final : public TWidgetPartAccessible, public QAccessibleTableCellInterface {
public:
    TColorCellAccessible(TColorGrid* grid, TCell cell)
        : TWidgetPartAccessible(grid)
        , m_cell(cell)
    {
    }

    // Name and Description are the texts a cell has; for other kinds the reader gets an empty
    // string. The position goes into the description, so the colour is read first.
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return ColorToDisplayName(TableColor(m_cell.Column, m_cell.Row), false);
        case QAccessible::Description:
            return QStringLiteral("Spalte %1, Zeile %2").arg(ColumnLetter(m_cell.Column), RowLabel(m_cell.Row));
        default:
            return QString();
        }
    }

    QRect rect() const override
    {
        // A reader may hold on to a cell after the table widget is gone, so the methods that reach
        // for the widget check Grid() first. Here the answer is then an empty rectangle.
        if (!Grid())
            return QRect();
        const QRect cell
            = TColorGrid::CellRect(GridIndexOfTable(m_cell.Column), GridIndexOfTable(m_cell.Row));
        // Readers expect screen coordinates. Mapping the corner is enough, since the size does not
        // change.
        return QRect(Grid()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!Grid()) {
            // Once the table is gone the cell reports itself invalid and sets no other flag, as
            // those would need the widget.
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        // The table widget holds the real keyboard focus. A cell only counts as focused if it is
        // the chosen one and the table has that focus, which leaves at most one focused cell.
        state.focused = state.selected && Grid()->hasFocus();
        state.invisible = !Grid()->isVisible();
        state.disabled = !Grid()->isEnabled();
        return state;
    }

    // This is how Qt finds the table cell methods of the class; without it a reader would see a
    // plain element with no row or column.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                        : nullptr;
    }

    // Asks the form's present choice on every call instead of storing a flag, so no cell needs
    // telling when the choice moves. While "transparent" is ticked Chosen is empty and no cell is
    // selected.
    bool isSelected() const override { return Grid() && Grid()->Chosen() == m_cell; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_cell.Column; }
    int rowIndex() const override { return m_cell.Row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // The cast is sound because the constructor accepts nothing but a TColorGrid as owner. A null
    // owner stays null.
    TColorGrid* Grid() const { return static_cast<TColorGrid*>(Owner()); }

    TCell m_cell;
};

// The table of the page "Standard" for a reader: a table of 13 columns and 11 rows of colour
// cells, read row by row, its value the chosen colour.
class TColorGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TColorGridAccessible(TColorGrid* grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }
    // The cells were registered with QAccessible, which owns them from then on, so they are
    // deleted by their ids and not with delete. An id of 0 marks a cell that was never asked for.
    ~TColorGridAccessible() override
    {
        for (const QAccessible::Id id : m_cells)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The table interface has to be answered here, because the base class knows nothing of it;
        // everything else is left to the base.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const TCell chosen = Grid()->Chosen();
            return chosen.IsSelected() ? ColorToDisplayName(TableColor(chosen.Column, chosen.Row), false)
                                       : QString();
        }
        // An accessible name set on the widget takes precedence; the text from LabelTextFor is
        // used only where there is none.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return LabelTextFor(widget());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return TableColumns * TableRows; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Children are numbered row by row. With 13 columns index 30 is row 2, column 4 (30 / 13
        // and 30 % 13), and indexOfChild turns it back with 2 * 13 + 4 = 30. The two must keep the
        // same order.
        return cellAt(index / TableColumns, index % TableColumns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const TColorCellAccessible*>(child);
        // Checking the parent rejects cells of another table, whose row and column would otherwise
        // give a plausible but wrong index. A foreign or null child gives -1.
        return cell && cell->parent() == this ? cell->rowIndex() * TableColumns + cell->columnIndex() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The reader passes screen coordinates. Points on the border, letters or row labels belong
        // to no cell and give null.
        const TCell cell = TColorGrid::CellAt(widget()->mapFromGlobal(QPoint(x, y)));
        return cell.IsSelected() ? cellAt(cell.Row, cell.Column) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const TCell chosen = Grid()->Chosen();
        return widget()->hasFocus() && chosen.IsSelected() ? cellAt(chosen.Row, chosen.Column) : nullptr;
    }

    // One interface for each cell, made when first asked for, so that a reader keeps hold of it.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= TableRows || column < 0 || column >= TableColumns)
            return nullptr;
        // The slot uses the same row by row numbering as child. An id of 0 means no interface was
        // registered yet, so this call makes it; later calls return the same one.
        QAccessible::Id& id = m_cells[row * TableColumns + column];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new TColorCellAccessible(Grid(), TCell { column, row }));
        return QAccessible::accessibleInterface(id);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int selectedCellCount() const override { return Grid()->Chosen().IsSelected() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        const TCell chosen = Grid()->Chosen();
        if (!chosen.IsSelected())
            return {};
        return { cellAt(chosen.Row, chosen.Column) };
    }
    QString columnDescription(int column) const override { return QString(ColumnLetter(column)); }
    QString rowDescription(int row) const override { return QString(RowLabel(row)); }
    // The choice is a single cell, so whole rows and columns never count as selected, and the
    // calls to select or unselect them refuse with false.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return TableColumns; }
    int rowCount() const override { return TableRows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { }

private:
    TColorGrid* Grid() const { return static_cast<TColorGrid*>(widget()); }

    // Ids of the cell interfaces, 0 until made. It is mutable because cellAt is const yet fills
    // the slots on demand.
    mutable QAccessible::Id m_cells[TableColumns * TableRows] = {};
};

void TColorGrid::InstallColorGridAccessibility()
{
    // Factories are registered for the whole application, so the flag keeps a second dialog from
    // adding the same one again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
        // Qt offers every object to the factory, hence the check that it is a widget before the
        // static cast. TColorGrid has no Q_OBJECT and so no class name of its own to compare; the
        // dynamic cast recognises it instead. Returning null lets Qt try its other factories.
        if (object && object->isWidgetType())
            if (auto* grid = dynamic_cast<TColorGrid*>(static_cast<QWidget*>(object)))
                return new TColorGridAccessible(grid);
        return nullptr;
    });
}

void TColorGrid::Tell()
{
    const TCell chosen = Chosen();
    const bool focused = hasFocus();
    // Silent if the cell is the one told last and the focus brings nothing new. A new cell is
    // always told; the same cell is told again only when the table has the focus and this was not
    // yet announced.
    if (chosen == m_told && (m_toldFocus || !focused))
        return;
    // Remembered even when nothing is chosen. After "transparent" was ticked and removed again,
    // the same cell therefore counts as new and is announced once more.
    m_told = chosen;
    m_toldFocus = focused;
    auto* table = dynamic_cast<TColorGridAccessible*>(QAccessible::queryAccessibleInterface(this));
    QAccessibleInterface* cell = table && chosen.IsSelected() ? table->cellAt(chosen.Row, chosen.Column) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent selected(cell, QAccessible::Selection);
    TellReader(&selected);
    if (focused) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        TellReader(&focus);
    }
}

// The hue/saturation/value field with its crosshair.
class THSVFieldBox : public QWidget {
public:
    THSVFieldBox(TDlgColors* form, QWidget* parent)
        : QWidget(parent)
        , m_form(form)
    {
        setObjectName(QStringLiteral("PBFarbraum"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // One pixel for each of the 256 hues across, so the hue is used directly as the x of the
        // crosshair, and mouse positions go to the form without scaling.
        setFixedSize(256, 256);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, HSVField());
        const TColorDialogState& state = m_form->m_state;
        const int x = state.H();
        const int y = state.FieldY();
        // Black on colours of full value, white on darker ones, and grey while the mouse is held,
        // whatever the colour.
        QColor color = state.V() == 255 ? QColor(Qt::black) : QColor(Qt::white);
        if (m_form->m_held)
            color = QColor(192, 192, 192);
        painter.setPen(QPen(color, 3, Qt::SolidLine, Qt::FlatCap));
        // Four short arms leave the picked spot itself uncovered. At hue 100 the horizontal ones
        // run from 92 to 97 and from 103 to 108.
        painter.drawLine(x - 8, y, x - 3, y);
        painter.drawLine(x + 3, y, x + 8, y);
        painter.drawLine(x, y - 8, x, y - 3);
        painter.drawLine(x, y + 3, x, y + 8);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_form->FieldPicked(event->position().toPoint().x(), event->position().toPoint().y(), true);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Qt keeps sending moves to the pressed widget when the pointer leaves it, so these
        // coordinates can be negative or above 255. They are passed on unchanged.
        if (event->buttons() & Qt::LeftButton)
            m_form->FieldPicked(event->position().toPoint().x(), event->position().toPoint().y(), true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release picks once more with held set to false, which repaints the crosshair in its
        // normal colour.
        if (event->button() == Qt::LeftButton)
            m_form->FieldPicked(event->position().toPoint().x(), event->position().toPoint().y(), false);
    }

private:
    TDlgColors* m_form;
};

// The saturation/value slider of the current hue with its marker.
class THSVSliderBox : public QWidget {
public:
    THSVSliderBox(TDlgColors* form, QWidget* parent)
        : QWidget(parent)
        , m_form(form)
    {
        setObjectName(QStringLiteral("PBSlider"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPalette& pal = palette();
        painter.fillRect(rect(), pal.color(QPalette::Button));
        const TColorDialogState& state = m_form->m_state;
        // One scan of the hue's 256 colours; the lines are 12 px long.
        QImage lines(12, 256, QImage::Format_RGB32);
        // The strip depends on the hue alone: line i shows the i-th slider colour of that hue.
        // Saturation and value only move the marker.
        for (int i = 0; i < 256; ++i) {
            const QRgb rgb = ColorToQColor(SliderLineColor(state.H(), i)).rgb();
            auto* line = reinterpret_cast<QRgb*>(lines.scanLine(i));
            std::fill(line, line + 12, rgb);
        }
        // The image sits 2 pixels down, which leaves the same margin below it in the 260 pixel
        // high widget: 2 + 256 + 2.
        painter.drawImage(4, 2, lines);
        const int y = state.SliderMarkerY();
        // The marker is a raised frame 20 pixels wide and 3 high around line y, light above and
        // left, dark below and right. It reaches past the strip on both sides, and the strip shows
        // through its middle line.
        painter.fillRect(QRect(1, y - 1, 20, 1), pal.color(QPalette::Light));
        painter.fillRect(QRect(1, y + 1, 20, 1), pal.color(QPalette::Dark));
        painter.fillRect(QRect(1, y, 1, 1), pal.color(QPalette::Light));
        painter.fillRect(QRect(20, y, 1, 1), pal.color(QPalette::Dark));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_form->SliderPicked(event->position().toPoint().y(), true);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_form->SliderPicked(event->position().toPoint().y(), true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_form->SliderPicked(event->position().toPoint().y(), false);
    }

private:
    TDlgColors* m_form;
};

// A framed colour sample.
class TSwatch : public QWidget {
public:
    explicit TSwatch(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    TColor Color() const { return m_color; }
    void SetColor(TColor color)
    {
        // ColorChanged sets the colour on every change of the state, so equal colours are dropped
        // here to save the repaint.
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ColorToQColor(m_color));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    TColor m_color = clWhite;
};

} // namespace colordlg

using namespace colordlg;

namespace {

// The geometry's width is a minimum: for a width of 70 and a text needing 82 the label becomes 82
// wide, while a shorter text keeps the 70. The height is taken as given. The parent owns the
// label.
QLabel* MakeLabel(const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    // The width follows the text at the font in use.
    label->resize(std::max(geometry.width(), label->sizeHint().width()), geometry.height());
    return label;
}

// All six inputs share the range 0 to 255, hue included, because the hue doubles as a pixel column
// of the 256 pixel wide field. The error sound is off since the dialog answers range errors with
// its own message.
TNumUpDown* MakeInput(const char* name, QWidget* parent, const QRect& geometry)
{
    auto* input = new TNumUpDown(parent);
    input->setObjectName(QString::fromLatin1(name));
    input->SetMin(0);
    input->SetMax(255);
    input->SetWrap(false);
    input->SetAutoRange(false);
    input->SetSoundOnError(sndNone);
    input->SetAcceptReturn(false);
    input->SetThousands(false);
    input->setGeometry(geometry);
    return input;
}

// Owner for the modal form: the window the user is working in, or the main form if none of the
// application's windows is active.
QWidget* DialogOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return MainForm();
}

} // namespace

TDlgColors::TDlgColors(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("DlgColors"));
    setWindowTitle(QStringLiteral("Farben"));
    setFixedSize(325, 423);
    SetPosition(poMainFormCenter);
    SetKeyPreview(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(2, 2, 321, 375);
    // Made without a parent, as addTab hands the pages to the tab widget. The order of the addTab
    // calls matters: index 0 is taken as the table page and index 1 as the extended one throughout
    // the form.
    TSStandard = new QWidget;
    TSStandard->setObjectName(QStringLiteral("TSStandard"));
    TSErweitert = new QWidget;
    TSErweitert->setObjectName(QStringLiteral("TSErweitert"));
    PageControl1->addTab(TSStandard, QStringLiteral("Standard"));
    PageControl1->addTab(TSErweitert, QStringLiteral("Erweitert"));

    // The buttons come before the pages because BuildExtendedPage passes BtnCancel to the number
    // inputs.
    BtnOK = new TImgButton(bkOK, QString(), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(39, 386, 120, 29);
    BtnCancel = new TImgButton(bkCancel, QString(), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(167, 386, 120, 29);
    BtnHelp = new TImgButton(bkHelp, QStringLiteral("Hilfe"), this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    BtnHelp->hide();

    MsgRangeError = MakeRangeErrorDialog(this);
    BuildStandardPage();
    BuildExtendedPage();
    // The page row, then the pages' controls, then the buttons, which were made first.
    setTabOrder(PageControl1->tabBar(), DGColors);
    // Qt's focus chain is a ring that starts at the form, so the widget before the form is the
    // last one in tab order. Each button is moved behind the current last and then becomes the
    // last itself.
    QWidget* last = previousInFocusChain();
    for (QWidget* button : { static_cast<QWidget*>(BtnOK), static_cast<QWidget*>(BtnCancel),
             static_cast<QWidget*>(BtnHelp) }) {
        // Stops when the ring already ends in this button, as a widget cannot be ordered behind
        // itself.
        if (button == last)
            break;
        setTabOrder(last, button);
        last = button;
    }

    // Connected only after both pages are built: adding the first tab already changes the current
    // index, and PageChanged would then reach for controls not yet made.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
    // Both handlers get the key by reference and clear it once the table has used it.
    OnKeyDown = [this](QObject*, int& key, TShiftState) { FormKeyDown(key); };
    OnKeyPress = [this](QObject*, QChar& key) { FormKeyPress(key); };
}

TDlgColors::~TDlgColors() = default;

void TDlgColors::BuildStandardPage()
{
    DGColors = new TColorGrid(this, TSStandard);
    DGColors->setGeometry(8, 8, 297, 249);
    MakeLabel(QStringLiteral("Ausgewählt:"), TSStandard, QRect(8, 265, 70, 21))->setObjectName("LbFarbe");
    TxtFarbe = new TInfoLabel(TSStandard);
    TxtFarbe->setObjectName(QStringLiteral("TxtFarbe"));
    TxtFarbe->setGeometry(80, 265, 225, 21);

    NBZusatz = new QStackedWidget(TSStandard);
    NBZusatz->setObjectName(QStringLiteral("NBZusatz"));
    NBZusatz->setGeometry(2, 292, 313, 52); // all the page's width: the transparency caption is long
    // Open selects these pages by the value of its TZusatz argument, so they must be added in the
    // order nothing, transparent, opacity, matching zsNichts, zsTransparent and zsDeckung.
    NBZusatz->addWidget(new QWidget); // "Nichts"
    auto* transparentPage = new QWidget;
    CBTransparent
        = new TMultilineCheckBox(QStringLiteral("Transparent, d.h. der Hintergrund scheint durch"), transparentPage);
    CBTransparent->setObjectName(QStringLiteral("CBTransparent"));
    // The caption takes the page's width; larger fonts wrap it onto a second line.
    const int transparentHeight = std::max(21, CBTransparent->heightForWidth(NBZusatz->width()));
    // A caption of one line, 21 pixels high, sits at y 14 of the 52 pixel high page. If wrapping
    // makes it higher, say 34, it moves up to 0 to have the room.
    CBTransparent->setGeometry(0, transparentHeight > 21 ? 0 : 14, NBZusatz->width(), transparentHeight);
    CBTransparent->OnClick = [this](QObject*) { TransparentClick(); };
    NBZusatz->addWidget(transparentPage);
    auto* opacityPage = new QWidget;
    MakeLabel(QStringLiteral("Deckungsgrad\nder Farbe in %:"), opacityPage, QRect(0, 4, 90, 36));
    TBDeckung = new TZoomTrackBar(opacityPage);
    TBDeckung->setObjectName(QStringLiteral("TBDeckung"));
    TBDeckung->SetMin(0);
    TBDeckung->SetMax(100);
    TBDeckung->SetLineSize(5);
    TBDeckung->SetPageSize(10);
    TBDeckung->SetFrequency(10);
    TBDeckung->SetTickMarks(tmBottomRight);
    // One label for each tick: 0 to 100 in steps of 10 makes 11, and "50" is the sixth. A change
    // of range or frequency needs a matching list.
    TBDeckung->SetLabels({ "0", "", "", "", "", "50", "", "", "", "", "100" });
    TBDeckung->SetBevelOuter(bvNone);
    TBDeckung->setGeometry(92, 0, 205, 52);
    NBZusatz->addWidget(opacityPage);
}

void TDlgColors::BuildExtendedPage()
{
    PnFarbraum = new TOskPanel(TSErweitert);
    PnFarbraum->setObjectName(QStringLiteral("PnFarbraum"));
    PnFarbraum->SetBevelOuter(bvNone);
    PnFarbraum->SetBevelInner(bvLowered);
    PnFarbraum->SetBevelWidth(2);
    // The bevel of 2 pixels on each side plus the 256 pixel field gives 260. The field is moved to
    // 2, 2 below so that it does not cover the bevel.
    PnFarbraum->setGeometry(8, 8, 260, 260);
    PBFarbraum = new THSVFieldBox(this, PnFarbraum);
    PBFarbraum->move(2, 2);
    PBSlider = new THSVSliderBox(this, TSErweitert);
    PBSlider->setGeometry(280, 8, 25, 260);

    // Input points at the form's member, so the loop can create an input and store it in the right
    // one.
    struct TPlace {
        TNumUpDown** Input;
        const char* Name;
        const char* Caption;
        int X, Y;
    };
    // Hue, saturation and value beside red, green and blue.
    const TPlace places[] = {
        { &NUDColorH, "NUDColorH", "Farbton:", 8, 276 },
        { &NUDColorS, "NUDColorS", "Sättigung:", 8, 300 },
        { &NUDColorV, "NUDColorV", "Intensität:", 8, 324 },
        { &NUDColorR, "NUDColorR", "Rot:", 128, 276 },
        { &NUDColorG, "NUDColorG", "Grün", 128, 300 },
        { &NUDColorB, "NUDColorB", "Blau:", 128, 324 },
    };
    for (const TPlace& place : places) {
        // The left column has the longer captions. Its inputs start at 8 + 58 = 66 and end at 118,
        // before the right column at 128; there they start at 128 + 32 = 160.
        const int labelWidth = place.X == 8 ? 58 : 32;
        MakeLabel(QString::fromUtf8(place.Caption), TSErweitert, QRect(place.X, place.Y, labelWidth, 22));
        *place.Input = MakeInput(place.Name, TSErweitert, QRect(place.X + labelWidth, place.Y, 52, 22));
        (*place.Input)->SetCancelButton(BtnCancel);
        (*place.Input)->OnRangeError = [this, input = *place.Input](QObject*, int&, bool&) {
            // The limits are read when the error occurs, so the message shows the range the input
            // has at that moment.
            MsgRangeError->RunFmt(QString::number(input->Min()), QString::number(input->Max()));
        };
    }
    // A value outside its range stays in the input to be corrected; it is not pulled in.
    const auto hsvInput = [this](void (TDlgColors::*handler)()) {
        // The trailing auto... swallows whatever further arguments an event has, so that one
        // closure fits both OnBtnClick and OnExit.
        return [this, handler](QObject* sender, auto...) {
            if (auto* input = qobject_cast<TNumUpDown*>(sender); input && !input->IsInputAcceptable())
                return;
            (this->*handler)();
        };
    };
    NUDColorH->OnBtnClick = hsvInput(&TDlgColors::HueInput);
    NUDColorH->OnExit = hsvInput(&TDlgColors::HueInput);
    NUDColorS->OnBtnClick = hsvInput(&TDlgColors::SaturationInput);
    NUDColorS->OnExit = hsvInput(&TDlgColors::SaturationInput);
    NUDColorV->OnBtnClick = hsvInput(&TDlgColors::ValueInput);
    NUDColorV->OnExit = hsvInput(&TDlgColors::ValueInput);
    // These three share a handler, since SetRGB needs all three bytes at once, while hue,
    // saturation and value are set singly.
    for (TNumUpDown* input : { NUDColorR, NUDColorG, NUDColorB }) {
        input->OnBtnClick = hsvInput(&TDlgColors::RGBInput);
        input->OnExit = hsvInput(&TDlgColors::RGBInput);
    }

    MakeLabel(QStringLiteral("Neu:"), TSErweitert, QRect(230, 276, 75, 16));
    ShNeu = m_shNeu = new TSwatch(TSErweitert);
    ShNeu->setObjectName(QStringLiteral("ShNeu"));
    ShNeu->setGeometry(230, 292, 36, 46);
    MakeLabel(QStringLiteral("Aktuell:"), TSErweitert, QRect(268, 276, 45, 16));
    ShAkt = m_shAkt = new TSwatch(TSErweitert);
    ShAkt->setObjectName(QStringLiteral("ShAkt"));
    ShAkt->setGeometry(268, 292, 36, 46);
}

void TDlgColors::Open(TColor color, TZusatz zusatz, uint8_t alpha)
{
    // The state comes first, as all that follows reads it. The "Aktuell" swatch is set only here
    // and keeps the starting colour for comparison, while "Neu" follows each change. The page of
    // NBZusatz must be set before TransparentClick, because TransparentChecked looks at it.
    m_state.Open(color);
    m_shAkt->SetColor(m_state.Color());
    NBZusatz->setCurrentIndex(zusatz);
    TBDeckung->SetPosition(AlphaToPercent(alpha));
    ColorChanged();
    {
        // Without the blocker a switch to the table page would run PageChanged and locate the cell
        // anew in the middle of opening.
        const QSignalBlocker block(PageControl1);
        // A colour found in the table opens the table page, any other the extended page, where it
        // can be shown exactly.
        PageControl1->setCurrentIndex(m_state.Selected().IsSelected() ? 0 : 1);
    }
    CBTransparent->SetChecked(zusatz == zsTransparent && color == clNoColor);
    // Setting the tick from code fires no click, so its effects are applied by hand.
    TransparentClick();
    // The dialog starts where the colour is chosen: on the table, on its chosen cell.
    if (StandardPageActive())
        DGColors->setFocus(Qt::OtherFocusReason);
}

// TColorGrid is known only inside this source, so the form passes its geometry on to callers that
// need the position of a cell.
QPoint TDlgColors::TableCellCentre(TCell cell)
{
    return TColorGrid::TableCellCentre(cell);
}

bool TDlgColors::StandardPageActive() const
{
    return PageControl1->currentIndex() == 0;
}

bool TDlgColors::TransparentChecked() const
{
    // The tick counts only while its page is shown. In the other two modes a ticked box left
    // behind would have no effect on the result.
    return NBZusatz->currentIndex() == zsTransparent && CBTransparent->Checked();
}

TColor TDlgColors::ResultColor() const
{
    if (TransparentChecked())
        return clNoColor;
    return RGBBytesToColor(m_state.R(), m_state.G(), m_state.B());
}

uint8_t TDlgColors::ResultAlpha() const
{
    // The slider has 101 positions for 256 alpha values, so several alphas share a position, and
    // one read back after OK can differ slightly from the one passed to Open.
    return PercentToAlpha(TBDeckung->Position());
}

void TDlgColors::FormKeyDown(int& key)
{
    // On the extended page arrows and characters must stay with the number inputs, so the form
    // takes keys for the table only while the table page is shown.
    if (!StandardPageActive())
        return;
    if (m_state.TableArrow(key)) {
        key = 0;
        ColorChanged();
    }
}

void TDlgColors::FormKeyPress(QChar& key)
{
    if (!StandardPageActive())
        return;
    if (m_state.TableChar(key)) {
        key = QChar();
        ColorChanged();
    }
}

void TDlgColors::PageChanged(int index)
{
    // Only the return to the table needs work: the colour may have been edited on the extended
    // page and no longer match the chosen cell, so the state looks for its cell again.
    if (index != 0)
        return;
    m_state.SetRGB(m_state.R(), m_state.G(), m_state.B());
    m_state.Relocate();
    ColorChanged();
}

void TDlgColors::TransparentClick()
{
    const bool transparent = TransparentChecked();
    // A transparent result has no colour to mix, so the extended page is hidden. If it was the
    // current one, Qt switches to the table page and PageChanged runs as well.
    PageControl1->setTabVisible(1, !transparent);
    UpdateName();
    DGColors->update();
    static_cast<TColorGrid*>(DGColors)->Tell();
}

void TDlgColors::CellPressed(TCell cell)
{
    // The cell is selected before the tick is removed. TransparentClick updates the name and tells
    // the reader, and in the other order it would announce the old cell first.
    m_state.SelectCell(cell);
    if (CBTransparent->Checked()) {
        CBTransparent->SetChecked(false); // fires no click from code
        TransparentClick();
    }
    ColorChanged();
}

void TDlgColors::FieldPicked(int x, int y, bool held)
{
    // Set before ColorChanged, whose repaint of the field reads it to choose the crosshair's
    // colour. SliderPicked sets the same flag, so the crosshair also turns grey while the slider
    // is dragged.
    m_held = held;
    m_state.PickField(x, y);
    ColorChanged();
}

void TDlgColors::SliderPicked(int y, bool held)
{
    m_held = held;
    m_state.PickSlider(y);
    ColorChanged();
}

void TDlgColors::HueInput()
{
    m_state.SetHue(NUDColorH->Value());
    ColorChanged();
}

void TDlgColors::SaturationInput()
{
    m_state.SetSaturation(NUDColorS->Value());
    ColorChanged();
}

void TDlgColors::ValueInput()
{
    m_state.SetValue(NUDColorV->Value());
    ColorChanged();
}

void TDlgColors::RGBInput()
{
    // Clamped before the cast, as a plain cast would wrap around: 300 would become 44 instead of
    // 255.
    const auto byte = [](TNumUpDown* input) { return uint8_t(std::clamp(input->Value(), 0, 255)); };
    m_state.SetRGB(byte(NUDColorR), byte(NUDColorG), byte(NUDColorB));
    ColorChanged();
}

void TDlgColors::ColorChanged()
{
    // Setting an input may raise an event that leads back here while only some inputs are updated.
    // Such a nested call returns at once, and the outer one finishes the job from the same state.
    if (m_updating)
        return;
    m_updating = true;
    const std::pair<TNumUpDown*, int> values[]
        = { { NUDColorH, m_state.H() }, { NUDColorS, m_state.S() }, { NUDColorV, m_state.V() },
              { NUDColorR, m_state.R() }, { NUDColorG, m_state.G() }, { NUDColorB, m_state.B() } };
    // An input is left alone only if its current and its committed value both match the state; a
    // difference in either one sets it again.
    for (const auto& [input, value] : values)
        if (input->Value() != value || input->CommittedValue() != value)
            input->SetValue(value);
    m_updating = false;
    m_shNeu->SetColor(m_state.Color());
    PBFarbraum->update();
    PBSlider->update();
    DGColors->update();
    UpdateName();
    // Comes after the state is final. Calling it on every change is cheap, since Tell is silent
    // unless the cell or the focus is new.
    static_cast<TColorGrid*>(DGColors)->Tell();
}

void TDlgColors::UpdateName()
{
    TxtFarbe->SetCaption(
        TransparentChecked() ? QStringLiteral("Transparent") : ColorToDisplayName(m_state.Color(), false));
}

bool TDlgColors::ExecuteColorDialog(TColor& color, bool allowTransparent)
{
    // The form has an owner but is deleted on return from here; Qt then takes it off its parent's
    // list, so it is not deleted twice.
    auto form = std::make_unique<TDlgColors>(DialogOwner());
    form->Open(color, allowTransparent ? zsTransparent : zsNichts);
    if (form->ShowModal() != mrOk)
        return false;
    // Written only after OK. On cancel the caller's colour stays as it was and the result is
    // false. With transparency allowed the colour may come back as clNoColor.
    color = form->ResultColor();
    return true;
}

bool TDlgColors::ExecuteColorOpacityDialog(TColor& color, uint8_t& alpha)
{
    auto form = std::make_unique<TDlgColors>(DialogOwner());
    form->Open(color, zsDeckung, alpha);
    if (form->ShowModal() != mrOk)
        return false;
    // Colour and alpha are written together and only after OK, so a caller never sees one new and
    // the other old.
    color = form->ResultColor();
    alpha = form->ResultAlpha();
    return true;
}

bool ExecuteColorDialog(TColor& color, bool allowTransparent)
{
    return TDlgColors::ExecuteColorDialog(color, allowTransparent);
}

bool ExecuteColorOpacityDialog(TColor& color, uint8_t& alpha)
{
    return TDlgColors::ExecuteColorOpacityDialog(color, alpha);
}

// Has the parameters of the colour box's OnBtnClick, so it can serve as that handler directly. The
// dialog works on local copies, and the box's values change only when changed comes back true.
void PickColorWithOpacity(QObject*, uint32_t& color, uint8_t& alpha, bool& changed)
{
    TColor chosen = color;
    uint8_t opacity = alpha;
    changed = ExecuteColorOpacityDialog(chosen, opacity);
    if (changed) {
        color = chosen;
        alpha = opacity;
    }
}
