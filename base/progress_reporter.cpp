#include "base/progress_reporter.h"

namespace {

class TSilentProgress final : public TProgressReporter {
public:
    void StepIt() override { }
    void SetStep(long long) override { }
};

TSilentProgress SilentProgress;
TProgressReporter* InstalledReporter = &SilentProgress;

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
    return *InstalledReporter;
}

void SetProgressReporter(TProgressReporter* reporter)
{
    InstalledReporter = reporter ? reporter : &SilentProgress;
}
