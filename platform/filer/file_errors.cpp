#include "platform/filer/file_errors.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace {

QString DiskFullText()
{
    return QStringLiteral("Der Datenträger ist voll: Es ist nicht genug Speicherplatz frei.");
}

QString NoPermissionText()
{
    return QStringLiteral("Keine Berechtigung: Sie dürfen diese Datei oder diesen Ordner nicht ändern.");
}

QString FileInUseText()
{
    return QStringLiteral("Die Datei wird gerade von einem anderen Programm verwendet.");
}

// The file's folder has no space left; used when the failing call's number is lost.
bool FolderIsFull(const QFileDevice& file)
{
    const QString name = file.fileName();
    if (name.isEmpty())
        return false;
    const QStorageInfo storage(QFileInfo(name).absolutePath());
    return storage.isValid() && storage.bytesAvailable() == 0;
}

} // namespace

bool IsDiskFullError(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG;
}

QString FileErrorCause(int errorNumber)
{
    if (IsDiskFullError(errorNumber))
        return DiskFullText();
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return NoPermissionText();
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return FileInUseText();
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner oder die Datei existiert nicht.");
    case EISDIR:
        return QStringLiteral("An dieser Stelle liegt ein Ordner, keine Datei.");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Lese- oder Schreibfehler.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Es sind zu viele Dateien gleichzeitig geöffnet.");
    case 0:
        return QStringLiteral("Die Ursache hat das System nicht mitgeteilt.");
    default:
        return QStringLiteral("Fehler des Systems %1 (%2).")
            .arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString FileErrorCause(const QFileDevice& file, int errorNumber)
{
    if (errorNumber != 0)
        return FileErrorCause(errorNumber);
    if (file.error() == QFileDevice::ResourceError || FolderIsFull(file))
        return DiskFullText();
    if (file.error() == QFileDevice::PermissionsError)
        return NoPermissionText();
    return FileErrorCause(0);
}
