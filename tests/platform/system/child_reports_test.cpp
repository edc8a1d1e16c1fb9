// A sanitizer's report of a child process fails the test that started it: children started as the
// scanner helper is started (StartSaneProgram, through the tests' ReportingProgram), each with a
// fault planted, in the build's own sanitizer.
#include "platform/system/sane_device_search.h"
#include "tests/child_reports.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testsupport;

TEST(ChildReports, PlantedFaultOfAChildFailsTheTestThatStartedIt)
{
    if (!Sanitized())
        GTEST_SKIP() << "only a sanitizer build reports the faults of a child";
    struct TRow {
        const char* Fault;
        bool Reported; // by this build's sanitizer
        const char* Says;
    };
    const TRow rows[] = {
        { "none", false, "" },
        { "use-after-free", true, "heap-use-after-free" },
        { "overflow", AddressSanitized(), "signed integer overflow" },
        { "leak", AddressSanitized(), "detected memory leaks" },
        { "leaked-copy", AddressSanitized(), "detected memory leaks" },
        { "race", ThreadSanitized(), "data race" },
        // A race of ours in a task of Qt's pool: what tests/tsan.supp says about Qt must not hide it.
        { "race-in-pool", ThreadSanitized(), "data race" },
    };
    // The children judge with the suppressions `make tsan` runs the suite with (a later option
    // wins over an inherited one).
    const QByteArray threadOptions = qgetenv("TSAN_OPTIONS");
    if (ThreadSanitized())
        qputenv("TSAN_OPTIONS", threadOptions + ":suppressions=" GAT_TSAN_SUPPRESSIONS);
    const QByteArray program = QFile::encodeName(ReportingProgram(QStringLiteral(GAT_PLANTED_FAULT_PROGRAM)));
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(quiet, 0);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Fault);
        const pid_t child = StartSaneProgram({ program, row.Fault }, -1, quiet);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(ReapSaneProgram(child, status, true), child);
        if (row.Reported)
            EXPECT_NONFATAL_FAILURE(FailOnChildReports(), row.Says);
        else
            EXPECT_TRUE(TakeChildReports().isEmpty());
    }
    ::close(quiet);
    if (ThreadSanitized())
        qputenv("TSAN_OPTIONS", threadOptions);
}
