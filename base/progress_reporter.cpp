#include "base/progress_reporter.h"

#include <QThread>

#include <atomic>

namespace {

class TSilentProgress final : public TProgressReporter {
public:
    void StepIt() override { }
    void SetStep(long long) override { }
};

TSilentProgress SilentProgress;
std::atomic<TProgressReporter*> InstalledReporter = &SilentProgress;
// The thread whose windows the installed reporter draws in (the user-interface thread).
std::atomic<QThread*> ReporterThread = nullptr;

} // namespace

void TProgressReporter::Start(long long, bool, bool) { }

int ProgressPercent(long long step, long long steps)
{
    if (step >= steps)
        return 100;
    if (step <= 0 || steps <= 0)
        return 0;
    // 0 < step < steps, so step * 100 stays far inside 64 bits for any stream position.
    const long long scaled = step * 100;
    long long percent = scaled / steps;
    const long long twiceRest = 2 * (scaled % steps);
    if (twiceRest > steps || (twiceRest == steps && percent % 2 != 0))
        ++percent;
    return static_cast<int>(percent);
}

TProgressReporter& ProgressLine()
{
    // Work on the painting thread (fields painted while a file loads) must not touch windows.
    if (QThread::currentThread() != ReporterThread.load())
        return SilentProgress;
    return *InstalledReporter.load();
}

void SetProgressReporter(TProgressReporter* reporter)
{
    ReporterThread = reporter ? QThread::currentThread() : nullptr;
    InstalledReporter = reporter ? reporter : &SilentProgress;
}
