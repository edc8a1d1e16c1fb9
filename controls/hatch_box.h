#pragma once
// TGPHatchStyleBox: the drop-down list of the 54 hatch styles (53 paints the fore colour solid),
// each item a preview in the box's fore and back colours. The colours are held as ARGB values;
// their colour and alpha parts can be set apart.

#include "base/colors.h"
#include "controls/data_combo_box.h"

#include <cstdint>

class TGPHatchInfo;

class TGPHatchStyleBox : public TMyComboBox {
    Q_OBJECT
public:
    static constexpr int StyleCount = 54;

    explicit TGPHatchStyleBox(QWidget* parent = nullptr);

    // The selected item's style; 53 without a selection.
    int32_t GetHatchStyle() const;
    // Selects the item of the style; none when there is no such item. Fires no event.
    void SetHatchStyle(int32_t style);

    TColor BackColor() const { return ARGBToColor(m_backColor); }
    void SetBackColor(TColor color);
    uint8_t BackAlpha() const { return uint8_t(m_backColor >> 24); }
    void SetBackAlpha(uint8_t alpha);
    TColor ForeColor() const { return ARGBToColor(m_foreColor); }
    void SetForeColor(TColor color);
    uint8_t ForeAlpha() const { return uint8_t(m_foreColor >> 24); }
    void SetForeAlpha(uint8_t alpha);
    ARGB BackARGB() const { return m_backColor; }
    void SetBackARGB(ARGB color);
    ARGB ForeARGB() const { return m_foreColor; }
    void SetForeARGB(ARGB color);
    void SetBackColorAlpha(uint8_t alpha, TColor color) { SetBackARGB(ColorToARGBAlpha(alpha, color)); }
    void SetForeColorAlpha(uint8_t alpha, TColor color) { SetForeARGB(ColorToARGBAlpha(alpha, color)); }

    // On: a disabled box shows its hatches in the grey-text colour on white.
    bool ShowEnabled() const { return m_showEnabled; }
    void SetShowEnabled(bool on);

    // Colours and style of the hatch settings.
    void LoadFromHatchInfo(const TGPHatchInfo& info);

    void DrawItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) override;

private:
    void Repaint();

    ARGB m_backColor = 0xFFFFFFFF;
    ARGB m_foreColor = 0xFF000000;
    bool m_showEnabled = true;
};
