#pragma once
// The fixed-width view of the text import wizard: the file's lines in a monospaced font
// under a character ruler, the column breaks as red lines. A click adds a break, dragging
// moves one between its neighbours, a double click deletes the break last pressed.

#include <QFont>
#include <QWidget>

#include <functional>

class TTextImportModel;

class TFixedWidthView : public QWidget {
    Q_OBJECT
public:
    TFixedWidthView(TTextImportModel& model, QWidget* parent = nullptr);

    // Pixels above the text: the ruler.
    static constexpr int RulerHeight = 25;
    static constexpr int TextLeft = 4;

    int FirstColumn() const { return m_firstColumn; }
    void SetFirstColumn(int column);
    int FirstLine() const { return m_firstLine; }
    void SetFirstLine(int line);
    // Lines and character columns that fit.
    int VisibleLines() const;
    int VisibleColumns() const;
    int CharWidth() const { return m_charWidth; }
    // The character boundary nearest to x, counted from the file's first column.
    int OffsetAt(int x) const;
    // The x of a character boundary (may lie outside the view).
    int XOf(int offset) const;

    // After the breaks changed.
    std::function<void()> OnBreaksChanged;
    // After the size changed (the scroll bars follow).
    std::function<void()> OnResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintRuler(QPainter& painter);
    void Changed();

    TTextImportModel& m_model;
    QFont m_textFont;
    QFont m_rulerFont;
    int m_charWidth = 8;
    int m_lineHeight = 14;
    int m_firstColumn = 0;
    int m_firstLine = 0;
    int m_dragging = -1; // index of the break being dragged
    int m_lastPressed = -1; // offset of the break last pressed
};
