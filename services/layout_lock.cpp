#include "services/layout_lock.h"

#include "base/data_folders.h"
#include "platform/filer/file_replacement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <limits>

#include <unistd.h>

namespace {

// A lock line is short; anything longer is no lock of ours.
constexpr qint64 MaxLockBytes = 4096;

QString ThisHost()
{
    return QSysInfo::machineHostName();
}

std::optional<TLockOwner> ReadLock(const QString& lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString line = QString::fromUtf8(file.read(MaxLockBytes)).trimmed();
    QStringList parts = line.left(line.indexOf(u';') < 0 ? line.size() : line.indexOf(u';')).split(u',');
    TLockOwner owner;
    if (parts.size() >= 5) {
        owner.User = parts[1].isEmpty() ? parts[0] : parts[1];
        owner.Host = parts[2];
        owner.Since = parts[3];
        owner.Pid = parts[4].toLongLong();
    }
    // A lock we cannot read still says the file is open somewhere.
    return owner;
}

bool ProcessLives(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool IsThisRun(const TLockOwner& owner)
{
    return owner.Host == ThisHost() && owner.Pid == qint64(::getpid());
}

bool IsStale(const TLockOwner& owner)
{
    return owner.Host == ThisHost() && !ProcessLives(owner.Pid);
}

} // namespace

QString LayoutLockPath(const QString& layoutPath)
{
    const QFileInfo info(layoutPath);
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#';
}

std::optional<TLockOwner> OtherLivingHolder(const QString& layoutPath)
{
    const std::optional<TLockOwner> owner = ReadLock(LayoutLockPath(layoutPath));
    if (!owner || IsThisRun(*owner) || IsStale(*owner))
        return std::nullopt;
    return owner;
}

QString DescribeLockOwner(const TLockOwner& owner)
{
    const QString user = owner.User.isEmpty() ? QStringLiteral("unbekannt") : owner.User;
    const QString host = owner.Host.isEmpty() ? QStringLiteral("unbekannt") : owner.Host;
    QString text = QStringLiteral("%1 auf %2").arg(user, host);
    if (owner.Pid > 0)
        text += QStringLiteral(" (Prozess %1").arg(owner.Pid)
            + (owner.Since.isEmpty() ? QString() : QStringLiteral(", seit ") + owner.Since) + u')';
    return text;
}

QString WhyOtherWindowIsOutOfReach(const TLockOwner& owner)
{
    if (owner.Host != ThisHost())
        return QStringLiteral("Sie ist auf einem anderen Rechner (%1) geöffnet.")
            .arg(owner.Host.isEmpty() ? QStringLiteral("unbekannt") : owner.Host);
    if (owner.User != GetLoginUserName())
        return QStringLiteral("Sie ist von einem anderen Benutzer (%1) geöffnet.")
            .arg(owner.User.isEmpty() ? QStringLiteral("unbekannt") : owner.User);
    return QString();
}

void RemoveAbandonedSaveFiles(const QString& basePath)
{
    if (OtherLivingHolder(basePath + QStringLiteral(".gal")))
        return;
    for (const char* suffix : { ".~gal", ".~gabak" }) {
        const QString path = basePath + QLatin1String(suffix);
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

void RemoveAbandonedSaveFilesIn(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QFileInfoList found = QDir(folder).entryInfoList(
        { QStringLiteral("*.~gal"), QStringLiteral("*.~gabak") }, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : found) {
        const QString path = file.absoluteFilePath();
        RemoveAbandonedSaveFiles(path.left(path.lastIndexOf(u'.')));
    }
}

bool TLayoutLock::Take(const QString& layoutPath)
{
    const QString path = QFileInfo(layoutPath).absoluteFilePath();
    if (path == m_layoutPath)
        return true;
    Release();
    const QString login = GetLoginUserName();
    const QString line = QStringLiteral("%1,%2,%3,%4,%5;\n")
                             .arg(login, login, ThisHost(),
                                 QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                             .arg(qint64(::getpid()));
    if (!WriteFileWhole(LayoutLockPath(path), line.toUtf8()))
        return false;
    m_layoutPath = path;
    return true;
}

void TLayoutLock::Release()
{
    if (m_layoutPath.isEmpty())
        return;
    const QString lockPath = LayoutLockPath(m_layoutPath);
    if (const std::optional<TLockOwner> owner = ReadLock(lockPath); owner && IsThisRun(*owner))
        QFile::remove(lockPath);
    m_layoutPath.clear();
}
