#include "app/unsaved_work.h"

#include "base/data_folders.h"
#include "platform/filer/file_replacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>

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

void ActOnEndSignal()
{
    char bytes[16];
    while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) { }
    std::erase_if(Watches, [](const TEndWatch& watch) { return watch.Owner.isNull(); });
    if (Watches.empty())
        return;
    const std::function<void()> onEnd = Watches.back().OnEnd; // it may end watches
    onEnd();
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

QString OriginPath()
{
    return RecoveryFolder() + QStringLiteral("Wiederherstellung.txt");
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

QString RecoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + MakerFolderName;
}

QString RecoveryCopyPath()
{
    return RecoveryFolder() + QStringLiteral("Wiederherstellung.gal");
}

bool SaveRecoveryCopy(const QString& origin, const std::function<bool(const QString& path)>& writeCopy)
{
    QDir().mkpath(RecoveryFolder());
    // The origin first: a copy is only offered once both are whole.
    return WriteFileWhole(OriginPath(), origin.toUtf8()) && writeCopy(RecoveryCopyPath());
}

bool FindRecoveryCopy(QString& origin)
{
    if (!QFile::exists(RecoveryCopyPath()))
        return false;
    QFile file(OriginPath());
    origin = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(64 * 1024)).trimmed() : QString();
    return true;
}

void DiscardRecoveryCopy()
{
    QFile::remove(RecoveryCopyPath());
    QFile::remove(OriginPath());
}
