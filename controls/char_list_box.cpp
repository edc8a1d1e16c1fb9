/*
 * Turns mouse and key input into one code in m_selectedChar and repaints the control from that
 * code and the current font. A new font name first settles m_fontMode, which CharText then uses to
 * pick the glyph for a code, so the two must change together. CodeAt and CellRect map between
 * points and codes over the same grid constants, one for hit testing and one for drawing.
 */
#include "controls/char_list_box.h"

#include "platform/gdiplus/gp_font_symbols.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// 32 x 7 gives 224 cells, exactly the codes 32..255: the last cell is 6 * 32 + 31 + 32 = 255, so
// CodeAt needs no upper check on its result.
constexpr int Columns = 32;
constexpr int Rows = 7;
const QColor GridGrey(0x80, 0x80, 0x80);

// 0x80..0x9F of Windows-1252; the rest of 0xA0..0xFF equals Latin-1.
constexpr char16_t Cp1252High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// Sized in pixels rather than points, so that glyphs keep their proportion to the fixed cells at
// any screen resolution.
QFont CharFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TCharListBox::TCharListBox(QWidget* parent)
    : QWidget(parent)
    , m_buffer(FixedWidth, FixedHeight, QImage::Format_RGB32)
{
    setFixedSize(FixedWidth, FixedHeight);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole control with the buffer, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The default font name never passes through SetFontName, so its mode is settled here.
    UpdateFontMode();
}

char32_t TCharListBox::Cp1252ToUnicode(int code)
{
    if (code < 0 || code > 255)
        return 0;
    if (code >= 0x80 && code < 0xA0)
        return Cp1252High[code - 0x80];
    return static_cast<char32_t>(code);
}

void TCharListBox::SetSelectedChar(int code)
{
    // Keeps the low byte: 321 becomes 65 and -1 becomes 255.
    code &= 0xFF;
    if (code == m_selectedChar)
        return;
    m_selectedChar = code;
    update();
}

void TCharListBox::SetFontName(const QString& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    UpdateFontMode();
    update();
}

void TCharListBox::UpdateFontMode()
{
    m_fontMode = 0;
    const bool installed = QFontDatabase::hasFamily(m_fontName);
    if (installed) {
        const QFontMetrics metrics(CharFont(m_fontName, 16));
        // Either of these private-use glyphs marks an installed family as a symbol face. An
        // installed family never falls back to a code map, even when it has neither glyph.
        if (metrics.inFontUcs4(0xF041) || metrics.inFontUcs4(0xF06C))
            m_fontMode = 1;
    } else if (SymbolMapOf(m_fontName)) {
        m_fontMode = 2;
    }
}

QString TCharListBox::CharText(int code) const
{
    char32_t character = 0;
    switch (m_fontMode) {
    case 1:
        character = 0xF000 + static_cast<char32_t>(code);
        break;
    case 2:
        if (const TSymbolMap* map = SymbolMapOf(m_fontName))
            character = SymbolMapCharacter(*map, static_cast<char32_t>(code));
        break;
    default:
        character = Cp1252ToUnicode(code);
        break;
    }
    // Zero means the code has no character; the empty string leaves its cell blank.
    return character ? QString::fromUcs4(&character, 1) : QString();
}

int TCharListBox::CodeAt(const QPoint& pos)
{
    const int x = pos.x() - GridLeft;
    const int y = pos.y() - GridTop;
    // Tested before dividing, because integer division rounds toward zero: -5 / 20 is 0 and would
    // count as the first column.
    if (x < 0 || y < 0)
        return 0;
    const int column = x / CellWidth;
    const int row = y / CellHeight;
    if (column >= Columns || row >= Rows)
        return 0;
    // The point (55, 40) gives x 43 and y 28, so column 2, row 1 and code 32 + 2 + 32 = 66.
    return row * Columns + column + 32;
}

QRect TCharListBox::CellRect(int code)
{
    const int index = code - 32;
    return QRect(GridLeft + (index % Columns) * CellWidth, GridTop + (index / Columns) * CellHeight,
        CellWidth, CellHeight);
}

void TCharListBox::Render()
{
    QPainter painter(&m_buffer);
    const QPalette& pal = palette();
    painter.fillRect(m_buffer.rect(), pal.color(QPalette::Window));
    // Sunken edge of 2 pixels around the grid.
    QRect edge = rect().adjusted(10, 10, -10, -10);
    const QColor bands[2][2] = { { pal.color(QPalette::Dark), pal.color(QPalette::Light) },
        { pal.color(QPalette::Shadow), pal.color(QPalette::Midlight) } };
    // Each pass draws a one-pixel frame and steps inward, so two passes from an inset of 10 end at
    // 12, where the grid starts.
    for (const auto& band : bands) {
        painter.setPen(band[0]);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(band[1]);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
        edge.adjust(1, 1, -1, -1);
    }
    const QRect grid(GridLeft, GridTop, Columns * CellWidth, Rows * CellHeight);
    painter.fillRect(grid, Qt::white);
    painter.setPen(GridGrey);
    for (int y = grid.top() + CellHeight; y < grid.top() + grid.height(); y += CellHeight)
        painter.drawLine(grid.left(), y, grid.left() + grid.width() - 1, y);
    for (int x = grid.left() + CellWidth; x < grid.left() + grid.width(); x += CellWidth)
        painter.drawLine(x, grid.top(), x, grid.top() + grid.height() - 1);

    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(CharFont(m_fontName, 16));
    painter.setPen(Qt::black);
    // The picked code is left out because the box drawn over it is translucent and the small glyph
    // would show through.
    for (int code = 32; code <= 255; ++code)
        if (code != m_selectedChar)
            painter.drawText(CellRect(code), Qt::AlignCenter, CharText(code));

    if (m_selectedChar >= 32) {
        const QRect cell = CellRect(m_selectedChar);
        // The box reaches 10 pixels past the cell on every side and is drawn last, over its
        // neighbours. Even at code 255 it ends at x 662 and y 197, inside the control.
        const QRect box(cell.x() - 10, cell.y() - 10, 40, 45);
        painter.fillRect(box, QColor(255, 255, 255, 160));
        QColor tint = hasFocus() ? pal.color(QPalette::Highlight) : QColor(Qt::yellow);
        tint.setAlpha(hasFocus() ? 128 : 64);
        painter.fillRect(box, tint);
        painter.setPen(GridGrey);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setFont(CharFont(m_fontName, 32));
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, CharText(m_selectedChar));
    }
}

void TCharListBox::paintEvent(QPaintEvent*)
{
    Render();
    QPainter painter(this);
    painter.drawImage(0, 0, m_buffer);
}

void TCharListBox::mousePressEvent(QMouseEvent* event)
{
    // Mapped from the drawn grid; a click outside it picks nothing.
    m_selectedChar = CodeAt(event->position().toPoint());
    update();
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
}

void TCharListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Any button picks on press, but only a left release inside the control reports a click. The
    // margin counts too, so a handler can find SelectedChar() at 0.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TCharListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler calls mousePressEvent, so the code is picked again before OnDblClick runs.
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

void TCharListBox::keyPressEvent(QKeyEvent* event)
{
    int code = m_selectedChar;
    switch (event->key()) {
    case Qt::Key_Left:
        code = code <= 32 ? 255 : code - 1;
        break;
    case Qt::Key_Right:
        code = code < 32 || code == 255 ? 32 : code + 1;
        break;
    case Qt::Key_Up:
        // Up from the top row wraps to the bottom row in the same column: 40 gives (40 - 64 + 256)
        // % 256 = 232, and Down takes 232 back to 40.
        code = code < 32 ? 32 : code < 64 ? (code - 64 + 256) % 256 : code - 32;
        break;
    case Qt::Key_Down:
        code = code < 32 ? 32 : code >= 224 ? (code + 64) % 256 : code + 32;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Keys move the pick without calling OnClick.
    m_selectedChar = code;
    update();
    event->accept();
}

void TCharListBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The tint of the picked cell depends on focus, so gaining or losing it needs a repaint.
    update();
}

void TCharListBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
