#pragma once
// The program-wide status window that long work of every layer reports to: a text, and a
// percentage bar driven by a number of steps. The application installs the window at start;
// until then (and in tests) a silent one answers, so callers never test for it.

class QString;

class TStatusWindow {
public:
    virtual ~TStatusWindow() = default;
    // Shows the window with the text; with marquee the bar runs without a percentage.
    virtual void ShowText(const QString& text, bool marquee) = 0;
    // Shows the window with the text and a bar of `steps` steps, at step 0.
    virtual void ShowProgress(const QString& text, int steps) = 0;
    // Step count `steps`, current step 0, bar at 0, marquee off.
    virtual void ResetProgress(int steps) = 0;
    // Advances the current step by one.
    virtual void StepProgress() = 0;
    // Sets the current step.
    virtual void SetProgress(int step) = 0;
    // Hides the window; noAnimation skips its closing animation.
    virtual void HideStatus(bool noAnimation = false) = 0;
};

// The installed status window; never null.
TStatusWindow& StatusWindow();
// Installs a window (not owned); nullptr reinstates the silent one.
void SetStatusWindow(TStatusWindow* window);

// Shows the status text on construction and hides the window when the scope ends, also on an
// exception, so that long work always gives the window back.
class TStatusScope {
public:
    TStatusScope(const QString& text, int steps);
    ~TStatusScope();
    TStatusScope(const TStatusScope&) = delete;
    TStatusScope& operator=(const TStatusScope&) = delete;
};
