#include "base/form_helpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<QWidget> TheMainForm;

QRect ScreenArea(const QWidget* form)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CenterOnRect(QWidget* form, const QRect& reference)
{
    const QRect frame = form->frameGeometry();
    form->move(reference.left() + (reference.width() - frame.width()) / 2,
        reference.top() + (reference.height() - frame.height()) / 2);
}

} // namespace

QWidget* MainForm()
{
    return TheMainForm;
}

void SetMainForm(QWidget* form)
{
    TheMainForm = form;
}

void CenterFormOn(QWidget* form, int mode)
{
    if (!form || mode < 1 || mode > 4)
        return;
    QWidget* reference = nullptr;
    if (mode == 3)
        reference = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    else if (mode == 4)
        reference = QApplication::activeWindow() != form ? QApplication::activeWindow() : nullptr;
    if (!reference && mode >= 2 && TheMainForm != form)
        reference = TheMainForm;
    CenterOnRect(form, reference ? reference->frameGeometry() : ScreenArea(form));
}

void CenterFormOnMainForm(QWidget* form)
{
    if (!form)
        return;
    const QRect screen = ScreenArea(form);
    if (screen.width() >= 700 && TheMainForm && TheMainForm != form) {
        CenterFormOn(form, 2);
        return;
    }
    if (form->minimumSize() != form->maximumSize())
        form->resize(screen.size());
    CenterFormOn(form, 1);
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

TShiftState GetCurrentShiftState()
{
    TShiftState state = ShiftStateOf(QGuiApplication::queryKeyboardModifiers());
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (buttons & Qt::LeftButton)
        state |= ssLeft;
    if (buttons & Qt::RightButton)
        state |= ssRight;
    if (buttons & Qt::MiddleButton)
        state |= ssMiddle;
    return state;
}
