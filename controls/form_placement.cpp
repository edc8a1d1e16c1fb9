/*
 * Carries a form's bounds and window state between the window and a store: an ini file, or
 * RegReadFormPlacement for loading. Loading reads a placement under the form's section name and
 * applies it; saving takes the current one and writes it under the same name, so that name has to
 * be the same at both times.
 */
#include "controls/form_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

void CenterOnDesktop(QWidget* form)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    const QRect frame = form->frameGeometry();
    form->move(desktop.left() + (desktop.width() - frame.width()) / 2,
        desktop.top() + (desktop.height() - frame.height()) / 2);
}

} // namespace

QString FormSectionName(const QWidget* form)
{
    // Forms of one class without object names share a section.
    return form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                        : form->objectName();
}

void ApplyFormPlacement(QWidget* form, const TFormPlacement& p)
{
    // Centring keeps the form's present size and state; the stored ones are not used.
    if (p.WinLeft < 0 || p.WinTop < 0) {
        CenterOnDesktop(form);
        return;
    }
    // Cleared first so that setGeometry sets the normal bounds, to which a window maximised below
    // returns.
    if (form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        form->setWindowState(Qt::WindowNoState);
    form->setGeometry(p.WinLeft, p.WinTop, p.WinWidth, p.WinHeight);
    // A stored 1 (minimised) opens as a normal window.
    form->setWindowState(p.WinState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

TFormPlacement CurrentFormPlacement(const QWidget* form)
{
    TFormPlacement p;
    const Qt::WindowStates state = form->windowState();
    p.WinState = (state & Qt::WindowMaximized) ? 2 : (state & Qt::WindowMinimized) ? 1 : 0;
    QRect normal = form->geometry();
    if (state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        const QRect stored = form->normalGeometry();
        // Without valid normal bounds the current geometry is stored.
        if (stored.isValid())
            normal = stored;
    }
    p.WinLeft = normal.left();
    p.WinTop = normal.top();
    p.WinHeight = normal.height();
    p.WinWidth = normal.width();
    return p;
}

void LoadFormPlacement(const TMyMemIniFile& ini, QWidget* form)
{
    ApplyFormPlacement(form, ini.ReadFormPlacement(FormSectionName(form), form->height(), form->width()));
}

void SaveFormPlacement(TMyMemIniFile& ini, const QWidget* form)
{
    ini.WriteFormPlacement(FormSectionName(form), CurrentFormPlacement(form));
}

void RegLoadFormPlacement(QWidget* form)
{
    ApplyFormPlacement(form, RegReadFormPlacement(FormSectionName(form), form->height(), form->width()));
}
