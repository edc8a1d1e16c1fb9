/*
 * Combines arrow buttons with a number edit. TMyUpDown steps a value between its limits and writes
 * it into an associated sibling widget if that is a QLineEdit, whose text it reads back before a
 * change so that typed numbers count. TNumUpDown joins such arrows and a TNumEdit in one framed
 * field, passes their events on as its own, and checks the range when the edit is left. A step
 * runs from Step through CanChange into the edit's text and ends in OnChange. SetValue also stores
 * the value that Escape brings back.
 */
#include "controls/up_down.h"

#include "base/formatting.h"
#include "base/rounding.h"
#include "base/text_helpers.h"
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/spin_btn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeView>

#include <climits>

// Compares class names along the inheritance chain, so classes derived from the two named ones
// match too and their headers are not needed. The widget must not be null.
bool IsDataAwareEdit(const QWidget* widget)
{
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass()) {
        const QLatin1StringView name(meta->className());
        if (name == QLatin1StringView("TDBEdit") || name == QLatin1StringView("TDBMemo"))
            return true;
    }
    return false;
}

// ---- TMyUpDown --------------------------------------------------------------------------

TMyUpDown::TMyUpDown(QWidget* parent)
    : QWidget(parent)
    , m_up(new TSpinBtn(TSpinBtn::dirUp, this))
    , m_down(new TSpinBtn(TSpinBtn::dirDown, this))
{
    // A click on the arrows must not take the focus away from the edit beside them.
    setFocusPolicy(Qt::NoFocus);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    resize(extent, extent + extent / 2);
    for (TSpinBtn* part : { m_up, m_down }) {
        part->OnClick = [this, part](QObject*) { Step(part == m_up ? btNext : btPrev); };
        part->OnMouseDown
            = [this, part](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                  if (OnMouseDown)
                      OnMouseDown(this, button, shift, x + part->x(), y + part->y());
              };
        part->OnMouseUp
            = [this, part](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                  if (OnMouseUp)
                      OnMouseUp(this, button, shift, x + part->x(), y + part->y());
              };
    }
    LayoutParts();
}

// Halves the control between the two arrows, and the second half takes an odd pixel: a height of
// 23 gives 11 and 12. Lying flat, the down part is on the left and points left.
void TMyUpDown::LayoutParts()
{
    if (m_orientation == udVertical) {
        const int h = height() / 2;
        m_up->SetDirection(TSpinBtn::dirUp);
        m_down->SetDirection(TSpinBtn::dirDown);
        m_up->setGeometry(0, 0, width(), h);
        m_down->setGeometry(0, h, width(), height() - h);
    } else {
        const int w = width() / 2;
        m_down->SetDirection(TSpinBtn::dirLeft);
        m_up->SetDirection(TSpinBtn::dirRight);
        m_down->setGeometry(0, 0, w, height());
        m_up->setGeometry(w, 0, width() - w, height());
    }
}

void TMyUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutParts();
}

void TMyUpDown::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Right-to-left layouts put the arrows on the other side of the buddy.
    if (event->type() == QEvent::LayoutDirectionChange)
        SetAlignButton(m_alignButton == udRight ? udLeft : udRight);
}

// More than a getter: it takes over a number typed into the associated edit as the new m_position.
// Text that is no number leaves the last position in force, as does an associated widget that is
// no QLineEdit.
int TMyUpDown::GetPosition()
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_associate.data())) {
        if (m_thousands) {
            m_position = StrToIntDefThousands(edit->text(), m_position);
        } else {
            bool ok = false;
            const int value = edit->text().toInt(&ok);
            if (ok)
                m_position = value;
        }
    }
    return m_position;
}

void TMyUpDown::WriteBuddy(int value, bool thousands)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_associate.data()))
        edit->setText(thousands ? IntToStrThousands(value) : QString::number(value));
}

void TMyUpDown::SetPosition(int value)
{
    // Compared with what the buddy shows, so that a typed text is replaced too.
    const int current = GetPosition();
    // The change handlers may refuse. The value is not limited to the range here; callers that
    // want that do it beforehand, as TNumUpDown::SetValue does. The difference is taken in 64 bits
    // because two int values can lie further apart than an int can hold.
    if (value == current || !CanChange(value, qint64(value) - current))
        return;
    m_position = value;
    WriteBuddy(value, m_thousands);
}

// Asks both handlers, OnChangingEx last, so it can overrule the answer of the first. A step that
// leaves the range is still offered but with updNone: at a maximum of 100, going up from 100 by 1
// asks about 101 in that way.
bool TMyUpDown::CanChange(qint64 newValue, qint64 delta)
{
    bool allow = true;
    TUpDownDirection direction = updNone;
    if ((newValue < m_min && delta < 0) || (newValue > m_max && delta > 0))
        direction = updNone;
    else if (delta < 0)
        direction = updDown;
    else if (delta > 0)
        direction = updUp;
    if (OnChanging)
        OnChanging(this, allow);
    if (OnChangingEx)
        OnChangingEx(this, allow, SaturatedInt(newValue), direction);
    return allow;
}

void TMyUpDown::Click(TUDBtnType button)
{
    if (OnClick)
        OnClick(this, button);
}

void TMyUpDown::Step(TUDBtnType button)
{
    if (!isEnabled())
        return;
    const int current = GetPosition();
    // A range given upside down turns the arrows round.
    const qint64 delta = qint64(m_increment) * (button == btNext ? 1 : -1) * (m_max < m_min ? -1 : 1);
    int reached = current;
    if (CanChange(current + delta, delta)) {
        const qint64 low = std::min(m_min, m_max);
        const qint64 high = std::max(m_min, m_max);
        qint64 next = current + delta;
        // Past an end the value stops there, or with wrapping jumps to the other end: from 98 in 0
        // to 100, a step of 5 gives 103 and so 100, or 0 with wrapping.
        if (next > high)
            next = m_wrap ? low : high;
        else if (next < low)
            next = m_wrap ? high : low;
        reached = int(next);
        if (reached != current)
            WriteBuddy(reached, m_thousands);
    }
    // OnClick tells which way the value went, not which arrow was pressed: wrapping from 100 to 0
    // reports btPrev. A refused step reaches no new value and reports no click.
    if (reached > m_position)
        Click(btNext);
    else if (reached < m_position)
        Click(btPrev);
    m_position = reached;
    // Called after any step of an enabled control, even if the value was refused or already at its
    // end.
    if (OnChange)
        OnChange(this);
}

void TMyUpDown::SetAlignButton(TUDAlignButton align)
{
    if (align == m_alignButton)
        return;
    m_alignButton = align;
    PlaceBesideAssociate();
}

void TMyUpDown::SetOrientation(TUDOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // Width and height change places. The explicit LayoutParts is needed since a square control
    // keeps its size and gets no resize event.
    resize(height(), width());
    LayoutParts();
}

// Moves the arrows against the right or left edge of the associated widget, level with its top,
// and keeps their size. Both geometries are relative to the same parent, which SetAssociate makes
// sure of.
void TMyUpDown::PlaceBesideAssociate()
{
    if (!m_associate)
        return;
    const QRect buddy = m_associate->geometry();
    move(m_alignButton == udRight ? buddy.x() + buddy.width() : buddy.x() - width(), buddy.y());
}

void TMyUpDown::SetAssociate(QWidget* associate)
{
    // An edit may belong to one pair of arrows among its siblings. This check comes before the old
    // link is cut, so the exception leaves the existing association untouched.
    if (associate && parentWidget()) {
        const auto siblings = parentWidget()->findChildren<TMyUpDown*>(Qt::FindDirectChildrenOnly);
        for (const TMyUpDown* other : siblings)
            if (other != this && other->m_associate == associate)
                throw Exception(Format(QStringLiteral("%s ist bereits mit %s verknüpft"),
                    associate->objectName(), other->objectName()));
    }
    if (m_associate) {
        m_associate->removeEventFilter(this);
        m_associate = nullptr;
    }
    // Null or an unsuitable widget ends here, with the old association already gone and no new one
    // made.
    if (!associate || associate->parentWidget() != parentWidget() || qobject_cast<TMyUpDown*>(associate)
        || qobject_cast<QTreeView*>(associate) || qobject_cast<QListView*>(associate)
        || IsDataAwareEdit(associate))
        return;
    m_associate = associate;
    associate->installEventFilter(this);
    // The stored position replaces whatever text the edit had, as plain digits without separators.
    WriteBuddy(m_position, false);
    PlaceBesideAssociate();
}

// Lets the Up and Down keys in the associated edit work the arrows, which also look pressed until
// the key is released. The events are passed on, so the edit still receives the keys itself.
bool TMyUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_associate && m_arrowKeys
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            TSpinBtn* part = key == Qt::Key_Up ? m_up : m_down;
            if (event->type() == QEvent::KeyPress && isEnabled()) {
                part->SetState(TSpinBtn::stPressed);
                Step(key == Qt::Key_Up ? btNext : btPrev);
            } else if (event->type() == QEvent::KeyRelease && isEnabled()) {
                // If the mouse is over the arrow when the key is released, it returns to its hot
                // look, not the normal one.
                part->SetState(part->MouseInside() ? TSpinBtn::stHot : TSpinBtn::stNormal);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TNumUpDown -------------------------------------------------------------------------

TNumUpDown::TNumUpDown(QWidget* parent)
    : QWidget(parent)
    , m_edit(new TNumEdit(this))
    , m_upDown(new TMyUpDown(this))
{
    resize(62, 22);
    m_edit->SetAlignment(TLeftRight::taRightJustify);
    // The outer field paints the frame around edit and arrows in paintEvent, so the edit must not
    // draw its own.
    m_edit->setFrame(false);
    m_edit->resize(49, 22);
    m_edit->SetThousands(true);
    m_edit->OnChange = [this](QObject*) { EditChange(); };
    m_edit->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(this);
    };
    m_edit->OnDblClick = [this](QObject*) {
        if (OnDblClick)
            OnDblClick(this);
    };
    m_edit->OnEnter = [this](QObject*) { EditEnter(); };
    m_edit->OnExit = [this](QObject*) {
        EditExit();
        if (OnExit)
            OnExit(this);
    };
    // EditKeyDown handles the key itself before it passes it to OnKeyDown.
    m_edit->OnKeyDown = [this](QObject*, int& key, TShiftState shift) { EditKeyDown(key, shift); };
    m_edit->OnKeyPress = [this](QObject*, QChar& key) {
        if (OnKeyPress)
            OnKeyPress(this, key);
    };
    m_edit->OnKeyUp = [this](QObject*, int& key, TShiftState shift) {
        if (OnKeyUp)
            OnKeyUp(this, key, shift);
        // With m_acceptReturn, Return checks the entry as leaving the edit does, but OnExit is not
        // called.
        if (m_acceptReturn && (key == Qt::Key_Return || key == Qt::Key_Enter))
            EditExit();
    };
    m_edit->OnMouseDown
        = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
              if (OnMouseDown)
                  OnMouseDown(this, button, shift, x + m_edit->x(), y + m_edit->y());
          };
    m_edit->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers shift, int x, int y) {
        if (OnMouseMove)
            OnMouseMove(this, shift, x + m_edit->x(), y + m_edit->y());
    };
    m_edit->OnMouseUp = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        if (OnMouseUp)
            OnMouseUp(this, button, shift, x + m_edit->x(), y + m_edit->y());
    };
    m_edit->installEventFilter(this);

    m_upDown->setGeometry(62 - 13, 0, 13, 22);
    m_upDown->SetThousands(true);
    m_upDown->SetAssociate(m_edit);
    // Typing and stepping both lead to EditChange, so users of the field need just one OnChange.
    m_upDown->OnChange = [this](QObject*) { EditChange(); };
    m_upDown->OnClick = [this](QObject*, TUDBtnType button) { UpDownClick(button); };
    m_upDown->OnChanging = [this](QObject*, bool& allow) {
        if (OnChanging)
            OnChanging(this, allow);
    };
    m_upDown->OnChangingEx = [this](QObject*, bool& allow, int newValue, TUpDownDirection direction) {
        if (OnChangingEx)
            OnChangingEx(this, allow, newValue, direction);
    };
    m_upDown->OnMouseDown
        = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
              if (OnMouseDown)
                  OnMouseDown(this, button, shift, x + m_upDown->x(), y + m_upDown->y());
          };
    m_upDown->OnMouseUp
        = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
              if (OnMouseUp)
                  OnMouseUp(this, button, shift, x + m_upDown->x(), y + m_upDown->y());
          };
    // Focus given to the field goes to the edit inside.
    setFocusProxy(m_edit);
    UpdateLayout();
}

TNumUpDown::~TNumUpDown()
{
    // The events must not reach a half-destroyed control while the children go.
    m_edit->removeEventFilter(this);
    m_edit->OnExit = nullptr;
    m_edit->OnChange = nullptr;
}

int TNumUpDown::Value() const
{
    return m_edit->Value();
}

void TNumUpDown::SetValue(int value)
{
    // Linking again writes the stored position into the edit. A cleared edit thus shows its number
    // even when the new value equals that position and SetPosition finds nothing to change.
    m_upDown->SetAssociate(m_edit);
    UpdateLayout(); // binding placed the arrows beside the edit; the field centres them
    // Limits the value to the range: with 1 to 10, 25 becomes 10. Without m_autoRange it is taken
    // as it is, and the range is checked when the edit is left.
    if (m_autoRange) {
        if (value > m_upDown->Max())
            value = m_upDown->Max();
        if (value < m_upDown->Min())
            value = m_upDown->Min();
    }
    m_upDown->SetPosition(value);
    // Escape returns to this value.
    m_committedValue = value;
}

int TNumUpDown::Min() const
{
    return m_upDown->Min();
}

// Raises a position below the new minimum when m_autoRange is on; otherwise the value stays and
// may lie outside. The edit holds its own copy of the limit, so both must be set together.
void TNumUpDown::SetMin(int value)
{
    m_upDown->SetMin(value);
    if (m_autoRange && m_upDown->Position() < value)
        m_upDown->SetPosition(value);
    m_edit->SetMinValue(value);
}

int TNumUpDown::Max() const
{
    return m_upDown->Max();
}

void TNumUpDown::SetMax(int value)
{
    m_upDown->SetMax(value);
    if (m_autoRange && m_upDown->Position() > value)
        m_upDown->SetPosition(value);
    m_edit->SetMaxValue(value);
}

void TNumUpDown::SetWrap(bool on)
{
    m_upDown->SetWrap(on);
}

bool TNumUpDown::Thousands() const
{
    return m_edit->Thousands();
}

void TNumUpDown::SetThousands(bool on)
{
    m_upDown->SetThousands(on);
    m_edit->SetThousands(on);
    UpdateLayout();
}

void TNumUpDown::SetReadOnly(bool on)
{
    if (on == m_readOnly)
        return;
    m_readOnly = on;
    m_edit->SetReadOnly(m_readOnly || m_noEditing);
    // While the field is disabled the arrows are left alone; changeEvent applies m_readOnly to
    // them when it is enabled again.
    if (isEnabled())
        m_upDown->setEnabled(!m_readOnly);
    update();
}

// Blocks typing but leaves the arrows usable, whereas SetReadOnly stops both.
void TNumUpDown::SetNoEditing(bool on)
{
    if (on == m_noEditing)
        return;
    m_noEditing = on;
    // A read-only field stays read-only when NoEditing is switched off.
    m_edit->SetReadOnly(m_readOnly || m_noEditing);
    update();
}

void TNumUpDown::SetShowButtons(bool on)
{
    if (on == m_showButtons)
        return;
    m_showButtons = on;
    m_upDown->setVisible(on);
    UpdateLayout();
}

void TNumUpDown::SetCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

void TNumUpDown::UpdateLayout()
{
    QRect r = rect();
    // Keeps one pixel on each side free for the frame.
    if (m_borderStyle == TBorderStyle::bsSingle)
        r.adjust(1, 1, -1, -1);
    if (!m_showButtons) {
        m_edit->setGeometry(r);
        return;
    }
    // The arrows keep their present width, and the scroll bar width stands in if that is 0.
    int w = m_upDown->width();
    if (w == 0)
        w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_edit->setGeometry(r.x(), r.y(), r.width() - w, r.height());
    // In a tall field the arrows stay 33 pixels high and are centred: a framed field of height 53
    // gives (1 + 1 + 51 - 33) / 2 = 10, which leaves 10 pixels above and below.
    if (height() > 33)
        m_upDown->setGeometry(r.x() + r.width() - w, (r.top() + r.y() + r.height() - 33) / 2, w, 33);
    else
        m_upDown->setGeometry(r.x() + r.width() - w, r.y(), w, r.height());
}

void TNumUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (m_borderStyle != TBorderStyle::bsSingle)
        return;
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    // initFrom may have set the focus state already, so both states are cleared before one is
    // chosen below.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_ReadOnly);
    // One state wins: disabled, read-only, focused, normal.
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    else if (m_readOnly)
        option.state |= QStyle::State_ReadOnly;
    else if (hasFocus() || m_edit->hasFocus())
        option.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, this);
}

void TNumUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void TNumUpDown::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Being enabled again must not bring back the arrows of a read-only field.
        if (isEnabled())
            m_upDown->setEnabled(!m_readOnly);
        update();
    } else if (event->type() == QEvent::FontChange) {
        m_edit->setFont(font());
        UpdateLayout();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        UpdateLayout(); // the arrows moved beside the edit; the field keeps them inside
    }
}

// The focus belongs to the edit, so the field would not learn of its changes by itself and its
// frame would keep the old look. The event goes on to the edit.
bool TNumUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(); // the frame shows the focus
    return QWidget::eventFilter(watched, event);
}

void TNumUpDown::EditChange()
{
    if (OnChange)
        OnChange(this);
    Change();
}

void TNumUpDown::EditEnter()
{
    // A blank edit gets the minimum on entry, so there is a number to edit or step from.
    if (m_edit->text().trimmed().isEmpty())
        m_edit->setText(QString::number(Min()));
    if (OnEnter)
        OnEnter(this);
}

// Notes that the arrows were used, which EditKeyDown evaluates at the next key, and brings the
// focus to the edit if it was elsewhere.
void TNumUpDown::UpDownClick(TUDBtnType button)
{
    m_buttonUsed = true;
    if (!m_edit->hasFocus()) {
        m_edit->setFocus();
        m_edit->SetTextFromValue(m_edit->Value(), false);
    }
    if (OnBtnClick)
        OnBtnClick(this, button);
}

// Handles Escape and the page keys, then calls OnKeyDown. The key is a reference, and setting it
// to 0 marks it as used up.
void TNumUpDown::EditKeyDown(int& key, TShiftState shift)
{
    switch (key) {
    case Qt::Key_Escape:
        // If the form has a cancel button, Escape is left to it and the value stays. Otherwise the
        // stored value returns and OnKeyDown does not see the key.
        if (FormHasCancel(this, m_cancelButton))
            break; // the dialog's cancel button
        m_upDown->SetPosition(m_committedValue);
        key = 0;
        return;
    case Qt::Key_PageUp:
        // Page up and page down jump straight to the limits; the change handlers can still refuse.
        m_upDown->SetPosition(m_upDown->Max());
        break;
    case Qt::Key_PageDown:
        m_upDown->SetPosition(m_upDown->Min());
        break;
    default:
        if (m_buttonUsed) {
            // After the arrows the user edits plain digits, not the separators.
            const bool editing = key == Qt::Key_Backspace || key == Qt::Key_End || key == Qt::Key_Home
                || key == Qt::Key_Left || key == Qt::Key_Right || (key >= Qt::Key_0 && key <= Qt::Key_9);
            // The text is rewritten without separators before the key takes effect, so a digit or
            // Backspace meets plain digits. The flag is then cleared, and later keys leave the
            // text alone.
            if (Thousands() && editing)
                m_edit->setText(QString::number(m_edit->Value()));
            m_buttonUsed = false;
        }
        break;
    }
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

bool TNumUpDown::IsInputAcceptable() const
{
    // An empty text passes because EditExit fills in the minimum.
    if (m_autoRange || m_edit->text().isEmpty())
        return true;
    const int value = m_edit->Value();
    return value >= Min() && value <= Max();
}

// Checks the number when the edit is left or Return confirms it, and brings the focus back if it
// is not accepted. With a range of 1 to 10 and 25 typed, m_autoRange puts in 10 and lets the focus
// go; without it 25 stays and the focus returns. An OnRangeError handler replaces both ways and
// the sound.
void TNumUpDown::EditExit()
{
    if (m_edit->text().isEmpty())
        m_edit->SetValue(Min());
    QWidget* receiving = QApplication::focusWidget();
    const TForm* form = ParentTForm(this);
    // Someone on the way to the cancel button is giving up the entry, so a wrong number must not
    // hold the focus back.
    const bool cancelling = receiving
        && ((m_cancelButton && receiving == m_cancelButton) || (form && receiving == form->CancelButton()));
    if (!cancelling && !TCustomNumEdit::FocusReturning()) {
        const int value = m_edit->Value();
        if (value < Min() || value > Max()) {
            int newValue = value;
            bool accept = false;
            if (OnRangeError) {
                // The handler may change the value, which is written to the edit in either case.
                // It must set accept, or the focus returns to the edit.
                OnRangeError(this, newValue, accept);
                m_edit->SetValue(newValue);
            } else {
                PlaySoundType(m_soundOnError);
                if (m_autoRange) {
                    m_edit->SetValue(value < Min() ? Min() : Max());
                    accept = true;
                }
            }
            if (!accept)
                TCustomNumEdit::ReturnFocusLater(m_edit);
        }
    }
}
