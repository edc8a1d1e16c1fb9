/*
 * Draws and drives a grid with one column per value and wires it, together with five buttons, to a
 * list editor. A press in the grid selects a column and reports it through OnSelectCell, and a
 * release over another column reports OnMove; the handlers set in Bind pass both on to the editor.
 * The editor changes its list and then sets the column count and selection back through
 * SetColCount and SetCol, which raise no event and so cannot loop. The grid itself holds no
 * values: OnDrawCell paints each cell. The rest supplies the button pictures, the number cell and
 * the random values.
 */
#include "dialogs/layout/fra_text_lists.h"

#include "base/formatting.h"
#include "base/random.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

TValueListGrid::TValueListGrid(int rows, int columnWidth, int height, QWidget* parent)
    : QWidget(parent)
    , m_rows(std::max(rows, 1))
    , m_columnWidth(columnWidth)
    , m_scroll(new QScrollBar(Qt::Horizontal, this))
{
    setFixedHeight(height);
    setMinimumWidth(columnWidth * 3);
    setFocusPolicy(Qt::StrongFocus);
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { update(); });
}

void TValueListGrid::SetColCount(int count)
{
    m_colCount = std::max(count, 0);
    // A shorter list pulls the selection back to its last column. An empty list leaves it at 0,
    // although no column 0 exists then.
    m_col = std::clamp(m_col, 0, std::max(m_colCount - 1, 0));
    UpdateScrollBar();
    update();
}

void TValueListGrid::SetCol(int col)
{
    m_col = std::clamp(col, 0, std::max(m_colCount - 1, 0));
    EnsureVisible(m_col);
    update();
}

bool TValueListGrid::ScrollBarShown() const
{
    // Columns that fit exactly need no bar: 10 columns of 30 take 300 pixels, so the bar shows at
    // a width of 299 but not at 300.
    return m_colCount * m_columnWidth > width();
}

int TValueListGrid::RowHeight() const
{
    const int available = height() - (ScrollBarShown() ? m_scroll->sizeHint().height() : 0);
    // Whole pixels only: 45 pixels for 2 rows give 22 each, and the pixel left over lies below the
    // rows, where ColumnAt finds no column.
    return available / m_rows;
}

QRect TValueListGrid::CellRect(int col, int row) const
{
    const int offset = m_scroll->isVisible() ? m_scroll->value() : 0;
    // With columns of 30 and the bar at 50, column 2 starts at 60 - 50 = 10. ColumnAt adds the
    // same offset back, so the two must change together.
    return QRect(col * m_columnWidth - offset, row * RowHeight(), m_columnWidth, RowHeight());
}

int TValueListGrid::ColumnAt(const QPoint& pos) const
{
    if (pos.y() < 0 || pos.y() >= RowHeight() * m_rows)
        return -1;
    const int offset = m_scroll->isVisible() ? m_scroll->value() : 0;
    const int x = pos.x() + offset;
    // Tested before the division, which rounds towards zero: -5 / 30 would give 0 and hit the
    // first column.
    if (x < 0)
        return -1;
    const int col = x / m_columnWidth;
    return col < m_colCount ? col : -1;
}

void TValueListGrid::UpdateScrollBar()
{
    const bool shown = ScrollBarShown();
    const int barHeight = m_scroll->sizeHint().height();
    m_scroll->setGeometry(0, height() - barHeight, width(), barHeight);
    // The range is the width that does not fit: 300 pixels of columns in 200 give 0 to 100.
    // Setting it also pulls the bar's value back when the list has become shorter.
    m_scroll->setRange(0, std::max(0, m_colCount * m_columnWidth - width()));
    m_scroll->setPageStep(std::max(width(), 1));
    m_scroll->setSingleStep(m_columnWidth);
    m_scroll->setVisible(shown);
}

void TValueListGrid::EnsureVisible(int col)
{
    if (!m_scroll->isVisible())
        return;
    // Scrolls no further than needed. In a width of 200 with columns of 30, column 8 runs from 240
    // to 270, so the bar goes from 0 to 70 and the column ends at the right edge.
    const int left = col * m_columnWidth;
    if (left < m_scroll->value())
        m_scroll->setValue(left);
    else if (left + m_columnWidth > m_scroll->value() + width())
        m_scroll->setValue(left + m_columnWidth - width());
}

void TValueListGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area(0, 0, width(), RowHeight() * m_rows);
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.setClipRect(area);
    const QColor line = palette().color(QPalette::Mid);
    for (int col = 0; col < m_colCount; ++col)
        for (int row = 0; row < m_rows; ++row) {
            const QRect cell = CellRect(col, row);
            if (cell.right() < 0 || cell.left() > width())
                continue;
            // One pixel of grid line right and below, as a draw grid leaves it.
            const QRect inner = cell.adjusted(0, 0, -1, -1);
            if (OnDrawCell) {
                // The handler may change pen, font or clip; save and restore keep that from the
                // grid lines and the next cell. The new clip replaces the old one, so it is
                // intersected with the area again.
                painter.save();
                painter.setClipRect(inner.intersected(area));
                OnDrawCell(painter, col, row, inner, col == m_col);
                painter.restore();
            }
            painter.setPen(line);
            painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        }
}

void TValueListGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width decides whether the columns fit, so the bar's range and visibility have to follow
    // it.
    UpdateScrollBar();
}

void TValueListGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Cell painters such as DrawNumberCell choose their colours by the enabled state.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void TValueListGrid::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int col = ColumnAt(event->position().toPoint());
    if (col < 0)
        return;
    // The press itself does not scroll. The editor's SelectCell calls SetCol, which may move a
    // partly hidden column into view; the drag is unaffected because it remembers the column's
    // index, not its position.
    m_col = col;
    update();
    if (OnSelectCell)
        OnSelectCell(col);
    // A press starts dragging the column.
    m_dragFrom = col;
    m_dragging = true;
}

void TValueListGrid::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // The cursor tells whether a release at this point would hit a column.
    if (m_dragging)
        setCursor(ColumnAt(event->position().toPoint()) >= 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void TValueListGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // The drag is over before OnMove runs, but m_dragFrom is still needed for the call and is
    // reset last. A plain click ends on its own column and moves nothing.
    m_dragging = false;
    unsetCursor();
    const int to = ColumnAt(event->position().toPoint());
    if (to >= 0 && to != m_dragFrom && OnMove)
        OnMove(m_dragFrom, to);
    m_dragFrom = -1;
}

void TValueListGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's base handler passes a double click on to mousePressEvent, so the column is already
    // selected when OnDblClick, which gets no column, is called.
    QWidget::mouseDoubleClickEvent(event);
    if (ColumnAt(event->position().toPoint()) >= 0 && OnDblClick)
        OnDblClick();
}

// All six pointers are used unchecked and must not be null. The handlers capture this editor, so
// it has to live as long as the widgets can call them. OnDrawCell and OnDblClick are left for
// others to set.
void TListEditorBase::Bind(TValueListGrid* grid, TImgSpeedBtn* insert, TImgSpeedBtn* append,
    TImgSpeedBtn* remove, TImgSpeedBtn* count, TImgSpeedBtn* random)
{
    Grid = grid;
    BtnInsert = insert;
    BtnAppend = append;
    BtnDelete = remove;
    BtnAnzahl = count;
    BtnZufall = random;
    insert->OnClick = [this](QObject*) { InsertClick(); };
    append->OnClick = [this](QObject*) { AppendClick(); };
    remove->OnClick = [this](QObject*) { DeleteClick(); };
    count->OnClick = [this](QObject*) { CountClick(); };
    random->OnClick = [this](QObject*) { RandomClick(); };
    grid->OnSelectCell = [this](int col) { SelectCell(col); };
    grid->OnMove = [this](int from, int to) { MoveColumn(from, to); };
}

void TListEditorBase::SetDeleteEnabled(bool on)
{
    if (BtnDelete)
        BtnDelete->setEnabled(on);
}

QImage ListButtonGlyph(int kind)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cell(0, 0, 128);
    const QColor plus(0, 128, 0);
    const QColor minus(192, 0, 0);
    auto column = [&p, cell](int x) {
        p.setPen(QPen(cell, 1));
        p.setBrush(QColor(255, 255, 255));
        // The half-pixel offsets put the one-pixel pen on pixel centres, which keeps the edges
        // sharp despite antialiasing.
        p.drawRect(QRectF(x + 0.5, 3.5, 4, 9));
    };
    auto cross = [&p](QColor colour, int cx, int cy) {
        p.setPen(QPen(colour, 2));
        p.drawLine(cx - 3, cy, cx + 3, cy);
        p.drawLine(cx, cy - 3, cx, cy + 3);
    };
    switch (kind) {
    case 0: // insert: a new column in front of two
        cross(plus, 4, 8);
        column(8);
        // At 11 the frame's right edge lies at 15.5, in the last pixel column of the image.
        column(12 - 1);
        break;
    case 1: // append: a new column behind two
        column(0);
        column(4);
        cross(plus, 12, 8);
        break;
    case 2: // delete
        column(2);
        column(6);
        p.setPen(QPen(minus, 2));
        p.drawLine(9, 5, 15, 11);
        p.drawLine(15, 5, 9, 11);
        break;
    case 3: { // as many as characters: "abc" over equal columns
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(cell);
        p.drawText(QRect(0, 0, 16, 8), Qt::AlignCenter, QStringLiteral("abc"));
        p.setPen(QPen(cell, 1));
        p.setBrush(QColor(255, 255, 255));
        // Three boxes, at 1, 6 and 11.
        for (int x = 1; x < 16; x += 5)
            p.drawRect(QRectF(x + 0.5, 9.5, 3, 5));
        break;
    }
    default: { // random: a die
        p.setPen(QPen(cell, 1));
        p.setBrush(QColor(255, 255, 255));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(cell);
        for (const QPointF& pip :
            { QPointF(5, 5), QPointF(8, 8), QPointF(11, 11), QPointF(11, 5), QPointF(5, 11) })
            p.drawEllipse(pip, 1.3, 1.3);
        break;
    }
    }
    return image;
}

namespace {

TImageList& ListImages()
{
    // Built on first use and never deleted, so the buttons can share it until the program ends.
    // The pictures are added in the order of their kinds, because ListButton uses the kind as the
    // image index.
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        for (int kind = 0; kind < 5; ++kind)
            list->Add(ListButtonGlyph(kind));
        return list;
    }();
    return *images;
}

} // namespace

TImgSpeedBtn* ListButton(QWidget* parent, const char* name, int glyph, const QString& hint)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetEnabledImages(&ListImages());
    button->SetEnabledIndex(glyph);
    button->setToolTip(hint);
    button->setFixedSize(25, 25);
    return button;
}

void DrawNumberCell(QPainter& painter, const QRect& rect, bool selected, double value, const QWidget* grid)
{
    const QPalette& pal = grid->palette();
    QColor ground = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::Text);
    // Disabled comes before selected, so a disabled grid shows no highlight.
    if (!grid->isEnabled()) {
        text = QColor(128, 128, 128);
    } else if (selected) {
        ground = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, ground);
    painter.setPen(text);
    painter.drawText(
        rect.adjusted(2, 2, -2, -2), Qt::AlignRight | Qt::AlignVCenter, FormatUserNumber(value, 1));
}

// For m = 1.5 the range is 30, k runs from 0 to 29 and the result from -1.5 to 1.4; m itself is
// not reached. For m = 0.02, 20 m = 0.4 rounds to 0 and the result is 0, as it is for a negative
// m.
double RandomWithin(double m)
{
    const int range = int(std::nearbyint(20 * m));
    // With no range there is nothing to draw from: no turn, no shift.
    if (range <= 0)
        return 0;
    return Random(range) / 10.0 - m;
}
