/*
 * Gives Qt's check boxes, radio buttons and group box OnClick callbacks, lets a handler supply the
 * buttons' tool tips, and adds buttons whose captions wrap. Clicks are reported from Qt's state
 * signals, so a change made by code reports one too unless m_clicksDisabled or m_updating holds it
 * back. The wrapping buttons share MultilineParts, which splits an area into indicator and text
 * for both measuring and painting. The radio group keeps m_itemIndex in step with its buttons and
 * reuses them when the items change.
 */
#include "controls/check_boxes.h"

#include "controls/form.h"

#include <QGridLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

// Answers a tool-tip event through the handler; false when the control's default applies.
bool AnswerHint(QWidget* control, QEvent* event, const TOnGetHintStr& handler)
{
    if (event->type() != QEvent::ToolTip || !handler)
        return false;
    // The handler starts from the control's own tool tip, and whatever hint holds afterwards is
    // shown.
    QString hint = control->toolTip();
    handler(control, hint);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, control);
    // An empty hint counts as answered as well, which keeps the default tool tip from appearing.
    return true;
}

// Indicator and caption of a button whose caption wraps.
struct TMultilineParts {
    QRect Indicator;
    QRect Text;
    int TextFlags = 0;
};

// Centres the indicator vertically and gives the caption the full height. With a width of 200, an
// indicator of 16 and a spacing of 6, the caption is 178 wide and starts at 22; with captionLeft
// it starts at 0 and the indicator at 184.
TMultilineParts MultilineParts(const QWidget* button, bool radio, bool captionLeft, const QRect& area)
{
    const QStyle* style = button->style();
    const int iw = style->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
    const int ih = style->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, button);
    const int spacing = style->pixelMetric(
        radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    TMultilineParts parts;
    const int top = area.top() + (area.height() - ih) / 2;
    // An area too narrow for the indicator and spacing yields an empty text width, not a negative
    // one.
    const int textWidth = std::max(0, area.width() - iw - spacing);
    if (captionLeft) {
        // QRect::right() is the last pixel inside the rectangle, hence the + 1.
        parts.Indicator = QRect(area.right() - iw + 1, top, iw, ih);
        parts.Text = QRect(area.left(), area.top(), textWidth, area.height());
    } else {
        parts.Indicator = QRect(area.left(), top, iw, ih);
        parts.Text = QRect(area.left() + iw + spacing, area.top(), textWidth, area.height());
    }
    parts.TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    return parts;
}

// The size a multi-line button needs; with width > 0 the caption wraps at that width.
QSize MultilineSize(const QWidget* button, bool radio, int width)
{
    // Only the left edge of the text, the flags and the indicator height are used, so the area's
    // size is arbitrary. The caption is put on the right because its left edge then equals
    // indicator plus spacing; on the left it would be 0.
    const TMultilineParts parts = MultilineParts(button, radio, false, QRect(0, 0, 10000, 0));
    const int chrome = parts.Text.left();
    const QFontMetrics metrics = button->fontMetrics();
    const QString text = static_cast<const QAbstractButton*>(button)->text();
    QSize textSize;
    // With that chrome at 22, a width of 100 wraps the caption at 78 pixels. Without a width the
    // caption is measured unwrapped. The lower bound of 1 keeps the wrapping width positive on
    // very narrow buttons.
    if (width > 0)
        textSize
            = metrics.boundingRect(QRect(0, 0, std::max(1, width - chrome), 100000), parts.TextFlags, text)
                  .size();
    else
        textSize = metrics.size(Qt::TextShowMnemonic, text);
    // One pixel round the caption for the focus frame.
    return { chrome + textSize.width() + 2, std::max(parts.Indicator.height(), textSize.height() + 2) };
}

void PaintMultiline(QAbstractButton* button, QStyleOptionButton& option, bool radio, bool captionLeft)
{
    QPainter painter(button);
    QStyle* style = button->style();
    const TMultilineParts parts
        = MultilineParts(button, radio, captionLeft, button->rect().adjusted(0, 1, 0, -1));
    // The indicator gets its own copy because its rectangle differs, while the caption and focus
    // frame below still read the original option.
    QStyleOptionButton indicator = option;
    indicator.rect = parts.Indicator;
    style->drawPrimitive(
        radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &indicator, &painter, button);
    const QRect textRect = parts.Text.adjusted(1, 0, -1, 0);
    style->drawItemText(&painter, textRect, parts.TextFlags, option.palette,
        option.state & QStyle::State_Enabled, option.text, QPalette::WindowText);
    // The frame follows the wrapped caption instead of the whole text area, and is clipped so that
    // it cannot leave the button.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(button);
        focus.rect = button->fontMetrics()
                         .boundingRect(textRect, parts.TextFlags, option.text)
                         .adjusted(-1, -1, 1, 1)
                         .intersected(button->rect());
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, button);
    }
}

} // namespace

// ---- check boxes ----

TCustomCheckBox::TCustomCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    // The signal comes only when the state really changes, so setting the current state again
    // reports no click.
    connect(this, &QCheckBox::stateChanged, this, &TCustomCheckBox::StateChanged);
}

void TCustomCheckBox::SetCaption(const QString& caption)
{
    setText(caption);
    updateGeometry();
}

void TCustomCheckBox::SetChecked(bool checked)
{
    SetState(checked ? cbChecked : cbUnchecked);
}

TCheckBoxState TCustomCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    case Qt::Unchecked:
        break;
    }
    return cbUnchecked;
}

void TCustomCheckBox::SetState(TCheckBoxState state)
{
    // Setting the partial state also makes a QCheckBox tri-state, so later user clicks can reach
    // that state too.
    setCheckState(state == cbChecked ? Qt::Checked
            : state == cbGrayed      ? Qt::PartiallyChecked
                                     : Qt::Unchecked);
}

void TCustomCheckBox::StateChanged()
{
    if (m_clicksDisabled == 0 && OnClick)
        OnClick(this);
}

bool TCustomCheckBox::event(QEvent* event)
{
    if (AnswerHint(this, event, OnGetHintStr))
        return true;
    return QCheckBox::event(event);
}

TMyCheckBox::TMyCheckBox(QWidget* parent)
    : TCustomCheckBox(parent)
{
}

TMyCheckBox::TMyCheckBox(const QString& caption, QWidget* parent)
    : TCustomCheckBox(parent)
{
    setText(caption);
}

TMultilineCheckBox::TMultilineCheckBox(QWidget* parent)
    : TCustomCheckBox(parent)
{
    // Qt layouts ask for heightForWidth only when the size policy carries this flag; without it a
    // wrapped caption would not get its extra height.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TMultilineCheckBox::TMultilineCheckBox(const QString& caption, QWidget* parent)
    : TMultilineCheckBox(parent)
{
    setText(caption);
}

void TMultilineCheckBox::SetChecked(bool checked)
{
    // stateChanged is emitted inside the call, so StateChanged sees the raised count and skips
    // OnClick. Changes through SetState and by the user still report.
    ++m_clicksDisabled;
    TCustomCheckBox::SetChecked(checked);
    --m_clicksDisabled;
}

void TMultilineCheckBox::SetAlignment(TLeftRight alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    // A repaint is enough, since the size is the same with the caption on either side.
    update();
}

void TMultilineCheckBox::nextCheckState()
{
    // Qt calls this for a user click. While m_dontUncheck is set the click changes nothing, in
    // either direction, and so no OnClick follows; code can still set the state.
    if (!m_dontUncheck)
        TCustomCheckBox::nextCheckState();
}

bool TMultilineCheckBox::hitButton(const QPoint& pos) const
{
    // The whole widget takes clicks, including every line of a wrapped caption and the space
    // beside it.
    return rect().contains(pos);
}

QSize TMultilineCheckBox::sizeHint() const
{
    return MultilineSize(this, false, 0);
}

QSize TMultilineCheckBox::minimumSizeHint() const
{
    const TMultilineParts parts = MultilineParts(this, false, false, QRect(0, 0, 10000, 0));
    // Leaves out the caption's width, so a layout may narrow the button and let the caption wrap.
    return { parts.Text.left() + 2, parts.Indicator.height() };
}

int TMultilineCheckBox::heightForWidth(int width) const
{
    return MultilineSize(this, false, width).height();
}

void TMultilineCheckBox::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintMultiline(this, option, false, m_alignment == taLeftJustify);
}

// ---- radio buttons ----

TCustomRadioButton::TCustomRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
    // Reports only the button that becomes checked, so a switch between two exclusive buttons
    // gives one click, not two.
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked && OnClick)
            OnClick(this);
    });
}

void TCustomRadioButton::SetCaption(const QString& caption)
{
    setText(caption);
    updateGeometry();
}

void TCustomRadioButton::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    if (checked) {
        setChecked(true);
        return;
    }
    // Qt keeps the checked button of an exclusive set; ours may leave none checked.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    // Puts back the earlier setting, so a button that was not exclusive stays that way.
    setAutoExclusive(exclusive);
}

bool TCustomRadioButton::event(QEvent* event)
{
    if (AnswerHint(this, event, OnGetHintStr))
        return true;
    return QRadioButton::event(event);
}

TMyRadioButton::TMyRadioButton(QWidget* parent)
    : TCustomRadioButton(parent)
{
}

TMyRadioButton::TMyRadioButton(const QString& caption, QWidget* parent)
    : TCustomRadioButton(parent)
{
    setText(caption);
}

void TMyRadioButton::SetChecked(bool checked)
{
    // While the parent form reports IsShowing() the call is ignored, for checking and unchecking
    // alike. A button without such a form is set at once.
    if (const TForm* form = ParentTForm(this); form && form->IsShowing())
        return;
    TCustomRadioButton::SetChecked(checked);
}

TMultilineRadioButton::TMultilineRadioButton(QWidget* parent)
    : TCustomRadioButton(parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TMultilineRadioButton::TMultilineRadioButton(const QString& caption, QWidget* parent)
    : TMultilineRadioButton(parent)
{
    setText(caption);
}

bool TMultilineRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

QSize TMultilineRadioButton::sizeHint() const
{
    return MultilineSize(this, true, 0);
}

QSize TMultilineRadioButton::minimumSizeHint() const
{
    const TMultilineParts parts = MultilineParts(this, true, false, QRect(0, 0, 10000, 0));
    return { parts.Text.left() + 2, parts.Indicator.height() };
}

int TMultilineRadioButton::heightForWidth(int width) const
{
    return MultilineSize(this, true, width).height();
}

void TMultilineRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintMultiline(this, option, true, false);
}

// ---- radio group ----

TMyRadioGroup::TMyRadioGroup(QWidget* parent)
    : QGroupBox(parent)
{
    // ArrangeButtons casts layout() to QGridLayout, so the group must keep this layout.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
}

void TMyRadioGroup::SetItems(const QStringList& items)
{
    m_items = items;
    // A shorter list pulls the index back to its last item, and an empty list gives -1: index 2
    // becomes 1 when two items remain. No click is reported for this.
    if (m_itemIndex >= m_items.size())
        m_itemIndex = int(m_items.size()) - 1;
    RebuildButtons();
}

void TMyRadioGroup::SetItemIndex(int index)
{
    // With no buttons both bounds are -1, so any index ends as -1.
    index = std::clamp(index, -1, int(m_buttons.size()) - 1);
    if (index == m_itemIndex)
        return;
    if (m_itemIndex >= 0) {
        QRadioButton* old = m_buttons[m_itemIndex];
        m_updating = true;
        // Qt will not uncheck the checked button of an exclusive set, and for index -1 no other
        // button takes over, so exclusivity is lifted for the moment.
        old->setAutoExclusive(false);
        old->setChecked(false);
        old->setAutoExclusive(true);
        m_updating = false;
    }
    // Stored here as well as in ButtonToggled, because -1 checks no button and would otherwise not
    // be recorded.
    m_itemIndex = index;
    // Checking the button reports the click, as a click of the user would.
    if (index >= 0)
        m_buttons[index]->setChecked(true);
}

void TMyRadioGroup::SetColumns(int columns)
{
    // At least one column, since ArrangeButtons divides by this number.
    columns = std::clamp(columns, 1, 16);
    if (columns == m_columns)
        return;
    m_columns = columns;
    ArrangeButtons();
}

QRadioButton* TMyRadioGroup::Button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void TMyRadioGroup::RebuildButtons()
{
    m_updating = true;
    // Buttons are added and removed only at the end, so the index each one captured in its
    // connection stays right while it is reused.
    while (m_buttons.size() > m_items.size())
        delete m_buttons.takeLast();
    for (qsizetype i = m_buttons.size(); i < m_items.size(); ++i) {
        auto* button = new QRadioButton(this);
        const int index = int(i);
        connect(button, &QRadioButton::toggled, this,
            [this, index](bool checked) { ButtonToggled(index, checked); });
        m_buttons.append(button);
    }
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        QRadioButton* button = m_buttons[i];
        button->setText(m_items[i]);
        // As in SetItemIndex, a checked button can only be cleared while it is not exclusive.
        // m_updating keeps these changes from reaching OnClick.
        button->setAutoExclusive(false);
        button->setChecked(i == m_itemIndex);
        button->setAutoExclusive(true);
    }
    m_updating = false;
    ArrangeButtons();
}

void TMyRadioGroup::ArrangeButtons()
{
    auto* grid = static_cast<QGridLayout*>(layout());
    for (QRadioButton* button : std::as_const(m_buttons))
        grid->removeWidget(button);
    // The grid keeps its columns once made, so after going from 4 columns to 2 the unused ones
    // would still claim a share of the width.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    if (m_buttons.isEmpty())
        return;
    // Rounded up, and filled column by column: 7 buttons in 3 columns give (7 + 2) / 3 = 3 per
    // column, so button 4 lands in row 1, column 1 and the last column holds one.
    const int perColumn = (int(m_buttons.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_buttons.size(); ++i)
        grid->addWidget(m_buttons[i], i % perColumn, i / perColumn);
    // Columns that got no button stretch too: 4 buttons in 3 columns fill two, and the third keeps
    // its equal share of the width.
    for (int c = 0; c < m_columns; ++c)
        grid->setColumnStretch(c, 1);
}

void TMyRadioGroup::ButtonToggled(int index, bool checked)
{
    // The button losing its check is ignored, so one switch moves m_itemIndex once and reports one
    // click.
    if (!checked || m_updating)
        return;
    m_itemIndex = index;
    if (OnClick)
        OnClick(this);
}
