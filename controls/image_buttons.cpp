/*
 * Implements two families of picture buttons: TImgButton extends the push button and can end or
 * close its form, while TCustomSpeedBtn draws itself, can stay held within a group and can repeat
 * while pressed; TImgSpeedBtn adds pictures to it. Both families measure the caption with
 * MeasureButtonCaption and place it and the glyph with CalcButtonLayout. TButtonGlyphs picks image
 * list and index from the kind, the flags and the enabled state. For a TImgButton the kind also
 * brings caption, modal result and default or cancel role from the tables and rules at the top.
 */
#include "controls/image_buttons.h"

#include "controls/repeat_timer.h"

#include "controls/form.h"
#include "controls/image_list.h"

#include <QAction>
#include <QBoxLayout>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>

namespace {

struct TKindInfo {
    const char* Caption;
    int ModalResult;
};

// Indexed by the kind's value, so the rows must keep the order of the enumeration. The modal
// results 11 and 15 each stand in two rows, so a result does not lead back to one kind. An empty
// caption makes TImgButton::SetKind clear the text.
const TKindInfo Kinds[ImgButtonKindCount] = {
    { "", 0 },
    { "OK", 1 },
    { "Abbrechen", 2 },
    { "&Hilfe", 11 },
    { "&Ja", 6 },
    { "&Nein", 7 },
    { "S&chließen", 12 },
    { "Abbrechen", 3 },
    { "&Wiederholen", 4 },
    { "&Ignorieren", 5 },
    { "&Alle", 8 },
    { "&Zurück", 13 },
    { "&Beenden", 14 },
    { "&Entfernen", 15 },
    { "&Löschen", 15 },
    { "&Neu", 16 },
    { "&Bearbeiten", 17 },
    { "&Infos", 18 },
    { "&Hilfe", 11 },
    { "&Farbe", 19 },
    { "&Infos", 20 },
    { "", 21 },
    { "", 22 },
    { "", 23 },
    { "", 24 },
    { "", 25 },
    { "", 26 },
    { "&Drucken", 27 },
    { "Drucker &auswählen", 28 },
    { "Drucker &einrichten", 29 },
    { "Druck &starten", 30 },
    { "&Optionen", 31 },
    { "&Schrift auswählen", 32 },
    { "", 33 },
    { "", 34 },
    { "&Neu", 35 },
    { "Ö&ffnen... ", 36 },
    { "&Speichern", 37 },
    { "Speichern &unter...", 38 },
    { "&Rückgängig", 39 },
    { "&Ausschneiden", 40 },
    { "&Kopieren", 41 },
    { "E&infügen", 42 },
    { "", 43 },
    { "", 44 },
};

// Guards the lookups in Kinds: a number cast to the type from outside the enumeration must not
// index the table.
bool ValidKind(TImgButtonKind kind)
{
    return kind >= bkCustom && kind < ImgButtonKindCount;
}

const char* const ImageIndexProperty = "gatImageIndex";

QPixmap HeldPattern(const QPalette& palette)
{
    // Button face with highlight pixels on a checker board: the look of a held button.
    QImage pattern(8, 8, QImage::Format_RGB32);
    const QRgb face = palette.color(QPalette::Button).rgb();
    const QRgb light = palette.color(QPalette::Light).rgb();
    // Pixels whose row and column are both even or both odd are light: (0,0) and (1,1) are, (1,0)
    // is not. The even tile size lets the pattern run on across tile edges.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (x % 2) == (y % 2) ? light : face);
    return QPixmap::fromImage(pattern);
}

} // namespace

QString KindCaption(TImgButtonKind kind)
{
    return ValidKind(kind) ? QString::fromUtf8(Kinds[kind].Caption) : QString();
}

int KindModalResult(TImgButtonKind kind)
{
    return ValidKind(kind) ? Kinds[kind].ModalResult : 0;
}

bool KindIsDefault(TImgButtonKind kind)
{
    return kind == bkOK || kind == bkYes;
}

bool KindIsCancel(TImgButtonKind kind)
{
    return kind == bkCancel || kind == bkNo;
}

// Works along the axis on which glyph and caption follow each other, after centring both on the
// other axis. Margin -1 asks for a computed margin; spacing -1 shares out the free room and -2
// centres the caption on the whole length. The callers pass the offset to shift the content of a
// pressed button.
TButtonPlacement CalcButtonLayout(const QRect& client, QSize glyph, QSize caption, TButtonLayout layout,
    int margin, int spacing, QPoint offset)
{
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    QPoint glyphPos;
    QPoint textPos;
    // Centred on the other axis.
    if (across) {
        // The + 1 rounds an odd remainder up: a glyph of 16 in a height of 25 starts at 5.
        glyphPos.setY((client.height() - glyph.height() + 1) / 2);
        textPos.setY((client.height() - caption.height() + 1) / 2);
    } else {
        glyphPos.setX((client.width() - glyph.width() + 1) / 2);
        textPos.setX((client.width() - caption.width() + 1) / 2);
    }
    const int length = across ? client.width() : client.height();
    const int g = across ? glyph.width() : glyph.height();
    const int c = across ? caption.width() : caption.height();
    // With one part missing there is no gap, and a spacing of -1 or -2 is overridden too. With
    // margin -1 a lone glyph of 16 in a length of 100 is therefore centred at 85 / 2 = 42.
    if (caption.isEmpty() || glyph.isEmpty())
        spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            // Equal gaps before, between and after: length 100, glyph 16 and caption 40 give 44 /
            // 3 = 14, so a left glyph starts at 14 and the caption at 44.
            margin = (length - g - c) / 3;
            spacing = margin;
        } else {
            // Glyph, gap and caption are centred as one block: the same sizes with spacing 4 give
            // a margin of 41 / 2 = 20.
            margin = (length - g - spacing - c + 1) / 2;
        }
    } else if (spacing == -1) {
        // The margin is fixed and the caption sits midway in the room beyond the glyph: margin 4
        // gives a spacing of 40 / 2 = 20, so the caption runs from 40 to 80.
        spacing = (length - margin - g - c) / 2;
    } else if (spacing == -2) {
        // The caption is centred on the whole length: (100 - 40) / 2 = 30, less margin 4 and glyph
        // 16, leaves 10. A wide glyph makes the spacing negative, and the two then overlap.
        spacing = (length - c) / 2 - margin - g;
    }
    int glyphAt = 0;
    int textAt = 0;
    if (layout == blGlyphLeft || layout == blGlyphTop) {
        glyphAt = margin;
        textAt = margin + g + spacing;
    } else {
        // Mirrored from the far edge: with margin 20 and spacing 4 the glyph starts at 100 - 20 -
        // 16 = 64 and the caption at 64 - 4 - 40 = 20.
        glyphAt = length - margin - g;
        textAt = glyphAt - spacing - c;
    }
    if (across) {
        glyphPos.setX(glyphAt);
        textPos.setX(textAt);
    } else {
        glyphPos.setY(glyphAt);
        textPos.setY(textAt);
    }
    const QPoint shift = client.topLeft() + offset;
    return { glyphPos + shift, QRect(textPos + shift, caption) };
}

QSize MeasureButtonCaption(const QFontMetrics& metrics, const QString& caption, int width, bool wordWrap)
{
    if (caption.isEmpty())
        return { 0, 0 };
    const int flags = Qt::TextShowMnemonic | (wordWrap ? Qt::TextWordWrap : 0);
    // The height of 0 does not limit the result, as boundingRect returns the extent the text
    // needs. The width matters for wrapping and is kept at 1 or more, because a wide glyph can use
    // up the button.
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 0), flags, caption).size();
}

// Precedence: a kind other than bkCustom, then the built-in images, then the button's own lists.
// The last field of the result tells Draw to paint a mask in place of the picture.
TButtonGlyphs::TChoice TButtonGlyphs::Choose(bool enabled) const
{
    if (Kind != bkCustom) {
        // bkCustom has no picture in the built-in lists, so they start one lower: kind 1 is
        // picture 0.
        return { enabled ? &DefaultButtonImages() : &DefaultButtonImagesDisabled(), Kind - 1, false };
    }
    if (DefaultImages) {
        return enabled ? TChoice { &DefaultButtonImages(), EnabledIndex, false }
                       : TChoice { &DefaultButtonImagesDisabled(), DisabledIndex, false };
    }
    // Without a list for the disabled state the enabled picture is used again, as a mask in the
    // palette's dark colour.
    if (enabled || !DisabledImages)
        return { EnabledImages, EnabledIndex, !enabled };
    return { DisabledImages, DisabledIndex, false };
}

// Measures the enabled picture even for a disabled button, so glyph and caption keep their places
// when the state changes.
QSize TButtonGlyphs::LayoutSize() const
{
    const TImageList* list
        = Kind != bkCustom || DefaultImages ? &DefaultButtonImages() : EnabledImages.data();
    const int index = Kind != bkCustom ? Kind - 1 : EnabledIndex;
    // With no list, an index of 5 or more reserves a square of that side, 16 giving 16 x 16; a
    // smaller one reserves nothing.
    if (!list)
        return index >= 5 ? QSize(index, index) : QSize(0, 0);
    if (index < 0)
        return { 0, 0 };
    return { list->Width(), list->Height() };
}

void TButtonGlyphs::Draw(QPainter& painter, QPoint at, bool enabled, const QPalette& palette) const
{
    const TChoice choice = Choose(enabled);
    if (!choice.List)
        return;
    if (choice.Mask)
        choice.List->DrawMask(painter, at.x(), at.y(), choice.Index, palette.color(QPalette::Dark));
    else
        choice.List->Draw(painter, at.x(), at.y(), choice.Index);
}

void SetActionImageIndex(QAction* action, int index)
{
    if (!action)
        return;
    action->setProperty(ImageIndexProperty, index);
    // Setting a dynamic property does not emit changed(); the signal makes buttons bound through
    // SetAction read the new index.
    Q_EMIT action->changed();
}

int ActionImageIndex(const QAction* action)
{
    const QVariant value = action ? action->property(ImageIndexProperty) : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

// ---- TImgButton -------------------------------------------------------------------------

TImgButton::TImgButton(QWidget* parent)
    : QPushButton(parent)
{
    // The form handles Enter itself: the focused button, else the default button.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TImgButton::Clicked);
}

TImgButton::TImgButton(TImgButtonKind kind, const QString& ownCaption, QWidget* parent)
    : TImgButton(parent)
{
    SetKind(kind);
    // Comes after SetKind, which overwrites the text. Kind() does not compare the caption, so a
    // button with its own wording keeps its kind.
    if (!ownCaption.isEmpty())
        setText(ownCaption);
}

// More than a getter: the kind holds while default state, cancel role and modal result still match
// it. A bkOK button whose modal result is no longer 1 turns into bkCustom here and from then on
// takes its glyph from its own image settings.
TImgButtonKind TImgButton::Kind()
{
    const TImgButtonKind kind = m_glyphs.Kind;
    if (kind != bkCustom
        && (isDefault() != KindIsDefault(kind) || m_cancel != KindIsCancel(kind)
            || m_modalResult != KindModalResult(kind))) {
        m_glyphs.Kind = bkCustom;
        GlyphsChanged();
    }
    return m_glyphs.Kind;
}

void TImgButton::SetKind(TImgButtonKind kind)
{
    if (!ValidKind(kind))
        return;
    m_glyphs.Kind = kind;
    // bkCustom stands for whatever is set already, so caption, roles and modal result stay as they
    // are.
    if (kind != bkCustom) {
        setDefault(KindIsDefault(kind));
        m_cancel = KindIsCancel(kind);
        setText(KindCaption(kind));
        m_modalResult = KindModalResult(kind);
    }
    GlyphsChanged();
}

void TImgButton::SetDefaultImages(bool on)
{
    m_glyphs.DefaultImages = on;
    GlyphsChanged();
}

void TImgButton::SetEnabledImages(TImageList* images)
{
    if (m_glyphs.EnabledImages)
        disconnect(m_glyphs.EnabledImages, nullptr, this, nullptr);
    m_glyphs.EnabledImages = images;
    if (images)
        connect(images, &TImageList::Changed, this, &TImgButton::GlyphsChanged);
    // Own images replace the kind's picture; caption, roles and modal result remain.
    m_glyphs.Kind = bkCustom;
    GlyphsChanged();
}

void TImgButton::SetDisabledImages(TImageList* images)
{
    if (m_glyphs.DisabledImages)
        disconnect(m_glyphs.DisabledImages, nullptr, this, nullptr);
    m_glyphs.DisabledImages = images;
    if (images)
        connect(images, &TImageList::Changed, this, &TImgButton::GlyphsChanged);
    m_glyphs.Kind = bkCustom;
    GlyphsChanged();
}

void TImgButton::SetEnabledIndex(int index)
{
    // Compared before EnabledIndex changes, because the disabled index follows while the two are
    // equal. From 3 and 3, setting 7 gives 7 and 7; from 3 and 4 it gives 7 and 4.
    if (m_glyphs.DisabledIndex == m_glyphs.EnabledIndex)
        m_glyphs.DisabledIndex = index;
    m_glyphs.EnabledIndex = index;
    m_glyphs.Kind = bkCustom;
    GlyphsChanged();
}

void TImgButton::SetDisabledIndex(int index)
{
    m_glyphs.DisabledIndex = index;
    GlyphsChanged();
}

void TImgButton::SetLayout(TButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TImgButton::GlyphsChanged()
{
    updateGeometry();
    update();
}

// Stricter than LayoutSize: a custom button lacking an index or a list counts as having no glyph,
// so its size hint does not grow.
QSize TImgButton::GlyphSize() const
{
    if (m_glyphs.Kind == bkCustom
        && (m_glyphs.EnabledIndex < 0 || (!m_glyphs.DefaultImages && !m_glyphs.EnabledImages)))
        return { 0, 0 };
    return m_glyphs.LayoutSize();
}

QSize TImgButton::sizeHint() const
{
    // The base hint covers the caption; the glyph is added along the layout's axis. A negative
    // spacing asks for a computed gap and counts as 0 here.
    QSize hint = QPushButton::sizeHint();
    const QSize glyph = GlyphSize();
    if (!glyph.isEmpty()) {
        if (m_layout == blGlyphLeft || m_layout == blGlyphRight)
            hint.rwidth() += glyph.width() + (text().isEmpty() ? 0 : std::max(m_spacing, 0));
        else
            hint.rheight() += glyph.height() + (text().isEmpty() ? 0 : std::max(m_spacing, 0));
        // Keeps room for 4 pixels on each side of the glyph: 16 x 16 needs at least 24 x 24.
        hint = hint.expandedTo(glyph + QSize(8, 8));
    }
    return hint;
}

void TImgButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    // The style paints the bevel alone; glyph and caption are placed and drawn below.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const bool pressed = isDown() || isChecked();
    const QPoint offset = pressed
        ? QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this))
        : QPoint();
    const QSize glyph = m_glyphs.LayoutSize();
    const int wrapWidth = content.width() - (m_wordWrap ? glyph.width() : 0);
    const QSize caption = MeasureButtonCaption(fontMetrics(), text(), wrapWidth, m_wordWrap);
    const TButtonPlacement place
        = CalcButtonLayout(content, glyph, caption, m_layout, m_margin, m_spacing, offset);
    if (!glyph.isEmpty())
        m_glyphs.Draw(painter, place.GlyphPos, isEnabled(), palette());
    if (!text().isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | (m_wordWrap ? Qt::TextWordWrap : 0);
        style()->drawItemText(
            &painter, place.TextRect, flags, palette(), isEnabled(), text(), QPalette::ButtonText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = content.adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TImgButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    if (OnEnter)
        OnEnter(this);
}

void TImgButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    if (OnExit)
        OnExit(this);
}

// Help and close kinds are dealt with first and return. For the others the form checks the pending
// input, then takes the modal result, and after that the action or OnClick runs. A refusal at
// either form step ends the click before the handler.
void TImgButton::Clicked()
{
    switch (m_glyphs.Kind) {
    case bkHelp:
        // When a help context is found it is shown and OnClick is skipped; a context of 0 falls
        // through to OnClick.
        if (const int context = FindHelpContext(this)) {
            ShowHelpContext(context);
            return;
        }
        [[fallthrough]];
    case bkHelpNew:
        // A help button never ends its form, whatever its modal result.
        if (OnClick)
            OnClick(this);
        return;
    case bkClose:
        if (TForm* form = ParentTForm(this))
            form->Close();
        else
            window()->close();
        return;
    default:
        break;
    }
    // A value still being typed is checked and committed before the form ends or the handler
    // runs, as the focus moving to the button would; cancelling buttons check nothing.
    if (TForm* form = ParentTForm(this)) {
        const bool discards = m_cancel || form->Discards(m_modalResult);
        if (!discards && !form->CommitFocusedInput())
            return;
        // Set before the handler, so the result is in place when it runs. A result of 0 leaves the
        // form alone.
        if (m_modalResult != 0 && !form->SetModalResult(m_modalResult))
            return;
    }
    // A bound action takes precedence, and OnClick is then not called here.
    if (m_action)
        m_action->trigger();
    else if (OnClick)
        OnClick(this);
}

// ---- TCustomSpeedBtn --------------------------------------------------------------------

TCustomSpeedBtn::TCustomSpeedBtn(QWidget* parent)
    : QWidget(parent)
{
    // Focus comes by Tab and not by click, so pressing the button leaves the focus in the field
    // being edited.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    resize(25, 25);
}

TCustomSpeedBtn::~TCustomSpeedBtn()
{
    // The timer's callback holds this button's pointer, so it has to stop before the button goes.
    if (m_dragging)
        TRepeatTimer::Instance().Stop(this);
}

void TCustomSpeedBtn::SetTabStop(bool on)
{
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void TCustomSpeedBtn::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, so that one is let through; with Shift, Ctrl or
    // Alt the key goes to the base class.
    if (press && !(event->modifiers() & ~Qt::KeypadModifier) && hasFocus() && isEnabled()) {
        event->accept();
        Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TCustomSpeedBtn::SetAllowAllUp(bool on)
{
    if (m_allowAllUp == on)
        return;
    m_allowAllUp = on;
    // Spreads the new value, as the siblings of the group copy m_allowAllUp from the sender.
    UpdateExclusive();
}

void TCustomSpeedBtn::SetGroupIndex(int index)
{
    if (m_groupIndex == index)
        return;
    m_groupIndex = index;
    // In the new group a held sibling is released if this button is held, and the siblings take
    // over its m_allowAllUp.
    UpdateExclusive();
}

void TCustomSpeedBtn::SetDown(bool down)
{
    // Without a group there is no held state, so a request for down becomes up.
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    const bool wasDown = m_down;
    Toggle(down, false);
    // Toggle reports a release itself but not a press, and it may refuse, so m_down is checked
    // afterwards. The false tells the handler that no click was behind it.
    if (!wasDown && m_down && OnBtnDown)
        OnBtnDown(this, false);
}

// Refuses a release while m_allowAllUp is off, which keeps the group's held button down. Pressing
// another button still releases it, because GroupButtonPressed has no such test.
void TCustomSpeedBtn::Toggle(bool down, bool clicked)
{
    if (down == m_down || (!down && !m_allowAllUp))
        return;
    m_down = down;
    if (down) {
        // A disabled button keeps its disabled state, and one under the mouse stays bsDown until
        // mouseReleaseEvent settles it.
        if (m_state == bsUp)
            m_state = bsExclusive;
        update();
        UpdateExclusive();
    } else {
        m_state = isEnabled() ? bsUp : bsDisabled;
        update();
        if (OnBtnUp)
            OnBtnUp(this, clicked);
    }
}

void TCustomSpeedBtn::UpdateExclusive()
{
    if (m_groupIndex == 0 || !parentWidget())
        return;
    // A group is made of direct children of one parent with the same non-zero index; equal indexes
    // under different parents do not affect each other.
    const auto siblings = parentWidget()->findChildren<TCustomSpeedBtn*>(Qt::FindDirectChildrenOnly);
    for (TCustomSpeedBtn* sibling : siblings)
        if (sibling != this && sibling->m_groupIndex == m_groupIndex)
            sibling->GroupButtonPressed(this);
}

void TCustomSpeedBtn::GroupButtonPressed(TCustomSpeedBtn* sender)
{
    if (sender->m_down && m_down) {
        m_down = false;
        m_state = isEnabled() ? bsUp : bsDisabled;
        update();
        if (OnBtnUp)
            OnBtnUp(this, true);
    }
    // Copied even when nothing was released, so the group shares one rule.
    m_allowAllUp = sender->m_allowAllUp;
}

void TCustomSpeedBtn::SetCaption(const QString& caption)
{
    m_caption = caption;
    UpdateShortcut();
    ContentChanged();
}

void TCustomSpeedBtn::UpdateShortcut()
{
    // An id of 0 means that no shortcut is held. The old one is released first, or the previous
    // letter would stay taken. A caption of "&Neu" grabs Alt+N.
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty())
        m_shortcutId = grabShortcut(mnemonic);
}

void TCustomSpeedBtn::SetFlat(bool on)
{
    m_flat = on;
    // Tells Qt whether this widget covers its whole area. A flat button lets the parent show
    // through, unless m_allwaysOpaque makes paintEvent fill the background.
    setAttribute(Qt::WA_OpaquePaintEvent, !on || m_allwaysOpaque);
    update();
}

void TCustomSpeedBtn::SetLayout(TButtonLayout layout)
{
    m_layout = layout;
    ContentChanged();
}

void TCustomSpeedBtn::SetMargin(int margin)
{
    // -1 asks CalcButtonLayout for a computed margin; a lower value is ignored and the old margin
    // kept.
    if (margin < -1)
        return;
    m_margin = margin;
    ContentChanged();
}

void TCustomSpeedBtn::SetSpacing(int spacing)
{
    m_spacing = spacing;
    ContentChanged();
}

void TCustomSpeedBtn::SetAction(QAction* action)
{
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (!action)
        return;
    // Copies the action's state to the button, on both signals and once below for the initial
    // state. SetDown shows a checked action as held when the button has a group index and drops
    // the request when it has none.
    auto follow = [this] {
        if (!m_action)
            return;
        setEnabled(m_action->isEnabled());
        setVisible(m_action->isVisible());
        setToolTip(m_action->toolTip());
        if (m_action->isCheckable())
            SetDown(m_action->isChecked());
        ActionImageChanged(ActionImageIndex(m_action));
    };
    connect(action, &QAction::changed, this, follow);
    connect(action, &QAction::toggled, this, follow);
    follow();
}

void TCustomSpeedBtn::Click()
{
    if (m_action)
        m_action->trigger();
    else if (OnClick)
        OnClick(this);
}

void TCustomSpeedBtn::RepeatTick()
{
    // mouseMoveEvent takes the state off bsDown when the pointer leaves the button, which pauses
    // the repeat, and restores it on return.
    if (!m_dragging || m_state != bsDown)
        return;
    try {
        Click();
    } catch (...) {
        // Without the stop, a handler that throws would be called again at the next tick.
        TRepeatTimer::Instance().Stop(this);
        throw;
    }
}

void TCustomSpeedBtn::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), event->position().toPoint().x(),
            event->position().toPoint().y());
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // A held button keeps its look and reports no second OnBtnDown. m_dragging is set all the
    // same, so that the release can toggle it.
    if (!m_down) {
        m_state = bsDown;
        update();
        if (OnBtnDown)
            OnBtnDown(this, true);
    }
    m_dragging = true;
    if (m_autoRepeat)
        TRepeatTimer::Instance().Start(this, [this] { RepeatTick(); });
}

void TCustomSpeedBtn::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(
            this, event->modifiers(), event->position().toPoint().x(), event->position().toPoint().y());
    if (!m_dragging)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // Off the button the look goes back to what a release there would leave: held if it was held,
    // otherwise up.
    const TState state = inside ? bsDown : (m_down ? bsExclusive : bsUp);
    if (state != m_state) {
        m_state = state;
        update();
    }
}

void TCustomSpeedBtn::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), event->position().toPoint().x(),
            event->position().toPoint().y());
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    TRepeatTimer::Instance().Stop(this);
    m_dragging = false;
    const bool inside = rect().contains(event->position().toPoint());
    // Without a group the button springs back and reports OnBtnUp even when released outside; the
    // click at the end still needs the pointer inside.
    if (m_groupIndex == 0) {
        m_state = bsUp;
        m_mouseInControl = false;
        if (inside)
            update();
        if (OnBtnUp)
            OnBtnUp(this, true);
    } else if (inside) {
        // Toggle can refuse the release, so the state is read back from m_down: a held button
        // whose group does not allow all up returns to bsExclusive.
        Toggle(!m_down, true);
        m_state = m_down ? bsExclusive : bsUp;
        update();
    } else {
        m_state = m_down ? bsExclusive : bsUp;
        update();
    }
    // Enter and leave are ignored during a drag, so a flat button's hover state is brought up to
    // date from the release position.
    if (!m_mouseTracking && m_flat) {
        m_mouseInControl = isEnabled() && inside;
        update();
    }
    // Comes last, so the action or OnClick finds the pressed and held states settled.
    if (inside)
        Click();
}

void TCustomSpeedBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press. A held button reports it and stays
    // held, as m_dragging remains unset and the next release does not toggle it. Otherwise it
    // counts as a press, so quick clicks are not lost.
    if (m_down) {
        if (OnDblClick)
            OnDblClick(this);
        return;
    }
    mousePressEvent(event);
}

void TCustomSpeedBtn::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_dragging && isEnabled()) {
        m_mouseInControl = true;
        update();
    }
}

void TCustomSpeedBtn::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_dragging) {
        m_mouseInControl = false;
        update();
    }
}

void TCustomSpeedBtn::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            m_state = bsDisabled;
            m_mouseInControl = false;
        } else {
            // m_down outlives the disabled time, so a held button comes back held.
            m_state = m_down && m_groupIndex != 0 ? bsExclusive : bsUp;
        }
        update();
    } else if (event->type() == QEvent::FontChange) {
        ContentChanged();
    }
}

bool TCustomSpeedBtn::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Qt delivers the grabbed mnemonic as an event, and the id shows that it is this button's
        // own.
        if (shortcut->shortcutId() == m_shortcutId && isEnabled()) {
            Click();
            return true;
        }
    }
    return QWidget::event(event);
}

void TCustomSpeedBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = m_state == bsDown || m_state == bsExclusive;
    QRect face = rect();
    if (m_flat) {
        QStyleOptionToolButton option;
        option.initFrom(this);
        // The focus mark is drawn at the end of this method, so the style must not add its own to
        // the panel.
        option.state &= ~QStyle::State_HasFocus;
        option.state |= QStyle::State_AutoRaise;
        if (pressed)
            option.state |= QStyle::State_Sunken | QStyle::State_On;
        else
            option.state |= QStyle::State_Raised;
        if (m_mouseInControl && isEnabled())
            option.state |= QStyle::State_MouseOver;
        else
            option.state &= ~QStyle::State_MouseOver;
        if (m_allwaysOpaque)
            painter.fillRect(face, palette().button());
        // A flat button at rest gets no panel. Where there is one, face shrinks inside its border
        // so that the pattern below does not cover it.
        if (pressed || (m_mouseInControl && isEnabled())) {
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
            face.adjust(1, 1, -1, -1);
        }
    } else {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state &= ~QStyle::State_HasFocus;
        option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (!m_mouseInControl)
            option.state &= ~QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        face.adjust(2, 2, -2, -2);
    }
    // A held flat button under the mouse leaves the pattern out, so that the hover panel shows.
    if (m_state == bsExclusive && (!m_flat || !m_mouseInControl))
        painter.fillRect(face, QBrush(HeldPattern(palette())));

    const QSize glyph = GlyphLayoutSize();
    const int wrapWidth = width() - (m_wordWrap ? glyph.width() : 0);
    const QSize caption = MeasureButtonCaption(fontMetrics(), m_caption, wrapWidth, m_wordWrap);
    // Uses the full rectangle and not face, so the content keeps its place with or without a
    // border; pressing moves it one pixel right and down.
    const TButtonPlacement place = CalcButtonLayout(
        rect(), glyph, caption, m_layout, m_margin, m_spacing, pressed ? QPoint(1, 1) : QPoint());
    if (!glyph.isEmpty())
        DrawGlyph(painter, place.GlyphPos);
    if (!m_caption.isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | (m_wordWrap ? Qt::TextWordWrap : 0);
        style()->drawItemText(
            &painter, place.TextRect, flags, palette(), isEnabled(), m_caption, QPalette::ButtonText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(1, 1, -1, -1);
        focus.backgroundColor = palette().button().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        // The style's faint tint is lost on a small glyph button; a click never focuses a speed
        // button, so its focus is always the keyboard's and is drawn plainly.
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(face.adjusted(0, 0, -1, -1));
    }
}

// ---- TImgSpeedBtn -----------------------------------------------------------------------

TImgSpeedBtn::TImgSpeedBtn(QWidget* parent)
    : TCustomSpeedBtn(parent)
{
}

// Unlike on TImgButton, the kind brings the picture alone and leaves the caption untouched.
void TImgSpeedBtn::SetKind(TImgButtonKind kind)
{
    if (!ValidKind(kind))
        return;
    m_glyphs.Kind = kind;
    GlyphsChanged();
}

void TImgSpeedBtn::SetDefaultImages(bool on)
{
    m_glyphs.DefaultImages = on;
    GlyphsChanged();
}

void TImgSpeedBtn::ListenTo(TImageList* images)
{
    // One list may serve both states; the unique connection keeps its change from being handled
    // twice.
    if (images)
        connect(images, &TImageList::Changed, this, &TImgSpeedBtn::GlyphsChanged, Qt::UniqueConnection);
}

void TImgSpeedBtn::SetEnabledImages(TImageList* images)
{
    // disconnect drops all of this button's connections to the list, so it is skipped while the
    // same list still serves the disabled state.
    if (m_glyphs.EnabledImages && m_glyphs.EnabledImages != m_glyphs.DisabledImages)
        disconnect(m_glyphs.EnabledImages, nullptr, this, nullptr);
    m_glyphs.EnabledImages = images;
    ListenTo(images);
    GlyphsChanged();
}

void TImgSpeedBtn::SetDisabledImages(TImageList* images)
{
    if (m_glyphs.DisabledImages && m_glyphs.DisabledImages != m_glyphs.EnabledImages)
        disconnect(m_glyphs.DisabledImages, nullptr, this, nullptr);
    m_glyphs.DisabledImages = images;
    ListenTo(images);
    GlyphsChanged();
}

void TImgSpeedBtn::SetEnabledIndex(int index)
{
    if (m_glyphs.DisabledIndex == m_glyphs.EnabledIndex)
        m_glyphs.DisabledIndex = index;
    const bool changed = m_glyphs.EnabledIndex != index;
    m_glyphs.EnabledIndex = index;
    if (changed && (m_glyphs.DefaultImages || m_glyphs.EnabledImages))
        GlyphsChanged();
}

void TImgSpeedBtn::SetDisabledIndex(int index)
{
    const bool changed = m_glyphs.DisabledIndex != index;
    m_glyphs.DisabledIndex = index;
    if (changed && (m_glyphs.DefaultImages || m_glyphs.DisabledImages))
        GlyphsChanged();
}

// SetAction passes the action's index here for both states. -1, an action without a picture,
// leaves a custom button that has an image list without a glyph.
void TImgSpeedBtn::ActionImageChanged(int index)
{
    m_glyphs.EnabledIndex = index;
    m_glyphs.DisabledIndex = index;
    GlyphsChanged();
}

void TImgSpeedBtn::SetAutoSize(bool on)
{
    m_autoSize = on;
    GlyphsChanged();
}

QSize TImgSpeedBtn::sizeHint() const
{
    const QSize glyph = GlyphLayoutSize();
    const QSize caption = MeasureButtonCaption(fontMetrics(), Caption(), QWIDGETSIZE_MAX, false);
    // Computed gaps need a figure for the hint: 4 for the margin, and 4 for the spacing when both
    // are -1. With a fixed margin a negative spacing counts as 0. A 16 x 16 glyph left of a 40 x
    // 13 caption, both set to -1, gives 16 + 4 + 40 + 8 = 68 by 16 + 8 = 24.
    const int margin = Margin() == -1 ? 4 : Margin();
    const int spacing = Margin() == -1 && Spacing() == -1 ? 4 : std::max(Spacing(), 0);
    const int between = !glyph.isEmpty() && !caption.isEmpty() ? spacing : 0;
    if (Layout() == blGlyphLeft || Layout() == blGlyphRight)
        return { glyph.width() + between + caption.width() + 2 * margin,
            std::max(glyph.height(), caption.height()) + 2 * margin };
    return { std::max(glyph.width(), caption.width()) + 2 * margin,
        glyph.height() + between + caption.height() + 2 * margin };
}

void TImgSpeedBtn::GlyphsChanged()
{
    // Resized at once, so a change of picture or index takes effect on a button that no layout
    // manages.
    if (m_autoSize)
        resize(sizeHint());
    updateGeometry();
    update();
}

void TImgSpeedBtn::DrawGlyph(QPainter& painter, QPoint at) const
{
    m_glyphs.Draw(painter, at, isEnabled(), palette());
}

// Appends a right-aligned pair whose captions, modal results and default and cancel roles come
// from their kinds, as the empty caption keeps the kind's own.
TOkCancelButtons AddOkCancelRow(QBoxLayout* layout, QWidget* owner)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    TOkCancelButtons buttons { new TImgButton(bkOK, QString(), owner), new TImgButton(bkCancel, QString(), owner) };
    buttons.Ok->setObjectName(QStringLiteral("BtnOK"));
    buttons.Cancel->setObjectName(QStringLiteral("BtnCancel"));
    row->addWidget(buttons.Ok);
    row->addWidget(buttons.Cancel);
    // Hands the row to the outer layout, which then owns it; the buttons are created as children
    // of owner.
    layout->addLayout(row);
    return buttons;
}
