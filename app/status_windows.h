#pragma once
// The program's waiting window for long work (a message and a percentage bar, lent to the
// progress reporter while shown; for work that can be stopped, such as downloads, also
// "Abbrechen") and the progress window of backup and restore (the copy
// animation, the names of source and target, and a bar).

#include "base/status_window.h"
#include "controls/form.h"
#include "document/field_clipboard.h"

#include <functional>

class QLabel;
class QPropertyAnimation;
class TImgButton;
class TExtProgressBar;
class TWin7Animate;

// The percentage arithmetic of the status window: steps to a whole percentage, set on the
// bar only while the window is shown and only when it changed.
class TStatusProgress {
public:
    // Total := steps, current := 0, last percentage := 0, bar at 0.
    void Reset(int steps);
    void Step();
    // Negative steps count as 0.
    void Set(int step);
    void Update();

    bool Visible = false;
    double Total = 0;
    double Current = 0;
    int LastPercent = 0;
    std::function<void(int position)> SetBar;
};

class TFrmStatus : public TForm, public TStatusWindow, public TCopyStatus {
public:
    explicit TFrmStatus(QWidget* parent = nullptr);
    ~TFrmStatus() override;

    // Message, then pending painting, then the window with its bar lent out as the status bar
    // of the progress reporter; marquee runs the bar without a percentage. The window shows
    // only with a text: an empty one hides it.
    void ShowText(const QString& text, bool marquee) override;
    // The same with a number of steps; the bar is lent out before the window shows.
    void ShowProgress(const QString& text, int steps) override;
    void ResetProgress(int steps) override;
    void StepProgress() override;
    void SetProgress(int step) override;
    // noAnimation: the window goes at once, even when the system animates windows.
    void HideStatus(bool noAnimation = false) override;
    void HideStatus() override { HideStatus(false); }

    // With a handler the window offers "Abbrechen" (also Escape), which calls it, and blocks
    // every other window while shown, so that the button is the one thing the user can
    // reach; an empty handler takes the button away again.
    void SetCancelHandler(std::function<void()> onCancel);
    bool Cancellable() const { return bool(m_onCancel); }

    QLabel* TxtMsg() const { return m_text; }
    TExtProgressBar* MyProgressBar() const { return m_bar; }
    TImgButton* BtnAbbrechen() const { return m_cancel; }
    const TStatusProgress& Progress() const { return m_progress; }
    // Read from the system's tool-tip animation setting each time the window is shown.
    bool Animated() const { return m_animate; }
    // Hidden while another modal window (a message, a file chooser) is up; it comes back,
    // bar and all, when the last one goes.
    bool SteppedAside() const { return m_steppedAside; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowWindow();
    void StopFade();
    void WatchModalWindows(bool on);
    void StepAside();
    void ReturnIfNoModal();
    void GiveBarBack();

    QLabel* m_text;
    TExtProgressBar* m_bar;
    TImgButton* m_cancel;
    std::function<void()> m_onCancel;
    TStatusProgress m_progress;
    bool m_animate = false;
    QPropertyAnimation* m_fade = nullptr;
    QObject* m_modalWatch = nullptr;
    bool m_steppedAside = false;
};

// The program's one status window, made at start; null before and after.
TFrmStatus* FrmStatus();
// Creates the window and installs it as the status window of base and of the clipboard copy;
// false without a widget application. DoneFrmStatus takes it away again.
bool InitFrmStatus();
void DoneFrmStatus();

class TFrmBackupCopy : public TForm {
public:
    explicit TFrmBackupCopy(QWidget* parent = nullptr);
    ~TFrmBackupCopy() override;

    // Caption "Sichern der Daten ...", the archive as target (grey), the source in black;
    // shown without waiting.
    void ShowBackup(const QString& archiveName);
    // Caption "Wiederherstellen der Daten ...", the archive as source (grey).
    void ShowRestore(const QString& archiveName);
    void StartAnimation();
    void StopAnimation();
    // The archive's progress: the file being packed (or unpacked while restoring) and the
    // percentage of the whole operation.
    void ArchiveProgress(const QString& fileName, int percent);

    bool Restoring = false;

    TWin7Animate* Animate1() const { return m_animate; }
    TExtProgressBar* ProgressBar1() const { return m_bar; }
    QLabel* LbQuelle() const { return m_source; }
    QLabel* LbZiel() const { return m_target; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowFor(
        const QString& caption, QLabel* archiveLabel, QLabel* otherLabel, const QString& archiveName);

    TWin7Animate* m_animate;
    TExtProgressBar* m_bar;
    QLabel* m_source;
    QLabel* m_target;
};
