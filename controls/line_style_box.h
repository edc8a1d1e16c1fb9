#pragma once
// TLineStyleBox: edits one line style (the outline of pattern elements) in one row: a spin button
// for the width, a drop-down list of the dash kinds with "(Keine)" for no line, and a colour
// button whose click lets the owner run a colour dialog. The closed list shows the line in its
// colour with the width as text.

#include "controls/control_events.h"
#include "controls/panels.h"

#include <cstdint>

class TDataComboBox;
class TImgSpeedBtn;
class TLineStyle;
class TUpDownFloat;

class TLineStyleBox : public TCustomOskPanel {
    Q_OBJECT
public:
    static constexpr int ItemCount = 18; // "(Keine)" and the dash kinds 0..16

    explicit TLineStyleBox(QWidget* parent = nullptr);

    void GetLineStyle(TLineStyle& style) const;
    // Takes the style; no event fires.
    void SetLineStyle(const TLineStyle& style);

    // The width as the face shows it: "2,5 mm".
    QString WidthText() const;

    TUpDownFloat* Spin() const { return m_spin; }
    TDataComboBox* ComboBox() const { return m_combo; }
    TImgSpeedBtn* ColorButton() const { return m_colorButton; }

    // After any change by the user.
    TNotifyEvent OnChanged;
    TOCBBtnClick OnBtnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutChildren();
    void SpinChanged();
    void ListClicked();
    void ColorClicked();
    void EnableLineControls();
    void Changed();
    void DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);

    TUpDownFloat* m_spin;
    TDataComboBox* m_combo;
    TImgSpeedBtn* m_colorButton;
    bool m_visible = false;
    uint32_t m_color = 0xFF000000; // ARGB
    float m_width = 10;
    uint8_t m_dashKind = 0;
};
