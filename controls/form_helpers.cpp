/*
 * Places windows so that they stay usable on their screen, and translates Qt's modifier and button
 * states into one set of flags. Centring picks a reference rectangle (owner, active window, main
 * window or screen), shrinks a form marked for it, then clamps the frame to the screen's free
 * area. Moving an oversized layout into a scroll area has to come before centring, as it changes
 * the size that centring works with. The remembered main window and two dynamic properties on the
 * form carry state between calls.
 */
#include "controls/form_helpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QBoxLayout>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Becomes null by itself when that window is destroyed, so centring then falls back to the screen
// instead of using a dangling pointer.
QPointer<QWidget> TheMainForm;
constexpr const char* FitsScreenProperty = "gatFitsScreen";
constexpr const char* ScrollsProperty = "gatScrollsContent";

QRect ScreenArea(const QWidget* form)
{
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A form that may shrink and is larger than the screen is made smaller, as far as its layout
// allows: its shortened tabs and shrinking preview take the difference.
void FitIntoScreen(QWidget* form, const QRect& screen)
{
    if (screen.isEmpty() || !form->property(FitsScreenProperty).toBool())
        return;
    const QSize frame = form->frameGeometry().size() - form->size();
    // The largest inner size whose frame still fits, yet never below the form's minimum sizes, so
    // a form with a large minimum stays larger than the screen.
    const QSize room
        = (screen.size() - frame).expandedTo(form->minimumSize()).expandedTo(form->minimumSizeHint());
    if (form->width() > room.width() || form->height() > room.height())
        form->resize(form->size().boundedTo(room));
}

void CenterOnRect(QWidget* form, const QRect& reference, const QRect& screen)
{
    FitIntoScreen(form, screen);
    const QRect frame = form->frameGeometry();
    QPoint at(reference.left() + (reference.width() - frame.width()) / 2,
        reference.top() + (reference.height() - frame.height()) / 2);
    // The title bar and the top left corner stay on the screen.
    if (!screen.isEmpty()) {
        // The left edge wins because max comes last: on a screen from 0 to 1919, a centred frame
        // 2000 wide starts at -40, min gives 1920 - 2000 = -80, and max brings it to 0.
        // QRect::right() is the last pixel inside, hence the + 1.
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - frame.width())));
        at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - frame.height())));
    }
    form->move(at);
}

// The window manager's frame: known once the window has been framed, before that a title bar
// as high as the style draws one.
QMargins FrameMargins(const QWidget* form)
{
    const QRect frame = form->frameGeometry();
    const QRect inner = form->geometry();
    if (frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom());
    return QMargins(0, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form), 0, 0);
}

const QScreen* ScreenOfBounds(const QWidget* form, const QRect& bounds)
{
    if (const QScreen* screen = QGuiApplication::screenAt(bounds.center()))
        return screen;
    return form->screen() ? form->screen() : QGuiApplication::primaryScreen();
}

} // namespace

void KeepWindowOnScreen(QWidget* form)
{
    if (!form || (form->windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const bool maximised = form->windowState() & Qt::WindowMaximized;
    // A maximised window's geometry fills the screen; the bounds to check are those it returns to.
    const QRect normal
        = maximised && form->normalGeometry().isValid() ? form->normalGeometry() : form->geometry();
    const QScreen* screen = ScreenOfBounds(form, normal);
    if (!screen)
        return;
    const QRect room = screen->availableGeometry().marginsRemoved(FrameMargins(form));
    if (room.isEmpty())
        return;
    const bool fits = normal.width() <= room.width() && normal.height() <= room.height();
    QRect placed(normal.topLeft(), normal.size().boundedTo(room.size()));
    // Shrinking to the room first keeps each upper bound at or above its lower one, which
    // std::clamp requires.
    placed.moveTo(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()),
        std::clamp(placed.top(), room.top(), room.bottom() + 1 - placed.height()));
    if (placed != normal) {
        // Maximised is dropped first so that setGeometry changes the normal bounds; the state
        // comes back below.
        if (maximised)
            form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
        form->setGeometry(placed);
    }
    if (maximised || !fits)
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

void ScrollWhenLargerThanScreen(QWidget* form)
{
    QLayout* layout = form->layout();
    const QRect screen = ScreenArea(form);
    if (!layout || screen.isEmpty() || form->property(ScrollsProperty).toBool())
        return;
    const QSize room = screen.marginsRemoved(FrameMargins(form)).size();
    const QSize laidOut = layout->totalMinimumSize();
    const QSize needed = laidOut.expandedTo(form->minimumSize());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    // The size the form was given (a fixed one of its design): kept as far as the screen allows.
    const QSize designed = form->size().expandedTo(form->minimumSize());
    // The old minimum could hold the form above the room and defeat the resizing below; the
    // designed size was read before the limits go.
    form->setMinimumSize(0, 0);
    form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (laidOut.width() <= room.width() && laidOut.height() <= room.height()) {
        // Only the given size is too large: the layout gives way and the form fits the screen.
        form->resize(designed.boundedTo(room));
        return;
    }
    // The content with its layout moves into the scroll area; the form keeps only the area.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrolledContent"));
    // Qt reparents the layout and its widgets to content, which leaves the form without a layout,
    // so that the new QVBoxLayout can take its place.
    content->setLayout(layout);
    auto* area = new QScrollArea(form);
    area->setObjectName(QStringLiteral("ScrolledForm"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // the controls inside are the stops
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* frame = new QVBoxLayout(form);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(area);
    // TForm::exec calls this on every modal show; the mark keeps a later call from nesting one
    // scroll area in another.
    form->setProperty(ScrollsProperty, true);
    // Space for both bars is added so that one bar showing does not take room from the content and
    // force the other to appear.
    const QSize bars(area->verticalScrollBar()->sizeHint().width(), area->horizontalScrollBar()->sizeHint().height());
    form->resize((content->sizeHint().expandedTo(designed) + bars).boundedTo(room));
}

void LetFormShrinkToScreen(QWidget* form)
{
    form->setProperty(FitsScreenProperty, true);
}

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
    // Mode 2 arrives here without a reference. When the form is itself the main window, the
    // reference stays null and the screen is used, as in mode 1.
    if (!reference && mode >= 2 && TheMainForm != form)
        reference = TheMainForm;
    const QRect screen = ScreenArea(form);
    CenterOnRect(form, reference ? reference->frameGeometry() : screen, screen);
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
    // Equal minimum and maximum mean a fixed size, which is left alone.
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
    // Asks for the keys held right now, not those of the last event.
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
