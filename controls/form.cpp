#include "controls/form.h"

#include "base/help_viewer.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "controls/accessibility.h"
#include "controls/image_buttons.h"
#include "controls/keyboard_reach.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

namespace {

const char* const HelpContextProperty = "gatHelpContext";

bool IsUsable(const QWidget* widget, const QWidget* form)
{
    return widget->window() == form && widget->isEnabled() && widget->isVisibleTo(form);
}

// A box that takes text: the place a person starts typing.
bool TakesText(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly() && !qobject_cast<const TCustomNumEdit*>(widget);
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    return false;
}

// Where a person starts on a form: the first box in the Tab chain that takes text, else the
// first control of the chain that is no tab bar.
QWidget* FirstFocus(QWidget* form)
{
    QWidget* first = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !IsUsable(w, form) || w->focusProxy())
            continue;
        if (TakesText(w))
            return w;
        if (!first && !qobject_cast<QTabBar*>(w))
            first = w;
    }
    return first;
}

} // namespace

TForm::TForm(QWidget* parent)
    : QDialog(parent)
{
    CheckUserInterfaceThread("A window");
    InstallControlAccessibility();
}

TForm::~TForm()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

int TForm::ShowModal()
{
    return exec();
}

int TForm::exec()
{
    m_modalResult = mrNone;
    ensurePolished();
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    ScrollWhenLargerThanScreen(this);
    CenterFormOn(this, m_position);
    m_inModal = true;
    // Shown here rather than by QDialog::exec: a control that takes the focus on showing may
    // run a loop of its own (a download with its progress window), and a click there can end
    // the form before exec's loop exists. QDialog::exec would then wait for ever on a hidden
    // window; such a form has ended already.
    const bool wasShowModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    show();
    if (isVisible())
        QDialog::exec();
    setAttribute(Qt::WA_ShowModal, wasShowModal);
    m_inModal = false;
    return m_modalResult;
}

bool TForm::SetModalResult(int result)
{
    if (result != mrNone && isVisible() && !m_endPending && !Discards(result) && !CommitFocusedInput()) {
        m_modalResult = mrNone;
        return false;
    }
    m_modalResult = result;
    if (result == mrNone || !m_inModal || m_endPending)
        return true;
    // The form ends when control returns to its loop, as a click handler may still take the
    // result back.
    m_endPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_endPending = false;
            EndModal();
        },
        Qt::QueuedConnection);
    return true;
}

bool TForm::Discards(int result) const
{
    if (result == mrCancel || result == mrNo || result == mrAbort)
        return true;
    const TImgButton* cancel = CancelButton();
    return cancel && result != mrNone && cancel->ModalResult() == result;
}

bool TForm::CommitFocusedInput()
{
    // Once per click: a button's check is not repeated by the result its handler sets.
    if (m_inputCommitted)
        return true;
    // The form's own focused control, also while a message has the keyboard.
    if (!CheckInputOnExit(focusWidget()))
        return false;
    m_inputCommitted = true;
    QMetaObject::invokeMethod(
        this, [this] { m_inputCommitted = false; }, Qt::QueuedConnection);
    return true;
}

void TForm::EndModal()
{
    if (m_modalResult == mrNone || !m_inModal || !isVisible())
        return;
    if (CloseQuery())
        QDialog::done(m_modalResult);
    else
        m_modalResult = mrNone;
}

void TForm::Close()
{
    if (m_inModal)
        SetModalResult(mrCancel);
    else if (CloseQuery())
        hide();
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::done(int result)
{
    // QDialog's own paths (accept, reject, a button box) end the form like a modal result.
    if (m_inModal)
        SetModalResult(result);
    else
        QDialog::done(result);
}

void TForm::reject()
{
    // QDialog rejects on Escape and on close; both are handled by the form's own rules.
    PressCancel();
}

void TForm::PressCancel()
{
    if (TImgButton* cancel = CancelButton())
        cancel->click();
    else if (m_cancelAction)
        m_cancelAction();
}

void TForm::SetKeyPreview(bool on)
{
    m_keyPreview = on;
    UpdatePreviewFilter();
}

void TForm::UpdatePreviewFilter()
{
    const bool want = m_keyPreview && isVisible();
    if (want == m_filtering)
        return;
    m_filtering = want;
    if (want)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

int TForm::HelpContext() const
{
    return OwnHelpContext(this);
}

void TForm::SetHelpContext(int context)
{
    ::SetHelpContext(this, context);
}

void TForm::SetCloseBox(bool on)
{
    m_closeBox = on;
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(Qt::WindowCloseButtonHint, on);
    flags.setFlag(Qt::WindowSystemMenuHint, on);
    setWindowFlags(flags);
}

TImgButton* TForm::CancelButton() const
{
    const auto buttons = findChildren<TImgButton*>();
    for (TImgButton* button : buttons)
        if (button->Cancel() && IsUsable(button, this))
            return button;
    return nullptr;
}

QPushButton* TForm::DefaultButton() const
{
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        if (button->isDefault() && IsUsable(button, this))
            return button;
    return nullptr;
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    UpdatePreviewFilter();
    m_showing = true;
    if (OnShow)
        OnShow(this);
    m_showing = false;
    // A form that chose no focus of its own would start on its tab bar, where typing is lost;
    // one that starts in a radio group starts on its chosen button.
    QWidget* focused = focusWidget();
    QWidget* start = focused && !qobject_cast<QTabBar*>(focused) ? focused : FirstFocus(this);
    if (start)
        start = ChosenOfRadioGroup(start);
    if (start && start != focused)
        start->setFocus(Qt::TabFocusReason);
}

void TForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    UpdatePreviewFilter();
    if (OnHide)
        OnHide(this);
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (!m_closeBox) {
        PressCancel();
        return;
    }
    if (!m_inModal) {
        if (CloseQuery())
            event->accept();
        return;
    }
    SetModalResult(mrCancel);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        PressCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && IsUsable(focused, this))
            focused->click();
        else if (QPushButton* button = DefaultButton())
            button->click();
        else if (m_defaultAction)
            m_defaultAction();
        return;
    }
    case Qt::Key_F1: {
        QWidget* from = QApplication::focusWidget();
        const int context = FindHelpContext(from && from->window() == this ? from : this);
        if (context != 0)
            ShowHelpContext(context);
        return;
    }
    default:
        if (!PressMarkedButton(*event))
            QWidget::keyPressEvent(event);
    }
}

bool TForm::PressMarkedButton(const QKeyEvent& event)
{
    // Reaches the form only where the focused control took no text (a button, a check box).
    const QString text = event.text();
    if (text.size() != 1 || !text[0].isLetterOrNumber())
        return false;
    const QKeySequence marked(QKeyCombination(Qt::AltModifier, Qt::Key(event.key())));
    const auto buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        if (button->shortcut() == marked && IsUsable(button, this)) {
            button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return true;
        }
    return false;
}

void TForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (OnPaint) {
        QPainter painter(this);
        OnPaint(this, painter);
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    // Once per key: at the control that has the focus, or at the form when none has.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget->window() != this || widget != target)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (OnKeyDown) {
        int code = key->key();
        OnKeyDown(this, code, ShiftStateOf(key->modifiers()));
        if (code == 0)
            return true;
    }
    if (OnKeyPress && !key->text().isEmpty()) {
        QChar c = key->text().at(0);
        OnKeyPress(this, c);
        if (c.isNull())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

TForm* ParentTForm(QWidget* widget)
{
    return widget ? qobject_cast<TForm*>(widget->window()) : nullptr;
}

bool FormHasCancel(QWidget* input, const QWidget* ownCancelButton)
{
    if (ownCancelButton)
        return true;
    const TForm* form = ParentTForm(input);
    return form && form->HasCancel();
}

void SetHelpContext(QWidget* widget, int context)
{
    if (widget)
        widget->setProperty(HelpContextProperty, context);
}

int OwnHelpContext(const QWidget* widget)
{
    return widget ? widget->property(HelpContextProperty).toInt() : 0;
}

int FindHelpContext(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (const int context = OwnHelpContext(widget))
            return context;
    return 0;
}

bool ShowHelpContext(int context)
{
    return context != 0 && HelpViewer().DisplayHelpByContext(context);
}
