#pragma once
// TExpandBox: looks like a closed combo box whose face the owner draws (OnDraw) and whose
// button at the right opens what the owner shows (OnOpen), typically a drop-down picker. The
// button shows the drop-down mark while closed and a cross while open.

#include "controls/panels.h"
#include "controls/symbol_glyphs.h"

#include <functional>

class TExpandButton;
class TImgSpeedBtn;

using TExpandBoxDraw = std::function<void(QObject* Sender, QPainter& DrawCanvas, const QRect& DrawRect)>;
using TExpandBoxOpen = std::function<void(QObject* Sender)>;

class TExpandBox : public TCustomOskPanel {
    Q_OBJECT
public:
    explicit TExpandBox(QWidget* parent = nullptr);

    bool IsOpen() const { return m_open; }
    TImgSpeedBtn* Button() const;
    TSymbolGlyph ButtonGlyph() const;

    // As a click on the button or the box: opens (OnOpen) or closes, then OnClick.
    void Click();
    // Closes the box unless the mouse is over it. Owners call it after their drop-down closed,
    // so that a click outside that closed the drop-down closes the box too.
    void ResetIfMouseOutside();
    void CloseUnlessHovered() { ResetIfMouseOutside(); }

    // Where OnDraw draws: inside the frame, ending 2 pixels left of the button.
    QRect DrawRect() const;

    TExpandBoxDraw OnDraw;
    TExpandBoxOpen OnOpen;
    TNotifyEvent OnClick;

protected:
    // The combo-box frame, then DrawContents, then OnPaint.
    void Paint(QPainter& painter) override;
    virtual void DrawContents(QPainter& painter);

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetOpen(bool open);

    TExpandButton* m_button;
    bool m_open = false;
    bool m_pressed = false;
};
