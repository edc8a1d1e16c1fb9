/*
 * Tells whether a layout file is already open in another run, and records that this run has it
 * open. A lock file beside the layout names the holder, and a note keyed by device and inode in a
 * private folder of the user finds a holder that opened the same file under another name. A found
 * lock counts only if its holder still seems alive, which is judged from boot time, process data
 * and an optional question to the holder. TLayoutLock writes and removes both marks. The same
 * check guards the cleanup of files left behind by interrupted saves.
 */
#include "services/layout_lock.h"

#include "base/data_folders.h"
#include "platform/filer/file_replacement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <limits>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A lock line is short; anything longer is no lock of ours.
constexpr qint64 MaxLockBytes = 4096;

QString ThisHost()
{
    // This name is written into the lock and later compared with it, so both sides have to get it
    // from here.
    return QSysInfo::machineHostName();
}

TLockHolderQuestion& HolderQuestion()
{
    // Created on first use, so it exists however early a caller asks for it.
    static TLockHolderQuestion question;
    return question;
}

std::optional<TLockOwner> ReadLock(const QString& lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString line = QString::fromUtf8(file.read(MaxLockBytes)).trimmed();
    // Everything up to the first semicolon counts, split at commas into login, name, host, time
    // and process id, as TLayoutLock::Take writes it.
    QStringList parts = line.left(line.indexOf(u';') < 0 ? line.size() : line.indexOf(u';')).split(u',');
    TLockOwner owner;
    if (parts.size() >= 5) {
        // The second field is preferred, and the first one steps in when it is empty.
        owner.User = parts[1].isEmpty() ? parts[0] : parts[1];
        owner.Host = parts[2];
        owner.Since = parts[3];
        owner.Pid = parts[4].toLongLong();
    }
    // A lock we cannot read still says the file is open somewhere.
    return owner;
}

qint64 Nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// When the system started, in the wall clock's nanoseconds.
qint64 BootTime()
{
    timespec now {};
    timespec sinceBoot {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    // Boot time is now minus uptime: at 1000 s with 400 s since boot it gives 600 s.
    // CLOCK_BOOTTIME also counts time spent suspended, so sleeping does not shift the result.
    return Nanoseconds(now) - Nanoseconds(sinceBoot);
}

QByteArray ReadProcFile(const QByteArray& path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// What /proc tells of a process: its program and when it started.
struct TProcessFacts {
    bool Exists = false;
    QByteArray Executable; // empty where it may not be read (a process of another user)
    QByteArray Name; // the short name, readable for every process
    qint64 Start = 0; // wall clock, nanoseconds
};

TProcessFacts FactsOf(const QByteArray& proc)
{
    TProcessFacts facts;
    const QByteArray stat = ReadProcFile(QByteArray(proc + "/stat"));
    const qsizetype open = stat.indexOf('(');
    // The program name may itself contain spaces and brackets, as in "4711 (my (x) app) S 1", so
    // it reaches from the first opening to the last closing bracket.
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return facts;
    facts.Exists = true;
    facts.Name = stat.mid(open + 1, close - open - 1);
    // After the name: state is field 3, the start time (clock ticks after boot) field 22.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // The list starts at field 3, so field 22 has index 19.
    if (fields.size() > 19) {
        const long ticks = ::sysconf(_SC_CLK_TCK);
        const qint64 started = fields[19].toLongLong();
        if (ticks > 0)
            facts.Start = BootTime() + started / ticks * 1000000000 + started % ticks * 1000000000 / ticks;
    }
    char target[PATH_MAX];
    const QByteArray exe = proc + "/exe";
    // readlink adds no terminating zero, so the text is built from the returned length. It fails
    // for a process that may not be inspected, and Executable then stays empty.
    const ssize_t length = ::readlink(exe.constData(), target, sizeof target);
    if (length > 0) {
        facts.Executable = QByteArray(target, length);
        // A program replaced while it runs (an update) still is that program.
        if (facts.Executable.endsWith(" (deleted)"))
            facts.Executable.chop(10);
    }
    return facts;
}

bool SameProgram(const TProcessFacts& other)
{
    // This process's own facts are gathered once, at the first call.
    static const TProcessFacts self = FactsOf("/proc/self");
    // Full paths decide when both are known; the short name is the fallback.
    if (!other.Executable.isEmpty() && !self.Executable.isEmpty())
        return other.Executable == self.Executable;
    return !other.Name.isEmpty() && other.Name == self.Name;
}

bool IsThisRun(const TLockOwner& owner)
{
    // Process ids are unique on one host only, so the host has to match as well.
    return owner.Host == ThisHost() && owner.Pid == qint64(::getpid());
}

// Whether a lock of this host can no longer be held by the run it names.
bool IsStale(const TLockOwner& owner, const QString& lockPath, const QString& layoutPath)
{
    // Processes on another host cannot be examined, so such a lock counts as held. The same goes
    // for an unreadable lock, whose Host is empty.
    if (owner.Host != ThisHost())
        return false;
    struct stat lock {};
    // The lock file has vanished since it was read, so nobody holds it any more.
    if (::stat(QFile::encodeName(lockPath).constData(), &lock) != 0)
        return true;
    const qint64 written = Nanoseconds(lock.st_mtim);
    // No process survives a restart, so a lock written before the last boot has lost its holder.
    if (written < BootTime())
        return true;
    // Checked before the lookup in /proc; an id that was no number has become 0 and ends here too.
    if (owner.Pid <= 0 || owner.Pid > std::numeric_limits<pid_t>::max())
        return true;
    const TProcessFacts facts = FactsOf("/proc/" + QByteArray::number(owner.Pid));
    if (!facts.Exists)
        return true;
    if (HolderQuestion()) {
        // A definite answer from the holder outranks the guesses below; an empty optional means no
        // answer and falls through to them.
        if (const std::optional<bool> holds = HolderQuestion()(owner.Pid, layoutPath))
            return !*holds;
    }
    // No answer (a run that is busy or hangs): the process must be this program, and older
    // than the lock, or its id was handed out again.
    return !SameProgram(facts) || facts.Start > written;
}

std::optional<TLockOwner> LivingOtherOwner(const QString& layoutPath)
{
    const QString lockPath = LayoutLockPath(layoutPath);
    const std::optional<TLockOwner> owner = ReadLock(lockPath);
    // A lock of this very run is no obstacle, so it is reported like no lock at all.
    if (!owner || IsThisRun(*owner) || IsStale(*owner, lockPath, layoutPath))
        return std::nullopt;
    return owner;
}

// Inode numbers repeat across devices, so only the pair identifies a file.
struct TInode {
    dev_t Device = 0;
    ino_t Number = 0;
};

std::optional<TInode> InodeOf(const QString& path)
{
    struct stat info {};
    // stat follows symbolic links, and hard links share one inode, so different names of a file
    // give the same result.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return TInode { info.st_dev, info.st_ino };
}

// The note of this user's runs naming the held path of a file, by its inode.
QString InodeNotePath(const TInode& inode)
{
    const QString folder = InstanceChannelFolder();
    if (folder.isEmpty())
        return QString();
    // Device 2049 and inode 131 give "held-2049-131".
    return folder + QStringLiteral("/held-%1-%2").arg(quint64(inode.Device)).arg(quint64(inode.Number));
}

QString ReadInodeNote(const QString& notePath)
{
    QFile file(notePath);
    if (notePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(MaxLockBytes)).trimmed();
}

// The private folder exists as a real folder of this user that nobody else may enter.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link to a folder is refused.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // Mode 0755 has the bits 055 open to others and is tightened to 0700. The final lstat checks
    // what the folder really has afterwards.
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return ::lstat(path.constData(), &info) == 0 && (info.st_mode & 077) == 0;
}

QString RunFolderIn(const QString& base)
{
    // The user id in the name keeps users apart who share one temporary folder.
    return QDir::cleanPath(base) + QStringLiteral("/gruss-atelier-%1").arg(::getuid());
}

// A save into a file of several names left its whole new version: it goes into the file now.
void FinishInterruptedCopy(const QString& targetBase)
{
    const QString whole = targetBase + QStringLiteral(".~galwhole");
    if (!QFileInfo(whole).isFile())
        return;
    const QString gal = targetBase + QStringLiteral(".gal");
    QString cause;
    bool touched = false;
    // A missing layout is simply replaced by the whole version; an existing one is written into,
    // so that its other names see the new content too. The whole version is deleted only after
    // success and otherwise waits for the next try.
    if (!QFileInfo::exists(gal) ? ReplaceFile(whole, gal, cause) : CopyIntoFile(whole, gal, cause, touched))
        QFile::remove(whole);
}

} // namespace

QString ResolvedLayoutPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A link whose target is missing is written where it points.
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).absoluteFilePath();
    // A file not yet created has no canonical path, so its folder is resolved and the name
    // appended. Lock paths thus agree before and after the first save.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

QString SaveBaseOf(const QString& layoutPath)
{
    const QString resolved = ResolvedLayoutPath(layoutPath);
    // "Karte.gal" and "Karte.GAL" both give "Karte"; a name without this ending stays whole.
    return resolved.endsWith(QLatin1String(".gal"), Qt::CaseInsensitive) ? resolved.chopped(4) : resolved;
}

bool SameLayoutFile(const QString& a, const QString& b)
{
    const std::optional<TInode> first = InodeOf(a);
    const std::optional<TInode> second = InodeOf(b);
    // If either file is missing the answer is false, even for two equal paths.
    return first && second && first->Device == second->Device && first->Number == second->Number;
}

QString LayoutLockPath(const QString& layoutPath)
{
    const QFileInfo info(ResolvedLayoutPath(layoutPath));
    // "Karte.gal" gets ".~lock.Karte.gal#" in the folder of the real file, so opening it through a
    // link leads to the same lock.
    return info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#';
}

std::optional<TLockOwner> OtherLivingHolder(const QString& layoutPath)
{
    const QString resolved = ResolvedLayoutPath(layoutPath);
    if (std::optional<TLockOwner> owner = LivingOtherOwner(resolved))
        return owner;
    // The same file under another name, held by a run of this user.
    const std::optional<TInode> inode = InodeOf(resolved);
    if (!inode)
        return std::nullopt;
    const QString held = ReadInodeNote(InodeNotePath(*inode));
    // The note may be outdated: its path can be gone or lead to another file by now, so it must
    // still share the inode. A path equal to resolved was already checked above.
    if (held.isEmpty() || held == resolved || !SameLayoutFile(held, resolved))
        return std::nullopt;
    return LivingOtherOwner(held);
}

QString DescribeLockOwner(const TLockOwner& owner)
{
    const QString user = owner.User.isEmpty() ? QStringLiteral("unbekannt") : owner.User;
    const QString host = owner.Host.isEmpty() ? QStringLiteral("unbekannt") : owner.Host;
    QString text = QStringLiteral("%1 auf %2").arg(user, host);
    // Gives for example "anna auf pc7 (Prozess 4711, seit ...)"; without a valid id the time is
    // dropped as well.
    if (owner.Pid > 0)
        text += QStringLiteral(" (Prozess %1").arg(owner.Pid)
            + (owner.Since.isEmpty() ? QString() : QStringLiteral(", seit ") + owner.Since) + u')';
    return text;
}

QString WhyOtherWindowIsOutOfReach(const TLockOwner& owner)
{
    // The host is checked first, since equal login names on two hosts say nothing. An empty result
    // means same host and same user.
    if (owner.Host != ThisHost())
        return QStringLiteral("Sie ist auf einem anderen Rechner (%1) geöffnet.")
            .arg(owner.Host.isEmpty() ? QStringLiteral("unbekannt") : owner.Host);
    if (owner.User != GetLoginUserName())
        return QStringLiteral("Sie ist von einem anderen Benutzer (%1) geöffnet.")
            .arg(owner.User.isEmpty() ? QStringLiteral("unbekannt") : owner.User);
    return QString();
}

void SetLockHolderQuestion(TLockHolderQuestion question)
{
    // Replaces any earlier question; with an empty one, IsStale goes by the process data alone.
    HolderQuestion() = std::move(question);
}

QString InstanceChannelFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative path would depend on the working directory, so it is ignored like an unset one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::tempPath();
    QString folder = RunFolderIn(base);
    // A socket's path is limited (sun_path); a pid takes at most 20 digits.
    if (folder.toLocal8Bit().size() + 22 > qsizetype(sizeof(sockaddr_un::sun_path)))
        folder = RunFolderIn(QStringLiteral("/tmp"));
    const QByteArray path = folder.toLocal8Bit();
    // An existing folder is fine here, because IsPrivateFolder then decides whether it may be
    // used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return IsPrivateFolder(path) ? folder : QString();
}

void RemoveAbandonedSaveFiles(const QString& basePath)
{
    const QString gal = basePath + QStringLiteral(".gal");
    // While another run holds the layout, these files may belong to a save in progress. This run's
    // own lock does not stop the cleanup, so it must not be called during a save of its own.
    if (OtherLivingHolder(gal))
        return;
    const QString targetBase = SaveBaseOf(gal);
    // Comes before the deletions, so an interrupted copy is completed first.
    FinishInterruptedCopy(targetBase);
    for (const char* suffix : { ".~gal", ".~gabak" }) {
        const QString path = targetBase + QLatin1String(suffix);
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

void RemoveAbandonedSaveFilesIn(const QString& folder)
{
    // An empty name would make QDir search the current directory.
    if (folder.isEmpty())
        return;
    const QFileInfoList found = QDir(folder).entryInfoList(
        { QStringLiteral("*.~gal"), QStringLiteral("*.~gabak"), QStringLiteral("*.~galwhole") },
        QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : found) {
        const QString path = file.absoluteFilePath();
        // Cuts at the last dot, so "Karte.~galwhole" gives "Karte". Several leftovers of one
        // layout repeat the call, which then finds nothing more to do.
        RemoveAbandonedSaveFiles(path.left(path.lastIndexOf(u'.')));
    }
}

bool TLayoutLock::Take(const QString& layoutPath)
{
    const QString path = ResolvedLayoutPath(layoutPath);
    // Taking the same path again leaves the lock file alone and only refreshes the inode note,
    // since a save may have put a new file under that name.
    if (path != m_layoutPath) {
        // The old lock is given up before the new one is written, so after a failure this object
        // holds none. Other holders are not looked for here; callers ask OtherLivingHolder
        // beforehand.
        Release();
        const QString login = GetLoginUserName();
        // The field order must match ReadLock, and the login fills both name fields.
        const QString line = QStringLiteral("%1,%2,%3,%4,%5;\n")
                                 .arg(login, login, ThisHost(),
                                     QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                                 .arg(qint64(::getpid()));
        if (!WriteFileWhole(LayoutLockPath(path), line.toUtf8()))
            return false;
        m_layoutPath = path;
    }
    NoteInode();
    return true;
}

void TLayoutLock::NoteInode()
{
    const std::optional<TInode> inode = InodeOf(m_layoutPath);
    // A layout not yet on disk has no inode and gets no note until a later Take finds it.
    const QString note = inode ? InodeNotePath(*inode) : QString();
    if (note == m_inodeNote)
        return;
    ForgetInode();
    // The note only helps to find other names of the file, so failing to write it does not make
    // Take fail.
    if (!note.isEmpty() && WriteFileWhole(note, m_layoutPath.toUtf8() + '\n'))
        m_inodeNote = note;
}

void TLayoutLock::ForgetInode()
{
    // Another run may have overwritten the note with its own path, and then it is left in place.
    if (!m_inodeNote.isEmpty() && ReadInodeNote(m_inodeNote) == m_layoutPath)
        QFile::remove(m_inodeNote);
    m_inodeNote.clear();
}

void TLayoutLock::Release()
{
    if (m_layoutPath.isEmpty())
        return;
    // Must run before m_layoutPath is cleared, because the note's content is compared with it.
    ForgetInode();
    const QString lockPath = LayoutLockPath(m_layoutPath);
    // Read again before deleting, so a lock that meanwhile names another run stays.
    if (const std::optional<TLockOwner> owner = ReadLock(lockPath); owner && IsThisRun(*owner))
        QFile::remove(lockPath);
    m_layoutPath.clear();
}
