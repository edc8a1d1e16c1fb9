/*
 * Fills an owner-drawn combo box with one item per hatch style and paints each item as a hatch in
 * the box's two colours. The style number is kept as the item's object value, so selection, lookup
 * and painting go through Items() and not through the row. The public colour and alpha setters end
 * in SetBackARGB or SetForeARGB, which repaint when the packed value has changed.
 */
#include "controls/hatch_box.h"

#include "blends/gp_hatch_painting.h"
#include "blends/hatch_blend_info.h"

#include <QAbstractItemView>
#include <QPainter>

TGPHatchStyleBox::TGPHatchStyleBox(QWidget* parent)
    : TMyComboBox(parent)
{
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(18);
    SetDropDownCount(8);
    for (int style = 0; style < StyleCount; ++style)
        Items().AddPictured(HatchStyleName(style), style);
    // Qt selects the first item added to an empty combo box, so the selection is cleared after
    // filling.
    setCurrentIndex(-1);
}

int32_t TGPHatchStyleBox::GetHatchStyle() const
{
    const int index = currentIndex();
    return index < 0 ? HatchStyleSolidColor : int32_t(Items().GetObject(index));
}

void TGPHatchStyleBox::SetHatchStyle(int32_t style)
{
    setCurrentIndex(Items().IndexOfObject(style));
}

void TGPHatchStyleBox::SetBackColor(TColor color)
{
    SetBackARGB(ColorToARGBAlpha(BackAlpha(), color));
}

void TGPHatchStyleBox::SetBackAlpha(uint8_t alpha)
{
    // Swaps the top byte: alpha 0x80 turns 0xFF112233 into 0x80112233. Without the cast, alpha
    // would be shifted as a signed int.
    SetBackARGB((m_backColor & 0x00FFFFFF) | (ARGB(alpha) << 24));
}

void TGPHatchStyleBox::SetForeColor(TColor color)
{
    SetForeARGB(ColorToARGBAlpha(ForeAlpha(), color));
}

void TGPHatchStyleBox::SetForeAlpha(uint8_t alpha)
{
    SetForeARGB((m_foreColor & 0x00FFFFFF) | (ARGB(alpha) << 24));
}

void TGPHatchStyleBox::SetBackARGB(ARGB color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    Repaint();
}

void TGPHatchStyleBox::SetForeARGB(ARGB color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    Repaint();
}

void TGPHatchStyleBox::SetShowEnabled(bool on)
{
    if (on == m_showEnabled)
        return;
    m_showEnabled = on;
    Repaint();
}

void TGPHatchStyleBox::LoadFromHatchInfo(const TGPHatchInfo& info)
{
    // Stored directly, so one Repaint at the end covers both colours and the style.
    m_backColor = info.BackColor;
    m_foreColor = info.ForeColor;
    SetHatchStyle(info.Style);
    Repaint();
}

void TGPHatchStyleBox::Repaint()
{
    update();
    // The open list paints in its own viewport, which update() on the box does not reach.
    view()->viewport()->update();
}

void TGPHatchStyleBox::DrawItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state)
{
    const QPalette pal = palette();
    painter.fillRect(rect, pal.color((state & odSelected) ? QPalette::Highlight : QPalette::Base));
    if (index < 0)
        return;
    const QRect frame = rect.adjusted(2, 2, -2, -2);
    painter.fillRect(frame, Qt::white);
    // Leaves a one-pixel white border: an item of 100 x 18 gets a hatch of 94 x 12.
    const QRect preview = frame.adjusted(1, 1, -1, -1);
    const auto style = int32_t(Items().GetObject(index));
    if (m_showEnabled && (!isEnabled() || (state & odDisabled))) {
        PaintHatchOnCanvas(painter, preview, style, 0xFFFFFFFF, ColorToARGB(clGrayText));
    } else {
        PaintHatchOnCanvas(painter, preview, style, m_backColor, m_foreColor);
    }
}
