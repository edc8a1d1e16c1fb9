#include "app/unsaved_work.h"

#include "base/data_folders.h"
#include "platform/filer/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = { -1, -1 };

extern "C" void NoteEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a note; nothing else is safe here.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

QString OriginPath()
{
    return RecoveryFolder() + QStringLiteral("Wiederherstellung.txt");
}

} // namespace

void WatchEndSignals(QObject* owner, std::function<void()> onEnd)
{
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [onEnd = std::move(onEnd)] {
        char bytes[16];
        while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) { }
        onEnd();
    });
    struct sigaction action = {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // Once nobody reads the pipe, the signals end the process again.
    QObject::connect(owner, &QObject::destroyed, [] {
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
    });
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
