#pragma once
// The program-wide progress reporter on screen. While the status window lends out its bar in
// StatusProgressBar, progress moves that bar (0 to 100); otherwise a red line 2 px thick grows
// across the top of the active window (or its focused control). The line goes away at the
// next Start, when its target hides, or once 100 % was shown and the event loop is idle.

#include "base/progress_reporter.h"

#include <QColor>
#include <QPointer>

class TExtProgressBar;
class TProgressOverlay;
class QWidget;

// The bar the status window lends out while it is shown; empty otherwise.
extern QPointer<TExtProgressBar> StatusProgressBar;

class TProgressLine final : public TProgressReporter {
public:
    TProgressLine();
    ~TProgressLine() override;
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    void Start(long long steps, bool wholeForm = true, bool processMessages = true) override;
    void SetStep(long long step) override;
    // Counts one step while below the number of steps; shows it only with a target or bar.
    void StepIt() override;
    int Percent() const { return ProgressPercent(m_step, m_steps); }

    long long CurrentStep() const { return m_step; }
    long long Steps() const { return m_steps; }
    QColor LineColor() const { return m_color; }
    // The widget the line runs across; none without an active window.
    QWidget* Target() const;
    // The line's widget while it is shown on the target (for tests and artifacts).
    QWidget* LineWidget() const;

private:
    void ShowStart(bool wholeForm, bool processMessages);
    void Draw();
    void HideLine();

    long long m_step = 0;
    long long m_steps = 1;
    QColor m_color { 255, 0, 0 };
    QPointer<QWidget> m_target;
    QPointer<TProgressOverlay> m_overlay;
};

// The reporter the controls install as base's ProgressLine().
TProgressLine& ProgramProgressLine();

// Enters the start-up step that installs ProgramProgressLine() as the program's reporter.
void RegisterProgressLineStartup();
