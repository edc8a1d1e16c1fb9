#pragma once
// TColorBlend: the two-colour blend picker of the property dialogs. Two colour boxes with a
// drop-down list between them that previews the 31 blend kinds in the current two colours. It
// edits a blend fill (TBlendInfo) or the blend colours of a line (the old blend record).

#include "base/colors.h"
#include "controls/color_box.h"
#include "controls/data_combo_box.h"
#include "blends/blend_kinds.h"

#include <cstdint>

class TBlendInfo;
struct TOldBlendSettings;

class TColorBlend : public TCustomOskPanel {
    Q_OBJECT
public:
    static constexpr int DefaultBtnWidths = 75;
    static constexpr int PickerHeight = 33;
    static constexpr int ItemHeight = 19;

    explicit TColorBlend(QWidget* parent = nullptr);

    TColor Color1() const { return m_color1; }
    void SetColor1(TColor color);
    uint8_t Alpha1() const { return m_alpha1; }
    void SetAlpha1(uint8_t alpha);
    TColor Color2() const { return m_color2; }
    void SetColor2(TColor color);
    uint8_t Alpha2() const { return m_alpha2; }
    void SetAlpha2(uint8_t alpha);
    TBlendFillType BlendFill() const { return m_blendFill; }
    // A kind outside 0..30 is ignored.
    void SetBlendFill(int kind);
    int BtnWidths() const { return m_btnWidths; }
    void SetBtnWidths(int width);

    // Colour 1 and 2 as ARGB with their alphas, and the kind.
    void SaveToBlendInfo(TBlendInfo& info) const;
    // Takes all values with OnChange held back, then fires it once.
    void LoadFromBlendInfo(const TBlendInfo& info);
    // The old blend record of lines: colours, alphas, kind and the enabled state.
    void GetBlendColors(TOldBlendSettings& record) const;
    // Takes all values (the enabled state too) with OnChange held back, then fires it once.
    void SetBlendColors(const TOldBlendSettings& record);
    void LoadFromBlendColors(const TOldBlendSettings& record) { SetBlendColors(record); }

    // Passes the state to both boxes and the list.
    void SetEnabled(bool enabled) override;

    TOskColorBox* ColorBox1() const { return m_box1; }
    TOskColorBox* ColorBox2() const { return m_box2; }
    TDataComboBox* BlendList() const { return m_list; }

    // Draws one entry of the list: the blend of its kind in the two colours (over the checker
    // when either is translucent) with its name outlined on top.
    void DrawBlendItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) const;

    // OnChange (of the panel) fires after a value changed, unless values are being loaded.
    // Sender is the picker; the box takes the handler's colour when it sets changed.
    TOCBBtnClick OnColorBox1Click;
    TOCBBtnClick OnColorBox2Click;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LayoutChildren();
    void FillList();
    void DoChange();
    void BoxClicked(const TOCBBtnClick& handler, TColor& color, uint8_t& alpha, uint32_t& boxColor,
        uint8_t& boxAlpha, bool& changed);
    void ListSelected();

    TOskColorBox* m_box1;
    TOskColorBox* m_box2;
    TDataComboBox* m_list;
    TColor m_color1 = 0xFFFF00; // aqua
    uint8_t m_alpha1 = 255;
    TColor m_color2 = 0xFF0000; // blue
    uint8_t m_alpha2 = 255;
    TBlendFillType m_blendFill = bfColor1;
    int m_btnWidths = DefaultBtnWidths;
    // Positive while values are loaded (and while the control is made): no OnChange.
    int m_loading = 0;
};
