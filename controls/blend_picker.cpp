/*
 * Holds two colours, two alphas and a blend kind, and keeps two colour boxes and a list in step
 * with them. The setters for these values ignore an equal value, store a new one, pass it to the
 * child control, repaint the list and end in DoChange, which calls OnChange unless m_loading is
 * positive. Clicks in a box arrive through BoxClicked and list choices through ListSelected, and
 * both lead to DoChange as well. The bulk loaders raise m_loading around the setters and then call
 * DoChange once themselves.
 */
#include "controls/blend_picker.h"

#include "base/gdip_stuff.h"
#include "blends/gp_blend_painting.h"
#include "blends/hatch_blend_info.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

TColorBlend::TColorBlend(QWidget* parent)
    : TCustomOskPanel(parent)
    , m_box1(new TOskColorBox(this))
    , m_box2(new TOskColorBox(this))
    , m_list(new TDataComboBox(this))
{
    ++m_loading;
    m_box1->setObjectName(QStringLiteral("ColorBox1"));
    m_box2->setObjectName(QStringLiteral("ColorBox2"));
    m_list->setObjectName(QStringLiteral("BlendList"));
    m_box1->SetInnerColor(m_color1);
    m_box2->SetInnerColor(m_color2);
    // The member handler is read at the click, so the owner can assign or replace it after
    // construction.
    m_box1->OnBtnClick = [this](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        BoxClicked(OnColorBox1Click, m_color1, m_alpha1, color, alpha, changed);
    };
    m_box2->OnBtnClick = [this](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        BoxClicked(OnColorBox2Click, m_color2, m_alpha2, color, alpha, changed);
    };

    m_list->SetStyle(csOwnerDrawVariable);
    m_list->SetItemHeight(ItemHeight);
    m_list->SetDropDownCount(BlendKindCount);
    m_list->OnMeasureItem = [](QObject*, int, int& height) { height = ItemHeight; };
    m_list->OnDrawItem = [this](QObject*, QPainter& painter, int index, const QRect& rect,
                             TOwnerDrawState state) { DrawBlendItem(painter, index, rect, state); };
    m_list->OnSelect = [this](QObject*) { ListSelected(); };
    FillList();

    setFixedHeight(PickerHeight);
    resize(241, PickerHeight);
    // Called directly because Qt holds back the resize event of a widget that is not yet shown.
    LayoutChildren();
    --m_loading;
}

void TColorBlend::FillList()
{
    if (m_list->Items().Count() > 0)
        return;
    // The kind is stored with its entry because the list follows BlendKindOrder, where a position
    // need not equal the kind.
    for (const uint8_t kind : BlendKindOrder)
        m_list->Items().AddObject(BlendKindName(kind), kind);
    m_list->SetItemIndex(0);
}

void TColorBlend::LayoutChildren()
{
    // At width 241 with boxes of 75, the list starts at 83 and gets 241 - 150 - 16 = 75, leaving
    // margins and gaps of 4. Extra width goes to the list alone.
    const int w = width();
    m_box1->setGeometry(4, 4, m_btnWidths, TOskColorBox::BoxHeight);
    m_list->setGeometry(m_btnWidths + 8, 4, w - 2 * m_btnWidths - 16, 25);
    m_box2->setGeometry(w - m_btnWidths - 4, 4, m_btnWidths, TOskColorBox::BoxHeight);
}

void TColorBlend::resizeEvent(QResizeEvent* event)
{
    TCustomOskPanel::resizeEvent(event);
    LayoutChildren();
}

void TColorBlend::DoChange()
{
    // A counter rather than a flag, so loads may nest and only the outermost one lets OnChange
    // through.
    if (m_loading == 0 && OnChange)
        OnChange(this);
}

void TColorBlend::SetColor1(TColor color)
{
    if (color == m_color1)
        return;
    m_color1 = color;
    m_box1->SetInnerColor(color);
    // The list previews the blends in the current colours, so it is stale until repainted.
    m_list->update();
    DoChange();
}

void TColorBlend::SetAlpha1(uint8_t alpha)
{
    if (alpha == m_alpha1)
        return;
    m_alpha1 = alpha;
    m_box1->SetInnerAlpha(alpha);
    m_list->update();
    DoChange();
}

void TColorBlend::SetColor2(TColor color)
{
    if (color == m_color2)
        return;
    m_color2 = color;
    m_box2->SetInnerColor(color);
    m_list->update();
    DoChange();
}

void TColorBlend::SetAlpha2(uint8_t alpha)
{
    if (alpha == m_alpha2)
        return;
    m_alpha2 = alpha;
    m_box2->SetInnerAlpha(alpha);
    m_list->update();
    DoChange();
}

void TColorBlend::SetBlendFill(int kind)
{
    if (!IsValidBlendKind(kind) || kind == m_blendFill)
        return;
    // Stored before the list is told, so a selection callback arriving with the same kind would
    // end at the test above.
    m_blendFill = TBlendFillType(kind);
    m_list->SetValue(kind);
    m_list->update();
    DoChange();
}

void TColorBlend::SetBtnWidths(int width)
{
    if (width == m_btnWidths)
        return;
    m_btnWidths = width;
    LayoutChildren();
}

void TColorBlend::SaveToBlendInfo(TBlendInfo& info) const
{
    info.Color1 = ColorToARGBAlpha(m_alpha1, m_color1);
    info.Color2 = ColorToARGBAlpha(m_alpha2, m_color2);
    info.Kind = m_blendFill;
}

void TColorBlend::LoadFromBlendInfo(const TBlendInfo& info)
{
    ++m_loading;
    SetColor1(ARGBToColor(info.Color1));
    // The top byte is the alpha: 0x80FF0000 >> 24 is 0x80, or 128.
    SetAlpha1(uint8_t(info.Color1 >> 24));
    SetColor2(ARGBToColor(info.Color2));
    SetAlpha2(uint8_t(info.Color2 >> 24));
    SetBlendFill(info.Kind);
    --m_loading;
    // Fires even when the loaded values equal the old ones, unless an outer load is still running.
    DoChange();
}

void TColorBlend::GetBlendColors(TOldBlendSettings& record) const
{
    record.Color1 = int32_t(m_color1);
    record.Alpha1 = m_alpha1;
    record.Color2 = int32_t(m_color2);
    record.Alpha2 = m_alpha2;
    record.Kind = m_blendFill;
    record.Valid = Enabled();
}

void TColorBlend::SetBlendColors(const TOldBlendSettings& record)
{
    ++m_loading;
    SetColor1(TColor(record.Color1));
    SetAlpha1(record.Alpha1);
    SetColor2(TColor(record.Color2));
    SetAlpha2(record.Alpha2);
    SetBlendFill(record.Kind);
    SetEnabled(record.Valid);
    --m_loading;
    DoChange();
}

void TColorBlend::SetEnabled(bool enabled)
{
    if (enabled == Enabled())
        return;
    // The panel reports the change through OnChange, which loading holds back.
    TNotifyEvent held;
    // Taken out for the duration of the calls below and put back at the end; a null OnChange is
    // how the panel is kept quiet.
    if (m_loading > 0)
        held = std::exchange(OnChange, nullptr);
    TCustomOskPanel::SetEnabled(enabled);
    m_box1->SetEnabled(enabled);
    m_box2->SetEnabled(enabled);
    m_list->setEnabled(enabled);
    if (m_loading > 0)
        OnChange = std::move(held);
}

void TColorBlend::BoxClicked(const TOCBBtnClick& handler, TColor& color, uint8_t& alpha, uint32_t& boxColor,
    uint8_t& boxAlpha, bool& changed)
{
    if (!handler)
        return;
    // The handler starts from the picker's own values, whatever the box passed in.
    boxColor = color;
    boxAlpha = alpha;
    handler(this, boxColor, boxAlpha, changed);
    // Without the handler's consent the picker keeps its colour and alpha, even if the handler
    // wrote to the arguments.
    if (!changed)
        return;
    // The box shows the new values itself once this returns.
    color = boxColor;
    alpha = boxAlpha;
    m_list->update();
    DoChange();
}

void TColorBlend::ListSelected()
{
    const qintptr kind = m_list->GetValue();
    if (IsValidBlendKind(int(kind)))
        SetBlendFill(int(kind));
}

void TColorBlend::DrawBlendItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) const
{
    if (index < 0 || index >= m_list->Items().Count())
        return;
    const int kind = int(m_list->Items().GetObject(index));
    painter.save();
    {
        // Lives in its own block so that it is gone before the text is drawn with the same
        // painter.
        TGPGraphics graphics(&painter);
        const TGPRectF area(REAL(rect.x()), REAL(rect.y()), REAL(rect.width()), REAL(rect.height()));
        // Two opaque colours hide the ground, so the checker is painted only when one alpha is
        // below 255.
        if (m_alpha1 < 255 || m_alpha2 < 255)
            graphics.FillRectangle(&SharedCheckerBrush(), area);
        PaintGPBlend(graphics, area, ColorToARGBAlpha(m_alpha1, m_color1), 0.75f, 0.75f, true, kind,
            ColorToARGBAlpha(m_alpha2, m_color2));
    }
    QFont font = m_list->font();
    font.setBold(true);
    painter.setFont(font);
    const QString name = m_list->Items().Get(index);
    constexpr int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setPen(Qt::white);
    // Four white copies, each moved by one pixel, form the outline; the coloured text then covers
    // their middle.
    for (const QPoint offset : { QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1) })
        painter.drawText(rect.translated(offset), flags, name);
    painter.setPen((state & odFocused) ? QColor(Qt::red) : QColor(Qt::black));
    painter.drawText(rect, flags, name);
    painter.restore();
}

// Only forwards the press, in the picker's own coordinates; the base class is not called.
void TColorBlend::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), event->position().toPoint().x(),
            event->position().toPoint().y());
}

// Unless mouse tracking is switched on, Qt sends moves only while a button is held.
void TColorBlend::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(
            this, event->modifiers(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TColorBlend::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), event->position().toPoint().x(),
            event->position().toPoint().y());
}
