/*
 * Shows one floating hint near the mouse cursor after a delay and takes it away again. ShowHintFor
 * records the control and text and starts m_timer, whose single shot shows or hides the window
 * depending on m_action. Meanwhile m_watcher polls the pointer position, and an event filter on
 * the application ends the hint on input. HideHint forgets the control and stops both timers.
 */
#include "controls/hint_window.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

constexpr int TextMargin = 3;
constexpr int WatchIntervalMs = 100;
constexpr int StandardCursorHeight = 20;

// Index of the lowest row with a pixel for which `visible` holds, -1 for none.
template <typename Visible> int LowestRow(const QImage& image, Visible visible)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (visible(image, x, y))
                return y;
    return -1;
}

} // namespace

TMyHintWindow::TMyHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_timer(new QTimer(this))
    , m_watcher(new QTimer(this))
{
    // Showing the hint must not take the activation from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("GlobalHintWindow"));
    m_color = palette().color(QPalette::ToolTipBase);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TMyHintWindow::TimerFired);
    m_watcher->setInterval(WatchIntervalMs);
    connect(m_watcher, &QTimer::timeout, this, &TMyHintWindow::Watch);
    // On the application object the filter also sees events meant for other widgets.
    qApp->installEventFilter(this);
}

TMyHintWindow::~TMyHintWindow()
{
    qApp->removeEventFilter(this);
    m_watcher->stop();
    HideHint();
}

void TMyHintWindow::ShowHintFor(QWidget* control, const QString& text, const QColor& color)
{
    if (control == m_control)
        return;
    m_text = text;
    m_color = color.isValid() ? color : palette().color(QPalette::ToolTipBase);
    const int delay = m_shown ? m_hintShortPause : m_hintPause;
    // With a hint shown and a short pause of 0 the window moves straight to the new place, without
    // being hidden in between. Otherwise HideHint runs first, and the control is set after it
    // because HideHint clears m_control.
    if (!(m_shown && m_hintShortPause == 0)) {
        HideHint();
        m_control = control;
        StartTimer(delay, TAction::Show);
    } else {
        m_control = control;
        ShowAtCursor();
    }
    if (m_control)
        m_watcher->start();
}

void TMyHintWindow::HideHint()
{
    m_control = nullptr;
    if (isVisible())
        hide();
    m_timer->stop();
    m_watcher->stop();
}

void TMyHintWindow::StartTimer(int ms, TAction action)
{
    // One timer serves both actions, so a new start replaces whatever was pending.
    m_action = action;
    m_timer->start(std::max(ms, 0));
}

void TMyHintWindow::TimerFired()
{
    if (m_action == TAction::Show)
        ShowAtCursor();
    else
        hide(); // the control stays hinted: the same request does not bring the hint back
}

int TMyHintWindow::CursorHeight(const QCursor& cursor)
{
    if (cursor.shape() != Qt::BitmapCursor)
        return StandardCursorHeight;
    int lowest = -1;
    const QPixmap pixmap = cursor.pixmap();
    if (!pixmap.isNull()) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        lowest
            = LowestRow(image, [](const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)) != 0; });
    } else {
        const QBitmap mask = cursor.mask();
        const QBitmap bitmap = cursor.bitmap();
        if (mask.isNull() && bitmap.isNull())
            return StandardCursorHeight;
        // Mask bits are the opaque pixels; a cursor of only inverting pixels shows through
        // its bitmap instead.
        const auto set = [](const QImage& img, int x, int y) { return img.pixelIndex(x, y) != 0; };
        if (!mask.isNull())
            lowest = LowestRow(mask.toImage().convertToFormat(QImage::Format_Mono), set);
        if (lowest < 0 && !bitmap.isNull())
            lowest = LowestRow(bitmap.toImage().convertToFormat(QImage::Format_Mono), set);
    }
    if (lowest < 0)
        return StandardCursorHeight;
    // Rows count from 0, hence the + 1: lowest row 20 with the hot spot at row 4 gives 17.
    return lowest + 1 - cursor.hotSpot().y();
}

void TMyHintWindow::ShowAtCursor()
{
    // Stays false when the control has gone or the program is not active, so a skipped hint does
    // not count as shown.
    m_shown = false;
    if (!m_control || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    const QPoint cursorPos = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursorPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int maxWidth = screen ? screen->geometry().width() : 1024;
    // The large height lets the text wrap at the screen width over as many lines as it needs.
    const QRect textRect = fontMetrics().boundingRect(
        QRect(0, 0, maxWidth - 2 * TextMargin, 100000), Qt::AlignLeft | Qt::TextWordWrap, m_text);
    QWidget* under = QApplication::widgetAt(cursorPos);
    // An override cursor is the one on screen, so it goes before the cursor of the widget under
    // the pointer.
    const QCursor cursor = QGuiApplication::overrideCursor() ? *QGuiApplication::overrideCursor()
        : under                                              ? under->cursor()
                                                             : QCursor();
    m_controlBounds = QRect(m_control->mapToGlobal(QPoint(0, 0)), m_control->size());
    // Matches what paintEvent leaves free: TextMargin + 1 at each side, TextMargin above and
    // below. Text of 100 x 15 needs 108 x 21; in a narrower window the last word could wrap.
    resize(textRect.width() + 2 * TextMargin + 2, textRect.height() + 2 * TextMargin);
    move(cursorPos + QPoint(0, CursorHeight(cursor)));
    show();
    raise();
    update();
    m_shown = true;
    // The same timer now counts down to hiding: 2500 ms times 5 is 12.5 s with the default pause.
    StartTimer(m_hintHidePause * 5, TAction::Hide);
}

bool TMyHintWindow::PointerOverProgram(const QPoint& pos) const
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    // The hint itself is left out, since a pointer resting on it would otherwise keep it up.
    for (const QWidget* window : windows)
        if (window != this && window->isVisible() && window->frameGeometry().contains(pos))
            return true;
    return false;
}

void TMyHintWindow::Watch()
{
    // m_control is a QPointer and turns null when the control is destroyed.
    if (!m_control) {
        m_watcher->stop();
        return;
    }
    if (!PointerOverProgram(QCursor::pos()))
        HideHint();
}

bool TMyHintWindow::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (m_control || isVisible())
            HideHint();
        break;
    default:
        break;
    }
    return false;
}

void TMyHintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    painter.setPen(palette().color(QPalette::ToolTipText));
    // A one-pixel outline falls one pixel beyond the right and bottom of its rectangle, hence the
    // - 1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect().adjusted(TextMargin + 1, TextMargin, -TextMargin - 1, -TextMargin),
        Qt::AlignLeft | Qt::TextWordWrap, m_text);
}

TMyHintWindow& GlobalHintWindow()
{
    // The QPointer turns null once the window is deleted, so a later call makes a new one instead
    // of using a dangling pointer.
    static QPointer<TMyHintWindow> instance;
    if (!instance) {
        instance = new TMyHintWindow();
        // Freed with the application, before the toolkit goes.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return *instance;
}
