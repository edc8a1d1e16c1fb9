#include "app/unsaved_work.h"

#include "base/data_folders.h"
#include "platform/filer/file_replacement.h"
#include "services/layout_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The copy an older program kept, one for all its runs, with its origin beside it.
const QString SingleCopyName = QStringLiteral("Wiederherstellung.gal");
const QString SingleOriginName = QStringLiteral("Wiederherstellung.txt");

struct THeldCopy {
    TRecoveryCopy Copy;
    int Handle;
};
std::vector<THeldCopy> HeldCopies;

QString RecoveryDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + MakerFolderName;
}

// The name of this run's files: its process and the moment of its first copy, so that a run
// with a reused process id never meets an old run's copy.
const QString& RunKey()
{
    static const QString key
        = QStringLiteral("%1-%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    return key;
}

QByteArray NoteOf(const QString& origin, bool readOnly, const QString& failure)
{
    QByteArray note = "Layout=" + origin.toUtf8().toPercentEncoding() + '\n';
    note += QByteArray("Schreibgeschuetzt=") + (readOnly ? "1" : "0") + '\n';
    note += "Lauf=" + QStringLiteral("%1 %2 %3")
                          .arg(::getpid())
                          .arg(QSysInfo::machineHostName(),
                              QDateTime::currentDateTime().toString(Qt::ISODate))
                          .toUtf8()
                          .toPercentEncoding(" :")
        + '\n';
    if (!failure.isNull())
        note += "Fehler=" + failure.toUtf8().toPercentEncoding() + '\n';
    return note;
}

// An empty note is one that could not even be written out (a full disk): a failed copy too.
TRecoveryCopy ReadNote(const QString& notePath)
{
    TRecoveryCopy copy;
    copy.NotePath = notePath;
    QFile file(notePath);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
    bool failed = bytes.isEmpty();
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(equals + 1)));
        if (key == "Layout")
            copy.Origin = value;
        else if (key == "Schreibgeschuetzt")
            copy.ReadOnly = value == u'1';
        else if (key == "Lauf")
            copy.Run = value;
        else if (key == "Fehler") {
            failed = true;
            copy.Failure = value;
        }
    }
    if (failed && copy.Failure.isEmpty())
        copy.Failure = QStringLiteral("Der Datenträger war vermutlich voll.");
    return copy;
}

// Whether another living run holds the copy as its document's (the lock goes with the run).
bool HeldElsewhere(const QString& copyPath)
{
    const int handle = ::open(QFile::encodeName(copyPath).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool held = ::flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(handle);
    return held;
}

bool IsHeldHere(const QString& copyPath)
{
    return std::any_of(HeldCopies.begin(), HeldCopies.end(),
        [&](const THeldCopy& held) { return held.Copy.CopyPath == copyPath; });
}

void RemoveCopyFiles(const TRecoveryCopy& copy)
{
    // The copy first: a note left alone by a crash here is only a note.
    if (copy.Written())
        QFile::remove(copy.CopyPath);
    QFile::remove(copy.NotePath);
}

void TellUnwrittenCopy(const TRecoveryCopy& copy)
{
    std::fputs(QStringLiteral("Die Wiederherstellungskopie von \"%1\" konnte nicht geschrieben werden: %2\n")
                   .arg(copy.ShownName(), copy.Failure)
                   .toLocal8Bit()
                   .constData(),
        stderr);
}

} // namespace

QString TRecoveryCopy::ShownName() const
{
    return Origin.isEmpty() ? QStringLiteral("(ohne Namen)") : QDir::toNativeSeparators(LayoutFileOfBase(Origin));
}

QString RecoveryFolder()
{
    return RecoveryDataFolder() + QStringLiteral("Wiederherstellung/");
}

bool SaveRecoveryCopy(const QString& origin, bool readOnly, const TCopyWriter& writeCopy)
{
    TRecoveryCopy copy;
    copy.Origin = origin;
    copy.ReadOnly = readOnly;
    copy.CopyPath = RecoveryFolder() + RunKey() + QStringLiteral(".gal");
    copy.NotePath = RecoveryFolder() + RunKey() + QStringLiteral(".txt");
    QString cause;
    bool written = false;
    if (!QDir().mkpath(RecoveryFolder()))
        cause = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(RecoveryFolder());
    else
        written = writeCopy(copy.CopyPath, &cause);
    if (written) {
        // The note last: a copy is offered with its origin only once both are whole.
        if (WriteFileWhole(copy.NotePath, NoteOf(origin, readOnly, QString()), &cause)) {
            DiscardHeldRecoveryCopies(); // the restored copy this one stands for
            return true;
        }
        // The copy stands without its note: the next start offers it without a name.
        copy.Failure = cause;
        TellUnwrittenCopy(copy);
        return true;
    }
    copy.Failure = cause.isEmpty() ? QStringLiteral("Unbekannter Fehler.") : cause;
    TellUnwrittenCopy(copy);
    // Told at the next start; where even the note does not fit, an empty marker still may (it
    // takes no bytes, so no temporary file beside it; NewOnly never empties a note already there).
    if (QDir().mkpath(RecoveryFolder())
        && !WriteFileWhole(copy.NotePath, NoteOf(origin, readOnly, copy.Failure))) {
        QFile marker(copy.NotePath);
        if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            std::fprintf(stderr, "gruss-atelier: Der Vermerk \"%s\" kann nicht angelegt werden: %s\n",
                qPrintable(copy.NotePath), qPrintable(marker.errorString()));
    }
    return false;
}

QList<TRecoveryCopy> FindRecoveryCopies()
{
    QList<TRecoveryCopy> found;
    const QDir folder(RecoveryFolder());
    for (const QString& name : folder.entryList({ QStringLiteral("*.txt") }, QDir::Files, QDir::Name)) {
        TRecoveryCopy copy = ReadNote(folder.filePath(name));
        const QString copyPath = folder.filePath(name.chopped(4) + QStringLiteral(".gal"));
        if (QFile::exists(copyPath)) {
            copy.CopyPath = copyPath;
            copy.Failure.clear(); // a copy written after all (by a run of that name)
        } else if (copy.Failure.isEmpty()) {
            QFile::remove(copy.NotePath); // its copy was saved or given up
            continue;
        }
        found << copy;
    }
    // A copy whose note could not be written: its work without a name.
    for (const QString& name : folder.entryList({ QStringLiteral("*.gal") }, QDir::Files, QDir::Name)) {
        if (!QFile::exists(folder.filePath(name.chopped(4) + QStringLiteral(".txt")))) {
            TRecoveryCopy copy;
            copy.CopyPath = folder.filePath(name);
            copy.NotePath = folder.filePath(name.chopped(4) + QStringLiteral(".txt"));
            found << copy;
        }
    }
    const QString single = RecoveryDataFolder() + SingleCopyName;
    if (QFile::exists(single)) {
        TRecoveryCopy copy;
        copy.CopyPath = single;
        copy.NotePath = RecoveryDataFolder() + SingleOriginName;
        QFile origin(copy.NotePath);
        if (origin.open(QIODevice::ReadOnly))
            copy.Origin = QString::fromUtf8(origin.read(64 * 1024)).trimmed();
        found << copy;
    }
    found.removeIf([](const TRecoveryCopy& copy) {
        return copy.Written() && (IsHeldHere(copy.CopyPath) || HeldElsewhere(copy.CopyPath));
    });
    // The writable window's copy first: restored first, it takes the layout's lock.
    std::stable_sort(found.begin(), found.end(), [](const TRecoveryCopy& a, const TRecoveryCopy& b) {
        return !a.ReadOnly && b.ReadOnly;
    });
    return found;
}

bool HoldRecoveryCopy(const TRecoveryCopy& copy)
{
    if (IsHeldHere(copy.CopyPath))
        return true;
    const int handle = ::open(QFile::encodeName(copy.CopyPath).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return false;
    }
    HeldCopies.push_back({ copy, handle });
    return true;
}

void DiscardRecoveryCopy(const TRecoveryCopy& copy)
{
    RemoveCopyFiles(copy);
    const auto held = std::find_if(HeldCopies.begin(), HeldCopies.end(),
        [&](const THeldCopy& h) { return h.Copy.NotePath == copy.NotePath; });
    if (held != HeldCopies.end()) {
        ::close(held->Handle);
        HeldCopies.erase(held);
    }
}

void DiscardHeldRecoveryCopies()
{
    for (const THeldCopy& held : HeldCopies) {
        RemoveCopyFiles(held.Copy);
        ::close(held.Handle);
    }
    HeldCopies.clear();
}
