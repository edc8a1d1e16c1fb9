#include "controls/keyboard_reach.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// Qt keeps the Tab stop of a radio group on the button last focused (the others lose their
// TabFocus), so any focus policy counts here.
bool CanTakeFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

// The buttons that exclude each other with the radio button: its button group, else the
// auto-exclusive radio buttons beside it.
QList<QAbstractButton*> RadioGroupOf(QRadioButton* radio)
{
    if (QButtonGroup* group = radio->group())
        return group->exclusive() ? group->buttons() : QList<QAbstractButton*> {};
    if (!radio->autoExclusive() || !radio->parentWidget())
        return {};
    QList<QAbstractButton*> group;
    for (QRadioButton* other : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && !other->group())
            group << other;
    return group;
}

bool SameRadioGroup(QWidget* a, QWidget* b)
{
    auto* radio = qobject_cast<QRadioButton*>(a);
    auto* button = qobject_cast<QAbstractButton*>(b);
    return radio && button && RadioGroupOf(radio).contains(button);
}

bool IsCtrlTab(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && (key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier);
}

bool HasPagesToStep(const QTabWidget* tabs)
{
    return tabs->count() >= 2 && tabs->isVisible() && tabs->tabBar()->isVisible();
}

// How far apart two rectangles lie, across and down.
int Gap(const QRect& a, const QRect& b)
{
    const int dx = std::max({ 0, b.left() - a.right(), a.left() - b.right() });
    const int dy = std::max({ 0, b.top() - a.bottom(), a.top() - b.bottom() });
    return dx + dy;
}

// The page row Ctrl+Tab steps: the outermost one around the focus, else the window's outermost
// row nearest to the focus when it stands beside the rows (a list below the dialog's pages).
// Sent to it by us, since the control under the focus may take the key for itself first (a
// combo box searches its items for the tab character).
QTabWidget* PagesToStep(QWidget* focus)
{
    QTabWidget* outermost = nullptr;
    for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        if (tabs && HasPagesToStep(tabs))
            outermost = tabs;
    }
    if (outermost)
        return outermost;
    QWidget* window = focus->window();
    const QRect at(focus->mapTo(window, QPoint(0, 0)), focus->size());
    QTabWidget* nearest = nullptr;
    int nearestGap = 0;
    bool tie = false;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!HasPagesToStep(tabs))
            continue;
        bool inner = false;
        for (QWidget* w = tabs->parentWidget(); w && w != window && !inner; w = w->parentWidget())
            inner = qobject_cast<QTabWidget*>(w) != nullptr;
        if (inner)
            continue;
        const int gap = Gap(at, QRect(tabs->mapTo(window, QPoint(0, 0)), tabs->size()));
        if (nearest && gap == nearestGap)
            tie = true;
        if (!nearest || gap < nearestGap) {
            nearest = tabs;
            nearestGap = gap;
            tie = false;
        }
    }
    return tie ? nullptr : nearest; // two rows as near: neither is meant
}

// A scroll area that carries a page of controls is no Tab stop of its own: its controls are, and
// it scrolls to the one in focus. (One that shows only a picture keeps its stop for its keys.)
void LeaveStopsToContent(QScrollArea* area)
{
    if (!area->widget() || !(area->focusPolicy() & Qt::TabFocus))
        return;
    const auto inside = area->widget()->findChildren<QWidget*>();
    if (std::any_of(inside.begin(), inside.end(), [](const QWidget* w) { return w->focusPolicy() & Qt::TabFocus; }))
        area->setFocusPolicy(Qt::NoFocus);
}

class TKeyboardReach final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Polish:
            if (auto* view = qobject_cast<QAbstractItemView*>(widget))
                view->setTabKeyNavigation(false);
            break;
        case QEvent::Show:
            // Qt draws the focus only once a key has moved it; a keyboard user needs it at once.
            if (widget->isWindow() && !event->spontaneous())
                widget->setAttribute(Qt::WA_KeyboardFocusChange);
            if (auto* area = qobject_cast<QScrollArea*>(widget))
                LeaveStopsToContent(area);
            break;
        case QEvent::KeyPress:
            if (widget == QApplication::focusWidget() && IsCtrlTab(static_cast<QKeyEvent*>(event))) {
                if (QTabWidget* pages = PagesToStep(widget)) {
                    QCoreApplication::sendEvent(pages, event);
                    return true;
                }
            }
            break;
        case QEvent::FocusOut:
            m_left = widget;
            break;
        case QEvent::FocusIn:
            EnterRadioGroup(widget, static_cast<QFocusEvent*>(event)->reason());
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Moved after the focus change, never inside it.
    void EnterRadioGroup(QWidget* widget, Qt::FocusReason reason)
    {
        // By Tab, or by a page coming up with its first control; a window coming back keeps
        // the focus it had.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
            && reason != Qt::OtherFocusReason)
            return;
        if (m_left && SameRadioGroup(widget, m_left))
            return;
        QWidget* chosen = ChosenOfRadioGroup(widget);
        if (chosen == widget)
            return;
        QPointer<QWidget> target = chosen;
        QPointer<QWidget> from = widget;
        QMetaObject::invokeMethod(
            this,
            [target, from, reason] {
                if (target && from && from->hasFocus() && ChosenOfRadioGroup(from) == target)
                    target->setFocus(reason);
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> m_left;
};

} // namespace

QWidget* ChosenOfRadioGroup(QWidget* widget)
{
    auto* radio = qobject_cast<QRadioButton*>(widget);
    if (!radio || radio->isChecked())
        return widget;
    for (QAbstractButton* button : RadioGroupOf(radio))
        if (button->isChecked() && CanTakeFocus(button))
            return button;
    return widget;
}

void InstallKeyboardReach()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new TKeyboardReach(qApp));
}
