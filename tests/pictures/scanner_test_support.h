#pragma once
// Shared pieces of the scanner tests: the interface on SANE's test backend, the events of one
// acquisition, and a device's choices.

#include "pictures/scanner.h"
#include "platform/system/sane_scanner.h"
#include "tests/child_reports.h"
#include "tests/platform/system/sane_test_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <memory>

#include <unistd.h>

namespace scannertest {

// The silence time-out the scanner tests set: short, so that a hanging device ends its case soon,
// yet above what a helper takes to start and open a device on a busy machine. A sanitizer's
// helper takes several times as long (at a load of 30 it missed 3 s while opening).
inline int TestSilenceSeconds()
{
    return testsupport::Sanitized() ? 8 : 3;
}

// Runs the event loop until the acquisition has reported; the limit only keeps a broken scan
// from holding the tests, many times what a scan of the test device takes.
inline void WaitFor(const bool& reported)
{
    QElapsedTimer timer;
    timer.start();
    while (!reported && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs the event loop until `done`, at most `ms`; answers `done`.
inline bool WaitInLoop(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Searches the devices afresh and waits until the whole list is there (the limit only keeps a
// broken search from holding the tests); `ended`: whether the search ended within `limitMs`.
inline const QList<TTwainSource>& SearchAndWait(TTwain32& scanner, bool* ended = nullptr, int limitMs = 120000)
{
    bool done = false;
    scanner.StartSourceSearch([&done] { done = true; });
    WaitInLoop([&done] { return done; }, limitMs);
    if (ended)
        *ended = done;
    return scanner.GetSources();
}

// The scanner helpers this test process has started and not yet reaped; `zombies`: only those
// that have ended and wait to be reaped; `argument`: only living ones whose command line holds it.
inline QList<pid_t> ScannerHelperChildren(bool zombies = false, const QByteArray& argument = {})
{
    QList<pid_t> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        // The command's name as the kernel keeps it (15 characters), a zombie's too.
        const bool helper = text.mid(open + 1, close - open - 1).startsWith("gruss-atelier-s");
        if (!helper || fields.size() < 2 || fields[1].toInt() != getpid() || (zombies && fields[0] != "Z"))
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (argument.isEmpty() || (command.open(QIODevice::ReadOnly) && command.readAll().contains(argument)))
            pids.append(pid);
    }
    return pids;
}

// Resident memory of this process in kilobytes.
inline qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Makes the interface on the private test configuration, or says why it cannot. Without an
// options step unless a test sets one.
inline std::unique_ptr<TTwain32> TestScanner(QString* skipReason)
{
    auto scanner = std::make_unique<TTwain32>(QStringLiteral("Gruss-Atelier"));
    scanner->OnScanOptions = nullptr;
    if (!scanner->IsAvailable() || SearchAndWait(*scanner).isEmpty()) {
        *skipReason = testsupport::kNoSaneTestBackend;
        return nullptr;
    }
    return scanner;
}

// The outcome of one acquisition, collected from the scanner's events.
struct TAcquisition {
    int Done = 0;
    int Closed = 0;
    QString Error;
    QList<int> Progress;
    bool Reported = false;

    void Attach(TTwain32& scanner)
    {
        scanner.OnTransferDone = [this] { ++Done, Reported = true; };
        scanner.OnCloseRequest = [this] { ++Closed, Reported = true; };
        scanner.OnTransferError = [this](const ETwainError& e) { Error = e.Message(), Reported = true; };
        scanner.OnProgress = [this](int percent) { Progress.append(percent); };
    }
};

// Slow enough that a scan takes a good part of a second.
inline const QByteArray kSlowScan = "read-delay true\nread-delay-duration 80000\n";

// A device with a resolution range 1-1200 (at 72), grey and colour (colour chosen) and a
// scan area.
inline TSaneScanChoices ColourDeviceChoices(const QRectF& maxArea, const QRectF& area)
{
    TSaneScanChoices choices;
    choices.HasResolution = true;
    choices.ResolutionMin = 1;
    choices.ResolutionMax = 1200;
    choices.Resolution = 72;
    choices.Modes = { "Gray", "Color" };
    choices.Mode = "Color";
    choices.HasArea = true;
    choices.MaxArea = maxArea;
    choices.Area = area;
    return choices;
}

} // namespace scannertest
