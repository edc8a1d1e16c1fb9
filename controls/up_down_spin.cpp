/*
 * Moves an integer or a floating-point position up and down with two arrow buttons and keeps it in
 * step with an associated edit. A step or a commit starts from the value the edit shows, not from
 * m_position, asks CanChange, stores the result and writes it back through WriteText. The base
 * class owns the binding, the focus tracking and the press bookkeeping, while the two typed
 * classes supply reading, writing and stepping. TTypedUpDownLogic holds the checks they share.
 * Typed text stays uncommitted until the edit loses the focus, when AssociateExit stores it and
 * reports the change.
 */
#include "controls/up_down_spin.h"

#include "base/formatting.h"
#include "base/rounding.h"
#include "controls/form_helpers.h"
#include "controls/num_edit.h"
#include "controls/spin_btn.h"
#include "platform/filer/exceptions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

#include <climits>
#include <cmath>

namespace {

// Deactivating the window or opening a menu leaves the associate the focused control.
bool IsFocusMove(const QEvent* event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// ---- TCustomUpDownSpin ------------------------------------------------------------------

TCustomUpDownSpin::TCustomUpDownSpin(QWidget* parent)
    : QWidget(parent)
    , m_upButton(new TSpinBtn(TSpinBtn::dirUp, this))
    , m_downButton(new TSpinBtn(TSpinBtn::dirDown, this))
{
    setFocusPolicy(Qt::NoFocus);
    resize(13, 20);
    for (TSpinBtn* button : { m_downButton, m_upButton }) {
        const bool up = button == m_upButton;
        // Press and release bracket a run of steps, so OnChangeValue can fire at each step while
        // OnAfterChanging waits for the end of the run.
        button->OnPress = [this](QObject*, int) { BeginPress(); };
        button->OnRelease = [this](QObject*, int) { EndPress(); };
        button->OnClick = [this, up](QObject*) { Step(up); };
        // The button reports positions relative to itself; adding its own offset turns them into
        // coordinates of this widget, which is the Sender the handler sees.
        button->OnMouseDown
            = [this, button](QObject*, Qt::MouseButton which, Qt::KeyboardModifiers shift, int x, int y) {
                  if (OnMouseDown)
                      OnMouseDown(this, which, shift, x + button->x(), y + button->y());
              };
        button->OnMouseUp
            = [this, button](QObject*, Qt::MouseButton which, Qt::KeyboardModifiers shift, int x, int y) {
                  if (OnMouseUp)
                      OnMouseUp(this, which, shift, x + button->x(), y + button->y());
              };
    }
    LayoutButtons();
}

TCustomUpDownSpin::~TCustomUpDownSpin()
{
    // Takes the event filter off the edit and drops the text connection while this object is still
    // whole.
    Unhook();
}

void TCustomUpDownSpin::LayoutButtons()
{
    // The themed look: two halves without a gap.
    const int h = height() / 2;
    m_upButton->setGeometry(0, 0, width(), h);
    m_downButton->setGeometry(0, height() - h, width(), h);
}

void TCustomUpDownSpin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutButtons();
}

void TCustomUpDownSpin::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A switch between left-to-right and right-to-left mirrors the layout, so the arrows change to
    // the other side of the edit.
    if (event->type() == QEvent::LayoutDirectionChange)
        SetAlignButton(m_alignButton == udRight ? udLeft : udRight);
}

void TCustomUpDownSpin::SetAlignButton(TUDAlignButton align)
{
    if (align == m_alignButton)
        return;
    m_alignButton = align;
    PlaceBesideAssociate();
}

void TCustomUpDownSpin::PlaceBesideAssociate()
{
    if (!m_associate)
        return;
    const QRect buddy = m_associate->geometry();
    // Only x changes; y and both sizes stay as they are. With an associate at x 100 and 50 wide, a
    // 13 wide spin goes to 150 on the right or to 87 on the left.
    move(m_alignButton == udRight ? buddy.x() + buddy.width() : buddy.x() - width(), y());
}

void TCustomUpDownSpin::Unhook()
{
    if (m_associate)
        m_associate->removeEventFilter(this);
    disconnect(m_changeConnection);
    m_associate = nullptr;
}

// Binds a new associate or, with null, just releases the old one. A widget of another parent, a
// spin of the same kind, a tree or list view and a data-aware edit are refused silently, which
// leaves no associate at all. A widget that is no QLineEdit is accepted but merely positioned
// against: it gets no text, filter or connection.
void TCustomUpDownSpin::SetAssociate(QWidget* associate)
{
    // This check comes before Unhook, so the exception leaves the present binding intact.
    // IsSameKind limits it to spins of the same value type; an integer and a float spin may hold
    // the same edit.
    if (associate && parentWidget()) {
        const auto siblings = parentWidget()->findChildren<TCustomUpDownSpin*>(Qt::FindDirectChildrenOnly);
        for (const TCustomUpDownSpin* other : siblings)
            if (other != this && other->m_associate == associate && IsSameKind(other))
                throw Exception(Format(QStringLiteral("%s ist bereits mit %s verknüpft"),
                    associate->objectName(), other->objectName()));
    }
    Unhook();
    m_associateFocused = false;
    if (!associate || associate->parentWidget() != parentWidget() || IsSameKind(associate)
        || qobject_cast<QTreeView*>(associate) || qobject_cast<QListView*>(associate)
        || IsDataAwareEdit(associate))
        return;
    m_associate = associate;
    if (auto* edit = qobject_cast<QLineEdit*>(associate)) {
        // The text is written before the signal is connected, so this first write cannot arrive in
        // AssociateTextChanged and count as typing.
        Updating([&] { edit->setText(PositionText()); });
        associate->installEventFilter(this);
        if (auto* numEdit = qobject_cast<TCustomNumEdit*>(edit))
            m_changeConnection
                = connect(numEdit, &TCustomNumEdit::Changed, this, &TCustomUpDownSpin::AssociateTextChanged);
        else
            m_changeConnection
                = connect(edit, &QLineEdit::textChanged, this, &TCustomUpDownSpin::AssociateTextChanged);
        // An edit that already has the focus sends no FocusIn for the new filter to see, so the
        // flag is taken from its present state.
        m_associateFocused = associate->hasFocus();
    }
    PlaceBesideAssociate();
}

void TCustomUpDownSpin::AssociateTextChanged()
{
    // A change counts as typed when the edit has the focus and the spin is not writing the text
    // itself. SetValueChecked later relies on m_textTyped to decide whether a commit is reported.
    if (!m_associateFocused || m_updatingText)
        return;
    m_textTyped = true;
    if (OnChangeText)
        OnChangeText(this);
}

void TCustomUpDownSpin::Click(TUDBtnType button)
{
    if (OnClick)
        OnClick(this, button);
    // The associate is tested after OnClick because the handler may have unbound it.
    if (m_associate && !m_associate->hasFocus())
        m_associate->setFocus(Qt::OtherFocusReason);
}

void TCustomUpDownSpin::BeginPress()
{
    // A held arrow key calls this again at each repeat; the guard keeps the value from the first
    // press as the one EndPress compares with.
    if (m_pressing)
        return;
    m_pressStartValue = ShownAsDouble();
    m_pressing = true;
}

void TCustomUpDownSpin::EndPress()
{
    // Cleared before the handler runs, so a step made inside it counts as outside the press.
    // Holding an arrow from 5 to 9 gives one OnAfterChanging, and a run that returns to its start
    // gives none.
    m_pressing = false;
    if (ShownAsDouble() != m_pressStartValue && OnAfterChanging)
        OnAfterChanging(this);
}

// Reports the outcome of a step by comparing shown values, so a vetoed step or one stopped at a
// bound stays silent.
void TCustomUpDownSpin::FinishStep(double old)
{
    const double shown = ShownAsDouble();
    if (shown != old && OnChangeValue)
        OnChangeValue(this);
    // The value is read again because OnChangeValue may have altered it. The comparison is with
    // the start of the latest press, not with old.
    if (!m_pressing && ShownAsDouble() != m_pressStartValue && OnAfterChanging)
        OnAfterChanging(this);
}

void TCustomUpDownSpin::RefocusAssociate()
{
    if (m_refocusPending || !m_associate)
        return;
    // Further requests are ignored until the event loop runs the queued reset, so several vetoes
    // in a row ask for the focus once.
    m_refocusPending = true;
    QMetaObject::invokeMethod(
        this, [this] { m_refocusPending = false; }, Qt::QueuedConnection);
    TCustomNumEdit::ReturnFocusLater(m_associate);
}

void TCustomUpDownSpin::SetAssociateText(const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_associate.data()))
        Updating([&] { edit->setText(text); });
}

bool TCustomUpDownSpin::AssociateIsBlank() const
{
    const auto* edit = qobject_cast<const TCustomNumEdit*>(m_associate.data());
    // Without a TCustomNumEdit that permits blanks this is false, and an empty text is then
    // committed as 0 through Position.
    return edit && edit->BlankAllowed() && edit->text().isEmpty();
}

void TCustomUpDownSpin::AssociateExit(QFocusEvent* event)
{
    // Cleared first, so that text written during the commit is not mistaken for typing.
    m_associateFocused = false;
    QObject* associate = m_associate;
    // A blank the edit permits stays blank: committing would write a number into it.
    if (AssociateChecksRange()) {
        // An edit that checks its own range must see the typed text unchanged, so it gets the
        // event first and the commit does not clamp. Otherwise the value is clamped and written
        // first, and the edit then handles the focus loss with the final text. Calling event()
        // directly bypasses the event filters, so this does not come back into eventFilter.
        associate->event(event);
        if (AssociateIsBlank())
            m_textTyped = false;
        else
            CommitShown(false);
    } else {
        if (AssociateIsBlank())
            m_textTyped = false;
        else
            CommitShown(true);
        associate->event(event);
    }
    if (OnAssociateExited)
        OnAssociateExited(this);
}

bool TCustomUpDownSpin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_associate)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!m_arrowKeys || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
            break;
        TSpinBtn* button = key->key() == Qt::Key_Up ? m_upButton : m_downButton;
        if (event->type() == QEvent::KeyPress) {
            // A disabled spin ignores the press, so m_pressing stays false and the later release
            // skips EndPress.
            if (!isEnabled())
                break;
            BeginPress();
            button->SetState(TSpinBtn::stPressed);
            Step(key->key() == Qt::Key_Up);
        } else if (!key->isAutoRepeat()) {
            // A held key repeats as release/press pairs; only the real release ends the press.
            button->SetState(button->MouseInside() && isEnabled() ? TSpinBtn::stHot
                    : isEnabled()                                 ? TSpinBtn::stNormal
                                                                  : TSpinBtn::stDisabled);
            if (m_pressing)
                EndPress();
        }
        break;
    }
    case QEvent::FocusIn:
        // Also the focus a window brings when it opens or comes back with the edit focused:
        // what is typed then is typed into the edit as well.
        m_associateFocused = true;
        break;
    case QEvent::FocusOut:
        if (IsFocusMove(event)) {
            AssociateExit(static_cast<QFocusEvent*>(event));
            // AssociateExit has already delivered the event to the edit; passing it on would make
            // the edit handle the focus loss twice.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- shared by the integer and the float spin ---------------------------------------------

// What the integer and the float spin do alike, written once over the value type.
struct TTypedUpDownLogic {
    template <class TSpin, class T> static bool CanChange(TSpin& spin, T newValue)
    {
        bool allow = true;
        if (spin.OnChanging)
            spin.OnChanging(&spin, allow);
        // A veto from OnChanging is final: OnBeforeChanging, which also learns the new value, is
        // then not asked.
        if (allow && spin.OnBeforeChanging)
            spin.OnBeforeChanging(&spin, allow, newValue);
        return allow;
    }

    template <class TSpin> static bool IsAcceptable(TSpin& spin)
    {
        const auto shown = spin.Position();
        // The range is tested first, so the change handlers run just for a value inside it. They
        // do run here, although nothing is changed.
        return shown >= spin.m_min && shown <= spin.m_max && spin.CanChange(shown);
    }

    // Stores and writes the value if CanChange agrees; on a veto the text stays and the focus is
    // sent back to the edit. Change events need typed text and a new value inside the range. With
    // 0 to 100 and an unclamped 150, the 150 is stored but not reported.
    template <class TSpin, class T> static void SetValueChecked(TSpin& spin, T value)
    {
        bool changed = false;
        if (spin.CanChange(value)) {
            // Must be worked out before the next line overwrites m_position.
            changed = value != spin.m_position && value >= spin.m_min && value <= spin.m_max;
            spin.m_position = value;
            spin.WriteText();
        } else {
            spin.RefocusAssociate();
        }
        if (spin.TextTyped()) {
            if (changed) {
                if (spin.OnChangeValue)
                    spin.OnChangeValue(&spin);
                if (spin.OnAfterChanging)
                    spin.OnAfterChanging(&spin);
            }
            spin.ClearTextTyped();
        }
    }

    template <class TSpin> static void CommitShown(TSpin& spin, bool clamp)
    {
        auto value = spin.Position();
        // std::clamp needs its low bound not above its high one; the inner max turns an inverted
        // range such as 10 to 5 into the single value 10.
        if (clamp)
            value = std::clamp(value, spin.m_min, std::max(spin.m_min, spin.m_max));
        spin.SetValueChecked(value);
    }
};

// ---- TCustomUpDownInt -------------------------------------------------------------------

TCustomUpDownInt::TCustomUpDownInt(QWidget* parent)
    : TCustomUpDownSpin(parent)
{
}

// Reads the edit without storing anything. Thousands separators are removed first, an empty text
// counts as 0, and a text that is no number or does not fit an int gives the last stored position.
int TCustomUpDownInt::Position() const
{
    auto* edit = qobject_cast<QLineEdit*>(m_associate.data());
    if (!edit)
        return m_position;
    QString text = edit->text().trimmed();
    text.remove(DefaultFormatSettings().ThousandSeparator);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : m_position;
}

void TCustomUpDownInt::SetPosition(int value)
{
    // Assigning the stored value again skips the clamp but still rewrites the text, which discards
    // whatever was typed. No change question is asked and OnChangeValue is not called.
    if (value != m_position)
        m_position = std::clamp(value, m_min, std::max(m_min, m_max));
    WriteText();
}

void TCustomUpDownInt::WriteText()
{
    auto* edit = qobject_cast<QLineEdit*>(m_associate.data());
    if (!edit)
        return;
    Updating([&] {
        if (auto* numEdit = qobject_cast<TNumEdit*>(edit))
            numEdit->SetValue(m_position);
        else
            edit->setText(QString::number(m_position));
    });
}

QString TCustomUpDownInt::PositionText() const
{
    return QString::number(m_position);
}

void TCustomUpDownInt::SetMin(int value)
{
    if (value == m_min)
        return;
    // A minimum above the maximum ends one below it: with a maximum of 100, 150 becomes 99. To
    // move 0 to 100 up to 200 to 300, set the maximum first. The subtraction is done in 64 bits so
    // that it cannot overflow.
    m_min = value > m_max ? SaturatedInt(qint64(m_max) - 1) : value;
}

void TCustomUpDownInt::SetMax(int value)
{
    if (value == m_max)
        return;
    // The mirror case: a maximum below the minimum ends one above it, so with a minimum of 0, -5
    // becomes 1. To move both bounds down, set the minimum first.
    m_max = value < m_min ? SaturatedInt(qint64(m_min) + 1) : value;
}

bool TCustomUpDownInt::IsSameKind(const QWidget* widget) const
{
    return qobject_cast<const TCustomUpDownInt*>(widget) != nullptr;
}

bool TCustomUpDownInt::AssociateChecksRange() const
{
    const auto* edit = qobject_cast<const TNumEdit*>(m_associate.data());
    return edit && edit->CheckRange();
}

bool TCustomUpDownInt::CanChange(int newValue)
{
    return TTypedUpDownLogic::CanChange(*this, newValue);
}

bool TCustomUpDownInt::IsAcceptable()
{
    return TTypedUpDownLogic::IsAcceptable(*this);
}

void TCustomUpDownInt::SetValueChecked(int value)
{
    TTypedUpDownLogic::SetValueChecked(*this, value);
}

void TCustomUpDownInt::CommitShown(bool clamp)
{
    TTypedUpDownLogic::CommitShown(*this, clamp);
}

// Shift multiplies the increment by ten and wins over Ctrl, which divides it by ten from an
// increment of 10 up, dropping the remainder: 25 gives 2. The sum is kept in 64 bits, so stepping
// near the int limits does not overflow before the range test.
void TCustomUpDownInt::Step(bool up)
{
    const TShiftState shift = GetCurrentShiftState();
    qint64 d = m_increment;
    if (shift & ssShift)
        d = qint64(m_increment) * 10;
    else if ((shift & ssCtrl) && m_increment >= 10)
        d = m_increment / 10;
    if (!up)
        d = -d;
    const int old = Position();
    qint64 next = qint64(old) + d;
    // Wrapping jumps to the opposite bound and does not carry the overshoot: with 0 to 100, 95
    // plus 10 passes 105 to WrapHook and continues at 0, not 5. Without Wrap the step stops at
    // 100.
    if (next < m_min || next > m_max) {
        if (Wrap())
            WrapHook(SaturatedInt(next));
        if (next < m_min)
            next = Wrap() ? m_max : m_min;
        else
            next = Wrap() ? m_min : m_max;
    }
    if (CanChange(int(next))) {
        m_position = int(next);
        WriteText();
    }
    // The click is reported even when the change was vetoed; FinishStep then finds the shown value
    // equal to old.
    Click(up ? btNext : btPrev);
    FinishStep(old);
}

// ---- TCustomUpDownFloat -----------------------------------------------------------------

TCustomUpDownFloat::TCustomUpDownFloat(QWidget* parent)
    : TCustomUpDownSpin(parent)
{
}

double TCustomUpDownFloat::Position() const
{
    if (auto* floatEdit = qobject_cast<TFloatEdit*>(m_associate.data()))
        return floatEdit->Value();
    auto* edit = qobject_cast<QLineEdit*>(m_associate.data());
    if (!edit)
        return m_position;
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    double value = 0;
    return TryReadUserNumber(text, value) ? value : m_position;
}

void TCustomUpDownFloat::SetPosition(double value)
{
    if (value != m_position)
        m_position = std::clamp(value, m_min, std::max(m_min, m_max));
    WriteText();
}

void TCustomUpDownFloat::WriteText()
{
    auto* edit = qobject_cast<QLineEdit*>(m_associate.data());
    if (!edit)
        return;
    Updating([&] {
        if (auto* floatEdit = qobject_cast<TFloatEdit*>(edit))
            floatEdit->SetValue(m_position);
        else if (auto* numEdit = qobject_cast<TNumEdit*>(edit))
            numEdit->SetValue(SaturatedInt(qint64(std::nearbyint(m_position))));
        else
            edit->setText(PositionText());
    });
}

QString TCustomUpDownFloat::PositionText() const
{
    return FormatFloatFixed(m_position, m_precision, false);
}

void TCustomUpDownFloat::SetPrecision(int precision)
{
    precision = std::clamp(precision, 0, 7);
    if (precision == m_precision)
        return;
    m_precision = precision;
    // The text is rebuilt from m_position, so typed but uncommitted text is replaced.
    WriteText();
}

void TCustomUpDownFloat::SetMin(double value)
{
    if (value == m_min)
        return;
    // The bounds are kept 1.0 apart here whatever the precision: with a maximum of 0.5, a minimum
    // of 2 becomes -0.5.
    m_min = value > m_max ? m_max - 1.0 : value;
}

void TCustomUpDownFloat::SetMax(double value)
{
    if (value == m_max)
        return;
    m_max = value < m_min ? m_min + 1.0 : value;
}

bool TCustomUpDownFloat::IsSameKind(const QWidget* widget) const
{
    return qobject_cast<const TCustomUpDownFloat*>(widget) != nullptr;
}

bool TCustomUpDownFloat::AssociateChecksRange() const
{
    const auto* edit = qobject_cast<const TFloatEdit*>(m_associate.data());
    return edit && edit->CheckRange();
}

bool TCustomUpDownFloat::CanChange(double newValue)
{
    return TTypedUpDownLogic::CanChange(*this, newValue);
}

bool TCustomUpDownFloat::IsAcceptable()
{
    return TTypedUpDownLogic::IsAcceptable(*this);
}

void TCustomUpDownFloat::SetValueChecked(double value)
{
    TTypedUpDownLogic::SetValueChecked(*this, value);
}

void TCustomUpDownFloat::CommitShown(bool clamp)
{
    TTypedUpDownLogic::CommitShown(*this, clamp);
}

void TCustomUpDownFloat::Step(bool up)
{
    const TShiftState shift = GetCurrentShiftState();
    // Ctrl steps by a tenth only where the tenth still shows in the decimals.
    const bool ctrlSteps = (m_precision == 0 && m_increment >= 10) || (m_precision == 1 && m_increment >= 1)
        || (m_precision == 2 && m_increment >= 0.1) || (m_precision == 3 && m_increment >= 0.01);
    double d = m_increment;
    // With two decimals an increment of 0.1 gives Ctrl steps of 0.01, but 0.05 would give 0.005,
    // so Ctrl then steps by the full 0.05. From four decimals up Ctrl has no effect.
    if (shift & ssShift)
        d = 10 * m_increment;
    else if ((shift & ssCtrl) && ctrlSteps)
        d = m_increment / 10;
    if (!up)
        d = -d;
    const double old = Position();
    double next = old + d;
    // A wrap lands on the opposite bound as in the integer spin, but no WrapHook is called here.
    if (next < m_min)
        next = Wrap() ? m_max : m_min;
    else if (next > m_max)
        next = Wrap() ? m_min : m_max;
    if (CanChange(next)) {
        m_position = next;
        WriteText();
    }
    Click(up ? btNext : btPrev);
    FinishStep(old);
}
