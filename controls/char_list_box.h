#pragma once
// TCharListBox: the characters 32..255 of one font in a grid of 32 columns and 7 rows, picked
// with the mouse or the arrow keys and shown magnified in place. The codes are Windows-1252
// bytes (0x80 is the euro sign), as the special-character dialog inserts them; a symbol face
// is drawn from its private-use glyphs U+F020..U+F0FF, or through its code map when it is not
// installed. The control is always 664 x 199 pixels.

#include "controls/control_events.h"

#include <QImage>
#include <QWidget>

class TCharListBox : public QWidget {
    Q_OBJECT
public:
    explicit TCharListBox(QWidget* parent = nullptr);

    static constexpr int FixedWidth = 664;
    static constexpr int FixedHeight = 199;
    static constexpr int GridLeft = 12; // 10 pixels inset plus the 2-pixel sunken edge
    static constexpr int GridTop = 12;
    static constexpr int CellWidth = 20;
    static constexpr int CellHeight = 25;

    // The picked code; below 32: nothing picked.
    int SelectedChar() const { return m_selectedChar; }
    void SetSelectedChar(int code);
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString& name);

    // The code under a point of the control; 0 outside the grid.
    static int CodeAt(const QPoint& pos);
    // The cell of a code (32..255) in the control.
    static QRect CellRect(int code);
    // The text drawn for a code in the current font.
    QString CharText(int code) const;
    // Windows-1252 byte to Unicode; 0 for the five unassigned bytes.
    static char32_t Cp1252ToUnicode(int code);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateFontMode();
    void Render();

    int m_selectedChar = 0;
    QString m_fontName = QStringLiteral("Arial");
    // 0: Windows-1252 text, 1: private-use symbol glyphs, 2: the face's code map.
    int m_fontMode = 0;
    QImage m_buffer;
};
