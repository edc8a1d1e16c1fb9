#include "controls/progress_line.h"

#include "base/startup.h"
#include "controls/ext_progress_bar.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

QPointer<TExtProgressBar> StatusProgressBar;

// The line itself: a child laid over the top edge of the target that paints only the done
// part, so the rest of the target shows through; it follows the target's width and goes
// away when the target hides.
class TProgressOverlay final : public QWidget {
public:
    explicit TProgressOverlay(QWidget* target)
        : QWidget(target)
    {
        setObjectName(QStringLiteral("ProgressLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        target->installEventFilter(this);
        FitTarget();
    }

    void SetLine(int percent, const QColor& color)
    {
        m_percent = percent;
        m_color = color;
        FitTarget();
        raise();
        show();
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize)
                FitTarget();
            else if (event->type() == QEvent::Hide)
                hide();
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const int length = std::min(m_percent * width() / 100, width());
        if (length < 1)
            return;
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, length, LineThickness), m_color);
    }

private:
    static constexpr int LineThickness = 2;

    void FitTarget() { setGeometry(0, 0, parentWidget()->width(), LineThickness); }

    int m_percent = 0;
    QColor m_color;
};

TProgressLine::TProgressLine() = default;

TProgressLine::~TProgressLine()
{
    // The program-wide line ends after the application; its windows are gone by then.
    if (QCoreApplication::instance())
        delete m_overlay.data();
}

QWidget* TProgressLine::Target() const
{
    return m_target.data();
}

QWidget* TProgressLine::LineWidget() const
{
    return m_overlay && m_overlay->isVisible() ? m_overlay.data() : nullptr;
}

static void ProcessPendingMessages()
{
    // Painting goes on, but no command runs in the middle of the task.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TProgressLine::Start(long long steps, bool wholeForm, bool processMessages)
{
    m_steps = std::max(steps, 1LL);
    m_step = 0;
    ShowStart(wholeForm, processMessages);
}

void TProgressLine::ShowStart(bool wholeForm, bool processMessages)
{
    HideLine();
    m_target = nullptr;
    if (TExtProgressBar* bar = StatusProgressBar.data()) {
        bar->SetPosition(0);
        bar->SetRange(0, 100); // percentages
        bar->SetMarquee(false);
        bar->SetAnimateMarquee(false);
        bar->setVisible(true);
        ProcessPendingMessages();
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QWidget* active = QApplication::activeWindow())
            m_target = wholeForm ? active : active->focusWidget();
    }
    if (processMessages)
        ProcessPendingMessages();
}

void TProgressLine::SetStep(long long step)
{
    const int before = Percent();
    m_step = step;
    const int percent = Percent();
    if (percent == before)
        return;
    if (TExtProgressBar* bar = StatusProgressBar.data())
        bar->SetPosition(percent);
    else
        Draw();
    ProcessPendingMessages();
}

void TProgressLine::StepIt()
{
    if (m_step >= m_steps)
        return;
    if (!StatusProgressBar && !m_target) {
        ++m_step;
        return;
    }
    SetStep(m_step + 1);
}

void TProgressLine::Draw()
{
    if (!m_target)
        return;
    if (!m_overlay || m_overlay->parentWidget() != m_target) {
        delete m_overlay.data();
        m_overlay = new TProgressOverlay(m_target);
    }
    const int percent = Percent();
    m_overlay->SetLine(percent, m_color);
    if (percent == 100) {
        // The line has done its work once the finished state was painted and nothing else
        // is waiting: a zero timer runs after the pending paint.
        QTimer::singleShot(0, m_overlay.data(), [this, overlay = m_overlay] {
            if (overlay && Percent() == 100)
                overlay->hide();
        });
    }
}

void TProgressLine::HideLine()
{
    if (m_overlay)
        m_overlay->hide();
}

TProgressLine& ProgramProgressLine()
{
    static TProgressLine line;
    return line;
}

void RegisterProgressLineStartup()
{
    // After the application's own settings, so that windows can exist; finalised before them.
    RegisterStartupStep(
        StartupOrder::Application + 20, "controls: progress line",
        [] { SetProgressReporter(&ProgramProgressLine()); }, [] { SetProgressReporter(nullptr); });
}
