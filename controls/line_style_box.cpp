/*
 * Keeps the colour, dash kind, visibility and width of one line in members and mirrors them in
 * three child controls that share a row. User input arrives through the callbacks set in the
 * constructor; a handler that takes it stores the new value and ends in Changed, which repaints
 * and calls OnChanged. SetLineStyle goes the other way, from the members to the controls. DrawItem
 * reads the same members, so they have to be set before a repaint is asked for. Widths are held in
 * tenths of a millimetre, while the spin works in millimetres.
 */
#include "controls/line_style_box.h"

#include "base/colour_names.h"
#include "base/formatting.h"
#include "base/gdip_stuff.h"
#include "base/my_graphics.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/up_down_spin.h"
#include "fills/line_info.h"

#include <QPainter>

#include <utility>

namespace {

constexpr int kRowHeight = 25;
constexpr int kSpinWidth = 13;
constexpr int kColorButtonWidth = 25;
constexpr REAL kLabelPixels = 13; // 10 points on the screen

} // namespace

TLineStyleBox::TLineStyleBox(QWidget* parent)
    : TCustomOskPanel(parent)
    , m_spin(new TUpDownFloat(this))
    , m_combo(new TDataComboBox(this))
    , m_colorButton(new TImgSpeedBtn(this))
{
    SetBevelOuter(bvNone);
    setFixedHeight(kRowHeight);

    m_spin->SetPrecision(1);
    m_spin->SetMin(0.1);
    m_spin->SetMax(5);
    m_spin->SetIncrement(0.1);
    // The callback is attached only after the start value of 10 / 10 = 1 mm is set, so that value
    // does not run SpinChanged.
    m_spin->SetPosition(m_width / 10);
    m_spin->OnChangeValue = [this](QObject*) { SpinChanged(); };

    m_combo->SetItemHeight(18);
    // The entry for no line must stay first, because ListClicked and DrawItem take index 0 as no
    // line. The others carry their dash kind as their object.
    m_combo->Items().AddPictured(QStringLiteral("Keine"), -1);
    for (int kind = 0; kind <= TGPExtPen::kMaxDashKind; ++kind)
        m_combo->Items().AddPictured(DashKindName(uint8_t(kind)), kind);
    m_combo->SetItemIndex(0);
    m_combo->OnDrawItem = [this](QObject*, QPainter& painter, int index, const QRect& rect,
                              TOwnerDrawState state) { DrawItem(painter, index, rect, state); };
    m_combo->OnClick = [this](QObject*) { ListClicked(); };

    m_colorButton->SetDefaultImages(true);
    m_colorButton->SetEnabledIndex(18);
    m_colorButton->OnClick = [this](QObject*) { ColorClicked(); };

    EnableLineControls();
    resize(200, kRowHeight);
    // A hidden widget gets its resize event only when it is shown, so the children are placed
    // directly.
    LayoutChildren();
}

void TLineStyleBox::resizeEvent(QResizeEvent* event)
{
    TCustomOskPanel::resizeEvent(event);
    LayoutChildren();
}

void TLineStyleBox::LayoutChildren()
{
    m_spin->setGeometry(0, 0, kSpinWidth, kRowHeight);
    // The list takes what the two buttons leave: 200 - 13 - 25 = 162 pixels. A panel narrower than
    // the buttons gives 0 instead of a negative width.
    m_combo->setGeometry(kSpinWidth, 1, std::max(0, width() - kSpinWidth - kColorButtonWidth), kRowHeight);
    m_colorButton->setGeometry(width() - kColorButtonWidth, 0, kColorButtonWidth, kRowHeight);
}

void TLineStyleBox::GetLineStyle(TLineStyle& style) const
{
    style.Color = m_color;
    style.DashKind = m_dashKind;
    style.Visible = m_visible;
    style.Width = m_width;
}

void TLineStyleBox::SetLineStyle(const TLineStyle& style)
{
    m_color = style.Color;
    m_dashKind = style.DashKind;
    m_visible = style.Visible;
    m_width = style.Width;
    {
        // Filling the controls is no change by the user.
        const TNotifyEvent changed = std::exchange(m_spin->OnChangeValue, nullptr);
        // m_width is not read back from the spin, so a width outside its 0.1 to 5 mm is kept as
        // given.
        m_spin->SetPosition(m_width / 10);
        m_spin->OnChangeValue = changed;
    }
    // A hidden line selects the first entry, but m_dashKind still holds the kind that came with
    // the style.
    m_combo->SetItemIndex(m_visible ? m_combo->Items().IndexOfObject(m_dashKind) : 0);
    EnableLineControls();
    update();
    m_combo->update();
}

QString TLineStyleBox::WidthText() const
{
    return Format(QStringLiteral("%.1f mm"), double(m_width) / 10);
}

void TLineStyleBox::EnableLineControls()
{
    m_spin->setEnabled(m_visible);
    m_colorButton->setEnabled(m_visible);
}

void TLineStyleBox::Changed()
{
    update();
    m_combo->update();
    if (OnChanged)
        OnChanged(this);
}

void TLineStyleBox::SpinChanged()
{
    // Back to tenths of a millimetre, so 2.5 becomes 25. The cast to float lets the comparison
    // with m_width run in one precision.
    const float width = float(m_spin->Position() * 10);
    if (width == m_width)
        return;
    m_width = width;
    Changed();
}

void TLineStyleBox::ListClicked()
{
    const int index = m_combo->currentIndex();
    // An index of -1, with nothing selected, also counts as no line.
    m_visible = index > 0;
    EnableLineControls();
    if (m_visible)
        m_dashKind = uint8_t(m_combo->Items().GetObject(index));
    Changed();
}

void TLineStyleBox::ColorClicked()
{
    if (!OnBtnClick)
        return;
    uint32_t color = ARGBToColor(m_color);
    uint8_t alpha = uint8_t(m_color >> 24);
    bool changed = false;
    // The handler gets colour and alpha apart, so 0x80FF0000 passes alpha 0x80. Unless it sets
    // changed, m_color stays as it was.
    OnBtnClick(this, color, alpha, changed);
    if (!changed)
        return;
    m_color = ColorToARGBAlpha(alpha, color);
    Changed();
}

void TLineStyleBox::DrawItem(QPainter& painter, int index, const QRect& rect, unsigned state)
{
    TMyGraphics graphics(&painter, false, true);
    const TGPRectF area(REAL(rect.x()), REAL(rect.y()), REAL(rect.width()), REAL(rect.height()));
    TGPRectF bounds;
    if (index <= 0) {
        graphics.FillRectangle(&SharedWhiteBrush(), area);
        if (index == 0)
            graphics.DrawLabelBox(QStringLiteral("(Keine)"), area, kLabelPixels, 0xFF000000, bounds);
        return;
    }
    const auto dashKind = uint8_t(m_combo->Items().GetObject(index));
    const REAL y = REAL(rect.top()) + REAL(rect.height()) / 2;
    const REAL left = REAL(rect.left() + 2);
    // QRect::right() is one less than left plus width, hence the + 1. In a 100 pixel wide item
    // starting at 0 the line runs from 2 to 98.
    const REAL right = REAL(rect.right() + 1 - 2);
    if (state & odComboBoxEdit) {
        // Light lines are shown on black.
        if (ColorLuminance(m_color) < 193) {
            graphics.FillRectangle(&SharedWhiteBrush(), area);
        } else {
            const TGPSolidBrush black(0xFF000000);
            graphics.FillRectangle(&black, area);
        }
        // The pen is shared, so it is set up again right before it is used. Its thickness is fixed
        // at 3 and does not follow m_width, which the face gives as text.
        SetSharedExtPen(m_color, dashKind, 3);
        graphics.DrawLine(&SharedExtPen(), left, y, right, y);
        graphics.DrawLabelBox(WidthText(), area, kLabelPixels, 0xFF808080, bounds);
        return;
    }
    const QPalette pal = m_combo->palette();
    const bool selected = state & odSelected;
    if (selected) {
        const TGPSolidBrush highlight(0xFF000000 | pal.color(QPalette::Highlight).rgb());
        graphics.FillRectangle(&highlight, area);
        SetSharedExtPen(0xFF000000 | pal.color(QPalette::HighlightedText).rgb(), dashKind, 2);
    } else {
        graphics.FillRectangle(&SharedWhiteBrush(), area);
        SetSharedExtPen(0xFF000000, dashKind, 3);
    }
    graphics.DrawLine(&SharedExtPen(), left, y, right, y);
}
