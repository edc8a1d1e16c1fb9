/*
 * Implements edits whose number lives only in their text: Value parses it on each call, and the
 * setters write it back formatted. A typed key passes OnKeyDown, the character filter and
 * OnKeyPress, then a change report goes out before the text is touched, and textChanged reports
 * the real change. When the focus leaves, the range check comes first, then OnExit, then the
 * rewrite of the text; a refused exit queues the return of the focus. The base class runs these
 * sequences, and the integer and float edits supply the reading, checking and formatting.
 */
#include "controls/num_edit.h"

#include "base/formatting.h"
#include "base/text_helpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The character a key stands for in the key filter: the control characters of Return,
// Backspace, Tab, Escape and Ctrl+letter, else the printable text; null for keys that are
// no character (arrows, Delete, Home, ...).
QChar CharOfKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(u'\r');
    case Qt::Key_Backspace:
        return QChar(u'\b');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar(u'\t');
    case Qt::Key_Escape:
        return QChar(char16_t(0x1B));
    default:
        break;
    }
    // Ctrl+letter becomes the control character 1 to 26, so Ctrl+H equals Backspace (8) and Ctrl+M
    // equals Return (13). Ctrl together with Alt is let through to the text below, because AltGr
    // can arrive that way.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return QChar(char16_t(event->key() - Qt::Key_A + 1));
        return QChar();
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return QChar();
}

bool IsFocusMove(Qt::FocusReason reason)
{
    // Deactivating the window or opening a menu keeps the edit the focused control.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// The lower bound is applied last and wins if the bounds are crossed: 50 with low 100 and high 10
// gives 100. That can happen while a caller moves the two bounds one after the other.
template <typename T> T Clamped(T value, T low, T high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

} // namespace

// Splits the value into a string of digits and a decimal exponent, rounds that string, then builds
// the integer part and the decimals from it. 1234.5 becomes the digits 12345 followed by ten
// zeros, with exponent 4, so four digits go before the decimal separator.
QString FormatFloatFixed(double value, int decimals, bool thousands)
{
    const TFormatSettings& settings = DefaultFormatSettings();
    // Infinity and NaN have no digits to split, and their text has no exponent to parse.
    if (!std::isfinite(value))
        return FloatToStrFixed(value, decimals, settings);
    decimals = Clamped(decimals, 0, 18);
    // 15 significant digits first, as the value was typed: 2.675 is 2.67499999... in binary.
    std::string digits;
    int exponent = 0; // value = 0.digits x 10^exponent
    if (value != 0) {
        char buf[64];
        const auto res
            = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
        const std::string text(buf, res.ptr);
        const auto e = text.find('e');
        for (size_t i = 0; i < e; ++i)
            if (text[i] != '.')
                digits += text[i];
        // Scientific form has one digit before the point, while exponent counts from 0.digits,
        // hence the + 1: 2.675 is written with e+00 and gets exponent 1.
        exponent = std::stoi(text.substr(e + 1)) + 1;
    }
    // The number of leading digits that survive the rounding. For 2.675 with 2 decimals it is 1 +
    // 2 = 3, the next digit is 5, and 267 becomes 268.
    const int keep = exponent + decimals;
    // Even the first digit lies more than one place beyond the last decimal shown, so the value
    // rounds to zero: 0.001 with 1 decimal has exponent -2 and keep -1.
    if (keep < 0) {
        digits.clear();
    } else if (static_cast<int>(digits.size()) > keep) {
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            // The carry ran past the first digit, so the number grows by one place: 9.996 with 2
            // decimals turns 999 into 1000 and exponent 1 into 2. It also covers keep 0, where
            // 0.06 with 1 decimal becomes 0.1.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[i];
            }
        }
    }
    // Positions outside the digit string read as 0. This supplies the zeros after the separator in
    // 0.05, where exponent is -1, and those past the 15 digits.
    const auto digitAt
        = [&](int i) { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0'; };
    QString integer;
    for (int i = 0; i < exponent; ++i)
        integer += QChar::fromLatin1(digitAt(i));
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    QString text;
    if (thousands) {
        const qsizetype n = integer.size();
        for (qsizetype i = 0; i < n; ++i) {
            // A separator goes in wherever the digits still to come are a multiple of three: in
            // 1234567 that is before the 2 and before the 5.
            if (i > 0 && (n - i) % 3 == 0)
                text += settings.ThousandSeparator;
            text += integer[i];
        }
    } else {
        text = integer;
    }
    // A negative value that rounds to zero gets no minus sign: -0.004 with 2 decimals shows plain
    // zeros.
    const bool nonZero = digits.find_first_not_of('0') != std::string::npos;
    if (value < 0 && nonZero)
        text.prepend(u'-');
    if (decimals > 0) {
        text += settings.DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            text += QChar::fromLatin1(digitAt(exponent + i));
    }
    return text;
}

// ---- TCustomNumEdit ---------------------------------------------------------------------

int TCustomNumEdit::WidthForValues() const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QString& text : ExtremeTexts())
        widest = std::max(widest, metrics.horizontalAdvance(text));
    const QMargins margins = textMargins();
    // A line edit keeps two pixels on either side of its text, and the cursor takes one.
    return widest + margins.left() + margins.right() + 2 * 2 + 1;
}

TCustomNumEdit::TCustomNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Text reaches the edit only through the key filter and the own paste.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    // Unlike textEdited, textChanged also fires for setText, so values set by code are reported
    // too.
    connect(this, &QLineEdit::textChanged, this, [this] { ReportChange(); });
}

void TCustomNumEdit::SetAlignment(TLeftRight alignment)
{
    m_alignment = alignment;
    setAlignment(
        (alignment == TLeftRight::taRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TCustomNumEdit::ReportChange()
{
    Q_EMIT Changed();
    if (OnChange)
        OnChange(this);
}

bool TCustomNumEdit::AcceptsExtraChar(QChar) const
{
    return false;
}

void TCustomNumEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    // A handler swallows the key by setting it to 0. Any other change it makes to the key has no
    // effect on what follows.
    if (OnKeyDown) {
        OnKeyDown(this, key, ShiftStateOf(event->modifiers()));
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QChar c = CharOfKey(event);
    // Ctrl+V does not get here: CharOfKey makes it character 22, which the filter below drops.
    if (c.isNull()) {
        // Keys that are no character edit and move as usual; Shift+Insert pastes our way.
        if (event->matches(QKeySequence::Paste)) {
            Paste();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool digit = c >= u'0' && c <= u'9';
    bool accepted = digit || c == u'-' || c == u'\b' || c == u'\r' || AcceptsExtraChar(c);
    if (c == u'-') {
        // A typed character replaces the selection, so its start is what counts. With all of 123
        // selected a minus is accepted; with the cursor behind the 1 it is not.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        accepted = start == 0;
    }
    if (!accepted) {
        // Escape still reaches the form (its cancel button); everything else ends here.
        if (c == QChar(char16_t(0x1B)))
            event->ignore();
        else
            event->accept();
        return;
    }
    // The branches below work with the character the handler leaves in c, and the filter is not
    // run on it again.
    if (OnKeyPress) {
        OnKeyPress(this, c);
        if (c.isNull()) {
            event->accept();
            return;
        }
    }
    // This runs for Return and Backspace as well, and also in a read-only edit, where no change of
    // the text follows.
    ReportChange();
    if (c == u'\r') {
        ReturnTyped();
        selectAll();
        event->ignore(); // the form's default button still sees Return
        return;
    }
    if (c == u'\b') {
        // Ctrl+H yields the same character, but its event is not a Backspace key press. The
        // deletion is therefore called directly, with its own read-only check.
        if (event->key() == Qt::Key_Backspace)
            QLineEdit::keyPressEvent(event);
        else if (!isReadOnly())
            backspace();
        event->accept();
        return;
    }
    InsertTyped(event, TypedChar(c));
}

void TCustomNumEdit::InsertTyped(QKeyEvent* event, QChar c)
{
    event->accept();
    if (isReadOnly() || c.isNull() || !c.isPrint())
        return;
    // Selected text is about to be replaced and does not count. With a limit of 3 and the text
    // 100, a digit is dropped, but it goes in when all three are selected. QLineEdit's own maximum
    // length is not used, since it would also cut text the edit writes itself.
    if (m_maxLength > 0 && text().size() - selectedText().size() >= m_maxLength)
        return;
    insert(QString(c));
}

void TCustomNumEdit::keyReleaseEvent(QKeyEvent* event)
{
    int key = event->key();
    if (OnKeyUp)
        OnKeyUp(this, key, ShiftStateOf(event->modifiers()));
    QLineEdit::keyReleaseEvent(event);
}

void TCustomNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!IsFocusMove(event->reason())) {
        // A window that opens with the focus here offers its value to be typed over; one that
        // comes back to the front keeps the selection it had.
        if (!m_focusKeptByWindow && m_autoSelect && hasFocus())
            selectAll();
        // The flag serves for one return of the focus; focusOutEvent sets it anew.
        m_focusKeptByWindow = false;
        return;
    }
    if (OnEnter)
        OnEnter(this);
    // OnEnter may have moved the focus elsewhere, so it is asked for again before selecting.
    if (m_autoSelect && hasFocus())
        selectAll();
    Q_EMIT Entered();
}

void TCustomNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A hidden window gives its focus up for good: shown again, it opens anew.
    m_focusKeptByWindow = !IsFocusMove(event->reason()) && isVisible();
    // Switching windows or opening a menu is no exit: no range check, no OnExit and no rewrite.
    if (!IsFocusMove(event->reason()))
        return;
    bool accept = true;
    // A permitted blank is not checked. Neither is an edit that loses the focus to a control
    // taking its own back.
    if (!IsBlank() && !FocusReturning())
        accept = CheckRangeOnExit();
    // A refusal does not end the exit: OnExit, the rewrite and Exited still follow, and the focus
    // comes back afterwards from the event loop.
    if (!accept)
        ReturnFocusLater(this);
    if (OnExit)
        OnExit(this);
    // Tested again, because OnExit may have emptied or filled the text.
    if (!IsBlank())
        RewriteAfterExit();
    Q_EMIT Exited();
}

namespace {

// One pointer serves all edits and is set only while ReturnFocusLater moves the focus. QPointer
// turns null by itself if a handler deletes the control meanwhile.
QPointer<QWidget> NumEditReturningFocus;

} // namespace

void TCustomNumEdit::ReturnFocusLater(QWidget* control)
{
    // The control is the context object, so Qt drops the queued call if the control is destroyed
    // first.
    QMetaObject::invokeMethod(
        control,
        [control] {
            // The control may have been hidden or disabled between the refusal and this call.
            if (!control->isVisible() || !control->isEnabled())
                return;
            NumEditReturningFocus = control;
            // setFocus does nothing on a control that already has the focus, so the event is sent
            // by hand to run the entry steps.
            if (control->hasFocus()) {
                QFocusEvent enter(QEvent::FocusIn, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(control, &enter);
            } else {
                // The control losing the focus gets its focusOutEvent within this call, and
                // FocusReturning must be true by then. That is why the pointer is set before and
                // cleared after.
                control->setFocus(Qt::OtherFocusReason);
            }
            NumEditReturningFocus = nullptr;
            // The user sees the whole text to correct.
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->selectAll();
        },
        Qt::QueuedConnection);
}

bool TCustomNumEdit::FocusReturning()
{
    return NumEditReturningFocus != nullptr;
}

QMenu* TCustomNumEdit::CreateContextMenu()
{
    // The edit owns the menu as its parent; contextMenuEvent also has it deleted on closing. The
    // texts go to the slots of QLineEdit except for pasting, which must run the edit's own Paste.
    auto* menu = new QMenu(this);
    const bool editable = !isReadOnly();
    const bool selection = hasSelectedText();
    QAction* undoAction = menu->addAction(QStringLiteral("&Rückgängig"), this, &QLineEdit::undo);
    undoAction->setEnabled(editable && isUndoAvailable());
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Ausschneiden"), this, &QLineEdit::cut)
        ->setEnabled(editable && selection);
    menu->addAction(QStringLiteral("&Kopieren"), this, &QLineEdit::copy)->setEnabled(selection);
    QAction* paste = menu->addAction(QStringLiteral("&Einfügen"), this, &TCustomNumEdit::Paste);
    paste->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    menu->addAction(QStringLiteral("&Löschen"), this, &QLineEdit::del)->setEnabled(editable && selection);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Alles &markieren"), this, &QLineEdit::selectAll)
        ->setEnabled(!text().isEmpty());
    return menu;
}

void TCustomNumEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the menu has to outlive this method. The focus leaves with the
    // popup reason, which focusOutEvent does not treat as an exit.
    menu->popup(event->globalPos());
    event->accept();
}

void TCustomNumEdit::Paste()
{
    if (isReadOnly())
        return;
    QString clip = QApplication::clipboard()->text();
    const qsizetype lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        clip.truncate(lineEnd);
    const int limit = PasteLimit();
    if (limit > 0) {
        // With a limit of 3, the text 12 and nothing selected there is room for 1 character, so a
        // pasted 345 adds only the 3. Text the edit wrote itself can exceed the limit, and the
        // negative room then counts as 0.
        const qsizetype room = limit - (text().size() - selectedText().size());
        clip.truncate(std::max<qsizetype>(room, 0));
    }
    // insert deletes the selection even when given an empty text, so the call is left out to keep
    // the selected text.
    if (!clip.isEmpty())
        insert(clip);
    // Nothing pasted into a permitted blank leaves it blank rather than writing its value.
    if (!IsBlank())
        RewriteAfterPaste();
    if (m_autoSelect)
        selectAll();
}

void TCustomNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Remembered for mouseReleaseEvent, which reports a click only if the left button went down
    // here and comes up inside the edit.
    m_pressedInside = event->button() == Qt::LeftButton;
    if (OnMouseDown) {
        const QPoint p = event->position().toPoint();
        OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
    }
}

void TCustomNumEdit::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    if (OnMouseMove) {
        const QPoint p = event->position().toPoint();
        OnMouseMove(this, event->modifiers(), p.x(), p.y());
    }
}

void TCustomNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
    const bool click = m_pressedInside && event->button() == Qt::LeftButton && rect().contains(p);
    m_pressedInside = false;
    if (click && OnClick)
        OnClick(this);
}

void TCustomNumEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // This leaves m_pressedInside false, so the release that ends a double-click does not call
    // OnClick a second time.
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

// ---- TNumEdit ---------------------------------------------------------------------------

TNumEdit::TNumEdit(QWidget* parent)
    : TCustomNumEdit(parent)
{
    setTextMargins(2, 0, 2, 0);
    setText(QStringLiteral("0"));
}

int TNumEdit::Value() const
{
    if (IsBlank()) {
        if (m_blankIsMaxInt)
            return INT_MAX;
        return m_minValue <= 0 && 0 <= m_maxValue ? 0 : m_minValue;
    }
    return StrToIntDefThousands(text(), m_minValue);
}

void TNumEdit::SetValue(int value)
{
    // An empty text reads as a number too, so equal values alone do not prove that the number is
    // shown.
    if (value == Value() && !text().isEmpty())
        return;
    SetTextFromValue(value, true);
}

void TNumEdit::SetTextFromValue(int value, bool clamp)
{
    // This comes before the clamping, which would otherwise turn the 2147483647 that stands for a
    // blank into MaxValue.
    if (m_blankAllowed && m_blankIsMaxInt && value == INT_MAX) {
        setText(QString());
        return;
    }
    if (clamp && m_checkRange)
        value = Clamped(value, m_minValue, m_maxValue);
    setText(TextOfValue(value));
}

QString TNumEdit::TextOfValue(int value) const
{
    // Thousands separators take precedence over leading zeros; SetThousands and SetLeadingZeros
    // each switch the other off.
    if (m_thousands)
        return IntToStrThousands(value);
    if (m_leadingZeros)
        return IntToStrZeroPad(value, MaxLength());
    return QString::number(value);
}

QStringList TNumEdit::ExtremeTexts() const
{
    // A blank that stands for "no limit" is never written as a number.
    const bool blankMax = m_blankAllowed && m_blankIsMaxInt && m_maxValue == INT_MAX;
    return { TextOfValue(m_minValue), blankMax ? QString() : TextOfValue(m_maxValue) };
}

// Each change of a bound comes through here and replaces MaxLength, so a caller that wants a limit
// of its own must set it after the bounds.
void TNumEdit::UpdateMaxLength()
{
    // The longer bound decides: -50..9 must take "-50".
    SetMaxLength(int(std::max(QString::number(m_minValue).size(), QString::number(m_maxValue).size())));
}

void TNumEdit::SetMinValue(int value)
{
    if (value == m_minValue)
        return;
    m_minValue = value;
    // With the check on, the shown value moves into the new range at once: 3 becomes 5 when the
    // minimum rises to 5. With it off the text stays as it is.
    if (m_checkRange)
        SetTextFromValue(Value(), true);
    UpdateMaxLength();
}

void TNumEdit::SetMaxValue(int value)
{
    if (value == m_maxValue)
        return;
    m_maxValue = value;
    if (m_checkRange)
        SetTextFromValue(Value(), true);
    UpdateMaxLength();
}

void TNumEdit::SetCheckRange(bool on)
{
    if (on == m_checkRange)
        return;
    m_checkRange = on;
    SetTextFromValue(Value(), true);
}

void TNumEdit::SetThousands(bool on)
{
    if (on == m_thousands)
        return;
    const int value = Value();
    m_thousands = on;
    if (on) {
        m_leadingZeros = false;
        setText(IntToStrThousands(value));
    } else {
        setText(QString::number(value));
    }
}

void TNumEdit::SetLeadingZeros(bool on)
{
    if (on == m_leadingZeros)
        return;
    const int value = Value();
    m_leadingZeros = on;
    if (on) {
        m_thousands = false;
        setText(IntToStrZeroPad(value, MaxLength()));
    } else {
        setText(QString::number(value));
    }
}

// QWidget::event would use Tab to move the focus before keyPressEvent saw it, so the key is passed
// on from here. OnKeyDown gets it, then the key filter drops the character, so no tab enters the
// text. With Ctrl or Alt held the key goes the usual way.
bool TNumEdit::event(QEvent* event)
{
    if (m_wantTabs && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return TCustomNumEdit::event(event);
}

void TNumEdit::ReturnTyped()
{
    if (m_leadingZeros)
        setText(IntToStrZeroPad(Value(), MaxLength()));
}

namespace {

// The range check of the integer and the float edit when they are left: a value outside is
// offered to OnRangeError (which may change it and accept) or beeped at and kept.
template <class TEdit, class T>
bool CheckEditRangeOnExit(TEdit& edit, T value, T minValue, T maxValue, TSoundType sound)
{
    if (value >= minValue && value <= maxValue)
        return true;
    T newValue = value;
    bool accept = false;
    if (edit.OnRangeError) {
        edit.OnRangeError(&edit, newValue, accept);
    } else {
        PlaySoundType(sound);
        accept = true;
    }
    // An unchanged value makes SetValue return early, so 150 typed against a maximum of 100 stays
    // in the text. A value the handler changed is written and clamped, even if the handler refuses
    // the exit.
    edit.SetValue(newValue);
    return accept;
}

} // namespace

bool TNumEdit::CheckRangeOnExit()
{
    return !m_checkRange || CheckEditRangeOnExit(*this, Value(), m_minValue, m_maxValue, m_soundOnError);
}

void TNumEdit::RewriteAfterExit()
{
    // Formats without clamping, because a value outside the range that CheckRangeOnExit accepted
    // has to survive.
    SetTextFromValue(Value(), false);
}

int TNumEdit::PasteLimit() const
{
    const int m = MaxLength();
    // Leaves room for the separators in a pasted number: 4 digits allow 4 + 1 = 5 characters and 7
    // digits allow 7 + 2 = 9.
    return m > 0 && m_thousands ? m + (m - 1) / 3 : m;
}

void TNumEdit::RewriteAfterPaste()
{
    setText(QString::number(Value()));
}

// ---- TFloatEdit -------------------------------------------------------------------------

TFloatEdit::TFloatEdit(QWidget* parent)
    : TCustomNumEdit(parent)
{
    setText(FormatValue(0));
}

QString TFloatEdit::FormatString() const
{
    // With a precision of 2 and thousands separators the result is ,#0.00.
    QString format = QStringLiteral("#0");
    if (m_precision > 0)
        format += u'.' + QString(m_precision, u'0');
    if (m_thousands)
        format.prepend(u',');
    return format;
}

QString TFloatEdit::FormatValue(double value) const
{
    return FormatFloatFixed(value, m_precision, m_thousands);
}

QStringList TFloatEdit::ExtremeTexts() const
{
    return { FormatValue(m_minValue), FormatValue(m_maxValue) };
}

double TFloatEdit::Value() const
{
    if (IsBlank())
        return m_minValue > 0 || m_maxValue < 0 ? m_minValue : 0;
    double value = 0;
    return TryReadUserNumber(text(), value, m_thousands) ? value : 0;
}

void TFloatEdit::SetValue(double value)
{
    // An empty text reads as a number as well, so it must not stop the value from being written.
    // The text holds only the decimals shown: 2.675 at a precision of 2 reads back as 2.68.
    if (!text().trimmed().isEmpty() && Value() == value)
        return;
    WriteClamped(value);
}

// Unlike SetValue, this writes even when the value is unchanged, so the text also ends up in the
// edit's format.
void TFloatEdit::WriteClamped(double value)
{
    if (m_checkRange)
        value = Clamped(value, m_minValue, m_maxValue);
    setText(FormatValue(value));
}

void TFloatEdit::SetMinValue(double value)
{
    if (value == m_minValue)
        return;
    m_minValue = value;
    if (m_checkRange)
        WriteClamped(Value());
}

void TFloatEdit::SetMaxValue(double value)
{
    if (value == m_maxValue)
        return;
    m_maxValue = value;
    if (m_checkRange)
        WriteClamped(Value());
}

void TFloatEdit::SetCheckRange(bool on)
{
    if (on == m_checkRange)
        return;
    m_checkRange = on;
    WriteClamped(Value());
}

void TFloatEdit::SetThousands(bool on)
{
    if (on == m_thousands)
        return;
    // Read before the flag changes, since Value passes m_thousands to the parser and the text
    // still has the old format.
    const double value = Value();
    m_thousands = on;
    setText(FormatValue(value));
}

void TFloatEdit::SetPrecision(TPrecision precision)
{
    precision = Clamped(precision, 0, 7);
    if (precision == m_precision)
        return;
    // The value comes from the rounded text, so lowering the precision loses digits for good: 2.68
    // becomes 2.7 at one decimal and 2.70 when set back to two.
    const double value = Value();
    m_precision = precision;
    setText(FormatValue(value));
}

bool TFloatEdit::AcceptsExtraChar(QChar c) const
{
    const TFormatSettings& settings = DefaultFormatSettings();
    return c == settings.DecimalSeparator || c == settings.ThousandSeparator;
}

QChar TFloatEdit::TypedChar(QChar c) const
{
    // Both separators typed stand for the decimal comma; thousands separators are the edit's
    // own to write. A second decimal separator would make the text no number: dropped.
    const TFormatSettings& settings = DefaultFormatSettings();
    if (c != settings.DecimalSeparator && c != settings.ThousandSeparator)
        return c;
    // The selection is taken out first because typing replaces it. A decimal separator is
    // therefore accepted when the existing one is selected; otherwise the null returned makes
    // InsertTyped insert nothing.
    QString rest = text();
    if (hasSelectedText())
        rest.remove(selectionStart(), selectedText().size());
    return rest.contains(settings.DecimalSeparator) ? QChar() : settings.DecimalSeparator;
}

bool TFloatEdit::CheckRangeOnExit()
{
    return !m_checkRange || CheckEditRangeOnExit(*this, Value(), m_minValue, m_maxValue, m_soundOnError);
}

void TFloatEdit::RewriteAfterExit()
{
    // Not clamped, so a value accepted outside the range stays. Digits beyond the precision are
    // rounded away here, and a text that cannot be read becomes 0.
    setText(FormatValue(Value()));
}

void TFloatEdit::RewriteAfterPaste()
{
    SetValue(Value());
}
