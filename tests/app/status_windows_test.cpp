/*
 * Drives the counting of progress steps, the status window built on it and the window that
 * accompanies backup and restore. A status window lends its progress bar through StatusProgressBar
 * while work is running, so that the program's progress reporter can move it, and takes it back on
 * hiding. Fading and stepping aside for modal windows happen in the event loop, so those tests
 * wait for a state instead of checking at once. The tests that hide and show the window first fix
 * the system's animation setting with a guard, since it decides whether hiding is immediate.
 */
#include "app/status_windows.h"

#include "base/status_window.h"
#include "controls/animate.h"
#include "controls/ext_progress_bar.h"
#include "controls/progress_line.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The system's tool-tip animation setting for the lifetime of the guard.
class TAnimationSetting {
public:
    // Qt treats UI_General as the master switch and reports the single effects as off without it,
    // so it is turned on even where the tool-tip animation is to be off.
    explicit TAnimationSetting(bool on)
        : m_old(QApplication::isEffectEnabled(Qt::UI_AnimateTooltip))
        , m_oldGeneral(QApplication::isEffectEnabled(Qt::UI_General))
    {
        QApplication::setEffectEnabled(Qt::UI_General, true);
        QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, on);
    }
    ~TAnimationSetting()
    {
        QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, m_old);
        QApplication::setEffectEnabled(Qt::UI_General, m_oldGeneral);
    }

private:
    bool m_old;
    bool m_oldGeneral;
};

} // namespace

TEST(StatusProgress, TurnsStepsIntoWholePercentagesSetOnlyWhenShownAndChanged)
{
    TStatusProgress progress;
    QList<int> bar;
    // The callback collects each position that is really set, so the list also shows which steps
    // were passed over.
    progress.SetBar = [&](int position) { bar.append(position); };

    progress.Reset(3);
    progress.Step(); // hidden: counted, not shown
    EXPECT_EQ(progress.Current, 1);
    // The single 0 comes from Reset, which sets the bar even while hidden. The step after it is
    // counted but not passed on.
    EXPECT_EQ(bar, QList<int> { 0 });

    progress.Visible = true;
    progress.Reset(3);
    for (int i = 0; i < 3; ++i)
        progress.Step();
    // The first 0 is from the hidden Reset, the second from the visible one. Then 1 of 3 gives 33,
    // 2 of 3 rounds up to 67 and the last step gives 100.
    EXPECT_EQ(bar, (QList<int> { 0, 0, 33, 67, 100 }));

    bar.clear();
    // Values below zero are raised to 0, for the count as well as for the bar.
    progress.Set(-5);
    EXPECT_EQ(progress.Current, 0);
    EXPECT_EQ(bar, QList<int> { 0 });
    EXPECT_EQ(progress.LastPercent, 100) << "a bar at 0 keeps the last percentage";

    // 400 steps: every fourth step changes the whole percentage; halves go to the even one.
    bar.clear();
    // One step is a quarter of a percent. Step 3 (0.75) is the first to give 1, step 6 (1.5) gives
    // 2, step 10 (2.5) stays at 2 and step 11 (2.75) gives 3. The remaining steps repeat a value
    // and set nothing.
    progress.Reset(400);
    for (int i = 0; i < 12; ++i)
        progress.Step();
    EXPECT_EQ(bar, (QList<int> { 0, 1, 2, 3 })); // 0.5 -> 0 (not set), 1.5 -> 2 at step 6, ...
    // 1200 of 400 steps are 300 percent, and this value is passed on unchanged.
    progress.Set(1200);
    EXPECT_EQ(bar.last(), 300) << "no upper clamp: the bar limits itself";
}

TEST(FrmStatus, ShowsProgressLendsItsBarAndGivesItBackOnHiding)
{
    // With the animation off the window appears and goes at once, so its state can be checked
    // right after each call.
    const TAnimationSetting noAnimation(false);
    TFrmStatus status;
    EXPECT_EQ(status.size(), QSize(441, 92));
    status.ShowProgress(QStringLiteral("\"Einladung\" wird gespeichert ..."), 3);
    ASSERT_TRUE(status.isVisible());
    EXPECT_EQ(StatusProgressBar.data(), status.MyProgressBar());
    EXPECT_EQ(status.TxtMsg()->text(), QStringLiteral("\"Einladung\" wird gespeichert ..."));
    QList<int> positions;
    for (int i = 0; i < 3; ++i) {
        status.StepProgress();
        positions.append(status.MyProgressBar()->Position());
    }
    EXPECT_EQ(positions, (QList<int> { 33, 67, 100 }));

    // The progress reporter moves the lent bar.
    ProgramProgressLine().Start(4, true, false);
    // The reporter is given no bar here; it finds the one that was lent. Step 1 of its 4 is 25
    // percent, independent of the window's own count of 3.
    ProgramProgressLine().SetStep(1);
    EXPECT_EQ(status.MyProgressBar()->Position(), 25);
    status.SetProgress(2);
    QTest::qWait(20);
    testsupport::SaveArtifact(status.grab().toImage(), QStringLiteral("status_window"));

    // The argument false allows fading out, but the guard has turned the animation off, so the
    // window is gone when the call returns.
    status.HideStatus(false);
    EXPECT_FALSE(status.isVisible());
    EXPECT_EQ(StatusProgressBar.data(), nullptr);
    EXPECT_EQ(status.MyProgressBar()->Position(), 0);
    status.StepProgress();
    EXPECT_EQ(status.MyProgressBar()->Position(), 0) << "a hidden window leaves its bar alone";

    // The second argument asks for a running bar, for work whose length is not known. HideStatus
    // has to end it, or it would still be running at the next start.
    status.ShowText(QStringLiteral("Laden der Seriendruck-Daten ..."), true);
    EXPECT_TRUE(status.MyProgressBar()->Marquee());
    EXPECT_TRUE(status.MyProgressBar()->AnimateMarquee());
    status.HideStatus(true);
    EXPECT_FALSE(status.MyProgressBar()->Marquee());
    EXPECT_FALSE(status.MyProgressBar()->AnimateMarquee());
}

TEST(FrmStatus, FadesInAndOutWhenTheSystemAnimatesToolTips)
{
    const TAnimationSetting animation(true);
    TFrmStatus status;
    status.ShowText(QStringLiteral("Bitte warten ..."), false);
    EXPECT_TRUE(status.Animated());
    // The window starts out nearly transparent and gains opacity only as the event loop runs, so a
    // low value is expected straight after the call.
    EXPECT_LT(status.windowOpacity(), 0.5);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return status.windowOpacity() == 1.0; }, 30000));

    // The call only starts the fade; the window is still visible on return and disappears while
    // WaitUntil lets events through.
    status.HideStatus(false);
    EXPECT_TRUE(status.isVisible()) << "fading out";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !status.isVisible(); }, 30000));

    status.ShowText(QStringLiteral("Bitte warten ..."), false);
    // The fade-in has only just begun here. True has to break it off and hide the window within
    // the call.
    status.HideStatus(true);
    EXPECT_FALSE(status.isVisible()) << "without animation it goes at once";
    EXPECT_EQ(StatusProgressBar.data(), nullptr);
}

TEST(FrmStatus, ShowsOnlyWithATextAndStepsAsideForModalWindows)
{
    const TAnimationSetting noAnimation(false);
    TFrmStatus status;
    status.ShowText(QString(), false);
    EXPECT_FALSE(status.isVisible()) << "an empty status window is no status";
    EXPECT_EQ(StatusProgressBar.data(), nullptr);
    status.ShowProgress(QStringLiteral("Druck von Blatt 1 ..."), 4);
    ASSERT_TRUE(status.isVisible());
    status.StepProgress();

    // A question or a file chooser that comes up during the work is not covered.
    bool hiddenWhileAsked = false;
    QDialog question;
    // exec() blocks, so the check is queued beforehand and runs inside the dialog's own event
    // loop. The 50 milliseconds leave the dialog time to appear; accept() then lets exec() return.
    QTimer::singleShot(50, &question, [&] {
        hiddenWhileAsked = !status.isVisible() && status.SteppedAside();
        question.accept();
    });
    question.exec();
    EXPECT_TRUE(hiddenWhileAsked);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return status.isVisible(); }, 30000));
    EXPECT_EQ(StatusProgressBar.data(), status.MyProgressBar()) << "the work keeps its bar";
    // Stepping aside does not reset the count: 1 of 4 is still 25, and the next step goes on to
    // 50.
    EXPECT_EQ(status.MyProgressBar()->Position(), 25);
    status.StepProgress();
    EXPECT_EQ(status.MyProgressBar()->Position(), 50);

    // Ending the work while stepped aside gives the bar back; nothing comes back afterwards.
    QDialog error;
    // The work ends while the window is hidden for the dialog. HideStatus must also drop the plan
    // to come back, not just hide a window that is already invisible.
    QTimer::singleShot(50, &error, [&] {
        status.HideStatus(false);
        error.accept();
    });
    error.exec();
    // Gives a return that was still queued the chance to happen, so the check below would notice
    // it.
    QTest::qWait(20);
    EXPECT_FALSE(status.isVisible());
    EXPECT_FALSE(status.SteppedAside());
    EXPECT_EQ(StatusProgressBar.data(), nullptr);

    status.ShowText(QStringLiteral("Bitte warten ..."), false);
    // Blanks alone count as no text, so this call hides the window that the line above has shown.
    status.ShowText(QStringLiteral("  "), false);
    EXPECT_FALSE(status.isVisible()) << "a text emptied hides the window";
}

// The window must already have been made by the program's start code; the test creates none.
// StatusWindow() has to hand out this same object. The cast comes first because the address of a
// base part can differ from that of the whole object.
TEST(FrmStatus, IsTheProgramsStatusWindowAfterStart)
{
    ASSERT_NE(FrmStatus(), nullptr);
    EXPECT_EQ(&StatusWindow(), static_cast<TStatusWindow*>(FrmStatus()));
}

// In a backup the target is fixed and the source label follows the archive's entries; in a restore
// it is the other way round.
TEST(FrmBackupCopy, ShowsSourceTargetAndProgressOfBackupAndRestore)
{
    TFrmBackupCopy window;
    EXPECT_EQ(window.size(), QSize(423, 136));
    EXPECT_EQ(window.Animate1()->CommonAVI(), aviCopyFiles);
    EXPECT_EQ(window.Animate1()->StopFrame(), 31);

    window.ShowBackup(QStringLiteral("/home/anna/Sicherungen/Backup_1.GAT"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sichern der Daten ..."));
    EXPECT_EQ(window.LbZiel()->text(), QStringLiteral("/home/anna/Sicherungen/Backup_1.GAT"));
    EXPECT_EQ(window.LbZiel()->palette().color(QPalette::WindowText).name(), QStringLiteral("#808080"));
    window.StartAnimation();
    EXPECT_TRUE(window.Animate1()->Active());
    window.ArchiveProgress(QStringLiteral("Layouts/Einladung.gal"), 40);
    EXPECT_EQ(window.LbQuelle()->text(), QStringLiteral("Layouts/Einladung.gal"));
    EXPECT_EQ(window.ProgressBar1()->Position(), 40);
    // Lets about three frames pass, so that the picture shows the animation under way.
    QTest::qWait(3 * window.Animate1()->FrameInterval());
    testsupport::SaveArtifact(window.grab().toImage(), QStringLiteral("backup_copy_window"));
    window.StopAnimation();
    EXPECT_FALSE(window.Animate1()->Active());

    // The flag decides which label ArchiveProgress writes to. With it set, the entry name goes to
    // LbZiel while LbQuelle keeps the name of the archive.
    window.Restoring = true;
    window.ShowRestore(QStringLiteral("Backup_1.GAT"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Wiederherstellen der Daten ..."));
    EXPECT_EQ(window.LbQuelle()->text(), QStringLiteral("Backup_1.GAT"));
    window.ArchiveProgress(QStringLiteral("Daten/Adressen.txt"), 75);
    EXPECT_EQ(window.LbZiel()->text(), QStringLiteral("Daten/Adressen.txt"));
    EXPECT_EQ(window.LbQuelle()->text(), QStringLiteral("Backup_1.GAT"));
    EXPECT_EQ(window.ProgressBar1()->Position(), 75);
}
