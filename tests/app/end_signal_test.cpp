// SIGTERM at any moment of the start ends the real program, started as a child with a home of
// its own, and leaves nothing of the run behind: no temporary picture folder, no layout lock, no
// options file written over. Every wait here waits for the child's own progress or its end,
// never for a time.
#include "tests/app/program_child.h"
#include "tests/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of its own: the test files are compiled together.
namespace endsignaltest {

using namespace programchild;

TEST(EndSignal, ATermAtAnyMomentOfTheStartEndsTheRunAndLeavesNothingBehind)
{
    const QByteArray layout
        = testsupport::ReadFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/install/karte.gal"));
    ASSERT_FALSE(layout.isEmpty());
    // An options file the program cannot read (too large): it tells so in a message while the
    // main window is being made, before the main loop runs.
    const QByteArray unreadable = "(65 MB)";
    struct TMoment {
        const char* Name;
        QStringList Arguments;
        QByteArray Options;
        std::function<bool(const TRun&)> Reached;
        bool MayEndBeforeCatching = false; // ended by the signal itself, nothing made yet
    };
    const std::vector<TMoment> moments {
        { "right after exec", {}, {}, [](const TRun&) { return true; }, true },
        { "the picture folder made, the main window not yet there", {}, {},
            [](const TRun& run) { return !PoolFolders(run).isEmpty(); } },
        { "in the options file's message, before the main loop", {}, unreadable,
            [](const TRun& run) { return !PoolFolders(run).isEmpty() && WaitsForEvents(run.Child); } },
        { "in the start dialog of the main loop", {}, "",
            [](const TRun& run) { return !PoolFolders(run).isEmpty() && WaitsForEvents(run.Child); } },
        { "a layout open, in the main loop", { QStringLiteral("-Debug"), QStringLiteral("karte.gal") },
            "NewFunc=3\n[Update]\nIntervall=4\n",
            [](const TRun& run) {
                return DebugLogSays(run, "Layout geöffnet") && WaitsForEvents(run.Child);
            } },
    };
    for (const TMoment& moment : moments) {
        SCOPED_TRACE(moment.Name);
        TRun run;
        MakeFolders(run);
        testsupport::WriteFile(run.Layouts() + QStringLiteral("karte.gal"), layout);
        if (moment.Options == unreadable) {
            testsupport::WriteFile(run.OptionsFile(), "[Main]\n");
            ASSERT_TRUE(QFile::resize(run.OptionsFile(), 65 * 1024 * 1024)); // sparse
        } else {
            WriteOptions(run, moment.Options);
        }
        const QFileInfo options(run.OptionsFile());

        run.Child = Start(run, moment.Arguments);
        ASSERT_GT(run.Child, 0);
        EXPECT_TRUE(WaitUntil(run.Child, [&] { return moment.Reached(run); })) << "ended before the moment";
        ::kill(run.Child, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(run.Child, &status, 0), run.Child);
        const bool endedByItself = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool endedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
        EXPECT_TRUE(endedByItself || (moment.MayEndBeforeCatching && endedBySignal)) << "status " << status;
        EXPECT_EQ(PoolFolders(run), QStringList()) << "temporary picture folder left behind";
        EXPECT_FALSE(QFile::exists(run.Layouts() + QStringLiteral(".~lock.karte.gal#")))
            << "layout lock left behind";
        EXPECT_EQ(testsupport::ReadFile(run.Layouts() + QStringLiteral("karte.gal")), layout);
        if (moment.Options == unreadable) {
            const QFileInfo now(run.OptionsFile());
            EXPECT_TRUE(now.size() == options.size() && now.lastModified() == options.lastModified())
                << "the unread options file was written over";
        }
    }
}

} // namespace endsignaltest
