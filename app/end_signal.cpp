#include "app/end_signal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = { -1, -1 };
volatile std::sig_atomic_t Signalled = 0;
bool CaughtForTheRun = false;

struct TEndWatch {
    QPointer<QObject> Owner;
    std::function<void()> OnEnd;
};
std::vector<TEndWatch> Watches;
QPointer<QSocketNotifier> Notifier;

// The event-loop levels of the running holds (innermost last), and a signal that waits for them.
std::vector<int> HoldLevels;
bool EndWaits = false;

extern "C" void NoteEndSignal(int)
{
    const int saved = errno;
    Signalled = 1;
    const char byte = 1;
    // A full pipe already holds a note; nothing else is safe here.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

bool CatchSignals()
{
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGHUP);
    struct sigaction action = {};
    action.sa_handler = NoteEndSignal;
    action.sa_mask = ends;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    ::pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
    return true;
}

int CurrentLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

void RunLastWatch()
{
    std::erase_if(Watches, [](const TEndWatch& watch) { return watch.Owner.isNull(); });
    if (Watches.empty())
        return;
    const std::function<void()> onEnd = Watches.back().OnEnd; // it may end watches
    onEnd();
}

void ActOnEndSignal()
{
    char bytes[16];
    while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) { }
    // In the held work's own event turns the end waits; in a dialog's loop it cannot.
    if (!HoldLevels.empty() && HoldLevels.back() == CurrentLoopLevel()) {
        EndWaits = true;
        return;
    }
    EndWaits = false;
    RunLastWatch();
}

// An owner went (its pointer is already cleared when `destroyed` comes).
void ForgetEndedWatches()
{
    std::erase_if(Watches, [](const TEndWatch& watch) { return watch.Owner.isNull(); });
    if (!Watches.empty() || CaughtForTheRun)
        return;
    // Once nobody reads the pipe, the signals end the process again.
    delete Notifier.data();
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
}

} // namespace

void CatchEndSignals()
{
    CaughtForTheRun = CatchSignals();
}

bool EndSignalled()
{
    return Signalled != 0;
}

void WatchEndSignals(QObject* owner, std::function<void()> onEnd)
{
    if (!CatchSignals())
        return;
    if (!Notifier) {
        // A byte written before the notifier exists is still in the pipe: it is read at the
        // first turn of a loop.
        Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(Notifier, &QSocketNotifier::activated, Notifier, [] { ActOnEndSignal(); });
    }
    Watches.push_back({ owner, std::move(onEnd) });
    QObject::connect(owner, &QObject::destroyed, Notifier, [] { ForgetEndedWatches(); });
}

TEndSignalHold::TEndSignalHold()
{
    HoldLevels.push_back(CurrentLoopLevel());
}

TEndSignalHold::~TEndSignalHold()
{
    HoldLevels.pop_back();
    if (!HoldLevels.empty() || !EndWaits)
        return;
    EndWaits = false;
    // After the work's caller has finished what it does with the result (a saved document
    // is then no longer changed).
    if (Notifier)
        QMetaObject::invokeMethod(Notifier, [] { RunLastWatch(); }, Qt::QueuedConnection);
}
