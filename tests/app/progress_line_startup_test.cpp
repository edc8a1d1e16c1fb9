// The program's start-up puts the progress line of the controls behind every layer's
// ProgressLine(), so that lower layers' progress reaches the screen.

#include "base/progress_reporter.h"
#include "controls/progress_line.h"

#include <gtest/gtest.h>

TEST(ProgressLineStartup, EveryLayerReportsToTheControlsLine)
{
    EXPECT_EQ(&ProgressLine(), static_cast<TProgressReporter*>(&ProgramProgressLine()));
    ProgressLine().Start(4, true, false);
    ProgressLine().StepIt();
    EXPECT_EQ(ProgramProgressLine().Percent(), 25);
}
