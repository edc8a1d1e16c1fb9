/*
 * Combines a number edit, a spin and an optional percentage bar into one input widget, in an
 * integer and a float variety. The base class draws the frame and the bar and routes the callbacks
 * of both children into its own events, while the derived classes supply parsing, range checks and
 * conversions, largely through one set of shared templates. Values are read from the edit's text
 * and mostly written through the spin, which has the edit as its associate. Init has to run once
 * both children exist, since nearly everything else uses them. The input keeps a start value for
 * detecting changes and a committed value for Escape to restore. The routines at the end let a
 * dialog run an input's exit or entry handling without moving the focus.
 */
#include "controls/num_input.h"

#include "base/colour_names.h"
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/num_edit.h"
#include "controls/up_down.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Where x lies on the bar, 0..1, in single precision as the bar has no finer steps.
float BarFraction(const QRect& bar, int x)
{
    // A bar without width would divide by zero, so it counts as its left end.
    if (bar.width() <= 0)
        return 0;
    // With the bar at 2 and 50 wide, x = 27 gives 25 / 50 = 0.5. The last pixel inside the bar
    // gives 49 / 50, so 1 is reached by dragging past the right edge, which the clamp allows for.
    const float f = float(x - bar.left()) / float(bar.width());
    return std::clamp(f, 0.0f, 1.0f);
}

// The control is expected to be the edit itself, a direct child of the input. A null control, one
// without a parent or one in another kind of widget gives null.
TCustomInput* InputOf(QWidget* control)
{
    return control ? qobject_cast<TCustomInput*>(control->parentWidget()) : nullptr;
}

enum class TPosted { Exit, Enter };

// A focus change the routines queue happens only while the control is still its window's
// focused control: had it lost the focus meanwhile, its real exit has already run.
bool StillFocusedInItsWindow(const QWidget* control)
{
    // The window's own focus widget is compared, not the application's, so the test also holds
    // while the window is inactive.
    return control && control->window()->focusWidget() == control;
}

// The call is queued, so it runs after the caller has returned to the event loop. Because the
// input is the context object, Qt drops the call if the input is destroyed first, and the QPointer
// turns null if the control is.
void Post(TCustomInput* input, QWidget* control, TPosted what)
{
    QMetaObject::invokeMethod(
        input,
        [input, target = QPointer<QWidget>(control), what] {
            if (!StillFocusedInItsWindow(target))
                return;
            if (what == TPosted::Exit)
                input->DeliverExit(target);
            else
                input->DeliverEnter(target);
        },
        Qt::QueuedConnection);
}

} // namespace

// ---- TCustomInput -----------------------------------------------------------------------

TCustomInput::TCustomInput(QWidget* parent)
    : QWidget(parent)
{
    resize(62, 22);
}

TCustomInput::~TCustomInput()
{
    // The children must not call back into a half-destroyed input.
    if (m_edit) {
        m_edit->OnEnter = nullptr;
        m_edit->OnExit = nullptr;
        m_edit->OnKeyDown = nullptr;
        m_edit->OnKeyPress = nullptr;
        m_edit->OnKeyUp = nullptr;
    }
    // The spin goes first because it still has the edit as its associate. Deleting both here also
    // takes them off the child list, so QWidget does not delete them again.
    delete m_spin;
    delete m_edit;
}

// Called by the derived constructors as their children have different types. The members are set
// before any handler is attached because the handlers dereference them.
void TCustomInput::Init(TCustomNumEdit* edit, TCustomUpDownSpin* spin)
{
    m_edit = edit;
    m_spin = spin;
    edit->SetAlignment(TLeftRight::taRightJustify);
    edit->setFrame(false);
    edit->resize(49, 14);
    edit->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(this);
    };
    edit->OnDblClick = [this](QObject*) {
        if (OnDblClick)
            OnDblClick(this);
    };
    edit->OnEnter = [this](QObject*) { EditEntered(); };
    edit->OnExit = [this](QObject* sender) { EditExit(sender); };
    edit->OnKeyDown
        = [this](QObject* sender, int& key, TShiftState shift) { EditKeyDown(sender, key, shift); };
    edit->OnKeyPress = [this](QObject* sender, QChar& key) { EditKeyPress(sender, key); };
    edit->OnKeyUp = [this](QObject* sender, int& key, TShiftState shift) { EditKeyUp(sender, key, shift); };
    // The edit reports positions in its own coordinates, while the bar test and the input's events
    // use those of the input. With the edit at (2, 2), a press at (10, 3) is passed on as (12, 5).
    edit->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        MouseDown(button, shift, QPoint(x, y) + m_edit->pos());
    };
    // This callback carries no button state, so the application is asked whether the left button
    // is held.
    edit->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers shift, int x, int y) {
        MouseMove(QApplication::mouseButtons() & Qt::LeftButton, shift, QPoint(x, y) + m_edit->pos());
    };
    edit->OnMouseUp = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        MouseUp(button, shift, QPoint(x, y) + m_edit->pos());
    };

    spin->setGeometry(width() - spin->width(), 0, spin->width(), 22);
    spin->SetAssociate(edit);
    spin->OnAfterChanging = [this](QObject*) { FireAfterChanging(); };
    spin->OnChangeText = [this](QObject*) { ForwardChangeText(); };
    spin->OnChangeValue = [this](QObject*) { DoChangeValue(); };
    spin->OnChanging = [this](QObject*, bool& allow) { ForwardChanging(allow); };
    spin->OnClick = [this](QObject* sender, TUDBtnType button) { UpDownClick(sender, button); };
    spin->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        MouseDown(button, shift, QPoint(x, y) + m_spin->pos());
    };
    spin->OnMouseUp = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        MouseUp(button, shift, QPoint(x, y) + m_spin->pos());
    };
    // This is separate from the edit's OnExit: that one validates and may refuse, while this one
    // ends the visit and raises the input's own OnExit.
    spin->OnAssociateExited = [this](QObject*) { EditExited(); };
    // Setting the focus on the input sends it to the edit, so callers need not know the inner
    // control.
    setFocusProxy(edit);
    UpdateLayout();
}

QAbstractButton* TCustomInput::CancelButton() const
{
    return m_cancelButton;
}

void TCustomInput::SetCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

bool TCustomInput::CancelPending() const
{
    // While the focus moves, the application already names the widget receiving it. The
    // form's cancel button cancels as well as the input's own.
    QWidget* receiving = QApplication::focusWidget();
    // No widget has the focus, for example when it goes to another application. That is not a
    // cancel, so the usual checks go ahead.
    if (!receiving)
        return false;
    if (m_cancelButton && receiving == m_cancelButton)
        return true;
    // The cast is needed because ParentTForm takes a mutable widget. A form without a cancel
    // button cannot match, since the receiving widget is known not to be null here.
    const TForm* form = ParentTForm(const_cast<TCustomInput*>(this));
    return form && receiving == form->CancelButton();
}

// The edit is locked by ReadOnly or NoEditing, but the spin by ReadOnly alone, so the arrows go on
// working in a NoEditing input. On a disabled input the spin is left as it is, and changeEvent
// brings it up to date when the input is enabled.
void TCustomInput::SetReadOnly(bool on)
{
    m_readOnly = on;
    m_edit->SetReadOnly(m_readOnly || m_noEditing);
    if (isEnabled())
        m_spin->setEnabled(!m_readOnly);
    update();
}

void TCustomInput::SetNoEditing(bool on)
{
    m_noEditing = on;
    // A read-only input stays read-only when NoEditing is switched off.
    m_edit->SetReadOnly(m_readOnly || m_noEditing);
    // A locked edit takes the button colour as its background. Assigning a default palette
    // afterwards drops that override, so the edit inherits its colours again.
    QPalette palette = m_edit->palette();
    if (on)
        palette.setColor(QPalette::Base, this->palette().color(QPalette::Button));
    else
        palette = QPalette();
    m_edit->setPalette(palette);
    update();
}

void TCustomInput::SetShowButtons(bool on)
{
    m_showButtons = on;
    m_spin->setVisible(on);
    UpdateLayout();
    update();
}

// The bar adds four pixels to the size hint, so the surrounding layout has to be told as well.
void TCustomInput::SetShowScrollbar(bool on)
{
    m_showScrollbar = on;
    UpdateLayout();
    updateGeometry();
    update();
}

QString TCustomInput::Text() const
{
    return m_edit->text();
}

// The derived versions do the parsing and call this at the end, so that the bar is redrawn for the
// new value.
void TCustomInput::SetText(const QString&)
{
    if (m_showScrollbar)
        update();
}

// A font 15 pixels high gives a line of 17 and a height of 21, raised to 22; with the bar it is
// 25. Before Init there is no edit, so the widget's own font is measured.
QSize TCustomInput::sizeHint() const
{
    const int lineHeight = (m_edit ? m_edit->fontMetrics() : fontMetrics()).height() + 2;
    return { std::max(62, WidthForValues()), std::max(22, lineHeight + 4 + (m_showScrollbar ? 4 : 0)) };
}

QSize TCustomInput::minimumSizeHint() const
{
    return { WidthForValues(), sizeHint().height() };
}

// An edit needing 40 pixels beside a spin 15 wide gives 40 + 4 + 17 = 61.
int TCustomInput::WidthForValues() const
{
    if (!m_edit)
        return 0;
    // The frame leaves two pixels on either side; the arrows stand two pixels off the edit.
    return m_edit->WidthForValues() + 2 * 2 + (m_showButtons ? m_spin->width() + 2 : 0);
}

// Limits are widened here and never narrowed. With 80 needed, a width fixed at 62 becomes 80, the
// maximum being raised first so that the minimum does not pass it. A minimum of 0 means none was
// set and stays so.
void TCustomInput::FitWidthToValues()
{
    const int needed = WidthForValues();
    if (needed <= 0)
        return;
    if (maximumWidth() < needed)
        setMaximumWidth(needed);
    if (minimumWidth() > 0 && minimumWidth() < needed)
        setMinimumWidth(needed);
    updateGeometry();
}

bool TCustomInput::event(QEvent* event)
{
    // Each of these can change the font or style the text is measured with, so a width worked out
    // earlier may be too small by now.
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Show:
        FitWidthToValues();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// At 62 by 22 with a spin 15 wide, the inner area is 58 by 18 from (2, 2). The edit gets 58 - 17 =
// 41 pixels of width and the spin starts at x = 46. With the bar shown, the edit is 14 high and
// the bar takes the 4 rows below it, two pixels wider than the edit. Until Init has run there is
// nothing to place.
void TCustomInput::UpdateLayout()
{
    if (!m_edit)
        return;
    const QRect r = rect().adjusted(2, 2, -2, -2);
    const int editHeight = std::max(0, r.height() - (m_showScrollbar ? 4 : 0));
    const int editWidth = std::max(0, r.width() - (m_showButtons ? m_spin->width() + 2 : 0));
    m_edit->setGeometry(r.x(), r.y(), editWidth, editHeight);
    // The text ends a few pixels inside the edit, as the frame's padding would leave it.
    m_edit->setTextMargins(5, 0, 1, 0);
    m_barRect = m_showScrollbar ? QRect(r.x(), r.y() + editHeight, editWidth + 2, r.height() - editHeight)
                                : QRect();
    if (m_showButtons) {
        const QRect outer = r.adjusted(-1, -1, 1, 1);
        const int w = m_spin->width();
        // The spin fills the height up to 33 pixels; beyond that it stays 33 high and is centred.
        // With 41 pixels from y = 1, the 8 left over are split, so it starts at (1 + 42 - 33) / 2
        // = 5.
        if (outer.height() <= 33)
            m_spin->setGeometry(outer.x() + outer.width() - w, outer.y(), w, outer.height());
        else
            m_spin->setGeometry(
                outer.x() + outer.width() - w, (outer.top() + outer.y() + outer.height() - 33) / 2, w, 33);
    }
}

void TCustomInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(m_noEditing ? QPalette::Button : QPalette::Base));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    // The edit is the focus proxy, so initFrom marks the input as focused whenever the edit is.
    // Clearing the flag keeps the frame the same with and without the focus.
    frame.state &= ~QStyle::State_HasFocus;
    if (m_noEditing)
        frame.state |= QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);

    if (!m_showScrollbar || m_barRect.isEmpty())
        return;
    // Without buttons the bar runs on to the client edge; the frame stays drawn over it.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    // The colours swap with those of the field, so the empty part of the bar still stands out when
    // NoEditing paints the field in the button colour.
    const QColor background = palette().color(m_noEditing ? QPalette::Base : QPalette::Button);
    // A blank has no place in the range, so the whole bar is drawn as empty.
    if (GetBlankAllowed() && m_edit->text().isEmpty()) {
        painter.fillRect(m_barRect, background);
        return;
    }
    const int percent = GetPercent();
    // At 25 percent a bar 43 wide is filled for 1075 / 100 = 10 pixels, rounded down, and the
    // other 33 get the background.
    const int w = percent * m_barRect.width() / 100;
    painter.fillRect(
        QRect(m_barRect.x() + w, m_barRect.y(), m_barRect.width() - w, m_barRect.height()), background);
    if (percent > 0) {
        const QColor fill = isEnabled()
            ? ColorToQColor(BlendColorsPercent(m_sbColorMin, m_sbColorMax, percent))
            : palette().color(QPalette::Disabled, QPalette::WindowText);
        painter.fillRect(QRect(m_barRect.x(), m_barRect.y(), w, m_barRect.height()), fill);
    }
}

void TCustomInput::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

// Qt can send change events before Init has run, hence the null test. On enabling, the spin's
// state is set again because SetReadOnly skips it while the input is disabled.
void TCustomInput::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (!m_edit)
        return;
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            m_spin->setEnabled(!m_readOnly);
        update();
    } else if (event->type() == QEvent::FontChange) {
        m_edit->setFont(font());
        UpdateLayout();
    }
}

void TCustomInput::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint p)
{
    // The start value is saved before the click moves the value; the release compares against it
    // to decide whether anything changed.
    if (button == Qt::LeftButton && m_showScrollbar && m_barRect.contains(p)) {
        SaveStartValue();
        SetValueFromBar(p.x());
        m_barDragging = true;
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, p.x(), p.y());
}

void TCustomInput::MouseMove(bool leftHeld, Qt::KeyboardModifiers shift, QPoint p)
{
    // The pointer need not stay on the bar during a drag: positions beyond either end are clamped
    // to that end.
    if (m_barDragging && leftHeld)
        SetValueFromBar(p.x());
    if (OnMouseMove)
        OnMouseMove(this, shift, p.x(), p.y());
}

void TCustomInput::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint p)
{
    // During the drag each new value was reported through OnChangeValue; OnAfterChanging follows
    // once, here, and is left out if the drag ended where it began.
    if (button == Qt::LeftButton && m_barDragging) {
        // Decided before the edit takes the focus: its entry renews the start value.
        const bool changed = ChangedSinceStart();
        m_barDragging = false;
        m_edit->setFocus(Qt::MouseFocusReason);
        if (changed)
            FireAfterChanging();
    }
    if (OnMouseUp)
        OnMouseUp(this, button, shift, p.x(), p.y());
}

void TCustomInput::mousePressEvent(QMouseEvent* event)
{
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TCustomInput::mouseMoveEvent(QMouseEvent* event)
{
    MouseMove(event->buttons() & Qt::LeftButton, event->modifiers(), event->position().toPoint());
}

void TCustomInput::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseUp(event->button(), event->modifiers(), p);
    // As with a button, a press that is released outside the input is no click.
    if (event->button() == Qt::LeftButton && rect().contains(p) && OnClick)
        OnClick(this);
}

// The base handler is not called, as it would treat the double click as another press. The second
// release still arrives and raises OnMouseUp and OnClick.
void TCustomInput::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TCustomInput::DoChangeValue()
{
    update();
    if (OnChangeValue)
        OnChangeValue(this);
}

void TCustomInput::FireAfterChanging()
{
    if (OnAfterChanging)
        OnAfterChanging(this);
}

// While the user is cancelling, the handler is not asked and the permission stays as the spin
// passed it in.
void TCustomInput::ForwardChanging(bool& AllowChange)
{
    if (!CancelPending() && OnChanging)
        OnChanging(this, AllowChange);
}

void TCustomInput::ForwardChangeText()
{
    update();
    if (OnChangeText)
        OnChangeText(this);
}

void TCustomInput::Beep() const
{
    PlaySoundType(m_soundOnError);
}

void TCustomInput::RefocusEdit()
{
    m_spin->RefocusAssociate();
}

void TCustomInput::EditEntered()
{
    // OnEnter is raised once per visit. A return of the focus after a refused exit finds the input
    // still entered, and a delivered entry is no real one; both still run EditEnter, which renews
    // the start value.
    if (!m_delivering && !m_entered) {
        m_entered = true;
        if (OnEnter)
            OnEnter(this);
    }
    EditEnter(m_edit);
}

void TCustomInput::EditExited()
{
    // A refused exit keeps the input entered; the focus is on its way back.
    if (m_delivering || m_spin->RefocusPending() || m_edit->hasFocus())
        return;
    // From here on the next entry counts as a new visit and raises OnEnter again.
    m_entered = false;
    if (OnExit)
        OnExit(this);
}

// The event is sent at once, so the edit goes through its focus-out handling while the real focus
// stays put. The counter tells EditEntered and EditExited not to raise OnEnter or OnExit, and
// being a counter it also copes with a delivery started inside another.
void TCustomInput::DeliverExit(QWidget* control)
{
    ++m_delivering;
    QFocusEvent exit(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(control, &exit);
    --m_delivering;
}

void TCustomInput::DeliverEnter(QWidget* control)
{
    ++m_delivering;
    QFocusEvent enter(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(control, &enter);
    --m_delivering;
}

void TCustomInput::UpDownClick(QObject*, TUDBtnType Button)
{
    if (OnBtnClick)
        OnBtnClick(this, Button);
}

void TCustomInput::EditEnter(QObject*)
{
    SaveStartValue();
}

void TCustomInput::EditExit(QObject*) { }

void TCustomInput::EditKeyDown(QObject*, int& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TCustomInput::EditKeyPress(QObject*, QChar& Key)
{
    // Return belongs to the dialog's default button or action, which checks the input itself;
    // the input's own Return handling would report a range error a second time.
    if (Key == u'\r')
        if (TForm* form = ParentTForm(this); form && form->HasDefault())
            return;
    // The handler receives the key by reference and runs first, so one that changes Return to
    // something else also prevents the confirmation below.
    if (OnKeyPress)
        OnKeyPress(this, Key);
    // Return confirms: the value is reported and becomes the one Escape goes back to. The
    // spin keeps its position until the edit is left.
    if (Key == u'\r' && ValidateInput() && ChangedSinceStart()) {
        // ValidateInput has to come before the comparison, as it may rewrite the text, such as an
        // empty one to Min, and the rewritten value is the one to compare.
        DoChangeValue();
        CommitValue();
    }
}

void TCustomInput::EditKeyUp(QObject*, int& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
    // With this option, releasing Return runs the same check and report as leaving the edit,
    // though the focus does not move.
    if (m_acceptReturn && (Key == Qt::Key_Return || Key == Qt::Key_Enter))
        EditExit(m_edit);
}

// ---- shared by the integer and the float input -------------------------------------------

// What the integer and the float input do alike, written once over the value type; each input
// reaches its edit and spin through Edit() and UpDown().
struct TTypedInputLogic {
    // The spin is updated first and the edit is then given the bound the spin holds, so the two
    // agree. With AutoRange a position of 3 and a new minimum of 5 gives 5 and a change event;
    // otherwise the position is left for the range check to find.
    template <class TInput, class T> static void SetMin(TInput& input, T value)
    {
        auto* upDown = input.UpDown();
        upDown->SetMin(value);
        if (input.AutoRange() && upDown->Position() < upDown->Min()) {
            upDown->SetPosition(upDown->Min());
            input.DoChangeValue();
        }
        input.Edit()->SetMinValue(upDown->Min());
        if (input.ShowScrollbar())
            input.update();
    }

    template <class TInput, class T> static void SetMax(TInput& input, T value)
    {
        auto* upDown = input.UpDown();
        upDown->SetMax(value);
        if (input.AutoRange() && upDown->Position() > upDown->Max()) {
            upDown->SetPosition(upDown->Max());
            input.DoChangeValue();
        }
        input.Edit()->SetMaxValue(upDown->Max());
        if (input.ShowScrollbar())
            input.update();
    }

    // Without a handler, or while the user is cancelling, the change is allowed.
    template <class TInput, class T> static bool CanChangeTo(TInput& input, T newValue)
    {
        bool allow = true;
        if (!input.CancelPending() && input.OnBeforeChanging)
            input.OnBeforeChanging(&input, allow, newValue);
        return allow;
    }

    // An accepted exit reports the value even if it did not change; a refused one sends the focus
    // back. When cancelling, neither happens, so a bad text cannot keep the user from the cancel
    // button.
    template <class TInput> static void EditExit(TInput& input)
    {
        if (input.CancelPending() || TCustomNumEdit::FocusReturning())
            return;
        if (input.ValidateInput())
            input.DoChangeValue();
        else
            input.RefocusEdit();
    }

    // Escape goes back to the committed value where the dialog has no cancel button (else it
    // is the dialog's); Page Up and Page Down jump to the bounds.
    template <class TInput>
    static void EditKeyDown(TInput& input, QObject* Sender, int& Key, TShiftState Shift)
    {
        if (Key == Qt::Key_Escape && !FormHasCancel(&input, input.CancelButton())) {
            // The key is zeroed and the method returns, so the input's OnKeyDown does not see an
            // Escape that was used up here.
            input.RevertValue();
            Key = 0;
            return;
        }
        if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown) {
            const auto target = Key == Qt::Key_PageUp ? input.Max() : input.Min();
            if (input.CanChangeTo(target)) {
                auto* upDown = input.UpDown();
                // The position is compared around the move, so Page Up at the maximum reports
                // nothing.
                const auto before = upDown->StoredPosition();
                upDown->SetPosition(target);
                if (upDown->StoredPosition() != before) {
                    input.DoChangeValue();
                    input.FireAfterChanging();
                }
            }
        }
        // The qualified name is essential: an ordinary call would reach the derived override,
        // which calls this template again without end. After a jump the handler still gets the
        // key.
        input.TCustomInput::EditKeyDown(Sender, Key, Shift);
    }

    // The range check of a text that is not blank: a value out of range is reported to
    // OnRangeError, else beeped at and, with AutoRange, pulled to the nearest bound.
    template <class TInput> static bool CheckRange(TInput& input)
    {
        // For a range of 0 to 100 and a text of 150, a handler is told and the check fails, even
        // with AutoRange. Without a handler there is a beep; AutoRange then writes 100 into the
        // edit and the check passes, otherwise it fails.
        const auto value = input.Value();
        if (value >= input.Min() && value <= input.Max())
            return true;
        if (input.OnRangeError) {
            input.FireRangeError(value);
            return false;
        }
        input.Beep();
        if (!input.AutoRange())
            return false;
        input.Edit()->SetValue(value < input.Min() ? input.Min() : input.Max());
        return true;
    }

    // Unlike CheckRange this neither beeps nor alters the text. With a range of 10 to 99 and
    // IgnoreBelowMin set, 5 passes silently while 100 is still reported.
    template <class TInput> static void ReportRange(TInput& input, bool IgnoreBelowMin)
    {
        if (!input.OnRangeError)
            return;
        const auto value = input.Value();
        if (value > input.Max() || (!IgnoreBelowMin && value < input.Min()))
            input.FireRangeError(value);
    }
};

// ---- TIntInput --------------------------------------------------------------------------

TIntInput::TIntInput(QWidget* parent)
    : TCustomInput(parent)
    , m_numEdit(new TNumEdit(this))
    , m_upDown(new TUpDownInt(this))
{
    m_numEdit->SetCheckRange(true);
    m_numEdit->SetThousands(false);
    m_upDown->OnBeforeChanging = [this](QObject*, bool& allow, int newValue) {
        if (!CancelPending() && OnBeforeChanging)
            OnBeforeChanging(this, allow, newValue);
    };
    Init(m_numEdit, m_upDown);
}

// Read from the edit, so a number being typed counts without waiting for the spin.
int TIntInput::Value() const
{
    return m_numEdit->Value();
}

// Moves the value without committing it, which lets Escape undo a drag on the bar. Where blanks
// are allowed and stand for INT_MAX, that value is shown as an empty text.
void TIntInput::SetValueInternal(int value)
{
    const bool blank = m_numEdit->BlankAllowed() && m_numEdit->BlankIsMaxInt() && value == INT_MAX;
    int position = blank ? 0 : value;
    // std::clamp requires that Min is not above Max.
    if (AutoRange())
        position = std::clamp(position, m_upDown->Min(), m_upDown->Max());
    m_upDown->SetPosition(position);
    update();
    // The text is emptied last, because setting the position writes a number into the edit.
    if (blank)
        SetText(QString());
}

void TIntInput::SetValue(int value)
{
    SetValueInternal(value);
    // For a blank this keeps INT_MAX, not the substitute position, and RevertValue recognises the
    // blank by it.
    m_committedValue = value;
}

int TIntInput::Min() const
{
    return m_upDown->Min();
}

void TIntInput::SetMin(int value)
{
    TTypedInputLogic::SetMin(*this, value);
    FitWidthToValues();
}

int TIntInput::Max() const
{
    return m_upDown->Max();
}

void TIntInput::SetMax(int value)
{
    TTypedInputLogic::SetMax(*this, value);
    FitWidthToValues();
}

void TIntInput::SetIncrement(int value)
{
    m_upDown->SetIncrement(value);
}

void TIntInput::SetBlankIsMaxInt(bool on)
{
    m_numEdit->SetBlankIsMaxInt(on);
}

bool TIntInput::CanChangeTo(int newValue)
{
    return TTypedInputLogic::CanChangeTo(*this, newValue);
}

void TIntInput::UpDownClick(QObject* Sender, TUDBtnType Button)
{
    if (!m_numEdit->hasFocus()) {
        m_numEdit->setFocus(Qt::OtherFocusReason);
        m_numEdit->SetTextFromValue(m_numEdit->Value(), false);
    }
    TCustomInput::UpDownClick(Sender, Button);
}

// Where no blank is allowed, an empty text becomes 0 on entry, or the nearest bound with
// AutoRange: 5 for a range of 5 to 10.
void TIntInput::EditEnter(QObject* Sender)
{
    TCustomInput::EditEnter(Sender);
    if (m_numEdit->text().trimmed().isEmpty() && !m_numEdit->BlankAllowed())
        SetValue(0);
}

void TIntInput::EditExit(QObject*)
{
    TTypedInputLogic::EditExit(*this);
}

void TIntInput::EditKeyDown(QObject* Sender, int& Key, TShiftState Shift)
{
    TTypedInputLogic::EditKeyDown(*this, Sender, Key, Shift);
}

void TIntInput::FireRangeError(int value)
{
    if (OnRangeError)
        OnRangeError(this, QString::number(Min()), QString::number(Max()), QString::number(value));
}

bool TIntInput::ValidateInput()
{
    if (m_numEdit->BlankAllowed() && m_numEdit->text().isEmpty())
        return true;
    // The test above lets through a wholly empty text; one of spaces alone ends up here even if
    // blanks are allowed. Min is written to the edit alone, so the committed value stays.
    if (m_numEdit->text().trimmed().isEmpty())
        m_numEdit->SetValue(Min());
    return TTypedInputLogic::CheckRange(*this);
}

bool TIntInput::GetArrowKeys() const
{
    return m_upDown->ArrowKeys();
}

void TIntInput::SetArrowKeys(bool on)
{
    m_upDown->SetArrowKeys(on);
}

bool TIntInput::GetBlankAllowed() const
{
    return m_numEdit->BlankAllowed();
}

void TIntInput::SetBlankAllowed(bool on)
{
    m_numEdit->SetBlankAllowed(on);
}

bool TIntInput::GetThousands() const
{
    return m_numEdit->Thousands();
}

void TIntInput::SetThousands(bool on)
{
    m_numEdit->SetThousands(on);
    FitWidthToValues();
}

bool TIntInput::GetWrap() const
{
    return m_upDown->Wrap();
}

void TIntInput::SetWrap(bool on)
{
    m_upDown->SetWrap(on);
}

int TIntInput::GetPercent() const
{
    // In 64 bits: a range over all of int overflows 32.
    const qint64 range = qint64(Max()) - Min();
    if (range == 0)
        return 0;
    // With a range of -10 to 30, a value of 0 gives 10 * 100 / 40 = 25. The text may hold a number
    // outside the range while it is being typed, hence the clamp.
    const qint64 percent = (qint64(Value()) - Min()) * 100 / range;
    return int(std::clamp<qint64>(percent, 0, 100));
}

// With 0 to 10 and a bar 40 wide, 10 pixels in gives 2.5, which nearbyint takes to the even 2 in
// the default rounding mode. Neighbouring pixels often give the same number, so a change is
// reported just when the value differs.
void TIntInput::SetValueFromBar(int X)
{
    const double range = double(qint64(Max()) - Min());
    const qint64 offset = qint64(std::nearbyint(range * double(BarFraction(BarRect(), X))));
    const int next = int(std::clamp<qint64>(offset + Min(), INT_MIN, INT_MAX));
    const int old = Value();
    if (!CanChangeTo(next))
        return;
    SetValueInternal(next);
    if (Value() != old)
        DoChangeValue();
}

// Reads an optional sign and the digits after it and ignores the rest: "12abc" gives 12 and "abc"
// clears the edit.
void TIntInput::SetText(const QString& value)
{
    const QString text = value.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 number = 0;
    const qsizetype digitsStart = i;
    // The number stops growing at 2147483648, one above INT_MAX, so long input cannot overflow the
    // 64 bits. That extra one lets "-2147483648" reach INT_MIN, while the same digits without a
    // sign are clamped to INT_MAX.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        number = std::min<qint64>(number * 10 + (text[i].unicode() - u'0'), qint64(INT_MAX) + 1);
    if (i == digitsStart)
        m_numEdit->clear();
    else
        m_upDown->SetPosition(int(std::clamp<qint64>(negative ? -number : number, INT_MIN, INT_MAX)));
    TCustomInput::SetText(value);
}

bool TIntInput::IsInputAcceptable()
{
    return m_upDown->IsAcceptable();
}

void TIntInput::ReportRange(bool IgnoreBelowMin)
{
    TTypedInputLogic::ReportRange(*this, IgnoreBelowMin);
}

void TIntInput::RevertValue()
{
    const bool blank = m_numEdit->BlankAllowed() && m_numEdit->BlankIsMaxInt() && m_committedValue == INT_MAX;
    m_upDown->SetPosition(blank ? 0 : m_committedValue);
    // The committed blank is restored as a blank, not as the bound the position clamps to.
    if (blank)
        m_upDown->SetAssociateText(QString());
    update();
}

// ---- TFloatInput ------------------------------------------------------------------------

TFloatInput::TFloatInput(QWidget* parent)
    : TCustomInput(parent)
    , m_floatEdit(new TFloatEdit(this))
    , m_upDown(new TUpDownFloat(this))
{
    m_floatEdit->SetCheckRange(true);
    m_floatEdit->SetThousands(false);
    // Edit and spin each keep a precision of their own, so both have to be set together, as
    // SetPrecision does later.
    m_floatEdit->SetPrecision(2);
    m_upDown->SetPrecision(2);
    m_upDown->OnBeforeChanging = [this](QObject*, bool& allow, double newValue) {
        if (!CancelPending() && OnBeforeChanging)
            OnBeforeChanging(this, allow, newValue);
    };
    Init(m_floatEdit, m_upDown);
    // The first text shows the decimals of the edit's format.
    m_floatEdit->SetValue(m_upDown->StoredPosition());
}

double TFloatInput::Value() const
{
    return m_floatEdit->Value();
}

void TFloatInput::SetValueInternal(double value)
{
    // NaN would pass through std::clamp unchanged, as its comparisons are false; SetValue replaces
    // it before coming here.
    if (AutoRange())
        value = std::clamp(value, m_upDown->Min(), m_upDown->Max());
    m_upDown->SetPosition(value);
    update();
}

void TFloatInput::SetValue(double value)
{
    // No number is the range's default: 0 where the range holds it, else the bound nearer.
    if (std::isnan(value))
        value = std::clamp(0.0, Min(), Max());
    SetValueInternal(value);
    m_committedValue = value;
}

double TFloatInput::Min() const
{
    return m_upDown->Min();
}

void TFloatInput::SetMin(double value)
{
    TTypedInputLogic::SetMin(*this, value);
    FitWidthToValues();
}

double TFloatInput::Max() const
{
    return m_upDown->Max();
}

void TFloatInput::SetMax(double value)
{
    TTypedInputLogic::SetMax(*this, value);
    FitWidthToValues();
}

void TFloatInput::SetIncrement(double value)
{
    m_upDown->SetIncrement(value);
}

TPrecision TFloatInput::Precision() const
{
    return m_floatEdit->Precision();
}

// The input belongs to the parent, or to the caller if that is null. With AutoRange off, a value
// out of range fails the check and is not pulled to a bound.
TFloatInput* NewFloatInput(QWidget* parent, const char* name, double min, double max, double step, int decimals)
{
    auto* input = new TFloatInput(parent);
    input->setObjectName(QLatin1String(name));
    input->SetMin(min);
    input->SetMax(max);
    input->SetIncrement(step);
    input->SetPrecision(TPrecision(decimals));
    input->SetAutoRange(false);
    return input;
}

void TFloatInput::SetPrecision(TPrecision precision)
{
    m_floatEdit->SetPrecision(precision);
    m_upDown->SetPrecision(precision);
    FitWidthToValues();
}

bool TFloatInput::CanChangeTo(double newValue)
{
    return TTypedInputLogic::CanChangeTo(*this, newValue);
}

void TFloatInput::UpDownClick(QObject* Sender, TUDBtnType Button)
{
    if (!m_floatEdit->hasFocus())
        m_floatEdit->setFocus(Qt::OtherFocusReason);
    TCustomInput::UpDownClick(Sender, Button);
}

// An empty text is filled with Min through SetValue, so Min also becomes the committed value that
// Escape restores.
void TFloatInput::EditEnter(QObject* Sender)
{
    TCustomInput::EditEnter(Sender);
    if (m_floatEdit->text().trimmed().isEmpty())
        SetValue(Min());
}

void TFloatInput::EditExit(QObject*)
{
    TTypedInputLogic::EditExit(*this);
}

void TFloatInput::EditKeyDown(QObject* Sender, int& Key, TShiftState Shift)
{
    TTypedInputLogic::EditKeyDown(*this, Sender, Key, Shift);
}

// Bounds and value go through the edit's own format, so the message shows them as the user sees
// them in the input.
void TFloatInput::FireRangeError(double value)
{
    if (OnRangeError)
        OnRangeError(this, m_floatEdit->FormatValue(Min()), m_floatEdit->FormatValue(Max()),
            m_floatEdit->FormatValue(value));
}

bool TFloatInput::ValidateInput()
{
    // A float input has no blank: an empty text becomes Min.
    if (m_floatEdit->text().trimmed().isEmpty())
        m_floatEdit->SetValue(Min());
    return TTypedInputLogic::CheckRange(*this);
}

bool TFloatInput::GetArrowKeys() const
{
    return m_upDown->ArrowKeys();
}

void TFloatInput::SetArrowKeys(bool on)
{
    m_upDown->SetArrowKeys(on);
}

bool TFloatInput::GetBlankAllowed() const
{
    return m_floatEdit->BlankAllowed();
}

void TFloatInput::SetBlankAllowed(bool on)
{
    m_floatEdit->SetBlankAllowed(on);
}

bool TFloatInput::GetThousands() const
{
    return m_floatEdit->Thousands();
}

void TFloatInput::SetThousands(bool on)
{
    m_floatEdit->SetThousands(on);
    FitWidthToValues();
}

bool TFloatInput::GetWrap() const
{
    return m_upDown->Wrap();
}

void TFloatInput::SetWrap(bool on)
{
    m_upDown->SetWrap(on);
}

int TFloatInput::GetPercent() const
{
    const double percent = (Value() - Min()) * 100 / (Max() - Min());
    // Equal bounds divide by zero and give NaN or infinity, which count as 0. Other results are
    // rounded, where the integer input cuts off: 2 in a range of 0 to 3 is 67 here and 66 there.
    if (!std::isfinite(percent))
        return 0;
    return int(std::nearbyint(std::clamp(percent, 0.0, 100.0)));
}

void TFloatInput::SetValueFromBar(int X)
{
    // For a range of 0 to 2, a quarter of the bar gives 0.5. OnBeforeChanging is handed the number
    // as calculated, with no rounding to the precision.
    const double next = (Max() - Min()) * double(BarFraction(BarRect(), X)) + Min();
    const double old = Value();
    if (!CanChangeTo(next))
        return;
    SetValueInternal(next);
    if (Value() != old)
        DoChangeValue();
}

void TFloatInput::SetText(const QString& value)
{
    const std::string text = value.trimmed().toStdString();
    const char* first = text.c_str();
    const char* last = first + text.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (first != last && *first == '+')
        ++first;
    double number = 0;
    // The parse ignores the locale, so the decimal sign is a point. The whole text has to be a
    // number: "1.5x" clears the edit, as do "inf", which parses but is not finite, and "1e999",
    // which is out of range.
    const auto [end, error] = std::from_chars(first, last, number);
    if (text.empty() || error != std::errc() || end != last || !std::isfinite(number))
        m_floatEdit->clear();
    else
        m_upDown->SetPosition(number);
    TCustomInput::SetText(value);
}

bool TFloatInput::IsInputAcceptable()
{
    return m_upDown->IsAcceptable();
}

void TFloatInput::ReportRange(bool IgnoreBelowMin)
{
    TTypedInputLogic::ReportRange(*this, IgnoreBelowMin);
}

void TFloatInput::RevertValue()
{
    m_upDown->SetPosition(m_committedValue);
    update();
}

// ---- The dialog routines ----------------------------------------------------------------

bool CheckInputOnExit(QWidget* Control)
{
    if (TCustomInput* input = InputOf(Control)) {
        // An accepted input is delivered its exit at once, so the value has been reported when the
        // caller goes on. A refused one gets it from the event loop, so its error handling runs
        // after the caller has seen the false result.
        const bool ok = input->IsInputAcceptable();
        if (ok)
            input->DeliverExit(Control);
        else
            Post(input, Control, TPosted::Exit);
        return ok;
    }
    // A TNumUpDown follows the same pattern but is no TCustomInput, so its events are sent
    // directly. Any other control has nothing to check and passes.
    auto* upDown = Control ? qobject_cast<TNumUpDown*>(Control->parentWidget()) : nullptr;
    if (!upDown)
        return true;
    const bool ok = upDown->IsInputAcceptable();
    if (ok) {
        QFocusEvent exit(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(Control, &exit);
    } else {
        QMetaObject::invokeMethod(
            upDown,
            [target = QPointer<QWidget>(Control)] {
                if (!StillFocusedInItsWindow(target))
                    return;
                QFocusEvent exit(QEvent::FocusOut, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(target, &exit);
            },
            Qt::QueuedConnection);
    }
    return ok;
}

void CancelInputOnExit(QWidget* Control)
{
    TCustomInput* input = InputOf(Control);
    if (!input)
        return;
    // The value is put back before the queued exit runs, so the exit check meets the committed
    // value and not the abandoned text.
    input->RevertValue();
    Post(input, Control, TPosted::Exit);
}

// The queued entry renews the start value, so later changes are measured from the present text;
// OnEnter is not raised.
void ReenterInput(QWidget* Control)
{
    if (TCustomInput* input = InputOf(Control))
        Post(input, Control, TPosted::Enter);
}
