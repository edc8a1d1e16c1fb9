/*
 * Shows two windows for long work: a frameless status pop-up with a message and a percentage bar,
 * and a dialog that follows a backup or restore file by file. Step counts go through
 * TStatusProgress, which turns them into a whole percentage and hands it to the bar by callback.
 * The status window lends its bar through the global StatusProgressBar and takes it back when it
 * hides, unless it only steps aside for another modal window. An application-wide event filter
 * drives that stepping aside and returning. InitFrmStatus has to run before FrmStatus returns a
 * window, and DoneFrmStatus unregisters and deletes it.
 */
#include "app/status_windows.h"

#include "base/rounding.h"
#include "controls/animate.h"
#include "controls/ext_progress_bar.h"
#include "controls/image_buttons.h"
#include "controls/progress_line.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr int FadeMs = 200;

// Lets pending paints and timers run in the middle of long work. Clicks and key presses stay
// queued, so the user can't start something else from inside the caller.
void ProcessPendingMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TFrmStatus* Instance = nullptr;

// Tells the status window of every other modal window that shows or hides while it is up.
class TModalWindowWatch : public QObject {
public:
    TModalWindowWatch(QWidget* status, std::function<void(QWidget*)> shown, std::function<void()> hidden)
        : QObject(status)
        , m_status(status)
        , m_shown(std::move(shown))
        , m_hidden(std::move(hidden))
    {
    }

protected:
    // Sees events of the whole application because it is installed there, and returns false so
    // that none is swallowed. A hide is reported for windows that aren't modal too, since
    // ReturnIfNoModal looks at the active modal window itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window != m_status && window->isWindow()) {
                if (type == QEvent::Show && window->isModal())
                    m_shown(window);
                else if (type == QEvent::Hide)
                    m_hidden();
            }
        }
        return false;
    }

private:
    QWidget* m_status;
    std::function<void(QWidget*)> m_shown;
    std::function<void()> m_hidden;
};

} // namespace

// ---- percentage arithmetic

void TStatusProgress::Reset(int steps)
{
    Total = steps;
    Current = 0;
    LastPercent = 0;
    if (SetBar)
        SetBar(0);
}

void TStatusProgress::Step()
{
    Current += 1;
    Update();
}

void TStatusProgress::Set(int step)
{
    Current = std::max(step, 0);
    Update();
}

// Counting goes on while the window is hidden, but the bar isn't touched then. Total and Current
// are doubles, so 1 of 3 steps gives 33 rather than 0. With 300 steps, step 3 gives 1 and step 4
// gives 1.33, again 1, so the bar is left alone.
void TStatusProgress::Update()
{
    if (!Visible)
        return;
    if (Current > 0 && Total > 0) {
        // No upper clamp: the bar's range stops at 100.
        const int percent = RoundHalfEven(Current / Total * 100);
        if (percent == LastPercent)
            return;
        LastPercent = percent;
        if (SetBar)
            SetBar(percent);
    } else if (SetBar) {
        SetBar(0);
    }
}

// ---- the status window

TFrmStatus::TFrmStatus(QWidget* parent)
    : TForm(parent)
    , m_text(new QLabel(this))
    , m_bar(new TExtProgressBar(this))
    , m_cancel(new TImgButton(bkCancel, QStringLiteral("Abbrechen"), this))
{
    setObjectName(QStringLiteral("FrmStatus"));
    setWindowTitle(QStringLiteral("Status ..."));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(441, 92);

    // The thin border of the pop-up window, then the lowered panel 4 pixels inside it.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setFrameShadow(QFrame::Plain);
    border->setLineWidth(1);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(border);
    auto* panel = new QFrame(border);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* outer = new QVBoxLayout(border);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(8, 8, 8, 10);
    inner->setSpacing(8);
    m_text->setObjectName(QStringLiteral("TxtMsg"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setParent(panel);
    m_bar->setObjectName(QStringLiteral("MyProgressBar"));
    m_bar->setParent(panel);
    m_bar->setFixedWidth(289);
    m_cancel->setObjectName(QStringLiteral("BtnAbbrechen"));
    m_cancel->setParent(panel);
    m_cancel->hide();
    // Reads m_onCancel at the moment of the click, so SetCancelHandler can swap the handler
    // without reconnecting.
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    inner->addWidget(m_text, 1);
    // The button sits beside the bar, so the window keeps its size with or without it.
    auto* barRow = new QHBoxLayout();
    barRow->setSpacing(8);
    barRow->addStretch(1);
    barRow->addWidget(m_bar);
    barRow->addWidget(m_cancel);
    barRow->addStretch(1);
    inner->addLayout(barRow);

    m_progress.SetBar = [this](int position) { m_bar->SetPosition(position); };
}

// The base destructors can no longer reach this class's hideEvent, so the lent pointer is cleared
// here. Another bar that has taken its place since is left alone.
TFrmStatus::~TFrmStatus()
{
    if (StatusProgressBar == m_bar)
        StatusProgressBar = nullptr;
}

void TFrmStatus::ShowText(const QString& text, bool marquee)
{
    m_text->setText(text);
    if (text.trimmed().isEmpty()) {
        HideStatus(true);
        ResetProgress(0);
        return;
    }
    ProcessPendingMessages();
    // Also ends a fade-out still running, whose end would otherwise hide the window with the new
    // text.
    ShowWindow();
    StatusProgressBar = m_bar;
    ResetProgress(0);
    if (marquee) {
        // Has to follow ResetProgress, which switches both off.
        m_bar->SetMarquee(true);
        m_bar->SetAnimateMarquee(true);
    }
}

void TFrmStatus::ShowProgress(const QString& text, int steps)
{
    m_text->setText(text);
    if (text.trimmed().isEmpty()) {
        HideStatus(true);
        ResetProgress(steps);
        return;
    }
    ProcessPendingMessages();
    StatusProgressBar = m_bar;
    ResetProgress(steps);
    ShowWindow();
}

void TFrmStatus::SetCancelHandler(std::function<void()> onCancel)
{
    // Taken before the move, after which the content of onCancel is unspecified.
    const bool on = bool(onCancel);
    m_onCancel = std::move(onCancel);
    m_cancel->setVisible(on);
    const Qt::WindowModality modality = on ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() == modality)
        return;
    if (!isVisible()) {
        setWindowModality(modality);
        return;
    }
    // A shown window takes a new modality only when shown again; the bar keeps its place.
    const int position = m_progress.LastPercent;
    StopFade();
    // Hiding runs hideEvent, which sets the bar to 0 and withdraws StatusProgressBar, so both are
    // restored after show().
    hide();
    setWindowModality(modality);
    show();
    StatusProgressBar = m_bar;
    m_bar->SetPosition(position);
}

void TFrmStatus::ResetProgress(int steps)
{
    m_progress.Reset(steps);
    m_bar->SetMarquee(false);
    m_bar->SetAnimateMarquee(false);
}

void TFrmStatus::StepProgress()
{
    m_progress.Step();
}

void TFrmStatus::SetProgress(int step)
{
    m_progress.Set(step);
}

void TFrmStatus::ShowWindow()
{
    StopFade();
    WatchModalWindows(true);
    // A window that has stepped aside stays hidden; only its text and steps change until
    // ReturnIfNoModal shows it.
    if (isVisible() || m_steppedAside)
        return;
    m_animate = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
    CenterFormOn(this, poScreenCenter);
    if (m_animate) {
        // Transparent before show(), or the window could flash up at full strength before the fade
        // begins.
        setWindowOpacity(0);
        show();
        m_fade = new QPropertyAnimation(this, "windowOpacity", this);
        m_fade->setDuration(FadeMs);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->start(QAbstractAnimation::DeleteWhenStopped);
        // The animation deletes itself when it stops; clearing m_fade then keeps StopFade from
        // using a dead pointer.
        QObject::connect(m_fade, &QObject::destroyed, this, [this] { m_fade = nullptr; });
    } else {
        setWindowOpacity(1);
        show();
    }
}

void TFrmStatus::StopFade()
{
    if (m_fade) {
        QPropertyAnimation* fade = m_fade;
        m_fade = nullptr;
        // Disconnected before stopping, so that neither the hide at the end of a fade-out nor the
        // clearing of m_fade can run late and hit a newer fade.
        fade->disconnect(this);
        fade->stop();
        fade->deleteLater();
    }
    setWindowOpacity(1);
}

void TFrmStatus::WatchModalWindows(bool on)
{
    if (on == bool(m_modalWatch))
        return;
    if (!on) {
        delete m_modalWatch;
        m_modalWatch = nullptr;
        return;
    }
    m_modalWatch = new TModalWindowWatch(
        this, [this](QWidget*) { StepAside(); },
        // Checked once the window is gone from the stack of modal windows.
        [this] { QMetaObject::invokeMethod(this, [this] { ReturnIfNoModal(); }, Qt::QueuedConnection); });
    qApp->installEventFilter(m_modalWatch);
}

void TFrmStatus::StepAside()
{
    if (m_steppedAside || !isVisible())
        return;
    StopFade();
    // Set before hide(), because hideEvent reads it to decide whether the bar is kept.
    m_steppedAside = true;
    hide();
}

// Runs from the event queue, so HideStatus may have been called meanwhile; the cleared flag then
// stops the window from coming back.
void TFrmStatus::ReturnIfNoModal()
{
    if (!m_steppedAside)
        return;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this)
        return;
    m_steppedAside = false;
    setWindowOpacity(1);
    show();
    // Catches up on steps counted while hidden: if the bar stood at 40 and the count has reached
    // 60 of 100, it jumps to 60 here.
    m_progress.Update();
}

// An animated hide returns at once and leaves the window visible, with its bar still lent, until
// the fade ends. noAnimation clears m_animate, which holds until ShowWindow reads the system
// setting again.
void TFrmStatus::HideStatus(bool noAnimation)
{
    if (noAnimation)
        m_animate = false;
    StopFade();
    WatchModalWindows(false);
    // The window is already hidden here, so no hideEvent will come to return the bar.
    if (m_steppedAside) {
        m_steppedAside = false;
        GiveBarBack();
    }
    if (!isVisible())
        return;
    if (!m_animate) {
        hide();
        return;
    }
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(FadeMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    QObject::connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        m_fade = nullptr;
        hide();
        setWindowOpacity(1);
    });
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFrmStatus::showEvent(QShowEvent* event)
{
    m_progress.Visible = true;
    TForm::showEvent(event);
}

void TFrmStatus::hideEvent(QHideEvent* event)
{
    m_progress.Visible = false;
    // Stepped aside, the work still owns the bar: it comes back as it was.
    if (!m_steppedAside)
        GiveBarBack();
    TForm::hideEvent(event);
}

void TFrmStatus::GiveBarBack()
{
    m_bar->SetMarquee(false);
    m_bar->SetAnimateMarquee(false);
    m_bar->SetPosition(0);
    if (StatusProgressBar == m_bar)
        StatusProgressBar = nullptr;
}

TFrmStatus* FrmStatus()
{
    return Instance;
}

bool InitFrmStatus()
{
    if (Instance)
        return true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    Instance = new TFrmStatus();
    SetStatusWindow(Instance);
    SetCopyStatus(Instance);
    return true;
}

void DoneFrmStatus()
{
    if (!Instance)
        return;
    // Both registrations are replaced by null before the delete, so that neither can lead to the
    // destroyed window.
    SetStatusWindow(nullptr);
    SetCopyStatus(nullptr);
    delete Instance;
    Instance = nullptr;
}

// ---- the backup progress window

TFrmBackupCopy::TFrmBackupCopy(QWidget* parent)
    : TForm(parent)
    , m_animate(new TWin7Animate(this))
    , m_bar(new TExtProgressBar(this))
    , m_source(new QLabel(this))
    , m_target(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmBackupCopy"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCloseBox(false);
    setModal(false);
    setFixedSize(423, 136);

    m_animate->setObjectName(QStringLiteral("Animate1"));
    m_animate->SetCommonAVI(aviCopyFiles);
    m_animate->SetStopFrame(31);
    m_animate->setFixedSize(272, 60);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->SetSmooth(true);
    m_source->setObjectName(QStringLiteral("LbQuelle"));
    m_target->setObjectName(QStringLiteral("LbZiel"));
    // File names are shown as they are; with automatic detection, one that contains markup could
    // be rendered as rich text.
    for (QLabel* label : { m_source, m_target })
        label->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(m_animate, 0, Qt::AlignHCenter);
    layout->addWidget(m_bar);
    auto* names = new QGridLayout();
    names->setHorizontalSpacing(6);
    names->setVerticalSpacing(2);
    names->addWidget(new QLabel(QStringLiteral("Quelle:"), this), 0, 0);
    names->addWidget(m_source, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("Ziel:"), this), 1, 0);
    names->addWidget(m_target, 1, 1);
    names->setColumnStretch(1, 1);
    layout->addLayout(names);
}

TFrmBackupCopy::~TFrmBackupCopy() = default;

// Serves both directions: the archive's label is filled once and greyed, the other one is emptied
// and gets its names from ArchiveProgress. Restoring isn't set here, so the caller has to set it
// to match; otherwise ArchiveProgress would overwrite the archive's name.
void TFrmBackupCopy::ShowFor(
    const QString& caption, QLabel* archiveLabel, QLabel* otherLabel, const QString& archiveName)
{
    setWindowTitle(caption);
    archiveLabel->setStyleSheet(QStringLiteral("color: grey;"));
    archiveLabel->setText(archiveName);
    otherLabel->setStyleSheet(QStringLiteral("color: black;"));
    otherLabel->clear();
    m_bar->SetPosition(0);
    CenterFormOn(this, poScreenCenter);
    show();
    ProcessPendingMessages();
}

void TFrmBackupCopy::ShowBackup(const QString& archiveName)
{
    ShowFor(QStringLiteral("Sichern der Daten ..."), m_target, m_source, archiveName);
}

void TFrmBackupCopy::ShowRestore(const QString& archiveName)
{
    ShowFor(QStringLiteral("Wiederherstellen der Daten ..."), m_source, m_target, archiveName);
}

void TFrmBackupCopy::StartAnimation()
{
    if (!m_animate->Active())
        m_animate->SetActive(true);
}

void TFrmBackupCopy::StopAnimation()
{
    m_animate->SetActive(false);
}

void TFrmBackupCopy::ArchiveProgress(const QString& fileName, int percent)
{
    (Restoring ? m_target : m_source)->setText(fileName);
    // A percentage outside the range is pulled to its nearest end, so 104 shows as 100.
    m_bar->SetPosition(std::clamp(percent, 0, 100));
    ProcessPendingMessages();
}

// Ties the copy animation to activation: ShowFor doesn't start it, but the window becoming active
// does, and losing activation stops it. isActiveWindow() already gives the new state when this
// event arrives.
void TFrmBackupCopy::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            StartAnimation();
        else
            StopAnimation();
    }
    TForm::changeEvent(event);
}
