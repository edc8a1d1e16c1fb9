#pragma once
// The real program started as a child with a home, data folders and options of its own, and
// waits that follow the child's own progress (its files, its debug log, its idle event loop),
// never a time.
#include "tests/child_reports.h"
#include "tests/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace programchild {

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

inline void MakeFolders(const TRun& run)
{
    for (const QString& folder : { run.Home(), run.Cache(), run.Temp(), run.State(), run.Layouts(),
             QFileInfo(run.OptionsFile()).path(), run.Dir.file(QStringLiteral("share")),
             run.Dir.file(QStringLiteral("Karten/Daten")) })
        ASSERT_TRUE(QDir().mkpath(folder)) << qPrintable(folder);
}

inline void WriteOptions(const TRun& run, const QByteArray& more)
{
    testsupport::WriteFile(run.OptionsFile(),
        "[Main]\nRootPath=" + run.Dir.file(QStringLiteral("Karten/")).toUtf8() + "\n" + more
            + "[Status]\nWarnKeinDrucker=0\n");
}

// `more` adds to the environment; a file size limit (RLIMIT_FSIZE) fills the disk for the
// child alone: a write beyond it fails (EFBIG) as on a full data folder.
inline pid_t Start(const TRun& run, const QStringList& arguments, const QByteArrayList& more = {},
    rlim_t fileSizeLimit = RLIM_INFINITY)
{
    QByteArrayList environment {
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
    // The test's sanitizer options, so that the program's reports reach the test (child_reports.h).
    environment << more << testsupport::SanitizerEnvironment();
    const QByteArray standardError = testsupport::ChildStandardErrorPrefix();
    QList<QByteArray> bytes { QByteArray(GAT_PROGRAM) };
    for (const QString& argument : arguments)
        bytes << argument.toLocal8Bit();
    const QByteArray folder = run.Layouts().toLocal8Bit();
    // A handler this test process may hold for SIGTERM (a main window of an earlier test) must
    // not reach the child: a signal between fork and exec would run it and the program would
    // start as if none had come. The signals wait, blocked, until the child has set them back.
    sigset_t ends, before;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &ends, &before);
    const pid_t child = ::fork();
    if (child != 0)
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (child == 0) {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit { fileSizeLimit, fileSizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        if (!standardError.isEmpty()) {
            char path[4096];
            std::snprintf(path, sizeof path, "%s%d", standardError.constData(), int(::getpid()));
            const int reports = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (reports >= 0)
                ::dup2(reports, 2);
        }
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

inline bool Alive(pid_t child)
{
    siginfo_t info = {};
    return ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Waits until the child has got as far as `reached` says, or has ended (false then).
inline bool WaitUntil(pid_t child, const std::function<bool()>& reached)
{
    while (!reached()) {
        if (!Alive(child))
            return false;
        ::usleep(1000);
    }
    return true;
}

inline QStringList PoolFolders(const TRun& run)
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
inline bool WaitsForEvents(pid_t child)
{
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(child));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

inline bool DebugLogSays(const TRun& run, const QByteArray& text)
{
    QDirIterator it(
        run.State(), { QStringLiteral("@DebugProt-*.txt") }, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() && testsupport::ReadFile(it.next()).contains(text);
}

} // namespace programchild
