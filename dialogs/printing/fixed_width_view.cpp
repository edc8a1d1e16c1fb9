/*
 * Paints the model's preview lines under a ruler and turns mouse input into changes of the model's
 * breaks. Offsets count from the file's first column; XOf and OffsetAt convert between them and
 * pixels, using the scroll position and the character width measured in the constructor. A press
 * finds or inserts a break and starts a drag, moves shift that break, and the release ends the
 * drag. The breaks live in the model, which is held by reference and must outlive the view.
 * Listeners hear of a drag through OnBreaksChanged when it ends, not at every move.
 */
#include "dialogs/printing/fixed_width_view.h"

#include "dialogs/printing/text_import_model.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

constexpr int GrooveTop = 18;
constexpr int BreakTop = 24;

} // namespace

TFixedWidthView::TFixedWidthView(TTextImportModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_textFont(QStringLiteral("Courier New"), 10)
    , m_rulerFont(QStringLiteral("Arial"), 9)
{
    m_textFont.setStyleHint(QFont::TypeWriter);
    m_textFont.setFixedPitch(true);
    const QFontMetrics metrics(m_textFont);
    // Both sizes are divisors in VisibleLines, VisibleColumns and OffsetAt, so they are kept at 1
    // or more.
    m_charWidth = std::max(metrics.horizontalAdvance(QLatin1Char('X')), 1);
    m_lineHeight = std::max(metrics.height(), 1);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    setCursor(Qt::IBeamCursor);
}

void TFixedWidthView::SetFirstColumn(int column)
{
    // Only the lower end is limited; a column past the end of the text just shows empty lines.
    column = std::max(column, 0);
    if (column != m_firstColumn) {
        m_firstColumn = column;
        update();
    }
}

void TFixedWidthView::SetFirstLine(int line)
{
    line = std::max(line, 0);
    if (line != m_firstLine) {
        m_firstLine = line;
        update();
    }
}

int TFixedWidthView::VisibleLines() const
{
    // Whole lines only: at height 200 and line height 14, (200 - 25 - 2) / 14 gives 12. A view too
    // low for one line still answers 1.
    return std::max((height() - RulerHeight - 2) / m_lineHeight, 1);
}

int TFixedWidthView::VisibleColumns() const
{
    return std::max((width() - TextLeft) / m_charWidth, 1);
}

int TFixedWidthView::OffsetAt(int x) const
{
    // Rounds to the nearest boundary: with character width 8 and first column 10, x = 31 gives 27
    // / 8 = 3.375, so 3 + 10 = 13. The result is not clamped and can be negative left of the text.
    return int(std::lround(double(x - TextLeft) / m_charWidth)) + m_firstColumn;
}

int TFixedWidthView::XOf(int offset) const
{
    return TextLeft + (offset - m_firstColumn) * m_charWidth;
}

void TFixedWidthView::PaintRuler(QPainter& painter)
{
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(m_rulerFont);
    // One column more than fits whole, so that a partly visible one at the right edge gets its
    // tick too.
    const int last = m_firstColumn + VisibleColumns() + 1;
    for (int column = m_firstColumn; column <= last; ++column) {
        const int x = XOf(column);
        const int length = column % 5 == 0 ? 5 : 2;
        painter.drawLine(x, GrooveTop - length, x, GrooveTop - 1);
        if (column % 10 == 0 && column > 0) {
            const QString number = QString::number(column);
            const int w = painter.fontMetrics().horizontalAdvance(number);
            painter.drawText(QRect(x - w / 2 - 2, 0, w + 4, GrooveTop - 5), Qt::AlignCenter, number);
        }
    }
    // The groove the break marks sit in.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, GrooveTop, width(), GrooveTop);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, GrooveTop + 1, width(), GrooveTop + 1);
}

void TFixedWidthView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, RulerHeight, width(), height() - RulerHeight), Qt::white);
    PaintRuler(painter);

    painter.setFont(m_textFont);
    painter.setPen(Qt::black);
    painter.setClipRect(QRect(0, RulerHeight, width(), height() - RulerHeight));
    const QFontMetrics metrics(m_textFont);
    const int shown = std::min<int>(int(m_model.Lines.size()), PreviewLineCount);
    const int columns = VisibleColumns() + 1;
    int y = RulerHeight + 2 + metrics.ascent();
    // y is the baseline, so y minus the ascent is the top of the line; the loop ends at the first
    // line that would start below the view.
    for (int line = m_firstLine; line < shown && y - metrics.ascent() < height(); ++line, y += m_lineHeight) {
        const QString text = m_model.Lines.at(line).mid(m_firstColumn, columns);
        // Character by character, so that every character sits in its column whatever the
        // font's fallback for it.
        for (int i = 0; i < text.size(); ++i)
            painter.drawText(TextLeft + i * m_charWidth, y, QString(text.at(i)));
    }
    // The triangles start at GrooveTop - 2, above the text area, so the clip has to be off before
    // the breaks are drawn.
    painter.setClipping(false);

    for (int index = 0; index < m_model.Breaks.size(); ++index) {
        const int x = XOf(m_model.Breaks.at(index));
        if (x < 0 || x > width())
            continue;
        if (index == m_dragging) {
            // The dragged break as a wide inverted bar.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            // XOR with white inverts the pixels, so text under the bar stays visible. The mode
            // must be reset afterwards, or the triangle would be inverted as well.
            painter.fillRect(QRect(x - 1, BreakTop, 3, height() - BreakTop), Qt::white);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            painter.setPen(Qt::red);
            painter.drawLine(x, BreakTop, x, height());
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawPolygon(
            QPolygon({ QPoint(x - 4, GrooveTop - 2), QPoint(x + 4, GrooveTop - 2), QPoint(x, BreakTop) }));
    }
}

void TFixedWidthView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int offset = OffsetAt(int(event->position().x()));
    int index = m_model.BreakAt(offset);
    if (index < 0) {
        // A negative index here means that no break was added, and then no drag starts.
        index = m_model.InsertBreak(offset);
        if (index < 0)
            return;
        Changed();
    }
    m_dragging = index;
    m_lastPressed = offset;
    update();
}

void TFixedWidthView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging < 0)
        return;
    const int before = m_model.Breaks.at(m_dragging);
    // Repaints only when the break really moved; OnBreaksChanged waits for the release.
    if (m_model.MoveBreak(m_dragging, OffsetAt(int(event->position().x()))) != before)
        update();
}

void TFixedWidthView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging < 0 || event->button() != Qt::LeftButton)
        return;
    // The break may have moved since the press, so its final offset is kept for a double click to
    // find it.
    m_lastPressed = m_model.Breaks.at(m_dragging);
    m_dragging = -1;
    Changed();
}

void TFixedWidthView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends press, release, double click, release. With no drag set, the last release returns
    // early. On a spot without a break the first press inserts one, which the double click then
    // deletes again.
    m_dragging = -1;
    const int index = m_model.BreakAt(m_lastPressed);
    if (index >= 0) {
        m_model.DeleteBreak(index);
        m_lastPressed = -1;
        Changed();
    }
}

void TFixedWidthView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResized)
        OnResized();
}

void TFixedWidthView::Changed()
{
    update();
    if (OnBreaksChanged)
        OnBreaksChanged();
}
