#pragma once
// The program-wide progress reporter that long loops of every layer advance (file copies,
// reading and writing fields, loading pictures). A task says how many steps it has with Start
// and which step is done with SetStep or StepIt; the reporter turns that into a percentage.
// The controls install the visible one at start; until then a reporter that does nothing
// answers, so callers never test for it.

class TProgressReporter {
public:
    virtual ~TProgressReporter() = default;
    // Begins a task of `steps` steps (below 1 counts as 1) at step 0. With wholeForm the
    // progress shows across the active window, else across its focused control; with
    // processMessages pending painting happens before the task goes on.
    virtual void Start(long long steps, bool wholeForm = true, bool processMessages = true);
    // Advances by one step and lets pending painting happen.
    virtual void StepIt() = 0;
    // Sets the current step (a stream position, for instance).
    virtual void SetStep(long long position) = 0;
};

// 100 when step >= steps; 0 when step <= 0 or steps <= 0; otherwise step / steps x 100
// rounded to the nearest integer, halves to the even neighbour.
int ProgressPercent(long long step, long long steps);

// The installed reporter; never null. Off the thread that installed it (the painting thread),
// the one that does nothing.
TProgressReporter& ProgressLine();

// Installs a reporter (not owned); nullptr reinstates the one that does nothing.
void SetProgressReporter(TProgressReporter* reporter);
