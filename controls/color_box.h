#pragma once
// TOskColorBox: a colour swatch with a colour button at its right end. It shows a colour with
// its opacity (as a percentage when not opaque), the transparent marker (a pattern labelled
// "Transparent") or no colour (a crossed swatch). The button asks the owner for a new colour
// through OnBtnClick, typically by running the colour dialog.

#include "base/colors.h"
#include "controls/panels.h"

#include <cstdint>

class QImage;
class TImgSpeedBtn;

class TOskColorBox : public TCustomOskPanel {
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 25;
    static constexpr int BoxHeight = 25;

    explicit TOskColorBox(QWidget* parent = nullptr);

    TColor InnerColor() const { return m_innerColor; }
    void SetInnerColor(TColor color);
    uint8_t InnerAlpha() const { return m_innerAlpha; }
    void SetInnerAlpha(uint8_t alpha);

    // Inner colour and alpha as one ARGB value; 0 for no colour (clNone). Setting 0 shows no
    // colour at alpha 255. Fires no event.
    ARGB GetARGB() const;
    void SetARGB(ARGB value);

    // Does what pressing the button does.
    void Execute();

    void SetEnabled(bool enabled) override;

    TImgSpeedBtn* Button() const { return m_button; }

    // Sender, colour, alpha, changed: the box takes colour and alpha when the handler sets
    // changed, then fires OnChanged.
    TOCBBtnClick OnBtnClick;
    TNotifyEvent OnChanged;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void Paint(QPainter& painter) override;
    QRect GetFrameRect() const override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TImgSpeedBtn* m_button;
    TColor m_innerColor = clWhite;
    uint8_t m_innerAlpha = 255;
};

// The pattern the swatch of the transparent marker is filled with.
const QImage& TransparentPattern();
// The swatch's text: the opacity as truncated percent, "50%" for 128.
QString OpacityText(uint8_t alpha);
