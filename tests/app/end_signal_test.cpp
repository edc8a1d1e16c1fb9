// SIGTERM at any moment of the start ends the real program, started as a child with a home of
// its own, and leaves nothing of the run behind: no temporary picture folder, no layout lock, no
// options file written over. Every wait here waits for the child's own progress or its end,
// never for a time.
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

using testsupport::TempDir;

struct TRun {
    TempDir Dir;
    QString Home() const { return Dir.file(QStringLiteral("home")); }
    QString Cache() const { return Dir.file(QStringLiteral("cache")); }
    QString Temp() const { return Dir.file(QStringLiteral("tmp")); }
    QString State() const { return Dir.file(QStringLiteral("state")); }
    QString Layouts() const { return Dir.file(QStringLiteral("Karten/Layouts/")); }
    QString OptionsFile() const { return Dir.file(QStringLiteral("config/R+M Oskavel/GAT.opt")); }
    pid_t Child = -1;
};

void MakeFolders(const TRun& run)
{
    for (const QString& folder : { run.Home(), run.Cache(), run.Temp(), run.State(), run.Layouts(),
             QFileInfo(run.OptionsFile()).path(), run.Dir.file(QStringLiteral("share")),
             run.Dir.file(QStringLiteral("Karten/Daten")) })
        ASSERT_TRUE(QDir().mkpath(folder)) << qPrintable(folder);
}

void WriteOptions(const TRun& run, const QByteArray& more)
{
    testsupport::WriteFile(run.OptionsFile(),
        "[Main]\nRootPath=" + run.Dir.file(QStringLiteral("Karten/")).toUtf8() + "\n" + more
            + "[Status]\nWarnKeinDrucker=0\n");
}

pid_t Start(const TRun& run, const QStringList& arguments)
{
    const QByteArrayList environment {
        "HOME=" + run.Home().toUtf8(),
        "XDG_CONFIG_HOME=" + run.Dir.file(QStringLiteral("config")).toUtf8(),
        "XDG_DATA_HOME=" + run.Dir.file(QStringLiteral("share")).toUtf8(),
        "XDG_STATE_HOME=" + run.State().toUtf8(),
        "XDG_CACHE_HOME=" + run.Cache().toUtf8(),
        "XDG_RUNTIME_DIR=" + run.Temp().toUtf8(),
        "TMPDIR=" + run.Temp().toUtf8(),
        QByteArrayLiteral("QT_QPA_PLATFORM=offscreen"),
        QByteArrayLiteral("CUPS_SERVER=/nonexistent/cups.sock"),
        QByteArrayLiteral("LANG=C.UTF-8"),
        QByteArrayLiteral("PATH=/usr/bin:/bin"),
    };
    QList<QByteArray> bytes { QByteArray(GAT_PROGRAM) };
    for (const QString& argument : arguments)
        bytes << argument.toLocal8Bit();
    const QByteArray folder = run.Layouts().toLocal8Bit();
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        if (::chdir(folder.constData()) != 0)
            ::_exit(126);
        std::vector<char*> argv;
        for (const QByteArray& b : bytes)
            argv.push_back(const_cast<char*>(b.constData()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const QByteArray& e : environment)
            envp.push_back(const_cast<char*>(e.constData()));
        envp.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

bool Alive(pid_t child)
{
    siginfo_t info = {};
    return ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Waits until the child has got as far as `reached` says, or has ended (false then).
bool WaitUntil(pid_t child, const std::function<bool()>& reached)
{
    while (!reached()) {
        if (!Alive(child))
            return false;
        ::usleep(1000);
    }
    return true;
}

QStringList PoolFolders(const TRun& run)
{
    QStringList found;
    for (const QString& parent : { run.Cache(), run.Temp() }) {
        QDirIterator it(parent, { QStringLiteral("GAT-Bilder-*") }, QDir::Dirs, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
    }
    return found;
}

// The child's main thread waits for events: a dialog's loop or the main loop is idle (its
// kernel wait channel is a poll; it reads "0" while the thread runs).
bool WaitsForEvents(pid_t child)
{
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(child));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

bool DebugLogSays(const TRun& run, const QByteArray& text)
{
    QDirIterator it(
        run.State(), { QStringLiteral("@DebugProt-*.txt") }, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() && testsupport::ReadFile(it.next()).contains(text);
}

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
